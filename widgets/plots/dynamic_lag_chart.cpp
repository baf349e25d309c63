/*
 * Draws one case of the dynamic-lag results onto a DrawSink. The white background comes first;
 * make_frame then checks the samples and derives the plot and legend areas, the half-ranges and
 * the factors, and a refusal there ends the drawing. The zero line, the hour lines and the two
 * series follow, so the curves lie over the grid. Pen changes persist in the sink from one helper
 * to the next, which is why a helper sets its own pen before drawing lines.
 */
#include "widgets/plots/dynamic_lag_chart.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/number_format.h"
#include "engine/core/translate.h"
#include "widgets/plots/plot_units.h"

namespace VexalmorinthapelWidgets {

namespace {

using ci::heat_conduction_2d::DynamicLagSubResults;

// Ties a curve's colour and legend to the result fields it reads, through pointers to members, so
// one drawing routine serves temperatures and flows. The peak is read from the results, not
// searched in the samples, and may therefore lie outside their range.
struct Series {
  DrawColour colour;
  const char* legend;
  std::vector<double> DynamicLagSubResults::*samples;
  double DynamicLagSubResults::*peak;
  double DynamicLagSubResults::*peakTime;
  bool temperature;
};

const Series kExternalTemperature{{0, 0, 255}, "External environment temperature", &DynamicLagSubResults::ex_t_samples,
                                  &DynamicLagSubResults::ex_t_max, &DynamicLagSubResults::ex_t_max_time, true};
const Series kInternalTemperature{{255, 0, 0}, "Internal surface temperature", &DynamicLagSubResults::in_t_samples,
                                  &DynamicLagSubResults::in_t_max, &DynamicLagSubResults::in_t_max_time, true};
const Series kInternalFlow{{255, 0, 255}, "Internal heat flow rate", &DynamicLagSubResults::in_qr_samples,
                           &DynamicLagSubResults::in_qr_max, &DynamicLagSubResults::in_qr_max_time, false};
const Series kExternalFlow{{0, 255, 255}, "External heat flow rate", &DynamicLagSubResults::ex_qr_samples,
                           &DynamicLagSubResults::ex_qr_min, &DynamicLagSubResults::ex_qr_min_time, false};

// The first index is the case, the second the legend row, which is also the drawing order: the
// second curve is drawn over the first.
const Series* const kCaseSeries[kDynamicLagCases][2] = {{&kExternalTemperature, &kInternalTemperature},
                                                        {&kExternalTemperature, &kInternalFlow},
                                                        {&kInternalTemperature, &kExternalFlow},
                                                        {&kInternalFlow, &kExternalFlow}};

// The chart's frame: areas, the symmetric half-ranges and their factors.
struct ChartFrame {
  DrawRect plot, legend;
  double period = 0;
  double rangeT = 0, kT = 0, rangeQ = 0, kQ = 0;
  int fs = 0, middle = 0;

  double Range(bool temperature) const { return temperature ? rangeT : rangeQ; }
  double Factor(bool temperature) const { return temperature ? kT : kQ; }
  // With the factor 0.5 / range, v = range gives the top edge, 0 the middle and -range the bottom
  // edge, plot.y + plot.height.
  int PixelY(double v, bool temperature) const {
    return to_pixel((plot.y + plot.height) - (v + Range(temperature)) * Factor(temperature) * plot.height);
  }
  int PixelX(double t) const { return to_pixel(t / period * plot.width + plot.x); }
};

// A NaN sample leaves both bounds alone, because its comparisons are false.
void extend(const std::vector<double>& v, double& lo, double& hi) {
  for (double x : v) {
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
}

// False when the case cannot be drawn.
bool make_frame(const DrawRect& rect, const ci::heat_conduction_2d::DynamicLagResults& results,
                const DynamicLagSubResults& sub, int fs, ChartFrame& f) {
  // Two samples are the least that draw_series can space, since it divides by n - 1.
  const std::size_t n = sub.in_t_samples.size();
  if (n < 2 || sub.ex_t_samples.size() != n || sub.in_qr_samples.size() != n || sub.ex_qr_samples.size() != n)
    return false;
  if (!(results.period_length > 0)) return false;
  double tMin = std::numeric_limits<double>::infinity(), tMax = -tMin, qMin = tMin, qMax = -tMin;
  extend(sub.in_t_samples, tMin, tMax);
  extend(sub.ex_t_samples, tMin, tMax);
  extend(sub.in_qr_samples, qMin, qMax);
  extend(sub.ex_qr_samples, qMin, qMax);
  const double eps = std::numeric_limits<double>::epsilon();
  // The negated tests also refuse NaN. A spread above zero means that the maximum is positive or
  // the minimum negative, so both half-ranges are positive and can be divided by below.
  if (!(tMax - tMin >= eps) || !(qMax - qMin >= eps)) return false;
  f.fs = fs;
  f.period = results.period_length;
  f.rangeT = std::max(tMax, -tMin);
  f.rangeQ = std::max(qMax, -qMin);
  f.kT = 0.5 / f.rangeT;
  f.kQ = 0.5 / f.rangeQ;
  // Six font sizes are kept below the plot: with height 380 and fs 10 the plot is 320 high and the
  // legend starts 330 below rect.y.
  f.plot = {rect.x, rect.y, rect.width, rect.height - 6 * fs};
  f.legend = {rect.x, rect.y + (rect.height - 6 * fs) + fs, rect.width, rect.height};
  f.middle = static_cast<int>((f.plot.y + f.plot.height) - f.rangeT * f.kT * f.plot.height);
  return true;
}

void draw_hour_lines(DrawSink& sink, const ChartFrame& f) {
  sink.SetPen(solid_pen(stock::kLightGrey));
  // The end of the period gets no line: 86400 s gives hours 0 to 23, 5400 s gives 0 and 1.
  for (int k = 0; 3600.0 * k < f.period; ++k) {
    const int X = f.PixelX(3600.0 * k);
    sink.DrawLine(X, f.plot.y, X, f.plot.y + f.plot.height - 1);
    sink.DrawText(ci::format_integer(k, L"%i"), X, f.middle);
  }
}

void draw_peak(DrawSink& sink, const ChartFrame& f, const Series& s, const DynamicLagSubResults& sub,
               const ci::UnitsManager* units) {
  const std::wstring unit = s.temperature ? ci::translate(L"°C") : std::wstring(L"W/m");
  DrawDynamicLagExtremum(sink, sub.*s.peakTime, sub.*s.peak, f.plot, f.Range(s.temperature), f.Factor(s.temperature),
                         unit, f.period, units);
}

void draw_series(DrawSink& sink, const ChartFrame& f, const Series& s, const DynamicLagSubResults& sub,
                 const ci::UnitsManager* units, int row) {
  const DrawPen pen = solid_pen(s.colour);
  sink.SetPen(pen);
  const std::vector<double>& samples = sub.*s.samples;
  const std::size_t n = samples.size();
  std::vector<PixelPoint> points(n);
  for (std::size_t k = 0; k < n; ++k) {
    // Spreads the samples evenly from the left edge to plot.x + plot.width: 25 samples over 480
    // pixels lie 20 apart.
    points[k] = {static_cast<int>(static_cast<double>(k) * f.plot.width / static_cast<double>(n - 1) + f.plot.x),
                 f.PixelY(samples[k], s.temperature)};
  }
  sink.DrawLines(points);
  draw_peak(sink, f, s, sub, units);

  const std::wstring legend = ci::translate(s.legend);
  const int tw = sink.MeasureText(legend).first;
  const int xt = (f.legend.x + (f.legend.x + f.legend.width - 1)) / 2 - tw / 2;
  const int V = f.legend.y + f.fs + row * 2 * f.fs;
  // draw_peak has left the grey marker pen in the sink, so the curve's pen is set again for the
  // legend stroke.
  sink.SetPen(pen);
  sink.DrawLine(xt - 4 * f.fs, V + f.fs / 2, xt - f.fs, V + f.fs / 2);
  sink.DrawText(legend, xt, V);
}

}  // namespace

const char* dynamic_lag_case_name(int caseIndex) {
  static const char* const names[kDynamicLagCases] = {"Z11", "Z12", "Z21", "Z22"};
  return caseIndex >= 0 && caseIndex < kDynamicLagCases ? names[caseIndex] : "";
}

void draw_dynamic_lag_chart(DrawSink& sink, const DrawRect& rect, const ci::heat_conduction_2d::DynamicLagResults* results,
                            const ci::UnitsManager* units, int caseIndex) {
  sink.SetBrush(solid_brush(stock::kWhite));
  sink.DrawRectangle(rect);
  if (!results || caseIndex < 0 || caseIndex >= kDynamicLagCases ||
      caseIndex >= static_cast<int>(results->sub_results.size()))
    return;
  const DynamicLagSubResults& sub = results->sub_results[static_cast<std::size_t>(caseIndex)];
  ChartFrame f;
  if (!make_frame(rect, *results, sub, sink.GetFontSize(), f)) return;

  sink.SetPen(solid_pen(stock::kBlack));
  sink.DrawLine(f.plot.x, f.middle, f.plot.x + f.plot.width - 1, f.middle);
  draw_hour_lines(sink, f);
  for (int row = 0; row < 2; ++row) draw_series(sink, f, *kCaseSeries[caseIndex][row], sub, units, row);
}

void DrawDynamicLagExtremum(DrawSink& sink, double t, double v, const DrawRect& area, double c, double d,
                            const std::wstring& unit, double periodLength, const ci::UnitsManager* units) {
  if (!(periodLength > 0)) return;
  const auto row = [&](double u) { return to_pixel((area.y + area.height) - (u + c) * d * area.height); };
  const int base = row(0.0), yv = row(v);
  // The offset is truncated before area.x is added: t = 5400 of 86400 over width 360 gives 22.5,
  // hence 22 pixels.
  const int xt = area.x + to_pixel(t / periodLength * area.width);
  sink.SetPen(solid_pen(stock::kGrey));
  sink.DrawLine(area.x, yv, xt, yv);
  sink.DrawLine(xt, yv, xt, base);
  const std::wstring value =
      ci::format_number(chart_display_value(units, v, unit), L"%.3G ") + display_unit_label(units, unit);
  const int fs = sink.GetFontSize();
  const bool above = v > 0;
  // The text's top is at the marker line for a positive value; otherwise it is raised, by 15
  // pixels at font size 10.
  sink.DrawText(value, area.x, above ? yv : yv - (fs / 2) * 3);
  sink.DrawText(ci::format_number(t / 3600.0, L"%.2f h"), xt, above ? base - 3 * fs : base + 3 * fs);
}

}  // namespace VexalmorinthapelWidgets
