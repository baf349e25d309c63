// Guards the cyclic graph: paths, shared adjacency records, hole handling on
// removal, undo by InsertCycle, the records' re-keying when arches move, the
// cycle box predicates and assignment with record sharing.
#include "engine/geometry/graph2d_cyclic.h"

#include "engine/geometry/base_vertex.h"
#include "engine/geometry/segment2d.h"

#include <boost/function.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <list>
#include <set>
#include <vector>

namespace graph2d_cyclic_test {

using P = ci::math::vec2<double>;
using Seg = ci::geometry::Segment2D<double, P>;
using Vertex = ci::heat_conduction_2d::BaseVertex<P>;

// The graph's payload type; its member is read straight off a cycle, as in cy->value. With 7 as
// the default, a cycle whose payload was merely zeroed would fail the check.
struct Data {
  int value = 7;
  virtual ~Data() = default;
};

using Graph = ci::geometry::Graph2DCyclic<Vertex, Seg, Data>;
using Node = Graph::Node;
using Arch = Graph::Arch;
using Cycle = Graph::Cycle;

// Every invariant between operations: dense indices, one cycle per arch, an
// entry per arch whose record holds (cycle, arch), closed paths.
void ExpectConsistent(const Graph& g) {
  // An ASSERT that fails here returns from this helper alone, so the calling test carries on with
  // its next statement.
  ASSERT_EQ(g.cycleIndices.size(), g.cycles.size());
  // Gathers the arches of all cycles. A refused insert means an arch lies on two paths, and the
  // size check at the end means no arch of the graph lies on none.
  std::set<const Arch*> onPaths;
  for (unsigned i = 0; i < g.cycles.size(); ++i) {
    Cycle* c = g.cycles[i];
    ASSERT_EQ(c->index, i);
    ASSERT_EQ(g.cycleIndices.at(c), i);
    ASSERT_TRUE(g.cycleQuadtree->Contains(c));
    // Starting from the last arch makes the first pass of the loop test the closing joint. An
    // empty path gives nullptr, but then the loop body does not run and prev is not read.
    const Arch* prev = c->path.empty() ? nullptr : c->path.back();
    for (Arch* a : c->path) {
      ASSERT_TRUE(onPaths.insert(a).second) << "arch on two paths";
      ASSERT_TRUE(g.archIndices.count(a));
      ASSERT_EQ(prev->endNode, a->startNode) << "path not closed";
      prev = a;
      auto it = g.archAdjacencyMap.find(a->index);
      ASSERT_NE(it, g.archAdjacencyMap.end());
      const auto& pairs = it->second->pairs;
      // Exactly one entry: zero would mean the arch was never registered, two that it was
      // registered again without the old pair being taken out.
      ASSERT_EQ(std::count(pairs.begin(), pairs.end(), std::make_pair(c, a)), 1);
      for (const auto& [oc, oa] : pairs) {
        // Cycles may run along a common edge either way, so both (1,0)->(1,1) and (1,1)->(1,0)
        // belong in one record.
        const bool same = oa->startNode == a->startNode && oa->endNode == a->endNode;
        const bool reversed = oa->startNode == a->endNode && oa->endNode == a->startNode;
        ASSERT_TRUE(same || reversed) << "record joins arches of different edges";
      }
    }
    // The link must hold from both sides: whatever a cycle lists as its hole has to name that
    // cycle as parent.
    for (Cycle* h : c->holes) ASSERT_EQ(h->parent, c);
  }
  ASSERT_EQ(onPaths.size(), g.arches.size());
  // Each path arch was found under its index above, so equal sizes also rule out entries left
  // behind for indices no longer in use.
  ASSERT_EQ(g.archAdjacencyMap.size(), g.arches.size());
}

std::vector<P> Square(double x0, double y0, double s, bool ccw = true) {
  // Lower left, lower right, upper right, upper left. Square(1, 0, 1) gives (1,0), (2,0), (2,1),
  // (1,1); reversed it starts at (1,1) and runs clockwise.
  std::vector<P> v = {P(x0, y0), P(x0 + s, y0), P(x0 + s, y0 + s), P(x0, y0 + s)};
  if (!ccw) std::reverse(v.begin(), v.end());
  return v;
}

struct CyclicGraph : ::testing::Test {
  // Test cases get a fixture object of their own, so each starts from an empty graph.
  Graph g{P(16, 16), false};
};

TEST_F(CyclicGraph, OpenAndClosedNodeListsGiveTheSamePath) {
  Node* a = g.AddNode(P(0, 0));
  Node* b = g.AddNode(P(1, 0));
  Node* c = g.AddNode(P(0, 1));
  // The second list names the first node again at its end. Both must give the arches a-b, b-c and
  // c-a; the repeat must not add an arch from a to a. Two rounds of three arches make the 6
  // checked below.
  for (std::vector<Node*> list : {std::vector<Node*>{a, b, c}, std::vector<Node*>{a, b, c, a}}) {
    Cycle* cy = g.AddCycleFromNodes(list);
    ASSERT_NE(cy, nullptr);
    std::vector<std::pair<Node*, Node*>> ends;
    for (Arch* x : cy->path) ends.emplace_back(x->startNode, x->endNode);
    EXPECT_EQ(ends, (std::vector<std::pair<Node*, Node*>>{{a, b}, {b, c}, {c, a}}));
    EXPECT_EQ(cy->value, 7) << "new cycles carry the data's defaults";
  }
  EXPECT_EQ(g.arches.size(), 6u) << "every cycle owns new arches";
  ExpectConsistent(g);
  // No nodes gives no cycle at all, while a single node gives a cycle with an empty path.
  std::vector<Node*> none;
  EXPECT_EQ(g.AddCycleFromNodes(none), nullptr);
  std::vector<Node*> one = {a};
  Cycle* dot = g.AddCycleFromNodes(one);
  ASSERT_NE(dot, nullptr);
  EXPECT_TRUE(dot->path.empty());
}

TEST_F(CyclicGraph, SquaresSharingAnEdgeShareOneRecord) {
  Graph::CycleSet replaced;
  Cycle* left = g.AddCycle(Square(0, 0, 1), &replaced);
  // Both counter-clockwise: the shared edge runs up in one, down in the other.
  Cycle* right = g.AddCycle(Square(1, 0, 1), &replaced);
  ASSERT_TRUE(left && right);
  EXPECT_EQ(replaced.size(), 0u) << "opposite direction is a neighbour, not a replacement";
  // Two squares of four corners meet at (1,0) and (1,1): 4 + 4 - 2 = 6 nodes.
  EXPECT_EQ(g.nodes.size(), 6u) << "points within eps reuse nodes";
  ExpectConsistent(g);

  // The left square's edge (1,0)->(1,1) and the right one's (1,1)->(1,0).
  Arch* shared = nullptr;
  // On the unit square just one edge has both ends at x = 1. The exact comparison holds because 0
  // + 1 is computed without rounding.
  for (Arch* a : left->path)
    if (a->v1.x == 1 && a->v2.x == 1) shared = a;
  ASSERT_NE(shared, nullptr);
  const auto& pairs = g.archAdjacencyMap.at(shared->index)->pairs;
  ASSERT_EQ(pairs.size(), 2u);
  // Pairs stand in the order of registration, so the cycle added first is at the front.
  EXPECT_EQ(pairs.front().first, left);
  EXPECT_EQ(pairs.back().first, right);
  // The two arches have different indices and so different keys; both keys must lead to the same
  // record object, not to two equal ones.
  EXPECT_EQ(g.archAdjacencyMap.at(pairs.back().second->index), g.archAdjacencyMap.at(shared->index));
}

TEST_F(CyclicGraph, SameLoopTwiceReportsTheFirstAsReplaced) {
  Graph::CycleSet replaced;
  Cycle* first = g.AddCycle(Square(0, 0, 2), &replaced);
  Cycle* second = g.AddCycle(Square(0, 0, 2), &replaced);
  ASSERT_TRUE(first && second);
  // The second loop runs the same way along the same edges, so the first is reported. AddCycle
  // itself leaves it in the graph, hence 4 + 4 = 8 arches until RemoveCycles is called.
  ASSERT_EQ(replaced.size(), 1u);
  EXPECT_EQ(replaced.front(), first);
  EXPECT_EQ(g.arches.size(), 8u);
  // Region fill then removes the replaced set; the new cycle is left alone.
  g.RemoveCycles(replaced);
  ASSERT_EQ(g.cycles.size(), 1u);
  EXPECT_EQ(g.cycles[0], second);
  // The arches of the second cycle still end at these nodes, so removing the first must not take
  // them as orphans.
  EXPECT_EQ(g.nodes.size(), 4u) << "shared nodes stay";
  ExpectConsistent(g);
}

struct WithHoles : CyclicGraph {
  Cycle* outer = nullptr;
  Cycle* h1 = nullptr;
  Cycle* h2 = nullptr;
  void SetUp() override {
    // The outer square runs counter-clockwise, the holes clockwise at 1..3 and 5..7. No two loops
    // touch, so the graph holds 3 cycles with 12 arches and 12 nodes.
    outer = g.AddCycle(Square(0, 0, 10));
    h1 = g.AddCycle(Square(1, 1, 2, false));
    h2 = g.AddCycle(Square(5, 5, 2, false));
    std::list<Cycle*> holes = {h1, h2};
    g.AddHoles(outer, holes);
  }
};

TEST_F(WithHoles, RemovingTheTopLevelCycleTakesItsHoles) {
  g.RemoveCycle(outer);
  EXPECT_TRUE(g.cycles.empty());
  EXPECT_TRUE(g.arches.empty());
  EXPECT_TRUE(g.nodes.empty());
  EXPECT_TRUE(g.archAdjacencyMap.empty());
  // Removed objects keep their own links for undo.
  EXPECT_EQ(outer->holes, (std::list<Cycle*>{h1, h2}));
  EXPECT_EQ(h1->parent, outer);

  // Just the outer cycle is passed in. The holes come back through the list it kept, which is why
  // removal must not empty that list.
  ASSERT_TRUE(g.InsertCycle(outer));
  EXPECT_EQ(g.cycles.size(), 3u);
  EXPECT_EQ(g.arches.size(), 12u);
  EXPECT_EQ(g.nodes.size(), 12u);
  // The list already named both holes, so putting them back must not append them a second time and
  // make it 4.
  EXPECT_EQ(outer->holes.size(), 2u);
  ExpectConsistent(g);
  EXPECT_FALSE(g.InsertCycle(outer)) << "already in the graph";
  EXPECT_EQ(g.cycles.size(), 3u);
}

TEST_F(WithHoles, RemovingAHoleDetachesItOnly) {
  g.RemoveCycle(h1);
  EXPECT_EQ(g.cycles.size(), 2u);
  // The cycle still in the graph forgets the hole, while the removed hole keeps its parent link.
  // InsertCycle has just that link to tell where the hole belongs.
  EXPECT_EQ(outer->holes, (std::list<Cycle*>{h2}));
  EXPECT_EQ(h1->parent, outer) << "the removed hole remembers its parent";
  ExpectConsistent(g);
  ASSERT_TRUE(g.InsertCycle(h1));
  // The hole is appended, not put back in its old place: {h1, h2} has become {h2, h1}.
  EXPECT_EQ(outer->holes, (std::list<Cycle*>{h2, h1}));
  ExpectConsistent(g);
}

TEST_F(WithHoles, HolesAreOneLevelDeep) {
  // Spans 1.5..2 and so lies within h1 at 1..3. As h1 is itself a hole, AddHoles must leave both
  // sides of the link unset.
  Cycle* inner = g.AddCycle(Square(1.5, 1.5, 0.5));
  std::list<Cycle*> l = {inner};
  g.AddHoles(h1, l);
  EXPECT_TRUE(h1->holes.empty());
  EXPECT_EQ(inner->parent, nullptr);
}

TEST_F(CyclicGraph, InsertCycleRejoinsTheNeighbourRecord) {
  Cycle* left = g.AddCycle(Square(0, 0, 1));
  // Clockwise, so its closing edge runs (1,0)->(1,1), the same way as the left square's edge.
  // Equal direction has to share a record just as opposite direction does.
  Cycle* right = g.AddCycle(Square(1, 0, 1, false));
  g.RemoveCycle(right);
  // Removing the neighbour must take its pair out of the common record and leave the left square's
  // pair there.
  for (Arch* a : left->path) EXPECT_EQ(g.archAdjacencyMap.at(a->index)->pairs.size(), 1u);
  // (2,0) and (2,1) went with the right square; the two shared corners remain with the left one.
  EXPECT_EQ(g.nodes.size(), 4u);
  ASSERT_TRUE(g.InsertCycle(right));
  ExpectConsistent(g);
  int sharedRecords = 0;
  // Each comparison adds 0 or 1, so the sum counts the left square's arches that have a neighbour:
  // the one at x = 1.
  for (Arch* a : left->path) sharedRecords += g.archAdjacencyMap.at(a->index)->pairs.size() == 2;
  EXPECT_EQ(sharedRecords, 1);
}

TEST_F(CyclicGraph, ErasingAnArchKeepsTheLastArchsRecord) {
  Cycle* c1 = g.AddCycle(Square(0, 0, 1));
  Cycle* c2 = g.AddCycle(Square(3, 0, 1));
  // c1 holds the arches 0..3 and c2 the arches 4..7, so this one has index 7. The map is keyed by
  // index, so when the arch moves down its entry must move to the new key with the same record
  // object.
  Arch* last = g.arches.back();
  auto* rec = g.archAdjacencyMap.at(last->index);
  g.RemoveCycle(c1);  // frees indices 0..3; the last arches move down
  EXPECT_LT(last->index, 4u);
  EXPECT_EQ(g.archAdjacencyMap.at(last->index), rec);
  EXPECT_EQ(rec->pairs.front().first, c2);
  ExpectConsistent(g);
}

TEST_F(CyclicGraph, ReverseTwiceRestoresPaths) {
  Cycle* c = g.AddCycle(Square(0, 0, 1));
  // Copies the pointers, not the arches, so the comparisons below are about the order of the same
  // objects.
  const std::list<Arch*> before = c->path;
  std::vector<Node*> starts;
  // The start nodes are noted separately: equal pointers in equal order would not show whether the
  // arches themselves were turned back.
  for (Arch* a : c->path) starts.push_back(a->startNode);
  g.ReverseCycles();
  ExpectConsistent(g);
  // Turning a loop round reverses the order of its arches as well as each arch; otherwise
  // neighbouring ends would no longer meet.
  EXPECT_EQ(c->path.front(), before.back());
  g.ReverseCycles();
  EXPECT_EQ(c->path, before);
  std::vector<Node*> again;
  for (Arch* a : c->path) again.push_back(a->startNode);
  EXPECT_EQ(again, starts);
}

// A square 0..10 with a hole 4..6 and a thin spike reaching out to x = 20
// along y = 5 (between y 4.9 and 5.1).
TEST(CycleCrossesBox, Cases) {
  Graph g(P(64, 64), false);
  // The spike narrows from 0.2 wide at x = 10 to a point at x = 20. At x = 15 it covers y from
  // 4.95 to 5.05.
  std::vector<P> outline = {P(0, 0), P(10, 0), P(10, 4.9), P(20, 5), P(10, 5.1), P(10, 10), P(0, 10)};
  Cycle* c = g.AddCycle(outline);
  // Spans 3..7 on both axes, so the box 4..6 of the first case lies inside it with a margin of 1.
  Cycle* hole = g.AddCycle(Square(3, 3, 4, false));
  std::list<Cycle*> l = {hole};
  g.AddHoles(c, l);
  struct Case {
    P mn, mx;
    bool crosses;
    const char* what;
  };
  // When the box encloses the cycle no edge is cut, and at the spike no box corner is in the area,
  // so neither an edge test nor a corner test alone answers all the rows.
  const Case cases[] = {
      {P(4, 4), P(6, 6), false, "box wholly inside the hole"},
      {P(-1, -1), P(30, 30), true, "box enclosing the cycle"},
      {P(8, 8), P(12, 12), true, "one corner inside"},
      {P(15, 3), P(16, 7), true, "spike enters, every corner outside"},
      {P(15, 6), P(16, 7), false, "near the spike, not touching"},
      {P(30, 30), P(31, 31), false, "far away"},
  };
  for (const Case& k : cases) EXPECT_EQ(c->CrossesBox(k.mn, k.mx), k.crosses) << k.what;
  // The cycle's extent is exactly 0..20 by 0..10, so touching the border counts as inside. At 19
  // the tip of the spike sticks out.
  EXPECT_TRUE(c->IsInsideBox(P(0, 0), P(20, 10)));
  EXPECT_FALSE(c->IsInsideBox(P(0, 0), P(19, 10)));

  std::vector<Cycle*> found;
  // The query must agree with CrossesBox: the outer cycle is left out because the box lies in its
  // hole, but the hole is a cycle too and is found.
  g.GetCyclesInBox(P(4, 4), P(6, 6), found, true);
  EXPECT_EQ(std::count(found.begin(), found.end(), c), 0);
  EXPECT_EQ(std::count(found.begin(), found.end(), hole), 1);
}

TEST(CyclesBounds, PredicateExcludesAndEmptyPredicateThrows) {
  Graph g(P(16, 16), false);
  g.AddCycle(Square(0, 0, 1));
  g.AddCycle(Square(5, 2, 1));
  P mn, mx;
  // The predicate names the cycles to leave out, so false for both keeps both: 0..1 by 0..1 and
  // 5..6 by 2..3 join to (0,0)-(6,3).
  EXPECT_TRUE(ci::geometry::compute_cycles_bounds(g.cycles, mn, mx, [](const Cycle&) { return false; }));
  EXPECT_EQ(mn, P(0, 0));
  EXPECT_EQ(mx, P(6, 3));
  EXPECT_TRUE(ci::geometry::compute_cycles_bounds(g.cycles, mn, mx, [](const Cycle& c) { return c.index == 0; }));
  EXPECT_EQ(mn, P(5, 2));
  // With nothing left to measure the result is false and the box stays inside out, minimum above
  // maximum. Callers have to look at the return value before using it.
  EXPECT_FALSE(ci::geometry::compute_cycles_bounds(g.cycles, mn, mx, [](const Cycle&) { return true; }));
  EXPECT_EQ(mn, P(DBL_MAX, DBL_MAX));
  EXPECT_EQ(mx, P(-DBL_MAX, -DBL_MAX));
  boost::function<bool(const Cycle&)> empty;
  EXPECT_THROW(ci::geometry::compute_cycles_bounds(g.cycles, mn, mx, empty), boost::bad_function_call);
}

TEST_F(WithHoles, AssignmentCopiesCyclesHolesAndRecordSharing) {
  // Clockwise again, so its closing edge (10,0)->(10,10) matches the outer square's edge and gives
  // the copy a shared record to reproduce.
  Cycle* right = g.AddCycle(Square(10, 0, 10, false));  // shares the edge x = 10 with outer
  outer->value = 3;
  outer->containedPoints.push_back(P(0.5, 0.5));
  // Built with the opposite flag to the source's, so a kept mode can be told from a copied one.
  Graph copy(true);
  copy = g;
  ExpectConsistent(copy);
  ASSERT_EQ(copy.cycles.size(), g.cycles.size());
  for (unsigned i = 0; i < g.cycles.size(); ++i) {
    Cycle* a = g.cycles[i];
    Cycle* b = copy.cycles[i];
    EXPECT_EQ(a->value, b->value);
    EXPECT_EQ(a->containedPoints, b->containedPoints);
    ASSERT_EQ(a->path.size(), b->path.size());
    auto ia = a->path.begin();
    // Walks both paths in step, so the order along the path has to carry over, not just the set of
    // arches.
    for (Arch* x : b->path) EXPECT_EQ(x->index, (*ia++)->index);
    EXPECT_EQ(a->holes.size(), b->holes.size());
    EXPECT_EQ(a->parent ? int(a->parent->index) : -1, b->parent ? int(b->parent->index) : -1);
  }
  // Compares the pattern of sharing, not the records: two arches have a common record in the copy
  // exactly when they have one in the source. 16 arches give 256 pairs.
  for (const auto& [i, rec] : g.archAdjacencyMap)
    for (const auto& [j, rec2] : g.archAdjacencyMap)
      EXPECT_EQ(rec == rec2, copy.archAdjacencyMap.at(i) == copy.archAdjacencyMap.at(j));
  EXPECT_TRUE(copy.dynamicQuadtrees) << "the target keeps its own quadtree mode";
  EXPECT_TRUE(copy.allowArchesOverlap);
  (void)right;

  // Assigning a graph that was not initialised drops the target's contents and leaves it not
  // initialised either.
  Graph empty(true);
  copy = empty;
  EXPECT_FALSE(copy.initialised);
  EXPECT_TRUE(copy.cycles.empty());
}

TEST(CyclicGraphLifecycle, ClearDropsCyclesUntilTheNextInit) {
  Graph g(P(8, 8), true);
  EXPECT_TRUE(g.allowArchesOverlap);
  g.AddCycle(Square(0, 0, 1));
  g.Clear();
  EXPECT_TRUE(g.cycles.empty());
  EXPECT_TRUE(g.archAdjacencyMap.empty());
  // Between Clear and the next Init a cycle is refused with nullptr.
  EXPECT_EQ(g.AddCycle(Square(0, 0, 1)), nullptr);
  // Both flags are passed as false, yet overlap reads true afterwards.
  g.Init(P(32, 32), false, false);
  EXPECT_TRUE(g.allowArchesOverlap) << "overlap is always allowed";
  EXPECT_EQ(g.cycleQuadtree->GetStartSize(), P(8, 8)) << "the first cycle quadtree stays";
  EXPECT_NE(g.AddCycle(Square(0, 0, 1)), nullptr);
  ExpectConsistent(g);
}

// Room made ahead (by a stage that knows how much it will add) changes no
// content and no order: the index maps re-spread their entries, the walks
// and look-ups give what a graph without the reserve gives.
TEST(CyclicGraphLifecycle, ReserveKeepsContentsAndOrders) {
  Graph plain(P(4, 4), true), reserved(P(4, 4), true);
  Graph idle(true);
  idle.Reserve(10, 10);
  idle.ReserveCycles(10, 10);
  EXPECT_FALSE(idle.initialised) << "a graph not initialised stays as it is";
  auto add = [](Graph& g, int from, int to) {
    // Lays squares in rows of nine: i = 20 gives column 2, row 2 and the corner (1, 1). Multiples
    // of 0.5 are exact, so neighbours meet in the same nodes and share records.
    for (int i = from; i < to; ++i) g.AddCycle(Square(0.5 * (i % 9), 0.5 * (i / 9), 0.5));
  };
  add(plain, 0, 20);
  add(reserved, 0, 20);
  reserved.Reserve(4000, 16000);
  reserved.ReserveCycles(1000, 16000);
  add(plain, 20, 60);
  add(reserved, 20, 60);
  ExpectConsistent(reserved);
  ASSERT_EQ(plain.arches.size(), reserved.arches.size());
  std::vector<Cycle*> pc, rc;
  std::vector<Arch*> pa, ra;
  // The 60 squares cover 4.5 by 3.5, so this box holds the whole sheet; the next one cuts through
  // it.
  plain.GetCyclesInBox(P(-1, -1), P(6, 6), pc, false);
  reserved.GetCyclesInBox(P(-1, -1), P(6, 6), rc, false);
  plain.GetArchesInBox(P(0.2, 0.2), P(2.3, 3.1), pa, true);
  reserved.GetArchesInBox(P(0.2, 0.2), P(2.3, 3.1), ra, true);
  // The two graphs hold different objects, so results are compared by index. Vector equality makes
  // their order count too.
  auto indices = [](const auto& list) {
    std::vector<unsigned> out;
    for (const auto* e : list) out.push_back(e->index);
    return out;
  };
  EXPECT_EQ(indices(pc), indices(rc));
  EXPECT_EQ(indices(pa), indices(ra));
  for (std::size_t i = 0; i < plain.arches.size(); ++i) {
    const Cycle* p = ci::geometry::find_arch_adjacency(plain, plain.arches[i], false);
    const Cycle* r = ci::geometry::find_arch_adjacency(reserved, reserved.arches[i], false);
    ASSERT_TRUE(p && r);
    EXPECT_EQ(p->index, r->index) << "arch " << i;
  }
}

TEST(CyclicGraphLifecycle, RefusedCycleLeavesNothingBehind) {
  Graph g(P(1, 1), false);
  g.AddCycle(Square(0, 0, 0.5));
  // Four nodes, taken before the refused call so that any node it leaves behind would show.
  const std::size_t nodes = g.nodes.size();
  // A corner no doubling of the root reaches.
  EXPECT_EQ(g.AddCycle(Square(1e6, HUGE_VAL, 1)), nullptr);
  EXPECT_EQ(g.cycles.size(), 1u);
  EXPECT_EQ(g.nodes.size(), nodes);
  ExpectConsistent(g);
}

}  // namespace graph2d_cyclic_test

namespace graph2d_cyclic_test {

// The adjacency lookup of an edge shared by two cycles: without the flag the
// cycle registered first, with it the cycle whose own path holds the arch;
// none for an arch outside every record. The drawing's adjacent item is
// the first registered cycle.
TEST(Graph2DCyclic, ArchAdjacencyLookupByRegistrationOrOwnership) {
  Graph g(P(16, 16), true);
  Cycle* left = g.AddCycle(std::vector<P>{P(0, 0), P(1, 0), P(1, 1), P(0, 1)});
  Cycle* right = g.AddCycle(std::vector<P>{P(1, 0), P(2, 0), P(2, 1), P(1, 1)});
  ASSERT_TRUE(left && right);
  Arch* shared = nullptr;
  for (Arch* a : right->path)
    if (a->startNode->position == P(1, 1) && a->endNode->position == P(1, 0)) shared = a;
  ASSERT_NE(shared, nullptr);
  // The arch lies on right's path, yet the plain lookup gives left, which entered the record
  // first. The flag turns the answer to the owner.
  EXPECT_EQ(ci::geometry::find_arch_adjacency(g, shared, false), left);
  EXPECT_EQ(ci::geometry::find_arch_adjacency(g, shared, true), right);
  EXPECT_EQ(ci::geometry::find_arch_adjacency(g, left->path.front(), false), left);
  // Added directly, so it belongs to no cycle and has no record. From here on the counts in
  // ExpectConsistent would not hold for this graph.
  Arch* loose = g.AddArch(g.AddNode(P(5, 5)), g.AddNode(P(6, 5)));
  EXPECT_EQ(ci::geometry::find_arch_adjacency(g, loose, true), nullptr);

  // The drawing's highlight follows an arch to the first area its place's
  // record lists; nothing for an arch outside every record or no arch.
  EXPECT_EQ(ci::geometry::FindAdjacentItem(g, shared), left);
  EXPECT_EQ(ci::geometry::FindAdjacentItem(g, loose), nullptr);
  EXPECT_EQ(ci::geometry::FindAdjacentItem(g, static_cast<const Arch*>(nullptr)), nullptr);
}

}  // namespace graph2d_cyclic_test
