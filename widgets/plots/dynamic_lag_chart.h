// The chart of one periodic-response case of the dynamic-lag results: two
// sampled series over one period (temperatures and heat flows on ranges
// symmetric about zero, so zero is the middle line), hour lines, the peak
// of each series with its value and time, and a legend row per series.
// Drawn by the results control and into report pictures.
#pragma once

#include "engine/core/units.h"
#include "engine/heat_conduction_2d/dynamic_lag_results.h"
#include "widgets/plots/draw_sink.h"

namespace VexalmorinthapelWidgets {

// The four cases and their page names "Z11", "Z12", "Z21", "Z22".
inline constexpr int kDynamicLagCases = 4;
const char* dynamic_lag_case_name(int caseIndex);

// Fills `rect` white, then draws case `caseIndex` (0..3) with the current
// font (its point size fs is the unit of the text spacing). Only the
// background when the case does not exist, its series differ in length or
// have fewer than two samples, a quantity has no spread, or the period is
// not positive.
void draw_dynamic_lag_chart(DrawSink& sink, const DrawRect& rect, const ci::heat_conduction_2d::DynamicLagResults* results,
                            const ci::UnitsManager* units, int caseIndex);

// The marker of one extremum of a curve: value v (stored unit `unit`) at time
// t (s). Value rows are (y + h) - (u + c) x d x h; t spans the area's width
// over `periodLength`. A grey line from the left edge to the extremum and one
// down (or up) to the row of 0; the value in display units ("%.3G " and the
// unit's label) and the time in hours ("%.2f h"). A positive value has its
// time text above the row of 0, any other below. Nothing is drawn for a
// period that is not positive.
void DrawDynamicLagExtremum(DrawSink& sink, double t, double v, const DrawRect& area, double c, double d,
                            const std::wstring& unit, double periodLength, const ci::UnitsManager* units);

}  // namespace VexalmorinthapelWidgets
