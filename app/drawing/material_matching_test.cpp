// Which areas and segments hold a material like a reference, pictures
// removed from a library, and one thickness for all areas, on areas filled
// through the real areas editor.
#include "app/drawing/material_matching.h"

#include <gtest/gtest.h>

#include "app/editors/testing/areas_editor.h"
#include "engine/geometry/algorithms/fill_region.h"

namespace VexalmorinthapelWidgets {
namespace {

using namespace ci::geometry::testing;
using Editor = ci::geometry::AreasGUIManager;
using ci::math::vec4;

// Sets both ids, because same_material_look treats an item as textured only when the library and
// the picture are both set. Passing -1 as the image gives the half-textured item of the table
// below.
MaterialT textured(const wchar_t* name, int library, int image, vec4<float> colour = {1, 1, 1, 1}) {
  MaterialT m = material_named(name);
  m.textureLibraryID = library;
  m.textureID = image;
  m.color = colour;
  return m;
}

// Leaves the texture ids as material_named gives them. The rows below count on such a material
// being untextured, so that the look falls back to its colour.
MaterialT coloured(const wchar_t* name, vec4<float> colour) {
  MaterialT m = material_named(name);
  m.color = colour;
  return m;
}

TEST(MaterialMatching, NameAndLookPredicates) {
  const vec4<float> red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  struct Case {
    const char* what;
    MaterialT item, reference;
    bool sameName, sameLook;
  };
  // Each row gives the item first and the reference second, and the order matters: the item alone
  // decides whether ids or colours are compared. A plain red item matches a textured red
  // reference, while the swapped pair does not.
  const Case cases[] = {
      {"same name, other colour", coloured(L"Brick", red), coloured(L"Brick", blue), true, false},
      {"names differ in case", coloured(L"Brick", red), coloured(L"brick", red), false, true},
      {"textured: both ids match, colour ignored", textured(L"A", 1, 4, red), textured(L"B", 1, 4, blue), false, true},
      {"textured: other picture", textured(L"A", 1, 4), textured(L"A", 1, 5), true, false},
      {"textured: other library", textured(L"A", 1, 4), textured(L"A", 2, 4), true, false},
      {"textured item, untextured reference", textured(L"A", 1, 4, red), coloured(L"A", red), true, false},
      {"untextured item matches a textured reference of its colour", coloured(L"A", red), textured(L"A", 1, 4, red),
       true, true},
      {"half a texture counts as none", textured(L"A", 1, -1, red), coloured(L"A", red), true, true},
      {"alpha differs", coloured(L"A", red), coloured(L"A", {1, 0, 0, 0.5f}), true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(same_material_name(c.item, c.reference), c.sameName) << c.what;
    EXPECT_EQ(same_material_look(c.item, c.reference), c.sameLook) << c.what;
  }
}

// The members are initialised in declaration order and the editor is built from the three above
// it, so it has to stay last.
struct Areas {
  ManualClock clock;
  std::shared_ptr<LinesGraphT> lines = make_project_lines_graph();
  std::shared_ptr<AreasGraphT> areas = make_cyclic_graph<AreasGraphT>();
  std::shared_ptr<Editor> editor = make_cyclic_editor<Editor>(lines, areas, clock);

  Areas() {
    // Two squares apart.
    add_rect_lines(*lines, 0, 0, 1, 1);
    // The gap from x = 1 to x = 2 leaves the squares without a common edge, so an edge of one
    // bounds a single area.
    add_rect_lines(*lines, 2, 0, 3, 1);
  }
  // Fills through a click, as the user does. The tool and the material have to be set before
  // OnLeftDown, which does the filling. The new area is then looked up by position among the
  // cycles without a parent.
  AreaCycle* Fill(Pt p, const MaterialT& m) {
    editor->SetTool(Editor::FillTool);
    editor->currentData = m;
    editor->OnLeftDown(Pt3(p.x, p.y, 0), 0.05);
    for (AreaCycle* c : areas->cycles)
      if (!c->parent && ci::geometry::is_point_inside_cycle(*c, p, 1e-12)) return c;
    return nullptr;
  }
  // Finds the edge lying on x = 2, which is the left side of the second square only. For the first
  // square the result is null.
  AreaArch* LeftEdge(AreaCycle* c) {
    for (AreaArch* a : c->path)
      if (a->startNode->position.x == 2 && a->endNode->position.x == 2) return a;
    return nullptr;
  }
};

// Areas by name in graph order, and segment materials along the outlines.
TEST(MaterialMatching, CollectAreasAndSegmentsByName) {
  Areas f;
  AreaCycle* brick = f.Fill({0.5, 0.5}, material_named(L"Brick"));
  AreaCycle* wood = f.Fill({2.5, 0.5}, material_named(L"Wood"));
  ASSERT_NE(brick, nullptr);
  ASSERT_NE(wood, nullptr);
  AreaArch* edge = f.LeftEdge(wood);
  ASSERT_NE(edge, nullptr);
  // The area keeps the name Wood and just its edge becomes Brick. The edge can therefore be found
  // only if outlines of areas that do not match are walked too.
  f.editor->SetSegmentMaterial({edge}, material_named(L"Brick", ci::heat_conduction_2d::kMaterialStandardSegment));

  const MaterialHolders bricks = collect_by_material(*f.areas, same_material_name, material_named(L"Brick"));
  EXPECT_EQ(bricks.areas, std::vector<AreaCycle*>{brick});
  EXPECT_EQ(bricks.segments, std::vector<AreaArch*>{edge});

  const MaterialHolders none = collect_by_material(*f.areas, same_material_name, material_named(L"Glass"));
  EXPECT_TRUE(none.areas.empty());
  EXPECT_TRUE(none.segments.empty());
}

// Only the areas showing the removed picture lose it; a second removal of
// the same picture changes nothing.
TEST(MaterialMatching, RemovedPictureLeavesOnlyItsAreas) {
  Areas f;
  // Both areas use picture number 3 but in different libraries, so comparing the picture id alone
  // would clear both.
  AreaCycle* a = f.Fill({0.5, 0.5}, textured(L"A", 0, 3));
  AreaCycle* b = f.Fill({2.5, 0.5}, textured(L"B", 1, 3));
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(clear_removed_texture(*f.areas, 0, 3));
  EXPECT_EQ(a->textureLibraryID, -1);
  EXPECT_EQ(a->textureID, -1);
  EXPECT_EQ(b->textureLibraryID, 1);
  EXPECT_EQ(b->textureID, 3);
  // The first call left both ids of that area at -1, so no area matches library 0, picture 3 any
  // more.
  EXPECT_FALSE(clear_removed_texture(*f.areas, 0, 3));
}

TEST(MaterialMatching, OneThicknessForAllAreas) {
  Areas f;
  // The two thicknesses differ from each other and from the target, so both areas have to be
  // written for the loop below to pass. The value 0.25 is exact in binary, which allows the plain
  // comparison.
  f.Fill({0.5, 0.5}, material_named(L"A", ci::heat_conduction_2d::kMaterialStandard, 0.1));
  f.Fill({2.5, 0.5}, material_named(L"B", ci::heat_conduction_2d::kMaterialStandard, 0.3));
  const auto changed = set_thickness_of_all_areas(*f.areas, 0.25);
  EXPECT_EQ(changed.size(), 2u);
  for (const AreaCycle* c : f.areas->cycles) EXPECT_EQ(c->thickness, 0.25);
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
