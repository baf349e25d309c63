// Small geometric questions about the cycles (areas, element outlines) of
// the cyclic graphs: bounds in the plane and in a turned frame, the signed
// area of an outline, point-in-cycle and cycle-in-cycle tests, the cycle
// across an arch, grouping of adjacent cycles, and the material-type test
// the box generator binds. Pure functions, except that grouping uses the
// cycles' visited marks and leaves them all clear.
#pragma once

#include <cfloat>
#include <cmath>
#include <vector>

#include <boost/function.hpp>
#include <boost/throw_exception.hpp>

#include "engine/core/math/vec.h"
#include "engine/geometry/offset_path.h"

namespace ci::geometry {

using cycle_point_t = ci::math::vec2<double>;

namespace detail {
inline void start_bounds(cycle_point_t& mn, cycle_point_t& mx) {
  mn = cycle_point_t(DBL_MAX, DBL_MAX);
  mx = cycle_point_t(-DBL_MAX, -DBL_MAX);
}
inline void widen(cycle_point_t& mn, cycle_point_t& mx, double x, double y) {
  mn = cycle_point_t(std::min(mn.x, x), std::min(mn.y, y));
  mx = cycle_point_t(std::max(mx.x, x), std::max(mx.y, y));
}
}  // namespace detail

// Extent of the cycle's outline nodes (the start of every outline arch).
// With `reset` the corners start empty (+DBL_MAX, -DBL_MAX); without it the
// call widens the corners it is given.
template <class Cycle>
void compute_path_bounds(const Cycle& cycle, cycle_point_t& mn, cycle_point_t& mx, bool reset) {
  if (reset) detail::start_bounds(mn, mx);
  for (const auto* a : cycle.path) detail::widen(mn, mx, a->startNode->position.x, a->startNode->position.y);
}

// The same for an element outline of an elements graph.
template <class Cycle>
void compute_cycle_bounds(const Cycle& cycle, cycle_point_t& mn, cycle_point_t& mx, bool reset) {
  compute_path_bounds(cycle, mn, mx, reset);
}

// Extent in the frame turned to direction g: corner.x holds
// u = g.x*y - g.y*x, corner.y holds v = g.x*x + g.y*y.
template <class Cycle>
void compute_rotated_path_bounds(const Cycle& cycle, const cycle_point_t& g, cycle_point_t& mn, cycle_point_t& mx,
                                 bool reset) {
  if (reset) detail::start_bounds(mn, mx);
  for (const auto* a : cycle.path) {
    const cycle_point_t& p = a->startNode->position;
    detail::widen(mn, mx, g.x * p.y - g.y * p.x, g.x * p.x + g.y * p.y);
  }
}

// Shoelace area of an outline (a list of arches, each ending where the next
// starts): positive when counter-clockwise.
template <class ArchList>
double cycle_signed_area(const ArchList& path) {
  double twice = 0.0;
  for (const auto* a : path) {
    const cycle_point_t& s = a->startNode->position;
    const cycle_point_t& e = a->endNode->position;
    twice += e.y * s.x - e.x * s.y;
  }
  return 0.5 * twice;
}

// Inside the cycle's outline widened by `offset` (orientation as for
// is_point_inside_offset_path); with `checkHoles`, not inside any hole.
template <class Cycle>
bool is_point_inside_cycle(const Cycle& cycle, const cycle_point_t& p, double offset, bool checkHoles,
                           bool orientation) {
  if (!is_point_inside_offset_path(cycle.path.begin(), cycle.path.end(), p, offset, orientation)) return false;
  if (checkHoles)
    for (const auto* hole : cycle.holes)
      if (is_point_inside_offset_path(hole->path.begin(), hole->path.end(), p, offset, false)) return false;
  return true;
}

// Every outline node of `cycle` passes is_point_inside_cycle against
// `container`; true for a cycle without nodes.
template <class Container, class Cycle>
bool is_cycle_inside_cycle(const Container& container, const Cycle& cycle, double offset, bool checkHoles,
                           bool orientation) {
  for (const auto* a : cycle.path)
    if (!is_point_inside_cycle(container, a->startNode->position, offset, checkHoles, orientation)) return false;
  return true;
}

// The other cycle sharing `arch` (an outline arch of `cycle`), or null.
template <class Graph>
typename Graph::Cycle* find_adjacent_cycle(const Graph& graph, const typename Graph::Cycle* cycle,
                                           const typename Graph::Arch* arch) {
  const auto it = graph.archAdjacencyMap.find(arch->index);
  if (it == graph.archAdjacencyMap.end() || !it->second) return nullptr;
  for (const auto& [other, otherArch] : it->second->pairs)
    if (other != cycle) return other;
  return nullptr;
}

// Groups of adjacent cycles that satisfy `pred`: each group grows by flood
// fill from the first unvisited qualifying cycle without parent (in graph
// order) across shared arches, holes' outlines included; a cycle found
// across an arch stands for its enclosing cycle when it has one. The marks
// of every cycle are clear again on return. An empty predicate throws
// boost::bad_function_call.
template <class Graph>
void collect_connected_cycles(const Graph& graph, const boost::function<bool(const typename Graph::Cycle&)>& pred,
                              std::vector<std::vector<typename Graph::Cycle*>>& groups) {
  using Cycle = typename Graph::Cycle;
  if (pred.empty()) boost::throw_exception(boost::bad_function_call());
  auto visit = [&](Cycle* from, Cycle* c, std::vector<Cycle*>& stack) {
    for (const auto* a : c->path) {
      Cycle* next = find_adjacent_cycle(graph, c, a);
      if (!next) continue;
      if (next->parent) next = next->parent;
      if (next == from || next->mark || !pred(*next)) continue;
      next->mark = 1;
      stack.push_back(next);
    }
  };
  for (Cycle* start : graph.cycles) {
    if (!start || start->parent || start->mark || !pred(*start)) continue;
    groups.emplace_back();
    std::vector<Cycle*> stack{start};
    start->mark = 1;
    while (!stack.empty()) {
      Cycle* h = stack.back();
      stack.pop_back();
      groups.back().push_back(h);
      visit(h, h, stack);
      for (Cycle* hole : h->holes) visit(h, hole, stack);
    }
  }
  for (Cycle* c : graph.cycles)
    if (c) c->mark = 0;
}

// The area's material is of the given type (Material::type).
template <class Cycle>
bool has_material_type(const Cycle& cycle, int type) {
  return cycle.type == type;
}

}  // namespace ci::geometry
