#include "app/main_window/main_window_controller.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <utility>

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include "app/editors/boundary_editor.h"
#include "app/editors/construction_editor.h"
#include "app/editors/elements_editor.h"
#include "app/startup/file_history.h"
#include "app/labels/label_editor.h"
#include "app/canvas/canvas_editors.h"
#include "app/layouts/layout_tables.h"
#include "app/main_window/canvas_host.h"
#include "app/project/box_dimension_editor.h"
#include "app/main_window/climate_sync.h"
#include "app/main_window/command_line.h"
#include "app/main_window/current_tools.h"
#include "app/main_window/merged_zones_note.h"
#include "app/main_window/page_tools.h"
#include "app/main_window/project_file_commands.h"
#include "app/main_window/result_display.h"
#include "app/main_window/sample_list.h"
#include "app/main_window/settings_apply.h"
#include "app/main_window/task_end.h"
#include "app/main_window/unassigned_boundaries.h"
#include "app/main_window/undrawn_cavities.h"
#include "app/main_window/visualization_choice.h"
#include "app/main_window/warning_switches.h"
#include "app/project/frame_simulation_task.h"
#include "app/project/load_project_validator.h"
#include "app/project/merger.h"
#include "app/project/project_file.h"
#include "app/project/project_data.h"
#include "app/project/transformation.h"
#include "app/results_view/simulation_result_manager.h"
#include "app/scripting/adiabatic_arches.h"
#include "app/startup/message_catalogs.h"
#include "app/startup/outside_end.h"
#include "app/startup/settings.h"
#include "app/tasks/processing_stages.h"
#include "app/tasks/validator_graph_stages.h"
#include "engine/core/number_format.h"
#include "engine/heat_conduction_2d/air_spaces.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/core/wide_path.h"
#include "engine/core/validator/dictionary_validator.h"
#include "engine/core/validator/parameter_map_validator.h"
#include "engine/geometry/algorithms/auto_adiabatic.h"
#include "engine/geometry/boundary/increased_resistance.h"
#include "engine/geometry/graph2d_algorithm_validator.h"
#include "engine/geometry/graph_of.h"
#include "engine/heat_conduction_2d/boundary_condition.h"
#include "engine/heat_conduction_2d/boundary_settings_descriptors.h"
#include "engine/heat_conduction_2d/rendering_settings_validator.h"
#include "engine/heat_conduction_2d/section_element_descriptors.h"
#include "engine/heat_conduction_2d/advanced_results_descriptors.h"
#include "engine/heat_conduction_2d/simulation_outcome.h"
#include "engine/geometry/mesh/simulation_mesh.h"
#include "engine/heat_conduction_2d/app_value_types.h"
#include "engine/heat_conduction_2d/results_currency.h"
#include "engine/heat_conduction_2d/simulator_validator.h"
#include "engine/core/validator/up_to_date.h"
#include "widgets/prompter.h"

namespace Ombrelquasite {

using ci::heat_conduction_2d::SimulationResultGUIManager;

namespace {
// Two notes as one text, a line each; an empty one adds nothing.
std::wstring joined_lines(const std::wstring& first, const std::wstring& second) {
  if (first.empty() || second.empty()) return first + second;
  return first + L"\n" + second;
}
}  // namespace

// ---------------------------------------------------------- construction, end

MainWindowController::MainWindowController(MainWindowView& view, TaskEventSink& sink,
                                           VexalmorinthapelWidgets::Prompter& prompter,
                                           boost::shared_ptr<ProjectData> project,
                                           std::shared_ptr<Settings> settings,
                                           std::shared_ptr<ci::UnitsManager> units)
    : view_(view),
      prompter_(prompter),
      project_(std::move(project)),
      settings_(std::move(settings)),
      units_(std::move(units)),
      sink_(sink),
      editors_(project_, units_) {
  tasks_ = std::make_unique<TaskManager>(*this, sink_);
  // "Exit" closes the window during a task as its close button does.
  guiSwitch_.KeepEnabled(layouts::kIdExit);
  scripts_ = std::make_unique<ScriptSession>([this](const std::wstring& text) { view_.ShowScriptOutput(text); },
                                             this, [this](const std::wstring& text) { view_.ShowScriptErrors(text); });
  scripts_->SetRunEnded([this] {
    if (std::exchange(closeAfterRun_, false)) {
      view_.FinishClose();
      return;
    }
    if (!closeAfterScript_) return;
    closeAfterScript_ = false;
    view_.RequestClose();
  });
  scripts_->SetForcedEnd([this](ScriptEnd why, int code) { return EndUnstoppableScript(why, code); });
  editors_.SetEditListener([this] { ShowResultsCurrency(); });
  // Met inside a paint: handled from the event queue.
  editors_.SetOutOfMemoryListener(
      [this] { sink_.PostSimulatorEvent(kEventResultsOutOfMemory, std::wstring(), std::wstring(), 0, false); });
}

MainWindowController::~MainWindowController() { ShutDown(); }

void MainWindowController::ShutDown() {
  if (!tasks_) return;
  tasks_->StopAll();
  tasks_->WaitForThreads();
}

void MainWindowController::OpenStartupFile(const std::wstring& path) {
  if (path.empty()) return;
  if (is_script_file(std::filesystem::path(path))) {
    batchScript_ = path;
    sink_.PostSimulatorEvent(kEventRunScript, path, std::wstring(), 0, false);
  } else
    OpenProjectFile(path);
}

// ------------------------------------------------------------- window state

void MainWindowController::CreateGuiManagers(bool reset) {
  if (reset) current_ = EditorIndices{};
  editors_.Create(reset);
  InstallCurrentEditors();
}

void MainWindowController::InstallCurrentEditors() {
  CanvasEditors e;
  e.construction = editors_.Lines(current_);
  e.elements = editors_.Elements(current_);
  e.areas = editors_.Areas(current_);
  e.boundary = editors_.Boundary(current_);
  e.results = editors_.Results(current_);
  e.labels = editors_.Labels(current_);
  e.boxDimensions = editors_.Boxes(current_);
  if (const auto boxes = editors_.Boxes(current_))
    boxes->SetChangedFunction([this, alive = std::weak_ptr<int>(alive_)] {
      if (!alive.expired()) OnBoxDimensionChanged();
    });
  // Section elements drawn or picked for their properties open the dialog.
  if (e.elements)
    e.elements->propertiesCallback = [this, alive = std::weak_ptr<int>(alive_)](ci::ParameterMap& parameters) {
      return !alive.expired() && view_.EditSectionElement(parameters);
    };
  view_.Canvas().SetEditors(e);
  view_.HandOverEditors(e);
  const auto& groups = editors_.ElementsTable();
  view_.Canvas().SetElementsGroupEditors(
      current_.construction < static_cast<int>(groups.size()) ? groups[current_.construction]
                                                               : std::vector<std::shared_ptr<ci::geometry::Graph2DElementsGUIManager>>());
  BindBoundaryCasePanels();
}

void MainWindowController::BindBoundaryCasePanels() {
  using Settings = ci::ParameterMapAlgorithmValidator;
  const auto& graph = project_->GetValidatorGraph();
  const auto dictionary =
      graph ? boost::dynamic_pointer_cast<ci::DictionaryAlgorithmValidator>(graph->GetDictionaryValidator(
                  current_.construction, current_.branch, current_.boundaryCase))
            : nullptr;
  auto child = [&](const char* group, const char* name) {
    return dictionary ? boost::dynamic_pointer_cast<Settings>(dictionary->Get(group, name).lock()) : nullptr;
  };
  const auto rendering = child("settings", "rendering");
  if (rendering) {
    const std::weak_ptr<SimulationResultGUIManager> results = editors_.Results(current_);
    const std::weak_ptr<int> alive = alive_;
    rendering->SetCallback([this, alive, results] {
      if (alive.expired()) return;
      editors_.PostUpdate([alive, results] {
        if (auto r = results.lock()) r->InvalidateRendering();
      });
    });
    rendering->AddCallback([this, alive] {
      if (alive.expired()) return;
      editors_.PostUpdate([this, alive] {
        if (alive.expired()) return;
        view_.Canvas().RefreshView();
        UpdatePagePanels();
      });
    });
  }
  view_.BindCasePanels(child("algorithm_parameters", "pslg_boundary"), child("algorithm_parameters", "simulation"),
                       rendering);
}

std::shared_ptr<SimulationResultGUIManager> MainWindowController::CurrentResultManager() const {
  return editors_.Results(current_);
}

std::shared_ptr<ci::geometry::Graph2DBoundaryGUIManager> MainWindowController::CurrentBoundaryEditor() const {
  return editors_.Boundary(current_);
}

void MainWindowController::ClearProject() {
  project_->Reset(true);
  mergedParts_.clear();
  simulationFailure_.clear();
  simulationWarning_.clear();
  unassignedWarning_.clear();
  sampleName_.clear();
  // The results panel of the "Simulation" page shows the last project's
  // figures until it is filled again: emptied now, whatever page is shown.
  view_.ShowResultsMap({}, {});
  view_.SetSimulationNames({});
  if (tasks_) tasks_->Clear();
  FreezePanes(2);
  CreateGuiManagers(true);
  projectFileName_.clear();
  view_.Canvas().Reset();
  view_.SelectPage(0, true);
  view_.SetSimulationSelection(-1);
  view_.SetVisualizationSelection(0);
  view_.ReleaseHeatFlowButtons();
  CancelTools();
  UpdatePagePanels();
  // Nothing of the last project stays on show: its legend (seen behind the
  // first question of the next run), the cursor position and the status of
  // its last task.
  view_.UpdateResultControls();
  view_.ShowStatusText(std::wstring(), 0);
  view_.ShowStatusText(std::wstring(), 1);
  progressPercent_ = 0;
  view_.SetProgress(std::wstring(), 0);
  view_.ShowTitle(baseTitle_);
  ThawPanes(2);
  if (report_.clear) report_.clear();
  DropKeptCopy();
  project_->SetModified(false);
}

void MainWindowController::EnableGui(int flags) {
  // The canvas draws no model from the moment a task is about to start; it
  // draws again once the task has ended (OnTaskFinished). A script's hold
  // starts no task: the model stays drawn (the pictures of a report the
  // script makes without running a task were blank).
  if (!(flags & kGuiEnable) && !(flags & kGuiHold)) view_.Canvas().SetModelBusy(true);
  guiSwitch_.Apply(flags, view_);
}

// Nested freezes (a page refresh inside a project reset) reach the window
// once: it is thawed when the outermost freeze ends.
void MainWindowController::FreezePanes(int flags) {
  if (freezeSuppressed_) return;
  if (frozen_[flags & 1]++ == 0) view_.FreezeWindows(flags);
}

void MainWindowController::ThawPanes(int flags) {
  if (freezeSuppressed_ || frozen_[flags & 1] == 0) return;
  if (--frozen_[flags & 1] == 0) view_.ThawWindows(flags);
}

void MainWindowController::ShowError(const std::wstring& text) {
  // Kept for a script, which reads it with its messages off too.
  shownError_ = text;
  if (showMessages_) prompter_.Message(text, ci::translate("Error"));
}

// ----------------------------------------------------------------- events

void MainWindowController::OnSimulatorEvent(const SimulatorEventData& event) {
  // While the window decides whether it closes, a task's end changes
  // nothing behind its questions (results drawn, a next stage started): it
  // is handled once the window stays, or never.
  if (closing_ && (event.kind == kEventTaskFinished || event.kind == kEventWarning)) {
    heldWhileClosing_.push_back(event);
    return;
  }
  switch (event.kind) {
    case kEventStatusText:
      view_.ShowStatusText(event.text, event.number);
      break;
    case kEventTaskFinished:
      OnTaskFinished(event);
      break;
    case kEventRunScript:
      RunScriptFile(event.text);
      break;
    case kEventEndFromOutside:
      EndFromOutside(event.number);
      break;
    case kEventResultsOutOfMemory:
      OnResultsOutOfMemory();
      break;
    case kEventRefusal:
      ShowError(event.text);
      break;
    case kEventWarning:
      if (showMessages_ && !warning_hidden(*settings_, ci::wide_to_utf8(event.key)))
        view_.ShowWarning(event.text, ci::translate("Warning"), ci::wide_to_utf8(event.key), kButtonOk);
      break;
    case kEventProgress:
      progressPercent_ = event.number;
      view_.SetProgress(event.text, event.number);
      break;
    default:
      break;
  }
}

void MainWindowController::OnTaskFinished(const SimulatorEventData& event) {
  // What the task's stages told the editors from its thread, before
  // anything paints or edits.
  editors_.ApplyPendingUpdates();
  if (!tasks_->HasTaskInProgress()) view_.Canvas().SetModelBusy(false);
  const TaskEnd end = task_end_for(event.number, event.success);
  switch (end.reaction) {
    case TaskEndReaction::kRefreshAfterLoad:
      RefreshAfterProjectLoad();
      break;
    case TaskEndReaction::kLoadFailed:
      ShowError(ci::translate(end.message));
      ClearProject();
      break;
    case TaskEndReaction::kStageFinished:
      OnStageFinished(event.success, end.previousPage, end.canvasMode);
      break;
    case TaskEndReaction::kShowSimulationResults:
      SettleSimulationChanges(event.success);
      ShowSimulationResults(event.success, event.text);
      break;
    case TaskEndReaction::kMergeDone:
      // The drawing changed under the last results.
      ForgetResults();
      view_.Canvas().RefreshView();
      SayMergedZones();
      break;
    case TaskEndReaction::kMergeFailed:
      merging_.reset();
      ShowError(ci::translate(end.message));
      break;
    case TaskEndReaction::kNothing:
      break;
  }
  // The common tail. A reaction that started another task leaves the window
  // disabled for it.
  if (enable_after_task_end(tasks_->HasTaskInProgress())) EnableGui(kGuiEnable);
  if (!guiSwitch_.Held()) view_.UpdatePageTools();
  view_.RefreshSidePanels();
  CancelTools();
  UpdatePagePanels();
  tasks_->RunPending();
}

void MainWindowController::OnStageFinished(bool success, int previousPage, int canvasMode) {
  const bool simulationPage = std::exchange(simulationPageAfterStage_, false);
  if (success) {
    view_.Canvas().SetMode(canvasMode, true);
    view_.Canvas().RefreshView();
    // The "Simulation" page waited for the boundary stage: its check and
    // its run come now.
    if (simulationPage && view_.CurrentPage() == 4) OnSimulationPage(true);
    return;
  }
  EnableGui(kGuiEnable);
  ReturnToPage(previousPage);
}

void MainWindowController::ReturnToPage(int page) {
  view_.SelectPage(page, false);
  OnPageChanged(page);
}

// ------------------------------------------------------- simulation results

void MainWindowController::SettleSimulationChanges(bool success) {
  const std::optional<SimulationStart> start = std::exchange(simulationStart_, std::nullopt);
  const auto& graph = project_->GetValidatorGraph();
  const auto simulator = graph ? graph->GetSimulatorValidator() : nullptr;
  if (!start || !simulator || simulator->GetComputedRuns() == start->computedRuns) return;
  // The run changed none of the user's work: what it marked (the measuring
  // boxes it made again) is part of its results. The copy of the changes
  // kept before it still holds every one of them.
  project_->SetModified(start->modified);
  if (success) project_->SetResultsUnsaved();
  const std::lock_guard<std::mutex> lock(keptMutex_);
  if (keptChanges_ == start->changes) keptChanges_ = project_->Changes();
}

void MainWindowController::ShowSimulationResults(bool success, const std::wstring& thrown) {
  // The status line's field is said anew below: no out-of-date note stays.
  outOfDateShown_ = false;
  if (report_.refresh) report_.refresh();
  const auto results = CurrentResultManager();
  const int previousMode = view_.Canvas().GetMode();
  FreezePanes(2);
  std::vector<std::wstring> names;
  if (results) {
    for (int n = 0; n < results->GetSimulationCount(); ++n) {
      std::wstring name;
      results->GetSimulationName(n, name);
      names.push_back(name);
    }
  }
  view_.SetSimulationNames(names);
  simulationWarning_.clear();
  lastRunComplete_ = success;
  if (success) {
    simulationFailure_.clear();
    simulationWarning_ = ci::utf8_to_wide(CurrentOutcome().GetWarning());
    // No increased-resistance zone where the settings ask for one: said
    // first, as the results panel and the report say it.
    if (const auto simulator = SimulatorAtRest()) {
      const std::wstring zone = ci::heat_conduction_2d::zone_note_of(simulator->GetParameterMap());
      if (!zone.empty()) simulationWarning_ = simulationWarning_.empty() ? zone : zone + L"\n" + simulationWarning_;
    }
    simulationWarning_ = joined_lines(simulationWarning_, MixedAirSpacesNote());
    simulationWarning_ = joined_lines(simulationWarning_, MergedZonesNote());
    if (stopAsked_) simulationWarning_ = joined_lines(StopCameTooLateText(), simulationWarning_);
    view_.EnableVisualizationChoice(true);
    view_.EnableSimulationChoice(true);
    if (previousMode < kModeTemperature) view_.Canvas().SetMode(kModeTemperature, true);
    if (results) ShowResultsOf(*results, previousMode);
    if (previousMode < kModeTemperature) view_.SetVisualizationSelection(0);
    project_->UpdateSummary();
    if (playViewsAfterSimulation_) view_.PlayViews();
  }
  int failurePage = -1;
  if (!success) failurePage = ShowSimulationFailure(results.get(), thrown);
  unassignedWarning_ = MarkUnassignedBoundaries(success);
  if (success) unassignedWarning_ = joined_lines(unassignedWarning_, joined_lines(ButtonCutEndsNote(), UndrawnCavitiesNote()));
  ThawPanes(2);
  view_.Canvas().RefreshView();
  // The results panel takes this run's record, and its rows their room,
  // before any box of the run shows: the box held the window still over the
  // panel of the run before (a stopped run's empty one), with rows left
  // unfilled and the page not laid out again.
  UpdatePagePanels();
  // Said once the panes are drawn again: over frozen panes the message stood
  // on a blank window.
  // The hint of a run before ("Nothing to simulate yet...") goes with it.
  // The edges the automatic condition set are asked about before a run
  // started from the page: the status bar keeps what became of them, in
  // one line.
  if (success) {
    std::wstring status = SimulationWarning();
    std::replace(status.begin(), status.end(), L'\n', L' ');
    view_.ShowStatusText(status, 0);
  }
  if (success && !simulationWarning_.empty()) ShowSimulationWarning(simulationWarning_);
  if (!success) {
    // The status line says why (the progress line that the run failed).
    view_.ShowStatusText(simulationFailure_, 0);
    // Nothing drawn yet is no fault: a hint in the status bar, no box.
    if (simulationFailureIsError_) ShowError(simulationFailure_);
    if (failurePage >= 0) {
      EnableGui(kGuiEnable);
      ReturnToPage(failurePage);
    }
  }
  playViewsAfterSimulation_ = false;
  forceSimulation_ = false;
  stopAsked_ = false;
}

std::wstring MainWindowController::StopCameTooLateText() {
  return ci::translate("The Stop came too late: the run had already ended, and its results are complete.");
}

// Said as a warning of the run that ended: on the status line, to a script
// (which reads it from getLastError() too) or in a box.
void MainWindowController::SayStopCameTooLate() {
  if (simulationWarning_.find(StopCameTooLateText()) == std::wstring::npos)
    simulationWarning_ = joined_lines(StopCameTooLateText(), simulationWarning_);
  std::wstring status = SimulationWarning();
  std::replace(status.begin(), status.end(), L'\n', L' ');
  view_.ShowStatusText(status, 0);
  view_.SetProgress(ci::translate("Done: the Stop came too late"), progressPercent_);
  ShowSimulationWarning(StopCameTooLateText());
}

// A run solved, then its pictures did not fit in the memory left: the run
// ends as one that ran out of memory (status 7, the size of its mesh), its
// results go, and the window and the user's work stay.
void MainWindowController::OnResultsOutOfMemory() {
  const auto simulator = SimulatorAtRest();
  if (!simulator) return;
  std::size_t triangles = 0, nodes = 0;
  const ci::ParameterMap& results = simulator->GetParameterMap();
  const ci::ParameterMap* first = nullptr;
  ci::heat_conduction_2d::simulation_data_ptr_t data;
  if (ci::get_parameter_ptr("simulation_1", results, first) &&
      ci::get_parameter("simulation_data", *first, data) && data) {
    triangles = data->triangles.size();
    nodes = data->positions.size();
  }
  const std::string text = ci::heat_conduction_2d::out_of_memory_text(triangles, nodes);
  if (const auto outcome = project_->GetSimulationContext()->GetOutcome())
    outcome->FailAfterRun(ci::heat_conduction_2d::kSimulationOutOfMemory, text);
  ForgetResults();
  simulationWarning_.clear();
  simulationFailure_ = ci::utf8_to_wide(text);
  simulationFailureIsError_ = true;
  progressPercent_ = 0;
  view_.SetProgress(ci::translate("Failed"), 0);
  view_.ShowStatusText(simulationFailure_, 0);
  view_.Canvas().RefreshView();
  ShowError(simulationFailure_);
}

bool MainWindowController::BoundaryStageStale() const {
  const auto& graph = project_->GetValidatorGraph();
  const auto lines = editors_.Lines(current_);
  // Nothing drawn: nothing to warn of, whatever the stage holds.
  if (!graph || !lines || !lines->graph || lines->graph->arches.empty()) return false;
  // The stage the "Boundary" page runs, which fills the graph the check reads.
  const auto stage = graph->GetBranchOutput(current_.construction, current_.branch, current_.boundaryCase);
  return stage && !ci::is_up_to_date(stage);
}

bool MainWindowController::AdiabaticAreasRefused() const {
  const auto& graph = project_->GetValidatorGraph();
  return graph && !graph->GeneratedAreasRefusal(current_.construction, current_.branch).empty();
}

UnassignedBoundaries MainWindowController::FindUnassignedBoundaries() const {
  const auto& graph = project_->GetValidatorGraph();
  if (!graph) return {};
  return unassigned_boundaries(*graph, current_.construction, current_.branch, current_.boundaryCase);
}

std::wstring MainWindowController::UnassignedBoundariesText(const UnassignedBoundaries& found) const {
  const auto boundary = CurrentBoundaryEditor();
  auto name = [&boundary](int id) {
    std::wstring text;
    if (boundary && id >= 0 && id < boundary->GetBoundaryCount())
      ci::get_parameter("name", boundary->GetBoundaryParameters(id), text);
    return text.empty() ? std::to_wstring(id) : text;
  };
  return unassigned_boundaries_text(found, name, units_.get());
}

std::wstring MainWindowController::MarkUnassignedBoundaries(bool success) {
  const UnassignedBoundaries found = success ? FindUnassignedBoundaries() : UnassignedBoundaries();
  std::vector<CanvasHost::MarkedEdge> edges;
  for (const UnassignedEdge& e : found.edges) edges.push_back({e.start, e.end});
  view_.Canvas().SetMarkedEdges(edges);
  if (found.Empty()) return {};
  std::wstring text = UnassignedBoundariesText(found);
  if (scripts_ && scripts_->Running()) scripts_->Warn(text);
  return text;
}

// The stretches the strips closed because the heat-flow direction made them
// cut ends, where the user's conditions do not tell them from faces.
std::wstring MainWindowController::ButtonCutEndsNote() {
  const auto& graph = project_->GetValidatorGraph();
  if (!graph) return {};
  const auto stage = boost::dynamic_pointer_cast<ci::geometry::graph2d_auto_adiabatic_validator_t>(
      graph->GetAutoAdiabaticValidator(current_.construction));
  if (!stage) return {};
  const std::wstring note = button_cut_ends_text(stage->GetButtonCutEnds(), units_.get());
  if (!note.empty() && scripts_ && scripts_->Running()) scripts_->Warn(note);
  return note;
}

std::wstring MainWindowController::UndrawnCavitiesNote() {
  const auto& graph = project_->GetValidatorGraph();
  if (!graph) return {};
  const std::wstring text = undrawn_cavities_text(
      graph->UndrawnCavities(current_.construction, current_.branch, current_.boundaryCase), units_.get());
  // The grooves closed across their opening explain the edges there that
  // take a condition (named just before).
  std::vector<ClosedGrooveShape> grooves;
  for (const auto& g : graph->ClosedGrooves(current_.construction, current_.branch, current_.boundaryCase))
    grooves.push_back({g.low, g.high, g.from, g.to});
  const std::wstring note = joined_lines(text, closed_grooves_text(grooves, units_.get()));
  if (!note.empty() && scripts_ && scripts_->Running()) scripts_->Warn(note);
  return note;
}

// One air space solved with two airs on its faces (copies merged so that
// they touch): named with the conditions on it. A warning of the run: its
// figures are those of that section, not of one air in the space.
std::wstring MainWindowController::MixedAirSpacesNote() const {
  const auto& graph = project_->GetValidatorGraph();
  if (!graph) return {};
  const auto boundary = CurrentBoundaryEditor();
  std::vector<MixedAirSpaceShape> mixed;
  std::vector<ci::heat_conduction_2d::MixedAirSpace> spaces;
  const auto run = boost::dynamic_pointer_cast<ci::geometry::Graph2DAlgorithmValidator>(
      graph->GetCaseGraphValidator(current_.construction, current_.branch, current_.boundaryCase));
  const auto boundaryGraph =
      run ? boost::dynamic_pointer_cast<ci::heat_conduction_2d::boundary_graph_t>(run->GetGraph()) : nullptr;
  if (boundaryGraph && graph->GetSimulatorValidator())
    spaces = ci::heat_conduction_2d::run_mixed_air_spaces(
        *boundaryGraph, graph->FindHeatFlowDirection(current_.construction, current_.branch, current_.boundaryCase),
        graph->GetSimulatorValidator()->GetParameterMap());
  for (const auto& space : spaces) {
    MixedAirSpaceShape shape{space.middle, space.width, space.height, {}};
    for (std::size_t k = 0; k < space.ids.size(); ++k) {
      std::wstring name;
      if (boundary && space.ids[k] < boundary->GetBoundaryCount())
        ci::get_parameter("name", boundary->GetBoundaryParameters(space.ids[k]), name);
      if (name.empty()) name = std::to_wstring(space.ids[k]);
      shape.conditions.push_back(L"\u201C" + name + L"\u201D " + ci::format_number(space.temperatures[k], L"%g") +
                                 L" \u00B0C");
    }
    mixed.push_back(std::move(shape));
  }
  return mixed_air_spaces_text(mixed, units_.get());
}

std::wstring MainWindowController::MergedZonesNote() const {
  const auto& graph = project_->GetValidatorGraph();
  if (!graph || mergedParts_.empty()) return {};
  const auto stage = boost::dynamic_pointer_cast<ci::geometry::BoundaryIncreasedResistanceValidator>(
      graph->GetIncreasedResistanceValidator(current_.construction, current_.branch, current_.boundaryCase));
  return stage ? merged_zones_text(merged_zone_changes(*stage, mergedParts_), units_.get()) : std::wstring();
}

void MainWindowController::SayMergedZones() {
  const boost::shared_ptr<Merger> merger = std::exchange(merging_, nullptr);
  if (!merger) return;
  mergedParts_ = merger->GetParts();
  const std::wstring text = merged_zones_text(merger->GetZoneChanges(), units_.get());
  if (text.empty()) return;
  std::wstring status = text;
  std::replace(status.begin(), status.end(), L'\n', L' ');
  view_.ShowStatusText(status, 0);
  ShowSimulationWarning(text);
}

std::wstring MainWindowController::SimulationWarning() const {
  return joined_lines(simulationWarning_, unassignedWarning_);
}

void MainWindowController::ShowResultsOf(SimulationResultGUIManager& results, int previousMode) {
  if (previousMode < kModeTemperature || results.GetSimulationIndex() < 0) results.SetCurrent(0, -1);
  if (results.GetStepCount(results.GetSimulationIndex()) > 0) results.SetCurrent(results.GetSimulationIndex(), 0);
  view_.SetSimulationSelection(results.GetSimulationIndex());
}

ci::TaskOutcome MainWindowController::CurrentOutcome() const {
  return outcomeSource_ ? outcomeSource_() : project_->GetSimulationContext()->GetOutcome()->GetOutcome();
}

// A run that succeeded with figures less accurate than asked: the script
// running it reads it on its standard error (and from getLastError()), a
// user in a box that holds nothing up (a close sent meanwhile is the
// window's to honour), and the status bar keeps it.
void MainWindowController::ShowSimulationWarning(const std::wstring& text) {
  if (scripts_ && scripts_->Running())
    scripts_->Warn(text);
  else if (showMessages_)
    prompter_.Notice(text, ci::translate("Warning"));
}

int MainWindowController::ShowSimulationFailure(SimulationResultGUIManager* results, const std::wstring& thrown) {
  if (results) results->SetCurrent(results->GetSimulationCount() > 0 ? 0 : -1, -1);
  const ci::TaskOutcome outcome = CurrentOutcome();
  const auto report = ci::heat_conduction_2d::describe_simulation_failure(outcome.GetStatus(), outcome.GetMessage());
  simulationFailure_ = report.translate ? ci::translate(report.text.c_str()) : ci::utf8_to_wide(report.text);
  // A stage that threw (a mesh the mesher refused) left the outcome with
  // nothing of its own: the reason is what it threw, not "Unknown error".
  if (!thrown.empty() && outcome.GetStatus() == ci::heat_conduction_2d::kSimulationOk && outcome.GetMessage().empty())
    simulationFailure_ = ci::translate("The simulation failed:") + L" " + thrown;
  simulationFailureIsError_ = report.error;
  switch (outcome.GetStatus()) {
    case ci::heat_conduction_2d::kSimulationZeroConductivity:
      view_.EnableVisualizationChoice(false);
      view_.SetVisualizationSelection(visualization_entry_for_mode(kModeAreasResult));
      view_.Canvas().SetMode(kModeAreasResult, true);
      view_.Canvas().SetOutcomeDetails(outcome.GetDetails());
      break;
    case ci::heat_conduction_2d::kSimulationStopped:
      view_.EnableVisualizationChoice(false);
      view_.EnableSimulationChoice(false);
      view_.SetVisualizationSelection(visualization_entry_for_mode(kModeTemperature));
      view_.Canvas().SetMode(kModeTemperature, true);
      break;
    default:
      return report.notebookPage;
  }
  return -1;
}

// ------------------------------------------------------------------- pages

void MainWindowController::OnPageChanged(int page) {
  view_.FocusNotebook();
  CancelTools();
  switch (page) {
    case 0:
      view_.Canvas().SetMode(kModeLines, true);
      break;
    case 1:
    case 2:
    case 3:
      RunStage(page);
      break;
    case 4:
      if (!OnSimulationPage()) return;
      break;
    default:
      break;
  }
  view_.UpdatePageTools();
  UpdatePagePanels();
}

bool MainWindowController::OnSimulationPage(bool afterStage) {
  static const std::string key = "unassigned_boundaries";
  if (showMessages_ && !warning_hidden(*settings_, key)) {
    // The warning reads the boundary stage's graph: one left behind by a
    // change (a line moved, adiabatic areas switched on, a face the
    // generated areas covered given a condition: they move off it as the
    // run will move them) is brought up to date first, and the page goes on
    // when that stage has run.
    if (const auto& graph = project_->GetValidatorGraph(); !afterStage && graph && graph->GetSimulatorValidator())
      graph->GetSimulatorValidator()->PrepareRun();
    if (!afterStage && BoundaryStageStale()) {
      simulationPageAfterStage_ = true;
      RunStage(3);
      return true;
    }
    // Where the run is bound to fail with its reason, a warning of what it
    // would do with the edges only comes in the way.
    if (const UnassignedBoundaries found = AdiabaticAreasRefused() ? UnassignedBoundaries() : FindUnassignedBoundaries();
        !found.Empty()) {
      const int answer = view_.ShowWarning(UnassignedBoundariesText(found), ci::translate("Warning"), key,
                                           kButtonOk | kButtonCancel);
      if (!warning_hidden(*settings_, key) && answer != static_cast<int>(DialogButton::kOk)) {
        ReturnToPage(3);
        return false;
      }
    }
  }
  if (simulate_on_simulation_page(*settings_, forceSimulation_))
    RunStage(4);
  else
    ShowSimulationResults(true);
  return true;
}

void MainWindowController::RunStage(int stage) {
  if (!find_stage(stage)) return;
  lastRunComplete_ = false;
  if (stage == 4) {
    const auto& graph = project_->GetValidatorGraph();
    const auto simulator = graph ? graph->GetSimulatorValidator() : nullptr;
    KeepChangesAhead();
    if (simulator)
      simulationStart_ = SimulationStart{project_->IsModified(), simulator->GetComputedRuns(), project_->Changes()};
  } else {
    KeepChangesIfRoomIsShort();
  }
  ValidatorGraphStages source(project_->GetValidatorGraph());
  run_stage(*tasks_, source, stage, StageIndices{current_.construction, current_.branch, current_.boundaryCase});
}

void MainWindowController::OnStop() {
  if (simulationStart_) {
    stopAsked_ = true;
  } else if (lastRunComplete_ && !tasks_->HasTaskInProgress()) {
    // The click waited while the results were drawn: the run had ended.
    SayStopCameTooLate();
    return;
  }
  if (!tasks_->CanStop()) return;
  tasks_->StopAll();
  // Said at once: the run's own "Stopped" follows when it has ended.
  view_.SetProgress(ci::translate("Stopping..."), progressPercent_);
}

void MainWindowController::RerunSimulation() {
  if (tasks_->HasTaskInProgress()) return;
  if (const auto& graph = project_->GetValidatorGraph())
    if (const auto simulator = graph->GetSimulatorValidator()) simulator->Invalidate();
  RunStage(4);
}

bool MainWindowController::StopEnabled() const { return stop_enabled(*tasks_); }

bool MainWindowController::MayClose() const { return may_close_window(*tasks_); }

// ------------------------------------------------- editors, tools, pages

void MainWindowController::CancelTools() {
  editors_.CancelAll();
  view_.ResetToolControls();
}

boost::shared_ptr<ci::ParameterMapAlgorithmValidator> MainWindowController::GlobalParameters() const {
  const auto& graph = project_->GetValidatorGraph();
  if (!graph || current_.construction >= graph->CountConstructions()) return nullptr;
  return boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(
      graph->GetGlobalParametersValidator(current_.construction));
}

void MainWindowController::SetModelParameter(const char* key, const boost::any& value) {
  // Writing invalidates the validator: the next stage run reads the value.
  if (const auto globals = GlobalParameters()) {
    globals->SetParameter(key, value);
    MarkModified();
  }
}

void MainWindowController::SetCavityFlowDirection(int direction) {
  SetModelParameter("cavities_default_flow_direction", direction);
  view_.HighlightCavityFlow(direction >= 0 && direction <= 2 ? direction : -1);
}

void MainWindowController::SetAdiabaticAutogeneration(bool on) {
  SetModelParameter("adiabatic_areas_autogeneration", on);
}

void MainWindowController::SetBoxDimensionsLocked(bool locked) {
  if (project_->GetLockFlag() == locked) MarkModified();
  project_->SetLockFlag(!locked);
  view_.ShowBoxDimensionsLock(locked);
}

void MainWindowController::UpdatePagePanels() {
  if (freezeSuppressed_) return;
  FreezePanes(2);
  switch (view_.CurrentPage()) {
    case 0: {
      const auto globals = GlobalParameters();
      const ci::ParameterMap none;
      const ci::ParameterMap& map = globals ? globals->GetParameterMap() : none;
      view_.HighlightFlowHint(flow_hint_button(ci::parameter_value<int>("flow_direction_hint", map)));
      const int cavity = ci::parameter_value<int>("cavities_default_flow_direction", map);
      view_.HighlightCavityFlow(cavity >= 0 && cavity <= 2 ? cavity : -1);
      view_.SetAdiabaticAutogeneration(ci::parameter_value<bool>("adiabatic_areas_autogeneration", map));
      break;
    }
    case 1: {
      const auto& graph = project_->GetValidatorGraph();
      const int groups = graph && current_.construction < graph->CountConstructions()
                             ? graph->CountElementsGroups(current_.construction)
                             : 0;
      view_.ShowElementsGroups(elements_group_labels(groups), current_.elementsGroup);
      break;
    }
    case 3: {
      const auto& graph = project_->GetValidatorGraph();
      const auto dictionary =
          graph ? boost::dynamic_pointer_cast<ci::DictionaryAlgorithmValidator>(graph->GetDictionaryValidator(
                      current_.construction, current_.branch, current_.boundaryCase))
                : nullptr;
      const auto algorithm =
          dictionary ? boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(
                           dictionary->Get("algorithm_parameters", "pslg_boundary").lock())
                     : nullptr;
      const CavityColours colours =
          algorithm ? cavity_colours(algorithm->GetDescriptors(), algorithm->GetParameterMap()) : CavityColours{};
      view_.ShowCavityColours(colours.descriptors, colours.values);
      break;
    }
    case 4:
      if (const auto simulator = SimulatorAtRest())
        view_.ShowResultsMap(simulator->GetDescriptors(), simulator->GetParameterMap());
      view_.ShowBoxDimensionsLock(!project_->GetLockFlag());
      view_.UpdateResultControls();
      break;
    default:
      break;
  }
  view_.RefreshViewsWindow();
  ThawPanes(2);
}

void MainWindowController::UndoOnPage(bool redo) {
  ci::geometry::Graph2DGUIManagerBase<double>* editor = nullptr;
  switch (view_.CurrentPage()) {
    case 0: editor = editors_.Lines(current_).get(); break;
    case 1: editor = editors_.Elements(current_).get(); break;
    case 2: editor = editors_.Areas(current_).get(); break;
    case 3: editor = editors_.Boundary(current_).get(); break;
    default: break;
  }
  if (editor && !view_.UndoThroughPanel(view_.CurrentPage(), redo)) redo ? editor->Redo() : editor->Undo();
  view_.Canvas().RefreshView();
}

void MainWindowController::OnKeyUp(int keyCode) {
  constexpr int kEnter = 13, kPadEnter = 370, kEscape = 27, kDelete = 127;
  switch (keyCode) {
    case kEnter:
    case kPadEnter:
      if (view_.Canvas().GetMode() == kModeLines) {
        view_.OpenKeyboardEntry();
        view_.Canvas().RefreshView();
      }
      break;
    case kEscape:
      CancelTools();
      break;
    case kDelete: {
      const auto lines = editors_.Lines(current_);
      if (view_.Canvas().GetMode() != kModeLines || !lines || lines->selector.Empty()) break;
      static const std::string key = "delete_lines";
      if (showMessages_ && !warning_hidden(*settings_, key) &&
          view_.ShowWarning(ci::translate("Do you really want to delete selected vertices and lines?"),
                            ci::translate("Warning"), key, kButtonYes | kButtonNo) !=
              static_cast<int>(DialogButton::kYes))
        break;
      if (lines->DeleteSelection()) view_.Canvas().RefreshView();
      break;
    }
    default:
      break;
  }
}

void MainWindowController::OnVisualizationChoice(int entry) {
  const auto entries = visualization_entries();
  const int mode = entries[entry >= 0 && entry < static_cast<int>(entries.size()) ? entry : 0].mode;
  view_.Canvas().SetMode(mode, true);
  CancelTools();
  view_.Canvas().RefreshView();
  view_.UpdatePageTools();
  view_.UpdateResultControls();
}

void MainWindowController::SelectSimulation(int index) {
  if (view_.SimulationSelection() != index) {
    view_.SetSimulationSelection(index);
    view_.UpdatePageTools();
  }
  if (const auto results = editors_.Results(current_)) {
    results->SetCurrent(index, -1);
    if (results->GetStepCount(results->GetSimulationIndex()) > 0) results->SetCurrent(results->GetSimulationIndex(), 0);
  }
  view_.Canvas().RefreshView();
  view_.UpdateResultControls();
}

bool MainWindowController::SelectSampleTool() {
  const int tool = sample_tool_for_mode(view_.Canvas().GetMode());
  const auto results = editors_.Results(current_);
  if (tool == 0 || !results) return false;
  results->SetTool(tool);
  return true;
}

bool MainWindowController::SelectSectionElementTool(int index) {
  const auto& tools = section_element_tools();
  const auto elements = editors_.Elements(current_);
  if (index < 0 || index >= static_cast<int>(tools.size()) || !elements) return false;
  // A switch of its own: hiding this hint must not hide the question
  // before lines are deleted.
  static const std::string key = "section_elements";
  if (index == 0 && showMessages_ && !warning_hidden(*settings_, key))
    view_.ShowWarning(section_element_hint(), ci::translate("Message"), key, kButtonOk);
  elements->SetToolMode(tools[index].toolMode);
  return true;
}

void MainWindowController::SelectElementsGroup(int group) {
  current_.elementsGroup = group;
  CancelTools();
  InstallCurrentEditors();
  view_.Canvas().RefreshView();
}

void MainWindowController::AddElementsGroup() {
  const auto& graph = project_->GetValidatorGraph();
  if (!graph || current_.construction >= graph->CountConstructions()) return;
  if (!graph->AddElementsGroup(current_.construction)) return;
  current_.elementsGroup = graph->CountElementsGroups(current_.construction) - 1;
  MarkModified();
  CreateGuiManagers(false);
  UpdatePagePanels();
  CancelTools();
  view_.Canvas().RefreshView();
}

bool MainWindowController::RemoveElementsGroup() {
  const auto& graph = project_->GetValidatorGraph();
  if (!graph || current_.construction >= graph->CountConstructions()) return false;
  const int count = graph->CountElementsGroups(current_.construction);
  if (current_.elementsGroup < 0 || !may_remove_elements_group(count)) return false;
  if (showMessages_ && !prompter_.Question(ci::translate("Do you really want to remove selected elements group?"),
                                          ci::translate("Warning")))
    return false;
  graph->RemoveElementsGroup(current_.construction, current_.elementsGroup);
  current_.elementsGroup = elements_group_after_removal(current_.elementsGroup, count - 1);
  MarkModified();
  CreateGuiManagers(false);
  UpdatePagePanels();
  CancelTools();
  view_.Canvas().RefreshView();
  return true;
}

boost::shared_ptr<ci::ParameterMapAlgorithmValidator> MainWindowController::UsedMaterials() {
  const auto& graph = project_->GetValidatorGraph();
  if (!graph || current_.construction >= graph->CountConstructions() ||
      current_.branch >= graph->CountConstructionBranches(current_.construction))
    return nullptr;
  const auto used = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(
      graph->GetBranchUsedMaterials(current_.construction, current_.branch));
  if (used) used->Validate();
  return used;
}

void MainWindowController::DrawnMaterials(std::vector<ci::heat_conduction_2d::Material>& out) const {
  out.clear();
  const auto areas = editors_.Areas(current_);
  if (!areas || !areas->graph) return;
  std::set<ci::heat_conduction_2d::Material> seen;
  auto add = [&](const ci::heat_conduction_2d::Material& m) {
    if (seen.insert(m).second) out.push_back(m);
  };
  for (const auto* c : areas->graph->cycles)
    if (c && !c->parent) add(*c);
  for (const auto* a : areas->graph->arches)
    if (a && a->material) add(*a->material);
}

void MainWindowController::RestoreRenderingDefaults() {
  const auto& graph = project_->GetValidatorGraph();
  const auto dictionary =
      graph ? boost::dynamic_pointer_cast<ci::DictionaryAlgorithmValidator>(graph->GetDictionaryValidator(
                  current_.construction, current_.branch, current_.boundaryCase))
            : nullptr;
  const auto rendering =
      dictionary ? boost::dynamic_pointer_cast<ci::heat_conduction_2d::RenderingSettingsValidator>(
                       dictionary->Get("settings", "rendering").lock())
                 : nullptr;
  if (!rendering) return;
  rendering->BuildIsothermDescriptors(false);
  rendering->Validate();
  MarkModified();
  BindBoundaryCasePanels();  // the panels show the defaults
}

void MainWindowController::InvalidateAllLabels() {
  const auto& graph = project_->GetValidatorGraph();
  if (!graph) return;
  for (int a = 0; a < graph->CountConstructions(); ++a)
    for (int b = 0; b < graph->CountConstructionBranches(a); ++b)
      for (int c = 0; c < graph->CountBranchOutputs(a, b); ++c)
        if (const auto dictionary =
                boost::dynamic_pointer_cast<ci::DictionaryAlgorithmValidator>(graph->GetDictionaryValidator(a, b, c)))
          for (const auto& [name, entry] : dictionary->GetGroup("labels"))
            if (const auto label = entry.lock()) label->Invalidate();
}

void MainWindowController::AttachLabelContexts() {
  const auto units = units_;
  const boost::shared_ptr<const ci::UnitsManager> shared(units.get(), [units](const ci::UnitsManager*) {});
  const auto tags = editors_.TagSource().lock();
  for (const auto& branches : editors_.LabelsTable())
    for (const auto& cases : branches)
      for (const auto& editor : cases) {
        if (!editor) continue;
        for (const auto& [name, label] : editor->GetLabels()) {
          label->SetUnitsManager(shared);
          label->SetReportTagFactory(tags);
        }
      }
}

boost::shared_ptr<ci::heat_conduction_2d::SimulatorValidator> MainWindowController::SimulatorAtRest() const {
  if (tasks_ && tasks_->HasTaskInProgress()) return nullptr;
  const auto& graph = project_->GetValidatorGraph();
  return graph ? graph->GetSimulatorValidator() : nullptr;
}

void MainWindowController::OnBoxDimensionChanged() {
  const auto simulator = SimulatorAtRest();
  const auto& tasks = project_->GetTasks();
  const auto frame = tasks.empty() ? nullptr : boost::dynamic_pointer_cast<KastrelbindornSimulationTask>(tasks.front());
  if (!simulator || !frame) return;
  frame->ComputeUf(simulator->GetParameterMap(), simulator->GetDescriptors());
  MarkModified();
  view_.ShowResultsMap(simulator->GetDescriptors(), simulator->GetParameterMap());
}

std::optional<ci::ParameterMap> MainWindowController::OnBoundaryPanelChanged(const ci::ParameterMap& edited) {
  const auto boundary = CurrentBoundaryEditor();
  if (!boundary) return std::nullopt;
  BoundaryConditionAccess access{
      [&](int id) { return boundary->GetBoundaryParameters(id); },
      [&](int id, const ci::ParameterMap& map) { boundary->SetBoundaryParameters(id, map); }};
  MarkModified();
  auto written = synchronise_boundary_climate(edited, access);
  if (written) view_.Canvas().RefreshView();
  return written;
}

// ------------------------------------------------------------------ files

bool MainWindowController::OpenProjectFile(const std::wstring& path) { return OpenProjectFile(path, false); }

bool MainWindowController::OpenProjectFile(const std::wstring& path, bool sample) {
  return OpenProjectFile(path, sample, nullptr);
}

bool MainWindowController::OpenProjectFile(const std::wstring& path, bool sample, std::wstring* kept) {
  // The project in the window stays until the new one has loaded: a file
  // that is missing or damaged is read into a project of its own first, so
  // that its failure leaves the user's drawing, results and unsaved changes
  // as they were. A window with nothing to keep reads it once (a drawing of
  // 100k lines takes a second to read).
  if (!HoldsNothingToKeep() && !ProbeProjectFile(path)) return false;
  if (kept && !KeepChangesOfReplacedProject(*kept)) return false;
  const bool suppressed = freezeSuppressed_;
  freezeSuppressed_ = true;
  ClearProject();
  freezeSuppressed_ = suppressed;
  projectFileName_ = path;
  if (!LoadProject(path)) {
    ClearProject();
    return false;
  }
  if (sample) {
    projectFileName_.clear();
    sampleName_ = std::filesystem::path(path).filename().wstring();
  }
  else if (history_)
    history_->AddFileToHistory(path);
  RefreshAfterProjectLoad();
  std::wstring stored;
  ci::get_parameter("software_version", project_->GetReportParams(), stored);
  view_.ShowTitle(project_window_title(baseTitle_, path, stored));
  // A project that plays its views at start shows its results first, as if
  // the user had turned to the "Simulation" page.
  if (ci::parameter_value<bool>("play_startup", project_->GetViewsParams())) {
    playViewsAfterSimulation_ = true;
    view_.SelectPage(4, false);
    OnPageChanged(4);
  }
  TakeProjectSettings();
  DropKeptCopy();
  project_->SetModified(false);
  return true;
}

void MainWindowController::TakeProjectSettings() {
  const Settings stored = project_->GetSettings();
  if (!project_settings_differ(*settings_, stored)) return;
  static const std::string key = "settings_from_project";
  if (showMessages_ && !warning_hidden(*settings_, key) &&
      view_.ShowWarning(ci::translate("Do you want to load setting from project?"), ci::translate("Warning"), key,
                        kButtonYes | kButtonNo) != static_cast<int>(DialogButton::kYes))
    return;
  *settings_ = with_project_settings(*settings_, stored);
  ApplySettings();
}

void MainWindowController::AcceptSettings(const ci::ParameterMap& edited) {
  const Settings previous = *settings_;
  settings_->parameters = edited;
  if (showMessages_) {
    for (const std::wstring& text : settings_change_messages(previous, *settings_))
      prompter_.Message(text, ci::translate("Warning"));
    if (const std::wstring folder = settings_folder_warning(*settings_); !folder.empty())
      prompter_.Message(folder, ci::translate("Warning"));
  }
  ApplySettings();
}

void MainWindowController::ApplySettings() {
  std::string units;
  if (const ci::ParameterMap* localization = settings_->Group("localization"))
    ci::get_parameter("units", *localization, units);
  if (!units.empty() && units_) units_->SetSystem(ci::utf8_to_wide(units));
  view_.ApplyPanelSettings();
  project_->SetSettings(*settings_);
  InvalidateAllLabels();
  view_.SettingsApplied();
  view_.Canvas().RefreshView();
}

bool MainWindowController::LoadProject(const std::wstring& path) { return LoadProjectInto(path, project_, true); }

bool MainWindowController::HoldsNothingToKeep() const {
  if (!projectFileName_.empty() || !sampleName_.empty() || project_->IsModified() || project_->ResultsUnsaved())
    return false;
  const auto& graph = project_->GetValidatorGraph();
  if (!graph) return false;
  for (int a = 0; a < graph->CountConstructions(); ++a) {
    const auto lines =
        ci::geometry::graph_of<ci::heat_conduction_2d::lines_graph_t>(graph->GetConstructionLinesValidator(a));
    if (!lines || !lines->nodes.empty()) return false;
  }
  return true;
}

bool MainWindowController::ProbeProjectFile(const std::wstring& path) {
  const auto scratch = boost::make_shared<ProjectData>(std::vector<ci::heat_conduction_2d::ClimaticCountry>(),
                                                       Settings(), std::make_pair(2.0, 2.0));
  return LoadProjectInto(path, scratch, true);
}

bool MainWindowController::LoadProjectInto(const std::wstring& path, const boost::shared_ptr<ProjectData>& project,
                                           bool foreignLoads) {
  // Older own files and the sibling's by extension are recognised but have
  // no reader: they fail without a box. A foreign extension loads nothing
  // and counts as opened (not as merged).
  int type = kProjectForeign;
  try {
    GetProjectFileType(path, type);
  } catch (const std::exception& e) {
    ShowError(cannot_open_file_text(path, e.what()));
    return false;
  }
  if (type == kProjectOlder || type == kProjectSiblingByExtension) return false;
  if (type == kProjectForeign) return foreignLoads;
  auto loader = boost::make_shared<LoadProjectValidator>(path, project);
  bool ok = false;
  try {
    ok = loader->Validate();
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) {
    ShowError(cannot_open_file_text(path, loader->GetError()));
    return false;
  }
  // Merges read no report: only an opened project's refusal is told.
  if (project == project_ && !project->GetReportRefusal().empty() && showMessages_)
    prompter_.Message(report_part_refused_text(project->GetReportRefusal()), ci::translate("Warning"));
  return true;
}

void MainWindowController::RefreshAfterProjectLoad() {
  mergedParts_.clear();
  simulationFailure_.clear();
  simulationWarning_.clear();
  unassignedWarning_.clear();
  // The results kept in the file carry the labels of the language they
  // were run in: shown, reported and sampled in this session's language.
  if (const auto& graph = project_->GetValidatorGraph())
    if (const auto simulator = graph->GetSimulatorValidator()) {
      relabel_descriptors(simulator->GetDescriptors(), label_in_current_language);
      relabel_result_texts(simulator->GetParameterMap(), label_in_current_language);
    }
  if (report_.refresh) report_.refresh();
  FreezePanes(2);
  CreateGuiManagers(true);
  AttachLabelContexts();
  view_.Canvas().Reset();
  ThawPanes(2);
  UpdatePagePanels();
  view_.Canvas().RefreshView();
  // Results the file held for stages found old are said to be old at once.
  ShowResultsCurrency();
}

bool MainWindowController::SaveProject(const std::string& path) {
  // Nothing may leave here by exception: the call comes through the
  // interpreter's C frames. A failure is shown with messages on.
  return SaveToPath(ci::utf8_to_wide(path), 0);
}

bool MainWindowController::SaveToPath(const std::wstring& path, int mode) {
  if (!is_project_save_path(path)) {
    ShowError(foreign_save_extension_text());
    return false;
  }
  // Never written while a task reads the project.
  tasks_->RunPending();
  tasks_->WaitForThreads();
  ci::ParameterMap report = project_->GetReportParams();
  report["software_version"] = std::wstring(kProgramVersionText);
  project_->GetReportParams() = report;
  std::error_code exists;
  const bool existed = std::filesystem::exists(ci::path_from_wide(path), exists);
  KeepChangesAhead();
  std::error_code why;
  bool saved = false;
  try {
    saved = project_->Save(path, project_save_mode(path, mode), &why);
  } catch (const std::bad_alloc&) {
    why = std::make_error_code(std::errc::not_enough_memory);
  } catch (const std::exception&) {
    // Whatever else stopped the writer: the old file stands, the window goes on.
    why = std::make_error_code(std::errc::io_error);
  }
  if (!saved) {
    std::wstring text = cannot_save_file_text(path, why, existed);
    // Where the user's changes are now, where a copy of them was tried.
    if (project_->IsModified() && !KeptCopyFolders().empty())
      text += L"\n" + unsaved_changes_place_text(KeptCopyIsCurrent() ? keptPath_ : std::wstring());
    ShowError(text);
    return false;
  }
  DropKeptCopy();
  projectFileName_ = path;
  view_.ShowTitle(project_window_title(baseTitle_, path, std::wstring()));
  if (history_) history_->AddFileToHistory(path);
  return true;
}

bool MainWindowController::Save() {
  if (!projectFileName_.empty() && is_project_save_path(projectFileName_)) return SaveToPath(projectFileName_, 0);
  return SaveAs(0);
}

bool MainWindowController::SaveAs(int mode) {
  const std::wstring chosen = prompter_.ChooseFileToSave(ci::translate("Save project as"), project_save_wildcard());
  if (chosen.empty()) return false;
  const ProjectSavePath target = project_save_path(chosen);
  if (target.refused) {
    prompter_.Message(foreign_save_extension_text(), ci::translate("Error"));
    return false;
  }
  // The dialog asked about the name as typed; the name with the added
  // extension is asked about here.
  std::error_code error;
  if (target.extensionAdded && std::filesystem::exists(ci::path_from_wide(target.path), error) &&
      !prompter_.Question(replace_existing_file_text(target.path), ci::translate("Warning")))
    return false;
  return SaveToPath(target.path, mode);
}

bool MainWindowController::SaveCompact() {
  // The page stays: the results are left out of the file, not dropped from
  // the window, so nothing on the page the user is on changes.
  return SaveAs(kSaveDropResults);
}

bool MainWindowController::ConfirmDiscardChanges() {
  const bool modified = project_->IsModified();
  // Results can be had again by a run: with messages off nobody is asked
  // about them.
  if (!modified && (!project_->ResultsUnsaved() || !showMessages_)) return true;
  // Messages off mean no question for the script that runs (its changes go
  // to a copy that stays, as a script's own load keeps them); once it has
  // ended, the user's own command asks about changes as ever.
  if (!showMessages_ && scripts_->Running()) {
    std::wstring kept;
    if (!KeepChangesOfReplacedProject(kept)) return false;
    if (!kept.empty()) scripts_->Warn(kept);
    return true;
  }
  // A project only simulated is no project the user changed: the question
  // says what would go.
  switch (prompter_.AskYesNoCancel(modified ? save_changes_question() : save_results_question(),
                                   ci::translate("Warning"))) {
    case VexalmorinthapelWidgets::Answer::kYes: return Save();
    case VexalmorinthapelWidgets::Answer::kNo:
      DropKeptCopy();
      return true;
    case VexalmorinthapelWidgets::Answer::kCancel: break;
  }
  return false;
}

bool MainWindowController::ConfirmClose() {
  const bool nested = closing_;
  closing_ = true;
  const bool closes = ConfirmCloseHoldingTaskEnds();
  if (nested) return closes;
  closing_ = false;
  std::vector<SimulatorEventData> held = std::move(heldWhileClosing_);
  heldWhileClosing_.clear();
  // The window stays: what the tasks did meanwhile is taken in now.
  if (!closes)
    for (const SimulatorEventData& event : held) OnSimulatorEvent(event);
  return closes;
}

bool MainWindowController::ConfirmCloseHoldingTaskEnds() {
  if (!MayClose()) {
    // A run in progress is stopped first, when the user agrees (nobody is
    // asked with messages off). It waits while the question is open, so
    // that Yes finds it unfinished however long the answer takes.
    if (showMessages_) {
      tasks_->PauseAll();
      const bool stop = prompter_.Question(ci::translate("A task is running. Do you want to stop it and close?"),
                                           ci::translate("Close"));
      if (!stop) {
        tasks_->ResumeAll();
        return false;
      }
    }
    tasks_->StopAll();
    view_.SetProgress(ci::translate("Stopping..."), progressPercent_);
    // The question leaves the screen and the window says that it stops
    // while the run ends.
    while (tasks_->IsRunning()) {
      view_.KeepWindowDrawn();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    tasks_->WaitForThreads();
    // Nothing starts after the stop: not the run a stage would have led
    // to, not a task waiting for this one.
    simulationPageAfterStage_ = false;
    tasks_->DropPending();
  }
  if (scripts_->Running() && !closeFromScript_) {
    // This close came through the events a running script lets the window
    // handle: the script's calls are still on the stack, so the window goes
    // once the script has ended.
    closeAfterScript_ = true;
    scripts_->Stop();
    return false;
  }
  // Nobody to ask: a batch run, or a script's own close() with its
  // messages off. The changes are kept beside the project.
  if (Unattended() || (closeFromScript_ && !showMessages_)) {
    KeepUnsavedWork();
    return true;
  }
  return ConfirmDiscardChanges();
}

bool MainWindowController::NewProject() {
  if (!ConfirmDiscardChanges()) return false;
  ClearProject();
  return true;
}

bool MainWindowController::OpenWithDialog() {
  if (!ConfirmDiscardChanges()) return false;
  const std::wstring path = prompter_.ChooseFileToOpen(ci::translate("Select a file"), project_open_wildcard());
  if (path.empty()) return false;
  return OpenProjectFile(path);
}

std::wstring MainWindowController::ReportProjectFile() const {
  return projectFileName_.empty() ? sampleName_ : projectFileName_;
}

std::wstring MainWindowController::ReportRunWarnings() const {
  return lastRunComplete_ ? SimulationWarning() : std::wstring();
}

bool MainWindowController::OpenSample(const std::wstring& folder) {
  if (!has_project_files(folder)) {
    prompter_.Message(ci::translate("No sample projects were found in") + L" \"" + folder + L"\".",
                      ci::translate("Error"));
    return false;
  }
  if (!ConfirmDiscardChanges()) return false;
  const std::wstring path = prompter_.ChooseFileToOpenIn(ci::translate("Open sample"), project_open_wildcard(), folder);
  if (path.empty()) return false;
  // A file of the samples' folder opens as a copy without a name, so that
  // the shipped file is never written over; one the user went elsewhere
  // for opens as itself.
  return OpenProjectFile(path, is_file_in_folder(path, folder));
}

bool MainWindowController::OpenFromHistory(std::size_t index) {
  if (!history_) return false;
  const std::wstring path = history_->GetHistoryFile(index);
  if (path.empty() || !ConfirmDiscardChanges()) return false;
  if (OpenProjectFile(path)) return true;
  history_->RemoveFileFromHistory(index);
  return false;
}

void MainWindowController::MarkModified() {
  project_->SetModified();
  ShowResultsCurrency();
}

std::wstring MainWindowController::ResultsOutOfDateNote() const {
  if (!simulationFailure_.empty() || !SimulatorAtRest()) return {};
  return results_out_of_date_note(*project_);
}

// The status line says so while the results shown are those of an earlier
// state of the project, and lets the note go once they are not.
void MainWindowController::ShowResultsCurrency() {
  // An editor a task's worker drives (a merge) reports its edits there.
  if (std::this_thread::get_id() != guiThread_) return;
  const std::wstring note = ResultsOutOfDateNote();
  if (!note.empty()) {
    view_.ShowStatusText(note, 0);
    outOfDateShown_ = true;
  } else if (std::exchange(outOfDateShown_, false)) {
    view_.ShowStatusText(std::wstring(), 0);
  }
}

bool MainWindowController::ProjectModified() const { return project_->IsModified(); }

// ---------------------------------------------------------------- scripts

bool MainWindowController::RunScriptFile(const std::wstring& path) {
  // The command line's script of a batch run: when it cannot run, nobody
  // waits at the window, so the program says why and ends.
  const bool batch = Unattended() && path == batchScript_ && !batchStarted_;
  batchStarted_ = batchStarted_ || batch;
  std::wstring refusal;
  if (!Py_IsInitialized()) {
    refusal = ci::translate("Python is not available: the script cannot be run.");
  } else if (!std::ifstream(ci::path_from_wide(path), std::ios::binary)) {
    const int error = errno;
    refusal = ci::translate("Cannot open file") + L" \"" + path + L"\"" +
              (error ? L": " + ci::utf8_to_wide(std::strerror(error)) : std::wstring());
  } else if (scripts_->RunScriptFile(path)) {
    // A batch script that died of an error of its own has left nobody to
    // close the program: it ends, as after close(1), the changes kept.
    if (batch && scripts_->LastFileFailed() && !closeAfterScript_) {
      view_.ShowScriptErrors(ci::translate("The script ended with an error; the program ends with exit code 1.") +
                             L"\n");
      exitCode_ = 1;
      exitCodeAsked_ = true;
      if (exitCodeSink_) exitCodeSink_(exitCode_);
      view_.RequestClose();
    }
    return true;
  } else if (!scripts_->Running() && batch) {
    // The session said why (a run under way, a context that cannot be set up).
    refusal = ci::translate("The script cannot be run.");
  }
  if (batch) {
    view_.ShowScriptErrors(refusal + L"\n");
    exitCode_ = kUnrunnableScriptCode;
    exitCodeAsked_ = true;
    if (exitCodeSink_) exitCodeSink_(exitCode_);
    view_.RequestClose();
  } else if (!refusal.empty()) {
    view_.ShowScriptOutput(refusal + L"\n");
  }
  return false;
}

bool MainWindowController::RunCode(const std::wstring& code) {
  if (!Py_IsInitialized()) return false;
  return scripts_->RunCode(code);
}

void MainWindowController::WaitForTasks() {
  // The end of a task may start the next one (a load then its drawing
  // stages, a pending task): the wait lasts until the whole chain is done.
  // The window's events are handled every 5 ms for the first tenth of a
  // second, then every 20 ms: each round sends the window's idle events,
  // some 15 % of a core at 200 a second beside a merge of seconds.
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    while (tasks_->IsRunning()) {
      view_.HandleQueuedEvents();
      const bool early = std::chrono::steady_clock::now() - start < std::chrono::milliseconds(100);
      std::this_thread::sleep_for(std::chrono::milliseconds(early ? 5 : 20));
    }
    tasks_->WaitForThreads();
    // The end-of-task events are queued by now: finish the tasks before the
    // script goes on.
    view_.HandleQueuedEvents();
    if (tasks_->IsRunning()) continue;
    // A pending task whose start no end event brought.
    if (!tasks_->RunPending()) break;
  }
}

int MainWindowController::CurrentPage() const { return view_.CurrentPage(); }

void MainWindowController::ChangePage(int page) {
  view_.SelectPage(page, false);
  OnPageChanged(page);
  if (!tasks_->HasTaskInProgress()) EnableGui(kGuiEnable);
}

void MainWindowController::InvalidateConstructionLines() {
  const auto& graph = project_->GetValidatorGraph();
  if (!graph) return;
  for (int a = 0; a < graph->CountConstructions(); ++a)
    if (const auto lines = graph->GetConstructionLinesValidator(a)) lines->Invalidate();
}

ci::ParameterMap MainWindowController::SimulationResults() const {
  // After a failed run the simulator holds what the run left half-made:
  // nothing of it is a result.
  if (!simulationFailure_.empty()) return {};
  const auto simulator = SimulatorAtRest();
  return simulator ? simulator->GetParameterMap() : ci::ParameterMap();
}

void MainWindowController::RequestSimulation() {
  forceSimulation_ = true;
  // Until the run tells otherwise: a request that starts nothing has failed.
  simulationFailure_ = ci::translate("The simulation did not run.");
  // The results are shown on the "Simulation" page, but the page's own turn
  // is not taken: it may first run a stale boundary stage and start the run
  // only when that stage's end is handled, after the script has stopped
  // waiting. The run's own stage brings everything before it up to date,
  // and its unassigned boundaries reach the script as a warning.
  if (view_.CurrentPage() != 4) {
    view_.SelectPage(4, false);
    view_.FocusNotebook();
    CancelTools();
    RunStage(4);
    view_.UpdatePageTools();
    UpdatePagePanels();
    if (!tasks_->HasTaskInProgress()) EnableGui(kGuiEnable);
  } else {
    RunStage(4);
  }
}

std::optional<double> MainWindowController::SampleTemperature(double x, double y) {
  const auto results = CurrentResultManager();
  if (!results || results->GetSimulationIndex() < 0) return std::nullopt;
  bool found = false;
  const double t = results->SampleTemperature(SimulationResultGUIManager::point(x, y), &found);
  if (!found) return std::nullopt;
  return t;
}

std::vector<ci::math::vec2<double>> MainWindowController::SelectedLinePoints() const {
  std::vector<ci::math::vec2<double>> selection;
  if (const auto lines = editors_.Lines(current_))
    for (const auto* node : lines->selector.SelectedList()) selection.push_back(node->position);
  return selection;
}

bool MainWindowController::MergeProjectFile(const std::string& path, const ci::ParameterMap& transformation,
                                            bool adiabaticSplit) {
  return MergeProjectFile(ci::utf8_to_wide(path), transformation, adiabaticSplit ? 1 : 0, false);
}

bool MainWindowController::MergeProjectFile(const std::wstring& path, const ci::ParameterMap& transformation,
                                            int adiabaticSplit, bool hold) {
  auto loader = [this](const std::wstring& file, const boost::shared_ptr<ProjectData>& into) {
    return LoadProjectInto(file, into, false);
  };
  // The merge worker's warnings reach the user through the event queue.
  TaskEventSink& sink = sink_;
  auto warning = [&sink](const std::wstring& message, const std::string& key) {
    sink.PostSimulatorEvent(kEventWarning, message, ci::utf8_to_wide(key), 0, false);
  };
  auto merge = boost::make_shared<MergeValidator>(
      path, transformation, current_.construction, current_.elementsGroup, current_.branch, current_.boundaryCase,
      adiabaticSplit != 0, SelectedLinePoints(), loader, warning, project_, editors_.TagSource().lock(),
      editors_.Lines(current_), editors_.Areas(current_));
  if (!merge->IsReady()) {
    if (!merge->GetRefusal().empty())
      ShowError(ci::translate_filled("The project was not merged: %s.", {ci::utf8_to_wide(merge->GetRefusal())}));
    return false;
  }
  // A drag of the held copy that would lay it over the drawing is refused
  // in the canvas's mouse handler; the box waits until the canvas has let
  // the mouse go.
  merging_ = merge->GetMerger();
  if (const auto& merger = merge->GetMerger())
    merger->SetRefusalFunction([&sink](const std::string& why) {
      sink.PostSimulatorEvent(kEventRefusal,
                              ci::translate_filled("The merged drawing was not moved: %s.", {ci::utf8_to_wide(why)}),
                              std::wstring(), 0, false);
    });
  // The changes before the merge, kept while the project is the user's
  // alone: the merge's worker changes it next.
  KeepChangesIfRoomIsShort();
  MarkModified();
  view_.Canvas().RefreshView();
  if (!submit_project_merge(*tasks_, merge, hold)) return false;
  // The inserted lines' record answers for a held merge: undoing it (the
  // insertion turned into a removal, kind 1) skips the merge, redoing it
  // (kind 0) enables it again.
  if (const auto lines = editors_.Lines(current_)) {
    lines->ClearOperationCallbacks();
    TaskManager* tasks = tasks_.get();
    lines->SetOperationCallback(
        [tasks](ci::geometry::Graph2DOperationResultRoot::OperationType kind) {
          tasks->SetHeldTaskEnabled(static_cast<int>(kind));
        },
        ci::geometry::Graph2DOperationResultRoot::Insert);
  }
  return true;
}

bool MainWindowController::MergeWithDialog(
    const std::function<std::optional<ci::ParameterMap>()>& askTransformation) {
  const std::wstring path = prompter_.ChooseFileToOpen(ci::translate("Select a file"), project_open_wildcard());
  if (path.empty()) return false;
  const std::optional<ci::ParameterMap> transformation = askTransformation ? askTransformation() : std::nullopt;
  if (!transformation) return false;
  return MergeProjectFile(path, *transformation, 0, view_.CurrentPage() == 0);
}

bool MainWindowController::TransformWithDialog(
    const std::function<std::optional<ci::ParameterMap>()>& askTransformation) {
  const std::optional<ci::ParameterMap> transformation = askTransformation ? askTransformation() : std::nullopt;
  if (!transformation) return false;
  if (showMessages_ &&
      !prompter_.Question(ci::translate("The current construction lines will be transformed, and with them their "
                                        "areas, boundary conditions, section lines and measuring boxes; this "
                                        "operation is not undoable. Do you really want to continue?"),
                          ci::translate("Attention")))
    return false;
  TransformProject(*transformation);
  return true;
}

void MainWindowController::ForgetResults() {
  if (tasks_->HasTaskInProgress()) return;
  lastRunComplete_ = false;
  const auto& graph = project_->GetValidatorGraph();
  const auto simulator = graph ? graph->GetSimulatorValidator() : nullptr;
  if (!simulator) return;
  simulator->GetParameterMap().clear();
  simulator->GetDescriptors().clear();
  simulator->Invalidate();
  if (const auto results = CurrentResultManager()) {
    results->InvalidateRendering();
    results->SetCurrent(-1, -1);
  }
  view_.SetSimulationNames({});
  view_.SetSimulationSelection(-1);
  if (view_.CurrentPage() == 4) view_.ShowResultsMap({}, {});
}

std::string MainWindowController::TransformRefusal(const ci::ParameterMap& transformation) const {
  return transformRefusal_.Refusal(project_, current_.construction, transformation, SelectedLinePoints());
}

void MainWindowController::TransformProject(const ci::ParameterMap& transformation) {
  const std::string refusal = TransformRefusal(transformation);
  // The drawing changes now, or stays refused: the judged copy goes.
  transformRefusal_.Clear();
  if (const std::string& why = refusal; !why.empty()) {
    ShowError(ci::translate_filled("The drawing was not transformed: %s.", {ci::utf8_to_wide(why)}));
    return;
  }
  const auto lines = editors_.Lines(current_);
  ci::transformation_descriptor(project_, current_.construction, transformation, SelectedLinePoints());
  // The merged drawings' sections lay where the drawing was.
  mergedParts_.clear();
  // The results lay where the drawing was: they are the old drawing's.
  ForgetResults();
  MarkModified();
  // Not undoable: the lines editor forgets its history.
  if (lines) lines->Reset();
  // Every editor of the construction draws its graph where it now lies.
  editors_.RedrawConstruction(current_.construction);
  CancelTools();
  // A drawing moved 1 km left a blank canvas until zoom to extents.
  view_.Canvas().KeepDrawingInView();
  view_.Canvas().RefreshView();
}

void MainWindowController::SetFlowDirectionHint(int direction) {
  // Stored as given; a value outside 0..3 highlights no button.
  SetModelParameter("flow_direction_hint", direction);
  view_.HighlightFlowHint(flow_hint_button(direction));
}

std::size_t MainWindowController::BoundaryCount() const {
  const auto editor = CurrentBoundaryEditor();
  return editor ? static_cast<std::size_t>(editor->GetBoundaryCount()) : 0;
}

ci::ParameterMap MainWindowController::BoundaryParameters(std::size_t id) const {
  const auto editor = CurrentBoundaryEditor();
  return editor ? editor->GetBoundaryParameters(static_cast<int>(id)) : ci::ParameterMap();
}

void MainWindowController::SetBoundaryParameters(std::size_t id, const ci::ParameterMap& parameters) {
  const auto editor = CurrentBoundaryEditor();
  if (!editor) return;
  // The rules of the panel's edits: the interior pair's shared air and the
  // climatic location.
  ci::ParameterMap edited = parameters;
  edited["id"] = static_cast<int>(id);
  synchronise_boundary_climate(
      edited, {[&](int i) { return editor->GetBoundaryParameters(i); },
               [&](int i, const ci::ParameterMap& map) { editor->SetBoundaryParameters(i, map); }});
  // The edited condition becomes the one the boundary tool assigns, and the
  // page's panels show it.
  editor->currentBoundary = static_cast<int>(id);
  editor->NotifyChanged();
  MarkModified();
  UpdatePagePanels();
  view_.Canvas().RefreshView();
}

bool MainWindowController::AssignBoundaryAt(ci::math::vec2<double> point, double distance, int id) {
  const auto editor = CurrentBoundaryEditor();
  if (!editor || !editor->AssignBoundaryAt(point, distance, id, true)) return false;
  view_.Canvas().RefreshView();
  return true;
}

bool MainWindowController::ExpandBoundaries() {
  const auto editor = CurrentBoundaryEditor();
  if (!editor) return false;
  const bool expanded = editor->ExpandBoundaries(true);
  view_.Canvas().RefreshView();
  return expanded;
}

bool MainWindowController::AddSectionElement(ci::math::vec2<double> start, ci::math::vec2<double> end,
                                             double length_offset, double width, double width_offset,
                                             const ci::ParameterMap& overrides) {
  const auto editor = editors_.Elements(current_);
  if (!editor) return false;
  editor->AddSectionElement(start, end, length_offset, width, width_offset, overrides);
  project_->GetValidatorGraph()->GetElementsGroup(current_.construction, current_.elementsGroup)->Invalidate();
  view_.Canvas().RefreshView();
  return true;
}

bool MainWindowController::SetElementsType(const std::string& type_name) {
  const auto& offered = ci::heat_conduction_2d::make_section_elements_descriptor();
  if (std::none_of(offered.begin(), offered.end(), [&](const ci::ParameterMap& d) {
        return ci::parameter_value<std::string>("__descriptor_name__", d) == type_name;
      }))
    return false;
  const auto& graph = project_->GetValidatorGraph();
  if (!graph || current_.construction >= graph->CountConstructions() ||
      current_.elementsGroup >= graph->CountElementsGroups(current_.construction))
    return false;
  const ci::AlgorithmValidatorPtr group = graph->GetElementsGroup(current_.construction, current_.elementsGroup);
  const auto holder = boost::dynamic_pointer_cast<ci::geometry::Graph2DAlgorithmValidator>(group);
  const auto elements = holder ? holder->GetGraph() : nullptr;
  if (!elements || !elements->parameterMap) return false;
  ci::ParameterMap element;
  ci::get_parameter("element", *elements->parameterMap, element);
  element["__descriptor_name__"] = type_name;
  *elements->parameterMap = ci::ParameterMap{{"element", element}};
  group->Invalidate();
  MarkModified();
  return true;
}

std::vector<ci::math::vec2<double>> MainWindowController::AdiabaticArchMidpoints() const {
  const auto& graph = project_->GetValidatorGraph();
  if (!graph || current_.construction >= graph->CountConstructions() ||
      current_.branch >= graph->CountConstructionBranches(current_.construction))
    return {};
  const auto holder =
      boost::dynamic_pointer_cast<ci::geometry::Graph2DAlgorithmValidator>(graph->GetBranchHead(current_.construction, current_.branch));
  const auto areas =
      holder ? boost::dynamic_pointer_cast<ci::heat_conduction_2d::areas_graph_t>(holder->GetGraph()) : nullptr;
  return areas ? single_adiabatic_arch_midpoints(*areas) : std::vector<ci::math::vec2<double>>();
}

void MainWindowController::InsertNodeOnArch(ci::math::vec2<double> point, double distance) {
  const auto editor = editors_.Lines(current_);
  if (!editor || !editor->InsertNodeOnArch(point, distance, false)) return;
  project_->GetValidatorGraph()->GetConstructionLinesValidator(current_.construction)->Invalidate();
}

bool MainWindowController::Close(int exitCode) {
  exitCode_ = exitCode;
  exitCodeAsked_ = true;
  if (exitCodeSink_) exitCodeSink_(exitCode);
  // The script's own close(): the window keeps the changes now and goes
  // once the script's run has ended (CloseWaitsForTheScript), without
  // stopping it.
  closeFromScript_ = true;
  const bool closing = view_.RequestClose();
  closeFromScript_ = false;
  return closing;
}

}  // namespace Ombrelquasite
