/*
 * Builds the nested ParameterMaps that tell the result panel which fields, grids and pages to
 * show. Small builders layer on one another: a common entry is widened into a column, a grid or a
 * page, and finished lists are nested under "grid_cols" or "parameter_map". The line columns live
 * in one constant list, which is copied before a boundary variant trims it. Optional note rows are
 * inserted afterwards into a list the caller holds.
 */
#include "engine/heat_conduction_2d/advanced_results_descriptors.h"

#include <algorithm>
#include <utility>

#include "engine/core/math/vec.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/core/translate.h"
#include "engine/geometry/model/material.h"
#include "engine/heat_conduction_2d/boundary_condition.h"

namespace ci::heat_conduction_2d {

namespace {

using List = std::vector<ParameterMap>;

// The literals are wrapped in std::string and std::wstring because the map's values are read back
// by their exact type; a bare pointer would be stored as a pointer.
ParameterMap entry(const char* bind, const char* type, const char* name, const wchar_t* tag) {
  ParameterMap d;
  d["bind"] = std::string(bind);
  d["type"] = std::string(type);
  d["name"] = ci::translate(name);
  // Without a tag the key is left out altogether, as for grid columns, which pass nullptr.
  if (tag) d["__tag__"] = std::wstring(tag);
  return d;
}

// The default is written 0.0, not 0, so that the stored value is a double like the declared type.
ParameterMap column(const char* bind, const char* name, std::wstring unit, const wchar_t* format) {
  ParameterMap d = entry(bind, "double", name, nullptr);
  d["default"] = 0.0;
  d["unit"] = std::move(unit);
  d["format"] = std::wstring(format);
  return d;
}

// The order matters to callers that index the list: "Q" sits at position 4, after the length and
// the three temperatures.
List build_line_columns() {
  const std::wstring celsius = ci::translate("°C");
  return {column("length", "L.", L"mm", L"%.2f"),     column("min_t", "Min T.", celsius, L"%.2f"),
          column("max_t", "Max T.", celsius, L"%.2f"),   column("av_t", "Av. T.", celsius, L"%.2f"),
          column("Q", "Q", L"W/m", L"%.4f"),             column("dew_length", "Dew", L"mm", L"%.0f"),
          column("mold_length", "Mold", L"mm", L"%.0f")};
}

ParameterMap grid(const char* bind, const char* name, const wchar_t* tag, List columns) {
  ParameterMap d = entry(bind, "grid", name, tag);
  d["grid_cols"] = std::move(columns);
  return d;
}

// Only `name` goes through translation; `descriptorName` is an identifier and is stored as given.
ParameterMap page(const char* bind, const char* name, const char* descriptorName, const wchar_t* tag, List entries) {
  ParameterMap d = entry(bind, "parameter_map", name, tag);
  d["__descriptor_name__"] = std::string(descriptorName);
  d["parameter_map_style"] = std::string("tabbed");
  d["parameter_map"] = std::move(entries);
  return d;
}

// Name, then the line columns without the lengths the variant does not
// compute.
List analysis_columns(const std::string& variant) {
  // This must be a copy: the function returns a reference to the list shared by the whole process.
  List columns = make_section_line_results_descriptors();
  ParameterMap name = entry("name", "string", "Name", nullptr);
  name["default"] = std::wstring();
  columns.insert(columns.begin(), std::move(name));
  // The view points at the local `columns`, so erasing through it changes the list returned below.
  const ParameterVectorRef view(&columns);
  // From eight columns, "flows" drops both lengths and keeps six, while "dew" and "mold" each drop
  // the other's length and keep seven. Any other variant string keeps all eight.
  if (variant == "flows" || variant == "dew") erase_descriptor("mold_length", view, "");
  if (variant == "flows" || variant == "mold") erase_descriptor("dew_length", view, "");
  return columns;
}

ParameterMap boundary_page(const std::string& variant) {
  // Describes a single condition; it becomes the element description of the hidden vector below,
  // so it has to be complete before it is moved there.
  ParameterMap one = entry("boundaries_vec", "parameter_map", "Boundary", L"b");
  one["parameter_map"] = boundary_condition_descriptors();
  ParameterMap hidden = entry("boundaries_vec", "parameter_vector", "Boundary list", L"v_list");
  hidden["visible"] = false;
  hidden["parameter_map"] = std::move(one);
  // One row per condition; those no edge carries are not shown.
  ParameterMap flows = grid("tf_analysis", "Temperature and flow analysis", L"tfan", analysis_columns(variant));
  flows["shown_rows"] = std::string("used");
  return page("boundary", "Boundary", "__boundary__", L"bc",
              {grid("boundaries", "Boundary list", L"list", trim_boundary_descriptors()), std::move(hidden),
               std::move(flows)});
}

ParameterMap cavity_text_column(const char* bind, const char* name) {
  ParameterMap d = entry(bind, "string", name, nullptr);
  d["default"] = std::wstring();
  return d;
}

// One row per cavity and heat-flow direction: what its equivalent
// conductivity was worked out from.
List cavity_columns() {
  // The id repeats the area number column of the area list, with an int default to match its type.
  ParameterMap id = entry("id", "int", "No.", nullptr);
  id["default"] = 0;
  return {std::move(id),
          cavity_text_column("name", "Name"),
          cavity_text_column("direction", "Heat flow"),
          column("width", "b", L"mm", L"%.1f"),
          column("thickness", "d", L"mm", L"%.1f"),
          column("delta_t", "\u0394T", L"K", L"%.2f"),
          column("mean_t", "Tm", ci::translate("\u00B0C"), L"%.2f"),
          column("emissivity_1", "\u03B51", L"", L"%.2f"),
          column("emissivity_2", "\u03B52", L"", L"%.2f"),
          column("conductivity", "\u03BBeq", L"W/mK", L"%.4f")};
}

ParameterMap areas_page() {
  // The area list is the material columns with the id put in front, so it is one column longer
  // than the materials list.
  List areaColumns = build_material_descriptors();
  ParameterMap id = entry("id", "int", "ID", L"id");
  id["default"] = 0;
  areaColumns.insert(areaColumns.begin(), std::move(id));
  return page("areas", "Areas", "__areas__", L"ar",
              {grid("list", "Area list", L"list", std::move(areaColumns)),
               grid("materials_list", "Materials list", L"materials_list", build_material_descriptors()),
               grid("cavities", "Cavities", L"cavities", cavity_columns())});
}

}  // namespace

// The static local is initialised on the first call, and its texts stay as translated then. The
// reference remains valid until the program's statics are destroyed.
const std::vector<ParameterMap>& make_section_line_results_descriptors() {
  static const List list = build_line_columns();
  return list;
}

void make_advanced_results_descriptors(std::vector<ParameterMap>& out, const std::string& variant, bool dynamic) {
  ParameterMap advanced = entry("advanced_results", "parameter_map", "Advanced", L"adv");
  advanced["__descriptor_name__"] = std::string("__advanced_results__");
  advanced["control_type"] = std::string("just_button");
  advanced["parameter_map_style"] = std::string("popup");
  advanced["scrolled"] = true;
  advanced["size"] = ci::math::vec2<int>(800, 400);
  advanced["center_vertical"] = false;
  advanced["parameter_map"] = List{areas_page(), boundary_page(variant)};

  ParameterMap triangles = entry("triangles", "int", "Triangles", L"nt");
  triangles["default"] = 0;
  // The quality the mesh was made for, as the simulation page offers it.
  ParameterMap quality = entry("mesh_quality", "choice", "Mesh quality", L"quality");
  // Each choice pairs a translated label with a fixed key, so the stored value does not depend on
  // the display language.
  quality["choices"] = DescriptorChoices{{ci::translate("Low"), "low"},
                                         {ci::translate("Medium"), "medium"},
                                         {ci::translate("High"), "high"},
                                         {ci::translate("Very high"), "very_high"},
                                         {ci::translate("Advanced settings"), "advanced"}};
  quality["read_only"] = true;
  List list{std::move(triangles), std::move(quality)};
  // A steady "flows" run gets this row although its analysis grid has no dew column; the two are
  // decided separately.
  if (!dynamic && variant != "mold") {
    ParameterMap dew = entry("dew_length", "double", "Dew length", L"dl");
    dew["unit"] = std::wstring(L"mm");
    dew["format"] = std::wstring(L"%.0f");
    dew["default"] = 0.0;
    list.push_back(std::move(dew));
  }
  // Added last so that the button follows the dew length, whether or not that row is present.
  list.push_back(std::move(advanced));
  out = std::move(list);
}

ci::math::vec2<int> text_row_size(const std::wstring& text) {
  // The field's width, about the characters a line of it holds, and its
  // line height.
  constexpr int kWidth = 200, kCharacters = 26, kLine = 17;
  // Division rounded up: 26 characters give 1 line and height -1, 27 give 2 lines and 8 + 17 * 3 =
  // 59, 60 give 3 lines and 8 + 17 * 4 = 76. Empty text gives 0 lines and also -1.
  const int lines = static_cast<int>((text.size() + kCharacters - 1) / kCharacters);
  return ci::math::vec2<int>(kWidth, lines > 1 ? 8 + kLine * std::max(lines + 1, 3) : -1);
}

// `text` only sizes the field and is not stored in the descriptor. No search is made for an
// earlier row, so a second call adds a second one.
void add_passes_warning_descriptor(List& list, const std::wstring& text) {
  ParameterMap d = entry("passes_warning", "string", "Accuracy", L"passes");
  d["default"] = std::string();
  d["read_only"] = true;
  d["size"] = text_row_size(text);
  auto at = std::find_if(list.begin(), list.end(),
                         [](const ParameterMap& m) { return parameter_value<std::string>("bind", m) == "mesh_quality"; });
  // The end iterator must not be advanced, hence the two cases; inserting before `at + 1` places
  // the row directly after the mesh quality.
  list.insert(at == list.end() ? at : at + 1, std::move(d));
}

// Going to the front does not disturb the other note, which finds its place by bind, so the two
// functions may be called in either order.
void add_zone_note_descriptor(List& list, const std::wstring& text) {
  ParameterMap d = entry("zone_note", "string", "Increased resistance zone", L"zone");
  d["default"] = std::wstring();
  d["read_only"] = true;
  d["size"] = text_row_size(text);
  list.insert(list.begin(), std::move(d));
}

std::wstring zone_note_of(const ParameterMap& results) {
  std::wstring note;
  const ParameterMap* first = nullptr;
  // The map's own note comes first; "simulation_1" is looked up only when that fails.
  if (!get_parameter("zone_note", results, note) && get_parameter_ptr("simulation_1", results, first))
    get_parameter("zone_note", *first, note);
  return note;
}

}  // namespace ci::heat_conduction_2d
