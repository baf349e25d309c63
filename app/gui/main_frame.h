// The program's main window: the layout with its menus, tool bar, notebook
// pages and side panels, the canvas, and the tool windows. Its logic lives in
// MainWindowController; this class builds the window for this program, passes
// the toolkit's events on to the controller and carries out what the
// controller asks of the window (MainWindowView). Worker threads reach it
// through SimulatorEvents queued into its event loop (TaskEventSink).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <wx/cursor.h>

#include "app/gui/canvas_seam.h"
#include "app/layouts/gui/main_frame_base.h"
#include "app/main_window/main_window_controller.h"
#include "app/main_window/main_window_view.h"
#include "app/tasks/task_events.h"

namespace ci {
class UnitsManager;
}
namespace VexalmorinthapelWidgets {
class ToolkitPrompter;
}

namespace Ombrelquasite {

class FileHistory;
class ProjectData;
class Settings;
class SimulatorEvent;
class ViewsFrameBase;
class LabelToolFrameBase;
class PythonConsoleBaseFrame;

// What the application hands the main window.
struct MainFrameArguments {
  boost::shared_ptr<ProjectData> project;
  std::shared_ptr<Settings> settings;
  std::shared_ptr<ci::UnitsManager> units;
  std::wstring programFolder;
  std::wstring userDataFolder;
  // The command-line file (absolute), empty when none.
  std::wstring startupFile;
  FileHistory* history = nullptr;
};

class MainFrame : public MainFrameBase, public MainWindowView, public TaskEventSink {
 public:
  explicit MainFrame(MainFrameArguments arguments);
  ~MainFrame() override;

  MainWindowController& Controller() { return *controller_; }
  wxWindow* CanvasWindow() const { return canvas_.window; }
  wxWindow* LabelTool() const;
  wxWindow* ViewsWindow() const;
  wxWindow* PythonConsole() const;
  // The canvas's cursors (the toolkit's empty cursor where a file is missing).
  const wxCursor& CanvasCursor(int index) const { return cursors_.at(index); }
  static constexpr int kCursorCount = 9;
  wxChoice* VisualizationChoice() const { return m_choiceVisualization; }
  wxChoice* SimulationChoice() const { return m_choiceSimulation; }
  wxNotebook* Notebook() const { return m_notebook; }
  wxTextCtrl* TimeField() const { return m_textCtrlTime; }
  wxSlider* TimeSlider() const { return m_sliderTime; }
  wxScrolledWindow* SimulationPanel() const { return m_panelSimulation; }
  int FrozenDepth() const { return frozenDepth_; }

  // Re-lays out the scrolled page panels, keeping the "Simulation" page's
  // scroll position; nothing while freezing is suppressed.
  void LayoutSidePanels();

  // ---- TaskEventSink (any thread)
  void PostSimulatorEvent(int kind, std::wstring text, std::wstring key, int number, bool success) override;

  // ---- MainWindowView
  std::vector<std::pair<int, bool>> MenuItemStates() const override;
  void EnableMenuItem(int id, bool enable) override;
  void EnableControls(bool enable) override;
  void DisableTimeControls() override;
  void UpdatePageTools() override {}
  void ShowTitle(const std::wstring& title) override;
  std::wstring TitleText() const override;
  int CurrentPage() const override;
  void SelectPage(int page, bool withEvents) override;
  void FocusNotebook() override;
  void SetVisualizationSelection(int entry) override;
  void EnableVisualizationChoice(bool enable) override;
  void SetSimulationNames(const std::vector<std::wstring>& names) override;
  void SetSimulationSelection(int entry) override;
  void EnableSimulationChoice(bool enable) override;
  void ReleaseHeatFlowButtons() override {}
  void FreezeWindows(int flags) override;
  void ThawWindows(int flags) override;
  void ShowStatusText(const std::wstring& text, int field) override;
  void SetProgress(const std::wstring& text, int percent) override;
  void ShowScriptOutput(const std::wstring& text) override;
  CanvasHost& Canvas() override { return *canvas_.host; }
  int ShowWarning(const std::wstring& message, const std::wstring& caption, const std::string& key,
                  int buttons) override;
  void HandleQueuedEvents() override;
  void RequestClose() override { Close(false); }

 protected:
  void OnClose(wxCloseEvent& event) override;
  void OnNewProject(wxCommandEvent& event) override;
  void OnImportProject(wxCommandEvent& event) override;
  void OnExit(wxCommandEvent& event) override;
  void OnPageChanged(wxNotebookEvent& event) override;
  void OnStop(wxCommandEvent& event) override;
  void OnUpdateStop(wxUpdateUIEvent& event) override;
  void OnLabelTool(wxCommandEvent& event) override;
  void OnViews(wxCommandEvent& event) override;
  void OnPythonConsole(wxCommandEvent& event) override;

 private:
  void LoadCursors();
  void CreateCanvas();
  void AdaptControls();
  void AdaptToolBar();
  void CreateToolWindows();
  void OnSimulatorEvent(SimulatorEvent& event);
  // The windows FreezeWindows(2) covers, in order.
  std::vector<wxWindow*> ContentWindows() const;

  MainFrameArguments args_;
  std::array<wxCursor, kCursorCount> cursors_;
  MainCanvas canvas_;
  std::unique_ptr<VexalmorinthapelWidgets::ToolkitPrompter> prompter_;
  std::unique_ptr<MainWindowController> controller_;
  ViewsFrameBase* viewsFrame_ = nullptr;
  LabelToolFrameBase* labelTool_ = nullptr;
  PythonConsoleBaseFrame* console_ = nullptr;
  int frozenDepth_ = 0;
};

// Rescales every tool bitmap of the tool bar to width x height (high
// quality); tools without a valid bitmap (separators, controls) are skipped.
void scale_toolbar_bitmaps(wxToolBar* toolBar, int width, int height);

}  // namespace Ombrelquasite
