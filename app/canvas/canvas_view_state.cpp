/*
 * Blends two canvas view states into a third, field by field, with weight 1 - t on the first and t
 * on the second.
 */
#include "app/canvas/canvas_view_state.h"

#include "engine/core/math/scalar.h"

namespace Ombrelquasite {
namespace {

using ci::math::vec3;
using ci::math::vec4;

// The casts round each product to float before the sum, dropping any wider intermediate precision.
float blend(float a, float b, float s, float t) { return float(float(s * a) + float(t * b)); }

vec4<float> blend(const vec4<float>& a, const vec4<float>& b, float s, float t) {
  return {blend(a.x, b.x, s, t), blend(a.y, b.y, s, t), blend(a.z, b.z, s, t),
          blend(a.w, b.w, s, t)};
}

}  // namespace

// t is not clamped, and fields of out not assigned here keep their values.
void interpolate_camera_views(CanvasViewState& out, const CanvasViewState& a,
                              const CanvasViewState& b, double t) {
  const float tf = static_cast<float>(t);
  const float sf = 1.0f - tf;
  vec3<float> dir{blend(a.lightDirection.x, b.lightDirection.x, sf, tf),
                  blend(a.lightDirection.y, b.lightDirection.y, sf, tf),
                  blend(a.lightDirection.z, b.lightDirection.z, sf, tf)};
  // A blend of unit vectors is shorter than one: halfway between (1,0,0) and (0,1,0) the length is
  // about 0.71.
  dir.Normalize();
  out.lightDirection = dir;
  out.gridColour = blend(a.gridColour, b.gridColour, sf, tf);
  out.axisColour = blend(a.axisColour, b.axisColour, sf, tf);
  out.specularColour = blend(a.specularColour, b.specularColour, sf, tf);
  // Steps 2 and 5 at t = 0.25 blend to 2.75, stored as 3.
  out.step = static_cast<int>(ci::math::round_half_up(
      blend(static_cast<float>(a.step), static_cast<float>(b.step), sf, tf)));
  out.sliderPosition = blend(a.sliderPosition, b.sliderPosition, sf, tf);
  out.heightScale = (1.0 - t) * a.heightScale + t * b.heightScale;
}

}  // namespace Ombrelquasite
