// The dynamic-lag chart: symmetric ranges, hour lines, peaks and legends,
// and the inputs that must leave only the background.
#include "widgets/plots/dynamic_lag_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "widgets/plots/recording_draw_sink.h"

namespace vw = VexalmorinthapelWidgets;
using ci::heat_conduction_2d::DynamicLagResults;
using ci::heat_conduction_2d::DynamicLagSubResults;

namespace {

// n must be at least 2, because the step divides by n - 1; the end values are from and to.
std::vector<double> ramp(double from, double to, int n) {
  std::vector<double> v(n);
  for (int i = 0; i < n; ++i) v[i] = from + (to - from) * i / (n - 1);
  return v;
}

// Temperatures between 10 and 20 °C, flows between -5 and -1 W/m.
DynamicLagResults results(double period = 86400, int n = 25) {
  DynamicLagResults r;
  r.period_length = period;
  for (int c = 0; c < 4; ++c) {
    DynamicLagSubResults s;
    s.ex_t_samples = ramp(10, 20, n);
    s.in_t_samples = ramp(12, 18, n);
    s.in_qr_samples = ramp(-1, -4, n);
    s.ex_qr_samples = ramp(-2, -5, n);
    // The peaks are set apart from the samples: 21.456 exceeds the highest sample, 20, so a chart
    // that searched the samples would show another value.
    s.ex_t_max = 21.456;
    s.ex_t_max_time = 45000;
    s.in_t_max = 18;
    s.in_t_max_time = 3600;
    s.in_qr_max = -1;
    s.in_qr_max_time = 0;
    s.ex_qr_min = -5;
    s.ex_qr_min_time = 86400;
    r.sub_results.push_back(s);
  }
  return r;
}

const vw::DrawRect kRect{10, 10, 480, 380};  // plot area (10, 10, 480, 320), legend at y 340

// Font size 10 fixes the text spacing, and the null units manager leaves values in their stored
// units.
vw::RecordingDrawSink draw(const DynamicLagResults& r, int caseIndex) {
  vw::RecordingDrawSink sink(10);
  vw::draw_dynamic_lag_chart(sink, kRect, &r, nullptr, caseIndex);
  return sink;
}

// Keeps the drawing order. A curve precedes its legend stroke of the same colour, so element 0 is
// the curve when a series colour is asked for.
std::vector<vw::DrawCall> lines_of(const vw::RecordingDrawSink& s, vw::DrawColour colour) {
  std::vector<vw::DrawCall> out;
  for (const auto& c : s.calls)
    if ((c.kind == vw::DrawCall::kLines || c.kind == vw::DrawCall::kLine) && c.pen.colour == colour) out.push_back(c);
  return out;
}

}  // namespace

// The highest temperature, 20, sets the half-range, so the axis spans -20 to 20 although no sample
// is negative. The curve must then stay in the upper half.
TEST(DynamicLagChart, TemperaturesOnASymmetricRangeSitAboveTheZeroLine) {
  const auto sink = draw(results(), 0);
  // The middle line: 330 - 20 x (0.5 / 20) x 320 = 170, black, first line.
  const auto black = lines_of(sink, vw::stock::kBlack);
  ASSERT_FALSE(black.empty());
  EXPECT_EQ(black[0].points, (std::vector<vw::PixelPoint>{{10, 170}, {489, 170}}));
  const auto external = lines_of(sink, vw::stock::kBlue);
  ASSERT_FALSE(external.empty());
  ASSERT_EQ(external[0].kind, vw::DrawCall::kLines);
  const auto& pts = external[0].points;
  ASSERT_EQ(pts.size(), 25u);
  EXPECT_EQ(pts.front(), (vw::PixelPoint{10, 90})) << "10 °C: 330 - 30 / 40 x 320";
  EXPECT_EQ(pts.back(), (vw::PixelPoint{490, 10})) << "20 °C at the top edge";
  for (const auto& p : pts) EXPECT_LT(p.y, 170);
  EXPECT_TRUE(lines_of(sink, {255, 0, 255}).empty()) << "no flow in case 0";
}

// The flows reach -5, which gives the half-range 5. The minimum falls at the end of the period, so
// its marker is at the right edge, x = 10 + 480.
TEST(DynamicLagChart, FlowMinimumAtTheBottomWithItsTextsAboveAndBelow) {
  const auto sink = draw(results(), 2);  // internal temperature, external flow
  const auto cyan = lines_of(sink, {0, 255, 255});
  ASSERT_FALSE(cyan.empty());
  EXPECT_EQ(cyan[0].points.back().y, 330) << "-5 W/m of a half-range 5: the bottom edge";
  const auto* value = sink.FindText(L"-5 W/m");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->points[0], (vw::PixelPoint{10, 330 - 15})) << "(fs / 2) x 3 above the marker line";
  const auto* time = sink.FindText(L"24.00 h");
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->points[0], (vw::PixelPoint{490, 170 + 30})) << "below the middle line";
}

// The peak lies beyond the sampled range, so its row is above the plot: 330 - 331.648 is -1.648,
// truncated to -1. Its time, 45000 s, is 250 of 480 pixels along.
TEST(DynamicLagChart, PeakTextsUseThreeSignificantDigitsAndHours) {
  const auto sink = draw(results(), 0);
  const auto* value = sink.FindText(L"21.5 ");
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->text, L"21.5 °C");
  // 21.456 lies above the 20 °C top: 330 - 41.456 / 40 x 320, truncated.
  EXPECT_EQ(value->points[0], (vw::PixelPoint{10, static_cast<int>(330 - 41.456 / 40 * 320)}));
  const auto* time = sink.FindText(L"12.50 h");
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->points[0], (vw::PixelPoint{10 + 250, 170 - 30}));
}

// An hour line is due only when its start lies before the end of the period: 3600 s has hour 0
// alone, 5400 s also hour 1.
TEST(DynamicLagChart, HourLinesOverThePeriod) {
  struct Case {
    double period;
    std::vector<std::wstring> hours;
  };
  std::vector<std::wstring> day;
  for (int h = 0; h < 24; ++h) day.push_back(std::to_wstring(h));
  for (const Case& c : {Case{86400, day}, Case{3600, {L"0"}}, Case{5400, {L"0", L"1"}}}) {
    const auto sink = draw(results(c.period), 0);
    std::vector<std::wstring> hours;
    // Digits alone pick out the hour numbers; peak texts carry a unit or a decimal point, and
    // legends have letters.
    for (const auto& t : sink.Texts())
      if (!t.empty() && std::all_of(t.begin(), t.end(), ::iswdigit)) hours.push_back(t);
    EXPECT_EQ(hours, c.hours) << c.period;
    // Light grey counts the hour lines alone, since the peak markers use the darker stock grey.
    EXPECT_EQ(lines_of(sink, vw::stock::kLightGrey).size(), c.hours.size());
  }
}

// Legend rows start one font size below the legend area's top, y 340, and are two font sizes
// apart, giving 350 and 370. Two polylines are expected because markers, hour lines and legend
// strokes are single lines.
TEST(DynamicLagChart, CasesDrawTheirTwoSeriesWithLegendsInTableOrder) {
  struct Case {
    int index;
    const wchar_t* first;
    const wchar_t* second;
  };
  for (const Case& c : {Case{0, L"External environment temperature", L"Internal surface temperature"},
                        Case{1, L"External environment temperature", L"Internal heat flow rate"},
                        Case{2, L"Internal surface temperature", L"External heat flow rate"},
                        Case{3, L"Internal heat flow rate", L"External heat flow rate"}}) {
    const auto sink = draw(results(), c.index);
    const auto* first = sink.FindText(c.first);
    const auto* second = sink.FindText(c.second);
    ASSERT_TRUE(first && second) << c.index;
    EXPECT_EQ(first->points[0].y, 350);
    EXPECT_EQ(second->points[0].y, 370);
    EXPECT_EQ(sink.Of(vw::DrawCall::kLines).size(), 2u);
  }
  EXPECT_STREQ(vw::dynamic_lag_case_name(3), "Z22");
}

// Bad input must still paint the background, so one rectangle is expected and nothing after it.
// The inputs fail at different checks: the case index, the sample counts, the period and the
// spread.
TEST(DynamicLagChart, UndrawableInputsLeaveOnlyTheBackground) {
  auto unequal = results();
  unequal.sub_results[0].in_qr_samples.pop_back();
  // Made with two samples because ramp divides by n - 1, then cut down to a single value.
  auto single = results(86400, 2);
  for (auto& s : single.sub_results) {
    s.ex_t_samples = s.in_t_samples = s.in_qr_samples = s.ex_qr_samples = {1.0};
  }
  // Both flow series need the same constant, as their spread is taken together; the temperatures
  // still vary, so the flow check alone refuses.
  auto flat = results();
  flat.sub_results[0].in_qr_samples.assign(25, 2.0);
  flat.sub_results[0].ex_qr_samples.assign(25, 2.0);
  struct Case {
    const char* what;
    DynamicLagResults r;
    int index;
  };
  const Case cases[] = {{"lengths differ", unequal, 0}, {"one sample", single, 0}, {"no flow spread", flat, 0},
                        {"period 0", results(0), 0},    {"negative period", results(-3600), 0},
                        {"case 4", results(), 4},        {"case -1", results(), -1}};
  for (const Case& c : cases) {
    const auto sink = draw(c.r, c.index);
    ASSERT_EQ(sink.calls.size(), 1u) << c.what;
    EXPECT_EQ(sink.calls[0].rect, kRect) << c.what;
    EXPECT_EQ(sink.calls[0].brush, vw::solid_brush(vw::stock::kWhite));
  }
  vw::RecordingDrawSink none;
  vw::draw_dynamic_lag_chart(none, kRect, nullptr, nullptr, 0);
  EXPECT_EQ(none.calls.size(), 1u);
}

namespace {

// Area (10, 20, 360 x 200); value axis offset 30, scale 1/60: row(u) =
// 220 - (u + 30) * 200 / 60, so row(0) = 120.
struct ExtremumCase {
  const char* what;
  double t, v;
  int xt, yv;
  int valueY, timeY;  // font size 10
};

// The row of 15 is 220 - 45 x 200 / 60 = 70; the row of -30 is 220, the bottom edge. Zero takes
// the branch for values not above zero, so its value text is raised and its time text lowered.
TEST(DynamicLagExtremum, LinesAndTextPlacement) {
  const vw::DrawRect area{10, 20, 360, 200};
  const ExtremumCase cases[] = {
      {"positive mid-period", 5400, 15, 10 + 22, 70, 70, 120 - 30},
      {"zero counts as negative", 0, 0, 10, 120, 120 - 15, 120 + 30},
      {"negative at the period's end", 86400, -30, 370, 220, 220 - 15, 120 + 30},
  };
  for (const ExtremumCase& c : cases) {
    vw::RecordingDrawSink sink(10);
    vw::DrawDynamicLagExtremum(sink, c.t, c.v, area, 30, 1.0 / 60, L"W/m", 86400, nullptr);
    const auto lines = sink.Of(vw::DrawCall::kLine);
    ASSERT_EQ(lines.size(), 2u) << c.what;
    EXPECT_EQ(lines[0].points, (std::vector<vw::PixelPoint>{{10, c.yv}, {c.xt, c.yv}})) << c.what;
    EXPECT_EQ(lines[1].points, (std::vector<vw::PixelPoint>{{c.xt, c.yv}, {c.xt, 120}})) << c.what;
    const auto texts = sink.Of(vw::DrawCall::kText);
    ASSERT_EQ(texts.size(), 2u) << c.what;
    EXPECT_EQ(texts[0].points[0], (vw::PixelPoint{10, c.valueY})) << c.what;
    EXPECT_EQ(texts[1].points[0], (vw::PixelPoint{c.xt, c.timeY})) << c.what;
  }
}

TEST(DynamicLagExtremum, TextsInHoursAndDisplayUnits) {
  const vw::DrawRect area{0, 0, 100, 100};
  ci::UnitsManager us;
  us.SetSystem(L"US");
  struct Case {
    double t, v;
    const ci::UnitsManager* units;
    std::wstring value, time;
  };
  const Case cases[] = {
      {5400, 21.456, nullptr, L"21.5 °C", L"1.50 h"},
      {5400, 21.456, &us, L"70.6 " + us.GetLabel(L"°C"), L"1.50 h"},
      {86400, -1234.5, nullptr, L"-1.23E+03 °C", L"24.00 h"},
  };
  for (const Case& c : cases) {
    vw::RecordingDrawSink sink(10);
    vw::DrawDynamicLagExtremum(sink, c.t, c.v, area, 50, 0.01, L"°C", 86400, c.units);
    EXPECT_EQ(sink.Texts(), (std::vector<std::wstring>{c.value, c.time}));
  }
}

// NaN is refused as well, because the check asks for a period above zero and a NaN comparison is
// false.
TEST(DynamicLagExtremum, NoMarkerWithoutAPositivePeriod) {
  for (double period : {0.0, -3600.0, std::nan("")}) {
    vw::RecordingDrawSink sink(10);
    vw::DrawDynamicLagExtremum(sink, 100, 5, {0, 0, 100, 100}, 10, 0.05, L"°C", period, nullptr);
    EXPECT_TRUE(sink.calls.empty()) << period;
  }
}

}  // namespace
