/*
 * Builds the nested list of descriptors that says which drawing options a case has, and keeps the
 * node's values map in step with it. Small helpers make the entries, group builders assemble them,
 * and the constructor and loading install the full list and fill the values. RefreshDescriptors
 * then trims the condensation group and arms the installation of two default isotherms, so a later
 * BuildIsothermDescriptors works from the trimmed list. These methods share descriptors,
 * parameterMap, valid and installIsothermDefaults, and their order decides the outcome.
 */
#include "engine/core/archive/portable_archives.h"  // first: export code is made for these
#include "engine/heat_conduction_2d/rendering_settings_validator.h"

#include <utility>

#include <boost/serialization/shared_ptr_132.hpp>

#include "engine/core/math/vec.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"

BOOST_CLASS_EXPORT_IMPLEMENT(ci::heat_conduction_2d::RenderingSettingsValidator)

namespace ci::heat_conduction_2d {

namespace {

using rendering_settings_twin =
    boost_132::detail::sp_counted_base_impl<RenderingSettingsValidator*,
                                            boost::checked_deleter<RenderingSettingsValidator>>;
using color_t = ci::math::vec4<float>;

ParameterMap flag(const char* bind, const char* name, bool def) {
  // The texts are wrapped in std::string because the map's values are read back by exact type: a
  // bare literal would be held as const char* and not match.
  return ParameterMap{{"bind", std::string(bind)}, {"type", std::string("bool")}, {"default", def},
                      {"name", translate(name)}};
}

// unit: translated only for the temperature unit, as the panels expect.
ParameterMap number(const char* bind, const char* name, double def, double min, double max, const char* unit,
                    const char* format = "") {
  // default, min and max are stored as double even where the caller writes 0 or 10000, so an
  // integer setting needs an entry of its own, as count in isotherms_group.
  ParameterMap d{{"bind", std::string(bind)}, {"type", std::string("double")}, {"default", def},
                 {"min", min},                {"max", max},                    {"name", translate(name)}};
  const std::string u = unit;
  // An empty unit or format adds no key. Neither pointer may be null: one goes into a std::string,
  // the other is dereferenced.
  if (!u.empty()) d["unit"] = u == "°C" ? translate(unit) : utf8_to_wide(u);
  if (*format) d["format"] = utf8_to_wide(format);
  return d;
}

ParameterMap color(const char* bind, const char* name, color_t def) {
  return ParameterMap{{"bind", std::string(bind)}, {"type", std::string("color")}, {"default", def},
                      {"name", translate(name)}};
}

ParameterMap choice(const char* bind, const char* name, const char* def,
                    std::initializer_list<std::pair<const char*, const char*>> choices) {
  // The label is translated for display while the value beside it stays as written; def has to be
  // one of the values, not a label.
  DescriptorChoices list;
  for (const auto& [label, value] : choices) list.emplace_back(translate(label), value);
  return ParameterMap{{"bind", std::string(bind)}, {"type", std::string("choice")}, {"default", std::string(def)},
                      {"choices", list},          {"name", translate(name)}};
}

ParameterMap group(const char* bind, const char* name, std::vector<ParameterMap> entries,
                   const char* type = "parameter_map") {
  // The tag comes from bind: "flow" gives "__flow__". A caller that needs another tag replaces it
  // afterwards, as isotherms_group does.
  return ParameterMap{{"bind", std::string(bind)},
                      {"type", std::string(type)},
                      {"name", translate(name)},
                      {"__descriptor_name__", "__" + std::string(bind) + "__"},
                      {"parameter_map_style", std::string("tabbed")},
                      {"parameter_map", std::move(entries)}};
}

// The label entries that several groups share with the areas group.
std::vector<ParameterMap> label_entries() {
  return {flag("labels_background", "Labels background", false),
          color("labels_color", "Labels color", color_t(0, 0, 0, 1)),
          color("labels_bk_color", "Labels background color", color_t(1, 1, 1, 1))};
}

ParameterMap show_cavities() { return flag("show_cavities", "Show cavities", true); }

template <class... More>
std::vector<ParameterMap> join(std::vector<ParameterMap> first, More&&... more) {
  (first.insert(first.end(), more.begin(), more.end()), ...);
  return first;
}

std::vector<ParameterMap> gradient_entries(const char* unit) {
  return {flag("gradient_auto_extent", "Gradient auto-extent", true),
          number("gradient_extent_min", "Gradient extent min", 0.0, -10000, 10000, unit),
          number("gradient_extent_max", "Gradient extent max", 0.1, -10000, 10000, unit)};
}

std::vector<ParameterMap> view_switches(bool triangulation) {
  return {flag("show_triangulation_in_3d", "Show triangulation in 3D", triangulation),
          flag("transparency", "Transparency", false)};
}

ParameterMap isotherms_group() {
  ParameterMap general = group(
      "general", "General",
      join({choice("quality", "Quality", "medium",
                   {{catalog_text("Low"), "low"},
                    {catalog_text("Medium"), "medium"},
                    {catalog_text("High"), "high"},
                    {catalog_text("Very high"), "very_high"}})},
           label_entries(),
           std::vector<ParameterMap>{number("labels_distance", "Labels distance", 0.0, -100, 100, "px", "%.1f"),
                                     show_cavities()},
           view_switches(false)));
  // count is written out by hand because number() would make it a double; its type, default and
  // limits have to be int.
  ParameterMap sequence = group(
      "sequence", "Sequence",
      {flag("active", "Active", true), flag("labels", "Labels", true), flag("auto_extent", "Auto extent", true),
       number("extent_min", "Extent min", 0.0, -10000, 10000, "°C", "%.3f"),
       number("extent_max", "Extent max", 20.0, -10000, 10000, "°C", "%.3f"),
       ParameterMap{{"bind", std::string("count")}, {"type", std::string("int")}, {"default", 9}, {"min", 2},
                    {"max", 50}, {"name", translate("Count")}},
       color("color", "Color", color_t(0, 0, 0, 1)), number("width", "Widths", 1.0, 1, 5, "px")});
  ParameterMap isotherm = group(
      "custom", "Custom isotherm",
      {flag("active", "Active", true), number("temperature", "Temperature", 0.0, -10000, 10000, "°C", "%.3f"),
       flag("labels", "Labels", true), color("color", "Color", color_t(0, 0, 0, 1)),
       number("width", "Width", 1.0, 1, 5, "px"),
       choice("style", "Style", "solid",
              {{catalog_text("Solid"), "solid"}, {catalog_text("Dot"), "dot"}, {catalog_text("Dot-line"), "dot_line"}})});
  // group() has tagged this entry "__custom__", the same as the multi_map around it. The new tag
  // tells a single isotherm from its container and is the one custom_isotherm() writes.
  isotherm["__descriptor_name__"] = std::string("__custom_isotherm__");
  ParameterMap custom = group("custom", "Custom", {isotherm}, "multi_map");
  return group("isotherms", "Isotherms", {general, sequence, custom});
}

ParameterMap condensation_group() {
  // Nine entries here, three label entries and the cavities switch make 13. RefreshDescriptors
  // later erases four of them by bind, which leaves 9, so a renamed bind has to be changed there
  // too.
  std::vector<ParameterMap> entries = {
      flag("show_dew_isotherm", "Show dew isotherm", true),
      color("dew_color", "Dew color", color_t(0, 0.4f, 0.4f, 1)),
      color("dew_isotherm_color", "Dew isotherm color", color_t(0, 0.4f, 0.4f, 1)),
      flag("show_mold_isotherm", "Show mold isotherm", true),
      color("mold_color", "Mold color", color_t(0, 0.7f, 0, 1)),
      color("mold_isotherm_color", "Mold isotherm color", color_t(0, 0.7f, 0, 1)),
      number("isotherms_width", "Isotherms width", 2.0, 1, 5, "px"),
      choice("show_isotherms", "Show isotherms", "simulation_dependent",
             {{catalog_text("Every"), "every"},
              {catalog_text("Cond. only"), "condensation_only"},
              {catalog_text("Sim. dependent"), "simulation_dependent"},
              {catalog_text("None"), "none"}}),
      flag("show_labels", "Show labels", true)};
  ParameterMap g = group("condensation", "Dew/Mold", join(entries, label_entries(), std::vector{show_cavities()}));
  return g;
}

ParameterMap custom_isotherm(double temperature, color_t c) {
  return ParameterMap{{"__descriptor_name__", std::string("__custom_isotherm__")},
                      {"temperature", temperature},
                      {"labels", true},
                      {"color", c},
                      {"width", 2.0}};
}

}  // namespace

std::vector<ParameterMap> build_rendering_settings_descriptors() {
  // A new list is made on each call, so a node can erase entries from its own without touching
  // another node's. Condensation comes last, at index 5.
  std::vector<ParameterMap> list;
  list.push_back(group("general", "General",
                       {flag("graphs_auto_height", "Graphs auto height", true),
                        number("graphs_height", "Graphs height", 0.1, 0, 10000, "mm")}));
  list.push_back(group("areas", "Areas", join({flag("show_labels", "Show labels", true)}, label_entries(),
                                              std::vector{show_cavities()})));
  list.push_back(group("temperature", "Temperature",
                       join(gradient_entries("°C"),
                            std::vector{flag("min_temperature_points", "Min. temperature points", true)},
                            label_entries(), std::vector{show_cavities()}, view_switches(true))));
  list.push_back(group("flow", "Flow", join(gradient_entries("W/m²"), std::vector{show_cavities()}, view_switches(true))));
  list.push_back(isotherms_group());
  list.push_back(condensation_group());
  return list;
}

RenderingSettingsValidator::RenderingSettingsValidator() : RenderingSettingsValidator(std::string()) {}

RenderingSettingsValidator::RenderingSettingsValidator(const std::string& name_)
    : ci::ParameterMapAlgorithmValidator(name_, {}) {
  BuildDescriptors();
}

RenderingSettingsValidator::~RenderingSettingsValidator() = default;

void RenderingSettingsValidator::BuildDescriptors() {
  // Replaces the whole list, so entries that a refresh had erased are back after loading and
  // RefreshDescriptors has to run again. The first true below keeps values already in the map: a
  // stored 42.0 survives, and gaps get the default.
  descriptors = build_rendering_settings_descriptors();
  fill_parameter_map_defaults(parameterMap, ParameterVectorRef(&descriptors), true, true);
}

void RenderingSettingsValidator::BuildIsothermDescriptors(bool keep) {
  // With keep false the values are emptied and refilled from the list as it now stands. After a
  // refresh the four erased condensation entries have no descriptor, so their values are not put
  // back.
  fill_parameter_map_defaults(parameterMap, ParameterVectorRef(&descriptors), keep, true);
  if (installIsothermDefaults) {
    ParameterMap isotherms;
    get_parameter("isotherms", parameterMap, isotherms);
    set_parameter("custom", isotherms,
                  ParameterMap{{"__descriptor_name__", std::string("__custom__")},
                               {"custom 1", custom_isotherm(12.5, color_t(0, 0.1f, 1, 1))},
                               {"custom 2", custom_isotherm(16.0, color_t(0, 0.5f, 1, 1))}});
    // isotherms is a local copy, so without this the two installed entries would be lost.
    set_parameter("isotherms", parameterMap, isotherms);
  }
  valid = false;
}

void RenderingSettingsValidator::RefreshDescriptors(int) {
  const std::size_t i = find_descriptor_by_bind("condensation", descriptors);
  if (i != kNoDescriptor) {
    const ParameterVectorRef nested = get_nested_descriptors(descriptors[i]);
    for (const char* bind : {"mold_color", "show_mold_isotherm", "mold_isotherm_color", "show_isotherms"})
      erase_descriptor(bind, nested, "");
  }
  // Set in place in the stored map, over the default "simulation_dependent". The fill further down
  // leaves it alone, as its descriptor is gone and keep is true.
  ParameterMap* condensation = nullptr;
  if (get_parameter_ptr("condensation", parameterMap, condensation))
    set_parameter("show_isotherms", *condensation, std::string("every"));
  // The build below clears valid; the saved flag is put back so that a refresh alone does not make
  // the node stale.
  const bool wasValid = valid;
  BuildIsothermDescriptors(true);
  valid = wasValid;
  // Set after the build so that the first refresh leaves the custom isotherms alone; builds after
  // this one install them. The flag is not archived, so a loaded node starts with false again.
  installIsothermDefaults = true;
}

namespace detail {
// Empty, but the header's inline constant calls it, so a program that includes the header needs
// this object file. From a static library the linker could otherwise drop it together with its
// export registrations.
void touch_rendering_settings_exports() {}
}  // namespace detail

}  // namespace ci::heat_conduction_2d

// Registers the counted base that Boost's old shared_ptr format writes as a polymorphic object of
// its own, so that archives holding this key can be read. The key must stay as it is.
BOOST_CLASS_EXPORT_GUID(ci::heat_conduction_2d::rendering_settings_twin,
                        "__shared_ptr_ci_hc2d_rendering_settings_validator")
