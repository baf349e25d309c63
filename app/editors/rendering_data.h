// Drawable arrays of a graph, cached: the line vertices of every arch (two
// per arch, start then end, in the graph's arch order), rebuilt lazily when
// marked dirty. The editors hold one by value; the graph is shared with the
// project. The canvas calls Update and then reads `lineVertices`.
#pragma once

#include "engine/core/math/vec.h"

#include <memory>
#include <vector>

namespace ci::geometry {

// Two positions per arch of the graph (start node, end node) in arch order;
// with `restart` the array is rewritten from the start to exactly twice the
// arch count, otherwise the pairs are appended.
template <typename Graph>
void fill_arch_vertex_array(const Graph& graph, std::vector<ci::math::vec2<double>>& vertices, bool restart) {
  std::size_t at = vertices.size();
  if (restart) {
    at = 0;
    vertices.resize(2 * graph.arches.size());
  } else {
    vertices.resize(at + 2 * graph.arches.size());
  }
  for (const auto* a : graph.arches) {
    vertices[at++] = a->startNode->position;
    vertices[at++] = a->endNode->position;
  }
}

template <typename Graph>
class ConstructionRenderingDataManager {
 public:
  using point = ci::math::vec2<double>;

  ConstructionRenderingDataManager() = default;
  explicit ConstructionRenderingDataManager(std::shared_ptr<Graph> graph_) : graph(std::move(graph_)) {}
  ConstructionRenderingDataManager(const ConstructionRenderingDataManager&) = default;
  ConstructionRenderingDataManager& operator=(const ConstructionRenderingDataManager&) = default;
  virtual ~ConstructionRenderingDataManager() = default;

  // Empties the arrays; the next Update rebuilds them.
  virtual void Clear() {
    lineVertices.clear();
    dirty = true;
  }
  // Rebuilds everything when dirty, else does nothing.
  virtual void Update() {
    if (!dirty) return;
    Clear();
    if (graph) fill_arch_vertex_array(*graph, lineVertices, true);
    dirty = false;
  }
  // The graph changed in a way not patched item by item.
  void MarkDirty() { dirty = true; }

  std::shared_ptr<Graph> graph;
  bool dirty = true;
  std::vector<point> lineVertices;
};

}  // namespace ci::geometry
