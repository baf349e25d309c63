// Filling the closed region of the construction lines around a point: the
// region becomes an area of a cyclic graph (areas or elements) with the
// given data, replacing the areas that contained the point, and the
// region's holes become holes of the new area.
#pragma once

#include "engine/geometry/algorithms/arch_grid.h"
#include "engine/geometry/algorithms/box_index.h"
#include "engine/geometry/algorithms/loop_bounds.h"
#include "engine/geometry/algorithms/region_at_point.h"
#include "engine/geometry/offset_path.h"
#include "engine/geometry/segment2d.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <type_traits>
#include <utility>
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

// What many fills into one areas graph from one unchanged lines graph keep
// between them, so that each fill costs what its region costs: an arch grid
// of the lines graph for the region searches (when there are enough fills
// to pay for it) and the boxes of the top-level areas, so that the areas
// holding the fill point are found without testing every area. The caller
// reports each fill's new area (RegionFillIndex::Added); areas removed from
// the graph are skipped when met. Holds pointers into both graphs; not
// owned.
template <typename LinesGraph, typename CyclicGraph>
class RegionFillIndex {
 public:
  using Cycle = typename CyclicGraph::Cycle;
  using point = ci::math::vec2<double>;

  RegionFillIndex(const LinesGraph& lines, const CyclicGraph& areas, std::size_t fills)
      : areas_(areas), cycles_(unit_of(lines)) {
    if (fills * 4.0 >= std::sqrt(static_cast<double>(lines.arches.size()))) gridReady_ = grid_.BuildFixed(lines.arches);
    for (Cycle* c : areas.cycles) Added(c);
  }

  const ArchGrid<LinesGraph>* Grid() const { return gridReady_ ? &grid_ : nullptr; }

  // A new area of the graph. Holes are never replaced by a fill: skipped.
  void Added(Cycle* c) {
    if (c->parent) return;
    point mn, mx;
    if (inside_test_bounds(c->path, true, kGeomEps, mn, mx) && cycles_.Insert(mn, mx, c)) return;
    always_.push_back(c);
  }

  // The top-level areas of the graph whose region holds p (see
  // is_point_inside_cycle, tolerance kGeomEps), in the graph's order.
  void CollectHolding(const point& p, std::vector<Cycle*>& out) const {
    out.clear();
    auto test = [&](Cycle* c) {
      if (!c->parent && areas_.cycleIndices.count(c) && is_point_inside_cycle(*c, p, kGeomEps)) out.push_back(c);
    };
    cycles_.ForEachHolding(p, test);
    for (Cycle* c : always_) test(c);
    std::sort(out.begin(), out.end(), [](const Cycle* a, const Cycle* b) { return a->index < b->index; });
    out.erase(std::unique(out.begin(), out.end()), out.end());
  }

 private:
  // Cells of about the size of the drawing's features.
  static double unit_of(const LinesGraph& lines) {
    const point mn = lines.boundsMin, mx = lines.boundsMax;
    const double w = mx.x - mn.x, h = mx.y - mn.y;
    const double n = static_cast<double>(std::max<std::size_t>(lines.nodes.size(), 1));
    const double unit = w > 0 && h > 0 ? std::sqrt(w * h / n) : std::max(w, h) / n;
    return unit > 0 && std::isfinite(unit) ? 4 * unit : 1.0;
  }

  const CyclicGraph& areas_;
  ArchGrid<LinesGraph> grid_;
  bool gridReady_ = false;
  BoxIndex<Cycle*> cycles_;
  std::vector<Cycle*> always_;
};

// The second half of a fill: the region of `lines` found around p (outline
// and holes, as find_region_at_point gives them) becomes an area with the
// given data, replacing the top-level areas that hold p, and its holes
// become holes of the new area. Returns the new area, or null when it cannot
// be made (then nothing changed). The callback, when set, receives the set of
// replaced areas before they are removed. Replaced areas are gathered in the
// areas graph's order, so the same drawing always replaces in the same order.
// With `index` (a RegionFillIndex over the lines and these areas), the
// gathering looks near p only, with the same result; the new area is
// reported to the index.
template <typename CyclicGraph, typename Data, typename Callback, typename Index>
typename CyclicGraph::Cycle* fill_found_region(CyclicGraph& areas, const ci::math::vec2<double>& p,
                                               const std::list<ci::math::vec2<double>>& outline,
                                               const std::list<std::list<ci::math::vec2<double>>>& holes,
                                               const Data& data, Callback&& callback, Index* index) {
  using Cycle = typename CyclicGraph::Cycle;
  typename CyclicGraph::CycleSet replaced;
  if (index) {
    std::vector<Cycle*> holding;
    index->CollectHolding(p, holding);
    for (Cycle* c : holding) replaced.insert(c);
  } else {
    for (Cycle* c : areas.cycles)
      if (!c->parent && is_point_inside_cycle(*c, p, kGeomEps)) replaced.insert(c);
  }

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
  if (index) index->Added(area);
  return area;
}

// Fills the closed region of `lines` around p (see fill_found_region).
// Returns the new area, or null when the point lies in no closed region of
// `lines` or the area cannot be made (then nothing changed). With `index`
// (built over these two graphs), the search and the gathering look near p
// only, with the same result.
template <typename LinesGraph, typename CyclicGraph, typename Data, typename Callback>
typename CyclicGraph::Cycle* fill_region_at_point(const LinesGraph& lines, CyclicGraph& areas,
                                                  const ci::math::vec2<double>& p, const Data& data,
                                                  Callback&& callback,
                                                  RegionFillIndex<LinesGraph, CyclicGraph>* index = nullptr) {
  std::list<ci::math::vec2<double>> outline;
  std::list<std::list<ci::math::vec2<double>>> holes;
  if (!find_region_at_point(lines, p, outline, holes, index ? index->Grid() : nullptr)) return nullptr;
  return fill_found_region(areas, p, outline, holes, data, std::forward<Callback>(callback), index);
}

template <typename LinesGraph, typename CyclicGraph, typename Data>
typename CyclicGraph::Cycle* fill_region_at_point(const LinesGraph& lines, CyclicGraph& areas,
                                                  const ci::math::vec2<double>& p, const Data& data) {
  return fill_region_at_point(lines, areas, p, data, nullptr);
}

}  // namespace ci::geometry
