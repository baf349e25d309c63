// CGAL's filtered predicate: interval arithmetic first, an exact number
// type only when the intervals cannot tell. Kept to its own unit, like the
// mesher, so that CGAL's headers stay out of the other units.
#include "engine/geometry/exact_orientation.h"

#if !defined(CGAL_USE_GMPXX) && !defined(CGAL_NO_GMP)
#define CGAL_NO_GMP 1
#endif

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

namespace ci::geometry {

int exact_orientation(const ci::math::vec2<double>& p, const ci::math::vec2<double>& q,
                      const ci::math::vec2<double>& r) {
  using K = CGAL::Exact_predicates_inexact_constructions_kernel;
  using Point = K::Point_2;
  return static_cast<int>(CGAL::orientation(Point(p.x, p.y), Point(q.x, q.y), Point(r.x, r.y)));
}

}  // namespace ci::geometry
