#include "engine/geometry/mesh/triangle_search_tree.h"

#include <algorithm>
#include <cfloat>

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
  if (positions.empty())
    return std::make_shared<TriangleSearchTree>(point(0, 0), kTriangleTreeCapacity, 0);
  auto tree = std::make_shared<TriangleSearchTree>(point(4 * (mx.x - mn.x), 4 * (mx.y - mn.y)),
                                                   kTriangleTreeCapacity, 0);
  for (auto& t : triangles) {
    t.InvalidateCache();
    t.owner = &positions;
    tree->Insert(&t);
  }
  return tree;
}

const SimulationDataTriangle<double>* locate_triangle(const TriangleSearchTree& tree, const point& p,
                                                      double tolerance) {
  using Node = TriangleSearchTree::Node;
  const Node* root = tree.GetRoot();
  if (!root) return nullptr;
  // Depth first, children in order: push them reversed.
  std::vector<const Node*> stack{root};
  while (!stack.empty()) {
    const Node* n = stack.back();
    stack.pop_back();
    for (const SimulationDataTriangle<double>* t : n->items)
      if (t->Contains(p, tolerance)) return t;
    for (auto c = n->children.rbegin(); c != n->children.rend(); ++c) {
      const Node& ch = **c;
      if (ch.min.x - tolerance <= p.x && p.x <= ch.max.x + tolerance && ch.min.y - tolerance <= p.y &&
          p.y <= ch.max.y + tolerance)
        stack.push_back(&ch);
    }
  }
  return nullptr;
}

}  // namespace ci::heat_conduction_2d
