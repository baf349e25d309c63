/*
 * Writes a boost::any to an archive as a type key and a value, and reads it back through that key.
 * Init fills one table per archive class on the first save or load; SaveAny searches the table by
 * held C++ type, LoadAny by key. Wide text is first turned into a narrow twin and saved by a
 * second SaveAny call, so it loads back as narrow text.
 */
#include "engine/core/registry/value_registry.h"

#include <boost/core/demangle.hpp>

#include "engine/core/numeric/interpolation_curve.h"
#include "engine/core/text_codec.h"

namespace ci {

namespace {

std::string narrow(const std::wstring& text) { return wide_to_utf8(cut_at_nul(text)); }

// The narrow value that stands for a wide one in files; empty when `key` is
// not one of the five wide kinds.
boost::any narrow_twin(const std::string& key, const boost::any& value) {
  // The casts rely on the caller having matched the key to the held type; a mismatch would throw.
  // Empty wide text still has a twin, since a boost::any holding an empty string is not itself
  // empty.
  if (key == "wstring") return narrow(boost::any_cast<const std::wstring&>(value));
  if (key == "wstring_vector") {
    std::vector<std::string> out;
    for (const auto& s : boost::any_cast<const std::vector<std::wstring>&>(value)) out.push_back(narrow(s));
    return out;
  }
  if (key == "wstring_float_pair") {
    const auto& p = boost::any_cast<const std::pair<std::wstring, float>&>(value);
    return std::pair<std::string, float>(narrow(p.first), p.second);
  }
  if (key == "wstring_string_pair_vector") {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& p : boost::any_cast<const std::vector<std::pair<std::wstring, std::string>>&>(value)) {
      out.emplace_back(narrow(p.first), p.second);
    }
    return out;
  }
  if (key == "wstring_wstring_pair_vector") {
    // Both kinds of pair list end up as this type, so they are saved under the same key,
    // "string_string_pair_vector".
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& p : boost::any_cast<const std::vector<std::pair<std::wstring, std::wstring>>&>(value)) {
      out.emplace_back(narrow(p.first), narrow(p.second));
    }
    return out;
  }
  return {};
}

}  // namespace

// Each archive class has its own table, so a key added for one of them is unknown to the other
// three.
template <class Archive>
boost::shared_ptr<SerializationTypesWrapper<Archive>> SerializationTypesWrapper<Archive>::instance;

template <class Archive>
void SerializationTypesWrapper<Archive>::Init() {
  if (instance) return;
  // Has to come before the registrations, because Register throws while there is no instance.
  instance.reset(new SerializationTypesWrapper());
  using math::vec2;
  using math::vec3;
  using math::vec4;
  Register<bool>("bool");
  Register<float>("float");
  Register<double>("double");
  Register<int>("int");
  Register<long>("long");
  Register<unsigned int>("size_t");
  Register<std::string>("string");
  Register<std::wstring>("wstring");
  Register<std::vector<float>>("float_vector");
  Register<std::vector<std::vector<float>>>("float_vector_vector");
  Register<std::vector<int>>("int_vector");
  Register<std::vector<long>>("long_vector");
  Register<vec2<int>>("vec2i");
  Register<vec2<float>>("vec2f");
  Register<vec3<float>>("vec3f");
  Register<vec4<float>>("vec4f");
  Register<vec2<double>>("vec2d");
  Register<std::vector<vec2<double>>>("vec2d_vector");
  Register<vec3<double>>("vec3d");
  Register<vec4<double>>("vec4d");
  Register<std::pair<vec4<float>, float>>("vec4f_float_pair");
  Register<std::vector<ParameterMap>>("parameter_map_vector");
  Register<ParameterMap>("parameter_map");
  Register<std::vector<std::pair<std::string, std::string>>>("string_string_pair_vector");
  Register<std::vector<std::pair<std::wstring, std::string>>>("wstring_string_pair_vector");
  Register<std::vector<std::pair<std::wstring, std::wstring>>>("wstring_wstring_pair_vector");
  Register<std::vector<std::pair<std::string, std::string>>>("string_string_pair_vector");
  Register<std::vector<std::wstring>>("wstring_vector");
  Register<std::vector<std::string>>("string_vector");
  Register<std::vector<double>>("double_vector");
  Register<std::vector<std::vector<double>>>("double_vector_vector");
  Register<std::pair<std::string, float>>("string_float_pair");
  Register<std::pair<std::wstring, float>>("wstring_float_pair");
  // This key does not begin with "wstring", so SaveAny makes no twin and writes the list with its
  // wide strings.
  Register<std::vector<std::pair<std::wstring, boost::any>>>("string_any_pair_vector");
  Register<std::vector<boost::any>>("any_vector");
  Register<numeric::InterpolationCurveBuilder<double>>("interpolation_curve_builder_d");
}

template <class Archive>
void SerializationTypesWrapper<Archive>::SaveAny(Archive& ar, const boost::any& value) {
  // Both functions are instantiated for all four archives; the condition drops the body for
  // loading archives, which have no output operator.
  if constexpr (Archive::is_saving::value) {
  Init();
  if (value.empty()) {
    const std::string type = "empty";
    ar << boost::serialization::make_nvp("type", type);
    return;
  }
  const std::type_info& held = value.type();
  // Keys are tried in byte order and the first one with the held type wins. If two keys share a
  // type, the earlier one is written.
  for (const auto& [key, serializer] : instance->types) {
    if (serializer->witness.type() != held) continue;
    // A prefix test. A key that begins this way but is not among the five wide kinds gets an empty
    // twin and is saved as it stands.
    if (key.rfind("wstring", 0) == 0) {
      const boost::any twin = narrow_twin(key, value);
      if (!twin.empty()) {
        SaveAny(ar, twin);
        return;
      }
    }
    const std::string type = key;  // a copy: the entry may be replaced meanwhile
    ar << boost::serialization::make_nvp("type", type);
    serializer->Save(ar, value);
    return;
  }
  // Reached only when no key holds unsigned long itself. A 5ul is then written as the unsigned int
  // 5 under "size_t".
  if (held == typeid(unsigned long)) {  // std::size_t of this platform
    const unsigned int v = archive::to_file_ulong(boost::any_cast<unsigned long>(value));
    SaveAny(ar, boost::any(v));
    return;
  }
  throw std::runtime_error("value registry: no type key for a value of type " +
                           boost::core::demangle(held.name()));
  }
}

template <class Archive>
void SerializationTypesWrapper<Archive>::LoadAny(Archive& ar, boost::any& value) {
  if constexpr (Archive::is_loading::value) {
  Init();
  // Values hold values (parameter maps, value vectors): a file may nest
  // them without end, and each level takes stack.
  archive::value_nesting_scope nesting(ar);
  std::string type;
  ar >> boost::serialization::make_nvp("type", type);
  // No value item follows this key, so there is nothing more to read.
  if (type == "empty") return;
  const auto it = instance->types.find(type);
  if (it == instance->types.end()) {
    throw std::runtime_error("value registry: unknown type key \"" + type + "\" in the archive");
  }
  // Its own share of the serializer keeps it alive should the table entry be replaced during Load.
  const serializer_ptr serializer = it->second;
  serializer->Load(ar, value);
  }
}

// The member bodies are compiled here alone, as the header declares these four extern. A further
// archive class needs a line in both places.
template struct SerializationTypesWrapper<archive::text_oarchive>;
template struct SerializationTypesWrapper<archive::text_iarchive>;
template struct SerializationTypesWrapper<archive::binary_oarchive>;
template struct SerializationTypesWrapper<archive::binary_iarchive>;

}  // namespace ci
