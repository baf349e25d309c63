/*
 * Checks values that came from a script against descriptor maps and turns them into the C++ types
 * the program keeps. check_script_values walks a dictionary, lets check_script_key refuse unknown
 * keys and check_value convert each value, and is entered again for nested dictionaries. An empty
 * optional means accepted; a refusal carries a flag, true for a wrong type and false for a wrong
 * key or value, and a message naming the key. The last two functions build the descriptor lists
 * for boundary variants and materials.
 */
#include "app/scripting/script_values.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <utility>

#include "engine/core/math/vec.h"
#include "engine/core/descriptor_range.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/core/text_codec.h"
#include "engine/geometry/model/material.h"
#include "engine/geometry/model/material_limits.h"
#include "engine/heat_conduction_2d/boundary_condition.h"

namespace Ombrelquasite {
namespace {

using ci::ParameterMap;

// What a script's value is, in the words of its own language.
std::string kind_of(const boost::any& value) {
  if (value.empty()) return "None";
  const auto& t = value.type();
  if (t == typeid(bool)) return "bool";
  if (t == typeid(int) || t == typeid(long) || t == typeid(long long)) return "int";
  if (t == typeid(double) || t == typeid(float)) return "float";
  if (t == typeid(std::string) || t == typeid(std::wstring)) return "str";
  if (t == typeid(ParameterMap)) return "dict";
  if (t == typeid(std::vector<boost::any>)) return "list";
  return "a program value";
}

// The types are compared exactly, so a bool is no number here, and neither is an empty value.
bool is_number(const boost::any& value) {
  const auto& t = value.type();
  return t == typeid(int) || t == typeid(long) || t == typeid(long long) || t == typeid(double) ||
         t == typeid(float);
}

// Callers test the type first, as the outcome of the conversion is not looked at. A long long goes
// through double, which is exact up to 2^53, far beyond the int range checked later.
double number_of(const boost::any& value) {
  double d = 0;
  ci::any_to_value(value, d);
  return d;
}

std::string number_text(double d) {
  std::ostringstream s;
  // The classic locale keeps the decimal point whatever the program's locale is. The stream's
  // default precision gives six digits: 1234567 reads 1.23457e+06.
  s.imbue(std::locale::classic());
  s << d;
  return s.str();
}

std::string quoted(const std::string& key) { return "key \"" + key + "\""; }

ScriptValueRefusal type_error(const std::string& key, const char* wanted, const boost::any& value) {
  return {true, quoted(key) + ": " + wanted + " is required, not " + kind_of(value)};
}

ScriptValueRefusal value_error(const std::string& key, const std::string& why) {
  return {false, quoted(key) + ": " + why};
}

std::string unit_of(const ParameterMap& descriptor) {
  std::wstring unit;
  ci::get_parameter("unit", descriptor, unit);
  // The leading space lets the unit follow a number directly; without a unit nothing is added.
  return unit.empty() ? std::string() : " " + ci::wide_to_utf8(unit);
}

// A number within the descriptor's "min" and "max" (when it has them).
std::optional<ScriptValueRefusal> check_range(const std::string& key, double d, const ParameterMap& descriptor) {
  // This has to come first: NaN compares false with both limits and would pass the range test
  // below.
  if (!std::isfinite(d)) return value_error(key, "the number must be finite, not " + number_text(d));
  // A percentage is kept as a fraction (0.65 for 65 %) while its range is
  // given as shown: 85 meant as 85 % must not pass as 8500 %.
  const auto [min, max, percent] = ci::descriptor_number_range(descriptor);
  std::string unit = percent ? std::string() : unit_of(descriptor), note;
  if (percent) note = " (a fraction: 0.65 is 65 %)";
  // Both limits are themselves allowed. With min 0, no finite max and the unit "m", -2 is refused
  // as "the value must be at least 0 m, not -2 m".
  if (d < min || d > max) {
    std::string range = std::isfinite(max) ? "between " + number_text(min) + " and " + number_text(max)
                                           : "at least " + number_text(min);
    return value_error(key, "the value must be " + range + unit + note + ", not " + number_text(d) + unit);
  }
  return std::nullopt;
}

// The checked value in the form the program keeps, or the refusal.
std::optional<ScriptValueRefusal> check_value(const std::string& key, boost::any& value,
                                              const ParameterMap& descriptor) {
  const std::string type = ci::parameter_value<std::string>("type", descriptor);
  if (type == "double" || type == "float") {
    if (!is_number(value)) return type_error(key, "a number", value);
    const double d = number_of(value);
    if (auto refusal = check_range(key, d, descriptor)) return refusal;
    if (type == "float") {
      value = static_cast<float>(d);
    } else {
      value = d;
    }
  } else if (type == "int") {
    // A float is refused even when it is whole, such as 3.0.
    const auto& t = value.type();
    if (t != typeid(int) && t != typeid(long) && t != typeid(long long)) return type_error(key, "an int", value);
    const double d = number_of(value);
    if (auto refusal = check_range(key, d, descriptor)) return refusal;
    // Casting a double beyond int's range is undefined, so this guards the cast where the
    // descriptor sets no narrower limits: 2147483648 is refused, 2147483647 passes.
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
      return value_error(key, "the value " + number_text(d) + " is out of range");
    value = static_cast<int>(d);
  } else if (type == "bool") {
    if (value.type() != typeid(bool)) return type_error(key, "a bool", value);
  } else if (type == "string") {
    std::wstring text;
    if (!ci::any_to_wstring(value, text)) return type_error(key, "a str", value);
    value = text;
  } else if (type == "choice") {
    std::string text;
    if (!ci::any_to_string(value, text)) return type_error(key, "a str", value);
    ci::DescriptorChoices choices;
    ci::get_descriptor_choices(descriptor, choices);
    std::string offered;
    // Only the stored half of a choice is compared, not its label. The list of offers is complete
    // only when no choice matched, which is the only case that uses it.
    for (const auto& [label, stored] : choices) {
      if (stored == text) {
        value = text;
        return std::nullopt;
      }
      offered += (offered.empty() ? "'" : ", '") + stored + "'";
    }
    return value_error(key, "'" + text + "' is not one of " + offered);
  } else if (type == "color") {
    if (value.type() == typeid(ci::math::vec4<float>)) return std::nullopt;
    const auto* list = boost::any_cast<std::vector<boost::any>>(&value);
    if (!list || (list->size() != 3 && list->size() != 4))
      return type_error(key, "a list of 3 or 4 numbers (red, green, blue, alpha)", value);
    // Alpha starts at 1, so a list of three numbers such as [1, 0, 0] becomes the opaque (1, 0, 0,
    // 1).
    float c[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < list->size(); ++i) {
      if (!is_number((*list)[i])) return type_error(key, "a list of numbers", (*list)[i]);
      const double d = number_of((*list)[i]);
      // Written as a negation so that NaN, which fails both comparisons, is refused too.
      if (!(d >= 0.0 && d <= 1.0)) return value_error(key, "each component must be between 0 and 1");
      c[i] = static_cast<float>(d);
    }
    // The list lives inside the value, so it may be replaced only now that every component has
    // been read.
    value = ci::math::vec4<float>(c[0], c[1], c[2], c[3]);
  } else if (ci::is_parameter_map_type(type)) {
    // The pointer leads into the value itself, so the nested check converts the entries in place.
    auto* map = boost::any_cast<ParameterMap>(&value);
    if (!map) return type_error(key, "a dict", value);
    const ci::ParameterVectorRef nested = ci::get_nested_descriptors(descriptor);
    std::vector<ParameterMap> list;
    for (std::size_t i = 0; i < nested.Size(); ++i) list.push_back(nested.At(i));
    if (auto refusal = check_script_values(*map, list)) {
      // Each level puts its own key in front, so the message reads as a path from the outer key to
      // the inner one.
      refusal->message = quoted(key) + ": " + refusal->message;
      return refusal;
    }
  }
  // A descriptor type that none of the branches knows lets the value through unchanged.
  return std::nullopt;
}

ParameterMap number(const char* bind, double min, double max) {
  ParameterMap d;
  d["bind"] = std::string(bind);
  d["type"] = std::string("double");
  d["min"] = min;
  // An infinite max is left out, so the descriptor then gives only a lower limit.
  if (std::isfinite(max)) d["max"] = max;
  return d;
}

}  // namespace

std::optional<ScriptValueRefusal> check_script_key(const std::string& key, const std::vector<ParameterMap>& descriptors) {
  if (ci::find_descriptor_by_bind(key, descriptors) != ci::kNoDescriptor) return std::nullopt;
  std::string known;
  for (const ParameterMap& d : descriptors)
    known += (known.empty() ? "'" : ", '") + ci::parameter_value<std::string>("bind", d) + "'";
  return value_error(key, "no such key here; the keys are " + known);
}

std::optional<ScriptValueRefusal> check_script_values(ParameterMap& values, const std::vector<ParameterMap>& descriptors) {
  // The work is done on a copy, so a refusal halfway leaves the caller's values as they were, with
  // none of them converted.
  ParameterMap checked = values;
  for (auto& [key, value] : checked) {
    if (auto refusal = check_script_key(key, descriptors)) return refusal;
    // The key check before this guarantees that a descriptor is found, so the index is valid.
    if (auto refusal = check_value(key, value, descriptors[ci::find_descriptor_by_bind(key, descriptors)]))
      return refusal;
  }
  values = std::move(checked);
  return std::nullopt;
}

std::vector<ParameterMap> boundary_variant_script_descriptors() {
  std::vector<ParameterMap> list = ci::heat_conduction_2d::boundary_physical_descriptors();
  ParameterMap base;
  base["bind"] = std::string("base");
  base["type"] = std::string("choice");
  ci::DescriptorChoices variants{{L"", ""}};
  for (const std::string& v : ci::heat_conduction_2d::boundary_condition_variants()) variants.emplace_back(L"", v);
  base["choices"] = variants;
  list.push_back(base);
  ParameterMap id;
  id["bind"] = std::string("base_boundary_id");
  id["type"] = std::string("int");
  // With no max given here, the upper limit is the one check_value applies to each int.
  id["min"] = -1;
  list.push_back(id);
  return list;
}

std::vector<ParameterMap> material_script_descriptors() {
  std::vector<ParameterMap> list;
  // Each descriptor is taken by copy, since its limits may be changed before it is moved into the
  // list.
  for (ParameterMap d : ci::heat_conduction_2d::build_material_descriptors()) {
    const std::string bind = ci::parameter_value<std::string>("bind", d);
    // The kind, the cavity kind, the flow direction and the colour are the
    // panel's: a script's values for them would reach nothing.
    if (bind == "type" || bind == "cavity_type" || bind == "flow_direction" || bind == "color") continue;
    if (ci::parameter_value<std::string>("type", d) == "double")
      if (const auto range = ci::heat_conduction_2d::material_value_range(bind)) {
        // The limits from material_value_range replace the descriptor's own; an infinite max
        // leaves the descriptor's entry as it is.
        d["min"] = range->min;
        if (std::isfinite(range->max)) d["max"] = range->max;
      }
    list.push_back(std::move(d));
  }
  for (const char* bind : {"specific_heat", "volumetric_mass"}) {
    // Both names need a range in material_value_range, as the result is read without a test.
    const auto range = ci::heat_conduction_2d::material_value_range(bind);
    list.push_back(number(bind, range->min, range->max));
  }
  return list;
}

}  // namespace Ombrelquasite
