// The logic of the read-only table editor: the text (or colour) each cell
// shows, the label of a column, the order of rows sorted by a column and the
// table's minimum size.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/parameter_map.h"
#include "engine/core/units.h"
#include "widgets/params/colour_values.h"

namespace VexalmorinthapelWidgets {

// What a cell shows. A cell of an unknown column type is left as it was
// (`changes` false); a colour cell changes its background only.
struct GridCell {
  bool changes = true;
  std::wstring text;
  std::optional<ColourBytes> background;
};

// The cell of column `column` for a row map: the column's "default", then the
// row's value under the column's "bind"; by the column's "type". Numbers
// that are NaN or the largest of their type show "-", as do choices without
// a matching entry; plus infinity shows ci::non_finite_text's word (which
// sorts as a text: first when descending).
GridCell grid_cell(const ci::ParameterMap& row, const ci::ParameterMap& column, const ci::UnitsManager* units);

// The positions of the rows a table shows: every row, but where the grid's
// descriptor names a "shown_rows" key, the rows whose bool under that key is
// false (a boundary condition no edge carries) are left out.
inline constexpr const char* kGridShownRowsKey = "shown_rows";
std::vector<std::size_t> shown_grid_rows(const boost::any& rows, const ci::ParameterMap& grid);

// "name", and with a "unit" a line break and the unit's display label in
// square brackets.
std::wstring grid_column_label(const ci::ParameterMap& column, const ci::UnitsManager* units);

// A cell of the sorting column: its row index and its text.
using GridSortCell = std::pair<int, std::wstring>;

// Strict weak orders over cell texts: texts that are whole numbers come
// first, by value; then the other texts, by text comparison. Descending is
// the ascending order reversed.
bool CompareCellsAscending(const GridSortCell& a, const GridSortCell& b);
bool CompareCellsDescending(const GridSortCell& a, const GridSortCell& b);

// The row indices of the table in sorted order. Rows of equal cells keep
// their order, so the same table sorts the same way on every run.
std::vector<int> sorted_grid_rows(const std::vector<std::wstring>& sortingColumnTexts, bool ascending);

// Minimum size of a table from the sums of its column widths and row
// heights: the labels added, and above 500 pixels of height the height held
// at 500 with 28 pixels more width for the scroll bar. None when either sum
// is zero.
struct GridSize {
  int width = 0;
  int height = 0;
};
std::optional<GridSize> grid_min_size(int columnWidths, int rowHeights, int columnLabelHeight, int rowLabelWidth);

inline constexpr int kGridMaxMinHeight = 500;
inline constexpr int kGridScrollBarWidth = 28;

}  // namespace VexalmorinthapelWidgets
