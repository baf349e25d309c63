/*
 * Turns the visible range of a curve canvas into grid positions and label texts. calendar_ticks
 * finds the year and month holding the left edge and passes them to a helper chosen by the span,
 * which appends times and labels in pairs. The two line functions append to the caller's frame:
 * they draw a line for each position, then skip labels that collide with earlier ones, so the
 * order of positions decides which label survives.
 */
#include "widgets/curves/curve_overlay.h"

#include <cmath>

#include "engine/core/number_format.h"

namespace VexalmorinthapelWidgets {

namespace {

constexpr double kDay = 86400.0;
// Day ticks move to the next month a little before its start, so a tick
// that rounding puts a hair early still counts as the first.
constexpr double kMonthSlack = 864.0;

std::wstring int_text(long long v) { return std::to_wstring(v); }

void month_ticks(double year_start, int m, double t1, const std::vector<double>& starts,
                 const std::vector<std::wstring>& names, CalendarTicks& out) {
  // m runs on past 11 while tick accumulates month lengths; only the table lookups wrap.
  // December's length comes from starts[12], the year length.
  for (double tick = year_start + starts[m]; tick < t1;) {
    const int mm = m % 12;
    out.times.push_back(tick);
    out.labels.push_back(names[mm]);
    tick += starts[mm + 1] - starts[mm];
    ++m;
  }
}

void day_ticks(double t0, double t1, double year, double year_start, int m, const std::vector<double>& starts,
               const std::vector<std::wstring>& names, CalendarTicks& out) {
  // Whole days from the month's start to the left edge. With t0 on day 36 and February starting at
  // day 31, d is 5 and the first label is "6".
  long long d = static_cast<long long>((t0 - (year_start + starts[m])) / kDay);
  out.parity += static_cast<int>(d);
  for (double tick = year_start + starts[m] + d * kDay; tick < t1;) {
    std::wstring label = int_text(d + 1);
    if (d == 0) label = names[m].substr(0, 2) + L". " + label;
    out.times.push_back(tick);
    out.labels.push_back(label);
    tick += kDay;
    ++d;
    // tick and d already stand at the next day here, so resetting d makes the next round write "1"
    // with the month prefix.
    if (tick - year_start > starts[m + 1] - kMonthSlack) {
      d = 0;
      if (++m == 12) {
        m = 0;
        // starts counts from 1 January, so the base must move on with the wrap or the month-end
        // test would compare against the wrong year.
        year_start += year;
      }
    }
  }
}

void clock_ticks(double t0, double t1, double span, CalendarTicks& out) {
  double align = 86400.0, step = 3600.0;
  if (span <= 120.0) align = 60.0, step = 1.0;
  else if (span <= 7200.0) align = 3600.0, step = 60.0;
  long long k = 0;
  for (double tick = align * std::trunc(t0 / align); tick < t1; tick += step) {
    out.times.push_back(tick);
    out.labels.push_back(int_text(k++));
  }
}

}  // namespace

CalendarTicks calendar_ticks(float t0f, float t1f, const std::vector<double>& starts,
                             const std::vector<std::wstring>& names) {
  CalendarTicks out;
  // The helpers index starts up to 12 and names up to 11 unchecked.
  if (starts.size() != 13 || names.size() != 12) return out;
  const float spanf = t1f - t0f;
  const float yearf = static_cast<float>(starts[12]);
  // Also false for a NaN or infinite span.
  if (!(spanf / yearf < 20.0f)) return out;
  // Ticks are stepped in double: a second added to a float near a year's
  // end would not move it.
  const double t0 = t0f, t1 = t1f, span = spanf, year = starts[12];
  double year_start = year * std::trunc(t0 / year);
  double w = t0 - year_start;
  // trunc rounds toward zero, so a time before 1 January leaves a negative remainder; -1e6 becomes
  // 30536000 in the year before, which is December.
  if (w < 0) {
    w += year;
    year_start -= year;
  }
  int m = 0;
  while (m < 11 && starts[m + 1] <= w) ++m;
  out.parity = m;
  if (span > 30 * kDay) month_ticks(year_start, m, t1, starts, names, out);
  else if (span > 2 * kDay) day_ticks(t0, t1, year, year_start, m, starts, names, out);
  else clock_ticks(t0, t1, span, out);
  return out;
}

void add_value_lines(const CurveView& view, const std::vector<double>& first, CurveFrame& frame) {
  const double t0 = view.TimeLow(), t1 = view.TimeHigh();
  const double vlow = view.ValueLow(), vhigh = view.ValueHigh();
  std::vector<double> values = first;
  for (int k = 1; k <= 3; ++k) values.push_back(vlow + k * (vhigh - vlow) / 4);
  for (const double v : values) frame.grid.push_back({{t0, v}, {t1, v}});
  std::vector<int> placed;
  for (const double v : values) {
    const int y = view.CurveToScreen(0, v).y;
    bool near = false;
    for (const int p : placed) near = near || std::abs(p - y) <= kLabelGap;
    if (near) continue;
    placed.push_back(y);
    frame.labels.push_back({ci::format_number(v, L"%.2f"), 0, y});
  }
}

void add_time_quarter_lines(const CurveView& view, const std::vector<double>& first,
                            const std::function<int(const std::wstring&)>& width, CurveFrame& frame) {
  const double t0 = view.TimeLow(), t1 = view.TimeHigh();
  const double vlow = view.ValueLow(), vhigh = view.ValueHigh();
  std::vector<double> times = first;
  for (int k = 1; k <= 3; ++k) times.push_back(t0 + k * (t1 - t0) / 4);
  for (const double t : times) frame.grid.push_back({{t, vlow}, {t, vhigh}});
  std::set<int> placed;
  for (const double t : times) {
    const int px = view.CurveToScreen(t, 0).x;
    const std::wstring text = ci::format_number(t, L"%.2f");
    // The set is sorted, so this finds the leftmost placed label that could collide. At px 256
    // with text 35 wide, a label at 286 blocks (291 >= 286) but one at 292 does not.
    const auto next = placed.lower_bound(px - kLabelGap);
    if (next != placed.end() && px + (width ? width(text) : 0) >= *next) continue;
    placed.insert(px);
    frame.labels.push_back({text, px, 0});
  }
}

}  // namespace VexalmorinthapelWidgets
