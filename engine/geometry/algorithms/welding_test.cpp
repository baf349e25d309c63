// Guards the arch weld: overlapping collinear arches become one, straight
// continuations merge only where nothing branches off, contained arches go,
// short arches weld in any direction, and crossing arches are left alone.
#include "engine/geometry/algorithms/welding.h"

#include "engine/geometry/algorithms/coincident_nodes.h"
#include "engine/geometry/algorithms/test_graphs.h"

#include <gtest/gtest.h>

namespace {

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

}  // namespace
