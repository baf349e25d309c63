// Which side of a closed loop of segments a point lies on, optionally with an
// offset band. Decided from the nearest feature of the loop (a segment, or a
// vertex where two segments meet) and the sign of the point's distance to the
// lines there, so the loop's winding never has to be computed.
#pragma once

#include "engine/core/math/vec.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <type_traits>

namespace ci::geometry {

namespace detail {

// Lists may hold segments or pointers to them (a cycle's path holds arches).
template <typename T>
const auto& as_segment(const T& x) {
  if constexpr (std::is_pointer_v<T>)
    return *x;
  else
    return x;
}

template <typename Seg>
double signed_line_distance(const Seg& s, const ci::math::vec2<double>& p) {
  return (s.a * p.x + s.b * p.y + s.c) / s.sqrtA2B2;
}

}  // namespace detail

// The range [first, last) is read as a closed loop in order: each segment
// starts at the vertex it shares with the segment before it, and the last
// segment precedes the first. With side true, the answer is true for points
// left of the loop (inside a counter-clockwise loop) or at most d to its
// right; side false is the mirror image. All comparisons are strict, so with
// d = 0 a point on the nearest line is on neither side.
template <typename It>
bool is_point_inside_offset_path(It first, It last, const ci::math::vec2<double>& p, double d, bool side) {
  if (first == last) return false;

  // Nearest segment whose span holds the foot of the perpendicular.
  double best = DBL_MAX;
  It S = last;
  It lastElem = first;
  for (It it = first; it != last; ++it) {
    lastElem = it;
    const auto& s = detail::as_segment(*it);
    const double t0 = (p.x - s.v1.x) * s.dir.x + (p.y - s.v1.y) * s.dir.y;
    const double t1 = (p.x - s.v2.x) * s.dir.x + (p.y - s.v2.y) * s.dir.y;
    if (t0 * t1 <= 0) {
      const double e = std::abs(detail::signed_line_distance(s, p));
      if (e < best) {
        best = e;
        S = it;
      }
    }
  }

  // A vertex wins only when strictly nearer than that segment.
  double limit = S != last ? best * best : DBL_MAX;
  It V = last, F = last;
  It prev = lastElem;
  for (It it = first; it != last; prev = it, ++it) {
    const auto& s = detail::as_segment(*it);
    const double qx = s.v1.x - p.x, qy = s.v1.y - p.y;
    const double q = qx * qx + qy * qy;
    if (q < limit) {
      limit = q;
      V = it;
      F = prev;
    }
  }

  if (V == last) {
    if (S == last) return false;
    const double sigma = detail::signed_line_distance(detail::as_segment(*S), p);
    return side ? sigma < d : sigma > -d;
  }

  const auto& D = detail::as_segment(*V);
  const auto& Fs = detail::as_segment(*F);
  const double dot = std::clamp(D.dir.x * Fs.dir.x + D.dir.y * Fs.dir.y, -1.0, 1.0);
  const double cross = D.dir.x * Fs.dir.y - D.dir.y * Fs.dir.x;
  double theta = std::acos(dot);
  if (cross > 0) theta = -theta;
  const double sD = detail::signed_line_distance(D, p);
  const double sF = detail::signed_line_distance(Fs, p);
  if (theta < 0) return side ? (sD < d || sF < d) : (sD > -d && sF > -d);
  return side ? (sD < d && sF < d) : (sD > -d || sF > -d);
}

}  // namespace ci::geometry
