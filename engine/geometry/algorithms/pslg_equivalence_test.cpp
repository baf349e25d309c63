// Guards the grid-indexed searches of the arch weld and the intersection
// split, and the node weld that queries only nodes with close neighbours:
// on random drawings they must leave exactly the graph (nodes, arches, their
// order and positions) the plain quadtree searches leave.
#include "engine/geometry/algorithms/pslg_ops.h"
#include "engine/geometry/algorithms/test_graphs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace pslg_equivalence_test {

using namespace ci::geometry::testing;

// Lattice end points give shared nodes, collinear overlaps and crossings at
// end points; some lines come twice, shifted within the tolerance; a few run
// across the whole drawing.
void random_drawing(LinesGraph& g, unsigned seed, int lines, double shift) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> coord(0, 40);
  std::uniform_int_distribution<int> step(-4, 4);
  std::uniform_int_distribution<int> pick(0, 19);
  for (int k = 0; k < lines; ++k) {
    const int kind = pick(rng);
    P a(coord(rng) * 0.5, coord(rng) * 0.5);
    P b(a.x + 0.5 * step(rng), a.y + 0.5 * step(rng));
    if (kind == 0) {
      a = P(0, a.y);
      b = P(20, a.y);
    } else if (kind == 1) {
      a = P(a.x, 0);
      b = P(a.x, 20);
    }
    add_line(g, a, b);
    if (kind >= 2 && kind <= 5) add_line(g, P(a.x + shift, a.y - shift), P(b.x + shift, b.y + shift));
  }
}

::testing::AssertionResult same_graph(const LinesGraph& x, const LinesGraph& y) {
  if (x.nodes.size() != y.nodes.size() || x.arches.size() != y.arches.size())
    return ::testing::AssertionFailure() << "sizes " << x.nodes.size() << "/" << x.arches.size() << " vs "
                                         << y.nodes.size() << "/" << y.arches.size();
  for (std::size_t i = 0; i < x.nodes.size(); ++i)
    if (x.nodes[i]->position.x != y.nodes[i]->position.x || x.nodes[i]->position.y != y.nodes[i]->position.y)
      return ::testing::AssertionFailure() << "node " << i;
  for (std::size_t i = 0; i < x.arches.size(); ++i)
    if (x.arches[i]->startNode->index != y.arches[i]->startNode->index ||
        x.arches[i]->endNode->index != y.arches[i]->endNode->index)
      return ::testing::AssertionFailure() << "arch " << i;
  return ::testing::AssertionSuccess();
}

struct Case {
  unsigned seed;
  int lines;
  double threshold;
  double shift;
};

class PslgEquivalence : public ::testing::TestWithParam<Case> {};

// The whole construction loop, stage by stage, on two copies of the drawing.
TEST_P(PslgEquivalence, IndexedStagesMatchQuadtreeStages) {
  const Case c = GetParam();
  auto indexed = make_lines_graph(8);
  random_drawing(*indexed, c.seed, c.lines, c.shift);
  // Built the same way, not copied: a copy's quadtrees may differ, and the
  // walk order with them.
  auto plain = make_lines_graph(8);
  random_drawing(*plain, c.seed, c.lines, c.shift);
  ASSERT_TRUE(same_graph(*indexed, *plain));
  ASSERT_EQ(ci::geometry::merge_coincident_nodes(*indexed, 0.1 * c.threshold),
            ci::geometry::merge_coincident_nodes_reference(*plain, 0.1 * c.threshold));
  ASSERT_TRUE(same_graph(*indexed, *plain)) << "after the first node weld";
  double t = c.threshold, w = 0.0001;
  for (int j = 0; j < 20; ++j) {
    SCOPED_TRACE("iteration " + std::to_string(j));
    // As the validator calls them: an arch weld that welds nothing hands
    // its grid to the split.
    ci::geometry::ArchGrid<LinesGraph> grid;
    const int a = ci::geometry::weld_arches(*indexed, 0.75 * t, w, grid);
    ASSERT_EQ(a, ci::geometry::weld_arches_reference(*plain, 0.75 * t, w));
    ASSERT_EQ(grid.ready(), a == 0) << "the grid is handed over when nothing welds";
    ASSERT_TRUE(same_graph(*indexed, *plain)) << "after the arch weld";
    const int i = ci::geometry::split_intersecting_arches(*indexed, t, grid);
    ASSERT_EQ(i, ci::geometry::split_intersecting_arches_reference(*plain, t));
    ASSERT_TRUE(same_graph(*indexed, *plain)) << "after the split";
    const int n = ci::geometry::merge_coincident_nodes(*indexed, 1.25 * t);
    ASSERT_EQ(n, ci::geometry::merge_coincident_nodes_reference(*plain, 1.25 * t));
    ASSERT_TRUE(same_graph(*indexed, *plain)) << "after the node weld";
    ci::geometry::remove_isolated_nodes(*indexed);
    ci::geometry::remove_isolated_nodes(*plain);
    ci::geometry::remove_open_paths(*indexed, nullptr);
    ci::geometry::remove_open_paths(*plain, nullptr);
    ASSERT_TRUE(same_graph(*indexed, *plain)) << "after the clean-up";
    t *= 0.25;
    w *= 0.5;
    if (!a && !i && !n) break;
  }
  EXPECT_GT(indexed->arches.size(), 0u);
}

// A figure of a graph: its nodes' positions and its arches' ends, in order.
std::uint64_t graph_figure(const LinesGraph& g) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  for (const auto* n : g.nodes) {
    mix(std::bit_cast<std::uint64_t>(n->position.x));
    mix(std::bit_cast<std::uint64_t>(n->position.y));
  }
  for (const auto* a : g.arches) {
    mix(a->startNode->index);
    mix(a->endNode->index);
  }
  return h;
}

// The open paths of seeded drawings (strokes, chains hanging off closed
// outlines, crossings) taken off pass after pass and walked into the
// residual: the graph left, the residual and the count as the walk kept
// its visited nodes and listed arches in hash sets.
TEST(OpenPathRemoval, SeededDrawingsAsBefore) {
  struct Expected {
    int removed;
    std::uint64_t left, residual;
  };
  const Expected expected[] = {{215, 11780898894047517669ull, 15123577263137424464ull},
                               {195, 6979931566443803291ull, 13918623228117160673ull},
                               {261, 14229533248878126445ull, 7950915476497360268ull}};
  for (unsigned seed = 1; seed <= 3; ++seed) {
    auto g = make_lines_graph(8);
    random_drawing(*g, seed, 400, 0.0);
    ci::geometry::merge_coincident_nodes(*g, 0.01);
    ci::geometry::split_intersecting_arches(*g, 0.01);
    ci::geometry::merge_coincident_nodes(*g, 0.01);
    auto residual = make_lines_graph(8);
    const int removed = ci::geometry::remove_open_paths(*g, residual.get());
    const Expected& e = expected[seed - 1];
    EXPECT_EQ(removed, e.removed) << "seed " << seed;
    EXPECT_EQ(graph_figure(*g), e.left) << "seed " << seed << ", " << g->arches.size() << " arches left";
    EXPECT_EQ(graph_figure(*residual), e.residual) << "seed " << seed << ", " << residual->arches.size() << " in the residual";
  }
}

// The node weld's neighbour cells are twice the tolerance wide: nodes
// exactly the tolerance apart (the closed square holds them), a hair beyond
// it, across cell borders and zero, far from the origin, and in a chain
// spaced just under it, must weld as the plain form welds them.
TEST(NodeWeldEquivalence, SpacingsAroundTheTolerance) {
  const double t = 0.5;
  const struct {
    const char* what;
    double x0, y0, dx, dy;
    int count;
  } cases[] = {{"exactly the tolerance, across zero", -2.0, -2.0, 0.5, 0.0, 9},
               {"a hair beyond the tolerance", -1.0, 0.25, 0.5 + 1e-12, 0.0, 6},
               {"diagonal at the tolerance", -0.75, -0.75, 0.5, 0.5, 5},
               {"chain just under the tolerance", 0.999, 3.0, 0.4999, 0.0, 8},
               {"far from the origin", 1e12, -1e12, 0.5, 0.25, 6},
               {"on cell borders", 1.0, 1.0, 1.0, 1.0, 4},
               {"nearly coincident", 7.0, 7.0, 1e-9, 0.0, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto fast = make_lines_graph(8);
    auto plain = make_lines_graph(8);
    for (auto* g : {fast.get(), plain.get()}) {
      // A polyline through the points, and one spoke from each to a far
      // node, so that total arch lengths differ and decide the kept node.
      for (int k = 0; k + 1 < c.count; ++k)
        add_line(*g, P(c.x0 + k * c.dx, c.y0 + k * c.dy), P(c.x0 + (k + 1) * c.dx, c.y0 + (k + 1) * c.dy));
      for (int k = 0; k < c.count; ++k)
        add_line(*g, P(c.x0 + k * c.dx, c.y0 + k * c.dy), P(c.x0 + k * c.dx + 3 + k, c.y0 + 40));
    }
    const int n = ci::geometry::merge_coincident_nodes(*fast, t);
    EXPECT_EQ(n, ci::geometry::merge_coincident_nodes_reference(*plain, t));
    EXPECT_TRUE(same_graph(*fast, *plain));
  }
}

// Which nodes may have a close neighbour, against the count the filter
// stands for, made node by node over all nodes: the nodes in the cells (of
// twice the tolerance) that the node's square meets, the node included.
// Nodes in shared columns and rows, many in one column, negative
// coordinates, spacings around the tolerance, in shuffled orders.
TEST(NodeWeldEquivalence, CloseNeighbourFilterAsCountedNodeByNode) {
  const double t = 0.25, cell = 2 * t;
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> column(-30, 30), row(-200, 200), pick(0, 9);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    auto g = make_lines_graph(8);
    for (int k = 0; k < 1500; ++k) {
      const int kind = pick(rng);
      double x = column(rng) * 0.5 + (kind < 5 ? 0.0 : jitter(rng));  // half share their column's x
      double y = row(rng) * 0.37 + (kind % 3 == 0 ? jitter(rng) : 0.0);
      if (seed % 3 == 0) x *= 1e5;  // columns far apart, runs of one column
      g->AddNode(P(x, y));
    }
    const auto maybe = ci::geometry::detail::nodes_with_close_neighbours(*g, t);
    ASSERT_EQ(maybe.size(), g->nodes.size());
    auto number = [&](double v) { return static_cast<std::int64_t>(std::floor(v / cell)); };
    for (std::size_t i = 0; i < g->nodes.size(); ++i) {
      const P p = g->nodes[i]->position;
      const std::int64_t x0 = number(p.x - t), x1 = number(p.x + t), y0 = number(p.y - t), y1 = number(p.y + t);
      std::size_t found = 0;
      for (const auto* m : g->nodes) {
        const std::int64_t cx = number(m->position.x), cy = number(m->position.y);
        if (x0 <= cx && cx <= x1 && y0 <= cy && cy <= y1) ++found;
      }
      ASSERT_EQ(maybe[i] != 0, found > 1) << "node " << i << " at " << p.x << ", " << p.y;
    }
  }
}

// An arch crossed many times keeps its split points in order however the
// crossings arrive: past the few points a record holds in place, with
// crossings nearer each other than half the tolerance (only the first
// stays), two crossings through one point, and a crossing at the arch's end.
TEST(SplitEquivalence, ManyCrossingsOnOneArch) {
  const double t = 0.01;
  const double xs[] = {7.0, 1.0, 12.0, 3.5, 3.5, 9.0, 3.502, 0.0, 15.0, 5.0, 11.0, 2.0, 13.25, 6.0};
  auto fast = make_lines_graph(32);
  auto plain = make_lines_graph(32);
  for (auto* g : {fast.get(), plain.get()}) {
    add_line(*g, P(0, 0), P(15, 0));
    for (double x : xs) add_line(*g, P(x - 0.5, -1), P(x + 0.5, 1));
    add_line(*g, P(2.5, -1), P(4.5, 1));  // through the crossing at 3.5 again
  }
  const int n = ci::geometry::split_intersecting_arches(*fast, t);
  EXPECT_EQ(n, ci::geometry::split_intersecting_arches_reference(*plain, t));
  EXPECT_GT(n, 12);
  EXPECT_TRUE(same_graph(*fast, *plain));
}

// The arch weld asks ahead, a block of arches at a time, which arches weld
// at all: welds found only in a late block (after thousands of arches that
// weld with none), and in the last arch, must still happen.
TEST(ArchWeldEquivalence, FirstWeldLateInTheOrder) {
  for (const int before : {1500, 5000}) {
    SCOPED_TRACE(before);
    auto fast = make_lines_graph(16);
    auto plain = make_lines_graph(16);
    for (auto* g : {fast.get(), plain.get()}) {
      for (int k = 0; k < before; ++k) add_line(*g, P((k % 70) * 2.0, (k / 70) * 2.0), P((k % 70) * 2.0 + 1, (k / 70) * 2.0 + 0.5));
      add_line(*g, P(0.25, -3), P(5.25, -3));
      add_line(*g, P(1.25, -3 + 1e-7), P(3.25, -3 + 1e-7));  // within the first
      add_line(*g, P(10, -5), P(14, -5));
      add_line(*g, P(13, -5 - 1e-7), P(16, -5 - 1e-7));  // overlaps the end of the one before
    }
    const int n = ci::geometry::weld_arches(*fast, 1e-5, 1e-4);
    EXPECT_EQ(n, ci::geometry::weld_arches_reference(*plain, 1e-5, 1e-4));
    EXPECT_GE(n, 2);
    EXPECT_TRUE(same_graph(*fast, *plain));
  }
}

// Near-planar drawings of many small closed cells in shuffled order, the
// kind of drawing merged side by side with a copy: most stages find
// nothing, the arch weld hands its grid to the split, and the split finds
// its few meetings (cells touching a neighbour's side within the tolerance,
// crossing strokes) in that grid.
TEST(PslgStagesEquivalence, CellsTouchingWithinTheTolerance) {
  for (unsigned seed = 11; seed <= 14; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pick(0, 39);
    std::vector<std::pair<P, P>> lines;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x) {
        const double gap = pick(rng) == 0 ? 2e-5 : 0.1;  // a few cells reach their neighbour
        const double x0 = x, y0 = y, x1 = x + 1 - gap, y1 = y + 0.9;
        lines.push_back({P(x0, y0), P(x1, y0)});
        lines.push_back({P(x1, y0), P(x1, y1)});
        lines.push_back({P(x1, y1), P(x0, y1)});
        lines.push_back({P(x0, y1), P(x0, y0)});
        if (pick(rng) == 1) lines.push_back({P(x0 + 0.2, y0 - 0.05), P(x0 + 0.3, y1 + 0.05)});  // crossing both sides
      }
    std::shuffle(lines.begin(), lines.end(), rng);
    auto indexed = make_lines_graph(8);
    auto plain = make_lines_graph(8);
    for (auto* g : {indexed.get(), plain.get()})
      for (const auto& l : lines) add_line(*g, l.first, l.second);
    double t = 0.00005, w = 0.0001;
    int handed = 0;
    for (int j = 0; j < 20; ++j) {
      SCOPED_TRACE("iteration " + std::to_string(j));
      ci::geometry::ArchGrid<LinesGraph> grid;
      const int a = ci::geometry::weld_arches(*indexed, 0.75 * t, w, grid);
      ASSERT_EQ(a, ci::geometry::weld_arches_reference(*plain, 0.75 * t, w));
      handed += grid.ready() ? 1 : 0;
      const int i = ci::geometry::split_intersecting_arches(*indexed, t, grid);
      ASSERT_EQ(i, ci::geometry::split_intersecting_arches_reference(*plain, t));
      ASSERT_TRUE(same_graph(*indexed, *plain)) << "after the split";
      const int n = ci::geometry::merge_coincident_nodes(*indexed, 1.25 * t);
      ASSERT_EQ(n, ci::geometry::merge_coincident_nodes_reference(*plain, 1.25 * t));
      ASSERT_TRUE(same_graph(*indexed, *plain)) << "after the node weld";
      if (j == 0) {
        EXPECT_GT(i, 0) << "the drawing has meetings to split";
      }
      t *= 0.25;
      w *= 0.5;
      if (!a && !i && !n) break;
    }
    EXPECT_GT(handed, 0);
  }
}

// The arches near an arch are put in the arch quadtree's walk order from
// packed keys; the plain form takes GetWalkKey's path vectors. Seeded
// drawings with arches piled at one spot (a deep tree, past the levels the
// packed key holds once the root has grown towards far arches), straddling
// cell borders and spread out, sampled in random sets.
TEST(ArchWalkOrder, PackedKeysSortAsPathVectors) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    auto g = make_lines_graph(4);
    for (int k = 0; k < 600; ++k) {
      const double kind = unit(rng);
      P a, b;
      if (kind < 0.3) {  // piled up near one spot
        a = P(1 + 1e-13 * unit(rng), 1 + 1e-13 * unit(rng));
        b = P(a.x + 1e-14, a.y + 1e-14 * unit(rng));
      } else if (kind < 0.5) {  // long, straddling
        a = P(-50 + 100 * unit(rng), -50 + 100 * unit(rng));
        b = P(-50 + 100 * unit(rng), -50 + 100 * unit(rng));
      } else {
        a = P(40 * unit(rng), 40 * unit(rng));
        b = P(a.x + unit(rng), a.y + unit(rng));
      }
      add_line(*g, a, b);
      if (seed % 2 == 0 && k == 300) add_line(*g, P(3e20, 3e20), P(3.5e20, 3e20));  // the root grows far out
    }
    std::size_t deepest = 0;
    std::vector<unsigned char> path;
    std::size_t position = 0;
    for (auto* a : g->arches)
      if (g->archQuadtree->GetWalkKey(a, path, position)) deepest = std::max(deepest, path.size());
    if (seed % 2 == 0) {
      EXPECT_GT(deepest, 64u) << "some sets take the path vectors";
    }
    std::uniform_int_distribution<std::size_t> which(0, g->arches.size() - 1);
    for (int trial = 0; trial < 400; ++trial) {
      std::vector<LinesGraph::Arch*> set;
      const int size = trial % 12;
      for (int k = 0; k < size; ++k) set.push_back(g->arches[which(rng)]);
      std::sort(set.begin(), set.end());
      set.erase(std::unique(set.begin(), set.end()), set.end());
      std::shuffle(set.begin(), set.end(), rng);
      auto packed = set, paths = set;
      ASSERT_EQ(ci::geometry::sort_in_quadtree_order(*g, packed),
                ci::geometry::sort_in_quadtree_order_reference(*g, paths));
      ASSERT_EQ(packed, paths) << "trial " << trial;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(RandomDrawings, PslgEquivalence,
                         ::testing::Values(Case{1, 60, 0.00005, 1e-6}, Case{2, 400, 0.00005, 1e-6},
                                           Case{3, 400, 0.02, 0.004}, Case{4, 1200, 0.00005, 1e-6},
                                           Case{5, 1200, 0.05, 0.01}, Case{6, 2000, 0.001, 2e-4},
                                           Case{7, 4000, 0.01, 0.002}));

}  // namespace pslg_equivalence_test
