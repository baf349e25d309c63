/*
 * Turns out-of-range stored numbers and overlapping drawn areas into a message that refuses the
 * run; an empty string means no objection. The value check walks conditions first, then the
 * materials of areas, then those of segments, and stops at the first refusal, so one message names
 * one value. Conditions take their limits from descriptors and materials from a table looked up by
 * key, but both pass through the same range test and the same text helpers. The overlap check is
 * separate and works on line geometry and filled outlines. Nothing here changes the data it reads.
 */
#include "engine/heat_conduction_2d/stored_values.h"

#include <cmath>
#include <optional>
#include <sstream>

#include "engine/core/descriptor_range.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/geometry/algorithms/auto_adiabatic.h"
#include "engine/geometry/cycle_geometry.h"
#include "engine/geometry/drawn_overlap.h"
#include "engine/geometry/model/material_limits.h"
#include "engine/heat_conduction_2d/boundary_condition.h"
#include "engine/heat_conduction_2d/boundary_curves.h"

namespace ci::heat_conduction_2d {

namespace {

// The pointer form of any_cast gives null on a type mismatch instead of throwing, so each stored
// type can be tried in turn. A missing key and a value of another type both come back as nullopt,
// which the caller skips.
std::optional<double> number_in(const ParameterMap& map, const std::string& key) {
  const auto it = map.find(key);
  if (it == map.end()) return std::nullopt;
  if (const auto* d = boost::any_cast<double>(&it->second)) return *d;
  if (const auto* f = boost::any_cast<float>(&it->second)) return *f;
  if (const auto* i = boost::any_cast<int>(&it->second)) return *i;
  return std::nullopt;
}

bool outside(double value, const DescriptorRange& range) {
  // NaN compares false with both bounds, and infinity is not above an infinite maximum, so neither
  // would be caught without the isfinite test. The bounds themselves count as inside.
  return !std::isfinite(value) || value < range.min || value > range.max;
}

std::wstring number_text(double value) {
  std::wostringstream s;
  // Keeps the decimal point and leaves out digit grouping whatever the global locale is.
  s.imbue(std::locale::classic());
  s << value;
  return s.str();
}

// A value as the window shows it: a percentage in per cent.
std::wstring shown(double value, const DescriptorRange& range, const std::wstring& unit) {
  // Percentages are stored as fractions: 1.2 against a range of 0 to 1 is shown as 120 % against 0
  // % to 100 %. The unit is ignored here.
  if (range.percent) return number_text(value * 100) + L" %";
  return number_text(value) + (unit.empty() ? L"" : L" " + unit);
}

std::wstring range_text(const DescriptorRange& range, const std::wstring& unit) {
  if (std::isfinite(range.max))
    return translate_filled("%s to %s", {shown(range.min, range, unit), shown(range.max, range, unit)});
  return translate_filled("%s or more", {shown(range.min, range, unit)});
}

std::string condition_refusal(const ParameterMap& condition) {
  const auto& variants = boundary_condition_variants();
  const auto& names = boundary_variant_names();
  for (std::size_t v = 0; v < variants.size(); ++v) {
    const ParameterMap* values = nullptr;
    // Every variant the condition holds is tested, whatever its type; one it lacks is skipped.
    if (!get_parameter_ptr(variants[v], condition, values)) continue;
    for (const ParameterMap& d : boundary_physical_descriptors()) {
      if (parameter_value<std::string>("type", d) != "double") continue;
      const std::string key = parameter_value<std::string>("bind", d);
      const std::optional<double> value = number_in(*values, key);
      const DescriptorRange range = descriptor_number_range(d);
      if (!value || !outside(*value, range)) continue;
      std::wstring label, unit;
      get_parameter("name", d, label);
      get_parameter("unit", d, unit);
      // The arguments fill the %s marks in order. Variant names are matched to variants by index,
      // with the raw key standing in where the name list is shorter.
      return wide_to_utf8(translate_filled(
          "The boundary condition \"%s\" holds %s = %s (key \"%s\" of its %s values), where the window and the "
          "scripts take %s: the file was changed outside the program or written by another. Set the value on the "
          "Boundary page and simulate again.",
          {boundary_condition_name(condition), label, shown(*value, range, unit), utf8_to_wide(key),
           v < names.size() ? names[v] : utf8_to_wide(variants[v]), range_text(range, unit)}));
    }
  }
  return {};
}

// The material's numbers the run reads, with the window's names of them.
struct MaterialNumber {
  // Both the lookup key for the range and the key printed in the message.
  const char* key;
  const char* label;
  const wchar_t* unit;
  double value;
};

std::string material_refusal(const Material& m) {
  const bool conducting = m.type != kMaterialAdiabatic && m.type != kMaterialFixedTemperature &&
                          m.type != kMaterialInsulationPanel && m.type != kMaterialCavity && m.type != kMaterialGas &&
                          m.type != kMaterialTransparent;
  // Wider than the conductivity test: an adiabatic or fixed-temperature material still has its
  // emissivity checked.
  const bool radiating = m.type != kMaterialCavity && m.type != kMaterialGas;
  std::vector<MaterialNumber> numbers;
  if (conducting && m.constant_conductivity) {
    numbers.push_back({"conductivity_x", catalog_text("conductivity"), L"W/mK", m.conductivity.x});
    // For an isotropic material the y value is left unchecked.
    if (!m.isotropic)
      numbers.push_back({"conductivity_y", catalog_text("conductivity along y"), L"W/mK", m.conductivity.y});
  }
  if (radiating) numbers.push_back({"emissivity", catalog_text("emissivity"), L"", m.emissivity});
  numbers.push_back({"vapour_diffusion", catalog_text("vapour diffusion resistance factor"), L"", m.vapourDiffusion});
  numbers.push_back({"specific_heat", catalog_text("specific heat"), L"J/kgK", m.specificThermalCapacity});
  numbers.push_back({"volumetric_mass", catalog_text("volumetric mass"), L"kg/m³", m.volumetricMass});
  for (const MaterialNumber& n : numbers) {
    const auto range = material_value_range(n.key);
    // A key without a range is passed over. The order of the pushes above decides which number is
    // reported when several are outside.
    if (!range || !outside(n.value, *range)) continue;
    return wide_to_utf8(translate_filled(
        "The material \"%s\" holds %s = %s (key \"%s\"), where the window and the scripts take %s: the file was "
        "changed outside the program or written by another. Set the value on the Areas page and simulate again.",
        {m.name, translate(n.label), shown(n.value, *range, n.unit), utf8_to_wide(n.key),
         range_text(*range, n.unit)}));
  }
  return {};
}

}  // namespace

std::string stored_value_refusal(const std::vector<ParameterMap>& conditions, const boundary_graph_t& graph) {
  for (const ParameterMap& c : conditions)
    if (std::string why = condition_refusal(c); !why.empty()) return why;
  for (const auto* c : graph.cycles)
    if (c)
      if (std::string why = material_refusal(*c); !why.empty()) return why;
  // Segments may carry no material of their own, hence the second null test.
  for (const auto* a : graph.arches)
    if (a && a->material)
      if (std::string why = material_refusal(*a->material); !why.empty()) return why;
  return {};
}

std::string drawn_overlap_refusal(const lines_graph_t& lines, const areas_graph_t& areas) {
  std::vector<ci::math::vec2<double>> points;
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  ci::geometry::section_lines_in_axes(lines, ci::geometry::SectionAxes(), points, pairs);
  // Within the outline of a drawn area: a void it holds (a frame's cavity
  // left undrawn, which the run finds) is the user's drawing.
  const auto filled = [&areas](const ci::math::vec2<double>& p) {
    // Cycles with a parent are skipped, so a point in a nested one still counts as filled through
    // the outer outline.
    for (const auto* c : areas.cycles)
      if (c && !c->parent && ci::geometry::is_point_inside_cycle(*c, p, 0.0, false, true)) return true;
    return false;
  };
  const auto overlap = ci::geometry::drawn_overlap(points, pairs, filled);
  return overlap ? ci::geometry::drawn_overlap_text(*overlap) : std::string();
}

}  // namespace ci::heat_conduction_2d
