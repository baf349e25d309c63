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

// The region tree over the triangles, with a uniform grid beside it that
// answers the same queries faster. Walking the tree tests every triangle that
// straddles a split line on the way down (hundreds in a fine mesh); the grid
// tests the few triangles whose box meets the query point's cells and, among
// those that contain the point, answers the one the tree walk would meet
// first (each indexed triangle has its walk rank). Every triangle containing
// the point within the tolerance lies in a tree node whose box widened by the
// tolerance holds the point, so the walk reaches it: both give the same answer.
class TriangleSearchTree : public ci::geometry::Quadtree<SimulationDataTriangle<double>, TriangleBoxTraits> {
 public:
  using base_type = ci::geometry::Quadtree<SimulationDataTriangle<double>, TriangleBoxTraits>;
  using Triangle = SimulationDataTriangle<double>;
  using point = ci::math::vec2<double>;
  using base_type::base_type;

  // Drops the tree nodes, the item map and the grid.
  void Clear() {
    base_type::Clear();
    cellStart_.clear();
    cellItems_.clear();
    rank_.clear();
    nx_ = ny_ = 0;
    first_ = nullptr;
  }

  // Builds the grid over the indexed triangles of `triangles` (the list the
  // tree was filled from).
  void BuildGrid(const std::vector<Triangle>& triangles, const std::vector<point>& positions);

  // The first triangle of the tree walk containing p within the tolerance.
  const Triangle* Locate(const point& p, double tolerance) const;

  // The same by walking the tree alone.
  const Triangle* WalkTree(const point& p, double tolerance) const;

 private:
  long CellX(double x) const;
  long CellY(double y) const;

  const Triangle* first_ = nullptr;     // triangles.data() of the grid's list
  std::vector<unsigned> rank_;          // per triangle position: walk order
  std::vector<unsigned> cellStart_;     // per cell, into cellItems_ (nx * ny + 1)
  std::vector<unsigned> cellItems_;     // triangle positions
  long nx_ = 0, ny_ = 0;
  point gridMin_{}, cellSize_{1, 1};
};

// A new tree over the triangles (in index order), each given `positions` as
// owner and an invalid cache, with its grid. Its extent is four times the box of the
// positions; with no positions it is empty with extent (0, 0). Triangles
// with a non-finite corner are left out.
std::shared_ptr<TriangleSearchTree> build_triangle_search_tree(
    std::vector<SimulationDataTriangle<double>>& triangles, const std::vector<ci::math::vec2<double>>& positions);

// The first triangle, in tree order (a tree node's own items, then its
// children whose box widened by the tolerance holds p), that contains p
// within the tolerance; null when none does. Uses the grid.
const SimulationDataTriangle<double>* locate_triangle(const TriangleSearchTree& tree,
                                                      const ci::math::vec2<double>& p, double tolerance);

}  // namespace ci::heat_conduction_2d
