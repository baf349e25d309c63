/*
 * Maps a descriptor's type text to an editor kind and makes a value fit that kind, in place.
 * ConformDescriptorValue switches on the kind and hands nested maps to ConformNestedMap; in
 * rebuild mode that calls ConformEntry for each chosen descriptor, which calls
 * ConformDescriptorValue again, so the recursion follows the nesting of the descriptors. In fill
 * mode one library call adds the defaults instead. The only lasting state is the constant type
 * table.
 */
#include "widgets/params/descriptor_conform.h"

#include <map>
#include <utility>

#include "engine/core/math/vec.h"

namespace VexalmorinthapelWidgets {

DescriptorEditorKind descriptor_editor_kind(const std::string& type) {
  using K = DescriptorEditorKind;
  // Built on the first call and only read afterwards. Two type texts may share a kind, as "point2"
  // and "vec2" do.
  static const std::map<std::string, K> kinds = {
      {"string", K::String},
      {"file", K::File},
      {"irregular_spectrum", K::None},
      {"float", K::Float},
      {"double", K::Double},
      {"int", K::Int},
      {"bool", K::Bool},
      {"point2", K::Vec2},
      {"vec2", K::Vec2},
      {"vec3", K::Vec3},
      {"color", K::Color},
      {"gained_color", K::GainedColor},
      {"blackbody", K::Blackbody},
      {"choice", K::Choice},
      {"separator", K::Separator},
      {"string_list", K::StringList},
      {"parameter_map", K::ParameterMap},
      {"parameter_vector", K::ParameterVector},
      {"multi_map", K::MultiMap},
      {"grid", K::Grid},
      {"section_line_result_dlg", K::SectionLineResults},
      {"hc2d_dynamic_lag_result_dlg", K::DynamicLagResults},
      {"plot", K::Plot},
  };
  const auto it = kinds.find(type);
  // An unlisted type is Plain and not None: a Plain entry stays in a rebuilt map, a None entry is
  // dropped from it.
  return it == kinds.end() ? K::Plain : it->second;
}

const std::vector<ci::ParameterMap>* GetNestedDescriptorList(const ci::ParameterMap& descriptor,
                                                             std::vector<ci::ParameterMap>& fallback) {
  const ci::ParameterVectorRef list = ci::get_nested_descriptors(descriptor);
  // The result points to the descriptor's own list or to `fallback`, so both have to outlive its
  // use. Pass an empty `fallback`: with no list in either form it comes back as it was handed in.
  if (list.MapVector()) return list.MapVector();
  if (list.AnyVector()) ci::extract_parameter_maps(*list.AnyVector(), fallback);
  return &fallback;
}

void ConformParameterMapValue(boost::any& value, const ci::ParameterMap& descriptor) {
  // Whichever way this function ends, the value holds a ParameterMap; ConformNestedMap relies on
  // that for its cast.
  if (!value.empty() && value.type() == typeid(ci::ParameterMap)) return;
  ci::ParameterMap fallback;
  ci::get_parameter("default", descriptor, fallback);
  value = fallback;
}

namespace {

// The exact type T, else the "default" read by T's rule, else T's zero.
template <class T>
void conform_to(const ci::ParameterMap& descriptor, boost::any& value, T fallback = T{}) {
  // The type has to match exactly. An int 3 under a "double" descriptor with default 1.0 becomes
  // 1.0, not 3.0.
  if (!value.empty() && value.type() == typeid(T)) return;
  // `fallback` comes in with the type's zero and keeps it unless a "default" can be read. The
  // default may be another kind of number: 4 is read as 4.0 for a double, 2.9f as 2 for an int.
  ci::get_parameter("default", descriptor, fallback);
  value = fallback;
}

// Text kinds accept either width as it is; anything else becomes the wide
// "default".
void conform_text(const ci::ParameterMap& descriptor, boost::any& value) {
  // Both widths pass, so a reader of a conformed text has to expect either one.
  if (!value.empty() && (value.type() == typeid(std::string) || value.type() == typeid(std::wstring))) return;
  std::wstring fallback;
  ci::get_parameter("default", descriptor, fallback);
  value = fallback;
}

}  // namespace

void ConformDescriptorValue(const ci::ParameterMap& descriptor, boost::any& value, bool rebuildNestedMaps) {
  using K = DescriptorEditorKind;
  using namespace ci::math;
  switch (descriptor_editor_kind(ci::parameter_value<std::string>("type", descriptor))) {
    case K::String:
    case K::File:
      conform_text(descriptor, value);
      break;
    case K::Int:
      conform_to<int>(descriptor, value);
      break;
    case K::Double:
      conform_to<double>(descriptor, value);
      break;
    case K::Float:
      conform_to<float>(descriptor, value);
      break;
    case K::Bool:
      conform_to<bool>(descriptor, value);
      break;
    case K::Choice:
      // Unlike the text kinds, a choice takes narrow text only: a wide value is replaced by the
      // default, not converted.
      if (value.empty() || value.type() != typeid(std::string)) {
        std::string fallback;
        ci::get_parameter("default", descriptor, fallback);
        value = fallback;
      }
      break;
    case K::Vec2:
      conform_to<vec2<float>>(descriptor, value);
      break;
    case K::Vec3:
      conform_to<vec3<float>>(descriptor, value);
      break;
    case K::Color:
      conform_to<vec4<float>>(descriptor, value);
      break;
    case K::GainedColor:
      // Without a usable default: black at gain 1.
      conform_to<std::pair<vec4<float>, float>>(descriptor, value, {vec4<float>(), 1.0f});
      break;
    case K::Blackbody:
      // Without a usable default: daylight white at gain 1.
      conform_to<std::pair<float, float>>(descriptor, value, {6500.0f, 1.0f});
      break;
    case K::ParameterMap:
      ConformNestedMap(descriptor, value, rebuildNestedMaps);
      break;
    // Lists, grids, plots, separators and unlisted types pass unchanged, even when empty. String
    // lists and parameter vectors have conform functions of their own.
    default:
      break;
  }
}

void ConformNestedMap(const ci::ParameterMap& descriptor, boost::any& value, bool rebuildNestedMaps) {
  ConformParameterMapValue(value, descriptor);
  // The cast cannot give null after the call above. The reference points into `value` and is good
  // only until `value` is assigned again.
  ci::ParameterMap& map = *boost::any_cast<ci::ParameterMap>(&value);
  const std::string name = ci::parameter_value<std::string>("__descriptor_name__", descriptor);
  const ci::ParameterVectorRef nested = ci::get_nested_descriptors(descriptor);
  if (!rebuildNestedMaps) {
    if (!name.empty()) ci::set_parameter("__descriptor_name__", map, name);
    ci::fill_parameter_map_defaults(map, nested, true, false);
    return;
  }
  // Built apart from `map`, which is still the source of every entry until the loop is done.
  ci::ParameterMap rebuilt;
  if (!name.empty()) ci::set_parameter("__descriptor_name__", rebuilt, name);
  std::vector<std::vector<unsigned>> groups;
  std::vector<unsigned> chosen;
  // Several descriptors may share a "bind" as alternatives. They are grouped first, then one per
  // group is chosen by what `map` holds; `chosen` has their indices in `nested`.
  ci::group_descriptors_by_bind(nested, groups);
  ci::merge_descriptor_groups(nested, groups, map, chosen);
  for (const unsigned index : chosen) ConformEntry(map, rebuilt, nested.At(index), rebuildNestedMaps);
  // Has to come last, as it destroys the map that `map` refers to.
  value = std::move(rebuilt);
}

void ConformEntry(const ci::ParameterMap& source, ci::ParameterMap& destination, const ci::ParameterMap& descriptor,
                  bool rebuildNestedMaps) {
  const std::string key = ci::parameter_value<std::string>("bind", descriptor);
  if (descriptor_editor_kind(ci::parameter_value<std::string>("type", descriptor)) == DescriptorEditorKind::None) {
    destination.erase(key);
    return;
  }
  const auto it = source.find(key);
  // A copy, so the source stays as it is. A missing key starts as an empty value, which the
  // conform step below turns into the default for kinds that have a rule.
  boost::any value = it == source.end() ? boost::any() : it->second;
  ConformDescriptorValue(descriptor, value, rebuildNestedMaps);
  // Stored even if still empty, so a described key of a kind without a rule exists in the result
  // although the source lacked it.
  destination[key] = std::move(value);
}

}  // namespace VexalmorinthapelWidgets
