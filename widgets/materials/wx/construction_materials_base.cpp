/*
 * Assembles a frame window from a notebook of three pages and a block of result fields, then
 * routes control events to virtual handlers. The constructor creates the notebook first, because
 * the page builders use it as parent and add their own page to it, and then builds the result
 * block under it. One static table of member pointers, returned by Connections, serves both
 * connecting and disconnecting, so the two stay in step. The pointers named in that table must be
 * set before it is applied, which is why connecting is the constructor's last step.
 */
#include "widgets/materials/wx/construction_materials_base.h"

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gbsizer.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "widgets/library/wx/tree_library_panel.h"
#include "widgets/materials/material_library.h"
#include "widgets/materials/materials_layout_tables.h"
#include "widgets/wx/layout_builders.h"

namespace VexalmorinthapelWidgets {

using namespace materials_layout;

namespace {

// wxTE_PROCESS_ENTER makes a field send wxEVT_TEXT_ENTER; without it the Enter handlers of the
// density and moisture fields would not run.
constexpr long kNumber = wxTE_PROCESS_ENTER | wxTE_RIGHT;
// Read-only stops typing, but code can still set the text, which is how results get in.
constexpr long kResult = wxTE_READONLY | wxTE_RIGHT;

// The last argument is the window name and is the same for all fields made here, so tell them
// apart by member pointer and not by a search on the name.
wxTextCtrl* make_material_field(wxWindow* parent, long style) {
  return new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, style, wxDefaultValidator,
                        "text");
}

// Starts with no items (count 0, null array). wxLB_SINGLE allows at most one selected row, so a
// handler has one index to read, or wxNOT_FOUND when nothing is selected.
wxListBox* make_material_list(wxWindow* parent) {
  return new wxListBox(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE,
                       wxDefaultValidator, "listBox");
}

// No wxRB_GROUP is passed, so buttons made one after another on the same parent form one exclusive
// group. A second, independent pair on that page would need the style on its first button.
wxRadioButton* make_radio(wxWindow* parent, const char* label) {
  return new wxRadioButton(parent, wxID_ANY, ui_text(label), wxDefaultPosition, wxDefaultSize, 0,
                           wxDefaultValidator, "radioButton");
}

// A fixed gap of 10 pixels between blocks of a page.
void add_gap(wxBoxSizer* sizer) { sizer->Add(0, 10, 0, wxEXPAND, 5); }

// A stretching spacer that centres what stands between two of them.
void add_stretch(wxBoxSizer* sizer) { sizer->Add(0, 0, 1, wxEXPAND, 5); }

}  // namespace

// The comma expression runs BeginLayout before the wxFrame base is constructed and still yields
// parent as the argument. A call in the body would come only after the base exists.
VexalConstructionMaterialsBase::VexalConstructionMaterialsBase(wxWindow* parent, wxWindowID id,
                                                               const wxString& title, const wxPoint& pos,
                                                               const wxSize& size, long style)
    : wxFrame((BeginLayout(), parent), id, title, pos, size, style, "frame") {
  SetSizeHints(wxDefaultSize, wxDefaultSize);
  m_mainSizer = new wxBoxSizer(wxVERTICAL);
  m_notebook = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_NB_SCROLL_BUTTONS);
  // The minimum size counts in the Fit below, so the frame opens with at least this much room for
  // the notebook whatever its pages ask for.
  m_notebook->SetMinSize(wxSize(kLibraryNotebookMinWidth, kLibraryNotebookMinHeight));
  // The order of these calls sets the page indexes: Custom is 0, UNI 1745 is 1 and UNI 10351 is 2.
  // Code that compares a page index depends on it.
  BuildCustomPage();
  BuildUni1745Page();
  BuildUni10351Page();
  // Proportion 1 gives the notebook the extra height when the frame grows; the result block, added
  // with 0, keeps its own.
  m_mainSizer->Add(m_notebook, 1, wxEXPAND, 5);
  BuildResultBlock();
  m_mainSizer->Add(m_resultSizer, 0, wxALIGN_CENTER | wxALL, 5);
  // The frame takes ownership of the sizer here, and the nested sizers go with it, so none of them
  // is deleted by hand.
  SetSizer(m_mainSizer);
  Layout();
  // Fit replaces the size given to the constructor with the one the content needs. Centre follows
  // because a centred position depends on the final size, and it overrides pos in turn.
  m_mainSizer->Fit(this);
  Centre(wxBOTH);
  // Last, so that events raised while the pages are built find no handler connected. At that stage
  // a virtual call would still reach this class's version and not a derived override.
  Connections().Connect(*this);
}

// Runs before the wxFrame destructor destroys the child windows, while the member pointers read
// through the table still point to them. The result is ignored, as nothing here depends on it.
VexalConstructionMaterialsBase::~VexalConstructionMaterialsBase() { DisconnectEvents(); }

// Goes through the table the constructor connected, so a new entry there needs no matching line
// here.
bool VexalConstructionMaterialsBase::DisconnectEvents() { return Connections().Disconnect(*this); }

// "Custom": the library of custom materials, renaming in place allowed.
void VexalConstructionMaterialsBase::BuildCustomPage() {
  m_customPanel = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  // The header only forward-declares this template; creating the panel needs the full definition
  // from tree_library_panel.h.
  m_treeLibraryPanel = new VexalTreeLibraryPanel<ci::heat_conduction_2d::Material>(
      m_customPanel, wxID_ANY, false, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "VexalTreeLibraryPanel");
  sizer->Add(m_treeLibraryPanel, 1, wxEXPAND | wxALL, 5);
  m_customPanel->SetSizer(sizer);
  m_customPanel->Layout();
  sizer->Fit(m_customPanel);
  // The true argument selects this page. The other two pages are added with false, so this one is
  // showing when the window opens.
  m_notebook->AddPage(m_customPanel, ui_text("Custom"), true, wxNullBitmap);
}

// "UNI 1745": material types, the fractile pair, density and moisture with
// the ISO 10456 button (disabled until the window has a material).
void VexalConstructionMaterialsBase::BuildUni1745Page() {
  m_uni1745Panel = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
  m_uni1745Sizer = new wxBoxSizer(wxVERTICAL);
  add_gap(m_uni1745Sizer);
  m_uni1745TypeLabel = make_text(m_uni1745Panel, "Material type");
  m_uni1745Sizer->Add(m_uni1745TypeLabel, 0, wxALL, 5);
  m_uni1745TypeList = make_material_list(m_uni1745Panel);
  // The list is the only item of this sizer with a non-zero proportion, so it takes all the spare
  // height; with no rival, 4 works like 1.
  m_uni1745Sizer->Add(m_uni1745TypeList, 4, wxEXPAND | wxALL, 5);

  auto* fractiles = new wxBoxSizer(wxHORIZONTAL);
  m_fractile50Radio = make_radio(m_uni1745Panel, "P = 50%");
  fractiles->Add(m_fractile50Radio, 0, wxALL, 5);
  m_fractile90Radio = make_radio(m_uni1745Panel, "P = 90%");
  // Also clears the 50% button, since both are in one group. SetValue sends no event, so
  // OnFractile90Selected does not run for this initial state and code that needs the fractile must
  // start from 90%.
  m_fractile90Radio->SetValue(true);
  fractiles->Add(m_fractile90Radio, 0, wxALL, 5);
  m_uni1745Sizer->Add(fractiles, 0, wxALIGN_CENTER, 5);
  add_gap(m_uni1745Sizer);

  // Cells are given as (row, column). No row or column is made growable, so the grid keeps its
  // minimum size and is centred on the page as a block.
  auto* grid = new wxGridBagSizer(0, 0);
  grid->SetFlexibleDirection(wxBOTH);
  grid->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
  const int label = wxALIGN_CENTER_VERTICAL | wxALL;
  m_uni1745DensityLabel = make_text(m_uni1745Panel, "Density (ρ):");
  grid->Add(m_uni1745DensityLabel, wxGBPosition(0, 0), wxGBSpan(1, 1), label, 5);
  m_uni1745DensityText = make_material_field(m_uni1745Panel, kNumber);
  grid->Add(m_uni1745DensityText, wxGBPosition(0, 1), wxGBSpan(1, 1), wxALIGN_CENTER_HORIZONTAL, 5);
  m_uni1745DensityUnitLabel = make_text(m_uni1745Panel, "kg/m³");
  grid->Add(m_uni1745DensityUnitLabel, wxGBPosition(0, 2), wxGBSpan(1, 1), label, 5);
  m_uni1745DensityRangeLabel = make_text(m_uni1745Panel, "-");
  // Shares column 3 with the ISO 10456 button below, which keeps the column at least as wide as
  // the button while this label shows only a dash.
  grid->Add(m_uni1745DensityRangeLabel, wxGBPosition(0, 3), wxGBSpan(1, 1), label, 5);
  m_uni1745MoistureLabel = make_text(m_uni1745Panel, "Moisture content (ψ/u):");
  grid->Add(m_uni1745MoistureLabel, wxGBPosition(1, 0), wxGBSpan(1, 1), label, 5);
  m_uni1745MoistureText = make_material_field(m_uni1745Panel, kNumber);
  // Flag 0 names no side, so the border of 5 adds no space here.
  grid->Add(m_uni1745MoistureText, wxGBPosition(1, 1), wxGBSpan(1, 1), 0, 5);
  m_uni1745MoistureUnitLabel = make_text(m_uni1745Panel, "%");
  grid->Add(m_uni1745MoistureUnitLabel, wxGBPosition(1, 2), wxGBSpan(1, 1), label, 5);
  m_computeIso10456Button = new wxButton(m_uni1745Panel, wxID_ANY, ui_text("Compute with ISO 10456"),
                                         wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
  // A disabled button sends no wxEVT_BUTTON, so a click cannot reach OnComputeIso10456 before
  // other code enables it.
  m_computeIso10456Button->Enable(false);
  grid->Add(m_computeIso10456Button, wxGBPosition(1, 3), wxGBSpan(1, 1), wxALIGN_CENTER_VERTICAL, 5);
  m_uni1745Sizer->Add(grid, 0, wxALIGN_CENTER, 5);
  add_gap(m_uni1745Sizer);

  m_uni1745Panel->SetSizer(m_uni1745Sizer);
  m_uni1745Panel->Layout();
  m_uni1745Sizer->Fit(m_uni1745Panel);
  m_notebook->AddPage(m_uni1745Panel, ui_text("UNI 1745"), false, wxNullBitmap);
}

// "UNI 10351": type and sub-type lists, the reference note, density and
// moisture, and the usage choice centred on its row.
void VexalConstructionMaterialsBase::BuildUni10351Page() {
  // page is the same panel as m_uni10351Panel, held as the base type that the helper functions
  // take.
  wxWindow* page = m_uni10351Panel =
      new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
  m_uni10351Sizer = new wxBoxSizer(wxVERTICAL);
  add_gap(m_uni10351Sizer);

  // A flex grid fills its cells row by row in the order of Add, so both labels go first (row 0)
  // and then both lists (row 1).
  auto* lists = new wxFlexGridSizer(2, 2, 0, 0);
  lists->AddGrowableCol(0);
  lists->AddGrowableCol(1);
  // Row 1 holds the lists, so extra height goes to them and not to the labels; the two columns
  // share extra width equally.
  lists->AddGrowableRow(1);
  lists->SetFlexibleDirection(wxBOTH);
  lists->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
  m_uni10351TypeLabel = make_text(page, "Material type");
  lists->Add(m_uni10351TypeLabel, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  m_uni10351SubtypeLabel = make_text(page, "Sub-type");
  lists->Add(m_uni10351SubtypeLabel, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  m_uni10351TypeList = make_material_list(page);
  lists->Add(m_uni10351TypeList, 0, wxEXPAND | wxALL, 5);
  m_uni10351SubtypeList = make_material_list(page);
  lists->Add(m_uni10351SubtypeList, 0, wxEXPAND | wxALL, 5);
  m_uni10351Sizer->Add(lists, 1, wxEXPAND | wxALIGN_CENTER, 5);

  m_uni10351NoteLabel = make_text(page, "* please see UNI EN 10351 for more detailed information");
  m_uni10351Sizer->Add(m_uni10351NoteLabel, 0, wxALL, 5);
  add_gap(m_uni10351Sizer);

  // Eight items in order of Add: label, field, unit and range for density, then label, field, unit
  // and info for moisture. Leaving one out would shift those after it by a cell.
  auto* values = new wxFlexGridSizer(2, 4, 0, 0);
  values->SetFlexibleDirection(wxBOTH);
  values->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
  const int label = wxALIGN_CENTER_VERTICAL | wxALL;
  m_uni10351DensityLabel = make_text(page, "Density (ρ):");
  values->Add(m_uni10351DensityLabel, 0, label, 5);
  m_uni10351DensityText = make_material_field(page, kNumber);
  values->Add(m_uni10351DensityText, 0, wxALIGN_CENTER_VERTICAL, 5);
  m_uni10351DensityUnitLabel = make_text(page, "kg/m³");
  values->Add(m_uni10351DensityUnitLabel, 0, label, 5);
  m_uni10351DensityRangeLabel = make_text(page, "-");
  values->Add(m_uni10351DensityRangeLabel, 0, label, 5);
  m_uni10351MoistureLabel = make_text(page, "Moisture content (ψ/u):");
  values->Add(m_uni10351MoistureLabel, 0, label, 5);
  m_uni10351MoistureText = make_material_field(page, kNumber);
  values->Add(m_uni10351MoistureText, 0, wxALIGN_CENTER, 5);
  m_uni10351MoistureUnitLabel = make_text(page, "%");
  values->Add(m_uni10351MoistureUnitLabel, 0, label, 5);
  // Starts empty but holds the eighth cell, so text can be set later without touching the grid.
  m_uni10351MoistureInfoLabel = make_text(page, "");
  values->Add(m_uni10351MoistureInfoLabel, 0, wxALIGN_CENTER | wxALL, 5);
  m_uni10351Sizer->Add(values, 0, wxALIGN_CENTER, 5);

  auto* usage = new wxBoxSizer(wxHORIZONTAL);
  add_stretch(usage);
  m_usageLabel = make_text(page, "Usage:");
  usage->Add(m_usageLabel, 0, wxALIGN_CENTER | wxALL, 5);
  m_usageChoice = new wxChoice(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                               "choice");
  // The choice has no items yet, so nothing becomes selected. Code that fills it has to select an
  // item itself.
  m_usageChoice->SetSelection(0);
  usage->Add(m_usageChoice, 0, wxALIGN_CENTER | wxALL, 5);
  add_stretch(usage);
  // wxEXPAND gives the row the full page width, which the two stretches then split: 200 spare
  // pixels become 100 on each side. Without it there would be nothing to split.
  m_uni10351Sizer->Add(usage, 0, wxEXPAND, 5);
  add_gap(m_uni10351Sizer);

  page->SetSizer(m_uni10351Sizer);
  page->Layout();
  m_uni10351Sizer->Fit(page);
  m_notebook->AddPage(page, ui_text("UNI 10351"), false, wxNullBitmap);
}

// The read-only result block under the notebook, children of the frame so
// that they stay whichever page is shown.
void VexalConstructionMaterialsBase::BuildResultBlock() {
  m_resultSizer = new wxGridBagSizer(0, 0);
  m_resultSizer->SetFlexibleDirection(wxBOTH);
  m_resultSizer->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
  const int label = wxALIGN_CENTER_VERTICAL | wxALL;
  // The row span is fixed at 1. The grid is a member, so cells can still be reached after this
  // method returns.
  auto place = [this](wxWindow* w, int row, int column, int columnSpan, int flags) {
    m_resultSizer->Add(w, wxGBPosition(row, column), wxGBSpan(1, columnSpan), flags, 5);
  };
  // Made before the name label although it stands one row lower. The explicit cells decide what is
  // seen, while creation order decides the tab order.
  m_baseConductivityLabel = make_text(this, "Base conducibility:");
  place(m_baseConductivityLabel, 1, 0, 1, label);
  m_nameLabel = make_text(this, "Name:");
  place(m_nameLabel, 0, 0, 1, label);
  // Left-aligned, unlike the numbers below, and spans columns 1 and 2, so it is as wide as a value
  // field and its unit together.
  m_nameText = make_material_field(this, wxTE_READONLY);
  place(m_nameText, 0, 1, 2, wxEXPAND | wxALIGN_CENTER_VERTICAL);
  m_baseConductivityText = make_material_field(this, kResult);
  place(m_baseConductivityText, 1, 1, 1, wxALIGN_CENTER_VERTICAL);
  m_conductivityUnitLabel = make_text(this, "W/mK");
  place(m_conductivityUnitLabel, 1, 2, 1, label);
  m_correctionLabel = make_text(this, "Conducibility correction factor:");
  place(m_correctionLabel, 2, 0, 1, label);
  m_correctionText = make_material_field(this, kResult);
  place(m_correctionText, 2, 1, 1, wxALIGN_CENTER_VERTICAL);
  m_correctionUnitLabel = make_text(this, "%");
  place(m_correctionUnitLabel, 2, 2, 1, label);
  m_emissivityLabel = make_text(this, "Emissivity:");
  place(m_emissivityLabel, 3, 0, 1, label);
  m_emissivityText = make_material_field(this, kResult);
  place(m_emissivityText, 3, 1, 1, wxALIGN_CENTER_VERTICAL);
  m_vapourDiffusionLabel = make_text(this, "Vapour diffusion factor(μ):");
  place(m_vapourDiffusionLabel, 4, 0, 1, label);
  m_vapourDiffusionText = make_material_field(this, kResult);
  place(m_vapourDiffusionText, 4, 1, 1, wxALIGN_CENTER_VERTICAL);
  // Takes the column that holds units in the rows above. It is the one control of this block with
  // an entry in the event table.
  m_dryCheck = new wxCheckBox(this, wxID_ANY, ui_text("Dry"), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "check");
  place(m_dryCheck, 4, 2, 1, label);
}

const LayoutConnections<VexalConstructionMaterialsBase>& VexalConstructionMaterialsBase::Connections() {
  using F = VexalConstructionMaterialsBase;
  // Built once, on the first call, and shared by all instances: it stores pointers to members, not
  // widgets, so it can be applied to any form. The number fields are listed for both Enter and
  // loss of focus; a value confirmed with Enter is reported again when the field is left, so
  // handlers must accept the same value twice.
  static const auto table =
      LayoutConnections<F>()
          .OnForm(wxEVT_CLOSE_WINDOW, &F::OnClose)
          .OnControl(&F::m_notebook, wxEVT_AUINOTEBOOK_PAGE_CHANGED, &F::OnNotebookPageChanged)
          .OnControl(&F::m_uni1745TypeList, wxEVT_LISTBOX, &F::OnUni1745TypeSelected)
          .OnControl(&F::m_fractile50Radio, wxEVT_RADIOBUTTON, &F::OnFractile50Selected)
          .OnControl(&F::m_fractile90Radio, wxEVT_RADIOBUTTON, &F::OnFractile90Selected)
          .OnControl(&F::m_uni1745DensityText, wxEVT_KILL_FOCUS, &F::OnUni1745DensityKillFocus)
          .OnControl(&F::m_uni1745DensityText, wxEVT_TEXT_ENTER, &F::OnUni1745DensityEnter)
          .OnControl(&F::m_uni1745MoistureText, wxEVT_KILL_FOCUS, &F::OnUni1745MoistureKillFocus)
          .OnControl(&F::m_uni1745MoistureText, wxEVT_TEXT_ENTER, &F::OnUni1745MoistureEnter)
          .OnControl(&F::m_computeIso10456Button, wxEVT_BUTTON, &F::OnComputeIso10456)
          .OnControl(&F::m_uni10351TypeList, wxEVT_LISTBOX, &F::OnUni10351TypeSelected)
          .OnControl(&F::m_uni10351SubtypeList, wxEVT_LISTBOX, &F::OnUni10351SubtypeSelected)
          .OnControl(&F::m_uni10351DensityText, wxEVT_KILL_FOCUS, &F::OnUni10351DensityKillFocus)
          .OnControl(&F::m_uni10351DensityText, wxEVT_TEXT_ENTER, &F::OnUni10351DensityEnter)
          .OnControl(&F::m_uni10351MoistureText, wxEVT_KILL_FOCUS, &F::OnUni10351MoistureKillFocus)
          .OnControl(&F::m_uni10351MoistureText, wxEVT_TEXT_ENTER, &F::OnUni10351MoistureEnter)
          .OnControl(&F::m_usageChoice, wxEVT_CHOICE, &F::OnUsageSelected)
          .OnControl(&F::m_dryCheck, wxEVT_CHECKBOX, &F::OnDryChecked);
  return table;
}

}  // namespace VexalmorinthapelWidgets
