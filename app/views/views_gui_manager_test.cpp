/*
 * Runs ViewsGUIManager against a real canvas controller, label manager and result manager, with a
 * recorder in place of the window. Each fixture test starts with an empty view list and two
 * simulations, a steady one at index 0 and one of five steps at index 1. Applying a view moves the
 * camera's target and its transition; the camera's current view follows once draw_frame has run,
 * so tests draw before they read it. The cases go from time conversion through applying and
 * playing to capture, history and the report look.
 */
#include "app/views/views_gui_manager.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "app/canvas/canvas_controller.h"
#include "app/labels/label_editor.h"
#include "app/project/project_data.h"
#include "app/results_view/testing/result_editor.h"
#include "app/startup/settings.h"
#include "engine/core/parameter_descriptor.h"

namespace Ombrelquasite {
namespace {

// Counts the viewport calls besides keeping the value, so a test can tell a window left alone from
// one set to the state it already had.
class RecordingWindow : public ViewsWindowHost {
 public:
  void SetViewportMaximized(bool maximize) override {
    maximized = maximize;
    ++viewportCalls;
  }
  bool IsViewportMaximized() const override { return maximized; }
  void RefreshCanvas() override { ++refreshes; }

  bool maximized = false;
  int viewportCalls = 0;
  int refreshes = 0;
};

// A simulation with `steps` time steps (none: a steady one).
ci::ParameterMap simulation(int steps) {
  ci::ParameterMap m;
  // The length of the list gives the number of steps; its entries are empty.
  if (steps > 0) m["dynamic_steps"] = std::vector<boost::any>(static_cast<std::size_t>(steps));
  return m;
}

bool same_settings(const ci::ParameterMap& a, const ci::ParameterMap& b) {
  // The size check catches an entry added or lost at the top level before the values are compared
  // through the descriptors.
  return a.size() == b.size() &&
         ci::parameter_maps_equal(a, b, ci::ParameterVectorRef(&GetSettingsDescriptors()), false);
}

// One frame drawn with the transition's fraction: the camera's current view
// moves there.
void draw_frame(CanvasController& canvas) {
  canvas.Camera().BeginFrame(canvas.Transition().fraction, {-1, -1, 0}, {1, 1, 0}, 0.0);
}

// Everything but x, zoom and the 3-D flag is fixed: simulation 0 with no step, mode 4, slider 1,
// no label layers and a viewport that is not expanded. A test then changes just the fields it is
// about.
View view_at(double x, double zoom, bool is3d) {
  View v(CameraView(x, 0.5, 0.0, zoom, 0.0, 0.0, 0.0, 0.0, is3d), {}, 0, -1, 4, 1.0f, 0, {}, false);
  return v;
}

struct ViewsFixture : ::testing::Test {
  ViewsFixture() {
    // An aliasing pointer: it shares ownership of the Settings object but points to its parameters
    // map. The canvas thus works on the very map that the manager changes, and the map lives as
    // long as the canvas holds the pointer.
    canvas.SetRenderingSettings(std::shared_ptr<ci::ParameterMap>(settings, &settings->parameters));
    // The order of the two calls fixes the indices used below: 0 is steady, 1 has the steps 0 to
    // 4.
    results.Add(simulation(0));
    results.Add(simulation(5));
    results.Open();
    manager.SetResultManager(results.manager);
    manager.SetLabelEditor(labels);
  }

  boost::shared_ptr<ProjectData> project = boost::make_shared<ProjectData>();
  std::shared_ptr<Settings> settings = std::make_shared<Settings>();
  CanvasController canvas{nullptr};
  RecordingWindow window;
  std::vector<std::wstring> applied;
  // project and settings are copied into the manager here, so they must be declared above it.
  // results and labels are declared below it and are therefore handed over in the constructor's
  // body. The callback notes the names of applied views in order.
  ViewsGUIManager manager{project, settings, &window, &canvas, [this](const View& v) {
                            std::wstring name;
                            v.GetName(name);
                            applied.push_back(name);
                          }};
  ci::heat_conduction_2d::testing::ResultEditor results;
  boost::shared_ptr<LabelGUIManager> labels = boost::make_shared<LabelGUIManager>(nullptr, boost::weak_ptr<const LabelTagSource>(), nullptr);
};

// Each row sets at most one parameter, so the other column shows its default. 1.2345 s is cut to
// 1234 ms, zero and negative durations give 0, and text cannot be read as a number, so the 3 s
// default applies.
TEST(ViewTimes, SecondsBecomeMillisecondsWithDefaultsForMissingValues) {
  struct Case {
    const char* key;
    boost::any seconds;
    double interpolation;
    int duration;
  } cases[] = {
      {nullptr, {}, 800.0, 3000},
      {"interpolation_time", 2.5f, 2500.0, 3000},
      {"duration", 1.2345, 800.0, 1234},
      {"duration", 0.0f, 800.0, 0},
      {"duration", -4.0f, 800.0, 0},
      {"duration", std::wstring(L"long"), 800.0, 3000},
  };
  for (const Case& c : cases) {
    View v;
    if (c.key) v.parameters[c.key] = c.seconds;
    SCOPED_TRACE(c.key ? c.key : "defaults");
    // The interpolation time stays a double and is compared with a tolerance; the duration is an
    // int and must match exactly.
    EXPECT_NEAR(view_interpolation_milliseconds(v), c.interpolation, 1e-3);
    EXPECT_EQ(view_duration_milliseconds(v), c.duration);
  }
}

// Index 1 is the first one past a list of one view. The canvas is put in mode 2 while the view has
// mode 4, so a view applied by mistake would show.
TEST_F(ViewsFixture, AnIndexOutsideTheListDoesNothing) {
  project->GetViews().push_back(view_at(3.0, 4.0, false));
  canvas.SetMode(2, false);
  const auto cameraViews = canvas.Camera().GetViews();
  for (int index : {-1, 1, 7}) manager.ApplyViewAt(index, true, false);
  EXPECT_EQ(canvas.GetMode(), 2);
  EXPECT_EQ(canvas.Camera().GetViews().size(), cameraViews.size());
  EXPECT_TRUE(applied.empty());
  EXPECT_EQ(window.viewportCalls, 0);
}

// The view asks for simulation 1 at step 3, which exists among the five steps, and for a 3-D
// camera, so it must land in the "default_3d" entry.
TEST_F(ViewsFixture, AViewAppliedAtOnceShowsEverythingItRecords) {
  View v(CameraView(3.0, -1.0, 0.0, 6.0, 0.3, 0.2, 0.0, 0.0, true), {true, false, true}, 1, 3, 5, 0.25f, 2, {},
         true);
  v.parameters["interpolation_time"] = 1.5f;
  v.parameters["name"] = std::wstring(L"Corner");
  project->GetViews().push_back(v);

  manager.ApplyViewAt(0, true, false);

  CameraView stored;
  ASSERT_TRUE(canvas.Camera().FindView(L"default_3d", stored));
  EXPECT_DOUBLE_EQ(stored.zoom, 6.0);
  // At once: the next frame stands at the view.
  EXPECT_TRUE(canvas.Transition().IsAtTarget());
  draw_frame(canvas);
  EXPECT_DOUBLE_EQ(canvas.Camera().GetCurrentView().center.x, 3.0);
  EXPECT_DOUBLE_EQ(canvas.Camera().GetCurrentView().zoom, 6.0);
  EXPECT_TRUE(canvas.Camera().Is3D());
  EXPECT_EQ(canvas.GetMode(), 5);
  EXPECT_FLOAT_EQ(canvas.GetModeSliderPosition(), 0.25f);
  EXPECT_EQ(canvas.GetModeOption(), 2);
  EXPECT_EQ(labels->GetVisibleLayers(), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(results.manager->GetSimulationIndex(), 1);
  EXPECT_EQ(results.manager->GetStepIndex(), 3);
  // The exact list also proves that the callback ran once for one applied view.
  EXPECT_EQ(applied, std::vector<std::wstring>{L"Corner"});
  EXPECT_TRUE(window.maximized);
  EXPECT_GE(window.refreshes, 1);
}

// The second view is applied with the camera travelling, yet its entry is stored at once. 2.25 s
// has an exact float value, so 2250 ms can be compared without a tolerance.
TEST_F(ViewsFixture, PlanAndSpatialViewsGoToTheirOwnCameraEntries) {
  project->GetViews().push_back(view_at(1.0, 3.0, false));
  project->GetViews().push_back(view_at(2.0, 5.0, true));
  project->GetViews()[1].parameters["interpolation_time"] = 2.25f;
  manager.ApplyViewAt(0, true, false);
  manager.ApplyViewAt(1, false, false);
  CameraView plan, spatial;
  ASSERT_TRUE(canvas.Camera().FindView(L"default", plan));
  ASSERT_TRUE(canvas.Camera().FindView(L"default_3d", spatial));
  EXPECT_DOUBLE_EQ(plan.zoom, 3.0);
  EXPECT_DOUBLE_EQ(spatial.zoom, 5.0);
  EXPECT_DOUBLE_EQ(spatial.interpolation_time, 2250.0);
  // The camera's reset to its default view returns to the last one applied.
  canvas.Camera().RestoreView(L"elsewhere");
  // The camera is first sent to zoom 9, so that the return to zoom 5 can be seen.
  canvas.Camera().SetTargetView(view_at(9.0, 9.0, false));
  draw_frame(canvas);
  canvas.ResetCamera(true, false);
  draw_frame(canvas);
  EXPECT_DOUBLE_EQ(canvas.Camera().GetCurrentView().zoom, 5.0);
}

// The canvas shows step 2 with the slider at 0.9, and the view holds step 4 and slider 0.1.
// ApplyView remembers step 2, selects step 4, then goes back to step 2. Its slider value is read
// after the view's was set, so 0.1 is what remains.
TEST_F(ViewsFixture, APlayedViewTravelsToItsSliderAndKeepsTheStepShown) {
  results.manager->SetCurrent(1, 2);
  canvas.SetMode(4, false);
  canvas.SetModeSliderPosition(0.9f);
  View v = view_at(4.0, 8.0, false);
  v.simulation = 1;
  v.dynamic_step = 4;
  v.alpha_value = 0.1f;
  project->GetViews().push_back(v);

  manager.ApplyViewAt(0, false, false);

  EXPECT_EQ(results.manager->GetSimulationIndex(), 1);
  EXPECT_EQ(results.manager->GetStepIndex(), 2);
  EXPECT_FLOAT_EQ(canvas.GetModeSliderPosition(), 0.1f);
  // The camera is on its way: the target is the view, the transition has
  // only begun.
  EXPECT_DOUBLE_EQ(canvas.Camera().GetTargetView().zoom, 8.0);
  EXPECT_DOUBLE_EQ(canvas.Transition().fraction, 0.0);
}

TEST_F(ViewsFixture, AViewOfAMissingSimulationLeavesTheCurrentOneAlone) {
  // With two simulations, 2 is the first index past the end. The other two values turn negative
  // when converted to int, so a signed comparison would wrongly take them as below the count.
  for (std::uint32_t missing : {2u, 0x80000000u, 0xFFFFFFFFu}) {
    results.manager->SetCurrent(1, 1);
    View v = view_at(0.0, 2.0, false);
    v.simulation = missing;
    v.dynamic_step = 0;
    // The list is replaced by one view in each round, so index 0 is the view just built.
    project->GetViews().assign(1, v);
    manager.ApplyViewAt(0, true, false);
    EXPECT_EQ(results.manager->GetSimulationIndex(), 1) << missing;
    EXPECT_EQ(results.manager->GetStepIndex(), 1) << missing;
  }
}

// The view asks for an expanded viewport, so a call to the window would change both the counter
// and the flag. Its rendering settings are real ones, taken from the current simulation.
TEST_F(ViewsFixture, AReportPictureLeavesTheWindowAlone) {
  View v = view_at(0.0, 2.0, false);
  v.viewport_expanded = true;
  v.rendering_settings = results.manager->GetCurrentRenderingSettings()->GetParameterMap();
  project->GetViews().push_back(v);
  manager.ApplyViewAt(0, true, true);
  EXPECT_TRUE(applied.empty());
  EXPECT_EQ(window.viewportCalls, 0);
  EXPECT_FALSE(window.maximized);
}

TEST_F(ViewsFixture, TheViewsRenderingSettingsReachTheResultView) {
  auto rendering = results.manager->GetCurrentRenderingSettings();
  ASSERT_TRUE(rendering);
  View v = view_at(0.0, 2.0, false);
  v.rendering_settings = rendering->GetParameterMap();
  // The key belongs to this test, so a 7 found later can only come from the view. The settings
  // object was fetched before the view is applied, which shows that this same object is changed in
  // place.
  v.rendering_settings["marker_of_this_view"] = 7;
  project->GetViews().push_back(v);
  manager.ApplyViewAt(0, true, false);
  EXPECT_EQ(ci::parameter_value<int>("marker_of_this_view", rendering->GetParameterMap()), 7);

  View captured;
  manager.CaptureCurrentView(captured);
  EXPECT_EQ(ci::parameter_value<int>("marker_of_this_view", captured.rendering_settings), 7);
}

// Views 0 and 2 are playable. Start 1 moves on to 2, while start 3 finds two marked views and
// gives -1 instead of going back to 0. Start 5 equals the list's size and -1 lies below it, and
// both give -1.
TEST_F(ViewsFixture, FindNextPlayableViewSkipsMarkedViewsAndNeverWraps) {
  for (bool skip : {false, true, false, true, true}) {
    View v;
    v.parameters["skip_on_play"] = skip;
    project->GetViews().push_back(v);
  }
  const std::pair<int, int> cases[] = {{0, 0}, {1, 2}, {2, 2}, {3, -1}, {4, -1}, {5, -1}, {-1, -1}};
  for (const auto& [start, expected] : cases) EXPECT_EQ(manager.FindNextPlayableView(start), expected) << start;
}

TEST_F(ViewsFixture, SetCurrentSimulationWithinTheAvailableOnes) {
  const std::pair<int, int> cases[] = {{1, 1}, {-3, 0}, {2, 0}, {9, 0}};
  // Every round starts again from simulation 0, so the 0 expected for 2 and 9 means that the call
  // was ignored. For -3 it comes from raising the index to 0.
  for (const auto& [index, expected] : cases) {
    results.manager->SetCurrent(0, -1);
    manager.SetCurrentSimulation(index);
    EXPECT_EQ(results.manager->GetSimulationIndex(), expected) << index;
    EXPECT_EQ(results.manager->GetStepIndex(), -1);
  }
}

TEST_F(ViewsFixture, CaptureThenPopReturnsToTheCapturedView) {
  // A capture reads the camera's current view, not its target, so the move is ended and a frame
  // drawn before anything is captured.
  canvas.Camera().SetTargetView(view_at(2.0, 3.0, false));
  canvas.StopCameraAnimation();
  draw_frame(canvas);
  canvas.SetMode(6, false);
  canvas.SetModeSliderPosition(0.4f);
  canvas.SetModeOption(1);
  labels->SetVisibleLayers({false, true});
  results.manager->SetCurrent(1, 4);
  window.maximized = true;

  View captured;
  manager.CaptureCurrentView(captured);
  std::wstring name;
  ASSERT_TRUE(captured.GetName(name));
  EXPECT_EQ(name, L"view");
  EXPECT_EQ(captured.view_mode, 6);
  EXPECT_FLOAT_EQ(captured.alpha_value, 0.4f);
  EXPECT_EQ(captured.mode_option, 1);
  EXPECT_DOUBLE_EQ(captured.zoom, 3.0);
  EXPECT_EQ(captured.label_layers_visibility, (std::vector<bool>{false, true}));
  EXPECT_EQ(captured.simulation, 1u);
  EXPECT_EQ(captured.dynamic_step, 4);
  EXPECT_TRUE(captured.viewport_expanded);

  manager.PushCurrentView();
  project->GetViews().push_back(view_at(7.0, 9.0, true));
  // Applying a view from the list leaves the history untouched, so the pushed view is still the
  // only entry. This step and the next change camera, mode and simulation, which gives PopView
  // something to bring back.
  manager.ApplyViewAt(0, true, true);
  results.manager->SetCurrent(0, -1);
  EXPECT_EQ(manager.HistorySize(), 1u);

  manager.PopView(true, false);
  EXPECT_EQ(manager.HistorySize(), 0u);
  EXPECT_EQ(canvas.GetMode(), 6);
  draw_frame(canvas);
  EXPECT_DOUBLE_EQ(canvas.Camera().GetCurrentView().zoom, 3.0);
  EXPECT_EQ(results.manager->GetSimulationIndex(), 1);
  EXPECT_EQ(results.manager->GetStepIndex(), 4);

  // An empty history: nothing at all.
  canvas.SetMode(2, false);
  manager.PopView(true, false);
  EXPECT_EQ(canvas.GetMode(), 2);
}

TEST_F(ViewsFixture, TheReportLookIsPlainAndRestoredExactly) {
  const ci::ParameterMap before = settings->parameters;
  manager.SetReportRenderingSettings();
  // Both references point into the map of the report look, so they are read before
  // RestoreRenderingSettings replaces its contents.
  const ci::ParameterMap& colours = *settings->Group("color");
  const ci::ParameterMap& grid = *settings->Group("grid_and_axis");
  ci::math::vec4<float> background;
  ASSERT_TRUE(ci::get_parameter_vec4f("background", colours, background));
  EXPECT_EQ(background, (ci::math::vec4<float>(1.f, 1.f, 1.f, 1.f)));
  EXPECT_FALSE(ci::parameter_bool("grid_visible", grid));
  EXPECT_FALSE(ci::parameter_bool("axis_visible", grid));
  // A change made while the look is in force is lost.
  ci::set_parameter("grid_visible", *settings->Group("grid_and_axis"), true);
  manager.RestoreRenderingSettings();
  EXPECT_TRUE(same_settings(settings->parameters, before));

  // Restoring without a look in force keeps the settings.
  manager.RestoreRenderingSettings();
  EXPECT_TRUE(same_settings(settings->parameters, before));
}

}  // namespace
}  // namespace Ombrelquasite
