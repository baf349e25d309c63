/*
 * Imports a time curve from a comma-separated file, through a dialog that states the file's layout
 * and a second one where columns are picked. The base class lays out the controls and binds OK to
 * a virtual handler, so the derived OnOK runs the import. That handler asks for a path, reads the
 * file into a local table, shows the table in a grid and passes the chosen layout, the two typed
 * texts and a column-asking callback to import_curve_points. The grid reads the table by
 * reference, so the table has to outlive the grid dialog.
 */
#include "widgets/curves/wx/curve_import_dialogs.h"

#include <wx/button.h>
#include <wx/gbsizer.h>
#include <wx/grid.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "widgets/wx/layout_builders.h"

namespace VexalmorinthapelWidgets {

namespace {

// The file's cells without copying them into the grid: a year of hourly
// rows stays quick to show.
class CurveFileGridTable : public wxGridTableBase {
 public:
  explicit CurveFileGridTable(const CurveFileTable& table) : table_(table) {}
  int GetNumberRows() override { return static_cast<int>(table_.rows.size()); }
  int GetNumberCols() override { return static_cast<int>(table_.columns); }
  // Rows may hold fewer fields than the table has columns, and the missing cells show empty. With
  // three columns and a row of two fields, col 2 fails 2 < 2 and gives an empty string instead of
  // reading past the row.
  wxString GetValue(int row, int col) override {
    const auto& fields = table_.rows[row];
    return col < static_cast<int>(fields.size()) ? wxString(fields[col]) : wxString();
  }
  void SetValue(int, int, const wxString&) override {}  // the grid is read-only

 private:
  const CurveFileTable& table_;
};

}  // namespace

// ---- layout ----

CurveEditorImportFromFileDlgBase::CurveEditorImportFromFileDlgBase(wxWindow* parent, wxWindowID id,
                                                                   const wxString& title, const wxPoint& pos,
                                                                   const wxSize& size, long style)
    : wxDialog((BeginLayout(), parent), id, title, pos, size, style, "dialog") {
  SetSizeHints(wxDefaultSize, wxDefaultSize);
  auto* mainSizer = new wxBoxSizer(wxVERTICAL);
  mainSizer->Add(0, 10, 0, wxEXPAND, 5);
  wxGridBagSizer* grid = make_flexible_grid();

  m_fileFormatLabel = make_text(this, "File format:");
  grid->Add(m_fileFormatLabel, wxGBPosition(0, 0), wxGBSpan(1, 1), wxALL, 5);
  // No button gets wxRB_GROUP, so the four made in a row under this dialog form one group and
  // exclude each other.
  const auto radio = [this](const char* label) {
    return new wxRadioButton(this, wxID_ANY, ui_text(label), wxDefaultPosition, wxDefaultSize, 0,
                             wxDefaultValidator, "radioButton");
  };
  const int radioFlags = wxTOP | wxBOTTOM | wxALIGN_CENTER_VERTICAL;
  m_oneColumnHourRadio = radio("One column and time step is one hour");
  grid->Add(m_oneColumnHourRadio, wxGBPosition(1, 0), wxGBSpan(1, 2), radioFlags, 3);
  m_oneColumnDayRadio = radio("One column and time step is one day");
  grid->Add(m_oneColumnDayRadio, wxGBPosition(2, 0), wxGBSpan(1, 2), radioFlags, 3);
  m_oneColumnMonthRadio = radio("One column and time step is one month");
  grid->Add(m_oneColumnMonthRadio, wxGBPosition(3, 0), wxGBSpan(1, 2), radioFlags, 3);
  m_timeValueColumnsRadio = radio("First column is time, second column is value. Time unit:");
  grid->Add(m_timeValueColumnsRadio, wxGBPosition(4, 0), wxGBSpan(1, 2), radioFlags, 3);

  m_timeUnitText = new wxTextCtrl(this, wxID_ANY, ui_text("1"), wxDefaultPosition, wxDefaultSize, wxTE_RIGHT,
                                  wxDefaultValidator, "text");
  grid->Add(m_timeUnitText, wxGBPosition(4, 2), wxGBSpan(1, 1), wxALIGN_CENTER_VERTICAL, 5);
  m_secondsLabel = make_text(this, "seconds");
  grid->Add(m_secondsLabel, wxGBPosition(4, 3), wxGBSpan(1, 1), wxLEFT | wxALIGN_CENTER_VERTICAL, 2);
  m_firstRowLabel = make_text(this, "Data starts from row:");
  grid->Add(m_firstRowLabel, wxGBPosition(6, 0), wxGBSpan(1, 1), wxTOP | wxBOTTOM | wxALIGN_CENTER_VERTICAL, 3);
  m_firstRowText = new wxTextCtrl(this, wxID_ANY, ui_text("1"), wxDefaultPosition, wxDefaultSize, wxTE_RIGHT,
                                  wxDefaultValidator, "text");
  grid->Add(m_firstRowText, wxGBPosition(6, 1), wxGBSpan(1, 1), wxALIGN_CENTER_VERTICAL, 5);
  mainSizer->Add(grid, 0, wxALL | wxALIGN_CENTER, 5);

  // The spacer with proportion 1 takes up spare height, which keeps the buttons at the bottom.
  mainSizer->Add(0, 0, 1, wxEXPAND, 5);
  mainSizer->Add(0, 20, 0, wxEXPAND, 5);
  m_buttonsSizer = make_ok_cancel(this, m_buttonsSizerOK, m_buttonsSizerCancel);
  mainSizer->Add(m_buttonsSizer, 0, wxALIGN_CENTER, 5);
  mainSizer->Add(0, 10, 0, wxEXPAND, 5);

  SetSizer(mainSizer);
  Layout();
  // Fit sets the dialog's final size, so Centre has to come after it.
  mainSizer->Fit(this);
  Centre(wxBOTH);
  // Connecting comes last because the table reaches the OK button through m_buttonsSizerOK, which
  // must already be set.
  Connections().Connect(*this);
}

// Runs before wxDialog's destructor destroys the child controls, so the OK button still exists
// when it is disconnected.
CurveEditorImportFromFileDlgBase::~CurveEditorImportFromFileDlgBase() { Connections().Disconnect(*this); }

const LayoutConnections<CurveEditorImportFromFileDlgBase>& CurveEditorImportFromFileDlgBase::Connections() {
  using Self = CurveEditorImportFromFileDlgBase;
  // Built once, on the first call, and shared by all instances: it names members, not objects.
  // OnOK is virtual, so the entry reaches the derived override.
  static const auto table = LayoutConnections<Self>().OnControl(&Self::m_buttonsSizerOK, wxEVT_BUTTON, &Self::OnOK);
  return table;
}

// ---- the grid ----

CurveFileGridDlg::CurveFileGridDlg(wxWindow* parent, const CurveFileTable& table)
    : wxDialog(parent, wxID_ANY, ui_text("File to import"), wxDefaultPosition, wxSize(500, 500),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "dialog") {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(0, 10, 0, wxEXPAND);
  m_prompt = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(250, 80), 0, "staticText");
  sizer->Add(m_prompt, 0, wxALIGN_CENTER | wxALL, 5);
  m_grid = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid");
  // With true the grid owns the adapter and deletes it, but the CurveFileTable behind it stays the
  // caller's. Column selection mode turns a click on a cell into a selection of its whole column,
  // which is what Ask reads back.
  m_grid->SetTable(new CurveFileGridTable(table), true, wxGrid::wxGridSelectColumns);
  m_grid->EnableEditing(false);
  m_grid->EnableGridLines(true);
  m_grid->SetColLabelSize(30);
  m_grid->SetRowLabelSize(60);
  sizer->Add(m_grid, 1, wxEXPAND | wxALL, 5);
  sizer->Add(0, 10, 0, wxEXPAND);
  wxButton* ok = nullptr;
  wxButton* cancel = nullptr;
  sizer->Add(make_ok_cancel(this, ok, cancel), 0, wxALIGN_CENTER);
  sizer->Add(0, 10, 0, wxEXPAND);
  SetSizer(sizer);
  Layout();
}

// Can be called repeatedly on one dialog, once per prompt. On Cancel `columns` is left untouched;
// on OK its old contents are replaced, and with nothing selected it comes back empty while the
// result is still true.
bool CurveFileGridDlg::Ask(const std::wstring& prompt, std::vector<int>& columns) {
  m_prompt->SetLabel(prompt);
  Layout();
  if (ShowModal() != wxID_OK) return false;
  const wxArrayInt selected = m_grid->GetSelectedCols();
  columns.assign(selected.begin(), selected.end());
  return true;
}

// ---- the import ----

CurveEditorImportFromFileDlg::CurveEditorImportFromFileDlg(wxWindow* parent)
    : CurveEditorImportFromFileDlgBase(parent, wxID_ANY, ui_text("Import from file"), wxDefaultPosition,
                                       wxDefaultSize, wxDEFAULT_DIALOG_STYLE) {}

// Null switches back to the member prompter, so m_prompter is never null and OnOK can use it
// unchecked.
void CurveEditorImportFromFileDlg::SetPrompter(Prompter* prompter) {
  m_prompter = prompter ? prompter : &m_toolkitPrompter;
}

int CurveEditorImportFromFileDlg::GetFileFormat() const {
  // The array order is the order of the radio buttons in the dialog, and curve_file_format tells
  // the layouts apart by position alone.
  const bool choices[4] = {m_oneColumnHourRadio->GetValue(), m_oneColumnDayRadio->GetValue(),
                           m_oneColumnMonthRadio->GetValue(), m_timeValueColumnsRadio->GetValue()};
  return curve_file_format(choices);
}

// Every early return leaves out event.Skip(), which is what keeps the dialog open for another try.
void CurveEditorImportFromFileDlg::OnOK(wxCommandEvent& event) {
  const std::wstring path =
      m_prompter->ChooseFileToOpen(L"Select a file", ci::translate("Comma separated files (*.csv)|*.csv"));
  if (path.empty()) return;
  const CurveFileTable table = read_curve_file(path);
  // A file that yields no rows ends the attempt without a message, just like a cancelled file
  // choice.
  if (table.rows.empty()) return;
  // Declared after `table` and so destroyed before it, as the grid's cells refer to that table.
  // The one dialog serves each prompt of the import.
  CurveFileGridDlg grid(this, table);
  const CurveFileImport result = import_curve_points(
      table, GetFileFormat(), m_timeUnitText->GetValue().ToStdWstring(), m_firstRowText->GetValue().ToStdWstring(),
      [&grid](const std::wstring& prompt, std::vector<int>& columns) { return grid.Ask(prompt, columns); },
      m_points);
  // An empty message means there is nothing to tell; the result is still checked separately, so a
  // silent failure does not count as an import.
  const std::wstring message = curve_file_import_message(result);
  if (!message.empty()) m_prompter->Message(message, ci::translate("Error"));
  if (result != CurveFileImport::kDone) return;
  m_imported = true;
  event.Skip();  // the toolkit ends the dialog with OK
}

}  // namespace VexalmorinthapelWidgets
