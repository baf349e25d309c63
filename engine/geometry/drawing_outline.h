// The points and lines of a drawing as the checks of drawing_tolerance.h
// take them, gathered from any of its graphs.
#pragma once

#include <cstddef>
#include <cstdint>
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
    // A graph keeps each node at the slot its index names: the index then
    // places it (no map of 100k nodes to build). Else, a map of the slots.
    bool placed = true;
    for (std::size_t i = 0; i < graph.nodes.size() && placed; ++i)
      placed = graph.nodes[i] && graph.nodes[i]->index == i;
    if (placed) {
      const std::size_t base = points.size(), count = graph.nodes.size();
      const auto slot = [&](const auto* n) {
        return n && n->index < count && graph.nodes[n->index] == n ? base + n->index : SIZE_MAX;
      };
      points.reserve(base + count);
      for (const auto* n : graph.nodes) points.push_back(n->position);
      for (const auto* a : graph.arches) {
        if (!a) continue;
        const std::size_t s = slot(a->startNode), e = slot(a->endNode);
        if (s != SIZE_MAX && e != SIZE_MAX) lines.emplace_back(s, e);
      }
      return;
    }
    std::unordered_map<const void*, std::size_t> at;
    for (const auto* n : graph.nodes)
      if (n) {
        at.emplace(n, points.size());
        points.push_back(n->position);
      }
    for (const auto* a : graph.arches) {
      if (!a) continue;
      const auto s = at.find(a->startNode), e = at.find(a->endNode);
      if (s != at.end() && e != at.end()) lines.emplace_back(s->second, e->second);
    }
  }
};

}  // namespace ci::geometry
