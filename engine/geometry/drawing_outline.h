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
