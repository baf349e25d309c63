// The main window's canvas under a display: a mouse motion over it reaches
// the window's status bar through the event queue (the cursor in the user's
// units in field 0, field 1 emptied).
#include <gtest/gtest.h>

#include <wx/statusbr.h>

#include "app/canvas/gl/gl_canvas.h"
#include "app/canvas/gl/testing/gl_test_window.h"
#include "app/gui/testing/shown_main_frame.h"

namespace Ombrelquasite {
namespace {

TEST(MainCanvasInput, MotionShowsTheCursorInTheStatusBar) {
  testing::ShownMainFrame shown;
  MainFrame* frame = shown.frame;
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
}

}  // namespace
}  // namespace Ombrelquasite
