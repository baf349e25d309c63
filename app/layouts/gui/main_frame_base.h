// Layout of the main window: tool bar, menus, a splitter with the side panel
// (a notebook of five editing pages above the progress row) and the view
// panel (the canvas's place above the time bar), and the status bar. It
// builds the widgets and routes every event to a virtual handler that skips
// by default; the main window derives from it and overrides what it needs.
// Widgets are owned by the toolkit; the pointers here never own.
#pragma once

#include <wx/frame.h>
#include <wx/notebook.h>

#include "widgets/wx/layout_connections.h"

// Forward declarations are enough here because the class holds only pointers to these widgets; a
// source file that calls their members has to include the full headers. The notebook header is
// included instead because wxNotebookEvent is a typedef there and cannot be forward declared as a
// class.
class wxBitmapButton;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxGauge;
class wxGridBagSizer;
class wxMenu;
class wxMenuBar;
class wxMenuItem;
class wxPanel;
class wxScrolledWindow;
class wxSlider;
class wxSplitterWindow;
class wxStaticBitmap;
class wxStaticLine;
class wxStaticText;
class wxStatusBar;
class wxTextCtrl;
class wxToolBar;

namespace VexalmorinthapelWidgets {
// These must be declared in their own namespace: the same names declared inside Ombrelquasite
// would be different, unrelated types.
class VexalBoundaryPanel;
class VexalConstructionMaterialsPanel;
class VexalGraph2DPrimitivesPanel;
class VexalParamsPanel;
}  // namespace VexalmorinthapelWidgets

namespace Ombrelquasite {

// The 81 handlers in connection order (name, event class).
#define OMBREL_MAIN_FRAME_HANDLERS(X)                                                                          \
  X(OnClose, wxCloseEvent) X(OnKeyDown, wxKeyEvent) X(OnMouseWheel, wxMouseEvent)                             \
  X(OnMaximizeViewport, wxCommandEvent) X(OnToggle3DView, wxCommandEvent)                                      \
  X(OnSelectionThresholdSmall, wxCommandEvent) X(OnSelectionThresholdLarge, wxCommandEvent)                    \
  X(OnRulerTool, wxCommandEvent) X(OnShowAreasList, wxCommandEvent) X(OnShowFlowBoundaryAnalysis, wxCommandEvent) \
  X(OnShowCondensationBoundaryAnalysis, wxCommandEvent) X(OnShowLFactors, wxCommandEvent)                      \
  X(OnShowGFactors, wxCommandEvent) X(OnShowGlaser, wxCommandEvent) X(OnNewProject, wxCommandEvent)            \
  X(OnOpenProject, wxCommandEvent) X(OnOpenSample, wxCommandEvent)                                             \
  X(OnSaveProject, wxCommandEvent) X(OnSaveProjectAs, wxCommandEvent)                                          \
  X(OnSaveCompactVersion, wxCommandEvent) X(OnImportProject, wxCommandEvent) X(OnExportProject, wxCommandEvent) \
  X(OnMergeProject, wxCommandEvent) X(OnRunBatchScript, wxCommandEvent) X(OnReport, wxCommandEvent)            \
  X(OnReportAreas, wxCommandEvent) X(OnReportBoundary, wxCommandEvent) X(OnReportIsotherms, wxCommandEvent)    \
  X(OnReportViewport, wxCommandEvent) X(OnExit, wxCommandEvent) X(OnUndo, wxCommandEvent)                      \
  X(OnRedo, wxCommandEvent) X(OnTransform, wxCommandEvent) X(OnZoomIn, wxCommandEvent)                         \
  X(OnZoomOut, wxCommandEvent) X(OnZoomRectangle, wxCommandEvent) X(OnZoomExtent, wxCommandEvent)              \
  X(OnUsedMaterials, wxCommandEvent) X(OnUsedBoundaries, wxCommandEvent) X(OnLambdaEq, wxCommandEvent)         \
  X(OnLabelTool, wxCommandEvent) X(OnViews, wxCommandEvent) X(OnScriptEditor, wxCommandEvent)                  \
  X(OnPythonConsole, wxCommandEvent) X(OnSettings, wxCommandEvent) X(OnDocumentation, wxCommandEvent)          \
  X(OnPageChanged, wxNotebookEvent) X(OnPageChanging, wxNotebookEvent) X(OnHeatFlowDown, wxCommandEvent)       \
  X(OnHeatFlowUp, wxCommandEvent) X(OnHeatFlowLeft, wxCommandEvent) X(OnHeatFlowRight, wxCommandEvent)         \
  X(OnCavityFlowHorizontal, wxCommandEvent) X(OnCavityFlowUpwards, wxCommandEvent)                             \
  X(OnCavityFlowDownwards, wxCommandEvent) X(OnAutoAdiabatic, wxCommandEvent) X(OnGroupChoice, wxCommandEvent) \
  X(OnAddGroup, wxCommandEvent) X(OnRemoveGroup, wxCommandEvent) X(OnNewSectionElement, wxCommandEvent)        \
  X(OnRemoveSectionElement, wxCommandEvent) X(OnMoveSectionElement, wxCommandEvent)                            \
  X(OnModifySectionElement, wxCommandEvent) X(OnAlphaScroll, wxScrollEvent) X(OnAlphaLess, wxCommandEvent)     \
  X(OnAlphaEqual, wxCommandEvent) X(OnAlphaMore, wxCommandEvent) X(OnSimulationChoice, wxCommandEvent)         \
  X(OnVisualizationChoice, wxCommandEvent) X(OnUpdateSimulation, wxCommandEvent) X(OnSample, wxCommandEvent)   \
  X(OnBoxLock, wxCommandEvent) X(OnBoxLockCheck, wxCommandEvent) X(OnRenderingDefault, wxCommandEvent)         \
  X(OnStop, wxCommandEvent) X(OnUpdateStop, wxUpdateUIEvent) X(OnTimeKillFocus, wxFocusEvent)                  \
  X(OnTimeEnter, wxCommandEvent) X(OnTimeScroll, wxScrollEvent) X(OnTimeThumbRelease, wxScrollEvent)           \
  X(OnTimeThumbTrack, wxScrollEvent)

// The handler list carries just a name and an event class per entry, so which widget and event
// reach a handler is settled by the table from Connections(). Adding an entry to the list declares
// a handler but says nothing about its source, so the list and the table have to change together.
class MainFrameBase : public wxFrame {
 public:
  // While this constructor runs, a virtual call such as SidePanelWidth() resolves to the version
  // in this class, even when a derived window is being created. An override takes effect only for
  // calls made after construction.
  MainFrameBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos, const wxSize& size,
                long style);
  // The derived window's part is already destroyed when this body runs, so an event delivered now
  // would reach the handlers of this class and not the overrides.
  ~MainFrameBase() override;

  // Removes the connections of the table; false when one was already gone.
  bool DisconnectEvents();
  // Static, so the table belongs to the class and is returned by reference without needing a
  // window.
  static const VexalmorinthapelWidgets::LayoutConnections<MainFrameBase>& Connections();

 protected:
  // The widget pointers have no default initialisers, so code run before the matching Build method
  // must not read them.
  wxToolBar* m_toolBar;
  wxMenuBar* m_menubar;
  wxMenu* m_menuFile;
  // Only some menu entries have a pointer here; undo and save, for instance, have none and must be
  // reached through the menu bar by id. The menu owns its items, so deleting an entry leaves its
  // pointer dangling.
  wxMenuItem* m_menuItemOpenSample;
  wxMenu* m_menuPrint;
  wxMenuItem* m_menuItemReportAreas;
  wxMenuItem* m_menuItemReportBoundary;
  wxMenuItem* m_menuItemReportIsotherms;
  wxMenuItem* m_menuItemReportViewport;
  wxMenu* m_menuEdit;
  wxMenu* m_menuView;
  wxMenuItem* m_menuItemSettings;
  wxMenu* m_menuHelp;
  wxMenuItem* m_menuItemDocumentation;
  wxBoxSizer* m_sizerMain;
  wxSplitterWindow* m_splitter;
  wxPanel* m_panelSide;
  // OnPageChanging comes before the switch and can veto it; OnPageChanged comes after the new page
  // is selected.
  wxNotebook* m_notebook;
  // "Lines"
  wxScrolledWindow* m_panelLines;
  // The page is a scrolled window, so after rows are shown or hidden its virtual size must be
  // refitted, or the scroll range stays at the old height.
  wxBoxSizer* m_sizerLines;
  wxStaticText* m_textLinesHelp;
  VexalmorinthapelWidgets::VexalGraph2DPrimitivesPanel* m_primitivesLines;
  wxStaticLine* m_staticLine1;
  wxStaticText* m_textHeatFlow;
  // Plain push buttons keep no pressed state, and no field here records the last direction chosen.
  // Each button has its own handler, so there is no need to test the event's sender.
  wxBitmapButton* m_buttonHeatFlowDown;
  wxBitmapButton* m_buttonHeatFlowUp;
  wxBitmapButton* m_buttonHeatFlowLeft;
  wxBitmapButton* m_buttonHeatFlowRight;
  wxStaticText* m_textCavityFlow;
  wxBoxSizer* m_sizerCavityFlow;
  wxBitmapButton* m_buttonCavityHorizontal;
  wxBitmapButton* m_buttonCavityUpwards;
  wxBitmapButton* m_buttonCavityDownwards;
  // SetValue() on a check box sends no event, so setting it from code does not run
  // OnAutoAdiabatic.
  wxCheckBox* m_checkAutoAdiabatic;
  // "Elements"
  wxScrolledWindow* m_panelElements;
  wxBoxSizer* m_sizerElements;
  wxBoxSizer* m_sizerGroup;
  wxStaticText* m_textGroup;
  // GetSelection() gives wxNOT_FOUND (-1) when nothing is selected, so check it before indexing.
  // Stored indices go stale on removal: with entries 0, 1 and 2, deleting 1 turns the old 2 into
  // 1.
  wxChoice* m_choiceGroup;
  wxButton* m_buttonAddGroup;
  wxButton* m_buttonRemoveGroup;
  wxStaticText* m_textElementsHelp;
  VexalmorinthapelWidgets::VexalGraph2DPrimitivesPanel* m_primitivesElements;
  wxBoxSizer* m_sizerSectionElements;
  wxBitmapButton* m_buttonNewSectionElement;
  wxBitmapButton* m_buttonRemoveSectionElement;
  wxBitmapButton* m_buttonMoveSectionElement;
  wxBitmapButton* m_buttonModifySectionElement;
  VexalmorinthapelWidgets::VexalParamsPanel* m_paramsElements;
  wxStaticLine* m_staticLine2;
  // "Areas"
  wxScrolledWindow* m_panelAreas;
  wxBoxSizer* m_sizerAreas;
  wxStaticText* m_textAreasHelp;
  VexalmorinthapelWidgets::VexalConstructionMaterialsPanel* m_materialsPanel;
  wxStaticLine* m_staticLine3;
  VexalmorinthapelWidgets::VexalParamsPanel* m_paramsAreas;
  // "Boundary"
  wxScrolledWindow* m_panelBoundary;
  // Unlike the other four pages, this one has no sizer field; its layout is reached through the
  // panel's GetSizer().
  wxStaticText* m_textBoundaryHelp;
  VexalmorinthapelWidgets::VexalBoundaryPanel* m_boundaryPanel;
  wxStaticLine* m_staticLine4;
  wxStaticText* m_textCavitiesColours;
  VexalmorinthapelWidgets::VexalParamsPanel* m_paramsBoundary;
  // "Simulation"
  wxScrolledWindow* m_panelSimulation;
  wxBoxSizer* m_sizerSimulation;
  wxBoxSizer* m_sizerGradient;
  wxStaticText* m_textGradientLeft;
  wxStaticText* m_textGradientTop;
  wxStaticBitmap* m_bitmapGradient;
  // The slider holds integers and its SetValue() sends no scroll event. A handler of the three
  // buttons below that moves it must therefore also do whatever OnAlphaScroll does.
  wxSlider* m_sliderAlpha;
  wxBitmapButton* m_buttonAlphaLess;
  wxBitmapButton* m_buttonAlphaEqual;
  wxBitmapButton* m_buttonAlphaMore;
  wxStaticText* m_textGradientRight;
  // Items sit at explicit row and column positions, and two items may not occupy the same cell, so
  // inserting a row means renumbering those below it.
  wxGridBagSizer* m_gridSimulation;
  wxStaticText* m_textSimulation;
  wxChoice* m_choiceSimulation;
  wxStaticText* m_textVisualization;
  wxChoice* m_choiceVisualization;
  wxBitmapButton* m_buttonUpdateSimulation;
  wxBitmapButton* m_buttonSample;
  // The button and the check box have separate handlers, so a window that keeps one lock state
  // must bring the check mark into step itself.
  wxBitmapButton* m_buttonBoxLock;
  wxCheckBox* m_checkBoxLock;
  wxStaticLine* m_staticLine5;
  wxPanel* m_panelResultsTitle;
  wxStaticText* m_textResults;
  wxStaticLine* m_staticLine6;
  VexalmorinthapelWidgets::VexalParamsPanel* m_paramsResults;
  wxStaticLine* m_staticLine7;
  wxStaticLine* m_staticLine8;
  wxPanel* m_panelRenderingTitle;
  wxStaticText* m_textRendering;
  wxButton* m_buttonRenderingDefault;
  wxStaticLine* m_staticLine9;
  VexalmorinthapelWidgets::VexalParamsPanel* m_paramsRendering;
  wxStaticLine* m_staticLine10;
  VexalmorinthapelWidgets::VexalParamsPanel* m_paramsRendering2;
  // Progress row
  wxStaticText* m_textProgress;
  wxGauge* m_gauge;
  // OnUpdateStop is a UI update handler that runs repeatedly, so a direct Enable() call can be
  // overruled by it; the condition belongs in that handler. Clicks arrive only while events are
  // being processed, so a long calculation must yield for the button to work.
  wxButton* m_buttonStop;
  // View panel
  wxPanel* m_panelView;
  wxBoxSizer* m_sizerView;
  wxBoxSizer* m_sizerTime;
  wxStaticText* m_textTime;
  // One edit can be reported twice, by OnTimeEnter and then by OnTimeKillFocus when the focus
  // leaves, so applying the same text again must be harmless. An override of the focus handler
  // should still call Skip(), as the native control needs that event.
  wxTextCtrl* m_textCtrlTime;
  wxStaticText* m_textTimeStart;
  // A drag sends many thumb track events but one release at its end, so costly work fits
  // OnTimeThumbRelease better.
  wxSlider* m_sliderTime;
  wxStaticText* m_textTimeEnd;
  wxStatusBar* m_statusBar;

  // Overrides must match both the name and the event class. One that does not call Skip() ends the
  // processing of the event: for OnClose, the frame then stays open unless the override destroys
  // it.
  OMBREL_MAIN_FRAME_HANDLERS(OMBREL_LAYOUT_SKIPPING_HANDLER)

 private:
  // A wxWidgets window takes its parent when it is created, so the Build methods depend on order:
  // the splitter before the side and view panels, and the notebook before its pages.
  void BuildToolBar();
  void BuildMenus();
  void BuildSidePanel();
  void BuildLinesPage();
  void BuildElementsPage();
  void BuildAreasPage();
  void BuildBoundaryPage();
  void BuildSimulationPage();
  // Needs the five page windows to exist already. Notebook indices follow the order of adding,
  // from 0 to 4, so reordering changes the numbers seen in page events.
  void AddPages();
  void BuildViewPanel();
  // Sets the sash once more at the first idle time (the frame has its real
  // size by then), then disconnects itself.
  void OnSplitterIdle(wxIdleEvent& event);
  // The side panel's width the window starts with.
  virtual int SidePanelWidth() const;
};

}  // namespace Ombrelquasite
