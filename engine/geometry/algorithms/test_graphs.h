// Helpers of the algorithm tests: a lines graph built from coordinates.
#pragma once

#include "engine/geometry/algorithms/auto_adiabatic.h"
#include "engine/geometry/base_vertex.h"
#include "engine/geometry/graph2d.h"
#include "engine/geometry/segment2d.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace ci::geometry::testing {

using P = ci::math::vec2<double>;
using Seg = ci::geometry::Segment2D<double, P>;
using Vertex = ci::heat_conduction_2d::BaseVertex<P>;
using LinesGraph = ci::geometry::Graph2D<Vertex, Seg>;

inline std::unique_ptr<LinesGraph> make_lines_graph(double size = 16) {
  return std::make_unique<LinesGraph>(P(size, size), false, true);
}

// Adds a line between two points, reusing nodes at exactly those points.
inline void add_line(LinesGraph& g, P a, P b) { ci::geometry::add_line(g, a, b, nullptr, nullptr, true, 0.0); }

// A closed polygon of lines through the points, in order.
inline void add_polygon(LinesGraph& g, std::initializer_list<P> pts) {
  std::vector<P> v(pts);
  for (std::size_t i = 0; i < v.size(); ++i) add_line(g, v[i], v[(i + 1) % v.size()]);
}

inline void add_rect(LinesGraph& g, double x0, double y0, double x1, double y1) {
  add_polygon(g, {P(x0, y0), P(x1, y0), P(x1, y1), P(x0, y1)});
}

inline LinesGraph::Node* node_at(LinesGraph& g, P p, double tol = 1e-9) {
  for (auto* n : g.nodes)
    if (std::abs(n->position.x - p.x) <= tol && std::abs(n->position.y - p.y) <= tol) return n;
  return nullptr;
}

inline bool has_line(LinesGraph& g, P a, P b, double tol = 1e-9) {
  auto* na = node_at(g, a, tol);
  auto* nb = node_at(g, b, tol);
  if (!na || !nb) return false;
  for (auto* x : na->outArches)
    if (x->endNode == nb) return true;
  for (auto* x : nb->outArches)
    if (x->endNode == na) return true;
  return false;
}

}  // namespace ci::geometry::testing
