// Filling the closed region of the construction lines around a point: the
// region becomes an area of a cyclic graph (areas or elements) with the
// given data, replacing the areas that contained the point, and the
// region's holes become holes of the new area.
#pragma once

#include "engine/geometry/algorithms/region_at_point.h"
#include "engine/geometry/offset_path.h"
#include "engine/geometry/segment2d.h"

#include <list>
#include <type_traits>
#include <vector>

namespace ci::geometry {

namespace detail {
// Empty function objects are skipped; plain callables are always called.
template <typename F>
bool callback_is_set(const F& f) {
  if constexpr (std::is_same_v<F, std::nullptr_t>)
    return false;
  else if constexpr (requires { f.empty(); })
    return !f.empty();
  else if constexpr (requires { f.target_type(); })
    return static_cast<bool>(f);
  else if constexpr (std::is_pointer_v<F>)
    return f != nullptr;
  else
    return true;
}
}  // namespace detail

// True when p lies in the cycle's region: inside its path (the left of a
// top-level outline, the right of a hole's) within the tolerance, and not
// inside any of its holes.
template <typename Cycle>
bool is_point_inside_cycle(const Cycle& cycle, const ci::math::vec2<double>& p, double tolerance) {
  if (!is_point_inside_offset_path(cycle.path.begin(), cycle.path.end(), p, tolerance, cycle.parent == nullptr))
    return false;
  for (const auto* h : cycle.holes)
    if (is_point_inside_offset_path(h->path.begin(), h->path.end(), p, tolerance, false)) return false;
  return true;
}

// Returns the new area, or null when the point lies in no closed region of
// `lines` or the area cannot be made (then nothing changed). The callback,
// when set, receives the set of replaced areas before they are removed.
// Replaced areas are gathered in the areas graph's order, so the same
// drawing always replaces in the same order.
template <typename LinesGraph, typename CyclicGraph, typename Data, typename Callback>
typename CyclicGraph::Cycle* fill_region_at_point(const LinesGraph& lines, CyclicGraph& areas,
                                                  const ci::math::vec2<double>& p, const Data& data,
                                                  Callback&& callback) {
  using Cycle = typename CyclicGraph::Cycle;
  std::list<ci::math::vec2<double>> outline;
  std::list<std::list<ci::math::vec2<double>>> holes;
  if (!find_region_at_point(lines, p, outline, holes)) return nullptr;

  typename CyclicGraph::CycleSet replaced;
  for (Cycle* c : areas.cycles)
    if (!c->parent && is_point_inside_cycle(*c, p, kGeomEps)) replaced.insert(c);

  Cycle* area = areas.AddCycle(outline, &replaced);
  if (!area) return nullptr;
  if constexpr (!std::is_same_v<std::decay_t<Callback>, std::nullptr_t>) {
    if (detail::callback_is_set(callback)) {
      const typename CyclicGraph::CycleSet copy = replaced;
      callback(copy);
    }
  }
  areas.RemoveCycles(replaced);
  areas.SetCycleData(area, data);
  std::vector<Cycle*> made;
  for (const auto& h : holes)
    if (Cycle* c = areas.AddCycle(h)) made.push_back(c);
  areas.AddHoles(area, made);
  return area;
}

template <typename LinesGraph, typename CyclicGraph, typename Data>
typename CyclicGraph::Cycle* fill_region_at_point(const LinesGraph& lines, CyclicGraph& areas,
                                                  const ci::math::vec2<double>& p, const Data& data) {
  return fill_region_at_point(lines, areas, p, data, nullptr);
}

}  // namespace ci::geometry
