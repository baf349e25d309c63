// View transitions: the 20 ms stepping whatever the clock, the end at the
// target with the target view's length reset, the target render state, the
// camera part of the camera reset with its default views, and zoom to
// extents.
#include "app/canvas/view_transition.h"

#include <gtest/gtest.h>

#include <limits>

#include <cfloat>
#include <cmath>

namespace Ombrelquasite {
namespace {

using Clock = ViewTransition::Clock;
using ci::math::vec3;
using ci::math::vec4;

CanvasViewState state_with_step(int step, float slider) {
  CanvasViewState s;
  s.step = step;
  s.sliderPosition = slider;
  s.lightDirection = {0.f, 0.f, 1.f};
  return s;
}

// An 800 ms transition reaches fraction 1 on the 40th tick and ends on the
// 41st, whatever the real time between ticks (here the clock even runs
// backwards); each tick shows the blended state.
TEST(ViewTransition, StepsTwentyMillisecondsPerTick) {
  ViewTransition tr;
  tr.currentState = state_with_step(0, 0.f);
  tr.targetState = state_with_step(40, 1.f);
  Clock::time_point now{};
  tr.Begin(now);
  EXPECT_EQ(tr.fraction, 0.0);
  EXPECT_EQ(tr.startState, tr.currentState);
  int ticks = 0;
  while (tr.Tick(800.0, now)) {
    ++ticks;
    now -= std::chrono::seconds(1);
    EXPECT_DOUBLE_EQ(tr.fraction, ticks / 40.0);
    EXPECT_EQ(tr.currentState.step, ticks) << ticks;
    ASSERT_LT(ticks, 100);
  }
  EXPECT_EQ(ticks, 40);
  EXPECT_EQ(tr.clock, now);
  EXPECT_EQ(tr.currentState, tr.targetState);

  struct Case {
    double duration;
    int running;  // ticks that keep running
  };
  for (const Case& c : {Case{100, 5}, Case{110, 6}, Case{20, 1}, Case{0, 0}, Case{-5, 0},
                        Case{std::nan(""), 0}, Case{1.0 / 0.0, 0}}) {
    ViewTransition t;
    t.Begin(now);
    int n = 0;
    while (t.Tick(c.duration, now) && n < 1000) ++n;
    EXPECT_EQ(n, c.running) << c.duration;
  }
}

// Ending a transition shows the target state at once and gives the camera's
// target view back the default length, so a stored view's own length does
// not outlive its transition.
TEST(ViewTransition, FinishResetsTheTargetLength) {
  Camera2DGUIManager camera;
  CameraView slow(1, 1, 0, 2, 0, 0, 0, 0, false);
  slow.interpolation_time = 2500;
  camera.StoreView(L"slow", slow);
  camera.RestoreView(L"slow");
  ViewTransition tr;
  tr.targetState = state_with_step(3, 0.5f);
  tr.Begin({});
  tr.Tick(camera.GetTargetView().interpolation_time, {});
  tr.Finish(camera);
  EXPECT_EQ(tr.fraction, 1.0);
  EXPECT_TRUE(tr.IsAtTarget());
  EXPECT_EQ(tr.elapsed, 800.0);
  EXPECT_EQ(tr.currentState, tr.targetState);
  EXPECT_EQ(camera.GetTargetView().interpolation_time, 800.0);
  CameraView stored;
  ASSERT_TRUE(camera.FindView(L"slow", stored));
  EXPECT_EQ(stored.interpolation_time, 800.0);
  EXPECT_EQ(stored.zoom, 2.0);
}

// The target state: light along +z; grid and axes in their colours without
// specular light in 2-D, faded into the background with a specular light of
// 0.3 in 3-D; the step follows the result shown when there is one.
TEST(ViewTransition, TargetViewState) {
  ViewStateInputs in;
  in.gridColour = {0.5f, 0.5f, 0.5f, 1.f};
  in.axisColour = {1.f, 0.f, 0.f, 1.f};
  in.backgroundColour = {0.1f, 0.2f, 0.3f, 1.f};
  in.sliderPosition = 0.25f;
  in.heightScale = 7.5;
  CanvasViewState previous;
  previous.step = 4;

  const CanvasViewState flat = make_target_view_state(previous, in);
  EXPECT_EQ(flat.lightDirection, vec3<float>(0, 0, 1));
  EXPECT_EQ(flat.gridColour, in.gridColour);
  EXPECT_EQ(flat.axisColour, in.axisColour);
  EXPECT_EQ(flat.specularColour, vec4<float>(0, 0, 0, 0));
  EXPECT_EQ(flat.step, 4);
  EXPECT_EQ(flat.sliderPosition, 0.25f);
  EXPECT_EQ(flat.heightScale, 7.5);

  in.target3d = true;
  in.resultStep = 9;
  const CanvasViewState deep = make_target_view_state(previous, in);
  EXPECT_EQ(deep.gridColour, in.backgroundColour);
  EXPECT_EQ(deep.axisColour, in.backgroundColour);
  EXPECT_EQ(deep.specularColour, vec4<float>(0.3f, 0.3f, 0.3f, 0.f));
  EXPECT_EQ(deep.step, 9);
}

// The camera reset per mode: the editing views return to "default", modes
// 7, 11 and 12 keep the camera, the others go to "default_3d" or "default",
// creating a missing one; a change of the 3-D flag asks for a fit.
TEST(ViewTransition, RestoreDefaultView) {
  struct Case {
    const char* what;
    int mode;
    bool threeD;
    const wchar_t* shown;  // null: the camera keeps its view
    bool fit;
  };
  const Case cases[] = {
      {"lines", 0, true, L"default", false},        {"areas", 1, true, L"default", false},
      {"flow direction", 7, true, nullptr, false},  {"triangulation", 11, true, nullptr, false},
      {"error", 12, false, nullptr, false},         {"temperature to 3-D", 4, true, L"default_3d", true},
      {"boundary in 2-D", 10, false, L"default", false},
  };
  for (const Case& c : cases) {
    Camera2DGUIManager cam;
    cam.StoreView(L"elsewhere", CameraView(5, 5, 0, 3, 0, 0, 0, 0, false));
    cam.RestoreView(L"elsewhere");
    EXPECT_EQ(restore_default_view(cam, c.mode, c.threeD, false), c.fit) << c.what;
    CameraView expected;
    if (c.shown) {
      ASSERT_TRUE(cam.FindView(c.shown, expected)) << c.what;
    } else {
      ASSERT_TRUE(cam.FindView(L"elsewhere", expected));
    }
    EXPECT_EQ(cam.GetTargetView().center, expected.center) << c.what;
    EXPECT_EQ(cam.GetTargetView().is3d, expected.is3d) << c.what;
  }

  // "default_3d" is created once, from the constants, then used as stored.
  Camera2DGUIManager cam;
  CameraView v;
  EXPECT_FALSE(cam.FindView(L"default_3d", v));
  EXPECT_TRUE(restore_default_view(cam, 5, true, false));
  ASSERT_TRUE(cam.FindView(L"default_3d", v));
  const CameraView made(0, 0, 0, 1, 1, -1, 0, 0, true);
  EXPECT_EQ(v.q, made.q);
  EXPECT_EQ(v.zoom, 1.0);
  cam.ZoomIn();
  // Back to 2-D: "default" exists (from construction) and is used as it is.
  EXPECT_TRUE(restore_default_view(cam, 5, false, false));
  EXPECT_EQ(cam.GetTargetView().zoom, 2.0);
  EXPECT_FALSE(cam.GetTargetView().is3d);
  EXPECT_TRUE(restore_default_view(cam, 5, true, false));
  EXPECT_DOUBLE_EQ(cam.GetTargetView().zoom, 1.2);
  // Animated resets compare with the view drawn now, which is still 2-D.
  cam.BeginFrame(1.0, {}, {}, 0);
  cam.RestoreView(L"default");
  EXPECT_FALSE(restore_default_view(cam, 5, true, true));
}

// Scene bounds are accepted only when something was found, and zoom to
// extents grows the box by the margin's share of its extent before the
// camera's own fit.
TEST(ViewTransition, SceneBoundsAndZoomToExtents) {
  vec3<double> lo{DBL_MAX, DBL_MAX, 5}, hi{-DBL_MAX, -DBL_MAX, 5};
  EXPECT_FALSE(finish_scene_bounds(lo, hi, -1));
  lo = {-2, 999999.9, 5};
  hi = {4, 1000001, 5};
  EXPECT_TRUE(finish_scene_bounds(lo, hi, 0.25));
  EXPECT_EQ(lo.z, 0);
  EXPECT_EQ(hi.z, 0.25);
  lo.y = -1e6;
  EXPECT_FALSE(finish_scene_bounds(lo, hi, 0));

  Camera2DGUIManager cam;
  cam.SetViewportSize(800, 600);
  fit_camera_to_scene(cam, {0, 0, 0}, {2, 1, 0}, 1.05);
  // The box grows to (-0.1, -0.05)-(2.1, 1.05): width 2.2.
  EXPECT_DOUBLE_EQ(cam.GetTargetView().center.x, 1.0);
  EXPECT_NEAR(cam.GetTargetView().zoom, 1.0 / 2.2 * kFitMargin, 1e-12);
  fit_camera_to_scene(cam, {0, 0, 0}, {2, 1, 0}, 1.0);
  EXPECT_NEAR(cam.GetTargetView().zoom, 0.5 * kFitMargin, 1e-12);
}

// A plan view shows a box whole or not: the view centred on (1, 0.5) at
// 400 pixels a metre over 800 x 600 pixels spans x -0 to 2 and y -0.25 to
// 1.25. A box 1 km away, one across an edge or larger than the view, or one
// that is not finite, is not shown; a view without a zoom shows nothing.
TEST(ViewTransition, PlanViewShowsABoxWhole) {
  const CameraView view(1, 0.5, 0, 0.5, 0, 0, 0, 0, false);
  struct Case {
    const char* what;
    vec3<double> lo, hi;
    bool shown;
  };
  const Case cases[] = {
      {"the fitted wall", {0.1, 0, 0}, {1.9, 1, 0}, true},
      {"a box on the view's edges", {0, -0.25, 0}, {2, 1.25, 0}, true},
      {"moved 1 km", {1000.1, 1000, 0}, {1001.9, 1001, 0}, false},
      {"moved 10 mm right, past the edge", {0.11, 0, 0}, {2.01, 1, 0}, false},
      {"moved down past the bottom", {0.1, -0.3, 0}, {1.9, 0.7, 0}, false},
      {"scaled larger than the view", {-1, -1, 0}, {3, 2, 0}, false},
      {"turned to stand across the top", {0.5, 0, 0}, {1.5, 2, 0}, false},
      {"not finite", {0.1, 0, 0}, {std::numeric_limits<double>::infinity(), 1, 0}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(plan_view_shows(view, 800, 600, c.lo, c.hi), c.shown) << c.what;
  EXPECT_FALSE(plan_view_shows(CameraView(1, 0.5, 0, 0, 0, 0, 0, 0, false), 800, 600, {0.1, 0, 0}, {1.9, 1, 0}));
  EXPECT_FALSE(plan_view_shows(view, 800, 0, {0.1, 0, 0}, {1.9, 1, 0}));
}

}  // namespace
}  // namespace Ombrelquasite
