// Guards the arch weld: overlapping collinear arches become one, straight
// continuations merge only where nothing branches off, contained arches go,
// short arches weld in any direction, and crossing arches are left alone.
#include "engine/geometry/algorithms/welding.h"

#include "engine/geometry/algorithms/coincident_nodes.h"
#include "engine/geometry/algorithms/test_graphs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

namespace welding_test {

using namespace ci::geometry::testing;
using ci::geometry::weld_arches;

void expect_scratch_clear(LinesGraph& g) {
  for (auto* a : g.arches) EXPECT_EQ(a->userData, nullptr);
  for (auto* n : g.nodes) EXPECT_EQ(n->userData, nullptr);
}

TEST(WeldArches, OverlappingCollinearArchesBecomeOne) {
  auto g = make_lines_graph();
  add_line(*g, P(0, 0), P(4, 0));  // W-X
  add_line(*g, P(2, 0), P(6, 0));  // Y-Z
  EXPECT_EQ(weld_arches(*g, 1e-4, 1e-4), 1);
  ASSERT_EQ(g->arches.size(), 1u);
  EXPECT_TRUE(has_line(*g, P(0, 0), P(6, 0)));
  // X went with the removed arch; Y is left bare for the isolated-node stage.
  EXPECT_EQ(node_at(*g, P(4, 0)), nullptr);
  auto* y = node_at(*g, P(2, 0));
  if (y) {
    EXPECT_TRUE(y->inArches.empty() && y->outArches.empty());
  }
  expect_scratch_clear(*g);
}

TEST(WeldArches, StraightContinuationMergesUnlessAJunction) {
  for (bool withBranch : {false, true}) {
    auto g = make_lines_graph();
    add_line(*g, P(0, 0), P(2, 0));
    add_line(*g, P(2, 0), P(5, 0));
    if (withBranch) add_line(*g, P(2, 0), P(2, 3));
    const int removed = weld_arches(*g, 1e-4, 1e-4);
    if (withBranch) {
      EXPECT_EQ(removed, 0);
      EXPECT_EQ(g->arches.size(), 3u);
    } else {
      EXPECT_EQ(removed, 1);
      ASSERT_EQ(g->arches.size(), 1u);
      EXPECT_TRUE(has_line(*g, P(0, 0), P(5, 0)));
      EXPECT_EQ(node_at(*g, P(2, 0)), nullptr);
    }
  }
}

TEST(WeldArches, ContainedArchGoes) {
  // Either order in the arch vector: the inner arch carries less length, so
  // it moves and is removed; the longer one stays.
  for (bool innerFirst : {false, true}) {
    auto g = make_lines_graph(64);
    if (innerFirst) add_line(*g, P(3, 0), P(5, 0));
    add_line(*g, P(0, 0), P(10, 0));
    if (!innerFirst) add_line(*g, P(3, 0), P(5, 0));
    EXPECT_EQ(weld_arches(*g, 1e-4, 1e-4), 1);
    ASSERT_EQ(g->arches.size(), 1u);
    EXPECT_TRUE(has_line(*g, P(0, 0), P(10, 0)));
  }
}

TEST(WeldArches, ContainingArchThatWouldMoveIsLeftToTheSplit) {
  // When the long arch carries less length it is the one to move, but its
  // ends project beyond the inner arch's reach: the weld leaves the pair and
  // the split stage cuts the long arch at the inner arch's ends instead.
  auto g = make_lines_graph(64);
  add_line(*g, P(0, 0), P(10, 0));
  add_line(*g, P(3, 0), P(5, 0));
  add_line(*g, P(3, 0), P(3, 20));
  add_line(*g, P(5, 0), P(5, 20));
  EXPECT_EQ(weld_arches(*g, 1e-4, 1e-4), 0);
  EXPECT_EQ(g->arches.size(), 4u);
}

TEST(WeldArches, CrossingArchesAreNotTouched) {
  auto g = make_lines_graph();
  add_line(*g, P(0, 0), P(10, 1));
  add_line(*g, P(0, 1), P(10, 0));
  EXPECT_EQ(weld_arches(*g, 1e-4, 1e-4), 0);
  EXPECT_TRUE(has_line(*g, P(0, 0), P(10, 1)));
  EXPECT_TRUE(has_line(*g, P(0, 1), P(10, 0)));
}

TEST(WeldArches, ShortArchWithinDistanceWeldsInAnyDirection) {
  const double d = 0.01;
  auto g = make_lines_graph();
  add_line(*g, P(0, 0), P(10, 0));
  add_line(*g, P(4, 0.005), P(4.2, -0.004));  // 0.2 long, steep, within d
  EXPECT_EQ(weld_arches(*g, d, 1e-4), 1);
  ASSERT_EQ(g->arches.size(), 1u);
  EXPECT_TRUE(has_line(*g, P(0, 0), P(10, 0)));
}

TEST(WeldArches, NearlyParallelOffsetLineBeyondDistanceStays) {
  auto g = make_lines_graph();
  add_line(*g, P(0, 0), P(10, 0));
  add_line(*g, P(0, 0.02), P(10, 0.02));
  EXPECT_EQ(weld_arches(*g, 0.01, 1e-4), 0);
  EXPECT_EQ(g->arches.size(), 2u);
}

// Guards against welds that chain across a gap: two arches apart that only
// meet end to end within the distance (the facing cut ends of two copies a
// little apart) are not made one arch, which along a cut end of several
// layers tilted the grown arch until its far end drifted off the copy's
// node; the node weld joins their ends instead.
TEST(WeldArches, ArchesMeetingEndToEndAcrossAGapAreLeftToTheNodeWeld) {
  const double d = 1e-4;
  for (const P offset : {P(5e-5, 0), P(3e-5, 5e-5), P(-5e-5, 3e-5)}) {
    SCOPED_TRACE(::testing::Message() << "offset " << offset.x << ", " << offset.y);
    auto g = make_lines_graph();
    add_line(*g, P(0, 0), P(1, 0));
    add_line(*g, P(1, 0) + offset, P(2, 0) + offset);
    EXPECT_EQ(weld_arches(*g, d, 1e-4), 0);
    EXPECT_EQ(ci::geometry::merge_coincident_nodes(*g, 1.25 * d), 1);
    ASSERT_EQ(g->arches.size(), 2u);
    EXPECT_EQ(g->nodes.size(), 3u);
  }
  // Overlapping by more than the distance, they are one arch.
  auto g = make_lines_graph();
  add_line(*g, P(0, 0), P(1, 0));
  add_line(*g, P(1 - 2 * d, 5e-5), P(2, 5e-5));
  EXPECT_EQ(weld_arches(*g, d, 1e-4), 1);
  EXPECT_EQ(g->arches.size(), 1u);
}

// Coincident node merge: the kept node is the one with the longest arches.
TEST(MergeCoincidentNodes, KeepsLongestAndDropsZeroLengthArches) {
  {
    auto g = make_lines_graph();
    auto* a = g->AddNode(P(1, 1));
    auto* b = g->AddNode(P(1, 1));
    g->AddArch(a, b);
    EXPECT_EQ(ci::geometry::merge_coincident_nodes(*g, 1e-6), 1);
    EXPECT_EQ(g->nodes.size(), 1u);
    EXPECT_TRUE(g->arches.empty());
  }
  {
    auto g = make_lines_graph();
    auto* first = g->AddNode(P(0, 0));
    auto* second = g->AddNode(P(0.05, 0));
    auto* third = g->AddNode(P(0, 0.05));
    g->AddArch(first, g->AddNode(P(0, 1)));
    g->AddArch(second, g->AddNode(P(5, 5)));  // the longest
    g->AddArch(g->AddNode(P(-1, 0)), third);
    EXPECT_EQ(ci::geometry::merge_coincident_nodes(*g, 0.1), 2);
    EXPECT_EQ(second->inArches.size() + second->outArches.size(), 3u);
    EXPECT_EQ(node_at(*g, P(0, 0)), nullptr);
    expect_scratch_clear(*g);
  }
  {
    // The square includes its border.
    auto g = make_lines_graph();
    g->AddNode(P(0, 0));
    g->AddNode(P(0.25, 0));
    EXPECT_EQ(ci::geometry::merge_coincident_nodes(*g, 0.25), 1);
  }
}

// The nodes that may have a close neighbour are exactly those whose square
// meets cells (of twice the tolerance) holding another node: counted here
// node against node, on clusters, repeated points and points on cell lines.
TEST(MergeCoincidentNodes, CloseNeighbourCellsCountEveryNode) {
  std::mt19937 rng(17);
  for (double tolerance : {0.05, 0.125, 1.0}) {
    auto g = make_lines_graph();
    std::uniform_real_distribution<double> coord(-3, 3), near(-2 * tolerance, 2 * tolerance);
    std::uniform_int_distribution<int> grid(-12, 12), kind(0, 3);
    for (int i = 0; i < 600; ++i) {
      P p;
      switch (kind(rng)) {
        case 0: p = P(coord(rng), coord(rng)); break;
        case 1: p = P(grid(rng) * tolerance, grid(rng) * tolerance); break;  // on cell lines
        default:
          if (g->nodes.empty()) continue;
          p = g->nodes[static_cast<std::size_t>(rng() % g->nodes.size())]->position;
          if (kind(rng) != 0) p = P(p.x + near(rng), p.y + near(rng));
      }
      g->AddNode(p);
    }
    const auto maybe = ci::geometry::detail::nodes_with_close_neighbours(*g, tolerance);
    ASSERT_EQ(maybe.size(), g->nodes.size());
    const double cell = 2 * tolerance;
    auto column = [&](double v) { return static_cast<std::int64_t>(std::floor(v / cell)); };
    int close = 0;
    for (std::size_t i = 0; i < g->nodes.size(); ++i) {
      const P& p = g->nodes[i]->position;
      const std::int64_t x0 = column(p.x - tolerance), x1 = column(p.x + tolerance);
      const std::int64_t y0 = column(p.y - tolerance), y1 = column(p.y + tolerance);
      int inCells = 0;
      bool neighbour = false;
      for (std::size_t j = 0; j < g->nodes.size(); ++j) {
        const P& q = g->nodes[j]->position;
        const std::int64_t cx = column(q.x), cy = column(q.y);
        inCells += x0 <= cx && cx <= x1 && y0 <= cy && cy <= y1;
        neighbour |= j != i && std::abs(q.x - p.x) <= tolerance && std::abs(q.y - p.y) <= tolerance;
      }
      EXPECT_EQ(maybe[i] != 0, inCells > 1) << "node " << i << ", tolerance " << tolerance;
      if (neighbour) EXPECT_TRUE(maybe[i]) << "node " << i << " has a neighbour within the tolerance";
      close += neighbour;
    }
    EXPECT_GT(close, 50);
  }
  auto g = make_lines_graph();
  g->AddNode(P(0, 0));
  EXPECT_TRUE(ci::geometry::detail::nodes_with_close_neighbours(*g, 0.0).empty());
  g->AddNode(P(1, 0));
  EXPECT_TRUE(ci::geometry::detail::nodes_with_close_neighbours(*g, 1e-300).empty()) << "cells out of reach";
}

}  // namespace welding_test
