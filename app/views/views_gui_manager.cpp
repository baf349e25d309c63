/*
 * Carries saved views between the project and what is live: the canvas, the label layers, the
 * result view and the window. ApplyViewAt and PopView both end in ApplyView, which sets camera,
 * labels, mode, simulation and rendering settings in that order, then ends the camera's move or
 * lets it run. CaptureCurrentView reads the same state back into a view, and PushCurrentView
 * stacks such a capture in history_ for PopView. The report look is a separate pair of calls that
 * swaps the whole settings map and keeps the former one in backup_.
 */
#include "app/views/views_gui_manager.h"

#include <cmath>
#include <limits>
#include <utility>

#include "app/canvas/canvas_controller.h"
#include "app/labels/label_editor.h"
#include "app/project/project_data.h"
#include "app/results_view/simulation_result_manager.h"
#include "app/startup/settings.h"
#include "engine/core/validator/parameter_map_validator.h"

namespace Ombrelquasite {
namespace {

// The fallback is put back after a failed read as well as for NaN or infinity, so both callers
// multiply a finite number.
double view_seconds(const View& view, const char* key, double fallback) {
  double seconds = fallback;
  if (!ci::get_parameter(key, view.parameters, seconds) || !std::isfinite(seconds)) seconds = fallback;
  return seconds;
}

}  // namespace

double view_interpolation_milliseconds(const View& view) {
  return view_seconds(view, "interpolation_time", 0.8) * 1000.0;
}

// The range checks come before the cast because converting a double outside the range of int is
// undefined. 1.2345 s gives 1234, -4 s gives 0, and 3000000 s is held at the largest int.
int view_duration_milliseconds(const View& view) {
  const double ms = view_seconds(view, "duration", 3.0) * 1000.0;
  if (ms <= 0.0) return 0;
  if (ms >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(ms);
}

const wchar_t* view_camera_entry(const View& view) { return view.is3d ? L"default_3d" : L"default"; }

ViewsGUIManager::ViewsGUIManager(boost::shared_ptr<ProjectData> project, std::shared_ptr<Settings> settings,
                                 ViewsWindowHost* window, CanvasController* canvas, AfterView afterView)
    : project_(std::move(project)),
      settings_(std::move(settings)),
      window_(window),
      canvas_(canvas),
      afterView_(std::move(afterView)) {}

std::vector<View>& ViewsGUIManager::GetViews() { return project_->GetViews(); }
ci::ParameterMap& ViewsGUIManager::GetViewsParams() { return project_->GetViewsParams(); }

// A manager that was set wins. Otherwise the canvas is asked at each call and nothing is cached,
// so a manager replaced there is used from the next call on. The result may be null.
ViewsGUIManager::ResultManagerPtr ViewsGUIManager::GetResultManager() const {
  if (results_ || !canvas_) return results_;
  return canvas_->editors.results;
}

boost::shared_ptr<LabelGUIManager> ViewsGUIManager::GetLabelEditor() const {
  if (labels_ || !canvas_) return labels_;
  return canvas_->editors.labels;
}

int ViewsGUIManager::SimulationCount() const {
  const ResultManagerPtr results = GetResultManager();
  return results ? results->GetSimulationCount() : 0;
}

void ViewsGUIManager::ApplyViewAt(int index, bool immediate, bool forReport) {
  const std::vector<View>& views = GetViews();
  if (index < 0 || index >= static_cast<int>(views.size())) return;
  // A copy: the after-view callback may change the list.
  const View view = views[static_cast<std::size_t>(index)];
  ApplyView(view, immediate, forReport);
}

// The entry is overwritten before it is restored, so the camera heads for this view and later
// returns to the same entry end here too. The stored copy carries its interpolation time in
// milliseconds, so 2.25 s is stored as 2250. The caller must have checked canvas_.
void ViewsGUIManager::ApplyCamera(const View& view) {
  CameraView camera = view;
  camera.interpolation_time = view_interpolation_milliseconds(view);
  Camera2DGUIManager& c = canvas_->Camera();
  c.StoreView(view_camera_entry(view), camera);
  c.RestoreView(view_camera_entry(view));
}

// Called after the simulation is chosen, because the settings object is looked up as the current
// one at that moment. Without a validator or settings object the view's rendering settings are
// skipped.
void ViewsGUIManager::ApplyRenderingSettings(const View& view, bool forReport) {
  const ResultManagerPtr results = GetResultManager();
  if (!results || !results->GetSimulatorValidator()) return;
  const auto rendering = results->GetCurrentRenderingSettings();
  if (!rendering) return;
  rendering->SetParameterMap(view.rendering_settings, false);
  if (forReport)
    results->InvalidateRendering();
  else
    rendering->Validate();
}

void ViewsGUIManager::ApplyView(const View& view, bool immediate, bool forReport) {
  if (!canvas_) return;
  const ResultManagerPtr results = GetResultManager();
  ApplyCamera(view);
  if (const auto labels = GetLabelEditor()) labels->SetVisibleLayers(view.label_layers_visibility);
  canvas_->SetMode(view.view_mode, false);
  canvas_->SetModeSliderPosition(view.alpha_value);
  canvas_->SetModeOption(view.mode_option);

  // The slider is read after the view's value was set, so it is the view's position as the canvas
  // holds it. The step is read before SetCurrent, so it is the one shown until now.
  const float shownSlider = canvas_->GetModeSliderPosition();
  const int shownStep = results ? results->GetStepIndex() : -1;
  // Compared unsigned: a stored index past INT_MAX names no simulation.
  const bool hasSimulation = view.simulation < static_cast<std::uint32_t>(SimulationCount());
  // A true hasSimulation also proves that results is not null, as the count is 0 without a
  // manager.
  if (hasSimulation) results->SetCurrent(static_cast<int>(view.simulation), view.dynamic_step);
  // Set again so that the view's value holds whatever the change of simulation did to the slider.
  canvas_->SetModeSliderPosition(view.alpha_value);
  ApplyRenderingSettings(view, forReport);

  // Started in both cases: an immediate view ends the move at once, which leaves the transition at
  // its target for the next frame.
  canvas_->StartViewAnimation(false);
  if (immediate) {
    canvas_->StopCameraAnimation();
  } else {
    // Played views keep the step shown: the view's own step counts only
    // when it is shown at once.
    if (hasSimulation) results->SetCurrent(static_cast<int>(view.simulation), shownStep);
    canvas_->SetModeSliderPosition(shownSlider);
  }
  if (window_) window_->RefreshCanvas();
  if (!forReport) {
    if (afterView_) afterView_(view);
    if (window_) window_->SetViewportMaximized(view.viewport_expanded);
  }
  if (!immediate) canvas_->StartAnimationTimer();
}

// A view without the "skip_on_play" parameter leaves skip false and is playable. A start equal to
// the list's size is allowed and gives -1, which lets a caller pass the last index plus one.
int ViewsGUIManager::FindNextPlayableView(int start) const {
  const std::vector<View>& views = project_->GetViews();
  if (start < 0) return -1;
  for (std::size_t i = static_cast<std::size_t>(start); i < views.size(); ++i) {
    bool skip = false;
    ci::get_parameter("skip_on_play", views[i].parameters, skip);
    if (!skip) return static_cast<int>(i);
  }
  return -1;
}

// The count is 0 without a result manager, so the comparison also guards the pointer.
void ViewsGUIManager::SetCurrentSimulation(int index) {
  if (index < 0) index = 0;
  if (index < SimulationCount()) GetResultManager()->SetCurrent(index, -1);
}

// Whatever is absent gets a fixed value: without a canvas mode 4, slider 1 and option 0, without
// results simulation 0 and step -1. A negative simulation index becomes 0 because the view stores
// it unsigned.
void ViewsGUIManager::CaptureCurrentView(View& out) const {
  const ResultManagerPtr results = GetResultManager();
  const auto labels = GetLabelEditor();
  ci::ParameterMap rendering;
  if (results && results->GetSimulatorValidator())
    if (const auto settings = results->GetCurrentRenderingSettings()) rendering = settings->GetParameterMap();
  const CameraView camera = canvas_ ? canvas_->Camera().GetCurrentView() : CameraView();
  std::vector<bool> layers = labels ? labels->GetVisibleLayers() : std::vector<bool>();
  const int simulation = results ? results->GetSimulationIndex() : 0;
  const int step = results ? results->GetStepIndex() : -1;
  out = View(camera, std::move(layers), static_cast<std::uint32_t>(simulation < 0 ? 0 : simulation), step,
             canvas_ ? canvas_->GetMode() : 4, canvas_ ? canvas_->GetModeSliderPosition() : 1.0f,
             canvas_ ? canvas_->GetModeOption() : 0, std::move(rendering),
             window_ && window_->IsViewportMaximized());
}

void ViewsGUIManager::PushCurrentView() {
  View view;
  CaptureCurrentView(view);
  history_.push_back(std::move(view));
}

// The entry is dropped after ApplyView returns, so it still counts in HistorySize during the
// after-view callback.
void ViewsGUIManager::PopView(bool immediate, bool forReport) {
  if (history_.empty()) return;
  const View view = history_.back();
  ApplyView(view, immediate, forReport);
  history_.pop_back();
}

// Each call takes a new backup of the settings in force, so it belongs with one
// RestoreRenderingSettings before the next call.
void ViewsGUIManager::SetReportRenderingSettings() {
  if (!settings_) return;
  backup_ = settings_->parameters;
  reportLook_ = true;
  ci::ParameterMap look = backup_;
  // Both groups are copies taken out of the look, so they have to be written back into it once
  // changed.
  ci::ParameterMap colours, grid;
  ci::get_parameter("color", look, colours);
  ci::get_parameter("grid_and_axis", look, grid);
  ci::set_parameter("background", colours, ci::math::vec4<float>(1.f, 1.f, 1.f, 1.f));
  ci::set_parameter("grid_visible", grid, false);
  ci::set_parameter("axis_visible", grid, false);
  ci::set_parameter("color", look, colours);
  ci::set_parameter("grid_and_axis", look, grid);
  settings_->parameters = std::move(look);
}

void ViewsGUIManager::RestoreRenderingSettings() {
  // Only a look put in force is taken back: without one the settings would
  // be replaced by an empty map.
  if (!settings_ || !reportLook_) return;
  // The contents are assigned into the same map object, so a holder of a pointer to that map sees
  // the settings return. Changes made to the settings in between are lost.
  settings_->parameters = backup_;
  reportLook_ = false;
}

}  // namespace Ombrelquasite
