// A straight segment with its derived line data. The graphs keep one per arch
// and refresh it through Set whenever an end point moves, so that the spatial
// index and the side tests can work from the stored line equation alone.
#pragma once

#include "engine/core/math/vec.h"

#include <boost/serialization/nvp.hpp>

#include <algorithm>
#include <cmath>

namespace ci::geometry {

// Fixed tolerance of the geometry: the machine epsilon of double (2^-52).
inline constexpr double kGeomEps = 2.220446049250313e-16;

template <typename T, typename P>
class Segment2D {
 public:
  using value_type = T;
  using point_type = P;

  P v1{};         // start point
  P v2{};         // end point
  P dir{};        // unit direction from v1 to v2; (0, 0) when degenerate
  T length{};     // |v2 - v1|; 0 when degenerate
  T a{}, b{}, c{};  // a*x + b*y + c = 0, (a, b) the unit normal to the right
  T sqrtA2B2{};   // |(a, b)|: 1, or 0 when degenerate

  Segment2D() = default;
  Segment2D(const Segment2D&) = default;
  Segment2D& operator=(const Segment2D&) = default;
  virtual ~Segment2D() = default;

  // Stores the end points and derives direction, length and line equation.
  // A segment whose end points coincide (within eps in both coordinates)
  // gets all derived values zero.
  void Set(const P& start, const P& end) {
    v1 = start;
    v2 = end;
    const T dx = end.x - start.x;
    const T dy = end.y - start.y;
    if (std::abs(dx) <= T(kGeomEps) && std::abs(dy) <= T(kGeomEps)) {
      dir = P(T(0), T(0));
      length = a = b = c = sqrtA2B2 = T(0);
      return;
    }
    const T L = std::sqrt(dx * dx + dy * dy);
    a = dy / L;
    b = -dx / L;
    c = (dx * start.y - dy * start.x) / L;
    sqrtA2B2 = T(1);
    dir = P(dx / L, dy / L);
    length = L;
  }

  // Signed distance of a point from the segment's line, positive on the
  // right-hand side of the direction. Meaningless (0/0) when degenerate.
  T SignedDistance(const P& p) const { return (a * p.x + b * p.y + c) / sqrtA2B2; }

  // Archive items "v1", "v2", "dir", "a", "b", "c", "sqrtA2B2"; no version
  // test. NaNs never reach an archive: saving first zeroes them in place.
  // `length` is not stored; the graph loader recomputes it from the nodes.
  template <class Archive>
  void serialize(Archive& ar, const unsigned int /*version*/) {
    if constexpr (Archive::is_saving::value) RepairNaNs();
    ar & boost::serialization::make_nvp("v1", v1);
    ar & boost::serialization::make_nvp("v2", v2);
    ar & boost::serialization::make_nvp("dir", dir);
    ar & boost::serialization::make_nvp("a", a);
    ar & boost::serialization::make_nvp("b", b);
    ar & boost::serialization::make_nvp("c", c);
    ar & boost::serialization::make_nvp("sqrtA2B2", sqrtA2B2);
  }

  // Sets every NaN among the ten stored values to 0; infinities stay.
  void RepairNaNs() {
    T* vals[] = {&v1.x, &v1.y, &v2.x, &v2.y, &dir.x, &dir.y, &a, &b, &c, &sqrtA2B2};
    for (T* v : vals)
      if (std::isnan(*v)) *v = T(0);
  }
};

namespace detail {

// Distance from p to the closed segment s (not its line).
template <typename Seg>
double point_segment_distance(const typename Seg::point_type& p, const Seg& s) {
  const double px = p.x - s.v1.x, py = p.y - s.v1.y;
  if (s.length <= 0) return std::sqrt(px * px + py * py);
  double t = px * s.dir.x + py * s.dir.y;
  t = std::clamp(t, 0.0, double(s.length));
  const double qx = px - t * s.dir.x, qy = py - t * s.dir.y;
  return std::sqrt(qx * qx + qy * qy);
}

template <typename Seg>
double projection_along(const typename Seg::point_type& p, const Seg& s) {
  const double t = (p.x - s.v1.x) * s.dir.x + (p.y - s.v1.y) * s.dir.y;
  return std::clamp(t, 0.0, double(s.length));
}

}  // namespace detail

// Intersection of two segments.
//  - false when the bounding boxes, widened by the tolerance, do not meet, or
//    when the lines are parallel (|a1*b2 - b1*a2| <= eps; a degenerate segment
//    counts as parallel to everything);
//  - true when the lines cross more than eps inside both segments: `point` is
//    the crossing, `t1`/`t2` its distances from the start of each segment;
//  - otherwise, with tolerance >= eps, true when an end point of one segment
//    lies within the tolerance of the other segment (checked in the order
//    first.v1, first.v2, second.v1, second.v2): `point` is that end point and
//    `t1`/`t2` its projections onto each segment, clamped to the segment.
// The outputs are written only when the result is true.
template <typename Seg>
bool intersect_segments(const Seg& s1, const Seg& s2, typename Seg::point_type& point,
                        double& t1, double& t2, double tolerance) {
  using P = typename Seg::point_type;
  const double lo1x = std::min(s1.v1.x, s1.v2.x) - tolerance, hi1x = std::max(s1.v1.x, s1.v2.x) + tolerance;
  const double lo1y = std::min(s1.v1.y, s1.v2.y) - tolerance, hi1y = std::max(s1.v1.y, s1.v2.y) + tolerance;
  const double lo2x = std::min(s2.v1.x, s2.v2.x), hi2x = std::max(s2.v1.x, s2.v2.x);
  const double lo2y = std::min(s2.v1.y, s2.v2.y), hi2y = std::max(s2.v1.y, s2.v2.y);
  if (hi1x < lo2x || lo1x > hi2x || hi1y < lo2y || lo1y > hi2y) return false;

  const double det = s1.a * s2.b - s1.b * s2.a;
  if (std::abs(det) <= kGeomEps) return false;

  const double x = (s1.b * s2.c - s2.b * s1.c) / det;
  const double y = (s2.a * s1.c - s1.a * s2.c) / det;
  const double u1 = (x - s1.v1.x) * s1.dir.x + (y - s1.v1.y) * s1.dir.y;
  const double u2 = (x - s2.v1.x) * s2.dir.x + (y - s2.v1.y) * s2.dir.y;
  if (u1 > kGeomEps && u1 < s1.length - kGeomEps && u2 > kGeomEps && u2 < s2.length - kGeomEps) {
    point = P(x, y);
    t1 = u1;
    t2 = u2;
    return true;
  }
  if (tolerance < kGeomEps) return false;

  const P* ends[4] = {&s1.v1, &s1.v2, &s2.v1, &s2.v2};
  for (int i = 0; i < 4; ++i) {
    const Seg& other = i < 2 ? s2 : s1;
    if (detail::point_segment_distance(*ends[i], other) <= tolerance) {
      point = *ends[i];
      t1 = detail::projection_along(point, s1);
      t2 = detail::projection_along(point, s2);
      return true;
    }
  }
  return false;
}

}  // namespace ci::geometry
