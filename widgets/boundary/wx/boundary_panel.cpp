/*
 * Shows the boundary model on the panel's controls and passes the user's edits back to it. An edit
 * handler hands the control's value to m_model and then has the model shown again, so the controls
 * end up with what the model holds and not with what was typed. The setters called from outside
 * mostly take the same route; the couple and group lists are the exception and are written
 * straight to their controls. Dialogs are opened through a runner that can be replaced, and the
 * library window works on the panel through three callbacks.
 */
#include "widgets/boundary/wx/boundary_panel.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gbsizer.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/boundary_settings_descriptors.h"
#include "widgets/library/boundary_library.h"
#include "widgets/boundary/wx/boundary_panel_dialogs.h"
#include "widgets/boundary/wx/boundary_properties_panel.h"
#include "widgets/params/wx/params_panel.h"
#include "widgets/wx/ui_text.h"

namespace VexalmorinthapelWidgets {

namespace {

namespace hc = ci::heat_conduction_2d;

const wxColour kActiveTool(150, 150, 255);
// A grid that is hidden or not laid out yet reports a tiny client width;
// its columns never go below this.
constexpr int kMinimumColumnWidth = 30;

// The position is the page number: title i belongs to m_model.Page(i) and m_pages[i], and
// SetSimpleLayout relies on "Mold" being number 2.
const char* const kPageTitles[BoundaryPanelModel::kPageCount] = {"Flows", "Dew", "Mold"};

// Items of a list-like control, refilled only when they changed.
template <class Control>
void show_items(Control* control, const std::vector<std::wstring>& items) {
  // Stops comparing at the first difference. A refill clears the selection too, so callers set the
  // selection after the items.
  bool same = control->GetCount() == items.size();
  for (unsigned i = 0; same && i < control->GetCount(); ++i) same = control->GetString(i) == wxString(items[i]);
  if (same) return;
  control->Clear();
  for (const std::wstring& item : items) control->Append(item);
}

template <class Control>
void show_selection(Control* control, int selection) {
  // An index outside the items means no selection: 5 in a list of three becomes wxNOT_FOUND
  // instead of reaching the control.
  const int n = selection >= 0 && selection < static_cast<int>(control->GetCount()) ? selection : wxNOT_FOUND;
  if (control->GetSelection() != n) control->SetSelection(n);
}

void show_text(wxTextCtrl* field, const std::wstring& text) {
  // ChangeValue sends no text event, unlike SetValue, so showing the model does not look like an
  // edit. Equal text is left alone, which keeps the cursor where the user has it.
  if (field->GetValue() != wxString(text)) field->ChangeValue(text);
}

}  // namespace

// The base class has created the controls by the time the body runs. The body connects the
// library, the pages and the parameter panels to the model, and shows the model once everything is
// in place.
VexalBoundaryPanel::VexalBoundaryPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                       long style, const wxString& name)
    : VexalBoundaryPanelBase(parent, id, pos, size, style, name),
      m_toolkitPrompter(this),
      m_prompter(&m_toolkitPrompter),
      m_library(std::make_unique<BoundaryLibraryWindow>(this)),
      m_ownDialogs(std::make_unique<BoundaryPanelDialogs>(this)),
      m_dialogs(m_ownDialogs.get()) {
  // Closing the window saves the user's file, forgets the window and brings
  // the main window to the front (the library window's own close).
  m_library->SetFunctions([this](const LibraryBoundary& b) { return ApplyLibraryBoundary(b); },
                          [this](LibraryBoundary& out) { return GetIndependentBoundary(out); },
                          [this](std::vector<LibraryBoundary>& out) { GetBoundariesForLibrary(out); });
  m_model.SetLayoutChangedFunction([this] { ModelLayoutChanged(); });
  const auto dialogsFor = [this](wxWindow* anchor) -> BoundaryDialogRunner& {
    // m_dialogs is looked up on each call, so a runner set later also serves the pages built here.
    // An anchor window is given to the panel's own dialogs only.
    if (m_dialogs == m_ownDialogs.get()) m_ownDialogs->SetAnchor(anchor);
    return *m_dialogs;
  };
  for (int i = 0; i < BoundaryPanelModel::kPageCount; ++i) {
    // The last argument lets a page redraw the whole panel, as an edit on one page may change what
    // is shown elsewhere.
    m_pages[i] = new BoundaryPropertiesPanel(m_propertiesNotebook, m_model.Page(i), dialogsFor, [this] { ShowModel(); });
    m_propertiesNotebook->AddPage(m_pages[i], ui_text(kPageTitles[i]), false);
  }
  // Appended in the model's order, so the index of the choice can go to ChooseType as it is.
  for (const std::wstring& item : m_model.TypeItems()) m_typeChoice->Append(item);

  // Starts with an empty map; SetGroupingParameters replaces it later. Each change sends the whole
  // map to the model, not just the edited value. The timing panel below works the same way.
  m_groupingParamsPanel->PushParameterMap(hc::boundary_grouping_descriptors(), ci::ParameterMap());
  m_groupingParamsPanel->SetParameterChangedFunction(
      [this] { m_model.OnGroupingChanged(m_groupingParamsPanel->GetParameterMap()); });
  m_groupingParamsPanel->SetBackgroundColour(m_algorithmsNotebook->GetBackgroundColour());
  m_timingParamsPanel->PushParameterMap(hc::boundary_timing_descriptors(), ci::ParameterMap());
  m_timingParamsPanel->SetParameterChangedFunction(
      [this] { m_model.OnTimingChanged(m_timingParamsPanel->GetParameterMap()); });
  m_timingParamsPanel->SetBackgroundColour(m_timingPanel->GetBackgroundColour());
  // A label size of 0 hides the row numbers; the groups grid loses its column headings as well.
  m_couplesGrid->SetRowLabelSize(0);
  m_groupsGrid->SetRowLabelSize(0);
  m_groupsGrid->SetColLabelSize(0);
  m_model.UpdateControls(true);
  ShowModel();
}

VexalBoundaryPanel::~VexalBoundaryPanel() {
  // No event reaches the handlers once the model starts to go (a field
  // losing the focus while the window closes); the layout's own removal
  // later finds nothing left to remove.
  DisconnectEvents();
  // The pages hold the model's pages: they go while the model lives (a page
  // the simple layout took out of the notebook first).
  for (BoundaryPropertiesPanel* page : m_pages)
    if (m_propertiesNotebook->FindPage(page) == wxNOT_FOUND) delete page;
  // Destroys the pages still in the notebook. Left to the base class they would go after m_model,
  // because members are destroyed before the base. The loop above has deleted just those outside
  // the notebook, so no page is deleted twice.
  m_propertiesNotebook->DeleteAllPages();
}

// The pointer is kept, not owned: the prompter must outlive the panel or be replaced first. Null
// brings back the toolkit's own for the panel, while the library receives the null itself.
void VexalBoundaryPanel::SetPrompter(Prompter* prompter) {
  m_prompter = prompter ? prompter : &m_toolkitPrompter;
  m_library->SetPrompter(prompter);
}

// ---- boundary library -------------------------------------------------------------------

void VexalBoundaryPanel::CreateLibraryWindow() {
  // The window is created after the folders are known, the same order as in OnLibrary.
  m_library->SetFolders(m_model.DataFolder(), m_model.UserFolder());
  m_library->CreateLibraryWindow();
}

void VexalBoundaryPanel::SaveUserLibrary() {
  if (m_library->SaveUserLibrary()) return;
  // The detailed failure text belongs to the library window's model; without a window a general
  // message takes its place.
  const auto* window = m_library->GetWindow();
  m_prompter->Message(window ? window->GetPanel()->GetModel().SaveFailureText() : ci::translate("Error saving file."),
                      ci::translate("Error"));
}

void VexalBoundaryPanel::HideLibraryWindow() { m_library->HideLibrary(); }

BoundaryLibraryWindow::Frame* VexalBoundaryPanel::GetLibraryWindow() const { return m_library->GetWindow(); }

bool VexalBoundaryPanel::ApplyLibraryBoundary(const LibraryBoundary& value) {
  // A boundary the model refuses leaves the panel as it was, and the library learns of it from the
  // result.
  if (!m_model.ApplyLibraryBoundary(value)) return false;
  ShowModel();
  return true;
}

bool VexalBoundaryPanel::GetIndependentBoundary(LibraryBoundary& out) {
  return independent_library_boundary(m_model.Boundary(), out, *m_prompter);
}

void VexalBoundaryPanel::GetBoundariesForLibrary(std::vector<LibraryBoundary>& out) {
  std::vector<ci::ParameterMap> boundaries;
  // Without a provider the list stays empty, and the conversion runs on no boundaries.
  if (const auto& provider = m_model.ListProvider()) provider(boundaries);
  library_boundaries_of(boundaries, out);
}

void VexalBoundaryPanel::SetDialogRunner(BoundaryDialogRunner* dialogs) {
  // Null returns to the panel's own dialogs. A given runner is not owned and must stay alive while
  // it is set.
  m_dialogs = dialogs ? dialogs : m_ownDialogs.get();
}

// ---- showing the model -----------------------------------------------------------------

void VexalBoundaryPanel::ShowModel() {
  if (m_showing) return;  // a page shown below may call back
  m_showing = true;
  // Painting is held back until Thaw, so the many small updates appear as one.
  Freeze();
  // Items before the selection: show_selection checks the index against the number of items
  // already in the control. The increased-resistance block is not refreshed in this method;
  // FillIncreasedResistance does that.
  show_items(m_boundaryList, m_model.ListItems());
  show_selection(m_boundaryList, m_model.ListSelection());
  ShowProperties();
  for (BoundaryPropertiesPanel* page : m_pages) page->ShowModel();
  ShowTools();
  Thaw();
  m_showing = false;
}

void VexalBoundaryPanel::ShowProperties() {
  // The block is shown or hidden, and the panel laid out again, only when its visibility changes;
  // RelayoutPanel resizes the panel, which is not wanted after each edit.
  const bool shown = m_model.PropertyBlockShown();
  if (m_mainSizer->IsShown(m_propertiesSizer) != shown) {
    m_mainSizer->Show(m_propertiesSizer, shown, true);
    // Controls the simple layout took out of the grid stay hidden.
    if (shown && m_model.SimpleLayout())
      for (wxWindow* w : {static_cast<wxWindow*>(m_typeLabel), static_cast<wxWindow*>(m_typeChoice),
                          static_cast<wxWindow*>(m_groupLabel), static_cast<wxWindow*>(m_groupText),
                          static_cast<wxWindow*>(m_notesLabel), static_cast<wxWindow*>(m_notesText)})
        w->Hide();
    RelayoutPanel();
  }
  show_selection(m_typeChoice, m_model.TypeSelection());
  show_text(m_nameText, m_model.NameText());
  show_text(m_groupText, m_model.GroupText());
  show_text(m_notesText, m_model.NotesText());
  const auto& rgb = m_model.ColorShown();
  // The parts are cut to a byte, so the model has to keep them within 0 to 255; 256 would come out
  // as 0.
  const wxColour colour(static_cast<unsigned char>(rgb[0]), static_cast<unsigned char>(rgb[1]),
                        static_cast<unsigned char>(rgb[2]));
  if (m_colorPicker->GetColour() != colour) m_colorPicker->SetColour(colour);
}

void VexalBoundaryPanel::ShowTools() {
  // The position must match the number ActiveTool() returns, as the loop compares the two. Any
  // number other than 0, 1 or 2 leaves the three buttons enabled and uncoloured.
  wxBitmapButton* const tools[] = {m_assignToLineButton, m_assignToLineStripButton, m_getBoundaryButton};
  for (int i = 0; i < 3; ++i) {
    wxBitmapButton* button = tools[i];
    const bool active = m_model.ActiveTool() == i;
    button->SetBackgroundColour(active ? kActiveTool : wxNullColour);
    // The active tool's button is disabled, so it cannot be pressed again until the tools are
    // reset or another one is chosen.
    button->Enable(!active);
  }
}

void VexalBoundaryPanel::ShowIncreasedResistance() {
  // Both choices list the same names, so an index means the same boundary in either. The items go
  // in before the selections, which are checked against them.
  show_items(m_boundaryToIncreaseChoice, m_model.IncreasedResistanceNames());
  show_items(m_increasedBoundaryChoice, m_model.IncreasedResistanceNames());
  const IncreasedResistance& state = m_model.IncreasedResistanceShown();
  // Setting a check box from code sends no event, so this does not come back as an edit.
  m_activeCheck->SetValue(state.active);
  show_selection(m_boundaryToIncreaseChoice, state.boundaryToIncrease);
  show_selection(m_increasedBoundaryChoice, state.increasedBoundary);
  show_selection(m_toleranceChoice, state.tolerance);
}

void VexalBoundaryPanel::RelayoutPanel() {
  // The notebook remembers its best size. It is dropped first, otherwise Fit would size the panel
  // for the pages as they were before.
  m_propertiesNotebook->InvalidateBestSize();
  m_propertiesNotebook->Layout();
  Layout();
  m_mainSizer->Fit(this);
}

void VexalBoundaryPanel::ModelLayoutChanged() {
  // The order matters: the controls get their new state, then the panel its new size, and only
  // then is the owner told, who can lay out around the final size.
  ShowModel();
  RelayoutPanel();
  if (m_layoutChanged) m_layoutChanged();
}

// ---- main window and bridge ------------------------------------------------------------

void VexalBoundaryPanel::SetFolders(const std::wstring& data, const std::wstring& user, const std::wstring& fonts) {
  m_model.SetFolders(data, user, fonts);
}

void VexalBoundaryPanel::ResetToolButtons() {
  Freeze();
  m_model.ResetToolButtons();
  // Only the buttons change here, so the rest of the panel is not shown again.
  ShowTools();
  Thaw();
}

void VexalBoundaryPanel::SetUnits(std::shared_ptr<const ci::UnitsManager> units) {
  m_model.SetUnits(std::move(units));
  ShowModel();
  // The panel's contents may need a different size in the new units, so the parent places its
  // children again, if there is one.
  if (GetParent()) GetParent()->Layout();
}

void VexalBoundaryPanel::SetClimaticData(const std::vector<hc::ClimaticCountry>& data) {
  // Nothing is redrawn here; the data shows with the next ShowModel, for instance when a boundary
  // is set. The same holds for the providers below.
  m_model.SetClimaticData(data);
}

void VexalBoundaryPanel::SetBoundaryListProvider(BoundaryPropertiesModel::BoundaryListProvider p) {
  m_model.SetBoundaryListProvider(std::move(p));
}

void VexalBoundaryPanel::SetEnvironmentProvider(BoundaryPropertiesModel::EnvironmentProvider p) {
  m_model.SetEnvironmentProvider(std::move(p));
}

void VexalBoundaryPanel::SetCouplingParametersProvider(BoundaryPropertiesModel::CouplingProvider p) {
  m_model.SetCouplingParametersProvider(std::move(p));
}

void VexalBoundaryPanel::SetGroupingChangedFunction(BoundaryPanelModel::MapCallback f) {
  m_model.SetGroupingChangedFunction(std::move(f));
}

void VexalBoundaryPanel::SetTimingChangedFunction(BoundaryPanelModel::MapCallback f) {
  m_model.SetTimingChangedFunction(std::move(f));
}

void VexalBoundaryPanel::SetIncreasedResistanceChangedFunction(BoundaryPanelModel::MapCallback f) {
  m_model.SetIncreasedResistanceChangedFunction(std::move(f));
}

void VexalBoundaryPanel::SetBoundary(const ci::ParameterMap& boundary, int n) {
  m_model.SetBoundary(boundary, n);
  ShowModel();
}

void VexalBoundaryPanel::FillBoundaryList(const std::vector<std::wstring>& names, int selection) {
  m_model.FillBoundaryList(names, selection);
  ShowModel();
}

void VexalBoundaryPanel::FillIncreasedResistance(const std::vector<std::wstring>& names,
                                                 const ci::ParameterMap& parameters) {
  m_model.FillIncreasedResistance(names, parameters);
  // Refreshes this block alone; the names and the state come in together, so the indices fit the
  // list.
  ShowIncreasedResistance();
}

void VexalBoundaryPanel::FillCoupleLists(const std::vector<std::wstring>& couples, int mainIndex) {
  // Both controls receive the couples in the same order, so an index means the same couple in
  // either. A mainIndex outside the list leaves the choice without a selection.
  m_couplesList->Clear();
  m_mainCoupleChoice->Clear();
  for (const std::wstring& name : couples) {
    m_couplesList->Append(name);
    m_mainCoupleChoice->Append(name);
  }
  show_selection(m_mainCoupleChoice, mainIndex);
}

void VexalBoundaryPanel::FillCouplesGrid(const std::vector<std::pair<int, int>>& couples,
                                         const std::vector<std::wstring>& names) {
  // An index without a name gives an empty cell: with three names the couple (0, 7) shows the
  // first name and a blank.
  const auto name = [&names](int i) {
    return i >= 0 && i < static_cast<int>(names.size()) ? wxString(names[static_cast<std::size_t>(i)]) : wxString();
  };
  m_couplesGrid->BeginBatch();
  // The old rows go first, as AppendRows adds below what is there. The test avoids deleting from
  // an empty grid.
  if (m_couplesGrid->GetNumberRows() > 0) m_couplesGrid->DeleteRows(0, m_couplesGrid->GetNumberRows());
  m_couplesGrid->AppendRows(static_cast<int>(couples.size()));
  for (std::size_t i = 0; i < couples.size(); ++i) {
    m_couplesGrid->SetCellValue(static_cast<int>(i), 0, name(couples[i].first));
    m_couplesGrid->SetCellValue(static_cast<int>(i), 1, name(couples[i].second));
  }
  const int width = m_couplesGrid->GetClientSize().x;
  m_couplesGrid->EndBatch();
  // Two equal columns with 20 pixels left over in total: a width of 300 gives 140 each. A width of
  // 10 would give -5, which the minimum raises to 30.
  const int column = std::max(width / 2 - 10, kMinimumColumnWidth);
  m_couplesGrid->SetColSize(0, column);
  m_couplesGrid->SetColSize(1, column);
  m_couplesGrid->Layout();
  Layout();
}

void VexalBoundaryPanel::FillGroupsGrid(const std::vector<std::vector<int>>& groups,
                                        const std::vector<std::wstring>& names,
                                        const std::vector<std::wstring>& groupNames) {
  m_groupsGrid->BeginBatch();
  if (m_groupsGrid->GetNumberRows() > 0) m_groupsGrid->DeleteRows(0, m_groupsGrid->GetNumberRows());
  for (std::size_t g = 0; g < groups.size(); ++g) {
    // The row count before appending is the group's first row. Groups {0, 2}, {} and {1} fill rows
    // 0 and 1, nothing, and row 2.
    const int first = m_groupsGrid->GetNumberRows();
    if (groups[g].empty()) continue;
    m_groupsGrid->AppendRows(static_cast<int>(groups[g].size()));
    // The group's name stands on its first row only; its other members follow below with an empty
    // first column.
    if (g < groupNames.size()) m_groupsGrid->SetCellValue(first, 0, groupNames[g]);
    for (std::size_t j = 0; j < groups[g].size(); ++j) {
      const int member = groups[g][j];
      // A member without a name keeps its row but leaves the cell blank, so the rows of later
      // groups do not shift.
      if (member >= 0 && member < static_cast<int>(names.size()))
        m_groupsGrid->SetCellValue(first + static_cast<int>(j), 1, names[static_cast<std::size_t>(member)]);
    }
  }
  const int width = m_groupsGrid->GetClientSize().x;
  m_groupsGrid->EndBatch();
  m_groupsGrid->AutoSizeColumn(0, true);
  // Column 0 takes the width of its longest text, but at least the minimum. That width is then
  // also the least the user can drag it to.
  const int first = std::max(m_groupsGrid->GetColSize(0), kMinimumColumnWidth);
  m_groupsGrid->SetColSize(0, first);
  m_groupsGrid->SetColMinimalWidth(0, first);
  // The second column gets the rest: a width of 300 and a first column of 80 leave 200. In a grid
  // not laid out yet the difference is negative and the minimum applies.
  m_groupsGrid->SetColSize(1, std::max(width - first - 20, kMinimumColumnWidth));
  m_groupsGrid->Layout();
  Layout();
}

void VexalBoundaryPanel::SetGroupingParameters(const ci::ParameterMap& parameters) {
  // Replaces the values of the map pushed in the constructor, so the constructor's push has to
  // come first.
  m_groupingParamsPanel->ReplaceTopParameterMap(parameters);
}

void VexalBoundaryPanel::SetTimingParameters(const ci::ParameterMap& parameters) {
  m_timingParamsPanel->ReplaceTopParameterMap(parameters);
}

// Asks the control and not the model; without a selection the result is wxNOT_FOUND.
int VexalBoundaryPanel::GetSelectedBoundary() const { return m_boundaryList->GetSelection(); }

int VexalBoundaryPanel::GetSelectedCouple() const { return m_couplesList->GetSelection(); }

void VexalBoundaryPanel::SetMessage(const std::wstring& text) { m_infoText->ChangeValue(text); }

VexalBoundaryPanel::ControlIds VexalBoundaryPanel::GetControlIds() const {
  // The values are matched to the fields by position alone. They are all window ids, so two in the
  // wrong order would still compile and connect the wrong buttons.
  return {m_boundaryList->GetId(),      m_assignToLineButton->GetId(), m_assignToLineStripButton->GetId(),
          m_clearAssignmentsButton->GetId(), m_getBoundaryButton->GetId(), m_addButton->GetId(),
          m_removeButton->GetId(),       m_cloneButton->GetId(),        m_moveUpButton->GetId(),
          m_moveDownButton->GetId(),     m_addCoupleButton->GetId(),    m_removeCoupleButton->GetId(),
          m_editCoupleButton->GetId(),   m_mainCoupleChoice->GetId(),   m_editGroupsButton->GetId(),
          m_libraryButton->GetId()};
}

void VexalBoundaryPanel::SelectBoundary(int n) {
  // Selecting from code sends no event, so one is made to look like the user's choice. It is
  // queued as a copy and handled after the current code returns, by which time the list and the
  // model below already have the new selection.
  wxCommandEvent selected(wxEVT_LISTBOX, m_boundaryList->GetId());
  selected.SetEventObject(m_boundaryList);
  selected.SetInt(n);
  GetEventHandler()->AddPendingEvent(selected);
  // An index outside the list changes neither the list nor the model, though the event above is
  // still sent.
  if (n >= 0 && n < static_cast<int>(m_boundaryList->GetCount())) {
    m_boundaryList->SetSelection(n);
    m_model.SelectListItem(n);
  }
}

// The "Library" button stays: the simple layout is the only one this
// program shows, and the boundary library is reached from it.
void VexalBoundaryPanel::SetSimpleLayout() {
  // The panel is rebuilt with painting held back until the Thaw at the end; an early return in
  // between would leave it frozen.
  Freeze();
  m_listSizer->Show(m_listButtonsSizer, false, true);
  // Of the algorithm notebook only "Coupling" stays: the couple names the
  // room where the faces' surface resistances do not (a cold store beside
  // an outside at the room's Rsi), and the results say to set it here. The
  // grouping and timing pages leave it without being destroyed.
  while (m_algorithmsNotebook->GetPageCount() > 1) {
    // Takes the last page each time, so page 0 never moves. The pointer is fetched before the
    // removal, after which the notebook no longer knows the page.
    wxWindow* page = m_algorithmsNotebook->GetPage(m_algorithmsNotebook->GetPageCount() - 1);
    m_algorithmsNotebook->RemovePage(m_algorithmsNotebook->GetPageCount() - 1);
    // RemovePage leaves the window alive as a child of the notebook, so it has to be hidden
    // explicitly.
    page->Hide();
  }
  m_algorithmsNotebook->SetSelection(0);
  // Below the increased-resistance block, which keeps its place; the
  // couples the run detects are the Sides row's to say.
  m_mainSizer->Detach(m_algorithmsNotebook);
  // Adding at the end of the sizer is what moves the notebook to the bottom.
  m_mainSizer->Add(m_algorithmsNotebook, 0, wxEXPAND, 5);
  m_detectedCouplesLabel->Hide();
  m_couplesGrid->Hide();
  // Only "Name:" and "Color:" stay in the grid, from row 0; the other
  // controls are detached (never destroyed) and hidden.
  wxWindow* kept[2][2] = {{m_nameLabel, m_nameText}, {m_colorLabel, m_colorPicker}};
  // The name and colour controls are detached as well, although they stay: the grid accepts a
  // control only in a free cell, and rows 0 and 1 have to be cleared before they are filled again.
  for (wxWindow* w : {static_cast<wxWindow*>(m_typeLabel), static_cast<wxWindow*>(m_typeChoice),
                      static_cast<wxWindow*>(m_nameLabel), static_cast<wxWindow*>(m_nameText),
                      static_cast<wxWindow*>(m_colorLabel), static_cast<wxWindow*>(m_colorPicker),
                      static_cast<wxWindow*>(m_groupLabel), static_cast<wxWindow*>(m_groupText),
                      static_cast<wxWindow*>(m_notesLabel), static_cast<wxWindow*>(m_notesText)})
    m_propertiesGridSizer->Detach(w);
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 2; ++column)
      m_propertiesGridSizer->Add(kept[row][column], wxGBPosition(row, column), wxGBSpan(1, 1),
                                 wxEXPAND | wxALIGN_CENTER_VERTICAL, 5);
  // Detaching ends the sizer's control over a window but not its visibility, so these would stay
  // on screen at their old place.
  for (wxWindow* w : {static_cast<wxWindow*>(m_typeLabel), static_cast<wxWindow*>(m_typeChoice),
                      static_cast<wxWindow*>(m_groupLabel), static_cast<wxWindow*>(m_groupText),
                      static_cast<wxWindow*>(m_notesLabel), static_cast<wxWindow*>(m_notesText),
                      static_cast<wxWindow*>(m_boundaryToIncreaseLabel),
                      static_cast<wxWindow*>(m_boundaryToIncreaseChoice),
                      static_cast<wxWindow*>(m_increasedBoundaryLabel),
                      static_cast<wxWindow*>(m_increasedBoundaryChoice)})
    w->Hide();
  // The model is switched before its page count is read below, since the comparison is with the
  // pages of the simple layout.
  m_model.SetSimpleLayout();
  // The "Mold" page leaves the notebook but stays a page of the panel.
  if (m_propertiesNotebook->GetPageCount() > static_cast<std::size_t>(m_model.NotebookPageCount())) {
    // The page may already be out of the notebook, so it is looked up first. It stays in m_pages:
    // ShowModel keeps updating it, and the destructor deletes it separately.
    const int mold = m_propertiesNotebook->FindPage(m_pages[2]);
    if (mold != wxNOT_FOUND) m_propertiesNotebook->RemovePage(static_cast<std::size_t>(mold));
    m_pages[2]->Hide();
  }
  if (m_model.PropertyBlockShown()) m_model.UpdateControls(true);
  // The new state is shown before the layout is computed, because which blocks are visible decides
  // the panel's size.
  ShowModel();
  RelayoutPanel();
  Thaw();
}

// ---- handlers ---------------------------------------------------------------------------

void VexalBoundaryPanel::ActivateTool(BoundaryTool tool) {
  // The reset comes first, so that the tool chosen before does not stay active beside the new one.
  m_model.ResetToolButtons();
  m_model.ActivateTool(tool);
  ShowTools();
}

void VexalBoundaryPanel::OnAssignToLine(wxCommandEvent& event) {
  ActivateTool(BoundaryTool::AssignToLine);
  // Updating the buttons is all the panel does itself. The skipped event travels on to whoever
  // listens for the ids that GetControlIds returns.
  event.Skip();
}

void VexalBoundaryPanel::OnAssignToLineStrip(wxCommandEvent& event) {
  ActivateTool(BoundaryTool::AssignToLineStrip);
  event.Skip();
}

void VexalBoundaryPanel::OnGetBoundaryCondition(wxCommandEvent& event) {
  ActivateTool(BoundaryTool::GetBoundaryCondition);
  event.Skip();
}

void VexalBoundaryPanel::OnBoundaryListSelected(wxCommandEvent& event) {
  // The model keeps the user's choice: the next showing of the panel (the
  // boundary the choice loads among them) selects it again instead of the
  // item selected before.
  m_model.SelectListItem(m_boundaryList->GetSelection());
  event.Skip();
}

void VexalBoundaryPanel::OnBoundaryListLeftUp(wxMouseEvent& event) {
  // Mouse events do not travel up by themselves: this one reaches the
  // handlers bound on the panel too.
  event.ResumePropagation(1);
  event.Skip();
}

void VexalBoundaryPanel::OnTypeChoice(wxCommandEvent& event) {
  // The index is the position in TypeItems(), the order in which the constructor filled the
  // choice.
  m_model.ChooseType(m_typeChoice->GetSelection());
  ShowModel();
  event.Skip();
}

void VexalBoundaryPanel::CommitName() {
  // Reached by Enter and again when the field loses the focus, so the same name can arrive twice.
  // Showing the model afterwards puts back the text the model holds, should it differ from what
  // was typed. Group and notes work alike.
  m_model.EditName(m_nameText->GetValue().ToStdWstring());
  ShowModel();
}
void VexalBoundaryPanel::CommitGroup() {
  m_model.EditGroup(m_groupText->GetValue().ToStdWstring());
  ShowModel();
}
void VexalBoundaryPanel::CommitNotes() {
  m_model.EditNotes(m_notesText->GetValue().ToStdWstring());
  ShowModel();
}

void VexalBoundaryPanel::OnNameKillFocus(wxFocusEvent& event) {
  CommitName();
  // Focus events have to be skipped, as the native control needs them for its own work.
  event.Skip();
}
void VexalBoundaryPanel::OnNameEnter(wxCommandEvent& event) {
  CommitName();
  event.Skip();
}
void VexalBoundaryPanel::OnGroupKillFocus(wxFocusEvent& event) {
  CommitGroup();
  event.Skip();
}
void VexalBoundaryPanel::OnGroupEnter(wxCommandEvent& event) {
  CommitGroup();
  event.Skip();
}
void VexalBoundaryPanel::OnNotesKillFocus(wxFocusEvent& event) {
  CommitNotes();
  event.Skip();
}
void VexalBoundaryPanel::OnNotesEnter(wxCommandEvent& event) {
  CommitNotes();
  event.Skip();
}

void VexalBoundaryPanel::OnColorChanged(wxColourPickerEvent& event) {
  // The colour comes from the event and not from the picker, so an event sent by code must carry
  // it.
  const wxColour c = event.GetColour();
  m_model.EditColor(c.Red(), c.Green(), c.Blue());
  ShowModel();
  event.Skip();
}

void VexalBoundaryPanel::OnLibrary(wxCommandEvent& event) {
  // Handed over at each opening, so folders set after the panel was created are used too.
  m_library->SetFolders(m_model.DataFolder(), m_model.UserFolder());
  m_library->ShowLibrary();
  event.Skip();
}

void VexalBoundaryPanel::OnIncreasedResistanceChanged(wxCommandEvent&) {
  // The whole state is collected whichever control changed, so the model never has to merge parts.
  // A choice without a selection gives wxNOT_FOUND, which is -1. The event is not skipped, so
  // unlike the other edits it ends here.
  IncreasedResistance state;
  state.active = m_activeCheck->GetValue();
  state.boundaryToIncrease = m_boundaryToIncreaseChoice->GetSelection();
  state.increasedBoundary = m_increasedBoundaryChoice->GetSelection();
  state.tolerance = m_toleranceChoice->GetSelection();
  m_model.IncreasedResistanceChanged(state);
}

}  // namespace VexalmorinthapelWidgets
