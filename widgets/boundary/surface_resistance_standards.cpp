/*
 * Describes the inputs of two surface-resistance dialogs as parameter maps and turns the maps
 * those dialogs fill back into a resistance. The ISO 13788 path is a plain lookup of the chosen
 * surface type. The ISO 6946 path uses its descriptor list twice: once to describe the dialog and
 * again while computing, to find the environment and fill in what the map leaves out. The lists
 * are built on first use and shared by reference afterwards.
 */
#include "widgets/boundary/surface_resistance_standards.h"

#include <string>

#include "engine/core/parameter_descriptor.h"
#include "engine/core/translate.h"
#include "widgets/boundary/surface_resistance_inputs.h"

namespace VexalmorinthapelWidgets {

namespace {

// Both environments carry the same bind, so whichever is chosen stores its inputs under "values";
// "__descriptor_name__" is what tells them apart later.
ci::ParameterMap environment(const char* name, const char* descriptorName,
                             const std::vector<ci::ParameterMap>& nested) {
  const std::wstring text = ci::translate(name);
  return {{"name", text},
          {"type_name", text},
          {"bind", std::string("values")},
          {"type", std::string("parameter_map")},
          {"__descriptor_name__", std::string(descriptorName)},
          {"parameter_map", nested}};
}

std::vector<ci::ParameterMap> build_6946_list(bool withoutDirection) {
  return {environment("External environment", "__external__", make_external_surface_resistance_descriptors()),
          environment("Internal environment", "__internal__",
                      make_internal_surface_resistance_descriptors(withoutDirection))};
}

}  // namespace

const std::vector<ci::ParameterMap>& MakeISO13788ResistanceDescriptors() {
  // Built once, so the labels stay in the language that was active at the first call.
  static const std::vector<ci::ParameterMap> list = [] {
    ci::DescriptorChoices choices{{ci::translate("External"), "ex"},
                                  {ci::translate("Internal structure"), "in_structure"},
                                  {ci::translate("Internal window frame or glazing"), "in_window"}};
    return std::vector<ci::ParameterMap>{{{"name", ci::translate("Surface type")},
                                          {"bind", std::string("surface_type")},
                                          {"type", std::string("choice")},
                                          {"choices", choices},
                                          {"default", std::string("ex")}}};
  }();
  return list;
}

const std::vector<ci::ParameterMap>& MakeISO6946ResistanceDescriptors(bool withoutDirection) {
  // Both lists are built by the first call, whichever flag it passes.
  static const std::vector<ci::ParameterMap> full = build_6946_list(false);
  static const std::vector<ci::ParameterMap> reduced = build_6946_list(true);
  return withoutDirection ? reduced : full;
}

double ISO13788SurfaceResistance(const ci::ParameterMap& map) {
  std::string type;
  // A missing key or a value that is not a string, such as the integer 3, ends here with 0.
  if (!ci::get_parameter("surface_type", map, type)) return 0.0;
  if (type == "ex") return 0.04;
  if (type == "in_structure") return 0.25;
  if (type == "in_window") return 0.13;
  return 0.0;
}

double ISO6946SurfaceResistance(const ci::ParameterMap& map) {
  ci::ParameterMap values;
  const auto it = map.find("values");
  if (it == map.end() || !ci::any_to_parameter_map(it->second, values)) return 0.0;
  const std::string name = ci::parameter_value<std::string>("__descriptor_name__", values);
  // An unnamed map passes this test and falls back to list entry 0, the external environment; any
  // other unknown name stops here.
  if (name != "" && name != "__external__" && name != "__internal__") return 0.0;
  const std::vector<ci::ParameterMap>& list = MakeISO6946ResistanceDescriptors();
  std::size_t at = ci::find_descriptor_by_name(name, list);
  if (at == ci::kNoDescriptor) at = 0;
  // Completes the local copy, not the caller's map. A value already present is kept: w = 0 stays 0
  // while the other external inputs get their defaults.
  ci::fill_parameter_map_defaults(values, ci::get_nested_descriptors(list[at]), true, true);
  return name == "__internal__" ? compute_internal_surface_resistance(values)
                                : compute_external_surface_resistance(values);
}

}  // namespace VexalmorinthapelWidgets
