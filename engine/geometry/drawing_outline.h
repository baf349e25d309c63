// The points and lines of a drawing as the checks of drawing_tolerance.h
// take them, gathered from any of its graphs.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/math/vec.h"

namespace ci::geometry {

struct DrawingOutline {
  std::vector<ci::math::vec2<double>> points;
  std::vector<std::pair<std::size_t, std::size_t>> lines;

  // Adds a graph's nodes and its arches between them.
  template <typename Graph>
  void Add(const Graph& graph) {
    // Each node's point by the node's own index where the graph keeps the
    // indices (every node at its index): the nodes are then all distinct,
    // and a node is the graph's exactly when it lies at its index.
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    const std::size_t first = points.size();
    std::vector<std::size_t> at(graph.nodes.size(), kNone);
    bool indexed = true;
    for (std::size_t k = 0; k < graph.nodes.size(); ++k)
      if (const auto* n = graph.nodes[k]) {
        if constexpr (requires { n->index; }) {
          if (n->index != k) indexed = false;
        } else {
          indexed = false;
        }
        at[k] = points.size();
        points.push_back(n->position);
      }
    if (!indexed) {
      AddArchesByMap(graph, first);
      return;
    }
    auto point_of = [&](const auto* n) {
      if constexpr (requires { n->index; })
        return n && n->index < graph.nodes.size() && graph.nodes[n->index] == n ? at[n->index] : kNone;
      else
        return kNone;
    };
    for (const auto* a : graph.arches) {
      if (!a) continue;
      const std::size_t s = point_of(a->startNode), e = point_of(a->endNode);
      if (s != kNone && e != kNone) lines.emplace_back(s, e);
    }
  }

 private:
  // The arches of a graph whose nodes were added from `first` on, found by
  // a map of the nodes (the first of a node given twice).
  template <typename Graph>
  void AddArchesByMap(const Graph& graph, std::size_t first) {
    std::unordered_map<const void*, std::size_t> at;
    for (const auto* n : graph.nodes)
      if (n) at.emplace(n, first++);
    for (const auto* a : graph.arches) {
      if (!a) continue;
      const auto s = at.find(a->startNode), e = at.find(a->endNode);
      if (s != at.end() && e != at.end()) lines.emplace_back(s->second, e->second);
    }
  }
};

}  // namespace ci::geometry
