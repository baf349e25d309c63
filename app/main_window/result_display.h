// The numbers the "Simulation" page shows beside the result view, without
// the toolkit: the unit a time is shown in, the gradient slider's threshold
// (snapped to the temperature step) and its text, and the time slider's
// mapping between positions, times and result steps. Ranges that are empty
// map to position 0 and step 0 instead of dividing by zero.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/parameter_map.h"

namespace ci {
class UnitsManager;
}

namespace Ombrelquasite {

// The factor by which a time in seconds is multiplied to be shown for a
// duration: "d" above 172800 s, "h" above 7200 s, "min" above 120 s, else
// "s" (strict comparisons). The unit's name goes to `unit` when given.
long double choose_time_unit(double duration, std::wstring* unit);
// The time in the unit of the duration, "%.4g " and the unit's name.
std::wstring format_time(double time, double duration);

// The gradient slider moved to `position` of [minimum, maximum]: the
// threshold (0 to 1) of the view. In the temperature views (modes 4, 5 and
// 13) and away from both ends it is snapped so that the temperature it
// stands for is a whole multiple of `step`; no snapping for a step or a
// temperature span within single-precision epsilon of 0.
float gradient_slider_threshold(int position, int minimum, int maximum, int mode, double minT, double maxT,
                                double step);

// The value a threshold stands for in a view with a value range (modes 4
// and 5: temperature "%.2f", mode 6: heat flux "%.3f"), in display units
// with their label; "-" for other modes.
std::wstring gradient_value_text(int mode, double threshold, double minT, double maxT, double minFlux,
                                 double maxFlux, const ci::UnitsManager* units);
// Whether a view mode carries a value range (4, 5, 6).
bool mode_has_value_range(int mode);
// Whether the window shows the threshold's value beside the legend: only
// strictly inside the range of a field that has one (at either end it is
// the end text the legend already shows; a uniform field has one value).
bool gradient_value_shown(double threshold, bool uniform);

// The time axis of a simulation: "dynamic_start_time" and
// "dynamic_end_time" of its map, in seconds; none without both keys.
struct TimeRange {
  double start = 0;
  double end = 0;
};
std::optional<TimeRange> simulation_time_range(const ci::ParameterMap& simulation);

struct SliderTime {
  double time = 0;  // seconds; 0 without a time range
  int step = 0;     // the result step to show, 0 to steps - 1
};
// The time slider at `position` of [minimum, maximum] over `steps` result
// steps; the last position shows the last step.
SliderTime slider_position_to_time(int position, int minimum, int maximum, int steps,
                                   const std::optional<TimeRange>& range);

struct SliderPlace {
  int position = 0;
  int step = 0;
};
// A time typed in the unit of the range's duration: where the slider goes
// and the step shown. Times before the start give position and step 0,
// times after the end the last position and step. None without a range.
std::optional<SliderPlace> time_to_slider_position(double shownTime, int minimum, int maximum, int steps,
                                                   const TimeRange& range);

// The setting "simulation_alpha_step_t" of the "gui" group: 0.1 when
// missing.
double temperature_step_setting(const ci::ParameterMap& settings);

// Every "name" of a descriptor list, its nested lists ("parameter_map", a
// list or one entry, and a grid's "grid_cols") included, replaced by
// label(name): the result labels of a project run in another language. A
// name read back from a file (a UTF-8 narrow text) stays one.
void relabel_descriptors(std::vector<ci::ParameterMap>& descriptors,
                         const std::function<std::wstring(const std::wstring&)>& label);
// The same for the texts a run wrote among its figures in its language:
// the simulation's month ("January", "January (worst)") and the month of
// each row of the monthly tables, in every simulation of `results`
// (nested maps and lists of maps).
void relabel_result_texts(ci::ParameterMap& results, const std::function<std::wstring(const std::wstring&)>& label);

}  // namespace Ombrelquasite
