#include "app/canvas/view_transition.h"

#include <algorithm>
#include <cmath>

namespace Ombrelquasite {

void ViewTransition::Begin(Clock::time_point now) {
  elapsed = 0.0;
  fraction = 0.0;
  startState = currentState;
  clock = now;
}

bool ViewTransition::Tick(double duration, Clock::time_point now) {
  clock = now;
  const double previous = elapsed;
  elapsed += kTransitionTick;
  // A stored view with a length that is no number ends at once instead of
  // leaving the timer running for ever.
  if (!std::isfinite(duration)) duration = 0.0;
  if (duration < elapsed && duration <= previous) {
    interpolate_camera_views(currentState, startState, targetState, 1.0);
    return false;
  }
  fraction = std::min(elapsed / duration, 1.0);
  interpolate_camera_views(currentState, startState, targetState, fraction);
  return true;
}

void ViewTransition::Finish(Camera2DGUIManager& camera) {
  fraction = 1.0;
  CameraView target = camera.GetTargetView();
  target.interpolation_time = kDefaultInterpolationTime;
  camera.SetTargetView(target);
  elapsed = target.interpolation_time;
  currentState = targetState;
}

CanvasViewState make_target_view_state(const CanvasViewState& previousTarget,
                                       const ViewStateInputs& inputs) {
  CanvasViewState s = previousTarget;
  s.lightDirection = {0.f, 0.f, 1.f};
  if (!inputs.target3d) {
    s.gridColour = inputs.gridColour;
    s.axisColour = inputs.axisColour;
    s.specularColour = {0.f, 0.f, 0.f, 0.f};
  } else {
    s.gridColour = inputs.backgroundColour;
    s.axisColour = inputs.backgroundColour;
    s.specularColour = {0.3f, 0.3f, 0.3f, 0.f};
  }
  if (inputs.resultStep) s.step = *inputs.resultStep;
  s.sliderPosition = inputs.sliderPosition;
  s.heightScale = inputs.heightScale;
  return s;
}

bool restore_default_view(Camera2DGUIManager& camera, int mode, bool threeD, bool animate) {
  if (mode == 0 || mode == 1) {
    camera.RestoreView(L"default");
    return false;
  }
  if (mode == 7 || mode == 11 || mode == 12) return false;
  const bool was3d = (animate ? camera.GetCurrentView() : camera.GetTargetView()).is3d;
  CameraView found;
  const wchar_t* name;
  if (threeD) {
    name = L"default_3d";
    if (!camera.FindView(name, found)) camera.StoreView(name, CameraView(0, 0, 0, 1, 1, -1, 0, 0, true));
  } else {
    name = L"default";
    if (!camera.FindView(name, found)) camera.StoreView(name, CameraView(0, 0, 0, 1, 1, 0, 0, 0, false));
  }
  camera.RestoreView(name);
  return camera.GetTargetView().is3d != was3d;
}

bool finish_scene_bounds(ci::math::vec3<double>& sceneMin, ci::math::vec3<double>& sceneMax,
                         double depthExtent) {
  sceneMin.z = 0.0;
  sceneMax.z = depthExtent;
  return std::fabs(sceneMin.x) < kSceneBoundsLimit && std::fabs(sceneMin.y) < kSceneBoundsLimit;
}

bool plan_view_shows(const CameraView& view, int width, int height, const ci::math::vec3<double>& boxMin,
                     const ci::math::vec3<double>& boxMax) {
  const double s = width * view.zoom;
  if (!(s > 0.0) || !std::isfinite(s) || height <= 0) return false;
  for (double v : {boxMin.x, boxMin.y, boxMax.x, boxMax.y})
    if (!std::isfinite(v)) return false;
  // Screen x and y of the box's sides, as the camera maps the plan.
  const double left = s * (boxMin.x - view.center.x) + width / 2.0;
  const double right = s * (boxMax.x - view.center.x) + width / 2.0;
  const double top = height / 2.0 - s * (boxMax.y - view.center.y);
  const double bottom = height / 2.0 - s * (boxMin.y - view.center.y);
  return left >= 0.0 && right <= width && top >= 0.0 && bottom <= height;
}

void fit_camera_to_scene(Camera2DGUIManager& camera, const ci::math::vec3<double>& sceneMin,
                         const ci::math::vec3<double>& sceneMax, double margin) {
  const ci::math::vec3<double> e = (sceneMax - sceneMin) * (margin - 1.0);
  camera.FitToBox(sceneMin - e, sceneMax + e, kFitMargin);
}

}  // namespace Ombrelquasite
