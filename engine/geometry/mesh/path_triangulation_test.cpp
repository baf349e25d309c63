// Guards the triangulation of one area on its own nodes: the input record
// layout (points, markers, segments, hole seeds), the corner numbering in
// both index modes, and that an area whose hole cannot be seeded, or whose
// paths cross, fails loudly instead of being meshed over.
#include "engine/geometry/mesh/path_triangulation.h"

#include "engine/geometry/graph_types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <vector>

namespace path_triangulation_test {

using P = ci::math::vec2<double>;
using ci::heat_conduction_2d::boundary_graph_t;
using Cycle = boundary_graph_t::Cycle;
using Arch = boundary_graph_t::Arch;
using It = std::list<Arch*>::const_iterator;
using Range = ci::geometry::PathRange<It>;
using ci::geometry::mesher::Record;
using ci::geometry::mesher::TriangulationError;

std::vector<P> Square(double x0, double y0, double s) {
  return {P(x0, y0), P(x0 + s, y0), P(x0 + s, y0 + s), P(x0, y0 + s)};
}

Range Path(const Cycle* c) { return Range(c->path.begin(), c->path.end()); }

double SignedArea(const std::vector<P>& pts, const std::vector<std::uint32_t>& idx, std::size_t k) {
  const P& a = pts[idx[3 * k]];
  const P& b = pts[idx[3 * k + 1]];
  const P& c = pts[idx[3 * k + 2]];
  return ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
}

// Outer square 0..4 with a clockwise square hole 1..3; the inner area is a
// counter-clockwise cycle of its own over the same nodes.
struct SquareWithHole {
  boundary_graph_t g{P(8, 8), false};
  Cycle* outer = g.AddCycle(Square(0, 0, 4));
  Cycle* inner = g.AddCycle(Square(1, 1, 2));
  Cycle* hole = g.AddCycle(std::vector<P>{P(1, 1), P(1, 3), P(3, 3), P(3, 1)});
  SquareWithHole() {
    std::vector<Cycle*> holes{hole};
    g.AddHoles(outer, holes);
  }
  std::vector<P> GraphPositions() const {
    std::vector<P> p;
    for (const auto* n : g.nodes) p.push_back(n->position);
    return p;
  }
};

TEST(TriangulationToGraphs, SquareWithSquareHole) {
  SquareWithHole f;
  Record in;
  ASSERT_TRUE(ci::geometry::triangulation_to_graphs(in, Path(f.outer), std::vector<Range>{Path(f.hole)}));
  ASSERT_EQ(in.numberofpoints(), 8);
  ASSERT_EQ(in.numberofsegments(), 8);
  // Outer nodes first in path order, then the hole's, in its path order.
  const std::vector<P> expected = {P(0, 0), P(4, 0), P(4, 4), P(0, 4), P(1, 1), P(1, 3), P(3, 3), P(3, 1)};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(P(in.pointlist[2 * i], in.pointlist[2 * i + 1]), expected[i]) << i;
    const auto* node = i < 4 ? (*std::next(f.outer->path.begin(), i))->startNode
                             : (*std::next(f.hole->path.begin(), i - 4))->startNode;
    EXPECT_EQ(in.pointmarkerlist[i], static_cast<int>(node->index) + 1) << i;
  }
  const std::vector<int> segs = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4};
  EXPECT_EQ(in.segmentlist, segs);
  // Shortest arch 2, offset 0.2 to the right of the first hole arch (1,1)->(1,3).
  ASSERT_EQ(in.numberofholes(), 1);
  EXPECT_DOUBLE_EQ(in.holelist[0], 1.2);
  EXPECT_DOUBLE_EQ(in.holelist[1], 2.0);
}

TEST(TriangulationToGraphs, NodeSharedByOuterPathAndHoleGivesOnePoint) {
  boundary_graph_t g(P(8, 8), false);
  Cycle* outer = g.AddCycle(Square(0, 0, 4));
  // A clockwise triangular hole touching the outer path at (0, 0).
  Cycle* hole = g.AddCycle(std::vector<P>{P(0, 0), P(1, 2), P(2, 1)});
  std::vector<Cycle*> holes{hole};
  g.AddHoles(outer, holes);
  Record in;
  ASSERT_TRUE(ci::geometry::triangulation_to_graphs(in, Path(outer), std::vector<Range>{Path(hole)}));
  EXPECT_EQ(in.numberofpoints(), 6);
  EXPECT_EQ(in.numberofsegments(), 7);
  EXPECT_EQ(in.segmentlist[8], 0) << "the hole starts at the outer path's first point";

  std::vector<P> pts;
  std::vector<std::uint32_t> idx;
  ci::geometry::triangulate_path(Path(outer), std::vector<Range>{Path(hole)}, pts, idx, false, false);
  double sum = 0;
  for (std::size_t k = 0; k < idx.size() / 3; ++k) sum += SignedArea(pts, idx, k);
  EXPECT_NEAR(sum, 16.0 - 1.5, 1e-12) << "the hole is cut out";
}

TEST(TriangulatePath, GraphIndicesAndOrientation) {
  SquareWithHole f;
  const std::vector<P> pos = f.GraphPositions();
  const std::vector<Range> holes{Path(f.hole)};
  std::vector<P> pts{P(9, 9)};
  std::vector<std::uint32_t> fwd, rev, raw, rawRev;
  ci::geometry::triangulate_path(Path(f.outer), holes, pts, fwd, false, true);
  EXPECT_TRUE(pts.empty()) << "points are cleared and not filled with graph indices";
  ci::geometry::triangulate_path(Path(f.outer), holes, pts, rev, true, true);
  ci::geometry::triangulate_path(Path(f.outer), holes, pts, rawRev, true, false);
  ci::geometry::triangulate_path(Path(f.outer), holes, pts, raw, false, false);
  ASSERT_EQ(pts.size(), 8u) << "no vertex added";
  ASSERT_EQ(fwd.size(), 24u);  // a square ring: 8 triangles
  ASSERT_EQ(rev.size(), fwd.size());
  double sum = 0;
  for (std::size_t k = 0; k < 8; ++k) {
    EXPECT_GT(SignedArea(pos, fwd, k), 0) << "counter-clockwise as the triangulator gives them";
    EXPECT_LT(SignedArea(pos, rev, k), 0);
    EXPECT_GT(SignedArea(pts, raw, k), 0);
    EXPECT_LT(SignedArea(pts, rawRev, k), 0);
    for (int j = 0; j < 3; ++j) {
      EXPECT_EQ(rev[3 * k + j], fwd[3 * k + 2 - j]);
      EXPECT_EQ(pos[fwd[3 * k + j]], pts[raw[3 * k + j]]) << "graph index and point agree";
    }
    sum += SignedArea(pos, fwd, k);
  }
  EXPECT_NEAR(sum, 12.0, 1e-12);
}

TEST(TriangulatePath, CounterClockwiseHoleIsSeededOnItsInside) {
  boundary_graph_t g(P(8, 8), false);
  Cycle* outer = g.AddCycle(Square(0, 0, 4));
  Cycle* hole = g.AddCycle(Square(1, 1, 2));
  Record in;
  ASSERT_TRUE(ci::geometry::triangulation_to_graphs(in, Path(outer), std::vector<Range>{Path(hole)}));
  ASSERT_EQ(in.numberofholes(), 1);
  EXPECT_DOUBLE_EQ(in.holelist[0], 2.0);
  EXPECT_DOUBLE_EQ(in.holelist[1], 1.2);
}

// A hole that cannot be seeded must not be meshed over silently: a path that
// goes back on itself has no inside, so no seed, and the area fails.
TEST(TriangulatePath, UnseededHoleFails) {
  boundary_graph_t g(P(8, 8), false);
  Cycle* outer = g.AddCycle(Square(0, 0, 4));
  Cycle* hole = g.AddCycle(std::vector<P>{P(1, 1), P(3, 1), P(3, 3), P(3, 1)});
  ASSERT_NE(hole, nullptr);
  const std::vector<Range> holes{Path(hole)};
  Record in;
  EXPECT_FALSE(ci::geometry::triangulation_to_graphs(in, Path(outer), holes));
  EXPECT_EQ(in.numberofholes(), 0);
  std::vector<P> pts;
  std::vector<std::uint32_t> idx;
  EXPECT_THROW(ci::geometry::triangulate_path(Path(outer), holes, pts, idx, false, true), TriangulationError);
  EXPECT_TRUE(idx.empty());
}

TEST(TriangulatePath, CrossingPathsFailWithGraphIndices) {
  boundary_graph_t g(P(8, 8), false);
  // A bow tie: its two diagonals cross at (1, 1), a point that is no node.
  Cycle* c = g.AddCycle(std::vector<P>{P(0, 0), P(2, 2), P(2, 0), P(0, 2)});
  std::vector<P> pts;
  std::vector<std::uint32_t> idx;
  EXPECT_THROW(ci::geometry::triangulate_path(Path(c), std::vector<Range>{}, pts, idx, false, true),
               TriangulationError);
  EXPECT_NO_THROW(ci::geometry::triangulate_path(Path(c), std::vector<Range>{}, pts, idx, false, false));
  EXPECT_EQ(pts.size(), 5u);
}

}  // namespace path_triangulation_test
