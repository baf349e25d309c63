// Guards the boundary run: it must follow the outline of the meshed regions
// through unlabelled and same-labelled arches, stop at interior edges, at
// edges against adiabatic or fixed-temperature regions and at arches of
// other boundaries (reporting their ids), and leave no visit marks behind.
#include "engine/geometry/algorithms/boundary_run.h"

#include "engine/geometry/graph_types.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace boundary_run_test {

using P = ci::math::vec2<double>;
using ci::heat_conduction_2d::boundary_graph_t;
using Arch = boundary_graph_t::Arch;
using Cycle = boundary_graph_t::Cycle;

std::vector<P> square(double x0, double y0) { return {P(x0, y0), P(x0 + 1, y0), P(x0 + 1, y0 + 1), P(x0, y0 + 1)}; }

Arch* arch_of(const Cycle* c, P from, P to) {
  for (Arch* a : c->path)
    if (a->startNode->position == from && a->endNode->position == to) return a;
  return nullptr;
}

// Three unit squares in a row: two ordinary regions (A, B) and, on the
// right, an adiabatic one (C). The outline of the meshed regions is A's
// left, bottom and top sides and B's bottom and top; the A|B edge is
// interior and the B|C edge lies against a region that is not meshed.
struct Section : ::testing::Test {
  boundary_graph_t g{P(8, 8), false};
  Cycle* a = nullptr;
  Cycle* b = nullptr;
  Cycle* c = nullptr;
  void SetUp() override {
    a = g.AddCycle(square(0, 0));
    b = g.AddCycle(square(1, 0));
    c = g.AddCycle(square(2, 0));
    c->type = ci::heat_conduction_2d::kMaterialAdiabatic;
  }
};

TEST_F(Section, RunFollowsTheOutlineAndStopsAtInteriorAndUnmeshedEdges) {
  std::vector<Arch*> run;
  std::set<int> ids;
  Arch* start = arch_of(a, P(0, 0), P(1, 0));
  ASSERT_NE(start, nullptr);
  ci::geometry::collect_boundary_run(g, start, run, &ids);
  const std::vector<Arch*> outline = {arch_of(a, P(0, 0), P(1, 0)), arch_of(a, P(1, 1), P(0, 1)),
                                      arch_of(a, P(0, 1), P(0, 0)), arch_of(b, P(1, 0), P(2, 0)),
                                      arch_of(b, P(2, 1), P(1, 1))};
  EXPECT_EQ(run.front(), start);
  std::vector<Arch*> got = run, want = outline;
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
  for (Arch* x : g.arches) EXPECT_EQ(x->userData, nullptr) << "visit marks are cleared";
}

TEST_F(Section, ArchesOfAnotherBoundaryEndTheRunAndReportTheirIds) {
  // B's top carries boundary 5: a run of boundary 3 from A's bottom stops
  // there and names it; unlabelled arches join any run.
  Arch* top = arch_of(b, P(2, 1), P(1, 1));
  Arch* start = arch_of(a, P(0, 0), P(1, 0));
  ASSERT_TRUE(top && start);
  top->boundaryID = 5;
  start->boundaryID = 3;
  std::vector<Arch*> run;
  std::set<int> ids;
  ci::geometry::collect_boundary_run(g, start, run, &ids);
  EXPECT_EQ(run.size(), 4u);
  EXPECT_EQ(std::count(run.begin(), run.end(), top), 0);
  EXPECT_EQ(ids.count(5), 1u);

  // From the labelled arch the run reaches A's top and left side; the arch
  // labelled 3 stops it, and B's bottom lies beyond that arch and the
  // unmeshed B|C edge.
  run.clear();
  ids.clear();
  ci::geometry::collect_boundary_run(g, top, run, &ids);
  std::vector<Arch*> got = run, want = {top, arch_of(a, P(1, 1), P(0, 1)), arch_of(a, P(0, 1), P(0, 0))};
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
  EXPECT_EQ(ids.count(3), 1u);
  // Without an id set the run is the same.
  std::vector<Arch*> again;
  ci::geometry::collect_boundary_run(g, top, again);
  EXPECT_EQ(again, run);
}

TEST_F(Section, ArchOffTheOutlineIsNoSingleAdjacency) {
  EXPECT_FALSE(ci::geometry::has_single_adjacency(g, arch_of(a, P(1, 0), P(1, 1))));  // interior edge
  EXPECT_FALSE(ci::geometry::has_single_adjacency(g, arch_of(b, P(2, 0), P(2, 1))));  // against C
  EXPECT_FALSE(ci::geometry::has_single_adjacency(g, arch_of(c, P(2, 0), P(3, 0))));  // C is not meshed
  EXPECT_TRUE(ci::geometry::has_single_adjacency(g, arch_of(b, P(1, 0), P(2, 0))));
}

// Removing a region moves the last cycle into its place and leaves the
// removed one with a stale index; its undo registers it anew. The outline
// must follow: only regions in the graph count, whatever their indices.
TEST_F(Section, RemovedAndRestoredRegionsCountOnlyWhileInTheGraph) {
  using ci::geometry::has_single_adjacency;
  Arch* bLeft = arch_of(b, P(1, 1), P(1, 0));
  Arch* aRight = arch_of(a, P(1, 0), P(1, 1));
  ASSERT_TRUE(bLeft && aRight);
  // A record still naming the removed region, as a stale entry would, must
  // not count it either.
  auto singleWithStaleEntry = [&] {
    auto& pairs = g.archAdjacencyMap.at(bLeft->index)->pairs;
    pairs.emplace_back(a, aRight);
    const bool single = has_single_adjacency(g, bLeft);
    pairs.pop_back();
    return single;
  };

  g.RemoveCycle(a);
  ASSERT_EQ(g.cycles[a->index], c) << "the last cycle took the freed place";
  EXPECT_TRUE(has_single_adjacency(g, bLeft));
  EXPECT_TRUE(singleWithStaleEntry());

  ASSERT_TRUE(g.InsertCycle(a));
  EXPECT_FALSE(has_single_adjacency(g, bLeft)) << "the restored region makes the edge interior again";
  EXPECT_FALSE(has_single_adjacency(g, aRight));

  g.RemoveCycle(a);  // now the last cycle: its index lies past the list
  ASSERT_GE(a->index, g.cycles.size());
  EXPECT_TRUE(has_single_adjacency(g, bLeft));
  EXPECT_TRUE(singleWithStaleEntry());
}

}  // namespace boundary_run_test
