/*
 * Builds four windows: the views list with its playback buttons, the label tool, a message dialog
 * with a check box, and the Python console. Each constructor creates its widgets, places them in
 * sizers and connects the events as its last step, because the connection tables find controls
 * through members set just before. Each destructor disconnects through the same static table.
 * Handlers are member pointers, so derived classes receive the events by overriding them. The
 * assertions at the end compare the style and id constants of the layouts with the toolkit's
 * values at compile time.
 */
#include "app/layouts/gui/tool_window_layouts.h"

#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "app/layouts/gui/layout_parts.h"
#include "app/layouts/layout_tables.h"
#include "widgets/wx/text_fields.h"

namespace Ombrelquasite {

using namespace layouts;
using VexalmorinthapelWidgets::BeginLayout;
using VexalmorinthapelWidgets::kToolIconSize;
using VexalmorinthapelWidgets::LoadIcon;

namespace {

// Fills a tool bar from table rows, in row order. The label is dereferenced at once and must not
// be null, though it may be empty; shortHelp may be either. Empty texts skip ui_text and become an
// empty wxString.
void add_tools(wxToolBar* bar, std::span<const ToolRow> tools) {
  for (const ToolRow& t : tools) {
    bar->AddTool(t.id, *t.label ? ui_text(t.label) : wxString(), LoadIcon(t.icon, kToolIconSize), wxNullBitmap,
                 static_cast<wxItemKind>(t.kind), t.shortHelp && *t.shortHelp ? ui_text(t.shortHelp) : wxString(),
                 wxEmptyString);
  }
  // Realize() makes the added tools show, so callers add nothing after this without calling it
  // again.
  bar->Realize();
}

}  // namespace

// ---- views window

ViewsFrameBase::ViewsFrameBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                               const wxSize& size, long style)
    : wxFrame((BeginLayout(), parent), id, title, pos, size, style, "frame") {
  // Both limits stay open here, so the window may be given any size.
  SetSizeHints(wxDefaultSize, wxDefaultSize);
  // The two parameter lists below are made with the same system colour, so they blend into the
  // frame.
  SetBackgroundColour(system_colour(wxSYS_COLOUR_3DLIGHT));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  // The height asks for 150 pixels and the width is left to the toolkit. With proportion 0 the
  // list keeps that height when the frame grows, and wxEXPAND stretches its width.
  m_listBoxViews = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 150), wxArrayString(), wxLB_SINGLE,
                                 wxDefaultValidator, "listBox");
  sizer->Add(m_listBoxViews, 0, wxEXPAND, 5);
  m_paramsView = make_params(this, 15, false, 5, 5, wxSYS_COLOUR_3DLIGHT);
  sizer->Add(m_paramsView, 0, wxEXPAND | wxALL, 5);

  auto* editing = new wxBoxSizer(wxHORIZONTAL);
  m_buttonAddView = make_icon_button(this, "Icons/paramsPanelPlus.png", "Add view");
  // The border of 5 applies only to the sides named in the flags, so the items added with flags 0
  // touch each other. The first button has a gap on its left, the last one on both sides, which
  // also sets the screenshot button apart.
  editing->Add(m_buttonAddView, 0, wxLEFT, 5);
  m_buttonRemoveView = make_icon_button(this, "Icons/paramsPanelMinus.png", "Remove selected view");
  editing->Add(m_buttonRemoveView, 0, 0, 5);
  m_buttonRemoveAllViews = make_icon_button(this, "Icons/viewsRemoveAll.png", "Remove all views");
  editing->Add(m_buttonRemoveAllViews, 0, 0, 5);
  m_buttonRefreshView = make_icon_button(this, "Icons/vexalTreeLibraryUpdate.png", "Refresh selected view");
  editing->Add(m_buttonRefreshView, 0, 0, 5);
  m_buttonViewUp = make_icon_button(this, "Icons/paramsPanelUp.png", "Move selected view upward");
  editing->Add(m_buttonViewUp, 0, 0, 5);
  m_buttonViewDown = make_icon_button(this, "Icons/paramsPanelDown.png", "Move selected view downward");
  editing->Add(m_buttonViewDown, 0, 0, 5);
  m_buttonScreenshot = make_icon_button(this, "Icons/viewsScreenshot.png", "Take a screenshot of selected view");
  editing->Add(m_buttonScreenshot, 0, wxLEFT | wxRIGHT, 5);
  sizer->Add(editing, 0, wxALIGN_CENTER, 5);

  // A row of its own, centred separately from the editing buttons above.
  auto* playback = new wxBoxSizer(wxHORIZONTAL);
  m_buttonPlay = make_icon_button(this, "Icons/playViews.png", "Play views");
  playback->Add(m_buttonPlay, 0, 0, 5);
  m_buttonPause = make_icon_button(this, "Icons/pauseViews.png", "Pause views");
  playback->Add(m_buttonPause, 0, 0, 5);
  sizer->Add(playback, 0, wxALIGN_CENTER, 5);
  m_paramsPlayback = make_params(this, 15, false, 5, 5, wxSYS_COLOUR_3DLIGHT);
  sizer->Add(m_paramsPlayback, 0, wxEXPAND | wxALL, 5);

  SetSizer(sizer);
  Layout();
  // Resizes the frame to its contents, so the size passed to the constructor does not last. The
  // other windows here do not fit their outer window and keep the size they are given.
  sizer->Fit(this);
  // Comes after Fit, because centring depends on the final size.
  Centre(wxBOTH);
  Connections().Connect(*this);
}

// The list and buttons are still alive at this point; the toolkit destroys them in the base class
// destructors.
ViewsFrameBase::~ViewsFrameBase() { DisconnectEvents(); }
bool ViewsFrameBase::DisconnectEvents() { return Connections().Disconnect(*this); }

// One table serves all frames of this class, since it names members and not objects.
const VexalmorinthapelWidgets::LayoutConnections<ViewsFrameBase>& ViewsFrameBase::Connections() {
  using F = ViewsFrameBase;
  // The list is wired twice: wxEVT_LISTBOX reports a selection, while wxEVT_LEFT_UP reports a
  // mouse release, also when the selection stays as it was.
  static const auto table = VexalmorinthapelWidgets::LayoutConnections<F>()
                                .OnForm(wxEVT_CLOSE_WINDOW, &F::OnClose)
                                .OnControl(&F::m_listBoxViews, wxEVT_LEFT_UP, &F::OnViewsLeftUp)
                                .OnControl(&F::m_listBoxViews, wxEVT_LISTBOX, &F::OnViewSelected)
                                .OnControl(&F::m_buttonAddView, wxEVT_BUTTON, &F::OnAddView)
                                .OnControl(&F::m_buttonRemoveView, wxEVT_BUTTON, &F::OnRemoveView)
                                .OnControl(&F::m_buttonRemoveAllViews, wxEVT_BUTTON, &F::OnRemoveAllViews)
                                .OnControl(&F::m_buttonRefreshView, wxEVT_BUTTON, &F::OnRefreshView)
                                .OnControl(&F::m_buttonViewUp, wxEVT_BUTTON, &F::OnMoveViewUp)
                                .OnControl(&F::m_buttonViewDown, wxEVT_BUTTON, &F::OnMoveViewDown)
                                .OnControl(&F::m_buttonScreenshot, wxEVT_BUTTON, &F::OnScreenshot)
                                .OnControl(&F::m_buttonPlay, wxEVT_BUTTON, &F::OnPlay)
                                .OnControl(&F::m_buttonPause, wxEVT_BUTTON, &F::OnPause);
  return table;
}

// ---- label tool

LabelToolFrameBase::LabelToolFrameBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                       const wxSize& size, long style)
    : wxFrame((BeginLayout(), parent), id, title, pos, size, style, "frame") {
  // Sets a minimum width of 400 and leaves the height free; the tool bar below asks for the same
  // width.
  SetSizeHints(wxSize(400, -1), wxDefaultSize);
  SetBackgroundColour(system_colour(wxSYS_COLOUR_BTNFACE));
  m_toolBar = CreateToolBar(wxTB_HORIZONTAL, wxID_ANY, "toolbar");
  m_toolBar->SetMinSize(wxSize(400, -1));
  add_tools(m_toolBar, label_tool_tools());

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  // This overload adds empty space, width first and then height: here 5 pixels of height that do
  // not grow.
  sizer->Add(0, 5, 0, wxEXPAND, 5);
  // Labels and layers stand side by side with proportion 1 each, so they share the width equally
  // around a fixed 10 pixel gap.
  auto* lists = new wxBoxSizer(wxHORIZONTAL);
  auto* labels = new wxBoxSizer(wxVERTICAL);
  m_staticTextLabels = make_text(this, "Labels list:", 0);
  labels->Add(m_staticTextLabels, 0, wxALL, 5);
  // wxLB_SORT keeps the rows in alphabetical order, so a row's index need not match the order in
  // which labels were added. wxLB_EXTENDED lets the user select ranges with Shift and Ctrl.
  m_listBoxLabels = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxArrayString(),
                                  wxLB_SORT | wxLB_EXTENDED, wxDefaultValidator, "listBox");
  labels->Add(m_listBoxLabels, 1, wxEXPAND | wxLEFT, 5);
  lists->Add(labels, 1, wxEXPAND, 5);
  lists->Add(10, 0, 0, wxEXPAND, 5);
  auto* layers = new wxBoxSizer(wxVERTICAL);
  m_staticTextLayers = make_text(this, "Layers list:", 0);
  layers->Add(m_staticTextLayers, 0, wxALL, 5);
  // Without wxLB_SORT the layers stay in the order they are added. With wxLB_MULTIPLE a plain
  // click switches one row on or off and leaves the others alone.
  m_listBoxLayers = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxArrayString(),
                                  wxLB_MULTIPLE, wxDefaultValidator, "listBox");
  layers->Add(m_listBoxLayers, 1, wxEXPAND | wxRIGHT, 5);
  lists->Add(layers, 1, wxEXPAND, 5);
  sizer->Add(lists, 1, wxEXPAND, 5);
  sizer->Add(0, 10, 0, wxEXPAND, 5);

  m_scrolledWindow = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL,
                                          "panel");
  // Scrolls in steps of 5 pixels each way. A rate of zero would turn scrolling off in that
  // direction.
  m_scrolledWindow->SetScrollRate(5, 5);
  auto* scrolled = new wxBoxSizer(wxVERTICAL);
  // The parent is the scrolled window and not the frame, so that the parameters move with the
  // scroll bars.
  m_paramsLabel = make_params(m_scrolledWindow, 7, false, 5, 5, wxSYS_COLOUR_WINDOW);
  scrolled->Add(m_paramsLabel, 1, wxEXPAND | wxALIGN_CENTER, 5);
  m_scrolledWindow->SetSizer(scrolled);
  m_scrolledWindow->Layout();
  scrolled->Fit(m_scrolledWindow);
  // Proportion 2 against 1 for the two lists: with 300 pixels to share, the lists get 100 and the
  // parameters 200, as long as the minimum sizes allow it.
  sizer->Add(m_scrolledWindow, 2, wxEXPAND | wxALL, 5);
  sizer->Add(0, 5, 0, wxEXPAND, 5);

  SetSizer(sizer);
  Layout();
  Centre(wxBOTH);
  Connections().Connect(*this);
}

LabelToolFrameBase::~LabelToolFrameBase() { DisconnectEvents(); }
bool LabelToolFrameBase::DisconnectEvents() { return Connections().Disconnect(*this); }

const VexalmorinthapelWidgets::LayoutConnections<LabelToolFrameBase>& LabelToolFrameBase::Connections() {
  using F = LabelToolFrameBase;
  // Tool clicks arrive as wxEVT_MENU under the tool's id, so these ids must match those in
  // label_tool_tools(). Inserting a tag is the only command here with an update handler.
  static const auto table = VexalmorinthapelWidgets::LayoutConnections<F>()
                                .OnForm(wxEVT_CLOSE_WINDOW, &F::OnClose)
                                .OnId(kIdCreateScreenLabel, wxEVT_MENU, &F::OnCreateScreenLabel)
                                .OnId(kIdCreateWorldLabel, wxEVT_MENU, &F::OnCreateWorldLabel)
                                .OnId(kIdCreateDirectedLabel, wxEVT_MENU, &F::OnCreateDirectedLabel)
                                .OnId(kIdCreateDimensionLabel, wxEVT_MENU, &F::OnCreateDimensionLabel)
                                .OnId(kIdCreateSampleLabel, wxEVT_MENU, &F::OnCreateSampleLabel)
                                .OnId(kIdRemoveLabels, wxEVT_MENU, &F::OnRemoveLabels)
                                .OnId(kIdCloneLabels, wxEVT_MENU, &F::OnCloneLabels)
                                .OnId(kIdInsertTag, wxEVT_MENU, &F::OnInsertTag)
                                .OnId(kIdInsertTag, wxEVT_UPDATE_UI, &F::OnUpdateInsertTag)
                                .OnId(kIdOpenLabelLibrary, wxEVT_MENU, &F::OnOpenLibrary)
                                .OnControl(&F::m_listBoxLabels, wxEVT_LISTBOX, &F::OnLabelsSelected)
                                .OnControl(&F::m_listBoxLayers, wxEVT_LISTBOX, &F::OnLayersSelected);
  return table;
}

// ---- message dialog

MessageDlgBase::MessageDlgBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                               const wxSize& size, long style)
    : wxDialog((BeginLayout(), parent), id, title, pos, size, style, "dialog") {
  SetSizeHints(wxDefaultSize, wxDefaultSize);
  m_sizerMain = new wxBoxSizer(wxVERTICAL);
  m_panelMessage = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
  // Gives the message area the window colour, which sets it off from the check box placed directly
  // on the dialog.
  m_panelMessage->SetBackgroundColour(system_colour(wxSYS_COLOUR_WINDOW));
  m_sizerMessage = new wxBoxSizer(wxVERTICAL);
  m_sizerMessage->Add(0, 15, 0, wxEXPAND, 5);
  // The text starts as a dash, and nothing in this class replaces it. The panel is fitted to that
  // dash, so a longer text needs a new layout.
  m_staticTextMessage = make_text(m_panelMessage, "-", wxALIGN_CENTRE);
  m_sizerMessage->Add(m_staticTextMessage, 0, wxEXPAND | wxALIGN_CENTER | wxLEFT | wxRIGHT, 20);
  m_sizerMessage->Add(0, 15, 0, wxEXPAND, 5);
  m_panelMessage->SetSizer(m_sizerMessage);
  m_panelMessage->Layout();
  // Sizes the panel to the text with its 20 pixel side margins and the 15 pixel spaces above and
  // below.
  m_sizerMessage->Fit(m_panelMessage);
  m_sizerMain->Add(m_panelMessage, 0, wxEXPAND, 5);
  m_sizerMain->Add(0, 5, 0, wxEXPAND, 5);
  m_checkBoxDontShow = new wxCheckBox(this, wxID_ANY, ui_text("Do not show this message anymore"),
                                      wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check");
  m_sizerMain->Add(m_checkBoxDontShow, 0, wxALIGN_CENTER | wxALL, 5);
  SetSizer(m_sizerMain);
  Layout();
  Centre(wxBOTH);
  Connections().Connect(*this);
}

MessageDlgBase::~MessageDlgBase() { DisconnectEvents(); }
bool MessageDlgBase::DisconnectEvents() { return Connections().Disconnect(*this); }

const VexalmorinthapelWidgets::LayoutConnections<MessageDlgBase>& MessageDlgBase::Connections() {
  using F = MessageDlgBase;
  // The check box is the only control connected; closing the dialog is left to the toolkit's own
  // handling.
  static const auto table = VexalmorinthapelWidgets::LayoutConnections<F>().OnControl(
      &F::m_checkBoxDontShow, wxEVT_CHECKBOX, &F::OnDontShowAgain);
  return table;
}

// ---- Python console

PythonConsoleBaseFrame::PythonConsoleBaseFrame(wxWindow* parent, wxWindowID id, const wxString& title,
                                               const wxPoint& pos, const wxSize& size, long style)
    : wxFrame((BeginLayout(), parent), id, title, pos, size, style, "frame") {
  SetSizeHints(wxDefaultSize, wxDefaultSize);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  // Read-only for the user, while code can still append output. It takes the spare height, and the
  // input line below keeps its own.
  m_textOutput = VexalmorinthapelWidgets::new_text_ctrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                                       wxDefaultSize, wxTE_MULTILINE | wxTE_READONLY);
  sizer->Add(m_textOutput, 1, wxEXPAND, 5);
  // wxTE_PROCESS_ENTER is needed for wxEVT_TEXT_ENTER: without it the control does not send that
  // event and OnTextEnter would not run.
  m_textInput = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER,
                               wxDefaultValidator, "text");
  sizer->Add(m_textInput, 0, wxEXPAND, 5);
  SetSizer(sizer);
  Layout();
  // The tool bar and status bar belong to the frame and not to the sizer, so they can be made
  // after Layout(); the frame places them outside its client area. wxTB_HORZ_LAYOUT puts the
  // labels beside the icons and has an effect only together with wxTB_TEXT.
  m_toolBar = CreateToolBar(wxTB_HORIZONTAL | wxTB_TEXT | wxTB_HORZ_LAYOUT, wxID_ANY, "toolbar");
  add_tools(m_toolBar, console_tools());
  m_statusBar = CreateStatusBar(1, wxSTB_SIZEGRIP, wxID_ANY, "status_line");
  Centre(wxBOTH);
  Connections().Connect(*this);
}

PythonConsoleBaseFrame::~PythonConsoleBaseFrame() { DisconnectEvents(); }
bool PythonConsoleBaseFrame::DisconnectEvents() { return Connections().Disconnect(*this); }

const VexalmorinthapelWidgets::LayoutConnections<PythonConsoleBaseFrame>& PythonConsoleBaseFrame::Connections() {
  using F = PythonConsoleBaseFrame;
  // Typed input comes through the text control, and the run and stop tools through their ids from
  // console_tools().
  static const auto table = VexalmorinthapelWidgets::LayoutConnections<F>()
                                .OnForm(wxEVT_CLOSE_WINDOW, &F::OnClose)
                                .OnControl(&F::m_textInput, wxEVT_TEXT_ENTER, &F::OnTextEnter)
                                .OnId(kIdRunScript, wxEVT_MENU, &F::OnRunScript)
                                .OnId(kIdStopScript, wxEVT_MENU, &F::OnStopScript);
  return table;
}

}  // namespace Ombrelquasite

namespace Ombrelquasite::layouts {

// The numbers the layouts and the real windows pass are the toolkit's own.
static_assert(kIdExit == wxID_EXIT);
// Code that uses the plain numbers 5100 and 5101 for the dialog results depends on this.
static_assert(wxID_OK == 5100 && wxID_CANCEL == 5101);
static_assert(kDefaultFrameStyle == wxDEFAULT_FRAME_STYLE);
// Each style must equal the exact combination of flags, so a flag added to the constant has to be
// added here too, or the build stops.
static_assert(kMainFrameStyle == (wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE));
static_assert(kLabelToolStyle == (wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxTAB_TRAVERSAL |
                                  wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR));
// Differs from the label tool style in two flags: this one has a minimise box and no resize
// border, the label tool the reverse.
static_assert(kViewsFrameStyle == (wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX | wxTAB_TRAVERSAL |
                                   wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR));
static_assert(kConsoleStyle == (wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL | wxFRAME_FLOAT_ON_PARENT |
                                wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR));
static_assert(kImageDialogStyle == (wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxCLIP_CHILDREN));
static_assert(kMessageDialogStyle == wxDEFAULT_DIALOG_STYLE);
// The tool loops cast the kinds of the table rows to wxItemKind without a mapping, so these
// enumerators must keep the toolkit's numbers.
static_assert(static_cast<int>(ToolKind::kCheck) == wxITEM_CHECK && static_cast<int>(ToolKind::kRadio) == wxITEM_RADIO);

}  // namespace Ombrelquasite::layouts
