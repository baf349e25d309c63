// Small plane-geometry operations shared by the editors, the graph
// algorithms and the region fill: normalising a direction, the signed turn
// between two directions, and the distance to a segment's line for points
// that lie across the segment's span. The side-of-path test that every
// point-in-area question relies on lives in offset_path.h and is re-exported
// here so that callers need one include.
#pragma once

#include "engine/core/math/vec.h"
#include "engine/geometry/offset_path.h"

#include <algorithm>
#include <cmath>

namespace ci::math {

// Normalises v in place and returns its former length; a zero vector stays
// as it is and gives 0.
inline double normalize(vec2<double>& v) {
  const double len = std::sqrt(v.x * v.x + v.y * v.y);
  if (len == 0.0) return 0.0;
  const double inv = 1.0 / len;
  v.x *= inv;
  v.y *= inv;
  return len;
}

// Signed angle in radians from unit vector u to unit vector v: positive for
// a counter-clockwise turn; parallel gives +0 and antiparallel +pi.
inline double signed_angle(const vec2<double>& u, const vec2<double>& v) {
  const double d = std::clamp(u.x * v.x + u.y * v.y, -1.0, 1.0);
  const double a = std::acos(d);
  return (u.x * v.y - u.y * v.x < 0) ? -a : a;
}

}  // namespace ci::math

namespace ci::geometry {

// When p lies across the span of s (between the two perpendiculars through
// its end points, the perpendiculars included) writes the signed distance
// of p to the line of s (positive to the right) and answers true; otherwise
// answers false and leaves `distance` alone.
template <typename Seg>
bool distance_within_span(const Seg& s, const ci::math::vec2<double>& p, double& distance) {
  const double t0 = (p.x - s.v1.x) * s.dir.x + (p.y - s.v1.y) * s.dir.y;
  const double t1 = (p.x - s.v2.x) * s.dir.x + (p.y - s.v2.y) * s.dir.y;
  if (t0 * t1 > 0) return false;
  distance = (s.a * p.x + s.b * p.y + s.c) / s.sqrtA2B2;
  return true;
}

// Side test over a whole container of segments (or of arch pointers).
template <typename C>
bool is_point_inside_offset_path(const C& path, const ci::math::vec2<double>& p, double offset, bool side) {
  return is_point_inside_offset_path(path.begin(), path.end(), p, offset, side);
}

}  // namespace ci::geometry
