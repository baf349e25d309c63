/*
 * Turns stored periodic-response results into display values and describes how to show them.
 * FillParameterMap writes the values, converting radians and seconds to hours and J to kJ, while
 * the descriptor list supplies labels, units and formats. The two meet only through key strings: a
 * descriptor's "bind" has to match the key written, in the top-level map or the nested "advanced"
 * one.
 */
#include "engine/core/archive/portable_archives.h"  // first: export code is made for these
#include "engine/heat_conduction_2d/dynamic_lag_results.h"

#include <cfloat>
#include <cmath>
#include <string>

#include "engine/core/translate.h"

BOOST_CLASS_EXPORT_IMPLEMENT(ci::heat_conduction_2d::DynamicLagResults)

namespace ci::heat_conduction_2d {

namespace {

// 2 pi as the single-precision constant the displayed hours have always
// been computed with: pi/2 shows as 5.99999983 h, not 6.
constexpr double kTwoPiSingle = 6.2831854820251465;

// A full turn counts as 24 h whatever period_length holds, and nothing is wrapped: -pi/2 gives
// about -6 h.
double argument_hours(double radians) { return radians / kTwoPiSingle * 24.0; }

ParameterMap entry(const char* bind, const std::wstring& name, const std::wstring& unit) {
  // Strings are wrapped explicitly because values are read back by exact type: a bare literal
  // would not be held as a std::string.
  ParameterMap d{{"bind", std::string(bind)},
                 {"type", std::string("double")},
                 {"default", 0.0},
                 {"read_only", true},
                 {"format", std::wstring(L"%.4f")},
                 {"name", name}};
  if (!unit.empty()) d["unit"] = unit;
  return d;
}

std::vector<ParameterMap> build_descriptors() {
  std::vector<ParameterMap> advanced;
  const char* quantities[] = {"z_11", "z_12", "z_21", "z_22", "y_11", "y_22"};
  const wchar_t* labels[] = {L"Z11", L"Z12", L"Z21", L"Z22", L"Y11", L"Y22"};
  // Each pass adds two entries, so quantity i sits at 2i and 2i + 1: arg(Z12), with i = 1, is
  // entry 3, and k_1 and k_2 follow at 12 and 13.
  for (int i = 0; i < 6; ++i) {
    const std::string q = quantities[i];
    const std::wstring label = labels[i];
    advanced.push_back(entry((q + "_mod").c_str(), L"|" + label + L"|", L""));
    advanced.push_back(entry((q + "_arg").c_str(), L"arg(" + label + L")", L"h"));
  }
  advanced.push_back(entry("k_1", translate("κ1"), translate("kJ/m²K")));
  advanced.push_back(entry("k_2", translate("κ2"), translate("kJ/m²K")));

  std::vector<ParameterMap> list;
  list.push_back(entry("lag", translate("Thermal lag"), L"h"));
  list.push_back(entry("attenuation", translate("Thermal attenuation"), L"%"));
  list.push_back(entry("dynamic_u_modulus", translate("Dynamic U modulus"), translate("W/m²K")));
  list.push_back(entry("dynamic_u_time_shift", translate("Dynamic U time shift"), L"h"));
  list.push_back(entry("u_attenuation", translate("U attenuation (f)"), L"%"));
  // The binds inside the nested list are keys of the map stored under "advanced", not of the outer
  // one.
  list.push_back(ParameterMap{{"bind", std::string("advanced")},
                              {"type", std::string("parameter_map")},
                              {"__descriptor_name__", std::string("__advanced__")},
                              {"control_type", std::string("just_button")},
                              {"parameter_map_style", std::string("popup")},
                              {"name", translate("Advanced results")},
                              {"parameter_map", advanced}});
  return list;
}

}  // namespace

void DynamicLagResults::FillParameterMap(ParameterMap& map) const {
  double lag = 0.0, attenuation = 0.0;
  if (!sub_results.empty()) {
    const DynamicLagSubResults& first = sub_results.front();
    lag = argument_hours(first.z_argument);
    // The guard leaves attenuation at 0 for a modulus near zero, and for NaN, which fails the
    // comparison; a modulus of 0.5 gives 2.
    if (std::abs(first.z_modulus) > DBL_EPSILON) attenuation = 1.0 / first.z_modulus;
  }
  set_parameter("lag", map, lag);
  set_parameter("attenuation", map, attenuation);
  set_parameter("dynamic_u_modulus", map, dynamic_u_modulus);
  set_parameter("dynamic_u_time_shift", map, dynamic_u_time_shift / 3600.0);
  // Not scaled, although the list shows both attenuations with "%".
  set_parameter("u_attenuation", map, dynamic_u_attenuation);

  // Starting from an empty map keeps z entries of an earlier fill from surviving when there are
  // now fewer than four sub-results.
  ParameterMap advanced;
  set_parameter("y_11_mod", advanced, y_11_modulus);
  set_parameter("y_11_arg", advanced, argument_hours(y_11_argument));
  set_parameter("y_22_mod", advanced, y_22_modulus);
  set_parameter("y_22_arg", advanced, argument_hours(y_22_argument));
  set_parameter("k_1", advanced, k_1 / 1000.0);
  set_parameter("k_2", advanced, k_2 / 1000.0);
  // The loop pairs prefixes with sub_results by position, so the stored order has to stay Z11,
  // Z12, Z21, Z22.
  if (sub_results.size() > 3) {
    const char* prefixes[] = {"z_11_", "z_12_", "z_21_", "z_22_"};
    for (int i = 0; i < 4; ++i) {
      const std::string prefix = prefixes[i];
      set_parameter(prefix + "mod", advanced, sub_results[i].z_modulus);
      set_parameter(prefix + "arg", advanced, argument_hours(sub_results[i].z_argument));
    }
  }
  set_parameter("advanced", map, advanced);
}

const std::vector<ParameterMap>& make_dynamic_lag_results_descriptors() {
  static const std::vector<ParameterMap> list = build_descriptors();
  return list;
}

namespace detail {
void touch_dynamic_lag_results_exports() {}
}  // namespace detail

}  // namespace ci::heat_conduction_2d
