// Small scalar helpers shared by the canvas and the parameter editors.
#pragma once

#include <cmath>

namespace ci::math {

// floor(x), plus 1 when the remainder is at least 0.5: 2.5 -> 3, -2.5 -> -2.
inline float round_half_up(float x) {
  const float f = std::floor(x);
  return (x - f >= 0.5f) ? f + 1.0f : f;
}

// 3t^2 - 2t^3: the easing of animated view transitions.
inline double smoothstep(double t) { return 3.0 * t * t - 2.0 * t * t * t; }

}  // namespace ci::math
