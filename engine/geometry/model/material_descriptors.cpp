// The descriptor list of a material's parameter-map form, which drives the
// material editors. Display texts are translated once, in the language that
// is active when the list is first built.
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/core/translate.h"
#include "engine/geometry/model/material.h"
#include "engine/geometry/model/material_limits.h"

namespace ci::heat_conduction_2d {

namespace {

// Empty doubles as the mark for "not built yet": build_material_descriptors fills it once and
// trim_material_descriptors then shortens it in place. A caller that emptied it would get the
// full, untrimmed list on the next build call.
std::vector<ci::ParameterMap> g_material_descriptors;

// The stored types are part of the contract: bind and type go in as narrow text, the display name
// as translated wide text, and readers cast to exactly these.
ci::ParameterMap descriptor(const char* bind, const char* type, const char* display) {
  ci::ParameterMap d;
  set_parameter("bind", d, std::string(bind));
  set_parameter("type", d, std::string(type));
  set_parameter("name", d, ci::translate(display));
  return d;
}

// (value text, display text) pairs; an empty display text stays untranslated.
ci::DescriptorChoices choices(std::initializer_list<std::pair<const char*, const char*>> list) {
  ci::DescriptorChoices out;
  // The order flips here: the list names the value first, the result holds the display text first,
  // so {"none", ""} becomes (L"", "none").
  for (const auto& [value, display] : list)
    out.emplace_back(*display ? ci::translate(display) : std::wstring(), std::string(value));
  return out;
}

// The default is a value text such as "standard", not a display text, and has to be one of the
// listed values; nothing here checks that.
ci::ParameterMap choice_descriptor(const char* bind, const char* display, ci::DescriptorChoices list,
                                   const char* default_value) {
  ci::ParameterMap d = descriptor(bind, "choice", display);
  set_parameter("choices", d, std::move(list));
  set_parameter("default", d, std::string(default_value));
  return d;
}

// A null unit leaves the "unit" key out altogether, so readers have to test for it before casting.
ci::ParameterMap number_descriptor(const char* bind, const char* display, const wchar_t* unit) {
  ci::ParameterMap d = descriptor(bind, "double", display);
  set_parameter("default", d, 0.0);
  set_parameter("format", d, std::wstring(L"%.3f"));
  if (unit) set_parameter("unit", d, std::wstring(unit));
  return d;
}

}  // namespace

// Hands out the one shared list, so after the trim every later call returns the shortened one. The
// first call takes no lock and has to be over before another thread asks.
std::vector<ci::ParameterMap>& build_material_descriptors() {
  if (!g_material_descriptors.empty()) return g_material_descriptors;

  // Collected in a local list and moved over at the end, so an exception half way leaves the
  // global empty and the next call starts afresh.
  std::vector<ci::ParameterMap> list;
  ci::ParameterMap name = descriptor("name", "string", "Name");
  set_parameter("default", name, std::wstring());
  list.push_back(std::move(name));

  // In the order of the kind numbers 0 to 9, so a choice's position equals Material::type; the
  // test compares each position with material_type_text.
  list.push_back(choice_descriptor("type", "Type",
                                   choices({{"standard", "Standard"},
                                            {"standard_segment", "Standard Segment"},
                                            {"adiabatic", "Adiabatic"},
                                            {"fixed_temperature", "Fixed Temperature"},
                                            {"10077_insulation", "10077 Insulation"},
                                            {"cavity", "Cavity"},
                                            {"gas", "Gas"},
                                            {"transparent", "transparent"},
                                            {"13947_screw", "13947 Screw"},
                                            {"10077_rsb_segment", "10077 r.s.b. segment"}}),
                                   "standard"));
  // Positions do not equal Material::cavity_type here: the seventh choice, index 6, stands for
  // number 10, while number 6 is kCavityNone. Numbers 7 to 9 are written with the texts of 3 and 4
  // and so have no choice of their own.
  list.push_back(choice_descriptor("cavity_type", "Cavity type",
                                   choices({{"6946_unventilated", "6946 unventilated"},
                                            {"6946_slightly_ventilated", "6946 slightly ventilated"},
                                            {"6946_well_ventilated", "6946 well ventilated"},
                                            {"10077_unventilated", "10077 unventilated"},
                                            {"10077_slightly_ventilated", "10077 slightly ventilated"},
                                            {"10077_well_ventilated", "10077 well ventilated"},
                                            {"10077_rsb_slightly_ventilated", "10077 r.s.b. slightly ventilated"}}),
                                   "10077_unventilated"));
  list.push_back(choice_descriptor("flow_direction", "Flow direction",
                                   choices({{"none", ""},
                                            {"horizontal", "Horizontal"},
                                            {"upwards", "Upwards"},
                                            {"downwards", "Downwards"}}),
                                   "none"));
  // The escape takes exactly four hex digits, so the x after it is a plain letter of the label;
  // the same holds for the y below.
  list.push_back(number_descriptor("conductivity_x", "\u03bbx", L"W/mK"));
  list.push_back(number_descriptor("conductivity_y", "\u03bby", L"W/mK"));
  list.push_back(number_descriptor("emissivity", "\u03b5", nullptr));
  list.push_back(number_descriptor("vapour_diffusion", "\u03bc", nullptr));
  ci::ParameterMap color = descriptor("color", "color", "Color");
  set_parameter("default", color, ci::math::vec4<float>(0.0f, 0.0f, 0.0f, 0.0f));
  list.push_back(std::move(color));

  g_material_descriptors = std::move(list);
  return g_material_descriptors;
}

// Keys are compared exactly. An empty result means that no range is known for the key, not that
// its value is refused.
std::optional<ci::DescriptorRange> material_value_range(const std::string& bind) {
  const double inf = std::numeric_limits<double>::infinity();
  if (bind == "emissivity") return ci::DescriptorRange{0.0, 1.0};
  // An infinite upper end stands for no upper limit.
  for (const char* key : {"conductivity_x", "conductivity_y", "vapour_diffusion", "specific_heat", "volumetric_mass"})
    if (bind == key) return ci::DescriptorRange{0.0, inf};
  return std::nullopt;
}

// Builds the list first if need be, so it may run before any editor asks. Erasing shifts the
// entries behind, so references to single entries do not survive it, while a reference to the list
// itself does.
void trim_material_descriptors() {
  std::vector<ci::ParameterMap>& list = build_material_descriptors();
  ci::erase_descriptor("vapour_diffusion", ci::ParameterVectorRef(&list), "");
  ci::erase_descriptor("flow_direction", ci::ParameterVectorRef(&list), "");
}

}  // namespace ci::heat_conduction_2d
