/*
 * Builds the descriptors of section elements: parameter maps that give a value its bind key, type
 * and, where they apply, caption, default, unit and format. Small helpers extend the map made by
 * descriptor(), and groups are composed from finished child maps. The option list and the elements
 * group list are built once and handed out by reference. Result descriptors are built anew on each
 * call, either assigned to an output map or appended to the caller's list.
 */
#include "engine/heat_conduction_2d/section_element_descriptors.h"

#include <boost/shared_ptr.hpp>
#include <string>
#include <utility>

#include "engine/core/math/vec.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/moisture.h"
#include "engine/heat_conduction_2d/section_element.h"
#include "engine/heat_conduction_2d/section_element_results_input.h"

namespace ci::heat_conduction_2d {

namespace {

using ci::ParameterMap;
using Choices = ci::DescriptorChoices;
using vec2i = ci::math::vec2<int>;
using vec2f = ci::math::vec2<float>;

// "bind", "type" and the translated "name".
ParameterMap descriptor(const char* bind, const char* type, const char* name) {
  // "bind" and "type" are stored as narrow strings, whereas "name" holds the wide text that
  // translate returns.
  ParameterMap d;
  d["bind"] = std::string(bind);
  d["type"] = std::string(type);
  d["name"] = ci::translate(name);
  return d;
}

ParameterMap tagged(const char* bind, const char* tag, const char* type, const char* name) {
  ParameterMap d = descriptor(bind, type, name);
  d["__tag__"] = std::string(tag);
  return d;
}

ParameterMap text_column(const char* bind, const char* tag, const char* name) {
  // The first character decides: a tag without characters leaves the "__tag__" key out of the map
  // instead of storing a blank one. The pointer is dereferenced, so it must not be null.
  ParameterMap d = *tag ? tagged(bind, tag, "string", name) : descriptor(bind, "string", name);
  d["default"] = std::wstring();
  return d;
}

ParameterMap wide_text_column(const char* bind, const char* tag, const char* name, int width) {
  ParameterMap d = text_column(bind, tag, name);
  // The caller picks the width to suit its text, 380 for the reason sentence and 220 for interface
  // names.
  d["size"] = vec2i(width, -1);
  return d;
}

ParameterMap number_column(const char* bind, const char* tag, const char* name, std::wstring unit,
                           const wchar_t* format) {
  // The tag follows the same rule as in text_column. The format is a printf pattern kept as wide
  // text: with %.2f a value of 12.346 reads 12.35.
  ParameterMap d = *tag ? tagged(bind, tag, "double", name) : descriptor(bind, "double", name);
  d["default"] = 0.0;
  d["unit"] = std::move(unit);
  d["format"] = std::wstring(format);
  return d;
}

ParameterMap nested(const char* bind, const char* descriptor_name, const char* name, std::vector<ParameterMap> list) {
  ParameterMap d = descriptor(bind, "parameter_map", name);
  // The descriptor name identifies the kind of map. For the "element" entries it is what
  // apply_section_element compares to tell a panel from bridge areas, so renaming one changes
  // which branch runs.
  d["__descriptor_name__"] = std::string(descriptor_name);
  d["parameter_map"] = std::move(list);
  return d;
}

// ---- the options of a section element ---------------------------------------------------

ParameterMap print_size() {
  ParameterMap d = descriptor("print_size", "vec2", "Print size");
  // The Glaser options and both sampling option lists share this entry, so their plots start from
  // the same size, shown without decimals.
  d["default"] = vec2f(500.0f, 250.0f);
  d["unit"] = std::wstring(L"px");
  d["format"] = std::wstring(L"%.0f");
  return d;
}

ParameterMap choice(const char* bind, const char* name, Choices choices, const char* default_value) {
  ParameterMap d = descriptor(bind, "choice", name);
  // The default is a stored key, not a caption, and has to match the second item of one of the
  // choices. Captions vary with the translation while keys stay fixed, so changing a key would
  // orphan values already saved under it.
  d["default"] = std::string(default_value);
  d["choices"] = std::move(choices);
  return d;
}

std::vector<ParameterMap> glaser_options() {
  Choices months{{ci::translate("Worst"), "worst"}, {ci::translate("Every month"), "every_month"}};
  std::vector<std::wstring> names;
  month_names(names);
  static constexpr const char* kMonthValues[12] = {"january",   "february", "march",    "april",
                                                   "may",       "june",     "july",     "august",
                                                   "september", "october",  "november", "december"};
  // Captions and keys are paired by index, so month_names must deliver January first. The double
  // bound stops at the shorter side: twelve names give 14 choices with the two fixed ones, fewer
  // names give fewer choices, and extra names never read past the key array.
  for (std::size_t m = 0; m < names.size() && m < 12; ++m) months.emplace_back(names[m], kMonthValues[m]);
  return {
      choice("type", "Type",
             {{ci::translate("None"), "none"},
              // The stored key keeps its old spelling: projects hold it.
              {ci::translate("Monthly - EN ISO 13788"), "montly_13788"},
              {ci::translate("On simulation"), "simulation"}},
             "none"),
      choice("print_month", "Print month", std::move(months), "worst"),
      choice("width_type", "Width type",
             {{ci::translate("Default"), "default"},
              {ci::translate("Even width"), "even"},
              {ci::translate("Real"), "real"}},
             "default"),
      choice("label_type", "Label type",
             {{ci::translate("Accumulated Ma"), "accumulated_gc"},
              {ci::translate("Total Ma"), "total_gc"},
              {ci::translate("Max GC"), "max_gc"},
              {ci::translate("Temperature"), "temperature"},
              {ci::translate("Pressure"), "pressure"},
              {ci::translate("Saturation pressure"), "saturation_pressure"}},
             "accumulated_gc"),
      choice("condensation_unit", "Condensation unit",
             {{ci::translate("g/m²"), "g_m2"}, {ci::translate("kg/m²"), "kg_m2"}}, "g_m2"),
      print_size(),
  };
}

std::vector<ParameterMap> sampling_options() {
  ParameterMap active = descriptor("active", "bool", "Active");
  // The temperature and flow analyses both take this list, so each is off until it is switched on.
  active["default"] = false;
  return {active, print_size()};
}

ParameterMap limited_number(const char* bind, const char* name, std::wstring unit) {
  ParameterMap d = descriptor(bind, "double", name);
  d["default"] = 0.0;
  // The bounds are doubles like the default, and negative values are allowed. Three decimals are
  // displayed, so 0.1234 reads 0.123.
  d["min"] = -1000.0;
  d["max"] = 1000.0;
  d["format"] = std::wstring(L"%.3f");
  d["unit"] = std::move(unit);
  return d;
}

std::vector<ParameterMap> build_element_options() {
  ParameterMap name = descriptor("name", "string", "Name");
  // Here the default value itself is translated, not just the caption. The three analyses further
  // down each keep their entries in a nested map of their own, which is why "print_size" can occur
  // in all of them without a clash.
  name["default"] = ci::translate("Section element");
  name["size"] = vec2i(150, -1);
  ParameterMap affects = descriptor("affect_heat_flow", "bool", "Affect heat flow");
  affects["default"] = true;
  ParameterMap auto_u = descriptor("auto_u", "bool", "Automatic U detection");
  auto_u["default"] = true;
  return {
      name,
      affects,
      auto_u,
      limited_number("u", "U", ci::translate("W/m²K")),
      limited_number("psi", "ψ", L"W/mK"),
      nested("glaser_analysis", "__glaser_analysis__", "Glaser analysis", glaser_options()),
      nested("temperature_analysis", "__temperature_analysis__", "Temperature analysis", sampling_options()),
      nested("flow_analysis", "__flow_analysis__", "Flow analysis", sampling_options()),
  };
}

// ---- results --------------------------------------------------------------------------

ParameterMap show_results() {
  ParameterMap d = tagged("show_results", "res", "section_line_result_dlg", "Show results");
  // The default is a null pointer of the exact result type, so the entry has a typed value even
  // when there is nothing to show.
  d["default"] = boost::shared_ptr<SectionElementResultsInput>();
  return d;
}

ParameterMap analysis(const char* bind, const char* tag, const char* descriptor_name, const char* name,
                      std::vector<ParameterMap> entries) {
  // Adds a tag and the "in_place" style to a nested map. The four append functions all go through
  // here, which keeps their entries uniform.
  ParameterMap d = nested(bind, descriptor_name, name, std::move(entries));
  d["__tag__"] = std::string(tag);
  d["parameter_map_style"] = std::string("in_place");
  return d;
}

ParameterMap element_kind(const char* descriptor_name, const char* type_name) {
  // All kinds bind to the same "element" key and have no child entries, so they are alternatives
  // that differ in descriptor name and in the caption under "type_name".
  ParameterMap d = nested("element", descriptor_name, "Element properties", {});
  d["type_name"] = ci::translate(type_name);
  return d;
}

std::vector<ParameterMap> build_elements_group() {
  // Built by hand because this entry is hidden and needs no caption. Its bind is the key that
  // section_element_count reads, so the two must stay equal.
  ParameterMap list;
  list["bind"] = std::string("section_elements");
  list["type"] = std::string("none");
  list["visible"] = false;
  return {
      element_kind(kBridgeSectionElements, "Bridge section elements"),
      element_kind(kBridgeAreas, "Bridge areas"),
      element_kind(kInsulationPanel10077, "10077-2 insulation panel"),
      list,
  };
}

// The verdict, or why there is none, above an analysis's plot.
ParameterMap result_text() {
  // The four append functions each put this entry first, directly before show_results.
  ParameterMap result = descriptor("result", "string", "Result");
  result["default"] = std::wstring();
  result["size"] = vec2i(300, 60);
  return result;
}

}  // namespace

const std::vector<ParameterMap>& make_section_element_descriptors() {
  // Initialised on the first call and kept until the program ends, so the returned reference stays
  // valid. The captions stay as they were translated at that first call.
  static const std::vector<ParameterMap> list = build_element_options();
  return list;
}

void make_section_element_result_descriptor(ParameterMap& out) {
  ParameterMap section = descriptor("section", "grid", "Section");
  section["name"] = std::wstring();  // a grid without a caption
  section["grid_cols"] = std::vector<ParameterMap>{
      text_column("name", "", "Name"),
      // The layer thicknesses and the line's length in the length unit of
      // every other length of the window and the report (millimetres,
      // inches); Sd, an equivalent air-layer thickness, in metres as EN ISO
      // 13788 gives it.
      number_column("thickness", "", "Thickness", L"mm", L"%.2f"),
      number_column("r", "", "R", ci::translate("m²K/W"), L"%.4f"),
      number_column("sd", "", "Sd", L"m", L"%.4f"),
  };
  // The assignment replaces whatever the caller's map held before; nothing is merged.
  out = descriptor("element", "parameter_map", "Element");
  out["__descriptor_name__"] = std::string("__element__");
  out["parameter_map_style"] = std::string("tabbed");
  // The bind "r" appears both here and among the grid columns. They do not collide, since the
  // columns sit in the section's own "grid_cols" list: one is the total of the element, the other
  // belongs to a row.
  out["parameter_map"] = std::vector<ParameterMap>{
      number_column("length", "l", "Length", L"mm", L"%.2f"),
      number_column("r", "R", "R", ci::translate("m²K/W"), L"%.4f"),
      number_column("u", "U", "U", ci::translate("W/m²K"), L"%.4f"),
      number_column("l2d", "L2D", "L2D", L"W/mK", L"%.4f"),
      text_column("start_boundary_name", "sb", "Start boundary"),
      text_column("end_boundary_name", "eb", "End boundary"),
      // Why R, U and L2D are missing ("-"); empty when they are not. Wide
      // enough for its sentence in the window.
      wide_text_column("reason", "why", "Reason", 380),
      section,
  };
}

void append_glaser_13788_result_descriptor(std::vector<ParameterMap>& list) {
  // The list is only appended to, so the order of the append calls is the order of the entries,
  // and a second call would add the same analysis twice. This analysis and the simulation one
  // differ in bind, tag and descriptor name, so both can stand in one list.
  ParameterMap result = result_text();
  ParameterMap summary = descriptor("summary_table", "grid", "Summary table");
  summary["grid_cols"] = std::vector<ParameterMap>{
      text_column("name", "", "Name"),
      number_column("max_gc", "", "Max gc", ci::translate("g/m²"), L"%.1f"),
      text_column("max_gc_month", "", "Max gc Month"),
      number_column("total_gc", "", "Ma", ci::translate("g/m²"), L"%.1f"),
  };
  // The values are stored in kg/m²; the units table shows them in g/m².
  list.push_back(analysis("13788_glaser_analysis", "13788_glaser", "__13788_glaser_analysis__",
                          "Monthly Glaser analysis (EN ISO 13788)", {result, show_results(), summary}));
}

void append_glaser_simulation_result_descriptor(std::vector<ParameterMap>& list) {
  // The figures the verdict comes from: the month whose conditions the run
  // took, and the temperatures, pressures and condensate where the layers
  // meet. The condensate is stored in kg/m²; the units table shows g/m².
  ParameterMap month = text_column("month", "", "Month");
  // One row stands for one interface between layers. With the unit conversion, a stored condensate
  // of 0.0125 kg/m² reads 12.5.
  ParameterMap layers = descriptor("layers_table", "grid", "Temperatures and vapour pressures");
  layers["grid_cols"] = std::vector<ParameterMap>{
      wide_text_column("name", "", "Interface", 220),
      number_column("temperature", "", "Temperature", ci::translate("°C"), L"%.2f"),
      number_column("saturation_pressure", "", "Saturation pressure", L"Pa", L"%.0f"),
      number_column("pressure", "", "Vapour pressure", L"Pa", L"%.0f"),
      number_column("condensate", "", "Condensate gc", ci::translate("g/m²"), L"%.1f"),
  };
  list.push_back(analysis("simulation_glaser_analysis", "glaser", "__simulation_glaser_analysis__", "Glaser Analysis",
                          {result_text(), show_results(), month, layers}));
}

void append_temperature_analysis_result_descriptor(std::vector<ParameterMap>& list) {
  // The bind and descriptor name equal those of the matching entry in build_element_options. That
  // one holds the settings and this one the results, so they belong in separate lists.
  list.push_back(analysis("temperature_analysis", "temp", "__temperature_analysis__", "Temperature analysis",
                          {result_text(), show_results()}));
}

void append_flow_analysis_result_descriptor(std::vector<ParameterMap>& list) {
  // Same shape as the temperature entry; the bind, tag, descriptor name and caption are what set
  // it apart.
  list.push_back(
      analysis("flow_analysis", "flow", "__flow_analysis__", "Flow analysis", {result_text(), show_results()}));
}

const std::vector<ParameterMap>& make_section_elements_descriptor() {
  // element_of takes the address of this list to fill in the defaults, so the function has to
  // return a reference to a lasting object and not a temporary.
  static const std::vector<ParameterMap> list = build_elements_group();
  return list;
}

}  // namespace ci::heat_conduction_2d
