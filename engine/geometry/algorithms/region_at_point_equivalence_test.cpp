// Guards the quadtree-driven region search against drifting from the
// whole-graph search it replaces: on random drawings (nested holes, islands,
// dangling and free lines, faces touching at corners, crossing lines with
// and without nodes, ties of distance on lattices) it must return the very
// same outline and holes, vertex for vertex and in the same order, as
// find_region_at_point_reference for every point, also when an arch grid of
// the whole drawing or of a part of it answers the box queries.
#include "engine/geometry/algorithms/region_at_point.h"

#include "engine/geometry/algorithms/coincident_nodes.h"
#include "engine/geometry/algorithms/split_arches.h"
#include "engine/geometry/algorithms/test_graphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <random>
#include <string>
#include <vector>

namespace region_at_point_equivalence_test {

using namespace ci::geometry::testing;
using Outline = std::vector<P>;
using Holes = std::vector<std::vector<P>>;

struct Tally {
  int found = 0;
  int withHoles = 0;
  int total = 0;
};

// The box of the drawing's nodes.
void node_box(const LinesGraph& g, double& x0, double& y0, double& x1, double& y1) {
  x0 = y0 = 1e300;
  x1 = y1 = -1e300;
  for (const auto* n : g.nodes) {
    x0 = std::min(x0, n->position.x);
    y0 = std::min(y0, n->position.y);
    x1 = std::max(x1, n->position.x);
    y1 = std::max(y1, n->position.y);
  }
}

// Compares both searches at p; counts what was found so that a drawing that
// exercises nothing shows up.
void expect_same(const LinesGraph& g, P p, Tally& tally, const std::string& what) {
  Outline fastOutline, refOutline;
  Holes fastHoles, refHoles;
  const bool fast = ci::geometry::find_region_at_point(g, p, fastOutline, fastHoles);
  const bool ref = ci::geometry::find_region_at_point_reference(g, p, refOutline, refHoles);
  ++tally.total;
  ASSERT_EQ(fast, ref) << what << " at (" << p.x << ", " << p.y << ")";
  ASSERT_EQ(fastOutline, refOutline) << what << " at (" << p.x << ", " << p.y << ")";
  ASSERT_EQ(fastHoles, refHoles) << what << " at (" << p.x << ", " << p.y << ")";
  // With a query-only arch grid of the whole drawing (as the fills use it),
  // and with one of a box around p half the drawing's size, whose searches
  // ask the quadtree beyond the box.
  double x0, y0, x1, y1;
  node_box(g, x0, y0, x1, y1);
  const P mn(p.x - 0.25 * (x1 - x0), p.y - 0.25 * (y1 - y0)), mx(p.x + 0.25 * (x1 - x0), p.y + 0.25 * (y1 - y0));
  std::vector<LinesGraph::Arch*> near;
  g.GetArchesInBox(mn, mx, near, true);
  ci::geometry::ArchGrid<LinesGraph> whole, part;
  const bool grids[2] = {whole.BuildFixed(g.arches), part.BuildWithin(near, mn, mx)};
  const ci::geometry::ArchGrid<LinesGraph>* used[2] = {&whole, &part};
  for (int k = 0; k < 2; ++k) {
    if (!grids[k]) continue;
    Outline gridOutline;
    Holes gridHoles;
    const bool found = ci::geometry::find_region_at_point(g, p, gridOutline, gridHoles, used[k]);
    const std::string grid = k == 0 ? " (whole grid)" : " (part grid)";
    ASSERT_EQ(found, ref) << what << grid << " at (" << p.x << ", " << p.y << ")";
    ASSERT_EQ(gridOutline, refOutline) << what << grid << " at (" << p.x << ", " << p.y << ")";
    ASSERT_EQ(gridHoles, refHoles) << what << grid << " at (" << p.x << ", " << p.y << ")";
  }
  if (ref) ++tally.found;
  if (!refHoles.empty()) ++tally.withHoles;
}

// Points spread over the drawing and a margin around it: uniform ones, ones
// on a half-unit lattice (equal distances to many lines and nodes), node
// positions and points on arches.
std::vector<P> probe_points(const LinesGraph& g, std::mt19937& rng, int count) {
  double x0, y0, x1, y1;
  node_box(g, x0, y0, x1, y1);
  const double mx = 0.1 * (x1 - x0) + 1, my = 0.1 * (y1 - y0) + 1;
  std::uniform_real_distribution<double> ux(x0 - mx, x1 + mx), uy(y0 - my, y1 + my), unit(0, 1);
  std::vector<P> pts;
  for (int i = 0; i < count; ++i) {
    switch (i % 4) {
      case 0:
      case 1:
        pts.emplace_back(ux(rng), uy(rng));
        break;
      case 2:
        pts.emplace_back(std::round(2 * ux(rng)) / 2, std::round(2 * uy(rng)) / 2);
        break;
      default: {
        const auto* a = g.arches[std::uniform_int_distribution<std::size_t>(0, g.arches.size() - 1)(rng)];
        const double t = (i % 8 == 3) ? 0.0 : unit(rng);
        pts.emplace_back(a->v1.x + t * (a->v2.x - a->v1.x), a->v1.y + t * (a->v2.y - a->v1.y));
      }
    }
  }
  return pts;
}

// Rectangles nested a few levels deep, laid out in slots so they never
// overlap; some share a corner with a neighbour; lines hang from corners and
// float freely (trees as islands); some cells are split by a cross.
void nested_drawing(LinesGraph& g, std::mt19937& rng, double x0, double y0, double size, int depth) {
  std::uniform_int_distribution<int> pick(0, 9);
  add_rect(g, x0, y0, x0 + size, y0 + size);
  if (depth == 0) return;
  const int slots = 2 + pick(rng) % 2;
  const double cell = size / slots;
  for (int i = 0; i < slots; ++i)
    for (int j = 0; j < slots; ++j) {
      const double cx = x0 + i * cell, cy = y0 + j * cell;
      const int kind = pick(rng);
      if (kind < 4) {
        nested_drawing(g, rng, cx + 0.1 * cell, cy + 0.1 * cell, 0.8 * cell, depth - 1);
      } else if (kind == 4) {
        // Two squares touching at one corner.
        add_rect(g, cx + 0.1 * cell, cy + 0.1 * cell, cx + 0.5 * cell, cy + 0.5 * cell);
        add_rect(g, cx + 0.5 * cell, cy + 0.5 * cell, cx + 0.9 * cell, cy + 0.9 * cell);
      } else if (kind == 5) {
        // A free polyline: an island with no area.
        add_line(g, P(cx + 0.2 * cell, cy + 0.2 * cell), P(cx + 0.6 * cell, cy + 0.3 * cell));
        add_line(g, P(cx + 0.6 * cell, cy + 0.3 * cell), P(cx + 0.5 * cell, cy + 0.7 * cell));
      } else if (kind == 6) {
        // A square with a line hanging into the cell from its corner.
        add_rect(g, cx + 0.3 * cell, cy + 0.3 * cell, cx + 0.7 * cell, cy + 0.7 * cell);
        add_line(g, P(cx + 0.7 * cell, cy + 0.7 * cell), P(cx + 0.9 * cell, cy + 0.85 * cell));
      } else if (kind == 7) {
        // A triangle with a nested square.
        add_polygon(g, {P(cx + 0.1 * cell, cy + 0.1 * cell), P(cx + 0.9 * cell, cy + 0.1 * cell),
                        P(cx + 0.5 * cell, cy + 0.9 * cell)});
        add_rect(g, cx + 0.4 * cell, cy + 0.2 * cell, cx + 0.6 * cell, cy + 0.4 * cell);
      }
    }
  // A line from the outline's corner into the face.
  add_line(g, P(x0, y0), P(x0 + 0.05 * size, y0 + 0.07 * size));
}

// Random segments between points of a coarse lattice (many shared nodes,
// ties of distance); optionally split at their crossings and welded, so the
// drawing becomes planar but keeps its dangling parts.
void lattice_lines(LinesGraph& g, std::mt19937& rng, int count, bool planar) {
  std::uniform_int_distribution<int> coord(0, 12);
  for (int i = 0; i < count; ++i) {
    const P a(coord(rng), coord(rng));
    P b(coord(rng), coord(rng));
    if (a == b) b.x += 1;
    add_line(g, a, b);
  }
  if (planar) {
    ci::geometry::split_intersecting_arches(g, 1e-9);
    ci::geometry::merge_coincident_nodes(g, 1e-9);
  }
}

// A grid with diagonals in every other cell, small squares inside some cells
// and a free cross in others.
void grid_drawing(LinesGraph& g, int n) {
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      add_rect(g, i, j, i + 1, j + 1);
      if ((i + j) % 2 == 0) add_line(g, P(i, j), P(i + 1, j + 1));
      if ((i + j) % 5 == 1) add_rect(g, i + 0.6, j + 0.1, i + 0.9, j + 0.4);
      if ((i + j) % 7 == 3) {
        add_line(g, P(i + 0.2, j + 0.5), P(i + 0.8, j + 0.5));
        add_line(g, P(i + 0.5, j + 0.2), P(i + 0.5, j + 0.8));
      }
    }
}

TEST(RegionAtPointEquivalence, NestedHolesIslandsAndDanglingLines) {
  std::mt19937 rng(20240611);
  Tally tally;
  for (int d = 0; d < 4; ++d) {
    auto g = make_lines_graph(8);
    nested_drawing(*g, rng, 0, 0, 40, 3);
    if (d % 2) nested_drawing(*g, rng, 45, 5, 20, 2);  // a second, separate drawing
    for (P p : probe_points(*g, rng, 400)) {
      expect_same(*g, p, tally, "nested " + std::to_string(d));
      if (HasFatalFailure()) return;
    }
  }
  EXPECT_GT(tally.found, tally.total / 3);
  EXPECT_GT(tally.withHoles, 20);
}

TEST(RegionAtPointEquivalence, LatticeLinesPlanarAndCrossing) {
  std::mt19937 rng(7);
  Tally tally;
  for (int d = 0; d < 6; ++d) {
    auto g = make_lines_graph(4);
    lattice_lines(*g, rng, 25 + 10 * d, d % 2 == 0);
    for (P p : probe_points(*g, rng, 300)) {
      expect_same(*g, p, tally, "lattice " + std::to_string(d));
      if (HasFatalFailure()) return;
    }
  }
  EXPECT_GT(tally.found, tally.total / 10);
}

TEST(RegionAtPointEquivalence, GridWithIslandsAndEqualDistances) {
  std::mt19937 rng(99);
  Tally tally;
  auto g = make_lines_graph(4);
  grid_drawing(*g, 14);
  for (P p : probe_points(*g, rng, 600)) {
    expect_same(*g, p, tally, "grid");
    if (HasFatalFailure()) return;
  }
  // Cell centres and quarter points: many candidates at equal distances.
  for (int i = 0; i < 14; ++i)
    for (int j = 0; j < 14; j += 3) {
      expect_same(*g, P(i + 0.5, j + 0.5), tally, "grid centre");
      expect_same(*g, P(i + 0.25, j + 0.75), tally, "grid quarter");
      if (HasFatalFailure()) return;
    }
  EXPECT_GT(tally.withHoles, 10);
}

// Lines crossing without a node can make the face's outline cross itself;
// the side test then calls points far outside the outline's box inside, so
// such an outline must not limit where islands are looked for.
TEST(RegionAtPointEquivalence, SelfCrossingOutlineSeesIslandsOutsideItsBox) {
  auto g = make_lines_graph(4);
  add_polygon(*g, {P(0, 7), P(7, 6), P(1, 0), P(3, 0), P(3, 10), P(3, 6)});
  add_rect(*g, -2.6, -6, -2.1, -5.5);
  Outline outline, refOutline;
  Holes holes, refHoles;
  ASSERT_TRUE(ci::geometry::find_region_at_point_reference(*g, P(1.37, 2.21), refOutline, refHoles));
  ASSERT_EQ(refHoles.size(), 1u);  // the far square, as the side test sees it
  ASSERT_TRUE(ci::geometry::find_region_at_point(*g, P(1.37, 2.21), outline, holes));
  EXPECT_EQ(outline, refOutline);
  EXPECT_EQ(holes, refHoles);
}

// A closed shape that crosses the face's outline without a node starts
// inside the face and reaches far beyond its box: it is an island all the
// same, since only its first node is tested.
TEST(RegionAtPointEquivalence, IslandCrossingTheOutlineWithoutANode) {
  auto g = make_lines_graph(4);
  add_polygon(*g, {P(5, 5), P(20, 5), P(20, 8)});
  add_rect(*g, 0, 0, 10, 10);
  Outline outline, refOutline;
  Holes holes, refHoles;
  ASSERT_TRUE(ci::geometry::find_region_at_point_reference(*g, P(1, 1), refOutline, refHoles));
  ASSERT_EQ(refHoles.size(), 1u);
  ASSERT_TRUE(ci::geometry::find_region_at_point(*g, P(1, 1), outline, holes));
  EXPECT_EQ(outline, refOutline);
  EXPECT_EQ(holes, refHoles);
}

// After edits the arch and node vectors are renumbered (the last one moves
// into a freed index): the search order must still follow them.
TEST(RegionAtPointEquivalence, AfterRemovalsRenumberTheGraph) {
  std::mt19937 rng(4242);
  Tally tally;
  auto g = make_lines_graph(8);
  nested_drawing(*g, rng, 0, 0, 40, 3);
  grid_drawing(*g, 6);
  std::vector<LinesGraph::Arch*> doomed;
  for (std::size_t i = 0; i < g->arches.size(); i += 7) doomed.push_back(g->arches[i]);
  g->RemoveArches(doomed, true);
  for (P p : probe_points(*g, rng, 500)) {
    expect_same(*g, p, tally, "edited");
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(tally.found, 50);
}

// A query-only grid keeps no record of where it listed each arch, so it
// cannot follow a moved arch: asked to, it must become unusable rather than
// answer from the old places.
TEST(ArchGridQueryOnly, RefusesToFollowAMovedArch) {
  auto g = make_lines_graph();
  add_rect(*g, 0, 0, 4, 4);
  ci::geometry::ArchGrid<LinesGraph> grid;
  ASSERT_TRUE(grid.BuildFixed(g->arches));
  std::vector<LinesGraph::Arch*> found;
  grid.CollectCrossing(P(3.5, -1), P(5, 5), found);
  EXPECT_EQ(found.size(), 3u);  // the right side and the two it meets at its ends
  EXPECT_FALSE(grid.Add(g->arches.front()));
  EXPECT_FALSE(grid.ready());
}

}  // namespace region_at_point_equivalence_test
