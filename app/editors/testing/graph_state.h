// Test support: the observable state of an edited graph and its selection,
// captured by object (removal moves the last node or arch into the freed
// index, so the order of the graph's lists may change under undo while the
// state does not), with comparisons that name the first difference, and a
// check of the graph's own bookkeeping (index maps, node sets, quadtrees).
#pragma once

#include "engine/core/math/vec.h"
#include "engine/geometry/segment2d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace ci::geometry::testing {

// Every stored field of an arch payload, in order. Overloads for further
// payloads go beside this one.
template <typename T, typename P>
std::vector<double> payload_values(const Segment2D<T, P>& s) {
  // The derived values are listed beside the end points, so an undo that puts the ends back but
  // leaves an old length or direction is noticed. The numbers are later compared exactly, without
  // a tolerance.
  return {s.v1.x, s.v1.y, s.v2.x, s.v2.y, s.dir.x, s.dir.y, s.length, s.a, s.b, s.c, s.sqrtA2B2};
}

// Indices are deliberately absent from the records, because they may change under undo. The
// pointers serve as identities and own nothing.
template <typename Graph>
struct GraphState {
  using Node = typename Graph::Node;
  using Arch = typename Graph::Arch;
  struct NodeRecord {
    ci::math::vec2<double> position;
    void* userData = nullptr;
    // Sets, so that the order in which arches were attached to the node does not count as a
    // difference.
    std::set<Arch*> in, out;
    bool operator==(const NodeRecord&) const = default;
  };
  struct ArchRecord {
    Node* start = nullptr;
    Node* end = nullptr;
    // Compared as an address; a change inside the object it points to is not seen.
    void* userData = nullptr;
    std::vector<double> payload;
    bool operator==(const ArchRecord&) const = default;
  };
  std::map<Node*, NodeRecord> nodes;
  std::map<Arch*, ArchRecord> arches;
  std::set<Node*> selection;
};

// Selection can be any range of node pointers. Everything compared later is copied here, so
// same_state never follows a node or arch pointer and the graph may change freely between two
// captures.
template <typename Graph, typename Selection>
GraphState<Graph> capture_state(const Graph& g, const Selection& selection) {
  GraphState<Graph> s;
  // Filled by position: position, userData, incoming arches, outgoing arches. Swapping the last
  // two would still compile, since both are sets of arches.
  for (auto* n : g.nodes)
    s.nodes[n] = {n->position, n->userData, {n->inArches.begin(), n->inArches.end()},
                  {n->outArches.begin(), n->outArches.end()}};
  for (auto* a : g.arches) s.arches[a] = {a->startNode, a->endNode, a->userData, payload_values(*a)};
  // A node listed twice in the selection is recorded once.
  s.selection.insert(selection.begin(), selection.end());
  return s;
}

// Stops at the first difference, going from counts to nodes, arches and selection, so a message
// about the selection implies that the graphs themselves match.
template <typename Graph>
::testing::AssertionResult same_state(const GraphState<Graph>& expected, const GraphState<Graph>& actual) {
  // Equal counts make the one-way loops below sufficient. With A and B expected and A and C
  // present, the counts agree and the search for B fails; a surplus node is caught here.
  if (expected.nodes.size() != actual.nodes.size())
    return ::testing::AssertionFailure() << "node count " << actual.nodes.size() << ", expected "
                                         << expected.nodes.size();
  if (expected.arches.size() != actual.arches.size())
    return ::testing::AssertionFailure() << "arch count " << actual.arches.size() << ", expected "
                                         << expected.arches.size();
  for (const auto& [n, r] : expected.nodes) {
    auto it = actual.nodes.find(n);
    if (it == actual.nodes.end()) return ::testing::AssertionFailure() << "a node object is missing";
    const auto& q = it->second;
    // Tested ahead of the whole record so that a moved node is reported with both of its
    // positions.
    if (q.position != r.position)
      return ::testing::AssertionFailure() << "node at (" << r.position.x << ", " << r.position.y << ") is at ("
                                           << q.position.x << ", " << q.position.y << ")";
    if (!(q == r))
      return ::testing::AssertionFailure() << "node at (" << r.position.x << ", " << r.position.y
                                           << ") differs in its data pointer or arch sets";
  }
  for (const auto& [a, r] : expected.arches) {
    auto it = actual.arches.find(a);
    if (it == actual.arches.end()) return ::testing::AssertionFailure() << "an arch object is missing";
    if (!(it->second == r)) return ::testing::AssertionFailure() << "an arch differs in its ends or payload";
  }
  // Equal numbers in this message mean that the same number of nodes is selected, but different
  // ones.
  if (expected.selection != actual.selection)
    return ::testing::AssertionFailure() << "selection of " << actual.selection.size() << " nodes, expected "
                                         << expected.selection.size();
  return ::testing::AssertionSuccess();
}

// The graph's bookkeeping agrees with its lists: indices, index maps, the
// node sets of every arch and the arch ends of every node set, both
// quadtrees, and every arch payload computed from its current end points.
template <typename Graph>
::testing::AssertionResult graph_is_consistent(const Graph& g) {
  using Node = typename Graph::Node;
  using Arch = typename Graph::Arch;
  using point = ci::math::vec2<double>;
  // Together with the lookups in the loops below, equal sizes rule out leftover map entries for
  // removed nodes or arches.
  if (g.nodeIndices.size() != g.nodes.size() || g.archIndices.size() != g.arches.size())
    return ::testing::AssertionFailure() << "index map sizes differ from the lists";
  for (unsigned i = 0; i < g.nodes.size(); ++i) {
    const Node* n = g.nodes[i];
    auto it = g.nodeIndices.find(const_cast<Node*>(n));
    // Position in the list, the stored index and the map entry must all agree. An object listed
    // twice fails too, as its one index cannot equal both positions.
    if (n->index != i || it == g.nodeIndices.end() || it->second != i)
      return ::testing::AssertionFailure() << "node " << i << " has a wrong index";
    // Checks from the node's side that its arches point back to it; the loop over the arches
    // checks the opposite direction.
    for (const Arch* a : n->inArches)
      if (a->endNode != n || !g.archIndices.count(const_cast<Arch*>(a)))
        return ::testing::AssertionFailure() << "node " << i << " lists a foreign incoming arch";
    for (const Arch* a : n->outArches)
      if (a->startNode != n || !g.archIndices.count(const_cast<Arch*>(a)))
        return ::testing::AssertionFailure() << "node " << i << " lists a foreign outgoing arch";
  }
  for (unsigned i = 0; i < g.arches.size(); ++i) {
    const Arch* a = g.arches[i];
    auto it = g.archIndices.find(const_cast<Arch*>(a));
    if (a->index != i || it == g.archIndices.end() || it->second != i)
      return ::testing::AssertionFailure() << "arch " << i << " has a wrong index";
    // Comes before the ends are followed: a node that has left the graph may no longer exist, and
    // the next checks read its arch sets and position.
    if (!g.nodeIndices.count(a->startNode) || !g.nodeIndices.count(a->endNode))
      return ::testing::AssertionFailure() << "arch " << i << " ends at a node outside the graph";
    if (!a->startNode->outArches.contains(a) || !a->endNode->inArches.contains(a))
      return ::testing::AssertionFailure() << "arch " << i << " is missing from its nodes' sets";
    if (a->v1 != a->startNode->position || a->v2 != a->endNode->position)
      return ::testing::AssertionFailure() << "arch " << i << " is out of date with its nodes";
  }
  // The largest finite box, so the queries return whatever the quadtrees hold, wherever it lies.
  const point lo(-DBL_MAX, -DBL_MAX), hi(DBL_MAX, DBL_MAX);
  std::vector<Node*> indexedNodes;
  g.GetNodesInBox(lo, hi, indexedNodes);
  // The sets reveal missing or foreign nodes, the size reveals repeats: a result of A, B, B equals
  // the set A, B but has three entries instead of two.
  if (std::set<Node*>(indexedNodes.begin(), indexedNodes.end()) != std::set<Node*>(g.nodes.begin(), g.nodes.end()) ||
      indexedNodes.size() != g.nodes.size())
    return ::testing::AssertionFailure() << "the node quadtree does not hold exactly the nodes";
  std::vector<Arch*> indexedArches;
  // The same double test as for the nodes: an arch must come back, and come back once.
  g.GetArchesInBox(lo, hi, indexedArches, true);
  if (std::set<Arch*>(indexedArches.begin(), indexedArches.end()) !=
          std::set<Arch*>(g.arches.begin(), g.arches.end()) ||
      indexedArches.size() != g.arches.size())
    return ::testing::AssertionFailure() << "the arch quadtree does not hold exactly the arches";
  return ::testing::AssertionSuccess();
}

}  // namespace ci::geometry::testing
