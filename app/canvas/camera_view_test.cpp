// Camera view records and the render-state blend of view transitions: the
// view built from angles, blending at the ends and in between, and the
// single-precision state blend with its normalised light and rounded step.
#include "app/canvas/camera_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "app/canvas/canvas_view_state.h"

namespace Ombrelquasite {
namespace {

using ci::math::quat;

// A view from four zero angles has the identity rotation; a quarter turn
// about z is the quaternion of that turn; new views last 800 ms.
TEST(CameraView, BuiltFromAngles) {
  const CameraView flat(1, 2, 3, 4, 0, 0, 0, 0, false);
  EXPECT_EQ(flat.q, quat(1, 0, 0, 0));
  EXPECT_EQ(flat.center, ci::math::vec3<double>(1, 2, 3));
  EXPECT_EQ(flat.zoom, 4);
  EXPECT_FALSE(flat.is3d);
  EXPECT_EQ(flat.interpolation_time, 800);
  const CameraView turned(0, 0, 0, 1, std::numbers::pi / 2, 0, 0, 0, true);
  EXPECT_NEAR(std::fabs(turned.q.dot({std::sqrt(0.5), 0, 0, std::sqrt(0.5)})), 1.0, 1e-12);
  ci::math::mat4 r;
  turned.GetRotationMatrix(r);
  const auto p = r.transform_point({1, 0, 0});
  EXPECT_NEAR(p.x, 0, 1e-12);
  EXPECT_NEAR(p.y, 1, 1e-12);
}

// Blending gives the first view at 0 and the second at 1, is linear in
// between, keeps rotations unit length, turns 3-D as soon as either view is
// 3-D, and never writes the transition length.
TEST(CameraView, Interpolate) {
  CameraView a(0, 0, 0, 1, 0, 0, 0, 0, false);
  CameraView b(4, -2, 1, 3, 1.0, -1.0, 0, 0, true);
  b.interpolation_time = 300;
  CameraView out;
  out.interpolation_time = 55;
  out.Interpolate(a, b, 0.0);
  EXPECT_EQ(out.center, a.center);
  EXPECT_EQ(out.zoom, a.zoom);
  EXPECT_EQ(out.q, a.q);
  EXPECT_TRUE(out.is3d);
  out.Interpolate(a, b, 1.0);
  EXPECT_EQ(out.center, b.center);
  EXPECT_EQ(out.zoom, b.zoom);
  EXPECT_NEAR(out.q.dot(b.q), 1.0, 1e-15);
  out.Interpolate(a, b, 0.25);
  EXPECT_DOUBLE_EQ(out.center.x, 1.0);
  EXPECT_DOUBLE_EQ(out.zoom, 1.5);
  EXPECT_NEAR(out.q.dot(out.q), 1.0, 1e-15);
  EXPECT_EQ(out.interpolation_time, 55);
  CameraView flat;
  out.Interpolate(flat, flat, 0.5);
  EXPECT_FALSE(out.is3d);
}

// A new render state: zero light and colours (the axis colour included, so a
// blend never reads an unset value), step -1, slider 1, height scale 0.
TEST(CanvasViewState, Defaults) {
  const CanvasViewState s;
  EXPECT_EQ(s.lightDirection, ci::math::vec3<float>(0, 0, 0));
  EXPECT_EQ(s.gridColour, ci::math::vec4<float>(0, 0, 0, 0));
  EXPECT_EQ(s.axisColour, ci::math::vec4<float>(0, 0, 0, 0));
  EXPECT_EQ(s.specularColour, ci::math::vec4<float>(0, 0, 0, 0));
  EXPECT_EQ(s.step, -1);
  EXPECT_EQ(s.sliderPosition, 1.0f);
  EXPECT_EQ(s.heightScale, 0.0);
}

CanvasViewState state(float light, float colour, int step, float slider, double height) {
  CanvasViewState s;
  s.lightDirection = {light, 0.f, 0.f};
  s.gridColour = {colour, colour, colour, 1.f};
  s.axisColour = {colour, 0.f, 0.f, 1.f};
  s.specularColour = {colour, colour, colour, 0.f};
  s.step = step;
  s.sliderPosition = slider;
  s.heightScale = height;
  return s;
}

// The ends give the two states (the light normalised), every float is blended
// in single precision, the step rounds half up, and opposite lights blend to
// a zero vector that stays zero.
TEST(CanvasViewState, Blend) {
  const CanvasViewState a = state(2.f, 0.2f, 0, 0.0f, 1.0);
  const CanvasViewState b = state(-1.f, 1.0f, 5, 1.0f, 3.0);
  CanvasViewState out;
  interpolate_camera_views(out, a, b, 0.0);
  CanvasViewState an = a;
  an.lightDirection = {1.f, 0.f, 0.f};
  EXPECT_EQ(out, an);
  interpolate_camera_views(out, a, b, 1.0);
  EXPECT_EQ(out, b);

  interpolate_camera_views(out, a, b, 0.3);
  EXPECT_EQ(out.gridColour.x, float(float(0.7f * 0.2f) + float(0.3f * 1.0f)));
  EXPECT_EQ(out.sliderPosition, 0.3f);
  EXPECT_DOUBLE_EQ(out.heightScale, 1.6);
  EXPECT_EQ(out.step, 2);  // 1.5 rounds up

  struct Case {
    int from, to;
    double t;
    int step;
  };
  for (const Case& c : {Case{0, 5, 0.5, 3}, Case{-1, 4, 0.5, 2}, Case{-5, 0, 0.5, -2},
                        Case{-1, 0, 0.5, 0}, Case{0, 10, 0.44, 4}}) {
    CanvasViewState s = a, e = a;
    s.step = c.from;
    e.step = c.to;
    interpolate_camera_views(out, s, e, c.t);
    EXPECT_EQ(out.step, c.step) << c.from << " " << c.to;
  }

  const CanvasViewState left = state(1.f, 0, 0, 0, 0), right = state(-1.f, 0, 0, 0, 0);
  interpolate_camera_views(out, left, right, 0.5);
  EXPECT_EQ(out.lightDirection, ci::math::vec3<float>(0, 0, 0));
}

}  // namespace
}  // namespace Ombrelquasite
