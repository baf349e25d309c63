// The connected-node walk shared by the region search and the editors.
#include "engine/geometry/algorithms/connected_nodes.h"

#include "engine/geometry/algorithms/test_graphs.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace connected_nodes_test {

using namespace ci::geometry::testing;
using Node = LinesGraph::Node;
using Arch = LinesGraph::Arch;

std::set<Node*> as_set(const ci::geometry::PointerSet<Node>& s) { return {s.begin(), s.end()}; }

// A chain a - b - c against the direction of its arches, a closed triangle
// and a loose node: the walk follows arches both ways, stops at the filters
// and never leaves a component.
TEST(CollectConnectedNodes, FollowsArchesBothWaysWithinFilters) {
  auto g = make_lines_graph();
  Node* a = g->AddNode(P(0, 0));
  Node* b = g->AddNode(P(1, 0));
  Node* c = g->AddNode(P(2, 0));
  g->AddArch(b, a);
  Arch* bc = g->AddArch(b, c);
  add_polygon(*g, {P(5, 5), P(6, 5), P(6, 6)});
  Node* loose = g->AddNode(P(9, 9));

  ci::geometry::PointerSet<Node> all;
  ci::geometry::collect_connected_nodes(a, all);
  EXPECT_EQ(as_set(all), (std::set<Node*>{a, b, c}));

  ci::geometry::PointerSet<Node> triangle;
  ci::geometry::collect_connected_nodes(node_at(*g, P(6, 6)), triangle);
  EXPECT_EQ(triangle.size(), 3u);

  ci::geometry::PointerSet<Node> alone;
  ci::geometry::collect_connected_nodes(loose, alone);
  EXPECT_EQ(as_set(alone), (std::set<Node*>{loose}));

  ci::geometry::PointerSet<Node> noB;
  ci::geometry::collect_connected_nodes(a, noB, [&](const Node* n) { return n != b; });
  EXPECT_EQ(as_set(noB), (std::set<Node*>{a}));

  ci::geometry::PointerSet<Node> withoutBC;
  ci::geometry::collect_connected_nodes(a, withoutBC, ci::geometry::AcceptAll{},
                                        [&](const Arch* x) { return x != bc; });
  EXPECT_EQ(as_set(withoutBC), (std::set<Node*>{a, b}));
}

// The region search's form lists each node once, breadth first from the
// start, entering only what its filter takes.
TEST(CollectComponentNodes, BreadthFirstOrderWithTheCallersMarks) {
  auto g = make_lines_graph();
  Node* a = g->AddNode(P(0, 0));
  Node* b = g->AddNode(P(1, 0));
  Node* c = g->AddNode(P(2, 0));
  Node* d = g->AddNode(P(1, 1));
  g->AddArch(a, b);
  g->AddArch(b, c);
  g->AddArch(d, a);
  std::vector<char> mark(g->nodes.size(), 0);
  mark[a->index] = 1;
  std::vector<const Node*> out;
  ci::geometry::collect_component_nodes(static_cast<const Node*>(a), out, [&](const Node* m) {
    if (mark[m->index]) return false;
    mark[m->index] = 1;
    return true;
  });
  EXPECT_EQ(out, (std::vector<const Node*>{a, d, b, c}));
}

}  // namespace connected_nodes_test
