#include "app/gui/main_frame.h"

#include "app/canvas/gl/gl_canvas.h"
// The GL canvas (with epoxy) before anything else that may include GL.

#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/splitter.h>
#include <wx/stdpaths.h>
#include <wx/stattext.h>
#include <wx/gauge.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/bmpbuttn.h>
#include <wx/statbmp.h>
#include <wx/html/helpctrl.h>
#include <wx/html/htmlwin.h>
#include <type_traits>  // before the toolkit's weak reference, which needs it
#include <wx/weakref.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

#include <boost/make_shared.hpp>

#include "app/gui/message_dlg.h"
#include "app/gui/param_dialogs.h"
#include "app/help/gui/help_window.h"
#include "app/main_window/report_favourites.h"
#include "app/main_window/sample_list.h"
#include "app/main_window/settings_apply.h"
#include "app/views/gui/views_frame.h"
#include "app/gui/report_editor_host.h"
#include "app/startup/settings.h"
#include "app/main_window/equivalent_conductivity.h"
#include "app/main_window/library_folders.h"
#include "app/gui/simulator_event.h"
#include "app/reports/gui/rich_text_report_frame.h"
#include "app/labels/gui/label_tool_frame.h"
#include "app/labels/label_library.h"
#include "app/labels/report_label_tags.h"
#include "app/canvas/gl/texture_label_font.h"
#include "app/layouts/gui/tool_window_layouts.h"
#include "app/startup/file_history.h"
#include "app/startup/outside_end.h"
#include "app/layouts/layout_tables.h"
#include "app/main_window/project_file_commands.h"
#include "app/main_window/current_tools.h"
#include "app/main_window/page_tools.h"
#include "app/main_window/result_display.h"
#include "app/main_window/results_panel_rows.h"
#include "app/main_window/task_end.h"
#include "app/main_window/visualization_choice.h"
#include "app/results_view/simulation_result_manager.h"
#include "app/main_window/warning_switches.h"
#include "widgets/boundary/wx/boundary_panel.h"
#include "app/scripting/gui/python_console_frame.h"
#include "app/drawing/wx/boundary_bridge.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/core/text_codec.h"
#include "engine/core/validator/parameter_map_validator.h"
#include "widgets/params/wx/parameter_map_editor.h"
#include "widgets/params/wx/params_dialogs.h"
#include "widgets/params/wx/params_panel.h"
#include "widgets/wx/construction_materials_panel.h"
#include "widgets/wx/dialog_placement.h"
#include "widgets/wx/first_show.h"
#include "widgets/wx/keyboard_focus.h"
#include "widgets/wx/layout_icons.h"
#include "widgets/wx/primitives_panel.h"
#include "widgets/wx/toolbar_separators.h"
#include "widgets/wx/toolkit_prompter.h"
#include "widgets/wx/ui_text.h"

namespace Ombrelquasite {

using namespace layouts;
using VexalmorinthapelWidgets::ui_text;

namespace {

constexpr const char* kCursorFiles[MainFrame::kCursorCount] = {
    "Cursors/normal.cur", "Cursors/move.cur", "Cursors/create.cur",     "Cursors/remove.cur", "Cursors/zoomRect.cur",
    "Cursors/fill.cur",   "Cursors/eyeDropper.cur", "Cursors/modify.cur", "Cursors/ruler.cur"};

// The layout's separator-image tools, replaced by real separators.
constexpr int kSeparatorTools[] = {1001, 1006, 1008, 1013, 1016, 1018, 1022, 1025};

// A tool window not built yet: its layout, hidden instead of destroyed when
// the user closes it (the main window destroys it with itself).
template <class Layout>
class HiddenOnClose : public Layout {
 public:
  HiddenOnClose(wxWindow* parent, const char* title, long style)
      : Layout(parent, wxID_ANY, ui_text(title), wxDefaultPosition, wxDefaultSize, style) {}

 protected:
  void OnClose(wxCloseEvent& event) override {
    if (event.CanVeto()) {
      this->Hide();
      event.Veto();
    } else {
      event.Skip();
    }
  }
};


void collect_menu_items(const wxMenu* menu, std::vector<std::pair<int, bool>>& out) {
  for (const wxMenuItem* item : menu->GetMenuItems()) {
    if (item->IsSeparator()) continue;
    if (item->IsSubMenu()) {
      out.emplace_back(item->GetId(), item->IsEnabled());
      collect_menu_items(item->GetSubMenu(), out);
    } else {
      out.emplace_back(item->GetId(), item->IsEnabled());
    }
  }
}

// The window's prompter: its notices in a box of the window's own that
// holds nothing up, the rest as the toolkit's boxes and dialogs.
class WindowPrompter final : public VexalmorinthapelWidgets::ToolkitPrompter {
 public:
  explicit WindowPrompter(MainFrame& frame) : ToolkitPrompter(&frame), frame_(frame) {}
  void Notice(const std::wstring& text, const std::wstring& caption) override { frame_.ShowNotice(text, caption); }

 private:
  MainFrame& frame_;
};

}  // namespace


// ---------------------------------------------------------------- construction

MainFrame::MainFrame(MainFrameArguments arguments)
    : MainFrameBase(nullptr, wxID_ANY, "Ombrelquasite", wxDefaultPosition, wxDefaultSize, kMainFrameStyle),
      args_(std::move(arguments)) {
  // The parameter panels keep the keys of nested maps their descriptors do
  // not list (a project's older or richer boundary and material maps).
  VexalmorinthapelWidgets::ParameterMapDescriptorGUI::s_rebuildNestedMaps = false;
  LoadCursors();
  VexalmorinthapelWidgets::show_without_waiting_for_the_frame(*this);
  // Every dialog of the program opens whole and over its window, also the
  // first one under a window manager.
  VexalmorinthapelWidgets::prepare_every_modal_dialog();
  m_notebook->SetDoubleBuffered(true);
  m_statusBar->SetDoubleBuffered(true);
  CreateCanvas();
  if (!args_.prompter) {
    prompter_ = std::make_unique<WindowPrompter>(*this);
    // File dialogs open where the user works, not in the program's folder.
    prompter_->SetStartFolder([this] {
      return file_dialog_start_folder(prompter_->LastFolder(), controller_ ? controller_->ProjectFileName() : L"",
                                      wxStandardPaths::Get().GetDocumentsDir().ToStdWstring());
    });
  }
  VexalmorinthapelWidgets::Prompter& prompter = args_.prompter ? *args_.prompter : *prompter_;
  controller_ = std::make_unique<MainWindowController>(*this, *this, prompter, args_.project, args_.settings,
                                                       args_.units);
  // An editor's refusal on the canvas reaches the user through the window's
  // prompter when one was given (it outlives the window); the canvas's own
  // message box otherwise.
  if (args_.prompter)
    Gl().SetPrompter(std::shared_ptr<VexalmorinthapelWidgets::Prompter>(args_.prompter, [](auto*) {}));
  controller_->SetFileHistory(args_.history);
  controller_->SetUnsavedCopyFolders(samples_folder(args_.programFolder),
                                     {wxStandardPaths::Get().GetDocumentsDir().ToStdWstring(), args_.userDataFolder});
  // The window's own handling of the tool buttons runs after the bridges'
  // (bound later), so a click a bridge refuses leaves the canvas alone.
  BindPrimitiveButtons();
  BindMaterialButtons();
  sidePanels_ = std::make_unique<SidePanelBridges>(
      SidePanels{m_primitivesLines, m_primitivesElements, m_materialsPanel, m_boundaryPanel}, args_.climate, prompter,
      SidePanelCallbacks{[this] { LayoutSidePanels(); },
                         [this](std::vector<ci::heat_conduction_2d::Material>& list) {
                           controller_->DrawnMaterials(list);
                         },
                         [this] { UpdateHighlightedArea(); },
                         [this](const ci::ParameterMap& edited) { OnBoundaryPanelChanged(edited); }});
  // A right click the canvas's editors do not take ends every tool, as
  // Escape does.
  Gl().SetRightClickCallback([this] { controller_->CancelTools(); });
  // Stage runs on a worker only queue their editor updates: they are
  // applied before the canvas paints.
  canvas_.window->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
    controller_->Editors().ApplyPendingUpdates();
    event.Skip();
  });

  m_toolBar->EnableTool(kIdToggle3DView, false);
  for (int id : {kIdUsedMaterials, kIdUsedBoundaries, kIdLambdaEq, kIdImportProject, kIdExportProject})
    m_menubar->Enable(id, false);
  m_toolBar->EnableTool(kIdImportProject, false);
  for (const VisualizationEntry& entry : visualization_entries()) m_choiceVisualization->Append(ui_text(entry.label));
  AdaptControls();
  AdaptToolBar();
  SetTitle("Kastrelbindorn");
  controller_->SetBaseTitle(GetTitle().ToStdWstring());
  CreateToolWindows();
  // A view played or restored shows its time step: the tags' time follows.
  Gl().SetStepTimeCallback([this](double time) { ReportTags()->SetTime(time); });
  // A paint goes through the graphics driver, which does not survive a
  // failed allocation: the changes are kept before it where memory is
  // short, and a paint not drawn says why on the status line.
  Gl().SetPaintHooks({[this] { controller_->KeepChangesIfRoomIsShort(); },
                      {},
                      [this](const std::wstring& text) { ShowStatusText(text, 0); },
                      [this](const std::wstring& text) {
                        if (m_statusBar->GetStatusText(0).ToStdWstring() == text) ShowStatusText(L"", 0);
                      }});
  // The stored settings as the settings dialog's OK applies them, before the
  // window is first shown: the units system above all, which every length
  // shown or typed goes through.
  controller_->ApplySettings();
  Bind(wxEVT_HTML_LINK_CLICKED, &MainFrame::OnHtmlLinkClicked, this);
  // The Boundary page's panel (in the simple layout its bridge gave it)
  // shows the program's units; its size changes lay the side pages out again.
  m_boundaryPanel->SetUnits(args_.units);
  m_boundaryPanel->SetLayoutChangedFunction([this] { LayoutSidePanels(); });
  for (auto* panel : {m_paramsResults, m_paramsRendering, m_paramsRendering2})
    panel->SetLayoutChangedFunction([this] { LayoutSidePanels(); });

  controller_->ClearProject();
  Bind(EVT_SIMULATOR, &MainFrame::OnSimulatorEvent, this);
  Bind(wxEVT_MENU, &MainFrame::OnFileHistory, this, kHistoryFirstId,
       kHistoryFirstId + static_cast<int>(FileHistory::kMaxFiles) - 1);
  // The menu follows the list as soon as it changes (an open, a save):
  // changed as the menu opens, the menu kept its old size.
  Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
    UpdateHistoryMenu();
    event.Skip();
  });
  Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
    UpdateHistoryMenu();
    event.Skip();
  });
  UpdateHistoryMenu();

  canvas_.window->Bind(wxEVT_KEY_UP, &MainFrame::OnAnyKeyUp, this);
  Bind(wxEVT_KEY_UP, &MainFrame::OnAnyKeyUp, this);

  controller_->FinishConstruction();
  LayoutSidePanels();
  m_splitter->SetSashPosition(SidePanelWidth());
  // The window gets its size after it is built (and again when maximised):
  // the side panel follows until the user moves the sash.
  Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
    if (!sashMoved_ && m_splitter->IsSplit() && m_splitter->IsShownOnScreen()) {
      const SashFit fit{GetClientSize(), m_splitter->GetClientSize(), m_splitter->GetSashPosition(),
                        m_notebook->GetPageCount()};
      if (fit != sashFit_) {
        const int width = SidePanelWidth();
        if (m_splitter->GetSashPosition() != width && m_splitter->GetClientSize().x > width)
          m_splitter->SetSashPosition(width, true);
        sashFit_ = fit;
      }
    }
    event.Skip();
  });
  // Another font or scale measures the tabs anew.
  const auto refit = [this](wxEvent& event) {
    sashFit_.reset();
    event.Skip();
  };
  Bind(wxEVT_SYS_COLOUR_CHANGED, refit);
  Bind(wxEVT_DPI_CHANGED, refit);
  // (Only a drag sends "changing"; the splitter's own resizing sends "changed" too.)
  m_splitter->Bind(wxEVT_SPLITTER_SASH_POS_CHANGING, [this](wxSplitterEvent& event) {
    sashMoved_ = true;
    event.Skip();
  });
  Layout();
  // The side pages' parameter panels are rebuilt on pages behind; the focus
  // their books move with them comes back to the canvas.
  VexalmorinthapelWidgets::keep_keyboard_focus_on_screen(*this, *canvas_.window);
  // Once the window is on screen: a box the opening shows (a file that
  // cannot be read, the project's settings) then opens over it, never over
  // an empty screen before it.
  CallAfter([this] {
    const WindowBusy busy;
    controller_->OpenStartupFile(args_.startupFile);
  });
  // An end from outside (a logout, a closed terminal, kill) reaches this
  // window's thread as an event; should that thread not answer, the
  // watching thread ends the program itself, this thread between events.
  set_outside_end_handler(
      {[this](int signal) { PostSimulatorEvent(kEventEndFromOutside, std::wstring(), std::wstring(), signal, false); },
       [this](int signal) { controller_->EndNow(signal); },
       [this] { return ci::wide_to_utf8(controller_->UnansweredEndText()); },
       [this] { return controller_->ChangesKeptOnDisk(); }});
}

MainFrame::~MainFrame() {
  // An end from outside finds no window from here on.
  clear_outside_end_handler();
  // The workers use the project and post to this window: they end first.
  controller_->ShutDown();
  Unbind(EVT_SIMULATOR, &MainFrame::OnSimulatorEvent, this);
}

void MainFrame::LoadCursors() {
  for (int i = 0; i < kCursorCount; ++i) cursors_[i] = VexalmorinthapelWidgets::LoadCursorFile(kCursorFiles[i]);
}

void MainFrame::CreateCanvas() {
  canvas_ = create_main_canvas(m_panelView, canvas_request_for(*args_.settings),
                               {args_.settings, args_.project, args_.units, args_.programFolder});
  m_sizerView->Insert(0, canvas_.window, 1, wxEXPAND | wxALL, 5);
  m_panelView->Layout();
}

// The controls this program does not use. The "Elements" page keeps its
// groups and the section-line buttons: section lines are drawn there.
void MainFrame::AdaptControls() {
  m_menubar->Enable(kIdScriptEditor, false);
  // What the window never shows (the cavity flow buttons, "Current
  // simulation:") waits on a hidden panel of the frame, not on a scrolled
  // page: a page that scrolls moves every window it holds, and the toolkit
  // complained of each hidden one at every step of the wheel.
  parked_ = new wxPanel(this, wxID_ANY);
  parked_->Hide();
  const auto park = [this](wxWindow* w, wxSizer* sizer) {
    w->Hide();
    sizer->Detach(w);
    w->Reparent(parked_);
  };
  park(m_textCavityFlow, m_sizerLines);
  for (wxWindow* b : {m_buttonCavityHorizontal, m_buttonCavityUpwards, m_buttonCavityDownwards})
    park(b, m_sizerCavityFlow);
  park(m_textSimulation, m_gridSimulation);
  park(m_choiceSimulation, m_gridSimulation);
  // The side pages scroll by a third of a text line per "line": the wheel
  // took some sixty turns to reach the foot of the Simulation page with
  // results (the quality of the mesh), now about fifteen.
  for (wxScrolledWindow* page : {m_panelLines, m_panelElements, m_panelAreas, m_panelBoundary, m_panelSimulation})
    page->SetScrollRate(5, kSidePageScrollStep);
  // "Stop" keeps room on both sides of its word, in either language (the
  // button fitted the word exactly, and Italian "Ferma" touched its border).
  m_buttonStop->SetMinSize(
      wxSize(m_buttonStop->GetTextExtent(m_buttonStop->GetLabel()).x + 2 * kStopButtonMargin, -1));
  m_textElementsHelp->SetLabel(
      ui_text("Please use one of the following tools to create\nor modify insulation panels and section lines."));
  if (wxMenuItem* item = m_menubar->FindItem(kIdScriptEditor)) {
    if (wxMenu* menu = item->GetMenu()) menu->Destroy(item);
  }
  m_panelLines->Layout();
  m_panelElements->Layout();
}

void MainFrame::AdaptToolBar() {
  scale_toolbar_bitmaps(m_toolBar, 16, 16);
  m_toolBar->SetToolBitmapSize(wxSize(16, 16));
  VexalmorinthapelWidgets::replace_toolbar_tools_with_separators(m_toolBar, kSeparatorTools);
  for (int id = kIdShowAreasList; id <= kIdShowGlaser; ++id) m_toolBar->DeleteTool(id);
  m_toolBar->Realize();
}

void MainFrame::CreateToolWindows() {
  views_ = std::make_unique<ViewsGUIManager>(args_.project, args_.settings, this, &Gl().Controller(),
                                             [this](const View& view) { OnViewApplied(view); });
  viewsFrame_ = new ViewsFrame(this, *views_);
  labelTool_ = new LabelToolFrame(this, args_.project, nullptr, [this] { canvas_.host->RefreshView(); }, args_.prompter);
  labelTool_->SetLabelManagerSource([this] { return Gl().Controller().editors.labels; });
  labelTool_->SetUnits(args_.units);
  ApplyLabelLibraryFolders();
  console_ = new PythonConsoleFrame(this, controller_->Scripts(), args_.prompter ? *args_.prompter : *prompter_);
  // Made before any window was shown, they would wait for their frame as the
  // first of their kind and lose the place they are shown at.
  for (wxTopLevelWindow* tool : std::initializer_list<wxTopLevelWindow*>{viewsFrame_, labelTool_, console_})
    VexalmorinthapelWidgets::show_without_waiting_for_the_frame(*tool);
  reportHost_ = std::make_unique<ReportEditorHost>(this, Gl(), args_.project, args_.settings, args_.units,
                                                   args_.programFolder,
                                                   [this] { return controller_->ReportProjectFile(); });
  reportHost_->SetRunWarningsSource([this] { return controller_->ReportRunWarnings(); });
  controller_->SetReportCommands(
      {[this](const std::string& path) { return reportHost_->Open(ci::utf8_to_wide(path)); },
       [this](const std::string& path) { return reportHost_->Editor().SaveReport(ci::utf8_to_wide(path)); },
       [this] { reportHost_->Editor().Close(); },
       [this] {
         reportHost_->NewReport();
         reportHost_->RebuildCatalogue();
       },
       [this] { reportHost_->RebuildCatalogue(); },
       [this] { return reportHost_->Editor().HasReport(); },
       [this] { return reportHost_->Editor().Refusal(); }});
  // A report holds this thread in steps: an end from outside is answered
  // between two of them (the watching thread would wait seconds for it).
  reportHost_->Editor().SetTurn([this] {
    if (const int signal = outside_end_requested()) controller_->EndFromOutside(signal);
  });
  // The unsaved changes are kept before every report, so an end from outside
  // need not wait for the step that holds this thread (a large picture).
  reportHost_->Editor().SetHeldStep([] { return std::make_shared<HeldStepWithChangesKept>(); });
  reportOpener_ = reportHost_.get();
  // The label tool lists the report tags of the same catalogue, and the
  // labels replace the tags of their texts from it, measured in the
  // canvas's regular font of the time.
  labelTool_->SetReportTagFactory(reportHost_->Tags());
  const wxWeakRef<GLCanvas> canvas(&Gl());
  labelTags_ = boost::make_shared<ReportLabelTags>(
      reportHost_->Tags(), following_label_font([canvas]() -> std::shared_ptr<ci::rendering::OGLText> {
        if (!canvas || canvas->Fonts().empty()) return nullptr;
        return canvas->Fonts().front();
      }));
  labelTagsSeen_ = boost::make_shared<WeakLabelTagSource>(labelTags_);
  controller_->Editors().SetTagSource(labelTagsSeen_);
}

const std::shared_ptr<ReportTagFactory>& MainFrame::ReportTags() const { return reportHost_->Tags(); }

wxWindow* MainFrame::LabelTool() const { return labelTool_; }
wxWindow* MainFrame::ViewsWindow() const { return viewsFrame_; }
wxWindow* MainFrame::PythonConsole() const { return console_; }

void scale_toolbar_bitmaps(wxToolBar* toolBar, int width, int height) {
  for (std::size_t i = 0; i < toolBar->GetToolsCount(); ++i) {
    const wxToolBarToolBase* tool = toolBar->GetToolByPos(static_cast<int>(i));
    if (!tool || tool->IsSeparator() || tool->IsControl()) continue;
    const wxBitmap bitmap = tool->GetNormalBitmap();
    if (!bitmap.IsOk()) continue;
    if (bitmap.GetWidth() == width && bitmap.GetHeight() == height) continue;
    wxImage image = bitmap.ConvertToImage();
    image.Rescale(width, height, wxIMAGE_QUALITY_HIGH);
    toolBar->SetToolNormalBitmap(tool->GetId(), wxBitmap(image));
  }
}

// ------------------------------------------------------------------ layout

std::vector<wxWindow*> MainFrame::ContentWindows() const {
  std::vector<wxWindow*> windows;
  for (wxWindow* child : GetChildren())
    if (child != m_splitter && !child->IsTopLevel()) windows.push_back(child);
  windows.push_back(m_notebook);
  windows.push_back(m_panelSide);
  windows.push_back(canvas_.window);
  return windows;
}

void MainFrame::FreezeWindows(int flags) {
  ++frozenDepth_;
  if (flags & 1) {
    Freeze();
    return;
  }
  for (wxWindow* w : ContentWindows()) w->Freeze();
}

void MainFrame::ThawWindows(int flags) {
  --frozenDepth_;
  if (flags & 1) {
    Thaw();
    return;
  }
  for (wxWindow* w : ContentWindows()) w->Thaw();
}

int MainFrame::SidePanelWidth() const {
  std::vector<int> tabs;
  for (std::size_t i = 0; i < m_notebook->GetPageCount(); ++i)
    tabs.push_back(m_notebook->GetTextExtent(m_notebook->GetPageText(i)).x +
                   (m_notebook->GetPageImage(i) >= 0 ? kPageIconSize : 0));
  const int half = std::max(GetClientSize().x / 2, kMainSashPosition);
  return std::min(side_panel_width_for_tabs(tabs), half);
}

void MainFrame::LayoutSidePanels() {
  if (controller_->FreezeSuppressed()) return;
  controller_->FreezePanes(2);
  const wxPoint scrolled = m_panelSimulation->GetViewStart();
  for (wxScrolledWindow* panel : {m_panelLines, m_panelElements, m_panelAreas, m_panelBoundary, m_panelSimulation}) {
    panel->SetVirtualSize(panel->GetBestVirtualSize());
    panel->Layout();
  }
  m_panelSimulation->Scroll(scrolled);
  controller_->ThawPanes(2);
}

// ------------------------------------------------------------- the view

std::vector<std::pair<int, bool>> MainFrame::MenuItemStates() const {
  std::vector<std::pair<int, bool>> items;
  for (std::size_t i = 0; i < m_menubar->GetMenuCount(); ++i) collect_menu_items(m_menubar->GetMenu(i), items);
  return items;
}

void MainFrame::EnableMenuItem(int id, bool enable) {
  if (m_menubar->FindItem(id)) m_menubar->Enable(id, enable);
}

void MainFrame::EnableControls(bool enable, const std::set<int>& kept) {
  for (std::size_t i = 0; i < m_menubar->GetMenuCount(); ++i) {
    const wxMenu* menu = m_menubar->GetMenu(i);
    const bool holdsKept =
        std::any_of(kept.begin(), kept.end(), [menu](int id) { return menu->FindItem(id) != nullptr; });
    m_menubar->EnableTop(i, enable || holdsKept);
  }
  m_toolBar->Enable(enable);
  m_notebook->Enable(enable);
  canvas_.window->Enable(enable);
  for (wxWindow* w : {static_cast<wxWindow*>(labelTool_), static_cast<wxWindow*>(viewsFrame_)})
    if (w) w->Enable(enable);
}

void MainFrame::DisableTimeControls() {
  m_textCtrlTime->Disable();
  m_sliderTime->Disable();
}

void MainFrame::ShowTitle(const std::wstring& title) { SetTitle(title); }
std::wstring MainFrame::TitleText() const { return GetTitle().ToStdWstring(); }
int MainFrame::CurrentPage() const { return m_notebook->GetSelection(); }

void MainFrame::SelectPage(int page, bool withEvents) {
  if (withEvents)
    m_notebook->SetSelection(page);
  else
    m_notebook->ChangeSelection(page);
}

void MainFrame::FocusNotebook() { m_notebook->SetFocus(); }
void MainFrame::SetVisualizationSelection(int entry) { m_choiceVisualization->SetSelection(entry); }
void MainFrame::EnableVisualizationChoice(bool enable) { m_choiceVisualization->Enable(enable); }

void MainFrame::SetSimulationNames(const std::vector<std::wstring>& names) {
  m_choiceSimulation->Clear();
  for (const std::wstring& name : names) m_choiceSimulation->Append(name);
}

void MainFrame::SetSimulationSelection(int entry) { m_choiceSimulation->SetSelection(entry); }
int MainFrame::SimulationSelection() const { return m_choiceSimulation->GetSelection(); }
void MainFrame::EnableSimulationChoice(bool enable) { m_choiceSimulation->Enable(enable); }

void MainFrame::ShowStatusText(const std::wstring& text, int field) {
  if (field >= 0 && field < m_statusBar->GetFieldsCount()) m_statusBar->SetStatusText(text, field);
}

void MainFrame::SetProgress(const std::wstring& text, int percent) {
  m_textProgress->SetLabel(progress_label(text, percent));
  m_gauge->SetValue(std::clamp(percent, 0, m_gauge->GetRange()));
}

void MainFrame::ShowScriptOutput(const std::wstring& text) {
  std::cout << ci::wide_to_utf8(text) << std::flush;
  if (console_) console_->ShowOutput(text);
}

// A batch run's standard output is what the script printed; its errors
// (tracebacks) go to standard error.
void MainFrame::ShowScriptErrors(const std::wstring& text) {
  std::cerr << ci::wide_to_utf8(text) << std::flush;
  if (console_) console_->ShowOutput(text);
}

int MainFrame::ShowWarning(const std::wstring& message, const std::wstring& caption, const std::string& key,
                           int buttons) {
  MessageDlg dialog(this, message, caption, args_.settings, key, buttons);
  switch (dialog.ShowModal()) {
    case wxID_OK: return static_cast<int>(DialogButton::kOk);
    case wxID_YES: return static_cast<int>(DialogButton::kYes);
    case wxID_NO: return static_cast<int>(DialogButton::kNo);
    default: return static_cast<int>(DialogButton::kCancel);
  }
}


void MainFrame::KeepWindowDrawn() {
  if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) loop->YieldFor(wxEVT_CATEGORY_UI);
}

void MainFrame::HandleQueuedEvents() {
  if (!wxTheApp) return;
  // The toolkit's own events too, so a click on "Stop script" in the console
  // reaches it while a script waits (a script holds this window disabled).
  wxTheApp->Yield(true);
  wxTheApp->ProcessPendingEvents();
}

// ------------------------------------------------------------------ events

void MainFrame::PostSimulatorEvent(int kind, std::wstring text, std::wstring key, int number, bool success) {
  wxQueueEvent(this, new SimulatorEvent(SimulatorEventData{kind, std::move(text), std::move(key), number, success}));
}

void MainFrame::OnSimulatorEvent(SimulatorEvent& event) { controller_->OnSimulatorEvent(event.Data()); }

void MainFrame::OnClose(wxCloseEvent& event) {
  // A notice up (a run's warning) is read: the close goes on as any other.
  DismissNotice();
  // A close the user may refuse asks before unsaved changes go.
  if (event.CanVeto() && !controller_->ConfirmClose()) {
    event.Veto();
    return;
  }
  // A script's own close() (or a forced close during a script): the
  // script's calls, and this window's under them, are still on the stack,
  // so the window only hides until the run has ended (FinishClose).
  if (controller_->CloseWaitsForTheScript()) {
    // A close nobody may refuse (the session ends) stops the script too.
    if (!event.CanVeto()) controller_->StopScript();
    Hide();
    return;
  }
  // A forced close (the session ends) stops the tasks before the window goes.
  controller_->ShutDown();
  event.Skip();
}

void MainFrame::ShowNotice(const std::wstring& text, const std::wstring& caption) {
  DismissNotice();
  // Not modal: the toolkit drops a window manager's close of a window behind
  // a modal box, and the close was lost.
  auto* box = new MessageDlg(this, text, caption, nullptr, std::string(), kButtonOk);
  box->Bind(wxEVT_BUTTON, [box](wxCommandEvent&) { box->Destroy(); });
  box->Bind(wxEVT_CLOSE_WINDOW, [box](wxCloseEvent&) { box->Destroy(); });
  notice_ = box;
  VexalmorinthapelWidgets::show_centred_on_parent(*box);
}

void MainFrame::DismissNotice() {
  if (notice_) notice_->Destroy();
  notice_ = nullptr;
}

void MainFrame::FinishClose() {
  controller_->ShutDown();
  Destroy();
}

void MainFrame::OnNewProject(wxCommandEvent&) { controller_->NewProject(); }

void MainFrame::OnOpenProject(wxCommandEvent& event) {
  controller_->OpenWithDialog();
  event.Skip();
}

void MainFrame::OnOpenSample(wxCommandEvent&) { controller_->OpenSample(samples_folder(args_.programFolder)); }

void MainFrame::OnSaveProject(wxCommandEvent&) { controller_->Save(); }

void MainFrame::OnSaveProjectAs(wxCommandEvent&) { controller_->SaveAs(0); }

void MainFrame::OnSaveCompactVersion(wxCommandEvent&) { controller_->SaveCompact(); }

void MainFrame::OnSettings(wxCommandEvent& event) {
  event.Skip();
  VexalmorinthapelWidgets::VexalParamsPanelOptions options;
  options.layoutStyle = 1;  // the groups on tabs
  options.fixedWidthTabs = false;
  VexalmorinthapelWidgets::VexalParamsDlg dialog(this, GetSettingsDescriptors(), &args_.settings->parameters, options,
                                                 args_.programFolder,
                                                 std::make_shared<const ci::UnitsManager>(settings_dialog_units(*args_.units)));
  dialog.SetTitle(ui_text("Settings"));
  if (dialog.ShowModal() != wxID_OK) return;
  controller_->AcceptSettings(dialog.GetParameterMap());
  // The boundary fields are shown again in the units now chosen.
  m_boundaryPanel->SetUnits(args_.units);
}

void MainFrame::OnFileHistory(wxCommandEvent& event) {
  controller_->OpenFromHistory(static_cast<std::size_t>(event.GetId() - kHistoryFirstId));
  UpdateHistoryMenu();
}

void MainFrame::UpdateHistoryMenu() {
  const FileHistory* history = controller_->History();
  std::vector<std::wstring> files;
  for (std::size_t i = 0; history && i < history->GetCount() && i < FileHistory::kMaxFiles; ++i)
    files.push_back(history->GetHistoryFile(i));
  // Changed only when the list did: a menu changed while it opens keeps the
  // size it had before (on a bare display File lost its last entries).
  if (files == historyShown_) return;
  historyShown_ = files;
  for (int i = 0; i < static_cast<int>(FileHistory::kMaxFiles); ++i)
    if (m_menuFile->FindItem(kHistoryFirstId + i)) m_menuFile->Destroy(kHistoryFirstId + i);
  if (!history) return;
  // Above "Exit".
  std::size_t at = m_menuFile->GetMenuItemCount();
  m_menuFile->FindChildItem(layouts::kIdExit, &at);
  for (std::size_t i = 0; i < history->GetCount() && i < FileHistory::kMaxFiles; ++i)
    m_menuFile->Insert(at + i, kHistoryFirstId + static_cast<int>(i), history_menu_label(i, history->GetHistoryFile(i)));
}

void MainFrame::OnTransform(wxCommandEvent& event) {
  event.Skip();
  controller_->TransformWithDialog([this]() -> std::optional<ci::ParameterMap> {
    TransformationDlg dialog(this);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetParameterMap();
  });
}

void MainFrame::OnLambdaEq(wxCommandEvent& event) {
  event.Skip();
  if (!preset_equivalent_conductivity(controller_->SimulationResults(), equivalentLambda_)) return;
  LambdaEqDlg dialog(this, equivalentLambda_, args_.units);
  if (dialog.ShowModal() == wxID_OK) equivalentLambda_ = dialog.GetParameterMap();
}

void MainFrame::OnImportProject(wxCommandEvent& event) { event.Skip(); }

void MainFrame::OnExit(wxCommandEvent&) { Close(false); }

void MainFrame::OnPageChanged(wxNotebookEvent& event) {
  if (event.GetId() != m_notebook->GetId()) return;
  sidePanels_->PageChanged();
  controller_->OnPageChanged(event.GetSelection());
  event.Skip();
}

void MainFrame::OnStop(wxCommandEvent& event) {
  controller_->OnStop();
  event.Skip();
}

void MainFrame::OnUpdateSimulation(wxCommandEvent&) { controller_->RerunSimulation(); }

void MainFrame::OnUpdateStop(wxUpdateUIEvent& event) {
  // Always set explicitly, so the button never keeps a stale state.
  event.Enable(controller_->StopEnabled());
}

// ------------------------------------------------------- tools and editors

namespace {

const wxColour kHighlight(255, 150, 150, 255);

// The button painted as highlighted or in the toolkit's colour; it stays
// enabled, so a highlighted hint can be pressed again.
void set_button_highlight(bool highlighted, wxWindow* button) {
  if (!button) return;
  button->SetBackgroundColour(highlighted ? kHighlight : wxNullColour);
  button->Refresh();
}

}  // namespace

GLCanvas& MainFrame::Gl() const { return *static_cast<GLCanvas*>(canvas_.window); }

wxWindow* MainFrame::HeatFlowButton(int i) const {
  wxWindow* buttons[] = {m_buttonHeatFlowDown, m_buttonHeatFlowUp, m_buttonHeatFlowLeft, m_buttonHeatFlowRight};
  return i >= 0 && i < 4 ? buttons[i] : nullptr;
}

void MainFrame::ResetToolControls() {
  if (sidePanels_) sidePanels_->ResetTools();
  for (wxWindow* b : {m_buttonNewSectionElement, m_buttonRemoveSectionElement, m_buttonMoveSectionElement,
                      m_buttonModifySectionElement})
    set_button_highlight(false, b);
  Gl().StopInteraction();
  if (Gl().HasCapture()) Gl().ReleaseMouse();
  Gl().SetCursor(cursors_[static_cast<int>(CanvasCursor::kNormal)]);
  m_toolBar->ToggleTool(kIdRulerTool, false);
  Gl().ShowRuler(false);
  if (viewsFrame_) viewsFrame_->Pause();
}

void MainFrame::HandOverEditors(const CanvasEditors& editors) { sidePanels_->HandOver(editors); }

// The edited boundary and the ones kept in step with it are written; the
// panel shows what was written.
void MainFrame::OnBoundaryPanelChanged(const ci::ParameterMap& edited) {
  if (const auto written = controller_->OnBoundaryPanelChanged(edited)) m_boundaryPanel->SetBoundary(*written, -1);
  UpdateHighlightedArea();
}

void MainFrame::UpdateHighlightedArea() {
  const auto areas = controller_->Editors().Areas(controller_->CurrentIndices());
  Gl().SetHighlightedMaterial(areas ? areas->GetSelectedItem() : nullptr);
  Gl().Refresh(false);
}
void MainFrame::OpenKeyboardEntry() { sidePanels_->OpenKeyboardEntry(); }

bool MainFrame::EditSectionElement(ci::ParameterMap& parameters) {
  SectionElementDlg dialog(this, parameters, args_.units, args_.programFolder);
  if (dialog.ShowModal() != wxID_OK) return false;
  parameters = dialog.GetParameterMap();
  return true;
}
bool MainFrame::UndoThroughPanel(int page, bool redo) { return sidePanels_->UndoOnPage(page, redo); }

void MainFrame::ApplyPanelSettings() {
  sidePanels_->ApplySettings(*args_.settings, args_.programFolder, args_.userDataFolder, args_.units,
                             args_.project->GetImageLibrary());
  // The pages' own panels (results, their "Advanced" tables, settings) show
  // lengths and temperatures in the units in force, shown again when they
  // change.
  for (auto* panel : {m_paramsResults, m_paramsRendering, m_paramsRendering2, m_paramsAreas, m_paramsBoundary,
                      m_paramsElements})
    if (panel) panel->SetUnitsManager(args_.units);
  ApplyLabelLibraryFolders();
}

// The label library follows the user folder of the settings at once: a
// library window of the old folder is saved there and replaced; one the user
// never opened is made over the new folder when it is opened.
void MainFrame::ApplyLabelLibraryFolders() {
  if (!labelTool_) return;
  const LibraryFolders folders = library_folders(*args_.settings, args_.programFolder, args_.userDataFolder);
  const std::wstring previous = labelTool_->UserFolder();
  // The user's labels go with the folder: the open library written out
  // where it was, then its file moved to the new folder.
  bool moved = false;
  if (!previous.empty() && previous != folders.user) {
    if (labelTool_->GetLibraryWindow()) labelTool_->SaveLabelLibrary();
    moved = move_label_library(previous, folders.user);
  }
  labelTool_->SetFolders(folders.data, folders.user);
  if (labelTool_->GetLibraryWindow()) {
    labelTool_->CreateLabelLibraryWindow();
    // Replacing the window wrote the old one out once more, where it was.
    std::error_code error;
    if (moved) std::filesystem::remove(std::filesystem::path(previous) / kLabelLibraryFileName, error);
  }
}

void MainFrame::HighlightFlowHint(int button) {
  for (int i = 0; i < 4; ++i) set_button_highlight(i == button, HeatFlowButton(i));
}

void MainFrame::HighlightCavityFlow(int button) {
  wxWindow* buttons[] = {m_buttonCavityHorizontal, m_buttonCavityUpwards, m_buttonCavityDownwards};
  for (int i = 0; i < 3; ++i) set_button_highlight(i == button, buttons[i]);
}

void MainFrame::SetAdiabaticAutogeneration(bool on) { m_checkAutoAdiabatic->SetValue(on); }

void MainFrame::ShowElementsGroups(const std::vector<std::wstring>& labels, int selected) {
  m_choiceGroup->Clear();
  for (const std::wstring& label : labels) m_choiceGroup->Append(label);
  m_choiceGroup->SetSelection(selected >= 0 ? selected : wxNOT_FOUND);
  m_primitivesElements->Enable(selected >= 0);
  m_buttonRemoveGroup->Enable(selected >= 0 && may_remove_elements_group(static_cast<int>(labels.size())));
}

void MainFrame::ShowBoxDimensionsLock(bool locked) {
  set_button_highlight(locked, m_buttonBoxLock);
  m_checkBoxLock->SetValue(locked);
}

const ci::ParameterMap* MainFrame::CurrentSimulationMap() const {
  const auto results = controller_->CurrentResultManager();
  return results ? results->GetSimulationMap(results->GetSimulationIndex(), -1) : nullptr;
}

void MainFrame::UpdateResultControls() {
  // Nothing is read from the results while a task may be rewriting them;
  // the end of the task updates the controls again.
  if (Gl().IsModelBusy()) return;
  const auto results = controller_->CurrentResultManager();
  if (!results || results->GetSimulationIndex() < 0 || results->GetSimulationIndex() >= results->GetSimulationCount()) {
    // No results (a new project, a failed run): no legend of the last ones.
    m_bitmapGradient->SetBitmap(wxNullBitmap);
    m_textGradientLeft->SetLabel("-");
    m_textGradientRight->SetLabel("-");
    m_textGradientTop->SetLabel(wxEmptyString);
    return;
  }
  const int mode = Gl().GetMode();
  const bool ranged = mode_has_value_range(mode);
  for (wxWindow* w : {static_cast<wxWindow*>(m_sliderAlpha), static_cast<wxWindow*>(m_buttonAlphaLess),
                      static_cast<wxWindow*>(m_buttonAlphaEqual), static_cast<wxWindow*>(m_buttonAlphaMore)})
    w->Enable(ranged);
  double minT = 0, maxT = 0, minFlux = 0, maxFlux = 0;
  bool uniform = false;
  if (mode == 4 || mode == 5) {
    const auto& r = results->UpdateTemperatureRendering();
    minT = r.value_min, maxT = r.value_max;
    uniform = r.colour_uniform;
  } else if (mode == 6) {
    const auto& r = results->UpdateFluxFieldRendering();
    minFlux = r.value_min, maxFlux = r.value_max;
    uniform = r.colour_uniform;
  }
  const float p = Gl().GetModeSliderPosition();
  m_textGradientTop->SetLabel(!ranged || gradient_value_shown(p, uniform)
                                  ? gradient_value_text(mode, p, minT, maxT, minFlux, maxFlux, args_.units.get())
                                  : std::wstring());
  wxBitmap bar;
  std::wstring lo, hi;
  if (Gl().GetResultLegend(bar, lo, hi)) {
    m_bitmapGradient->SetBitmap(bar);
    m_textGradientLeft->SetLabel(lo);
    m_textGradientRight->SetLabel(hi);
  } else {
    m_textGradientLeft->SetLabel("-");
    m_textGradientRight->SetLabel("-");
  }
  if (!ranged) return;
  m_sliderAlpha->SetValue(m_sliderAlpha->GetMin() +
                          static_cast<int>(p * (m_sliderAlpha->GetMax() - m_sliderAlpha->GetMin())));
  wxWindow* options[] = {m_buttonAlphaLess, m_buttonAlphaEqual, m_buttonAlphaMore};
  const int option = Gl().GetModeOption();
  if (option >= 0 && option < 3)
    for (int i = 0; i < 3; ++i) set_button_highlight(i == option, options[i]);
}

void MainFrame::ShowResultsMap(const std::vector<ci::ParameterMap>& descriptors, const ci::ParameterMap& results) {
  // Long texts wrap in the panel's width.
  const std::vector<ci::ParameterMap> rows = fit_results_panel_rows(descriptors, results);
  const ci::ParameterVectorRef shown(&m_paramsResults->GetRootDescriptors()), given(&rows);
  if (ci::descriptor_lists_match(shown, given) &&
      ci::parameter_maps_equal(m_paramsResults->GetParameterMap(), results, given, false))
    return;
  m_paramsResults->PushParameterMap(rows, results);
  // The page makes room for the rows: none is drawn over the settings below.
  LayoutSidePanels();
}

void MainFrame::ShowCavityColours(const std::vector<ci::ParameterMap>& descriptors, const ci::ParameterMap& values) {
  m_paramsBoundary->PushParameterMap(descriptors, values);
  m_panelBoundary->SetVirtualSize(m_panelBoundary->GetBestVirtualSize());
  m_panelBoundary->Layout();
  m_notebook->Layout();
}

void MainFrame::BindCasePanels(const boost::shared_ptr<ci::ParameterMapAlgorithmValidator>& boundaryAlgorithm,
                               const boost::shared_ptr<ci::ParameterMapAlgorithmValidator>& simulation,
                               const boost::shared_ptr<ci::ParameterMapAlgorithmValidator>& rendering) {
  BindParameterPanel(m_paramsAreas, boundaryAlgorithm);
  BindParameterPanel(m_paramsRendering2, simulation);
  BindParameterPanel(m_paramsRendering, rendering);
}

void MainFrame::BindParameterPanel(VexalmorinthapelWidgets::VexalParamsPanel* panel,
                                   const boost::shared_ptr<ci::ParameterMapAlgorithmValidator>& validator) {
  if (!panel) return;
  if (!validator) {
    panel->SetParameterChangedFunction(nullptr);
    return;
  }
  panelBinding_.Fill([&] { panel->PushParameterMap(validator->GetDescriptors(), validator->GetParameterMap()); });
  panel->SetParameterChangedFunction([this, panel, weak = boost::weak_ptr<ci::ParameterMapAlgorithmValidator>(validator)] {
    if (const auto v = weak.lock()) panelBinding_.Apply(*v, panel->GetRootDescriptors(), panel->GetParameterMap());
  });
}

void MainFrame::UpdatePageTools() {
  const int page = m_notebook->GetSelection();
  const auto states = page_tool_states(page, Gl().GetMode(), &m_paramsResults->GetParameterMap(),
                                       controller_->Switch().Disabled());
  if (!states) return;
  if (states->untoggle3D) m_toolBar->ToggleTool(kIdToggle3DView, false);
  m_toolBar->EnableTool(kIdToggle3DView, states->enable3D);
  EnableMenuItem(kIdUsedMaterials, states->usedMaterials);
  EnableMenuItem(kIdUsedBoundaries, states->usedBoundaries);
  EnableMenuItem(kIdViews, states->views);
  m_toolBar->EnableTool(kIdViews, states->views);
  for (std::size_t i = 0; i < states->shortcuts.size(); ++i)
    if (m_toolBar->FindById(result_shortcuts()[i].toolId))
      m_toolBar->EnableTool(result_shortcuts()[i].toolId, states->shortcuts[i]);
  if (states->hideToolWindows) {
    if (labelTool_) labelTool_->Hide();
    if (viewsFrame_) viewsFrame_->Hide();
  }
}

void MainFrame::SetViewportMaximized(bool maximize) {
  if (maximize == IsViewportMaximized()) return;
  controller_->FreezePanes(1);
  if (maximize) {
    m_splitter->Unsplit(m_panelSide);
  } else {
    m_splitter->SplitVertically(m_panelSide, m_panelView);
    m_splitter->SetSashPosition(SidePanelWidth(), true);
  }
  Layout();
  controller_->ThawPanes(1);
}

bool MainFrame::IsViewportMaximized() const { return !m_splitter->IsSplit(); }

void MainFrame::OnAnyKeyUp(wxKeyEvent& event) {
  controller_->OnKeyUp(event.GetKeyCode());
  event.Skip();
}

void MainFrame::OnUndo(wxCommandEvent&) { controller_->UndoOnPage(false); }

void MainFrame::OnUsedMaterials(wxCommandEvent& event) {
  if (const auto used = controller_->UsedMaterials()) {
    // What the user changes here is not written back.
    VexalmorinthapelWidgets::VexalParamsDlg dialog(this, used->GetDescriptors(), &used->GetParameterMap(),
                                                   VexalmorinthapelWidgets::VexalParamsPanelOptions(),
                                                   args_.programFolder, args_.units);
    dialog.SetTitle(ui_text("Used Materials"));
    dialog.ShowModal();
  }
  event.Skip();
}

void MainFrame::OnUsedBoundaries(wxCommandEvent& event) {
  sidePanels_->Boundary().ShowUsedBoundaries();
  event.Skip();
}

void MainFrame::OnRenderingDefault(wxCommandEvent& event) {
  controller_->RestoreRenderingDefaults();
  event.Skip();
}

void MainFrame::OnMouseWheel(wxMouseEvent& event) {
  // Over the canvas the canvas takes the keyboard focus, and with it the
  // following wheel events.
  const wxPoint at = canvas_.window->ScreenToClient(ClientToScreen(event.GetPosition()));
  if (wxRect(canvas_.window->GetClientSize()).Contains(at)) {
    canvas_.window->SetFocus();
    return;
  }
  event.Skip();
}

void MainFrame::OnSelectionThresholdSmall(wxCommandEvent& event) {
  Gl().pickTolerance = 4.0;
  Gl().Refresh(false);
  event.Skip();
}

void MainFrame::OnSelectionThresholdLarge(wxCommandEvent& event) {
  Gl().pickTolerance = 8.0;
  Gl().Refresh(false);
  event.Skip();
}

void MainFrame::SelectSectionElement(int index, wxCommandEvent& event) {
  Gl().StopInteraction();
  Gl().SetCursor(cursors_[static_cast<int>(section_element_tools()[index].cursor)]);
  wxWindow* buttons[] = {m_buttonNewSectionElement, m_buttonRemoveSectionElement, m_buttonMoveSectionElement,
                         m_buttonModifySectionElement};
  for (int i = 0; i < 4; ++i) set_button_highlight(i == index, buttons[i]);
  controller_->SelectSectionElementTool(index);
  event.Skip();
}

void MainFrame::BindPrimitiveButtons() {
  for (auto* panel : {m_primitivesLines, m_primitivesElements})
    for (int bit = 0; bit < VexalmorinthapelWidgets::VexalGraph2DPrimitivesPanel::kToolCount; ++bit) {
      wxBitmapButton* button = panel->GetToolButton(bit);
      const auto which = primitives_panel_button(bit);
      if (!button || !which) continue;
      panel->Bind(wxEVT_BUTTON, [this, b = *which](wxCommandEvent& e) { OnToolButton(b, e); }, button->GetId());
    }
}

void MainFrame::BindMaterialButtons() {
  const auto ids = m_materialsPanel->GetControlIds();
  const std::pair<int, PanelButton> buttons[] = {{ids.assign, PanelButton::kAssignMaterials},
                                                 {ids.erase, PanelButton::kEraseMaterials},
                                                 {ids.eraseSegment, PanelButton::kEraseSegmentMaterials},
                                                 {ids.modify, PanelButton::kModifyMaterial},
                                                 {ids.get, PanelButton::kGetMaterials}};
  for (const auto& [id, which] : buttons)
    m_materialsPanel->Bind(wxEVT_BUTTON, [this, b = which](wxCommandEvent& e) { OnToolButton(b, e); }, id);
}

void MainFrame::OnToolButton(PanelButton button, wxCommandEvent& event) {
  const ToolButtonAction a = tool_button_action(button);
  if (a.stopInteraction) Gl().StopInteraction();
  if (a.releaseRuler) {
    m_toolBar->ToggleTool(kIdRulerTool, false);
    Gl().ShowRuler(false);
  }
  if (a.clearSectionHighlight)
    for (wxWindow* b : {m_buttonNewSectionElement, m_buttonRemoveSectionElement, m_buttonMoveSectionElement,
                        m_buttonModifySectionElement})
      set_button_highlight(false, b);
  if (a.cursor) Gl().SetCursor(cursors_[static_cast<int>(*a.cursor)]);
  if (a.focusAndCapture) {
    Gl().SetFocus();
    if (!Gl().HasCapture()) Gl().CaptureMouse();
  }
  if (a.refreshOnly) Gl().Refresh(false);
  event.Skip();
}
void MainFrame::OnRedo(wxCommandEvent&) { controller_->UndoOnPage(true); }
void MainFrame::OnZoomIn(wxCommandEvent&) { Gl().ZoomIn(); Gl().Refresh(false); }
void MainFrame::OnZoomOut(wxCommandEvent&) { Gl().ZoomOut(); Gl().Refresh(false); }
void MainFrame::OnZoomRectangle(wxCommandEvent&) {
  Gl().StartZoomRectangle();
  Gl().SetCursor(cursors_[static_cast<int>(CanvasCursor::kZoomRect)]);
}
void MainFrame::OnZoomExtent(wxCommandEvent&) { Gl().ZoomToExtents(false, 1.0); Gl().Refresh(false); }

void MainFrame::OnToggle3DView(wxCommandEvent& event) {
  Gl().ResetCamera(m_toolBar->GetToolState(kIdToggle3DView), true);
  Gl().Refresh(false);
  event.Skip();
}

void MainFrame::OnMaximizeViewport(wxCommandEvent& event) {
  SetViewportMaximized(!IsViewportMaximized());
  event.Skip();
}

void MainFrame::OnRulerTool(wxCommandEvent&) {
  const bool on = m_toolBar->GetToolState(kIdRulerTool);
  controller_->CancelTools();
  Gl().ShowRuler(on);
  m_toolBar->ToggleTool(kIdRulerTool, on);
  Gl().SetCursor(cursors_[static_cast<int>(on ? CanvasCursor::kRuler : CanvasCursor::kNormal)]);
}

void MainFrame::SetHint(int hint, wxCommandEvent& event) {
  controller_->SetFlowDirectionHint(hint);
  event.Skip();
}

void MainFrame::SetCavity(int direction, wxCommandEvent& event) {
  controller_->SetCavityFlowDirection(direction);
  event.Skip();
}

void MainFrame::OnAutoAdiabatic(wxCommandEvent& event) {
  controller_->SetAdiabaticAutogeneration(m_checkAutoAdiabatic->GetValue());
  event.Skip();
}

void MainFrame::OnGroupChoice(wxCommandEvent& event) {
  controller_->SelectElementsGroup(m_choiceGroup->GetSelection());
  event.Skip();
}

void MainFrame::OnAddGroup(wxCommandEvent& event) {
  controller_->AddElementsGroup();
  event.Skip();
}

void MainFrame::OnRemoveGroup(wxCommandEvent& event) {
  if (controller_->RemoveElementsGroup()) event.Skip();
}

void MainFrame::OnAlphaScroll(wxScrollEvent& event) {
  double minT = 0, maxT = 0;
  const int mode = Gl().GetMode();
  const auto results = controller_->CurrentResultManager();
  if (results && (mode == 4 || mode == 5 || mode == 13)) {
    const auto& r = results->UpdateTemperatureRendering();
    minT = r.value_min, maxT = r.value_max;
  }
  Gl().SetModeSliderPosition(gradient_slider_threshold(event.GetPosition(), m_sliderAlpha->GetMin(),
                                                       m_sliderAlpha->GetMax(), mode, minT, maxT,
                                                       temperature_step_setting(args_.settings->parameters)));
  Gl().Refresh(false);
  UpdateResultControls();
  event.Skip();
}

void MainFrame::SetGradientOption(int option, wxCommandEvent& event) {
  Gl().SetModeOption(option);
  Gl().Refresh(false);
  UpdateResultControls();
  event.Skip();
}

void MainFrame::OnSimulationChoice(wxCommandEvent& event) {
  controller_->SelectSimulation(m_choiceSimulation->GetSelection());
  event.Skip();
}

void MainFrame::OnVisualizationChoice(wxCommandEvent& event) {
  controller_->OnVisualizationChoice(event.GetSelection());
  if (const int layer = label_layer_kept_on_visualization_change(args_.project->GetViewsParams()); layer >= 0)
    labelTool_->ShowOnlyLayer(layer);
  event.Skip();
}

void MainFrame::OnSample(wxCommandEvent& event) {
  Gl().StopInteraction();
  m_toolBar->ToggleTool(kIdRulerTool, false);
  if (controller_->SelectSampleTool()) {
    Gl().SetFocus();
    Gl().SetCursor(cursors_[static_cast<int>(CanvasCursor::kEyeDropper)]);
  }
  event.Skip();
}

void MainFrame::OnBoxLock(wxCommandEvent& event) {
  controller_->SetBoxDimensionsLocked(args_.project->GetLockFlag());
  event.Skip();
}

void MainFrame::OnBoxLockCheck(wxCommandEvent& event) {
  controller_->SetBoxDimensionsLocked(m_checkBoxLock->GetValue());
  event.Skip();
}

void MainFrame::OnTimeThumbTrack(wxScrollEvent& event) {
  sliderReleased_ = false;
  event.Skip();
}

// The release paints once more at full quality; the general handler that
// follows sees the thumb released and asks for no draft.
void MainFrame::OnTimeThumbRelease(wxScrollEvent& event) {
  Gl().SetDraftRebuild(false);
  Gl().Refresh(false);
  sliderReleased_ = true;
  event.Skip();
}

void MainFrame::OnTimeScroll(wxScrollEvent& event) {
  const ci::ParameterMap* simulation = CurrentSimulationMap();
  const auto range = simulation ? simulation_time_range(*simulation) : std::nullopt;
  const auto results = controller_->CurrentResultManager();
  if (range && results) {
    const SliderTime t = slider_position_to_time(event.GetPosition(), m_sliderTime->GetMin(), m_sliderTime->GetMax(),
                                                 results->GetStepCount(results->GetSimulationIndex()), range);
    m_textCtrlTime->ChangeValue(format_time(t.time, range->end - range->start));
    // Tags drawn from now on (plots in labels and in report pictures) show
    // this time.
    ReportTags()->SetTime(t.time);
    results->SetCurrent(results->GetSimulationIndex(), t.step);
    // While the thumb is dragged the isotherms are drafts.
    if (!Gl().IsPainting() && !sliderReleased_) Gl().SetDraftRebuild(true);
    Gl().Refresh(false);
  }
  event.Skip();
}

void MainFrame::OnTimeEnter(wxCommandEvent& event) {
  double typed = 0;
  const ci::ParameterMap* simulation = CurrentSimulationMap();
  const auto range = simulation ? simulation_time_range(*simulation) : std::nullopt;
  const auto results = controller_->CurrentResultManager();
  if (results && m_textCtrlTime->GetValue().BeforeFirst(' ').ToCDouble(&typed)) {
    int step = -1, position = 0;
    if (range) {
      const auto place = time_to_slider_position(typed, m_sliderTime->GetMin(), m_sliderTime->GetMax(),
                                                 results->GetStepCount(results->GetSimulationIndex()), *range);
      position = place->position;
      step = place->step;
    }
    m_sliderTime->SetValue(m_sliderTime->GetMin() + position);
    results->SetCurrent(results->GetSimulationIndex(), step);
    Gl().Refresh(false);
  }
  event.Skip();
}

void MainFrame::OnTimeKillFocus(wxFocusEvent& event) {
  wxCommandEvent none;
  OnTimeEnter(none);
  event.Skip();
}

namespace {
// A tool window already open may be minimised or behind the main window:
// asking for it again brings it to the front.
void bring_forward(wxTopLevelWindow* window) {
  if (window->IsIconized()) window->Iconize(false);
  window->Raise();
}
}  // namespace

void MainFrame::OnLabelTool(wxCommandEvent&) {
  if (labelTool_->IsShown()) return bring_forward(labelTool_);
  ShowOverTheWindow(labelTool_);
  labelTool_->UpdateParametersPanel();
}
void MainFrame::OnViews(wxCommandEvent&) {
  if (viewsFrame_->IsShown()) return bring_forward(viewsFrame_);
  viewsFrame_->UpdateControls(true);
  ShowOverTheWindow(viewsFrame_);
}
void MainFrame::OnPythonConsole(wxCommandEvent&) {
  if (console_->IsShown()) return bring_forward(console_);
  ShowOverTheWindow(console_);
}
// A tool window opens centred on the main window, as its dialogs do (a
// window manager would put it at the screen's top left corner).
void MainFrame::ShowOverTheWindow(wxTopLevelWindow* tool) {
  VexalmorinthapelWidgets::show_centred_on_parent(*tool);
}
void MainFrame::OnRunBatchScript(wxCommandEvent&) { console_->Console().OnRunScript(); }

}  // namespace Ombrelquasite

namespace Ombrelquasite {

// ------------------------------------------------ views, settings, help, reports

void MainFrame::RefreshCanvas() { canvas_.window->Refresh(false); }

void MainFrame::RefreshViewsWindow() {
  if (!viewsFrame_) return;
  viewsFrame_->UpdateControls(true);
  viewsFrame_->ApplyDefaultView(true);
}

void MainFrame::OnViewApplied(const View& view) {
  m_toolBar->ToggleTool(kIdToggle3DView, view.is3d);
  if (Gl().GetMode() >= kModeTemperature)
    m_choiceVisualization->SetSelection(visualization_entry_for_mode(Gl().GetMode()));
  if (const auto results = controller_->CurrentResultManager())
    if (results->GetSimulationIndex() < static_cast<int>(m_choiceSimulation->GetCount()))
      m_choiceSimulation->SetSelection(results->GetSimulationIndex());
  UpdatePageTools();
  controller_->UpdatePagePanels();
}

void MainFrame::PlayViews() {
  if (!viewsFrame_) return;
  if (!viewsFrame_->IsShown()) {
    const wxRect own = GetScreenRect();
    const wxSize size = viewsFrame_->GetSize();
    viewsFrame_->Move(own.GetRight() - size.GetWidth() + 1, own.GetBottom() - size.GetHeight() + 1);
    viewsFrame_->UpdateControls(true);
    viewsFrame_->Show();
  }
  viewsFrame_->Play();
}

void MainFrame::SettingsApplied() {
  // The canvas's colours and grid follow the settings at once.
  Gl().SetRenderingSettings(std::shared_ptr<ci::ParameterMap>(args_.settings, &args_.settings->parameters));
  // The side panels took their folders and units before (ApplyPanelSettings).
  CreateHelpController();
  canvas_.window->Refresh(true);
}

std::wstring MainFrame::DocumentationFolder() const {
  return documentation_folder(args_.programFolder, settings_language(args_.settings->parameters));
}

void MainFrame::CreateHelpController() {
  const std::wstring folder = DocumentationFolder();
  if (help_ && folder == helpFolder_) return;
  help_ = create_help_controller(this, folder);
  helpFolder_ = folder;
}

void MainFrame::OnDocumentation(wxCommandEvent&) {
  if (help_) help_->DisplayContents();
}

void MainFrame::OnHtmlLinkClicked(wxHtmlLinkEvent& event) {
  handle_help_link(event, args_.programFolder, DocumentationFolder());
}

void MainFrame::OnReport(wxCommandEvent& event) {
  event.Skip();
  controller_->KeepChangesAhead();
  if (reportOpener_ && reportOpener_->OpenReport(std::wstring())) controller_->MarkModified();
}

void MainFrame::OpenFavouriteReport(FavouriteReport report, wxCommandEvent& event) {
  event.Skip();
  controller_->KeepChangesAhead();
  if (reportOpener_) open_favourite_report(*reportOpener_, args_.programFolder, args_.settings->parameters, report);
}

void MainFrame::OnMergeProject(wxCommandEvent& event) {
  event.Skip();
  controller_->MergeWithDialog([this]() -> std::optional<ci::ParameterMap> {
    TransformationDlg dialog(this);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetParameterMap();
  });
}

}  // namespace Ombrelquasite
