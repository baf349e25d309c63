/*
 * Reads typed values out of string-keyed maps, gives one view over two list layouts, and walks
 * nested maps. The text readers and list lookups go through boost::any pointer casts, which yield
 * null on a type mismatch, so a wrong type becomes a false or null result. ParameterVectorRef
 * keeps a pointer to whichever vector it found plus a writable flag, and its mutating members
 * check that flag and the index before touching the vector.
 */
#include "engine/core/parameter_map.h"

namespace ci {

const ParameterMap& empty_parameter_map() {
  static const ParameterMap empty;
  return empty;
}

bool any_to_string(const boost::any& value, std::string& out) {
  // Wide first: a value is converted only when it is not already narrow.
  if (const auto* w = boost::any_cast<std::wstring>(&value)) {
    out = wide_to_utf8(*w);
    return true;
  }
  if (const auto* s = boost::any_cast<std::string>(&value)) {
    // The caller may pass the very string held in value as out; the copy is then skipped.
    if (s != &out) out = *s;
    return true;
  }
  return false;
}

bool any_to_wstring(const boost::any& value, std::wstring& out) {
  if (const auto* w = boost::any_cast<std::wstring>(&value)) {
    if (w != &out) out = *w;
    return true;
  }
  if (const auto* s = boost::any_cast<std::string>(&value)) {
    out = utf8_to_wide(*s);
    return true;
  }
  return false;
}

bool any_to_parameter_map(const boost::any& value, ParameterMap& out) {
  return any_to_value(value, out);
}

std::vector<boost::any>* find_any_vector(const char* key, ParameterMap& map) {
  std::vector<boost::any>* p = nullptr;
  // p is written only on success, so a missing key or another type leaves it null.
  get_parameter_ptr(key, map, p);
  return p;
}

const std::vector<boost::any>* find_any_vector(const char* key, const ParameterMap& map) {
  const std::vector<boost::any>* p = nullptr;
  get_parameter_ptr(key, map, p);
  return p;
}

// ---- ParameterVectorRef ------------------------------------------------------------

void ParameterVectorRef::init_from_any(boost::any& value, bool writable) {
  if (auto* m = boost::any_cast<std::vector<ParameterMap>>(&value)) {
    maps_ = m;
  } else if (auto* a = boost::any_cast<std::vector<boost::any>>(&value)) {
    anys_ = a;
  } else {
    return;
  }
  // Reached only when a list was found, so a view of any other value stays read-only as well as
  // empty.
  writable_ = writable;
}

ParameterVectorRef::ParameterVectorRef(const char* key, ParameterMap& map) {
  if (get_parameter_ptr(key, map, maps_)) {
    writable_ = true;
  } else if ((anys_ = find_any_vector(key, map))) {
    writable_ = true;
  }
}

ParameterVectorRef::ParameterVectorRef(const char* key, const ParameterMap& map) {
  const std::vector<ParameterMap>* m = nullptr;
  if (get_parameter_ptr(key, map, m)) {
    // Casting const away lets both kinds of view share one field; writable_ stays false here,
    // which makes MutableAt and Erase refuse.
    maps_ = const_cast<std::vector<ParameterMap>*>(m);
  } else {
    anys_ = const_cast<std::vector<boost::any>*>(find_any_vector(key, map));
  }
}

const ParameterMap& ParameterVectorRef::At(std::size_t i) const {
  if (maps_) return maps_->at(i);
  if (anys_) {
    const ParameterMap* m = boost::any_cast<ParameterMap>(&anys_->at(i));
    return m ? *m : empty_parameter_map();
  }
  return empty_parameter_map();
}

ParameterMap* ParameterVectorRef::MutableAt(std::size_t i) const {
  if (!writable_ || i >= Size()) return nullptr;
  if (maps_) return &(*maps_)[i];
  // The bounds check above also proves anys_ is set: with neither vector, Size() is 0 and every
  // index is refused.
  return boost::any_cast<ParameterMap>(&(*anys_)[i]);
}

bool ParameterVectorRef::Erase(std::size_t i) const {
  if (!writable_ || i >= Size()) return false;
  if (maps_) {
    // Later elements move down one: after Erase(1) on three elements, the old element 2 is at
    // index 1, so a forward loop must not advance after erasing.
    maps_->erase(maps_->begin() + static_cast<std::ptrdiff_t>(i));
  } else {
    anys_->erase(anys_->begin() + static_cast<std::ptrdiff_t>(i));
  }
  return true;
}

// ---- walkers -----------------------------------------------------------------------

bool has_parameter_path(const ParameterMap& map, const std::vector<std::string>& path) {
  if (path.empty()) return false;
  const ParameterMap* current = &map;
  // Stops before the last key: for a path of three keys, the loop descends through 0 and 1, and
  // key 2 is only looked up.
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    const auto it = current->find(path[i]);
    if (it == current->end()) return false;
    current = boost::any_cast<ParameterMap>(&it->second);
    if (!current) return false;
  }
  return current->find(path.back()) != current->end();
}

void extract_parameter_maps(const std::vector<boost::any>& in, std::vector<ParameterMap>& out) {
  out.clear();
  for (const boost::any& element : in) {
    if (const auto* m = boost::any_cast<ParameterMap>(&element)) out.push_back(*m);
  }
}

void visit_parameter_values(const boost::any& parent, ParameterMap& map, ParameterValueVisitor visitor) {
  for (auto& entry : map) {
    boost::any& value = entry.second;
    visitor(parent, value);
    // Looked at after the call: the visitor may have replaced the value.
    if (auto* nested = boost::any_cast<ParameterMap>(&value)) {
      // The value holding the nested map becomes the parent of its entries. The visitor is passed
      // by value, so state stored inside the functor itself does not come back from a nested
      // level; keep it behind a reference or pointer.
      visit_parameter_values(value, *nested, visitor);
    }
  }
}

}  // namespace ci
