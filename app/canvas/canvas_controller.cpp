/*
 * Ties the camera, the editors and the view transition to one current mode, whose index selects
 * the slider, option and depth extent in use. Camera commands change the target view and ask the
 * host, if there is one, to repaint. A transition is begun, given a target state and then advanced
 * by the host's timer ticks. When it ends or is cut short, the transition is finished first, and
 * its step and slider position are then written back to the results and the mode.
 */
#include "app/canvas/canvas_controller.h"

#include <algorithm>

#include "app/canvas/canvas_settings.h"

namespace Ombrelquasite {

CanvasController::CanvasController(CanvasWindowHost* host)
    : host_(host), camera_(boost::shared_ptr<Camera2DGUIManager>(new Camera2DGUIManager(2.0, 1.2, kCanvasMinimumZoom, 170.0, 0.005))) {
  sliderPositions_.fill(1.0f);
  depthExtents_.fill(-1.0);
}

void CanvasController::SetMode(int mode, bool resetCamera) {
  if (resetCamera && mode_change_resets_camera(mode)) ResetCamera(false, false);
  errorAreas.clear();
  // A mode outside the table is refused: every array is indexed by it.
  if (!is_valid_mode(mode)) return;
  mode_ = mode;
  UpdateActiveManager();
}

void CanvasController::UpdateActiveManager() {
  // A mode without an editor slot leaves active_ alone, so the editor of the earlier mode stays
  // active.
  if (const auto slot = mode_editor_slot(mode_)) active_ = editors.ForSlot(*slot);
}

void CanvasController::Reset() {
  camera_->ResetDefaultView();
  errorAreas.clear();
  highlightedMaterial = nullptr;
  ResetCamera(false, false);
  errorAreas.clear();
  markedEdges.clear();
  mode_ = 0;
  UpdateActiveManager();
  // Cleared after ResetCamera, whose fit still ran in the old mode and may have stored an extent
  // there.
  depthExtents_.fill(-1.0);
  ZoomToExtents(false, 1.0);
  stepChanged = false;
  rendering = false;
}

void CanvasController::StopInteraction() {
  camera_->SetMotionMode(Camera2DGUIManager::kMotionNone);
  StopCameraAnimation();
  if (host_) host_->StopTimer();
  stepChanged = false;
  highlightedMaterial = nullptr;
  rulerState = 0;
  if (host_) host_->Refresh();
  camera_->SetControlDown(false);
  camera_->SetShiftDown(false);
}

void CanvasController::ZoomIn() {
  camera_->ZoomIn();
  if (host_) host_->Refresh();
}

void CanvasController::ZoomOut() {
  camera_->ZoomOut();
  if (host_) host_->Refresh();
}

void CanvasController::StartZoomRectangle() {
  camera_->SetMotionMode(Camera2DGUIManager::kMotionZoomRectangle);
  if (host_) host_->Refresh();
}

void CanvasController::KeepBusySection() {
  busySection = BusySection();
  if (!editors.construction) return;
  editors.construction->renderingData.Update();
  busySection.lines = editors.construction->renderingData.lineVertices;
  if (busySection.lines.empty()) return;
  // The box starts at the first point, not at zero, which would pull the origin in: lines from x =
  // 3 to 4 must give a minimum of 3.
  busySection.min = busySection.max = ci::math::vec3<double>(busySection.lines[0].x, busySection.lines[0].y, 0.0);
  for (const auto& p : busySection.lines) {
    busySection.min = ci::math::vec3<double>(std::min(busySection.min.x, p.x), std::min(busySection.min.y, p.y), 0.0);
    busySection.max = ci::math::vec3<double>(std::max(busySection.max.x, p.x), std::max(busySection.max.y, p.y), 0.0);
  }
}

bool CanvasController::SceneBounds(ci::math::vec3<double>& mn, ci::math::vec3<double>& mx, bool exclude) {
  return Ombrelquasite::SceneBounds(editors, mode_, exclude, depthExtents_, mn, mx);
}

void CanvasController::ZoomToExtents(bool exclude, double margin) {
  ci::math::vec3<double> mn, mx;
  if (!SceneBounds(mn, mx, exclude)) return;
  fit_camera_to_scene(*camera_, mn, mx, margin);
  if (host_) host_->Refresh();
}

bool CanvasController::KeepSceneInView() {
  ci::math::vec3<double> mn, mx;
  if (!SceneBounds(mn, mx, false)) return false;
  const CameraView& view = camera_->GetTargetView();
  if (!view.is3d && plan_view_shows(view, camera_->GetViewportWidth(), camera_->GetViewportHeight(), mn, mx))
    return false;
  ZoomToExtents(false, 1.0);
  return true;
}

void CanvasController::ResetCamera(bool threeD, bool animate) {
  if (restore_default_view(*camera_, mode_, threeD, animate)) ZoomToExtents(false, 1.0);
  if (editors.results) {
    // Taking the step shown now lets UpdateTargetViewState find no difference, so a camera reset
    // does not count as a move through the time steps.
    transition_.currentState.step = editors.results->GetStepIndex();
    transition_.currentState.sliderPosition = sliderPositions_[mode_];
    transition_.currentState.heightScale = GetHeightScale();
  }
  if (animate) {
    UpdateTargetViewState();
    transition_.Begin(ViewTransition::Clock::now());
    StartTimerNow();
  } else {
    UpdateTargetViewState();
    StopCameraAnimation();
  }
}

void CanvasController::SetRenderingSettings(std::shared_ptr<ci::ParameterMap> settings) {
  settings_ = std::move(settings);
  UpdateTargetViewState();
  transition_.startState = transition_.currentState;
  transition_.targetState = transition_.currentState;
}

void CanvasController::UpdateTargetViewState() {
  // Without settings there are no colours to build from; the target state and stepChanged keep
  // their values.
  if (!settings_) return;
  const CanvasSettings s = read_canvas_settings(settings_.get());
  ViewStateInputs in;
  in.gridColour = s.grid;
  in.axisColour = s.axis;
  in.backgroundColour = s.background;
  in.target3d = camera_->GetTargetView().is3d;
  if (editors.results) {
    const int step = editors.results->GetStepIndex();
    in.resultStep = step;
    stepChanged = step != transition_.currentState.step;
  }
  in.sliderPosition = sliderPositions_[mode_];
  in.heightScale = GetHeightScale();
  transition_.targetState = make_target_view_state(transition_.targetState, in);
}

void CanvasController::StartViewAnimation(bool start) {
  transition_.Begin(ViewTransition::Clock::now());
  UpdateTargetViewState();
  if (start) StartTimerNow();
}

void CanvasController::StartAnimationTimer() { StartTimerNow(); }

void CanvasController::StartTimerNow() {
  transition_.clock = ViewTransition::Clock::now();
  if (host_) host_->StartTimer();
}

void CanvasController::StopCameraAnimation() {
  if (host_) host_->StopTimer();
  // Must come before ApplyViewState, which reads the step and slider position from the state that
  // Finish leaves.
  transition_.Finish(*camera_);
  if (host_) host_->StopTimer();
  ApplyViewState();
  stepChanged = false;
}

void CanvasController::OnTimerTick() {
  if (host_ && host_->IsFrozen()) return;
  // The tick that reaches the full duration still returns true, so the target itself gets a frame:
  // at 800 ms, tick 40 stands at 40 * 20 = 800 and tick 41 stops the timer.
  if (!transition_.Tick(camera_->GetTargetView().interpolation_time, ViewTransition::Clock::now())) {
    StopCameraAnimation();
    if (host_) host_->Refresh();
    return;
  }
  // Time has already advanced, so the next tick outside a frame shows the progress. Returning here
  // also keeps stepChanged, and with it the isotherm quality, steady within the frame.
  if (rendering) return;
  // While the blended step differs from the editor's, say 3 against 5, isotherms stay coarse; the
  // tick where they meet clears the flag.
  if (editors.results) stepChanged = editors.results->GetStepIndex() != transition_.currentState.step;
  if (host_) host_->Refresh();
}

void CanvasController::ApplyViewState() {
  // While a task runs, its worker writes the simulator's results: the step
  // shown is applied once the busy state ends.
  if (editors.results && !modelBusy) ApplyShownStep();
  // Stored even while a task runs, since the slider belongs to the view and not to the results.
  sliderPositions_[mode_] = transition_.currentState.sliderPosition;
}

void CanvasController::ApplyShownStep() {
  // Callers check editors.results first. The step is set before the sink is called, because the
  // time passed on is that of the current step.
  editors.results->SetCurrent(editors.results->GetSimulationIndex(), transition_.currentState.step);
  if (stepTimeSink) stepTimeSink(editors.results->GetCurrentStepTime());
}

double CanvasController::GetHeightScale() const { return Ombrelquasite::GetHeightScale(editors, mode_); }

}  // namespace Ombrelquasite
