// CGAL's filtered predicate: interval arithmetic first, an exact number
// type only when the intervals cannot tell. Kept to its own unit, like the
// mesher, so that CGAL's headers stay out of the other units. Before it, the
// cross product in doubles with its rounding bound: where the product lies
// farther from zero than all its roundings together can move it, its sign
// is the exact one, and most orientations asked (of lines clearly apart)
// end there.
#include "engine/geometry/exact_orientation.h"

#if !defined(CGAL_USE_GMPXX) && !defined(CGAL_NO_GMP)
#define CGAL_NO_GMP 1
#endif

#include <cmath>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

namespace ci::geometry {

namespace {

// The bound of the rounding of the cross product below, relative to the
// sum of its two products' magnitudes: (3 + 16 e) e for the unit roundoff
// e = 2^-53, as proven for the orientation of three points in doubles
// (Shewchuk's first stage of the adaptive test).
constexpr double kEpsilon = 1.1102230246251565e-16;
constexpr double kCrossBound = (3.0 + 16.0 * kEpsilon) * kEpsilon;
// Below this the products may have lost bits to underflow, where the bound
// no longer holds; above it (or not finite) they may overflow.
constexpr double kSmallest = 1e-280, kLargest = 1e280;

}  // namespace

int detail::cgal_orientation(const ci::math::vec2<double>& p, const ci::math::vec2<double>& q,
                             const ci::math::vec2<double>& r) {
  using K = CGAL::Exact_predicates_inexact_constructions_kernel;
  using Point = K::Point_2;
  return static_cast<int>(CGAL::orientation(Point(p.x, p.y), Point(q.x, q.y), Point(r.x, r.y)));
}

int exact_orientation(const ci::math::vec2<double>& p, const ci::math::vec2<double>& q,
                      const ci::math::vec2<double>& r) {
  const double left = (q.x - p.x) * (r.y - p.y), right = (q.y - p.y) * (r.x - p.x);
  const double cross = left - right, sum = std::fabs(left) + std::fabs(right);
  if (sum > kSmallest && sum < kLargest) {
    const double bound = kCrossBound * sum;
    if (cross > bound) return 1;
    if (-cross > bound) return -1;
  }
  return detail::cgal_orientation(p, q, r);
}

}  // namespace ci::geometry
