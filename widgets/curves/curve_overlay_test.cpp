// Covers the grids behind the curves: calendar ticks by visible span (months
// running on past December, days with the month's first as "Fe. 1", clock
// units counted from the aligned start, none over 20 years), the 10-pixel
// rule of value labels and the material editor's quarter labels measured by
// their width.
#include "widgets/curves/curve_overlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/heat_conduction_2d/moisture.h"

namespace VexalmorinthapelWidgets {
namespace {

constexpr double kOverlayDay = 86400, kOverlayYear = 31536000;

CalendarTicks ticks(double t0, double t1) {
  std::vector<double> starts;
  std::vector<std::wstring> names;
  ci::heat_conduction_2d::month_start_times(starts);
  ci::heat_conduction_2d::month_names(names);
  return calendar_ticks(static_cast<float>(t0), static_cast<float>(t1), starts, names);
}

TEST(CalendarTicks, ByVisibleSpan) {
  struct Case {
    const char* what;
    double t0, t1;
    std::size_t count;
    int parity;
    std::vector<std::wstring> first;  // the first labels
    double first_time;
  } const cases[] = {
      {"ten days from 28 January", 27 * kOverlayDay, 37 * kOverlayDay, 10, 27,
       {L"28", L"29", L"30", L"31", L"Fe. 1", L"2", L"3"}, 27 * kOverlayDay},
      {"over the year's end", 363 * kOverlayDay, 368 * kOverlayDay, 5, 11 + 29, {L"30", L"31", L"Ja. 1", L"2", L"3"}, 363 * kOverlayDay},
      {"two years of months", 0, 2 * kOverlayYear, 24, 0, {L"January", L"February"}, 0},
      {"before 1 January: last year's December", -1e6, 2456000, 2, 11, {L"December", L"January"}, -31 * kOverlayDay},
      {"90 s from 30 s, counted from the minute", 30, 120, 120, 0, {L"0", L"1", L"2"}, 0},
      {"an hour of minutes", 3000, 6600, 110, 0, {L"0", L"1"}, 0},
      {"a day of hours, from the day's start", 90000, 176400, 25, 0, {L"0", L"1"}, kOverlayDay},
      {"25 years: nothing", 0, 25 * kOverlayYear, 0, 0, {}, 0},
  };
  for (const Case& c : cases) {
    const CalendarTicks t = ticks(c.t0, c.t1);
    ASSERT_EQ(t.times.size(), c.count) << c.what;
    ASSERT_EQ(t.labels.size(), c.count) << c.what;
    EXPECT_EQ(t.parity, c.parity) << c.what;
    for (std::size_t j = 0; j < c.first.size(); ++j) EXPECT_EQ(t.labels[j], c.first[j]) << c.what << " " << j;
    if (c.count) {
      EXPECT_DOUBLE_EQ(t.times.front(), c.first_time) << c.what;
    }
    for (std::size_t j = 1; j < t.times.size(); ++j) EXPECT_LT(t.times[j - 1], t.times[j]) << c.what;
  }
  // Months go on from December to January with the months' own lengths.
  const CalendarTicks months = ticks(0, 2 * kOverlayYear);
  EXPECT_EQ(months.labels[11], L"December");
  EXPECT_EQ(months.labels[12], L"January");
  EXPECT_DOUBLE_EQ(months.times[12], kOverlayYear);
  EXPECT_DOUBLE_EQ(months.times[2], 59 * kOverlayDay);
  // Seconds are not wrapped into the next minute.
  EXPECT_EQ(ticks(30, 120).labels[119], L"119");
  // Day ticks step a whole day each.
  const CalendarTicks days = ticks(27 * kOverlayDay, 37 * kOverlayDay);
  EXPECT_DOUBLE_EQ(days.times[4], 31 * kOverlayDay);
  EXPECT_EQ(days.labels.back(), L"6");
}

TEST(CalendarTicks, SpansThatCannotBeShown) {
  EXPECT_TRUE(ticks(0, std::numeric_limits<double>::infinity()).times.empty());
  EXPECT_TRUE(ticks(std::nan(""), 10).times.empty());
  // A window of seconds late in the year still ends (each step moves the tick).
  EXPECT_EQ(ticks(kOverlayYear - 100, kOverlayYear - 10).times.size(), 110u);  // from the minute's start
}

// Value labels sit on the left edge; one within 10 pixel rows of a label
// already placed (the selected key's first) is left out, 11 rows apart both show.
TEST(CurveOverlay, ValueLabelsKeepTenPixelsApart) {
  CurveView view;
  view.SetWindowSize(300, 512);  // scale 1: the quarters at rows 383, 255, 127
  struct Case {
    double selected;
    std::vector<CurveLabel> labels;
  } const cases[] = {
      {10.0 / 512, {{L"0.02", 0, 245}, {L"-0.25", 0, 383}, {L"0.25", 0, 127}}},
      {11.0 / 512, {{L"0.02", 0, 244}, {L"-0.25", 0, 383}, {L"0.00", 0, 255}, {L"0.25", 0, 127}}},
  };
  for (const Case& c : cases) {
    CurveFrame f;
    add_value_lines(view, {c.selected}, f);
    EXPECT_EQ(f.labels, c.labels) << c.selected;
    ASSERT_EQ(f.grid.size(), 4u);
    EXPECT_DOUBLE_EQ(f.grid[0].a.v, c.selected);
    EXPECT_DOUBLE_EQ(f.grid[0].a.t, -0.5);
    EXPECT_DOUBLE_EQ(f.grid[0].b.t, 0.5);
  }
  CurveFrame f;
  add_value_lines(view, {}, f);
  EXPECT_EQ(f.labels.size(), 3u);
}

// The quarter labels along the top give way to the selected key's label
// when it starts between 10 pixels left of them and the end of their text.
TEST(CurveOverlay, MaterialQuarterLabelsGiveWayToTheSelectedKey) {
  CurveView view;
  view.SetWindowSize(512, 300);  // quarters at columns 128, 256, 384
  const auto width = [](const std::wstring&) { return 35; };
  struct Case {
    int selected_px;
    bool middle_shown;
  } const cases[] = {{245, true}, {246, false}, {286, false}, {291, false}, {292, true}};
  for (const Case& c : cases) {
    CurveFrame f;
    add_time_quarter_lines(view, {c.selected_px / 512.0 - 0.5}, width, f);
    ASSERT_EQ(f.grid.size(), 4u);
    EXPECT_EQ(f.labels.front().x, c.selected_px);
    std::vector<int> xs;
    for (const CurveLabel& l : f.labels) xs.push_back(l.x);
    std::vector<int> expected{c.selected_px, 128};
    if (c.middle_shown) expected.push_back(256);
    expected.push_back(384);
    EXPECT_EQ(xs, expected) << c.selected_px;
    for (const CurveLabel& l : f.labels) EXPECT_EQ(l.y, 0);
  }
  CurveFrame f;
  add_time_quarter_lines(view, {}, width, f);
  ASSERT_EQ(f.labels.size(), 3u);
  EXPECT_EQ(f.labels[1].text, L"0.00");
  EXPECT_DOUBLE_EQ(f.grid[0].a.v, -0.5);
  EXPECT_DOUBLE_EQ(f.grid[0].b.v, 0.5);
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
