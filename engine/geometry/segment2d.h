// A straight segment with its derived line data. The graphs keep one per arch
// and refresh it through Set whenever an end point moves, so that the spatial
// index and the side tests can work from the stored line equation alone.
#pragma once

#include "engine/core/archive/non_finite_numbers.h"
#include "engine/core/math/vec.h"

#include <boost/serialization/nvp.hpp>

#include <algorithm>
#include <cmath>

namespace ci::geometry {

// Fixed tolerance of the geometry: the machine epsilon of double (2^-52).
inline constexpr double kGeomEps = 2.220446049250313e-16;

// The largest coordinate a drawing holds: the single-precision range that
// its labels and section elements keep (FLT_MAX), far within the range
// where the length and direction between two points are still numbers.
inline constexpr double kMaxDrawingCoordinate = 3.4028234663852886e38;

template <typename P>
bool within_drawing_range(const P& p) {
  return std::abs(p.x) <= kMaxDrawingCoordinate && std::abs(p.y) <= kMaxDrawingCoordinate;
}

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

  // Whether the foot of p on the line falls on the segment, ends included
  // (measured from both ends, so a point level with an end counts whichever
  // way the rounding goes); `distance` receives the signed distance from
  // the line. A degenerate segment answers true with a meaningless distance.
  bool DistanceWithinSpan(const P& p, T& distance) const {
    const T fromStart = (p.x - v1.x) * dir.x + (p.y - v1.y) * dir.y;
    const T fromEnd = (p.x - v2.x) * dir.x + (p.y - v2.y) * dir.y;
    distance = SignedDistance(p);
    return !(fromStart * fromEnd > T(0));
  }
  // The same with the absolute distance.
  bool AbsDistanceWithinSpan(const P& p, T& distance) const {
    const bool within = DistanceWithinSpan(p, distance);
    distance = std::abs(distance);
    return within;
  }

  // Archive items "v1", "v2", "dir", "a", "b", "c", "sqrtA2B2"; no version
  // test. NaNs never reach an archive: saving first zeroes them in place;
  // the line data may keep infinities, the end points may not.
  // `length` is not stored; the graph loader recomputes it from the nodes.
  template <class Archive>
  void serialize(Archive& ar, const unsigned int /*version*/) {
    if constexpr (Archive::is_saving::value) RepairNaNs();
    ar & boost::serialization::make_nvp("v1", v1);
    ar & boost::serialization::make_nvp("v2", v2);
    const ci::archive::non_finite_scope line(ar, ci::archive::non_finite_numbers::infinities_allowed);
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

// The foot of p on the segment's line, when it falls on the closed segment
// and p lies at most `tolerance` from the line.
template <typename Seg>
bool foot_on_segment(const typename Seg::point_type& p, const Seg& s, double tolerance,
                     typename Seg::point_type& foot) {
  using P = typename Seg::point_type;
  if (std::abs(s.SignedDistance(p)) > tolerance) return false;
  const double t = (p.x - s.v1.x) * s.dir.x + (p.y - s.v1.y) * s.dir.y;
  if (t < 0 || t > s.length) return false;
  foot = P(s.v1.x + t * s.dir.x, s.v1.y + t * s.dir.y);
  return true;
}

template <typename Seg>
double distance_along(const typename Seg::point_type& p, const Seg& s) {
  return (p.x - s.v1.x) * s.dir.x + (p.y - s.v1.y) * s.dir.y;
}

}  // namespace detail

// Intersection of two segments s1 and s2.
//  1. false when their bounding boxes, each grown by the tolerance, do not
//     overlap, or when the lines are parallel (|det| <= eps; a degenerate
//     segment counts as parallel to everything);
//  2. the crossing of the two lines: y from the determinants, x from the line
//     of s1 when |a1| > 0.001, else from that of s2 when |a2| > 0.001, else
//     none; `t1`/`t2` are its distances from each start along each direction;
//     true when it lies more than eps inside both segments;
//  3. otherwise, with tolerance >= eps, contact at an end point, tried in the
//     order s2.v1, s2.v2 (against s1), s1.v1, s1.v2 (against s2): an end point
//     at most the tolerance from the other segment's line with its foot on
//     that segment. `point` is the foot and `t1`/`t2` are recomputed for it.
// The outputs are written only when the result is true.
template <typename Seg>
bool intersect_segments(const Seg& s1, const Seg& s2, typename Seg::point_type& point,
                        double& t1, double& t2, double tolerance) {
  using P = typename Seg::point_type;
  if (std::max(s1.v1.x, s1.v2.x) + tolerance < std::min(s2.v1.x, s2.v2.x) - tolerance ||
      std::min(s1.v1.x, s1.v2.x) - tolerance > std::max(s2.v1.x, s2.v2.x) + tolerance)
    return false;
  if (std::max(s1.v1.y, s1.v2.y) + tolerance < std::min(s2.v1.y, s2.v2.y) - tolerance ||
      std::min(s1.v1.y, s1.v2.y) - tolerance > std::max(s2.v1.y, s2.v2.y) + tolerance)
    return false;

  const double det = s2.a * s1.b - s1.a * s2.b;
  if (std::abs(det) <= kGeomEps) return false;

  const double y = (s1.a * s2.c - s1.c * s2.a) / det;
  double x;
  bool haveX = true;
  if (std::abs(s1.a) > 0.001)
    x = -(y * s1.b + s1.c) / s1.a;
  else if (std::abs(s2.a) > 0.001)
    x = -(y * s2.b + s2.c) / s2.a;
  else
    haveX = false;  // cannot happen for unit normals that are not parallel

  if (haveX) {
    const P crossing(x, y);
    const double u1 = detail::distance_along(crossing, s1);
    const double u2 = detail::distance_along(crossing, s2);
    if (u1 > kGeomEps && u1 < s1.length - kGeomEps && u2 > kGeomEps && u2 < s2.length - kGeomEps) {
      point = crossing;
      t1 = u1;
      t2 = u2;
      return true;
    }
  }
  if (tolerance < kGeomEps) return false;

  struct Probe { const P* end; const Seg* other; };
  const Probe probes[4] = {{&s2.v1, &s1}, {&s2.v2, &s1}, {&s1.v1, &s2}, {&s1.v2, &s2}};
  for (const Probe& probe : probes) {
    P foot;
    if (detail::foot_on_segment(*probe.end, *probe.other, tolerance, foot)) {
      point = foot;
      t1 = detail::distance_along(foot, s1);
      t2 = detail::distance_along(foot, s2);
      return true;
    }
  }
  return false;
}

}  // namespace ci::geometry
