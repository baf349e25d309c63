// Helpers of the boundary tests: boundary graphs built from region outlines,
// as the region fill leaves them (outlines counter-clockwise with the region
// on their left, hole outlines clockwise, each region owning its arches).
#pragma once

#include <cmath>
#include <initializer_list>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/geometry/graph_types.h"
#include "engine/geometry/model/material.h"

namespace ci::geometry::testing {

using BGraph = ci::heat_conduction_2d::boundary_graph_t;
using BArch = BGraph::Arch;
using BCycle = BGraph::Cycle;
using BNode = BGraph::Node;
using V2 = ci::math::vec2<double>;

inline ci::heat_conduction_2d::Material material_of_type(int type) {
  ci::heat_conduction_2d::Material m;
  m.type = type;
  return m;
}

// A top-level region through the points (closed back to the first).
inline BCycle* add_region(BGraph& g, const std::vector<V2>& pts, int type = ci::heat_conduction_2d::kMaterialStandard) {
  BCycle* c = g.AddCycle(pts);
  if (c) g.SetCycleData(c, material_of_type(type));
  return c;
}

// An unfilled hole of `parent`; the points are given counter-clockwise and
// stored clockwise, as hole outlines run.
inline BCycle* add_hole(BGraph& g, BCycle* parent, std::vector<V2> pts) {
  std::vector<V2> reversed(pts.rbegin(), pts.rend());
  BCycle* h = g.AddCycle(reversed);
  BCycle* one[1] = {h};
  g.AddHoles(parent, one);
  return h;
}

inline std::vector<V2> rect(double x0, double y0, double x1, double y1) {
  return {V2(x0, y0), V2(x1, y0), V2(x1, y1), V2(x0, y1)};
}

inline bool near(const V2& a, const V2& b, double tol = 1e-9) {
  return std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol;
}

// The arch running from a to b, or null.
inline BArch* arch_from_to(const BGraph& g, V2 a, V2 b) {
  for (BArch* x : g.arches)
    if (near(x->v1, a) && near(x->v2, b)) return x;
  return nullptr;
}

inline BNode* node_at(const BGraph& g, V2 p) {
  for (BNode* n : g.nodes)
    if (near(n->position, p)) return n;
  return nullptr;
}

}  // namespace ci::geometry::testing
