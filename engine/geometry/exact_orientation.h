// The orientation of three points, decided exactly for any finite double
// coordinates. The searches of the drawing's faces use it where a rounded
// cross product would pick a side at random: a point lying on the line of
// an arch, or two arches leaving a node at nearly the same angle.
#pragma once

#include "engine/core/math/vec.h"

namespace ci::geometry {

// 1 when p -> q -> r turns left (counter-clockwise), -1 when it turns
// right, 0 when the three points lie on one line.
int exact_orientation(const ci::math::vec2<double>& p, const ci::math::vec2<double>& q,
                      const ci::math::vec2<double>& r);

namespace detail {
// The same by CGAL's filtered predicate alone, without the test in doubles
// first.
int cgal_orientation(const ci::math::vec2<double>& p, const ci::math::vec2<double>& q,
                     const ci::math::vec2<double>& r);
}  // namespace detail

}  // namespace ci::geometry
