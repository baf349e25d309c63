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

}  // namespace ci::heat_conduction_2d
