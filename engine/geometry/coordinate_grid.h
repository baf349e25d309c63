// The grid a drawing's coordinates come back to after a transformation:
// whole nanometres. Typed coordinates (whole millimetres, tenths of a
// millimetre) are grid points. A point moved or turned comes out of the
// arithmetic a few units of rounding away from where exact arithmetic puts
// it; when that is a grid point, it is put there. So moving a drawing and
// moving it back, or turning it and turning it back (the only undo of a
// turn), gives the very coordinates it had, whole millimetres again, up to
// about 10 km from the origin. Coordinates that come out between grid
// points (a turn by 30°) stay as computed: rounding them onto the grid
// would move them by up to half a nanometre and make the way back miss by
// one.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/math/vec.h"
#include "engine/geometry/drawing_tolerance.h"

namespace ci::geometry {

// Grid steps per metre.
inline constexpr double kCoordinateGridPerMetre = 5e4 / kDrawingTolerance;
static_assert(kCoordinateGridPerMetre == 1e9, "typed decimals are grid points only for a power of ten");
// How far from a grid point a result may lie and still be taken for it: a
// few units of rounding of the largest number the arithmetic met, never
// more than a hundredth of a step.
inline constexpr double kCoordinateGridRoundingUnits = 64;
inline constexpr double kCoordinateGridCatch = 1e-11;

// The grid point nearest to x: k / 10^9 correctly rounded, so that a
// coordinate typed as a decimal of at most nine places is its own grid
// point. Beyond the resolvable extent (and for infinities and NaN) x itself.
inline double nearest_coordinate_grid_point(double x) {
  if (!(std::fabs(x) < kResolvableExtent)) return x;
  return std::nearbyint(x * kCoordinateGridPerMetre) / kCoordinateGridPerMetre;
}

// x put on the grid point it lies within rounding of; magnitude is the
// largest number the arithmetic that gave x worked with (a point's other
// coordinate, a centre, an offset).
inline double back_on_coordinate_grid(double x, double magnitude) {
  const double g = nearest_coordinate_grid_point(x);
  const double catch_distance =
      std::min(kCoordinateGridRoundingUnits * DBL_EPSILON * std::max({1.0, std::fabs(x), magnitude}),
               kCoordinateGridCatch);
  return std::fabs(g - x) <= catch_distance ? g : x;
}

inline ci::math::vec2<double> back_on_coordinate_grid(const ci::math::vec2<double>& p, double magnitude) {
  return ci::math::vec2<double>(back_on_coordinate_grid(p.x, magnitude), back_on_coordinate_grid(p.y, magnitude));
}

}  // namespace ci::geometry
