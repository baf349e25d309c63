/*
 * Decides what a read-only table shows, without touching any widget. A cell's text comes from the
 * column map and the row map together: the column gives type, default, format and unit, the row
 * gives the value. Sorting works on finished cell texts rather than on the values, so numbers are
 * parsed back out of the text. Filtering and sorting both return row indices and leave the
 * caller's data in place. The functions share no state and can be called in any order.
 */
#include "widgets/params/grid_cells.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/number_format.h"
#include "engine/core/number_parse.h"
#include "engine/core/parameter_descriptor.h"

namespace VexalmorinthapelWidgets {

namespace {

// The column's "default", overridden by the row's value when it has one.
template <typename T>
T cell_value(const ci::ParameterMap& row, const ci::ParameterMap& column, const std::string& bind) {
  // Value-initialised, so a cell with neither a default nor a row value is 0 or empty. The row is
  // read second because the later lookup overwrites the earlier one.
  T v{};
  ci::get_parameter("default", column, v);
  ci::get_parameter(bind, row, v);
  return v;
}

std::wstring number_text(double v, double largest, const ci::ParameterMap& column, const ci::UnitsManager* units,
                         bool single) {
  // The caller passes the limit of the stored type, because a FLT_MAX widened to double is far
  // below DBL_MAX. NaN equals nothing and falls through to the next test.
  if (std::fabs(v) == largest) return L"-";
  if (!std::isfinite(v)) return ci::non_finite_text(v);
  const std::wstring unit = ci::parameter_value<std::wstring>("unit", column);
  // Comes after the marker tests, since a converted marker would no longer match. Float columns
  // are narrowed again so that they convert in single precision.
  if (units && !unit.empty())
    v = single ? units->ConvertToDisplay(static_cast<float>(v), unit) : units->ToDisplay(unit, v);
  const std::wstring format = ci::parameter_value<std::wstring>("format", column);
  // A column without a format shows an empty cell, not a default rendering: 2.0 gives "".
  return format.empty() ? std::wstring() : ci::format_number(v, format);
}

std::wstring choice_text(const std::string& stored, const ci::ParameterMap& column) {
  ci::DescriptorChoices choices;
  ci::get_descriptor_choices(column, choices);
  // The first entry with the stored value wins when several share it.
  for (const auto& [shown, value] : choices)
    if (value == stored) return shown;
  return L"-";
}

}  // namespace

GridCell grid_cell(const ci::ParameterMap& row, const ci::ParameterMap& column, const ci::UnitsManager* units) {
  const std::string type = ci::parameter_value<std::string>("type", column);
  const std::string bind = ci::parameter_value<std::string>("bind", column);
  GridCell cell;
  if (type == "string") {
    cell.text = cell_value<std::wstring>(row, column, bind);
  } else if (type == "int") {
    cell.text = ci::format_integer(cell_value<int>(row, column, bind), L"%i");
  } else if (type == "choice") {
    cell.text = choice_text(cell_value<std::string>(row, column, bind), column);
  } else if (type == "float") {
    cell.text = number_text(cell_value<float>(row, column, bind), FLT_MAX, column, units, true);
  } else if (type == "double") {
    cell.text = number_text(cell_value<double>(row, column, bind), DBL_MAX, column, units, false);
  } else if (type == "color") {
    ci::math::vec4<float> c;
    ci::get_parameter_vec4f("default", column, c);
    ci::get_parameter_vec4f(bind, row, c);
    // The flag stays false although a background is set, so a caller has to look at `background`
    // separately.
    cell.changes = false;
    cell.background = colour_to_bytes_truncated(c);
  } else if (type != "image") {
    // An image column skips this branch, so it keeps `changes` true with an empty text.
    cell.changes = false;
  }
  return cell;
}

std::vector<std::size_t> shown_grid_rows(const boost::any& rows, const ci::ParameterMap& grid) {
  const ci::ParameterVectorRef list(rows);
  const std::string key = ci::parameter_value<std::string>(kGridShownRowsKey, grid);
  std::vector<std::size_t> shown;
  for (std::size_t i = 0; i < list.Size(); ++i) {
    // Reset for each row, so a row without the key is shown and a hidden row does not affect the
    // next one.
    bool show = true;
    if (!key.empty()) ci::get_parameter(key, list.At(i), show);
    if (show) shown.push_back(i);
  }
  return shown;
}

std::wstring grid_column_label(const ci::ParameterMap& column, const ci::UnitsManager* units) {
  std::wstring label = ci::parameter_value<std::wstring>("name", column);
  std::wstring unit = ci::parameter_value<std::wstring>("unit", column);
  if (unit.empty()) return label;
  if (units) unit = units->GetLabel(unit);
  return label + L"\n[" + unit + L"]";
}

bool CompareCellsAscending(const GridSortCell& a, const GridSortCell& b) {
  double x = 0, y = 0;
  const bool an = ci::read_number(a.second, x);
  const bool bn = ci::read_number(b.second, y);
  if (an && bn) return x < y;
  // Without this split the order could run in a circle: 9 before 10 by value, "10" before "7 kg"
  // and "7 kg" before "9" by text.
  if (an != bn) return an;  // numbers before texts
  return a.second.compare(b.second) < 0;
}

// Swaps the arguments instead of negating the result; negation would put equal cells before each
// other, which std::stable_sort does not allow.
bool CompareCellsDescending(const GridSortCell& a, const GridSortCell& b) { return CompareCellsAscending(b, a); }

std::vector<int> sorted_grid_rows(const std::vector<std::wstring>& sortingColumnTexts, bool ascending) {
  std::vector<GridSortCell> cells;
  cells.reserve(sortingColumnTexts.size());
  for (std::size_t i = 0; i < sortingColumnTexts.size(); ++i)
    cells.emplace_back(static_cast<int>(i), sortingColumnTexts[i]);
  // Equal cells keep table order in both directions, so descending is not simply ascending read
  // backwards.
  std::stable_sort(cells.begin(), cells.end(), ascending ? CompareCellsAscending : CompareCellsDescending);
  std::vector<int> order;
  order.reserve(cells.size());
  // Entry k is the original row shown at place k: "10", "9", "abc" ascending gives 1, 0, 2.
  for (const GridSortCell& c : cells) order.push_back(c.first);
  return order;
}

std::optional<GridSize> grid_min_size(int columnWidths, int rowHeights, int columnLabelHeight, int rowLabelWidth) {
  if (columnWidths <= 0 || rowHeights <= 0) return std::nullopt;
  GridSize s{columnWidths + rowLabelWidth, rowHeights + columnLabelHeight};
  // Labels count towards the limit: rows of 750 plus a 30 label make 780, held at 500, and a width
  // of 380 grows to 408. Exactly 500 adds nothing.
  if (s.height > kGridMaxMinHeight) {
    s.width += kGridScrollBarWidth;
    s.height = kGridMaxMinHeight;
  }
  return s;
}

}  // namespace VexalmorinthapelWidgets
