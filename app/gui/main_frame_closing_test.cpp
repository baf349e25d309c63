// Closing the main window during a run, as a user does it: from the window
// manager's close request and from "File > Exit". "A task is running. Do
// you want to stop it and close?" answered Yes left the run going to its end
// (its results drawn, then the save question): Yes stops the run, then the
// window asks about the unsaved drawing as any close does, and Cancel there
// keeps the window with the drawing as it was.
#include "app/gui/testing/window_solved_section.h"
// The GL canvas (with epoxy) before anything else that may include GL.

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "app/gui/simulator_event.h"
#include "app/layouts/layout_tables.h"
#include "app/main_window/project_file_commands.h"
#include "app/main_window/warning_switches.h"
#include "app/testing/temp_folder.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"
#include "widgets/wx/testing/event_pump.h"
#include "widgets/wx/testing/gui_test_environment.h"
#include "widgets/wx/testing/modal_answers.h"

namespace Ombrelquasite {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::WindowSolvedSection;
using VexalmorinthapelWidgets::Answer;
namespace wt = VexalmorinthapelWidgets::testing;

// The section drawn, filled and bounded, with simulation settings that make
// its run last (refinement passes to a tight error).
struct LongRun {
  WindowSolvedSection section{WindowSolvedSection::Inner::Insulation, WindowSolvedSection::Steps::Bounded};
  LongRun() {
    const auto& project = section.Project();
    ci::heat_conduction_2d::testing::DrawnProject(project->GetSimulationContext(), project->GetValidatorGraph(),
                                                  project->GetImageLibrary())
        .Advanced("quadratic", 20, 0.001);
  }
  MainFrame* Frame() { return section.frame; }
  // The toolkit's events and the window's own queue (the workers' events).
  static void Pump() {
    wt::pump_events(10ms);
    wxTheApp->ProcessPendingEvents();
  }
  MainWindowController& Controller() { return section.Controller(); }
  std::size_t Arches() {
    const auto lines = Controller().Editors().Lines(Controller().CurrentIndices());
    return lines ? lines->graph->arches.size() : 0;
  }
  // Turns to the "Simulation" page; `during` runs once, on the run's first
  // progress, from the window's event loop. Answers the seconds from then
  // to the run's end.
  double Run(const std::function<void()>& during) {
    bool done = false;
    Clock::time_point at{};
    auto handler = [&](SimulatorEvent& e) {
      e.Skip();
      if (done || e.Data().kind != kEventProgress || !Controller().Tasks().IsRunning()) return;
      done = true;
      at = Clock::now();
      if (during) Frame()->CallAfter(during);
    };
    Frame()->Bind(EVT_SIMULATOR, handler);
    Frame()->SelectPage(4, true);
    const auto start = Clock::now();
    while ((!done || Controller().Tasks().IsRunning()) && Clock::now() - start < 120s) Pump();
    const auto end = Clock::now();
    for (int i = 0; i < 5; ++i) Pump();
    Frame()->Unbind(EVT_SIMULATOR, handler);
    return done ? std::chrono::duration<double>(end - at).count() : -1;
  }
};

// Both ways of closing during the run: the window stays enabled for the
// window manager's request (the toolkit drops it for a disabled window)
// and "Exit" stays enabled in an open "File" menu; Yes stops the run (it
// ends as stopped, not with results), the save question follows, and
// Cancel there keeps the window and the drawing.
TEST(MainFrameClosing, DuringARunStopsItAsksAndKeepsTheDrawing) {
  struct Way {
    const char* what;
    std::function<void(MainFrame*)> close;
  };
  const Way ways[] = {
      {"the window manager's close request", [](MainFrame* f) { f->Close(false); }},
      {"File > Exit",
       [](MainFrame* f) {
         wxCommandEvent e(wxEVT_MENU, layouts::kIdExit);
         e.SetEventObject(f);
         f->GetEventHandler()->ProcessEvent(e);
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    LongRun r;
    MainFrame* frame = r.Frame();
    const std::size_t arches = r.Arches();
    ASSERT_EQ(arches, 8u);
    auto& prompter = r.section.prompter;
    prompter.shown.clear();
    prompter.answers = {true};                     // stop it and close
    prompter.threeWayAnswers = {Answer::kCancel};  // the unsaved drawing: stay
    bool closeOffered = false;
    r.Run([&] {
      wxMenuBar* bar = frame->GetMenuBar();
      int file = bar->FindMenu("File");
      closeOffered = frame->IsEnabled() && file != wxNOT_FOUND && bar->IsEnabledTop(file) &&
                     bar->IsEnabled(layouts::kIdExit) && !bar->IsEnabled(layouts::kIdNewProject);
      way.close(frame);
    });
    EXPECT_TRUE(closeOffered);
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[0].text, L"A task is running. Do you want to stop it and close?");
    EXPECT_EQ(prompter.shown[1].text, save_changes_question());
    EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(frame));
    EXPECT_FALSE(r.Controller().Tasks().IsRunning());
    EXPECT_EQ(r.Controller().SimulationFailure(), L"Simulation stopped by the user.") << "stopped, not run to its end";
    EXPECT_EQ(r.Arches(), arches) << "the drawing stays";
    EXPECT_TRUE(r.Controller().ProjectModified());
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(layouts::kIdNewProject)) << "the window is usable again";
  }
}

// Guards a close sent while a run's accuracy warning was up: the warning
// was a modal box, behind which the toolkit drops the window manager's
// close, and the close was lost. The warning now holds nothing up: the close
// reaches the window, takes the warning away and goes on as any close, the
// save question first (Cancel keeps the window, Yes saves and ends).
TEST(MainFrameClosing, ACloseWhileTheRunsWarningIsUpIsHonoured) {
  namespace fs = std::filesystem;
  testing::TempFolder dir;
  const fs::path file = dir.path() / "frame.kdp";
  fs::copy_file(fs::path(OMBREL_BINARY_DIR) / "Samples" / "window_frame.kdp", file);
  const auto written = fs::last_write_time(file);
  testing::ShownMainFrame shown;  // the window's own prompter and boxes
  ci::heat_conduction_2d::testing::DrawnProject::Setup();
  set_warning_hidden(*shown.settings, "unassigned_boundaries", true);
  MainFrame* frame = shown.frame;
  MainWindowController& c = frame->Controller();
  {
    wt::NoBoxes none;  // nothing modal from the load to the warning
    ASSERT_TRUE(c.OpenProjectFile(file.wstring()));
    c.WaitForTasks();
    // Asked closer than its passes reach: the run warns of its accuracy.
    ci::heat_conduction_2d::testing::DrawnProject(shown.project->GetSimulationContext(),
                                                  shown.project->GetValidatorGraph(), shown.project->GetImageLibrary())
        .Quality("very_high");
    frame->SelectPage(4, true);
    const auto start = Clock::now();
    while ((c.Tasks().IsRunning() || c.Tasks().HasTaskInProgress()) && Clock::now() - start < 120s) LongRun::Pump();
    for (int i = 0; i < 5; ++i) LongRun::Pump();
  }
  ASSERT_TRUE(c.SimulationFailure().empty()) << ci::wide_to_utf8(c.SimulationFailure());
  ASSERT_FALSE(c.SimulationWarning().empty()) << "the sample's run warns of its accuracy";
  ASSERT_TRUE(frame->NoticeBox() && frame->NoticeBox()->IsShown()) << "the warning is up";

  // The window manager's close, as the toolkit hands it to the window.
  wxTEST_DIALOG(frame->Close(false), wxExpectModal<wxMessageDialog>(wxID_CANCEL).Describe("the save question"));
  EXPECT_FALSE(frame->NoticeBox()) << "the warning is taken away";
  EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(frame)) << "Cancel keeps the window";
  EXPECT_TRUE(c.ProjectModified() || shown.project->ResultsUnsaved()) << "the results are still to be saved";

  wxTEST_DIALOG(frame->Close(false), wxExpectModal<wxMessageDialog>(wxID_YES).Describe("the save question"));
  EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(frame)) << "the window goes, and the program with it";
  EXPECT_NE(fs::last_write_time(file), written) << "the work is saved";
  shown.frame = nullptr;  // the toolkit deletes it
  for (int i = 0; i < 20 && wxTopLevelWindows.Find(frame); ++i) {
    wt::pump_events();
    wxTheApp->ProcessIdle();
  }
}

}  // namespace
}  // namespace Ombrelquasite
