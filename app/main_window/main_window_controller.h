// The main window's logic without the toolkit: what the window does when it
// empties itself for a new project, when a task starts and ends, when the
// user turns to a page or presses "Stop", and what scripts ask of it. It owns
// the task runner and the script session, and holds the shared project and
// settings; it talks to the window only through MainWindowView, to the user
// only through the prompter and the view's warning dialog.
//
// Everything runs on the GUI thread. ShutDown must run before the window's
// controls and the project's data go: it stops the tasks and joins their
// threads.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <boost/any.hpp>
#include <boost/shared_ptr.hpp>

#include "app/main_window/gui_switch.h"
#include "app/main_window/main_window_view.h"
#include "app/main_window/unassigned_boundaries.h"
#include "app/main_window/project_editor_set.h"
#include "app/project/merge_zones.h"
#include "app/project/transformation.h"
#include "app/scripting/main_frame_operations.h"
#include "app/scripting/script_session.h"
#include "app/tasks/task_events.h"
#include "app/tasks/task_manager.h"
#include "engine/geometry/graph_types.h"

namespace ci {
class ParameterMapAlgorithmValidator;
class TaskOutcome;
class UnitsManager;
}
namespace ci::heat_conduction_2d {
class SimulationResultGUIManager;
class SimulatorValidator;
}
namespace VexalmorinthapelWidgets {
class Prompter;
}

namespace Ombrelquasite {

class FileHistory;
class Merger;
class ProjectData;
class Settings;

class MainWindowController : public TaskOwner, public MainFrameOperations {
 public:
  MainWindowController(MainWindowView& view, TaskEventSink& sink, VexalmorinthapelWidgets::Prompter& prompter,
                       boost::shared_ptr<ProjectData> project, std::shared_ptr<Settings> settings,
                       std::shared_ptr<ci::UnitsManager> units);
  ~MainWindowController() override;
  MainWindowController(const MainWindowController&) = delete;
  MainWindowController& operator=(const MainWindowController&) = delete;

  // The code a script's close() leaves for the process.
  void SetExitCodeSink(std::function<void(int)> sink) { exitCodeSink_ = std::move(sink); }
  // Where a failed simulation's outcome is read; by default the project's
  // simulator (tests give their own).
  void SetOutcomeSource(std::function<ci::TaskOutcome()> source) { outcomeSource_ = std::move(source); }
  // Opened projects go on top of it (may be null).
  void SetFileHistory(FileHistory* history) { history_ = history; }
  FileHistory* History() const { return history_; }

  // The window title without a file name.
  void SetBaseTitle(const std::wstring& title) { baseTitle_ = title; }
  // The end of the window's construction: freezing and re-layout are
  // allowed from now on.
  void FinishConstruction() { freezeSuppressed_ = false; }
  // The start-up file: a ".py" script is posted (kind 9) to run once the
  // event loop runs, and the window is unattended from then on (a batch
  // run: see ConfirmClose); any other file is opened now.
  void OpenStartupFile(const std::wstring& path);
  bool Unattended() const { return !batchScript_.empty(); }
  // Where an unattended window writes what a user would have been asked
  // or told at its close (standard error unless replaced).
  void SetUnattendedReport(std::function<void(const std::wstring&)> report) { unattendedReport_ = std::move(report); }
  // Where an unattended window keeps unsaved changes when the project's
  // folder cannot take them: never in `samples` (the program's shipped
  // samples, read-only once installed), then in the first of `userFolders`
  // (the user's documents, the program's user folder) that takes the file.
  void SetUnsavedCopyFolders(std::wstring samples, std::vector<std::wstring> userFolders) {
    samplesFolder_ = std::move(samples);
    userCopyFolders_ = std::move(userFolders);
  }
  // Stops every task and joins its thread; the window may then go.
  void ShutDown();
  // Before a step that may exhaust memory (a run, a report's pictures, its
  // PDF, a save): the project's unsaved changes are written, streamed, to
  // the "(unsaved changes)" copy an end from outside keeps them in, so that
  // a step ended by the system or a library leaves them on disk. Only when
  // the project changed since the last copy or save; a copy that cannot be
  // written is said (the report, standard error unless replaced).
  void KeepChangesAhead();
  // Before a paint of the canvas or the start of a task's thread, which go
  // through a graphics driver and an allocator that do not survive a failed
  // allocation: where little memory is left (less than
  // ci::kKeepChangesFirstRoom), the changes are kept as KeepChangesAhead
  // keeps them. Nothing while a task runs (it reads the project, and the
  // changes were kept before it started).
  void KeepChangesIfRoomIsShort();
  // How the room left is probed (ci::has_memory_headroom; tests give theirs).
  void SetRoomProbe(std::function<bool(std::size_t)> probe) { hasRoom_ = std::move(probe); }
  // From the thread that watches for ends, while this window's thread stays
  // held in a step: the sentence the program ends with, true to what is on
  // disk (no changes, the copy kept before the step holds them, or they
  // could not be kept).
  std::wstring UnansweredEndText() const;
  // Whether the unsaved changes, if any, are all in the kept copy (asked
  // from the thread that watches for ends while a step holds this one).
  bool ChangesKeptOnDisk() const;

  // ---- handlers
  void OnSimulatorEvent(const SimulatorEventData& event);
  void OnPageChanged(int page);
  // Stage 1 to 4 of the drawing as a task; other numbers do nothing.
  void RunStage(int stage);
  void OnStop();
  bool StopEnabled() const;
  // The simulator's results are dropped (panel, choice, result views): the
  // drawing they were computed on has changed. Nothing while a task runs.
  void ForgetResults();
  // The Simulation page's refresh button: the simulation runs again with
  // the settings as they stand (a quality just changed included); nothing
  // while a task is in progress.
  void RerunSimulation();
  // The window (or "Exit") may close: no task thread is alive.
  bool MayClose() const;

  // ---- the window's operations
  void ClearProject();
  void EnableGui(int flags) override;
  void FreezePanes(int flags);
  void ThawPanes(int flags);
  bool OpenProjectFile(const std::wstring& path);
  // The same for a shipped sample: no file name, no history entry.
  bool OpenProjectFile(const std::wstring& path, bool sample);

  // ---- file commands (menus and tool bar)
  // Each command that would drop the open project first asks whether to
  // save its changes (ConfirmDiscardChanges); Cancel there, or a save that
  // did not happen, leaves everything as it was.
  // "New": an empty project; false when the user kept the old one.
  bool NewProject();
  // "Open...": the open dialog, then OpenProjectFile.
  bool OpenWithDialog();
  // "Open sample...": the sample projects of `folder` offered by title; the
  // chosen one opens as a project without a file of its own (Save asks
  // for one, the shipped file stays as it is) and stays out of the file
  // history. False when none is found (the user is told), chosen or opened.
  bool OpenSample(const std::wstring& folder);
  // A file-history entry (0 the most recent); one that fails to open
  // leaves the history.
  bool OpenFromHistory(std::size_t index);
  // "Save": the project's own path when it is a ".kdn" or ".kdp" file,
  // else "Save as...". True when the project was written.
  bool Save();
  // "Save as...": the save dialog; ".kdn" added to a name without an
  // extension (asking before an existing file is replaced); any other
  // extension refused. `mode` as for SaveToPath.
  bool SaveAs(int mode = 0);
  // "Save compact version...": "Save as..." without the simulation results,
  // on the page the user is on.
  bool SaveCompact();
  // Writes the project to the path (mode bit 0: without simulation results;
  // ".kdp" paths are written as text): tasks finish first, the report
  // parameters record this program's version; on success the path, title
  // and file history follow and the project is unmodified. A failure shows
  // an error (messages on) and changes nothing else.
  bool SaveToPath(const std::wstring& path, int mode);
  // With messages on and a modified project, or one whose new simulation
  // results are not in its file (the question then says so): "Yes" saves
  // (false when that did not happen), "No" goes on, "Cancel" stops. True:
  // go on.
  bool ConfirmDiscardChanges();
  // The window may close now: no change is lost, and no task runs (a running
  // one is stopped and waited for when the user says so; with messages off,
  // as while a script waits for its run, without a question). While a script
  // runs the window cannot go under it: the script is stopped, the answer is
  // false, and the window is asked to close again once the script has ended.
  // An unattended window never asks about changes: a modified project is
  // saved to unsaved_changes_path, with messages on or off, in the project's
  // folder unless it is the samples folder or cannot take the file, else in
  // a user folder (see SetUnsavedCopyFolders); a failure everywhere makes the
  // exit code 1 when it was 0, unless a copy written earlier still holds
  // every change, which is then named. Either way the report tells what
  // happened.
  bool ConfirmClose();
  // A user edit that the drawing editors do not report (panels, model
  // parameters, transformations, boxes, labels).
  void MarkModified();
  void ShowResultsCurrency();
  bool ProjectModified() const;
  // Settings changed (the dialog's OK or a project's groups): the units
  // system at once, the project's copy, labels made again, the canvas.
  void ApplySettings();
  // Merges the project file into the open one, moved by the transformation
  // (the transformation dialog's map): the file is read and its lines
  // inserted, selected, into the current construction now; the rest of the
  // merge is a task, held (it starts with the next task or when the lines
  // editor lets it go) or started at once. False, nothing submitted, when
  // the file cannot be read.
  bool MergeProjectFile(const std::wstring& path, const ci::ParameterMap& transformation, int adiabaticSplit,
                        bool hold);
  // "Merge...": the open dialog, then the transformation asked of the
  // caller (nothing: cancelled), then the merge, held on the "Lines" page.
  bool MergeWithDialog(const std::function<std::optional<ci::ParameterMap>()>& askTransformation);
  // "Transform...": the transformation asked of the caller (nothing:
  // cancelled), then, with messages on, the "Attention" question (only Yes
  // goes on), then TransformProject. True when the project was transformed.
  bool TransformWithDialog(const std::function<std::optional<ci::ParameterMap>()>& askTransformation);
  // The settings dialog's OK with its edited map: the boxes about what
  // waits for the next run and about an unusable settings folder (messages
  // on), then the new settings applied.
  void AcceptSettings(const ci::ParameterMap& edited);
  // Runs a script file through the session, the window held disabled.
  // A batch run's own script that cannot be run (a mistyped name, no
  // Python) is told on standard error and closes the window with
  // kUnrunnableScriptCode.
  bool RunScriptFile(const std::wstring& path);
  static constexpr int kUnrunnableScriptCode = 2;
  // Runs typed code (the console's input line).
  bool RunCode(const std::wstring& code);
  // "Stop script": the running script's later calls answer False, the run
  // it waits for is stopped, and it is interrupted (ended by the program
  // when it goes on regardless; see EndUnstoppableScript).
  void StopScript() { scripts_->Stop(); }
  // What ends the program when it cannot go on otherwise (a script that
  // will not end, an end from outside): the process ends with the code,
  // the settings saved. Without one (tests) the program goes on.
  void SetProgramEnd(std::function<void(int)> end) { programEnd_ = std::move(end); }
  // An end from outside (SIGTERM, SIGHUP, SIGINT: a logout, a closed
  // terminal, kill): a close that cannot ask, at once (EndNow), also under
  // a running script (it is ended with the program: it may be in a call
  // that never returns) and from inside a question the window asks.
  void EndFromOutside(int signal);
  // How long keeping the changes may take before the thread that watches
  // for ends gives up waiting for this one.
  static constexpr std::chrono::milliseconds kKeepingChanges{60000};
  // The end from outside without waiting for anything: the tasks stopped,
  // the project's unsaved changes kept as a batch run's end keeps them
  // (whatever the messages switch), and the program ended with the code a
  // script's close() asked for, else 128 + the signal's number. Also from
  // the thread that watches for ends, while this window's thread is
  // between two events.
  void EndNow(int signal);
  // The window's close was accepted: true when it must wait for the
  // running script's end (the window then only hides, and FinishClose
  // destroys it once the run has ended).
  bool CloseWaitsForTheScript();
  ScriptSession& Scripts() { return *scripts_; }

  // ---- editors, tools and page commands
  // Every editor and every tool of the window back to idle.
  void CancelTools();
  // Refreshes the side panel of the current page from the project. The
  // results panel keeps what it shows while a task is in progress: the task
  // thread writes the simulator's results meanwhile, and the end of the task
  // refreshes the panels again.
  void UpdatePagePanels();
  // Undo or Redo on the current page's editor (the "Simulation" page has
  // none); the canvas is refreshed in every case.
  void UndoOnPage(bool redo);
  // A key released in the window: Enter (13, 370), Escape (27), Delete (127).
  void OnKeyUp(int keyCode);
  // The "Visualization:" choice's entry.
  void OnVisualizationChoice(int entry);
  // Makes simulation `index` current (its first step when it has steps);
  // the "Current simulation:" choice follows, and the page tools only when
  // the choice changed.
  void SelectSimulation(int index);
  // The sample button: the result view's sample tool of the canvas mode;
  // false in views without one.
  bool SelectSampleTool();
  // The "Group:" choice and its buttons. Adding selects the new group;
  // removing asks first (messages on) and never removes the last group.
  void SelectElementsGroup(int group);
  void AddElementsGroup();
  bool RemoveElementsGroup();
  // A section-element button (0 create, 1 remove, 2 move, 3 modify): the
  // current elements editor's tool mode; the create button first shows how
  // an element is drawn (section_element_hint; the "section_elements"
  // switch hides it). False without an elements group.
  bool SelectSectionElementTool(int index);
  // The "Lines" page's model parameters of the current construction.
  void SetCavityFlowDirection(int direction);
  void SetAdiabaticAutogeneration(bool on);
  // Measuring boxes locked (not regenerated by the frame task).
  void SetBoxDimensionsLocked(bool locked);
  // "Used Materials": the current branch's used-materials stage brought up
  // to date (its inputs first); null without one.
  boost::shared_ptr<ci::ParameterMapAlgorithmValidator> UsedMaterials();
  // The materials the current construction's areas and segments carry as
  // drawn, each once, without running any stage (a material edit in the
  // panel asks for them; a stage run then would make the areas anew under
  // the editor).
  void DrawnMaterials(std::vector<ci::heat_conduction_2d::Material>& out) const;
  // The "Default" button of the rendering settings: the current case's
  // rendering settings back to their defaults (other cases keep theirs).
  void RestoreRenderingDefaults();
  // Every label of every boundary case made to render again (units or
  // language changed); nothing is validated here.
  void InvalidateAllLabels();
  // The labels of every case get the window's units and the report's tag
  // source (after a load).
  void AttachLabelContexts();
  // A measuring box was moved: the frame's Uf is computed again into the
  // simulator's results, which the results panel shows. Nothing is computed
  // while a task is in progress (its end shows the results anew).
  void OnBoxDimensionChanged();
  // The boundary panel's edit of a boundary condition: the two interior
  // conditions share air temperature and humidity, a new climatic location
  // goes to every quantity (climate_sync.h). Answers the map written for
  // the edited boundary (none without a boundary editor or for an empty map),
  // which the panel shows.
  std::optional<ci::ParameterMap> OnBoundaryPanelChanged(const ci::ParameterMap& edited);

  // ---- state
  bool FreezeSuppressed() const { return freezeSuppressed_; }
  void SetFreezeSuppressed(bool suppressed) { freezeSuppressed_ = suppressed; }
  bool GuiHeld() const { return guiSwitch_.Held(); }
  bool ShowMessages() const { return showMessages_; }
  void SetShowMessages(bool show) { showMessages_ = show; }
  bool ForceSimulation() const { return forceSimulation_; }
  const std::wstring& BaseTitle() const { return baseTitle_; }
  const std::wstring& ProjectFileName() const { return projectFileName_; }
  // The file a report names its project after and is saved beside: the
  // project's own, or for a sample opened as a copy without a name the
  // sample's name alone (no folder: the report goes to the documents).
  std::wstring ReportProjectFile() const;
  // The warnings the window said after the last run (the status line's),
  // for the report of its results; empty without a complete run.
  std::wstring ReportRunWarnings() const;
  int CurrentConstruction() const { return current_.construction; }
  int CurrentElementsGroup() const { return current_.elementsGroup; }
  int CurrentBranch() const { return current_.branch; }
  int CurrentBoundaryCase() const { return current_.boundaryCase; }
  const EditorIndices& CurrentIndices() const { return current_; }
  ProjectEditorSet& Editors() { return editors_; }
  const ProjectEditorSet& Editors() const { return editors_; }
  TaskManager& Tasks() { return *tasks_; }
  const GuiEnableSwitch& Switch() const { return guiSwitch_; }
  std::shared_ptr<ci::heat_conduction_2d::SimulationResultGUIManager> CurrentResultManager() const;
  // The current boundary case's boundary editor; null before its boundary
  // stage has run.
  std::shared_ptr<ci::geometry::Graph2DBoundaryGUIManager> CurrentBoundaryEditor() const;

  // ---- MainFrameOperations (what scripts ask)
  // A script's clearProject and loadProject: nobody is asked, the open
  // project's unsaved changes are kept first (KeepChangesOfReplacedProject)
  // and where they went is said on the status line and on the script's
  // error output.
  bool ClearProjectKeepingChanges(std::wstring& kept) override;
  bool OpenProjectKeepingChanges(const std::string& path, std::wstring& kept) override;
  std::wstring TakeShownError() override { return std::exchange(shownError_, std::wstring()); }
  void StopRunningTasks() override { tasks_->StopAll(); }
  void WaitForTasks() override;
  void HandleEvents() override { view_.HandleQueuedEvents(); }
  bool Verbose() const override { return showMessages_; }
  void SetVerbose(bool verbose) override { showMessages_ = verbose; }
  void CloseReportEditor() override {
    if (report_.close) report_.close();
  }
  int CurrentPage() const override;
  void ChangePage(int page) override;
  bool SaveProject(const std::string& path) override;
  // A script's merge: started at once, the flag splitting adiabatic areas.
  bool MergeProjectFile(const std::string& path, const ci::ParameterMap& transformation,
                        bool adiabaticSplit) override;
  // Refused (with the reason shown, nothing changed) where
  // TransformRefusal answers.
  void TransformProject(const ci::ParameterMap& transformation) override;
  std::string TransformRefusal(const ci::ParameterMap& transformation) const override;
  std::optional<std::pair<ci::math::vec2<double>, ci::math::vec2<double>>> DrawingBounds() const override;
  void SetFlowDirectionHint(int direction) override;
  void InvalidateConstructionLines() override;
  ci::ParameterMap SimulationResults() const override;
  void RequestSimulation() override;
  std::wstring SimulationFailure() const override { return simulationFailure_; }
  // What the last run that succeeded has to say: its figures' warning,
  // then what the automatic condition did with the edges left unassigned;
  // each on its own lines.
  std::wstring SimulationWarning() const override;
  // Empty while the results are those of the project as it is (or there
  // are none); otherwise what is said of them.
  std::wstring ResultsOutOfDateNote() const override;
  std::optional<double> SampleTemperature(double x, double y) override;
  bool Close(int exitCode) override;
  bool AddSectionElement(ci::math::vec2<double> start, ci::math::vec2<double> end, double length_offset,
                         double width, double width_offset, const ci::ParameterMap& overrides) override;
  bool SetElementsType(const std::string& type_name) override;
  bool OpenReport(const std::string& path) override {
    KeepChangesAhead();
    return ReportRefusalKept(report_.open && report_.open(path));
  }
  bool SaveReport(const std::string& path) override {
    KeepChangesAhead();
    return ReportRefusalKept(report_.save && report_.save(path));
  }
  bool HasReport() const override { return report_.made && report_.made(); }
  // What the report editor does for the controller: open it (a UTF-8
  // template path, empty for the editor itself), save its report, close it,
  // start a new project's report, take the project's new results into its
  // tag catalogue. Without them opening and saving fail.
  struct ReportCommands {
    std::function<bool(const std::string&)> open;
    std::function<bool(const std::string&)> save;
    std::function<void()> close;
    std::function<void()> clear;
    std::function<void()> refresh;
    std::function<bool()> made;  // a report to save
    // What the editor told the user of its last refusal (empty: nothing).
    std::function<std::wstring()> refusal;
  };
  void SetReportCommands(ReportCommands commands) { report_ = std::move(commands); }
  std::size_t BoundaryCount() const override;
  ci::ParameterMap BoundaryParameters(std::size_t id) const override;
  void SetBoundaryParameters(std::size_t id, const ci::ParameterMap& parameters) override;
  bool AssignBoundaryAt(ci::math::vec2<double> point, double distance, int id) override;
  bool ExpandBoundaries() override;
  bool SetMaterialFromParameters(const ci::ParameterMap& material, std::wstring& why) override;
  std::vector<ci::math::vec2<double>> AdiabaticArchMidpoints() const override;
  void InsertNodeOnArch(ci::math::vec2<double> point, double distance) override;

 private:
  // A refused report step's reason, told by the editor itself, kept as the
  // error shown (a script's getLastError); the answer passed through.
  bool ReportRefusalKept(bool ok) {
    if (!ok && report_.refusal)
      if (std::wstring why = report_.refusal(); !why.empty()) shownError_ = std::move(why);
    return ok;
  }
  // ConfirmClose while the ends of tasks are held back.
  bool ConfirmCloseHoldingTaskEnds();
  void OnTaskFinished(const SimulatorEventData& event);
  // The end of a simulation task started by RunStage(4): when it computed,
  // the project's modified flag is as before the run and, on success, its
  // results are newer than the file's.
  void SettleSimulationChanges(bool success);
  void OnStageFinished(bool success, int previousPage, int canvasMode);
  // `thrown`: the text of an exception the run's task ended with.
  void ShowSimulationResults(bool success, const std::wstring& thrown = std::wstring());
  void OnResultsOutOfMemory();
  void ShowResultsOf(ci::heat_conduction_2d::SimulationResultGUIManager& results, int previousMode);
  // Sets the window for the failed run and keeps its text (not shown yet);
  // answers the page to turn to once it is shown, or -1.
  int ShowSimulationFailure(ci::heat_conduction_2d::SimulationResultGUIManager* results, const std::wstring& thrown);
  void ShowSimulationWarning(const std::wstring& text);
  // A "Stop" that came after the run's end: the results stay, and it is said.
  static std::wstring StopCameTooLateText();
  void SayStopCameTooLate();
  ci::TaskOutcome CurrentOutcome() const;
  // What the simulation's rule does with the outer edges left without a
  // condition in the current case, and the warning that says so.
  UnassignedBoundaries FindUnassignedBoundaries() const;
  // The boundary stage of the current case has not run since its inputs
  // changed: its graph tells nothing about the drawing shown.
  bool BoundaryStageStale() const;
  // The adiabatic areas asked for in the current construction were not
  // generated: the run fails and says why, whatever the edges carry.
  bool AdiabaticAreasRefused() const;
  std::wstring UnassignedBoundariesText(const UnassignedBoundaries& found) const;
  // After a run: the canvas marks the edges the rule set (none after a
  // failure), and a running script reads the warning on its error output.
  // The warning (empty: none).
  std::wstring MarkUnassignedBoundaries(bool success);
  // What the run that ended says of the undrawn space the generated
  // adiabatic areas closed into a cavity, and of the grooves of the
  // surface the cavity detection closed across their opening (told to a
  // running script too); empty where they closed none.
  std::wstring UndrawnCavitiesNote();
  // What the run that ended says of the stretches the generated adiabatic
  // areas closed because the heat-flow direction made them cut ends, where
  // no conditions of the user tell them from faces (told to a running
  // script too); empty where there were none.
  std::wstring ButtonCutEndsNote();
  std::wstring MixedAirSpacesNote() const;
  // The zones the last merge's drawings lost or moved, as the current case's
  // stage makes them now; empty where none.
  std::wstring MergedZonesNote() const;
  // The end of a merge: its note of zones said.
  void SayMergedZones();
  // Turns the notebook without its events and runs the page's handler.
  void ReturnToPage(int page);
  void ShowError(const std::wstring& text);
  // The project's simulator when no task is in progress (only then may the
  // window read or change its results), else null.
  boost::shared_ptr<ci::heat_conduction_2d::SimulatorValidator> SimulatorAtRest() const;
  // Rebuilds the editor set (with `reset`, every editor anew and the
  // indices back to 0) and hands the current editors to the canvas.
  void CreateGuiManagers(bool reset);
  void InstallCurrentEditors();
  // The current boundary case's panels and its rendering settings: a
  // change of them redraws the result view, the canvas and the page.
  void BindBoundaryCasePanels();
  void RefreshAfterProjectLoad();
  // OpenProjectFile, the open project's changes kept first when `kept` is
  // given (a script's load): only once the file is known to open.
  bool OpenProjectFile(const std::wstring& path, bool sample, std::wstring* kept);
  // Loads the file into the project on this thread: false (an error shown
  // with messages on) when it cannot be read.
  bool LoadProject(const std::wstring& path);
  // Reads the file into a project of its own, which is then dropped: false,
  // with the reason shown, when opening it would fail.
  bool ProbeProjectFile(const std::wstring& path);
  // A new project, unnamed and unchanged, with no line drawn: a failed open
  // that clears it leaves it as it was.
  bool HoldsNothingToKeep() const;
  // Loads the file into `project`: false (an error shown with messages on)
  // when it cannot be read. A foreign extension loads nothing and counts as
  // read only when `foreignLoads`.
  bool LoadProjectInto(const std::wstring& path, const boost::shared_ptr<ProjectData>& project, bool foreignLoads);
  // The positions of the current lines editor's selected nodes.
  std::vector<ci::math::vec2<double>> SelectedLinePoints() const;
  // A loaded project's localization, grid, snap and colour groups, when they
  // differ: asked first with messages on ("settings_from_project" hides the
  // question, meaning Yes); scripts take them.
  void TakeProjectSettings();
  // `afterStage`: the boundary stage this page asked for has just run.
  bool OnSimulationPage(bool afterStage = false);
  // What ConfirmClose does where nobody is asked: a modified project is
  // saved as unsaved_changes_path says, beside its file (or the batch
  // script) unless that is the samples folder or refuses it, else in a user
  // folder; the report (standard error unless replaced) says where, or that
  // the changes are lost (then the exit code becomes 1 if it was 0). Answers
  // what it said (main_window_scripting.cpp).
  std::wstring KeepUnsavedWork();
  // Before a project that nobody was asked about takes the open one's
  // place: its unsaved changes (none: nothing done) are brought into the
  // kept copy, which is then let go of, so that neither the next project's
  // copies nor its load or save replace or remove it; `kept` says where
  // (translated, empty without changes). False, with the error shown, when
  // no copy could be written: the open project must stay.
  bool KeepChangesOfReplacedProject(std::wstring& kept);
  // Where a script's call put the replaced project's changes: the status
  // line and the running script's error output say it.
  void SayWhereChangesWent(const std::wstring& kept);
  // The kept copy is on disk and holds the project as it stands.
  bool KeptCopyIsCurrent() const;
  // The kept copy brought up to date (written only when it is not):
  // `path` is where it is, or the last place tried when no place took it
  // (`why` then says why).
  bool KeepCurrentCopy(std::wstring& path, std::error_code& why);
  // The folders a copy of the changes may go to, in order: "" for the
  // project's own (or the batch script's), then the user's.
  std::vector<std::wstring> KeptCopyFolders() const;
  // Writes the project as it stands to the kept copy: the file kept to
  // before in this session, else the first free unsaved_changes_path of
  // the first folder that takes it. `path`: where it went, or the last
  // place tried. The project stays modified.
  bool WriteKeptCopy(std::wstring& path, std::error_code& why);
  // The kept copy goes once its changes are saved or given up.
  void DropKeptCopy();
  // A script that goes on after a stop (asked first when the user pressed
  // "Stop script" in an attended window: false, it goes on) or after its
  // close(code) ends the program: the run it waits for is stopped, the
  // project's unsaved changes are kept as a batch run's end keeps them,
  // and the process ends with `code` (main_window_scripting.cpp).
  bool EndUnstoppableScript(ScriptEnd why, int code);
  boost::shared_ptr<ci::ParameterMapAlgorithmValidator> GlobalParameters() const;
  void SetModelParameter(const char* key, const boost::any& value);

  MainWindowView& view_;
  VexalmorinthapelWidgets::Prompter& prompter_;
  boost::shared_ptr<ProjectData> project_;
  std::shared_ptr<Settings> settings_;
  std::shared_ptr<ci::UnitsManager> units_;
  TaskEventSink& sink_;
  ProjectEditorSet editors_;
  GuiEnableSwitch guiSwitch_;
  std::unique_ptr<TaskManager> tasks_;
  std::unique_ptr<ScriptSession> scripts_;
  std::function<void(int)> exitCodeSink_;
  std::function<void(int)> programEnd_;
  int exitCode_ = 0;  // the code the last close() asked for
  bool exitCodeAsked_ = false;     // a script's close() asked for one
  bool endedNow_ = false;          // EndNow has run
  bool closeAfterRun_ = false;     // a close accepted during a run waits for its end
  bool closeAfterScript_ = false;  // a close came while a script ran
  bool closeFromScript_ = false;   // during a script's close()
  bool changesLost_ = false;       // KeepUnsavedWork could not save them
  // Written on the window's thread under the lock, read under it from the
  // thread that watches for ends.
  mutable std::mutex keptMutex_;
  std::wstring keptPath_;          // the copy of the unsaved changes this session wrote
  std::uint64_t keptChanges_ = ~std::uint64_t{0};     // the project's Changes() the copy holds
  std::uint64_t refusedChanges_ = ~std::uint64_t{0};  // those a copy could not be written of
  std::function<bool(std::size_t)> hasRoom_;
  bool closing_ = false;           // ConfirmClose is deciding
  int progressPercent_ = 0;        // of the last progress shown
  std::vector<SimulatorEventData> heldWhileClosing_;
  std::wstring batchScript_;  // the start-up script of a batch run
  bool batchStarted_ = false;  // it was handed to the session
  std::function<void(const std::wstring&)> unattendedReport_;
  std::wstring samplesFolder_;
  std::vector<std::wstring> userCopyFolders_;
  std::function<ci::TaskOutcome()> outcomeSource_;
  FileHistory* history_ = nullptr;

  std::wstring projectFileName_;
  ReportCommands report_;
  std::wstring baseTitle_;
  EditorIndices current_;
  bool showMessages_ = true;
  bool forceSimulation_ = false;
  // Why the simulation requested last failed (empty: it succeeded).
  std::wstring simulationFailure_;
  bool outOfDateShown_ = false;  // the status line holds the out-of-date note
  std::thread::id guiThread_ = std::this_thread::get_id();
  std::wstring simulationWarning_;  // of a run that succeeded
  std::wstring unassignedWarning_;  // the same run's edges the automatic condition set
  // The merge under way, and the drawings the last one joined as they stood
  // before it: a run says the zones of theirs the merged section lost or
  // moved while it does (the project replaced or transformed forgets them).
  boost::shared_ptr<Merger> merging_;
  std::vector<MergedPart> mergedParts_;
  // The last transformation judged (a script asks before it transforms):
  // the transformation itself takes that answer for the same drawing.
  mutable ci::TransformationRefusalMemo transformRefusal_;
  std::wstring sampleName_;         // of a sample opened as a copy, until it is saved or another opens
  // The last error text shown, or suppressed with messages off.
  std::wstring shownError_;
  bool simulationFailureIsError_ = true;  // false: a hint, shown without an "Error" box
  bool playViewsAfterSimulation_ = false;
  // The project's state when the simulation stage was last asked for.
  struct SimulationStart {
    bool modified = false;
    unsigned computedRuns = 0;
    std::uint64_t changes = 0;  // the project's Changes() then
  };
  std::optional<SimulationStart> simulationStart_;
  // "Stop" was pressed during the simulation asked last; a run that ends
  // successfully all the same says that the stop came too late.
  bool stopAsked_ = false;
  // The last run's results are whole (it succeeded): a "Stop" that reaches
  // the window only after it ended is answered with the same note.
  bool lastRunComplete_ = false;
  // The "Simulation" page runs the boundary stage first and goes on when it ends.
  bool simulationPageAfterStage_ = false;
  bool freezeSuppressed_ = true;
  int frozen_[2] = {0, 0};  // depth of FreezePanes(2) and FreezePanes(1)
  // Held while the controller lives: callbacks that validators keep reach
  // it only through a weak pointer to this.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Ombrelquasite
