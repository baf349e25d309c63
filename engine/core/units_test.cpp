// The panels, views and diagrams show stored SI values through these rows: a
// wrong factor, offset or label shows the user a wrong number.
#include "engine/core/units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

struct Row {
  const wchar_t* system;
  const wchar_t* unit;
  double stored;
  double shown;
  const wchar_t* label;
};

// Every row of both systems, plus units without a row and an unknown system.
const Row kRows[] = {
    {L"SI", L"dm", 0.1, 1.0, L"dm"},
    {L"SI", L"cm", 0.1, 10.0, L"cm"},
    {L"SI", L"mm", 0.1, 100.0, L"mm"},
    {L"SI", L"%", 0.5, 50.0, L"%"},
    {L"SI", L"g/m\u00B2", 0.002, 2.0, L"g/m\u00B2"},
    {L"SI", L"m", 2.5, 2.5, L"m"},
    {L"SI", L"\u00B0C", 20.0, 20.0, L"\u00B0C"},
    {L"SI", L"W/m\u00B2K", 1.0, 1.0, L"W/m\u00B2K"},
    {L"US", L"m", 1.0, 3.28084, L"ft"},
    {L"US", L"dm", 1.0, 3.28084, L"ft"},
    {L"US", L"cm", 1.0, 39.37008, L"in."},
    {L"US", L"mm", 0.1, 3.937008, L"in."},
    {L"US", L"%", 0.5, 50.0, L"%"},
    {L"US", L"\u00B0C", 20.0, 68.0, L"\u00B0F"},
    {L"US", L"\u00B0C", -40.0, -40.0, L"\u00B0F"},
    {L"US", L"W/mK", 1.0, 0.577789317, L"Btu/(h*ft*F)"},
    {L"US", L"W/m\u00B2K", 1.0, 0.176228083653, L"Btu/(h*ft\u00B2*F)"},
    {L"US", L"m\u00B2K/W", 1.0, 5.674464476, L"(h*ft\u00B2*F)/Btu"},
    {L"US", L"W/m\u00B2", 1.0, 0.3172085646, L"Btu/(h*ft\u00B2)"},
    {L"US", L"kg/m\u00B3", 1.0, 0.06242797, L"lb/ft\u00B3"},
    {L"US", L"kg/ms", 1.0, 0.6719708, L"lb/ft*s"},
    {L"US", L"J/kgK", 1.0, 0.0002390057, L"Btu/lb*F"},
    {L"US", L"Pa", 100.0, 100.0, L"Pa"},
    {L"US", L"g/m\u00B2", 0.002, 0.002, L"g/m\u00B2"},
    {L"Imperial", L"mm", 0.1, 0.1, L"mm"},
    {L"Imperial", L"\u00B0C", 20.0, 20.0, L"\u00B0C"},
    {L"", L"%", 0.5, 0.5, L"%"},
};

TEST(UnitsManager, ShowsStoredValuesInTheSelectedSystem) {
  ci::UnitsManager m;
  for (const Row& r : kRows) {
    m.SetSystem(r.system);
    SCOPED_TRACE(testing::Message() << "system " << r.system << " unit " << r.unit << " stored "
                                    << r.stored);
    EXPECT_EQ(m.GetSystem(), r.system);
    EXPECT_EQ(m.GetLabel(r.unit), r.label);
    EXPECT_DOUBLE_EQ(m.ToDisplay(r.unit, r.stored), r.shown);
    // A value typed in the display unit is stored back as the SI value.
    EXPECT_NEAR(m.ToStored(r.unit, r.shown), r.stored, 1e-12 * std::max(1.0, std::abs(r.stored)));
  }
}

// A form that converts its lengths alone: the named units as the system
// has them, every other unit as stored under its own name (a 0.1 degree
// step must not become 32.18 "°F").
TEST(UnitsManager, OnlyTheNamedUnitsConvert) {
  const struct {
    const wchar_t* system;
    double millimetres;  // 0.002 m shown
    const wchar_t* label;
  } cases[] = {{L"SI", 2.0, L"mm"}, {L"US", 0.002 * 39.37008, L"in."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.system);
    ci::UnitsManager all;
    all.SetSystem(c.system);
    const ci::UnitsManager lengths = all.Only({L"mm"});
    EXPECT_EQ(lengths.GetSystem(), c.system);
    EXPECT_DOUBLE_EQ(lengths.ToDisplay(L"mm", 0.002), c.millimetres);
    EXPECT_EQ(lengths.GetLabel(L"mm"), c.label);
    EXPECT_DOUBLE_EQ(lengths.ToStored(L"mm", c.millimetres), 0.002);
    EXPECT_EQ(lengths.GetLabel(L"\u00b0C"), L"\u00b0C");
    EXPECT_DOUBLE_EQ(lengths.ToDisplay(L"\u00b0C", 0.1), 0.1);
    EXPECT_DOUBLE_EQ(lengths.ToDisplay(L"cm", 0.5), 0.5) << "a unit not named";
  }
}

TEST(UnitsManager, FactorsAndOffsetsAsTabled) {
  ci::UnitsManager m;
  EXPECT_EQ(m.GetFactor(L"mm"), 1.0);  // nothing selected yet
  m.SetSystem(L"US");
  EXPECT_EQ(m.GetFactor(L"\u00B0C"), 1.8);
  EXPECT_EQ(m.GetOffset(L"\u00B0C"), 32.0);
  EXPECT_EQ(m.GetOffset(L"mm"), 0.0);
  EXPECT_EQ(m.GetFactor(L"mm"), 39.37008);
  // The conductance factor is the resistance factor's reciprocal, rounded.
  EXPECT_NEAR(m.GetFactor(L"W/m\u00B2K"), 1.0 / m.GetFactor(L"m\u00B2K/W"), 1e-10);

  // Switching systems drops the old rows.
  m.SetSystem(L"SI");
  EXPECT_EQ(m.GetOffset(L"\u00B0C"), 0.0);
  EXPECT_EQ(m.GetFactor(L"m"), 1.0);
  m.SetSystem(L"nonexistent");
  EXPECT_EQ(m.GetFactor(L"mm"), 1.0);
  EXPECT_EQ(m.GetLabel(L"mm"), L"mm");
}

TEST(UnitsTable, SystemsAndDiagramUnits) {
  const ci::UnitsTable& t = ci::units_table();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t.at(L"SI").factors.size(), 5u);
  EXPECT_TRUE(t.at(L"SI").offsets.empty());
  EXPECT_EQ(t.at(L"US").factors.size(), 13u);
  EXPECT_EQ(t.at(L"US").offsets.size(), 1u);

  EXPECT_EQ(ci::diagram_unit_kg_per_m2(), L"kg/m\u00B2");
  EXPECT_EQ(ci::diagram_unit_kg_per_m3(), L"kg/m\u00B3");
  EXPECT_EQ(ci::diagram_unit_celsius(), L"\u00B0C");
  EXPECT_EQ(ci::diagram_unit_w_per_m2(), L"W/m\u00B2");
  EXPECT_EQ(ci::diagram_unit_pa(), L"Pa");
  // The diagram units reach the table's rows.
  ci::UnitsManager m;
  m.SetSystem(L"US");
  EXPECT_EQ(m.GetLabel(ci::diagram_unit_celsius()), L"\u00B0F");
  EXPECT_EQ(m.GetLabel(ci::diagram_unit_kg_per_m3()), L"lb/ft\u00B3");
  EXPECT_EQ(m.GetLabel(ci::diagram_unit_pa()), L"Pa");
}

// Lengths in metres become display texts; without a units manager they are
// millimetres, no longer metres labelled "mm".
TEST(DisplayUnits, FormatLength) {
  ci::UnitsManager si, us;
  si.SetSystem(L"SI");
  us.SetSystem(L"US");
  EXPECT_EQ(ci::format_length(1.25, nullptr), L"1250.00 mm");
  EXPECT_EQ(ci::format_length(1.25, &si), L"1250.00 mm");
  EXPECT_EQ(ci::format_length(1.25, &us), L"49.21 in.");
  EXPECT_EQ(ci::format_length(0.004, &si, L"cm", L"%.1f"), L"0.4 cm");
  EXPECT_EQ(ci::format_length(-0.0015, nullptr), L"-1.50 mm");
}

}  // namespace

// Number fields read typed values back in single precision: 3 mm is the float
// 0.003, not the double, and a US temperature loses its offset exactly.
TEST(UnitsManager, SinglePrecisionConversionsForNumberFields) {
  ci::UnitsManager si;
  si.SetSystem(L"SI");
  EXPECT_EQ(static_cast<double>(si.FromDisplay(3.0f, L"mm")), 0.0030000000260770321);
  EXPECT_EQ(si.ConvertToDisplay(0.002f, L"mm"), 0.002f * 1000.0f);
  EXPECT_EQ(si.FromDisplay(7.5f, L"no such unit"), 7.5f);
  ci::UnitsManager us;
  us.SetSystem(L"US");
  EXPECT_FLOAT_EQ(us.FromDisplay(68.0f, L"\u00B0C"), 20.0f);
  EXPECT_FLOAT_EQ(us.ConvertToDisplay(-40.0f, L"\u00B0C"), -40.0f);
}
