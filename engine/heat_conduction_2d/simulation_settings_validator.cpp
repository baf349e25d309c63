/*
 * Builds the descriptor list of the simulation settings from small map-making helpers and
 * completes a validator's parameter map from it. Construction and loading both go through
 * BuildDescriptors, which installs all three groups before FillDefaults reads them.
 * TrimDescriptors then shortens the list and fills again, so defaults of the advanced and flows
 * groups can enter the map only before the trim.
 */
#include "engine/core/archive/portable_archives.h"  // first: export code is made for these
#include "engine/heat_conduction_2d/simulation_settings_validator.h"

#include <cfloat>
#include <utility>

#include <boost/serialization/shared_ptr_132.hpp>

#include "engine/core/parameter_descriptor.h"
#include "engine/core/translate.h"

BOOST_CLASS_EXPORT_IMPLEMENT(ci::heat_conduction_2d::SimulationSettingsValidator)

namespace ci::heat_conduction_2d {

namespace {

using settings_validator_twin =
    boost_132::detail::sp_counted_base_impl<SimulationSettingsValidator*,
                                            boost::checked_deleter<SimulationSettingsValidator>>;

// C strings are wrapped in std::string because boost::any keeps the exact type, and a stored const
// char* would fail a later any_cast to std::string. The label is translated here, once, when the
// list is built.
ParameterMap value_entry(const char* bind, const char* name, const char* type, const boost::any& def) {
  return ParameterMap{{"bind", std::string(bind)},
                      {"name", translate(name)},
                      {"type", std::string(type)},
                      {"default", def}};
}

// Bounds carry the same C++ type as the default, as boost::any converts nothing: steps uses the
// ints 3, 1 and 20. Pass an empty string, not null, to leave out the unit or the format.
ParameterMap ranged(ParameterMap d, const boost::any& min, const boost::any& max, const char* unit,
                    const char* format) {
  d["min"] = min;
  d["max"] = max;
  if (*unit) d["unit"] = translate(unit);
  if (*format) d["format"] = translate(format);
  return d;
}

ParameterMap choice(const char* bind, const char* name, const char* def,
                    std::initializer_list<std::pair<const char*, const char*>> choices) {
  ParameterMap d = value_entry(bind, name, "choice", std::string(def));
  DescriptorChoices list;
  // The arguments give key then label, but the list takes the translated label first and the raw
  // key second.
  for (const auto& [key, label] : choices) list.emplace_back(translate(label), key);
  d["choices"] = list;
  return d;
}

ParameterMap tabbed_group(const char* bind, const char* descriptorName, const char* name, const char* typeName,
                   std::vector<ParameterMap> entries) {
  ParameterMap d{{"bind", std::string(bind)},
                 {"__descriptor_name__", std::string(descriptorName)},
                 {"name", translate(name)},
                 {"type", std::string("parameter_map")},
                 {"parameter_map_style", std::string("tabbed")},
                 {"parameter_map", std::move(entries)}};
  if (*typeName) d["type_name"] = translate(typeName);
  return d;
}

ParameterMap width(const char* bind, const char* name) {
  return ranged(value_entry(bind, name, "double", 1.0), 0.0, DBL_MAX, "mm", "%.3f");
}

}  // namespace

std::vector<ParameterMap> build_simulation_settings_descriptors() {
  std::vector<ParameterMap> list;
  list.push_back(tabbed_group("simulation_settings", "__basic__", "Simulation settings", catalog_text("Basic"),
                       {choice("quality", "Quality", "high",
                               {{"low", catalog_text("Low")},
                                {"medium", catalog_text("Medium")},
                                {"high", catalog_text("High")},
                                {"very_high", catalog_text("Very high")}})}));
  // max_error is shown with six decimals because its lower bound, 0.00001, would print as 0.000
  // with the three that max_triangle_error uses.
  list.push_back(tabbed_group(
      "simulation_settings", "__advanced__", "Simulation settings", catalog_text("Advanced"),
      {choice("simulator_type", "Simulator type", "quadratic",
              {{"linear", catalog_text("Linear")}, {"quadratic", catalog_text("Quadratic")}}),
       ranged(value_entry("steps", "Steps", "int", 3), 1, 20, "", ""),
       ranged(value_entry("max_iterations", "Max iterations", "int", 10000), 100, 100000, "", ""),
       ranged(value_entry("max_error", "Max error", "double", 0.0001), 0.00001, 0.1, "", "%.6f"),
       ranged(value_entry("max_triangle_error", "Max triangle error", "double", 1.0), 0.001, 100.0, "%", "%.3f")}));
  list.push_back(tabbed_group("flows", "__flows__", "Flows", "",
                       {value_entry("auto_width", "Auto width detection", "bool", true),
                        width("default_width", "Def. width (U)"), width("eqi_default_width", "Def. width (Ueqi)"),
                        width("eqo_default_width", "Def. width (Ueqo)"),
                        value_entry("compute_l", "Compute L factors", "bool", true),
                        value_entry("discard_l", "Discard L factors sim.", "bool", true),
                        value_entry("compute_g", "Compute g factors", "bool", false),
                        value_entry("discard_g", "Discard g factors sim.", "bool", true),
                        value_entry("compute_dew", "Compute dew sim.", "bool", true)}));
  return list;
}

SimulationSettingsValidator::SimulationSettingsValidator() : SimulationSettingsValidator(std::string()) {}

SimulationSettingsValidator::SimulationSettingsValidator(const std::string& name_)
    : ci::ParameterMapAlgorithmValidator(name_, {}) {
  BuildDescriptors();
}

SimulationSettingsValidator::~SimulationSettingsValidator() = default;

void SimulationSettingsValidator::FillDefaults() {
  fill_parameter_map_defaults(parameterMap, ParameterVectorRef(&descriptors), true, true);
}

void SimulationSettingsValidator::BuildDescriptors() {
  // The list is replaced first because FillDefaults reads the member. Calling this after a trim
  // brings the dropped groups back.
  descriptors = build_simulation_settings_descriptors();
  FillDefaults();
}

void SimulationSettingsValidator::TrimDescriptors() {
  const ParameterVectorRef view(&descriptors);
  // The basic and advanced groups bind to the same key, so the tag is needed to drop one and keep
  // the other.
  erase_descriptor("simulation_settings", view, "__advanced__");
  erase_descriptor("flows", view, "");
  // Settings stored under the advanced group stay as they are: with only the
  // basic group left, the refill would retag them and add "quality".
  ParameterMap settings;
  // The settings are copied out before the refill, and the tag is read only if the lookup
  // succeeded. A map tagged "__advanced__" with steps 5 is put back whole afterwards, while a
  // basic one keeps what the refill added.
  const bool advanced = get_parameter("simulation_settings", parameterMap, settings) &&
                        parameter_value<std::string>("__descriptor_name__", settings) == "__advanced__";
  FillDefaults();
  if (advanced) set_parameter("simulation_settings", parameterMap, settings);
}

namespace detail {
// The header's inline variable calls this, so a program that includes the header must link this
// object file, and with it the export registrations, even from a static library.
void touch_simulation_settings_exports() {}
}  // namespace detail

}  // namespace ci::heat_conduction_2d

// Registers the counter type that Boost.Serialization needs to read shared_ptr data in its old
// 1.32 layout. The alias keeps the template's comma out of the macro arguments. The string is the
// key stored in archives, so changing it breaks the reading of files that hold it.
BOOST_CLASS_EXPORT_GUID(ci::heat_conduction_2d::settings_validator_twin,
                        "__shared_ptr_ci_hc2d_simulation_settings_validator")
