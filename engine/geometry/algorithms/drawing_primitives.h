// Drawing primitives on a plane graph: lines, rectangles, arcs and circles of
// straight arches, and arbitrary geometry given as positions with index pairs.
// The drawing editor, the project merge and the scripts add geometry through
// them. A refused primitive leaves the graph as it was: what it made is taken
// out again (taken out only: the graph keeps its objects in its pools).
#pragma once

#include "engine/core/math/vec.h"
#include "engine/geometry/segment2d.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace ci::geometry {

// 2 pi as every arc and circle computation uses it, in double precision:
// a turn taken in single precision overshoots by 1.7e-7 rad, an arch more
// and an end tens of nanometres off its point.
inline constexpr double kArcTwoPi = 6.2831853071795864769;

// The nodes and arches a primitive made, for callers that record them.
template <typename Graph>
struct DrawnItems {
  std::vector<typename Graph::Node*> nodes;
  std::vector<typename Graph::Arch*> arches;
};

// Adds arbitrary geometry: one node per position (with `reuse`, an existing
// node within `tolerance` is taken instead), one arch per index pair. False,
// with the graph unchanged, for an odd index count, fewer than two positions,
// an index outside the positions, a position that is not finite, or when the
// graph refuses a node or an arch (then the arches and nodes made so far are
// taken out again; reused nodes stay as they were). On success the nodes (in
// position order) and arches (in pair order) are appended to `out`.
template <typename Graph>
bool add_geometry(Graph& graph, const std::vector<ci::math::vec2<double>>& positions,
                  const std::vector<std::int32_t>& pairs, DrawnItems<Graph>* out = nullptr, bool reuse = false,
                  double tolerance = 0) {
  using Node = typename Graph::Node;
  using Arch = typename Graph::Arch;
  if (pairs.size() % 2 != 0 || positions.size() < 2) return false;
  for (const std::int32_t i : pairs)
    if (i < 0 || static_cast<std::size_t>(i) >= positions.size()) return false;
  for (const auto& p : positions)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;

  std::vector<Node*> nodes, made;
  std::vector<Arch*> arches, madeArches;
  auto rollback = [&] {
    graph.RemoveArches(madeArches, false);
    graph.RemoveNodes(made, false);
    return false;
  };
  for (const auto& p : positions) {
    bool existed = false;
    Node* n = graph.AddNode(p, reuse, tolerance, &existed);
    if (!n) return rollback();
    if (!existed) made.push_back(n);
    nodes.push_back(n);
  }
  for (std::size_t k = 0; k < pairs.size(); k += 2) {
    const std::size_t before = graph.arches.size();
    Arch* a = graph.AddArch(nodes[static_cast<std::size_t>(pairs[k])], nodes[static_cast<std::size_t>(pairs[k + 1])]);
    if (!a) return rollback();
    if (graph.arches.size() > before) madeArches.push_back(a);
    arches.push_back(a);
  }
  if (out) {
    out->nodes.insert(out->nodes.end(), nodes.begin(), nodes.end());
    out->arches.insert(out->arches.end(), arches.begin(), arches.end());
  }
  return true;
}

// A node at p, a node at q and the arch p -> q.
template <typename Graph>
bool add_line(Graph& graph, const ci::math::vec2<double>& p, const ci::math::vec2<double>& q,
              DrawnItems<Graph>* out = nullptr, bool reuse = false, double tolerance = 0) {
  return add_geometry(graph, {p, q}, {0, 1}, out, reuse, tolerance);
}

// The open polyline through the positions, in order.
template <typename Graph>
bool add_polyline(Graph& graph, const std::vector<ci::math::vec2<double>>& positions,
                  DrawnItems<Graph>* out = nullptr, bool reuse = false, double tolerance = 0) {
  std::vector<std::int32_t> pairs;
  for (std::size_t i = 1; i < positions.size(); ++i) {
    pairs.push_back(static_cast<std::int32_t>(i - 1));
    pairs.push_back(static_cast<std::int32_t>(i));
  }
  return add_geometry(graph, positions, pairs, out, reuse, tolerance);
}

// The axis-parallel rectangle with opposite corners c0 and c1: nodes at
// (c0.x, c0.y), (c1.x, c0.y), (c1.x, c1.y), (c0.x, c1.y), arches around in
// that order and back to the first.
template <typename Graph>
bool add_rectangle(Graph& graph, const ci::math::vec2<double>& c0, const ci::math::vec2<double>& c1,
                   DrawnItems<Graph>* out = nullptr, bool reuse = false, double tolerance = 0) {
  using P = ci::math::vec2<double>;
  return add_geometry(graph, {c0, P(c1.x, c0.y), c1, P(c0.x, c1.y)}, {0, 1, 1, 2, 2, 3, 3, 0}, out, reuse,
                      tolerance);
}

// The n + 1 points of an arc around `centre` from angle a0 to a1 in n equal
// steps (the last at a1 up to rounding).
inline std::vector<ci::math::vec2<double>> arc_points(const ci::math::vec2<double>& centre, double radius,
                                                      double a0, double a1, int n) {
  std::vector<ci::math::vec2<double>> pts;
  if (n < 1) return pts;
  const double g = (a1 - a0) / n;
  for (int k = 0; a0 + k * g < a1 + g / 2; ++k)
    pts.emplace_back(centre.x + radius * std::cos(a0 + k * g), centre.y + radius * std::sin(a0 + k * g));
  return pts;
}

// The n + 1 points of a full circle from angle 0 in n equal steps, the
// last exactly on the first.
inline std::vector<ci::math::vec2<double>> circle_points(const ci::math::vec2<double>& centre, double radius, int n) {
  std::vector<ci::math::vec2<double>> pts = arc_points(centre, radius, 0, kArcTwoPi, n);
  if (pts.size() > 1) pts.back() = pts.front();
  return pts;
}

// The arc as n arches between n + 1 new nodes, each joined to the one
// before.
template <typename Graph>
bool add_arc_points(Graph& graph, const ci::math::vec2<double>& centre, double radius, double a0, double a1, int n,
                    DrawnItems<Graph>* out = nullptr, bool reuse = false, double tolerance = 0) {
  return add_polyline(graph, arc_points(centre, radius, a0, a1, n), out, reuse, tolerance);
}

// The arc through p1 and p2 whose centre is the projection of p3 on their
// perpendicular bisector, counter-clockwise from p1 to p2: start and end
// angles (a0 < a1 <= a0 + 2 pi) and the angular step, at most 2 pi / the
// arches of a full circle and at most half the sweep.
struct ArcGeometry {
  ci::math::vec2<double> centre;
  double radius = 0;
  double a0 = 0, a1 = 0, step = 0;
  ci::math::vec2<double> start, end;  // p1 and p2 as given
};

// False (nothing computed) when p1 and p2 coincide: the arc has no centre.
bool compute_arc(const ci::math::vec2<double>& p1, const ci::math::vec2<double>& p2, const ci::math::vec2<double>& p3,
                 int archesPerCircle, ArcGeometry& arc);

// The arc's arch count from its geometry: ceil of the sweep over the step,
// a sweep of a whole number of steps up to rounding giving that number.
int arc_arch_count(const ArcGeometry& arc);

// The arc's points, arc_arch_count(arc) + 1 of them, the first exactly on
// p1 and the last exactly on p2 (the points they were drawn through, often
// nodes already there).
std::vector<ci::math::vec2<double>> arc_polyline(const ArcGeometry& arc);

// The centre of the circle of radius r through p1 and p2 lying on the right
// of p1 -> p2, so that the counter-clockwise arc from p1 to p2 sweeps at least
// half a turn. False when no such circle exists (r below half the chord, or
// values that are not finite); a zero chord gives p1.
bool arc_centre_from_radius(const ci::math::vec2<double>& p1, const ci::math::vec2<double>& p2, double r,
                            ci::math::vec2<double>& centre);

// Whether p lies on the segment within the tolerance: in its box grown by the
// tolerance, between the perpendiculars at its ends, and at most the tolerance
// from its line. A segment without length holds no point.
template <typename Seg>
bool point_on_segment(const Seg& s, const typename Seg::point_type& p, double tolerance) {
  if (s.sqrtA2B2 == 0) return false;
  if (p.x < std::min(s.v1.x, s.v2.x) - tolerance || p.x > std::max(s.v1.x, s.v2.x) + tolerance ||
      p.y < std::min(s.v1.y, s.v2.y) - tolerance || p.y > std::max(s.v1.y, s.v2.y) + tolerance)
    return false;
  const double ta = (p.x - s.v1.x) * s.dir.x + (p.y - s.v1.y) * s.dir.y;
  const double tb = (p.x - s.v2.x) * s.dir.x + (p.y - s.v2.y) * s.dir.y;
  if (ta * tb > 2.220446e-16) return false;
  return std::abs(s.a * p.x + s.b * p.y + s.c) / s.sqrtA2B2 <= tolerance;
}

}  // namespace ci::geometry
