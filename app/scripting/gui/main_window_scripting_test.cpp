// The script object MainFrame over the real main window: a small drawn
// project, a script run as a file through the window's script session, and
// what it did to the project, the pages and the user's boxes.
#include "app/gui/main_frame.h"

#include "app/canvas/gl/gl_canvas.h"
// The GL canvas (with epoxy) before anything else that may include GL.

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toolbar.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "app/editors/construction_editor.h"
#include "app/editors/elements_editor.h"
#include "app/gui/simulator_event.h"
#include "app/gui/testing/shown_main_frame.h"
#include "app/layouts/layout_tables.h"
#include "app/project/project_data.h"
#include "app/project/transformation.h"
#include "app/scripting/gui/python_console_frame.h"
#include "app/scripting/testing/python_environment.h"
#include "app/scripting/testing/wall_section.h"
#include "engine/core/validator/dictionary_validator.h"
#include "engine/core/validator/parameter_map_validator.h"
#include "app/testing/temp_folder.h"
#include "engine/core/text_codec.h"
#include "engine/heat_conduction_2d/section_element_descriptors.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"
#include "widgets/testing/scripted_prompter.h"
#include "widgets/wx/testing/gui_test_environment.h"

namespace Ombrelquasite {
namespace {

using ci::heat_conduction_2d::testing::DrawnProject;
using testing::eval_repr;
using testing::TempFolder;
using P = ci::math::vec2<double>;

// The shown main window, its questions answered by a scripted prompter,
// and a folder for the scripts.
struct ScriptedWindow {
  VexalmorinthapelWidgets::testing::ScriptedPrompter prompter;
  testing::ShownMainFrame shown{&prompter};
  boost::shared_ptr<ProjectData> project = shown.project;
  MainFrame* frame = shown.frame;
  TempFolder dir;

  MainWindowController& Controller() const { return frame->Controller(); }
  // A window scheduled for destruction: the toolkit deletes it when idle,
  // and nothing here touches it after.
  void ExpectDeletedWhenIdle() {
    wxWindow* window = frame;
    shown.frame = frame = nullptr;
    for (int i = 0; i < 20 && wxTopLevelWindows.Find(window); ++i) {
      VexalmorinthapelWidgets::testing::pump_events();
      wxTheApp->ProcessIdle();
    }
    EXPECT_FALSE(wxTopLevelWindows.Find(window)) << "gone";
  }
  DrawnProject Drawing() const {
    return DrawnProject(project->GetSimulationContext(), project->GetValidatorGraph(), project->GetImageLibrary());
  }
  // Runs the lines as a script file of the window; its output.
  std::wstring Run(const std::string& code) {
    testing::write_file(dir.path() / "script.py", code);
    std::wstring before = Console()->GetValue().ToStdWstring();
    EXPECT_TRUE(Controller().RunScriptFile((dir.path() / "script.py").wstring()));
    return Console()->GetValue().ToStdWstring().substr(before.size());
  }
  wxTextCtrl* Console() const {
    return static_cast<PythonConsoleFrame*>(frame->PythonConsole())->Output();
  }
  std::vector<P> LineNodes() const {
    std::vector<P> nodes;
    for (const auto* n : Controller().Editors().Lines(Controller().CurrentIndices())->graph->nodes)
      if (n) nodes.push_back(n->position);
    std::sort(nodes.begin(), nodes.end(), [](P a, P b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    return nodes;
  }
};

// A 1 m x 0.1 m slab with its faces assigned: boundary assignment and its
// refusals, variants, section elements, element types, sampling without a
// second run, the window enabled and on the right page after each call.
TEST(ScriptsOnTheMainWindow, MethodsOnASlab) {
  ScriptedWindow w;
  DrawnProject drawing = w.Drawing();
  draw_slab(drawing);
  int simulations = 0;
  bool heldWhileRunning = true;
  w.frame->Bind(EVT_SIMULATOR, [&](SimulatorEvent& event) {
    if (event.Data().kind == kEventTaskFinished && event.Data().number == kTaskSimulation) ++simulations;
    heldWhileRunning = heldWhileRunning && w.Controller().GuiHeld();
    event.Skip();
  });
  // A zero width becomes half the length.
  w.Run("r = {'element': MainFrame.addSectionElement(0, 0, 2, 0)}\n");
  const auto group = w.Controller().Editors().Elements(w.Controller().CurrentIndices());
  ASSERT_TRUE(group);
  ASSERT_FALSE(group->SectionElements().empty());
  EXPECT_DOUBLE_EQ(group->SectionElements().back()->width, 1.0);
  EXPECT_EQ(w.frame->Notebook()->GetSelection(), 1);
  // The file run showed the console with its path and held the window
  // disabled through every task it waited for.
  auto* console = static_cast<PythonConsoleFrame*>(w.frame->PythonConsole());
  EXPECT_TRUE(console->IsShown());
  EXPECT_EQ(console->GetStatusBar()->GetStatusText().ToStdWstring(),
            L"Script: " + (w.dir.path() / "script.py").wstring());
  EXPECT_TRUE(heldWhileRunning);
  EXPECT_FALSE(w.Controller().GuiHeld());

  std::wstring out = w.Run(
      "MainFrame.setVerbose(0)\n"
      "r['bad id'] = MainFrame.assignBoundary(0.5, 0.1, 99)\n"
      "r['far'] = MainFrame.assignBoundary(0.5, 0.05, 1)\n"
      "r['near'] = MainFrame.assignBoundary(0.5, 0.1 + 4e-5, 1)\n"
      "r['again'] = MainFrame.assignBoundary(0.5, 0.1, 1)\n"
      "r['strip'] = MainFrame.assignBoundaryStrip(0.5, 0.1, 1)\n"
      "n = MainFrame.getNumBoundaries()\n"
      "r['range'] = (MainFrame.getBoundary(-1), MainFrame.getBoundary(n), type(MainFrame.getBoundary(n - 1)))\n"
      "r['variant'] = MainFrame.updateBoundaryVariant({'air_temperature': 21.5}, 'flows', 1)\n"
      "flows = MainFrame.getBoundary(1)['flows']\n"
      "r['merged'] = (flows['air_temperature'], 'surface_resistance' in flows)\n"
      "r['types'] = (MainFrame.setElementsGroupBridgeSectionElements(), MainFrame.setElementsGroup10077Insulation())\n"
      "t = MainFrame.sampleTemperature(0.5, 0.05)\n");
  const int simulated = simulations;
  EXPECT_GE(simulated, 1);
  out += w.Run(
      "r['same'] = MainFrame.sampleTemperature(0.5, 0.05) == t\n"
      "r['t'] = t\n"
      "r['report'] = MainFrame.generateReport()\n"
      "r['results'] = 'simulation_1' in MainFrame.getResults()\n");
  EXPECT_EQ(out.find(L"Traceback"), std::wstring::npos) << out;
  EXPECT_EQ(eval_repr("r['bad id'], r['far'], r['near'], r['again'], r['strip']"),
            "(False, False, True, False, False)");
  EXPECT_EQ(eval_repr("r['range']"), "(False, False, <class 'dict'>)");
  EXPECT_EQ(eval_repr("r['variant'], r['merged']"), "(True, (21.5, True))");
  EXPECT_EQ(w.Controller().CurrentBoundaryEditor()->currentBoundary, 1) << "the edited condition is current";
  EXPECT_EQ(eval_repr("r['element']"), "True");

  bool bridge = false, insulation = false;
  for (const auto& d : ci::heat_conduction_2d::make_section_elements_descriptor()) {
    const auto name = ci::parameter_value<std::string>("__descriptor_name__", d);
    bridge = bridge || name == "__bridge_section_elements__";
    insulation = insulation || name == "__10077-2_insulation_panel__";
  }
  EXPECT_EQ(eval_repr("r['types']"), std::string("(") + (bridge ? "True" : "False") + ", " +
                                         (insulation ? "True" : "False") + ")");

  // Sampling on the results page ran no second simulation.
  EXPECT_EQ(simulations, simulated);
  EXPECT_EQ(eval_repr("r['same'], r['results']"), "(True, True)");
  EXPECT_EQ(eval_repr("type(r['t']) is float and r['t'] != 0.0"), "True");
  EXPECT_EQ(w.frame->Notebook()->GetSelection(), 4);

  // The report is generated in its editor, shown over the window (which
  // it holds disabled); closing the editor gives the window back.
  EXPECT_EQ(eval_repr("r['report']"), "True");
  EXPECT_FALSE(w.Controller().GuiHeld());
  w.Controller().CloseReportEditor();
  EXPECT_TRUE(w.frame->IsEnabled());
  EXPECT_TRUE(w.prompter.shown.empty()) << "setVerbose(0): no box";
}

// Guards scripts against runs whose figures mean nothing: a slab whose two
// faces both carry the interior condition "succeeded" with L2D 0. Now
// simulate() answers False with the reason in getLastError(), the results
// stay empty, and an absent figure reads None: the sample outside the
// section and the extremes of the condition no edge carries.
TEST(ScriptsOnTheMainWindow, NoHeatFlowIsRefusedAndAbsentFiguresAreNone) {
  ScriptedWindow w;
  DrawnProject drawing = w.Drawing();
  draw_slab(drawing);
  drawing.Boundary(P(0, 0), P(1.0, 0), 0);
  std::wstring out = w.Run(
      "r = {'ok': MainFrame.simulate(), 'why': MainFrame.getLastError()}\n"
      "r['results'] = MainFrame.getResults()\n");
  EXPECT_EQ(out.find(L"Traceback"), std::wstring::npos) << out;
  EXPECT_EQ(eval_repr("r['ok']"), "False");
  EXPECT_EQ(eval_repr("r['why'].endswith('Assign the exterior condition to its outer edges.')"), "True")
      << eval_repr("r['why']");
  EXPECT_EQ(eval_repr("'simulation_1' in r['results']"), "False");

  drawing.Boundary(P(0, 0), P(1.0, 0), 2);
  out = w.Run(
      "r = {'ok': MainFrame.simulate(), 'why': MainFrame.getLastError()}\n"
      "s = MainFrame.getResults()['simulation_1']\n"
      "rows = s['advanced_results']['boundary']['tf_analysis']\n"
      "r['unused'] = [(x['used'], x['min_t'], x['max_t'], x['av_t'], x['min_t_pos']) for x in rows if not x['used']]\n"
      "r['used'] = [type(x['min_t']) is float for x in rows if x['used']]\n"
      "r['outside'] = MainFrame.sampleTemperature(5.0, 5.0)\n");
  EXPECT_EQ(out.find(L"Traceback"), std::wstring::npos) << out;
  EXPECT_EQ(eval_repr("r['ok'], r['why']"), "(True, '')");
  EXPECT_EQ(eval_repr("len(r['unused']) > 0 and set(r['unused'])"), "{(False, None, None, None, None)}");
  EXPECT_EQ(eval_repr("r['used']"), "[True, True]");
  EXPECT_EQ(eval_repr("r['outside']"), "None");
}

// Transforms move every node as the transformation dialog does; a missing
// file answers False silently with setVerbose(0), with one box otherwise.
TEST(ScriptsOnTheMainWindow, TransformAndVerbose) {
  ScriptedWindow w;
  w.Drawing().Rectangle(P(0, 0), P(1.0, 0.1));
  const std::vector<P> before = w.LineNodes();
  ASSERT_EQ(before.size(), 4u);
  w.Run("r = [MainFrame.translateProject(0.5, -1)]\n");
  std::vector<P> after = w.LineNodes();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_NEAR(after[i].x, before[i].x + 0.5, 1e-6) << i;
    EXPECT_NEAR(after[i].y, before[i].y - 1.0, 1e-6) << i;
  }
  // The dialog's mirror, applied to a second project drawn the same.
  auto twin = boost::make_shared<ProjectData>();
  twin->Reset(true);
  DrawnProject(twin->GetSimulationContext(), twin->GetValidatorGraph(), twin->GetImageLibrary())
      .Rectangle(P(0.5, -1), P(1.5, -0.9));
  ci::transformation_descriptor(
      twin, 0, {{"transformation", ci::ParameterMap{{"__descriptor_name__", std::string("__v_mirror__")}}}}, {});
  w.Run("r.append(MainFrame.verticalMirrorProject())\n");
  EXPECT_EQ(eval_repr("r"), "[True, True]");
  after = w.LineNodes();
  std::vector<P> expected;
  for (const auto* n : ci::heat_conduction_2d::testing::drawn_graph_of<ci::heat_conduction_2d::lines_graph_t>(
                           twin->GetValidatorGraph()->GetConstructionLinesValidator(0))
                           ->nodes)
    if (n) expected.push_back(n->position);
  std::sort(expected.begin(), expected.end(), [](P a, P b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  ASSERT_EQ(after.size(), expected.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_NEAR(after[i].x, expected[i].x, 1e-6) << i;
    EXPECT_NEAR(after[i].y, expected[i].y, 1e-6) << i;
  }

  w.Run("MainFrame.setVerbose(0)\nsilent = MainFrame.loadProject('/no/such/file.kdn')\n");
  EXPECT_EQ(eval_repr("silent"), "False");
  EXPECT_TRUE(w.prompter.shown.empty());
  w.Run("MainFrame.setVerbose(1)\nloud = MainFrame.loadProject('/no/such/file.kdn')\n");
  EXPECT_EQ(eval_repr("loud"), "False");
  EXPECT_EQ(w.prompter.shown.size(), 1u) << "the second try, as given, tells the user";
}

// A wall merged by a script, then View > "Zoom Extent" on each drawing
// page: the view is centred on the wall and shows all of it. The Elements
// page, with no element drawn, used to leave the view where it was.
TEST(ScriptsOnTheMainWindow, ZoomExtentFitsAMergedWallOnEveryDrawingPage) {
  ScriptedWindow w;
  {
    auto source = boost::make_shared<ProjectData>();
    source->Reset(true);
    const DrawnProject p(source->GetSimulationContext(), source->GetValidatorGraph(), source->GetImageLibrary());
    testing::draw_wall(p);
    ASSERT_TRUE(source->Save((w.dir.path() / "wall.kdn").wstring(), 0));
  }
  w.Controller().SetShowMessages(false);
  w.Run("MainFrame.setVerbose(0)\nr = MainFrame.mergeProject('wall.kdn')\n");
  ASSERT_EQ(eval_repr("r"), "True");
  const std::vector<P> nodes = w.LineNodes();
  ASSERT_FALSE(nodes.empty());
  P mn = nodes.front(), mx = nodes.front();
  for (const P& n : nodes) {
    mn = P(std::min(mn.x, n.x), std::min(mn.y, n.y));
    mx = P(std::max(mx.x, n.x), std::max(mx.y, n.y));
  }
  auto* canvas = dynamic_cast<GLCanvas*>(w.frame->CanvasWindow());
  ASSERT_NE(canvas, nullptr);
  const wxSize size = canvas->GetClientSize();
  for (int page = 0; page < 4; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    w.frame->SelectPage(page, true);
    w.Controller().WaitForTasks();
    for (int i = 0; i < 5; ++i) VexalmorinthapelWidgets::testing::pump_events();
    ASSERT_EQ(canvas->GetMode(), page);
    for (int i = 0; i < 6; ++i) canvas->Camera().ZoomIn();
    ASSERT_TRUE(w.frame->ProcessCommand(layouts::kIdZoomExtent));
    const CameraView view = canvas->Camera().GetTargetView();
    EXPECT_NEAR(view.center.x, (mn.x + mx.x) / 2, 1e-9);
    EXPECT_NEAR(view.center.y, (mn.y + mx.y) / 2, 1e-9);
    // The wall's height, the larger side, takes most of the canvas and no
    // more than all of it.
    const double shown = (mx.y - mn.y) * view.zoom * size.x;  // zoom counts widths
    EXPECT_GT(shown, 0.5 * size.y) << view.zoom;
    EXPECT_LE(shown, size.y) << view.zoom;
  }
}

// mergeProject draws a saved section into the open project, tried beside
// the script first: its lines, its areas with their materials, and the
// boundary segments the next boundary stage finds.
TEST(ScriptsOnTheMainWindow, MergeDrawsTheSectionIn) {
  ScriptedWindow w;
  {
    auto source = boost::make_shared<ProjectData>();
    source->Reset(true);
    DrawnProject p(source->GetSimulationContext(), source->GetValidatorGraph(), source->GetImageLibrary());
    p.Rectangle(P(0, 0), P(0.2, 1));
    p.Fill(P(0.1, 0.5), ci::heat_conduction_2d::testing::drawn_material(1.0, L"Brick"));
    testing::record_contained_points(p);  // as the areas editor leaves them
    ASSERT_TRUE(source->Save((w.dir.path() / "part.kdn").wstring(), 0));
  }
  std::vector<std::string> merges;
  w.frame->Bind(EVT_SIMULATOR, [&](SimulatorEvent& event) {
    if (event.Data().kind == kEventTaskFinished && event.Data().number == kTaskMergeProject)
      merges.push_back((event.Data().success ? "ok " : "failed ") + ci::wide_to_utf8(event.Data().text));
    event.Skip();
  });
  const std::wstring out = w.Run(
      "MainFrame.setVerbose(0)\n"
      "r = [MainFrame.mergeProject('part.kdn', 1.0, 0.5), MainFrame.mergeProject('missing.kdn')]\n"
      "r.append(MainFrame.assignBoundary(1.0, 1.0, 0))\n");
  EXPECT_EQ(eval_repr("r"), "[True, False, True]") << std::string(out.begin(), out.end());
  EXPECT_EQ(merges, std::vector<std::string>{"ok "});
  const std::vector<P> nodes = w.LineNodes();
  EXPECT_EQ(nodes, (std::vector<P>{P(1.0, 0.5), P(1.0, 1.5), P(1.2, 0.5), P(1.2, 1.5)}));
  const auto areas = w.Controller().Editors().Areas(w.Controller().CurrentIndices());
  ASSERT_TRUE(areas);
  ASSERT_EQ(areas->graph->cycles.size(), 1u);
  EXPECT_EQ(areas->graph->cycles.front()->name, L"Brick");
  EXPECT_TRUE(w.prompter.shown.empty());
}

// "Stop script" clicked while a script waits for its simulation (a timer,
// started when the simulation task starts, sends the tool's event): the
// click is handled during the wait and the script ends there with
// KeyboardInterrupt: none of its later calls touches the project.
TEST(ScriptsOnTheMainWindow, StopScriptDuringTheSimulationWait) {
  ScriptedWindow w;
  DrawnProject drawing = w.Drawing();
  draw_slab(drawing);
  auto* console = static_cast<PythonConsoleFrame*>(w.frame->PythonConsole());
  wxTimer click;
  click.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    wxCommandEvent stop(wxEVT_TOOL, layouts::kIdStopScript);
    stop.SetEventObject(console->GetToolBar());
    console->GetEventHandler()->ProcessEvent(stop);
  });
  w.frame->Bind(EVT_SIMULATOR, [&](SimulatorEvent& event) {
    if (event.Data().kind == kEventTaskStarted && event.Data().number == kTaskSimulation) click.StartOnce(1);
    event.Skip();
  });
  const std::size_t nodes = w.LineNodes().size();
  const std::wstring out = w.Run(
      "print('started')\n"
      "MainFrame.setVerbose(0)\n"
      "first = MainFrame.simulate()\n"
      "later = [MainFrame.clearProject(), MainFrame.translateProject(1, 1), MainFrame.getNumBoundaries()]\n"
      "folder = MainFrame.getScriptFolder()\n"
      "print('ended')\n");
  EXPECT_EQ(out.rfind(L"started\n", 0), 0u) << out;
  EXPECT_NE(out.find(L"KeyboardInterrupt: the script was stopped"), std::wstring::npos) << out;
  EXPECT_EQ(out.find(L"ended"), std::wstring::npos) << out;
  EXPECT_EQ(eval_repr("later"), "raised NameError");
  EXPECT_EQ(w.LineNodes().size(), nodes) << "not cleared";
}

// The window's close button while a script with its messages off waits for
// its simulation: nobody is asked, the run is stopped and waited for, the
// script ends there (KeyboardInterrupt), and the window, which could not go
// under the running script, closes once it has ended.
TEST(ScriptsOnTheMainWindow, CloseDuringTheSimulationWaitStopsAndClosesAfterTheScript) {
  ScriptedWindow w;
  DrawnProject drawing = w.Drawing();
  draw_slab(drawing);
  wxTimer close;
  bool closed = true, scheduledUnderScript = true, runningAfterClose = true;
  close.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    closed = w.frame->Close(false);
    scheduledUnderScript = wxTheApp->IsScheduledForDestruction(w.frame);
    runningAfterClose = w.Controller().Tasks().IsRunning();
  });
  w.frame->Bind(EVT_SIMULATOR, [&](SimulatorEvent& event) {
    if (event.Data().kind == kEventTaskStarted && event.Data().number == kTaskSimulation) close.StartOnce(1);
    event.Skip();
  });
  const std::wstring out = w.Run(
      "print('started')\n"
      "MainFrame.setVerbose(0)\n"
      "first = MainFrame.simulate()\n"
      "print('ended')\n");
  EXPECT_FALSE(closed) << "not while the script runs";
  EXPECT_FALSE(scheduledUnderScript);
  EXPECT_FALSE(runningAfterClose) << "the run stopped and waited for";
  EXPECT_TRUE(w.prompter.shown.empty()) << "messages off: nobody is asked: "
                                        << (w.prompter.shown.empty() ? "" : ci::wide_to_utf8(w.prompter.shown[0].text));
  EXPECT_NE(out.find(L"KeyboardInterrupt: the script was stopped"), std::wstring::npos) << out;
  EXPECT_EQ(out.find(L"ended"), std::wstring::npos) << out;
  ASSERT_TRUE(wxTheApp->IsScheduledForDestruction(w.frame)) << "closed once the script ended";
  // The toolkit deletes it when it is idle.
  w.ExpectDeletedWhenIdle();
}

// A script's own close() is no close from outside: the script is not
// stopped and runs to its end (in pure Python past the checks that would
// interrupt it), and the window goes after it.
TEST(ScriptsOnTheMainWindow, AScriptsOwnCloseLetsItRunToItsEnd) {
  ScriptedWindow w;
  const std::wstring out = w.Run(
      "import time\n"
      "MainFrame.close(0)\n"
      "end = time.time() + 0.3\n"
      "while time.time() < end:\n"
      "    pass\n"
      "print('ended')\n");
  EXPECT_EQ(out, L"ended\n");
  ASSERT_TRUE(wxTheApp->IsScheduledForDestruction(w.frame));
  w.ExpectDeletedWhenIdle();
}

// The main window's Stop during a script's simulate() (it was greyed while
// a script held the window): enabled, it stops the run whoever started it;
// the script's simulate() answers False with the reason and the script
// goes on.
TEST(ScriptsOnTheMainWindow, MainWindowStopEndsAScriptsRun) {
  ScriptedWindow w;
  wxButton* stop = w.frame->StopButton();
  bool enabledDuringRun = false, clicked = false;
  w.frame->Bind(EVT_SIMULATOR, [&](SimulatorEvent& event) {
    if (event.Data().kind == kEventTaskStarted && event.Data().number == kTaskSimulation && !clicked) {
      // What idle time does to the button, then the user's click.
      wxUpdateUIEvent update(stop->GetId());
      update.SetEventObject(stop);
      stop->GetEventHandler()->ProcessEvent(update);
      enabledDuringRun = update.GetSetEnabled() && update.GetEnabled();
      wxCommandEvent click(wxEVT_BUTTON, stop->GetId());
      click.SetEventObject(stop);
      stop->GetEventHandler()->ProcessEvent(click);
      clicked = true;
    }
    event.Skip();
  });
  // The frame sample at the finest quality: a run long enough (0.7 s) to be
  // met by the click.
  DrawnProject::Setup();  // the value kinds a project file holds
  const std::string sample = (std::filesystem::path(OMBREL_BINARY_DIR) / "Samples" / "window_frame.kdp").string();
  w.Run("MainFrame.setVerbose(0)\nloaded = MainFrame.loadProject(r'" + sample + "')\nwhy = MainFrame.getLastError()\n");
  ASSERT_EQ(eval_repr("loaded"), "True") << eval_repr("why");
  const auto dictionary = boost::dynamic_pointer_cast<ci::DictionaryAlgorithmValidator>(
      w.project->GetValidatorGraph()->GetDictionaryValidator(0, 0, 0));
  ASSERT_TRUE(dictionary);
  const auto settings = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(
      dictionary->Get("algorithm_parameters", "simulation").lock());
  ASSERT_TRUE(settings);
  settings->SetParameter("quality", std::string("very_high"));
  const std::wstring out = w.Run("MainFrame.setVerbose(0)\n"
                                 "r = (MainFrame.simulate(), MainFrame.getLastError())\n"
                                 "print('went on')\n");
  EXPECT_TRUE(clicked);
  EXPECT_TRUE(enabledDuringRun) << "Stop is offered during a script's run";
  EXPECT_EQ(eval_repr("r[0]"), "False") << ci::wide_to_utf8(out);
  EXPECT_NE(eval_repr("r[1]").find("stopped by the user"), std::string::npos) << eval_repr("r[1]");
  EXPECT_NE(out.find(L"went on"), std::wstring::npos) << out;
  EXPECT_TRUE(w.prompter.shown.empty()) << "no box: the script's messages are off";
}

// "Stop script" on a script that catches every KeyboardInterrupt: once its
// grace is over the user is asked whether the program may end it; Yes
// keeps the project's changes beside it and says where (the program's end
// itself is the application's, not the window's).
TEST(ScriptsOnTheMainWindow, AScriptThatWillNotStopIsEndedWithItsChangesKept) {
  ScriptedWindow w;
  ASSERT_TRUE(testing::save_wall(w.dir.path() / "wall.kdn"));
  w.Controller().Scripts().SetEndGraces(std::chrono::milliseconds(300), std::chrono::milliseconds(300));
  w.prompter.answers.push_back(true);
  auto* console = static_cast<PythonConsoleFrame*>(w.frame->PythonConsole());
  bool clicked = false;
  wxTimer click;
  click.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (clicked || !std::filesystem::exists(w.dir.path() / "looping")) return;
    clicked = true;
    wxCommandEvent stop(wxEVT_TOOL, layouts::kIdStopScript);
    stop.SetEventObject(console->GetToolBar());
    console->GetEventHandler()->ProcessEvent(stop);
  });
  click.Start(50);
  const std::wstring out = w.Run("import os, time\n"
                                 "MainFrame.setVerbose(0)\n"
                                 "assert MainFrame.loadProject('wall.kdn')\n"
                                 "assert MainFrame.translateProject(0.01, 0)\n"
                                 "interrupts = 0\n"
                                 "here = MainFrame.getScriptFolder()\n"
                                 "open(os.path.join(here, 'looping'), 'w').close()\n"
                                 "def kept():\n"
                                 "    return os.path.exists(os.path.join(here, 'wall (unsaved changes).kdn'))\n"
                                 "def inner():\n"
                                 "    global interrupts\n"
                                 "    while not kept():\n"
                                 "        try:\n"
                                 "            time.sleep(0.01)\n"
                                 "        except KeyboardInterrupt:\n"
                                 "            interrupts += 1\n"
                                 "# Caught at two levels, so that no interrupt finds the way out.\n"
                                 "while not kept():\n"
                                 "    try:\n"
                                 "        inner()\n"
                                 "    except KeyboardInterrupt:\n"
                                 "        interrupts += 1\n");
  click.Stop();
  EXPECT_NE(eval_repr("interrupts"), "0");
  ASSERT_EQ(w.prompter.shown.size(), 2u) << ci::wide_to_utf8(out);
  EXPECT_TRUE(w.prompter.shown[0].question);
  EXPECT_NE(w.prompter.shown[0].text.find(L"The script does not stop"), std::wstring::npos);
  EXPECT_NE(w.prompter.shown[1].text.find(L"unsaved changes were saved to"), std::wstring::npos)
      << ci::wide_to_utf8(w.prompter.shown[1].text);
  EXPECT_TRUE(std::filesystem::exists(w.dir.path() / "wall (unsaved changes).kdn"));
}

// A script that prints a line of ten million characters: the console keeps
// a bounded part of it, in short lines (the toolkit laid the whole line out
// for ever), and the run ends.
TEST(ScriptsOnTheMainWindow, AHugeLineLeavesTheConsoleBounded) {
  ScriptedWindow w;
  w.Run("print('x' * 10000000)\nprint('end')\n");
  const std::wstring shown = w.Console()->GetValue().ToStdWstring();
  EXPECT_LE(shown.size(), kConsoleTextLimit);
  EXPECT_EQ(shown.substr(shown.size() - 4), L"end\n");
}

// "Python console" shows the console (under its name: it had no title);
// "Run batch script..." asks for a Python file and runs it there.
TEST(ScriptsOnTheMainWindow, MenuCommandsReachTheConsole) {
  ScriptedWindow w;
  auto* console = static_cast<PythonConsoleFrame*>(w.frame->PythonConsole());
  EXPECT_EQ(console->GetTitle(), "Python console");
  auto menu = [&](int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(w.frame);
    w.frame->GetEventHandler()->ProcessEvent(event);
  };
  ASSERT_FALSE(console->IsShown());
  menu(layouts::kIdPythonConsole);
  EXPECT_TRUE(console->IsShown());
  console->Hide();
  testing::write_file(w.dir.path() / "batch.py", "print('batch ran', MainFrame.getScriptFolder() != '')\n");
  w.prompter.fileAnswers.push_back({(w.dir.path() / "batch.py").wstring()});
  menu(layouts::kIdRunBatchScript);
  ASSERT_EQ(w.prompter.fileRequests.size(), 1u);
  EXPECT_EQ(w.prompter.fileRequests[0].caption, L"Python files (*.py)|*.py");
  EXPECT_TRUE(console->IsShown());
  EXPECT_EQ(w.Console()->GetValue(), "batch ran True\n");
}

// removeAdiabatic puts a node at the middle of every arch that only an
// adiabatic area has (the strips' outer sides), none on the sides they
// share with the wall, and turns to the "Areas" page.
TEST(ScriptsOnTheMainWindow, RemoveAdiabaticSplitsTheStripsOuterSides) {
  ScriptedWindow w;
  testing::draw_wall(w.Drawing());
  const std::vector<P> before = w.LineNodes();
  w.Run("r = MainFrame.removeAdiabatic()\n");
  EXPECT_EQ(eval_repr("r"), "True");
  std::vector<P> added;
  for (const P& n : w.LineNodes())
    if (std::find(before.begin(), before.end(), n) == before.end()) added.push_back(n);
  EXPECT_EQ(added, (std::vector<P>{P(0, -0.025), P(0, 1.025), P(0.15, -0.05), P(0.15, 1.05), P(0.3, -0.025),
                                   P(0.3, 1.025)}));
  EXPECT_EQ(w.frame->Notebook()->GetSelection(), 2);
}

}  // namespace
}  // namespace Ombrelquasite
