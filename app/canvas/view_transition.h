// Animated view transitions of the canvas and the camera commands around
// them. A transition moves the camera from its start view to its target view
// (the camera blends them from the fraction given to BeginFrame) and, over the
// same fraction, the canvas's render state from a start to a target state.
// It advances 20 ms per tick of the canvas's repeating 20 ms timer, whatever
// the real time between ticks, and lasts the target view's
// interpolation_time. The canvas owns one ViewTransition and drives the timer,
// the refreshes and the result views; everything here is GUI-thread logic.
#pragma once

#include <chrono>
#include <optional>

#include "app/canvas/canvas_view_state.h"
#include "app/canvas/view_camera.h"
#include "engine/core/math/vec.h"

namespace Ombrelquasite {

// Timer period and progress per tick, milliseconds.
inline constexpr double kTransitionTick = 20.0;
// Scene boxes whose minimum corner lies this far out are no scene.
inline constexpr double kSceneBoundsLimit = 1000000.0;

class ViewTransition {
 public:
  using Clock = std::chrono::system_clock;

  // Starts a transition from the state drawn now: elapsed and fraction 0,
  // start := current. The caller rebuilds the target state around it.
  void Begin(Clock::time_point now);
  // One timer tick towards a transition of `duration` ms (the camera's target
  // view's interpolation_time). Answers false when this tick ended the
  // transition: the current state is then the target's, and the caller ends
  // it with Finish. The last tick drawn is the one whose progress reached the
  // duration; with 800 ms that is the 40th, and the 41st ends it.
  bool Tick(double duration, Clock::time_point now);
  // Ends any transition at its target: fraction 1, the camera's target view
  // back to the default transition length (a stored view's own length does
  // not outlive its transition), elapsed := that length, current := target.
  void Finish(Camera2DGUIManager& camera);
  bool IsAtTarget() const { return fraction == 1.0; }

  double elapsed = 0.0;
  // Progress 0..1, handed to the camera's BeginFrame every frame.
  double fraction = 1.0;
  CanvasViewState startState;
  CanvasViewState targetState;
  CanvasViewState currentState;
  // Wall-clock time of the last step; the progress does not depend on it.
  Clock::time_point clock{};
};

// What the target render state is built from: the "color" settings, the
// camera's target view, and the result shown.
struct ViewStateInputs {
  ci::math::vec4<float> gridColour;
  ci::math::vec4<float> axisColour;
  ci::math::vec4<float> backgroundColour;
  bool target3d = false;
  // The shown result's time step; none without a result editor (the target
  // keeps its step then).
  std::optional<int> resultStep;
  float sliderPosition = 1.0f;
  double heightScale = 0.0;
};

// The target state: light along +z; in 2-D the grid and axis colours with no
// specular light, in 3-D grid and axes in the background colour (they fade
// out) with a specular light of 0.3.
CanvasViewState make_target_view_state(const CanvasViewState& previousTarget,
                                       const ViewStateInputs& inputs);

// The camera part of the canvas's camera reset in view mode `mode`: modes 0
// and 1 return to "default"; modes 7, 11 and 12 keep the camera; the other
// modes go to "default_3d" (threeD) or "default", creating the missing view.
// `animate` compares with the current view, else with the target. Answers
// true when the 3-D flag changed, so the caller fits the camera to the scene
// (margin 1.0).
bool restore_default_view(Camera2DGUIManager& camera, int mode, bool threeD, bool animate);

// The scene box from per-mode bounds: z from 0 to the mode's depth extent.
// False when the minimum corner lies 1e6 or more out (nothing was found).
bool finish_scene_bounds(ci::math::vec3<double>& sceneMin, ci::math::vec3<double>& sceneMax,
                         double depthExtent);

// Whether the plan view shows the whole box (its x and y) in a viewport of
// width x height pixels; a view without a zoom, or a box not finite, shows
// nothing.
bool plan_view_shows(const CameraView& view, int width, int height, const ci::math::vec3<double>& boxMin,
                     const ci::math::vec3<double>& boxMax);

// Zoom to extents: the box grown by (margin - 1) times its extent on each
// side, then fitted with the camera's own 0.95 margin.
void fit_camera_to_scene(Camera2DGUIManager& camera, const ci::math::vec3<double>& sceneMin,
                         const ci::math::vec3<double>& sceneMax, double margin);

}  // namespace Ombrelquasite
