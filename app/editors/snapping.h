// Point snapping: moving the cursor onto a nearby feature of a graph (a node,
// the crossing of two arches, the foot of a perpendicular, a point on an arch
// or its midpoint, the crossing of an axis-constraint line with an arch), one
// template for every graph type. Each editor's Snap only chooses the graphs,
// the anchor and the constraint. Candidates come from the graphs' spatial
// indexes only (one box query for nodes, one for arches), so snapping stays
// cheap on every mouse move.
#pragma once

#include "app/editors/editor_base.h"
#include "engine/core/math/vec.h"
#include "engine/geometry/segment2d.h"

#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

namespace ci::geometry {

namespace snap_detail {

using point = ci::math::vec2<double>;
using Line = Segment2D<double, point>;

inline double dist2(const point& a, const point& b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}
inline bool within(const point& a, const point& b, double tolerance) {
  return std::sqrt(dist2(a, b)) < tolerance;
}
inline point along(const point& o, const point& u, double s) { return point(o.x + s * u.x, o.y + s * u.y); }

// The segment of a graph arch as a plain segment value (the payloads derive
// from it).
template <typename Arch>
const Line& segment_of(const Arch* a) {
  return static_cast<const Line&>(*a);
}

// The crossing of an arch with the line through `origin` along the unit
// direction u, taken from origin - tolerance u to origin + (reach + tolerance) u.
template <typename Arch>
bool cross_ray(const Arch* arch, const point& origin, const point& u, double reach, double tolerance,
               point& at) {
  Line ray;
  ray.Set(along(origin, u, -tolerance), along(origin, u, reach + tolerance));
  double t1 = 0, t2 = 0;
  return intersect_segments(segment_of(arch), ray, at, t1, t2, kGeomEps);
}

}  // namespace snap_detail

// The node nearest to `p` among those in the square of half-side `tolerance`
// around it (a node in a corner, farther than the tolerance, counts; the
// first found wins ties). False when the square holds none.
template <typename Graph>
bool find_nearest_node(const Graph& graph, const ci::math::vec2<double>& p, typename Graph::Node*& out,
                       double tolerance) {
  using point = ci::math::vec2<double>;
  std::vector<typename Graph::Node*> found;
  graph.GetNodesInBox(point(p.x - tolerance, p.y - tolerance), point(p.x + tolerance, p.y + tolerance), found);
  if (found.empty()) return false;
  out = found.front();
  double best = snap_detail::dist2(out->position, p);
  for (auto* n : found) {
    const double d = snap_detail::dist2(n->position, p);
    if (d < best) {
      best = d;
      out = n;
    }
  }
  return true;
}

// Up to `count` arches crossing the same square whose perpendicular foot from
// `p` lies on the closed arch at a distance below the tolerance, in the order
// of the box query until `count` are kept, returned nearest first (equal
// distances keep the order found).
template <typename Graph>
void find_nearest_arches(const Graph& graph, const ci::math::vec2<double>& p,
                         std::vector<typename Graph::Arch*>& out, std::size_t count, double tolerance) {
  using point = ci::math::vec2<double>;
  std::vector<typename Graph::Arch*> candidates;
  graph.GetArchesInBox(point(p.x - tolerance, p.y - tolerance), point(p.x + tolerance, p.y + tolerance),
                       candidates, true);
  struct Kept {
    typename Graph::Arch* arch;
    double distance;
  };
  std::vector<Kept> kept;
  for (auto* a : candidates) {
    if (kept.size() >= count) break;
    const auto& s = snap_detail::segment_of(a);
    if (s.sqrtA2B2 == 0) continue;  // no line through a point
    double d = 0;
    if (!s.AbsDistanceWithinSpan(p, d)) continue;  // the foot lies off the arch
    if (!(d < tolerance)) continue;
    std::size_t at = kept.size();
    while (at > 0 && kept[at - 1].distance > d) --at;
    kept.insert(kept.begin() + static_cast<std::ptrdiff_t>(at), Kept{a, d});
  }
  for (const Kept& k : kept) out.push_back(k.arch);
}

// Snaps `cursor` to a feature of `graph`; see the header comment for the
// features. `origin` is the anchor of the operation under way (the cursor
// itself without one), `direction` the unit vector from it toward the
// (constrained) cursor, zero without anchor, and `distance` the distance to
// it; `reference` is the cursor rounded to the grid. With `constrained` the
// result stays on the constraint line. Within the tolerance means strictly
// closer than it. True when a rule snapped; otherwise `snapped` is the
// cursor, or with `constrained` origin + distance direction.
template <typename Graph>
bool snap_point(const Graph& graph, const ci::math::vec2<double>& cursor, const ci::math::vec2<double>& origin,
                const ci::math::vec2<double>& reference, const ci::math::vec2<double>& direction,
                double distance, ci::math::vec2<double>& snapped, double tolerance, double angleLimit,
                const SnapSwitches& rules, bool constrained, bool* perpendicularFound = nullptr,
                ci::math::vec2<double>* feature = nullptr) {
  using namespace snap_detail;
  using Node = typename Graph::Node;
  using Arch = typename Graph::Arch;
  if (perpendicularFound) *perpendicularFound = false;
  Node* node = nullptr;
  const bool haveNode = find_nearest_node(graph, cursor, node, tolerance);
  std::vector<Arch*> near;
  find_nearest_arches(graph, cursor, near, 2, tolerance);
  auto hit = [&](const point& p, const point& f) {
    snapped = p;
    if (feature) *feature = f;
    return true;
  };

  if (constrained) {
    if (rules.vertices && haveNode) {
      const double s = (node->position.x - origin.x) * direction.x + (node->position.y - origin.y) * direction.y;
      return hit(along(origin, direction, s), node->position);
    }
    if (rules.lines && !near.empty()) {
      point at;
      if (cross_ray(near.front(), origin, direction, distance, tolerance, at) && within(at, cursor, tolerance)) {
        const Line& s = segment_of(near.front());
        const point mid((s.v1.x + s.v2.x) / 2, (s.v1.y + s.v2.y) / 2);
        const point p = within(mid, cursor, tolerance) ? mid : at;
        return hit(p, p);
      }
    }
    const point c = along(origin, direction, distance);
    snapped = c;
    if (feature) *feature = c;
    return false;
  }

  if (rules.vertices && haveNode) return hit(node->position, node->position);
  if (rules.intersections && near.size() == 2) {
    point at;
    double t1 = 0, t2 = 0;
    if (intersect_segments(segment_of(near[0]), segment_of(near[1]), at, t1, t2, kGeomEps) &&
        within(at, cursor, tolerance))
      return hit(at, at);
  }
  if (rules.ortho && !near.empty()) {
    const Line& s = segment_of(near.front());
    point n(-s.dir.y, s.dir.x);
    if (std::asin(std::abs(direction.x * s.dir.x + direction.y * s.dir.y)) < angleLimit) {
      if (direction.x * n.x + direction.y * n.y < 0) n = point(-n.x, -n.y);
      point at;
      if (cross_ray(near.front(), origin, n, distance, tolerance, at) && within(at, cursor, tolerance)) {
        if (perpendicularFound) *perpendicularFound = true;
        return hit(at, at);
      }
    }
  }
  if (!rules.lines || near.empty()) {
    snapped = cursor;
    if (feature) *feature = cursor;
    return false;
  }
  const Line& s = segment_of(near.front());
  const double t = (cursor.x - s.v1.x) * s.dir.x + (cursor.y - s.v1.y) * s.dir.y;
  point p = along(s.v1, s.dir, t);
  const point mid((s.v1.x + s.v2.x) / 2, (s.v1.y + s.v2.y) / 2);
  if (within(mid, p, tolerance)) p = mid;
  if (rules.grid && within(reference, p, tolerance)) {
    if (std::abs(s.dir.x) <= kGeomEps && std::abs(reference.y - cursor.y) > kGeomEps &&
        std::abs(reference.x - s.v1.x) <= tolerance)
      p.y = reference.y;
    if (std::abs(s.dir.y) <= kGeomEps && std::abs(reference.x - cursor.x) > kGeomEps &&
        std::abs(reference.y - s.v1.y) <= tolerance)
      p.x = reference.x;
  }
  return hit(p, p);
}

// The cursor as an editor hands it to snap_point: with an anchor, the
// displacement from it constrained by the editor's axis keys.
struct ConstrainedCursor {
  ci::math::vec2<double> origin;     // the anchor, or the cursor itself
  ci::math::vec2<double> cursor;     // anchor + constrained displacement
  ci::math::vec2<double> direction;  // unit, zero without anchor or displacement
  double distance = 0;
  bool constrained = false;  // an axis constraint applied
};

ConstrainedCursor constrain_cursor(const Graph2DGUIManagerBase<double>& editor, const ci::math::vec2<double>& cursor,
                                   const std::optional<ci::math::vec2<double>>& anchor);

// The snap core of the cyclic editors (areas, elements): the construction
// lines first, then the editor's own graph, then the editor's own collected
// points; while an axis key holds the constraint, a feature found for the raw
// cursor is brought back onto the constraint line. One template for every
// pair of graphs.
template <typename LinesGraph, typename OwnGraph>
bool snap_to_graphs(const Graph2DGUIManagerBase<double>& editor, const LinesGraph& lines, const OwnGraph& own,
                    const ci::math::vec2<double>& cursor, const std::optional<ci::math::vec2<double>>& anchor,
                    const std::vector<ci::math::vec2<double>>& collected, const ci::math::vec2<double>& reference,
                    ci::math::vec2<double>& snapped, ci::math::vec2<double>& feature, double tolerance,
                    double angleLimit, const SnapSwitches& rules, bool* perpendicularFound = nullptr) {
  using point = ci::math::vec2<double>;
  const ConstrainedCursor c = constrain_cursor(editor, cursor, anchor);
  auto search = [&](const auto& graph, const point& at, bool constrained) {
    return snap_point(graph, at, c.origin, reference, c.direction, c.distance, snapped, tolerance, angleLimit,
                      rules, constrained, perpendicularFound);
  };
  if (search(lines, c.cursor, c.constrained) || search(own, c.cursor, c.constrained)) {
    feature = snapped;
    return true;
  }
  if (!c.constrained) {
    for (const point& p : collected)
      if (snap_detail::within(p, c.cursor, tolerance)) {
        snapped = feature = p;
        return true;
      }
    snapped = c.cursor;
    feature = cursor;
    return false;
  }
  if (!search(lines, cursor, false) && !search(own, cursor, false)) snapped = cursor;
  feature = snapped;
  point d(feature.x - c.origin.x, feature.y - c.origin.y);
  editor.ApplyAxisConstraint(d);
  snapped = point(c.origin.x + d.x, c.origin.y + d.y);
  return true;
}

}  // namespace ci::geometry
