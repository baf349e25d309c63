#include "app/main_window/main_window_controller.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include "app/editors/boundary_editor.h"
#include "app/editors/construction_editor.h"
#include "app/editors/elements_editor.h"
#include "app/file_history.h"
#include "app/main_window/canvas_host.h"
#include "app/main_window/command_line.h"
#include "app/main_window/task_end.h"
#include "app/main_window/unassigned_boundaries.h"
#include "app/main_window/visualization_choice.h"
#include "app/main_window/warning_switches.h"
#include "app/project/load_project_validator.h"
#include "app/project/project_data.h"
#include "app/project/transformation.h"
#include "app/results_view/simulation_result_manager.h"
#include "app/scripting/adiabatic_arches.h"
#include "app/settings.h"
#include "app/tasks/processing_stages.h"
#include "app/tasks/validator_graph_stages.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/core/validator/dictionary_validator.h"
#include "engine/core/validator/parameter_map_validator.h"
#include "engine/geometry/graph2d_algorithm_validator.h"
#include "engine/heat_conduction_2d/boundary_condition.h"
#include "engine/heat_conduction_2d/boundary_settings_descriptors.h"
#include "engine/heat_conduction_2d/section_element_descriptors.h"
#include "engine/heat_conduction_2d/simulation_outcome.h"
#include "widgets/prompter.h"

namespace Ombrelquasite {

using ci::heat_conduction_2d::SimulationResultGUIManager;

namespace {

// Undo steps an editor keeps; arches a drawn circle is made of.
constexpr int kEditorHistoryLimit = 40;
constexpr int kCircleArches = 120;

}  // namespace

// ---------------------------------------------------------------- EditorTables

EditorTables::EditorTables(boost::shared_ptr<ProjectData> project, std::shared_ptr<ci::UnitsManager> units)
    : project_(std::move(project)), units_(std::move(units)) {}

EditorTables::~EditorTables() = default;

void EditorTables::Create() {
  results_.clear();
  boundaries_.clear();
  lines_.clear();
  elements_.clear();
  const auto& graph = project_->GetValidatorGraph();
  if (!graph) return;
  const auto simulator = graph->GetSimulatorValidator();
  for (int a = 0; a < graph->CountConstructions(); ++a) {
    auto& branches = results_.emplace_back();
    for (int b = 0; b < graph->CountConstructionBranches(a); ++b) {
      auto& cases = branches.emplace_back();
      for (int c = 0; c < graph->CountBranchOutputs(a, b); ++c) {
        const auto dictionary =
            boost::dynamic_pointer_cast<ci::DictionaryAlgorithmValidator>(graph->GetDictionaryValidator(a, b, c));
        cases.push_back(simulator && dictionary
                            ? std::make_shared<result_manager_t>(units_, simulator, dictionary)
                            : nullptr);
      }
    }
  }
}

std::shared_ptr<EditorTables::boundary_editor_t> EditorTables::BoundaryEditor(int a, int b, int c) {
  const auto& graph = project_->GetValidatorGraph();
  if (!graph || a < 0 || b < 0 || c < 0 || a >= graph->CountConstructions() ||
      b >= graph->CountConstructionBranches(a) || c >= graph->CountBranchOutputs(a, b))
    return nullptr;
  const ci::AlgorithmValidatorPtr head = graph->GetBranchOutputHead(a, b, c);
  const auto holder = boost::dynamic_pointer_cast<ci::geometry::Graph2DAlgorithmValidator>(head);
  const auto boundaries =
      holder ? boost::dynamic_pointer_cast<ci::heat_conduction_2d::boundary_graph_t>(holder->GetGraph()) : nullptr;
  const auto dictionary =
      boost::dynamic_pointer_cast<ci::DictionaryAlgorithmValidator>(graph->GetDictionaryValidator(a, b, c));
  if (!boundaries || !dictionary) return nullptr;
  auto entry = std::find_if(boundaries_.begin(), boundaries_.end(), [&](const BoundaryEntry& e) {
    return e.construction == a && e.branch == b && e.boundaryCase == c;
  });
  if (entry != boundaries_.end() && entry->graph == boundaries.get()) return entry->editor;
  if (entry == boundaries_.end()) entry = boundaries_.insert(boundaries_.end(), BoundaryEntry{a, b, c, nullptr, nullptr});
  // The editor shares the stage's graph: the stage's holder keeps it alive.
  std::shared_ptr<ci::heat_conduction_2d::boundary_graph_t> shared(boundaries.get(), [keep = boundaries](auto*) {});
  ci::ParameterMap defaultBoundary;
  ci::heat_conduction_2d::make_default_boundary_condition(defaultBoundary);
  auto editor = std::make_shared<boundary_editor_t>(
      units_, head, std::move(shared), dictionary, std::move(defaultBoundary),
      ci::heat_conduction_2d::boundary_condition_descriptors(), ci::heat_conduction_2d::boundary_coupling_descriptors(),
      ci::heat_conduction_2d::boundary_grouping_descriptors(), kEditorHistoryLimit);
  // What the simulation reads of the boundaries is made again from them.
  editor->AddChangeCallback([head] {
    ci::AlgorithmValidatorPtr increased = head;
    if (ci::AlgorithmValidator::GetTypedOutput(increased, "increased_resistance_validator")) increased->Invalidate();
  });
  entry->graph = boundaries.get();
  entry->editor = editor;
  return editor;
}

std::shared_ptr<EditorTables::lines_editor_t> EditorTables::LinesEditor(int a) {
  const auto& graph = project_->GetValidatorGraph();
  if (!graph || a < 0 || a >= graph->CountConstructions()) return nullptr;
  const auto holder =
      boost::dynamic_pointer_cast<ci::geometry::Graph2DAlgorithmValidator>(graph->GetConstructionLinesValidator(a));
  const auto lines =
      holder ? boost::dynamic_pointer_cast<ci::heat_conduction_2d::lines_graph_t>(holder->GetGraph()) : nullptr;
  if (!lines) return nullptr;
  if (static_cast<std::size_t>(a) >= lines_.size()) lines_.resize(a + 1);
  auto& entry = lines_[a];
  if (entry.first != lines.get() || !entry.second) {
    std::shared_ptr<ci::heat_conduction_2d::lines_graph_t> shared(lines.get(), [keep = lines](auto*) {});
    entry = {lines.get(), std::make_shared<lines_editor_t>(units_, std::move(shared), kEditorHistoryLimit,
                                                           kCircleArches)};
  }
  return entry.second;
}

std::shared_ptr<EditorTables::elements_editor_t> EditorTables::ElementsEditor(int a, int group) {
  const auto& graph = project_->GetValidatorGraph();
  if (!graph || a < 0 || group < 0 || a >= graph->CountConstructions() || group >= graph->CountElementsGroups(a))
    return nullptr;
  const auto linesHolder =
      boost::dynamic_pointer_cast<ci::geometry::Graph2DAlgorithmValidator>(graph->GetConstructionLinesValidator(a));
  const auto elementsHolder =
      boost::dynamic_pointer_cast<ci::geometry::Graph2DAlgorithmValidator>(graph->GetElementsGroup(a, group));
  const auto lines = linesHolder
                         ? boost::dynamic_pointer_cast<ci::heat_conduction_2d::lines_graph_t>(linesHolder->GetGraph())
                         : nullptr;
  const auto elements =
      elementsHolder ? boost::dynamic_pointer_cast<ci::heat_conduction_2d::elements_graph_t>(elementsHolder->GetGraph())
                     : nullptr;
  if (!lines || !elements) return nullptr;
  auto entry = std::find_if(elements_.begin(), elements_.end(), [&](const auto& e) { return e.first == elements.get(); });
  if (entry != elements_.end()) return entry->second;
  std::shared_ptr<ci::heat_conduction_2d::lines_graph_t> sharedLines(lines.get(), [keep = lines](auto*) {});
  std::shared_ptr<ci::heat_conduction_2d::elements_graph_t> sharedElements(elements.get(), [keep = elements](auto*) {});
  auto editor = std::make_shared<elements_editor_t>(units_, std::move(sharedLines), std::move(sharedElements),
                                                    kEditorHistoryLimit);
  elements_.emplace_back(elements.get(), editor);
  return editor;
}

std::shared_ptr<EditorTables::result_manager_t> EditorTables::ResultManager(int a, int b, int c) const {
  if (a < 0 || b < 0 || c < 0 || a >= static_cast<int>(results_.size())) return nullptr;
  const auto& branches = results_[a];
  if (b >= static_cast<int>(branches.size())) return nullptr;
  const auto& cases = branches[b];
  return c < static_cast<int>(cases.size()) ? cases[c] : nullptr;
}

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
  scripts_ = std::make_unique<ScriptSession>([this](const std::wstring& text) { view_.ShowScriptOutput(text); },
                                             this);
}

MainWindowController::~MainWindowController() { ShutDown(); }

void MainWindowController::ShutDown() {
  if (!tasks_) return;
  tasks_->StopAll();
  tasks_->WaitForThreads();
}

void MainWindowController::OpenStartupFile(const std::wstring& path) {
  if (path.empty()) return;
  if (is_script_file(std::filesystem::path(path)))
    sink_.PostSimulatorEvent(kEventRunScript, path, std::wstring(), 0, false);
  else
    OpenProjectFile(path);
}

// ------------------------------------------------------------- window state

void MainWindowController::CreateGuiManagers(bool reset) {
  if (reset) construction_ = elementsGroup_ = branch_ = boundaryCase_ = 0;
  editors_.Create();
}

std::shared_ptr<SimulationResultGUIManager> MainWindowController::CurrentResultManager() const {
  return editors_.ResultManager(construction_, branch_, boundaryCase_);
}

std::shared_ptr<ci::geometry::Graph2DBoundaryGUIManager> MainWindowController::CurrentBoundaryEditor() const {
  return editors_.BoundaryEditor(construction_, branch_, boundaryCase_);
}

void MainWindowController::ClearProject() {
  project_->Reset(true);
  if (tasks_) tasks_->Clear();
  FreezePanes(2);
  CreateGuiManagers(true);
  projectFileName_.clear();
  view_.Canvas().Reset();
  view_.SelectPage(0, true);
  view_.SetSimulationSelection(-1);
  view_.SetVisualizationSelection(0);
  view_.ReleaseHeatFlowButtons();
  view_.ShowTitle(baseTitle_);
  ThawPanes(2);
}

void MainWindowController::EnableGui(int flags) {
  // The canvas draws no model from the moment a task is about to start; it
  // draws again once the task has ended (OnTaskFinished).
  if (!(flags & kGuiEnable)) view_.Canvas().SetModelBusy(true);
  guiSwitch_.Apply(flags, view_);
}

void MainWindowController::FreezePanes(int flags) {
  if (!freezeSuppressed_) view_.FreezeWindows(flags);
}

void MainWindowController::ThawPanes(int flags) {
  if (!freezeSuppressed_) view_.ThawWindows(flags);
}

void MainWindowController::ShowError(const std::wstring& text) {
  if (showMessages_) prompter_.Message(text, ci::translate("Error"));
}

// ----------------------------------------------------------------- events

void MainWindowController::OnSimulatorEvent(const SimulatorEventData& event) {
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
    case kEventWarning:
      if (showMessages_ && !warning_hidden(*settings_, ci::wide_to_utf8(event.key)))
        view_.ShowWarning(event.text, ci::translate("Warning"), ci::wide_to_utf8(event.key), kButtonOk);
      break;
    case kEventProgress:
      view_.SetProgress(event.text, event.number);
      break;
    default:
      break;
  }
}

void MainWindowController::OnTaskFinished(const SimulatorEventData& event) {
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
      ShowSimulationResults(event.success);
      break;
    case TaskEndReaction::kMergeDone:
      view_.Canvas().RefreshView();
      break;
    case TaskEndReaction::kMergeFailed:
      ShowError(ci::translate(end.message));
      break;
    case TaskEndReaction::kNothing:
      break;
  }
  // The common tail. A reaction that started another task leaves the window
  // disabled for it.
  if (enable_after_task_end(tasks_->HasTaskInProgress())) EnableGui(kGuiEnable);
  if (!guiSwitch_.Held()) view_.UpdatePageTools();
  tasks_->RunPending();
}

void MainWindowController::OnStageFinished(bool success, int previousPage, int canvasMode) {
  if (success) {
    view_.Canvas().SetMode(canvasMode, true);
    view_.Canvas().RefreshView();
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

void MainWindowController::ShowSimulationResults(bool success) {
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
  if (success) {
    view_.EnableVisualizationChoice(true);
    view_.EnableSimulationChoice(true);
    if (previousMode < kModeTemperature) view_.Canvas().SetMode(kModeTemperature, true);
    if (results) ShowResultsOf(*results, previousMode);
    if (previousMode < kModeTemperature) view_.SetVisualizationSelection(0);
    project_->UpdateSummary();
  } else {
    ShowSimulationFailure(results.get());
  }
  ThawPanes(2);
  view_.Canvas().RefreshView();
  playViewsAfterSimulation_ = false;
  forceSimulation_ = false;
}

void MainWindowController::ShowResultsOf(SimulationResultGUIManager& results, int previousMode) {
  if (previousMode < kModeTemperature || results.GetSimulationIndex() < 0) results.SetCurrent(0, -1);
  if (results.GetStepCount(results.GetSimulationIndex()) > 0) results.SetCurrent(results.GetSimulationIndex(), 0);
  view_.SetSimulationSelection(results.GetSimulationIndex());
}

void MainWindowController::ShowSimulationFailure(SimulationResultGUIManager* results) {
  if (results) results->SetCurrent(results->GetSimulationCount() > 0 ? 0 : -1, -1);
  const ci::TaskOutcome outcome =
      outcomeSource_ ? outcomeSource_() : project_->GetSimulationContext()->GetOutcome()->GetOutcome();
  const auto report = ci::heat_conduction_2d::describe_simulation_failure(outcome.GetStatus(), outcome.GetMessage());
  ShowError(report.translate ? ci::translate(report.text.c_str()) : ci::utf8_to_wide(report.text));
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
      if (report.notebookPage >= 0) {
        EnableGui(kGuiEnable);
        ReturnToPage(report.notebookPage);
      }
      break;
  }
}

// ------------------------------------------------------------------- pages

void MainWindowController::OnPageChanged(int page) {
  view_.FocusNotebook();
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
}

bool MainWindowController::OnSimulationPage() {
  static const std::string key = "unassigned_boundaries";
  const auto& graph = project_->GetValidatorGraph();
  if (showMessages_ && graph && !warning_hidden(*settings_, key) &&
      has_unassigned_boundary(*graph, construction_, branch_, boundaryCase_)) {
    const int answer =
        view_.ShowWarning(ci::translate("There are unassigned boundaries; they will be automatically set."),
                          ci::translate("Warning"), key, kButtonOk | kButtonCancel);
    if (!warning_hidden(*settings_, key) && answer != static_cast<int>(DialogButton::kOk)) {
      ReturnToPage(3);
      return false;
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
  ValidatorGraphStages source(project_->GetValidatorGraph());
  run_stage(*tasks_, source, stage, StageIndices{construction_, branch_, boundaryCase_});
}

void MainWindowController::OnStop() { tasks_->StopAll(); }

bool MainWindowController::StopEnabled() const { return stop_enabled(*tasks_, guiSwitch_.Held()); }

bool MainWindowController::MayClose() const { return may_close_window(*tasks_); }

// ------------------------------------------------------------------ files

bool MainWindowController::OpenProjectFile(const std::string& path) {
  return OpenProjectFile(ci::utf8_to_wide(path));
}

bool MainWindowController::OpenProjectFile(const std::wstring& path) {
  const bool suppressed = freezeSuppressed_;
  freezeSuppressed_ = true;
  ClearProject();
  freezeSuppressed_ = suppressed;
  auto loader = boost::make_shared<LoadProjectValidator>(path, project_);
  bool ok = false;
  try {
    ok = loader->Validate();
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) {
    std::wstring text = ci::translate("Cannot open file; operation aborted.");
    if (!loader->GetError().empty()) text += L"\n" + ci::utf8_to_wide(loader->GetError());
    ShowError(text);
    ClearProject();
    return false;
  }
  projectFileName_ = path;
  if (history_) history_->AddFileToHistory(path);
  RefreshAfterProjectLoad();
  view_.ShowTitle(baseTitle_ + L" - " + std::filesystem::path(path).filename().wstring());
  return true;
}

void MainWindowController::RefreshAfterProjectLoad() {
  FreezePanes(2);
  CreateGuiManagers(true);
  view_.Canvas().Reset();
  ThawPanes(2);
  view_.Canvas().RefreshView();
}

void MainWindowController::SaveProject(const std::string& path) {
  const std::wstring wide = ci::utf8_to_wide(path);
  if (project_->Save(wide, 0)) projectFileName_ = wide;
}

// ---------------------------------------------------------------- scripts

bool MainWindowController::RunScriptFile(const std::wstring& path) {
  if (!Py_IsInitialized()) {
    view_.ShowScriptOutput(ci::translate("Python is not available: the script cannot be run.") + L"\n");
    return false;
  }
  const bool ran = scripts_->RunScriptFile(path);
  if (!ran && !scripts_->Running())
    view_.ShowScriptOutput(ci::translate("Cannot open file") + L" \"" + path + L"\"\n");
  return ran;
}

bool MainWindowController::RunCode(const std::wstring& code) {
  if (!Py_IsInitialized()) return false;
  return scripts_->RunCode(code);
}

void MainWindowController::WaitForTasks() {
  while (tasks_->IsRunning()) {
    view_.HandleQueuedEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  tasks_->WaitForThreads();
  // The end-of-task events are queued by now: finish the tasks before the
  // script goes on.
  view_.HandleQueuedEvents();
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
  const auto& graph = project_->GetValidatorGraph();
  if (!graph || !graph->GetSimulatorValidator()) return {};
  return graph->GetSimulatorValidator()->GetParameterMap();
}

void MainWindowController::RequestSimulation() {
  forceSimulation_ = true;
  RunStage(4);
}

std::optional<double> MainWindowController::SampleTemperature(double x, double y) {
  const auto results = CurrentResultManager();
  if (!results || results->GetSimulationIndex() < 0) return std::nullopt;
  return results->SampleTemperature(SimulationResultGUIManager::point(x, y));
}

void MainWindowController::TransformProject(const ci::ParameterMap& transformation) {
  ci::transformation_descriptor(project_, construction_, transformation, {});
  view_.Canvas().RefreshView();
}

void MainWindowController::SetFlowDirectionHint(int direction) {
  const auto& graph = project_->GetValidatorGraph();
  if (!graph || construction_ >= graph->CountConstructions()) return;
  if (const auto globals =
          boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(graph->GetGlobalParametersValidator(construction_)))
    globals->SetParameter("flow_direction_hint", direction);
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
  editor->SetBoundaryParameters(static_cast<int>(id), parameters);
  editor->NotifyChanged();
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
  const auto editor = editors_.ElementsEditor(construction_, elementsGroup_);
  if (!editor) return false;
  editor->AddSectionElement(start, end, length_offset, width, width_offset, overrides);
  project_->GetValidatorGraph()->GetElementsGroup(construction_, elementsGroup_)->Invalidate();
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
  if (!graph || construction_ >= graph->CountConstructions() ||
      elementsGroup_ >= graph->CountElementsGroups(construction_))
    return false;
  const ci::AlgorithmValidatorPtr group = graph->GetElementsGroup(construction_, elementsGroup_);
  const auto holder = boost::dynamic_pointer_cast<ci::geometry::Graph2DAlgorithmValidator>(group);
  const auto elements = holder ? holder->GetGraph() : nullptr;
  if (!elements || !elements->parameterMap) return false;
  ci::ParameterMap element;
  ci::get_parameter("element", *elements->parameterMap, element);
  element["__descriptor_name__"] = type_name;
  *elements->parameterMap = ci::ParameterMap{{"element", element}};
  group->Invalidate();
  return true;
}

std::vector<ci::math::vec2<double>> MainWindowController::AdiabaticArchMidpoints() const {
  const auto& graph = project_->GetValidatorGraph();
  if (!graph || construction_ >= graph->CountConstructions() ||
      branch_ >= graph->CountConstructionBranches(construction_))
    return {};
  const auto holder =
      boost::dynamic_pointer_cast<ci::geometry::Graph2DAlgorithmValidator>(graph->GetBranchHead(construction_, branch_));
  const auto areas =
      holder ? boost::dynamic_pointer_cast<ci::heat_conduction_2d::areas_graph_t>(holder->GetGraph()) : nullptr;
  return areas ? single_adiabatic_arch_midpoints(*areas) : std::vector<ci::math::vec2<double>>();
}

void MainWindowController::InsertNodeOnArch(ci::math::vec2<double> point, double distance) {
  const auto editor = editors_.LinesEditor(construction_);
  if (!editor || !editor->InsertNodeOnArch(point, distance, false)) return;
  project_->GetValidatorGraph()->GetConstructionLinesValidator(construction_)->Invalidate();
}

void MainWindowController::Close(int exitCode) {
  if (exitCodeSink_) exitCodeSink_(exitCode);
  view_.RequestClose();
}

}  // namespace Ombrelquasite
