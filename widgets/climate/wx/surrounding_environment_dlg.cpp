/*
 * Fills a two-column grid from the rows of a SurroundingEnvironmentChoice and closes the dialog as
 * soon as a row is accepted. The base class builds the empty grid and connects the selection
 * handler; the derived constructor adds the rows, binds a click handler and sets m_ready last.
 * Selection and click both end in ChooseRow, which records the row in m_state before the modal
 * loop is told to stop.
 */
#include "widgets/climate/wx/surrounding_environment_dlg.h"

#include <wx/grid.h>
#include <wx/sizer.h>

#include "widgets/wx/layout_icons.h"
#include "widgets/wx/ui_text.h"

namespace VexalmorinthapelWidgets {

// The comma expression runs BeginLayout() before the wxDialog base is constructed, and still
// passes `parent` on.
SurroundingEnvironmentDlgBase::SurroundingEnvironmentDlgBase(wxWindow* parent, wxWindowID id, const wxString& title,
                                                             const wxPoint& pos, const wxSize& size, long style)
    : wxDialog((BeginLayout(), parent), id, title, pos, size, style, "dialog") {
  SetSizeHints(wxDefaultSize, wxDefaultSize);
  auto* sizer = new wxBoxSizer(wxVERTICAL);

  m_grid = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "grid");
  m_grid->CreateGrid(0, 2, wxGrid::wxGridSelectCells);
  m_grid->EnableEditing(false);
  m_grid->EnableGridLines(true);
  m_grid->EnableDragGridSize(false);
  m_grid->SetMargins(0, 0);
  m_grid->EnableDragColMove(false);
  m_grid->EnableDragColSize(true);
  m_grid->SetColLabelSize(30);
  m_grid->SetColLabelValue(0, ui_text("Surrounding environment"));
  m_grid->SetColLabelValue(1, ui_text("Ft,k"));
  m_grid->SetColLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
  m_grid->EnableDragRowSize(true);
  m_grid->SetRowLabelSize(80);
  m_grid->SetRowLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
  m_grid->SetDefaultCellAlignment(wxALIGN_LEFT, wxALIGN_TOP);
  sizer->Add(m_grid, 0, wxALL, 5);

  SetSizer(sizer);
  Layout();
  sizer->Fit(this);
  Centre(wxBOTH);
  // Comes after m_grid is created, because the connection table reaches the control through that
  // member.
  Connections().Connect(*this);
}

SurroundingEnvironmentDlgBase::~SurroundingEnvironmentDlgBase() { Connections().Disconnect(*this); }

const LayoutConnections<SurroundingEnvironmentDlgBase>& SurroundingEnvironmentDlgBase::Connections() {
  using Self = SurroundingEnvironmentDlgBase;
  static const auto table =
      LayoutConnections<Self>().OnControl(&Self::m_grid, wxEVT_GRID_SELECT_CELL, &Self::OnCellSelected);
  return table;
}

SurroundingEnvironmentDlg::SurroundingEnvironmentDlg(wxWindow* parent)
    : SurroundingEnvironmentDlgBase(parent, wxID_ANY, ui_text("TS 11300 Table"), wxDefaultPosition, wxDefaultSize,
                                    wxDEFAULT_DIALOG_STYLE) {
  m_grid->SetRowLabelSize(0);
  const auto& rows = m_state.Rows();
  m_grid->AppendRows(static_cast<int>(rows.size()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    m_grid->SetCellValue(static_cast<int>(i), 0, rows[i].label);
    m_grid->SetCellValue(static_cast<int>(i), 1, rows[i].factor);
  }
  m_grid->AutoSizeColumn(0, true);
  Layout();
  GetSizer()->Fit(this);
  m_grid->Bind(wxEVT_GRID_CELL_LEFT_CLICK, &SurroundingEnvironmentDlg::OnCellClicked, this);
  m_ready = true;
}

SurroundingEnvironmentDlg::~SurroundingEnvironmentDlg() {
  // The grid still exists here; child windows are destroyed later, by the wxWidgets base
  // destructors.
  m_grid->Unbind(wxEVT_GRID_CELL_LEFT_CLICK, &SurroundingEnvironmentDlg::OnCellClicked, this);
}

void SurroundingEnvironmentDlg::OnCellSelected(wxGridEvent& event) {
  event.Skip();
  if (!m_ready) return;
  ChooseRow(event.GetRow());
}

void SurroundingEnvironmentDlg::OnCellClicked(wxGridEvent& event) {
  // An event skipped here goes on to the grid's own click handling; a negative row never reaches
  // ChooseRow.
  if (!m_ready || event.GetRow() < 0) {
    event.Skip();
    return;
  }
  // Handled here: the grid then moves no cursor and raises no selection.
  ChooseRow(event.GetRow());
}

void SurroundingEnvironmentDlg::ChooseRow(int row) {
  // m_chosen is tested first, so once a row is accepted a later event neither replaces it nor
  // calls EndDialog a second time. A row that Choose refuses leaves the dialog open.
  if (m_chosen || !m_state.Choose(row)) return;
  m_chosen = true;
  SetReturnCode(wxID_OK);
  EndDialog(wxID_OK);
}

}  // namespace VexalmorinthapelWidgets
