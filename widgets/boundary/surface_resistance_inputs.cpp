/*
 * Describes the inputs of the surface-resistance computation as descriptor lists and turns a map
 * of entered values into a resistance. The "bind" strings tie the two halves together: the compute
 * functions read the values under the same keys, so a key must be changed in both places. The
 * formulas are the engine's; only the direction letter is translated here.
 */
#include "widgets/boundary/surface_resistance_inputs.h"

#include <string>

#include "engine/core/parameter_descriptor.h"
#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/heat_transfer_coefficients.h"

namespace VexalmorinthapelWidgets {

namespace {

// The "unit" entry is left out when there is no unit, so its presence alone tells whether the
// input has one.
ci::ParameterMap number(const char* bind, const char* name, double def, const std::wstring& unit) {
  ci::ParameterMap d{{"bind", std::string(bind)}, {"name", ci::translate(name)}, {"type", std::string("double")},
                     {"default", def}};
  if (!unit.empty()) d["unit"] = unit;
  return d;
}

ci::ParameterMap temperature(double def) { return number("t", "Temperature:", def, ci::translate(L"°C")); }
ci::ParameterMap emissivity() { return number("e", "Emissivity:", 0.9, std::wstring()); }

}  // namespace

const std::vector<ci::ParameterMap>& make_external_surface_resistance_descriptors() {
  // Initialised once and alive until the program ends, so callers may keep the reference.
  static const std::vector<ci::ParameterMap> list{temperature(0.0), emissivity(),
                                                  number("w", "Wind speed:", 4.0, L"m/s")};
  return list;
}

const std::vector<ci::ParameterMap>& make_internal_surface_resistance_descriptors(bool withoutDirection) {
  static const std::vector<ci::ParameterMap> reduced{temperature(20.0), emissivity()};
  if (withoutDirection) return reduced;
  // The lambda lets a build of several steps run inside the one-time initialisation of the static.
  static const std::vector<ci::ParameterMap> list = [] {
    // Each pair holds the translated text to show and the letter to store. Only the letter reaches
    // the computation, so the language has no effect on the result.
    ci::DescriptorChoices choices{{ci::translate("Horizontal"), "h"},
                                  {ci::translate("Upwards"), "u"},
                                  {ci::translate("Downwards"), "d"}};
    ci::ParameterMap direction{{"bind", std::string("f")},
                               {"name", ci::translate("Flow direction:")},
                               {"type", std::string("choice")},
                               {"default", std::string("h")},
                               {"choices", choices}};
    return std::vector<ci::ParameterMap>{temperature(20.0), emissivity(), direction};
  }();
  return list;
}

double compute_external_surface_resistance(const ci::ParameterMap& values) {
  return ci::heat_conduction_2d::external_surface_resistance(ci::parameter_value<double>("t", values),
                                                             ci::parameter_value<double>("e", values),
                                                             ci::parameter_value<double>("w", values));
}

double compute_internal_surface_resistance(const ci::ParameterMap& values) {
  const std::string f = ci::parameter_value<std::string>("f", values);
  // Only "u" and "d" are tested; "h", an empty string and anything else fall through to
  // horizontal.
  const int direction = f == "u" ? ci::heat_conduction_2d::kHeatFlowUpward
                        : f == "d" ? ci::heat_conduction_2d::kHeatFlowDownward
                                   : ci::heat_conduction_2d::kHeatFlowHorizontal;
  return ci::heat_conduction_2d::internal_surface_resistance(ci::parameter_value<double>("t", values),
                                                             ci::parameter_value<double>("e", values), direction);
}

}  // namespace VexalmorinthapelWidgets
