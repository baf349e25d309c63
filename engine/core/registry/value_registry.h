// Persistence of type-erased values. A boost::any travels through an archive
// as a short type key ("double", "vec2d_vector", "parameter_map", ...) and then
// its value; "empty" stands for an empty value. One registry per archive kind
// maps each key to the serializer of its value type. Wide text kinds are
// written as UTF-8 under their narrow keys (the wide keys are still read).
//
// The framework's keys fill each registry on first use; the application adds
// its own with Register<T>() at start-up, before any worker thread runs.
//
// Values are archived only through the four archives of
// engine/core/archive/portable_archives.h.
//
// Platform layer: std::size_t (unsigned long here) is stored as the file's
// 32-bit "size_t" value (an unsigned int), range-checked, since that is the
// size type of the file format; it loads back as unsigned int.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/any.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_free.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/shared_ptr.hpp>

#include "engine/core/archive/portable_archives.h"
#include "engine/core/math/vec.h"
#include "engine/core/math/vec_archive.h"
#include "engine/core/parameter_map.h"

// Parameter maps are also stored through shared pointers (a graph's
// parameterMap), so every archive tracks them, whatever else a program links.
BOOST_CLASS_TRACKING(ci::ParameterMap, boost::serialization::track_always)


namespace ci {

template <class Archive>
inline constexpr bool is_portable_archive_v =
    std::is_same_v<Archive, archive::text_oarchive> || std::is_same_v<Archive, archive::text_iarchive> ||
    std::is_same_v<Archive, archive::binary_oarchive> || std::is_same_v<Archive, archive::binary_iarchive>;

template <class Archive>
class AnyWrapperSerializerBase {
 public:
  explicit AnyWrapperSerializerBase(boost::any witness_) : witness(std::move(witness_)) {}
  AnyWrapperSerializerBase(const AnyWrapperSerializerBase&) = delete;
  AnyWrapperSerializerBase& operator=(const AnyWrapperSerializerBase&) = delete;
  virtual ~AnyWrapperSerializerBase() = default;
  virtual void Save(Archive& ar, const boost::any& value) = 0;
  virtual void Load(Archive& ar, boost::any& value) = 0;

  // Holds a value-initialised T: only its type is consulted.
  boost::any witness;
};

template <class Archive, class T>
class AnyWrapperSerializer : public AnyWrapperSerializerBase<Archive> {
 public:
  AnyWrapperSerializer() : AnyWrapperSerializerBase<Archive>(boost::any(T{})) {}

  // Writes the held T, exactly as held, as the item "value".
  void Save(Archive& ar, const boost::any& value) override {
    if constexpr (Archive::is_saving::value) {
      const T& held = boost::any_cast<const T&>(value);
      ar << boost::serialization::make_nvp("value", held);
    }
  }

  // Reads into a fresh T and only then replaces the value, so a failing
  // archive leaves the value as it was.
  void Load(Archive& ar, boost::any& value) override {
    if constexpr (Archive::is_loading::value) {
      T local{};
      ar >> boost::serialization::make_nvp("value", local);
      value = std::move(local);
      // Tracked values (parameter maps) now live inside the any.
      ar.reset_object_address(boost::unsafe_any_cast<T>(&value), &local);
    }
  }
};

template <class Archive>
struct SerializationTypesWrapper {
  using serializer_ptr = boost::shared_ptr<AnyWrapperSerializerBase<Archive>>;

  // Type key -> serializer, in byte order of the keys.
  std::map<std::string, serializer_ptr> types;

  static boost::shared_ptr<SerializationTypesWrapper> instance;

  // Fills the registry with the framework's keys on first call; later calls
  // do nothing.
  static void Init();

  // Adds or replaces the serializer of `key`. Init() must have run.
  template <class T>
  static void Register(const std::string& key) {
    if (!instance) throw std::logic_error("value registry used before Init");
    instance->types[key] = serializer_ptr(new AnyWrapperSerializer<Archive, T>());
  }

  // The archive form of one boost::any: "type" (a key or "empty"), then the
  // item "value". Saving a value of a type no key holds throws
  // std::runtime_error naming the type; loading a key the registry does not
  // hold throws std::runtime_error naming the key (the value after it has no
  // length of its own, so nothing could be read in step after it).
  static void SaveAny(Archive& ar, const boost::any& value);
  static void LoadAny(Archive& ar, boost::any& value);
};

extern template struct SerializationTypesWrapper<archive::text_oarchive>;
extern template struct SerializationTypesWrapper<archive::text_iarchive>;
extern template struct SerializationTypesWrapper<archive::binary_oarchive>;
extern template struct SerializationTypesWrapper<archive::binary_iarchive>;

}  // namespace ci

namespace boost::serialization {

template <class Archive>
void save(Archive& ar, const boost::any& value, const unsigned int) {
  if constexpr (ci::is_portable_archive_v<Archive>) {
    ci::SerializationTypesWrapper<Archive>::SaveAny(ar, value);
  } else {
    throw std::logic_error("values are archived only through the portable archives");
  }
}

template <class Archive>
void load(Archive& ar, boost::any& value, const unsigned int) {
  if constexpr (ci::is_portable_archive_v<Archive>) {
    ci::SerializationTypesWrapper<Archive>::LoadAny(ar, value);
  } else {
    throw std::logic_error("values are archived only through the portable archives");
  }
}

template <class Archive>
void serialize(Archive& ar, boost::any& value, const unsigned int version) {
  split_free(ar, value, version);
}

// A parameter map's entry: the items of Boost's own pair form; the value is
// read under its key, which messages about its numbers name.
template <class Archive>
void serialize(Archive& ar, std::pair<const std::string, boost::any>& entry, const unsigned int /*version*/) {
  ar & make_nvp("first", const_cast<std::string&>(entry.first));
  if constexpr (ci::is_portable_archive_v<Archive>) ci::archive::name_entry(ar, entry.first);
  ar & make_nvp("second", entry.second);
}

}  // namespace boost::serialization
