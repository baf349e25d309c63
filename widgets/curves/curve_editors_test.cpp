// Covers the two curve editors on the key editor: the automatic time unit
// and what "Pos X" shows and takes in it, the first frame reporting the unit,
// value and temperature conversions through the units manager (°C, %, W/m²,
// W/mK) with the curve types that choose them, and the grids their frames
// carry (calendar labels that keep their row while panning, the material
// editor's quarters).
#include "widgets/curves/curve_editors.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace VexalmorinthapelWidgets {
namespace {

using Builder = SplineKeyEditor::Builder;

std::shared_ptr<ci::UnitsManager> units(const wchar_t* system) {
  auto u = std::make_shared<ci::UnitsManager>();
  u->SetSystem(system);
  return u;
}

Builder two_keys(double t0, double v0, double t1, double v1) {
  Builder b;
  b.AddPoint(t0, v0);
  b.AddPoint(t1, v1);
  return b;
}

class KeyFields : public SplineKeyEditorListener {
 public:
  void KeyControlsChanged(const KeyControls& c) override { shown.push_back(c); }
  std::vector<KeyControls> shown;
};

TEST(TimeCurveEditor, TimeUnitFollowsTheVisibleSpan) {
  TimeCurveEditor e;
  std::vector<std::wstring> told;
  e.SetTimeUnitCallback([&](const std::wstring& unit) { told.push_back(unit); });
  EXPECT_EQ(e.TimeFactor(), 0.0);
  EXPECT_EQ(e.ConvertTime(90, false), 90);  // read as factor 1 until the first frame
  const struct {
    float span;
    bool changed;
    const wchar_t* unit;
    double factor;
  } steps[] = {
      {60, true, L"s", 1},  // the first report always changes
      {119.99f, false, L"s", 1},          {120, true, L"min", 1.0 / 60},
      {7199, false, L"min", 1.0 / 60},    {7200, true, L"h", 1.0 / 3600},
      {172799, false, L"h", 1.0 / 3600},  {172800, true, L"d", 1.0 / 86400},
      {1e9f, false, L"d", 1.0 / 86400},   {1, true, L"s", 1},
  };
  for (const auto& s : steps) {
    const std::size_t before = told.size();
    EXPECT_EQ(e.OnTimeSpanChanged(s.span), s.changed) << s.span;
    EXPECT_EQ(e.TimeFactor(), s.factor) << s.span;
    if (s.changed) {
      ASSERT_EQ(told.size(), before + 1);
      EXPECT_EQ(told.back(), s.unit);
    } else {
      EXPECT_EQ(told.size(), before);
    }
  }
}

TEST(TimeCurveEditor, PosXShowsAndTakesTheTimeUnit) {
  TimeCurveEditor e;
  KeyFields fields;
  e.SetListener(&fields);
  std::wstring unit;
  e.SetTimeUnitCallback([&](const std::wstring& u) { unit = u; });
  e.SetWindowSize(400, 200);
  e.SetCurve(two_keys(0, 20, 36000, 30));  // fitted: 12.5 h visible
  e.Select(1);
  EXPECT_EQ(fields.shown.back().texts[0], L"36000.00");  // no frame yet: seconds
  const std::size_t before = fields.shown.size();
  e.Frame();
  EXPECT_EQ(unit, L"h");
  ASSERT_EQ(fields.shown.size(), before + 1);  // the first frame refreshed the fields
  EXPECT_EQ(fields.shown.back().texts[0], L"10.00");
  e.Frame();
  EXPECT_EQ(fields.shown.size(), before + 1);  // same unit: nothing to refresh

  e.SetField(KeyField::kPosX, L"2");
  EXPECT_DOUBLE_EQ(e.GetCurve().keys[1].time, 7200);
  e.ZoomIn();  // still hours
  e.View().scale_x = 1.0f / 100;  // 100 s visible
  e.Frame();
  EXPECT_EQ(unit, L"s");
  EXPECT_EQ(fields.shown.back().texts[0], L"7200.00");
}

TEST(TimeCurveEditor, CurveTypesChooseTheValueUnit) {
  const auto us = units(L"US");
  const struct {
    int type;
    const wchar_t* label;
    double stored, shown;
    bool climatic;
  } cases[] = {
      {kTemperatureCurve, L"\u00B0F", 20, 68, true},
      {kHumidityCurve, L"%", 0.5, 50, true},
      {kFlowRateCurve, L"Btu/(h*ft\u00B2)", 10, 3.172085646, false},
      {0, L"", 20, 20, true},  // unknown types convert nothing
      {4, L"", 20, 20, true},
  };
  for (const auto& c : cases) {
    TimeCurveEditor e;
    EXPECT_EQ(e.SetCurveType(c.type, us), c.label) << c.type;
    EXPECT_NEAR(e.ConvertValue(c.stored, false), c.shown, 1e-9) << c.type;
    EXPECT_NEAR(e.ConvertValue(c.shown, true), c.stored, 1e-9) << c.type;
    EXPECT_EQ(climatic_import_enabled(c.type), c.climatic) << c.type;
  }
  // Typed values are taken in the shown unit.
  TimeCurveEditor e;
  e.SetCurveType(kTemperatureCurve, us);
  e.SetCurve(two_keys(0, 20, 10, 30));
  e.Select(0);
  EXPECT_EQ(e.GetKeyControls().texts[1], L"68.00");
  e.SetField(KeyField::kPosY, L"50");
  EXPECT_DOUBLE_EQ(e.GetCurve().keys[0].value, 10);
  // In SI, temperatures show as stored and humidity in per cent.
  EXPECT_EQ(e.SetCurveType(kTemperatureCurve, units(L"SI")), L"\u00B0C");
  EXPECT_EQ(e.GetKeyControls().texts[1], L"10.00");
  // Without a units manager values pass unchanged.
  EXPECT_EQ(e.SetCurveType(kHumidityCurve, nullptr), L"%");
  EXPECT_EQ(e.ConvertValue(0.5, false), 0.5);
}

// Calendar labels alternate between the top and the bottom row by day, so
// panning by a day leaves every day's label on its row.
TEST(TimeCurveEditor, CalendarLabelsKeepTheirRowWhilePanning) {
  TimeCurveEditor e;
  e.SetWindowSize(1000, 200);
  e.View().scale_x = 1.0f / 864000;  // ten days
  e.View().offset_x = -31.5f * 86400;  // from noon of 27 January: no tick on the edge
  const auto rows = [&] {
    std::vector<std::pair<std::wstring, int>> r;
    for (const CurveLabel& l : e.Frame().labels)
      if (l.x != 0) r.push_back({l.text, l.y});  // value labels sit at x 0
    return r;
  };
  const auto before = rows();
  ASSERT_GE(before.size(), 9u);
  EXPECT_EQ(before[0], (std::pair<std::wstring, int>{L"27", 0}));
  EXPECT_EQ(before[1], (std::pair<std::wstring, int>{L"28", 184}));
  EXPECT_EQ(before[5], (std::pair<std::wstring, int>{L"Fe. 1", 184}));
  e.View().offset_x -= 86400.0f;
  const auto after = rows();
  EXPECT_EQ(after[0], (std::pair<std::wstring, int>{L"28", 184}));
  for (const auto& [text, y] : after)
    for (const auto& [text0, y0] : before)
      if (text == text0) {
        EXPECT_EQ(y, y0) << std::string(text.begin(), text.end());
      }

  // Over 20 years only the three value lines are left.
  e.View().scale_x = 1.0f / (25 * 31536000.0f);
  const CurveFrame far = e.Frame();
  EXPECT_EQ(far.grid.size(), 3u);
  EXPECT_EQ(far.labels.size(), 3u);
}

TEST(MaterialCurveEditor, ConvertsBothAxesAndDrawsQuarters) {
  const auto us = units(L"US");
  MaterialCurveEditor e;
  std::wstring temperature, conductivity;
  e.SetCurveType(1, us, temperature, conductivity);
  EXPECT_EQ(temperature, L"\u00B0F");
  EXPECT_EQ(conductivity, L"Btu/(h*ft*F)");
  EXPECT_NEAR(e.ConvertTime(20, false), 68, 1e-9);
  EXPECT_NEAR(e.ConvertValue(1, false), 0.577789317, 1e-12);
  e.SetCurve(two_keys(0, 0.5, 40, 0.6));
  e.Select(0);
  e.SetField(KeyField::kPosX, L"50");  // 50 F
  EXPECT_DOUBLE_EQ(e.GetCurve().keys[0].time, 10);
  e.SetField(KeyField::kPosY, L"0.577789317");
  EXPECT_NEAR(e.GetCurve().keys[0].value, 1, 1e-12);

  KeyFields fields;
  e.SetListener(&fields);
  e.Select(-1);
  fields.shown.clear();
  e.SetWindowSize(512, 256);
  e.ZoomExtents();
  const CurveFrame f = e.Frame();
  EXPECT_TRUE(fields.shown.empty());  // its time span never refreshes the fields
  EXPECT_EQ(f.grid.size(), 6u);
  EXPECT_EQ(f.labels.size(), 6u);
  // Grid labels are in stored units.
  EXPECT_EQ(f.labels[1].text, L"25.00");  // the middle of 10 .. 40 °C

  MaterialCurveEditor plain;
  plain.SetCurveType(2, us, temperature, conductivity);
  EXPECT_TRUE(temperature.empty() && conductivity.empty());
  EXPECT_EQ(plain.ConvertTime(20, false), 20);
  EXPECT_EQ(plain.ConvertValue(1, true), 1);
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
