// Real X events (the XTEST extension through the toolkit's action
// simulator) on a canvas in a display of its own: the toolkit's event order
// for a press-drag-release and for a double click reaches the construction
// editor as the synthetic tests assume. Run under its own X server, so
// nothing else moves the pointer.
#include "app/canvas/gl/gl_canvas.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/canvas/gl/testing/gl_test_window.h"
#include "app/editors/testing/lines_editor.h"
#include "app/startup/settings.h"

namespace Ombrelquasite {
namespace {

using ci::geometry::LinesGUIManager;
using ci::geometry::testing::ManualClock;
using namespace std::chrono_literals;

class CountingPrompter : public VexalmorinthapelWidgets::Prompter {
 public:
  void Message(const std::wstring& text, const std::wstring&) override { messages.push_back(text); }
  bool Question(const std::wstring&, const std::wstring&) override { return false; }
  std::vector<std::wstring> messages;
};

class CanvasXEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    frame = new wxFrame(nullptr, wxID_ANY, "canvas x events", wxPoint(50, 50), wxSize(440, 360));
    const std::vector<int> attributes = make_gl_attributes(1, 16, 4);
    canvas = new GLCanvas(frame, wxID_ANY, attributes.data(), wxDefaultPosition, wxSize(400, 300), 0, "canvas");
    canvas->SetResourceFolder(std::filesystem::path(OMBREL_BINARY_DIR).wstring());
    canvas->SetRenderingSettings(std::make_shared<ci::ParameterMap>(Settings().parameters));
    lines = ci::geometry::testing::make_project_lines_graph();
    construction = ci::geometry::testing::make_lines_editor(lines, clock);
    construction->SetClock(nullptr);  // the real clock: a press held 250 ms is a drag
    canvas->SetConstructionManager(construction);
    prompter = std::make_shared<CountingPrompter>();
    canvas->SetPrompter(prompter);
    frame->Show();
    for (int i = 0; i < 40 && !canvas->IsShownOnScreen(); ++i) testing::pump_events();
    frame->Raise();
    testing::pump_events(200ms);
    canvas->Reset();
    for (int i = 0; i < 40 && !canvas->IsGLInitialized(); ++i) Paint();
    ASSERT_TRUE(canvas->IsGLInitialized());
    Paint();
  }
  void TearDown() override { frame->Destroy(); }
  void Paint() {
    canvas->Refresh(false);
    canvas->Update();
    testing::pump_events();
  }
  // Moves the real pointer over the canvas pixel (x, y).
  void MoveTo(int x, int y) {
    const wxPoint s = canvas->ClientToScreen(wxPoint(x, y));
    sim.MouseMove(s);
    testing::pump_events(100ms);
  }
  // The world point the canvas converts pixel (x, y) to.
  ci::math::vec2<double> World(int x, int y) {
    const auto p = canvas->Camera().ScreenToWorld2D(x, y);
    return {p.x, p.y};
  }
  bool HasArch(ci::math::vec2<double> a, ci::math::vec2<double> b) {
    const double tol = canvas->Camera().PixelsToWorld(2);
    auto near = [tol](const auto& n, ci::math::vec2<double> p) {
      return std::abs(n->position.x - p.x) < tol && std::abs(n->position.y - p.y) < tol;
    };
    for (auto* arch : lines->arches)
      if ((near(arch->startNode, a) && near(arch->endNode, b)) || (near(arch->startNode, b) && near(arch->endNode, a))) return true;
    return false;
  }

  wxUIActionSimulator sim;
  wxFrame* frame = nullptr;
  GLCanvas* canvas = nullptr;
  ManualClock clock;
  std::shared_ptr<ci::geometry::testing::LinesGraphT> lines;
  std::shared_ptr<LinesGUIManager> construction;
  std::shared_ptr<CountingPrompter> prompter;
};

// Press, move, hold for 250 ms and release: one line from the press to the
// release.
TEST_F(CanvasXEvents, PressDragReleaseDrawsALine) {
  construction->SetTool(LinesGUIManager::LineTool);
  MoveTo(100, 100);
  sim.MouseDown();
  testing::pump_events(50ms);
  MoveTo(250, 180);
  testing::pump_events(250ms);
  sim.MouseUp();
  testing::pump_events(100ms);
  EXPECT_TRUE(HasArch(World(100, 100), World(250, 180)));
  EXPECT_EQ(lines->arches.size(), 1u);
  EXPECT_TRUE(prompter->messages.empty());
  EXPECT_FALSE(canvas->HasCapture());
}

// Two clicks and a double click: the double click's first press adds the
// last point and the double click finishes the polyline, with no refusal
// from a second press on the same spot.
TEST_F(CanvasXEvents, DoubleClickFinishesAPolyline) {
  construction->SetTool(LinesGUIManager::PolylineTool);
  MoveTo(80, 80);
  sim.MouseClick();
  testing::pump_events(300ms);  // apart from the next click, so no double click
  MoveTo(200, 80);
  sim.MouseClick();
  testing::pump_events(300ms);
  MoveTo(200, 200);
  sim.MouseDblClick();
  testing::pump_events(300ms);
  EXPECT_TRUE(prompter->messages.empty()) << (prompter->messages.empty() ? "" : wxString(prompter->messages[0]));
  EXPECT_TRUE(HasArch(World(80, 80), World(200, 80)));
  EXPECT_TRUE(HasArch(World(200, 80), World(200, 200)));
  EXPECT_EQ(lines->arches.size(), 2u);
  EXPECT_EQ(construction->step, 0) << "the polyline is finished";
}

}  // namespace
}  // namespace Ombrelquasite
