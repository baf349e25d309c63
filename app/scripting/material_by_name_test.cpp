#include "app/scripting/material_by_name.h"

#include <gtest/gtest.h>

#include "app/editors/testing/areas_editor.h"

namespace Ombrelquasite {
namespace {

using namespace ci::geometry::testing;
using Editor = ci::geometry::AreasGUIManager;

// Two bricks, one insulation area and a brick-named segment material.
struct Wall {
  ManualClock clock;
  std::shared_ptr<LinesGraphT> lines = make_project_lines_graph();
  std::shared_ptr<AreasGraphT> areas = make_cyclic_graph<AreasGraphT>();
  std::shared_ptr<Editor> editor = make_cyclic_editor<Editor>(lines, areas, clock);
  AreaArch* segment = nullptr;

  Wall() {
    add_rect_lines(*lines, 0, 0, 2, 10);
    add_rect_lines(*lines, 3, 0, 4, 10);
    add_rect_lines(*lines, 5, 0, 7, 10);
    MaterialT brick = material_named(L"Brick", ci::heat_conduction_2d::kMaterialStandard, 0.2);
    brick.conductivity = {0.5, 0.6};
    EXPECT_TRUE(editor->FillRegionAt(Pt(1, 5), brick));
    EXPECT_TRUE(editor->FillRegionAt(Pt(3.5, 5), material_named(L"Insulation")));
    EXPECT_TRUE(editor->FillRegionAt(Pt(6, 5), brick));
    segment = areas->cycles.front()->path.front();
    editor->SetSegmentMaterial({segment}, material_named(L"Brick"));
    editor->history.Reset();
  }
  std::vector<std::wstring> Names() const {
    std::vector<std::wstring> names;
    for (const auto* c : areas->cycles) names.push_back(c->name);
    return names;
  }
};

// The values land in every area and segment of that name, over their own
// properties; other names and unnamed properties keep theirs; one undo
// step for the areas and one for the segments.
TEST(MaterialByName, OverwritesEveryAreaAndSegmentOfTheName) {
  Wall w;
  const ci::ParameterMap values{{"name", std::string("Brick")}, {"conductivity_x", 0.8}, {"conductivity_y", 0.8}};
  EXPECT_TRUE(set_material_by_name(*w.editor, values));
  int bricks = 0;
  for (const auto* c : w.areas->cycles) {
    if (c->name == L"Brick") {
      ++bricks;
      EXPECT_EQ(c->conductivity.x, 0.8);
      EXPECT_EQ(c->conductivity.y, 0.8);
      EXPECT_EQ(c->thickness, 0.2) << "not in the map: kept";
    } else {
      EXPECT_EQ(c->name, L"Insulation");
      EXPECT_NE(c->conductivity.x, 0.8);
    }
  }
  EXPECT_EQ(bricks, 2);
  ASSERT_TRUE(w.segment->material);
  EXPECT_EQ(w.segment->material->conductivity.x, 0.8);
  EXPECT_EQ(w.editor->history.Results().size(), 2u);
}

// A name no area or segment carries changes nothing and records nothing;
// a map without a name means the default name "Material".
TEST(MaterialByName, UnknownNameChangesNothing) {
  Wall w;
  const auto before = w.Names();
  for (const ci::ParameterMap& values :
       {ci::ParameterMap{{"name", std::string("Concrete")}, {"conductivity_x", 2.0}},
        ci::ParameterMap{{"conductivity_x", 2.0}}}) {
    EXPECT_FALSE(set_material_by_name(*w.editor, values));
    EXPECT_EQ(w.Names(), before);
    for (const auto* c : w.areas->cycles) EXPECT_NE(c->conductivity.x, 2.0);
    EXPECT_TRUE(w.editor->history.Results().empty());
  }
  w.editor->SetCycleMaterial({w.areas->cycles.back()}, material_named(L"Material"));
  EXPECT_TRUE(set_material_by_name(*w.editor, {{"conductivity_x", 2.0}}));
  EXPECT_EQ(w.areas->cycles.back()->conductivity.x, 2.0);
}

}  // namespace
}  // namespace Ombrelquasite
