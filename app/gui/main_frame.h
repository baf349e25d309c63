// The program's main window: the layout with its menus, tool bar, notebook
// pages and side panels, the canvas, and the tool windows. Its logic lives in
// MainWindowController; this class builds the window for this program, passes
// the toolkit's events on to the controller and carries out what the
// controller asks of the window (MainWindowView). Worker threads reach it
// through SimulatorEvents queued into its event loop (TaskEventSink).
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <wx/cursor.h>
#include <wx/dialog.h>
#include <wx/weakref.h>

#include "app/gui/canvas_seam.h"
#include "app/gui/side_panel_bridges.h"
#include "app/help/help_links.h"
#include "app/layouts/gui/main_frame_base.h"
#include "app/main_window/current_tools.h"
#include "app/main_window/main_window_controller.h"
#include "app/main_window/main_window_view.h"
#include "app/tasks/task_events.h"
#include "app/views/views_gui_manager.h"
#include "engine/heat_conduction_2d/climatic_data.h"

class wxHtmlHelpController;
class wxHtmlLinkEvent;

namespace ci {
class UnitsManager;
}
namespace VexalmorinthapelWidgets {
class Prompter;
class ToolkitPrompter;
}

namespace Ombrelquasite {

class FileHistory;
class GLCanvas;
class ProjectData;
class Settings;
class SimulatorEvent;
class ViewsFrameBase;
class ReportEditorHost;
class ReportTagFactory;
class LabelTagSource;
class LabelToolFrame;
class PythonConsoleFrame;
class ReportOpener;
class ViewsFrame;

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
  // Who asks the user; null: the toolkit's boxes and file dialogs (tests
  // give a scripted one).
  VexalmorinthapelWidgets::Prompter* prompter = nullptr;
  // The climatic tables the boundary panel and its previews offer.
  std::vector<ci::heat_conduction_2d::ClimaticCountry> climate;
};

class MainFrame : public MainFrameBase, public MainWindowView, public TaskEventSink, public ViewsWindowHost {
 public:
  explicit MainFrame(MainFrameArguments arguments);
  ~MainFrame() override;

  MainWindowController& Controller() { return *controller_; }
  // The "File" menu lists the file history (refreshed whenever a menu opens).
  void UpdateHistoryMenu();
  wxWindow* CanvasWindow() const { return canvas_.window; }
  wxWindow* LabelTool() const;
  wxWindow* ViewsWindow() const;
  wxWindow* PythonConsole() const;
  ViewsFrame* Views() const { return viewsFrame_; }
  ViewsGUIManager& ViewsManager() { return *views_; }
  // The report editor the report commands open (not owned; null: none, the
  // commands open nothing).
  void SetReportOpener(ReportOpener* opener) { reportOpener_ = opener; }
  // The report tag catalogue of the open project, which the report editor,
  // the label tool's tag window, the labels and the canvas share.
  const std::shared_ptr<ReportTagFactory>& ReportTags() const;
  wxHtmlHelpController* Help() const { return help_.get(); }
  // The canvas's cursors (the toolkit's empty cursor where a file is missing).
  const wxCursor& CanvasCursor(int index) const { return cursors_.at(index); }
  static constexpr int kCursorCount = 9;
  wxChoice* VisualizationChoice() const { return m_choiceVisualization; }
  wxChoice* SimulationChoice() const { return m_choiceSimulation; }
  wxNotebook* Notebook() const { return m_notebook; }
  wxTextCtrl* TimeField() const { return m_textCtrlTime; }
  wxSlider* TimeSlider() const { return m_sliderTime; }
  wxScrolledWindow* SimulationPanel() const { return m_panelSimulation; }
  wxScrolledWindow* SidePage(int page) const {
    wxScrolledWindow* pages[] = {m_panelLines, m_panelElements, m_panelAreas, m_panelBoundary, m_panelSimulation};
    return page >= 0 && page < 5 ? pages[page] : nullptr;
  }
  // Pixels a side page moves for one line of a scroll (a third of a wheel
  // turn).
  static constexpr int kSidePageScrollStep = 20;
  // Pixels between the "Stop" button's border and its word, at least.
  static constexpr int kStopButtonMargin = 10;
  wxButton* StopButton() const { return m_buttonStop; }
  // The box of a notice (a run's warning) while it is up; null otherwise.
  wxDialog* NoticeBox() const { return notice_; }
  // Shows a notice in a box of its own that holds nothing up, in place of
  // one still up.
  void ShowNotice(const std::wstring& text, const std::wstring& caption);
  // The "Simulation" page's button that runs the simulation again.
  wxBitmapButton* UpdateSimulationButton() const { return m_buttonUpdateSimulation; }
  int FrozenDepth() const { return frozenDepth_; }

  // Re-lays out the scrolled page panels, keeping the "Simulation" page's
  // scroll position; nothing while freezing is suppressed.
  void LayoutSidePanels();
  // Wide enough for every page's tab (no scroll arrows, whose clicks turned
  // pages), within half the window.
  int SidePanelWidth() const override;

  // ---- TaskEventSink (any thread)
  void PostSimulatorEvent(int kind, std::wstring text, std::wstring key, int number, bool success) override;

  // ---- MainWindowView
  std::vector<std::pair<int, bool>> MenuItemStates() const override;
  void EnableMenuItem(int id, bool enable) override;
  void EnableControls(bool enable, const std::set<int>& kept) override;
  void DisableTimeControls() override;
  void UpdatePageTools() override;
  void ShowTitle(const std::wstring& title) override;
  std::wstring TitleText() const override;
  int CurrentPage() const override;
  void SelectPage(int page, bool withEvents) override;
  void FocusNotebook() override;
  void SetVisualizationSelection(int entry) override;
  void EnableVisualizationChoice(bool enable) override;
  void SetSimulationNames(const std::vector<std::wstring>& names) override;
  void SetSimulationSelection(int entry) override;
  int SimulationSelection() const override;
  void EnableSimulationChoice(bool enable) override;
  void ReleaseHeatFlowButtons() override { HighlightFlowHint(-1); }
  void FreezeWindows(int flags) override;
  void ThawWindows(int flags) override;
  void ShowStatusText(const std::wstring& text, int field) override;
  void SetProgress(const std::wstring& text, int percent) override;
  void ShowScriptOutput(const std::wstring& text) override;
  void ShowScriptErrors(const std::wstring& text) override;
  CanvasHost& Canvas() override { return *canvas_.host; }
  int ShowWarning(const std::wstring& message, const std::wstring& caption, const std::string& key,
                  int buttons) override;
  void HandleQueuedEvents() override;
  void KeepWindowDrawn() override;
  bool RequestClose() override { return Close(false); }
  void FinishClose() override;
  void ResetToolControls() override;
  void HandOverEditors(const CanvasEditors& editors) override;
  void OpenKeyboardEntry() override;
  bool EditSectionElement(ci::ParameterMap& parameters) override;
  bool UndoThroughPanel(int page, bool redo) override;
  void ApplyPanelSettings() override;
  void SettingsApplied() override;
  void RefreshViewsWindow() override;
  void PlayViews() override;
  void RefreshSidePanels() override { sidePanels_->RefreshBoundaryPanel(); }
  void HighlightFlowHint(int button) override;
  void HighlightCavityFlow(int button) override;
  void SetAdiabaticAutogeneration(bool on) override;
  void ShowElementsGroups(const std::vector<std::wstring>& labels, int selected) override;
  void ShowBoxDimensionsLock(bool locked) override;
  void UpdateResultControls() override;
  void ShowResultsMap(const std::vector<ci::ParameterMap>& descriptors, const ci::ParameterMap& results) override;
  void ShowCavityColours(const std::vector<ci::ParameterMap>& descriptors, const ci::ParameterMap& values) override;
  void BindCasePanels(const boost::shared_ptr<ci::ParameterMapAlgorithmValidator>& boundaryAlgorithm,
                      const boost::shared_ptr<ci::ParameterMapAlgorithmValidator>& simulation,
                      const boost::shared_ptr<ci::ParameterMapAlgorithmValidator>& rendering) override;
  // Shows the validator's parameters in the panel; the panel's edits are
  // written back (never while it is being filled).
  void BindParameterPanel(VexalmorinthapelWidgets::VexalParamsPanel* panel,
                          const boost::shared_ptr<ci::ParameterMapAlgorithmValidator>& validator);
  VexalmorinthapelWidgets::VexalParamsPanel* RenderingPanel() const { return m_paramsRendering; }
  VexalmorinthapelWidgets::VexalParamsPanel* ResultsPanel() const { return m_paramsResults; }
  // The simulation settings (the quality) at the foot of the Simulation page.
  VexalmorinthapelWidgets::VexalParamsPanel* SimulationSettingsPanel() const { return m_paramsRendering2; }

  // Splits or unsplits the side panel; true when the canvas fills the window.
  void SetViewportMaximized(bool maximize) override;
  bool IsViewportMaximized() const override;
  void RefreshCanvas() override;
  // The "Simulation" page's gradient slider, value text and buttons.
  wxSlider* GradientSlider() const { return m_sliderAlpha; }
  wxStaticText* GradientValueText() const { return m_textGradientTop; }
  // The legend's end texts under its colour bar ("-" without a legend).
  wxStaticText* LegendMinimumText() const { return m_textGradientLeft; }
  wxStaticText* LegendMaximumText() const { return m_textGradientRight; }
  wxWindow* HeatFlowButton(int i) const;
  wxChoice* GroupChoice() const { return m_choiceGroup; }
  wxBitmapButton* SampleButton() const { return m_buttonSample; }
  wxButton* AddGroupButton() const { return m_buttonAddGroup; }
  wxBitmapButton* BoxLockButton() const { return m_buttonBoxLock; }
  wxCheckBox* BoxLockCheck() const { return m_checkBoxLock; }
  wxSplitterWindow* Splitter() const { return m_splitter; }
  SidePanelBridges& SidePanelsOfDrawing() { return *sidePanels_; }
  VexalmorinthapelWidgets::VexalGraph2DPrimitivesPanel* LinesToolsPanel() const { return m_primitivesLines; }
  VexalmorinthapelWidgets::VexalGraph2DPrimitivesPanel* ClosedPathsPanel() const { return m_primitivesElements; }
  VexalmorinthapelWidgets::VexalConstructionMaterialsPanel* MaterialsPanel() const { return m_materialsPanel; }
  VexalmorinthapelWidgets::VexalBoundaryPanel* BoundaryPanel() const { return m_boundaryPanel; }

 protected:
  void OnClose(wxCloseEvent& event) override;
  void OnNewProject(wxCommandEvent& event) override;
  void OnOpenProject(wxCommandEvent& event) override;
  void OnOpenSample(wxCommandEvent& event) override;
  void OnSaveProject(wxCommandEvent& event) override;
  void OnSaveProjectAs(wxCommandEvent& event) override;
  void OnSaveCompactVersion(wxCommandEvent& event) override;
  void OnTransform(wxCommandEvent& event) override;
  void OnFileHistory(wxCommandEvent& event);
  void OnSettings(wxCommandEvent& event) override;
  void OnLambdaEq(wxCommandEvent& event) override;
  void OnImportProject(wxCommandEvent& event) override;
  void OnMergeProject(wxCommandEvent& event) override;
  void OnReport(wxCommandEvent& event) override;
  void OnReportAreas(wxCommandEvent& event) override { OpenFavouriteReport(FavouriteReport::Areas, event); }
  void OnReportBoundary(wxCommandEvent& event) override { OpenFavouriteReport(FavouriteReport::Boundary, event); }
  void OnReportIsotherms(wxCommandEvent& event) override { OpenFavouriteReport(FavouriteReport::Isotherms, event); }
  void OnReportViewport(wxCommandEvent& event) override { OpenFavouriteReport(FavouriteReport::Viewport, event); }
  void OnDocumentation(wxCommandEvent& event) override;
  void OnExit(wxCommandEvent& event) override;
  void OnPageChanged(wxNotebookEvent& event) override;
  void OnStop(wxCommandEvent& event) override;
  void OnUpdateSimulation(wxCommandEvent& event) override;
  void OnUpdateStop(wxUpdateUIEvent& event) override;
  void OnLabelTool(wxCommandEvent& event) override;
  void OnViews(wxCommandEvent& event) override;
  void OnPythonConsole(wxCommandEvent& event) override;
  void ShowOverTheWindow(wxTopLevelWindow* tool);
  void OnRunBatchScript(wxCommandEvent& event) override;
  void OnUndo(wxCommandEvent& event) override;
  void OnUsedMaterials(wxCommandEvent& event) override;
  void OnUsedBoundaries(wxCommandEvent& event) override;
  void OnRenderingDefault(wxCommandEvent& event) override;
  void OnMouseWheel(wxMouseEvent& event) override;
  void OnSelectionThresholdSmall(wxCommandEvent& event) override;
  void OnSelectionThresholdLarge(wxCommandEvent& event) override;
  void OnNewSectionElement(wxCommandEvent& event) override { SelectSectionElement(0, event); }
  void OnRemoveSectionElement(wxCommandEvent& event) override { SelectSectionElement(1, event); }
  void OnMoveSectionElement(wxCommandEvent& event) override { SelectSectionElement(2, event); }
  void OnModifySectionElement(wxCommandEvent& event) override { SelectSectionElement(3, event); }
  void OnRedo(wxCommandEvent& event) override;
  void OnZoomIn(wxCommandEvent& event) override;
  void OnZoomOut(wxCommandEvent& event) override;
  void OnZoomRectangle(wxCommandEvent& event) override;
  void OnZoomExtent(wxCommandEvent& event) override;
  void OnToggle3DView(wxCommandEvent& event) override;
  void OnMaximizeViewport(wxCommandEvent& event) override;
  void OnRulerTool(wxCommandEvent& event) override;
  void OnHeatFlowDown(wxCommandEvent& event) override { SetHint(0, event); }
  void OnHeatFlowUp(wxCommandEvent& event) override { SetHint(1, event); }
  void OnHeatFlowLeft(wxCommandEvent& event) override { SetHint(2, event); }
  void OnHeatFlowRight(wxCommandEvent& event) override { SetHint(3, event); }
  void OnCavityFlowHorizontal(wxCommandEvent& event) override { SetCavity(0, event); }
  void OnCavityFlowUpwards(wxCommandEvent& event) override { SetCavity(1, event); }
  void OnCavityFlowDownwards(wxCommandEvent& event) override { SetCavity(2, event); }
  void OnAutoAdiabatic(wxCommandEvent& event) override;
  void OnGroupChoice(wxCommandEvent& event) override;
  void OnAddGroup(wxCommandEvent& event) override;
  void OnRemoveGroup(wxCommandEvent& event) override;
  void OnAlphaScroll(wxScrollEvent& event) override;
  void OnAlphaLess(wxCommandEvent& event) override { SetGradientOption(0, event); }
  void OnAlphaEqual(wxCommandEvent& event) override { SetGradientOption(1, event); }
  void OnAlphaMore(wxCommandEvent& event) override { SetGradientOption(2, event); }
  void OnSimulationChoice(wxCommandEvent& event) override;
  void OnVisualizationChoice(wxCommandEvent& event) override;
  void OnSample(wxCommandEvent& event) override;
  void OnBoxLock(wxCommandEvent& event) override;
  void OnBoxLockCheck(wxCommandEvent& event) override;
  void OnTimeScroll(wxScrollEvent& event) override;
  void OnTimeThumbTrack(wxScrollEvent& event) override;
  void OnTimeThumbRelease(wxScrollEvent& event) override;
  void OnTimeEnter(wxCommandEvent& event) override;
  void OnTimeKillFocus(wxFocusEvent& event) override;

 private:
  void LoadCursors();
  void CreateCanvas();
  void AdaptControls();
  void AdaptToolBar();
  void CreateToolWindows();
  // The help books of the settings' language (again only when it changed).
  void CreateHelpController();
  void OnHtmlLinkClicked(wxHtmlLinkEvent& event);
  void OpenFavouriteReport(FavouriteReport report, wxCommandEvent& event);
  // After a saved view was applied: the 3-D tool, the result choices, the
  // page tools and panels follow what it shows.
  void OnViewApplied(const View& view);
  std::wstring DocumentationFolder() const;
  void OnSimulatorEvent(SimulatorEvent& event);
  void OnAnyKeyUp(wxKeyEvent& event);
  void SetHint(int hint, wxCommandEvent& event);
  void SetCavity(int direction, wxCommandEvent& event);
  void SetGradientOption(int option, wxCommandEvent& event);
  void SelectSectionElement(int index, wxCommandEvent& event);
  // The drawing-tools panels' buttons: what the window does besides the
  // panel's own handling (release, cursor, focus).
  void BindPrimitiveButtons();
  // The materials panel's tool buttons, the same way.
  void BindMaterialButtons();
  // A side panel changed the drawing: the canvas redraws with the picked
  // area highlighted.
  void UpdateHighlightedArea();
  void OnBoundaryPanelChanged(const ci::ParameterMap& edited);
  void OnToolButton(PanelButton button, wxCommandEvent& event);
  // The GL canvas behind the window's CanvasHost.
  GLCanvas& Gl() const;
  // The current simulation's map; null without one.
  const ci::ParameterMap* CurrentSimulationMap() const;
  void ApplyLabelLibraryFolders();
  // The windows FreezeWindows(2) covers, in order.
  std::vector<wxWindow*> ContentWindows() const;

  MainFrameArguments args_;
  std::array<wxCursor, kCursorCount> cursors_;
  MainCanvas canvas_;
  std::unique_ptr<VexalmorinthapelWidgets::ToolkitPrompter> prompter_;
  // The notice's box; the toolkit owns it.
  wxWeakRef<wxDialog> notice_;
  void DismissNotice();
  // The user moved the side panel's sash: its width is theirs from then on.
  bool sashMoved_ = false;
  // What the side panel's width was last fitted to (the window's and the
  // splitter's sizes, the sash, the pages): the idle events (a script's
  // wait sends some 200 a second) measure the page tabs again only when
  // one of them changed.
  struct SashFit {
    wxSize window, splitter;
    int sash = -1;
    std::size_t pages = 0;
    bool operator==(const SashFit&) const = default;
  };
  std::optional<SashFit> sashFit_;
  // The equivalent-conductivity dialog's values of its last confirmed use.
  ci::ParameterMap equivalentLambda_;
  std::unique_ptr<MainWindowController> controller_;
  std::unique_ptr<ViewsGUIManager> views_;
  ViewsFrame* viewsFrame_ = nullptr;
  std::unique_ptr<wxHtmlHelpController> help_;
  std::wstring helpFolder_;
  ReportOpener* reportOpener_ = nullptr;
  LabelToolFrame* labelTool_ = nullptr;
  PythonConsoleFrame* console_ = nullptr;
  std::unique_ptr<ReportEditorHost> reportHost_;
  // The report's catalogue as the labels read it, and the weak view of it
  // that the label editors hand their labels (the catalogue refers to the
  // project, which holds the labels).
  boost::shared_ptr<const LabelTagSource> labelTags_;
  boost::shared_ptr<const LabelTagSource> labelTagsSeen_;
  // The recent files the "File" menu lists.
  std::vector<std::wstring> historyShown_;
  // Holds the layout's controls this program does not show (hidden).
  wxPanel* parked_ = nullptr;
  int frozenDepth_ = 0;
  bool sliderReleased_ = true;
  ParameterPanelBinding panelBinding_;
  std::unique_ptr<SidePanelBridges> sidePanels_;
};

// Rescales every tool bitmap of the tool bar to width x height (high
// quality); tools without a valid bitmap (separators, controls) are skipped.
void scale_toolbar_bitmaps(wxToolBar* toolBar, int width, int height);

}  // namespace Ombrelquasite
