// Guards the editing operations of the plane graph: removal keeps vectors,
// indices, maps, node sets and quadtrees consistent; removed objects can be
// put back by undo exactly as they were; welding, reversing and moving keep
// arch geometry in step with the nodes.
#include "engine/geometry/graph2d.h"

#include "engine/geometry/base_vertex.h"
#include "engine/geometry/segment2d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <vector>

namespace graph2d_edit_test {

using P = ci::math::vec2<double>;
using Seg = ci::geometry::Segment2D<double, P>;
using Vertex = ci::heat_conduction_2d::BaseVertex<P>;

// The tag is not geometry, so nothing can recompute it: it shows whether an arch kept its own data
// through reversal, removal and undo.
struct TagSeg : Seg {
  int tag = 0;
};
using Graph = ci::geometry::Graph2D<Vertex, TagSeg>;
using Node = Graph::Node;
using Arch = Graph::Arch;

// Every invariant the graph promises between operations.
void ExpectConsistent(const Graph& g) {
  ASSERT_EQ(g.nodeIndices.size(), g.nodes.size());
  ASSERT_EQ(g.archIndices.size(), g.arches.size());
  // Membership is looked up by address in these sets, so a pointer left over from a removal is
  // caught before the check reads through it.
  std::set<const Node*> nodeSet(g.nodes.begin(), g.nodes.end());
  std::set<const Arch*> archSet(g.arches.begin(), g.arches.end());
  for (unsigned i = 0; i < g.nodes.size(); ++i) {
    const Node* n = g.nodes[i];
    ASSERT_EQ(n->index, i);
    // The map's keys are pointers to non-const, so the cast is needed for the lookup; nothing is
    // changed through it.
    ASSERT_EQ(g.nodeIndices.at(const_cast<Node*>(n)), i);
    ASSERT_TRUE(g.nodeQuadtree->Contains(n));
    // This loop goes from nodes to arches, the arch loop below from arches to nodes. Together they
    // show that both sides of each link agree.
    for (Arch* a : n->inArches) {
      ASSERT_TRUE(archSet.count(a)) << "kept node names a removed arch";
      ASSERT_EQ(a->endNode, n);
    }
    for (Arch* a : n->outArches) {
      ASSERT_TRUE(archSet.count(a));
      ASSERT_EQ(a->startNode, n);
    }
  }
  // The pairs are ordered, so a->b and b->a count as different arches; a second a->b is what the
  // rule forbids.
  std::set<std::pair<const Node*, const Node*>> pairs;
  for (unsigned i = 0; i < g.arches.size(); ++i) {
    const Arch* a = g.arches[i];
    ASSERT_EQ(a->index, i);
    ASSERT_EQ(g.archIndices.at(const_cast<Arch*>(a)), i);
    ASSERT_TRUE(g.archQuadtree->Contains(a));
    ASSERT_TRUE(nodeSet.count(a->startNode));
    ASSERT_TRUE(nodeSet.count(a->endNode));
    ASSERT_TRUE(a->startNode->outArches.contains(a));
    ASSERT_TRUE(a->endNode->inArches.contains(a));
    // Exact equality, since the segment's ends are meant to be copies of the node positions, not
    // values computed from them.
    ASSERT_EQ(a->v1, a->startNode->position);
    ASSERT_EQ(a->v2, a->endNode->position);
    if (!g.allowArchesOverlap) {
      ASSERT_TRUE(pairs.insert({a->startNode, a->endNode}).second);
    }
  }
  // Each object was found in its tree above, so equal counts mean the trees hold no removed ones.
  ASSERT_EQ(g.nodeQuadtree->GetItemCount(), g.nodes.size());
  ASSERT_EQ(g.archQuadtree->GetItemCount(), g.arches.size());
}

struct Chain {
  // Overlap is forbidden and the quadtrees are dynamic. The tests below rely on the first of these
  // when they expect twins to be refused.
  Graph g{P(1, 1), false, true};
  std::vector<Node*> n;
  std::vector<Arch*> a;
  // n0 - n1 - ... - n(k-1), arches i -> i+1.
  explicit Chain(int k) {
    // Nodes sit at (i, 0) and are added in order, so n[i] and a[i] start out with index i. The
    // index checks in the tests build on that.
    for (int i = 0; i < k; ++i) n.push_back(g.AddNode({double(i), 0}));
    for (int i = 0; i + 1 < k; ++i) {
      a.push_back(g.AddArch(n[i], n[i + 1]));
      a.back()->tag = 100 + i;
    }
  }
};

TEST(Graph2DEdit, RemovalMovesTheLastIntoTheFreedPlace) {
  Chain c(5);
  // n4 is last and takes place 0. Arch a0 goes with n0 and a3 fills its place, so the arches now
  // stand as a3, a1, a2.
  c.g.RemoveNodes(std::vector<Node*>{c.n[0]}, false);
  EXPECT_EQ(c.g.nodes[0], c.n[4]);
  EXPECT_EQ(c.n[4]->index, 0u);
  EXPECT_EQ(c.g.nodes.size(), 4u);
  EXPECT_EQ(c.g.arches.size(), 3u);  // a0 went with n0
  EXPECT_EQ(c.g.arches[0], c.a[3]);
  EXPECT_EQ(c.n[0]->index, 0u) << "the removed node keeps its old index";
  ExpectConsistent(c.g);

  // a1 is at place 1 by now and a2 moves into it. The removed arch still names its end nodes,
  // which undo needs to link it again.
  c.g.RemoveArches(std::list<Arch*>{c.a[1]}, false);
  EXPECT_EQ(c.g.arches.size(), 2u);
  EXPECT_EQ(c.a[1]->startNode, c.n[1]) << "removed arches keep their ends";
  ExpectConsistent(c.g);
}

TEST(Graph2DEdit, RemovingTheLastChangesNoOtherIndex) {
  Chain c(4);
  c.g.RemoveArches(std::vector<Arch*>{c.a[2]}, false);
  c.g.RemoveNodes(std::vector<Node*>{c.n[3]}, false);
  // Each removed object was the last in its vector, so there was nothing to move into its place.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(c.n[i]->index, unsigned(i));
  for (int i = 0; i < 2; ++i) EXPECT_EQ(c.a[i]->index, unsigned(i));
  ExpectConsistent(c.g);

  Chain one(2);
  // The only arch is first and last at once, so the vector must simply become empty.
  one.g.RemoveArches(std::vector<Arch*>{one.a[0]}, false);
  EXPECT_TRUE(one.g.arches.empty());
  EXPECT_EQ(one.g.nodes.size(), 2u);  // isolated nodes stay
  ExpectConsistent(one.g);
}

// A foreign or repeated arch once put index 0 into the map and swapped out
// arch 0 of the graph.
TEST(Graph2DEdit, ForeignAndRepeatedArchesAreIgnored) {
  Chain c(4), other(3);
  // other.a[0] has index 0, as c.a[0] does. Whether an arch belongs to the graph must therefore be
  // decided by its address, not by its index. a[2] is named twice and may be removed once.
  c.g.RemoveArches(std::vector<Arch*>{other.a[0], c.a[2], c.a[2]}, false);
  // Erasing singly follows the same rule: an arch of another graph and one already removed both
  // change nothing.
  c.g.EraseArch(other.a[1]);
  c.g.EraseArch(c.a[2]);
  ASSERT_EQ(c.g.arches.size(), 2u);
  EXPECT_EQ(c.g.arches[0], c.a[0]);
  EXPECT_EQ(c.g.arches[1], c.a[1]);
  ExpectConsistent(c.g);
  ExpectConsistent(other.g);
}

TEST(Graph2DEdit, RemoveNodesWithAndWithoutOrphans) {
  {
    Chain c(2);
    c.g.RemoveNodes(std::vector<Node*>{c.n[0]}, false);
    ASSERT_EQ(c.g.nodes.size(), 1u);
    // The two ends are treated differently: the node that stays drops the arch, the removed node
    // keeps it so that InsertNodes can find it.
    EXPECT_TRUE(c.n[1]->inArches.empty());
    EXPECT_TRUE(c.n[1]->outArches.empty());
    EXPECT_TRUE(c.n[0]->outArches.contains(c.a[0])) << "the removed node keeps its arches";
    ExpectConsistent(c.g);
  }
  {
    Chain c(2);
    std::vector<Node*> removed;
    c.g.RemoveNodes(std::vector<Node*>{c.n[0]}, true, &removed);
    EXPECT_TRUE(c.g.nodes.empty());
    EXPECT_TRUE(c.g.arches.empty());
    // n1 had a single arch, so it becomes an orphan and is removed too. The requested node is
    // reported first, the orphan after it.
    EXPECT_EQ(removed, (std::vector<Node*>{c.n[0], c.n[1]}));
    // Taking nodes away can shrink the extent, so the cached box may no longer fit and is marked
    // for a fresh computation.
    EXPECT_TRUE(c.g.boundsDirty);
    ExpectConsistent(c.g);
  }
  {
    // A star: the centre's two leaves go with it, the node that still has an
    // arch to a kept node stays.
    Graph g({1, 1}, false, true);
    Node* centre = g.AddNode({0, 0});
    Node* l1 = g.AddNode({1, 0});
    Node* l2 = g.AddNode({-1, 0});
    Node* mid = g.AddNode({0, 1});
    Node* far = g.AddNode({0, 2});
    g.AddArch(centre, l1);
    g.AddArch(l2, centre);
    g.AddArch(centre, mid);
    g.AddArch(mid, far);
    std::list<Node*> removed;
    // The centre is named twice but must be reported once. One leaf hangs on an outgoing arch and
    // the other on an incoming one, so both sets have to be searched for orphans; mid stays
    // because of its arch to far.
    g.RemoveNodes(std::vector<Node*>{centre, centre}, true, &removed);
    EXPECT_EQ(std::set<Node*>(removed.begin(), removed.end()), (std::set<Node*>{centre, l1, l2}));
    EXPECT_EQ(removed.size(), 3u);
    EXPECT_EQ(g.nodes.size(), 2u);
    EXPECT_EQ(g.arches.size(), 1u);
    EXPECT_TRUE(mid->inArches.empty());
    ExpectConsistent(g);
  }
  {
    // Orphans of an arch removal.
    Chain c(3);
    std::vector<Node*> removed;
    c.g.RemoveArches(std::vector<Arch*>{c.a[0]}, true, &removed);
    // Of the two ends of a0 just n0 is left without an arch; n1 still has a1.
    EXPECT_EQ(removed, (std::vector<Node*>{c.n[0]}));
    EXPECT_EQ(c.g.nodes.size(), 2u);
    EXPECT_TRUE(c.g.boundsDirty);
    ExpectConsistent(c.g);
  }
}

TEST(Graph2DEdit, InsertNodesPutsBackTheSameArches) {
  Chain c(3);
  std::vector<Node*> removed;
  // n1 touches both arches of the chain, so removing it empties the arch list while n0 and n2
  // stay.
  c.g.RemoveNodes(std::vector<Node*>{c.n[1]}, false, &removed);
  ASSERT_EQ(removed, (std::vector<Node*>{c.n[1]}));
  EXPECT_TRUE(c.g.arches.empty());
  EXPECT_TRUE(c.n[1]->inArches.contains(c.a[0]));
  EXPECT_TRUE(c.n[1]->outArches.contains(c.a[1]));
  // True means that everything the node held could be put back. The arches are the same objects as
  // before, not new ones with equal ends.
  EXPECT_TRUE(c.g.InsertNodes(removed));
  EXPECT_EQ(c.g.nodes.size(), 3u);
  EXPECT_EQ(c.g.arches.size(), 2u);
  // Removal took the arches out of the neighbours' sets as well, so insertion has to write to n0
  // and n2, not just to n1.
  EXPECT_TRUE(c.n[0]->outArches.contains(c.a[0]));
  EXPECT_TRUE(c.n[2]->inArches.contains(c.a[1]));
  std::vector<Arch*> crossing;
  // The box lies over the middle of a0 and holds neither of its ends, so the arch is found here
  // just if it is back in the arch quadtree.
  c.g.GetArchesInBox({0.4, -0.1}, {0.6, 0.1}, crossing, true);
  EXPECT_EQ(crossing, (std::vector<Arch*>{c.a[0]}));
  ExpectConsistent(c.g);
}

TEST(Graph2DEdit, InsertNodesDropsArchesToNodesThatAreGone) {
  Chain c(3);
  c.g.RemoveNodes(std::vector<Node*>{c.n[1]}, false);
  c.g.RemoveNodes(std::vector<Node*>{c.n[2]}, false);  // the neighbour goes meanwhile
  // a1 leads to n2, which is gone, so it is dropped from n1's set; linking it would leave an arch
  // with an end outside the graph. False reports the loss, though n1 and a0 are back.
  EXPECT_FALSE(c.g.InsertNodes(std::vector<Node*>{c.n[1]}));
  EXPECT_FALSE(c.n[1]->outArches.contains(c.a[1]));
  EXPECT_TRUE(c.n[1]->inArches.contains(c.a[0]));  // the other arch is restored
  EXPECT_EQ(c.g.arches, (std::vector<Arch*>{c.a[0]}));
  ExpectConsistent(c.g);
}

TEST(Graph2DEdit, InsertNodesDropsATwinWithoutOverlap) {
  // Two arches n0 -> n1 survive in n1's removed sets only when overlapping was
  // allowed; a graph that forbids it keeps one.
  Graph g({1, 1}, true, true);
  Node* a = g.AddNode({0, 0});
  Node* b = g.AddNode({1, 0});
  Arch* first = g.AddArch(a, b);
  Arch* second = g.AddArch(a, b);
  ASSERT_NE(first, second);
  std::vector<Node*> removed;
  g.RemoveNodes(std::vector<Node*>{a}, false, &removed);
  // Switched after the removal, so a's kept set still holds both arches. The rule in force at
  // insertion decides: one twin is put back, the other is dropped and the result is false.
  g.allowArchesOverlap = false;
  EXPECT_FALSE(g.InsertNodes(removed));
  EXPECT_EQ(g.arches.size(), 1u);
  ExpectConsistent(g);
}

TEST(Graph2DEdit, InsertArchOfAnArchInTheGraphChangesNothing) {
  Chain c(3);
  // Inserting an arch that is present returns it and must not list it a second time.
  EXPECT_EQ(c.g.InsertArch(c.a[0]), c.a[0]);
  EXPECT_EQ(c.g.arches.size(), 2u);
  c.g.RemoveArches(std::vector<Arch*>{c.a[0]}, false);
  EXPECT_EQ(c.g.InsertArch(c.a[0]), c.a[0]);
  // When a0 was removed, a1 moved from index 1 to 0. The returning arch is appended behind it, so
  // it gets 1 instead of its former 0.
  EXPECT_EQ(c.a[0]->index, 1u);
  ExpectConsistent(c.g);
}

TEST(Graph2DEdit, ReplaceArchNodeRespectsTheOverlapRule) {
  Graph g({1, 1}, false, true);
  Node* a = g.AddNode({0, 0});
  Node* b = g.AddNode({1, 0});
  Node* c = g.AddNode({1, 1});
  Arch* ab = g.AddArch(a, b);
  Arch* ac = g.AddArch(a, c);
  // a->c exists already as ac, so turning ab there would make a twin. The existing arch is
  // returned and ab keeps its ends; callers can compare the result with what they passed in.
  EXPECT_EQ(g.ReplaceArchNode(ab, a, c, false), ac);
  EXPECT_EQ(ab->endNode, b);
  EXPECT_EQ(ab->v2, P(1, 0));
  // Asked for the ends it already has, the arch finds itself, which does not count as a conflict.
  EXPECT_EQ(g.ReplaceArchNode(ac, a, c, false), ac);
  ExpectConsistent(g);
}

TEST(Graph2DEdit, ReplaceArchNodeWeldsAndRemovesOrphans) {
  Graph g({1, 1}, false, true);
  Node* a = g.AddNode({0, 0});
  Node* b = g.AddNode({5, 0});
  Node* c = g.AddNode({1, 1});
  Arch* ab = g.AddArch(a, b);
  P mn, mx;
  // Fills the cached box while b at (5, 0) still counts, giving the maximum (5, 1). Without this
  // the later check could not tell a refreshed box from a first computation.
  g.GetBounds(mn, mx, true);
  std::vector<Node*> removed;
  EXPECT_EQ(g.ReplaceArchNode(ab, a, c, true, &removed), ab);
  EXPECT_EQ(removed, (std::vector<Node*>{b}));
  EXPECT_EQ(ab->endNode, c);
  EXPECT_EQ(ab->v2, P(1, 1));
  EXPECT_TRUE(g.boundsDirty);
  // b is gone, so the maximum falls from (5, 1) to (1, 1), which it can do only if the box is
  // computed anew.
  EXPECT_TRUE(g.GetBounds(mn, mx, true));
  EXPECT_EQ(mx, P(1, 1));
  ExpectConsistent(g);

  // Without removeOrphans the emptied node stays, isolated.
  Node* d = g.AddNode({2, 2});
  // The start moves from a to d and a is left without arches. It is kept, so a, c and d make 3
  // nodes.
  EXPECT_EQ(g.ReplaceArchNode(ab, d, c, false), ab);
  EXPECT_EQ(g.nodes.size(), 3u);
  EXPECT_TRUE(a->inArches.empty() && a->outArches.empty());
  ExpectConsistent(g);
}

TEST(Graph2DEdit, ReverseArchTwiceIsTheIdentity) {
  Chain c(2);
  Arch* a = c.a[0];
  // Copies the segment part and the tag by value, since the arch itself is about to change. The
  // comparisons after the second reversal are exact, so no rounding may creep in.
  const TagSeg before = *a;
  c.g.ReverseArch(a);
  EXPECT_EQ(a->startNode, c.n[1]);
  EXPECT_EQ(a->v1, P(1, 0));
  EXPECT_EQ(a->dir, P(-1, 0));
  EXPECT_TRUE(c.n[1]->outArches.contains(a));
  EXPECT_TRUE(c.n[0]->inArches.contains(a));
  ExpectConsistent(c.g);
  c.g.ReverseArch(a);
  EXPECT_EQ(a->startNode, c.n[0]);
  EXPECT_EQ(a->v1, before.v1);
  EXPECT_EQ(a->v2, before.v2);
  EXPECT_EQ(a->dir, before.dir);
  EXPECT_EQ(a->a, before.a);
  EXPECT_EQ(a->b, before.b);
  EXPECT_EQ(a->c, before.c);
  EXPECT_EQ(a->length, before.length);
  EXPECT_EQ(a->tag, before.tag);
  ExpectConsistent(c.g);

  // A loop stays in both sets of its node.
  Arch* loop = c.g.AddArch(c.n[0], c.n[0]);
  c.g.ReverseArch(loop);
  EXPECT_TRUE(c.n[0]->inArches.contains(loop));
  EXPECT_TRUE(c.n[0]->outArches.contains(loop));
  ExpectConsistent(c.g);
}

TEST(Graph2DEdit, UpdateNodesRecomputesArchesOnceWithBothEnds) {
  Chain c(3);
  // Both positions change before the one update call, because a0 joins the two nodes and must be
  // computed from both new places.
  c.n[0]->position = {10, 10};
  c.n[1]->position = {11, 12};
  c.g.UpdateNodes(std::list<Node*>{c.n[0], c.n[1]});
  EXPECT_EQ(c.a[0]->v1, P(10, 10));
  EXPECT_EQ(c.a[0]->v2, P(11, 12));
  // From (10, 10) to (11, 12) is 1 across and 2 up, so the length is the root of 1 + 4.
  EXPECT_DOUBLE_EQ(c.a[0]->length, std::sqrt(5.0));
  EXPECT_EQ(c.a[1]->v1, P(11, 12));
  std::vector<Arch*> found;
  // The false flag asks for arches wholly inside. a1 runs from (11, 12) back to (2, 0) and leaves
  // the box, so a0 alone may be found, at its new place.
  c.g.GetArchesInBox({9, 9}, {12, 13}, found, false);
  EXPECT_EQ(found, (std::vector<Arch*>{c.a[0]}));
  ExpectConsistent(c.g);

  // Moving inward: the cached box stays the larger one.
  c.n[0]->position = {0.5, 0.5};
  c.g.UpdateNodes(std::vector<Node*>{c.n[0]});
  P mn, mx;
  EXPECT_FALSE(c.g.GetBounds(mn, mx, true));
  EXPECT_EQ(mx, P(11, 12));
  ExpectConsistent(c.g);
}

TEST(Graph2DEdit, NotInitialisedGraphIgnoresEdits) {
  // Built without a start size, so the graph is not initialised and has to turn edits away.
  Graph g(false, false);
  Node n;
  Arch a;
  // The arch and its node are real objects, so the refusals below come from the state of the graph
  // and not from null arguments.
  a.startNode = a.endNode = &n;
  g.RemoveNodes(std::vector<Node*>{&n}, true);
  EXPECT_EQ(g.InsertArch(&a), nullptr);
  EXPECT_EQ(g.ReplaceArchNode(&a, &n, &n, true), nullptr);
  g.UpdateNodes(std::vector<Node*>{&n});
  EXPECT_TRUE(g.nodes.empty());
  EXPECT_FALSE(g.boundsDirty);
}

// ---- Random add / delete / move / undo against snapshots and brute force.

using Snapshot = std::pair<std::map<Node*, P>, std::map<Arch*, std::tuple<Node*, Node*, int, P, P>>>;

// The keys are addresses, so two equal snapshots mean the same objects are back, not just equal
// ones. Indices are left out because removal and undo may change the order in the vectors.
Snapshot Take(const Graph& g) {
  Snapshot s;
  for (Node* n : g.nodes) s.first[n] = n->position;
  for (Arch* a : g.arches) s.second[a] = {a->startNode, a->endNode, a->tag, a->v1, a->v2};
  return s;
}

// Holds what one step needs to be taken back. The pointers outlive the removal of their objects
// from the graph, and undo relies on those objects staying valid. positions is filled for moves
// alone and runs parallel to nodes.
struct UndoRecord {
  enum Kind { kAdd, kDelete, kMove } kind;
  std::vector<Node*> nodes;
  std::vector<Arch*> arches;
  std::vector<P> positions;
  Snapshot before;
};

void ExpectQueriesMatchBruteForce(const Graph& g, std::mt19937& rng) {
  // The corner reaches beyond the -20..20 where nodes are placed, so some boxes can miss
  // everything. The size is not negative, which keeps mn at or below mx.
  std::uniform_real_distribution<double> coord(-25, 25), size(0, 12);
  const P mn(coord(rng), coord(rng));
  const P mx(mn.x + size(rng), mn.y + size(rng));
  std::vector<Node*> nodes;
  std::vector<Arch*> inside, crossing;
  g.GetNodesInBox(mn, mx, nodes);
  g.GetArchesInBox(mn, mx, inside, false);
  g.GetArchesInBox(mn, mx, crossing, true);
  std::set<Node*> bfNodes;
  std::set<Arch*> bfInside, bfCrossing;
  for (Node* n : g.nodes)
    if (mn.x <= n->position.x && n->position.x <= mx.x && mn.y <= n->position.y && n->position.y <= mx.y)
      bfNodes.insert(n);
  for (Arch* a : g.arches) {
    // The reference result runs the two segment predicates over each arch in turn, without a tree,
    // so an arch the tree search overlooks shows up as a difference.
    if (ci::geometry::is_segment_inside_box(*a, mn, mx)) bfInside.insert(a);
    if (ci::geometry::does_segment_cross_box(*a, mn, mx)) bfCrossing.insert(a);
  }
  EXPECT_EQ(std::set<Node*>(nodes.begin(), nodes.end()), bfNodes);
  // The sets hide repeats, so the sizes are compared as well: a node or arch reported twice makes
  // the list longer than the set.
  EXPECT_EQ(nodes.size(), bfNodes.size());
  EXPECT_EQ(std::set<Arch*>(inside.begin(), inside.end()), bfInside);
  EXPECT_EQ(inside.size(), bfInside.size());
  EXPECT_EQ(std::set<Arch*>(crossing.begin(), crossing.end()), bfCrossing);
  EXPECT_EQ(crossing.size(), bfCrossing.size());
}

void RunRandomEditing(bool dynamic, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> coord(-20, 20);
  // Of the 20 values 0-9 add a line, 10-11 delete, 12-14 move and 15-19 undo. With fewer than
  // three nodes an addition is forced, which also keeps the modulo picks below away from zero.
  std::uniform_int_distribution<int> opPick(0, 19);
  Graph g({1, 1}, false, dynamic);
  std::vector<UndoRecord> undo;
  int nextTag = 1;
  for (int step = 0; step < 2500; ++step) {
    const int op = opPick(rng);
    if (op < 10 || g.nodes.size() < 3) {
      // Add a line; its ends may snap onto existing nodes.
      UndoRecord r{UndoRecord::kAdd, {}, {}, {}, Take(g)};
      bool existed = false;
      // Coarse coordinates make snapping and shared nodes frequent.
      auto pick = [&] { return P(4 * std::round(coord(rng) / 4), 4 * std::round(coord(rng) / 4)); };
      // Coordinates are rounded to multiples of 4, so 7.3 becomes 8. Just nodes that did not exist
      // go into the record; undoing the step must not delete a node it merely snapped to.
      Node* a = g.AddNode(pick(), true, 0.5, &existed);
      if (!existed) r.nodes.push_back(a);
      Node* b = g.AddNode(pick(), true, 0.5, &existed);
      if (!existed) r.nodes.push_back(b);
      // With overlap forbidden the call may add nothing. The size tells whether an arch is new;
      // one that was there before must keep its tag and must survive the undo.
      const std::size_t before = g.arches.size();
      Arch* arch = g.AddArch(a, b);
      if (g.arches.size() > before) {
        arch->tag = nextTag++;
        r.arches.push_back(arch);
      }
      undo.push_back(std::move(r));
    } else if (op < 12) {
      // Delete a few nodes with their orphans.
      UndoRecord r{UndoRecord::kDelete, {}, {}, {}, Take(g)};
      std::vector<Node*> sel;
      // The same node may be picked twice, which RemoveNodes has to cope with.
      for (int k = 0; k < 2; ++k) sel.push_back(g.nodes[rng() % g.nodes.size()]);
      // RemoveNodes reports nodes but not arches, so the lost arches are found by comparing the
      // sets from before and after.
      const std::set<Arch*> archesBefore(g.arches.begin(), g.arches.end());
      g.RemoveNodes(sel, true, &r.nodes);
      const std::set<Arch*> archesAfter(g.arches.begin(), g.arches.end());
      for (Arch* a : archesBefore)
        if (!archesAfter.count(a)) r.arches.push_back(a);
      undo.push_back(std::move(r));
    } else if (op < 15) {
      // Move a few nodes.
      UndoRecord r{UndoRecord::kMove, {}, {}, {}, Take(g)};
      // A set here, because a node listed twice would have its position stored again after the
      // first move, and the undo would then restore that moved position last.
      std::set<Node*> sel;
      for (int k = 0; k < 2; ++k) sel.insert(g.nodes[rng() % g.nodes.size()]);
      for (Node* n : sel) {
        r.nodes.push_back(n);
        r.positions.push_back(n->position);
        n->position = P(coord(rng), coord(rng));
      }
      g.UpdateNodes(r.nodes);
      undo.push_back(std::move(r));
    } else if (!undo.empty()) {
      UndoRecord r = std::move(undo.back());
      undo.pop_back();
      switch (r.kind) {
        case UndoRecord::kAdd:
          // The arches are removed by name because both ends may be older nodes, in which case no
          // node is removed. Orphans are kept, since a node that stood alone before the step must
          // still be there.
          g.RemoveArches(r.arches, false);
          g.RemoveNodes(r.nodes, false);
          break;
        case UndoRecord::kDelete:
          // Steps are undone newest first, so the neighbours the deleted nodes had are in the
          // graph again and nothing should be dropped.
          EXPECT_TRUE(g.InsertNodes(r.nodes));
          // Deleted arches each had an end among the removed nodes, so InsertNodes has brought
          // them back already; this call must then change nothing.
          for (Arch* a : r.arches) g.InsertArch(a);
          break;
        case UndoRecord::kMove:
          // As in the forward move, the positions are set first and the arches are computed once
          // afterwards.
          for (std::size_t i = 0; i < r.nodes.size(); ++i) r.nodes[i]->position = r.positions[i];
          g.UpdateNodes(r.nodes);
          break;
      }
      ASSERT_EQ(Take(g), r.before) << "undo at step " << step;
    }
    // The asserts in ExpectConsistent return from that function alone. The wrapper turns such a
    // failure into an end of this run, so later steps do not work on a broken graph.
    ASSERT_NO_FATAL_FAILURE(ExpectConsistent(g)) << "step " << step;
    if (step % 10 == 0) ExpectQueriesMatchBruteForce(g, rng);
  }
  // Undo everything: back to the empty graph.
  while (!undo.empty()) {
    // Takes back the remaining steps, newest first. The very first step was an addition to the
    // empty graph, so its snapshot is empty and the run has to end there.
    UndoRecord r = std::move(undo.back());
    undo.pop_back();
    if (r.kind == UndoRecord::kAdd) {
      g.RemoveArches(r.arches, false);
      g.RemoveNodes(r.nodes, false);
    } else if (r.kind == UndoRecord::kDelete) {
      EXPECT_TRUE(g.InsertNodes(r.nodes));
      for (Arch* a : r.arches) g.InsertArch(a);
    } else {
      for (std::size_t i = 0; i < r.nodes.size(); ++i) r.nodes[i]->position = r.positions[i];
      g.UpdateNodes(r.nodes);
    }
    ASSERT_EQ(Take(g), r.before);
    ASSERT_NO_FATAL_FAILURE(ExpectConsistent(g));
  }
  EXPECT_TRUE(g.nodes.empty());
  if (dynamic) {
    // A dynamic tree gives up its root along with its last item. The check is limited to that
    // mode.
    EXPECT_EQ(g.nodeQuadtree->GetRoot(), nullptr);
  }
}

TEST(Graph2DEdit, RandomEditingWithUndoRestoresEverything) {
  // Runs the same editing in both quadtree modes. The seeds are fixed, so a failing step can be
  // reached again.
  RunRandomEditing(true, 20240611u);
  RunRandomEditing(false, 7u);
}

}  // namespace graph2d_edit_test
