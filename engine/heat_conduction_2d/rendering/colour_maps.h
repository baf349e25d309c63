// The two colour scales of the result views and their legends: the
// temperature ramp (blue, cyan, green, yellow, red) and the five-band
// gradient scale of the heat-flux views (blue to magenta, alpha = x).
// Neither clamps: values outside 0..1 give components outside 0..1, which
// the drawing stage clamps.
#pragma once

#include "engine/core/math/vec.h"

namespace ci::heat_conduction_2d {

using rgba = ci::math::vec4<float>;

void temperature_color_ramp(double x, rgba& colour);
void gradient_colour(double x, rgba& colour);

// 1/(max - min), or 0 when the span is not above the double epsilon.
double inverse_span(double min, double max);

// The rounding of the values the legends print (half a unit of their last
// digit: temperatures to 0.01 K, heat-flux densities to 0.001 W/m2). A
// field whose span is below it is uniform as far as anyone can read.
inline constexpr double kTemperatureResolution = 0.005;
inline constexpr double kFluxResolution = 0.0005;

// What a colour scale spreads over its ramp: values from `min` to `max`.
// A span below `resolution` is a uniform field: the rounding differences
// of its values must not be spread over the whole ramp (a plain wall's
// even heat flux drawn as coloured noise), so the scale is widened around
// the mean until they all take the ramp's middle colour, and `uniform`
// says so (the legend then shows one value, `mean`).
struct ColourExtent {
  double min = 0.0, max = 0.0, scale = 0.0;
  bool uniform = false;
  double mean = 0.0;
};
ColourExtent colour_extent(double min, double max, double resolution);

}  // namespace ci::heat_conduction_2d
