#include "app/project/merge_zones.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <utility>

#include <boost/pointer_cast.hpp>

#include "engine/geometry/algorithms/box_index.h"
#include "engine/geometry/boundary/increased_resistance.h"
#include "engine/geometry/drawing_tolerance.h"
#include "engine/geometry/graph2d_algorithm_validator.h"

namespace Ombrelquasite {

namespace {

using point = ci::math::vec2<double>;
using Arch = ci::heat_conduction_2d::boundary_graph_t::Arch;

// Directions within this of each other are one.
constexpr double kSameDirection = 1e-9;
// Where zone edges of a part alone and of the merged drawing lie one over
// the other (m): the merged faces are the parts' own, moved as the parts
// were, so their ends agree to rounding.
constexpr double kCoincident = 1e-6;

double length_of(const point& d) { return std::hypot(d.x, d.y); }

bool same_direction(const point& a, const point& b) { return length_of(a - b) <= kSameDirection; }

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
  for (const auto& segment : segments) {
    // Named copies: the lambdas below take them (a structured binding is
    // not taken into a lambda by every compiler).
    const point a = segment.first, b = segment.second;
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

namespace {

struct SectionBox {
  point mn, mx;
};

// Each section's box in the drawing's axes, widened by the joining distance.
std::vector<SectionBox> section_boxes(const MergedPart& part) {
  std::vector<SectionBox> boxes;
  boxes.reserve(part.flows.sections.size());
  for (const ci::geometry::SectionFlow& s : part.flows.sections) {
    const auto [mn, mx] = s.box.WorldBounds();
    const point margin(ci::geometry::kSectionJoinDistance, ci::geometry::kSectionJoinDistance);
    boxes.push_back({mn - margin, mx + margin});
  }
  return boxes;
}

bool boxes_meet(const SectionBox& a, const SectionBox& b) {
  return a.mn.x <= b.mx.x && b.mn.x <= a.mx.x && a.mn.y <= b.mx.y && b.mn.y <= a.mx.y;
}

// Whether a box of `a` meets a box of `b`, through an index of b's boxes:
// drawings of thousands of sections are merged with thousands, and every
// box against every box is millions of tests.
bool any_boxes_meet(const std::vector<SectionBox>& a, const std::vector<SectionBox>& b) {
  if (a.empty() || b.empty()) return false;
  // Cells about as large as b's middle box.
  std::vector<double> sizes;
  sizes.reserve(b.size());
  for (const SectionBox& box : b) sizes.push_back(std::max(box.mx.x - box.mn.x, box.mx.y - box.mn.y));
  std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
  ci::geometry::BoxIndex<std::size_t> index(sizes[sizes.size() / 2]);
  // Boxes the index does not take (a coordinate that is not finite) are
  // compared with every box.
  std::vector<std::size_t> loose;
  for (std::size_t k = 0; k < b.size(); ++k)
    if (!index.Insert(b[k].mn, b[k].mx, k)) loose.push_back(k);
  for (const SectionBox& box : a) {
    bool met = false;
    const auto visit = [&](std::size_t k) { met = met || boxes_meet(box, b[k]); };
    if (std::isfinite(box.mn.x) && std::isfinite(box.mn.y) && std::isfinite(box.mx.x) && std::isfinite(box.mx.y)) {
      index.ForEachMeeting(box.mn, box.mx, visit);
      for (const std::size_t k : loose) visit(k);
    } else {
      for (std::size_t k = 0; k < b.size(); ++k) visit(k);
    }
    if (met) return true;
  }
  return false;
}

}  // namespace

bool parts_meet(const std::vector<MergedPart>& parts) {
  std::vector<std::vector<SectionBox>> boxes;
  boxes.reserve(parts.size());
  for (const MergedPart& part : parts) boxes.push_back(section_boxes(part));
  for (std::size_t i = 0; i < parts.size(); ++i)
    for (std::size_t j = i + 1; j < parts.size(); ++j)
      if (any_boxes_meet(boxes[i], boxes[j])) return true;
  return false;
}

boundary_segments_t zone_edges_of(ci::geometry::BoundaryIncreasedResistanceValidator& stage) {
  boundary_segments_t out;
  if (!stage.Validate()) return out;
  const auto holder = boost::dynamic_pointer_cast<ci::geometry::Graph2DAlgorithmValidator>(
      stage.GetOutValidators().empty() ? ci::AlgorithmValidatorPtr() : stage.GetOutValidators()[0]);
  const auto made = holder ? boost::dynamic_pointer_cast<ci::heat_conduction_2d::boundary_graph_t>(holder->GetGraph())
                           : nullptr;
  if (!made) return out;
  const std::set<int> ids = stage.ZoneIds();
  for (const Arch* a : made->arches)
    if (a && ids.count(a->boundaryID)) out.emplace_back(a->v1, a->v2);
  return out;
}

ZoneChanges merged_zone_changes(ci::geometry::BoundaryIncreasedResistanceValidator& stage,
                                const std::vector<MergedPart>& parts, double shortest) {
  ZoneChanges changes;
  if (!parts_meet(parts)) return changes;
  boundary_segments_t before;
  for (const MergedPart& part : parts) before.insert(before.end(), part.zones.begin(), part.zones.end());
  if (!stage.Validate()) return changes;
  const boundary_segments_t after = zone_edges_of(stage);
  changes.lost = uncovered_stretches(before, after, kCoincident, shortest);
  changes.made = uncovered_stretches(after, before, kCoincident, shortest);
  changes.directions = !changes.Empty() && parts_flows_differ(parts);
  return changes;
}

}  // namespace Ombrelquasite
