// Grid lines and labels of the curve editors' canvases, computed from the
// view: calendar ticks of a year of 365 days for time curves, quarter lines
// for material curves, and the rules that keep labels from overlapping.
// Labels are placed in window pixels (x from the left, y from the top).
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "widgets/curves/curve_view.h"
#include "widgets/curves/spline_key_editor.h"

namespace VexalmorinthapelWidgets {

// The vertical ticks of a visible time range [t0, t1) in seconds from
// 1 January: months when the span exceeds 30 days, days (the first of a
// month as "Fe. 1") above two days, else seconds, minutes or hours counted
// from the aligned start. No ticks when the span is 20 years or more.
struct CalendarTicks {
  std::vector<double> times;
  std::vector<std::wstring> labels;
  // The first tick's month plus, for day ticks, its day index: label j goes
  // on the top row when parity + j is even, so a day or month keeps its row
  // while the view pans.
  int parity = 0;
};
// `monthStarts`: the 13 month start times (the last the year length);
// `monthNames`: the 12 names, January first.
CalendarTicks calendar_ticks(float t0, float t1, const std::vector<double>& monthStarts,
                             const std::vector<std::wstring>& monthNames);

// Pixels between the bottom label row and the window's bottom edge.
inline constexpr int kBottomLabelRow = 16;
// Labels closer than this (or as close) to a placed one are left out.
inline constexpr int kLabelGap = 10;

// The value lines: each of `first` (the selected key's value, when there is
// one) then the three quarters of the visible value range, as grey lines
// across the view and "%.2f" labels on the left edge; a label within
// kLabelGap pixel rows of a placed one is left out.
void add_value_lines(const CurveView& view, const std::vector<double>& first, CurveFrame& frame);

// The material editor's vertical lines: `first` (the selected key's time)
// then the quarters of the visible time range, labelled "%.2f" on the top
// edge. A label is left out when a placed label starts at or right of its
// own start less kLabelGap and its text, `width` pixels wide, reaches it.
void add_time_quarter_lines(const CurveView& view, const std::vector<double>& first,
                            const std::function<int(const std::wstring&)>& width, CurveFrame& frame);

}  // namespace VexalmorinthapelWidgets
