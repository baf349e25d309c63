// Boundary paths of the boundary graph: the closed walks around the parts of
// the plane that no region covers. The walk around the outside of a section
// turns by +2 pi (outer); the walk around an unfilled hole, an air cavity,
// turns by -2 pi. Each walk keeps the free space on its right by always
// taking the sharpest clockwise turn; shared edges (two arches joining the
// same nodes) are never each other's continuation.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cstddef>
#include <list>
#include <type_traits>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/geometry/algorithms/box_index.h"
#include "engine/geometry/algorithms/loop_bounds.h"
#include "engine/geometry/algorithms/plane_ops.h"
#include "engine/geometry/model/material.h"

namespace ci::geometry {

template <typename Graph>
struct BoundaryPath {
  std::list<typename Graph::Arch*> arches;  // in walking order, starting with the start arch
  bool outer = false;                       // turning sum > 0
};

namespace detail {

// Empty filters (nullptr, or an empty function object) accept everything.
template <typename F, typename X>
bool filter_accepts(const F& f, const X& x) {
  if constexpr (std::is_same_v<F, std::nullptr_t>) {
    return true;
  } else {
    if constexpr (requires { f.empty(); })
      if (f.empty()) return true;
    if constexpr (std::is_constructible_v<bool, const F&>)
      if (!static_cast<bool>(f)) return true;
    return f(x);
  }
}

}  // namespace detail

// One step of a walk. The arch is entered at `entered`; at its far node every
// other arch (both link sets, incoming first) is a candidate, except arches
// joining the same two nodes and those the filters reject (the node filter
// sees the candidate's other node). The turning angle is the signed angle
// from the incoming direction to the candidate's direction away from the far
// node, counter-clockwise positive. Reports, where asked, the candidates of
// largest and smallest angle (the first on ties; null when there is none),
// the angles (-DBL_MAX / DBL_MAX without candidates) and the far node.
template <typename Arch, typename Node, typename NodeFilter = std::nullptr_t, typename ArchFilter = std::nullptr_t>
void next_arch_by_angle(const Arch* arch, const Node* entered, Arch** maxArch, Arch** minArch, double* maxAngle,
                        double* minAngle, Node** farNode, const NodeFilter& nodeFilter = nullptr,
                        const ArchFilter& archFilter = nullptr) {
  using vec = ci::math::vec2<double>;
  const bool forward = entered == arch->startNode;
  Node* far = forward ? arch->endNode : arch->startNode;
  const Node* near = forward ? arch->startNode : arch->endNode;
  const vec in = forward ? arch->dir : vec(-arch->dir.x, -arch->dir.y);
  double best = -DBL_MAX, least = DBL_MAX;
  Arch* bestArch = nullptr;
  Arch* leastArch = nullptr;
  auto consider = [&](Arch* c) {
    if (c == arch) return;
    const bool outgoing = c->startNode == far;
    const Node* other = outgoing ? c->endNode : c->startNode;
    if (other == near) return;
    if (!detail::filter_accepts(nodeFilter, other)) return;
    if (!detail::filter_accepts(archFilter, c)) return;
    const vec out = outgoing ? c->dir : vec(-c->dir.x, -c->dir.y);
    const double angle = ci::math::signed_angle(in, out);
    if (angle > best) {
      best = angle;
      bestArch = c;
    }
    if (angle < least) {
      least = angle;
      leastArch = c;
    }
  };
  for (Arch* c : far->inArches) consider(c);
  for (Arch* c : far->outArches) consider(c);
  if (maxArch) *maxArch = bestArch;
  if (minArch) *minArch = leastArch;
  if (maxAngle) *maxAngle = best;
  if (minAngle) *minAngle = least;
  if (farNode) *farNode = far;
}

namespace detail {

// Drops the outer walks that lie inside another walk of the list (an
// island in a cavity), looking at every other walk for every outer one: the
// plain form of drop_nested_outer_paths.
template <typename Graph>
void drop_nested_outer_paths_reference(std::list<BoundaryPath<Graph>>& found) {
  for (auto it = found.begin(); it != found.end();) {
    bool nested = false;
    if (it->outer) {
      const auto& p = it->arches.front()->v1;
      for (auto other = found.begin(); other != found.end() && !nested; ++other)
        if (other != it && is_point_inside_offset_path(other->arches.begin(), other->arches.end(), p, 0.0, other->outer))
          nested = true;
    }
    it = nested ? found.erase(it) : std::next(it);
  }
}

// The same, looking only at the walks whose box holds the point (walks
// that are clearly simple polygons of their own orientation; the others
// are always looked at, see inside_test_bounds). A walk dropped earlier
// takes no part in later tests, as in the plain form.
template <typename Graph>
void drop_nested_outer_paths(std::list<BoundaryPath<Graph>>& found) {
  using Path = BoundaryPath<Graph>;
  struct Entry {
    Path* path;
    std::size_t order;
  };
  std::vector<char> dropped(found.size(), 0);
  std::vector<Entry> always;
  double unit = 0;
  for (const Path& path : found)
    for (const auto* a : path.arches) unit = std::max(unit, a->length);
  BoxIndex<Entry> boxes(unit > 0 ? unit : 1.0);
  std::size_t order = 0;
  for (Path& path : found) {
    ci::math::vec2<double> mn, mx;
    const Entry e{&path, order++};
    if (!(inside_test_bounds(path.arches, path.outer, 0.0, mn, mx) && boxes.Insert(mn, mx, e))) always.push_back(e);
  }
  order = 0;
  std::vector<std::size_t> holding;
  for (Path& path : found) {
    const std::size_t self = order++;
    if (!path.outer) continue;
    const auto& p = path.arches.front()->v1;
    bool nested = false;
    auto test = [&](const Entry& e) {
      if (nested || e.order == self || dropped[e.order]) return;
      if (is_point_inside_offset_path(e.path->arches.begin(), e.path->arches.end(), p, 0.0, e.path->outer))
        nested = true;
    };
    boxes.ForEachHolding(p, test);
    for (const Entry& e : always) test(e);
    if (nested) dropped[self] = 1;
  }
  order = 0;
  for (auto it = found.begin(); it != found.end();) it = dropped[order++] ? found.erase(it) : std::next(it);
}

}  // namespace detail

// Appends the boundary paths of the graph to `out`, in the order found.
// Walks start, in ascending arch index, at arches of at most one region that
// no earlier walk took; arches of glazing (material type 7) and of regions
// inside glazing never start one. An outer walk that lies inside another
// path (an island in a cavity) is dropped. A walk that cannot close (a node
// without continuation, which a graph of closed regions never has) is
// dropped as well. With `reference`, the nested walks are found by testing
// every walk against every other (the plain form tests compare with).
template <typename Graph>
void find_boundary_paths(const Graph& graph, std::list<BoundaryPath<Graph>>& out, bool reference = false) {
  using Arch = typename Graph::Arch;
  using Node = typename Graph::Node;
  const std::size_t count = graph.arches.size();
  std::vector<char> visited(count, 0);
  for (const auto* cycle : graph.cycles) {
    const bool glazing = cycle->type == ci::heat_conduction_2d::kMaterialTransparent ||
                         (cycle->parent && cycle->parent->type == ci::heat_conduction_2d::kMaterialTransparent);
    if (!glazing) continue;
    for (const Arch* a : cycle->path)
      if (a->index < count) visited[a->index] = 1;
  }

  std::vector<unsigned> starts;
  starts.reserve(graph.archAdjacencyMap.size());
  for (const auto& [index, record] : graph.archAdjacencyMap)
    if (index < count && record && record->pairs.size() <= 1) starts.push_back(index);
  std::sort(starts.begin(), starts.end());

  std::list<BoundaryPath<Graph>> found;
  for (unsigned index : starts) {
    Arch* start = graph.arches[index];
    if (visited[index]) continue;
    BoundaryPath<Graph> path;
    Arch* current = start;
    Node* entered = start->startNode;
    double turning = 0;
    bool closed = false;
    for (std::size_t steps = 0; steps <= count; ++steps) {
      visited[current->index] = 1;
      Arch* next = nullptr;
      double angle = 0;
      Node* far = nullptr;
      next_arch_by_angle(current, entered, static_cast<Arch**>(nullptr), &next, nullptr, &angle, &far);
      path.arches.push_back(current);
      if (!next) break;
      turning += angle;
      current = next;
      entered = far;
      if (current == start) {
        closed = true;
        break;
      }
    }
    if (!closed) continue;
    path.outer = turning > 0;
    found.push_back(std::move(path));
  }

  if (reference)
    detail::drop_nested_outer_paths_reference(found);
  else
    detail::drop_nested_outer_paths(found);
  out.splice(out.end(), found);
}

}  // namespace ci::geometry
