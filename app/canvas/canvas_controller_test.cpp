#include "app/canvas/canvas_controller.h"

#include <gtest/gtest.h>

#include "app/editors/testing/areas_editor.h"
#include "app/editors/testing/lines_editor.h"
#include "app/startup/settings.h"

namespace Ombrelquasite {
namespace {

using ci::geometry::testing::ManualClock;
using P = ci::math::vec2<double>;

class FakeHost : public CanvasWindowHost {
 public:
  void StartTimer() override {
    running = true;
    ++starts;
  }
  void StopTimer() override { running = false; }
  bool IsTimerRunning() const override { return running; }
  bool IsFrozen() const override { return frozen; }
  void Refresh() override { ++refreshes; }
  bool running = false, frozen = false;
  int starts = 0, refreshes = 0;
};

// A controller over a construction of two rectangles (0,0)-(2,1), an areas
// editor with one filled area of thickness 0.3, an elements editor with no
// element, the program's settings and an 800 x 600 viewport.
class Controller : public ::testing::Test {
 protected:
  Controller() : c(&host) {
    auto lines = ci::geometry::testing::make_project_lines_graph();
    ci::geometry::testing::add_rect_lines(*lines, 0, 0, 2, 1);
    c.editors.construction = ci::geometry::testing::make_lines_editor(lines, clock);
    auto areasGraph = ci::geometry::testing::make_cyclic_graph<ci::geometry::testing::AreasGraphT>();
    c.editors.areas = ci::geometry::testing::make_cyclic_editor<ci::geometry::AreasGUIManager>(lines, areasGraph, clock);
    c.editors.areas->FillRegionAt(P(1, 0.5), ci::geometry::testing::material_named(L"wall", 0, 0.3));
    c.editors.elements = ci::geometry::testing::make_cyclic_editor<ci::geometry::Graph2DElementsGUIManager>(
        lines, ci::geometry::testing::make_cyclic_graph<ci::geometry::testing::ElementsGraphT>(), clock);
    c.Camera().SetViewportSize(800, 600);
    c.SetRenderingSettings(std::make_shared<ci::ParameterMap>(Settings().parameters));
  }
  FakeHost host;
  ManualClock clock;
  CanvasController c;
};

// Entering a plan-only mode with a reset acts on the view being left: from a
// 3-D temperature view, "Triangulation" returns to the 2-D default, while
// another result view keeps the 3-D camera. Error areas go either way.
TEST_F(Controller, ModeChangeResetsTheViewBeingLeft) {
  c.SetMode(4, false);
  c.ResetCamera(true, false);
  ASSERT_TRUE(c.Camera().GetTargetView().is3d);
  c.errorAreas[3] = L"zero conductivity";
  c.SetMode(5, true);
  EXPECT_TRUE(c.Camera().GetTargetView().is3d);
  EXPECT_TRUE(c.errorAreas.empty());
  c.SetMode(11, true);
  EXPECT_FALSE(c.Camera().GetTargetView().is3d);
  EXPECT_EQ(c.GetMode(), 11);

  // The active editor follows the mode; a mode outside the table changes
  // nothing but the error areas.
  c.SetMode(2, false);
  EXPECT_EQ(c.GetActiveManager(), c.editors.areas.get());
  c.SetMode(0, false);
  EXPECT_EQ(c.GetActiveManager(), c.editors.construction.get());
  c.SetMode(14, true);
  c.SetMode(-1, false);
  EXPECT_EQ(c.GetMode(), 0);
  EXPECT_EQ(c.GetActiveManager(), c.editors.construction.get());
}

// A new project: mode 0, depth extents unknown again, the camera fitted to
// the construction lines with margin 1.
TEST_F(Controller, ResetFitsTheConstruction) {
  c.SetMode(2, false);
  c.ZoomToExtents(false, 1.0);
  EXPECT_DOUBLE_EQ(c.GetDepthExtents()[2], 0.3);
  c.highlightedMaterial = &c;
  c.Reset();
  EXPECT_EQ(c.GetMode(), 0);
  EXPECT_EQ(c.highlightedMaterial, nullptr);
  for (double d : c.GetDepthExtents()) EXPECT_EQ(d, -1.0);
  EXPECT_DOUBLE_EQ(c.Camera().GetTargetView().center.x, 1.0);
  EXPECT_DOUBLE_EQ(c.Camera().GetTargetView().center.y, 0.5);
  EXPECT_NEAR(c.Camera().GetTargetView().zoom, 0.5 * kFitMargin, 1e-12);
  EXPECT_FALSE(host.running);
}

// After a transform the view keeps the drawing in sight: a drawing moved
// 1 km (or turned across the view's edge) is fitted as zoom to extents
// fits it; one moved within the view, or a 3-D view's drawing, keeps or
// gets the fit without a jump elsewhere.
TEST_F(Controller, KeepSceneInViewFitsADrawingMovedOutOfSight) {
  c.SetMode(0, false);
  c.ZoomToExtents(false, 1.2);
  const CameraView fitted = c.Camera().GetTargetView();
  EXPECT_FALSE(c.KeepSceneInView()) << "the drawing is in sight";
  EXPECT_EQ(c.Camera().GetTargetView().zoom, fitted.zoom);

  struct Case {
    const char* what;
    double x0, y0, x1, y1;
    bool fitted;
  };
  const Case cases[] = {
      {"moved 10 mm", 0.01, 0, 2.01, 1, false},
      {"moved 1 km", 1000, 1000, 1002, 1001, true},
      {"moved -1 km", -1000, 0, -998, 1, true},
      {"turned by 90 degrees about the origin", -1, 0, 0, 2, true},
      {"scaled by 10", 0, 0, 20, 10, true},
  };
  for (const Case& m : cases) {
    SCOPED_TRACE(m.what);
    c.Camera().SetTargetView(fitted);
    auto lines = ci::geometry::testing::make_project_lines_graph();
    ci::geometry::testing::add_rect_lines(*lines, m.x0, m.y0, m.x1, m.y1);
    c.editors.construction = ci::geometry::testing::make_lines_editor(lines, clock);
    EXPECT_EQ(c.KeepSceneInView(), m.fitted);
    const CameraView& v = c.Camera().GetTargetView();
    if (!m.fitted) {
      EXPECT_EQ(v.center.x, fitted.center.x);
      EXPECT_EQ(v.zoom, fitted.zoom);
      continue;
    }
    EXPECT_DOUBLE_EQ(v.center.x, (m.x0 + m.x1) / 2);
    EXPECT_DOUBLE_EQ(v.center.y, (m.y0 + m.y1) / 2);
    EXPECT_TRUE(plan_view_shows(v, 800, 600, {m.x0, m.y0, 0}, {m.x1, m.y1, 0}));
  }
  c.SetMode(2, false);
  c.ResetCamera(true, false);
  ASSERT_TRUE(c.Camera().GetTargetView().is3d);
  EXPECT_TRUE(c.KeepSceneInView()) << "a 3-D view is fitted";
}

// Zoom to extents per mode: the margin grows the box before the camera's own
// fit; modes without a scene leave the camera alone; the areas mode gives its
// depth extent from the thickest area, the lines and elements modes keep -1.
TEST_F(Controller, ZoomToExtentsPerMode) {
  c.SetMode(0, false);
  c.ZoomToExtents(false, 1.05);
  EXPECT_NEAR(c.Camera().GetTargetView().zoom, kFitMargin / 2.2, 1e-12);
  EXPECT_EQ(c.GetDepthExtents()[0], -1.0);
  ci::math::vec3<double> mn, mx;
  c.SetMode(2, false);
  ASSERT_TRUE(c.SceneBounds(mn, mx, false));
  EXPECT_EQ(mx.z, 0.3);
  EXPECT_EQ(mn.x, 0.0);
  EXPECT_EQ(mx.x, 2.0);

  // The elements page with no element yet fits the construction it draws
  // (it used to find no scene and leave the camera where it was).
  c.SetMode(1, false);
  c.Camera().ZoomIn();
  c.ZoomToExtents(false, 1.0);
  EXPECT_NEAR(c.Camera().GetTargetView().zoom, 0.5 * kFitMargin, 1e-12);
  EXPECT_DOUBLE_EQ(c.Camera().GetTargetView().center.x, 1.0);
  EXPECT_DOUBLE_EQ(c.Camera().GetTargetView().center.y, 0.5);
  EXPECT_EQ(c.GetDepthExtents()[1], -1.0);

  for (int mode : {7, 8, 12}) {
    c.SetMode(mode, false);
    const double zoom = c.Camera().GetTargetView().zoom;
    c.Camera().ZoomIn();
    const double zoomed = c.Camera().GetTargetView().zoom;
    c.ZoomToExtents(true, 1.05);
    EXPECT_EQ(c.Camera().GetTargetView().zoom, zoomed) << mode;
    EXPECT_NE(zoomed, zoom);
    EXPECT_FALSE(c.SceneBounds(mn, mx, false)) << mode;
  }
  // Without an editor there is no scene either.
  c.editors.construction.reset();
  c.SetMode(0, false);
  EXPECT_FALSE(c.SceneBounds(mn, mx, false));
}

// The 3-D toggle in a result view creates "default_3d", starts the timer and
// blends the render state: grid and axes fade into the background, the
// specular light comes up. With 800 ms the 40th tick reaches the target and
// the 41st ends the transition, whatever the real time between ticks.
TEST_F(Controller, ToggleTo3DAnimatesFortyTicks) {
  c.SetMode(4, false);
  CameraView v;
  ASSERT_FALSE(c.Camera().FindView(L"default_3d", v));
  c.ResetCamera(true, true);
  EXPECT_TRUE(c.Camera().FindView(L"default_3d", v));
  EXPECT_TRUE(host.running);
  EXPECT_EQ(c.Transition().fraction, 0.0);
  const Settings defaults;
  ci::math::vec4<float> background;
  ASSERT_TRUE(ci::get_parameter_vec4f("background", *defaults.Group("color"), background));
  EXPECT_EQ(c.Transition().targetState.gridColour, background);
  EXPECT_EQ(c.Transition().targetState.specularColour, (ci::math::vec4<float>{0.3f, 0.3f, 0.3f, 0.f}));

  for (int tick = 1; tick <= 40; ++tick) {
    c.OnTimerTick();
    ASSERT_TRUE(host.running) << tick;
  }
  EXPECT_EQ(c.Transition().fraction, 1.0);
  EXPECT_EQ(c.Transition().currentState, c.Transition().targetState);
  c.OnTimerTick();
  EXPECT_FALSE(host.running);
  EXPECT_EQ(c.Camera().GetTargetView().interpolation_time, kDefaultInterpolationTime);
}

// A frozen window pauses a transition; a tick that arrives inside a frame
// asks for no repaint.
TEST_F(Controller, FrozenOrPaintingTicks) {
  c.SetMode(5, false);
  c.ResetCamera(true, true);
  host.frozen = true;
  c.OnTimerTick();
  EXPECT_EQ(c.Transition().elapsed, 0.0);
  host.frozen = false;
  const int before = host.refreshes;
  c.rendering = true;
  c.OnTimerTick();
  EXPECT_EQ(c.Transition().elapsed, 20.0);
  EXPECT_EQ(host.refreshes, before);
  c.rendering = false;
  c.OnTimerTick();
  EXPECT_EQ(host.refreshes, before + 1);
}

// Stopping the interaction ends the transition at its target, the ruler and
// the highlight, and releases the camera's modifier keys.
TEST_F(Controller, StopInteractionEndsEverything) {
  c.SetMode(4, false);
  c.ResetCamera(true, true);
  c.OnTimerTick();
  c.rulerState = 2;
  c.highlightedMaterial = &host;
  c.Camera().SetMotionMode(Camera2DGUIManager::kMotionZoomRectangle);
  c.StopInteraction();
  EXPECT_FALSE(host.running);
  EXPECT_EQ(c.Transition().fraction, 1.0);
  EXPECT_EQ(c.rulerState, 0);
  EXPECT_EQ(c.highlightedMaterial, nullptr);
  EXPECT_EQ(c.Camera().GetMotionMode(), Camera2DGUIManager::kMotionNone);
}

// The slider position and option are kept per mode.
TEST_F(Controller, SlidersAndOptionsPerMode) {
  c.SetMode(4, false);
  c.SetModeSliderPosition(0.25f);
  c.SetModeOption(2);
  c.SetMode(6, false);
  EXPECT_EQ(c.GetModeSliderPosition(), 1.0f);
  EXPECT_EQ(c.GetModeOption(), 0);
  c.SetMode(4, false);
  EXPECT_EQ(c.GetModeSliderPosition(), 0.25f);
  EXPECT_EQ(c.GetModeOption(), 2);
}

// The areas editor filled on a worker during a task: nothing is drawn or
// told while the model is busy; the end of the busy state rebuilds the
// drawing and tells the listeners once.
TEST_F(Controller, EndOfBusyStateCatchesUpOnWorkerEdits) {
  auto& areas = *c.editors.areas;
  auto lines = areas.linesGraph;
  ci::geometry::testing::add_rect_lines(*lines, 3, 0, 4, 1);
  int changes = 0;
  areas.AddChangeCallback([&] { ++changes; });
  areas.rendering.Update();
  ASSERT_EQ(areas.rendering.batches.size(), 1u);
  c.SetModelBusy(true);
  {
    ci::geometry::WorkerEditScope worker({&areas});
    ASSERT_TRUE(areas.FillRegionAt(P(3.5, 0.5), ci::geometry::testing::material_named(L"tile")));
  }
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(areas.rendering.dirty);
  c.SetModelBusy(false);
  EXPECT_FALSE(c.modelBusy);
  EXPECT_EQ(changes, 1);
  areas.rendering.Update();
  EXPECT_EQ(areas.rendering.batches.size(), 2u);
  EXPECT_FALSE(c.editors.ApplyWorkerEdits()) << "nothing left";
}

// A run's canvas keeps showing the section: the busy state begins with a
// copy of the construction lines and their box, which the frames draw
// while the worker edits the graphs, and ends without it. A second begin
// while busy keeps the first copy (the worker may be editing already).
TEST_F(Controller, BusyStateKeepsTheSectionAsDrawn) {
  c.SetMode(4, false);
  c.SetModelBusy(true);
  EXPECT_EQ(c.busySection.lines.size(), 8u) << "the rectangle's four lines";
  EXPECT_EQ(c.busySection.min.x, 0.0);
  EXPECT_EQ(c.busySection.min.y, 0.0);
  EXPECT_EQ(c.busySection.max.x, 2.0);
  EXPECT_EQ(c.busySection.max.y, 1.0);
  ci::geometry::testing::add_rect_lines(*c.editors.areas->linesGraph, 3, 0, 4, 1);
  c.SetModelBusy(true);
  EXPECT_EQ(c.busySection.lines.size(), 8u);
  c.SetModelBusy(false);
  EXPECT_TRUE(c.busySection.lines.empty());

  CanvasController alone(nullptr);
  alone.SetModelBusy(true);
  EXPECT_TRUE(alone.busySection.lines.empty()) << "no construction: nothing kept";
}

// Without settings the target state is not rebuilt, and no host at all is
// needed for the commands.
// Guards the results a running task writes: a tool reset while the next
// task of a run had started (a stage's end starting the simulation) read the
// simulator's result map on the GUI thread as the worker wrote it, and the
// window crashed walking it. While the model is busy the view leaves the
// results alone, and applies its step once the busy state ends.
TEST_F(Controller, BusyStateLeavesTheResultsToTheTask) {
  auto simulator = boost::make_shared<ci::heat_conduction_2d::SimulatorValidator>("simulator");
  simulator->GetParameterMap()["simulation_1"] = ci::ParameterMap{};
  c.editors.results = std::make_shared<ci::heat_conduction_2d::SimulationResultGUIManager>(
      nullptr, simulator, boost::make_shared<ci::DictionaryAlgorithmValidator>("construction"));
  int applied = 0;
  c.stepTimeSink = [&](double) { ++applied; };
  c.SetModelBusy(true);
  c.StopInteraction();
  EXPECT_EQ(applied, 0);
  c.SetModelBusy(false);
  EXPECT_EQ(applied, 1);
  c.StopInteraction();
  EXPECT_EQ(applied, 2);
}

TEST(CanvasControllerAlone, WorksWithoutHostOrSettings) {
  CanvasController c(nullptr);
  c.Camera().SetViewportSize(400, 300);
  c.SetMode(4, false);
  c.ResetCamera(true, true);
  EXPECT_EQ(c.Transition().targetState, CanvasViewState{});
  for (int i = 0; i < 41; ++i) c.OnTimerTick();
  EXPECT_EQ(c.Transition().fraction, 1.0);
  c.ZoomIn();
  c.Reset();
  EXPECT_EQ(c.GetMode(), 0);
}

}  // namespace
}  // namespace Ombrelquasite
