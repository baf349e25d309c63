/*
 * Answers which mesh triangle contains a point, using a quadtree plus a uniform grid laid over the
 * same triangles. Building fills the tree first, then walks it to give each stored triangle a
 * rank, and lists triangle positions per grid cell. A query reads the cells around the point and
 * keeps the containing triangle of lowest rank, which is the one a tree walk would reach first.
 * Queries the grid cannot serve fall back to that walk. Tree and grid both refer into the caller's
 * triangle vector, so it must stay in place while they are used.
 */
#include "engine/geometry/mesh/triangle_search_tree.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "engine/core/stop_request.h"

namespace ci::heat_conduction_2d {

using point = ci::math::vec2<double>;

std::shared_ptr<TriangleSearchTree> build_triangle_search_tree(std::vector<SimulationDataTriangle<double>>& triangles,
                                                               const std::vector<point>& positions) {
  point mn(DBL_MAX, DBL_MAX), mx(-DBL_MAX, -DBL_MAX);
  for (const point& p : positions) {
    mn.x = std::min(mn.x, p.x);
    mn.y = std::min(mn.y, p.y);
    mx.x = std::max(mx.x, p.x);
    mx.y = std::max(mx.y, p.y);
  }
  // Without points the box is still inverted, and its extent would overflow to minus infinity
  // below.
  if (positions.empty())
    return std::make_shared<TriangleSearchTree>(point(0, 0), kTriangleTreeCapacity, 0);
  auto tree = std::make_shared<TriangleSearchTree>(point(4 * (mx.x - mn.x), 4 * (mx.y - mn.y)),
                                                   kTriangleTreeCapacity, 0);
  std::size_t inserted = 0;
  for (auto& t : triangles) {
    ci::stop_point(inserted++);  // stop_request.h
    t.InvalidateCache();
    // Must precede Insert: the tree's box test reads the corners through owner.
    t.owner = &positions;
    tree->Insert(&t);
  }
  ci::stop_point();
  // Ranks come from the finished tree, so this has to follow the last Insert.
  tree->BuildGrid(triangles, positions);
  return tree;
}

const SimulationDataTriangle<double>* locate_triangle(const TriangleSearchTree& tree, const point& p,
                                                      double tolerance) {
  return tree.Locate(p, tolerance);
}

const TriangleSearchTree::Triangle* TriangleSearchTree::WalkTree(const point& p, double tolerance) const {
  const Node* root = GetRoot();
  if (!root) return nullptr;
  // Depth first, children in order: push them reversed.
  std::vector<const Node*> stack{root};
  while (!stack.empty()) {
    const Node* n = stack.back();
    stack.pop_back();
    for (const Triangle* t : n->items)
      if (t->Contains(p, tolerance)) return t;
    for (auto c = n->children.rbegin(); c != n->children.rend(); ++c) {
      const Node& ch = **c;
      // A point may lie within the tolerance of a triangle yet just outside its node's box, hence
      // the widening.
      if (ch.min.x - tolerance <= p.x && p.x <= ch.max.x + tolerance && ch.min.y - tolerance <= p.y &&
          p.y <= ch.max.y + tolerance)
        stack.push_back(&ch);
    }
  }
  return nullptr;
}

namespace {
// Marks triangles the tree does not hold; in Locate it also means nothing found yet, since real
// ranks compare lower.
constexpr unsigned kUnranked = std::numeric_limits<unsigned>::max();
constexpr long kMaxCellsPerQuery = 64;
constexpr std::size_t kMaxCells = std::size_t(1) << 22;
}  // namespace

// Clamps to the border columns, so outside points still get a cell. With minimum 0, cell width
// 0.25 and 4 columns, 0.6 gives 2, 1.0 gives 3 and -0.1 gives 0. The comparison is made in double
// because casting an out-of-range value to long is undefined.
long TriangleSearchTree::CellX(double x) const {
  const double c = std::floor((x - gridMin_.x) / cellSize_.x);
  if (!(c > 0)) return 0;
  return c >= static_cast<double>(nx_ - 1) ? nx_ - 1 : static_cast<long>(c);
}

long TriangleSearchTree::CellY(double y) const {
  const double c = std::floor((y - gridMin_.y) / cellSize_.y);
  if (!(c > 0)) return 0;
  return c >= static_cast<double>(ny_ - 1) ? ny_ - 1 : static_cast<long>(c);
}

void TriangleSearchTree::BuildGrid(const std::vector<Triangle>& triangles, const std::vector<point>& positions) {
  cellStart_.clear();
  cellItems_.clear();
  // Zero columns means no grid: after an early return below, Locate walks the tree.
  nx_ = ny_ = 0;
  first_ = triangles.data();
  rank_.assign(triangles.size(), kUnranked);
  const Node* root = GetRoot();
  if (!root || triangles.empty()) return;

  // Walk ranks: a node's own items in set order, then its children in order.
  unsigned r = 0;
  std::vector<const Node*> stack{root};
  while (!stack.empty()) {
    const Node* n = stack.back();
    stack.pop_back();
    // The pointer difference is a valid index only if this is the very vector the tree was filled
    // from.
    for (const Triangle* t : n->items) rank_[static_cast<std::size_t>(t - first_)] = r++;
    for (auto c = n->children.rbegin(); c != n->children.rend(); ++c) stack.push_back(c->get());
  }

  point mn(DBL_MAX, DBL_MAX), mx(-DBL_MAX, -DBL_MAX);
  for (const point& q : positions) {
    mn.x = std::min(mn.x, q.x);
    mn.y = std::min(mn.y, q.y);
    mx.x = std::max(mx.x, q.x);
    mx.y = std::max(mx.y, q.y);
  }
  const double w = mx.x - mn.x, h = mx.y - mn.y;
  if (!std::isfinite(w) || !std::isfinite(h)) return;  // the tree walk serves such meshes
  // About one cell per indexed triangle, square where the box allows.
  const double n = std::min(static_cast<double>(r), static_cast<double>(kMaxCells));
  double fx = 1, fy = 1;
  if (w > 0 && h > 0) {
    // For 3200 triangles in a square box: 56 columns, then 57 rows, 3192 cells.
    fx = std::max(1.0, std::floor(std::sqrt(n * w / h)));
    fy = std::max(1.0, std::floor(n / fx));
  } else if (w > 0) {
    fx = std::max(1.0, n);
  } else if (h > 0) {
    fy = std::max(1.0, n);
  }
  nx_ = static_cast<long>(fx);
  ny_ = static_cast<long>(fy);
  gridMin_ = mn;
  // A flat axis gets size 1 so that CellX and CellY do not divide by zero.
  cellSize_ = point(w > 0 ? w / fx : 1.0, h > 0 ? h / fy : 1.0);

  const std::size_t cells = static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_);
  cellStart_.assign(cells + 1, 0);
  auto forCells = [&](const Triangle& t, auto&& f) {
    const point& a = positions[t.index_0];
    const point& b = positions[t.index_1];
    const point& c = positions[t.index_2];
    const long x0 = CellX(std::min({a.x, b.x, c.x})), x1 = CellX(std::max({a.x, b.x, c.x}));
    const long y0 = CellY(std::min({a.y, b.y, c.y})), y1 = CellY(std::max({a.y, b.y, c.y}));
    for (long y = y0; y <= y1; ++y)
      for (long x = x0; x <= x1; ++x) f(static_cast<std::size_t>(y * nx_ + x));
  };
  // Counts go one slot late so the running sum yields starts: counts 2, 0, 3 become 0, 2, 2, 5.
  for (std::size_t i = 0; i < triangles.size(); ++i)
    if (rank_[i] != kUnranked) forCells(triangles[i], [&](std::size_t cell) { ++cellStart_[cell + 1]; });
  for (std::size_t c = 0; c < cells; ++c) cellStart_[c + 1] += cellStart_[c];
  cellItems_.resize(cellStart_[cells]);
  // Write cursors are a copy, because cellStart_ must keep the starts for queries.
  std::vector<unsigned> fill(cellStart_.begin(), cellStart_.end() - 1);
  for (std::size_t i = 0; i < triangles.size(); ++i)
    if (rank_[i] != kUnranked)
      forCells(triangles[i], [&](std::size_t cell) { cellItems_[fill[cell]++] = static_cast<unsigned>(i); });
}

const TriangleSearchTree::Triangle* TriangleSearchTree::Locate(const point& p, double tolerance) const {
  if (!GetRoot()) return nullptr;
  if (nx_ == 0 || !(tolerance >= 0) || !std::isfinite(tolerance) || !std::isfinite(p.x) || !std::isfinite(p.y))
    return WalkTree(p, tolerance);
  // A little wider than the tolerance: the grown corners are rounded.
  const double q = tolerance * (1 + 1e-9) + 1e-9 * std::min(cellSize_.x, cellSize_.y);
  const long x0 = CellX(p.x - q), x1 = CellX(p.x + q);
  const long y0 = CellY(p.y - q), y1 = CellY(p.y + q);
  // A block of 8 by 8 cells is still scanned; 9 by 8 goes to the tree.
  if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerQuery) return WalkTree(p, tolerance);
  const Triangle* best = nullptr;
  unsigned bestRank = kUnranked;
  for (long y = y0; y <= y1; ++y)
    for (long x = x0; x <= x1; ++x) {
      const std::size_t cell = static_cast<std::size_t>(y * nx_ + x);
      for (unsigned k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
        const unsigned i = cellItems_[k];
        // The rank test comes first: it is cheap and skips the current best when another cell
        // lists it again.
        if (rank_[i] < bestRank && first_[i].Contains(p, tolerance)) {
          best = first_ + i;
          bestRank = rank_[i];
        }
      }
    }
  return best;
}

}  // namespace ci::heat_conduction_2d
