/*
 * Drives ViewsWindowLogic with fake controls on top of a real ViewsGUIManager and canvas. The fake
 * timer never fires by itself: a test calls OnTimer where the timer would go off, so a slide show
 * runs without waiting. Each view's zoom is its position plus 2, which lets the camera's target
 * tell which view was applied.
 */
#include "app/views/views_window_logic.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "app/canvas/canvas_controller.h"
#include "app/project/project_data.h"
#include "app/startup/settings.h"
#include "app/views/views_gui_manager.h"

namespace Ombrelquasite {
namespace {

class FakeControls : public ViewsWindowControls {
 public:
  void SetViewNames(const std::vector<std::wstring>& n) override {
    names = n;
    // New names clear the selection, so a selection that survives was put back by the logic.
    selection = -1;
  }
  int Selection() const override { return selection; }
  void Select(int index) override { selection = index; }
  void ShowViewParameters(const ci::ParameterMap& p) override { viewParameters = p; }
  void ShowPlaybackParameters(const ci::ParameterMap& p) override { playbackParameters = p; }
  void ShowPlaying(bool p) override { playing = p; }
  void StartTimer(int ms) override {
    timer = ms;
    timers.push_back(ms);
  }
  // -1 stands for a stopped timer. A timer of 0 ms still counts as running, which a view with no
  // duration needs.
  void StopTimer() override { timer = -1; }
  bool IsTimerRunning() const override { return timer >= 0; }
  void Iconize(bool i) override { iconized.push_back(i); }

  std::vector<std::wstring> names;
  int selection = -1;
  ci::ParameterMap viewParameters;
  ci::ParameterMap playbackParameters;
  bool playing = false;
  int timer = -1;
  std::vector<int> timers;
  std::vector<bool> iconized;
};

struct ViewsWindowFixture : ::testing::Test {
  // Views named by their position, with durations in seconds; a negative
  // duration marks a view to skip.
  void AddViews(std::initializer_list<double> durations) {
    // The list's size is read before the view is added, so it is the new view's position: the
    // first is "V0" with zoom 2, the second "V1" with zoom 3.
    for (double d : durations) {
      View v(CameraView(double(project->GetViews().size()), 0, 0, 2.0 + double(project->GetViews().size()), 0, 0,
                        0, 0, false),
             {}, 0, -1, 4, 1.0f, 0, {}, false);
      v.parameters["name"] = std::wstring(L"V") + std::to_wstring(project->GetViews().size());
      v.parameters["duration"] = static_cast<float>(d < 0 ? 1.0 : d);
      v.parameters["skip_on_play"] = d < 0;
      project->GetViews().push_back(v);
    }
    // Without this call the logic would still count no listed views, and Play would return at
    // once.
    logic.UpdateControls(false);
  }
  void SetPlayback(const char* key, bool on) { project->GetViewsParams()[key] = on; }

  ViewsWindowFixture() {
    canvas.SetRenderingSettings(std::shared_ptr<ci::ParameterMap>(settings, &settings->parameters));
  }

  boost::shared_ptr<ProjectData> project = boost::make_shared<ProjectData>();
  std::shared_ptr<Settings> settings = std::make_shared<Settings>();
  CanvasController canvas{nullptr};
  // There is no window and no after-view callback; the manager tests for both before using them.
  ViewsGUIManager manager{project, settings, nullptr, &canvas, {}};
  FakeControls controls;
  ViewsWindowLogic logic{manager, controls};
};

TEST_F(ViewsWindowFixture, TheListNamesTheViewsAndKeepsItsSelectionWhenAsked) {
  AddViews({1, 2, 3});
  EXPECT_EQ(controls.names, (std::vector<std::wstring>{L"V0", L"V1", L"V2"}));
  EXPECT_FALSE(controls.playing);
  EXPECT_TRUE(controls.playbackParameters.count("repeat"));
  controls.Select(1);
  logic.UpdateControls(true);
  EXPECT_EQ(controls.selection, 1);
  EXPECT_EQ(ci::parameter_wstring("name", controls.viewParameters), L"V1");
  // Two of three views go while entry 1 is selected. Index 1 is then past the single view left, so
  // the selection is not put back.
  project->GetViews().pop_back();
  project->GetViews().pop_back();
  logic.UpdateControls(true);
  EXPECT_EQ(controls.selection, -1);
  logic.UpdateControls(false);
  EXPECT_EQ(controls.selection, -1);
}

TEST_F(ViewsWindowFixture, PickingAViewLetsTheCameraTravelToIt) {
  AddViews({1, 1});
  controls.Select(1);
  logic.OnListSelected();
  EXPECT_DOUBLE_EQ(canvas.Camera().GetTargetView().zoom, 3.0);
  EXPECT_DOUBLE_EQ(canvas.Transition().fraction, 0.0);
  EXPECT_EQ(controls.selection, 1);
}

TEST_F(ViewsWindowFixture, TheDefaultViewIsShownAtOnce) {
  AddViews({1, 1, 1});
  // Two views are marked, and the first one in the list wins.
  project->GetViews()[1].parameters["default"] = true;
  project->GetViews()[2].parameters["default"] = true;
  logic.ApplyDefaultView(false);
  EXPECT_EQ(controls.selection, 1);
  EXPECT_DOUBLE_EQ(canvas.Camera().GetTargetView().zoom, 3.0);
  EXPECT_TRUE(canvas.Transition().IsAtTarget());

  // A selection kept: nothing more.
  controls.Select(2);
  logic.ApplyDefaultView(true);
  EXPECT_EQ(controls.selection, 2);
  EXPECT_DOUBLE_EQ(canvas.Camera().GetTargetView().zoom, 3.0);
}

TEST_F(ViewsWindowFixture, WithoutPlayableViewsPlayDoesNothing) {
  SetPlayback("iconize", true);
  // One round has an empty list, the other has views that are all skipped. The window must not be
  // minimised in either.
  for (auto durations : {std::initializer_list<double>{}, std::initializer_list<double>{-1, -1}}) {
    project->GetViews().clear();
    AddViews(durations);
    logic.Play();
    EXPECT_FALSE(logic.IsPlaying());
    EXPECT_TRUE(controls.iconized.empty());
    EXPECT_EQ(controls.selection, -1);
  }
}

TEST_F(ViewsWindowFixture, PlaybackShowsEachPlayableViewForItsDurationAndEnds) {
  // The second view is passed over. 2.0004 s is cut to 2000 ms, and the last OnTimer starts no
  // timer, so three durations are recorded for four views. The selection stays on the last view
  // shown.
  AddViews({1.5, -1, 2.0004, 0.25});
  logic.Play();
  EXPECT_TRUE(controls.playing);
  EXPECT_EQ(controls.selection, 0);
  logic.OnTimer();
  EXPECT_EQ(controls.selection, 2);
  logic.OnTimer();
  EXPECT_EQ(controls.selection, 3);
  logic.OnTimer();
  EXPECT_FALSE(logic.IsPlaying());
  EXPECT_FALSE(controls.playing);
  EXPECT_EQ(controls.selection, 3);
  EXPECT_EQ(controls.timers, (std::vector<int>{1500, 2000, 250}));
  EXPECT_TRUE(controls.iconized.empty());
}

TEST_F(ViewsWindowFixture, RepeatStartsAgainAndNeverShowsSkippedViews) {
  // Views 1 and 3 are playable. After 3 the search finds only the marked view 4 and gives -1, so
  // "repeat" searches again from 0 and returns to 1.
  AddViews({-1, 1, -1, 2, -1});
  SetPlayback("repeat", true);
  logic.Play();
  std::vector<int> shown{controls.selection};
  for (int tick = 0; tick < 5; ++tick) {
    logic.OnTimer();
    shown.push_back(controls.selection);
  }
  EXPECT_TRUE(logic.IsPlaying());
  EXPECT_EQ(shown, (std::vector<int>{1, 3, 1, 3, 1, 3}));
  logic.Pause();
  EXPECT_FALSE(logic.IsPlaying());
  EXPECT_FALSE(controls.playing);
}

TEST_F(ViewsWindowFixture, IconizeMinimisesWhilePlayingAndPauseDoesNotRestore) {
  AddViews({1, 1});
  SetPlayback("iconize", true);
  // Play minimises once, the first OnTimer moves on to view 1 without touching the window, and the
  // second reaches the end and restores it.
  logic.Play();
  logic.OnTimer();
  logic.OnTimer();
  EXPECT_EQ(controls.iconized, (std::vector<bool>{true, false}));

  controls.iconized.clear();
  logic.Play();
  // Pause stops the timer and updates the controls, so the window stays minimised; closing takes
  // the same path.
  logic.Pause();
  EXPECT_EQ(controls.iconized, std::vector<bool>{true});
  logic.OnClose();
  EXPECT_EQ(controls.iconized, std::vector<bool>{true});
}

}  // namespace
}  // namespace Ombrelquasite
