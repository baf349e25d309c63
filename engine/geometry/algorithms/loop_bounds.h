// Bounds of the side test over a closed loop (is_point_inside_offset_path).
// That test decides from the nearest feature of the loop, not from its
// winding, so for a loop that folds back on itself or runs the wrong way
// round it can answer "inside" far from the loop. For a loop that is
// clearly a simple polygon of the expected orientation it cannot: then the
// loop's box, grown by a small margin, holds every point the test puts
// inside, and searches may skip loops whose box misses the point. Loops that
// cannot be shown to be such polygons get no box and must always be tested.
#pragma once

#include "engine/core/math/vec.h"
#include "engine/geometry/offset_path.h"
#include "engine/geometry/segment2d.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <vector>

namespace ci::geometry {

namespace loop_detail {

using point = ci::math::vec2<double>;

// Whether the point lies within tol of the segment.
template <typename S>
bool point_near_segment(const point& q, const S& e, double tol) {
  const double ex = e.v2.x - e.v1.x, ey = e.v2.y - e.v1.y;
  const double len2 = ex * ex + ey * ey;
  double t = len2 > 0 ? ((q.x - e.v1.x) * ex + (q.y - e.v1.y) * ey) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double dx = e.v1.x + t * ex - q.x, dy = e.v1.y + t * ey - q.y;
  return dx * dx + dy * dy <= tol * tol;
}

// Whether two segments cross, touch or come within tol of each other.
template <typename S, typename T>
bool sides_come_close(const S& s, const T& t, double tol) {
  if (std::min(s.v1.x, s.v2.x) - tol > std::max(t.v1.x, t.v2.x) ||
      std::min(t.v1.x, t.v2.x) - tol > std::max(s.v1.x, s.v2.x) ||
      std::min(s.v1.y, s.v2.y) - tol > std::max(t.v1.y, t.v2.y) ||
      std::min(t.v1.y, t.v2.y) - tol > std::max(s.v1.y, s.v2.y))
    return false;
  auto orient = [](const point& a, const point& b, const point& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  };
  const double d1 = orient(s.v1, s.v2, t.v1), d2 = orient(s.v1, s.v2, t.v2);
  const double d3 = orient(t.v1, t.v2, s.v1), d4 = orient(t.v1, t.v2, s.v2);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  // Segments that do not cross are nearest at an end of one of them.
  return point_near_segment(t.v1, s, tol) || point_near_segment(t.v2, s, tol) || point_near_segment(s.v1, t, tol) ||
         point_near_segment(s.v2, t, tol);
}

// The sides of a loop bucketed on a uniform grid over the loop's box (grown
// by tol), so that the sides near a box are found without trying them all.
// Work is bounded: Build and Visit answer false once the budget is spent,
// and callers then give up on the shortcut.
template <typename Sides>
class SideGrid {
 public:
  SideGrid(const Sides& sides, double tol, std::size_t budget) : tol_(tol), budget_(budget) {
    const std::size_t w = sides.size();
    mn_ = point(DBL_MAX, DBL_MAX);
    mx_ = point(-DBL_MAX, -DBL_MAX);
    for (const auto& s : sides) {
      mn_.x = std::min({mn_.x, s.v1.x, s.v2.x});
      mn_.y = std::min({mn_.y, s.v1.y, s.v2.y});
      mx_.x = std::max({mx_.x, s.v1.x, s.v2.x});
      mx_.y = std::max({mx_.y, s.v1.y, s.v2.y});
    }
    g_ = std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(w)))));
    cw_ = (mx_.x - mn_.x) / static_cast<double>(g_) + tol;
    ch_ = (mx_.y - mn_.y) / static_cast<double>(g_) + tol;
    ok_ = cw_ > 0 && ch_ > 0 && std::isfinite(cw_) && std::isfinite(ch_);
    if (!ok_) return;
    cells_.resize(g_ * g_);
    for (std::size_t i = 0; i < w && ok_; ++i)
      ok_ = Visit(sides[i], [&](std::vector<std::size_t>& cell) {
        cell.push_back(i);
        return true;
      });
  }
  bool Ok() const { return ok_; }

  // Calls f with each cell that the segment's box (grown by tol) meets;
  // false when f stops or the budget is spent.
  template <typename S, typename F>
  bool Visit(const S& s, F&& f) {
    if (std::min(s.v1.x, s.v2.x) - tol_ > mx_.x || std::max(s.v1.x, s.v2.x) + tol_ < mn_.x ||
        std::min(s.v1.y, s.v2.y) - tol_ > mx_.y || std::max(s.v1.y, s.v2.y) + tol_ < mn_.y)
      return true;
    const std::size_t x0 = Cell(std::min(s.v1.x, s.v2.x) - tol_, mn_.x, cw_);
    const std::size_t x1 = Cell(std::max(s.v1.x, s.v2.x) + tol_, mn_.x, cw_);
    const std::size_t y0 = Cell(std::min(s.v1.y, s.v2.y) - tol_, mn_.y, ch_);
    const std::size_t y1 = Cell(std::max(s.v1.y, s.v2.y) + tol_, mn_.y, ch_);
    for (std::size_t y = y0; y <= y1; ++y)
      for (std::size_t x = x0; x <= x1; ++x) {
        if (budget_ == 0) return false;
        --budget_;
        if (!f(cells_[y * g_ + x])) return false;
      }
    return true;
  }

  // Calls f(i) for the sides bucketed with the segment (an index may come
  // more than once); false when f stops or the budget is spent.
  template <typename S, typename F>
  bool EachNear(const S& s, F&& f) {
    return Visit(s, [&](const std::vector<std::size_t>& cell) {
      if (cell.size() > budget_) return false;
      budget_ -= cell.size();
      for (std::size_t i : cell)
        if (!f(i)) return false;
      return true;
    });
  }

 private:
  std::size_t Cell(double v, double lo, double size) const {
    const double c = std::floor((v - lo) / size);
    return static_cast<std::size_t>(std::clamp(c, 0.0, static_cast<double>(g_ - 1)));
  }

  double tol_;
  std::size_t budget_;
  point mn_, mx_;
  std::size_t g_ = 1;
  double cw_ = 0, ch_ = 0;
  bool ok_ = false;
  std::vector<std::vector<std::size_t>> cells_;
};

// A conservative test that the closed loop is a simple polygon with room to
// spare: no side shorter than tol, no side folding back onto its
// neighbour, no two other sides within tol. For such a loop the side test
// answers "outside" for every point farther than tol from the loop and
// outside it. False when unsure (also when the check would take too long).
template <typename Sides>
bool loop_is_clearly_simple(const Sides& sides, double tol) {
  const std::size_t w = sides.size();
  if (w < 3) return false;
  for (std::size_t i = 0; i < w; ++i) {
    const auto& s = sides[i];
    const auto& t = sides[(i + 1) % w];
    if (!(s.length > tol)) return false;
    // Neighbours share a vertex; neither's far end may lie on the other.
    if (point_near_segment(t.v2, s, tol) || point_near_segment(s.v1, t, tol)) return false;
  }
  auto apart = [&](std::size_t i, std::size_t j) {
    if (i == j || (i + 1) % w == j || (j + 1) % w == i) return true;
    return !sides_come_close(sides[i], sides[j], tol);
  };
  if (w <= 64) {
    for (std::size_t i = 0; i < w; ++i)
      for (std::size_t j = i + 1; j < w; ++j)
        if (!apart(i, j)) return false;
    return true;
  }
  SideGrid<Sides> grid(sides, tol, 64 * w + 100000);
  if (!grid.Ok()) return false;
  for (std::size_t i = 0; i < w; ++i)
    if (!grid.EachNear(sides[i], [&](std::size_t j) { return apart(i, j); })) return false;
  return true;
}


}  // namespace loop_detail

// The box outside which is_point_inside_offset_path over the loop answers
// false for its inner side (`side` true: left of a counter-clockwise loop;
// false: right of a clockwise one) with any offset up to d. False, box left
// alone, when the loop does not qualify: fewer than three segments, ends
// that do not chain exactly, line data that is not what the end points
// give, a coordinate that is not finite, the other orientation, or a loop
// that is not clearly simple (no side shorter than, and no two sides that
// are not neighbours closer than, a billionth of the drawing's scale).
//
// Why the margin suffices: with a clearly simple loop of the right
// orientation, a point off the box lies outside the polygon, farther than
// the separation tol from it. Its nearest feature is then a side, whose
// line it lies right of (left of, for side false) by more than the margin,
// or a convex vertex, at which the separation bounds how sharp the vertex
// is (the sine of its angle is at least tol over the longest side), so one
// of the two lines there lies farther than r sin(angle / 2) >= r tol /
// (2 diag) > d from a point r away.
template <typename It>
bool inside_test_bounds(It first, It last, bool side, double d, ci::math::vec2<double>& mn,
                        ci::math::vec2<double>& mx) {
  using Seg = Segment2D<double, ci::math::vec2<double>>;
  std::vector<Seg> sides;
  for (It it = first; it != last; ++it) sides.push_back(static_cast<const Seg&>(detail::as_segment(*it)));
  const std::size_t w = sides.size();
  if (w < 3 || !(d >= 0) || !std::isfinite(d)) return false;
  ci::math::vec2<double> lo(DBL_MAX, DBL_MAX), hi(-DBL_MAX, -DBL_MAX);
  double scale = 0, twiceArea = 0;
  for (std::size_t i = 0; i < w; ++i) {
    const Seg& s = sides[i];
    if (!(std::isfinite(s.v1.x) && std::isfinite(s.v1.y) && std::isfinite(s.v2.x) && std::isfinite(s.v2.y))) return false;
    const Seg& prev = sides[(i + w - 1) % w];
    if (!(prev.v2.x == s.v1.x && prev.v2.y == s.v1.y)) return false;
    Seg fresh;
    fresh.Set(s.v1, s.v2);
    if (!(fresh.dir.x == s.dir.x && fresh.dir.y == s.dir.y && fresh.length == s.length && fresh.a == s.a &&
          fresh.b == s.b && fresh.c == s.c && fresh.sqrtA2B2 == s.sqrtA2B2))
      return false;
    lo.x = std::min(lo.x, s.v1.x);
    lo.y = std::min(lo.y, s.v1.y);
    hi.x = std::max(hi.x, s.v1.x);
    hi.y = std::max(hi.y, s.v1.y);
    scale = std::max({scale, std::abs(s.v1.x), std::abs(s.v1.y)});
    twiceArea += s.v1.x * s.v2.y - s.v2.x * s.v1.y;
  }
  if (side ? !(twiceArea > 0) : !(twiceArea < 0)) return false;
  const double tol = 1e-9 * scale;
  if (!(tol > 0) || !std::isfinite(tol)) return false;
  if (!loop_detail::loop_is_clearly_simple(sides, tol)) return false;
  const double diag = std::hypot(hi.x - lo.x, hi.y - lo.y);
  const double margin = 2 * tol + 8 * d * (diag / tol) + d;
  if (!std::isfinite(margin)) return false;
  mn = ci::math::vec2<double>(lo.x - margin, lo.y - margin);
  mx = ci::math::vec2<double>(hi.x + margin, hi.y + margin);
  return true;
}

template <typename C>
bool inside_test_bounds(const C& loop, bool side, double d, ci::math::vec2<double>& mn, ci::math::vec2<double>& mx) {
  return inside_test_bounds(loop.begin(), loop.end(), side, d, mn, mx);
}

}  // namespace ci::geometry
