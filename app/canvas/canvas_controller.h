// The drawing canvas without its window: the view mode and the editor that
// takes the input, the per-mode slider positions, options and depth
// extents, the camera commands (zooms, fit to the scene, the default views),
// the animated view transitions with their render state, and the state the
// frame reads (error areas, highlighted area, ruler, model-busy switch).
//
// The GL canvas owns one controller and forwards to it; the controller asks
// its host (the canvas, or a test) only to start and stop the 20 ms timer,
// to repaint and whether the window is frozen, so transitions are tested
// with ticks driven by the test. GUI thread only, except the model-busy
// switch, which any thread may read.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "app/canvas/canvas_editors.h"
#include "app/canvas/canvas_modes.h"
#include "app/canvas/view_camera.h"
#include "app/canvas/view_transition.h"
#include "engine/core/parameter_map.h"

namespace Ombrelquasite {

// What the controller needs of its window.
class CanvasWindowHost {
 public:
  virtual ~CanvasWindowHost() = default;
  // The repeating 20 ms transition timer.
  virtual void StartTimer() = 0;
  virtual void StopTimer() = 0;
  virtual bool IsTimerRunning() const = 0;
  // The window is frozen: transition steps wait.
  virtual bool IsFrozen() const = 0;
  virtual void Refresh() = 0;
};

// Areas shown in the error colours after a failed simulation: area index to
// the reason given for it.
using ErrorAreas = std::map<int, std::wstring>;

class CanvasController {
 public:
  // Camera constants of the canvas: default zoom 2, zoom step 1.2, zoom
  // limits 0.01 (single precision) and 170, rotation speed 0.005.
  explicit CanvasController(CanvasWindowHost* host);
  CanvasController(const CanvasController&) = delete;
  CanvasController& operator=(const CanvasController&) = delete;
  // The window, once it exists (not owned; null: no timer, no repaints).
  void SetHost(CanvasWindowHost* host) { host_ = host; }

  // ---- Modes.
  int GetMode() const { return mode_; }
  // With resetCamera, a mode that is always a plan view first returns the
  // view being left to its default; error areas are cleared.
  void SetMode(int mode, bool resetCamera);
  void UpdateActiveManager();
  CanvasEditors::EditorBase* GetActiveManager() const { return active_; }
  // The editor that takes keys and snapping until the next mode change (a
  // result view's label or dimension-box editor after a press it accepted).
  void SetActiveManager(CanvasEditors::EditorBase* editor) { active_ = editor; }
  float GetModeSliderPosition() const { return sliderPositions_[mode_]; }
  void SetModeSliderPosition(float p) { sliderPositions_[mode_] = p; }
  int GetModeOption() const { return options_[mode_]; }
  void SetModeOption(int o) { options_[mode_] = o; }
  const DepthExtents& GetDepthExtents() const { return depthExtents_; }

  // A new or closed project: default views, mode 0, depth extents unknown,
  // the camera fitted to the construction lines.
  void Reset();
  // Ends every gesture and transition: camera motion off, no ruler, no
  // highlighted area, the camera's modifier keys released.
  void StopInteraction();

  // ---- Camera commands.
  void ZoomIn();
  void ZoomOut();
  void StartZoomRectangle();
  bool SceneBounds(ci::math::vec3<double>& mn, ci::math::vec3<double>& mx, bool excludeSpecialAreas);
  // Fits the camera to the scene grown by (margin - 1) of its extent on
  // each side; nothing in a mode without a scene.
  void ZoomToExtents(bool excludeSpecialAreas, double margin);
  // After the drawing moved under the view (a transform): a drawing the
  // plan view no longer shows whole is fitted as zoom to extents does, one
  // still in sight keeps the view; a 3-D view is always fitted. True when
  // the view changed.
  bool KeepSceneInView();
  // The mode's default view ("default", or "default_3d" with threeD,
  // created when missing); animated or at once.
  void ResetCamera(bool threeD, bool animate);

  // ---- Transitions.
  void SetRenderingSettings(std::shared_ptr<ci::ParameterMap> settings);
  const std::shared_ptr<ci::ParameterMap>& GetRenderingSettings() const { return settings_; }
  void UpdateTargetViewState();
  void StartViewAnimation(bool start);
  void StartAnimationTimer();
  void StopCameraAnimation();
  // One 20 ms step of the running transition (the timer's event). Ignored
  // while the window is frozen.
  void OnTimerTick();
  void ApplyViewState();
  double GetHeightScale() const;
  const ViewTransition& Transition() const { return transition_; }

  // ---- Frame state.
  Camera2DGUIManager& Camera() { return *camera_; }
  const boost::shared_ptr<Camera2DGUIManager>& CameraPtr() const { return camera_; }
  CanvasEditors editors;
  // Receives the time of the shown result step (the report's current time).
  std::function<void(double)> stepTimeSink;
  ErrorAreas errorAreas;
  // Segments the result views mark, as pairs of ends (the outer edges a run
  // gave a condition by the unassigned-boundaries rule).
  std::vector<ci::math::vec2<double>> markedEdges;
  // The highlighted area or segment (compared by identity only).
  const void* highlightedMaterial = nullptr;
  int rulerState = 0;
  bool stepChanged = false;
  // The main window's draft-rebuild request: set while the time slider's
  // thumb is dragged, cleared when it is released.
  bool draftRebuild = false;
  // Isotherms are built at the coarse step while a view transition moves
  // through the time steps and while a draft is requested; the next frame
  // without either builds them at full quality again.
  bool CoarseIsotherms() const { return stepChanged || draftRebuild; }
  bool rendering = false;
  // Set by the main window from the start of a task that edits the graphs
  // on a worker to its end: frames then show grid, axes and the section as
  // it was drawn when the task began (busySection), none of the graphs.
  std::atomic<bool> modelBusy{false};
  // The construction lines (pairs of ends) and their box, copied on the GUI
  // thread as the busy state begins, so that a run's canvas keeps showing
  // the section while its worker edits the graphs; empty without lines.
  struct BusySection {
    std::vector<ci::math::vec2<double>> lines;
    ci::math::vec3<double> min, max;
  } busySection;
  // GUI thread. When the busy state ends, the task has changed the graphs
  // behind the editors' backs: their drawing data is rebuilt for the next
  // frame, and editors a worker edited tell their listeners once.
  void SetModelBusy(bool busy) {
    const bool began = !modelBusy && busy;
    const bool ended = modelBusy && !busy;
    if (began) KeepBusySection();
    modelBusy = busy;
    if (!ended) return;
    busySection = BusySection();
    editors.InvalidateEditingRendering();
    editors.ApplyWorkerEdits();
    if (editors.results) ApplyShownStep();
  }

 private:
  void StartTimerNow();
  void KeepBusySection();
  // The view's time step on the results shown (GUI thread, no task running).
  void ApplyShownStep();

  CanvasWindowHost* host_;
  boost::shared_ptr<Camera2DGUIManager> camera_;
  std::shared_ptr<ci::ParameterMap> settings_;
  int mode_ = 0;
  CanvasEditors::EditorBase* active_ = nullptr;
  std::array<float, kCanvasModeCount> sliderPositions_;
  std::array<int, kCanvasModeCount> options_{};
  DepthExtents depthExtents_;
  ViewTransition transition_;
};

}  // namespace Ombrelquasite
