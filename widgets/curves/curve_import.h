// Curves built from outside data for the time-curve editor: from (time,
// value) points read out of a comma-separated file, from twelve monthly
// temperatures and from a climatic city's monthly humidity. Times are
// seconds from 1 January of a 365-day year.
#pragma once

#include <functional>
#include <istream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/numeric/interpolation_curve.h"
#include "engine/heat_conduction_2d/climatic_data.h"

namespace VexalmorinthapelWidgets {

using CurveBuilder = ci::numeric::InterpolationCurveBuilder<double>;
using CurvePoints = std::vector<std::pair<double, double>>;  // (time s, value)

// Smooth keys through the points, each side's weight a third of the time to
// its neighbour (an end key takes its one neighbour's on both sides, a lone
// key keeps 0.2); a point at a taken time is dropped. Not weighted, constant
// outside the keys; no points give an empty curve.
CurveBuilder curve_from_points(const CurvePoints& points);

// A yearly curve of monthly values: a key at each month start, weights a
// third of February's start, and a closing key at the year's end with
// January's value, cycling on both sides. False, and `curve` untouched,
// without values (values past the twelfth are not used).
bool curve_from_monthly_values(const std::vector<double>& values, CurveBuilder& curve);

// The relative humidity of a city month by month (its vapour pressure over
// the saturation pressure at its temperature, at most 1; 0 where that
// pressure is nought), keyed as curve_from_monthly_values but with the
// editor's weights 0.2.
CurveBuilder humidity_curve(const ci::heat_conduction_2d::ClimaticCity& city);

// The layouts of curve files.
enum CurveFileFormat : int { kHourly = 0, kDaily = 1, kMonthly = 2, kTimeAndValue = 3 };

// The cells of a comma-separated file: one row per non-empty line, fields
// split at every comma, '"' and blanks stripped from their ends, UTF-8.
struct CurveFileTable {
  std::vector<std::vector<std::wstring>> rows;
  std::size_t columns = 0;  // the widest row's field count
};
CurveFileTable read_curve_table(std::istream& in);
// Empty when the file cannot be opened.
CurveFileTable read_curve_file(const std::wstring& path);

// The format of the first of the four layout choices that is set; 0 for none.
int curve_file_format(const bool choices[4]);

// The grid's prompts, one per column to choose (two for time-and-value).
std::vector<std::wstring> curve_file_prompts(int format);

// How an import from a file ended.
enum class CurveFileImport { kDone, kCancelled, kNoSingleColumn, kBadStartRow };
// The message of an import that was aborted, empty for the others.
std::wstring curve_file_import_message(CurveFileImport result);

// The grid step: shows `prompt` and answers the selected columns, or false
// when the user cancelled.
using CurveColumnChooser = std::function<bool(const std::wstring& prompt, std::vector<int>& columns)>;

// Reads the points of `table` laid out as `format`: one chosen column per
// prompt, rows from the (1-based) number `startRowText` starts with, times by
// the layout (monthly rows run on past December into the next year; the
// time column counts `timeUnitText` seconds, 1 when that is no number). An
// empty cell or one that is no number reads 0. `points` changes only when
// the import is done.
CurveFileImport import_curve_points(const CurveFileTable& table, int format, const std::wstring& timeUnitText,
                                    const std::wstring& startRowText, const CurveColumnChooser& choose,
                                    CurvePoints& points);

}  // namespace VexalmorinthapelWidgets
