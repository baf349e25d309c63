/*
 * Turns file rows, monthly values or a city's climate into keyed curves. A file goes from
 * read_curve_file through read_curve_table to a table of text cells; import_curve_points asks the
 * caller's chooser for columns and makes (time, value) pairs of the rows, and curve_from_points
 * makes keys of those. The monthly and humidity curves need no table and share yearly_curve. No
 * state is kept between calls.
 */
#include "widgets/curves/curve_import.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "engine/core/number_parse.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/moisture.h"

namespace VexalmorinthapelWidgets {

namespace {

constexpr double kTinyPressure = 2.220446e-16;

// Callers index up to entry 12, the end of the year, so thirteen entries are needed; entry 1 is 31
// days, 2678400 s.
std::vector<double> month_starts() {
  std::vector<double> starts;
  ci::heat_conduction_2d::month_start_times(starts);
  return starts;
}

CurveBuilder::key_t smooth_key(double time, double value, double weight) {
  CurveBuilder::key_t k;
  k.time = time;
  k.value = value;
  k.in_weight = k.out_weight = weight;
  return k;
}

// Keys at the month starts and a closing copy of the first at the year's
// end, cycling on both sides.
CurveBuilder yearly_curve(const std::vector<double>& values, double weight) {
  const std::vector<double> starts = month_starts();
  CurveBuilder curve;
  const std::size_t n = std::min<std::size_t>(values.size(), 12);
  for (std::size_t i = 0; i < n; ++i) curve.AddKey(smooth_key(starts[i], values[i], weight));
  // front() needs at least one key. The closing key copies January's weights along with its value,
  // so the cycle joins without a jump.
  if (n > 0) {
    CurveBuilder::key_t closing = curve.keys.front();
    closing.time = starts[12];
    curve.AddKey(closing);
  }
  curve.pre_infinity = curve.post_infinity = ci::numeric::kInfinityCycle;
  return curve;
}

// Only the ends are stripped, so quotes inside a field stay. Both stripped characters are ASCII,
// so cutting before the conversion cannot split a UTF-8 sequence.
std::wstring strip_field(const std::string& field) {
  const std::size_t first = field.find_first_not_of("\" ");
  if (first == std::string::npos) return {};
  const std::size_t last = field.find_last_not_of("\" ");
  return ci::utf8_to_wide(field.substr(first, last - first + 1));
}

// Rows may differ in length, so the column is checked against this row and not the widest one. The
// row index is not checked and must be valid.
double cell_number(const CurveFileTable& table, std::size_t row, int column) {
  const auto& r = table.rows[row];
  if (column < 0 || static_cast<std::size_t>(column) >= r.size()) return 0.0;
  return ci::leading_number(ci::wide_to_utf8(r[column]));
}

}  // namespace

CurveBuilder curve_from_points(const CurvePoints& points) {
  CurveBuilder curve;
  const std::size_t n = points.size();
  for (std::size_t i = 0; i < n; ++i) {
    CurveBuilder::key_t k = smooth_key(points[i].first, points[i].second, 0.2);
    // For times 0, 3 and 9 the gaps are 3 and 6: the middle key gets 1 in and 2 out, the first 1
    // on both sides, the last 2. The copies for the end keys must come after the thirds are set.
    if (n > 1) {
      if (i > 0) k.in_weight = (points[i].first - points[i - 1].first) / 3;
      if (i + 1 < n) k.out_weight = (points[i + 1].first - points[i].first) / 3;
      if (i == 0) k.in_weight = k.out_weight;
      if (i + 1 == n) k.out_weight = k.in_weight;
    }
    curve.AddKey(k);
  }
  return curve;
}

bool curve_from_monthly_values(const std::vector<double>& values, CurveBuilder& curve) {
  if (values.empty()) return false;
  // 2678400 / 3 = 892800 s, the same for each key although the months differ in length.
  curve = yearly_curve(values, month_starts()[1] / 3);
  return true;
}

CurveBuilder humidity_curve(const ci::heat_conduction_2d::ClimaticCity& city) {
  std::vector<double> humidity(12);
  for (std::size_t i = 0; i < 12; ++i) {
    const double psat = ci::heat_conduction_2d::saturation_pressure(city.temperatures[i]);
    // The humidity is a fraction: 613.5 Pa over 1227 Pa gives 0.5. The test for a tiny pressure
    // comes first to keep the division from running on nought.
    humidity[i] = std::abs(psat) <= kTinyPressure ? 0.0 : std::min(city.vapour_pressures[i] / psat, 1.0);
  }
  // The float widened to double is not equal to the double 0.2, and the tests compare it exactly.
  return yearly_curve(humidity, static_cast<double>(0.2f));
}

CurveFileTable read_curve_table(std::istream& in) {
  CurveFileTable table;
  std::string line;
  bool first = true;
  while (std::getline(in, line)) {
    // getline leaves the carriage return of a Windows line end; it goes before the empty test, so
    // that a blank line of such a file is skipped too.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A byte-order mark would hide the first cell's number.
    if (first && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    first = false;
    // Skipped lines get no row, so start row numbers count the kept rows, not the lines of the
    // file.
    if (line.empty()) continue;
    std::vector<std::wstring> row;
    std::size_t start = 0;
    for (;;) {
      const std::size_t comma = line.find(',', start);
      row.push_back(strip_field(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
      // Tested after the push, so a line with n commas gives n + 1 fields, an empty one after a
      // trailing comma included.
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    // The size must be read before the row is moved away.
    table.columns = std::max(table.columns, row.size());
    table.rows.push_back(std::move(row));
  }
  return table;
}

CurveFileTable read_curve_file(const std::wstring& path) {
  std::ifstream in(ci::wide_to_utf8(path), std::ios::binary);
  if (!in) return {};
  return read_curve_table(in);
}

int curve_file_format(const bool choices[4]) {
  for (int i = 0; i < 4; ++i)
    if (choices[i]) return i;
  // 0 is also kHourly, so no choice at all reads as hourly.
  return 0;
}

std::vector<std::wstring> curve_file_prompts(int format) {
  // The order matters: import_curve_points takes the first answer as the time column and the last
  // as the value column. With a single prompt both are the same.
  if (format == kTimeAndValue)
    return {ci::translate("STEP 1: please choose the column containing the time values and press OK button"),
            ci::translate("STEP 2: Please choose the column containing the desired values and press OK button")};
  return {ci::translate("Please choose the column containing the desired values and press OK button")};
}

std::wstring curve_file_import_message(CurveFileImport result) {
  switch (result) {
    case CurveFileImport::kNoSingleColumn:
      return ci::translate("You have to choose one column of the grid. Operation aborted.");
    case CurveFileImport::kBadStartRow: return ci::translate("Incorrect start row. Operation aborted.");
    default: return {};
  }
}

CurveFileImport import_curve_points(const CurveFileTable& table, int format, const std::wstring& timeUnitText,
                                    const std::wstring& startRowText, const CurveColumnChooser& choose,
                                    CurvePoints& points) {
  if (table.rows.empty()) return CurveFileImport::kCancelled;
  std::vector<int> chosen;
  for (const std::wstring& prompt : curve_file_prompts(format)) {
    std::vector<int> columns;
    if (!choose || !choose(prompt, columns)) return CurveFileImport::kCancelled;
    if (columns.size() != 1) return CurveFileImport::kNoSingleColumn;
    chosen.push_back(columns.front());
  }
  // Compared before any cast, so that no number of any size overflows.
  const double start = std::trunc(ci::leading_number(ci::wide_to_utf8(startRowText))) - 1;
  // Written as a negated range so that a NaN fails as well. "0" gives -1 and is refused; with
  // three rows "3" gives 2, the last row, and "4" is refused.
  if (!(start >= 0 && start < static_cast<double>(table.rows.size()))) return CurveFileImport::kBadStartRow;
  const std::size_t first = static_cast<std::size_t>(start);

  double unit = 1.0;
  ci::read_leading_number(ci::wide_to_utf8(timeUnitText), unit);
  const std::vector<double> starts = month_starts();
  const int valueColumn = chosen.back();
  // Filled apart from the caller's points, which are replaced only at the end.
  CurvePoints read(table.rows.size() - first, {0.0, 0.0});
  double yearOffset = 0.0;
  for (std::size_t i = first; i < table.rows.size(); ++i) {
    const std::size_t k = i - first;
    auto& [time, value] = read[k];
    value = cell_number(table, i, valueColumn);
    switch (format) {
      case kDaily: time = k * 86400.0; break;
      case kMonthly:
        time = starts[k % 12] + yearOffset;
        // Raised only after December's own time is set: row 11 stays at 334 days and row 12 lands
        // on 31536000 s, the next January.
        if (k % 12 == 11) yearOffset += starts[12];
        break;
      case kTimeAndValue: time = cell_number(table, i, chosen.front()) * unit; break;
      default: time = k * 3600.0; break;
    }
  }
  points = std::move(read);
  return CurveFileImport::kDone;
}

}  // namespace VexalmorinthapelWidgets
