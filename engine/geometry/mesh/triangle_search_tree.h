// Spatial index over the triangles of a simulation mesh, for "which triangle
// holds this point" from the result views. It is the graphs' region tree
// (fixed lattice for the first root, doubling growth, four-way splits) with
// triangles as items: six per leaf, and a triangle sits in the deepest tree
// node whose closed box holds all three of its corners.
//
// The tree holds pointers into the mesh's triangle list; the mesh rebuilds or
// drops it whenever that list changes.
#pragma once

#include "engine/core/math/vec.h"
#include "engine/geometry/mesh/mesh_records.h"
#include "engine/geometry/quadtree.h"

#include <memory>
#include <vector>

namespace ci::heat_conduction_2d {

// Not-found answer of the point location: every bit set.
inline constexpr unsigned kNoTriangle = 4294967295u;

inline constexpr int kTriangleTreeCapacity = 6;

struct TriangleBoxTraits {
  using point = ci::math::vec2<double>;
  using Triangle = SimulationDataTriangle<double>;
  static bool IsInside(const Triangle& t, const point& mn, const point& mx) {
    const std::vector<point>& pos = *t.owner;
    for (std::uint32_t i : {t.index_0, t.index_1, t.index_2}) {
      const point& v = pos[i];
      if (!(mn.x <= v.x && v.x <= mx.x && mn.y <= v.y && v.y <= mx.y)) return false;
    }
    return true;
  }
  // Box queries over triangles are not used; a triangle crosses when inside.
  static bool Crosses(const Triangle& t, const point& mn, const point& mx) { return IsInside(t, mn, mx); }
};

using TriangleSearchTree = ci::geometry::Quadtree<SimulationDataTriangle<double>, TriangleBoxTraits>;

// A new tree over the triangles (in index order), each given `positions` as
// owner and an invalid cache. Its extent is four times the box of the
// positions; with no positions it is empty with extent (0, 0). Triangles
// beyond eight doublings of the first root are left out.
std::shared_ptr<TriangleSearchTree> build_triangle_search_tree(
    std::vector<SimulationDataTriangle<double>>& triangles, const std::vector<ci::math::vec2<double>>& positions);

// The first triangle, in tree order (a tree node's own items, then its
// children whose box widened by the tolerance holds p), that contains p
// within the tolerance; null when none does.
const SimulationDataTriangle<double>* locate_triangle(const TriangleSearchTree& tree,
                                                      const ci::math::vec2<double>& p, double tolerance);

}  // namespace ci::heat_conduction_2d
