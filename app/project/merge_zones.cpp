#include "app/project/merge_zones.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <set>
#include <utility>

#include <boost/pointer_cast.hpp>

#include "engine/geometry/boundary/increased_resistance.h"
#include "engine/geometry/graph2d_algorithm_validator.h"
#include "engine/geometry/drawing_tolerance.h"

namespace Ombrelquasite {

namespace {

using point = ci::math::vec2<double>;
using Arch = ci::heat_conduction_2d::boundary_graph_t::Arch;

// Directions within this of each other are one.
constexpr double kSameDirection = 1e-9;
// Where zone edges of the two makings lie one over the other (m): both are
// cut from one graph, so their ends agree to rounding.
constexpr double kCoincident = 1e-6;

double length_of(const point& d) { return std::hypot(d.x, d.y); }

bool same_direction(const point& a, const point& b) { return length_of(a - b) <= kSameDirection; }

// The outline edges of the graph that carry one of `ids`.
boundary_segments_t zone_edges(const ci::heat_conduction_2d::boundary_graph_t& graph, const std::set<int>& ids) {
  boundary_segments_t out;
  for (const Arch* a : graph.arches)
    if (a && ids.count(a->boundaryID)) out.emplace_back(a->v1, a->v2);
  return out;
}

// The direction a part's section followed on its own, for a face of the
// merged drawing: the section of the first part whose faces the face lies
// along, else of the first part whose section's box holds its middle; none
// where that section's direction was no own one.
std::optional<point> own_flow(const std::vector<MergedPart>& parts, const Arch& arch, double along) {
  const point middle = (arch.v1 + arch.v2) * 0.5;
  const auto of = [&](const MergedPart& part) -> std::optional<point> {
    const int k = part.flows.SectionAt(middle, along);
    if (k < 0) return std::nullopt;
    const ci::geometry::HeatFlowDirection& d = part.flows.sections[static_cast<std::size_t>(k)].direction;
    if (!d.StandsAlone() || d.hint < 0) return std::nullopt;
    return d.Vector();
  };
  for (const MergedPart& part : parts)
    if (lies_along(arch, part.faces, along)) return of(part);
  for (const MergedPart& part : parts)
    if (part.flows.SectionAt(middle, along) >= 0) return of(part);
  return std::nullopt;
}

}  // namespace

bool parts_flows_differ(const std::vector<MergedPart>& parts) {
  std::vector<point> own;
  bool without = false;
  for (const MergedPart& part : parts)
    for (const ci::geometry::SectionFlow& s : part.flows.sections) {
      if (s.direction.StandsAlone() && s.direction.hint >= 0)
        own.push_back(s.direction.Vector());
      else
        without = true;
    }
  if (own.empty()) return false;
  if (without) return true;
  return std::any_of(own.begin(), own.end(), [&](const point& d) { return !same_direction(d, own.front()); });
}

std::vector<ZoneStretch> uncovered_stretches(const boundary_segments_t& segments, const boundary_segments_t& cover,
                                             double tolerance, double shortest) {
  // The uncovered pieces of every segment.
  boundary_segments_t pieces;
  for (const auto& [a, b] : segments) {
    const double L = length_of(b - a);
    if (L <= tolerance) continue;
    const point u = (b - a) * (1.0 / L);
    const auto across = [&](const point& p) { return std::fabs(u.x * (p.y - a.y) - u.y * (p.x - a.x)); };
    const auto along = [&](const point& p) { return u.x * (p.x - a.x) + u.y * (p.y - a.y); };
    std::vector<std::pair<double, double>> covered;
    for (const auto& [c, d] : cover) {
      if (across(c) > tolerance || across(d) > tolerance) continue;
      const double lo = std::max(0.0, std::min(along(c), along(d)));
      const double hi = std::min(L, std::max(along(c), along(d)));
      if (hi > lo) covered.emplace_back(lo, hi);
    }
    std::sort(covered.begin(), covered.end());
    double from = 0.0;
    for (const auto& [lo, hi] : covered) {
      if (lo - from > tolerance) pieces.emplace_back(a + u * from, a + u * lo);
      from = std::max(from, hi);
    }
    if (L - from > tolerance) pieces.emplace_back(a + u * from, b);
  }
  // Pieces that meet end to end are one stretch.
  std::vector<std::size_t> parent(pieces.size());
  std::iota(parent.begin(), parent.end(), 0);
  const auto root = [&](std::size_t i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
  };
  for (std::size_t i = 0; i < pieces.size(); ++i)
    for (std::size_t j = i + 1; j < pieces.size(); ++j) {
      const auto& [p, q] = pieces[i];
      const auto& [r, s] = pieces[j];
      if (std::min({length_of(p - r), length_of(p - s), length_of(q - r), length_of(q - s)}) <= tolerance)
        parent[root(i)] = root(j);
    }
  struct Box {
    point mn{0, 0}, mx{0, 0};
    double length = 0.0;
    bool any = false;
  };
  std::vector<Box> boxes(pieces.size());
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    Box& box = boxes[root(i)];
    const auto& [p, q] = pieces[i];
    if (!box.any) {
      order.push_back(root(i));
      box.mn = box.mx = p;
      box.any = true;
    }
    for (const point& e : {p, q}) {
      box.mn = point(std::min(box.mn.x, e.x), std::min(box.mn.y, e.y));
      box.mx = point(std::max(box.mx.x, e.x), std::max(box.mx.y, e.y));
    }
    box.length += length_of(q - p);
  }
  std::vector<ZoneStretch> out;
  for (const std::size_t k : order)
    if (boxes[k].length >= shortest) out.push_back({(boxes[k].mn + boxes[k].mx) * 0.5, boxes[k].length});
  return out;
}

ZoneChanges merged_zone_changes(ci::geometry::BoundaryIncreasedResistanceValidator& stage,
                                const std::vector<MergedPart>& parts, double shortest) {
  ZoneChanges changes;
  if (!parts_flows_differ(parts)) return changes;
  // A face lies along a part's face within the drawing's own tolerance.
  const double along = ci::geometry::kDrawingTolerance;
  const auto own = stage.ZonesFollowing([&](const Arch& arch) { return own_flow(parts, arch, along); });
  if (!own) return changes;
  const auto holder = boost::dynamic_pointer_cast<ci::geometry::Graph2DAlgorithmValidator>(
      stage.GetOutValidators().empty() ? ci::AlgorithmValidatorPtr() : stage.GetOutValidators()[0]);
  const auto made = holder ? boost::dynamic_pointer_cast<ci::heat_conduction_2d::boundary_graph_t>(holder->GetGraph())
                           : nullptr;
  if (!made) return changes;
  const std::set<int> ids = stage.ZoneIds();
  const boundary_segments_t before = zone_edges(*own, ids), after = zone_edges(*made, ids);
  changes.lost = uncovered_stretches(before, after, kCoincident, shortest);
  changes.made = uncovered_stretches(after, before, kCoincident, shortest);
  return changes;
}

}  // namespace Ombrelquasite
