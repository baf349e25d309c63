// The live side of the project's saved views: applies a saved view to the
// canvas, the label layers, the result view and the window, captures what is
// shown into a view, keeps a stack of captured views (report pictures push
// the view shown, draw theirs and pop it back), and switches the canvas
// colours to the plain look of report pictures and back.
//
// One per main window, on the GUI thread. It links no toolkit: the canvas is
// its controller, and the window is reached through ViewsWindowHost.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "app/project/view.h"
#include "engine/core/parameter_map.h"

namespace ci::heat_conduction_2d {
class SimulationResultGUIManager;
}

namespace Ombrelquasite {

class CanvasController;
class LabelGUIManager;
class ProjectData;
class Settings;

// What the views manager asks of the main window.
class ViewsWindowHost {
 public:
  virtual ~ViewsWindowHost() = default;
  // The canvas fills the window (side panels hidden) or not.
  virtual void SetViewportMaximized(bool maximize) = 0;
  virtual bool IsViewportMaximized() const = 0;
  // The canvas draws its result view anew.
  virtual void RefreshCanvas() = 0;
};

// Interpolation time of a view's camera, milliseconds: its
// "interpolation_time" parameter in seconds (0.8 when missing) x 1000.
double view_interpolation_milliseconds(const View& view);
// Playback time of a view, milliseconds: its "duration" in seconds (3 when
// missing) x 1000, truncated; never negative.
int view_duration_milliseconds(const View& view);
// The camera entry a view is stored under: "default_3d" for a 3-D view,
// "default" for a plan view.
const wchar_t* view_camera_entry(const View& view);

class ViewsGUIManager {
 public:
  using ResultManagerPtr = std::shared_ptr<ci::heat_conduction_2d::SimulationResultGUIManager>;
  // Called with the view just applied (not for report pictures): the
  // window brings its tool bar, panels and result choices up to date.
  using AfterView = std::function<void(const View&)>;

  // `window` and `canvas` are not owned and may be null (nothing is shown
  // then).
  ViewsGUIManager(boost::shared_ptr<ProjectData> project, std::shared_ptr<Settings> settings,
                  ViewsWindowHost* window, CanvasController* canvas, AfterView afterView);

  // The label editor and result manager of the current construction: by
  // default those the canvas holds at the time; set ones take their place.
  void SetLabelEditor(boost::shared_ptr<LabelGUIManager> labels) { labels_ = std::move(labels); }
  void SetResultManager(ResultManagerPtr results) { results_ = std::move(results); }
  ResultManagerPtr GetResultManager() const;
  boost::shared_ptr<LabelGUIManager> GetLabelEditor() const;

  // The project's list of saved views.
  std::vector<View>& GetViews();
  // The project's playback parameters ("repeat", "iconize", ...).
  ci::ParameterMap& GetViewsParams();
  // Applies view `index` (see ApplyView); an index outside the list does
  // nothing.
  void ApplyViewAt(int index, bool immediate, bool forReport);
  // Shows the view. Immediate: the camera stands at the view at once and the
  // view's time step is shown; otherwise the camera travels to it over its
  // interpolation time and the step shown stays. For a report picture the
  // window (panels, expanded viewport) is left alone.
  void ApplyView(const View& view, bool immediate, bool forReport);
  // The first view from `start` on not marked "skip_on_play"; -1 when there
  // is none or `start` is outside the list. It does not wrap around.
  int FindNextPlayableView(int start) const;
  // Makes simulation `index` current with no time step (negative counts as
  // 0); nothing when there is no such simulation.
  void SetCurrentSimulation(int index);

  // What is shown now, as a view named "view" with the default playback
  // parameters.
  void CaptureCurrentView(View& out) const;
  void PushCurrentView();
  // Applies the newest captured view and drops it; nothing when none.
  void PopView(bool immediate, bool forReport);
  std::size_t HistorySize() const { return history_.size(); }

  // The plain look of report pictures: white opaque background, no grid,
  // no axes; the settings are kept aside until RestoreRenderingSettings.
  void SetReportRenderingSettings();
  void RestoreRenderingSettings();

 private:
  void ApplyCamera(const View& view);
  void ApplyRenderingSettings(const View& view, bool forReport);
  int SimulationCount() const;

  boost::shared_ptr<ProjectData> project_;
  std::shared_ptr<Settings> settings_;
  ViewsWindowHost* window_;
  CanvasController* canvas_;
  AfterView afterView_;
  boost::shared_ptr<LabelGUIManager> labels_;
  ResultManagerPtr results_;
  std::deque<View> history_;
  ci::ParameterMap backup_;
  bool reportLook_ = false;
};

}  // namespace Ombrelquasite
