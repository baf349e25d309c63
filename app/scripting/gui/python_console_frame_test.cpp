#include "app/scripting/gui/python_console_frame.h"

#include <gtest/gtest.h>

#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "app/layouts/layout_tables.h"
#include "app/scripting/testing/fake_main_frame.h"
#include "app/scripting/testing/python_environment.h"
#include "app/testing/temp_folder.h"
#include "widgets/testing/scripted_prompter.h"
#include "widgets/wx/testing/event_pump.h"
#include "widgets/wx/testing/gui_test_environment.h"

namespace Ombrelquasite {
namespace {

using testing::eval_repr;
using testing::FakeMainFrame;
using testing::TempFolder;

// A main window whose simulation takes a while: the wait lets the toolkit
// handle events (a user's click on "Stop script") until the run ends.
struct SlowFrame : FakeMainFrame {
  std::function<void()> duringWait;
  bool simulating = false;
  void RequestSimulation() override {
    FakeMainFrame::RequestSimulation();
    simulating = true;
  }
  void WaitForTasks() override {
    FakeMainFrame::WaitForTasks();
    if (duringWait) duringWait();
    if (!simulating) return;
    simulating = false;
    VexalmorinthapelWidgets::testing::pump_events(std::chrono::milliseconds(400));
  }
};

struct ConsoleWindow {
  wxFrame* parent = new wxFrame(nullptr, wxID_ANY, "main");
  SlowFrame frame;
  ScriptSession session{[this](const std::wstring& t) { console->AppendOutput(t); }, &frame};
  VexalmorinthapelWidgets::testing::ScriptedPrompter prompter;
  PythonConsoleFrame* console = new PythonConsoleFrame(parent, session, prompter);
  TempFolder dir;

  ConsoleWindow() { parent->Show(); }
  ~ConsoleWindow() { delete parent; }  // the console with it
  std::wstring Script(const std::string& name, const std::string& text) const {
    testing::write_file(dir.path() / name, text);
    return (dir.path() / name).wstring();
  }
  std::wstring Status() const { return console->GetStatusBar()->GetStatusText().ToStdWstring(); }
  std::wstring Output() const { return console->Output()->GetValue().ToStdWstring(); }
};

// The window's size and title; a file that cannot be read shows nothing; a
// script file shows the console with "Script: <path>", its run tool off
// while it runs; the close box hides the window, which shows its old
// output when shown again.
TEST(PythonConsoleFrame, RunShowCloseAndReopen) {
  ConsoleWindow w;
  EXPECT_EQ(w.console->GetSize(), wxSize(629, 300));
  EXPECT_FALSE(w.console->IsShown());
  EXPECT_FALSE(w.console->RunScriptFile((w.dir.path() / "none.py").wstring()));
  EXPECT_FALSE(w.console->IsShown());
  EXPECT_EQ(w.Status(), L"");

  bool toolOn = true;
  w.frame.duringWait = [&] { toolOn = w.console->GetToolBar()->GetToolEnabled(layouts::kIdRunScript); };
  const std::wstring path = w.Script("hello.py", "print('hello')\nMainFrame.clearProject()\n");
  EXPECT_TRUE(w.console->RunScriptFile(path));
  EXPECT_TRUE(w.console->IsShown());
  EXPECT_EQ(w.Status(), L"Script: " + path);
  EXPECT_FALSE(toolOn);
  EXPECT_TRUE(w.console->GetToolBar()->GetToolEnabled(layouts::kIdRunScript));
  EXPECT_EQ(w.Output(), L"hello\n");

  wxCloseEvent close(wxEVT_CLOSE_WINDOW, w.console->GetId());
  close.SetEventObject(w.console);
  close.SetCanVeto(true);
  w.console->GetEventHandler()->ProcessEvent(close);
  EXPECT_TRUE(close.GetVeto());
  EXPECT_FALSE(w.console->IsShown());
  w.console->Show();
  EXPECT_EQ(w.Output(), L"hello\n");

  // Enter in the input line runs the statements and clears the line.
  w.console->Input()->ChangeValue("print(6 * 7)");
  wxCommandEvent enter(wxEVT_TEXT_ENTER, w.console->Input()->GetId());
  enter.SetEventObject(w.console->Input());
  w.console->Input()->GetEventHandler()->ProcessEvent(enter);
  EXPECT_EQ(w.Output(), L"hello\n>>> print(6 * 7)\n42\n");
  EXPECT_EQ(w.console->Input()->GetValue(), "");
}

// "Stop script" pressed while a script waits for its simulation (a timer
// sends the tool's event): the script ends there with KeyboardInterrupt, and
// none of its later calls reaches the window.
TEST(PythonConsoleFrame, StopScriptDuringAWait) {
  ConsoleWindow w;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    wxCommandEvent stop(wxEVT_TOOL, layouts::kIdStopScript);
    stop.SetEventObject(w.console->GetToolBar());
    w.console->GetEventHandler()->ProcessEvent(stop);
  });
  timer.StartOnce(100);
  const std::wstring path = w.Script("stopped.py",
                                     "print('started')\n"
                                     "first = MainFrame.simulate()\n"
                                     "later = [MainFrame.clearProject(), MainFrame.invalidateProject(),\n"
                                     "         MainFrame.getNumBoundaries()]\n"
                                     "folder = MainFrame.getScriptFolder()\n"
                                     "print('ended')\n");
  ASSERT_TRUE(w.console->RunScriptFile(path));
  const std::wstring output = w.Output();
  EXPECT_EQ(output.rfind(L"started\n", 0), 0u) << output;
  EXPECT_NE(output.find(L"KeyboardInterrupt: the script was stopped"), std::wstring::npos) << output;
  EXPECT_EQ(output.find(L"ended"), std::wstring::npos) << output;
  EXPECT_EQ(eval_repr("folder"), "raised NameError");
  EXPECT_EQ(std::count(w.frame.calls.begin(), w.frame.calls.end(), "clear"), 0);
  EXPECT_EQ(std::count(w.frame.calls.begin(), w.frame.calls.end(), "invalidate"), 0);
}

}  // namespace
}  // namespace Ombrelquasite
