/*
 * Edits one value per month in a single-column grid, with one layout routine serving temperature,
 * humidity and flow rate. The quantity picks a form that sets the labels, the sizer flags and
 * whether an import button exists. PerMonthValues in m_state supplies the cell texts when the
 * dialog opens; typing and Copy All then change only the grid, and OK stores the grid back. An
 * import instead writes to m_state at once and redraws the grid from it, so the owner should read
 * the values only after OK.
 */
#include "widgets/climate/wx/per_month_dlg.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/sizer.h>

#include <utility>

#include "widgets/climate/wx/temperature_import_dlg.h"
#include "widgets/wx/layout_builders.h"

namespace VexalmorinthapelWidgets {

namespace {

// Where the three layouts differ.
struct PerMonthForm {
  // Initial column heading; PerMonthDlg replaces it for every quantity except humidity.
  const char* columnLabel;
  // Without a centring flag, as for humidity and flow rate, the grid stays at the left edge of the
  // sizer.
  int gridFlags;
  // The border of 5 passed to Add() counts only when wxALL is present, so the temperature form has
  // no margin around Copy All.
  int copyAllFlags;
  bool import;
  // With 1 the OK and Cancel row takes up spare height; with 0 it keeps its minimum height.
  int buttonProportion;
};

const PerMonthForm& form_of(MonthlyQuantity quantity) {
  static const PerMonthForm kTemperature{"Temperature", wxALL | wxALIGN_CENTER, wxALIGN_CENTER_HORIZONTAL, true, 0};
  static const PerMonthForm kHumidity{"Humidity (%)", wxALL, wxALL | wxALIGN_CENTER, false, 1};
  static const PerMonthForm kFlowRate{"Flow rate", wxALL, wxALL | wxALIGN_CENTER, false, 1};
  switch (quantity) {
    case MonthlyQuantity::Temperature: return kTemperature;
    case MonthlyQuantity::Humidity: return kHumidity;
    // Flow rate leaves the switch to reach the final return, which also gives any value outside
    // the enumerators a valid form.
    case MonthlyQuantity::FlowRate: break;
  }
  return kFlowRate;
}

wxGrid* make_month_grid(wxWindow* parent, const char* columnLabel) {
  auto* grid = new wxGrid(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "grid");
  grid->CreateGrid(static_cast<int>(kMonthCount), 1, wxGrid::wxGridSelectCells);
  grid->EnableEditing(true);
  grid->EnableGridLines(true);
  // This stops resizing by dragging the lines between cells; columns and rows can still be resized
  // from their labels.
  grid->EnableDragGridSize(false);
  grid->SetMargins(0, 0);
  grid->SetColSize(0, 150);
  grid->EnableDragColMove(false);
  grid->EnableDragColSize(true);
  grid->SetColLabelSize(30);
  grid->SetColLabelValue(0, ui_text(columnLabel));
  grid->SetColLabelAlignment(wxALIGN_CENTER, wxALIGN_CENTER);
  grid->EnableDragRowSize(true);
  grid->SetRowLabelSize(80);
  const std::vector<std::wstring> months = PerMonthValues::RowLabels();
  // The second bound matters because the grid has exactly kMonthCount rows, and a longer label
  // list would address rows that do not exist.
  for (std::size_t m = 0; m < months.size() && m < kMonthCount; ++m) {
    grid->SetRowLabelValue(static_cast<int>(m), months[m]);
  }
  grid->SetRowLabelAlignment(wxALIGN_CENTER, wxALIGN_CENTER);
  grid->SetDefaultCellAlignment(wxALIGN_CENTER, wxALIGN_TOP);
  return grid;
}

}  // namespace

PerMonthDlgBase::PerMonthDlgBase(wxWindow* parent, MonthlyQuantity quantity, wxWindowID id, const wxString& title,
                                 const wxPoint& pos, const wxSize& size, long style)
    : wxDialog((BeginLayout(), parent), id, title, pos, size, style, "dialog") {
  const PerMonthForm& form = form_of(quantity);
  SetSizeHints(wxDefaultSize, wxDefaultSize);
  auto* sizer = new wxBoxSizer(wxVERTICAL);

  m_grid = make_month_grid(this, form.columnLabel);
  sizer->Add(m_grid, 0, form.gridFlags, 5);
  sizer->Add(0, 10, 0, wxEXPAND, 5);

  m_copyAllButton = new wxButton(this, wxID_ANY, ui_text("Copy All"), wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, "button");
  sizer->Add(m_copyAllButton, 0, form.copyAllFlags, 5);
  if (form.import) {
    // This is the only assignment of m_importButton in the constructor, so the pointer must start
    // as null for the other forms. The constructor and the destructor both test it to pick the
    // connection table.
    m_importButton = new wxButton(this, wxID_ANY, ui_text("Import from climatic zone"), wxDefaultPosition,
                                  wxDefaultSize, 0, wxDefaultValidator, "button");
    sizer->Add(m_importButton, 0, wxALIGN_CENTER, 5);
    sizer->Add(0, 20, 0, wxEXPAND, 5);
  } else {
    sizer->Add(0, 10, 0, wxEXPAND, 5);
  }

  m_buttonSizer = make_ok_cancel(this, m_okButton, m_cancelButton);
  sizer->Add(m_buttonSizer, form.buttonProportion, wxALIGN_CENTER, 5);
  sizer->Add(0, 10, 0, wxEXPAND, 5);

  SetSizer(sizer);
  Layout();
  sizer->Fit(this);
  Connections(m_importButton != nullptr).Connect(*this);
}

// The same test as in the constructor selects the same table, so exactly the connections made
// there are undone. Changing m_importButton in between would break this pairing.
PerMonthDlgBase::~PerMonthDlgBase() { Connections(m_importButton != nullptr).Disconnect(*this); }

const LayoutConnections<PerMonthDlgBase>& PerMonthDlgBase::Connections(bool withImport) {
  using Self = PerMonthDlgBase;
  // Builds one table per variant. The import entry is left out when there is no button, because
  // its control pointer would be null.
  auto table = [](bool import) {
    LayoutConnections<Self> t;
    t.OnForm(wxEVT_INIT_DIALOG, &Self::OnInitDialog);
    t.OnControl(&Self::m_copyAllButton, wxEVT_BUTTON, &Self::OnCopyAll);
    if (import) t.OnControl(&Self::m_importButton, wxEVT_BUTTON, &Self::OnImportFromClimaticZone);
    t.OnControl(&Self::m_okButton, wxEVT_BUTTON, &Self::OnOK);
    return t;
  };
  // Both tables are built once, on the first call, and then shared by all dialogs; returning
  // references to them is valid because they are static.
  static const auto withButton = table(true);
  static const auto without = table(false);
  return withImport ? withButton : without;
}

PerMonthDlg::PerMonthDlg(wxWindow* parent, PerMonthValues values)
    : PerMonthDlgBase(parent, values.Quantity(), wxID_ANY, values.Title(), wxDefaultPosition, wxSize(-1, -1),
                      wxDEFAULT_DIALOG_STYLE),
      m_state(std::move(values)) {
  // The form's fixed heading gives way to the one from the state. Humidity keeps "Humidity (%)".
  if (m_state.Quantity() != MonthlyQuantity::Humidity) m_grid->SetColLabelValue(0, m_state.ColumnLabel());
}

void PerMonthDlg::OnInitDialog(wxInitDialogEvent&) { ShowValues(); }

void PerMonthDlg::ShowValues() {
  const std::vector<std::wstring> cells = m_state.CellTexts();
  // Text i goes to row i, so January is row 0 and December row 11. The state must not supply more
  // texts than the grid has rows.
  for (std::size_t i = 0; i < cells.size(); ++i) m_grid->SetCellValue(static_cast<int>(i), 0, cells[i]);
}

// Reads the grid as it stands, including edits not yet stored, unlike the method of the same name
// in m_state. An open editor's text is missing unless it has been saved first, which both callers
// do.
std::vector<std::wstring> PerMonthDlg::CellTexts() const {
  std::vector<std::wstring> cells;
  for (int row = 0; row < m_grid->GetNumberRows(); ++row) cells.push_back(m_grid->GetCellValue(row, 0).ToStdWstring());
  return cells;
}

void PerMonthDlg::OnCopyAll(wxCommandEvent& event) {
  // A cell still being edited counts with its typed text.
  if (m_grid->IsCellEditControlEnabled()) m_grid->SaveEditControlValue();
  std::vector<std::wstring> cells = CellTexts();
  // The row of the grid cursor tells the helper which month to use; it is -1 when no cell is
  // current. The grid is rewritten only if the helper returns true, and m_state stays unchanged
  // until OK.
  if (copy_to_all_months(cells, m_grid->GetGridCursorRow())) {
    for (std::size_t i = 0; i < cells.size(); ++i) m_grid->SetCellValue(static_cast<int>(i), 0, cells[i]);
  }
  event.Skip();
}

void PerMonthDlg::OnOK(wxCommandEvent& event) {
  // The open cell editor is committed first, or its text would be lost.
  if (m_grid->IsCellEditControlEnabled()) {
    m_grid->SaveEditControlValue();
    m_grid->HideCellEditControl();
    m_grid->DisableCellEditControl();
  }
  // Storing comes after the editor is committed and before Skip(), which lets wxDialog go on to
  // close the dialog.
  m_state.Store(CellTexts());
  event.Skip();
}

PerMonthTemperatureDlg::PerMonthTemperatureDlg(wxWindow* parent, std::vector<float> values,
                                               TemperatureImportContext import,
                                               std::shared_ptr<const ci::UnitsManager> units)
    : PerMonthTemperatureDlg(parent,
                             PerMonthValues(MonthlyQuantity::Temperature, std::move(values), std::move(units)),
                             std::move(import)) {}

// The quantity inside values chooses the form, so it must be Temperature here; otherwise no import
// button is created and the context is never used.
PerMonthTemperatureDlg::PerMonthTemperatureDlg(wxWindow* parent, PerMonthValues values,
                                               TemperatureImportContext import)
    : PerMonthDlg(parent, std::move(values)), m_import(std::move(import)) {}

void PerMonthTemperatureDlg::SetPrompter(Prompter* prompter) {
  // Null restores the built-in prompter, so later imports have one to pass on. The pointer is not
  // owned, so a caller's object must outlive its use by this dialog.
  m_prompter = prompter ? prompter : &m_toolkitPrompter;
}

void PerMonthTemperatureDlg::OnImportFromClimaticZone(wxCommandEvent& event) {
  // The context is passed without being moved, so m_import stays usable if the button is pressed
  // again.
  TemperatureImportFromCZDlg dialog(this, TemperatureImport(m_import));
  dialog.SetPrompter(m_prompter);
  if (dialog.ShowModal() == wxID_OK) {
    std::vector<float> values = m_state.Values();
    // The calculation works on a copy of the stored values. If it returns false the copy is
    // dropped, and both the state and the grid stay as they were.
    if (dialog.ComputeTemperatures(values)) {
      m_state.SetValues(std::move(values));
      ShowValues();
    }
  }
  event.Skip();
}

PerMonthHumidityDlg::PerMonthHumidityDlg(wxWindow* parent, std::vector<float> percentages)
    : PerMonthDlg(parent, PerMonthValues(MonthlyQuantity::Humidity, std::move(percentages))) {}

PerMonthHumidityDlg::PerMonthHumidityDlg(wxWindow* parent, PerMonthValues percentages)
    : PerMonthDlg(parent, std::move(percentages)) {}

PerMonthFlowRateDlg::PerMonthFlowRateDlg(wxWindow* parent, std::vector<float> values,
                                         std::shared_ptr<const ci::UnitsManager> units)
    : PerMonthDlg(parent, PerMonthValues(MonthlyQuantity::FlowRate, std::move(values), std::move(units))) {}

// The layout and title follow the quantity carried by values and not this class, so the caller
// must pass FlowRate values.
PerMonthFlowRateDlg::PerMonthFlowRateDlg(wxWindow* parent, PerMonthValues values)
    : PerMonthDlg(parent, std::move(values)) {}

}  // namespace VexalmorinthapelWidgets
