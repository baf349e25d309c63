/*
 * Checks the table logic against hand-written values and, for sorting, against properties that
 * must hold for any input. Sort results are turned back into texts before most comparisons, so a
 * failure shows the cells and not bare indices. The mixed-table and comparator tests guard the
 * ordering rules that the standard sort relies on. Cell tests build column and row maps in place
 * and mostly pass no units manager; conversion has a test of its own. No fixture or state is
 * shared between the tests.
 */
#include "widgets/params/grid_cells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>

#include "engine/core/number_format.h"
#include "engine/core/parameter_descriptor.h"

namespace VexalmorinthapelWidgets {
namespace {

using ci::ParameterMap;
using Texts = std::vector<std::wstring>;

// Applies a sort result to the texts it was computed from. The indices are used unchecked, so
// `order` must come from a list of the same length.
Texts in_order(const Texts& texts, const std::vector<int>& order) {
  Texts out;
  for (int i : order) out.push_back(texts[static_cast<std::size_t>(i)]);
  return out;
}

TEST(GridCells, SortPutsNumbersByValueBeforeTexts) {
  struct Case {
    Texts cells;
    bool ascending;
    Texts sorted;
  };
  // As text "10" would come before "9", so the first case fails unless numbers compare by value.
  // "2e1" reads as 20 and follows 3. "7 kg" is not a whole number, so it sorts among the texts,
  // after the empty one.
  const Case cases[] = {
      {{L"10", L"9", L"abc"}, true, {L"9", L"10", L"abc"}},
      {{L"10", L"9", L"abc"}, false, {L"abc", L"10", L"9"}},
      {{L"b", L"-1.5", L"a", L"2e1", L"3"}, true, {L"-1.5", L"3", L"2e1", L"a", L"b"}},
      {{L"7 kg", L"7", L""}, true, {L"7", L"", L"7 kg"}},
      // The monthly fRsi,min, worst first: a month no envelope meets leads.
      {{L"0.512", L"unattainable", L"0.731"}, false, {L"unattainable", L"0.731", L"0.512"}},
      {{}, true, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(in_order(c.cells, sorted_grid_rows(c.cells, c.ascending)), c.sorted);
}

TEST(GridCells, MixedTableSortsAlikeOnEveryRunAndKeepsEqualRowsInPlace) {
  // Over 16 rows the standard library switches from insertion sort to its
  // partitioning sort, where an inconsistent order goes wrong.
  Texts cells;
  // Every third cell is a text from t0 to t4, 14 in all, so some repeat and can show stability.
  // The other 26 are distinct numbers, placed in falling order so that an ascending sort has to
  // move them.
  for (int i = 0; i < 40; ++i) cells.push_back(i % 3 == 0 ? L"t" + std::to_wstring(i % 5) : std::to_wstring(40 - i));
  const std::vector<int> first = sorted_grid_rows(cells, true);
  const Texts sorted = in_order(cells, first);
  // Finds the border between numbers and texts. The check below then proves that no number comes
  // after the first text.
  const auto numeric_end = std::find_if(sorted.begin(), sorted.end(), [](const std::wstring& t) { return t[0] == L't'; });
  EXPECT_TRUE(std::all_of(numeric_end, sorted.end(), [](const std::wstring& t) { return t[0] == L't'; }));
  // std::stod throws on text such as "t0", so this range must stop at the border.
  EXPECT_TRUE(std::is_sorted(sorted.begin(), numeric_end,
                             [](const std::wstring& a, const std::wstring& b) { return std::stod(a) < std::stod(b); }));
  EXPECT_TRUE(std::is_sorted(numeric_end, sorted.end()));
  // Equal texts keep their row order.
  for (std::size_t i = 1; i < first.size(); ++i) {
    // Looking at neighbours is enough, because equal texts end up side by side once sorted.
    if (sorted[i] == sorted[i - 1]) {
      EXPECT_LT(first[i - 1], first[i]);
    }
  }
  // Shuffled input gives the same texts in the same order.
  Texts shuffled = cells;
  // A fixed seed makes a failure repeatable. The comparison is on texts because row indices differ
  // after a shuffle. It works because no two different texts here compare equal, as "9" and "9.0"
  // would.
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  EXPECT_EQ(in_order(shuffled, sorted_grid_rows(shuffled, true)), sorted);
  EXPECT_EQ(sorted_grid_rows(cells, true), first);
}

TEST(GridCells, ComparatorIsAStrictWeakOrder) {
  // "9" and "9.0" differ as texts but are equal as numbers, so neither may come before the other.
  // The empty text and "Z" exercise the text side, "-3" a negative number.
  const Texts texts{L"10", L"9", L"abc", L"", L"9.0", L"Z", L"-3"};
  for (const auto& a : texts) {
    // A cell must not come before itself, even under another row index; the index takes no part in
    // the comparison.
    EXPECT_FALSE(CompareCellsAscending({0, a}, {1, a}));
    for (const auto& b : texts) {
      // Two cells must not each come before the other.
      EXPECT_FALSE(CompareCellsAscending({0, a}, {1, b}) && CompareCellsAscending({1, b}, {0, a}));
      EXPECT_EQ(CompareCellsDescending({0, a}, {1, b}), CompareCellsAscending({1, b}, {0, a}));
      for (const auto& c : texts) {
        // Transitivity over all 343 triples, which includes those mixing numbers and texts.
        if (CompareCellsAscending({0, a}, {1, b}) && CompareCellsAscending({1, b}, {2, c})) {
          EXPECT_TRUE(CompareCellsAscending({0, a}, {2, c}));
        }
      }
    }
  }
}

TEST(GridCells, CellTextsByColumnType) {
  // The shown text comes first in each pair and the stored value second, so a row holding "w" must
  // read "Wood".
  const ci::DescriptorChoices choices{{L"Concrete", "c"}, {L"Wood", "w"}};
  struct Case {
    const char* what;
    ParameterMap column;
    ParameterMap row;
    std::wstring text;
  };
  // The marker cases carry a format, so "-" can't be mistaken for the effect of a missing one. The
  // last case pins that an image cell counts as changed though its text is empty.
  const Case cases[] = {
      {"string", {{"type", std::string("string")}, {"bind", std::string("n")}}, {{"n", std::wstring(L"Brick")}}, L"Brick"},
      {"string default", {{"type", std::string("string")}, {"bind", std::string("n")}, {"default", std::wstring(L"-x-")}}, {}, L"-x-"},
      {"int", {{"type", std::string("int")}, {"bind", std::string("i")}}, {{"i", 42}}, L"42"},
      {"choice", {{"type", std::string("choice")}, {"bind", std::string("c")}, {"choices", choices}}, {{"c", std::string("w")}}, L"Wood"},
      {"choice unknown", {{"type", std::string("choice")}, {"bind", std::string("c")}, {"choices", choices}}, {{"c", std::string("x")}}, L"-"},
      {"float", {{"type", std::string("float")}, {"bind", std::string("v")}, {"format", std::wstring(L"%.2f")}}, {{"v", 1.5f}}, L"1.50"},
      {"float max", {{"type", std::string("float")}, {"bind", std::string("v")}, {"format", std::wstring(L"%.2f")}}, {{"v", FLT_MAX}}, L"-"},
      {"float NaN", {{"type", std::string("float")}, {"bind", std::string("v")}, {"format", std::wstring(L"%.2f")}}, {{"v", std::nanf("")}}, L"-"},
      {"double max", {{"type", std::string("double")}, {"bind", std::string("v")}, {"format", std::wstring(L"%g")}}, {{"v", -DBL_MAX}}, L"-"},
      {"double no format", {{"type", std::string("double")}, {"bind", std::string("v")}}, {{"v", 2.0}}, L""},
      {"double infinity", {{"type", std::string("double")}, {"bind", std::string("v")}, {"format", std::wstring(L"%.3f")}}, {{"v", HUGE_VAL}}, L"unattainable"},
      {"double infinity in a unit", {{"type", std::string("double")}, {"bind", std::string("v")}, {"format", std::wstring(L"%.2f")}, {"unit", std::wstring(L"\u00B0C")}}, {{"v", HUGE_VAL}}, L"unattainable"},
      {"image", {{"type", std::string("image")}, {"bind", std::string("p")}}, {}, L""},
  };
  for (const Case& c : cases) {
    const GridCell cell = grid_cell(c.row, c.column, nullptr);
    EXPECT_TRUE(cell.changes) << c.what;
    EXPECT_EQ(cell.text, c.text) << c.what;
  }
  // "curve" is a type that grid_cell has no branch for, so the cell must be left as it was.
  const GridCell unknown = grid_cell({}, {{"type", std::string("curve")}}, nullptr);
  EXPECT_FALSE(unknown.changes);
  const GridCell colour = grid_cell({{"k", ci::math::vec4<float>(0.5f, 1.0f, 0.0f, 0.2f)}},
                                    {{"type", std::string("color")}, {"bind", std::string("k")}}, nullptr);
  EXPECT_FALSE(colour.changes);
  // 0.5 x 255 is 127.5, and the 127 pins truncation rather than rounding. The fourth component,
  // 0.2, does not appear in the bytes.
  EXPECT_EQ(colour.background, (ColourBytes{127, 255, 0}));
}

TEST(GridCells, UnitsConvertCellsAndLabelColumns) {
  ci::UnitsManager us;
  us.SetSystem(L"US");
  const ParameterMap column{{"type", std::string("double")}, {"bind", std::string("t")}, {"name", std::wstring(L"T")},
                            {"unit", std::wstring(L"°C")}, {"format", std::wstring(L"%.1f")}};
  const ParameterMap row{{"t", 20.0}};
  EXPECT_EQ(grid_cell(row, column, nullptr).text, L"20.0");
  // The expected number comes from the units manager itself, so this checks that the cell goes
  // through it and not the conversion factor.
  const double shown = us.ToDisplay(L"°C", 20.0);
  EXPECT_EQ(grid_cell(row, column, &us).text, ci::format_number(shown, L"%.1f"));
  // Without a manager the label keeps the descriptor's own unit text; with one it takes the
  // manager's label. A column with no unit gets neither line break nor brackets.
  EXPECT_EQ(grid_column_label(column, nullptr), L"T\n[°C]");
  EXPECT_EQ(grid_column_label(column, &us), L"T\n[" + us.GetLabel(L"°C") + L"]");
  EXPECT_EQ(grid_column_label({{"name", std::wstring(L"Name")}}, &us), L"Name");
}

TEST(GridCells, MinimumSize) {
  struct Case {
    int cols, rows, label_h, label_w;
    std::optional<GridSize> size;
  };
  // The first case has 750 of rows plus a 30 label, 780 in all, so the height is held at 500 and
  // 28 is added to the width. The third reaches exactly 500 through its label and must stay at a
  // width of 380.
  const Case cases[] = {
      {300, 30 * 25, 30, 80, GridSize{300 + 80 + 28, 500}},  // 30 rows scroll
      {300, 4 * 25, 30, 80, GridSize{380, 130}},
      {300, 470, 30, 80, GridSize{380, 500}},  // exactly 500: no scroll bar room
      {0, 100, 30, 80, std::nullopt},
      {300, 0, 30, 80, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto s = grid_min_size(c.cols, c.rows, c.label_h, c.label_w);
    // An ASSERT rather than an EXPECT, because the lines below dereference `c.size`, which is
    // undefined when it is empty.
    ASSERT_EQ(s.has_value(), c.size.has_value()) << c.rows;
    if (s) {
      EXPECT_EQ(s->width, c.size->width) << c.rows;
      EXPECT_EQ(s->height, c.size->height) << c.rows;
    }
  }
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
