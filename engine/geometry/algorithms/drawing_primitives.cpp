/*
 * Computes circular arcs as centre, radius and angles, then turns them into points for straight
 * arches. compute_arc fills an ArcGeometry, arc_arch_count derives the number of arches from its
 * sweep and step, and arc_polyline samples that many steps. arc_centre_from_radius stands apart,
 * finding a centre from two points and a radius.
 */
#include "engine/geometry/algorithms/drawing_primitives.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace ci::geometry {

namespace {

bool finite(const ci::math::vec2<double>& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

bool compute_arc(const ci::math::vec2<double>& p1, const ci::math::vec2<double>& p2, const ci::math::vec2<double>& p3,
                 int archesPerCircle, ArcGeometry& arc) {
  using P = ci::math::vec2<double>;
  if (!finite(p1) || !finite(p2) || !finite(p3) || p1 == p2) return false;
  const double dx = p2.x - p1.x, dy = p2.y - p1.y;
  const double chord = std::sqrt(dx * dx + dy * dy);
  const P u(dx / chord, dy / chord);
  const P m((p1.x + p2.x) / 2, (p1.y + p2.y) / 2);
  const P n(u.y, -u.x);
  // Signed distance of p3 from the chord's midpoint along the right-hand normal; dropping p3's
  // part along the chord keeps the centre equally far from p1 and p2.
  const double h = n.x * (p3.x - m.x) + n.y * (p3.y - m.y);
  const P c(m.x + h * n.x, m.y + h * n.y);
  const double radius = std::sqrt((p1.x - c.x) * (p1.x - c.x) + (p1.y - c.y) * (p1.y - c.y));
  double a0 = std::atan2(p1.y - c.y, p1.x - c.x);
  double a1 = std::atan2(p2.y - c.y, p2.x - c.x);
  // atan2 stays within -pi to pi, so an end behind the start gains a turn: from 0 to -90 degrees
  // becomes 0 to 270.
  for (int i = 0; i < 2 && a1 < a0; ++i) a1 += kArcTwoPi;
  if (!(a1 > a0)) return false;
  const double full = kArcTwoPi / (archesPerCircle < 1 ? 1 : archesPerCircle);
  arc.centre = c;
  arc.radius = radius;
  arc.a0 = a0;
  arc.a1 = a1;
  // Capping the step at half the sweep gives even a tiny arc two arches.
  arc.step = full < (a1 - a0) / 2 ? full : (a1 - a0) / 2;
  arc.start = p1;
  arc.end = p2;
  return true;
}

int arc_arch_count(const ArcGeometry& arc) {
  // A half turn in steps of 2 pi / 120 is 60 steps, not 60 and a rounding.
  const double n = std::ceil((arc.a1 - arc.a0) / arc.step * (1 - 8 * DBL_EPSILON));
  // The negated-free comparison also fails for NaN, as from a zero sweep over a zero step, giving
  // 1.
  return n >= 1 && n < 1e6 ? static_cast<int>(n) : 1;
}

std::vector<ci::math::vec2<double>> arc_polyline(const ArcGeometry& arc) {
  std::vector<ci::math::vec2<double>> pts = arc_points(arc.centre, arc.radius, arc.a0, arc.a1, arc_arch_count(arc));
  if (pts.size() < 2) return pts;
  pts.front() = arc.start;
  pts.back() = arc.end;
  return pts;
}

bool arc_centre_from_radius(const ci::math::vec2<double>& p1, const ci::math::vec2<double>& p2, double r,
                            ci::math::vec2<double>& centre) {
  if (!finite(p1) || !finite(p2) || !std::isfinite(r)) return false;
  const double dx = p2.x - p1.x, dy = p2.y - p1.y;
  const double c = std::sqrt(dx * dx + dy * dy);
  if (c == 0) {
    centre = p1;
    return true;
  }
  if (r < c / 2) return false;
  const double h = std::sqrt(std::max(0.0, r * r - (c / 2) * (c / 2)));  // r = c / 2 may round below
  // (dy, -dx) / c is the right-hand normal: (-1, 0) to (1, 0) with r = sqrt 2 has h = 1 and centre
  // (0, -1).
  centre = ci::math::vec2<double>((p1.x + p2.x) / 2 + h * dy / c, (p1.y + p2.y) / 2 - h * dx / c);
  return true;
}

}  // namespace ci::geometry
