// The canvas's handlers with toolkit events sent straight to the window: the
// router's answers reach the window (capture, status events to the parent,
// key propagation, refusal boxes through the prompter, the cancel callback).
#include "app/canvas/gl/gl_canvas.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "app/canvas/gl/testing/gl_test_window.h"
#include "app/editors/testing/areas_editor.h"
#include "app/editors/testing/lines_editor.h"
#include "app/gui/simulator_event.h"
#include "app/startup/settings.h"

namespace Ombrelquasite {
namespace {

using ci::geometry::testing::ManualClock;
using P = ci::math::vec2<double>;

constexpr int kW = 400, kH = 300;

// The canvas's parent: keeps the status events and the key presses that
// travel up to it.
class RecordingParent : public wxPanel {
 public:
  explicit RecordingParent(wxWindow* parent) : wxPanel(parent) {
    Bind(EVT_SIMULATOR, [this](SimulatorEvent& e) { events.push_back(e.Data()); });
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) { keys.push_back(e.GetKeyCode()); });
  }
  std::vector<SimulatorEventData> events;
  std::vector<int> keys;
};

class RecordingPrompter : public VexalmorinthapelWidgets::Prompter {
 public:
  void Message(const std::wstring& text, const std::wstring& caption) override {
    messages.push_back({text, caption});
    capturedDuringBox = capturedDuringBox || (window && window->HasCapture());
  }
  bool Question(const std::wstring&, const std::wstring&) override { return false; }
  std::vector<std::pair<std::wstring, std::wstring>> messages;
  wxWindow* window = nullptr;
  bool capturedDuringBox = false;
};

// An areas editor whose press refuses with `error`.
class RefusingAreas : public ci::geometry::AreasGUIManager {
 public:
  using Base = ci::geometry::AreasGUIManager;
  using Base::Base;
  bool OnLeftDown(const point3&, double) override { throw static_cast<OperationError>(error); }
  int error = SelfIntersection;
};

// A 400 x 300 canvas under a recording parent, with the program's settings,
// the SI units, a construction editor over an empty drawing and a refusing
// areas editor.
class CanvasInput : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "canvas input test", wxDefaultPosition, wxSize(kW + 40, kH + 60));
    parent = new RecordingParent(frame);
    const std::vector<int> attributes = make_gl_attributes(1, 16, 4);
    canvas = new GLCanvas(parent, wxID_ANY, attributes.data(), wxDefaultPosition, wxSize(kW, kH), 0, "canvas");
    canvas->SetResourceFolder(std::filesystem::path(OMBREL_BINARY_DIR).wstring());
    canvas->SetRenderingSettings(std::make_shared<ci::ParameterMap>(Settings().parameters));
    auto units = std::make_shared<ci::UnitsManager>();
    units->SetSystem(L"SI");
    canvas->SetUnitsManager(units);
    lines = ci::geometry::testing::make_project_lines_graph();
    construction = ci::geometry::testing::make_lines_editor(lines, clock);
    areas = ci::geometry::testing::make_cyclic_editor<RefusingAreas>(
        lines, ci::geometry::testing::make_cyclic_graph<ci::geometry::testing::AreasGraphT>(), clock);
    canvas->SetConstructionManager(construction);
    canvas->SetAreasManager(areas);
    prompter = std::make_shared<RecordingPrompter>();
    prompter->window = canvas;
    canvas->SetPrompter(prompter);
    canvas->SetRightClickCallback([this] { ++cancels; });
    frame->Show();
    for (int i = 0; i < 40 && !canvas->IsShownOnScreen(); ++i) testing::pump_events();
    canvas->SetSize(kW, kH);
    testing::pump_events();
    canvas->Reset();
    for (int i = 0; i < 40 && !canvas->IsGLInitialized(); ++i) Paint();
    ASSERT_TRUE(canvas->IsGLInitialized());
    // One millimetre per pixel, pixel (200, 150) showing world (1.25, 0.5).
    ShowCentre(0, 0);
    const auto at = canvas->Camera().ScreenToWorld2D(200, 150);
    ShowCentre(1.25 - at.x, 0.5 - at.y);
    Deliver();
    parent->events.clear();
  }
  void TearDown() override {
    if (canvas->HasCapture()) canvas->ReleaseMouse();
    frame->Destroy();
  }
  void ShowCentre(double x, double y) {
    canvas->Camera().SetTargetView(CameraView(x, y, 0, 2.5, 0, 0, 0, 0, false));
    Paint();
  }
  void Paint() {
    canvas->Refresh(false);
    canvas->Update();
    testing::pump_events();
  }
  // Delivers the events queued for the parent.
  void Deliver() {
    testing::pump_events();
    wxTheApp->ProcessPendingEvents();
  }
  // Sends a mouse event of `type` at (x, y); true when a handler took it.
  bool Mouse(wxEventType type, int x, int y, bool leftHeld = false, bool rightHeld = false, int wheel = 0) {
    wxMouseEvent e(type);
    e.SetEventObject(canvas);
    e.SetPosition(wxPoint(x, y));
    e.SetLeftDown(leftHeld);
    e.SetRightDown(rightHeld);
    e.m_wheelRotation = wheel;
    e.m_wheelDelta = 120;
    return canvas->ProcessWindowEvent(e);
  }
  bool Key(wxEventType type, int code) {
    wxKeyEvent e(type);
    e.SetEventObject(canvas);
    e.m_keyCode = code;
    return canvas->ProcessWindowEvent(e);
  }

  wxFrame* frame = nullptr;
  RecordingParent* parent = nullptr;
  GLCanvas* canvas = nullptr;
  ManualClock clock;
  std::shared_ptr<ci::geometry::testing::LinesGraphT> lines;
  std::shared_ptr<ci::geometry::LinesGUIManager> construction;
  std::shared_ptr<RefusingAreas> areas;
  std::shared_ptr<RecordingPrompter> prompter;
  int cancels = 0;
};

// Every motion queues two status events for the parent: the cursor in the
// user's units in field 0, the construction editor's text (or nothing) in
// field 1.
TEST_F(CanvasInput, MotionPostsTwoStatusEventsToTheParent) {
  Mouse(wxEVT_MOTION, 200, 150);
  Deliver();
  ASSERT_EQ(parent->events.size(), 2u);
  EXPECT_EQ(parent->events[0].kind, kEventStatusText);
  EXPECT_EQ(parent->events[0].number, 0);
  EXPECT_EQ(parent->events[0].text, L"1250.00 mm; 500.00 mm");
  EXPECT_EQ(parent->events[1].kind, kEventStatusText);
  EXPECT_EQ(parent->events[1].number, 1);
  EXPECT_EQ(parent->events[1].text, L"");

  // A line being drawn: the editor's length text goes to field 1.
  construction->SetTool(ci::geometry::LinesGUIManager::LineTool);
  Mouse(wxEVT_LEFT_DOWN, 200, 150);
  Mouse(wxEVT_LEFT_UP, 200, 150);
  parent->events.clear();
  Mouse(wxEVT_MOTION, 250, 150, false);
  Deliver();
  ASSERT_EQ(parent->events.size(), 2u);
  EXPECT_FALSE(construction->statusText.empty());
  EXPECT_EQ(parent->events[1].text, construction->statusText);
}

// Right releases under 5 pixels from the press are clicks: an untaken click
// steps the ruler back, or else cancels every tool; a drag does neither.
TEST_F(CanvasInput, RightClicksDragsAndTheRuler) {
  // A right press during a left gesture does nothing.
  Mouse(wxEVT_RIGHT_DOWN, 100, 100, /*leftHeld=*/true);
  EXPECT_EQ(canvas->Camera().GetMotionMode(), Camera2DGUIManager::kMotionNone);
  EXPECT_FALSE(canvas->HasCapture());

  canvas->Controller().rulerState = 2;
  Mouse(wxEVT_RIGHT_DOWN, 100, 100);
  EXPECT_EQ(canvas->Camera().GetMotionMode(), Camera2DGUIManager::kMotionPan);
  Mouse(wxEVT_RIGHT_UP, 103, 104);  // 5 px: a drag
  EXPECT_FALSE(canvas->HasCapture());
  EXPECT_EQ(canvas->Controller().rulerState, 2);
  EXPECT_EQ(cancels, 0);

  Mouse(wxEVT_RIGHT_DOWN, 100, 100);
  Mouse(wxEVT_RIGHT_UP, 104, 102);  // 4.5 px: a click
  EXPECT_EQ(canvas->Controller().rulerState, 1);
  EXPECT_EQ(cancels, 0);
  Mouse(wxEVT_RIGHT_DOWN, 100, 100);
  Mouse(wxEVT_RIGHT_UP, 100, 100);
  EXPECT_EQ(cancels, 1);

  // With a zoom rectangle armed the cancel runs twice.
  canvas->StartZoomRectangle();
  Mouse(wxEVT_RIGHT_DOWN, 100, 100);
  Mouse(wxEVT_RIGHT_UP, 100, 100);
  EXPECT_EQ(cancels, 3);
}

// Q, A and W stay with the canvas; every other key travels up to the main
// window. X sets the active editor's axis constraint while held.
TEST_F(CanvasInput, KeysAreConsumedOrPassedUp) {
  EXPECT_TRUE(Key(wxEVT_KEY_DOWN, 'Q'));
  EXPECT_TRUE(Key(wxEVT_KEY_DOWN, 'W'));
  EXPECT_TRUE(parent->keys.empty());
  Key(wxEVT_KEY_DOWN, 'E');
  Key(wxEVT_KEY_DOWN, WXK_ESCAPE);
  Key(wxEVT_KEY_DOWN, 'X');
  EXPECT_EQ(parent->keys, (std::vector<int>{'E', WXK_ESCAPE, 'X'}));
  EXPECT_EQ(construction->axisConstraint, 1);
  Key(wxEVT_KEY_UP, 'X');
  EXPECT_EQ(construction->axisConstraint, 0);
  EXPECT_TRUE(canvas->Camera().IsKeyDown('W'));
  Key(wxEVT_KEY_UP, 'W');
  EXPECT_FALSE(canvas->Camera().IsKeyDown('W'));
}

// A refused edit shows the "Error" box through the prompter and ends the
// event; in the areas mode it used to escape the handler.
TEST_F(CanvasInput, RefusalsGoThroughThePrompter) {
  canvas->SetMode(2, false);
  EXPECT_NO_THROW(Mouse(wxEVT_LEFT_DOWN, 100, 100));
  ASSERT_EQ(prompter->messages.size(), 1u);
  EXPECT_EQ(prompter->messages[0].first, L"Shape must not itersect itself. Operation aborted.");
  EXPECT_EQ(prompter->messages[0].second, L"Error");
  areas->error = 9;  // an unknown refusal is dropped silently
  EXPECT_NO_THROW(Mouse(wxEVT_LEFT_DOWN, 100, 100));
  EXPECT_EQ(prompter->messages.size(), 1u);
}

// A second polyline press on the same point is refused while the first
// press holds the capture: the box comes up with the pointer let go.
TEST_F(CanvasInput, RefusalBoxLetsTheCaptureGo) {
  construction->SetTool(ci::geometry::LinesGUIManager::PolylineTool);
  Mouse(wxEVT_LEFT_DOWN, 100, 100);
  Mouse(wxEVT_LEFT_UP, 100, 100);
  ASSERT_TRUE(canvas->HasCapture()) << "the polyline tool follows the mouse out of the window";
  Mouse(wxEVT_LEFT_DOWN, 100, 100);
  ASSERT_EQ(prompter->messages.size(), 1u);
  EXPECT_EQ(prompter->messages[0].first, L"Can't create line with zero dimensions. Operation aborted.");
  EXPECT_FALSE(prompter->capturedDuringBox);
}

// Presses outside the client area let the capture go and are skipped; a
// lost capture ends the camera motion.
TEST_F(CanvasInput, CaptureAndTheClientArea) {
  Mouse(wxEVT_RIGHT_DOWN, 100, 100);
  EXPECT_EQ(canvas->Camera().GetMotionMode(), Camera2DGUIManager::kMotionPan);
  EXPECT_FALSE(Mouse(wxEVT_LEFT_DOWN, -5, 100)) << "skipped";
  EXPECT_FALSE(canvas->HasCapture());
  wxMouseCaptureLostEvent lost(canvas->GetId());
  lost.SetEventObject(canvas);
  construction->PressAxisKey(ci::geometry::LinesGUIManager::VerticalOnly);
  canvas->ProcessWindowEvent(lost);
  EXPECT_EQ(canvas->Camera().GetMotionMode(), Camera2DGUIManager::kMotionNone);
  EXPECT_EQ(construction->axisConstraint, 0);
}

// The wheel at the zoom limit leaves the zoom and still updates the status.
TEST_F(CanvasInput, WheelAtTheLimitStillUpdatesTheStatus) {
  canvas->Camera().SetTargetView(CameraView(0, 0, 0, 170.0, 0, 0, 0, 0, false));
  Paint();
  parent->events.clear();
  Mouse(wxEVT_MOUSEWHEEL, 200, 150, false, false, 120);
  Paint();
  Deliver();
  EXPECT_EQ(canvas->Camera().GetCurrentView().zoom, 170.0);
  ASSERT_EQ(parent->events.size(), 2u);
  EXPECT_EQ(parent->events[0].number, 0);
}

}  // namespace
}  // namespace Ombrelquasite
