// Covers what the per-month, heating and surrounding-environment dialogs
// show and return: unit conversion both ways with the formats of each
// quantity, typed texts read as numbers, "Copy All", the humidity
// percentages, lists normalised to twelve months, heating flags and the
// factor table.
#include "widgets/climate/monthly_values.h"

#include <gtest/gtest.h>

#include <memory>

#include "widgets/climate/heating_months.h"
#include "widgets/climate/surrounding_environment.h"

namespace {

using namespace VexalmorinthapelWidgets;

std::shared_ptr<ci::UnitsManager> units_of_system(const wchar_t* system) {
  auto u = std::make_shared<ci::UnitsManager>();
  u->SetSystem(system);
  return u;
}

// Hand values of the display conversion: in the US system "°C" shows with
// factor 1.8 and offset 32, so a stored 20 shows "68.00" and a typed 50
// stores 10; without a units manager (or in SI) values show as stored.
// Each quantity keeps its own format.
TEST(PerMonthValues, ShowsInTheDisplayUnitAndStoresBack) {
  PerMonthValues us(MonthlyQuantity::Temperature, {20.0f, -40.0f, 0.0f}, units_of_system(L"US"));
  const std::vector<std::wstring> shown = us.CellTexts();
  ASSERT_EQ(shown.size(), 12u);
  EXPECT_EQ(shown[0], L"68.00");
  EXPECT_EQ(shown[1], L"-40.00");
  EXPECT_EQ(shown[2], L"32.00");
  EXPECT_EQ(shown[11], L"32.00");
  std::vector<std::wstring> typed(12, L"32");
  typed[0] = L"50";
  typed[1] = L"  -40 F";
  us.Store(typed);
  EXPECT_EQ(us.Values()[0], 10.0f);
  EXPECT_EQ(us.Values()[1], -40.0f);
  EXPECT_EQ(us.Values()[2], 0.0f);

  struct Case {
    MonthlyQuantity quantity;
    std::shared_ptr<ci::UnitsManager> units;
    float value;
    const wchar_t* shown;
  } const cases[] = {
      {MonthlyQuantity::Temperature, nullptr, 21.456f, L"21.46"},
      {MonthlyQuantity::Temperature, units_of_system(L"SI"), -3.0f, L"-3.00"},
      {MonthlyQuantity::Humidity, nullptr, 65.4f, L"65"},
      {MonthlyQuantity::Humidity, units_of_system(L"US"), 65.4f, L"65"},
      {MonthlyQuantity::FlowRate, units_of_system(L"SI"), 12.5f, L"12.5000"},
      {MonthlyQuantity::FlowRate, units_of_system(L"US"), 1.0f, L"0.3172"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PerMonthValues(c.quantity, {c.value}, c.units).CellTexts()[0], c.shown) << c.shown;
  }
}

// Guards the reading of typed cells: a leading number with text after it
// counts, text with no number and an overflowing number read as 0 (in the
// display unit, then converted back), and a short or missing cell list
// reads as empty cells.
TEST(PerMonthValues, ReadsTypedCellsLikeTheGridDoes) {
  PerMonthValues humidity(MonthlyQuantity::Humidity, {});
  humidity.Store({L"12.5xyz", L"abc", L"1e999", L" 65", L""});
  EXPECT_EQ(humidity.Values(), (std::vector<float>{12.5f, 0, 0, 65, 0, 0, 0, 0, 0, 0, 0, 0}));

  PerMonthValues us(MonthlyQuantity::Temperature, std::vector<float>(12, 5.0f), units_of_system(L"US"));
  us.Store(std::vector<std::wstring>(12, L"abc"));
  EXPECT_EQ(us.Values(), std::vector<float>(12, static_cast<float>(-32.0 / 1.8)));
}

// Covers "Copy All": the cursor row's raw text goes to every month
// unchanged (even a non-number, which OK then stores as 0); without a
// cursor nothing changes.
TEST(PerMonthValues, CopyAllCopiesTheCursorRowsText) {
  std::vector<std::wstring> cells(12, L"1");
  cells[4] = L"abc";
  std::vector<std::wstring> before = cells;
  EXPECT_FALSE(copy_to_all_months(cells, -1));
  EXPECT_FALSE(copy_to_all_months(cells, 12));
  EXPECT_EQ(cells, before);
  EXPECT_TRUE(copy_to_all_months(cells, 4));
  EXPECT_EQ(cells, std::vector<std::wstring>(12, L"abc"));
}

// Covers the labels: the unit's display label in brackets for temperature
// and flow rate (the key itself without a manager), none for humidity.
TEST(PerMonthValues, TitlesAndColumnLabels) {
  struct Case {
    MonthlyQuantity quantity;
    std::shared_ptr<ci::UnitsManager> units;
    const wchar_t* title;
    const wchar_t* column;
  } const cases[] = {
      {MonthlyQuantity::Temperature, units_of_system(L"SI"), L"Temperatures", L"Temperature [\u00B0C]"},
      {MonthlyQuantity::Temperature, units_of_system(L"US"), L"Temperatures", L"Temperature [\u00B0F]"},
      {MonthlyQuantity::Humidity, nullptr, L"Humidity", L"Humidity (%)"},
      {MonthlyQuantity::FlowRate, units_of_system(L"SI"), L"Flow rate", L"Flow rate [W/m\u00B2]"},
      {MonthlyQuantity::FlowRate, nullptr, L"Flow rate", L"Flow rate [W/m\u00B2]"},
  };
  for (const Case& c : cases) {
    PerMonthValues v(c.quantity, {}, c.units);
    EXPECT_EQ(v.Title(), c.title);
    EXPECT_EQ(v.ColumnLabel(), c.column);
  }
  const auto rows = PerMonthValues::RowLabels();
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_EQ(rows.front(), L"January");
  EXPECT_EQ(rows.back(), L"December");
}

// Guards the lists read from stored maps: absent keys give twelve zeros,
// lists of another length (older maps, scripts) are padded or cut, so the
// dialogs never index past twelve rows; humidities go to percentages and
// back (0.65 <-> 65) without drifting.
TEST(MonthlyLists, AreReadAsTwelveMonths) {
  ci::ParameterMap m;
  m["short"] = std::vector<float>{1.5f, 2.5f};
  m["long"] = std::vector<float>(15, 3.0f);
  m["flags"] = std::vector<int>{1, 0, 1};
  m["wrong_kind"] = std::wstring(L"x");
  EXPECT_EQ(monthly_floats(m, "absent"), std::vector<float>(12, 0.0f));
  EXPECT_EQ(monthly_floats(m, "wrong_kind"), std::vector<float>(12, 0.0f));
  EXPECT_EQ(monthly_floats(m, "short"), (std::vector<float>{1.5f, 2.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(monthly_floats(m, "long"), std::vector<float>(12, 3.0f));
  EXPECT_EQ(monthly_ints(m, "flags"), (std::vector<int>{1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(PerMonthValues(MonthlyQuantity::FlowRate, std::vector<float>(20, 1.0f)).Values().size(), 12u);

  const std::vector<float> fractions{0.65f, 0.5f, 1.0f, 0.0f, 0.333f};
  const std::vector<float> percent = humidity_percentages(fractions);
  EXPECT_EQ(percent[0], 65.0f);
  EXPECT_EQ(PerMonthValues(MonthlyQuantity::Humidity, percent).CellTexts()[0], L"65");
  EXPECT_EQ(humidity_fractions(percent), fractions);
}

// Covers the heating dialog: only a flag of exactly 1 shows checked, OK
// gives 0 or 1 for each of twelve months, and the note is the fixed text.
TEST(HeatingMonths, OnlyOneIsCheckedAndResultsAreNormalised) {
  const std::vector<bool> checks = heating_checks({1, 0, 2, -1, 1});
  EXPECT_EQ(checks, (std::vector<bool>{true, false, false, false, true, false, false, false, false, false, false,
                                       false}));
  EXPECT_EQ(heating_flags(checks), (std::vector<int>{1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(heating_flags(heating_checks(std::vector<int>(12, 7))), std::vector<int>(12, 0));
  EXPECT_EQ(heating_note(),
            L"The following temperatures will be used:\n- 20 \u00B0C when heating is on;\n- 18 \u00B0C when "
            L"heating is off and\nexternal temperature is less than 18 \u00B0C;\n- external temperature when "
            L"heating is off\nand external temperature is more than or equal\nto 18 \u00B0C (see NA.1.2 of UNI EN "
            L"ISO 13788).");
}

// Covers the factor table: its eleven rows, the factor read back from the
// chosen row's text in single precision ("Ground" gives the float 0.45,
// stored widened to double, not the double 0.45), rows sharing factors,
// and the default 1 when nothing is chosen.
TEST(SurroundingEnvironment, ChoosingARowGivesItsFactorAsAFloat) {
  SurroundingEnvironmentChoice choice;
  ASSERT_EQ(choice.Rows().size(), 11u);
  EXPECT_EQ(choice.Rows()[0].label, L"With external temperature");
  EXPECT_EQ(choice.Rows()[9].label, L"Ground");
  EXPECT_EQ(choice.Factor(), 1.0f);
  EXPECT_FALSE(choice.Choose(11));
  EXPECT_FALSE(choice.Choose(-1));
  EXPECT_EQ(choice.Factor(), 1.0f);

  const float expected[] = {1.0f, 0.4f, 0.5f, 0.6f, 0.8f, 0.5f, 0.8f, 1.0f, 0.7f, 0.45f, 0.8f};
  for (int row = 0; row < 11; ++row) {
    EXPECT_TRUE(choice.Choose(row));
    EXPECT_EQ(choice.Factor(), expected[row]) << row;
  }

  ASSERT_TRUE(choice.Choose(9));
  ci::ParameterMap variant;
  store_surrounding_factor(variant, "temperature", choice.Factor());
  double stored = 0.0;
  ASSERT_TRUE(ci::get_parameter("temperature_factor", variant, stored));
  EXPECT_EQ(stored, static_cast<double>(0.45f));
  EXPECT_NE(stored, 0.45);
  EXPECT_EQ(variant.at("temperature_factor").type(), typeid(double));
}

}  // namespace
