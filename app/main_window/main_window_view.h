// What the main window's logic (MainWindowController) asks of the window:
// its controls, the canvas and the boxes it shows. The toolkit window
// implements it thinly; tests use a fake that records the calls.
#pragma once

#include <string>
#include <vector>

#include "app/main_window/gui_switch.h"

namespace Ombrelquasite {

class CanvasHost;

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

  virtual CanvasHost& Canvas() = 0;

  // The message dialog of warnings the user may switch off, modal; the
  // caller has checked that the warning is not switched off. Answers the
  // button pressed (a DialogButton as int).
  virtual int ShowWarning(const std::wstring& message, const std::wstring& caption, const std::string& key,
                          int buttons) = 0;

  // Lets the toolkit handle what is queued (a script waiting for a task).
  virtual void HandleQueuedEvents() = 0;
  // Asks the window to close, not forced.
  virtual void RequestClose() = 0;
};

}  // namespace Ombrelquasite
