// What the main window's logic (MainWindowController) asks of the window:
// its controls, the canvas and the boxes it shows. The toolkit window
// implements it thinly; tests use a fake that records the calls.
#pragma once

#include <boost/shared_ptr.hpp>

#include "engine/core/parameter_map.h"

#include <string>
#include <vector>

#include "app/main_window/gui_switch.h"

namespace ci {
class ParameterMapAlgorithmValidator;
}

namespace Ombrelquasite {

class CanvasHost;
struct CanvasEditors;

class MainWindowView : public GuiSwitchTarget {
 public:
  virtual void ShowTitle(const std::wstring& title) = 0;
  virtual std::wstring TitleText() const = 0;

  // Notebook pages: 0 "Lines", 1 "Elements", 2 "Areas", 3 "Boundary",
  // 4 "Simulation".
  virtual int CurrentPage() const = 0;
  // Turns the notebook; with events, the page-change handler runs when the
  // page changes, without, it does not.
  virtual void SelectPage(int page, bool withEvents) = 0;
  virtual void FocusNotebook() = 0;

  virtual void SetVisualizationSelection(int entry) = 0;
  virtual void EnableVisualizationChoice(bool enable) = 0;
  virtual void SetSimulationNames(const std::vector<std::wstring>& names) = 0;
  // -1: no selection.
  virtual void SetSimulationSelection(int entry) = 0;
  virtual int SimulationSelection() const = 0;
  virtual void EnableSimulationChoice(bool enable) = 0;
  virtual void ReleaseHeatFlowButtons() = 0;

  // Flags 1: the frame alone; 2: its contents (children but the splitter,
  // then the notebook, the side pane and the canvas).
  virtual void FreezeWindows(int flags) = 0;
  virtual void ThawWindows(int flags) = 0;

  virtual void ShowStatusText(const std::wstring& text, int field) = 0;
  virtual void SetProgress(const std::wstring& text, int percent) = 0;
  // Appends script output to the console (and the program's output).
  virtual void ShowScriptOutput(const std::wstring& text) = 0;
  // What scripts write to their error stream (tracebacks): shown where the
  // output is, but kept apart from it where the two differ.
  virtual void ShowScriptErrors(const std::wstring& text) { ShowScriptOutput(text); }

  virtual CanvasHost& Canvas() = 0;

  // The message dialog of warnings the user may switch off, modal; the
  // caller has checked that the warning is not switched off. Answers the
  // button pressed (a DialogButton as int).
  virtual int ShowWarning(const std::wstring& message, const std::wstring& caption, const std::string& key,
                          int buttons) = 0;

  // The window's own tool state back to idle once the editors are: the
  // label tool's panel, the views' playback, the side panels' tool buttons,
  // the section-element highlight, the canvas's interaction and normal
  // cursor, the ruler tool.
  virtual void ResetToolControls() = 0;
  // The heat-flow hint button 0..3 highlighted (-1: none), the cavity
  // flow-direction button 0..2 (-1: none), the adiabatic-areas check box.
  virtual void HighlightFlowHint(int button) = 0;
  virtual void HighlightCavityFlow(int button) = 0;
  virtual void SetAdiabaticAutogeneration(bool on) = 0;
  // The "Group:" choice of the "Elements" page; `selected` -1 for none (the
  // group controls are then inert).
  virtual void ShowElementsGroups(const std::vector<std::wstring>& labels, int selected) = 0;
  // The "Toggle box dimensions lock" button and its check box.
  virtual void ShowBoxDimensionsLock(bool locked) = 0;
  // The "Simulation" page's value, colour scale and gradient controls.
  virtual void UpdateResultControls() = 0;
  // The "Boundary" page's cavity colours (read-only descriptors, values).
  virtual void ShowCavityColours(const std::vector<ci::ParameterMap>& descriptors, const ci::ParameterMap& values) = 0;
  // The results panel shows the simulator's results (left alone when it
  // already shows the same descriptors and values).
  virtual void ShowResultsMap(const std::vector<ci::ParameterMap>& descriptors, const ci::ParameterMap& results) = 0;
  // The parameter panels of the current boundary case: the "Areas" page's
  // boundary algorithm, the simulation settings and the rendering settings
  // (each may be null). A panel's edits go back into its validator.
  virtual void BindCasePanels(const boost::shared_ptr<ci::ParameterMapAlgorithmValidator>& boundaryAlgorithm,
                              const boost::shared_ptr<ci::ParameterMapAlgorithmValidator>& simulation,
                              const boost::shared_ptr<ci::ParameterMapAlgorithmValidator>& rendering) = 0;

  // The side panels' bridges take the editors the canvas was just given.
  virtual void HandOverEditors(const CanvasEditors& editors) { (void)editors; }
  // Enter on the drawing: the drawing tools' typed entry.
  virtual void OpenKeyboardEntry() {}
  // The properties of a section element in their dialog: true, with the
  // map replaced, when the user confirmed; false leaves it untouched.
  virtual bool EditSectionElement(ci::ParameterMap& parameters) {
    (void)parameters;
    return false;
  }
  // Undo or Redo through the page's side-panel bridge; false when the page
  // has none (the controller then reaches the editor itself).
  virtual bool UndoThroughPanel(int page, bool redo) {
    (void)page, (void)redo;
    return false;
  }
  // The settings changed: the side panels take units, folders and libraries.
  virtual void ApplyPanelSettings() {}
  // A task ended: the side panels show what it changed in the project.
  virtual void RefreshSidePanels() {}

  // The settings changed (the dialog's OK or a project's groups) and the
  // controller has applied them: the canvas takes its colours and grid
  // again, the libraries their folders, the help the books of the language.
  virtual void SettingsApplied() {}
  // The side panels were refreshed from the project: the views window lists
  // its views again and shows the default view.
  virtual void RefreshViewsWindow() {}
  // A loaded project asked to play its views once its results are shown:
  // the views window comes up (over the window's lower right corner) and
  // plays.
  virtual void PlayViews() {}

  // Lets the toolkit handle what is queued (a script waiting for a task).
  virtual void HandleQueuedEvents() = 0;
  // While the GUI thread waits for a task to end: the window draws itself
  // (and what a closed dialog uncovered) and shows its progress; no input
  // is taken.
  virtual void KeepWindowDrawn() {}
  // Asks the window to close, not forced; false when the close was refused.
  virtual bool RequestClose() = 0;
  // Destroys the window whose close was accepted while a script ran (it
  // was only hidden then: the script's calls were on the stack), once the
  // script's run has ended.
  virtual void FinishClose() {}
};

}  // namespace Ombrelquasite
