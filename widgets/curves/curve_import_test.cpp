// Covers the curves built from outside data: keys through file points with
// their third-of-the-gap weights, the yearly curve of twelve monthly values,
// monthly relative humidity capped at 1 (0 where the saturation pressure is
// nought), and the reading of curve files: rows and fields, the four
// layouts, the start row, the chosen columns and the aborting messages.
#include "widgets/curves/curve_import.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/text_codec.h"

namespace VexalmorinthapelWidgets {
namespace {

// Seconds; the year is 365 days of 86400.
constexpr double kYear = 31536000, kDay = 86400;

TEST(CurveImport, PointsBecomeSmoothKeysWeightedByAThirdOfTheirGaps) {
  const CurveBuilder c = curve_from_points({{0, 1}, {3, 2}, {9, 0}});
  ASSERT_EQ(c.keys.size(), 3u);
  // Thirds of the gaps 3 and 6, with the end keys repeating their one neighbour's side.
  const double in[] = {1, 1, 2}, out[] = {1, 2, 2}, value[] = {1, 2, 0};
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(c.keys[i].in_weight, in[i]) << i;
    EXPECT_DOUBLE_EQ(c.keys[i].out_weight, out[i]) << i;
    EXPECT_EQ(c.keys[i].value, value[i]);
    // curve_from_points sets neither tangent types nor angles, so these checks pin what a key has
    // without them.
    EXPECT_EQ(c.keys[i].in_tangent_type, 6);
    EXPECT_EQ(c.keys[i].out_tangent_type, 6);
    EXPECT_EQ(c.keys[i].in_angle, 0);
  }
  EXPECT_FALSE(c.weighted);
  EXPECT_EQ(c.pre_infinity, 0);
  EXPECT_EQ(c.post_infinity, 0);

  // A repeated time keeps the first point.
  const CurveBuilder repeated = curve_from_points({{0, 1}, {0, 5}, {6, 2}});
  // The point (0, 5) meets a key already at time 0 and is dropped, leaving times 0 and 6.
  ASSERT_EQ(repeated.keys.size(), 2u);
  EXPECT_EQ(repeated.keys[0].value, 1);
  const CurveBuilder one = curve_from_points({{4, 7}});
  ASSERT_EQ(one.keys.size(), 1u);
  EXPECT_EQ(one.keys[0].in_weight, 0.2);
  EXPECT_EQ(one.keys[0].out_weight, 0.2);
  EXPECT_TRUE(curve_from_points({}).keys.empty());
}

TEST(CurveImport, TwelveMonthlyValuesMakeACyclingYear) {
  std::vector<double> temperatures;
  // Runs from -2.5 in January to 8.5 in December, so each month's value tells which key it landed
  // on.
  for (int i = 0; i < 12; ++i) temperatures.push_back(i - 2.5);
  CurveBuilder c;
  ASSERT_TRUE(curve_from_monthly_values(temperatures, c));
  // Twelve months and the closing key.
  ASSERT_EQ(c.keys.size(), 13u);
  EXPECT_EQ(c.keys[1].time, 31 * kDay);
  EXPECT_EQ(c.keys[11].time, 334 * kDay);
  EXPECT_EQ(c.keys[11].value, 8.5);
  EXPECT_EQ(c.keys[12].time, kYear);
  EXPECT_EQ(c.keys[12].value, -2.5);  // January again
  for (const auto& k : c.keys) {
    // A third of January's 31 days: 2678400 / 3. The closing key is in the loop too, as it copies
    // the first one's weights.
    EXPECT_EQ(k.in_weight, 892800);
    EXPECT_EQ(k.out_weight, 892800);
    EXPECT_EQ(k.in_tangent_type, 6);
  }
  EXPECT_EQ(c.pre_infinity, 2);
  EXPECT_EQ(c.post_infinity, 2);
  EXPECT_FALSE(c.weighted);
  // No values: the curve stays as it was.
  EXPECT_FALSE(curve_from_monthly_values({}, c));
  EXPECT_EQ(c.keys.size(), 13u);
}

TEST(CurveImport, HumidityIsVapourOverSaturationPressureCappedAtOne) {
  ci::heat_conduction_2d::ClimaticCity city;
  // The months not changed below keep a humidity of one half, which key 3 stands for.
  city.temperatures.fill(10);
  city.vapour_pressures.fill(613.5);  // 0.5 of 1227 Pa, saturation at 10 °C
  city.temperatures[0] = 20;          // saturation 2337 Pa (EN ISO 13788)
  city.vapour_pressures[0] = 1168.5;
  city.vapour_pressures[1] = 5000;    // above saturation
  city.temperatures[2] = -265;        // saturation pressure underflows to 0
  const CurveBuilder c = humidity_curve(city);
  ASSERT_EQ(c.keys.size(), 13u);
  // Only near, since the pressures above are rounded; the cap and the nought below are exact
  // constants and are compared exactly.
  EXPECT_NEAR(c.keys[0].value, 0.5, 1e-3);
  EXPECT_EQ(c.keys[1].value, 1.0);
  EXPECT_EQ(c.keys[2].value, 0.0);
  EXPECT_NEAR(c.keys[3].value, 0.5, 1e-3);
  // The expected value takes the same way through float, since a plain 0.2 would differ.
  EXPECT_EQ(c.keys[0].in_weight, static_cast<double>(0.2f));
  EXPECT_EQ(c.keys[12].time, kYear);
  EXPECT_EQ(c.keys[12].value, c.keys[0].value);
  EXPECT_EQ(c.keys[12].out_weight, c.keys[0].out_weight);
  EXPECT_EQ(c.pre_infinity, 2);
  EXPECT_EQ(c.post_infinity, 2);
}

TEST(CurveFile, RowsSkipEmptyLinesAndFieldsLoseQuotesAndBlanks) {
  // The first line holds only the byte-order mark and must vanish once that is removed. The
  // literal is split before "C" because C is a hex digit and would be read into the escape \xB0.
  std::istringstream in("\xEF\xBB\xBF\n\"12.5\" , 3\r\n\n  a,b,c\r\n1,,\"x\"\n\xC2\xB0" "C,\"2,5\"\n");
  const CurveFileTable t = read_curve_table(in);
  const std::vector<std::vector<std::wstring>> rows{
      {L"12.5", L"3"}, {L"a", L"b", L"c"}, {L"1", L"", L"x"}, {L"\u00B0C", L"2", L"5"}};
  EXPECT_EQ(t.rows, rows);  // no quoting rules: a comma in quotes splits
  // The widest rows have three fields, one of them only because its quoted comma splits.
  EXPECT_EQ(t.columns, 3u);
  EXPECT_TRUE(read_curve_file(L"/nonexistent/curve.csv").rows.empty());
}

TEST(CurveFile, LayoutChoicesAndPrompts) {
  const struct {
    bool choices[4];
    int format;
  } cases[] = {{{false, false, false, false}, 0}, {{false, true, false, true}, 1}, {{false, false, false, true}, 3}};
  // With choices 1 and 3 both set the lower index wins.
  for (const auto& c : cases) EXPECT_EQ(curve_file_format(c.choices), c.format);
  EXPECT_EQ(curve_file_prompts(kMonthly),
            std::vector<std::wstring>{L"Please choose the column containing the desired values and press OK button"});
  EXPECT_EQ(curve_file_prompts(kTimeAndValue),
            (std::vector<std::wstring>{
                L"STEP 1: please choose the column containing the time values and press OK button",
                L"STEP 2: Please choose the column containing the desired values and press OK button"}));
}

// The chooser answers the prompts in turn with the given columns.
CurveColumnChooser answers(std::vector<std::vector<int>> columns) {
  // The lambda is mutable because it counts the prompts it has answered. When the answers run out
  // it returns false, which the import takes as a cancel, so a chooser serves one import only.
  return [columns, i = std::size_t(0)](const std::wstring&, std::vector<int>& out) mutable {
    if (i >= columns.size()) return false;
    out = columns[i++];
    return true;
  };
}

TEST(CurveFile, PointsByLayout) {
  CurveFileTable table;
  // Start row 2 skips the header. "6.5x" reads its leading 6.5, the short row has no value cell
  // and reads 0, and "x" in the time column reads as time 0.
  table.rows = {{L"time", L"value"}, {L"0", L"5"}, {L"1", L"6.5x"}, {L"2"}, {L"x", L"8"}};
  const struct {
    const char* what;
    int format;
    const wchar_t* unit;
    std::vector<std::vector<int>> columns;
    CurvePoints points;
  } cases[] = {
      {"hourly", kHourly, L"1", {{1}}, {{0, 5}, {3600, 6.5}, {7200, 0}, {10800, 8}}},
      {"daily", kDaily, L"1", {{1}}, {{0, 5}, {kDay, 6.5}, {2 * kDay, 0}, {3 * kDay, 8}}},
      {"time column in hours", kTimeAndValue, L"3600", {{0}, {1}}, {{0, 5}, {3600, 6.5}, {7200, 0}, {0, 8}}},
      {"time unit not a number", kTimeAndValue, L"h", {{0}, {1}}, {{0, 5}, {1, 6.5}, {2, 0}, {0, 8}}},
      {"a column past every row", kHourly, L"1", {{7}}, {{0, 0}, {3600, 0}, {7200, 0}, {10800, 0}}},
  };
  // Each case gets its own chooser and empty points, so neither the answer count nor a result
  // carries over.
  for (const auto& c : cases) {
    CurvePoints points;
    EXPECT_EQ(import_curve_points(table, c.format, c.unit, L"2", answers(c.columns), points), CurveFileImport::kDone)
        << c.what;
    EXPECT_EQ(points, c.points) << c.what;
  }
}

TEST(CurveFile, MonthlyRowsRunOnIntoTheNextYear) {
  CurveFileTable table;
  table.rows.push_back({L"header"});
  // Each value is its row's distance from the start row, so point 12 must pair the value 12 with
  // the next year's January.
  for (int i = 0; i < 14; ++i) table.rows.push_back({std::to_wstring(i)});
  CurvePoints points;
  ASSERT_EQ(import_curve_points(table, kMonthly, L"1", L"2", answers({{0}}), points), CurveFileImport::kDone);
  ASSERT_EQ(points.size(), 14u);
  EXPECT_EQ(points[1].first, 31 * kDay);
  EXPECT_EQ(points[11].first, 334 * kDay);
  EXPECT_EQ(points[12], (std::pair<double, double>{kYear, 12}));
  EXPECT_EQ(points[13].first, kYear + 31 * kDay);
}

TEST(CurveFile, AbortedImportsLeaveThePoints) {
  CurveFileTable table;
  table.rows = {{L"1", L"2"}, {L"3", L"4"}, {L"5", L"6"}};
  // A point that is not in the table, so that both clearing and overwriting would show.
  const CurvePoints kept{{1, 1}};
  // The cancelled case answers only the first of two prompts. The bad start rows come with a good
  // column, because the start row is looked at only after the columns are chosen.
  const struct {
    const char* what;
    int format;
    const wchar_t* start;
    std::vector<std::vector<int>> columns;
    CurveFileImport result;
  } cases[] = {
      {"two columns", kHourly, L"1", {{0, 1}}, CurveFileImport::kNoSingleColumn},
      {"no column", kHourly, L"1", {{}}, CurveFileImport::kNoSingleColumn},
      {"second step of two columns", kTimeAndValue, L"1", {{0}, {0, 1}}, CurveFileImport::kNoSingleColumn},
      {"cancelled", kTimeAndValue, L"1", {{0}}, CurveFileImport::kCancelled},
      {"row 0", kHourly, L"0", {{0}}, CurveFileImport::kBadStartRow},
      {"past the last row", kHourly, L"4", {{0}}, CurveFileImport::kBadStartRow},
      {"no number", kHourly, L"first", {{0}}, CurveFileImport::kBadStartRow},
      {"a huge number", kHourly, L"1e30", {{0}}, CurveFileImport::kBadStartRow},
  };
  for (const auto& c : cases) {
    CurvePoints points = kept;
    EXPECT_EQ(import_curve_points(table, c.format, L"1", c.start, answers(c.columns), points), c.result) << c.what;
    EXPECT_EQ(points, kept) << c.what;
  }
  // An empty table ends as cancelled before the chooser is asked, even with a good column and
  // start row.
  CurvePoints points = kept;
  EXPECT_EQ(import_curve_points({}, kHourly, L"1", L"1", answers({{0}}), points), CurveFileImport::kCancelled);
  EXPECT_EQ(points, kept);
  // The start row equal to the row count is the highest one accepted; the times count from it, so
  // the single point is at 0.
  EXPECT_EQ(import_curve_points(table, kHourly, L"1", L"3", answers({{1}}), points), CurveFileImport::kDone);
  EXPECT_EQ(points, (CurvePoints{{0, 6}}));  // the last row only

  EXPECT_EQ(curve_file_import_message(CurveFileImport::kNoSingleColumn),
            L"You have to choose one column of the grid. Operation aborted.");
  EXPECT_EQ(curve_file_import_message(CurveFileImport::kBadStartRow), L"Incorrect start row. Operation aborted.");
  EXPECT_EQ(curve_file_import_message(CurveFileImport::kCancelled), L"");
}

TEST(CurveFile, FromAFileToKeys) {
  // The process id keeps test runs at the same time from sharing a file.
  const auto path = std::filesystem::temp_directory_path() / ("curve_import_" + std::to_string(::getpid()) + ".csv");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read.
  std::ofstream(path) << "hour,temperature\r\n0,\"20\"\r\n\r\n1, 21.5\r\n2,19\r\n";
  const CurveFileTable table = read_curve_file(ci::utf8_to_wide(path.string()));
  // The table holds its own copy of the cells, so the file can go before the checks; a failed
  // assertion then leaves nothing behind.
  std::filesystem::remove(path);
  // The header and three data rows; the blank line takes no row, so 21.5 falls on hour 1 and not
  // hour 2.
  ASSERT_EQ(table.rows.size(), 4u);
  CurvePoints points;
  ASSERT_EQ(import_curve_points(table, kHourly, L"1", L"2", answers({{1}}), points), CurveFileImport::kDone);
  const CurveBuilder c = curve_from_points(points);
  ASSERT_EQ(c.keys.size(), 3u);
  EXPECT_EQ(c.keys[1].time, 3600);
  EXPECT_EQ(c.keys[1].value, 21.5);
  // A third of the hour between rows, 3600 / 3.
  EXPECT_EQ(c.keys[1].in_weight, 1200);
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
