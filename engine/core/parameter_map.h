// Parameter maps: the string-keyed bags of type-erased values in which
// materials, boundaries, results and every settings set keep their data, and
// the small typed functions through which all code reads and writes entries.
//
// Readers are forgiving and quiet: numeric readers accept any of twelve
// arithmetic kinds, text readers accept narrow (UTF-8) and wide text, every
// other reader needs the exact type. A missing or unsuitable entry makes a
// reader return false and leave its out variable as it was, so callers set
// their default first. Readers never throw. Writers replace the entry
// whatever it held.
#pragma once

#include <boost/any.hpp>
#include <boost/function.hpp>

#include <cstddef>
#include <map>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/core/text_codec.h"

namespace ci {

using ParameterMap = std::map<std::string, boost::any>;

// The process-wide map handed out where a list element is not a map or a list
// is missing. Const: nothing can write into it.
const ParameterMap& empty_parameter_map();

namespace detail {

template <class T>
inline constexpr bool is_numeric_target_v =
    std::is_same_v<T, double> || std::is_same_v<T, float> || std::is_same_v<T, int> ||
    std::is_same_v<T, bool>;

// One arithmetic kind K held by the value, converted to T. Floating values
// that do not fit an int (or NaN) are refused: the conversion would be
// undefined rather than merely lossy.
template <class T, class K>
inline bool convert_number(K v, T& out) noexcept {
  if constexpr (std::is_same_v<T, bool>) {
    out = (v != K(0));
  } else if constexpr (std::is_same_v<T, int> && std::is_floating_point_v<K>) {
    const long double w = v;  // exact for float and double
    if (!(w > -2147483649.0L && w < 2147483648.0L)) return false;
    out = static_cast<int>(v);
  } else {
    out = static_cast<T>(v);
  }
  return true;
}

// 0: the value holds none of the kinds K; 1: converted; -1: held but refused.
template <class T, class... K>
inline int try_kinds_by_address(const boost::any& value, const std::type_info& t, T& out) noexcept {
  int r = 0;
  (void)((&t == &typeid(K) ? (r = convert_number(*boost::unsafe_any_cast<K>(&value), out) ? 1 : -1, true)
                           : false) ||
         ...);
  return r;
}
template <class T, class... K>
inline int try_kinds_by_equality(const boost::any& value, const std::type_info& t, T& out) noexcept {
  int r = 0;
  (void)((t == typeid(K) ? (r = convert_number(*boost::unsafe_any_cast<K>(&value), out) ? 1 : -1, true)
                         : false) ||
         ...);
  return r;
}

// Under the Itanium C++ ABI every fundamental type's mangled name is one
// letter, so any longer name cannot be one of the twelve kinds and the slow
// pass is skipped (text and vectors fail fast).
inline bool maybe_fundamental(const std::type_info& t) noexcept {
#if defined(__GXX_ABI_VERSION)
  const char* n = t.name();
  if (*n == '*') ++n;
  return n[0] != '\0' && n[1] == '\0';
#else
  (void)t;
  return true;
#endif
}

// The twelve kinds in the order they are tried. The first pass compares the
// type_info objects by address (one object per fundamental type in practice,
// so this nearly always decides); the second is the full comparison, for
// safety across shared objects.
template <class T>
inline bool any_to_number_impl(const boost::any& value, T& out) noexcept {
  if (value.empty()) return false;
  const std::type_info& t = value.type();
  int r = try_kinds_by_address<T, float, double, int, unsigned long, unsigned int, long, short,
                               unsigned short, char, unsigned char, long double, bool>(value, t, out);
  if (r == 0 && maybe_fundamental(t))
    r = try_kinds_by_equality<T, float, double, int, unsigned long, unsigned int, long, short,
                              unsigned short, char, unsigned char, long double, bool>(value, t, out);
  return r > 0;
}

}  // namespace detail

// ---- conversion steps on a boost::any --------------------------------------

// Numeric conversion for T in {double, float, int, bool}: the value must hold
// one of float, double, int, unsigned long, unsigned int, long, short,
// unsigned short, char, unsigned char, long double, bool (tried in that
// order). To int: truncation toward zero; to bool: non-zero. Text is never
// parsed.
template <class T>
inline bool any_to_number(const boost::any& value, T& out) noexcept {
  static_assert(detail::is_numeric_target_v<T>, "numeric readers exist for double, float, int and bool");
  return detail::any_to_number_impl(value, out);
}

// Narrow text: wide text converted to UTF-8, or narrow text copied.
bool any_to_string(const boost::any& value, std::string& out);
// Wide text: wide text copied, or narrow UTF-8 text converted.
bool any_to_wstring(const boost::any& value, std::wstring& out);

// Exactly a nested map, copied into out (out is replaced entirely).
bool any_to_parameter_map(const boost::any& value, ParameterMap& out);

// The reading rule of T: numeric, text, or the exact type.
template <class T>
inline bool any_to_value(const boost::any& value, T& out) {
  if constexpr (detail::is_numeric_target_v<T>) {
    return detail::any_to_number_impl(value, out);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return any_to_string(value, out);
  } else if constexpr (std::is_same_v<T, std::wstring>) {
    return any_to_wstring(value, out);
  } else {
    const T* p = boost::any_cast<T>(&value);
    if (!p) return false;
    if constexpr (std::is_trivially_copyable_v<T>) {
      out = *p;
    } else {
      // Copy before assigning: the value may live inside out itself (a map
      // replaced by one of its own nested maps).
      T copy(*p);
      out = std::move(copy);
    }
    return true;
  }
}

// ---- presence ----------------------------------------------------------------

inline bool has_parameter(const std::string& key, const ParameterMap& map) {
  return map.find(key) != map.end();
}
// True when the key is present, whatever the value (also an empty one).
inline bool has_parameter(const char* key, const ParameterMap& map) {
  return key && has_parameter(std::string(key), map);
}

// ---- typed readers -------------------------------------------------------------

template <class T>
inline bool get_parameter(const std::string& key, const ParameterMap& map, T& out) {
  const auto it = map.find(key);
  if (it == map.end()) return false;
  return any_to_value(it->second, out);
}

// False with out untouched for an absent key or an unsuitable value.
template <class T>
inline bool get_parameter(const char* key, const ParameterMap& map, T& out) {
  if (!key) return false;
  return get_parameter(std::string(key), map, out);
}

// The value as T, or T's zero value when absent or unsuitable.
template <class T>
inline T parameter_value(const std::string& key, const ParameterMap& map) {
  T v{};
  get_parameter(key, map, v);
  return v;
}
template <class T>
inline T parameter_value(const char* key, const ParameterMap& map) {
  T v{};
  get_parameter(key, map, v);
  return v;
}

// Address of the value inside the map when it holds exactly T; valid until
// the entry is replaced or erased.
template <class T>
inline bool get_parameter_ptr(const std::string& key, ParameterMap& map, T*& out) {
  const auto it = map.find(key);
  if (it == map.end()) return false;
  T* p = boost::any_cast<T>(&it->second);
  if (!p) return false;
  out = p;
  return true;
}
template <class T>
inline bool get_parameter_ptr(const char* key, ParameterMap& map, T*& out) {
  return key && get_parameter_ptr(std::string(key), map, out);
}
template <class T>
inline bool get_parameter_ptr(const std::string& key, const ParameterMap& map, const T*& out) {
  const auto it = map.find(key);
  if (it == map.end()) return false;
  const T* p = boost::any_cast<T>(&it->second);
  if (!p) return false;
  out = p;
  return true;
}
template <class T>
inline bool get_parameter_ptr(const char* key, const ParameterMap& map, const T*& out) {
  return key && get_parameter_ptr(std::string(key), map, out);
}

// The any-vector list form stored under key, or null.
std::vector<boost::any>* find_any_vector(const char* key, ParameterMap& map);
const std::vector<boost::any>* find_any_vector(const char* key, const ParameterMap& map);

// Named members of the family (the same rules as get_parameter<T>).
inline bool get_parameter_wstring(const char* key, const ParameterMap& map, std::wstring& out) {
  return get_parameter(key, map, out);
}
inline bool get_parameter_float(const char* key, const ParameterMap& map, float& out) {
  return get_parameter(key, map, out);
}
inline bool get_parameter_bool(const char* key, const ParameterMap& map, bool& out) {
  return get_parameter(key, map, out);
}
inline bool get_parameter_int(const char* key, const ParameterMap& map, int& out) {
  return get_parameter(key, map, out);
}
inline bool get_parameter_wstring(const std::string& key, const ParameterMap& map, std::wstring& out) {
  return get_parameter(key, map, out);
}
// The text under key (wide, or narrow UTF-8 widened); empty when the key is
// absent or holds no text.
inline std::wstring parameter_wstring(const char* key, const ParameterMap& map) {
  std::wstring out;
  get_parameter_wstring(key, map, out);
  return out;
}
inline bool get_parameter_float(const std::string& key, const ParameterMap& map, float& out) {
  return get_parameter(key, map, out);
}
inline bool get_parameter_bool(const std::string& key, const ParameterMap& map, bool& out) {
  return get_parameter(key, map, out);
}
inline bool get_parameter_int(const std::string& key, const ParameterMap& map, int& out) {
  return get_parameter(key, map, out);
}

// The numeric rule (twelve kinds, text never parsed) to single precision.
inline bool any_to_float(const boost::any& value, float& out) noexcept { return any_to_number(value, out); }

// The value as bool: false when absent or not one of the twelve numeric kinds.
inline bool parameter_bool(const std::string& key, const ParameterMap& map) {
  bool v = false;
  get_parameter(key, map, v);
  return v;
}
inline bool parameter_bool(const char* key, const ParameterMap& map) {
  return key && parameter_bool(std::string(key), map);
}

// The value through the float rule, widened: 0 when absent or unsuitable.
inline double parameter_float(const std::string& key, const ParameterMap& map) {
  float v = 0.0f;
  get_parameter(key, map, v);
  return v;
}
inline double parameter_float(const char* key, const ParameterMap& map) {
  return key ? parameter_float(std::string(key), map) : 0.0;
}

// A colour: only a value holding exactly a vec4 of float is read.
inline bool get_parameter_vec4f(const std::string& key, const ParameterMap& map, math::vec4<float>& out) {
  return get_parameter(key, map, out);
}
inline bool get_parameter_vec4f(const char* key, const ParameterMap& map, math::vec4<float>& out) {
  return get_parameter(key, map, out);
}

// The nested map stored under key, in place; null when absent or another type.
inline ParameterMap* find_parameter_map(const std::string& key, ParameterMap& map) {
  const auto it = map.find(key);
  return it == map.end() ? nullptr : boost::any_cast<ParameterMap>(&it->second);
}
inline const ParameterMap* find_parameter_map(const std::string& key, const ParameterMap& map) {
  const auto it = map.find(key);
  return it == map.end() ? nullptr : boost::any_cast<ParameterMap>(&it->second);
}
inline ParameterMap* find_parameter_map(const char* key, ParameterMap& map) {
  return key ? find_parameter_map(std::string(key), map) : nullptr;
}
inline const ParameterMap* find_parameter_map(const char* key, const ParameterMap& map) {
  return key ? find_parameter_map(std::string(key), map) : nullptr;
}

// ---- writers ---------------------------------------------------------------------

// map[key] becomes a boost::any holding a copy of value with static type
// exactly T, whatever the entry held before.
template <class T>
inline void set_parameter(const std::string& key, ParameterMap& map, const T& value) {
  static_assert(!std::is_array_v<T> && !std::is_same_v<std::decay_t<T>, const char*> &&
                    !std::is_same_v<std::decay_t<T>, char*> && !std::is_same_v<std::decay_t<T>, const wchar_t*> &&
                    !std::is_same_v<std::decay_t<T>, wchar_t*>,
                "store text as std::string or std::wstring, not as a character pointer");
  boost::any held(value);  // copy first: value may live inside the entry being replaced
  map[key].swap(held);
}
template <class T>
inline void set_parameter(const char* key, ParameterMap& map, const T& value) {
  set_parameter<T>(std::string(key ? key : ""), map, value);
}

// ---- list view -------------------------------------------------------------------

// A non-owning view of a list of parameter maps in either list form: a
// std::vector<ParameterMap> or a std::vector<boost::any> whose elements hold
// maps. At most one form is set; with neither the view is empty. The list
// must outlive the view. A view made from const data is read-only: its
// mutating members refuse (return null or false).
class ParameterVectorRef {
 public:
  ParameterVectorRef() = default;
  explicit ParameterVectorRef(std::vector<ParameterMap>* maps) : maps_(maps), writable_(true) {}
  explicit ParameterVectorRef(const std::vector<ParameterMap>* maps)
      : maps_(const_cast<std::vector<ParameterMap>*>(maps)) {}
  explicit ParameterVectorRef(std::vector<boost::any>* anys) : anys_(anys), writable_(true) {}
  explicit ParameterVectorRef(const std::vector<boost::any>* anys)
      : anys_(const_cast<std::vector<boost::any>*>(anys)) {}

  // From a value that holds a list: map form, any form, or empty. Only an
  // lvalue boost::any is accepted, so a temporary (or a vector converted to
  // one) can never leave the view dangling.
  template <class A>
    requires std::is_same_v<std::remove_const_t<A>, boost::any>
  explicit ParameterVectorRef(A& value) {
    init_from_any(const_cast<boost::any&>(value), !std::is_const_v<A>);
  }

  // The list stored under key in either form; empty when absent or other.
  ParameterVectorRef(const char* key, ParameterMap& map);
  ParameterVectorRef(const char* key, const ParameterMap& map);

  std::size_t Size() const noexcept {
    return maps_ ? maps_->size() : anys_ ? anys_->size() : 0;
  }
  bool Empty() const noexcept { return Size() == 0; }
  bool IsWritable() const noexcept { return writable_; }

  // Element i as a map. Any form: an element that holds anything but a map
  // gives the shared empty map; an empty view gives it for every index. An
  // index at or past Size() throws std::out_of_range (a programming error).
  const ParameterMap& At(std::size_t i) const;

  // Element i for changing in place; null when the view is read-only, the
  // element is not a map, or i is out of range.
  ParameterMap* MutableAt(std::size_t i) const;

  // Removes element i from the viewed vector; false when read-only or out of
  // range.
  bool Erase(std::size_t i) const;

  // The viewed vectors (null when that form is not set).
  const std::vector<ParameterMap>* MapVector() const noexcept { return maps_; }
  const std::vector<boost::any>* AnyVector() const noexcept { return anys_; }

 private:
  void init_from_any(boost::any& value, bool writable);

  std::vector<ParameterMap>* maps_ = nullptr;
  std::vector<boost::any>* anys_ = nullptr;
  bool writable_ = false;
};

// ---- walkers -----------------------------------------------------------------------

// Path of keys through nested maps: false for an empty path; the last key may
// hold anything; every earlier key must hold exactly a nested map.
bool has_parameter_path(const ParameterMap& map, const std::vector<std::string>& path);

// out is cleared, then receives a copy of every element of in that holds a
// map, in order.
void extract_parameter_maps(const std::vector<boost::any>& in, std::vector<ParameterMap>& out);

using ParameterValueVisitor = boost::function<void(const boost::any& parent, boost::any& value)>;

// Depth-first, pre-order walk over every value of map (key order), entering
// nested maps (after the visitor has seen their own value) but not lists. The
// top-level caller passes an empty parent. An empty visitor throws
// boost::bad_function_call at the first entry.
void visit_parameter_values(const boost::any& parent, ParameterMap& map, ParameterValueVisitor visitor);

}  // namespace ci
