#include "app/scripting/material_by_name.h"

#include <gtest/gtest.h>

#include "app/editors/testing/areas_editor.h"
#include "engine/core/text_codec.h"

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
  std::wstring why;
  EXPECT_TRUE(set_material_by_name(*w.editor, values, why));
  EXPECT_EQ(why, L"");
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
// a map without a name means the default name "Material"; the name of the
// cavities found in closed voids says that they are found.
TEST(MaterialByName, UnknownNameChangesNothing) {
  Wall w;
  const auto before = w.Names();
  for (const ci::ParameterMap& values :
       {ci::ParameterMap{{"name", std::string("Concrete")}, {"conductivity_x", 2.0}},
        ci::ParameterMap{{"conductivity_x", 2.0}}}) {
    std::wstring why;
    EXPECT_FALSE(set_material_by_name(*w.editor, values, why));
    EXPECT_NE(why.find(L"no area or segment has the material"), std::wstring::npos) << why;
    EXPECT_EQ(w.Names(), before);
    for (const auto* c : w.areas->cycles) EXPECT_NE(c->conductivity.x, 2.0);
    EXPECT_TRUE(w.editor->history.Results().empty());
  }
  w.editor->SetCycleMaterial({w.areas->cycles.back()}, material_named(L"Material"));
  std::wstring why;
  EXPECT_TRUE(set_material_by_name(*w.editor, {{"conductivity_x", 2.0}}, why));
  EXPECT_EQ(w.areas->cycles.back()->conductivity.x, 2.0);

  // The cavities the program finds in closed voids are no area of the
  // drawing: their name is told as theirs, not as no area's at all.
  why.clear();
  const std::size_t recorded = w.editor->history.Results().size();
  EXPECT_FALSE(set_material_by_name(*w.editor, {{"name", std::string("10077-2 Cavity")}, {"emissivity", 0.5}}, why));
  EXPECT_EQ(why.find(L"no area"), std::wstring::npos) << ci::wide_to_utf8(why);
  EXPECT_NE(why.find(L"cavities the program finds in the section's closed voids"), std::wstring::npos)
      << ci::wide_to_utf8(why);
  EXPECT_EQ(w.editor->history.Results().size(), recorded) << "nothing more recorded";
}

// A value the simulation never uses is refused with its reason instead of
// answering True for nothing (an emissivity sweep on a cavity printed the
// same Uf four times): the conductivity of an insulation panel, of a cavity
// or gas, of a material on temperature curves, a different conductivity_y
// for an isotropic material, a cavity's emissivity. A value that reaches
// the run through one material of the name at least is given to all.
TEST(MaterialByName, ValuesTheRunWouldNotUseAreRefused) {
  namespace hc = ci::heat_conduction_2d;
  const struct {
    int type;
    bool curves, isotropic;
    ci::ParameterMap values;
    const wchar_t* refusal;  // empty: given
  } cases[] = {
      {hc::kMaterialInsulationPanel, false, true, {{"conductivity_x", 0.2}}, L"insulation panel conducts 0.035"},
      {hc::kMaterialCavity, false, true, {{"emissivity", 0.2}}, L"emissivities of the faces around it"},
      {hc::kMaterialGas, false, true, {{"emissivity", 0.2}}, L"emissivities of the faces around it"},
      {hc::kMaterialCavity, false, true, {{"conductivity_y", 0.2}}, L"computed from its size"},
      {hc::kMaterialAdiabatic, false, true, {{"conductivity_x", 0.2}}, L"conducts no heat"},
      {hc::kMaterialStandard, true, true, {{"conductivity_x", 0.2}}, L"temperature curves"},
      {hc::kMaterialStandard, false, true, {{"conductivity_x", 0.2}, {"conductivity_y", 0.3}}, L"isotropic"},
      {hc::kMaterialStandard, false, true, {{"conductivity_x", 0.2}, {"conductivity_y", 0.2}}, L""},
      {hc::kMaterialStandard, false, false, {{"conductivity_y", 0.3}}, L""},
      {hc::kMaterialStandard, false, true, {{"emissivity", 0.2}}, L""},
      {hc::kMaterialCavity, false, true, {{"specific_heat", 900.0}}, L""},
  };
  for (const auto& c : cases) {
    Wall w;
    MaterialT m = material_named(L"Layer", c.type);
    m.constant_conductivity = !c.curves;
    m.isotropic = c.isotropic;
    m.conductivity = {0.5, 0.5};
    w.editor->SetCycleMaterial({w.areas->cycles.back()}, m);
    w.editor->history.Reset();
    ci::ParameterMap values = c.values;
    values["name"] = std::string("Layer");
    std::wstring why;
    const bool given = set_material_by_name(*w.editor, values, why);
    const std::string key = values.begin()->first;
    if (!*c.refusal) {
      EXPECT_TRUE(given) << key << " " << ci::wide_to_utf8(why);
      continue;
    }
    EXPECT_FALSE(given) << c.type << " " << key;
    EXPECT_NE(why.find(c.refusal), std::wstring::npos) << ci::wide_to_utf8(why);
    EXPECT_TRUE(w.editor->history.Results().empty()) << "nothing changed";
    EXPECT_EQ(w.areas->cycles.back()->conductivity.x, 0.5);
  }
  // Two materials of one name: the panel ignores the conductivity, the
  // standard area takes it, so both are given it.
  Wall w;
  w.editor->SetCycleMaterial({w.areas->cycles.front()}, material_named(L"Mixed", hc::kMaterialInsulationPanel));
  w.editor->SetCycleMaterial({w.areas->cycles.back()}, material_named(L"Mixed"));
  std::wstring why;
  EXPECT_TRUE(set_material_by_name(*w.editor, {{"name", std::string("Mixed")}, {"conductivity_x", 0.7}}, why));
  EXPECT_EQ(w.areas->cycles.back()->conductivity.x, 0.7);
}

}  // namespace
}  // namespace Ombrelquasite
