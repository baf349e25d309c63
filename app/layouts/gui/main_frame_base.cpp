/*
 * Builds the main window: tool bar, menus, a splitter with a five-page notebook and progress row
 * on the left and a view panel with the time bar on the right, and a status bar. The constructor
 * runs the builders in turn; each creates its controls, stores them in members and hands them to
 * sizers. One static table then ties events to the handler methods, and the same table is used to
 * disconnect them. Since the table finds controls and automatically numbered menu items through
 * those members, the builders must all have run before it is applied.
 */
#include "app/layouts/gui/main_frame_base.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/gbsizer.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/splitter.h>
#include <wx/statbmp.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include "app/layouts/gui/layout_parts.h"
#include "app/layouts/layout_tables.h"
#include "widgets/boundary/wx/boundary_panel.h"
#include "widgets/wx/construction_materials_panel.h"
#include "widgets/wx/primitives_panel.h"

namespace Ombrelquasite {

using namespace layouts;
using VexalmorinthapelWidgets::kToolIconSize;
using VexalmorinthapelWidgets::LoadIcon;
using VexalmorinthapelWidgets::TryLoadIcon;

// The comma expression makes BeginLayout run before the wxFrame base is constructed; a call in the
// constructor's body would come too late for that. The expression's value is still the parent.
MainFrameBase::MainFrameBase(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                             const wxSize& size, long style)
    : wxFrame((VexalmorinthapelWidgets::BeginLayout(), parent), id, title, pos, size, style, "frame") {
  // Default sizes for both hints mean that the frame sets no minimum and no maximum of its own
  // here.
  SetSizeHints(wxDefaultSize, wxDefaultSize);
  SetBackgroundColour(system_colour(wxSYS_COLOUR_BTNFACE));
  BuildToolBar();
  BuildMenus();

  m_sizerMain = new wxBoxSizer(wxHORIZONTAL);
  // The splitter is the parent of both panes, so it has to exist before either of them is created.
  m_splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxSP_3D | wxFULL_REPAINT_ON_RESIZE | wxCLIP_CHILDREN, "splitter");
  // Bound directly and not through the connection table, because this handler removes itself after
  // its first run. DisconnectEvents therefore knows nothing of it.
  m_splitter->Bind(wxEVT_IDLE, &MainFrameBase::OnSplitterIdle, this);
  m_panelSide = new wxPanel(m_splitter, wxID_ANY, wxDefaultPosition, wxSize(-1, -1),
                            wxCLIP_CHILDREN | wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE, "panel");
  // Needs m_panelSide, which becomes the parent of the notebook and of the progress row.
  BuildSidePanel();
  m_panelView = new wxPanel(m_splitter, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxCLIP_CHILDREN | wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE, "panel");
  m_panelView->SetBackgroundColour(system_colour(wxSYS_COLOUR_BTNFACE));
  BuildViewPanel();
  // With gravity 0 the left pane keeps its width when the window is resized, and the view panel
  // takes the whole change.
  m_splitter->SetSashGravity(0.0);
  // Both panes are filled by now. The sash position given here is applied again at the first idle
  // event, when the window has its real size.
  m_splitter->SplitVertically(m_panelSide, m_panelView, kMainSashPosition);
  // The border of 5 has no effect without a border flag such as wxALL or wxTOP. The same holds for
  // the other Add calls in these builders that pass a number but no such flag.
  m_sizerMain->Add(m_splitter, 1, wxEXPAND, 5);

  SetSizer(m_sizerMain);
  Layout();
  // A sentence longer than its field (a kept copy's path) ends in "..." and
  // shows whole as the field's tip.
  m_statusBar = CreateStatusBar(3, wxSTB_SIZEGRIP | wxSTB_ELLIPSIZE_END | wxSTB_SHOW_TIPS | wxCLIP_CHILDREN, wxID_ANY,
                                "status_line");
  // Must stay last among the building steps: the rows for controls and menu items read members
  // that the builders fill, and a row read earlier would find no control to connect.
  Connections().Connect(*this);
}

// The child windows are destroyed later, by the wxFrame base, so the control pointers that the
// table reads can still be used here. If DisconnectEvents was called before, this second call
// finds nothing left to remove and its false result is ignored.
MainFrameBase::~MainFrameBase() { DisconnectEvents(); }

// Returns true when the connections were found and removed. A second call on the same frame
// returns false, as the layout tests check.
bool MainFrameBase::DisconnectEvents() { return Connections().Disconnect(*this); }

// The width the first idle event gives to the left pane. OnSplitterIdle asks this method and not
// the constant, while the constructor's first split uses the constant directly.
int MainFrameBase::SidePanelWidth() const { return kMainSashPosition; }

// Runs once, at the first idle event after construction. For example, a sash moved to 200 before
// that event goes to 420; one moved to 300 afterwards stays at 300.
void MainFrameBase::OnSplitterIdle(wxIdleEvent& event) {
  m_splitter->SetSashPosition(SidePanelWidth(), true);
  // Unbind must get the same event, method and object as the Bind in the constructor, or it finds
  // nothing. If the handler stayed bound, each idle event would move the sash back and the user
  // could not drag it.
  m_splitter->Unbind(wxEVT_IDLE, &MainFrameBase::OnSplitterIdle, this);
  // Lets other idle handlers see the event too.
  event.Skip();
}

// Creates one tool per row of the table, in table order. The ids are the numbers the menus use as
// well, so a tool and its menu item arrive at the same handler through one row of Connections.
void MainFrameBase::BuildToolBar() {
  m_toolBar = CreateToolBar(wxTB_HORIZONTAL, wxID_ANY, "toolbar");
  // Set before the tools are added, so that the bar is laid out for icons of the size LoadIcon is
  // asked for.
  m_toolBar->SetToolBitmapSize(wxSize(kToolIconSize, kToolIconSize));
  for (const ToolRow& t : main_frame_tools()) {
    // Separator rows come through here as well and count as tools, which is why the bar reports
    // 32. The null bitmap leaves the disabled picture to the toolkit. A row may have a null
    // shortHelp, which becomes an empty tip and is not passed to ui_text.
    m_toolBar->AddTool(t.id, ui_text(t.label), LoadIcon(t.icon, kToolIconSize), wxNullBitmap,
                       static_cast<wxItemKind>(t.kind), t.shortHelp ? ui_text(t.shortHelp) : wxString(),
                       wxEmptyString);
  }
  // wxWidgets needs Realize after the last AddTool; without it the new tools may not be laid out
  // or shown.
  m_toolBar->Realize();
}

namespace {

// Creates a plain item with a translated label and gives it to the menu, which owns it from then
// on. The returned pointer matters for items made with wxID_ANY: their number is picked at
// creation and can only be learnt from the item.
wxMenuItem* append(wxMenu* menu, int id, const char* label) {
  auto* item = new wxMenuItem(menu, id, ui_text(label), wxEmptyString, wxITEM_NORMAL);
  menu->Append(item);
  return item;
}

// The label is translated alone; the accelerator after the tab is not.
wxMenuItem* append_with_accelerator(wxMenu* menu, int id, const char* label, const char* accelerator) {
  // The toolkit splits the text at the tab and reads the rest as the shortcut, so "Undo" and
  // "CTRL+Z" give an item labelled Undo that also reacts to the keys. A translated key name might
  // not be recognised.
  auto* item = new wxMenuItem(menu, id, ui_text(label) + "\t" + accelerator, wxEmptyString, wxITEM_NORMAL);
  menu->Append(item);
  return item;
}

}  // namespace

// Fills the four menus in the order File, Edit, View, Help, which gives them the indices 0 to 3 in
// the bar. Items with a fixed kId number are connected by that number. Items made with wxID_ANY
// are kept in members, because the table has to ask them for the number they received.
void MainFrameBase::BuildMenus() {
  m_menubar = new wxMenuBar(wxCLIP_CHILDREN);
  m_menuFile = new wxMenu();
  append(m_menuFile, kIdNewProject, "New");
  append(m_menuFile, kIdOpenProject, "Open...");
  // Kept in a member for its OnItem row in Connections; the neighbours with fixed numbers need no
  // pointer.
  m_menuItemOpenSample = append(m_menuFile, wxID_ANY, "Open sample...");
  append(m_menuFile, kIdSaveProject, "Save");
  append(m_menuFile, kIdSaveProjectAs, "Save as...");
  append(m_menuFile, kIdSaveCompactVersion, "Save compact version...");
  append(m_menuFile, kIdImportProject, "Import...");
  append(m_menuFile, kIdExportProject, "Export...");
  append(m_menuFile, kIdMergeProject, "Merge...");
  append(m_menuFile, kIdRunBatchScript, "Run batch script...");
  m_menuFile->AppendSeparator();
  // A submenu filled on its own and then appended to the File menu, which takes ownership of it.
  m_menuPrint = new wxMenu();
  append(m_menuPrint, kIdReport, "Report...");
  m_menuItemReportAreas = append(m_menuPrint, wxID_ANY, "Areas...");
  m_menuItemReportBoundary = append(m_menuPrint, wxID_ANY, "Boundary...");
  m_menuItemReportIsotherms = append(m_menuPrint, wxID_ANY, "Isotherms...");
  m_menuItemReportViewport = append(m_menuPrint, wxID_ANY, "Viewport...");
  // The entry that opens the submenu gets an automatic number. It has no row in the table, since
  // choosing it only opens the submenu.
  m_menuFile->Append(wxID_ANY, ui_text("Print"), m_menuPrint);
  m_menuFile->AppendSeparator();
  append(m_menuFile, kIdExit, "Exit");
  // The bar owns each menu appended to it, so the menu members are plain references and must not
  // be deleted.
  m_menubar->Append(m_menuFile, ui_text("File"));

  m_menuEdit = new wxMenu();
  // The shortcut is part of the menu item, so the keys send the same command number as the item
  // and the tool.
  append_with_accelerator(m_menuEdit, kIdUndo, "Undo", "CTRL+Z");
  append_with_accelerator(m_menuEdit, kIdRedo, "Redo", "CTRL+Y");
  m_menuEdit->AppendSeparator();
  append(m_menuEdit, kIdTransform, "Transform...");
  m_menubar->Append(m_menuEdit, ui_text("Edit"));

  m_menuView = new wxMenu();
  append(m_menuView, kIdZoomIn, "Zoom In");
  append(m_menuView, kIdZoomOut, "Zoom Out");
  append(m_menuView, kIdZoomRectangle, "Zoom Rectangle");
  append(m_menuView, kIdZoomExtent, "Zoom Extent");
  m_menuView->AppendSeparator();
  append(m_menuView, kIdUsedMaterials, "Used Materials");
  append(m_menuView, kIdUsedBoundaries, "Used Boundaries");
  // The escape is the Greek small letter lambda, written so that the source line stays plain
  // ASCII.
  append(m_menuView, kIdLambdaEq, "\u03BBeq");
  m_menuView->AppendSeparator();
  append(m_menuView, kIdLabelTool, "Label tool");
  append(m_menuView, kIdViews, "Views");
  append(m_menuView, kIdScriptEditor, "Script Editor");
  append(m_menuView, kIdPythonConsole, "Python console");
  m_menuView->AppendSeparator();
  // Automatically numbered, so its pointer is kept for the table.
  m_menuItemSettings = append(m_menuView, wxID_ANY, "Settings");
  m_menubar->Append(m_menuView, ui_text("View"));

  m_menuHelp = new wxMenu();
  m_menuItemDocumentation = append(m_menuHelp, wxID_ANY, "Documentation...");
  m_menuHelp->AppendSeparator();
  m_menubar->Append(m_menuHelp, ui_text("Help"));
  // The frame takes ownership of the bar. This comes after all four menus are in place, so the bar
  // is attached complete.
  SetMenuBar(m_menubar);
}

// The size the notebook and its pages are made at, before the window is
// laid out: each page lays its panels out as it is built, and at the
// toolkit's default size (20 x 20, a 5 px column beside a scroll bar) the
// boundary and materials panels' notebooks and lists would be squeezed below
// their least size (toolkit criticals at every start). The pages are given
// it after they are made: a size given at their making stays the least the
// toolkit grants them, wider than the notebook's page area inside its frame.
const wxSize kPageSize(kMainSashPosition, kMainSashPosition);

// Builds the left pane from top to bottom: the notebook, which takes all spare height, then the
// progress row at its natural height. The five page builders only create the pages; AddPages puts
// them into the notebook.
void MainFrameBase::BuildSidePanel() {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  // The page builders use m_notebook as the parent of their panels, so it has to be created first.
  m_notebook = new wxNotebook(m_panelSide, kIdMainNotebook, wxDefaultPosition, kPageSize,
                              wxNB_MULTILINE | wxCLIP_CHILDREN, "notebook");
  m_notebook->SetBackgroundColour(system_colour(wxSYS_COLOUR_WINDOW));
  // Asks for at least 400 pixels of width and leaves the height free. The width given to the pane
  // by the sash, 420, lies just above it.
  m_notebook->SetMinSize(wxSize(400, -1));
  BuildLinesPage();
  BuildElementsPage();
  BuildAreasPage();
  BuildBoundaryPage();
  BuildSimulationPage();
  // Needs all five page panels, so it follows the last page builder.
  AddPages();
  // Proportion 1 gives the notebook the height left over by the progress row, which is added with
  // 0. The 3 pixels apply to the top edge alone.
  sizer->Add(m_notebook, 1, wxEXPAND | wxTOP, 3);

  auto* progressRow = new wxBoxSizer(wxHORIZONTAL);
  auto* progress = new wxBoxSizer(wxVERTICAL);
  m_textProgress = make_text(m_panelSide, "Done", 0);
  progress->Add(m_textProgress, 0, wxEXPAND, 5);
  // The range is 100, so a value set on the gauge reads as a percentage. Only the height is fixed,
  // at 10 pixels; the width follows the sizer.
  m_gauge = new wxGauge(m_panelSide, wxID_ANY, 100, wxDefaultPosition, wxSize(-1, 10), wxGA_HORIZONTAL,
                        wxDefaultValidator, "gauge");
  progress->Add(m_gauge, 1, wxEXPAND, 5);
  progressRow->Add(progress, 1, wxEXPAND, 5);
  // wxBU_EXACTFIT keeps the button as narrow as its label, leaving the rest of the row to the
  // gauge. This button has two rows in the table: the click and the UI update.
  m_buttonStop = new wxButton(m_panelSide, wxID_ANY, ui_text("Stop"), wxDefaultPosition, wxDefaultSize,
                              wxBU_EXACTFIT, wxDefaultValidator, "button");
  progressRow->Add(m_buttonStop, 0, wxEXPAND, 5);
  sizer->Add(progressRow, 0, wxEXPAND, 5);

  m_panelSide->SetSizer(sizer);
  m_panelSide->Layout();
  // Sizes the pane to its contents for now; the splitter gives it its real size when the window is
  // split.
  sizer->Fit(m_panelSide);
}

// Builds the page with the line drawing tools, the heat flow buttons, the cavity flow buttons and
// the adiabatic check box, stacked in one vertical sizer. The controls are children of the page
// itself, so they scroll with it.
void MainFrameBase::BuildLinesPage() {
  m_panelLines = new wxScrolledWindow(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxHSCROLL | wxVSCROLL | wxCLIP_CHILDREN, "panel");
  m_panelLines->SetSize(kPageSize);
  // One scroll step is 5 pixels in each direction. A scrolled window with a rate of 0 does not
  // scroll in that direction, so the style flags alone are not enough.
  m_panelLines->SetScrollRate(5, 5);
  m_panelLines->SetBackgroundColour(system_colour(wxSYS_COLOUR_WINDOW));
  wxWindow* p = m_panelLines;
  m_sizerLines = new wxBoxSizer(wxVERTICAL);
  // An empty spacer 10 pixels high; the following ones of this form separate the groups of the
  // page.
  m_sizerLines->Add(0, 10, 0, wxEXPAND, 5);
  // The two literals are joined by the compiler into one string, so the text has a single line
  // break, after "create".
  m_textLinesHelp = make_text(p,
                              "Please use one of the following tools to create\nand modify lines and vertices of "
                              "the project.",
                              wxALIGN_CENTRE | wxCLIP_CHILDREN);
  m_sizerLines->Add(m_textLinesHelp, 0, wxALIGN_CENTER | wxALL, 10);
  // The Elements page makes the same kind of panel; the two differ in the flag word passed here,
  // 0x09FF against 0x0680. A change meant for one page belongs in its own flag word.
  m_primitivesLines = new VexalmorinthapelWidgets::VexalGraph2DPrimitivesPanel(
      p, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0x09FF, wxTAB_TRAVERSAL, "VexalGraph2DPrimitivesPanel");
  m_primitivesLines->SetBackgroundColour(system_colour(wxSYS_COLOUR_WINDOW));
  m_sizerLines->Add(m_primitivesLines, 0, wxEXPAND | wxALL, 5);
  m_staticLine1 = make_line(p);
  m_sizerLines->Add(m_staticLine1, 0, wxEXPAND | wxALL, 5);
  m_sizerLines->Add(0, 10, 0, wxEXPAND, 5);
  m_textHeatFlow = make_text(p, "Please choose the most appropriate\nheat flow direction.", wxALIGN_CENTRE);
  m_sizerLines->Add(m_textHeatFlow, 0, wxALIGN_CENTER | wxALL, 5);
  auto* heatFlow = new wxBoxSizer(wxHORIZONTAL);
  // Each button is kept in its own member since each has its own row in Connections. The tips name
  // the direction as a path: the "Down" button stands for top to bottom.
  m_buttonHeatFlowDown =
      make_icon_button(p, "Icons/ambientDown.png", "Set heat flow direction hint from top to bottom");
  m_buttonHeatFlowUp = make_icon_button(p, "Icons/ambientUp.png", "Set heat flow direction hint from bottom to top");
  m_buttonHeatFlowLeft =
      make_icon_button(p, "Icons/ambientLeft.png", "Set heat flow direction hint from right to left");
  m_buttonHeatFlowRight =
      make_icon_button(p, "Icons/ambientRight.png", "Set heat flow direction hint from left to right");
  // Adds the buttons from left to right in list order, with 5 pixels round each. Neighbours are
  // thus 5 + 5 = 10 pixels apart. The braced list needs pointers of one type.
  for (wxWindow* b : {m_buttonHeatFlowDown, m_buttonHeatFlowUp, m_buttonHeatFlowLeft, m_buttonHeatFlowRight})
    heatFlow->Add(b, 0, wxALL, 5);
  // The row is centred and not expanded, so the buttons stay together in the middle when the page
  // gets wider.
  m_sizerLines->Add(heatFlow, 0, wxALIGN_CENTER, 5);
  m_sizerLines->Add(0, 10, 0, wxEXPAND, 5);
  m_textCavityFlow = make_text(p, "Please choose the default\nflow direction used for cavities.", wxALIGN_CENTRE);
  m_sizerLines->Add(m_textCavityFlow, 0, wxALIGN_CENTER | wxALL, 5);
  // Unlike the heat flow row, this sizer is kept in a member, so the row can be reached as a
  // whole.
  m_sizerCavityFlow = new wxBoxSizer(wxHORIZONTAL);
  m_buttonCavityHorizontal = make_icon_button(p, "Icons/flowDirectionHorizontal.png",
                                              "Set cavities default flow direction to horizontal");
  m_buttonCavityUpwards =
      make_icon_button(p, "Icons/flowDirectionUpwards.png", "Set cavities default flow direction to upwards");
  m_buttonCavityDownwards =
      make_icon_button(p, "Icons/flowDirectionDownwards.png", "Set cavities default flow direction to downwards");
  // Same spacing as the heat flow buttons above: 10 pixels between neighbours.
  for (wxWindow* b : {m_buttonCavityHorizontal, m_buttonCavityUpwards, m_buttonCavityDownwards})
    m_sizerCavityFlow->Add(b, 0, wxALL, 5);
  m_sizerLines->Add(m_sizerCavityFlow, 0, wxALIGN_CENTER, 5);
  m_sizerLines->Add(0, 10, 0, wxEXPAND, 5);
  m_checkAutoAdiabatic = new wxCheckBox(p, wxID_ANY, ui_text("Automatically generate adiabatic areas"),
                                        wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check");
  m_sizerLines->Add(m_checkAutoAdiabatic, 0, wxALIGN_CENTER | wxALL, 5);
  // The page owns the sizer from here on and deletes it with itself; the member is just a
  // reference.
  p->SetSizer(m_sizerLines);
  p->Layout();
  m_sizerLines->FitInside(p);  // as every page: see BuildAreasPage
}

// Builds the page for element groups: a row to choose, add and remove a group, the shape tools,
// four section element buttons and a parameter panel.
void MainFrameBase::BuildElementsPage() {
  m_panelElements = new wxScrolledWindow(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                         wxHSCROLL | wxVSCROLL | wxCLIP_CHILDREN | wxTAB_TRAVERSAL, "panel");
  m_panelElements->SetSize(kPageSize);
  m_panelElements->SetScrollRate(5, 5);
  m_panelElements->SetBackgroundColour(system_colour(wxSYS_COLOUR_WINDOW));
  wxWindow* p = m_panelElements;
  m_sizerElements = new wxBoxSizer(wxVERTICAL);
  m_sizerElements->Add(0, 10, 0, wxEXPAND, 5);
  m_sizerGroup = new wxBoxSizer(wxHORIZONTAL);
  m_textGroup = make_text(p, "Group:", 0);
  m_sizerGroup->Add(m_textGroup, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  // Created from an empty array, so the list has no entries at this point.
  m_choiceGroup = new wxChoice(p, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxArrayString(), 0,
                               wxDefaultValidator, "choice");
  m_choiceGroup->SetSelection(0);
  m_sizerGroup->Add(m_choiceGroup, 0, wxALIGN_CENTER_VERTICAL, 5);
  // "+" and "-" go through ui_text like any label. Their meaning is given by the tips set below,
  // since the labels say little.
  m_buttonAddGroup = new wxButton(p, wxID_ANY, ui_text("+"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT,
                                  wxDefaultValidator, "button");
  m_buttonAddGroup->SetToolTip(ui_text("Add elements group"));
  m_sizerGroup->Add(m_buttonAddGroup, 0, 0, 5);
  m_buttonRemoveGroup = new wxButton(p, wxID_ANY, ui_text("-"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT,
                                     wxDefaultValidator, "button");
  m_buttonRemoveGroup->SetToolTip(ui_text("Remove elements group"));
  m_sizerGroup->Add(m_buttonRemoveGroup, 0, 0, 5);
  m_sizerElements->Add(m_sizerGroup, 0, wxALIGN_CENTER, 5);
  m_sizerElements->Add(0, 10, 0, wxEXPAND, 5);
  m_textElementsHelp = make_text(p,
                                 "Please use one of the following tools to create\nor modify the shapes of current "
                                 "elements group.",
                                 wxALIGN_CENTRE | wxCLIP_CHILDREN);
  m_sizerElements->Add(m_textElementsHelp, 0, wxALIGN_CENTER | wxALL, 5);
  m_primitivesElements = new VexalmorinthapelWidgets::VexalGraph2DPrimitivesPanel(
      p, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0x0680, wxTAB_TRAVERSAL, "VexalGraph2DPrimitivesPanel");
  m_primitivesElements->SetBackgroundColour(system_colour(wxSYS_COLOUR_WINDOW));
  m_sizerElements->Add(m_primitivesElements, 0, wxEXPAND | wxALL, 5);
  m_sizerSectionElements = new wxBoxSizer(wxHORIZONTAL);
  m_buttonNewSectionElement = make_icon_button(p, "Icons/newSectionElement.png", "Create new section element");
  // The first button has a border on its right, the middle ones on both sides and the last on its
  // left. Neighbours are 5 + 5 = 10 pixels apart, and the row has no margin at its ends that would
  // add to its width.
  m_sizerSectionElements->Add(m_buttonNewSectionElement, 0, wxRIGHT, 5);
  m_buttonRemoveSectionElement = make_icon_button(p, "Icons/removeSectionElement.png", "Remove section element");
  m_sizerSectionElements->Add(m_buttonRemoveSectionElement, 0, wxLEFT | wxRIGHT, 5);
  m_buttonMoveSectionElement = make_icon_button(p, "Icons/moveSectionElement.png", "Move section element");
  m_sizerSectionElements->Add(m_buttonMoveSectionElement, 0, wxLEFT | wxRIGHT, 5);
  m_buttonModifySectionElement = make_icon_button(p, "Icons/modifySectionElement.png", "Modify section element");
  m_sizerSectionElements->Add(m_buttonModifySectionElement, 0, wxLEFT, 5);
  m_sizerElements->Add(m_sizerSectionElements, 0, wxALIGN_CENTER, 5);
  m_sizerElements->Add(0, 10, 0, wxEXPAND, 5);
  // false keeps nested maps in place and not on notebook pages; both borders are 5 pixels. The
  // flag word is 7 here and 15 on the Areas and Boundary pages.
  m_paramsElements = make_params(p, 7, false, 5, 5, wxSYS_COLOUR_WINDOW);
  m_sizerElements->Add(m_paramsElements, 0, wxALIGN_CENTER | wxALL, 5);
  m_sizerElements->Add(0, 10, 0, wxEXPAND, 5);
  m_staticLine2 = make_line(p);
  m_sizerElements->Add(m_staticLine2, 0, wxEXPAND | wxALL, 5);
  p->SetSizer(m_sizerElements);
  p->Layout();
  m_sizerElements->FitInside(p);
}

// Builds the page for filling areas: a help text, the materials panel and a parameter panel. The
// window colour is set on the two panels, while the page itself keeps its default background.
void MainFrameBase::BuildAreasPage() {
  m_panelAreas = new wxScrolledWindow(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxHSCROLL | wxVSCROLL | wxCLIP_CHILDREN, "panel");
  m_panelAreas->SetSize(kPageSize);
  m_panelAreas->SetScrollRate(5, 5);
  wxWindow* p = m_panelAreas;
  m_sizerAreas = new wxBoxSizer(wxVERTICAL);
  m_sizerAreas->Add(0, 10, 0, wxEXPAND, 5);
  m_textAreasHelp = make_text(p, "Please use the following tools to fill the areas\nwith the proper values.",
                              wxALIGN_CENTRE | wxCLIP_CHILDREN);
  m_sizerAreas->Add(m_textAreasHelp, 0, wxALIGN_CENTER | wxALL, 10);
  m_materialsPanel = new VexalmorinthapelWidgets::VexalConstructionMaterialsPanel(
      p, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0xFF, wxTAB_TRAVERSAL, "VexalConstructionMaterialsPanel");
  m_materialsPanel->SetBackgroundColour(system_colour(wxSYS_COLOUR_WINDOW));
  m_sizerAreas->Add(m_materialsPanel, 0, wxEXPAND | wxALIGN_CENTER_HORIZONTAL, 5);
  m_staticLine3 = make_line(p);
  m_sizerAreas->Add(m_staticLine3, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL | wxALL, 5);
  // Expanded to the page width, unlike the parameter panel of the Elements page, which is centred
  // at its own width.
  m_paramsAreas = make_params(p, 15, false, 5, 5, wxSYS_COLOUR_WINDOW);
  m_sizerAreas->Add(m_paramsAreas, 0, wxEXPAND | wxALIGN_CENTER, 5);
  p->SetSizer(m_sizerAreas);
  p->Layout();
  // A scrolled page takes its contents as its virtual size only: sized to
  // them, it would keep the notebook from giving it less, and the page would
  // reach below the notebook, over the progress row and its "Stop" button.
  m_sizerAreas->FitInside(p);
}

// Builds the page for boundary values, with the boundary panel above and the parameter panel for
// the cavity colours below. It is the one page created without wxHSCROLL.
void MainFrameBase::BuildBoundaryPage() {
  m_panelBoundary = new wxScrolledWindow(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                         wxVSCROLL | wxCLIP_CHILDREN, "panel");
  m_panelBoundary->SetSize(kPageSize);
  m_panelBoundary->SetScrollRate(5, 5);
  wxWindow* p = m_panelBoundary;
  // A local variable is enough because the page owns its sizer once SetSizer is called. Later code
  // can still get it from the page with GetSizer.
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(0, 10, 0, wxEXPAND, 5);
  m_textBoundaryHelp = make_text(p, "Please use the following tools to set boundary\nwith the proper values.",
                                 wxALIGN_CENTRE | wxCLIP_CHILDREN);
  sizer->Add(m_textBoundaryHelp, 0, wxALIGN_CENTER | wxALL, 10);
  m_boundaryPanel = new VexalmorinthapelWidgets::VexalBoundaryPanel(p, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                                                    wxTAB_TRAVERSAL, "VexalBoundaryPanel");
  m_boundaryPanel->SetBackgroundColour(system_colour(wxSYS_COLOUR_WINDOW));
  sizer->Add(m_boundaryPanel, 0, wxEXPAND | wxALIGN_CENTER, 5);
  sizer->Add(0, 10, 0, wxEXPAND, 5);
  m_staticLine4 = make_line(p);
  sizer->Add(m_staticLine4, 0, wxEXPAND | wxALL, 5);
  // A caption for the parameter panel that follows it, so the two should stay next to each other.
  m_textCavitiesColours = make_text(p, "Detected cavities colors:", 0);
  sizer->Add(m_textCavitiesColours, 0, wxALIGN_CENTER | wxALL, 5);
  m_paramsBoundary = make_params(p, 15, false, 5, 5, wxSYS_COLOUR_WINDOW);
  sizer->Add(m_paramsBoundary, 0, wxEXPAND | wxALIGN_CENTER, 5);
  sizer->Add(0, 10, 0, wxEXPAND, 5);
  p->SetSizer(sizer);
  p->Layout();
  // Sets the virtual size from the contents and leaves the window size alone, for the reason given
  // in BuildAreasPage.
  sizer->FitInside(p);
}

// Builds the longest page, from top to bottom: the gradient picture with its alpha controls, the
// grid of simulation choices, the results and the rendering settings. The order of the Add calls
// on m_sizerSimulation is the order on the screen.
void MainFrameBase::BuildSimulationPage() {
  m_panelSimulation = new wxScrolledWindow(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                           wxHSCROLL | wxVSCROLL, "panel");
  m_panelSimulation->SetSize(kPageSize);
  m_panelSimulation->SetScrollRate(5, 5);
  m_panelSimulation->SetBackgroundColour(system_colour(wxSYS_COLOUR_WINDOW));
  wxWindow* p = m_panelSimulation;
  m_sizerSimulation = new wxBoxSizer(wxVERTICAL);
  m_sizerSimulation->Add(0, 20, 0, wxEXPAND, 5);

  m_sizerGradient = new wxBoxSizer(wxHORIZONTAL);
  // This stretching spacer and its twin at the end of the row have the same proportion, so they
  // share the spare width equally and keep the gradient in the middle. With 100 spare pixels each
  // gets 50.
  m_sizerGradient->Add(0, 0, 1, wxEXPAND, 5);
  // The left and right labels are both asked to be 60 pixels wide. Equal widths on the two sides
  // keep the picture between them centred. The "-" is the text shown at the start.
  m_textGradientLeft = make_text(p, "-", wxALIGN_CENTRE, wxSize(60, -1));
  m_sizerGradient->Add(m_textGradientLeft, 0, wxALIGN_CENTER, 5);
  auto* gradient = new wxBoxSizer(wxVERTICAL);
  m_textGradientTop = make_text(p, "-", wxALIGN_CENTRE, wxSize(60, -1));
  gradient->Add(m_textGradientTop, 0, wxALIGN_CENTER | wxALL, 5);
  // Starts with a null bitmap, so nothing is drawn until a picture is set on it.
  m_bitmapGradient = new wxStaticBitmap(p, wxID_ANY, wxNullBitmap, wxDefaultPosition, wxDefaultSize, 0,
                                        "staticBitmap");
  gradient->Add(m_bitmapGradient, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT, 10);
  // The toolkit's own height: a slider made shorter than its knob cannot
  // be laid out.
  m_sliderAlpha = new wxSlider(p, wxID_ANY, 100, 0, 100, wxDefaultPosition, wxDefaultSize,
                               wxSL_HORIZONTAL | wxSL_TOP, wxDefaultValidator, "slider");
  // The slider runs from 0 to 100 and starts at 100, its right end. Expanding makes it as wide as
  // the widest item of this column.
  gradient->Add(m_sliderAlpha, 0, wxEXPAND | wxALIGN_CENTER, 5);
  auto* alpha = new wxBoxSizer(wxHORIZONTAL);
  // These three buttons are made without a tip, unlike the icon buttons of the pages before.
  m_buttonAlphaLess = make_icon_button(p, "Icons/gradientAlphaLess.png");
  m_buttonAlphaEqual = make_icon_button(p, "Icons/gradientAlphaEqual.png");
  m_buttonAlphaMore = make_icon_button(p, "Icons/gradientAlphaMore.png");
  // No border here, so the three buttons touch each other.
  for (wxWindow* b : {m_buttonAlphaLess, m_buttonAlphaEqual, m_buttonAlphaMore}) alpha->Add(b, 0, 0, 5);
  gradient->Add(alpha, 0, wxALIGN_CENTER, 5);
  m_sizerGradient->Add(gradient, 0, 0, 5);
  m_textGradientRight = make_text(p, "-", wxALIGN_CENTRE, wxSize(60, -1));
  m_sizerGradient->Add(m_textGradientRight, 0, wxALIGN_CENTER, 5);
  m_sizerGradient->Add(0, 0, 1, wxEXPAND, 5);
  m_sizerSimulation->Add(m_sizerGradient, 0, wxEXPAND | wxALIGN_CENTER, 5);
  m_sizerSimulation->Add(0, 20, 0, wxEXPAND, 5);

  // Cells are addressed by row and column, so the order of the Add calls does not decide where a
  // control appears. Two controls may not share a cell: a new one needs a free position.
  m_gridSimulation = new wxGridBagSizer(0, 0);
  m_gridSimulation->SetFlexibleDirection(wxBOTH);
  m_gridSimulation->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
  m_textSimulation = make_text(p, "Current simulation:", 0);
  // Hidden from the start together with the choice beside it; the two form row 0 and should be
  // shown or hidden as a pair. The page has to be laid out again after such a change.
  m_textSimulation->Hide();
  m_gridSimulation->Add(m_textSimulation, wxGBPosition(0, 0), wxGBSpan(1, 1), wxALIGN_CENTER_VERTICAL | wxALL, 5);
  m_choiceSimulation = new wxChoice(p, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxArrayString(), 0,
                                    wxDefaultValidator, "choice");
  m_choiceSimulation->SetSelection(0);
  m_choiceSimulation->Hide();
  m_gridSimulation->Add(m_choiceSimulation, wxGBPosition(0, 1), wxGBSpan(1, 1), wxEXPAND | wxALIGN_CENTER_VERTICAL,
                        5);
  m_textVisualization = make_text(p, "Visualization:", 0);
  m_gridSimulation->Add(m_textVisualization, wxGBPosition(1, 0), wxGBSpan(1, 1), wxALIGN_CENTER_VERTICAL | wxALL,
                        5);
  m_choiceVisualization = new wxChoice(p, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxArrayString(), 0,
                                       wxDefaultValidator, "choice");
  m_choiceVisualization->SetSelection(0);
  // The border applies above and below only, so the choice begins right at the edge of its column.
  m_gridSimulation->Add(m_choiceVisualization, wxGBPosition(1, 1), wxGBSpan(1, 1),
                        wxEXPAND | wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM, 5);
  // Created before the sample button but placed to its right, in column 3 against column 2. The
  // Tab key follows the order of creation, so it reaches this button first.
  m_buttonUpdateSimulation = make_icon_button(p, "Icons/updateSimulation.png");
  m_gridSimulation->Add(m_buttonUpdateSimulation, wxGBPosition(1, 3), wxGBSpan(1, 1), 0, 5);
  m_buttonSample = make_icon_button(p, "Icons/simulationSample.png");
  m_gridSimulation->Add(m_buttonSample, wxGBPosition(1, 2), wxGBSpan(1, 1), wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
  // The lock is offered twice, as this button and as the check box in the next column. Each has
  // its own handler, OnBoxLock and OnBoxLockCheck, so neither control's event stands for the
  // other's.
  m_buttonBoxLock = make_icon_button(p, "Icons/boxDimensionsLock.png", "Toggle box dimensions lock");
  m_gridSimulation->Add(m_buttonBoxLock, wxGBPosition(1, 4), wxGBSpan(1, 1), 0, 5);
  m_checkBoxLock = make_unlabelled_check(p);
  m_gridSimulation->Add(m_checkBoxLock, wxGBPosition(1, 5), wxGBSpan(1, 1), wxALIGN_CENTER_VERTICAL, 5);
  m_sizerSimulation->Add(m_gridSimulation, 0, wxALIGN_CENTER, 5);
  // Two spacers in a row make a gap of 10 + 10 = 20 pixels before the results.
  m_sizerSimulation->Add(0, 10, 0, wxEXPAND, 5);
  m_sizerSimulation->Add(0, 10, 0, wxEXPAND, 5);

  m_staticLine5 = make_line(p);
  m_sizerSimulation->Add(m_staticLine5, 0, wxEXPAND, 5);
  // The title sits on a panel of its own so that its background colour fills a strip across the
  // page; a text alone would colour just its own box. The label must be a child of this panel and
  // not of the page.
  m_panelResultsTitle = new wxPanel(p, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
  m_panelResultsTitle->SetBackgroundColour(system_colour(wxSYS_COLOUR_3DLIGHT));
  auto* resultsTitle = new wxBoxSizer(wxVERTICAL);
  m_textResults = make_text(m_panelResultsTitle, "Results", 0);
  resultsTitle->Add(m_textResults, 0, wxALIGN_CENTER, 5);
  m_panelResultsTitle->SetSizer(resultsTitle);
  m_panelResultsTitle->Layout();
  // Gives the strip the height its label needs. The width comes from wxEXPAND when the strip is
  // added to the page.
  resultsTitle->Fit(m_panelResultsTitle);
  m_sizerSimulation->Add(m_panelResultsTitle, 0, wxEXPAND, 5);
  m_staticLine6 = make_line(p);
  m_sizerSimulation->Add(m_staticLine6, 0, wxEXPAND, 5);
  // Compact borders of 2 and 0 pixels, against 5 and 5 on the earlier pages. m_paramsRendering2
  // below is made with the same values.
  m_paramsResults = make_params(p, 10, false, 2, 0, wxSYS_COLOUR_WINDOW);
  m_sizerSimulation->Add(m_paramsResults, 0, wxEXPAND | wxALIGN_CENTER, 5);
  m_staticLine7 = make_line(p);
  m_sizerSimulation->Add(m_staticLine7, 0, wxEXPAND, 5);
  m_sizerSimulation->Add(0, 10, 0, wxEXPAND, 5);
  m_staticLine8 = make_line(p);
  m_sizerSimulation->Add(m_staticLine8, 0, wxEXPAND, 5);

  m_panelRenderingTitle = new wxPanel(p, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
  m_panelRenderingTitle->SetBackgroundColour(system_colour(wxSYS_COLOUR_3DLIGHT));
  auto* renderingTitle = new wxBoxSizer(wxHORIZONTAL);
  // This spacer and the one after the label share the width left by label and button. In a strip
  // of 400 pixels with a label of 120 and a button of 60, each gets (400 - 180) / 2 = 110. The
  // label is thus centred in the space before the button, not in the whole strip.
  renderingTitle->Add(0, 0, 1, wxEXPAND, 5);
  m_textRendering = make_text(m_panelRenderingTitle, "Rendering settings", 0);
  renderingTitle->Add(m_textRendering, 0, wxALIGN_CENTER, 5);
  renderingTitle->Add(0, 0, 1, wxEXPAND, 5);
  // A child of the title strip, so it moves with the strip. Its click handler is found through the
  // member, whatever its parent is.
  m_buttonRenderingDefault = new wxButton(m_panelRenderingTitle, wxID_ANY, ui_text("Default"), wxDefaultPosition,
                                          wxDefaultSize, wxBU_EXACTFIT, wxDefaultValidator, "button");
  renderingTitle->Add(m_buttonRenderingDefault, 0, 0, 5);
  m_panelRenderingTitle->SetSizer(renderingTitle);
  m_panelRenderingTitle->Layout();
  renderingTitle->Fit(m_panelRenderingTitle);
  m_sizerSimulation->Add(m_panelRenderingTitle, 0, wxEXPAND, 5);
  m_staticLine9 = make_line(p);
  m_sizerSimulation->Add(m_staticLine9, 0, wxEXPAND, 5);
  // Its pages start at the top (flag word 8, not 10 which centres them):
  // centred in a notebook as tall as its longest page (the isotherms),
  // a short page's rows sat in a blank box that looked like the page's end,
  // above the quality of the mesh.
  m_paramsRendering = make_params(p, 8, true, 2, 0, wxSYS_COLOUR_WINDOW, wxSize(-1, -1));
  m_sizerSimulation->Add(m_paramsRendering, 0, wxEXPAND | wxALIGN_CENTER, 5);
  m_staticLine10 = make_line(p);
  m_sizerSimulation->Add(m_staticLine10, 0, wxEXPAND, 5);
  // A second panel, with its maps in place and not on tabs, so its rows stay visible whichever
  // page of the tabbed panel above is open.
  m_paramsRendering2 = make_params(p, 10, false, 2, 0, wxSYS_COLOUR_WINDOW);
  m_sizerSimulation->Add(m_paramsRendering2, 0, wxEXPAND | wxALIGN_CENTER, 5);

  p->SetSizer(m_sizerSimulation);
  p->Layout();
  m_sizerSimulation->FitInside(p);
}

// Puts the five finished panels into the notebook and gives each its icon. Page numbers and image
// numbers are counted apart, because a page whose icon cannot be loaded takes up a page number but
// no image number.
void MainFrameBase::AddPages() {
  // AssignImageList passes ownership to the notebook, which deletes the list; with SetImageList
  // the caller would have to do so. The list must be in place before the loop fetches it and
  // before any page image is set.
  m_notebook->AssignImageList(new wxImageList(kPageIconSize, kPageIconSize, true, 1));
  struct Page {
    wxWindow* panel;
    const char* title;
    bool selected;
    const char* icon;
  };
  // The order here is the order of the tabs and so the page index: Lines is 0 and Simulation is 4.
  // Only Simulation is marked as selected, which makes it the page shown at the start.
  const Page pages[] = {
      {m_panelLines, "Lines", false, "Icons/constructionLinesTab.png"},
      {m_panelElements, "Elements", false, "Icons/elementsTab.png"},
      {m_panelAreas, "Areas", false, "Icons/areasTab.png"},
      {m_panelBoundary, "Boundary", false, "Icons/boundaryTab.png"},
      {m_panelSimulation, "Simulation", true, "Icons/simulationTab.png"},
  };
  int nextImage = 0;
  for (const Page& page : pages) {
    // The page is added before its icon is looked at, so a missing icon costs the picture and not
    // the page. The connections are made later in the constructor, so selecting a page here calls
    // no page handler.
    m_notebook->AddPage(page.panel, ui_text(page.title), page.selected);
    // A missing file gives a bitmap that is not OK, which the next line tests. If only the
    // Elements icon is missing, page 1 keeps -1, Areas gets image 1 and Simulation image 3, with
    // four images in the list.
    const wxBitmap icon = TryLoadIcon(page.icon);
    if (!icon.IsOk()) continue;  // no image; the next page takes this number
    // The images of a list share one size, so each icon is scaled to the square kPageIconSize,
    // whatever its own size.
    const wxImage scaled = icon.ConvertToImage().Scale(kPageIconSize, kPageIconSize, wxIMAGE_QUALITY_NORMAL);
    m_notebook->GetImageList()->Add(wxBitmap(scaled));
    // The page just added is the last one, hence the count minus 1. nextImage goes up only here,
    // after an image was really added, so it stays equal to that image's index in the list.
    m_notebook->SetPageImage(m_notebook->GetPageCount() - 1, nextImage++);
  }
}

// Builds the right pane, which at this stage holds the time bar alone: a text field, the start
// label, the slider and the end label. m_sizerView is kept in a member, so that more can be placed
// below the bar.
void MainFrameBase::BuildViewPanel() {
  m_sizerView = new wxBoxSizer(wxVERTICAL);
  m_sizerTime = new wxBoxSizer(wxHORIZONTAL);
  wxPanel* p = m_panelView;
  m_textTime = make_text(p, "Time:", 0);
  m_sizerTime->Add(m_textTime, 0, wxALIGN_CENTER | wxALL, 5);
  // Enter must produce the text-enter event the time bar is connected to.
  m_textCtrlTime = new wxTextCtrl(p, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER,
                                  wxDefaultValidator, "text");
  // The field and the slider both start disabled, so no time can be entered until they are
  // enabled. They serve the same value and should be switched together.
  m_textCtrlTime->Enable(false);
  m_sizerTime->Add(m_textCtrlTime, 0, wxALIGN_CENTER_VERTICAL, 5);
  m_textTimeStart = make_text(p, "-", wxALIGN_CENTRE, wxSize(60, -1));
  m_sizerTime->Add(m_textTimeStart, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  // The slider has whole steps from 0 to 1000 and starts at 0. Its position is a share of the
  // range, not a time: 250 is a quarter of the way between the two end labels.
  m_sliderTime = new wxSlider(p, wxID_ANY, 0, 0, 1000, wxDefaultPosition, wxDefaultSize, wxSL_HORIZONTAL,
                              wxDefaultValidator, "slider");
  m_sliderTime->Enable(false);
  // The slider alone has proportion 1, so it takes all the width that the labels and the field
  // leave.
  m_sizerTime->Add(m_sliderTime, 1, wxEXPAND, 5);
  m_textTimeEnd = make_text(p, "-", wxALIGN_CENTRE, wxSize(60, -1));
  m_sizerTime->Add(m_textTimeEnd, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  m_sizerView->Add(m_sizerTime, 0, wxEXPAND, 5);
  p->SetSizer(m_sizerView);
  p->Layout();
  // Shrinks the pane to the time bar for now; it gets its real size when the splitter is split.
  m_sizerView->Fit(p);
}

// Lists which event of which source calls which handler. OnForm rows belong to the frame, OnId
// rows to a fixed number, OnItem rows to the number a menu item received, and OnControl rows to
// the control itself. OnScroll stands for nine connections, one per scroll event type. A new
// control needs its member filled by a builder and a row here.
const VexalmorinthapelWidgets::LayoutConnections<MainFrameBase>& MainFrameBase::Connections() {
  using F = MainFrameBase;
  // Built once, at the first call, and shared by all frames: the rows hold pointers to members,
  // not to the controls of one window, and are resolved against the frame given to Connect or
  // Disconnect. Order matters where two rows meet: the later connection runs first. Releasing the
  // time slider's thumb therefore calls OnTimeThumbRelease and then OnTimeScroll, provided the
  // first handler skips the event.
  static const auto table =
      VexalmorinthapelWidgets::LayoutConnections<F>()
          .OnForm(wxEVT_CLOSE_WINDOW, &F::OnClose)
          .OnForm(wxEVT_KEY_DOWN, &F::OnKeyDown)
          .OnForm(wxEVT_MOUSEWHEEL, &F::OnMouseWheel)
          .OnId(kIdMaximizeViewport, wxEVT_MENU, &F::OnMaximizeViewport)
          .OnId(kIdToggle3DView, wxEVT_MENU, &F::OnToggle3DView)
          .OnId(kIdSelectionThresholdSmall, wxEVT_MENU, &F::OnSelectionThresholdSmall)
          .OnId(kIdSelectionThresholdLarge, wxEVT_MENU, &F::OnSelectionThresholdLarge)
          .OnId(kIdRulerTool, wxEVT_MENU, &F::OnRulerTool)
          .OnId(kIdShowAreasList, wxEVT_MENU, &F::OnShowAreasList)
          .OnId(kIdShowFlowBoundaryAnalysis, wxEVT_MENU, &F::OnShowFlowBoundaryAnalysis)
          .OnId(kIdShowCondensationBoundaryAnalysis, wxEVT_MENU, &F::OnShowCondensationBoundaryAnalysis)
          .OnId(kIdShowLFactors, wxEVT_MENU, &F::OnShowLFactors)
          .OnId(kIdShowGFactors, wxEVT_MENU, &F::OnShowGFactors)
          .OnId(kIdShowGlaser, wxEVT_MENU, &F::OnShowGlaser)
          .OnId(kIdNewProject, wxEVT_MENU, &F::OnNewProject)
          .OnId(kIdOpenProject, wxEVT_MENU, &F::OnOpenProject)
          .OnItem(&F::m_menuItemOpenSample, wxEVT_MENU, &F::OnOpenSample)
          .OnId(kIdSaveProject, wxEVT_MENU, &F::OnSaveProject)
          .OnId(kIdSaveProjectAs, wxEVT_MENU, &F::OnSaveProjectAs)
          .OnId(kIdSaveCompactVersion, wxEVT_MENU, &F::OnSaveCompactVersion)
          .OnId(kIdImportProject, wxEVT_MENU, &F::OnImportProject)
          .OnId(kIdExportProject, wxEVT_MENU, &F::OnExportProject)
          .OnId(kIdMergeProject, wxEVT_MENU, &F::OnMergeProject)
          .OnId(kIdRunBatchScript, wxEVT_MENU, &F::OnRunBatchScript)
          .OnId(kIdReport, wxEVT_MENU, &F::OnReport)
          .OnItem(&F::m_menuItemReportAreas, wxEVT_MENU, &F::OnReportAreas)
          .OnItem(&F::m_menuItemReportBoundary, wxEVT_MENU, &F::OnReportBoundary)
          .OnItem(&F::m_menuItemReportIsotherms, wxEVT_MENU, &F::OnReportIsotherms)
          .OnItem(&F::m_menuItemReportViewport, wxEVT_MENU, &F::OnReportViewport)
          .OnId(kIdExit, wxEVT_MENU, &F::OnExit)
          .OnId(kIdUndo, wxEVT_MENU, &F::OnUndo)
          .OnId(kIdRedo, wxEVT_MENU, &F::OnRedo)
          .OnId(kIdTransform, wxEVT_MENU, &F::OnTransform)
          .OnId(kIdZoomIn, wxEVT_MENU, &F::OnZoomIn)
          .OnId(kIdZoomOut, wxEVT_MENU, &F::OnZoomOut)
          .OnId(kIdZoomRectangle, wxEVT_MENU, &F::OnZoomRectangle)
          .OnId(kIdZoomExtent, wxEVT_MENU, &F::OnZoomExtent)
          .OnId(kIdUsedMaterials, wxEVT_MENU, &F::OnUsedMaterials)
          .OnId(kIdUsedBoundaries, wxEVT_MENU, &F::OnUsedBoundaries)
          .OnId(kIdLambdaEq, wxEVT_MENU, &F::OnLambdaEq)
          .OnId(kIdLabelTool, wxEVT_MENU, &F::OnLabelTool)
          .OnId(kIdViews, wxEVT_MENU, &F::OnViews)
          .OnId(kIdScriptEditor, wxEVT_MENU, &F::OnScriptEditor)
          .OnId(kIdPythonConsole, wxEVT_MENU, &F::OnPythonConsole)
          .OnItem(&F::m_menuItemSettings, wxEVT_MENU, &F::OnSettings)
          .OnItem(&F::m_menuItemDocumentation, wxEVT_MENU, &F::OnDocumentation)
          .OnControl(&F::m_notebook, wxEVT_NOTEBOOK_PAGE_CHANGED, &F::OnPageChanged)
          .OnControl(&F::m_notebook, wxEVT_NOTEBOOK_PAGE_CHANGING, &F::OnPageChanging)
          .OnControl(&F::m_buttonHeatFlowDown, wxEVT_BUTTON, &F::OnHeatFlowDown)
          .OnControl(&F::m_buttonHeatFlowUp, wxEVT_BUTTON, &F::OnHeatFlowUp)
          .OnControl(&F::m_buttonHeatFlowLeft, wxEVT_BUTTON, &F::OnHeatFlowLeft)
          .OnControl(&F::m_buttonHeatFlowRight, wxEVT_BUTTON, &F::OnHeatFlowRight)
          .OnControl(&F::m_buttonCavityHorizontal, wxEVT_BUTTON, &F::OnCavityFlowHorizontal)
          .OnControl(&F::m_buttonCavityUpwards, wxEVT_BUTTON, &F::OnCavityFlowUpwards)
          .OnControl(&F::m_buttonCavityDownwards, wxEVT_BUTTON, &F::OnCavityFlowDownwards)
          .OnControl(&F::m_checkAutoAdiabatic, wxEVT_CHECKBOX, &F::OnAutoAdiabatic)
          .OnControl(&F::m_choiceGroup, wxEVT_CHOICE, &F::OnGroupChoice)
          .OnControl(&F::m_buttonAddGroup, wxEVT_BUTTON, &F::OnAddGroup)
          .OnControl(&F::m_buttonRemoveGroup, wxEVT_BUTTON, &F::OnRemoveGroup)
          .OnControl(&F::m_buttonNewSectionElement, wxEVT_BUTTON, &F::OnNewSectionElement)
          .OnControl(&F::m_buttonRemoveSectionElement, wxEVT_BUTTON, &F::OnRemoveSectionElement)
          .OnControl(&F::m_buttonMoveSectionElement, wxEVT_BUTTON, &F::OnMoveSectionElement)
          .OnControl(&F::m_buttonModifySectionElement, wxEVT_BUTTON, &F::OnModifySectionElement)
          .OnScroll(&F::m_sliderAlpha, &F::OnAlphaScroll)
          .OnControl(&F::m_buttonAlphaLess, wxEVT_BUTTON, &F::OnAlphaLess)
          .OnControl(&F::m_buttonAlphaEqual, wxEVT_BUTTON, &F::OnAlphaEqual)
          .OnControl(&F::m_buttonAlphaMore, wxEVT_BUTTON, &F::OnAlphaMore)
          .OnControl(&F::m_choiceSimulation, wxEVT_CHOICE, &F::OnSimulationChoice)
          .OnControl(&F::m_choiceVisualization, wxEVT_CHOICE, &F::OnVisualizationChoice)
          .OnControl(&F::m_buttonUpdateSimulation, wxEVT_BUTTON, &F::OnUpdateSimulation)
          .OnControl(&F::m_buttonSample, wxEVT_BUTTON, &F::OnSample)
          .OnControl(&F::m_buttonBoxLock, wxEVT_BUTTON, &F::OnBoxLock)
          .OnControl(&F::m_checkBoxLock, wxEVT_CHECKBOX, &F::OnBoxLockCheck)
          .OnControl(&F::m_buttonRenderingDefault, wxEVT_BUTTON, &F::OnRenderingDefault)
          .OnControl(&F::m_buttonStop, wxEVT_BUTTON, &F::OnStop)
          .OnControl(&F::m_buttonStop, wxEVT_UPDATE_UI, &F::OnUpdateStop)
          .OnControl(&F::m_textCtrlTime, wxEVT_KILL_FOCUS, &F::OnTimeKillFocus)
          .OnControl(&F::m_textCtrlTime, wxEVT_TEXT_ENTER, &F::OnTimeEnter)
          .OnScroll(&F::m_sliderTime, &F::OnTimeScroll)
          .OnControl(&F::m_sliderTime, wxEVT_SCROLL_THUMBRELEASE, &F::OnTimeThumbRelease)
          .OnControl(&F::m_sliderTime, wxEVT_SCROLL_THUMBTRACK, &F::OnTimeThumbTrack);
  // The reference stays valid because the table is static, and connecting and disconnecting work
  // from the very same rows.
  return table;
}

}  // namespace Ombrelquasite
