// Guards the results panel of the "Simulation" page after a Stop and the
// refresh button, on the window frame sample through the real window: the
// panel was seen half drawn (Lf2D shown, the simulation's triangles, dew
// length and time empty, no field on the canvas) while the run's warning
// box was up. A stopped run now leaves the panel cleared with the reason on
// the status line; the run the refresh button starts has its record whole
// in the panel, and its field on the canvas, before any box of it shows.
#include "app/canvas/gl/gl_canvas.h"
// The GL canvas (with epoxy) before anything else that may include GL.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/gui/main_frame.h"
#include "app/gui/simulator_event.h"
#include "app/gui/testing/shown_main_frame.h"
#include "app/main_window/warning_switches.h"
#include "app/results_view/simulation_result_manager.h"
#include "engine/core/text_codec.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"
#include "widgets/params/wx/params_panel.h"
#include "widgets/testing/scripted_prompter.h"
#include "widgets/wx/testing/event_pump.h"
#include "widgets/wx/testing/modal_answers.h"

namespace Ombrelquasite {
namespace {

using namespace std::chrono_literals;
namespace wt = VexalmorinthapelWidgets::testing;

void pump() {
  wt::pump_events(10ms);
  wxTheApp->ProcessPendingEvents();
}

void wait_for_the_run(MainWindowController& c) {
  const auto start = std::chrono::steady_clock::now();
  while ((c.Tasks().IsRunning() || c.Tasks().HasTaskInProgress()) && std::chrono::steady_clock::now() - start < 120s)
    pump();
  for (int i = 0; i < 10; ++i) pump();
}

// What the page and the canvas show of the results, in a line ("" when the
// panel is whole: Lf2D and the simulation's rows filled, the field drawn).
std::string whole_or_why(MainFrame& frame) {
  const ci::ParameterMap& root = frame.ResultsPanel()->GetParameterMap();
  std::string why;
  if (frame.ResultsPanel()->GetRootDescriptors().empty()) why += " no rows;";
  if (!root.count("lf2d") || root.at("lf2d").empty()) why += " no Lf2D;";
  const ci::ParameterMap* first = nullptr;
  if (!ci::get_parameter_ptr("simulation_1", root, first)) return why + " no simulation 1";
  for (const char* key : {"triangles", "dew_length", "simulation_time_readable"})
    if (!first->count(key) || first->at(key).empty()) why += std::string(" no ") + key + ";";
  const auto results = frame.Controller().CurrentResultManager();
  if (!results || results->GetSimulationIndex() < 0) why += " no field;";
  if (frame.Canvas().GetMode() < kModeTemperature) why += " a drawing view;";
  return why;
}

bool cleared(MainFrame& frame) {
  return frame.ResultsPanel()->GetRootDescriptors().empty() && frame.ResultsPanel()->GetParameterMap().empty();
}

// Notes what the window shows at each box.
struct NotingPrompter : wt::ScriptedPrompter {
  MainFrame* frame = nullptr;
  std::vector<std::string> atBox;
  void Message(const std::wstring& text, const std::wstring& caption) override {
    if (frame) atBox.push_back(whole_or_why(*frame));
    wt::ScriptedPrompter::Message(text, caption);
  }
};

TEST(ResultsPanelAfterStop, ClearedWithTheReasonThenWholeAfterTheRefreshButton) {
  // The moments of the run the Stop meets: its first progress, the solver's
  // passes, the writing of the results.
  for (const std::wstring at : {L"", L"Pass", L"Writing the results"}) {
    SCOPED_TRACE(ci::wide_to_utf8(at));
    NotingPrompter prompter;
    testing::ShownMainFrame shown(&prompter);
    ci::heat_conduction_2d::testing::DrawnProject::Setup();
    // The frame sample's edges the automatic condition takes are asked
    // about in a box of the window's own.
    set_warning_hidden(*shown.settings, "unassigned_boundaries", true);
    MainFrame* frame = shown.frame;
    prompter.frame = frame;
    MainWindowController& c = frame->Controller();
    const auto sample = std::filesystem::path(OMBREL_BINARY_DIR) / "Samples" / "window_frame.kdp";
    ASSERT_TRUE(c.OpenProjectFile(sample.wstring()));
    c.WaitForTasks();
    for (int i = 0; i < 5; ++i) pump();

    bool stopped = false;
    auto stopAt = [&](SimulatorEvent& e) {
      e.Skip();
      // The run may have ended by the time its last progress is handled: the
      // Stop then comes too late, which is one of the moments too.
      if (stopped || e.Data().kind != kEventProgress) return;
      if (e.Data().text.find(at) == std::wstring::npos) return;
      stopped = true;
      wt::Click(frame->StopButton());
    };
    frame->Bind(EVT_SIMULATOR, stopAt);
    frame->SelectPage(4, true);
    wait_for_the_run(c);
    frame->Unbind(EVT_SIMULATOR, stopAt);
    ASSERT_TRUE(stopped);
    if (c.SimulationFailure().empty()) {
      // The Stop came after the run's last look: its results are whole.
      EXPECT_EQ(whole_or_why(*frame), "");
    } else {
      EXPECT_EQ(c.SimulationFailure(), L"Simulation stopped by the user.");
      EXPECT_TRUE(cleared(*frame)) << "a stopped run leaves no figures in the panel";
    }

    prompter.atBox.clear();
    wt::Click(frame->UpdateSimulationButton());
    wait_for_the_run(c);
    EXPECT_TRUE(c.SimulationFailure().empty()) << ci::wide_to_utf8(c.SimulationFailure());
    EXPECT_EQ(whole_or_why(*frame), "");
    for (const std::string& why : prompter.atBox) EXPECT_EQ(why, "") << "at a box of the run";
  }
}

}  // namespace
}  // namespace Ombrelquasite
