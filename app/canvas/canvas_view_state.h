// The canvas's render state that an animated view transition blends together
// with the camera: light, grid and axis colours, specular light, the shown
// time step, the mode's slider position and the 3-D height scale of the
// result. The canvas keeps three (start, target and the state drawn).
#pragma once

#include "engine/core/math/vec.h"

namespace Ombrelquasite {

struct CanvasViewState {
  // Direction of light 0, eye coordinates.
  ci::math::vec3<float> lightDirection{0.f, 0.f, 0.f};
  ci::math::vec4<float> gridColour{0.f, 0.f, 0.f, 0.f};
  // Zero like the others, so that a blend never reads an unset colour.
  ci::math::vec4<float> axisColour{0.f, 0.f, 0.f, 0.f};
  ci::math::vec4<float> specularColour{0.f, 0.f, 0.f, 0.f};
  // Time step of the result shown; -1 for a steady result.
  int step = -1;
  float sliderPosition = 1.0f;
  double heightScale = 0.0;

  friend bool operator==(const CanvasViewState&, const CanvasViewState&) = default;
};

// out := a blended into b at t, one step of a view animation. Floats are
// blended in single precision, (1 - t) a + t b with every product and sum
// rounded to float; the light direction is normalised afterwards (a zero
// vector stays zero); the step is rounded half up; the height scale is
// blended in double. t = 0 gives a (direction normalised), t = 1 gives b.
void interpolate_camera_views(CanvasViewState& out, const CanvasViewState& a,
                              const CanvasViewState& b, double t);

}  // namespace Ombrelquasite
