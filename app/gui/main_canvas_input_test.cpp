// The main window's canvas under a display: a mouse motion over it reaches
// the window's status bar through the event queue (the cursor in the user's
// units in field 0, field 1 emptied).
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <wx/statusbr.h>

#include "app/canvas/gl/gl_canvas.h"
#include "app/canvas/gl/testing/gl_test_window.h"
#include "app/gui/main_frame.h"
#include "app/project/project_data.h"
#include "app/settings.h"
#include "engine/core/units.h"

namespace Ombrelquasite {
namespace {

TEST(MainCanvasInput, MotionShowsTheCursorInTheStatusBar) {
  MainFrameArguments a;
  a.project = boost::make_shared<ProjectData>();
  a.project->Reset(true);
  a.settings = std::make_shared<Settings>();
  a.units = std::make_shared<ci::UnitsManager>();
  a.units->SetSystem(L"SI");
  a.programFolder = std::filesystem::path(OMBREL_BINARY_DIR).wstring();
  MainFrame* frame = new MainFrame(std::move(a));
  frame->SetSize(1000, 700);
  frame->Show();
  for (int i = 0; i < 40 && !frame->CanvasWindow()->IsShownOnScreen(); ++i) testing::pump_events();
  auto* canvas = dynamic_cast<GLCanvas*>(frame->CanvasWindow());
  ASSERT_NE(canvas, nullptr);
  frame->Canvas().Reset();
  for (int i = 0; i < 10; ++i) testing::pump_events();
  ASSERT_NE(frame->GetStatusBar(), nullptr);
  frame->GetStatusBar()->SetStatusText("before", 1);

  wxMouseEvent motion(wxEVT_MOTION);
  motion.SetEventObject(canvas);
  motion.SetPosition(wxPoint(40, 30));
  canvas->ProcessWindowEvent(motion);
  testing::pump_events();
  wxTheApp->ProcessPendingEvents();

  std::wstring x, y;
  canvas->FormatLength(canvas->mouseWorld.x, x);
  canvas->FormatLength(canvas->mouseWorld.y, y);
  EXPECT_NE(x.find(L" mm"), std::wstring::npos);
  EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0).ToStdWstring(), x + L"; " + y);
  EXPECT_EQ(frame->GetStatusBar()->GetStatusText(1), "");
  frame->Controller().ShutDown();
  delete frame;
}

}  // namespace
}  // namespace Ombrelquasite
