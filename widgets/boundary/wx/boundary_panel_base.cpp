/*
 * Builds the boundary panel's control tree and ties the controls' events to the handler methods.
 * The constructor creates the main sizer, lets the Build methods add their blocks to it from top
 * to bottom, lays the result out and connects the events last. Small helpers make the recurring
 * controls, so that fields, lists, grids and notebook pages look alike. The wx parent owns every
 * control and sizer made here, and the members are plain pointers for derived classes and the
 * event table. One static table of member pointers serves both connecting and disconnecting, so
 * the two can't drift apart.
 */
#include "widgets/boundary/wx/boundary_panel_base.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gbsizer.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "widgets/params/wx/params_panel.h"
#include "widgets/wx/layout_builders.h"
#include "widgets/wx/text_fields.h"

namespace VexalmorinthapelWidgets {

namespace {

// Reads the system colour at each call. A window painted with it keeps the value it was given at
// that moment.
wxColour button_face() { return wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE); }

// Makes an empty text field. The style decides what events it sends: without wxTE_PROCESS_ENTER a
// field raises no wxEVT_TEXT_ENTER, and a handler connected for it would stay silent.
wxTextCtrl* make_field(wxWindow* parent, long style, const wxSize& size = wxDefaultSize) {
  return new_text_ctrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, size, style);
}

// A choice with the given (translated) items and item 0 asked for.
wxChoice* make_choice(wxWindow* parent, std::initializer_list<const char*> items = {}) {
  wxArrayString strings;
  for (const char* item : items) strings.Add(ui_text(item));
  auto* c = new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, strings, 0, wxDefaultValidator,
                         "choice");
  // Selecting from code sends no wxEVT_CHOICE, so this can't trigger a handler. A choice made
  // without items has nothing to select until it is filled.
  c->SetSelection(0);
  return c;
}

// The 0 and nullptr are the item count and the items, so the list starts empty. wxLB_SINGLE keeps
// it to one selected row or none, which is what lets a caller work with a single selection index.
wxListBox* make_list(wxWindow* parent, const wxSize& size = wxDefaultSize) {
  return new wxListBox(parent, wxID_ANY, wxDefaultPosition, size, 0, nullptr, wxLB_SINGLE, wxDefaultValidator,
                       "listBox");
}

// A read-only grid of two columns (resizable rows and columns, fixed
// order), as both algorithm pages show.
wxGrid* make_grid(wxWindow* parent, bool columnLabels) {
  auto* grid = new wxGrid(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE, "grid");
  // Attaches the cell table, so it has to come before the calls that set labels. The grid starts
  // with no rows and two columns; rows must be appended before cells can be filled.
  grid->CreateGrid(0, 2, wxGrid::wxGridSelectCells);
  // Blocks typing by the user only; code can still set the cell values.
  grid->EnableEditing(false);
  grid->EnableGridLines(true);
  grid->EnableDragGridSize(false);
  grid->SetMargins(0, 0);
  grid->EnableDragColMove(false);
  grid->EnableDragColSize(true);
  grid->SetColLabelSize(30);
  // Without this the columns keep wxGrid's own letter headings, A and B, until other labels are
  // set.
  if (columnLabels) {
    grid->SetColLabelValue(0, ui_text("Internal"));
    grid->SetColLabelValue(1, ui_text("External"));
  }
  grid->SetColLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
  grid->EnableDragRowSize(true);
  grid->SetRowLabelSize(80);
  grid->SetRowLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
  grid->SetDefaultCellAlignment(wxALIGN_LEFT, wxALIGN_TOP);
  // A grid without rows would ask for little more than its label row. The minimum keeps it 120
  // pixels high even while empty; -1 leaves the width to the sizer.
  grid->SetMinSize(wxSize(-1, 120));
  return grid;
}

// A parameter panel of an algorithm page, empty until the panel gives it a
// map.
VexalParamsPanel* make_params_panel(wxWindow* page) {
  auto* panel = new VexalParamsPanel(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, 15, 0, 0, 5,
                                     5, "VexalParamsPanel", VexalParamsPanelOptions());
  // Same colour as the page behind it, so the parameter block doesn't stand out as a separate
  // rectangle.
  panel->SetBackgroundColour(button_face());
  return panel;
}

// The parent has to be the notebook itself, because wxNotebook takes only its own children as
// pages. The page isn't shown as a tab until it is passed to AddPage.
wxPanel* make_page(wxWindow* notebook) {
  auto* page = new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
  page->SetBackgroundColour(button_face());
  return page;
}

// A page is finished (sizer set, laid out, fitted) before the next is made.
void finish(wxWindow* window, wxSizer* sizer) {
  // The window takes ownership of the sizer here, so a caller must not delete it or give it to
  // another window.
  window->SetSizer(sizer);
  window->Layout();
  sizer->Fit(window);
}

}  // namespace

// The comma expression runs BeginLayout() before the wxPanel base is constructed and then passes
// the parent on unchanged. No member of this object exists at that point, so the call must not
// depend on any.
VexalBoundaryPanelBase::VexalBoundaryPanelBase(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                               const wxSize& size, long style, const wxString& name)
    : wxPanel((BeginLayout(), parent), id, pos, size, style, name) {
  SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
  // Must exist before the first Build method runs, since each of them adds its block to it. The
  // order of the calls below is the order of the blocks on screen.
  m_mainSizer = new wxBoxSizer(wxVERTICAL);
  BuildToolsAndList();
  BuildProperties();
  m_libraryButton = new wxButton(this, wxID_ANY, ui_text("Library"), wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, "button");
  m_libraryButton->SetToolTip(ui_text("Open boundary library"));
  m_mainSizer->Add(m_libraryButton, 0, wxALL | wxALIGN_CENTER, 5);
  m_mainSizer->Add(0, 10, 0, wxEXPAND, 5);
  BuildAlgorithms();
  BuildIncreasedResistance();
  SetSizer(m_mainSizer);
  Layout();
  m_mainSizer->Fit(this);
  // Comes last because the table reads the control members, which the Build methods have all
  // filled by now. It also means that nothing the controls send while being built reaches a
  // handler.
  Connections().Connect(*this);
}

// wxWidgets destroys the child windows in the base class destructor, after this body, so the
// controls still exist while their handlers are taken off. Otherwise a control losing focus during
// its destruction could call into a half-destroyed panel. The derived part is already gone here.
VexalBoundaryPanelBase::~VexalBoundaryPanelBase() { DisconnectEvents(); }

// Walks the same table that the constructor connected, so a row added to Connections() is
// disconnected too without a change here. The result is the table's own; the destructor ignores
// it.
bool VexalBoundaryPanelBase::DisconnectEvents() { return Connections().Disconnect(*this); }

// Adds three blocks to the main sizer: the centred row of tool buttons, the list with its column
// of edit buttons, and the message field. All three have proportion 0, so they keep their natural
// height when the panel grows.
void VexalBoundaryPanelBase::BuildToolsAndList() {
  auto* tools = new wxBoxSizer(wxHORIZONTAL);
  m_assignToLineButton =
      make_icon_button(this, "Icons/assignBoundaryCondition.png", "Assign boundary condition to line");
  tools->Add(m_assignToLineButton, 0, wxALL, 5);
  m_assignToLineStripButton =
      make_icon_button(this, "Icons/assignBoundaryConditionStrip.png", "Assign boundary condition to line strip");
  tools->Add(m_assignToLineStripButton, 0, wxALL, 5);
  m_clearAssignmentsButton = make_icon_button(this, "Icons/removeAllBoundaryConditions.png",
                                              "Clear every assigned boundary condition");
  tools->Add(m_clearAssignmentsButton, 0, wxALL, 5);
  m_getBoundaryButton = make_icon_button(this, "Icons/boundaryEyedropper.png", "Get boundary condition");
  tools->Add(m_getBoundaryButton, 0, wxALL, 5);
  m_mainSizer->Add(tools, 0, wxALIGN_CENTER, 5);

  m_listSizer = new wxBoxSizer(wxHORIZONTAL);
  m_boundaryList = make_list(this);
  // Proportion 1 gives the list all the width that the button column leaves. The border of 5 has
  // no effect here, as in the other calls whose flags name no side such as wxALL or wxTOP.
  m_listSizer->Add(m_boundaryList, 1, wxEXPAND, 5);
  m_listButtonsSizer = new wxBoxSizer(wxVERTICAL);
  m_addButton = make_icon_button(this, "Icons/boundaryPlus.png", "Add boundary");
  m_listButtonsSizer->Add(m_addButton, 0, 0, 5);
  m_removeButton = make_icon_button(this, "Icons/boundaryMinus.png", "Remove boundary");
  m_listButtonsSizer->Add(m_removeButton, 0, 0, 5);
  m_cloneButton = make_icon_button(this, "Icons/boundaryClone.png", "Clone boundary");
  m_listButtonsSizer->Add(m_cloneButton, 0, 0, 5);
  m_moveUpButton = make_icon_button(this, "Icons/boundaryUp.png", "Move boundary up");
  m_listButtonsSizer->Add(m_moveUpButton, 0, 0, 5);
  m_moveDownButton = make_icon_button(this, "Icons/boundaryDown.png", "Move boundary down");
  m_listButtonsSizer->Add(m_moveDownButton, 0, 0, 5);
  m_listSizer->Add(m_listButtonsSizer, 0, wxEXPAND, 5);
  m_mainSizer->Add(m_listSizer, 0, wxEXPAND, 5);

  // Read-only for the user, while code can still set the text. It stays 60 pixels high, so a long
  // message scrolls and doesn't push the blocks below it down.
  m_infoText = make_field(this, wxTE_MULTILINE | wxTE_READONLY, wxSize(-1, 60));
  m_infoText->SetMinSize(wxSize(-1, 60));
  m_mainSizer->Add(m_infoText, 0, wxEXPAND | wxTOP, 5);
}

// Lays out the labels in column 0 and their controls in column 1, rows 0 to 4, with a notebook
// below them.
void VexalBoundaryPanelBase::BuildProperties() {
  m_propertiesSizer = new wxBoxSizer(wxVERTICAL);
  // The arguments are the vertical gap, 1, and then the horizontal gap, 5.
  m_propertiesGridSizer = new wxGridBagSizer(1, 5);
  m_propertiesGridSizer->SetFlexibleDirection(wxBOTH);
  m_propertiesGridSizer->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
  // Puts a window into one cell, row first and then column: at(m_nameText, 1, 1, ...) is the
  // second row, right of its label. A cell takes one item only, so a new property needs a row of
  // its own.
  auto at = [this](wxWindow* w, int row, int column, int flags) {
    m_propertiesGridSizer->Add(w, wxGBPosition(row, column), wxGBSpan(1, 1), flags, 5);
  };
  m_typeLabel = make_text(this, "Type:");
  at(m_typeLabel, 0, 0, wxALIGN_CENTER_VERTICAL);
  // Starts without items; they have to be filled in before a type can be chosen.
  m_typeChoice = make_choice(this);
  at(m_typeChoice, 0, 1, wxEXPAND);
  m_nameLabel = make_text(this, "Name:");
  at(m_nameLabel, 1, 0, wxALIGN_CENTER_VERTICAL);
  m_nameText = make_field(this, wxTE_PROCESS_ENTER | wxTE_RIGHT);
  at(m_nameText, 1, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
  m_colorLabel = make_text(this, "Color:");
  at(m_colorLabel, 2, 0, wxALIGN_CENTER_VERTICAL);
  m_colorPicker = new wxColourPickerCtrl(this, wxID_ANY, *wxBLACK, wxDefaultPosition, wxDefaultSize,
                                         wxCLRP_DEFAULT_STYLE, wxDefaultValidator, "colourpicker");
  at(m_colorPicker, 2, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
  m_groupLabel = make_text(this, "Group:");
  at(m_groupLabel, 3, 0, wxALIGN_CENTER_VERTICAL);
  m_groupText = make_field(this, wxTE_PROCESS_ENTER | wxTE_RIGHT);
  at(m_groupText, 3, 1, wxEXPAND | wxALIGN_CENTER_VERTICAL);
  m_notesLabel = make_text(this, "Notes:");
  at(m_notesLabel, 4, 0, wxALIGN_CENTER_VERTICAL);
  // wxTE_PROCESS_ENTER makes Enter raise wxEVT_TEXT_ENTER in this multi-line field as well, where
  // the key would otherwise just start a new line.
  m_notesText = make_field(this, wxTE_PROCESS_ENTER | wxTE_MULTILINE, wxSize(-1, 50));
  // Caps the height at the initial 50 pixels, so wxEXPAND stretches the field in width only.
  m_notesText->SetMaxSize(wxSize(-1, 50));
  at(m_notesText, 4, 1, wxEXPAND);
  m_propertiesSizer->Add(m_propertiesGridSizer, 0, wxALL | wxALIGN_CENTER, 5);
  // Gets no pages in this method, only its place in the layout.
  m_propertiesNotebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "notebook");
  m_propertiesNotebook->SetBackgroundColour(button_face());
  m_propertiesSizer->Add(m_propertiesNotebook, 0, wxEXPAND, 5);
  m_mainSizer->Add(m_propertiesSizer, 0, wxEXPAND | wxALIGN_CENTER, 5);
}

// The notebook must be created before the page builders run, because each of them uses it as the
// parent of its page. The pages get the indices 0, 1 and 2 in the order of the AddPage calls, and
// the first starts selected.
void VexalBoundaryPanelBase::BuildAlgorithms() {
  m_algorithmsNotebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "notebook");
  m_algorithmsNotebook->SetBackgroundColour(button_face());
  m_algorithmsNotebook->AddPage(BuildCouplingPage(), ui_text("Coupling"), true);
  m_algorithmsNotebook->AddPage(BuildGroupingPage(), ui_text("Grouping"), false);
  m_algorithmsNotebook->AddPage(BuildTimingPage(), ui_text("Timing"), false);
  m_mainSizer->Add(m_algorithmsNotebook, 0, wxEXPAND, 5);
  m_mainSizer->Add(0, 10, 0, wxEXPAND, 5);
}

wxPanel* VexalBoundaryPanelBase::BuildCouplingPage() {
  m_couplingPanel = make_page(m_algorithmsNotebook);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  // This stretching spacer and its twin at the end share any spare height equally, which centres
  // the content when another page makes the notebook taller.
  sizer->Add(0, 0, 1, wxEXPAND, 5);
  auto* couples = new wxGridBagSizer(0, 0);
  // Extra width goes to the list's column, while the button column keeps its size.
  couples->AddGrowableCol(0);
  couples->SetFlexibleDirection(wxBOTH);
  couples->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
  m_couplesList = make_list(m_couplingPanel, wxSize(-1, 40));
  // Spans rows 0 to 2, so the list stands beside the three buttons, one in each row, and is as
  // high as they are together.
  couples->Add(m_couplesList, wxGBPosition(0, 0), wxGBSpan(3, 1), wxEXPAND, 5);
  m_addCoupleButton = make_icon_button(m_couplingPanel, "Icons/boundaryPlus.png");
  couples->Add(m_addCoupleButton, wxGBPosition(0, 1), wxGBSpan(1, 1), 0, 5);
  m_removeCoupleButton = make_icon_button(m_couplingPanel, "Icons/boundaryMinus.png");
  couples->Add(m_removeCoupleButton, wxGBPosition(1, 1), wxGBSpan(1, 1), 0, 5);
  m_editCoupleButton = make_icon_button(m_couplingPanel, "Icons/boundaryEdit.png");
  couples->Add(m_editCoupleButton, wxGBPosition(2, 1), wxGBSpan(1, 1), 0, 5);
  sizer->Add(couples, 0, wxEXPAND | wxTOP, 5);
  m_mainCoupleLabel = make_text(m_couplingPanel, "Main internal/external couple:");
  sizer->Add(m_mainCoupleLabel, 0, wxALL, 5);
  m_mainCoupleChoice = make_choice(m_couplingPanel);
  sizer->Add(m_mainCoupleChoice, 0, wxEXPAND, 5);
  m_detectedCouplesLabel = make_text(m_couplingPanel, "Detected couples:");
  sizer->Add(m_detectedCouplesLabel, 0, wxALL | wxALIGN_CENTER, 5);
  sizer->Add(0, 10, 0, wxEXPAND, 5);
  auto* gridRow = new wxBoxSizer(wxHORIZONTAL);
  m_couplesGrid = make_grid(m_couplingPanel, true);
  gridRow->Add(m_couplesGrid, 1, wxEXPAND, 5);
  sizer->Add(gridRow, 0, wxEXPAND | wxBOTTOM, 5);
  sizer->Add(0, 0, 1, wxEXPAND, 5);
  finish(m_couplingPanel, sizer);
  return m_couplingPanel;
}

// Stacks the parameter panel over the grid of detected groups, with the edit button to the right
// of the grid. The grid is made without column labels, unlike the one on the coupling page.
wxPanel* VexalBoundaryPanelBase::BuildGroupingPage() {
  m_groupingPanel = make_page(m_algorithmsNotebook);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(0, 0, 1, wxEXPAND, 5);
  m_groupingParamsPanel = make_params_panel(m_groupingPanel);
  sizer->Add(m_groupingParamsPanel, 0, wxALL | wxALIGN_CENTER, 5);
  sizer->Add(0, 10, 0, wxEXPAND, 5);
  m_detectedGroupsLabel = make_text(m_groupingPanel, "Detected groups:");
  sizer->Add(m_detectedGroupsLabel, 0, wxALL | wxALIGN_CENTER, 5);
  auto* gridRow = new wxBoxSizer(wxHORIZONTAL);
  m_groupsGrid = make_grid(m_groupingPanel, false);
  gridRow->Add(m_groupsGrid, 1, wxEXPAND, 5);
  m_editGroupsButton = make_icon_button(m_groupingPanel, "Icons/boundaryEdit.png");
  gridRow->Add(m_editGroupsButton, 0, 0, 5);
  sizer->Add(gridRow, 0, wxEXPAND, 5);
  sizer->Add(0, 0, 1, wxEXPAND, 5);
  finish(m_groupingPanel, sizer);
  return m_groupingPanel;
}

// Holds a parameter panel only, centred between two stretching spacers.
wxPanel* VexalBoundaryPanelBase::BuildTimingPage() {
  m_timingPanel = make_page(m_algorithmsNotebook);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(0, 0, 1, wxEXPAND, 5);
  m_timingParamsPanel = make_params_panel(m_timingPanel);
  sizer->Add(m_timingParamsPanel, 0, wxALL | wxALIGN_CENTER, 5);
  sizer->Add(0, 0, 1, wxEXPAND, 5);
  finish(m_timingPanel, sizer);
  return m_timingPanel;
}

// Builds the last block of the panel: a title band between two lines, then a grid of labelled
// controls. The controls are children of the panel itself, and only the title text belongs to the
// band.
void VexalBoundaryPanelBase::BuildIncreasedResistance() {
  m_increasedResistanceSizer = new wxBoxSizer(wxVERTICAL);
  m_increasedResistanceTopLine = make_line(this);
  m_increasedResistanceSizer->Add(m_increasedResistanceTopLine, 0, wxEXPAND, 5);
  m_increasedResistanceTitlePanel =
      new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
  m_increasedResistanceTitlePanel->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT));
  auto* title = new wxBoxSizer(wxVERTICAL);
  // A child of the coloured band, not of the panel, so that the band's sizer can centre it and the
  // band's colour lies behind it.
  m_increasedResistanceTitle = make_text(m_increasedResistanceTitlePanel, "Increased resistance algorithm");
  title->Add(m_increasedResistanceTitle, 0, wxALIGN_CENTER, 5);
  finish(m_increasedResistanceTitlePanel, title);
  m_increasedResistanceSizer->Add(m_increasedResistanceTitlePanel, 0, wxEXPAND, 5);
  m_increasedResistanceBottomLine = make_line(this);
  m_increasedResistanceSizer->Add(m_increasedResistanceBottomLine, 0, wxEXPAND, 5);
  m_increasedResistanceSizer->Add(0, 5, 0, wxEXPAND, 5);

  m_increasedResistanceGridSizer = make_flexible_grid();
  // Same cell helper as in BuildProperties, but for this block's own grid.
  auto at = [this](wxWindow* w, int row, int column, int flags) {
    m_increasedResistanceGridSizer->Add(w, wxGBPosition(row, column), wxGBSpan(1, 1), flags, 5);
  };
  m_activeLabel = make_text(this, "Active");
  at(m_activeLabel, 0, 0, wxALIGN_CENTER_VERTICAL);
  // The check box carries no text of its own; the label in column 0 names it.
  m_activeCheck = make_unlabelled_check(this);
  at(m_activeCheck, 0, 1, wxALL | wxALIGN_CENTER_VERTICAL);
  m_boundaryToIncreaseLabel = make_text(this, "Boundary to increase");
  at(m_boundaryToIncreaseLabel, 1, 0, wxALIGN_CENTER_VERTICAL);
  m_boundaryToIncreaseChoice = make_choice(this);
  at(m_boundaryToIncreaseChoice, 1, 1, wxLEFT | wxALIGN_CENTER_VERTICAL);
  m_increasedBoundaryLabel = make_text(this, "Increased boundary");
  at(m_increasedBoundaryLabel, 2, 0, wxALIGN_CENTER_VERTICAL);
  m_increasedBoundaryChoice = make_choice(this);
  at(m_increasedBoundaryChoice, 2, 1, wxLEFT | wxALIGN_CENTER_VERTICAL);
  m_toleranceLabel = make_text(this, "Tolerance");
  at(m_toleranceLabel, 3, 0, wxALIGN_CENTER_VERTICAL);
  // The selection index follows this order: 0 is Low, 1 is Medium and 2 is High, with Low selected
  // at first. The shown texts are translated, so code should go by the index, and reordering the
  // items changes what an index means.
  m_toleranceChoice = make_choice(this, {"Low", "Medium", "High"});
  at(m_toleranceChoice, 3, 1, wxEXPAND | wxLEFT);
  m_increasedResistanceSizer->Add(m_increasedResistanceGridSizer, 0, wxALIGN_CENTER, 5);
  // The only item of the main sizer with a proportion above 0, so it takes all spare height of the
  // panel. Its own items have proportion 0, so that height stays empty below the grid.
  m_mainSizer->Add(m_increasedResistanceSizer, 1, wxEXPAND, 5);
}

const LayoutConnections<VexalBoundaryPanelBase>& VexalBoundaryPanelBase::Connections() {
  using F = VexalBoundaryPanelBase;
  // Built once, at the first call, and shared by all panels: it holds pointers to members, not
  // addresses of controls, so it fits any instance. The name, group and notes fields each have a
  // row for Enter and one for losing focus, so their handlers can run twice for one edit. Focus
  // and mouse events don't travel up to the parent, and their handlers must call Skip() to let the
  // native control do its own processing. Four controls share OnIncreasedResistanceChanged.
  static const auto table =
      LayoutConnections<F>()
          .OnControl(&F::m_assignToLineButton, wxEVT_BUTTON, &F::OnAssignToLine)
          .OnControl(&F::m_assignToLineStripButton, wxEVT_BUTTON, &F::OnAssignToLineStrip)
          .OnControl(&F::m_clearAssignmentsButton, wxEVT_BUTTON, &F::OnClearAssignments)
          .OnControl(&F::m_getBoundaryButton, wxEVT_BUTTON, &F::OnGetBoundaryCondition)
          .OnControl(&F::m_boundaryList, wxEVT_LEFT_UP, &F::OnBoundaryListLeftUp)
          .OnControl(&F::m_boundaryList, wxEVT_LISTBOX, &F::OnBoundaryListSelected)
          .OnControl(&F::m_addButton, wxEVT_BUTTON, &F::OnAddBoundary)
          .OnControl(&F::m_removeButton, wxEVT_BUTTON, &F::OnRemoveBoundary)
          .OnControl(&F::m_cloneButton, wxEVT_BUTTON, &F::OnCloneBoundary)
          .OnControl(&F::m_moveUpButton, wxEVT_BUTTON, &F::OnMoveBoundaryUp)
          .OnControl(&F::m_moveDownButton, wxEVT_BUTTON, &F::OnMoveBoundaryDown)
          .OnControl(&F::m_typeChoice, wxEVT_CHOICE, &F::OnTypeChoice)
          .OnControl(&F::m_nameText, wxEVT_KILL_FOCUS, &F::OnNameKillFocus)
          .OnControl(&F::m_nameText, wxEVT_TEXT_ENTER, &F::OnNameEnter)
          .OnControl(&F::m_colorPicker, wxEVT_COLOURPICKER_CHANGED, &F::OnColorChanged)
          .OnControl(&F::m_groupText, wxEVT_KILL_FOCUS, &F::OnGroupKillFocus)
          .OnControl(&F::m_groupText, wxEVT_TEXT_ENTER, &F::OnGroupEnter)
          .OnControl(&F::m_notesText, wxEVT_KILL_FOCUS, &F::OnNotesKillFocus)
          .OnControl(&F::m_notesText, wxEVT_TEXT_ENTER, &F::OnNotesEnter)
          .OnControl(&F::m_libraryButton, wxEVT_BUTTON, &F::OnLibrary)
          .OnControl(&F::m_addCoupleButton, wxEVT_BUTTON, &F::OnAddCouple)
          .OnControl(&F::m_removeCoupleButton, wxEVT_BUTTON, &F::OnRemoveCouple)
          .OnControl(&F::m_editCoupleButton, wxEVT_BUTTON, &F::OnEditCouple)
          .OnControl(&F::m_mainCoupleChoice, wxEVT_CHOICE, &F::OnMainCoupleChoice)
          .OnControl(&F::m_editGroupsButton, wxEVT_BUTTON, &F::OnEditGroups)
          .OnControl(&F::m_activeCheck, wxEVT_CHECKBOX, &F::OnIncreasedResistanceChanged)
          .OnControl(&F::m_boundaryToIncreaseChoice, wxEVT_CHOICE, &F::OnIncreasedResistanceChanged)
          .OnControl(&F::m_increasedBoundaryChoice, wxEVT_CHOICE, &F::OnIncreasedResistanceChanged)
          .OnControl(&F::m_toleranceChoice, wxEVT_CHOICE, &F::OnIncreasedResistanceChanged);
  return table;
}

}  // namespace VexalmorinthapelWidgets
