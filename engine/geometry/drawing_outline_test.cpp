// Guards the outline a drawing's checks take from its graphs: the points in
// the graph's node order and the lines between them by those places, the
// same whether the nodes' own indices place them (a graph as it keeps
// itself, after removals too) or a map of their slots does (a node out of
// its slot, an empty slot, an arch to a node the graph does not hold).
#include "engine/geometry/drawing_outline.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_map>
#include <vector>

#include "engine/geometry/graph_types.h"

namespace ci::geometry {
namespace {

using P = ci::math::vec2<double>;

// The outline as it was always taken: every node's place from a map.
template <typename Graph>
DrawingOutline mapped_outline(const Graph& graph, DrawingOutline d = {}) {
  std::unordered_map<const void*, std::size_t> at;
  for (const auto* n : graph.nodes)
    if (n) {
      at.emplace(n, d.points.size());
      d.points.push_back(n->position);
    }
  for (const auto* a : graph.arches) {
    if (!a) continue;
    const auto s = at.find(a->startNode), e = at.find(a->endNode);
    if (s != at.end() && e != at.end()) d.lines.emplace_back(s->second, e->second);
  }
  return d;
}

void expect_same(const DrawingOutline& got, const DrawingOutline& want) {
  ASSERT_EQ(got.points.size(), want.points.size());
  for (std::size_t i = 0; i < got.points.size(); ++i) EXPECT_TRUE(got.points[i] == want.points[i]) << i;
  EXPECT_EQ(got.lines, want.lines);
}

// Seeded drawings of crossing lines, some nodes removed after (the graph
// moves its last node into the freed slot), added after another outline.
TEST(DrawingOutline, IndexPlacedIsTheMappedOutline) {
  std::mt19937 random(1218);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    ci::heat_conduction_2d::lines_graph_t g;
    g.Init(P(1, 1), false, false);
    for (int i = 0; i < 50 + 20 * round; ++i) {
      auto* a = g.AddNode(P(unit(random), unit(random)), true, 1e-9);
      auto* b = g.AddNode(P(unit(random), unit(random)), true, 1e-9);
      if (a && b && a != b) g.AddArch(a, b);
    }
    for (int i = 0; i < round * 3 && !g.nodes.empty(); ++i)
      g.RemoveNodes(std::vector<ci::heat_conduction_2d::lines_graph_t::Node*>{g.nodes[random() % g.nodes.size()]}, false);
    DrawingOutline before;
    before.points = {P(5, 5), P(6, 6)};
    before.lines = {{0, 1}};
    DrawingOutline got = before;
    got.Add(g);
    expect_same(got, mapped_outline(g, before));
  }
}

// A graph-like holder whose nodes are not all in their slots.
struct Node {
  P position;
  unsigned index = 0;
};
struct Arch {
  Node* startNode = nullptr;
  Node* endNode = nullptr;
};
struct Loose {
  std::vector<Node*> nodes;
  std::vector<Arch*> arches;
};

TEST(DrawingOutline, NodesOutOfTheirSlotsAreMapped) {
  Node n[5] = {{P(0, 0), 0}, {P(1, 0), 1}, {P(1, 1), 2}, {P(0, 1), 3}, {P(9, 9), 1}};
  Arch a[4] = {{&n[0], &n[1]}, {&n[1], &n[2]}, {&n[2], &n[4]}, {&n[3], &n[0]}};
  const struct {
    const char* what;
    Loose graph;
  } cases[] = {
      {"all in their slots, an arch to a node not held", {{&n[0], &n[1], &n[2], &n[3]}, {&a[0], &a[1], &a[2], &a[3]}}},
      {"two swapped", {{&n[1], &n[0], &n[2], &n[3]}, {&a[0], &a[1], &a[3]}}},
      {"an empty slot", {{&n[0], nullptr, &n[2], &n[3]}, {&a[0], nullptr, &a[3]}}},
      {"a node claiming another's slot", {{&n[0], &n[4], &n[2], &n[3]}, {&a[0], &a[2], &a[3]}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DrawingOutline got;
    got.Add(c.graph);
    expect_same(got, mapped_outline(c.graph));
  }
}

}  // namespace
}  // namespace ci::geometry
