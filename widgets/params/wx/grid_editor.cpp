/*
 * Shows a list of row maps as a read-only wxGrid with the columns of "grid_cols". CreateControls
 * sets up the columns and leaves the grid without rows; SetValue conforms a value, compares it
 * with the held one and lets FillCells rewrite the table. Filling and label clicks both end in
 * SortRows, which rearranges the grid's texts and leaves value_ in its own order, so a grid row is
 * no index into value_. The controls must exist before the value is set, since CreateControls
 * draws no value already held and SetValue skips an equal one.
 */
#include "widgets/params/wx/grid_editor.h"

#include <wx/gbsizer.h>
#include <wx/dcclient.h>
#include <wx/grid.h>
#include <wx/stattext.h>

#include <algorithm>

#include "engine/core/parameter_descriptor.h"
#include "widgets/params/grid_cells.h"

namespace VexalmorinthapelWidgets {

namespace {

// Only the list type is tested; the elements of a vector of any are not looked at.
bool holds_row_list(const boost::any& value) {
  return !value.empty() &&
         (value.type() == typeid(std::vector<ci::ParameterMap>) || value.type() == typeid(std::vector<boost::any>));
}

// Same row count and every row pair equal under the columns.
bool same_rows(const boost::any& a, const boost::any& b, const ci::ParameterVectorRef& columns) {
  const ci::ParameterVectorRef x(a), y(b);
  if (x.Size() != y.Size()) return false;
  for (std::size_t i = 0; i < x.Size(); ++i)
    if (!ci::parameter_maps_equal(x.At(i), y.At(i), columns, false)) return false;
  return true;
}

}  // namespace

// Anything but a row list is replaced by the "default" rows, or by an empty list without them.
void GridDescriptorGUI::ConformValue(boost::any& value) {
  if (holds_row_list(value)) return;
  std::vector<ci::ParameterMap> rows;
  ci::get_parameter("default", descriptor_, rows);
  value = rows;
}

void GridDescriptorGUI::CreateControls(wxWindow* parent, wxGridBagSizer* sizer,
                                       const VexalParamsPanelOptions& options, int row, int column) {
  if (!AddDescriptorLabel(descriptor_, parent, sizer, options, row, column, false, true, 4, label_)) label_ = nullptr;
  grid_ = new wxGrid(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid");
  grid_->CreateGrid(0, 0, wxGrid::wxGridSelectCells);
  grid_->EnableEditing(false);
  grid_->EnableGridLines(true);
  grid_->EnableDragGridSize(false);
  grid_->SetMargins(0, 0);
  grid_->EnableDragColMove(false);
  grid_->EnableDragColSize(true);
  grid_->SetColLabelSize(30);
  grid_->SetColLabelAlignment(wxALIGN_CENTER, wxALIGN_CENTER);
  grid_->EnableDragRowSize(false);
  grid_->SetRowLabelSize(80);
  grid_->SetRowLabelAlignment(wxALIGN_CENTER, wxALIGN_CENTER);
  grid_->SetDefaultCellAlignment(wxALIGN_RIGHT, wxALIGN_TOP);

  const ci::ParameterVectorRef columns("grid_cols", descriptor_);
  const std::string sortBind = ci::parameter_value<std::string>("sorting_col", descriptor_);
  std::size_t sortColumn = ci::kNoDescriptor;
  // An empty sorting bind skips the search, or it would match a column whose own bind is empty.
  for (std::size_t i = 0; i < columns.Size() && !sortBind.empty(); ++i)
    if (ci::parameter_value<std::string>("bind", columns.At(i)) == sortBind) {
      sortColumn = i;
      break;
    }
  grid_->AppendCols(static_cast<int>(columns.Size()));
  for (std::size_t i = 0; i < columns.Size(); ++i)
    grid_->SetColLabelValue(static_cast<int>(i), grid_column_label(columns.At(i), units_.get()));
  // Tall enough for the labels' unit line ("λx" over "[W/mK]"): at a fixed
  // 30 pixels the second line was cut.
  {
    wxClientDC dc(grid_);
    dc.SetFont(grid_->GetLabelFont());
    int tallest = 0;
    for (int c = 0; c < grid_->GetNumberCols(); ++c) {
      wxCoord w = 0, h = 0;
      dc.GetMultiLineTextExtent(grid_->GetColLabelValue(c), &w, &h);
      tallest = std::max(tallest, static_cast<int>(h));
    }
    // The 30 pixels set above are the minimum: a text 36 high gives 36 + 8 = 44, one 18 high stays
    // at 30.
    grid_->SetColLabelSize(std::max(grid_->GetColLabelSize(), tallest + kColumnLabelMargin));
  }
  // SetSortingColumn only records and marks the column; the rows are moved by SortRows. Without a
  // sorting column no handler is bound.
  if (sortColumn != ci::kNoDescriptor) {
    bool ascending = true;
    ci::get_parameter_bool("sorting_ascending", descriptor_, ascending);
    grid_->SetSortingColumn(static_cast<int>(sortColumn), ascending);
    grid_->Bind(wxEVT_GRID_COL_SORT, &GridDescriptorGUI::OnColumnSort, this);
  }
  sizer->Add(grid_, wxGBPosition(row + 1, column), wxGBSpan(1, 4),
             wxALIGN_CENTER_VERTICAL | wxALIGN_CENTER_HORIZONTAL | wxALL, options.border);
  rows_ = 2;
  columns_ = 4;
}

// The held value is empty at first, so the first call always gets past the comparison, even with
// an empty list. An editor without a grid just holds the value.
void GridDescriptorGUI::SetValue(const boost::any& value) {
  boost::any v = value;
  ConformValue(v);
  const ci::ParameterVectorRef columns("grid_cols", descriptor_);
  // Equal rows: nothing is touched (scroll position and order stay).
  if (holds_row_list(value_) && same_rows(value_, v, columns)) return;
  value_ = v;
  if (grid_) FillCells(value_);
}

void GridDescriptorGUI::FillCells(const boost::any& rows) {
  const ci::ParameterVectorRef columns("grid_cols", descriptor_);
  const ci::ParameterVectorRef list(rows);
  // Holds indices into the full list: with {0, 2, 5}, grid row 1 shows list row 2.
  const std::vector<std::size_t> shown = shown_grid_rows(rows, descriptor_);
  if (grid_->GetNumberRows() > 0) grid_->DeleteRows(0, grid_->GetNumberRows());
  grid_->AppendRows(static_cast<int>(shown.size()));
  for (std::size_t k = 0; k < columns.Size(); ++k) {
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const GridCell cell = grid_cell(list.At(shown[i]), columns.At(k), units_.get());
      const int r = static_cast<int>(i), c = static_cast<int>(k);
      // The rows were just appended, so a cell that is not written stays blank.
      if (cell.changes) grid_->SetCellValue(r, c, cell.text);
      if (cell.background) {
        const ColourBytes& b = *cell.background;
        grid_->SetCellBackgroundColour(r, c, wxColour(b[0], b[1], b[2], 255));
      }
    }
  }
  // Sorted before sizing, because each row's height is fitted to the texts standing in it.
  SortRows();
  grid_->AutoSizeColumns(true);
  grid_->AutoSizeRows(true);
  int width = 0, height = 0;
  for (int c = 0; c < grid_->GetNumberCols(); ++c) width += grid_->GetColSize(c);
  for (int r = 0; r < grid_->GetNumberRows(); ++r) height += grid_->GetRowSize(r);
  // The sums leave out the labels, whose sizes are passed separately. Without a result the
  // previous minimum size stays.
  if (const auto size = grid_min_size(width, height, grid_->GetColLabelSize(), grid_->GetRowLabelSize()))
    grid_->SetMinSize(wxSize(size->width, size->height));
  grid_->Layout();
}

void GridDescriptorGUI::SortRows() {
  if (!grid_ || grid_->GetSortingColumn() == wxNOT_FOUND) return;
  const int sortColumn = grid_->GetSortingColumn();
  const int rows = grid_->GetNumberRows(), cols = grid_->GetNumberCols();
  grid_->Freeze();
  grid_->BeginBatch();
  // All texts are copied first, since writing in place would overwrite rows still to be read.
  std::vector<std::vector<wxString>> snapshot(static_cast<std::size_t>(rows));
  std::vector<std::wstring> keys;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) snapshot[static_cast<std::size_t>(r)].push_back(grid_->GetCellValue(r, c));
    keys.push_back(grid_->GetCellValue(r, sortColumn).ToStdWstring());
  }
  // order[r] is the old row that moves to r: the keys "10", "9", "abc" ascending give {1, 0, 2}.
  const std::vector<int> order = sorted_grid_rows(keys, grid_->IsSortOrderAscending());
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      grid_->SetCellValue(r, c, snapshot[static_cast<std::size_t>(order[static_cast<std::size_t>(r)])][static_cast<std::size_t>(c)]);
  grid_->EndBatch();
  grid_->Thaw();
}

void GridDescriptorGUI::OnColumnSort(wxGridEvent& event) {
  const int c = event.GetCol();
  bool ascending = grid_->IsSortOrderAscending();
  // Clicking the current column turns the direction; another column takes over the present one.
  if (c == grid_->GetSortingColumn()) ascending = !ascending;
  grid_->SetSortingColumn(c, ascending);
  SortRows();
  // Skipping leaves the event unhandled. After a handled one wxGrid updates the sorting column and
  // direction itself, which would turn the direction a second time.
  event.Skip();
}

void GridDescriptorGUI::GetPosition(wxPoint& out) {
  if (label_) out += label_->GetPosition();
}

}  // namespace VexalmorinthapelWidgets
