// The main window and its dialogs under a display: the window this program
// builds (title, menus, canvas place, empty project), the switch around
// tasks on the real controls, freezing, the side-panel layout, the refusal to
// close while a task runs; the message dialog's buttons and check box; the
// About box.
#include "app/gui/main_frame.h"

#include "app/canvas/gl/gl_canvas.h"
// The GL canvas (with epoxy) before anything else that may include GL.

#include <gtest/gtest.h>
#include <wx/statusbr.h>

#include <boost/make_shared.hpp>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <future>

#include "app/startup/file_history.h"
#include "app/gui/message_dlg.h"
#include "app/gui/param_dialogs.h"
#include "app/testing/temp_folder.h"
#include "app/layouts/layout_tables.h"
#include "app/main_window/project_file_commands.h"
#include "app/main_window/visualization_choice.h"
#include "app/main_window/warning_switches.h"
#include "app/reports/report_tag_factory.h"
#include "engine/heat_conduction_2d/rendering/render_set.h"
#include "app/results_view/simulation_result_manager.h"
#include "app/project/project_data.h"
#include "app/startup/settings.h"
#include "engine/core/validator/parameter_map_validator.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/core/units.h"
#include "engine/core/wide_path.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"
#include "widgets/params/wx/parameter_map_editor.h"
#include "widgets/params/wx/params_panel.h"
#include "widgets/wx/about_dlg.h"
#include "widgets/wx/software_app.h"
#include "widgets/wx/testing/event_pump.h"
#include "widgets/wx/testing/modal_answers.h"
#include "widgets/wx/testing/gui_test_environment.h"
#include "widgets/testing/scripted_prompter.h"

namespace Ombrelquasite {
namespace {

struct FrameRig {
  std::shared_ptr<Settings> settings = std::make_shared<Settings>();
  boost::shared_ptr<ProjectData> project = boost::make_shared<ProjectData>();
  MainFrame* frame = nullptr;

  explicit FrameRig(VexalmorinthapelWidgets::Prompter* prompter = nullptr, FileHistory* history = nullptr,
                    const std::wstring& programFolder = std::wstring()) {
    ci::heat_conduction_2d::testing::DrawnProject::Setup();
    MainFrameArguments a;
    a.prompter = prompter;
    a.programFolder = programFolder;
    a.history = history;
    a.project = project;
    a.project->Reset(true);
    a.settings = settings;
    a.units = std::make_shared<ci::UnitsManager>();
    frame = new MainFrame(std::move(a));
    frame->SetSize(1000, 700);
    frame->Show();
  }
  ~FrameRig() {
    frame->Controller().ShutDown();
    delete frame;  // not Destroy(): the next test must not meet it at idle time
  }
};

TEST(MainFrame, BuiltForThisProgram) {
  FrameRig f;
  EXPECT_EQ(f.frame->GetTitle(), "Kastrelbindorn");
  EXPECT_EQ(f.frame->Controller().BaseTitle(), L"Kastrelbindorn");
  wxMenuBar* bar = f.frame->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetMenuCount(), 4u);
  EXPECT_FALSE(bar->IsEnabled(layouts::kIdLambdaEq));
  EXPECT_FALSE(bar->IsEnabled(layouts::kIdUsedMaterials));
  EXPECT_EQ(bar->FindItem(layouts::kIdScriptEditor), nullptr) << "removed";
  EXPECT_EQ(f.frame->Notebook()->GetSelection(), 0);
  EXPECT_EQ(f.frame->VisualizationChoice()->GetCount(), 10u);
  EXPECT_EQ(f.frame->VisualizationChoice()->GetSelection(), 0);
  EXPECT_EQ(f.frame->VisualizationChoice()->GetString(6), "Areas");
  ASSERT_NE(f.frame->CanvasWindow(), nullptr);
  EXPECT_EQ(f.frame->CanvasWindow()->GetName(), "Vexal GL Canvas");
  EXPECT_EQ(f.frame->FrozenDepth(), 0);
  EXPECT_FALSE(VexalmorinthapelWidgets::ParameterMapDescriptorGUI::s_rebuildNestedMaps)
      << "nested maps keep their undescribed keys in this program";
  // "Stop" has room beside its word (Italian "Ferma" touched the border).
  wxButton* stop = f.frame->StopButton();
  EXPECT_GE(stop->GetSize().x, stop->GetTextExtent(stop->GetLabel()).x + 2 * MainFrame::kStopButtonMargin);
  // Run from the test folder the cursor files are missing: empty cursors.
  for (int i = 0; i < MainFrame::kCursorCount; ++i) EXPECT_FALSE(f.frame->CanvasCursor(i).IsOk()) << i;

  wxMenuItem* about = VexalmorinthapelWidgets::append_to_last_menu(f.frame, "About Kastrelbindorn 2...");
  ASSERT_NE(about, nullptr);
  wxMenu* help = bar->GetMenu(bar->GetMenuCount() - 1);
  EXPECT_EQ(help->FindItemByPosition(help->GetMenuItemCount() - 1), about) << "last on the last menu";
}

TEST(MainFrame, TaskSwitchOnTheRealControls) {
  FrameRig f;
  MainWindowController& c = f.frame->Controller();
  c.EnableGui(2);
  EXPECT_FALSE(f.frame->Notebook()->IsEnabled());
  EXPECT_FALSE(f.frame->TimeField()->IsEnabled());
  EXPECT_FALSE(f.frame->TimeSlider()->IsEnabled());
  EXPECT_FALSE(f.frame->GetMenuBar()->IsEnabled(layouts::kIdNewProject));
  c.EnableGui(1);
  EXPECT_TRUE(f.frame->Notebook()->IsEnabled());
  EXPECT_TRUE(f.frame->GetMenuBar()->IsEnabled(layouts::kIdNewProject));
  EXPECT_FALSE(f.frame->GetMenuBar()->IsEnabled(layouts::kIdLambdaEq)) << "off before the task, off after";
}

// The side-panel layout freezes and thaws in pairs and leaves the
// "Simulation" page scrolled where the user left it. The page gets contents
// taller than itself (as a long results table makes it), and GTK gives the
// notebook pages their size only while it handles its own events, so the
// test lets it run until the page is shown at its size.
TEST(MainFrame, FreezingBalancedAndScrollKept) {
  FrameRig f;
  f.frame->Controller().ClearProject();
  EXPECT_EQ(f.frame->FrozenDepth(), 0);
  f.frame->Notebook()->SetSelection(4);
  wxScrolledWindow* panel = f.frame->SimulationPanel();
  panel->GetSizer()->Add(10, 3000);
  for (int i = 0; i < 40 && !panel->IsShownOnScreen(); ++i) VexalmorinthapelWidgets::testing::pump_events();
  f.frame->LayoutSidePanels();
  VexalmorinthapelWidgets::testing::pump_events();
  int rangeX = 0, rangeY = 0;
  panel->GetVirtualSize(&rangeX, &rangeY);
  int unitX = 1, unitY = 1;
  panel->GetScrollPixelsPerUnit(&unitX, &unitY);
  ASSERT_GT(unitY, 0);
  const int maxY = (rangeY - panel->GetClientSize().y) / unitY;
  ASSERT_GE(maxY, 2) << "the contents must overflow the page: client " << panel->GetClientSize().y
                     << ", contents " << rangeY;
  panel->Scroll(0, maxY / 2);
  const wxPoint before = panel->GetViewStart();
  ASSERT_EQ(before.y, maxY / 2);
  panel->GetSizer()->Add(10, 500);  // the contents change, as when results arrive
  f.frame->LayoutSidePanels();
  EXPECT_EQ(f.frame->FrozenDepth(), 0);
  EXPECT_EQ(panel->GetViewStart(), before);
  // Suppressed while the window is being built: no freeze at all.
  f.frame->Controller().SetFreezeSuppressed(true);
  f.frame->LayoutSidePanels();
  EXPECT_EQ(f.frame->FrozenDepth(), 0);
  EXPECT_FALSE(f.frame->IsFrozen());
  f.frame->Controller().SetFreezeSuppressed(false);
}

// The close button during a run asks whether to stop it: No keeps the
// window and the run.
TEST(MainFrame, NoCloseWhileATaskRuns) {
  VexalmorinthapelWidgets::testing::ScriptedPrompter prompter;
  FrameRig f(&prompter);
  std::promise<void> gate;
  f.frame->Controller().Tasks().SetThreadLauncher([future = gate.get_future().share()](std::function<void()> body) {
    return std::thread([future, body = std::move(body)] {
      future.wait();
      body();
    });
  });
  f.frame->Controller().RunStage(1);
  prompter.answers = {false};
  EXPECT_FALSE(f.frame->Close(false)) << "vetoed";
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_NE(prompter.shown[0].text.find(L"stop it and close"), std::wstring::npos);
  EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(f.frame));
  EXPECT_FALSE(f.frame->Controller().MayClose()) << "the run goes on";
  gate.set_value();
  f.frame->Controller().Tasks().WaitForThreads();
  EXPECT_TRUE(f.frame->Controller().MayClose());
}

// ---- the window's wiring, driven through the toolkit's events

void send(wxWindow* target, wxEvent& event) { target->GetEventHandler()->ProcessEvent(event); }

// A command from the frame's menus and tools, or from one of its controls.
void command(MainFrame* frame, wxEventType type, int id, int selection = 0) {
  wxCommandEvent e(type, id);
  e.SetEventObject(frame);
  e.SetInt(selection);
  send(frame, e);
}
void command(wxWindow* control, wxEventType type, int selection = 0) {
  wxCommandEvent e(type, control->GetId());
  e.SetEventObject(control);
  e.SetInt(selection);
  send(control, e);
}

void key_up(wxWindow* target, int code) {
  wxKeyEvent e(wxEVT_KEY_UP);
  e.m_keyCode = code;
  e.SetEventObject(target);
  send(target, e);
}

GLCanvas& gl(const FrameRig& f) { return *static_cast<GLCanvas*>(f.frame->CanvasWindow()); }

// A right press and release at one place of the canvas.
void right_click(wxWindow* target) {
  for (const wxEventType type : {wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP}) {
    wxMouseEvent e(type);
    e.SetEventObject(target);
    e.SetPosition(wxPoint(100, 100));
    send(target, e);
  }
}

TEST(MainFrame, EditCommandsReachTheCanvasEditors) {
  using ci::heat_conduction_2d::testing::P;
  FrameRig f;
  MainWindowController& c = f.frame->Controller();
  auto lines = c.Editors().Lines({});
  ASSERT_TRUE(lines);
  EXPECT_EQ(gl(f).Controller().editors.construction, lines) << "one editor per graph";
  EXPECT_EQ(gl(f).Controller().editors.areas, c.Editors().Areas({}));
  EXPECT_EQ(gl(f).Controller().editors.boundary, c.Editors().Boundary({}));

  // Draw, Escape, Undo from the menu.
  lines->SetTool(1);
  key_up(f.frame->CanvasWindow(), WXK_ESCAPE);
  EXPECT_EQ(lines->tool, 0);
  // A right click no editor takes ends the tool too.
  lines->SetTool(1);
  right_click(f.frame->CanvasWindow());
  EXPECT_EQ(lines->tool, 0);
  ASSERT_TRUE(lines->AddRectangle(P(0, 0), P(1.0, 0.1)));
  const std::size_t drawn = lines->graph->arches.size();
  command(f.frame, wxEVT_MENU, layouts::kIdUndo);
  EXPECT_LT(lines->graph->arches.size(), drawn);
  command(f.frame, wxEVT_MENU, layouts::kIdRedo);
  EXPECT_EQ(lines->graph->arches.size(), drawn);

  // Select all, Delete: No keeps the drawing, Yes deletes it.
  using VexalmorinthapelWidgets::testing::AnswerModal;
  lines->InvertSelection();
  std::wstring asked;
  auto answer = [&](int id) {
    return AnswerModal<MessageDlg>([&asked, id](MessageDlg* d) {
      asked = d->GetTitle().ToStdWstring();
      return id;
    });
  };
  wxTEST_DIALOG(key_up(f.frame->CanvasWindow(), WXK_DELETE), answer(wxID_NO));
  EXPECT_EQ(asked, L"Warning");
  EXPECT_EQ(lines->graph->arches.size(), drawn);
  wxTEST_DIALOG(key_up(f.frame->CanvasWindow(), WXK_DELETE), answer(wxID_YES));
  EXPECT_TRUE(lines->graph->arches.empty());

  // With messages off no dialog holds it up.
  ASSERT_TRUE(lines->AddRectangle(P(0, 0), P(1.0, 0.1)));
  c.SetShowMessages(false);
  lines->InvertSelection();
  key_up(f.frame->CanvasWindow(), WXK_DELETE);
  EXPECT_TRUE(lines->graph->arches.empty());
}

TEST(MainFrame, HintButtonsLockAndViewport) {
  FrameRig f;
  MainWindowController& c = f.frame->Controller();
  auto globals = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(
      f.project->GetValidatorGraph()->GetGlobalParametersValidator(0));
  // A hint button stores its hint and is the only one highlighted; the
  // buttons stay enabled.
  command(f.frame->HeatFlowButton(2), wxEVT_BUTTON);
  EXPECT_EQ(ci::parameter_value<int>("flow_direction_hint", globals->GetParameterMap()), 2);
  const wxColour highlight(255, 150, 150);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(f.frame->HeatFlowButton(i)->GetBackgroundColour() == highlight, i == 2) << i;
    EXPECT_TRUE(f.frame->HeatFlowButton(i)->IsEnabled()) << i;
  }
  c.SetFlowDirectionHint(7);
  for (int i = 0; i < 4; ++i) EXPECT_NE(f.frame->HeatFlowButton(i)->GetBackgroundColour(), highlight) << i;

  // The box lock: locked is light red and ticked.
  ASSERT_TRUE(f.project->GetLockFlag());
  command(f.frame->BoxLockButton(), wxEVT_BUTTON);
  EXPECT_FALSE(f.project->GetLockFlag());
  EXPECT_TRUE(f.frame->BoxLockCheck()->GetValue());
  EXPECT_EQ(f.frame->BoxLockButton()->GetBackgroundColour(), highlight);
  command(f.frame->BoxLockButton(), wxEVT_BUTTON);
  EXPECT_TRUE(f.project->GetLockFlag());
  EXPECT_FALSE(f.frame->BoxLockCheck()->GetValue());

  // Maximise twice: the side panel comes back at its start width, wide
  // enough for the tabs within half the window.
  f.frame->Splitter()->SetSashPosition(300);
  command(f.frame, wxEVT_TOOL, layouts::kIdMaximizeViewport);
  EXPECT_TRUE(f.frame->IsViewportMaximized());
  command(f.frame, wxEVT_TOOL, layouts::kIdMaximizeViewport);
  EXPECT_FALSE(f.frame->IsViewportMaximized());
  EXPECT_EQ(f.frame->Splitter()->GetSashPosition(), f.frame->SidePanelWidth());
  EXPECT_GE(f.frame->SidePanelWidth(), 420);
  EXPECT_LE(f.frame->SidePanelWidth(), std::max(420, f.frame->GetClientSize().x / 2));
  EXPECT_EQ(f.frame->FrozenDepth(), 0);
}

TEST(MainFrame, VisualizationAndGroupsThroughTheirControls) {
  FrameRig f;
  command(f.frame->VisualizationChoice(), wxEVT_CHOICE, 5);
  EXPECT_EQ(gl(f).GetMode(), 11) << "Triangulation";
  f.frame->Notebook()->ChangeSelection(1);
  command(f.frame->AddGroupButton(), wxEVT_BUTTON);
  EXPECT_EQ(f.frame->GroupChoice()->GetCount(), 2u);
  EXPECT_EQ(f.frame->GroupChoice()->GetSelection(), 1);
  EXPECT_EQ(f.frame->GroupChoice()->GetString(1), "Elements group 2");
  EXPECT_EQ(gl(f).Controller().editors.elements, f.frame->Controller().Editors().Elements({0, 1, 0, 0}));
  f.frame->GroupChoice()->SetSelection(0);
  command(f.frame->GroupChoice(), wxEVT_CHOICE, 0);
  EXPECT_EQ(gl(f).Controller().editors.elements, f.frame->Controller().Editors().Elements({0, 0, 0, 0}));
}

// The slab drawn in the window's project and simulated through the task
// runner, messages off; the window's controller.
MainWindowController& simulate_a_slab(FrameRig& f) {
  using namespace ci::heat_conduction_2d::testing;
  DrawnProject p(f.project->GetSimulationContext(), f.project->GetValidatorGraph(), f.project->GetImageLibrary());
  draw_slab(p);
  MainWindowController& c = f.frame->Controller();
  c.SetShowMessages(false);
  c.RequestSimulation();
  c.WaitForTasks();
  return c;
}

// End to end on a drawn slab: simulate through the task runner, cycle the
// visualizations through their choice, drag the gradient slider and read
// the value it stands for: a temperature on the 0.1 degree grid between
// the surface temperatures of the one-dimensional solution.
TEST(MainFrame, SimulateThenReadTheGradientValue) {
  FrameRig f;
  MainWindowController& c = simulate_a_slab(f);
  const auto results = c.CurrentResultManager();
  ASSERT_TRUE(results);
  ASSERT_GE(results->GetSimulationIndex(), 0);
  EXPECT_EQ(gl(f).GetMode(), 4);
  EXPECT_EQ(gl(f).Controller().editors.results, results);

  const auto entries = visualization_entries();
  for (int entry = 0; entry < static_cast<int>(entries.size()); ++entry) {
    command(f.frame->VisualizationChoice(), wxEVT_CHOICE, entry);
    EXPECT_EQ(gl(f).GetMode(), entries[entry].mode) << entry;
  }
  command(f.frame->VisualizationChoice(), wxEVT_CHOICE, 0);
  ASSERT_EQ(gl(f).GetMode(), 4);

  // The sample button: tool 1 in the temperature view, 2 in the heat-flux
  // view. The ruler cancels it; switched off, the ruler is hidden again.
  command(f.frame->SampleButton(), wxEVT_BUTTON);
  EXPECT_EQ(results->GetTool(), 1);
  command(f.frame->VisualizationChoice(), wxEVT_CHOICE, 2);
  command(f.frame->SampleButton(), wxEVT_BUTTON);
  EXPECT_EQ(results->GetTool(), 2);
  f.frame->GetToolBar()->ToggleTool(layouts::kIdRulerTool, true);
  command(f.frame, wxEVT_TOOL, layouts::kIdRulerTool);
  EXPECT_EQ(results->GetTool(), 0);
  EXPECT_EQ(gl(f).Controller().rulerState, 1);
  EXPECT_TRUE(f.frame->GetToolBar()->GetToolState(layouts::kIdRulerTool));
  f.frame->GetToolBar()->ToggleTool(layouts::kIdRulerTool, false);
  command(f.frame, wxEVT_TOOL, layouts::kIdRulerTool);
  EXPECT_EQ(gl(f).Controller().rulerState, 0);
  command(f.frame->VisualizationChoice(), wxEVT_CHOICE, 0);

  wxSlider* slider = f.frame->GradientSlider();
  ASSERT_TRUE(slider->IsEnabled());
  const int middle = (slider->GetMin() + slider->GetMax()) / 2 + 7;
  wxScrollEvent drag(wxEVT_SCROLL_THUMBTRACK, slider->GetId(), middle);
  drag.SetEventObject(slider);
  send(slider, drag);
  const std::wstring text = f.frame->GradientValueText()->GetLabel().ToStdWstring();
  ASSERT_TRUE(std::regex_match(text, std::wregex(L"^-?[0-9]+\\.[0-9]{2} \u00B0C$"))) << text;
  const double shown = std::stod(text);
  EXPECT_NEAR(shown * 10, std::round(shown * 10), 1e-6) << "on the 0.1 grid";
  const double u = 1.0 / 0.27;  // 1 / (0.13 + 0.1 + 0.04)
  EXPECT_GT(shown, 20.0 * u * 0.04 - 0.1);
  EXPECT_LT(shown, 20.0 * u * 0.14 + 0.1);

  // A steady run has no time axis: a typed time puts the slider at 0 and
  // leaves no step current; text that is no number changes nothing.
  f.frame->TimeField()->ChangeValue("12");
  wxCommandEvent enter(wxEVT_TEXT_ENTER, f.frame->TimeField()->GetId());
  enter.SetEventObject(f.frame->TimeField());
  send(f.frame->TimeField(), enter);
  EXPECT_EQ(f.frame->TimeSlider()->GetValue(), f.frame->TimeSlider()->GetMin());
  EXPECT_EQ(results->GetStepIndex(), -1);
  f.frame->TimeField()->ChangeValue("abc");
  send(f.frame->TimeField(), enter);
  EXPECT_EQ(results->GetSimulationIndex(), 0);

  // The "Simulation" page's results panel shows the simulator's results.
  f.frame->Notebook()->ChangeSelection(4);
  c.UpdatePagePanels();
  EXPECT_TRUE(ci::has_parameter("simulation_1", f.frame->ResultsPanel()->GetParameterMap()));

  // At the top of the range the value is the legend's end text, not shown
  // a second time.
  wxScrollEvent top(wxEVT_SCROLL_THUMBTRACK, slider->GetId(), slider->GetMax());
  top.SetEventObject(slider);
  send(slider, top);
  EXPECT_EQ(f.frame->GradientValueText()->GetLabel(), "");
  EXPECT_TRUE(std::regex_match(f.frame->LegendMaximumText()->GetLabel().ToStdWstring(),
                               std::wregex(L"^-?[0-9]+\\.[0-9]{2} \u00B0C$")));

  // The slab's heat flux is the same everywhere: its view has one legend
  // value and no threshold value, wherever the slider stands; a drawing
  // mode shows no value.
  command(f.frame->VisualizationChoice(), wxEVT_CHOICE, 2);
  wxScrollEvent fluxDrag(wxEVT_SCROLL_THUMBTRACK, slider->GetId(), middle);
  fluxDrag.SetEventObject(slider);
  send(slider, fluxDrag);
  EXPECT_EQ(f.frame->GradientValueText()->GetLabel(), "");
  EXPECT_TRUE(std::regex_match(f.frame->LegendMinimumText()->GetLabel().ToStdWstring(),
                               std::wregex(L"^[0-9]+\\.[0-9]{3} W/m\u00B2$")))
      << f.frame->LegendMinimumText()->GetLabel();
  EXPECT_EQ(f.frame->LegendMaximumText()->GetLabel(), "");
  command(f.frame->VisualizationChoice(), wxEVT_CHOICE, 3);
  EXPECT_EQ(f.frame->GradientValueText()->GetLabel(), "-");
  EXPECT_FALSE(slider->IsEnabled());
}

// The boundary solver's results of a run reach the user: the results panel
// shows the simulation time, the climatic zone, the monthly coupling table
// and the boundary groups under "Simulation 1", described by the list of the
// run's variant, and the report tags name them under "sim1".
// Guards "New" against the last project's figures on the Simulation page:
// its legend (the colour bar and the temperatures at its ends) stayed
// beside the new project's empty results, also behind the question that
// the next run of a new drawing asks first (the page shows before its run),
// and the status bar kept the last cursor position and "Done".
TEST(MainFrame, NewProjectShowsNoLegendOfTheLastResults) {
  FrameRig f;
  MainWindowController& c = simulate_a_slab(f);
  ASSERT_NE(f.frame->LegendMinimumText()->GetLabel(), "-") << "the slab's legend";
  f.frame->GetStatusBar()->SetStatusText("120.00 mm; 40.00 mm", 0);
  f.project->SetModified(false);
  f.project->SetResultsUnsaved(false);  // nothing to ask about
  ASSERT_TRUE(c.NewProject());
  EXPECT_EQ(f.frame->LegendMinimumText()->GetLabel(), "-") << "before the page is turned to";
  EXPECT_EQ(f.frame->LegendMaximumText()->GetLabel(), "-");
  for (int field = 0; field < 2; ++field) EXPECT_EQ(f.frame->GetStatusBar()->GetStatusText(field), "") << field;
  f.frame->SelectPage(4, true);
  c.WaitForTasks();
  EXPECT_EQ(f.frame->LegendMinimumText()->GetLabel(), "-");
  EXPECT_EQ(f.frame->LegendMaximumText()->GetLabel(), "-");
  EXPECT_EQ(f.frame->GradientValueText()->GetLabel(), "");
}

TEST(MainFrame, BoundaryResultsInThePanelAndTheTags) {
  using namespace ci::heat_conduction_2d::testing;
  FrameRig f;
  DrawnProject p(f.project->GetSimulationContext(), f.project->GetValidatorGraph(), f.project->GetImageLibrary());
  draw_slab(p);
  MainWindowController& c = f.frame->Controller();
  c.SetShowMessages(false);
  c.RequestSimulation();
  c.WaitForTasks();
  f.frame->Notebook()->ChangeSelection(4);
  c.UpdatePagePanels();
  const ci::ParameterMap* simulation = ci::find_parameter_map("simulation_1", f.frame->ResultsPanel()->GetParameterMap());
  ASSERT_NE(simulation, nullptr);
  const auto& root = f.frame->ResultsPanel()->GetRootDescriptors();
  const std::size_t tab = ci::find_descriptor_by_bind("simulation_1", root);
  ASSERT_NE(tab, ci::kNoDescriptor);
  const auto& shown = boost::any_cast<const std::vector<ci::ParameterMap>&>(root[tab].at("parameter_map"));
  std::wstring text;
  ReportArguments arguments;
  for (const auto& [bind, tag] : {std::pair{"simulation_time_readable", L"simulation_time"},
                                  std::pair{"climatic_zone", L"clz"}, std::pair{"climatic_zone_alt", L"clz_alt"},
                                  std::pair{"monthly_couplings", L"monthly_couplings"},
                                  std::pair{"groups_readable", L"boundary_groups"}}) {
    SCOPED_TRACE(bind);
    EXPECT_TRUE(ci::has_parameter(bind, *simulation));
    EXPECT_NE(ci::find_descriptor_by_bind(bind, shown), ci::kNoDescriptor);
    EXPECT_NE(f.frame->ReportTags()->FindTag(std::wstring(L"sim1|") + tag, arguments), nullptr);
  }
  EXPECT_TRUE(f.frame->ReportTags()->GetTagText(L"sim1|simulation_time", text));
  EXPECT_FALSE(text.empty());
}

// A run with time steps (four made here from a solved slab): a drag of the
// time slider's thumb makes the step it points at current, writes its time
// into the "Time:" field and into the report tags' time, and paints draft
// isotherms (the isotherm record is left for a full rebuild); releasing the
// thumb ends the draft, and the next frame builds them at full quality.
TEST(MainFrame, TimeSliderDraftsIsothermsAndSetsTheTagsTime) {
  using namespace ci::heat_conduction_2d::testing;
  FrameRig f;
  DrawnProject p(f.project->GetSimulationContext(), f.project->GetValidatorGraph(), f.project->GetImageLibrary());
  draw_slab(p);
  MainWindowController& c = f.frame->Controller();
  c.SetShowMessages(false);
  c.RequestSimulation();
  c.WaitForTasks();
  const auto results = c.CurrentResultManager();
  ASSERT_TRUE(results);
  ci::ParameterMap* simulation =
      ci::find_parameter_map("simulation_1", f.project->GetValidatorGraph()->GetSimulatorValidator()->GetParameterMap());
  ASSERT_NE(simulation, nullptr);
  ci::ParameterMap step;
  step["simulation_result"] = simulation->at("simulation_result");
  step["simulation_analysis"] = simulation->at("simulation_analysis");
  constexpr int kSteps = 4;
  constexpr double kEnd = kSteps * 3600.0;
  (*simulation)["dynamic_steps"] = std::vector<boost::any>(kSteps, step);
  (*simulation)["dynamic_start_time"] = 0.0;
  (*simulation)["dynamic_end_time"] = kEnd;
  results->InvalidateRendering();
  const auto entries = visualization_entries();
  const auto isotherms = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.mode == 5; });
  ASSERT_NE(isotherms, entries.end());
  command(f.frame->VisualizationChoice(), wxEVT_CHOICE, static_cast<int>(isotherms - entries.begin()));
  ASSERT_EQ(gl(f).GetMode(), 5);
  const auto paint = [&] {
    gl(f).Refresh(false);
    gl(f).Update();
    VexalmorinthapelWidgets::testing::pump_events();
  };
  const auto draftLeft = [&](int s) {
    const auto* set = results->GetRenderingData(results->GetSimulationIndex(), s);
    return set && set->Record(ci::heat_conduction_2d::kIsothermsKind)->needs_update;
  };

  wxSlider* slider = f.frame->TimeSlider();
  const int position = slider->GetMin() + (slider->GetMax() - slider->GetMin()) * 6 / 10;
  const double fraction = double(position - slider->GetMin()) / (slider->GetMax() - slider->GetMin());
  const int later = static_cast<int>(kSteps * fraction);
  ASSERT_GT(later, 0);
  slider->SetValue(position);
  wxScrollEvent drag(wxEVT_SCROLL_THUMBTRACK, slider->GetId(), position);
  drag.SetEventObject(slider);
  send(slider, drag);
  EXPECT_EQ(results->GetStepIndex(), later);
  EXPECT_NEAR(f.frame->ReportTags()->Time(), kEnd * fraction, 1e-3 * kEnd);
  EXPECT_FALSE(f.frame->TimeField()->GetValue().empty());
  EXPECT_TRUE(gl(f).Controller().draftRebuild);
  paint();
  EXPECT_TRUE(draftLeft(later)) << "drafts while the thumb moves";

  wxScrollEvent release(wxEVT_SCROLL_THUMBRELEASE, slider->GetId(), position);
  release.SetEventObject(slider);
  send(slider, release);
  EXPECT_FALSE(gl(f).Controller().draftRebuild);
  paint();
  EXPECT_FALSE(draftLeft(later)) << "full quality after the release";
  EXPECT_EQ(results->GetStepIndex(), later);
}

// File > Open sample... opens the file dialog in the program's samples
// folder with a filter that shows both forms of project: it opened the
// last folder with "*.kdn" alone, where the shipped text projects could
// not be seen. File > Open shows both forms as well, in its own folder.
TEST(MainFrame, OpenSampleStartsInTheSamplesFolderShowingBothForms) {
  testing::TempFolder program;
  std::filesystem::create_directories(program.path() / "Samples");
  testing::write_file(program.path() / "Samples" / "wall.kdp", "x");
  FrameRig f(nullptr, nullptr, ci::wide_from_path(program.path()));
  const int item = f.frame->GetMenuBar()->FindMenuItem("File", "Open sample...");
  ASSERT_NE(item, wxNOT_FOUND);
  wxString folder, wildcard;
  int filter = -1;
  const auto look = [&] {
    return VexalmorinthapelWidgets::testing::AnswerModal<wxFileDialog>([&](wxFileDialog* d) {
      folder = d->GetDirectory();
      wildcard = d->GetWildcard();
      filter = d->GetFilterIndex();
      return static_cast<int>(wxID_CANCEL);
    });
  };
  wxTEST_DIALOG(command(f.frame, wxEVT_MENU, item), look());
  EXPECT_EQ(std::filesystem::path(folder.ToStdWstring()), program.path() / "Samples");
  EXPECT_EQ(wildcard.ToStdWstring(), project_open_wildcard());
  EXPECT_EQ(filter, 0);
  EXPECT_NE(wildcard.Find("|*.kdn;*.kdp|"), wxNOT_FOUND) << "the first filter shows both";

  wxTEST_DIALOG(command(f.frame, wxEVT_MENU, layouts::kIdOpenProject), look());
  EXPECT_NE(std::filesystem::path(folder.ToStdWstring()), program.path() / "Samples");
  EXPECT_EQ(wildcard.ToStdWstring(), project_open_wildcard()) << "File > Open offers both forms too";
}

TEST(MessageDlg, ButtonsWidthAndEscape) {
  struct Case {
    int flags;
    std::vector<int> present;
    int escape;
  } cases[] = {
      {kButtonYes | kButtonNo, {wxID_YES, wxID_NO}, wxID_NO},
      {kButtonOk | kButtonCancel, {wxID_OK, wxID_CANCEL}, wxID_CANCEL},
      {kButtonOk, {wxID_OK}, wxID_OK},
  };
  for (const Case& c : cases) {
    MessageDlg dialog(nullptr, "Short message.", "Warning", std::make_shared<Settings>(), "delete_lines", c.flags);
    EXPECT_EQ(dialog.GetSize().GetWidth(), MessageDlg::kWidth);
    for (int id : {wxID_OK, wxID_CANCEL, wxID_YES, wxID_NO}) {
      const bool wanted = std::find(c.present.begin(), c.present.end(), id) != c.present.end();
      EXPECT_EQ(dialog.FindWindow(id) != nullptr, wanted) << "flags " << c.flags << " id " << id;
    }
    EXPECT_EQ(dialog.GetEscapeId(), c.escape);
    // Every button labelled, Return answers with the affirmative one.
    for (int id : c.present) EXPECT_FALSE(static_cast<wxButton*>(dialog.FindWindow(id))->GetLabel().empty()) << id;
    const int affirmative = c.present.front() == wxID_CANCEL ? wxID_OK : c.present.front();
    EXPECT_EQ(dialog.GetAffirmativeId(), affirmative);
    auto* button = static_cast<wxButton*>(dialog.FindWindow(affirmative));
    EXPECT_EQ(dialog.GetDefaultItem(), button);
    // Centred on the screen (no parent): not at the top left.
    const wxRect screen = wxGetClientDisplayRect();
    const wxRect shown = dialog.GetRect();
    EXPECT_NEAR(shown.GetX() + shown.GetWidth() / 2, screen.GetX() + screen.GetWidth() / 2, 2);
  }
}

TEST(MessageDlg, CheckBoxStoresTheSwitch) {
  auto settings = std::make_shared<Settings>();
  settings->Group("warnings")->erase("delete_lines");
  MessageDlg dialog(nullptr, "Delete?", "Warning", settings, "delete_lines", kButtonYes | kButtonNo);
  auto* box = dynamic_cast<wxCheckBox*>(dialog.FindWindow("check"));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->IsShown());
  EXPECT_FALSE(box->GetValue()) << "a missing key: unchecked";
  EXPECT_FALSE(dialog.IsSuppressed());
  box->SetValue(true);
  wxCommandEvent tick(wxEVT_CHECKBOX, box->GetId());
  tick.SetEventObject(box);
  tick.SetInt(1);
  box->GetEventHandler()->ProcessEvent(tick);
  EXPECT_TRUE(dialog.IsSuppressed());
  EXPECT_TRUE(warning_hidden(*settings, "delete_lines")) << "ticking stores false";

  MessageDlg again(nullptr, "Delete?", "Warning", settings, "delete_lines", kButtonYes | kButtonNo);
  EXPECT_TRUE(again.IsSuppressed());

  MessageDlg bare(nullptr, "No settings.", "Warning", nullptr, "delete_lines", kButtonOk);
  auto* hidden = dynamic_cast<wxCheckBox*>(bare.FindWindow("check"));
  ASSERT_NE(hidden, nullptr);
  EXPECT_FALSE(hidden->IsShown()) << "no settings: no box";
}

TEST(AboutDlg, NameAndVersion) {
  VexalmorinthapelWidgets::VexalAboutDlg dialog(nullptr, "Kastrelbindorn 2",
                                                VexalmorinthapelWidgets::format_version(2, 0, 9), "");
  EXPECT_EQ(dialog.GetTitle(), "Kastrelbindorn 2");
  EXPECT_EQ(dialog.VersionLine(), "Kastrelbindorn 2 version 2.0.9");
}

// ---- file commands from the menus, the user answered by a scripted prompter

TEST(MainFrame, FileMenuSavesAsksAndReopens) {
  using VexalmorinthapelWidgets::Answer;
  using ci::heat_conduction_2d::testing::P;
  testing::TempFolder tmp;
  VexalmorinthapelWidgets::testing::ScriptedPrompter prompter;
  FileHistory history;
  FrameRig f(&prompter, &history);
  MainWindowController& c = f.frame->Controller();
  {
    ci::heat_conduction_2d::testing::DrawnProject p(f.project->GetSimulationContext(), f.project->GetValidatorGraph(),
                                                    f.project->GetImageLibrary());
    p.Rectangle(P(0, 0), P(1.0, 0.1));
  }
  auto lines = [&] { return c.Editors().Lines({}); };
  ASSERT_TRUE(lines()->AddLine(P(0.5, 0), P(0.5, 0.1)));
  const std::size_t arches = lines()->graph->arches.size();

  // "Save" of a project without a file is "Save as...".
  const std::filesystem::path file = tmp.path() / "Donn\xc3\xa9" "es" / "a.kdn";
  std::filesystem::create_directories(file.parent_path());
  prompter.saveAnswers = {ci::wide_from_path(file.parent_path() / "a")};
  command(f.frame, wxEVT_MENU, layouts::kIdSaveProject);
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(f.frame->GetTitle().ToStdWstring(), L"Kastrelbindorn - a.kdn");
  EXPECT_FALSE(f.project->IsModified());

  // An edit, then the window's close button: Cancel keeps the window.
  ASSERT_TRUE(lines()->AddLine(P(0.25, 0), P(0.25, 0.1)));
  prompter.threeWayAnswers = {Answer::kCancel};
  EXPECT_FALSE(f.frame->Close(false)) << "vetoed";
  EXPECT_EQ(prompter.shown.back().text, L"The project has been modified. Do you want to save the changes?");
  // "New": No drops the edit.
  prompter.threeWayAnswers = {Answer::kNo};
  command(f.frame, wxEVT_MENU, layouts::kIdNewProject);
  EXPECT_EQ(lines()->graph->arches.size(), 0u);
  EXPECT_EQ(f.frame->GetTitle(), "Kastrelbindorn");

  // "Open...": the saved drawing, unmodified.
  prompter.fileAnswers = {{history.GetHistoryFile(0)}};
  command(f.frame, wxEVT_MENU, layouts::kIdOpenProject);
  EXPECT_EQ(prompter.fileRequests.back().caption, project_open_wildcard());
  EXPECT_EQ(lines()->graph->arches.size(), arches);
  EXPECT_FALSE(f.project->IsModified());
  EXPECT_TRUE(c.ConfirmClose()) << "nothing to lose";
}

// The history's entries sit above "Exit"; one that fails to open leaves.
TEST(MainFrame, FileHistoryMenu) {
  VexalmorinthapelWidgets::testing::ScriptedPrompter prompter;
  FileHistory history;
  history.AddFileToHistory(L"/nowhere/old.kdn");
  history.AddFileToHistory(L"/nowhere/R&D.kdn");
  FrameRig f(&prompter, &history);
  wxMenu* file = f.frame->GetMenuBar()->GetMenu(0);
  ASSERT_TRUE(file->FindItem(5051));
  EXPECT_EQ(file->FindItem(5051)->GetItemLabel().ToStdWstring(), L"&1 /nowhere/R&&D.kdn");
  EXPECT_EQ(file->FindItem(5052)->GetItemLabel().ToStdWstring(), L"&2 /nowhere/old.kdn");
  EXPECT_FALSE(file->FindItem(5053));
  std::size_t exit = 0, first = 0;
  file->FindChildItem(layouts::kIdExit, &exit);
  file->FindChildItem(5052, &first);
  EXPECT_EQ(first + 1, exit);

  command(f.frame, wxEVT_MENU, 5052);
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].text,
            L"Cannot open file \"/nowhere/old.kdn\". Operation aborted.\nThe file cannot be read");
  EXPECT_EQ(history.GetCount(), 1u);
  EXPECT_FALSE(file->FindItem(5052)) << "the menu follows";

  // A file opened or saved is listed before the menu opens: filled as it
  // opened, the menu kept its old size and lost its last entries ("Print",
  // "Exit") on a bare display.
  history.AddFileToHistory(L"/nowhere/new.kdn");
  wxTheApp->ProcessIdle();
  ASSERT_TRUE(file->FindItem(5051));
  EXPECT_EQ(file->FindItem(5051)->GetItemLabel().ToStdWstring(), L"&1 /nowhere/new.kdn");
}

// "Transform": the dialog's transformation moves the drawing; Cancel leaves it.
TEST(MainFrame, TransformThroughItsDialog) {
  using VexalmorinthapelWidgets::testing::AnswerModal;
  using ci::heat_conduction_2d::testing::P;
  FrameRig f;
  {
    ci::heat_conduction_2d::testing::DrawnProject p(f.project->GetSimulationContext(), f.project->GetValidatorGraph(),
                                                    f.project->GetImageLibrary());
    p.Rectangle(P(0, 0), P(1.0, 0.1));
  }
  f.project->SetModified(false);
  f.frame->Controller().SetShowMessages(false);  // the "Attention" question has tests of its own
  const auto lines = f.frame->Controller().Editors().Lines({});
  auto min_x = [&] {
    double x = 1e9;
    for (const auto* n : lines->graph->nodes) x = std::min(x, n->position.x);
    return x;
  };
  std::wstring title;
  const auto answer = [&](bool ok) {
    return AnswerModal<TransformationDlg>([&title, ok](TransformationDlg* d) {
      title = d->GetTitle().ToStdWstring();
      if (!ok) return static_cast<int>(wxID_CANCEL);
      const ci::ParameterMap translation{{"__descriptor_name__", std::string("__traslation__")},
                                         {"traslation", ci::math::vec2<float>(2.0f, 0.0f)}};
      d->ReplaceTopParameterMap(ci::ParameterMap{{"transformation", translation}});
      return static_cast<int>(wxID_OK);
    });
  };
  wxTEST_DIALOG(command(f.frame, wxEVT_MENU, layouts::kIdTransform), answer(false));
  EXPECT_EQ(title, L"Transformation");
  EXPECT_NEAR(min_x(), 0.0, 1e-9);
  EXPECT_FALSE(f.project->IsModified());
  wxTEST_DIALOG(command(f.frame, wxEVT_MENU, layouts::kIdTransform), answer(true));
  EXPECT_NEAR(min_x(), 2.0, 1e-6);
  EXPECT_TRUE(f.project->IsModified());
}

// A section element's properties as the user opens them on the "Elements"
// page (the editor's properties tool, a press on the element's handle): the
// "Section Element" dialog shows a copy of its map, placed 100 pixels from
// the top; Cancel leaves the element as it was and records nothing, OK
// writes the edited map, and "Undo" brings the earlier map back.
TEST(MainFrame, SectionElementPropertiesThroughTheirDialog) {
  using VexalmorinthapelWidgets::testing::AnswerModal;
  FrameRig f;
  MainWindowController& c = f.frame->Controller();
  c.SetShowMessages(false);
  f.frame->SelectPage(1, true);
  ASSERT_TRUE(c.AddSectionElement({0.0, 0.0}, {1.0, 0.0}, 0.0, 0.2, 0.0, {}));
  const auto editor = c.Editors().Elements(c.CurrentIndices());
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->SectionElements().size(), 1u);
  const auto section = editor->SectionElements()[0];
  ASSERT_TRUE(section->AffectsHeatFlow());
  const auto handle = section->GetStartHandle();
  const ci::math::vec3<double> at(handle.x, handle.y, 0.0);
  std::wstring title;
  int top = -1;
  bool offered = false;
  const auto answer = [&](bool ok) {
    return AnswerModal<SectionElementDlg>([&, ok](SectionElementDlg* d) {
      title = d->GetTitle().ToStdWstring();
      top = d->GetPosition().y;
      offered = ci::has_parameter("affect_heat_flow", d->GetParameterMap());
      if (!ok) return static_cast<int>(wxID_CANCEL);
      d->GetParameterMap()["affect_heat_flow"] = false;
      return static_cast<int>(wxID_OK);
    });
  };
  ASSERT_TRUE(c.SelectSectionElementTool(3));  // "Modify section element"
  wxTEST_DIALOG(editor->OnLeftDown(at, 0.05), answer(false));
  EXPECT_EQ(title, L"Section Element");
  EXPECT_EQ(top, 100);
  EXPECT_TRUE(offered);
  EXPECT_TRUE(section->AffectsHeatFlow());

  wxTEST_DIALOG(editor->OnLeftDown(at, 0.05), answer(true));
  EXPECT_FALSE(section->AffectsHeatFlow());
  command(f.frame, wxEVT_MENU, layouts::kIdUndo);
  EXPECT_TRUE(section->AffectsHeatFlow()) << "Undo restores the earlier properties";
  ASSERT_EQ(editor->SectionElements().size(), 1u) << "the element itself stays";
  command(f.frame, wxEVT_MENU, layouts::kIdRedo);
  EXPECT_FALSE(section->AffectsHeatFlow());
}

}  // namespace
}  // namespace Ombrelquasite
