// Line vertices of a graph: two per arch in arch order, rebuilt only when
// marked out of date, whatever the graph did in between.
#include "app/editors/rendering_data.h"

#include "app/editors/testing/lines_editor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace ci::geometry::testing;

// A restart rewrites the array to exactly twice the arch count; otherwise the
// pairs go after what is there.
TEST(RenderingData, FillArchVertexArray) {
  auto g = make_project_lines_graph();
  auto* a = g->AddNode(Pt(0, 0));
  auto* b = g->AddNode(Pt(1, 0));
  g->AddArch(a, b);
  g->AddArch(b, g->AddNode(Pt(1, 1)));
  std::vector<Pt> v{Pt(9, 9), Pt(9, 9), Pt(9, 9), Pt(9, 9), Pt(9, 9), Pt(9, 9)};
  ci::geometry::fill_arch_vertex_array(*g, v, true);
  EXPECT_EQ(v, (std::vector<Pt>{Pt(0, 0), Pt(1, 0), Pt(1, 0), Pt(1, 1)}));
  ci::geometry::fill_arch_vertex_array(*g, v, false);
  EXPECT_EQ(v.size(), 8u);
  EXPECT_EQ(v[4], Pt(0, 0));
}

// Dirty at the start: the first Update builds; a graph change is seen only
// after the holder marks the data out of date; Clear empties and makes it
// dirty; without a graph everything stays empty.
TEST(RenderingData, RebuiltOnlyWhenDirty) {
  auto g = make_project_lines_graph();
  auto* a = g->AddNode(Pt(0, 0));
  g->AddArch(a, g->AddNode(Pt(2, 0)));
  ci::geometry::ConstructionRenderingDataManager<LinesGraphT> m(g);
  EXPECT_TRUE(m.dirty);
  m.Update();
  EXPECT_FALSE(m.dirty);
  EXPECT_EQ(m.lineVertices.size(), 2u);
  g->AddArch(a, g->AddNode(Pt(0, 3)));
  m.Update();
  EXPECT_EQ(m.lineVertices.size(), 2u) << "not marked: kept";
  m.MarkDirty();
  m.Update();
  EXPECT_EQ(m.lineVertices.size(), 4u);
  const auto copy = m;
  EXPECT_EQ(copy.lineVertices, m.lineVertices);
  EXPECT_EQ(copy.graph, g);
  m.Clear();
  EXPECT_TRUE(m.dirty);
  EXPECT_TRUE(m.lineVertices.empty());

  ci::geometry::ConstructionRenderingDataManager<const LinesGraphT> none;
  none.Update();
  EXPECT_TRUE(none.lineVertices.empty());
  EXPECT_FALSE(none.dirty);
}

}  // namespace
