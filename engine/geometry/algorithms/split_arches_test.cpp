// Guards the split at intersections: crossings and touching ends become
// nodes, splits keep half the tolerance from ends and from each other, and
// arches that share a node are never split against each other.
#include "engine/geometry/algorithms/split_arches.h"

#include "engine/geometry/algorithms/coincident_nodes.h"
#include "engine/geometry/algorithms/test_graphs.h"

#include <gtest/gtest.h>

namespace split_arches_test {

using namespace ci::geometry::testing;
using ci::geometry::split_intersecting_arches;

TEST(SplitArches, CrossGivesOneNodeAndFourArches) {
  auto g = make_lines_graph();
  add_line(*g, P(0, 0), P(2, 2));
  add_line(*g, P(0, 2), P(2, 0));
  EXPECT_EQ(split_intersecting_arches(*g, 1e-4), 2);
  EXPECT_EQ(g->arches.size(), 4u);
  EXPECT_EQ(g->nodes.size(), 5u);
  auto* mid = node_at(*g, P(1, 1));
  ASSERT_NE(mid, nullptr);
  EXPECT_EQ(mid->inArches.size() + mid->outArches.size(), 4u);
  for (auto* a : g->arches) EXPECT_EQ(a->userData, nullptr);
}

TEST(SplitArches, ThreeArchesThroughOnePointNeedTheNodeWeld) {
  auto g = make_lines_graph();
  add_line(*g, P(-1, 0), P(1, 0));
  add_line(*g, P(0, -1), P(0, 1));
  add_line(*g, P(-1, -1), P(1, 1));
  // The first pair makes the centre node; the third arch's crossing lies on
  // it along the first arch, so the third arch gets a node of its own.
  EXPECT_EQ(split_intersecting_arches(*g, 1e-4), 3);
  // Every arch is split once at the centre; coincident centre nodes join.
  EXPECT_EQ(g->arches.size(), 6u);
  ci::geometry::merge_coincident_nodes(*g, 1.25e-4);
  auto* c = node_at(*g, P(0, 0));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->inArches.size() + c->outArches.size(), 6u);
  EXPECT_EQ(g->nodes.size(), 7u);
}

TEST(SplitArches, TJunctionStemShortOfTheLineSplitsOnlyTheCrossedArch) {
  const double d = 0.01;
  auto g = make_lines_graph();
  add_line(*g, P(0, 0), P(4, 0));
  add_line(*g, P(2, 3), P(2, 0.4 * d));
  EXPECT_EQ(split_intersecting_arches(*g, d), 1);
  EXPECT_EQ(g->arches.size(), 3u);
  // The node weld joins the stem's end to the split point.
  ci::geometry::merge_coincident_nodes(*g, 1.25 * d);
  EXPECT_EQ(g->nodes.size(), 4u);
}

TEST(SplitArches, CrossingNearAnEndDoesNotSplitThatArch) {
  const double d = 0.01;
  auto g = make_lines_graph();
  add_line(*g, P(0, 0), P(4, 0));
  add_line(*g, P(1, -1), P(1, 0.004));  // crosses 0.004 before its end
  EXPECT_EQ(split_intersecting_arches(*g, d), 1);
  EXPECT_EQ(g->arches.size(), 3u);  // only the long arch is split
}

TEST(SplitArches, ArchesSharingANodeAreNotIntersected) {
  auto g = make_lines_graph();
  add_line(*g, P(0, 0), P(4, 0));
  add_line(*g, P(0, 0), P(2, 0));  // overlapping, shares the start
  EXPECT_EQ(split_intersecting_arches(*g, 1e-4), 0);
  EXPECT_EQ(g->arches.size(), 2u);
}

}  // namespace split_arches_test
