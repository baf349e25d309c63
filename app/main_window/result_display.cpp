/*
 * Arithmetic and text rewriting behind the result view, with no state kept between calls. Both
 * directions of the time slider reduce their input to a fraction of the axis and pass it to
 * step_at, so equal fractions show the same step. choose_time_unit serves showing a time and
 * reading a typed one, which keeps both in the same unit. The relabel functions change their
 * argument in place and recurse through nested maps and lists.
 */
#include "app/main_window/result_display.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/number_format.h"
#include "engine/core/text_codec.h"
#include "engine/core/units.h"

namespace Ombrelquasite {

long double choose_time_unit(double duration, std::wstring* unit) {
  struct Unit {
    double above;
    const wchar_t* name;
    long double factor;
  };
  // Largest limit first, because the loop takes the first one exceeded: 7200 s is still "min" (120
  // min), 7201 s is "h".
  static constexpr Unit kUnits[] = {
      {172800.0, L"d", 1.0L / 86400}, {7200.0, L"h", 1.0L / 3600}, {120.0, L"min", 1.0L / 60}};
  for (const Unit& u : kUnits)
    if (duration > u.above) {
      if (unit) *unit = u.name;
      return u.factor;
    }
  if (unit) *unit = L"s";
  return 1.0L;
}

std::wstring format_time(double time, double duration) {
  std::wstring unit;
  // The unit follows the duration and not the time, so all times of one axis share it: 5400 s of a
  // 90000 s run reads "1.5 h", not "90 min".
  const long double factor = choose_time_unit(duration, &unit);
  return ci::format_number(static_cast<double>(time * factor), L"%.4g ") + unit;
}

bool mode_has_value_range(int mode) { return mode >= 4 && mode <= 6; }

bool gradient_value_shown(double threshold, bool uniform) { return !uniform && threshold > 0.0 && threshold < 1.0; }

float gradient_slider_threshold(int position, int minimum, int maximum, int mode, double minT, double maxT,
                                double step) {
  if (maximum <= minimum) return 0.0f;
  float p = static_cast<float>(position) / static_cast<float>(maximum - minimum);
  const bool temperatureView = mode == 4 || mode == 5 || mode == 13;
  const bool atAnEnd = position == minimum || position == maximum;
  // A step of 0 at either end makes the test below skip the snapping, which could otherwise pull
  // the threshold off the end.
  const float s = temperatureView && !atAnEnd ? static_cast<float>(step) : 0.0f;
  const float r = static_cast<float>(maxT - minT);
  // Also keeps the divisions by r and u below away from zero.
  if (s > FLT_EPSILON && r > FLT_EPSILON) {
    const float u = s / r;
    const float l = static_cast<float>(minT) / r;
    const float o = std::trunc(l / u);
    const float v = std::trunc(p / u);
    // Both the minimum and the offset are cut to whole steps. With minT 2.25, maxT 10.25, step 0.5
    // and p 0.3: u = 0.0625, l = 0.28125, o = 4, v = 4, so p = 0.21875, which stands for 2.25 + 8
    // * 0.21875 = 4.0 instead of 4.65.
    p = u * o - l + u * v;
  }
  return p;
}

std::wstring gradient_value_text(int mode, double threshold, double minT, double maxT, double minFlux,
                                 double maxFlux, const ci::UnitsManager* units) {
  if (!mode_has_value_range(mode)) return L"-";
  const bool flux = mode == 6;
  const double lo = flux ? minFlux : minT;
  const double hi = flux ? maxFlux : maxT;
  // The value is interpolated in the base unit and converted afterwards; the label comes from the
  // conversion, so number and unit belong together.
  const ci::DisplayValue shown = ci::to_display_unit(lo + threshold * (hi - lo), flux ? L"W/m\u00B2" : L"\u00B0C", units);
  return ci::format_number(shown.value, flux ? L"%.3f" : L"%.2f") + L" " + shown.label;
}

std::optional<TimeRange> simulation_time_range(const ci::ParameterMap& simulation) {
  TimeRange r;
  if (!ci::get_parameter("dynamic_start_time", simulation, r.start) ||
      !ci::get_parameter("dynamic_end_time", simulation, r.end))
    return std::nullopt;
  return r;
}

namespace {

// The step of a fraction of the time axis: clamped to the steps there are.
int step_at(float f, int steps) {
  // Must come before the clamp, whose upper bound would be -1, below its lower bound, without
  // steps.
  if (steps <= 0) return 0;
  const int step = static_cast<int>(static_cast<float>(steps) * f);
  // With 10 steps a fraction of 0.25 gives step 2, and 1.0 gives 10, which is cut to 9.
  return std::clamp(step, 0, steps - 1);
}

}  // namespace

SliderTime slider_position_to_time(int position, int minimum, int maximum, int steps,
                                   const std::optional<TimeRange>& range) {
  const float f = maximum > minimum ? static_cast<float>(position) / static_cast<float>(maximum - minimum) : 0.0f;
  SliderTime out;
  out.step = step_at(f, steps);
  if (range) out.time = range->start + (range->end - range->start) * f;
  return out;
}

std::optional<SliderPlace> time_to_slider_position(double shownTime, int minimum, int maximum, int steps,
                                                   const TimeRange& range) {
  const double duration = range.end - range.start;
  // Written as a negation so that a NaN duration leaves here too. The answer is a place at 0, not
  // an empty optional.
  if (!(duration > 0)) return SliderPlace{};
  // Dividing undoes the factor of format_time: 1.5 typed for a range of 0 to 10800 s is 5400 s, a
  // fraction of 0.5.
  const double seconds = static_cast<double>(shownTime / choose_time_unit(duration, nullptr));
  const float f = std::clamp(static_cast<float>((seconds - range.start) / duration), 0.0f, 1.0f);
  SliderPlace out;
  out.step = step_at(f, steps);
  out.position = static_cast<int>(f * static_cast<float>(std::max(0, maximum - minimum)));
  return out;
}

double temperature_step_setting(const ci::ParameterMap& settings) {
  double step = 0.1;
  if (const ci::ParameterMap* gui = ci::find_parameter_map("gui", settings))
    ci::get_parameter("simulation_alpha_step_t", *gui, step);
  return step;
}

namespace {

void relabel_entry(ci::ParameterMap& entry, const std::function<std::wstring(const std::wstring&)>& label) {
  // A list read back from a file holds its names as UTF-8 narrow texts.
  std::wstring* name = nullptr;
  std::string* narrow = nullptr;
  // The value holds one type, so at most one of the two lookups matches, and the pointer lets the
  // name be replaced where it stands.
  if (ci::get_parameter_ptr("name", entry, name)) *name = label(*name);
  if (ci::get_parameter_ptr("name", entry, narrow)) *narrow = ci::wide_to_utf8(label(ci::utf8_to_wide(*narrow)));
  for (const char* key : {"parameter_map", "grid_cols"}) {
    std::vector<ci::ParameterMap>* list = nullptr;
    ci::ParameterMap* one = nullptr;
    if (ci::get_parameter_ptr(key, entry, list)) relabel_descriptors(*list, label);
    if (ci::get_parameter_ptr(key, entry, one)) relabel_entry(*one, label);
  }
}

// "January (worst)": the month and the word in brackets each.
std::wstring relabel_month(const std::wstring& text, const std::function<std::wstring(const std::wstring&)>& label) {
  const std::size_t open = text.find(L" (");
  // The search comes first: an empty text has no " (" and never reaches back().
  if (open == std::wstring::npos || text.back() != L')') return label(text);
  // In "January (worst)" `open` is 7 and the size 15, so the word starts at 9 and has 15 - 7 - 3 =
  // 5 characters.
  return label(text.substr(0, open)) + L" (" + label(text.substr(open + 2, text.size() - open - 3)) + L")";
}

}  // namespace

void relabel_result_texts(ci::ParameterMap& results, const std::function<std::wstring(const std::wstring&)>& label) {
  for (auto& [key, value] : results) {
    if (key == "simulation_time_readable" || key == "month") {
      // The pointer form of any_cast gives null for another type instead of throwing, so each cast
      // doubles as the type test.
      if (auto* wide = boost::any_cast<std::wstring>(&value)) *wide = relabel_month(*wide, label);
      if (auto* narrow = boost::any_cast<std::string>(&value))
        *narrow = ci::wide_to_utf8(relabel_month(ci::utf8_to_wide(*narrow), label));
    } else if (auto* map = boost::any_cast<ci::ParameterMap>(&value)) {
      relabel_result_texts(*map, label);
    } else if (auto* list = boost::any_cast<std::vector<ci::ParameterMap>>(&value)) {
      for (ci::ParameterMap& m : *list) relabel_result_texts(m, label);
    } else if (auto* anys = boost::any_cast<std::vector<boost::any>>(&value)) {
      // Elements that are not maps stay as they are.
      for (boost::any& a : *anys)
        if (auto* m = boost::any_cast<ci::ParameterMap>(&a)) relabel_result_texts(*m, label);
    }
  }
}

void relabel_descriptors(std::vector<ci::ParameterMap>& descriptors,
                         const std::function<std::wstring(const std::wstring&)>& label) {
  for (ci::ParameterMap& entry : descriptors) relabel_entry(entry, label);
}

}  // namespace Ombrelquasite
