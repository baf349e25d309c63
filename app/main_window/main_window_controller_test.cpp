// The main window's logic against a fake window: emptying the window for a
// new project, the end of every kind of task (from a fake runner whose
// workers wait at a gate), the "Simulation" page, the "Stop" and close rules
// and what scripts ask of the window.
#include "app/main_window/main_window_controller.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <thread>
#include <cmath>
#include <deque>
#include <future>
#include <optional>
#include <mutex>
#include <new>

#include "app/canvas/canvas_editors.h"
#include "app/labels/label_descriptors.h"
#include "app/labels/label_kinds.h"
#include "app/main_window/canvas_host.h"
#include "app/project/box_dimension.h"
#include "app/project/box_dimension_editor.h"
#include "app/results_view/simulation_result_manager.h"
#include "app/main_window/project_file_commands.h"
#include "app/main_window/unassigned_boundaries.h"
#include "app/main_window/warning_switches.h"
#include "app/main_window/project_file_commands.h"
#include "app/main_window/settings_apply.h"
#include "app/startup/file_history.h"
#include "app/testing/temp_folder.h"
#include "app/project/project_data.h"
#include "app/project/testing/frame_project.h"
#include "app/scripting/testing/python_environment.h"
#include "app/startup/settings.h"
#include "engine/core/memory_headroom.h"
#include "engine/core/validator/dictionary_validator.h"
#include "engine/core/validator/parameter_map_validator.h"
#include "engine/core/units.h"
#include "engine/core/text_codec.h"
#include "engine/core/wide_path.h"
#include "engine/heat_conduction_2d/section_element_descriptors.h"
#include "engine/heat_conduction_2d/section_element_list.h"
#include "engine/heat_conduction_2d/results_currency.h"
#include "engine/heat_conduction_2d/simulation_outcome.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"
#include "widgets/testing/scripted_prompter.h"

namespace Ombrelquasite {
namespace {

using VexalmorinthapelWidgets::testing::ScriptedPrompter;

class FakeCanvas : public CanvasHost {
 public:
  CanvasEditors editors;
  std::vector<std::shared_ptr<ci::geometry::Graph2DElementsGUIManager>> groups;
  void SetElementsGroupEditors(const std::vector<std::shared_ptr<ci::geometry::Graph2DElementsGUIManager>>& g) override {
    groups = g;
  }
  int installs = 0;
  void SetEditors(const CanvasEditors& e) override {
    editors = e;
    ++installs;
  }
  int mode = 0;
  int resets = 0;
  std::set<int> details;
  bool busy = false;
  void SetMode(int m, bool) override { mode = m; }
  int GetMode() const override { return mode; }
  void Reset() override {
    mode = 0;
    ++resets;
  }
  void SetOutcomeDetails(const std::set<int>& areas) override { details = areas; }
  void SetModelBusy(bool b) override { busy = b; }
  bool IsModelBusy() const override { return busy; }
  void RefreshView() override { ++refreshes; }
  int refreshes = 0;
  int keptInView = 0;
  void KeepDrawingInView() override { ++keptInView; }
  std::vector<MarkedEdge> markedEdges;
  void SetMarkedEdges(const std::vector<MarkedEdge>& edges) override { markedEdges = edges; }
};

class FakeView : public MainWindowView {
 public:
  std::map<int, bool> items{{1002, true}, {1040, false}, {5006, true}};
  bool controls = true;
  bool timeControls = true;
  std::wstring title = L"Kastrelbindorn";
  int page = 0;
  int playViews = 0;
  void PlayViews() override { ++playViews; }
  int settingsApplied = 0;
  void SettingsApplied() override { ++settingsApplied; }
  std::vector<std::string> pageTurns;  // "page N [events]"
  int visualization = -1;
  bool visualizationEnabled = true;
  std::vector<std::wstring> simulations;
  int simulation = 5;
  bool simulationEnabled = true;
  int freezes = 0, thaws = 0;
  std::vector<std::wstring> output;
  std::vector<std::string> warnings;
  std::vector<std::wstring> statusTexts;
  int warningAnswer = static_cast<int>(DialogButton::kOk);
  int closeRequests = 0;
  FakeCanvas canvas;
  // Set by the test: the controller, for the page-change events SelectPage fires.
  MainWindowController* controller = nullptr;

  int toolResets = 0;
  int flowHint = -2, cavityFlow = -2;
  bool adiabatic = false;
  std::vector<std::wstring> groups;
  int group = -2;
  int boxLock = -1;  // -1 never shown, else 0/1
  int resultControlUpdates = 0;
  void ResetToolControls() override { ++toolResets; }
  void HighlightFlowHint(int b) override { flowHint = b; }
  void HighlightCavityFlow(int b) override { cavityFlow = b; }
  void SetAdiabaticAutogeneration(bool on) override { adiabatic = on; }
  void ShowElementsGroups(const std::vector<std::wstring>& labels, int selected) override {
    groups = labels;
    group = selected;
  }
  void ShowBoxDimensionsLock(bool locked) override { boxLock = locked; }
  void UpdateResultControls() override { ++resultControlUpdates; }
  std::vector<ci::ParameterMap> cavityColours;
  int cavityColoursShown = 0;
  void ShowCavityColours(const std::vector<ci::ParameterMap>& d, const ci::ParameterMap&) override {
    cavityColours = d;
    ++cavityColoursShown;
  }
  ci::ParameterMap shownResults;
  int resultsShown = 0;
  void ShowResultsMap(const std::vector<ci::ParameterMap>&, const ci::ParameterMap& r) override {
    shownResults = r;
    ++resultsShown;
  }
  std::vector<boost::shared_ptr<ci::ParameterMapAlgorithmValidator>> casePanels;
  void BindCasePanels(const boost::shared_ptr<ci::ParameterMapAlgorithmValidator>& a,
                      const boost::shared_ptr<ci::ParameterMapAlgorithmValidator>& b,
                      const boost::shared_ptr<ci::ParameterMapAlgorithmValidator>& c) override {
    casePanels = {a, b, c};
  }
  std::vector<std::pair<int, bool>> MenuItemStates() const override { return {items.begin(), items.end()}; }
  void EnableMenuItem(int id, bool enable) override { items[id] = enable; }
  void EnableControls(bool enable, const std::set<int>&) override { controls = enable; }
  void DisableTimeControls() override { timeControls = false; }
  int pageToolUpdates = 0;
  void UpdatePageTools() override { ++pageToolUpdates; }
  void ShowTitle(const std::wstring& t) override { title = t; }
  std::wstring TitleText() const override { return title; }
  int CurrentPage() const override { return page; }
  void SelectPage(int p, bool withEvents) override {
    pageTurns.push_back("page " + std::to_string(p) + (withEvents ? " events" : ""));
    const bool changed = p != page;
    page = p;
    if (withEvents && changed && controller) controller->OnPageChanged(p);
  }
  void FocusNotebook() override {}
  void SetVisualizationSelection(int e) override { visualization = e; }
  void EnableVisualizationChoice(bool e) override { visualizationEnabled = e; }
  void SetSimulationNames(const std::vector<std::wstring>& n) override { simulations = n; }
  void SetSimulationSelection(int e) override { simulation = e; }
  int SimulationSelection() const override { return simulation; }
  void EnableSimulationChoice(bool e) override { simulationEnabled = e; }
  void ReleaseHeatFlowButtons() override {}
  void FreezeWindows(int) override { ++freezes; }
  void ThawWindows(int) override { ++thaws; }
  void ShowStatusText(const std::wstring& text, int) override { statusTexts.push_back(text); }
  void SetProgress(const std::wstring& text, int) override { progress = text; }
  std::wstring progress;
  void ShowScriptOutput(const std::wstring& text) override { output.push_back(text); }
  std::vector<std::wstring>* errorsSink = nullptr;  // script errors apart, when set
  void ShowScriptErrors(const std::wstring& text) override {
    if (errorsSink)
      errorsSink->push_back(text);
    else
      ShowScriptOutput(text);
  }
  CanvasHost& Canvas() override { return canvas; }
  int ShowWarning(const std::wstring&, const std::wstring&, const std::string& key, int) override {
    warnings.push_back(key);
    return warningAnswer;
  }
  // What the window's event loop does meanwhile (tests deliver queued task ends).
  std::function<void()> duringEvents;
  void HandleQueuedEvents() override {
    if (duringEvents) duringEvents();
  }
  bool RequestClose() override {
    ++closeRequests;
    return true;
  }
};

class RecordingSink : public TaskEventSink {
 public:
  void PostSimulatorEvent(int kind, std::wstring text, std::wstring key, int number, bool success) override {
    std::lock_guard lock(mutex);
    events.push_back({kind, std::move(text), std::move(key), number, success});
  }
  // The task-started events' task kinds, in order.
  std::vector<int> Started() {
    std::lock_guard lock(mutex);
    std::vector<int> kinds;
    for (const auto& e : events)
      if (e.kind == kEventTaskStarted) kinds.push_back(e.number);
    return kinds;
  }
  std::mutex mutex;
  std::vector<SimulatorEventData> events;
};

// Workers that wait until the test opens the gate.
class Gate {
 public:
  TaskThread::Launcher Launcher() {
    return [this](std::function<void()> body) {
      return std::thread([future = open_.get_future().share(), body = std::move(body)] {
        future.wait();
        body();
      });
    };
  }
  void Open() { open_.set_value(); }

 private:
  std::promise<void> open_;
};

// Notes how deep the view was frozen at each message: a message shown over
// frozen panes shows them blank around it.
class ViewPrompter : public ScriptedPrompter {
 public:
  explicit ViewPrompter(const FakeView& view) : view_(view) {}
  void Message(const std::wstring& text, const std::wstring& caption) override {
    frozenAtMessage.push_back(view_.freezes - view_.thaws);
    resultsAtMessage.push_back(view_.shownResults);
    ScriptedPrompter::Message(text, caption);
  }
  // What the window's events do while a question is open (its modal loop).
  bool Question(const std::wstring& text, const std::wstring& caption) override {
    if (duringQuestion) duringQuestion();
    return ScriptedPrompter::Question(text, caption);
  }
  VexalmorinthapelWidgets::Answer AskYesNoCancel(const std::wstring& text, const std::wstring& caption) override {
    if (duringQuestion) duringQuestion();
    return ScriptedPrompter::AskYesNoCancel(text, caption);
  }
  std::function<void()> duringQuestion;
  std::vector<int> frozenAtMessage;
  std::vector<ci::ParameterMap> resultsAtMessage;  // the results panel's record then

 private:
  const FakeView& view_;
};

struct Window {
  FakeView view;
  RecordingSink sink;
  ViewPrompter prompter{view};
  boost::shared_ptr<ProjectData> project;
  std::shared_ptr<Settings> settings = std::make_shared<Settings>();
  std::unique_ptr<MainWindowController> controller;
  ci::TaskOutcome outcome;
  int exitCode = -1;

  Window() {
    ci::heat_conduction_2d::testing::DrawnProject::Setup();
    project = boost::make_shared<ProjectData>();
    project->Reset(true);
    controller = std::make_unique<MainWindowController>(view, sink, prompter, project, settings,
                                                         std::make_shared<ci::UnitsManager>());
    view.controller = controller.get();
    controller->SetBaseTitle(L"Kastrelbindorn");
    controller->SetOutcomeSource([this] { return outcome; });
    controller->SetExitCodeSink([this](int code) { exitCode = code; });
    controller->ClearProject();
    controller->FinishConstruction();
  }
  ~Window() { controller->ShutDown(); }

  void Finish(int taskKind, bool success) {
    controller->OnSimulatorEvent({kEventTaskFinished, L"", L"", taskKind, success});
  }
  std::vector<std::wstring> Messages() const {
    std::vector<std::wstring> texts;
    for (const auto& s : prompter.shown) texts.push_back(s.caption + L": " + s.text);
    return texts;
  }
};

// Guards "New" against the last project's figures: the results panel of
// the "Simulation" page (Lf2D, the triangles) and its simulation names were
// left as they were and showed under the next project's warnings.
TEST(MainWindowController, ClearProjectEmptiesTheWindow) {
  Window w;
  w.view.title = L"Kastrelbindorn - wall.kdn";
  w.view.shownResults = {{"lf2d", 1.935}, {"triangles", 973}};
  w.view.simulations = {L"Simulation 1"};
  w.view.page = 4;
  w.view.visualization = 3;
  w.view.simulation = 2;
  w.view.canvas.mode = 5;
  const int resets = w.view.canvas.resets;
  const int freezes = w.view.freezes;
  w.controller->ClearProject();
  EXPECT_EQ(w.view.title, L"Kastrelbindorn");
  EXPECT_EQ(w.view.page, 0);
  EXPECT_EQ(w.view.pageTurns.back(), "page 0 events") << "turned with the notebook's own events";
  EXPECT_EQ(w.view.canvas.mode, 0) << "the \"Lines\" page's handler ran";
  EXPECT_EQ(w.view.visualization, 0) << "\"Temperature\"";
  EXPECT_EQ(w.view.simulation, -1);
  EXPECT_EQ(w.view.canvas.resets, resets + 1);
  EXPECT_EQ(w.controller->CurrentConstruction(), 0);
  EXPECT_EQ(w.controller->CurrentElementsGroup(), 0);
  EXPECT_EQ(w.controller->CurrentBranch(), 0);
  EXPECT_EQ(w.controller->CurrentBoundaryCase(), 0);
  EXPECT_TRUE(w.controller->ProjectFileName().empty());
  EXPECT_EQ(w.view.freezes, freezes + 1);
  EXPECT_EQ(w.view.freezes, w.view.thaws) << "freeze and thaw balanced";
  EXPECT_NE(w.controller->CurrentResultManager(), nullptr) << "the result views are made for the new project";
  EXPECT_TRUE(w.view.shownResults.empty()) << "no figure of the last project";
  EXPECT_TRUE(w.view.simulations.empty());
  EXPECT_TRUE(w.sink.Started().empty()) << "an empty project runs no stage";
}

// "New" (and every load) starts without the last project's measuring
// boxes: they measured a drawing that is gone.
TEST(MainWindowController, NewProjectDropsTheMeasuringBoxes) {
  Window w;
  using P = ci::math::vec2<double>;
  w.project->AddBoxDimension(BoxDimension(BoxDimension::kFrame, 0.1, P(0, 0), P(0.3, 0), 0.0));
  w.project->SetModified(false);
  ASSERT_TRUE(w.controller->NewProject());
  EXPECT_TRUE(w.project->GetBoxDimensions().empty());
}

TEST(MainWindowController, FreezingIsOffWhileSuppressed) {
  Window w;
  w.controller->SetFreezeSuppressed(true);
  const int freezes = w.view.freezes;
  w.controller->ClearProject();
  w.controller->FreezePanes(2);
  w.controller->ThawPanes(2);
  EXPECT_EQ(w.view.freezes, freezes);
  EXPECT_EQ(w.view.freezes, w.view.thaws);
}

TEST(MainWindowController, FailedLoadAndMergeAreExplained) {
  Window w;
  w.view.title = L"Kastrelbindorn - old.kdn";
  w.controller->EnableGui(2);
  w.Finish(kTaskLoadProject, false);
  EXPECT_EQ(w.Messages(), (std::vector<std::wstring>{L"Error: Cannot open file; operation aborted."}));
  EXPECT_EQ(w.view.title, L"Kastrelbindorn") << "then an empty project";
  EXPECT_TRUE(w.view.controls) << "the common tail enables the window";
  EXPECT_FALSE(w.view.items[1040]) << "an item off before the task stays off";

  w.prompter.shown.clear();
  w.Finish(kTaskMergeProject, false);
  EXPECT_EQ(w.Messages(), (std::vector<std::wstring>{L"Error: Unable to merge. Operation aborted."}));

  w.prompter.shown.clear();
  w.controller->SetShowMessages(false);
  w.Finish(kTaskLoadProject, false);
  w.Finish(kTaskMergeProject, false);
  EXPECT_TRUE(w.prompter.shown.empty()) << "scripts see no boxes";
}

// A failed stage returns to the page before and reruns its stage; the window
// stays disabled while that task runs.
TEST(MainWindowController, FailedStageRerunsThePreviousPage) {
  Window w;
  Gate gate;
  w.controller->Tasks().SetThreadLauncher(gate.Launcher());
  w.view.page = 2;
  w.controller->EnableGui(2);
  w.Finish(kTaskRegionFill, false);
  EXPECT_EQ(w.view.page, 1);
  EXPECT_EQ(w.view.pageTurns.back(), "page 1") << "turned without page-change events";
  gate.Open();
  w.controller->Tasks().WaitForThreads();
  EXPECT_EQ(w.sink.Started(), (std::vector<int>{kTaskConstructionLines}));
  EXPECT_FALSE(w.view.controls) << "not enabled under the rerun";
  EXPECT_TRUE(w.view.canvas.busy) << "no model drawn while the rerun edits it";
  // The rerun's own end enables the window.
  w.Finish(kTaskConstructionLines, true);
  EXPECT_TRUE(w.view.controls);
  EXPECT_FALSE(w.view.canvas.busy);
  EXPECT_EQ(w.view.canvas.mode, 1) << "the elements mode after the construction lines";
}

TEST(MainWindowController, SimulationFailuresByStatus) {
  using namespace ci::heat_conduction_2d;
  struct Case {
    int status;
    std::string message;
    std::wstring shown;
    int mode;           // canvas mode after, -1: unchanged
    int visualization;  // entry after, -1: unchanged
    bool visualizationEnabled;
    bool simulationEnabled;
    int page;
    bool box = true;  // an "Error" box; else a hint in the status bar
  } cases[] = {
      {kSimulationZeroConductivity, "", L"There are areas with zero conductivity (shown in red); simulation cannot be performed.",
       9, 6, false, true, 4},
      // The user asked for it: said in the status bar, no "Error" box.
      {kSimulationStopped, "", L"Simulation stopped by the user.", 4, 0, false, false, 4, false},
      {kSimulationBoundaryError, "Bad boundary", L"Bad boundary", -1, -1, true, true, 3},
      {kSimulationElementError, "", L"Unknown error; simulation cannot be performed.", -1, -1, true, true, 4},
      {99, "Climate data missing", L"Climate data missing", -1, -1, true, true, 4},
      {0, "The simulation gives fewer than three boundary heat flows",
       L"The simulation gives fewer than three boundary heat flows", -1, -1, true, true, 4},
      // A new project: no box on turning to the page, the page stays.
      {kSimulationNothingToSimulate, "", L"Nothing to simulate yet: the drawing has no closed area.", -1, -1, true,
       true, 4, false},
      // Edges that drive no heat: what the run said, and the conditions'
      // page shown.
      {kSimulationNoHeatFlow, "No heat flows through the section: ...",
       L"No heat flows through the section: ...", -1, -1, true, true, 3},
      {kSimulationNoHeatFlow, "",
       L"The simulation needs boundary conditions at two different temperatures on the section's edges: no heat "
       L"flows through it now.",
       -1, -1, true, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    Window w;
    Gate gate;
    w.controller->Tasks().SetThreadLauncher(gate.Launcher());
    w.view.page = 4;
    w.view.canvas.mode = 2;
    w.view.visualization = -1;
    w.outcome.Fail(c.status, c.message, {3, 7});
    w.controller->EnableGui(2);
    w.Finish(kTaskSimulation, false);
    if (c.box) {
      EXPECT_EQ(w.Messages(), (std::vector<std::wstring>{L"Error: " + c.shown}));
      EXPECT_EQ(w.prompter.frozenAtMessage, std::vector<int>{0}) << "shown over the window drawn again";
    } else {
      EXPECT_TRUE(w.Messages().empty());
      // Fields cleared of an earlier moment's texts first, then the reason.
      ASSERT_FALSE(w.view.statusTexts.empty());
      EXPECT_EQ(w.view.statusTexts.back(), c.shown);
      for (std::size_t i = 0; i + 1 < w.view.statusTexts.size(); ++i) EXPECT_EQ(w.view.statusTexts[i], L"");
    }
    EXPECT_EQ(w.controller->SimulationFailure(), c.shown) << "what a script's simulate() reports";
    EXPECT_EQ(w.view.canvas.mode, c.mode < 0 ? 2 : c.mode);
    EXPECT_EQ(w.view.visualization, c.visualization);
    EXPECT_EQ(w.view.visualizationEnabled, c.visualizationEnabled);
    EXPECT_EQ(w.view.simulationEnabled, c.simulationEnabled);
    EXPECT_EQ(w.view.page, c.page);
    if (c.status == kSimulationZeroConductivity) {
      EXPECT_EQ(w.view.canvas.details, (std::set<int>{3, 7}));
    }
    gate.Open();
    w.controller->Tasks().WaitForThreads();
    EXPECT_EQ(w.sink.Started(), c.page == 3 ? std::vector<int>{kTaskBoundary} : std::vector<int>{})
        << "status 3 reruns the boundary stage";
    EXPECT_EQ(w.view.controls, c.page != 3);
    EXPECT_FALSE(w.controller->ForceSimulation());
  }
}

// Guards a run that succeeded with figures less accurate than asked (steps
// in time above their tolerance): it was told in the program log only. The
// user gets a box and the status bar keeps it; the next run that has
// nothing to say clears it, as a new project does.
TEST(MainWindowController, SimulationWarningOfARunThatSucceeded) {
  Window w;
  Gate gate;
  w.controller->Tasks().SetThreadLauncher(gate.Launcher());
  w.view.page = 4;
  w.outcome.Warn("Steps in time stayed above their accuracy");
  w.controller->EnableGui(2);
  w.Finish(kTaskSimulation, true);
  EXPECT_EQ(w.Messages(), (std::vector<std::wstring>{L"Warning: Steps in time stayed above their accuracy"}));
  ASSERT_FALSE(w.view.statusTexts.empty());
  EXPECT_EQ(w.view.statusTexts.back(), L"Steps in time stayed above their accuracy");
  EXPECT_EQ(w.controller->SimulationWarning(), L"Steps in time stayed above their accuracy");
  EXPECT_TRUE(w.controller->SimulationFailure().empty());

  w.outcome.Clear();
  w.controller->EnableGui(2);
  w.Finish(kTaskSimulation, true);
  EXPECT_TRUE(w.controller->SimulationWarning().empty());
  EXPECT_EQ(w.view.statusTexts.back(), L"");
  EXPECT_EQ(w.Messages().size(), 1u) << "said once, for the run that had it";
}

TEST(MainWindowController, SimulationPageFollowsTheSettings) {
  {
    Window w;
    Gate gate;
    w.controller->Tasks().SetThreadLauncher(gate.Launcher());
    (*w.settings->Group("simulation"))["auto_on_simulation_tab"] = false;
    w.view.canvas.mode = 3;
    w.controller->OnPageChanged(4);
    gate.Open();
    w.controller->Tasks().WaitForThreads();
    EXPECT_TRUE(w.sink.Started().empty()) << "results shown without a task";
    EXPECT_EQ(w.view.canvas.mode, 4) << "from a drawing mode to the temperature";
    EXPECT_EQ(w.view.visualization, 0);
    EXPECT_TRUE(w.view.visualizationEnabled);
  }
  {
    Window w;
    Gate gate;
    w.controller->Tasks().SetThreadLauncher(gate.Launcher());
    (*w.settings->Group("simulation"))["auto_on_simulation_tab"] = false;
    w.controller->RequestSimulation();
    gate.Open();
    w.controller->Tasks().WaitForThreads();
    EXPECT_EQ(w.sink.Started(), (std::vector<int>{kTaskSimulation})) << "a script's request simulates";
    EXPECT_TRUE(w.controller->ForceSimulation());
    w.Finish(kTaskSimulation, true);
    EXPECT_FALSE(w.controller->ForceSimulation()) << "cleared once the results are shown";
  }
  {
    Window w;
    Gate gate;
    w.controller->Tasks().SetThreadLauncher(gate.Launcher());
    w.settings->parameters.erase("simulation");
    w.controller->OnPageChanged(4);
    gate.Open();
    w.controller->Tasks().WaitForThreads();
    EXPECT_EQ(w.sink.Started(), (std::vector<int>{kTaskSimulation})) << "a missing group simulates";
  }
  {
    // A script's request from another page with the automatic simulation
    // on: the turn to the page is the run, one task and no second.
    Window w;
    Gate gate;
    w.controller->Tasks().SetThreadLauncher(gate.Launcher());
    (*w.settings->Group("simulation"))["auto_on_simulation_tab"] = true;
    w.view.page = 3;
    w.controller->SetShowMessages(false);
    w.controller->RequestSimulation();
    EXPECT_EQ(w.view.page, 4);
    EXPECT_FALSE(w.controller->SimulationFailure().empty()) << "nothing ran yet";
    gate.Open();
    w.controller->Tasks().WaitForThreads();
    w.Finish(kTaskSimulation, true);
    w.controller->Tasks().WaitForThreads();
    EXPECT_EQ(w.sink.Started(), (std::vector<int>{kTaskSimulation}));
    EXPECT_EQ(w.controller->SimulationFailure(), L"");
  }
}

// The task thread writes the simulator's results while it runs: the window
// reads them (results panel, a moved measuring box, a script's request) only
// once the task has ended.
TEST(MainWindowController, SimulatorResultsUntouchedWhileATaskRuns) {
  Window w;
  w.project->PrepareTasks();
  Gate gate;
  w.controller->Tasks().SetThreadLauncher(gate.Launcher());
  w.controller->ChangePage(4);
  ASSERT_TRUE(w.controller->Tasks().HasTaskInProgress());
  const int shown = w.view.resultsShown;
  w.controller->UpdatePagePanels();
  w.controller->OnBoxDimensionChanged();
  EXPECT_EQ(w.view.resultsShown, shown);
  EXPECT_TRUE(w.controller->SimulationResults().empty());
  gate.Open();
  w.controller->Tasks().WaitForThreads();
  EXPECT_EQ(w.sink.Started(), (std::vector<int>{kTaskSimulation}));
  w.Finish(kTaskSimulation, true);
  EXPECT_GT(w.view.resultsShown, shown) << "shown at the end of the task";
}

// The "Simulation" page on a drawn section: a slab whose lower face has no
// condition warns (key "unassigned_boundaries", OK and Cancel); Cancel turns
// to "Boundary" and reruns its stage, OK simulates. A section whose outer
// faces all carry a condition (the sides adiabatic), a warning switched off
// and a script's run (no messages) go straight to the simulation; so does
// a drawing whose generated adiabatic areas are refused (a second slab
// 80 um past the first's cut end: apart for the planar graph, across the
// cut end for the areas), whose run fails with the reason: the warning of
// what the run would do with the edges came first.
TEST(MainWindowController, UnassignedBoundariesWarnOnADrawnSection) {
  using ci::heat_conduction_2d::testing::DrawnProject;
  using P = ci::math::vec2<double>;
  auto draw = [](Window& w, bool lowerFace, bool hook) {
    DrawnProject p(w.project->GetSimulationContext(), w.project->GetValidatorGraph(), w.project->GetImageLibrary());
    p.AdiabaticSides();
    p.Rectangle(P(0, 0), P(1.0, 0.1));
    p.Fill(P(0.5, 0.05), ci::heat_conduction_2d::testing::drawn_material(1.0, L"Slab"));
    p.Air(L"Interior", 20.0, 0.13);
    // With the second slab, the conditions the heat-flow direction is read from.
    if (hook) p.Air(L"Interior, increased", 20.0, 0.20);
    p.Air(L"Exterior", 0.0, 0.04);
    const int exterior = hook ? 2 : 1;
    p.Boundary(P(0, 0.1), P(1.0, 0.1), 0);
    if (lowerFace || hook) p.Boundary(P(0, 0), P(1.0, 0), exterior);
    if (hook) {
      // Each section carries both sides, so each is closed on its own once
      // a run has started: the second slab lies across the first's cut
      // end. The slabs' ends stay without a condition.
      p.Rectangle(P(1.00008, 0), P(2.0, 0.1));
      p.Fill(P(1.5, 0.05), ci::heat_conduction_2d::testing::drawn_material(1.0, L"Slab"));
      p.Boundary(P(1.00008, 0.1), P(2.0, 0.1), 0);
      p.Boundary(P(1.00008, 0), P(2.0, 0), exterior);
      p.Validate();
      p.graph->FollowConditionsFlow();
    }
    p.Validate();
  };
  struct Case {
    const char* what;
    bool lowerFace;
    bool switchedOff;
    bool showMessages;
    int answer;
    std::vector<std::string> warnings;
    int page;
    std::vector<int> started;
    bool hook = false;
  } cases[] = {
      {"unassigned, Cancel", false, false, true, static_cast<int>(DialogButton::kCancel),
       {"unassigned_boundaries"}, 3, {kTaskBoundary}},
      {"unassigned, OK", false, false, true, static_cast<int>(DialogButton::kOk), {"unassigned_boundaries"}, 4,
       {kTaskSimulation}},
      {"all assigned", true, false, true, static_cast<int>(DialogButton::kCancel), {}, 4, {kTaskSimulation}},
      {"switched off", false, true, true, static_cast<int>(DialogButton::kCancel), {}, 4, {kTaskSimulation}},
      {"script run", false, false, false, static_cast<int>(DialogButton::kCancel), {}, 4, {kTaskSimulation}},
      {"adiabatic areas refused", false, false, true, static_cast<int>(DialogButton::kCancel), {}, 4,
       {kTaskSimulation}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Window w;
    draw(w, c.lowerFace, c.hook);
    EXPECT_EQ(has_unassigned_boundary(*w.project->GetValidatorGraph(), 0, 0, 0), !c.lowerFace);
    EXPECT_FALSE(has_unassigned_boundary(*w.project->GetValidatorGraph(), 0, 0, 1)) << "no such case";
    Gate gate;
    w.controller->Tasks().SetThreadLauncher(gate.Launcher());
    if (c.switchedOff) set_warning_hidden(*w.settings, "unassigned_boundaries", true);
    w.controller->SetShowMessages(c.showMessages);
    w.view.warningAnswer = c.answer;
    w.view.SelectPage(4, true);
    EXPECT_EQ(w.view.warnings, c.warnings);
    EXPECT_EQ(w.view.page, c.page);
    gate.Open();
    w.controller->Tasks().WaitForThreads();
    EXPECT_EQ(w.sink.Started(), c.started);
  }
}

// A slab 1 m by 0.1 m between adiabatic cut ends, with an "Interior" and
// then an "Exterior" air condition made and only its upper face given the
// interior: the lower face is left to the automatic condition. Answers the
// interior's id (the exterior's is the next one).
int draw_slab_with_its_lower_face_unassigned(ci::heat_conduction_2d::testing::DrawnProject& p) {
  using namespace ci::heat_conduction_2d::testing;
  p.AdiabaticSides();
  p.Rectangle(P(0, 0), P(1.0, 0.1));
  p.Fill(P(0.5, 0.05), drawn_material(1.0, L"Slab"));
  const int interior = static_cast<int>(p.Dictionary()->GetGroup("boundaries").size());
  p.Air(L"Interior", 20.0, 0.13);
  p.Air(L"Exterior", 0.0, 0.04);
  p.Boundary(P(0, 0.1), P(1.0, 0.1), interior);
  p.Validate();
  return interior;
}

// A run that succeeded with outline edges left unassigned: the automatic
// condition stays, and what it did is the run's warning, which scripts read
// from getLastError() (SimulationWarning) and the status bar keeps on one
// line, after the figures' own warning; the marked edges stay on the
// canvas. The box before the run already asked about it: no second one.
// It was written to a script's standard error only. With every edge
// assigned the next run says nothing.
TEST(MainWindowController, UnassignedBoundariesAreTheWarningOfARunThatSucceeded) {
  using namespace ci::heat_conduction_2d::testing;
  Window w;
  DrawnProject p(w.project->GetSimulationContext(), w.project->GetValidatorGraph(), w.project->GetImageLibrary());
  const int interior = draw_slab_with_its_lower_face_unassigned(p), exterior = interior + 1;
  MainWindowController& c = *w.controller;
  w.outcome.Warn("Steps in time stayed above their accuracy");
  c.RequestSimulation();
  c.Tasks().WaitForThreads();
  w.Finish(kTaskSimulation, true);
  EXPECT_EQ(c.SimulationFailure(), L"");
  const std::wstring warning = c.SimulationWarning();
  EXPECT_EQ(warning.rfind(L"Steps in time stayed above their accuracy\nThere are unassigned boundaries; they will "
                          L"be automatically set.\n1 edge, ",
                          0),
            0u)
      << ci::wide_to_utf8(warning);
  EXPECT_NE(warning.find(L"takes the condition \""), std::wstring::npos) << ci::wide_to_utf8(warning);
  ASSERT_FALSE(w.view.statusTexts.empty());
  EXPECT_EQ(w.view.statusTexts.back().find(L'\n'), std::wstring::npos);
  EXPECT_NE(w.view.statusTexts.back().find(L"There are unassigned boundaries"), std::wstring::npos);
  EXPECT_EQ(w.Messages(), (std::vector<std::wstring>{L"Warning: Steps in time stayed above their accuracy"}))
      << "the figures' warning alone in a box";
  EXPECT_FALSE(w.view.canvas.markedEdges.empty());

  w.outcome.Clear();
  ASSERT_TRUE(c.AssignBoundaryAt(P(0.5, 0.0), 5e-05, exterior));
  c.RequestSimulation();
  c.Tasks().WaitForThreads();
  w.Finish(kTaskSimulation, true);
  EXPECT_EQ(c.SimulationWarning(), L"");
  EXPECT_EQ(w.view.statusTexts.back(), L"");
  EXPECT_TRUE(w.view.canvas.markedEdges.empty());
}

// Guards a script's edit of the room's air against the window's: the
// boundary panel changes the room's increased-resistance condition (1)
// along with the room (0), a script's updateBoundaryVariant did not, and
// the same edit by script lost the zone of a frame. Both go through one
// rule now, and neither carries an edit across once 0 and 1 are no longer
// one air (a list of the user's with the outside at 1, whose edit by
// either became the room's).
TEST(MainWindowController, ScriptAndPanelEditTheRoomsAirAlike) {
  using namespace ci::heat_conduction_2d::testing;
  const auto air_of = [](const ci::ParameterMap& c) {
    return ci::parameter_value<double>("air_temperature", ci::parameter_value<ci::ParameterMap>("flows", c));
  };
  const auto with_air = [](ci::ParameterMap c, double t) {
    boost::any_cast<ci::ParameterMap&>(c["flows"])["air_temperature"] = t;
    return c;
  };
  for (const bool script : {false, true}) {
    SCOPED_TRACE(script ? "script" : "panel");
    Window w;
    DrawnProject p(w.project->GetSimulationContext(), w.project->GetValidatorGraph(), w.project->GetImageLibrary());
    p.Rectangle(P(0, 0), P(1.0, 0.1));
    p.Fill(P(0.5, 0.05), drawn_material(1.0, L"Slab"));
    p.Validate();
    MainWindowController& c = *w.controller;
    const auto edit = [&](int id, double t) {
      const ci::ParameterMap edited = with_air(c.BoundaryParameters(static_cast<std::size_t>(id)), t);
      if (script)
        c.SetBoundaryParameters(static_cast<std::size_t>(id), edited);
      else
        c.OnBoundaryPanelChanged(edited);
    };
    ASSERT_DOUBLE_EQ(air_of(c.BoundaryParameters(1)), air_of(c.BoundaryParameters(0)));
    edit(0, 22.0);
    EXPECT_DOUBLE_EQ(air_of(c.BoundaryParameters(0)), 22.0);
    EXPECT_DOUBLE_EQ(air_of(c.BoundaryParameters(1)), 22.0) << "the room's increased resistance follows";
    // Condition 1 the outside, as a list of the user's own numbers it.
    for (const auto& [key, weak] : p.Dictionary()->GetGroup("boundaries")) {
      const auto v = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(weak.lock());
      if (v && ci::parameter_value<int>("id", v->GetParameterMap()) == 1)
        v->SetParameterMap(with_air(v->GetParameterMap(), -5.0), false);
    }
    ASSERT_DOUBLE_EQ(air_of(c.BoundaryParameters(1)), -5.0);
    edit(1, -10.0);
    EXPECT_DOUBLE_EQ(air_of(c.BoundaryParameters(0)), 22.0) << "the outside's edit is not the room's";
    edit(0, 20.0);
    EXPECT_DOUBLE_EQ(air_of(c.BoundaryParameters(1)), -10.0);
  }
}

// What scripts ask of the window, on a drawn slab whose lower face has no
// condition yet: the boundary conditions through the case's boundary editor
// (count, maps, assignment at a point, expansion), the flow hint in the
// construction's global parameters, a transformation of the drawing, and
// the temperature sampled from the shown results, checked against the
// one-dimensional solution.
TEST(MainWindowController, ScriptOperationsOnADrawnSection) {
  using namespace ci::heat_conduction_2d::testing;
  Window w;
  DrawnProject p(w.project->GetSimulationContext(), w.project->GetValidatorGraph(), w.project->GetImageLibrary());
  p.AdiabaticSides();
  p.Rectangle(P(0, 0), P(1.0, 0.1));
  p.Fill(P(0.5, 0.05), drawn_material(1.0, L"Slab"));
  MainWindowController& c = *w.controller;
  // The new project's own conditions come first.
  const int interior = static_cast<int>(p.Dictionary()->GetGroup("boundaries").size()), exterior = interior + 1;
  p.Air(L"Interior", 20.0, 0.13);
  p.Air(L"Exterior", 0.0, 0.04);
  p.Boundary(P(0, 0.1), P(1.0, 0.1), interior);
  p.Validate();

  ASSERT_EQ(c.BoundaryCount(), static_cast<std::size_t>(exterior + 1));
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", c.BoundaryParameters(exterior)), L"Exterior");
  EXPECT_TRUE(c.BoundaryParameters(exterior + 1).empty());
  struct Assignment {
    P at;
    int id;
    bool done;
  } assignments[] = {
      {P(0.5, 0.3), exterior, false},      // no segment within the distance
      {P(0.5, 0.0), exterior + 1, false},  // no such condition
      {P(0.5, 0.1), interior, false},      // the segment already has it
      {P(0.5, 0.0), exterior, true},
      {P(0.5, 0.0), exterior, false},
  };
  for (const Assignment& a : assignments)
    EXPECT_EQ(c.AssignBoundaryAt(a.at, 5e-05, a.id), a.done) << a.at.x << " " << a.at.y << " id " << a.id;
  EXPECT_FALSE(has_unassigned_boundary(*w.project->GetValidatorGraph(), 0, 0, 0));

  ci::ParameterMap outside = c.BoundaryParameters(exterior);
  outside["name"] = std::wstring(L"Outside");
  c.SetBoundaryParameters(exterior, outside);
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", c.BoundaryParameters(exterior)), L"Outside");
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", p.Boundaries().at(exterior)), L"Outside")
      << "the case's own map";

  c.SetFlowDirectionHint(2);
  EXPECT_EQ(ci::parameter_value<int>("flow_direction_hint", p.Globals()->GetParameterMap()), 2);

  // The simulation through the task runner, then its results shown.
  c.RequestSimulation();
  c.Tasks().WaitForThreads();
  w.Finish(kTaskSimulation, true);
  const double u = 1.0 / 0.27;  // 1 / (0.13 + 0.1 + 0.04)
  EXPECT_EQ(c.SimulationFailure(), L"");
  EXPECT_FALSE(c.SampleTemperature(0.5, 0.5).has_value()) << "outside the section: nothing, never 0 °C";
  ASSERT_TRUE(c.SampleTemperature(0.5, 0.05).has_value());
  EXPECT_NEAR(*c.SampleTemperature(0.5, 0.05), 20.0 * u * (0.04 + 0.05), 0.05);
  EXPECT_NEAR(*c.SampleTemperature(0.5, 0.0), 20.0 * u * 0.04, 0.05);

  // A translation moves the drawing; the lines follow.
  c.TransformProject({{"transformation", ci::ParameterMap{{"__descriptor_name__", std::string("__traslation__")},
                                                          {"traslation", ci::math::vec2<float>(2.0f, 0.0f)}}}});
  auto lines = drawn_graph_of<ci::heat_conduction_2d::lines_graph_t>(
      w.project->GetValidatorGraph()->GetConstructionLinesValidator(0));
  ASSERT_FALSE(lines->nodes.empty());
  for (const auto* node : lines->nodes) EXPECT_GE(node->position.x, 2.0 - 1e-9);

  // Expansion on a fresh drawing whose sides and lower face are open: the
  // top's condition runs along the outline to them.
  c.ClearProject();
  DrawnProject q(w.project->GetSimulationContext(), w.project->GetValidatorGraph(), w.project->GetImageLibrary());
  q.Rectangle(P(0, 0), P(1.0, 0.1));
  q.Fill(P(0.5, 0.05), drawn_material(1.0, L"Slab"));
  q.Boundary(P(0, 0.1), P(1.0, 0.1), 0);
  q.Validate();
  ASSERT_TRUE(has_unassigned_boundary(*w.project->GetValidatorGraph(), 0, 0, 0));
  EXPECT_TRUE(c.ExpandBoundaries());
  EXPECT_FALSE(has_unassigned_boundary(*w.project->GetValidatorGraph(), 0, 0, 0));
}

// removeAdiabatic's parts on a slab with an adiabatic block beside it: the
// block's three unshared edges give their midpoints (the shared edge does
// not), and a node goes into the construction lines at each. The elements
// type: an offered type replaces the group's map, keeping the element's
// values; a type not offered changes nothing.
TEST(MainWindowController, AdiabaticArchesAndElementsType) {
  using namespace ci::heat_conduction_2d::testing;
  Window w;
  DrawnProject p(w.project->GetSimulationContext(), w.project->GetValidatorGraph(), w.project->GetImageLibrary());
  p.Rectangle(P(0, 0), P(1.0, 0.1));
  p.Rectangle(P(1.0, 0), P(1.2, 0.1));
  p.Fill(P(0.5, 0.05), drawn_material(1.0, L"Slab"));
  p.Fill(P(1.1, 0.05), drawn_material(1.0, L"Adiabatic", ci::heat_conduction_2d::kMaterialAdiabatic));
  MainWindowController& c = *w.controller;
  auto points = c.AdiabaticArchMidpoints();
  std::sort(points.begin(), points.end(), [](const P& a, const P& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  ASSERT_EQ(points.size(), 3u);
  const P expected[] = {P(1.1, 0.0), P(1.1, 0.1), P(1.2, 0.05)};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(points[i].x, expected[i].x, 1e-12) << i;
    EXPECT_NEAR(points[i].y, expected[i].y, 1e-12) << i;
  }
  auto lines = drawn_graph_of<ci::heat_conduction_2d::lines_graph_t>(
      w.project->GetValidatorGraph()->GetConstructionLinesValidator(0));
  const std::size_t nodes = lines->nodes.size();
  for (const P& at : points) c.InsertNodeOnArch(at, 0.00001);
  c.InsertNodeOnArch(P(5, 5), 0.00001);  // no arch there: nothing
  EXPECT_EQ(lines->nodes.size(), nodes + 3);
  for (const P& at : expected)
    EXPECT_EQ(std::count_if(lines->nodes.begin(), lines->nodes.end(),
                            [&](const auto* n) { return std::hypot(n->position.x - at.x, n->position.y - at.y) < 1e-9; }),
              1)
        << at.x << " " << at.y;

  auto group = p.ElementsGroup();
  (*group->parameterMap)["element"] = ci::ParameterMap{{"__descriptor_name__", std::string("old")}, {"width", 0.25}};
  (*group->parameterMap)["other"] = 1;
  EXPECT_FALSE(c.SetElementsType("__not_offered__"));
  EXPECT_EQ(group->parameterMap->size(), 2u);
  const auto& offered = ci::heat_conduction_2d::make_section_elements_descriptor();
  ASSERT_FALSE(offered.empty());
  const std::string type = ci::parameter_value<std::string>("__descriptor_name__", offered.front());
  EXPECT_TRUE(c.SetElementsType(type));
  ASSERT_EQ(group->parameterMap->size(), 1u);
  const auto element = boost::any_cast<ci::ParameterMap>(group->parameterMap->at("element"));
  EXPECT_EQ(ci::parameter_value<std::string>("__descriptor_name__", element), type);
  EXPECT_EQ(ci::parameter_value<double>("width", element), 0.25);

  // A section line in the current group through its editor; none without a group.
  EXPECT_TRUE(c.AddSectionElement(P(0, 0.1), P(1.0, 0.1), 0.0, 0.05, 0.0, {{"psi", 0.02}}));
  const auto& sections = ci::heat_conduction_2d::get_section_elements(*group);
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections[0]->v1, P(0, 0.1));
  EXPECT_EQ(sections[0]->v2, P(1.0, 0.1));
  EXPECT_EQ(sections[0]->width, 0.05);
}

// Each stage waits for the one before (real workers: a gate would block).
TEST(MainWindowController, PagesRunTheirStages) {
  Window w;
  for (int page : {0, 1, 2, 3}) w.controller->OnPageChanged(page);
  w.controller->RunStage(0);
  w.controller->RunStage(5);
  w.controller->Tasks().WaitForThreads();
  EXPECT_EQ(w.sink.Started(), (std::vector<int>{kTaskConstructionLines, kTaskRegionFill, kTaskBoundary}));
}

TEST(MainWindowController, NoCloseWhileATaskRuns) {
  Window w;
  Gate gate;
  w.controller->Tasks().SetThreadLauncher(gate.Launcher());
  EXPECT_TRUE(w.controller->MayClose());
  w.controller->RunStage(2);
  EXPECT_FALSE(w.controller->MayClose());
  EXPECT_TRUE(w.controller->StopEnabled()) << "the region fill can be cancelled";
  w.controller->EnableGui(6);
  EXPECT_TRUE(w.controller->StopEnabled()) << "also while a script holds the window: it stops whoever's run";
  w.controller->EnableGui(5);
  gate.Open();
  w.controller->Tasks().WaitForThreads();
  EXPECT_TRUE(w.controller->MayClose());
  EXPECT_FALSE(w.controller->StopEnabled());
}

// "Stop" is answered at once on the progress line, before the run has
// seen it (a large run's phase may take a while); what the run reports
// meanwhile says the same, and its end says "Stopped".
TEST(MainWindowController, StopIsSaidAtOnce) {
  Window w;
  Gate gate;
  w.controller->Tasks().SetThreadLauncher(gate.Launcher());
  w.controller->RunStage(4);
  w.controller->OnStop();
  EXPECT_EQ(w.view.progress, L"Stopping...");
  gate.Open();
  w.controller->Tasks().WaitForThreads();
  std::vector<SimulatorEventData> events;
  {
    std::lock_guard lock(w.sink.mutex);
    events = w.sink.events;
  }
  for (const auto& e : events) w.controller->OnSimulatorEvent(e);
  EXPECT_EQ(w.view.progress, L"Stopped");
}

// Guards a Stop that came too late: pressed while the run wrote its results
// (past its last look at the flag) or while the window drew them, it left
// the run to answer True with whole results and no word. The run's warning
// now says so (a script reads it from getLastError()), in a box and on the
// status line; a run without a stop says nothing of it.
TEST(MainWindowController, AStopThatCameTooLateIsSaid) {
  const std::wstring tooLate = L"The Stop came too late: the run had already ended, and its results are complete.";
  Window w;
  Gate gate;
  w.controller->Tasks().SetThreadLauncher(gate.Launcher());
  w.view.page = 4;
  w.outcome.Warn("Passes ran out");
  w.controller->RunStage(4);
  w.controller->OnStop();
  gate.Open();
  w.controller->Tasks().WaitForThreads();
  w.Finish(kTaskSimulation, true);  // the run ended all the same
  EXPECT_EQ(w.controller->SimulationWarning(), tooLate + L"\nPasses ran out");
  ASSERT_EQ(w.Messages().size(), 1u);
  EXPECT_EQ(w.Messages()[0], L"Warning: " + tooLate + L"\nPasses ran out");

  // The next run, not stopped, says nothing of it.
  w.outcome.Clear();
  w.controller->RunStage(4);
  w.controller->Tasks().WaitForThreads();
  w.Finish(kTaskSimulation, true);
  EXPECT_TRUE(w.controller->SimulationWarning().empty());
  EXPECT_EQ(w.Messages().size(), 1u);

  // A click that reached the window once the results were drawn.
  w.controller->OnStop();
  EXPECT_EQ(w.controller->SimulationWarning(), tooLate);
  EXPECT_EQ(w.view.statusTexts.back(), tooLate);
  EXPECT_EQ(w.view.progress, L"Done: the Stop came too late");
  EXPECT_EQ(w.Messages().back(), L"Warning: " + tooLate);

  // After a failed run there are no results to speak of.
  w.controller->RunStage(4);
  w.controller->Tasks().WaitForThreads();
  w.Finish(kTaskSimulation, false);
  const std::size_t shown = w.Messages().size();
  w.controller->OnStop();
  EXPECT_EQ(w.Messages().size(), shown);
  EXPECT_EQ(w.controller->SimulationWarning().find(tooLate), std::wstring::npos);
}

// Guards the results panel after a Stop and the refresh button: the run's
// warning box came before the panel took the run's record, so the window
// stood behind the box with the stopped run's empty panel, its rows unfilled
// and not laid out again. The stopped run clears the panel and says why; the
// next run's record is in the panel whole when its box shows.
TEST(MainWindowController, TheResultsPanelIsWholeOrClearedBeforeAnyBox) {
  Window w;
  w.view.page = 4;
  const auto simulator = w.project->GetValidatorGraph()->GetSimulatorValidator();
  ASSERT_TRUE(simulator);
  w.outcome.Fail(ci::heat_conduction_2d::kSimulationStopped, "");
  w.controller->RunStage(4);
  w.controller->OnStop();
  w.controller->Tasks().WaitForThreads();
  w.Finish(kTaskSimulation, false);
  EXPECT_TRUE(w.view.shownResults.empty()) << "a stopped run leaves no figures in the panel";
  ASSERT_FALSE(w.view.statusTexts.empty());
  EXPECT_EQ(w.view.statusTexts.back(), L"Simulation stopped by the user.");

  w.outcome.Clear();
  w.outcome.Warn("Passes ran out");
  w.controller->RerunSimulation();
  w.controller->Tasks().WaitForThreads();
  ci::ParameterMap first;
  first["triangles"] = 64435;
  first["dew_length"] = 0.0;
  ci::ParameterMap& record = simulator->GetParameterMap();
  record["lf2d"] = 0.3241;
  record["simulation_1"] = first;
  w.Finish(kTaskSimulation, true);
  ASSERT_EQ(w.prompter.resultsAtMessage.size(), 1u) << "the warning box";
  const ci::ParameterMap& shown = w.prompter.resultsAtMessage[0];
  EXPECT_EQ(ci::parameter_value<double>("lf2d", shown), 0.3241);
  EXPECT_EQ(ci::parameter_value<int>("triangles", ci::parameter_value<ci::ParameterMap>("simulation_1", shown)), 64435);
}

// A script holds the window disabled but starts no task: the canvas goes on
// drawing the model, so the pictures of a report the script makes are
// drawn; a task started under the hold still stops the drawing.
TEST(MainWindowController, ScriptHoldLeavesTheModelDrawn) {
  Window w;
  w.controller->EnableGui(6);
  EXPECT_FALSE(w.view.controls);
  EXPECT_FALSE(w.view.canvas.busy);
  w.controller->EnableGui(2);
  EXPECT_TRUE(w.view.canvas.busy);
  w.controller->EnableGui(5);
}

// Closing while a task runs asks first: No keeps the window and the task,
// Yes stops the task, waits for it and closes.
TEST(MainWindowController, ClosingDuringARunAsksToStopIt) {
  Window w;
  Gate gate;
  w.controller->Tasks().SetThreadLauncher(gate.Launcher());
  w.controller->RunStage(4);
  ASSERT_FALSE(w.controller->MayClose());
  w.prompter.answers = {false};
  EXPECT_FALSE(w.controller->ConfirmClose());
  EXPECT_TRUE(w.controller->Tasks().IsRunning());
  ASSERT_FALSE(w.prompter.shown.empty());
  EXPECT_TRUE(w.prompter.shown.back().question);
  w.prompter.answers = {true};
  std::thread opener([&] { gate.Open(); });
  EXPECT_TRUE(w.controller->ConfirmClose());
  opener.join();
  EXPECT_FALSE(w.controller->Tasks().IsRunning());
}

void draw_slab(Window& w);

// The run goes on while "stop it and close?" is open, and may end meanwhile:
// its end was handled behind the question (results drawn, then a save
// question for them), and the end of a boundary stage started the
// simulation it led to. While the window decides, the ends wait: Yes closes
// without them (a stopped stage leads nowhere, even when the save question
// is then cancelled), No takes them in.
TEST(MainWindowController, CloseQuestionHoldsTheEndsOfTasks) {
  using VexalmorinthapelWidgets::Answer;
  struct Case {
    const char* what;
    int stage;             // the task running at the close
    bool modified;         // the project has a change: the save question comes
    bool stopAnswer;       // "stop it and close?"
    Answer saveAnswer;     // the save question's answer, when it comes
    bool closes;
    bool resultsShown;     // the run's end was taken in (canvas in the temperature mode)
  };
  const Case cases[] = {
      {"Yes, nothing to save", 4, false, true, Answer::kCancel, true, false},
      {"No", 4, false, false, Answer::kCancel, false, true},
      {"Yes, then the save question cancelled", 4, true, true, Answer::kCancel, false, true},
      {"Yes during the stage before the run, then cancelled", 3, true, true, Answer::kCancel, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Window w;
    Gate gate;
    int launches = 0;
    w.controller->Tasks().SetThreadLauncher([&launches, launch = gate.Launcher()](std::function<void()> body) {
      ++launches;
      return launch(std::move(body));
    });
    if (c.modified) w.controller->MarkModified();
    w.view.page = 4;
    w.view.canvas.mode = 2;
    const int kind = c.stage == 4 ? kTaskSimulation : kTaskBoundary;
    if (c.stage == 4) {
      w.controller->RunStage(4);
    } else {
      // The "Simulation" page finds the boundary stage stale: the run would
      // come after it.
      draw_slab(w);
      w.controller->InvalidateConstructionLines();
      (*w.settings->Group("simulation"))["auto_on_simulation_tab"] = true;
      w.controller->OnPageChanged(4);
      ASSERT_EQ(w.sink.Started(), std::vector<int>()) << "waits at the gate";
      ASSERT_TRUE(w.controller->Tasks().IsRunning());
    }
    // The task ends while the question is open.
    bool ended = false;
    w.prompter.duringQuestion = [&] {
      if (std::exchange(ended, true)) return;
      gate.Open();
      w.controller->Tasks().WaitForThreads();
      w.Finish(kind, true);
    };
    w.prompter.answers = {c.stopAnswer};
    w.prompter.threeWayAnswers = {c.saveAnswer};
    EXPECT_EQ(w.controller->ConfirmClose(), c.closes);
    EXPECT_EQ(w.view.canvas.mode == 4, c.resultsShown);
    EXPECT_EQ(launches, 1) << "nothing started after the close";
    EXPECT_FALSE(w.controller->Tasks().HasTaskInProgress());
  }
}

// A batch run keeps unsaved changes beside the project, but never in the
// program's samples folder (read-only once installed) and, where the
// project's folder refuses the file (gone, read-only), in the first user
// folder that takes it; when none does, the exit code says so.
TEST(MainWindowController, UnsavedChangesOfABatchRunGoWhereTheyCanStay) {
  namespace fs = std::filesystem;
  testing::TempFolder dir;
  const fs::path samples = dir.path() / "Samples", work = dir.path() / "work", gone = dir.path() / "gone";
  const fs::path documents = dir.path() / "Documents", missing = dir.path() / "no-such-folder";
  struct Case {
    fs::path projectFolder;
    bool folderRemoved;
    std::vector<fs::path> userFolders;
    fs::path keptIn;  // empty: kept nowhere
  };
  const Case cases[] = {
      {work, false, {missing, documents}, work},
      {samples, false, {missing, documents}, documents},
      {gone, true, {missing, documents}, documents},
      {samples, false, {missing}, {}},
  };
  for (const Case& c : cases) {
    for (const fs::path& f : {samples, work, gone, documents}) fs::create_directories(f);
    Window w;
    std::vector<std::wstring> lines;
    w.controller->SetUnattendedReport([&](const std::wstring& line) { lines.push_back(line); });
    std::vector<std::wstring> userFolders;
    for (const fs::path& f : c.userFolders) userFolders.push_back(ci::wide_from_path(f));
    // Named through another path, as a program folder with "/.." is.
    w.controller->SetUnsavedCopyFolders(ci::wide_from_path(work / ".." / "Samples"), userFolders);
    ASSERT_TRUE(w.controller->SaveToPath(ci::wide_from_path(c.projectFolder / "wall.kdn"), 0));
    w.controller->MarkModified();
    if (c.folderRemoved) fs::remove_all(c.projectFolder);
    w.controller->OpenStartupFile(ci::wide_from_path(dir.path() / "run.py"));
    ASSERT_TRUE(w.controller->Unattended());
    EXPECT_TRUE(w.controller->ConfirmClose());
    const std::string what = c.projectFolder.filename().string() + " -> " + c.keptIn.filename().string();
    EXPECT_FALSE(fs::exists(samples / "wall (unsaved changes).kdn")) << what;
    ASSERT_EQ(lines.size(), 1u) << what;
    if (c.keptIn.empty()) {
      EXPECT_EQ(w.exitCode, 1) << what;
      EXPECT_NE(lines[0].find(L"could not be saved"), std::wstring::npos) << what;
    } else {
      const fs::path kept = c.keptIn / "wall (unsaved changes).kdn";
      EXPECT_TRUE(fs::exists(kept)) << what;
      EXPECT_NE(lines[0].find(ci::wide_from_path(kept)), std::wstring::npos) << what;
      EXPECT_EQ(w.exitCode, -1) << what;
    }
    for (const fs::path& f : {samples, work, gone, documents}) fs::remove_all(f);
  }
}

// A task that takes a while and says when it has run.
class SlowTask : public ci::AlgorithmValidator {
 public:
  SlowTask() : ci::AlgorithmValidator("slow") {}
  int GetOwnStepCount() override { return 0; }
  bool Validate() override {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    done = true;
    return true;
  }
  std::atomic<bool> done{false};
};

// A script's wait lasts until a chain of tasks is done: here the end of the
// first (held, then started by the second's submission) starts the second.
TEST(MainWindowController, WaitForTasksWaitsForTheWholeChain) {
  Window w;
  std::size_t delivered = 0;
  w.view.duringEvents = [&] {
    std::vector<SimulatorEventData> ends;
    {
      std::lock_guard lock(w.sink.mutex);
      for (; delivered < w.sink.events.size(); ++delivered)
        if (w.sink.events[delivered].kind == kEventTaskFinished) ends.push_back(w.sink.events[delivered]);
    }
    for (const auto& e : ends) w.controller->OnSimulatorEvent(e);
  };
  constexpr int kTaskWithoutReaction = 99;
  const auto first = boost::make_shared<SlowTask>(), second = boost::make_shared<SlowTask>();
  ASSERT_TRUE(w.controller->Tasks().Run(first, kTaskWithoutReaction, L"first", kTaskHold));
  ASSERT_TRUE(w.controller->Tasks().Run(second, kTaskWithoutReaction, L"second", 0));
  ASSERT_TRUE(w.controller->Tasks().HasPendingTask());
  w.controller->WaitForTasks();
  EXPECT_TRUE(first->done);
  EXPECT_TRUE(second->done);
  EXPECT_FALSE(w.controller->Tasks().IsRunning());
  EXPECT_FALSE(w.controller->Tasks().HasPendingTask());
  EXPECT_TRUE(w.view.controls) << "the chain's end enables the window";
}

// With messages off (as while a script waits for its run) nobody is asked:
// the close stops the task, waits for it and closes.
TEST(MainWindowController, ClosingDuringARunWithMessagesOffStopsIt) {
  Window w;
  Gate gate;
  w.controller->Tasks().SetThreadLauncher(gate.Launcher());
  w.controller->RunStage(4);
  ASSERT_FALSE(w.controller->MayClose());
  w.controller->SetVerbose(false);
  // Opened while the close waits for the task.
  std::thread opener([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    gate.Open();
  });
  EXPECT_TRUE(w.controller->ConfirmClose());
  opener.join();
  EXPECT_TRUE(w.prompter.shown.empty());
  EXPECT_FALSE(w.controller->Tasks().IsRunning());
}

TEST(MainWindowController, ScriptOperations) {
  Window w;
  w.controller->Close(3);
  EXPECT_EQ(w.exitCode, 3);
  EXPECT_EQ(w.view.closeRequests, 1);
  w.controller->SetVerbose(false);
  EXPECT_FALSE(w.controller->ShowMessages());
  w.controller->OpenStartupFile(L"/tmp/run.py");
  ASSERT_EQ(w.sink.events.size(), 1u);
  EXPECT_EQ(w.sink.events[0].kind, kEventRunScript) << "a script runs once the event loop runs";
  EXPECT_EQ(w.sink.events[0].text, L"/tmp/run.py");
  w.controller->OpenStartupFile(L"/tmp/does-not-exist.PY");
  EXPECT_EQ(w.sink.events.size(), 1u) << "\".PY\" is opened as a project";
  EXPECT_EQ(w.view.title, L"Kastrelbindorn") << "whose failure leaves the empty project";
}


// Guards a change against a paint or a task's thread near the memory
// floor: the graphics driver and the allocator end the program when an
// allocation fails inside them, and a script's move was lost that way.
// Where little room is left the change is on disk before a paint (the
// window's hook) or a drawing stage starts; with room enough, or while a
// task reads the project, nothing is written.
TEST(MainWindowController, ChangesAreOnDiskBeforeAPaintOrAStageWhereRoomIsShort) {
  namespace fs = std::filesystem;
  testing::TempFolder tmp;
  enum Step { kPaint, kStage, kPaintDuringATask };
  struct Case {
    Step step;
    bool roomShort;
    bool kept;
  };
  const Case cases[] = {{kPaint, true, true},   {kPaint, false, false}, {kStage, true, true},
                        {kStage, false, false}, {kPaintDuringATask, true, false}};
  int n = 0;
  for (const Case& c : cases) {
    const fs::path folder = tmp.path() / std::to_string(n++);
    fs::create_directories(folder);
    const std::string what = "step " + std::to_string(c.step) + (c.roomShort ? ", room short" : ", room enough");
    Window w;
    std::vector<std::size_t> asked;
    w.controller->SetRoomProbe([&](std::size_t bytes) {
      asked.push_back(bytes);
      return !c.roomShort;
    });
    ASSERT_TRUE(w.controller->SaveToPath(ci::wide_from_path(folder / "wall.kdn"), 0));
    w.controller->SetFlowDirectionHint(2);
    ASSERT_TRUE(w.project->IsModified());
    Gate gate;
    w.controller->Tasks().SetThreadLauncher(gate.Launcher());
    const auto task = boost::make_shared<SlowTask>();
    if (c.step == kPaintDuringATask) ASSERT_TRUE(w.controller->Tasks().Run(task, 99, L"reads", 0));
    if (c.step == kStage)
      w.controller->RunStage(1);
    else
      w.controller->KeepChangesIfRoomIsShort();
    // Looked at before the task's thread may start.
    EXPECT_EQ(fs::exists(folder / "wall (unsaved changes).kdn"), c.kept) << what;
    if (c.step != kPaintDuringATask)
      EXPECT_EQ(asked, std::vector<std::size_t>{ci::kKeepChangesFirstRoom}) << what;
    gate.Open();
    w.controller->Tasks().WaitForThreads();
    EXPECT_TRUE(w.project->IsModified()) << what << ": the copy is no save";
  }
}

// Guards the sentence an end from outside leaves when the window's thread
// stays held in a step (a long report): it said the changes could not be
// kept while the copy kept before the step held them. Read as the thread
// that watches for ends reads it: no changes, the copy's path, or that
// they are not on disk.
TEST(MainWindowController, AnUnansweredEndTellsWhereTheChangesAre) {
  namespace fs = std::filesystem;
  testing::TempFolder tmp;
  Window w;
  ASSERT_TRUE(w.controller->SaveToPath(ci::wide_from_path(tmp.path() / "wall.kdn"), 0));
  EXPECT_NE(w.controller->UnansweredEndText().find(L"no unsaved changes"), std::wstring::npos);
  w.controller->MarkModified();
  EXPECT_NE(w.controller->UnansweredEndText().find(L"could not be kept"), std::wstring::npos);
  w.controller->KeepChangesAhead();
  const std::wstring kept = ci::wide_from_path(tmp.path() / "wall (unsaved changes).kdn");
  ASSERT_TRUE(fs::exists(ci::path_from_wide(kept)));
  std::wstring said;
  std::thread watcher([&] { said = w.controller->UnansweredEndText(); });
  watcher.join();
  EXPECT_NE(said.find(L"\"" + kept + L"\""), std::wstring::npos) << ci::wide_to_utf8(said);
  w.controller->MarkModified();
  EXPECT_NE(w.controller->UnansweredEndText().find(L"could not be kept"), std::wstring::npos)
      << "a change after the copy is not in it";
}

// An end from outside (a logout, kill) is a close that cannot ask: with
// messages on and nobody to answer, the changes are kept beside the
// project, a line says where, and the program ends with 128 + the signal,
// or with the code a script's close() asked for.
TEST(MainWindowController, AnEndFromOutsideKeepsTheChangesWithoutAsking) {
  namespace fs = std::filesystem;
  testing::TempFolder tmp;
  for (const bool closeAsked : {false, true}) {
    Window w;
    std::vector<std::wstring> lines;
    std::vector<int> ended;
    w.controller->SetUnattendedReport([&](const std::wstring& line) { lines.push_back(line); });
    w.controller->SetProgramEnd([&](int code) { ended.push_back(code); });
    const fs::path file = tmp.path() / (closeAsked ? "asked.kdn" : "wall.kdn");
    ASSERT_TRUE(w.controller->SaveToPath(ci::wide_from_path(file), 0));
    w.controller->MarkModified();
    if (closeAsked) w.controller->Close(5);
    w.controller->OnSimulatorEvent({kEventEndFromOutside, L"", L"", closeAsked ? SIGHUP : SIGTERM, false});
    EXPECT_EQ(ended, std::vector<int>{closeAsked ? 5 : 128 + SIGTERM});
    EXPECT_TRUE(w.prompter.shown.empty()) << "nobody asked";
    const fs::path kept = tmp.path() / (closeAsked ? "asked (unsaved changes).kdn" : "wall (unsaved changes).kdn");
    EXPECT_TRUE(fs::exists(kept));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(ci::wide_from_path(kept)), std::wstring::npos) << ci::wide_to_utf8(lines[0]);
  }
}

// A running script does not hold the end back (it may be in a call that
// never returns): the program ends at once, once.
TEST(MainWindowController, AnEndFromOutsideDoesNotWaitForARunningScript) {
  testing::TempFolder tmp;
  const std::string script = (tmp.path() / "waits.py").string();
  std::ofstream(script) << "import time\nwhile True:\n    time.sleep(0.01)\n";
  Window w;
  std::vector<int> ended;
  w.controller->SetProgramEnd([&](int code) { ended.push_back(code); });
  int polls = 0;
  std::vector<int> endedAtPoll;
  w.view.duringEvents = [&] {
    if (++polls == 3)
      for (int i = 0; i < 2; ++i) {
        w.controller->OnSimulatorEvent({kEventEndFromOutside, L"", L"", SIGTERM, false});
        endedAtPoll.push_back(static_cast<int>(ended.size()));
      }
  };
  EXPECT_TRUE(w.controller->RunScriptFile(ci::utf8_to_wide(script)));
  EXPECT_EQ(ended, std::vector<int>{128 + SIGTERM});
  EXPECT_EQ(endedAtPoll, (std::vector<int>{1, 1})) << "at the request, during the run";
}

// A batch run whose own script cannot be run (a mistyped name) says why on
// standard error and closes with code 2 instead of waiting with its window
// up.
TEST(MainWindowController, ABatchScriptThatCannotBeRunEndsTheProgram) {
  Window w;
  std::vector<std::wstring> errors;
  w.view.errorsSink = &errors;
  w.controller->OpenStartupFile(L"/no/such/folder/mistyped.py");
  ASSERT_EQ(w.sink.events.size(), 1u);
  w.controller->OnSimulatorEvent(w.sink.events[0]);
  EXPECT_EQ(w.exitCode, 2);
  EXPECT_EQ(w.view.closeRequests, 1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], L"Cannot open file \"/no/such/folder/mistyped.py\": No such file or directory\n");
  EXPECT_TRUE(w.view.output.empty()) << "standard output holds only what scripts print";
}

// A batch script that dies of an error of its own has nobody left to close
// the program: it ends with code 1 and says why (it sat with its window up
// until killed). A script that ends well, or by sys.exit(), leaves the
// window as it was; one that closed with its own code keeps that code.
TEST(MainWindowController, ABatchScriptEndedByAnErrorEndsTheProgram) {
  struct Case {
    const char* script;
    int exitCode;  // -1: none asked
    int closeRequests;
  } const cases[] = {
      {"raise RuntimeError('no wall')\n", 1, 1},
      {"import NoSuchModule\n", 1, 1},
      {"x = 1\n", -1, 0},
      {"import sys\nsys.exit(3)\n", -1, 0},
      {"MainFrame.close(4)\nraise RuntimeError('after close')\n", 4, 1},
  };
  for (const Case& c : cases) {
    testing::TempFolder tmp;
    const fs::path script = tmp.path() / "run.py";
    std::ofstream(script) << c.script;
    Window w;
    std::vector<std::wstring> errors;
    w.view.errorsSink = &errors;
    w.controller->OpenStartupFile(ci::wide_from_path(script));
    ASSERT_EQ(w.sink.events.size(), 1u);
    w.controller->OnSimulatorEvent(w.sink.events[0]);
    EXPECT_EQ(w.exitCode, c.exitCode) << c.script;
    EXPECT_EQ(w.view.closeRequests, c.closeRequests) << c.script;
    const bool said = std::any_of(errors.begin(), errors.end(), [](const std::wstring& e) {
      return e.find(L"The script ended with an error") != std::wstring::npos;
    });
    EXPECT_EQ(said, c.exitCode == 1) << c.script;
  }
}

// A slab drawn into the window's project (its editors are the window's).
void draw_slab(Window& w) {
  using ci::heat_conduction_2d::testing::DrawnProject;
  using ci::heat_conduction_2d::testing::P;
  DrawnProject p(w.project->GetSimulationContext(), w.project->GetValidatorGraph(), w.project->GetImageLibrary());
  p.Rectangle(P(0, 0), P(1.0, 0.1));
}

TEST(MainWindowController, CanvasGetsTheCurrentEditorsOfTheSet) {
  Window w;
  const auto& e = w.view.canvas.editors;
  EXPECT_EQ(e.construction, w.controller->Editors().Lines({}));
  EXPECT_EQ(e.areas, w.controller->Editors().Areas({}));
  EXPECT_EQ(e.boundary, w.controller->Editors().Boundary({}));
  EXPECT_EQ(e.results, w.controller->Editors().Results({}));
  EXPECT_EQ(e.boxDimensions, w.controller->Editors().Boxes({}));
  EXPECT_TRUE(e.construction && e.elements && e.areas && e.labels);
  EXPECT_EQ(w.controller->CurrentBoundaryEditor(), e.boundary) << "scripts and canvas share one boundary editor";

  // The case's panels, and its rendering settings redraw the view.
  ASSERT_EQ(w.view.casePanels.size(), 3u);
  for (const auto& v : w.view.casePanels) EXPECT_TRUE(v);
  const auto rendering = w.view.casePanels[2];
  const auto dictionary = boost::dynamic_pointer_cast<ci::DictionaryAlgorithmValidator>(
      w.project->GetValidatorGraph()->GetDictionaryValidator(0, 0, 0));
  EXPECT_EQ(static_cast<ci::AlgorithmValidator*>(rendering.get()), dictionary->Get("settings", "rendering").lock().get());
  const int refreshes = w.view.canvas.refreshes;
  rendering->Invalidate();
  rendering->Validate();
  EXPECT_EQ(w.view.canvas.refreshes, refreshes + 1);
}

TEST(MainWindowController, UndoDeleteAndEscapeOnTheLinesPage) {
  using ci::heat_conduction_2d::testing::P;
  struct Case {
    const char* what;
    bool showMessages;
    bool hidden;
    int answer;
    std::vector<std::string> warnings;
    bool deleted;
  };
  const int yes = static_cast<int>(DialogButton::kYes), no = static_cast<int>(DialogButton::kNo);
  const Case cases[] = {
      {"answered No", true, false, no, {"delete_lines"}, false},
      {"answered Yes", true, false, yes, {"delete_lines"}, true},
      {"message hidden", true, true, no, {}, true},
      {"messages off", false, false, no, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Window w;
    draw_slab(w);
    auto lines = w.controller->Editors().Lines({});
    ASSERT_TRUE(lines->AddLine(P(0.5, 0), P(0.5, 0.1)));
    const std::size_t drawn = lines->graph->arches.size();
    // Undo and Redo from the menu reach the page's editor.
    w.controller->UndoOnPage(false);
    EXPECT_LT(lines->graph->arches.size(), drawn);
    w.controller->UndoOnPage(true);
    EXPECT_EQ(lines->graph->arches.size(), drawn);

    lines->InvertSelection();
    ASSERT_FALSE(lines->selector.Empty());
    if (c.hidden) set_warning_hidden(*w.settings, "delete_lines", true);
    w.controller->SetShowMessages(c.showMessages);
    w.view.warningAnswer = c.answer;
    w.view.canvas.mode = 2;
    w.controller->OnKeyUp(127);
    EXPECT_TRUE(w.view.warnings.empty()) << "Delete acts in the lines view only";
    w.view.canvas.mode = 0;
    w.controller->OnKeyUp(127);
    EXPECT_EQ(w.view.warnings, c.warnings);
    EXPECT_EQ(lines->graph->arches.empty(), c.deleted);
  }

  Window w;
  auto lines = w.controller->Editors().Lines({});
  lines->SetTool(1);
  const int resets = w.view.toolResets;
  w.controller->OnKeyUp(27);
  EXPECT_EQ(lines->tool, 0);
  EXPECT_EQ(w.view.toolResets, resets + 1);
  w.controller->OnKeyUp(127);  // nothing selected: no question
  EXPECT_TRUE(w.view.warnings.empty());
}

TEST(MainWindowController, ElementsGroupsAddSelectAndRemove) {
  Window w;
  w.view.page = 1;
  const auto& graph = w.project->GetValidatorGraph();
  w.controller->AddElementsGroup();
  w.controller->AddElementsGroup();
  EXPECT_EQ(graph->CountElementsGroups(0), 3);
  EXPECT_EQ(w.controller->CurrentElementsGroup(), 2) << "adding selects the new group";
  EXPECT_EQ(w.view.groups, (std::vector<std::wstring>{L"Elements group 1", L"Elements group 2", L"Elements group 3"}));
  EXPECT_EQ(w.view.group, 2);
  EXPECT_EQ(w.view.canvas.editors.elements, w.controller->Editors().Elements({0, 2, 0, 0}));
  EXPECT_EQ(w.view.canvas.groups.size(), 3u) << "the canvas draws every group";

  w.controller->SelectElementsGroup(0);
  EXPECT_EQ(w.view.canvas.editors.elements, w.controller->Editors().Elements({0, 0, 0, 0}));

  // The section-element tools: the create tool tells how an element is
  // drawn first, under a switch of its own: hiding it keeps the question
  // before lines are deleted, and hiding that question keeps the hint.
  ASSERT_TRUE(w.controller->SelectSectionElementTool(2));
  EXPECT_EQ(w.controller->Editors().Elements({0, 0, 0, 0})->GetToolMode(), 13);
  EXPECT_TRUE(w.view.warnings.empty());
  set_warning_hidden(*w.settings, "delete_lines", true);
  ASSERT_TRUE(w.controller->SelectSectionElementTool(0));
  EXPECT_EQ(w.controller->Editors().Elements({0, 0, 0, 0})->GetToolMode(), 11);
  EXPECT_EQ(w.view.warnings, std::vector<std::string>{"section_elements"});
  set_warning_hidden(*w.settings, "delete_lines", false);
  set_warning_hidden(*w.settings, "section_elements", true);
  w.controller->SelectSectionElementTool(0);
  EXPECT_EQ(w.view.warnings.size(), 1u);
  EXPECT_FALSE(warning_hidden(*w.settings, "delete_lines"));
  EXPECT_FALSE(w.controller->SelectSectionElementTool(4));
  const auto kept = w.controller->Editors().Elements({0, 1, 0, 0});

  w.prompter.answers = {false};
  EXPECT_FALSE(w.controller->RemoveElementsGroup()) << "No keeps the group";
  EXPECT_EQ(graph->CountElementsGroups(0), 3);
  w.prompter.answers = {true};
  EXPECT_TRUE(w.controller->RemoveElementsGroup());
  EXPECT_EQ(graph->CountElementsGroups(0), 2);
  EXPECT_EQ(w.controller->CurrentElementsGroup(), 1) << "removing the first selects the last";
  EXPECT_EQ(w.controller->Editors().Elements({0, 0, 0, 0}), kept) << "the other groups keep their editors";

  w.controller->SetShowMessages(false);
  EXPECT_TRUE(w.controller->RemoveElementsGroup());
  EXPECT_EQ(w.controller->CurrentElementsGroup(), 0);
  EXPECT_FALSE(w.controller->RemoveElementsGroup()) << "the last group stays";
  EXPECT_EQ(graph->CountElementsGroups(0), 1);
}

TEST(MainWindowController, ModelParametersAreStoredAndShown) {
  Window w;
  auto globals = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(
      w.project->GetValidatorGraph()->GetGlobalParametersValidator(0));
  ASSERT_TRUE(globals->Validate());
  w.controller->SetFlowDirectionHint(2);
  EXPECT_EQ(ci::parameter_value<int>("flow_direction_hint", globals->GetParameterMap()), 2);
  EXPECT_EQ(w.view.flowHint, 2);
  EXPECT_FALSE(globals->IsValid()) << "the stages read it again";
  w.controller->SetFlowDirectionHint(7);
  EXPECT_EQ(ci::parameter_value<int>("flow_direction_hint", globals->GetParameterMap()), 7) << "stored as given";
  EXPECT_EQ(w.view.flowHint, -1);
  w.controller->SetCavityFlowDirection(1);
  w.controller->SetAdiabaticAutogeneration(true);
  EXPECT_EQ(ci::parameter_value<int>("cavities_default_flow_direction", globals->GetParameterMap()), 1);

  // The page refresh reads them back.
  w.view.flowHint = w.view.cavityFlow = -2;
  w.view.adiabatic = false;
  globals->SetParameter("flow_direction_hint", 3);
  w.view.page = 0;
  w.controller->UpdatePagePanels();
  EXPECT_EQ(w.view.flowHint, 3);
  EXPECT_EQ(w.view.cavityFlow, 1);
  EXPECT_TRUE(w.view.adiabatic);

  // The "Boundary" page shows the case's cavity colours.
  w.view.page = 3;
  w.controller->UpdatePagePanels();
  EXPECT_EQ(w.view.cavityColoursShown, 1);
  EXPECT_FALSE(w.view.cavityColours.empty()) << "the new project's detection colours";

  // The box lock, shown on the "Simulation" page.
  w.controller->SetBoxDimensionsLocked(true);
  EXPECT_FALSE(w.project->GetLockFlag());
  EXPECT_EQ(w.view.boxLock, 1);
  w.view.page = 4;
  w.controller->SetBoxDimensionsLocked(false);
  w.controller->UpdatePagePanels();
  EXPECT_EQ(w.view.boxLock, 0);
  EXPECT_TRUE(w.project->GetLockFlag());
  EXPECT_GT(w.view.resultControlUpdates, 0);
}

// "Used Materials" fills the areas first when needed; "Default" returns the
// rendering settings to their defaults.
TEST(MainWindowController, UsedMaterialsAndRenderingDefaults) {
  using namespace ci::heat_conduction_2d::testing;
  Window w;
  DrawnProject p(w.project->GetSimulationContext(), w.project->GetValidatorGraph(), w.project->GetImageLibrary());
  p.Rectangle(P(0, 0), P(1.0, 0.1));
  p.Fill(P(0.5, 0.05), drawn_material(1.0, L"Slab"));
  const auto used = w.controller->UsedMaterials();
  ASSERT_TRUE(used);
  EXPECT_TRUE(used->IsValid());
  std::vector<ci::ParameterMap> rows;
  ASSERT_TRUE(ci::get_parameter("materials", used->GetParameterMap(), rows));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", rows[0]), L"Slab");

  const auto rendering = w.view.casePanels.at(2);
  ASSERT_TRUE(rendering);
  const ci::ParameterMap before = rendering->GetParameterMap();
  ASSERT_FALSE(before.empty());
  const std::string key = before.begin()->first;
  rendering->GetParameterMap().erase(key);
  w.controller->RestoreRenderingDefaults();
  EXPECT_TRUE(ci::has_parameter(key, rendering->GetParameterMap())) << key;
  EXPECT_TRUE(rendering->IsValid());
}

// Labels of the case: a units change invalidates them all.
TEST(MainWindowController, LabelsInvalidatedForNewUnits) {
  Window w;
  const auto dictionary = boost::dynamic_pointer_cast<ci::DictionaryAlgorithmValidator>(
      w.project->GetValidatorGraph()->GetDictionaryValidator(0, 0, 0));
  const LabelPtr label = make_label_of_kind(kScreenLabelKind, L"Note");
  ASSERT_TRUE(label);
  dictionary->Add(label, "labels", "note");
  label->Validate();
  ASSERT_TRUE(label->IsValid());
  w.controller->InvalidateAllLabels();
  EXPECT_FALSE(label->IsValid());
}

// The refresh button runs the simulation again, also when nothing made it
// out of date; not while a task is in progress.
TEST(MainWindowController, RefreshRunsTheSimulationAgain) {
  Window w;
  Gate gate;
  w.controller->Tasks().SetThreadLauncher(gate.Launcher());
  const auto simulator = w.project->GetValidatorGraph()->GetSimulatorValidator();
  w.controller->RerunSimulation();
  EXPECT_FALSE(simulator->IsValid());
  EXPECT_TRUE(w.controller->Tasks().HasTaskInProgress());
  w.controller->RerunSimulation();
  gate.Open();
  w.controller->Tasks().WaitForThreads();
  EXPECT_EQ(w.sink.Started(), (std::vector<int>{kTaskSimulation})) << "one run: the second press came during it";
}

// A frame beside a panel drawn into the window's project (tasks prepared).
void draw_frame(Window& w) {
  w.project->PrepareTasks();
  ci::heat_conduction_2d::testing::DrawnProject drawing(w.project->GetSimulationContext(), w.project->GetValidatorGraph(),
                                                       w.project->GetImageLibrary());
  {
    // The project's own four conditions make way for the section's.
    auto d = drawing.Dictionary();
    for (int id = 0; id < 4; ++id) d->Remove("boundaries", "boundary" + std::to_string(id));
  }
  testing::FrameAndPanel section;
  section.Draw(drawing);
  testing::record_contained_points(drawing);
}

// The same, simulated as the simulation task does.
void simulate_frame(Window& w) {
  draw_frame(w);
  ASSERT_TRUE(w.project->GetValidatorGraph()->GetSimulatorValidator()->Validate());
}

// Moving a frame box after a run recomputes the frame's width "bf" in the
// simulator's results and shows them.
TEST(MainWindowController, MovedBoxRecomputesTheFrame) {
  Window w;
  simulate_frame(w);
  // The generated boxes: the panel's, then the frame's from (0, 25 mm) to
  // (100 mm, 25 mm).
  ASSERT_EQ(w.project->GetBoxDimensions().size(), 2u);
  auto boxes = w.controller->Editors().Boxes({});
  ASSERT_TRUE(boxes);
  std::chrono::microseconds now{5'000'000};
  boxes->SetClock([&] { return now; });
  ASSERT_TRUE(boxes->OnLeftDown({0, 0.025, 0}, 0.001));
  now += std::chrono::milliseconds(300);
  ASSERT_TRUE(boxes->OnLeftUp({-0.1, 0.025, 0}, 0.001));
  EXPECT_GT(w.view.resultsShown, 0);
  EXPECT_NEAR(ci::parameter_value<double>("bf", w.view.shownResults), 0.2, 1e-12);
}

// The window's event loop while a script waits: the ends of the tasks reach
// the controller.
void deliver_task_ends(Window& w) {
  auto delivered = std::make_shared<std::size_t>(0);
  w.view.duringEvents = [&w, delivered] {
    std::vector<SimulatorEventData> ends;
    {
      std::lock_guard lock(w.sink.mutex);
      for (; *delivered < w.sink.events.size(); ++*delivered)
        if (w.sink.events[*delivered].kind == kEventTaskFinished) ends.push_back(w.sink.events[*delivered]);
    }
    for (const auto& e : ends) w.controller->OnSimulatorEvent(e);
  };
}

void draw_line(Window& w, double x);

// A run changes none of the user's work: a project only simulated was
// "modified" (the measuring boxes the run makes again marked it), so closing
// asked to save it and a batch run kept an "(unsaved changes)" copy. Its
// results, which the file stores, are said to be unsaved in the question
// instead. A change made before the run stays a change; a run with nothing
// to compute changes nothing.
TEST(MainWindowController, ARunChangesNoWorkOfTheUsers) {
  namespace fs = std::filesystem;
  using VexalmorinthapelWidgets::Answer;
  struct Case {
    const char* what;
    bool editBefore;     // a line drawn before the run
    bool savedRunBefore;  // the project was simulated and saved before: nothing to compute
    bool modified;       // after the run
    bool resultsUnsaved;
  };
  const Case cases[] = {
      {"only simulated", false, false, false, true},
      {"edited, then simulated", true, false, true, true},
      {"simulated again without a change", false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempFolder tmp;
    Window w;
    deliver_task_ends(w);
    draw_frame(w);
    const std::wstring file = ci::wide_from_path(tmp.path() / "frame.kdn");
    if (c.savedRunBefore) {
      w.controller->RequestSimulation();
      w.controller->WaitForTasks();
    }
    ASSERT_TRUE(w.controller->SaveToPath(file, 0));
    if (c.editBefore) draw_line(w, 0.05);
    w.controller->RequestSimulation();
    w.controller->WaitForTasks();
    ASSERT_EQ(w.controller->SimulationFailure(), L"");
    EXPECT_EQ(w.controller->ProjectModified(), c.modified);
    EXPECT_EQ(w.project->ResultsUnsaved(), c.resultsUnsaved);

    // Closing: the question says what would go, or there is none.
    w.prompter.shown.clear();
    w.prompter.threeWayAnswers = {Answer::kNo};
    EXPECT_TRUE(w.controller->ConfirmClose());
    std::vector<std::wstring> asked;
    for (const auto& shown : w.prompter.shown) asked.push_back(shown.text);
    if (c.modified)
      EXPECT_EQ(asked, std::vector<std::wstring>{save_changes_question()});
    else if (c.resultsUnsaved)
      EXPECT_EQ(asked, std::vector<std::wstring>{save_results_question()});
    else
      EXPECT_TRUE(asked.empty());

    // A batch run keeps a copy only of the user's changes.
    std::vector<std::wstring> lines;
    w.controller->SetUnattendedReport([&](const std::wstring& line) { lines.push_back(line); });
    w.controller->OpenStartupFile(ci::wide_from_path(tmp.path() / "run.py"));
    EXPECT_TRUE(w.controller->ConfirmClose());
    EXPECT_EQ(fs::exists(tmp.path() / "frame (unsaved changes).kdn"), c.modified);
    ASSERT_EQ(lines.size(), c.modified || c.resultsUnsaved ? 1u : 0u);
    if (!c.modified && c.resultsUnsaved)
      EXPECT_EQ(lines[0], L"The project was not changed; its new simulation results were not saved.");
  }
}

// The lowest x of the project's drawing as the file at `path` holds it.
double drawing_left_in(const std::wstring& path) {
  Window reopened;
  EXPECT_TRUE(reopened.controller->OpenProjectFile(path)) << ci::wide_to_utf8(path);
  const auto bounds = reopened.controller->DrawingBounds();
  EXPECT_TRUE(bounds) << ci::wide_to_utf8(path);
  return bounds ? bounds->first.x : NAN;
}

// A script's loadProject and clearProject put another project in place of
// one it changed, asking nobody: a move and a run (which wrote the
// "(unsaved changes)" copy before it), then loadProject of another file
// answered True, said nothing, and the copy was deleted with the change.
// The copy now stays with every change in it (the move on disk), is not
// removed by what the next project does (its save), and getLastError(),
// the status line and the script's error output name it. A file that does
// not open replaces nothing; where no copy can be written the project
// stays open, changed, and the call answers False saying why.
TEST(MainWindowController, AScriptThatReplacesTheProjectKeepsItsChanges) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    const char* call;
    bool run;         // simulated between the move and the call
    bool folderGone;  // the project's folder removed before the call: no place for a copy
    bool replaced;
    const char* said;  // a piece of getLastError() after the call
  };
  const Case cases[] = {
      {"loaded after a run", "MainFrame.loadProject('other.kdn')", true, false, true, "were saved to"},
      {"cleared after a run", "MainFrame.clearProject()", true, false, true, "were saved to"},
      {"loaded without a run", "MainFrame.loadProject('other.kdn')", false, false, true, "were saved to"},
      {"a file that does not open", "MainFrame.loadProject('missing.kdn')", true, false, false, "Cannot open file"},
      {"no place for a copy", "MainFrame.clearProject()", false, true, false, "the project stays open"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempFolder tmp;
    const fs::path work = tmp.path() / "work";
    fs::create_directories(work);
    Window w;
    deliver_task_ends(w);
    std::vector<std::wstring> errors;
    w.view.errorsSink = &errors;
    draw_frame(w);
    ASSERT_TRUE(w.controller->SaveToPath(ci::wide_from_path(work / "other.kdn"), 0));
    const std::wstring file = ci::wide_from_path(work / "frame.kdn");
    ASSERT_TRUE(w.controller->SaveToPath(file, 0));
    const double left = w.controller->DrawingBounds()->first.x;
    const fs::path script = work / "replace.py";
    std::ofstream(script) << "MainFrame.setVerbose(" << (n++ % 2) << ")\n"
                          << "assert MainFrame.translateProject(0.01, 0)\n"
                          << (c.run ? "assert MainFrame.simulate(), MainFrame.getLastError()\n" : "")
                          << (c.folderGone ? "import shutil; shutil.rmtree(MainFrame.getScriptFolder())\n" : "")
                          << "answer = " << c.call << "\n"
                          << "said = MainFrame.getLastError()\n"
                          << (c.replaced ? "assert MainFrame.saveProjectAs('after.kdn')\n" : "");
    ASSERT_TRUE(w.controller->RunScriptFile(ci::wide_from_path(script)));
    EXPECT_EQ(testing::eval_repr("answer"), c.replaced ? "True" : "False");
    const std::wstring said = ci::utf8_to_wide(testing::eval_repr("said"));
    EXPECT_NE(said.find(ci::utf8_to_wide(c.said)), std::wstring::npos) << ci::wide_to_utf8(said);
    const fs::path kept = work / "frame (unsaved changes).kdn";
    const std::wstring keptText = L"\"" + ci::wide_from_path(kept) + L"\"";
    const auto tells = [&](const std::vector<std::wstring>& texts) {
      return std::any_of(texts.begin(), texts.end(),
                         [&](const std::wstring& t) { return t.find(keptText) != std::wstring::npos; });
    };
    if (c.replaced) {
      EXPECT_NE(said.find(keptText), std::wstring::npos) << ci::wide_to_utf8(said);
      EXPECT_TRUE(tells(w.view.statusTexts)) << "on the status line";
      EXPECT_TRUE(tells(errors)) << "on the script's error output";
      EXPECT_FALSE(w.controller->ProjectModified());
      ASSERT_TRUE(fs::exists(kept)) << "kept after the next project's save";
      EXPECT_NEAR(drawing_left_in(ci::wide_from_path(kept)), left + 0.01, 1e-6) << "the move is in the copy";
      EXPECT_NEAR(drawing_left_in(file), left, 1e-6) << "the project's own file as it was";
    } else {
      EXPECT_FALSE(tells(w.view.statusTexts));
      EXPECT_EQ(w.view.title, L"Kastrelbindorn - frame.kdn");
      EXPECT_TRUE(w.controller->ProjectModified());
      EXPECT_NEAR(w.controller->DrawingBounds()->first.x, left + 0.01, 1e-6) << "the changed project stays open";
    }
  }
}

// With the project's folder and the user's folders full at the end of a
// batch run (here the process's file size limit), the end said 'The
// project's unsaved changes could not be saved to "...": they are lost.'
// and exited 1, while the copy written beside the project before the run
// held every change: the run's own marks made the copy look old. That copy
// is named now and nothing is said lost; a change made after it is said
// lost with the copy that holds the earlier ones named; without a copy all
// are lost.
TEST(MainWindowController, AFullDiskAtTheEndNamesTheCopyThatHoldsTheChanges) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    bool run;
    bool changedAfter;
    const wchar_t* said;  // the start of the end's line
    int exitCode;         // -1: the one asked for, unchanged
  };
  const Case cases[] = {
      {"changed, then run", true, false, L"The project's unsaved changes were saved to \"", -1},
      {"changed again after the run", true, true, L"The project's latest changes could not be saved to \"", 1},
      {"never run: no copy", false, false, L"The project's unsaved changes could not be saved to \"", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempFolder tmp;
    const fs::path file = tmp.path() / "frame.kdn", kept = tmp.path() / "frame (unsaved changes).kdn";
    // In a child: the limit holds for the whole process.
    const pid_t child = ::fork();
    if (child == 0) {
      {
        Window w;
        deliver_task_ends(w);
        w.controller->SetUnsavedCopyFolders(std::wstring(), {ci::wide_from_path(tmp.path() / "Documents")});
        draw_frame(w);
        ASSERT_TRUE(w.controller->SaveToPath(ci::wide_from_path(file), 0));
        ASSERT_GT(fs::file_size(file), 4096u) << "a copy cannot be written under the limit";
        draw_line(w, 0.05);
        if (c.run) {
          w.controller->RequestSimulation();
          w.controller->WaitForTasks();
          ASSERT_EQ(w.controller->SimulationFailure(), L"");
          ASSERT_TRUE(fs::exists(kept));
        }
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        if (c.changedAfter) w.controller->MarkModified();
        std::vector<std::wstring> lines;
        w.controller->SetUnattendedReport([&](const std::wstring& line) { lines.push_back(line); });
        w.controller->OpenStartupFile(ci::wide_from_path(tmp.path() / "run.py"));
        EXPECT_TRUE(w.controller->ConfirmClose());
        EXPECT_EQ(w.exitCode, c.exitCode);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind(c.said, 0), 0u) << ci::wide_to_utf8(lines[0]);
        const bool namesTheCopy = lines[0].find(L"\"" + ci::wide_from_path(kept) + L"\"") != std::wstring::npos;
        EXPECT_EQ(namesTheCopy, c.run) << ci::wide_to_utf8(lines[0]);
        EXPECT_EQ(lines[0].find(L"lost") != std::wstring::npos, c.exitCode == 1) << ci::wide_to_utf8(lines[0]);
        EXPECT_EQ(fs::exists(kept), c.run) << "the copy stays whole";
      }
      std::fflush(stdout);
      ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

// Every box edit after a run computes Uf again on the shown descriptor
// list: with one panel box the list keeps exactly one "bp" row (and one
// "dp"), also in the saved project read back.
TEST(MainWindowController, BoxEditsAfterARunKeepOnePanelRow) {
  testing::TempFolder tmp;
  Window w;
  simulate_frame(w);
  const auto simulator = w.project->GetValidatorGraph()->GetSimulatorValidator();
  auto rows = [](const std::vector<ci::ParameterMap>& list, const char* bind) {
    return std::count_if(list.begin(), list.end(),
                         [&](const ci::ParameterMap& d) { return ci::parameter_value<std::string>("bind", d) == bind; });
  };
  ASSERT_EQ(rows(simulator->GetDescriptors(), "bp"), 1);
  w.controller->OnBoxDimensionChanged();
  w.controller->OnBoxDimensionChanged();
  EXPECT_EQ(rows(simulator->GetDescriptors(), "bp"), 1);
  EXPECT_EQ(rows(simulator->GetDescriptors(), "dp"), 1);

  const std::wstring path = ci::wide_from_path(tmp.path() / "frame.kdn");
  ASSERT_TRUE(w.controller->SaveToPath(path, 0));
  ASSERT_TRUE(w.controller->OpenProjectFile(path));
  const auto loaded = w.project->GetValidatorGraph()->GetSimulatorValidator();
  EXPECT_EQ(rows(loaded->GetDescriptors(), "bp"), 1);
  EXPECT_EQ(rows(loaded->GetDescriptors(), "dp"), 1);
}

// A transformation moves the drawing away from the last results, a merge
// adds to it: they are dropped (the panel shown on the Simulation page
// too), not drawn where the drawing was nor shown under another drawing.
TEST(MainWindowController, TransformAndMergeDropTheResults) {
  for (const bool merge : {false, true}) {
    SCOPED_TRACE(merge ? "merge" : "transform");
    Window w;
    simulate_frame(w);
    const auto simulator = w.project->GetValidatorGraph()->GetSimulatorValidator();
    ASSERT_FALSE(simulator->GetParameterMap().empty());
    w.view.page = 4;
    w.view.shownResults = simulator->GetParameterMap();
    if (merge)
      w.Finish(kTaskMergeProject, true);
    else
      w.controller->TransformProject(ci::ParameterMap{
          {"transformation", ci::ParameterMap{{"__descriptor_name__", std::string("__traslation__")},
                                              {"traslation", ci::math::vec2<float>(0.5f, 0.0f)}}}});
    EXPECT_TRUE(simulator->GetParameterMap().empty());
    EXPECT_TRUE(simulator->GetDescriptors().empty());
    EXPECT_FALSE(simulator->IsValid()) << "the next visit simulates again";
    EXPECT_TRUE(w.view.shownResults.empty());
    EXPECT_EQ(w.view.simulation, -1);
    const auto results = w.controller->CurrentResultManager();
    ASSERT_TRUE(results);
    EXPECT_EQ(results->GetSimulationIndex(), -1);
  }
}

// Each change a user makes after a run that alters what a run computes:
// the results were shown, returned to scripts and reported as the
// project's with no word. A condition's value, a material's property and
// a drawn line keep the results marked (the status line, the script's
// note, the report's check); a transformation drops them; a change of
// nothing leaves them current.
TEST(MainWindowController, ChangesAfterARunMarkOrDropTheResults) {
  using ci::heat_conduction_2d::testing::P;
  enum Outcome { kCurrent, kMarked, kDropped };
  struct Case {
    const char* what;
    std::function<void(Window&)> change;
    Outcome outcome;
  };
  const auto exterior = [](Window& w) {
    for (std::size_t id = 0; id < w.controller->BoundaryCount(); ++id)
      if (ci::parameter_value<std::wstring>("name", w.controller->BoundaryParameters(id)) == L"Exterior") return id;
    ADD_FAILURE() << "no exterior condition";
    return std::size_t{0};
  };
  const Case cases[] = {
      {"nothing", [](Window&) {}, kCurrent},
      {"the exterior from 0 to -15 C",
       [&](Window& w) {
         ci::ParameterMap outside = w.controller->BoundaryParameters(exterior(w));
         ci::ParameterMap flows;
         ASSERT_TRUE(ci::get_parameter("flows", outside, flows));
         flows["air_temperature"] = -15.0;
         outside["flows"] = flows;
         w.controller->SetBoundaryParameters(exterior(w), outside);
       },
       kMarked},
      {"the frame's conductivity",
       [](Window& w) {
         std::wstring why;
         ASSERT_TRUE(w.controller->SetMaterialFromParameters(
             ci::ParameterMap{{"name", std::wstring(L"Frame")}, {"conductivity_x", 0.5}}, why))
             << ci::wide_to_utf8(why);
       },
       kMarked},
      {"a drawn line", [](Window& w) { draw_line(w, 0.05); }, kMarked},
      {"a turn by 30°",
       [](Window& w) {
         w.controller->TransformProject(
             {{"transformation", ci::ParameterMap{{"__descriptor_name__", std::string("__rotation__")},
                                                  {"rotation", 30.0f},
                                                  {"center", ci::math::vec2<float>(0.0f, 0.0f)}}}});
       },
       kDropped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Window w;
    simulate_frame(w);
    w.Finish(kTaskSimulation, true);
    const auto simulator = w.project->GetValidatorGraph()->GetSimulatorValidator();
    ASSERT_EQ(w.controller->ResultsOutOfDateNote(), L"") << "just run";
    ASSERT_FALSE(w.controller->SimulationResults().empty());
    w.view.statusTexts.clear();
    c.change(w);
    const std::wstring note = ci::heat_conduction_2d::results_out_of_date_note();
    // What a script's getResults() returns, with its note.
    EXPECT_EQ(w.controller->SimulationResults().empty(), c.outcome == kDropped);
    EXPECT_EQ(w.controller->ResultsOutOfDateNote(), c.outcome == kMarked ? note : L"");
    // What the report reads (results kept, then marked).
    EXPECT_EQ(ci::heat_conduction_2d::results_out_of_date(simulator), c.outcome == kMarked);
    // The window: the status line says it.
    const bool said = std::find(w.view.statusTexts.begin(), w.view.statusTexts.end(), note) != w.view.statusTexts.end();
    EXPECT_EQ(said, c.outcome == kMarked);
    if (c.outcome == kDropped) EXPECT_EQ(w.view.simulation, -1) << "no simulation shown";
    // A run brings them up to date and the note goes.
    if (c.outcome != kMarked) continue;
    ASSERT_TRUE(simulator->Validate());
    w.Finish(kTaskSimulation, true);
    EXPECT_EQ(w.controller->ResultsOutOfDateNote(), L"");
    EXPECT_FALSE(ci::heat_conduction_2d::results_out_of_date(simulator));
  }
}

// A run solved, then its picture on the window thread did not fit in the
// memory left: the exception left the event loop and ended the program with
// the user's change. The run ends as one that ran out of memory (status 7,
// its mesh's size), its results go, the window stays and so does the work.
TEST(MainWindowController, PicturesOutOfMemoryEndTheRunWithStatus7) {
  Window w;
  simulate_frame(w);
  w.Finish(kTaskSimulation, true);
  draw_line(w, 0.05);  // the user's change, unsaved
  ASSERT_TRUE(w.controller->ProjectModified());
  const auto lines = w.controller->Editors().Lines({});
  const std::size_t drawn = lines->graph->arches.size();
  const auto results = w.controller->CurrentResultManager();
  ASSERT_TRUE(results);
  results->SetCurrent(0, -1);
  results->buildHook = [](int) { throw std::bad_alloc(); };
  EXPECT_NO_THROW(results->UpdateTemperatureRendering()) << "met in a paint";
  std::vector<SimulatorEventData> events;
  {
    std::lock_guard lock(w.sink.mutex);
    events = w.sink.events;
  }
  ASSERT_EQ(std::count_if(events.begin(), events.end(),
                          [](const SimulatorEventData& e) { return e.kind == kEventResultsOutOfMemory; }),
            1)
      << "told once, handled from the event queue";
  for (const auto& e : events)
    if (e.kind == kEventResultsOutOfMemory) w.controller->OnSimulatorEvent(e);
  const auto outcome = w.project->GetSimulationContext()->GetOutcome();
  EXPECT_EQ(outcome->GetStatus(), ci::heat_conduction_2d::kSimulationOutOfMemory);
  const std::wstring failure = w.controller->SimulationFailure();
  EXPECT_NE(failure.find(L"The simulation ran out of memory; its last mesh had "), std::wstring::npos)
      << ci::wide_to_utf8(failure);
  EXPECT_EQ(failure.find(L" 0 triangles"), std::wstring::npos) << "the mesh's size, not none";
  EXPECT_TRUE(w.controller->SimulationResults().empty()) << "what getResults() returns";
  EXPECT_EQ(w.Messages(), std::vector<std::wstring>{L"Error: " + failure});
  EXPECT_EQ(w.view.progress, L"Failed");
  EXPECT_TRUE(w.controller->ProjectModified()) << "the change kept";
  EXPECT_EQ(lines->graph->arches.size(), drawn);
  // A run again draws its pictures.
  results->buildHook = nullptr;
  ASSERT_TRUE(w.project->GetValidatorGraph()->GetSimulatorValidator()->Validate());
  w.Finish(kTaskSimulation, true);
  results->InvalidateRendering();
  EXPECT_FALSE(results->UpdateTemperatureRendering().vertices.empty());
}

// A run whose stage threw (the mesher refused a moved, turned frame) left
// no outcome of its own: "Unknown error" stood where the reason was, and
// scripts read nothing. What it threw is the reason.
TEST(MainWindowController, AThrownRunFailureIsItsReason) {
  Window w;
  w.controller->OnSimulatorEvent(
      {kEventTaskFinished, L"mesh refinement failed: input triangles overlap", L"", kTaskSimulation, false});
  EXPECT_EQ(w.controller->SimulationFailure(),
            L"The simulation failed: mesh refinement failed: input triangles overlap");
  EXPECT_TRUE(w.controller->SimulationResults().empty());
  EXPECT_EQ(w.Messages(), std::vector<std::wstring>{L"Error: " + w.controller->SimulationFailure()});
  ASSERT_FALSE(w.view.statusTexts.empty());
  EXPECT_EQ(w.view.statusTexts.back(), w.controller->SimulationFailure()) << "the status line says why";
}

TEST(MainWindowController, SelectSimulationFollowsTheChoice) {
  Window w;
  w.view.simulation = 0;
  const int shown = w.view.resultControlUpdates, tools = w.view.pageToolUpdates;
  w.controller->SelectSimulation(0);
  EXPECT_EQ(w.view.resultControlUpdates, shown + 1) << "made current and shown even when already chosen";
  EXPECT_EQ(w.view.pageToolUpdates, tools) << "the choice did not change: no page-tool refresh";
  w.controller->SelectSimulation(1);
  EXPECT_EQ(w.view.simulation, 1);
  EXPECT_EQ(w.view.pageToolUpdates, tools + 1);
}

TEST(MainWindowController, VisualizationSampleAndTransform) {
  Window w;
  w.controller->OnVisualizationChoice(5);
  EXPECT_EQ(w.view.canvas.mode, 11) << "Triangulation";
  w.controller->OnVisualizationChoice(9);
  EXPECT_EQ(w.view.canvas.mode, 13);
  const auto results = w.controller->Editors().Results({});
  struct Case {
    int mode;
    bool selected;
    int tool;
  };
  for (const Case c : {Case{4, true, 1}, Case{5, true, 1}, Case{6, true, 2}, Case{2, false, 0}, Case{7, false, 0}}) {
    results->SetTool(0);
    w.view.canvas.mode = c.mode;
    EXPECT_EQ(w.controller->SelectSampleTool(), c.selected) << c.mode;
  }

  using ci::heat_conduction_2d::testing::P;
  draw_slab(w);
  auto lines = w.controller->Editors().Lines({});
  ASSERT_TRUE(lines->AddLine(P(0.5, 0), P(0.5, 0.1)));
  ASSERT_TRUE(lines->history.CanUndo());
  ci::ParameterMap translation{{"__descriptor_name__", std::string("__traslation__")},
                               {"traslation", ci::math::vec2<float>(1.0f, 0.0f)}};
  w.view.canvas.keptInView = 0;
  w.controller->TransformProject(ci::ParameterMap{{"transformation", translation}});
  EXPECT_EQ(w.view.canvas.keptInView, 1) << "the view follows the moved drawing";
  EXPECT_FALSE(lines->history.CanUndo()) << "a transformation cannot be undone";
  for (const auto* node : lines->graph->nodes) EXPECT_GE(node->position.x, 1.0 - 1e-9);
}

// ------------------------------------------------------------ file commands

using VexalmorinthapelWidgets::Answer;

std::size_t drawn_arches(Window& w) { return w.controller->Editors().Lines({})->graph->arches.size(); }

// A line drawn through the lines editor, as the user draws it.
void draw_line(Window& w, double x) {
  using ci::heat_conduction_2d::testing::P;
  ASSERT_TRUE(w.controller->Editors().Lines({})->AddLine(P(x, 0), P(x, 0.1)));
}

std::wstring stored_version(const ProjectData& project) {
  std::wstring v;
  ci::get_parameter("software_version", const_cast<ProjectData&>(project).GetReportParams(), v);
  return v;
}

TEST(MainWindowController, SaveAsAddsTheExtensionAndRefusesForeignOnes) {
  testing::TempFolder tmp;
  const std::wstring folder = ci::wide_from_path(tmp.path()) + L"/Donn\u00e9es";
  std::filesystem::create_directories(ci::path_from_wide(folder));
  Window w;
  FileHistory history;
  w.controller->SetFileHistory(&history);
  draw_slab(w);
  draw_line(w, 0.5);
  EXPECT_TRUE(w.controller->ProjectModified()) << "a line drawn in the editor";

  // No extension: ".kdn" added; title, history and version follow.
  w.prompter.saveAnswers = {folder + L"/caf\u00e9"};
  ASSERT_TRUE(w.controller->SaveAs());
  const std::wstring saved = folder + L"/caf\u00e9.kdn";
  EXPECT_TRUE(std::filesystem::exists(ci::path_from_wide(saved)));
  EXPECT_EQ(w.prompter.saveRequests.at(0).caption.find(L"*.kdp") != std::wstring::npos, true);
  EXPECT_EQ(w.view.title, L"Kastrelbindorn - caf\u00e9.kdn");
  EXPECT_EQ(w.controller->ProjectFileName(), saved);
  EXPECT_EQ(history.GetHistoryFile(0), saved);
  EXPECT_EQ(stored_version(*w.project), L"2.0.9");
  EXPECT_FALSE(w.controller->ProjectModified());

  // A foreign extension: refused, nothing written, still modified.
  draw_line(w, 0.25);
  w.prompter.shown.clear();
  w.prompter.saveAnswers = {folder + L"/caf\u00e9.txt"};
  EXPECT_FALSE(w.controller->SaveAs());
  EXPECT_EQ(w.Messages(), (std::vector<std::wstring>{L"Error: Projects can be saved only as .kdn or .kdp files."}));
  EXPECT_FALSE(std::filesystem::exists(ci::path_from_wide(folder + L"/caf\u00e9.txt")));
  EXPECT_TRUE(w.controller->ProjectModified());

  // The name with the added extension exists: asked; No writes nothing.
  const std::string before = testing::read_file(ci::path_from_wide(saved));
  w.prompter.shown.clear();
  w.prompter.saveAnswers = {folder + L"/caf\u00e9"};
  w.prompter.answers = {false};
  EXPECT_FALSE(w.controller->SaveAs());
  ASSERT_EQ(w.prompter.shown.size(), 1u);
  EXPECT_TRUE(w.prompter.shown[0].question);
  EXPECT_EQ(testing::read_file(ci::path_from_wide(saved)), before);
  EXPECT_TRUE(w.controller->ProjectModified());

  // Cancelling the dialog changes nothing.
  EXPECT_FALSE(w.controller->SaveAs());
  EXPECT_TRUE(w.controller->ProjectModified());
  EXPECT_EQ(w.view.title, L"Kastrelbindorn - caf\u00e9.kdn");

  // "Save" writes the project's own file without a dialog.
  const std::size_t requests = w.prompter.saveRequests.size();
  ASSERT_TRUE(w.controller->Save());
  EXPECT_EQ(w.prompter.saveRequests.size(), requests);
  EXPECT_NE(testing::read_file(ci::path_from_wide(saved)), before);
  EXPECT_FALSE(w.controller->ProjectModified());
}

TEST(MainWindowController, FailingSaveKeepsPathTitleFlagAndOldFile) {
  testing::TempFolder tmp;
  Window w;
  draw_slab(w);
  const std::wstring good = ci::wide_from_path(tmp.path() / "wall.kdn");
  ASSERT_TRUE(w.controller->SaveToPath(good, 0));
  const std::string old = testing::read_file(ci::path_from_wide(good));
  draw_line(w, 0.5);

  // A folder in place of the file cannot be replaced.
  const std::wstring blocked = ci::wide_from_path(tmp.path() / "blocked.kdn");
  std::filesystem::create_directories(ci::path_from_wide(blocked) / "x");
  w.prompter.shown.clear();
  EXPECT_FALSE(w.controller->SaveToPath(blocked, 0));
  ASSERT_EQ(w.prompter.shown.size(), 1u);
  EXPECT_EQ(w.prompter.shown[0].caption, L"Error");
  EXPECT_NE(w.prompter.shown[0].text.find(blocked), std::wstring::npos);
  EXPECT_EQ(w.controller->ProjectFileName(), good);
  EXPECT_EQ(w.view.title, L"Kastrelbindorn - wall.kdn");
  EXPECT_TRUE(w.controller->ProjectModified());
  EXPECT_EQ(testing::read_file(ci::path_from_wide(good)), old);

  // From a script: no box, no exception through the interpreter.
  w.controller->SetShowMessages(false);
  w.prompter.shown.clear();
  EXPECT_NO_THROW(w.controller->SaveProject(ci::wide_to_utf8(blocked)));
  EXPECT_TRUE(w.prompter.shown.empty());
  EXPECT_EQ(w.controller->ProjectFileName(), good);
}

// A disk that refuses the writing part way (a full one; here the process's
// file size limit) ended the program from the toolbar's Save and a
// script's saveProjectAs: the archive's error passed every handler. The
// save answers false with the reason and where the changes are (the
// "(unsaved changes)" copy written before it), the old file and the open
// project as they were, and the window goes on.
TEST(MainWindowController, ASaveTheDiskRefusesSaysWhyAndWhereTheChangesAre) {
  namespace fs = std::filesystem;
  testing::TempFolder tmp;
  const fs::path file = tmp.path() / "wall.kdn", kept = tmp.path() / "wall (unsaved changes).kdn";
  // In a child: the limit holds for the whole process.
  const pid_t child = ::fork();
  if (child == 0) {
    {
      Window w;
      w.controller->SetUnsavedCopyFolders(std::wstring(), {ci::wide_from_path(tmp.path() / "Documents")});
      draw_slab(w);
      const std::wstring path = ci::wide_from_path(file);
      EXPECT_TRUE(w.controller->SaveToPath(path, 0));
      const std::string old = testing::read_file(file);
      draw_line(w, 0.5);
      w.controller->MarkModified();
      w.controller->KeepChangesAhead();
      EXPECT_TRUE(fs::exists(kept));
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{};
      ::getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = 4096;
      ::setrlimit(RLIMIT_FSIZE, &limit);
      w.prompter.shown.clear();
      EXPECT_FALSE(w.controller->SaveToPath(path, 0));
      const std::wstring said = cannot_save_file_text(path, std::make_error_code(std::errc::file_too_large), true) +
                                L"\n" + unsaved_changes_place_text(ci::wide_from_path(kept));
      EXPECT_EQ(w.Messages(), std::vector<std::wstring>{L"Error: " + said});
      EXPECT_EQ(testing::read_file(file), old);
      EXPECT_TRUE(w.controller->ProjectModified());
      // From a script: false and the same reason for getLastError().
      w.controller->SetShowMessages(false);
      w.prompter.shown.clear();
      EXPECT_FALSE(w.controller->SaveProject(ci::wide_to_utf8(path)));
      EXPECT_TRUE(w.prompter.shown.empty());
      EXPECT_EQ(w.controller->TakeShownError(), said);
    }
    std::fflush(stdout);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the save ended the process";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Files the program must not write or read as projects, each refused with a
// box that says why and nothing lost: a read-only project was silently
// replaced by Save, a long name could not be saved at all (its temporary's
// name passed the limit), and a named pipe blocked the program forever.
TEST(MainWindowController, SavesAndOpensThatFilesRefuse) {
  namespace fs = std::filesystem;
  testing::TempFolder tmp;
  const fs::path readOnly = tmp.path() / "read-only.kdn";
  testing::write_file(readOnly, "kept");
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const fs::path lockedFolder = tmp.path() / "locked";
  fs::create_directories(lockedFolder);
  fs::permissions(lockedFolder, fs::perms::owner_read | fs::perms::owner_exec);
  const bool administrator = ::geteuid() == 0;  // writes into any folder
  struct SaveCase {
    const char* what;
    fs::path path;
    const wchar_t* reason;  // the box's second line, or null: saved
  };
  const SaveCase saves[] = {
      {"read-only file", readOnly, L"The file is read-only: save the project under another name with \"Save as...\"."},
      {"read-only folder", lockedFolder / "wall.kdn",
       administrator ? nullptr : L"The folder cannot be written: save the project in another folder with \"Save as...\"."},
      {"missing folder", tmp.path() / "missing" / "wall.kdn", L"The folder does not exist."},
      {"name of 250 bytes", tmp.path() / (std::string(246, 'w') + ".kdn"), nullptr},
      {"name past the limit", tmp.path() / (std::string(252, 'w') + ".kdn"), L"The file's name is too long."},
  };
  for (const SaveCase& c : saves) {
    SCOPED_TRACE(c.what);
    Window w;
    draw_slab(w);
    w.controller->MarkModified();
    const std::wstring path = ci::wide_from_path(c.path);
    EXPECT_EQ(w.controller->SaveToPath(path, 0), c.reason == nullptr);
    if (c.reason) {
      EXPECT_EQ(w.Messages(), (std::vector<std::wstring>{L"Error: " + cannot_save_file_text(path) + L"\n" + c.reason}));
      EXPECT_TRUE(w.controller->ProjectModified());
      EXPECT_TRUE(w.controller->ProjectFileName().empty());
      // "Save as..." stays open.
      w.prompter.shown.clear();
      w.prompter.saveAnswers = {ci::wide_from_path(tmp.path() / "elsewhere.kdn")};
      EXPECT_TRUE(w.controller->SaveAs(0));
      EXPECT_TRUE(w.prompter.shown.empty());
    } else {
      EXPECT_TRUE(w.Messages().empty());
      Window reopened;
      EXPECT_TRUE(reopened.controller->OpenProjectFile(path));
    }
  }
  EXPECT_EQ(testing::read_file(readOnly), "kept");
  fs::permissions(lockedFolder, fs::perms::owner_all);

  const fs::path pipe = tmp.path() / "pipe.kdn";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  fs::create_directories(tmp.path() / "folder.kdn");
  for (const fs::path& path : {pipe, tmp.path() / "folder.kdn", fs::path("/dev/null")}) {
    SCOPED_TRACE(path.string());
    Window w;
    EXPECT_FALSE(w.controller->OpenProjectFile(ci::wide_from_path(path)));
    EXPECT_EQ(w.Messages(),
              (std::vector<std::wstring>{L"Error: " + cannot_open_file_text(ci::wide_from_path(path)) +
                                         L"\nThe name is that of a folder, a named pipe or a device, not of a file"}));
  }
}

// Saving in any way leaves the side notebook on the page the user is on
// (Save compact jumped back to the Lines page), and writes the file.
TEST(MainWindowController, SavingLeavesThePageTheUserIsOn) {
  const struct {
    const char* what;
    std::function<bool(MainWindowController&)> command;
    const char* file;
    bool named;  // the project has its file already: Save asks for no name
  } cases[] = {
      {"save compact", [](MainWindowController& c) { return c.SaveCompact(); }, "compact.kdp", false},
      {"save as", [](MainWindowController& c) { return c.SaveAs(0); }, "wall.kdn", false},
      {"save, not yet named", [](MainWindowController& c) { return c.Save(); }, "first.kdn", false},
      {"save", [](MainWindowController& c) { return c.Save(); }, "named.kdn", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempFolder tmp;
    Window w;
    draw_slab(w);
    const std::filesystem::path file = tmp.path() / c.file;
    if (c.named) {
      ASSERT_TRUE(w.controller->SaveToPath(ci::wide_from_path(file), 0));
      draw_line(w, 0.5);
    }
    for (int page : {2, 4}) {
      std::filesystem::remove(file);
      if (!c.named) w.prompter.saveAnswers = {ci::wide_from_path(file)};
      w.view.page = page;
      ASSERT_TRUE(c.command(*w.controller));
      EXPECT_EQ(w.view.page, page) << "no jump to the Lines page";
      EXPECT_TRUE(std::filesystem::exists(file));
    }
  }
  testing::TempFolder tmp;
  Window w;
  draw_slab(w);
  w.prompter.saveAnswers = {ci::wide_from_path(tmp.path() / "compact.kdp")};
  ASSERT_TRUE(w.controller->SaveCompact());
  const std::string bytes = testing::read_file(tmp.path() / "compact.kdp");
  EXPECT_NE(bytes.find("serialization::archive"), std::string::npos) << "a text project";
}

// New, Open, a history entry and closing the window ask before unsaved
// changes go: Yes saves first, No drops them, Cancel keeps everything.
TEST(MainWindowController, SaveChangesQuestionGuardsEveryWayOut) {
  enum Command { kNew, kOpen, kHistory, kClose };
  const struct {
    const char* what;
    Command command;
    bool messages;
    std::vector<Answer> answers;
    bool asked, proceeds, savedToFile;
  } cases[] = {
      {"new, cancel", kNew, true, {Answer::kCancel}, true, false, false},
      {"new, no", kNew, true, {Answer::kNo}, true, true, false},
      {"new, yes", kNew, true, {Answer::kYes}, true, true, true},
      // Messages a script turned off spare only the script: the user's own
      // command, once it has ended, is asked (it used to drop the work).
      {"new, messages off", kNew, false, {Answer::kCancel}, true, false, false},
      {"close, messages off", kClose, false, {Answer::kNo}, true, true, false},
      {"open, cancel", kOpen, true, {Answer::kCancel}, true, false, false},
      {"open, no", kOpen, true, {Answer::kNo}, true, true, false},
      {"history, cancel", kHistory, true, {Answer::kCancel}, true, false, false},
      {"history, yes", kHistory, true, {Answer::kYes}, true, true, true},
      {"close, cancel", kClose, true, {Answer::kCancel}, true, false, false},
      {"close, no", kClose, true, {Answer::kNo}, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempFolder tmp;
    Window w;
    FileHistory history;
    w.controller->SetFileHistory(&history);
    draw_slab(w);
    const std::wstring other = ci::wide_from_path(tmp.path() / "other.kdn");
    ASSERT_TRUE(w.controller->SaveToPath(other, 0));
    const std::wstring mine = ci::wide_from_path(tmp.path() / "mine.kdn");
    ASSERT_TRUE(w.controller->SaveToPath(mine, 0));
    draw_line(w, 0.5);
    const std::size_t arches = drawn_arches(w);
    const std::string before = testing::read_file(ci::path_from_wide(mine));
    w.controller->SetShowMessages(c.messages);
    w.prompter.shown.clear();
    w.prompter.threeWayAnswers.assign(c.answers.begin(), c.answers.end());
    w.prompter.fileAnswers = {{other}};

    bool proceeded = false;
    switch (c.command) {
      case kNew: proceeded = w.controller->NewProject(); break;
      case kOpen: proceeded = w.controller->OpenWithDialog(); break;
      case kHistory: proceeded = w.controller->OpenFromHistory(1); break;
      case kClose: proceeded = w.controller->ConfirmClose(); break;
    }
    EXPECT_EQ(proceeded, c.proceeds);
    ASSERT_EQ(w.prompter.shown.size(), c.asked ? 1u : 0u);
    if (c.asked)
      EXPECT_EQ(w.Messages()[0], L"Warning: The project has been modified. Do you want to save the changes?");
    EXPECT_EQ(testing::read_file(ci::path_from_wide(mine)) != before, c.savedToFile);
    if (!c.proceeds) {
      EXPECT_TRUE(w.controller->ProjectModified());
      EXPECT_EQ(drawn_arches(w), arches) << "the drawing is kept";
      EXPECT_EQ(w.controller->ProjectFileName(), mine);
    } else if (c.command != kClose) {
      EXPECT_FALSE(w.controller->ProjectModified());
    }
  }
}

// File > Open sample...: a file dialog in the samples' folder that shows
// both forms of project (the samples are text projects); the chosen sample
// opens as a project of its own, out of the history, and Save asks where
// to put it, so the shipped file is never written over. A project the user
// went elsewhere for from the same dialog opens as itself.
TEST(MainWindowController, OpenSampleOpensACopyThatSaveAsksAName) {
  testing::TempFolder tmp;
  Window w;
  FileHistory history;
  w.controller->SetFileHistory(&history);
  const std::wstring folder = ci::wide_from_path(std::filesystem::path(OMBREL_SOURCE_DIR) / "data" / "samples");
  const std::string shipped = testing::read_file(ci::path_from_wide(folder + L"/window_frame.kdp"));

  EXPECT_FALSE(w.controller->OpenSample(folder)) << "cancelled";
  EXPECT_EQ(drawn_arches(w), 0u);
  ASSERT_EQ(w.prompter.fileRequests.size(), 1u);
  EXPECT_EQ(w.prompter.fileRequests[0].text, L"Open sample");
  EXPECT_EQ(w.prompter.fileFolders[0], folder);
  EXPECT_EQ(w.prompter.fileRequests[0].caption, project_open_wildcard());

  w.prompter.fileAnswers = {{folder + L"/window_frame.kdp"}};
  ASSERT_TRUE(w.controller->OpenSample(folder));
  EXPECT_GT(drawn_arches(w), 20u);
  EXPECT_EQ(w.controller->ProjectFileName(), L"");
  EXPECT_EQ(history.GetCount(), 0u);
  EXPECT_FALSE(w.controller->ProjectModified());
  EXPECT_NE(w.view.title.find(L"window_frame.kdp"), std::wstring::npos) << w.view.title;
  EXPECT_TRUE(w.prompter.shown.empty()) << "the sample brings no settings to ask about";
  // Its report is named after the sample and saved in the documents (it
  // read "Project: Untitled" under a title naming the sample).
  EXPECT_EQ(w.controller->ReportProjectFile(), L"window_frame.kdp");

  const std::wstring mine = ci::wide_from_path(tmp.path() / "my_frame.kdp");
  w.prompter.saveAnswers = {mine};
  ASSERT_TRUE(w.controller->Save());
  EXPECT_EQ(w.prompter.saveRequests.size(), 1u);
  EXPECT_EQ(w.controller->ProjectFileName(), mine);
  EXPECT_EQ(w.controller->ReportProjectFile(), mine);
  EXPECT_EQ(testing::read_file(ci::path_from_wide(folder + L"/window_frame.kdp")), shipped);

  // The user's own project, reached from the samples' dialog: itself.
  w.prompter.fileAnswers = {{mine}};
  ASSERT_TRUE(w.controller->OpenSample(folder));
  EXPECT_EQ(w.controller->ProjectFileName(), mine);
  EXPECT_EQ(history.GetCount(), 1u);

  // A folder without samples says so and leaves the project open.
  const std::wstring empty = ci::wide_from_path(tmp.path() / "none");
  EXPECT_FALSE(w.controller->OpenSample(empty));
  EXPECT_EQ(w.Messages(), (std::vector<std::wstring>{L"Error: No sample projects were found in \"" + empty + L"\"."}));
  EXPECT_EQ(w.prompter.fileRequests.size(), 3u);
  EXPECT_EQ(w.controller->ProjectFileName(), mine);
}

// What the user changes outside the drawing editors also counts.
TEST(MainWindowController, UserEditsMarkTheProjectModified) {
  const struct {
    const char* what;
    std::function<void(Window&)> edit;
  } cases[] = {
      {"lines editor", [](Window& w) { draw_line(w, 0.5); }},
      {"undo", [](Window& w) {
         draw_line(w, 0.5);
         w.project->SetModified(false);
         w.controller->UndoOnPage(false);
       }},
      {"model parameter", [](Window& w) { w.controller->SetCavityFlowDirection(1); }},
      {"flow hint", [](Window& w) { w.controller->SetFlowDirectionHint(2); }},
      {"boxes lock", [](Window& w) { w.controller->SetBoxDimensionsLocked(true); }},
      {"elements group", [](Window& w) { w.controller->AddElementsGroup(); }},
      {"transformation", [](Window& w) {
         ci::ParameterMap t{{"__descriptor_name__", std::string("__traslation__")},
                            {"traslation", ci::math::vec2<float>(0.1f, 0.0f)}};
         w.controller->TransformProject(ci::ParameterMap{{"transformation", t}});
       }},
      {"rendering defaults", [](Window& w) { w.controller->RestoreRenderingDefaults(); }},
      {"boundary panel", [](Window& w) { w.controller->OnBoundaryPanelChanged({}); }},
      {"by the window", [](Window& w) { w.controller->MarkModified(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Window w;
    draw_slab(w);
    w.project->SetModified(false);
    c.edit(w);
    EXPECT_TRUE(w.controller->ProjectModified());
  }
  // Looking is no edit.
  Window w;
  draw_slab(w);
  w.project->SetModified(false);
  w.controller->OnPageChanged(0);
  w.controller->CancelTools();
  w.controller->SelectElementsGroup(0);
  EXPECT_FALSE(w.controller->ProjectModified());
}

TEST(MainWindowController, OpenFailuresAndVersionInTitle) {
  testing::TempFolder tmp;
  Window w;
  FileHistory history;
  w.controller->SetFileHistory(&history);

  // A missing file: one box, the history entry gone.
  const std::wstring missing = ci::wide_from_path(tmp.path()) + L"/Donn\u00e9es/missing.kdn";
  history.AddFileToHistory(missing);
  EXPECT_FALSE(w.controller->OpenFromHistory(0));
  EXPECT_EQ(w.Messages(), (std::vector<std::wstring>{L"Error: Cannot open file \"" + missing +
                                                     L"\". Operation aborted.\nThe file cannot be read"}));
  EXPECT_EQ(history.GetCount(), 0u);
  EXPECT_EQ(w.view.title, L"Kastrelbindorn");
  EXPECT_TRUE(w.controller->ProjectFileName().empty());

  w.prompter.shown.clear();
  w.controller->SetShowMessages(false);
  EXPECT_FALSE(w.controller->OpenProjectFile(missing));
  EXPECT_TRUE(w.prompter.shown.empty()) << "scripts see no box";
  w.controller->SetShowMessages(true);

  // The older own format and the sibling's extension fail silently.
  testing::write_file(tmp.path() / "old.kdn", std::string("VEXALMORINTHAPELKASTRELBINDORNPROJECT") + std::string(64, '\0'));
  testing::write_file(tmp.path() / "sibling.dqk", std::string(100, 'x'));
  for (const char* name : {"old.kdn", "sibling.dqk"}) {
    EXPECT_FALSE(w.controller->OpenProjectFile(ci::wide_from_path(tmp.path() / name))) << name;
    EXPECT_TRUE(w.prompter.shown.empty()) << name;
  }

  // A foreign extension loads nothing and counts as opened.
  const std::wstring foreign = ci::wide_from_path(tmp.path() / "drawing.omt");
  EXPECT_TRUE(w.controller->OpenProjectFile(foreign));
  EXPECT_EQ(w.view.title, L"Kastrelbindorn - drawing.omt");

  // A file of another version shows it in the title.
  draw_slab(w);
  w.project->GetReportParams()["software_version"] = std::wstring(L"1.9.9");
  const std::wstring older = ci::wide_from_path(tmp.path() / "older.kdn");
  ASSERT_TRUE(w.project->Save(older, 0));
  ASSERT_TRUE(w.controller->OpenProjectFile(older));
  EXPECT_EQ(w.view.title, L"Kastrelbindorn - older.kdn (v1.9.9)");
  EXPECT_EQ(history.GetHistoryFile(0), older);
  EXPECT_FALSE(w.controller->ProjectModified());

  // A damaged archive: the box says what the loader found.
  std::string bytes = testing::read_file(tmp.path() / "older.kdn");
  bytes.resize(bytes.size() / 2);
  testing::write_file(tmp.path() / "cut.kdn", bytes);
  w.prompter.shown.clear();
  EXPECT_FALSE(w.controller->OpenProjectFile(ci::wide_from_path(tmp.path() / "cut.kdn")));
  ASSERT_EQ(w.Messages().size(), 1u);
  EXPECT_NE(w.Messages()[0].find(L"Operation aborted.\nCorrupt file: "), std::wstring::npos) << w.Messages()[0];

  // A report part nested too deep: the drawing opens, a warning says the
  // report starts from the default template.
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<p>";
  w.project->SetExtraDataWriter([&](std::ostream& o) { o << deep; });
  const std::wstring deepFile = ci::wide_from_path(tmp.path() / "deep.kdn");
  ASSERT_TRUE(w.project->Save(deepFile, 0));
  w.project->SetExtraDataWriter(nullptr);
  w.prompter.shown.clear();
  ASSERT_TRUE(w.controller->OpenProjectFile(deepFile));
  ASSERT_EQ(w.Messages().size(), 1u);
  EXPECT_EQ(w.Messages()[0], L"Warning: The report stored in the project cannot be read: the report starts from the "
                             L"default template.\nthe report document nests its elements deeper than 256 levels");
  EXPECT_EQ(w.controller->ProjectFileName(), deepFile);
}

// A failed open (the file missing, cut short, not a file, of the older
// format) left an empty project in place of the user's: the drawing, its
// unsaved changes, its file name and title stay until a new one has loaded.
TEST(MainWindowController, FailedOpenKeepsTheProjectAndItsChanges) {
  namespace fs = std::filesystem;
  testing::TempFolder tmp;
  Window w;
  draw_slab(w);
  const std::wstring own = ci::wide_from_path(tmp.path() / "own.kdn");
  w.prompter.saveAnswers = {own};
  ASSERT_TRUE(w.controller->SaveAs());
  std::string bytes = testing::read_file(tmp.path() / "own.kdn");
  bytes.resize(bytes.size() / 2);
  testing::write_file(tmp.path() / "cut.kdn", bytes);
  testing::write_file(tmp.path() / "old.kdn", std::string("VEXALMORINTHAPELKASTRELBINDORNPROJECT") + std::string(64, '\0'));
  fs::create_directories(tmp.path() / "folder.kdn");
  draw_line(w, 0.5);
  const std::size_t arches = drawn_arches(w);
  const std::wstring title = w.view.title;
  for (const char* name : {"missing.kdn", "cut.kdn", "folder.kdn", "old.kdn"}) {
    SCOPED_TRACE(name);
    w.prompter.shown.clear();
    EXPECT_FALSE(w.controller->OpenProjectFile(ci::wide_from_path(tmp.path() / name)));
    EXPECT_EQ(drawn_arches(w), arches);
    EXPECT_TRUE(w.controller->ProjectModified());
    EXPECT_EQ(w.controller->ProjectFileName(), own);
    EXPECT_EQ(w.view.title, title);
  }
  // The kept project still saves with its change, and the next good open
  // replaces it as before.
  ASSERT_TRUE(w.controller->Save());
  Window reopened;
  ASSERT_TRUE(reopened.controller->OpenProjectFile(own));
  EXPECT_EQ(drawn_arches(reopened), arches);
}

// A window with nothing in it reads a file once, with no trial read
// first: a file that fails, whole or part way, still leaves it empty and
// unnamed, the reason said, and keeps none of the file's own (its scripts,
// its copy of the settings) read before the failure. The file opens after.
TEST(MainWindowController, FailedOpenIntoAnEmptyWindowLeavesItEmpty) {
  namespace fs = std::filesystem;
  testing::TempFolder tmp;
  std::string bytes;
  {
    Window w;
    draw_slab(w);
    w.project->GetScripts().push_back({"the file's script", "print(1)"});
    const std::wstring own = ci::wide_from_path(tmp.path() / "own.kdn");
    w.prompter.saveAnswers = {own};
    ASSERT_TRUE(w.controller->SaveAs());
    bytes = testing::read_file(tmp.path() / "own.kdn");
  }
  // Cut after the script: its settings and report missing.
  const std::size_t script = bytes.find("print(1)");
  ASSERT_NE(script, std::string::npos);
  testing::write_file(tmp.path() / "after_script.kdn", bytes.substr(0, script + 8));
  testing::write_file(tmp.path() / "half.kdn", bytes.substr(0, bytes.size() / 2));
  fs::create_directories(tmp.path() / "folder.kdn");
  Window w;
  const std::wstring title = w.view.title;
  for (const char* name : {"missing.kdn", "half.kdn", "after_script.kdn", "folder.kdn"}) {
    SCOPED_TRACE(name);
    w.prompter.shown.clear();
    EXPECT_FALSE(w.controller->OpenProjectFile(ci::wide_from_path(tmp.path() / name)));
    EXPECT_EQ(w.prompter.shown.size(), 1u) << "the reason, once";
    EXPECT_EQ(drawn_arches(w), 0u);
    EXPECT_FALSE(w.controller->ProjectModified());
    EXPECT_EQ(w.controller->ProjectFileName(), L"");
    EXPECT_EQ(w.view.title, title);
    EXPECT_TRUE(w.project->GetScripts().empty());
  }
  ASSERT_TRUE(w.controller->OpenProjectFile(ci::wide_from_path(tmp.path() / "own.kdn")));
  EXPECT_GT(drawn_arches(w), 0u);
  EXPECT_EQ(w.project->GetScripts().size(), 1u);
}

// Draw, save, edit, try New (Cancel keeps, No drops), open again from the
// history: the same drawing, unmodified; a text project the same.
TEST(MainWindowController, DrawSaveEditNewAndReopen) {
  testing::TempFolder tmp;
  Window w;
  FileHistory history;
  w.controller->SetFileHistory(&history);
  draw_slab(w);
  draw_line(w, 0.5);
  const std::size_t arches = drawn_arches(w);
  const std::size_t nodes = w.controller->Editors().Lines({})->graph->nodes.size();

  w.prompter.saveAnswers = {ci::wide_from_path(tmp.path() / "a.kdn")};
  ASSERT_TRUE(w.controller->SaveAs());
  draw_line(w, 0.25);
  w.prompter.threeWayAnswers = {Answer::kCancel};
  EXPECT_FALSE(w.controller->NewProject());
  EXPECT_EQ(drawn_arches(w), arches + 1);
  w.prompter.threeWayAnswers = {Answer::kNo};
  EXPECT_TRUE(w.controller->NewProject());
  EXPECT_EQ(drawn_arches(w), 0u);

  ASSERT_TRUE(w.controller->OpenFromHistory(0));
  EXPECT_EQ(drawn_arches(w), arches);
  EXPECT_EQ(w.controller->Editors().Lines({})->graph->nodes.size(), nodes);
  EXPECT_FALSE(w.controller->ProjectModified());
  EXPECT_EQ(w.view.title, L"Kastrelbindorn - a.kdn");

  const std::wstring text = ci::wide_from_path(tmp.path() / "a.kdp");
  ASSERT_TRUE(w.controller->SaveToPath(text, 0));
  ASSERT_TRUE(w.controller->NewProject()) << "nothing to ask after a save";
  ASSERT_TRUE(w.controller->OpenProjectFile(text));
  EXPECT_EQ(drawn_arches(w), arches);
  EXPECT_EQ(w.controller->Editors().Lines({})->graph->nodes.size(), nodes);
}

// A project saved under other settings: asked, No keeps the user's, Yes
// (or a hidden question, or a script) takes its units at once.
TEST(MainWindowController, ProjectSettingsAskedAndTaken) {
  const struct {
    const char* what;
    bool messages;
    bool hidden;
    int answer;
    bool asked, taken;
  } cases[] = {
      {"no", true, false, static_cast<int>(DialogButton::kNo), true, false},
      {"yes", true, false, static_cast<int>(DialogButton::kYes), true, true},
      {"hidden", true, true, static_cast<int>(DialogButton::kNo), false, true},
      {"script", false, false, static_cast<int>(DialogButton::kNo), false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempFolder tmp;
    Window w;
    draw_slab(w);
    Settings other = *w.settings;
    (*other.Group("localization"))["units"] = std::string("US");
    (*other.Group("localization"))["language"] = std::string("it_IT");
    w.project->SetSettings(other);
    const std::wstring file = ci::wide_from_path(tmp.path() / "us.kdn");
    ASSERT_TRUE(w.project->Save(file, 0));
    w.project->SetSettings(*w.settings);
    (*w.settings->Group("width"))["lines"] = 7.0f;
    set_warning_hidden(*w.settings, "settings_from_project", c.hidden);
    w.controller->SetShowMessages(c.messages);
    w.view.warningAnswer = c.answer;
    w.view.warnings.clear();
    w.view.settingsApplied = 0;
    ASSERT_TRUE(w.controller->OpenProjectFile(file));
    EXPECT_EQ(w.view.warnings, c.asked ? std::vector<std::string>{"settings_from_project"} : std::vector<std::string>{});
    EXPECT_EQ(w.view.settingsApplied, c.taken ? 1 : 0) << "the window (canvas, libraries, help) follows at once";
    EXPECT_EQ(ci::parameter_value<std::string>("units", *w.settings->Group("localization")), c.taken ? "US" : "SI");
    EXPECT_FLOAT_EQ(ci::parameter_value<float>("lines", *w.settings->Group("width")), 7.0f) << "width stays";
    EXPECT_FALSE(w.controller->ProjectModified());
  }
}

TEST(MainWindowController, SettingsAcceptedApplyAtOnce) {
  Window w;
  ci::ParameterMap edited = w.settings->parameters;
  ci::ParameterMap localization = ci::parameter_value<ci::ParameterMap>("localization", edited);
  localization["language"] = std::string("it_IT");
  localization["units"] = std::string("US");
  edited["localization"] = localization;
  ci::ParameterMap gui = ci::parameter_value<ci::ParameterMap>("gui", edited);
  gui["fsaa"] = std::string("high");
  gui["settings_default_folder"] = false;
  gui["settings_custom_folder"] = std::wstring();
  edited["gui"] = gui;
  w.controller->AcceptSettings(edited);
  EXPECT_EQ(w.Messages(),
            (std::vector<std::wstring>{
                L"Warning: The new selected language will be fully applied at next program run.",
                L"Warning: New settings will be applied at next program run.",
                L"Warning: The settings folder does not exist; settings are kept in the default folder only."}));
  EXPECT_EQ(ci::parameter_value<std::string>("units", *w.project->GetSettings().Group("localization")), "US")
      << "the project holds the applied settings";
  EXPECT_EQ(w.view.settingsApplied, 1);

  // Grid size alone: no box.
  w.prompter.shown.clear();
  ci::ParameterMap grid = ci::parameter_value<ci::ParameterMap>("grid_and_axis", edited);
  grid["grid_size"] = 0.05f;
  edited["grid_and_axis"] = grid;
  gui["settings_default_folder"] = true;
  edited["gui"] = gui;
  w.controller->AcceptSettings(edited);
  EXPECT_TRUE(w.prompter.shown.empty());
}

}  // namespace
}  // namespace Ombrelquasite

namespace Ombrelquasite {
namespace {

// A project file of the slab saved in `tmp` as "other.kdn": what a merge
// reads. Empty where the save failed.
std::wstring saved_slab(const testing::TempFolder& tmp) {
  const std::wstring other = ci::wide_from_path(tmp.path() / "other.kdn");
  Window source;
  draw_slab(source);
  return source.controller->SaveToPath(other, 0) ? other : std::wstring();
}

// "Merge...": the file, then the transformation; cancelling either changes
// nothing, a file that cannot be read submits nothing; the merge is held on
// the "Lines" page and starts at once elsewhere; the file's lines arrive in
// the current construction, selected.
TEST(MainWindowController, MergeAsksFileAndTransformationAndHoldsOnTheLinesPage) {
  testing::TempFolder tmp;
  const std::wstring other = saved_slab(tmp);
  ASSERT_FALSE(other.empty());
  const ci::ParameterMap translation{{"__descriptor_name__", std::string("__traslation__")},
                                     {"traslation", ci::math::vec2<float>(3.0f, 0.0f)}};
  const ci::ParameterMap moved{{"transformation", translation}};
  const auto ask = [&](bool ok) {
    return [&moved, ok]() -> std::optional<ci::ParameterMap> {
      if (!ok) return std::nullopt;
      return moved;
    };
  };
  struct Case {
    const char* what;
    std::vector<std::wstring> file;
    bool transformationOk;
    int page;
    bool merged;
    bool held;
  } cases[] = {
      {"file dialog cancelled", {}, true, 0, false, false},
      {"transformation cancelled", {other}, false, 0, false, false},
      {"missing file", {ci::wide_from_path(tmp.path() / "missing.kdn")}, true, 0, false, false},
      {"on the Lines page", {other}, true, 0, true, true},
      {"on the Areas page", {other}, true, 2, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Window w;
    draw_line(w, 0.5);
    w.controller->SetShowMessages(true);
    w.project->SetModified(false);
    w.view.page = c.page;
    const std::size_t arches = drawn_arches(w);
    if (!c.file.empty()) w.prompter.fileAnswers = {c.file};
    EXPECT_EQ(w.controller->MergeWithDialog(ask(c.transformationOk)), c.merged);
    EXPECT_EQ(w.controller->ProjectModified(), c.merged);
    EXPECT_EQ(w.controller->Tasks().HasHeldTask(), c.held);
    if (c.merged) {
      EXPECT_EQ(drawn_arches(w), arches + 4) << "the slab's four sides";
      EXPECT_EQ(w.controller->Editors().Lines({})->selector.SelectedList().size(), 4u);
    } else {
      EXPECT_EQ(drawn_arches(w), arches);
    }
    const bool missing = std::string(c.what) == "missing file";
    EXPECT_EQ(w.prompter.shown.size(), missing ? 1u : 0u);
    w.controller->WaitForTasks();
  }
  // A script's merge starts at once, also on the "Lines" page; its flag is
  // the adiabatic split, not a hold.
  Window w;
  w.view.page = 0;
  const std::size_t arches = drawn_arches(w);
  EXPECT_TRUE(w.controller->MergeProjectFile(ci::wide_to_utf8(other), moved, true));
  EXPECT_FALSE(w.controller->Tasks().HasHeldTask());
  w.controller->WaitForTasks();
  EXPECT_EQ(drawn_arches(w), arches + 4);
}

}  // namespace
}  // namespace Ombrelquasite

namespace Ombrelquasite {
namespace {

// A project that asks to play its views at start: opened, it turns to the
// "Simulation" page and simulates, and plays once the results are shown; a
// later simulation plays nothing.
TEST(MainWindowController, ProjectPlaysItsViewsAtStart) {
  testing::TempFolder tmp;
  const std::wstring path = ci::wide_from_path(tmp.path() / "show.kdn");
  {
    Window source;
    draw_slab(source);
    source.project->GetViewsParams()["play_startup"] = true;
    ASSERT_TRUE(source.controller->SaveToPath(path, 0));
  }
  Window w;
  Gate gate;
  w.controller->Tasks().SetThreadLauncher(gate.Launcher());
  w.controller->SetShowMessages(false);
  ASSERT_TRUE(w.controller->OpenProjectFile(path));
  EXPECT_EQ(w.view.page, 4);
  gate.Open();
  w.controller->Tasks().WaitForThreads();
  const std::vector<int> started = w.sink.Started();
  EXPECT_NE(std::find(started.begin(), started.end(), kTaskSimulation), started.end());
  EXPECT_EQ(w.view.playViews, 0) << "not before the results are shown";
  w.Finish(kTaskSimulation, true);
  EXPECT_EQ(w.view.playViews, 1);
  w.Finish(kTaskSimulation, true);
  EXPECT_EQ(w.view.playViews, 1);
}

}  // namespace
}  // namespace Ombrelquasite

namespace Ombrelquasite {
namespace {

using P = ci::math::vec2<double>;

ci::ParameterMap transformation_of(const char* variant, ci::ParameterMap entries = {}) {
  entries["__descriptor_name__"] = std::string(variant);
  return ci::ParameterMap{{"transformation", entries}};
}

double lines_min_x(Window& w) {
  double x = 1e9;
  for (const auto* n : w.controller->Editors().Lines({})->graph->nodes) x = std::min(x, n->position.x);
  return x;
}

// "Transform...": the dialog first (cancel: nothing), then, with messages
// on, the "Attention" question; only Yes transforms. With messages off
// nothing is asked.
TEST(MainWindowController, TransformAsksForAttentionBeforeMoving) {
  struct Case {
    const char* what;
    bool dialogOk;
    bool messages;
    std::deque<bool> answers;
    bool asked;
    bool moved;
  } cases[] = {
      {"dialog cancelled", false, true, {true}, false, false},
      {"No", true, true, {false}, true, false},
      {"Yes", true, true, {true}, true, true},
      {"messages off", true, false, {}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Window w;
    draw_slab(w);
    w.controller->SetShowMessages(c.messages);
    w.prompter.answers = c.answers;
    w.project->SetModified(false);
    const bool ok = c.dialogOk;
    const bool done = w.controller->TransformWithDialog([ok]() -> std::optional<ci::ParameterMap> {
      if (!ok) return std::nullopt;
      return transformation_of("__traslation__", {{"traslation", ci::math::vec2<float>(1.0f, 0.0f)}});
    });
    EXPECT_EQ(done, c.moved);
    EXPECT_NEAR(lines_min_x(w), c.moved ? 1.0 : 0.0, 1e-9);
    EXPECT_EQ(w.controller->ProjectModified(), c.moved);
    if (c.asked) {
      ASSERT_EQ(w.prompter.shown.size(), 1u);
      EXPECT_EQ(w.prompter.shown[0].caption, L"Attention");
      EXPECT_EQ(w.prompter.shown[0].text,
                L"The current construction lines will be transformed, and with them their areas, boundary "
                L"conditions, section lines and measuring boxes; this operation is not undoable. Do you really want "
                L"to continue?");
    } else {
      EXPECT_TRUE(w.prompter.shown.empty());
    }
  }
}

// Maps the command cannot use move nothing and lose nothing: a scaling
// without factors (identity, not a collapse onto the centre), a map without
// "transformation", an unknown variant.
TEST(MainWindowController, TransformWithAnUnusableMapMovesNothing) {
  const struct {
    const char* what;
    ci::ParameterMap t;
  } cases[] = {
      {"scale without factors", transformation_of("__scale__", {{"center", ci::math::vec2<float>(0.5f, 0.5f)}})},
      {"no \"transformation\"", ci::ParameterMap{{"traslation", ci::math::vec2<float>(1, 1)}}},
      {"unknown variant", transformation_of("__shear__", {{"traslation", ci::math::vec2<float>(1, 1)}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Window w;
    draw_slab(w);
    w.project->AddBoxDimension(BoxDimension(BoxDimension::kFrame, 0.05, P(0, 0.05), P(1, 0.05), 0.0));
    std::vector<P> before;
    for (const auto* n : w.controller->Editors().Lines({})->graph->nodes) before.push_back(n->position);
    const BoxDimension box = w.project->GetBoxDimensions().at(0);
    w.controller->TransformProject(c.t);
    std::vector<P> after;
    for (const auto* n : w.controller->Editors().Lines({})->graph->nodes) after.push_back(n->position);
    const BoxDimension& kept = w.project->GetBoxDimensions().at(0);
    for (const P& q : {kept.GetV0(), kept.GetV1(), kept.GetV2(), kept.GetV3()}) after.push_back(q);
    for (const P& q : {box.GetV0(), box.GetV1(), box.GetV2(), box.GetV3()}) before.push_back(q);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
      EXPECT_NEAR(after[i].x, before[i].x, 1e-12) << i;  // a scaling by 1 about a centre rounds
      EXPECT_NEAR(after[i].y, before[i].y, 1e-12) << i;
    }
    EXPECT_NEAR(kept.GetWidth(), box.GetWidth(), 1e-12);
  }
}

// The id of the boundary arch lying along p (-2: none there).
int boundary_id_at(const ci::heat_conduction_2d::boundary_graph_t& g, P p) {
  for (const auto* a : g.arches) {
    const double t = (p.x - a->v1.x) * a->dir.x + (p.y - a->v1.y) * a->dir.y;
    if (std::abs(a->SignedDistance(p)) < 1e-9 && t > 0 && t < a->length) return a->boundaryID;
  }
  return -2;
}

// After a translation or a mirror the boundary graph lies under the moved
// drawing: before the boundary stage runs again a click assigns on it where
// the face now is, and the stage run again keeps every assigned condition.
TEST(MainWindowController, TransformedBoundaryKeepsItsConditions) {
  using namespace ci::heat_conduction_2d::testing;
  struct Case {
    const char* what;
    ci::ParameterMap t;
    P (*map)(P);
  } cases[] = {
      {"translation (1, 0)", transformation_of("__traslation__", {{"traslation", ci::math::vec2<float>(1.0f, 0.0f)}}),
       [](P p) { return P(p.x + 1, p.y); }},
      {"horizontal mirror", transformation_of("__h_mirror__"), [](P p) { return P(-p.x, p.y); }},
      {"vertical mirror", transformation_of("__v_mirror__"), [](P p) { return P(p.x, -p.y); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Window w;
    DrawnProject p(w.project->GetSimulationContext(), w.project->GetValidatorGraph(), w.project->GetImageLibrary());
    const int interior = draw_slab_with_its_lower_face_unassigned(p), exterior = interior + 1;
    const auto& graph = *w.project->GetValidatorGraph();
    const auto boundary = drawn_graph_of<ci::heat_conduction_2d::boundary_graph_t>(graph.GetBranchOutputHead(0, 0, 0));

    w.controller->TransformProject(k.t);
    EXPECT_EQ(boundary_id_at(*boundary, k.map(P(0.5, 0.1))), interior);
    EXPECT_TRUE(w.controller->AssignBoundaryAt(k.map(P(0.5, 0.0)), 5e-05, exterior)) << "the lower face, moved";
    EXPECT_EQ(boundary_id_at(*boundary, k.map(P(0.5, 0.0))), exterior);

    graph.GetBranchOutput(0, 0, 0)->Invalidate();
    p.Validate();
    const auto rebuilt = drawn_graph_of<ci::heat_conduction_2d::boundary_graph_t>(graph.GetBranchOutputHead(0, 0, 0));
    EXPECT_EQ(boundary_id_at(*rebuilt, k.map(P(0.5, 0.1))), interior);
    EXPECT_EQ(boundary_id_at(*rebuilt, k.map(P(0.5, 0.0))), exterior);
    EXPECT_FALSE(has_unassigned_boundary(graph, 0, 0, 0));
  }
}

// Every editor of the construction draws its graph where it now lies; the
// editors are idle and the lines history is gone.
TEST(MainWindowController, TransformRedrawsAndIdlesEveryEditor) {
  using namespace ci::heat_conduction_2d::testing;
  Window w;
  DrawnProject p(w.project->GetSimulationContext(), w.project->GetValidatorGraph(), w.project->GetImageLibrary());
  p.Rectangle(P(0, 0), P(1.0, 0.1));
  p.Fill(P(0.5, 0.05), drawn_material(1.0, L"Slab"));
  p.Outline(P(0.2, 0), P(0.4, 0.1));
  p.Validate();
  auto& editors = w.controller->Editors();
  const auto lines = editors.Lines({});
  const auto areas = editors.Areas({});
  const auto elements = editors.Elements({});
  const auto boundary = editors.Boundary({});
  ASSERT_TRUE(lines && areas && elements && boundary);
  ASSERT_TRUE(lines->AddLine(P(0.5, 0), P(0.5, 0.1)));
  areas->SetTool(ci::geometry::AreasGUIManager::FillTool);
  boundary->SetTool(ci::geometry::Graph2DBoundaryGUIManager::AssignTool);
  const auto min_x = [](auto& rendering) {
    rendering.Update();
    double x = 1e9;
    for (const P& v : rendering.lineVertices) x = std::min(x, v.x);
    return rendering.lineVertices.empty() ? -1e9 : x;
  };
  EXPECT_NEAR(min_x(areas->rendering), 0.0, 1e-9);
  EXPECT_NEAR(min_x(elements->rendering), 0.2, 1e-9);
  EXPECT_NEAR(min_x(boundary->rendering), 0.0, 1e-9);

  w.controller->TransformProject(transformation_of("__traslation__", {{"traslation", ci::math::vec2<float>(1, 0)}}));
  EXPECT_NEAR(min_x(areas->rendering), 1.0, 1e-9);
  EXPECT_NEAR(min_x(elements->rendering), 1.2, 1e-9);
  EXPECT_NEAR(min_x(boundary->rendering), 1.0, 1e-9);
  EXPECT_FALSE(lines->history.CanUndo());
  EXPECT_EQ(areas->tool, ci::geometry::AreasGUIManager::IdleTool);
  EXPECT_EQ(boundary->tool, ci::geometry::Graph2DBoundaryGUIManager::NoTool);
}

}  // namespace
}  // namespace Ombrelquasite

namespace Ombrelquasite {
namespace {

// A merge that would place the file's drawing beyond the extent the
// coordinates resolve was taken, and the user's own section could no
// longer be run; it is refused with the reason before anything changes,
// from the window and from a script alike, and so is one that would spread
// the sections wider than the mesh resolves each as alone. So is a
// transformation that would weld the drawing's points, where it used to be
// applied.
TEST(MainWindowController, MergesFromBeyondTheExtentAndWeldingTransformsAreRefused) {
  testing::TempFolder tmp;
  const std::wstring other = saved_slab(tmp);
  ASSERT_FALSE(other.empty());
  auto moved_by = [](float dx) {
    return transformation_of("__traslation__", {{"traslation", ci::math::vec2<float>(dx, 0.0f)}});
  };
  for (const float dx : {1e3f, 1e7f, 1e12f, 3e38f}) {
    SCOPED_TRACE(dx);
    Window w;
    draw_slab(w);
    w.project->SetModified(false);
    const std::size_t arches = drawn_arches(w);
    EXPECT_FALSE(w.controller->MergeProjectFile(ci::wide_to_utf8(other), moved_by(dx), false));
    w.controller->WaitForTasks();
    EXPECT_EQ(drawn_arches(w), arches);
    EXPECT_FALSE(w.controller->ProjectModified());
    const std::wstring shown = w.controller->TakeShownError();
    const std::wstring reason = dx < 1e4f ? L"its sections would lie too far apart" : L"the drawing would";
    EXPECT_EQ(shown.rfind(L"The project was not merged: " + reason, 0), 0u) << ci::wide_to_utf8(shown);
  }
  Window w;
  draw_slab(w);
  EXPECT_TRUE(w.controller->MergeProjectFile(ci::wide_to_utf8(other), moved_by(100.0f), false));
  w.controller->WaitForTasks();
  EXPECT_EQ(w.controller->TakeShownError(), L"");

  // The slab is 0.1 m thick: scaled by 5e-4 its faces lie 50 µm apart.
  Window s;
  draw_slab(s);
  std::vector<P> before;
  for (const auto* n : s.controller->Editors().Lines({})->graph->nodes) before.push_back(n->position);
  s.controller->TransformProject(transformation_of(
      "__scale__", {{"scale", ci::math::vec2<float>(5e-4f, 5e-4f)}, {"center", ci::math::vec2<float>(0, 0)}}));
  std::vector<P> after;
  for (const auto* n : s.controller->Editors().Lines({})->graph->nodes) after.push_back(n->position);
  EXPECT_EQ(after, before);
  const std::wstring shown = s.controller->TakeShownError();
  EXPECT_EQ(shown.rfind(L"The drawing was not transformed: the points", 0), 0u) << ci::wide_to_utf8(shown);
}

}  // namespace
}  // namespace Ombrelquasite

namespace Ombrelquasite {
namespace {

// A filled slab 1.0 x 0.1 m, saved.
std::wstring saved_filled_slab(const testing::TempFolder& tmp) {
  using ci::heat_conduction_2d::testing::DrawnProject;
  const std::wstring file = ci::wide_from_path(tmp.path() / "filled_slab.kdn");
  Window source;
  DrawnProject p(source.project->GetSimulationContext(), source.project->GetValidatorGraph(),
                 source.project->GetImageLibrary());
  p.Rectangle(P(0, 0), P(1.0, 0.1));
  p.Fill(P(0.5, 0.05), ci::heat_conduction_2d::testing::drawn_material(1.0, L"Slab"));
  p.Validate();
  return source.controller->SaveToPath(file, 0) ? file : std::wstring();
}

// A copy of the slab held on the "Lines" page against the slab's right end
// and dragged half its length over the slab: the drag is refused in the
// canvas's handler and its reason shown as an error once the canvas has let
// the mouse go (an event of its own, after the handler); the copy stays
// where it was. Merged at 0.4 m, over the slab, the merge itself is refused.
TEST(MainWindowController, HeldCopyDraggedOverTheDrawingIsRefusedWithTheReason) {
  using ci::heat_conduction_2d::testing::DrawnProject;
  testing::TempFolder tmp;
  const std::wstring slab = saved_filled_slab(tmp);
  ASSERT_FALSE(slab.empty());
  Window w;
  w.controller->SetShowMessages(true);
  {
    DrawnProject p(w.project->GetSimulationContext(), w.project->GetValidatorGraph(), w.project->GetImageLibrary());
    p.Rectangle(P(0, 0), P(1.0, 0.1));
    p.Fill(P(0.5, 0.05), ci::heat_conduction_2d::testing::drawn_material(1.0, L"Slab"));
    p.Validate();
  }
  w.view.page = 0;
  const auto moved_by = [](float dx) {
    return transformation_of("__traslation__", {{"traslation", ci::math::vec2<float>(dx, 0.0f)}});
  };
  EXPECT_FALSE(w.controller->MergeProjectFile(slab, moved_by(0.4f), 0, true));
  std::wstring shown = w.controller->TakeShownError();
  EXPECT_EQ(shown.rfind(L"The project was not merged: its areas would lie over areas of the open drawing: 0.06 m\u00B2 "
                        L"of overlap, the largest piece at (",
                        0),
            0u)
      << ci::wide_to_utf8(shown);

  ASSERT_TRUE(w.controller->MergeProjectFile(slab, moved_by(1.0f), 0, true));
  ASSERT_TRUE(w.controller->Tasks().HasHeldTask());
  const auto lines = w.controller->Editors().Lines({});
  std::vector<P> held;
  for (const auto* n : lines->selector.SelectedList()) held.push_back(n->position);
  ASSERT_EQ(held.size(), 4u);
  const std::size_t events = w.sink.events.size();
  const std::size_t messages = w.prompter.shown.size();
  lines->MoveSelectionBy(P(-0.5, 0));
  std::vector<P> after;
  for (const auto* n : lines->selector.SelectedList()) after.push_back(n->position);
  EXPECT_EQ(after, held);
  EXPECT_EQ(w.prompter.shown.size(), messages) << "no box inside the canvas's handler";
  ASSERT_EQ(w.sink.events.size(), events + 1);
  const SimulatorEventData refusal = w.sink.events.back();
  EXPECT_EQ(refusal.kind, kEventRefusal);
  w.controller->OnSimulatorEvent(refusal);
  ASSERT_EQ(w.prompter.shown.size(), messages + 1);
  EXPECT_EQ(w.prompter.shown.back().caption, L"Error");
  shown = w.prompter.shown.back().text;
  EXPECT_EQ(shown.rfind(L"The merged drawing was not moved: its areas would lie over areas of the open drawing: "
                        L"0.05 m\u00B2 of overlap, the largest piece at (",
                        0),
            0u)
      << ci::wide_to_utf8(shown);
  EXPECT_NE(shown.find(L"about 100 mm wide"), std::wstring::npos) << ci::wide_to_utf8(shown);
  w.controller->WaitForTasks();
}

// Files an older program saved, opened and run in the window as they are:
// the run used the stages the file stored. The aluminium frame
// (testdata/frame3.kdn, 36 mm of the increased interior condition drawn)
// gave no zone length (None), and the T junction saved by the last round's
// program with its conditions numbered 0 outside, 1 cut, 2 room
// (testdata/t_junction_older_program.kdn) its stored L2D 2.37849 where its
// drawing gives 2.37413, until invalidateProject(). The results they hold
// are now said to be another program's, and the run makes the stages
// again: the figures of invalidateProject().
TEST(MainWindowController, OlderProgramsFilesRunOnStagesMadeAgain) {
  const struct {
    const char* file;
    double zone;  // the zone's length, NaN: none
    double lf2d;
  } cases[] = {{"frame3.kdn", 0.0361, 0.41205}, {"t_junction_older_program.kdn", NAN, 2.37413}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::wstring file = ci::wide_from_path(std::filesystem::path(OMBREL_TEST_DATA) / "project/testdata" / c.file);
    const auto run = [&](bool invalidated) {
      Window w;
      deliver_task_ends(w);
      w.project->PrepareTasks();  // as the program does: the frame's boxes are made at the run
      EXPECT_TRUE(w.controller->OpenProjectFile(file));
      EXPECT_EQ(w.controller->ResultsOutOfDateNote(), results_out_of_date_note(*w.project));
      EXPECT_TRUE(w.project->StoredStagesOld());
      if (invalidated) w.controller->InvalidateConstructionLines();
      w.controller->RequestSimulation();
      w.controller->WaitForTasks();
      EXPECT_EQ(w.controller->SimulationFailure(), L"");
      EXPECT_EQ(w.controller->ResultsOutOfDateNote(), L"");
      return w.controller->SimulationResults();
    };
    const ci::ParameterMap opened = run(false), reference = run(true);
    const auto figure = [](const ci::ParameterMap& r, const char* key) {
      return r.count(key) && !r.at(key).empty() ? ci::parameter_value<double>(key, r) : std::nan("");
    };
    if (std::isnan(c.zone))
      EXPECT_TRUE(std::isnan(figure(opened, "increased_r_length")));
    else
      EXPECT_NEAR(figure(opened, "increased_r_length"), c.zone, 1e-4);
    EXPECT_NEAR(figure(opened, "lf2d"), c.lf2d, 1e-5);
    for (const char* key : {"increased_r_length", "lf2d", "uf"}) {
      const double got = figure(opened, key), want = figure(reference, key);
      if (std::isnan(want))
        EXPECT_TRUE(std::isnan(got)) << key;
      else
        EXPECT_DOUBLE_EQ(got, want) << key;
    }
  }
}

// An external wall corner of five rectangles saved by an older program with
// a generated strip over the outer face of one leg's insulation
// (testdata/corner_strip_over_face.kdn): the face carries no condition in
// the file, and the strip took it for a cut end under every heat-flow
// button (1.0668 W/(m K)), unsaid. The run now names the stretch the
// button closed; the face, which no click could reach while the strip lay
// against it, takes the exterior condition, and the next run gives the
// corner with both cut ends adiabatic (1.4417376, computed apart) under
// every button.
// A copy of the corner's file: a run keeps the unsaved changes beside the
// project, which must not be among the sources.
std::wstring corner_strip_over_face(const testing::TempFolder& dir) {
  const std::filesystem::path file = dir.path() / "corner_strip_over_face.kdn";
  std::filesystem::copy_file(std::filesystem::path(OMBREL_TEST_DATA) / "project/testdata/corner_strip_over_face.kdn",
                             file, std::filesystem::copy_options::overwrite_existing);
  return ci::wide_from_path(file);
}

TEST(MainWindowController, AFaceUnderAGeneratedStripIsTheUsersToAssign) {
  const testing::TempFolder dir;
  const std::wstring file = corner_strip_over_face(dir);
  const int exterior = 2;
  for (int hint = 0; hint < 4; ++hint) {
    SCOPED_TRACE(hint);
    Window w;
    deliver_task_ends(w);
    w.project->PrepareTasks();
    ASSERT_TRUE(w.controller->OpenProjectFile(file));
    w.controller->SetFlowDirectionHint(hint);
    w.controller->RequestSimulation();
    w.controller->WaitForTasks();
    ASSERT_EQ(w.controller->SimulationFailure(), L"");
    const std::string said = ci::wide_to_utf8(w.controller->SimulationWarning());
    // One stretch named, the lengths in the test window's units.
    const std::size_t named = said.find("because the heat-flow direction makes them cut ends:\n");
    EXPECT_NE(named, std::string::npos) << said;
    EXPECT_EQ(said.find(" from (", named), said.rfind(" from (")) << said;
    ASSERT_TRUE(w.controller->AssignBoundaryAt(P(-0.1, 0.8), 5e-05, exterior));
    w.controller->RequestSimulation();
    w.controller->WaitForTasks();
    ASSERT_EQ(w.controller->SimulationFailure(), L"");
    EXPECT_EQ(w.controller->SimulationWarning(), L"");
    EXPECT_NEAR(ci::parameter_value<double>("lf2d", w.controller->SimulationResults()), 1.4417376, 1e-3 * 1.4417376);
  }
}


// The warning of edges left without a condition, shown as the Simulation
// page opens, reads the edges the run takes: once the face a generated
// strip covered carries its condition, the strips move off it and close
// the cut end beside it, so nothing is left to warn of (it said "2 edges,
// 350.00 mm in all, take the condition "Internal"" of the edges the run
// then closed).
TEST(MainWindowController, TheWarningBeforeARunReadsTheStripsTheRunTakes) {
  const testing::TempFolder dir;
  const std::wstring file = corner_strip_over_face(dir);
  Window w;
  deliver_task_ends(w);
  w.project->PrepareTasks();
  (*w.settings->Group("simulation"))["auto_on_simulation_tab"] = true;
  ASSERT_TRUE(w.controller->OpenProjectFile(file));
  w.view.page = 4;
  w.controller->OnPageChanged(4);
  w.controller->WaitForTasks();
  EXPECT_EQ(w.view.warnings, std::vector<std::string>{"unassigned_boundaries"}) << "the cut end left open";
  w.view.warnings.clear();
  ASSERT_TRUE(w.controller->AssignBoundaryAt(P(-0.1, 0.8), 5e-05, 2));
  w.view.page = 3;
  w.controller->OnPageChanged(3);
  w.controller->WaitForTasks();
  w.view.page = 4;
  w.controller->OnPageChanged(4);
  w.controller->WaitForTasks();
  EXPECT_TRUE(w.view.warnings.empty());
  ASSERT_EQ(w.controller->SimulationFailure(), L"");
  EXPECT_EQ(w.controller->SimulationWarning(), L"");
  EXPECT_NEAR(ci::parameter_value<double>("lf2d", w.controller->SimulationResults()), 1.4417376, 1e-3 * 1.4417376);
}

}  // namespace
}  // namespace Ombrelquasite
