/*
 * Compares, fills, edits and walks parameter maps as directed by descriptors, which are themselves
 * parameter maps whose "type" and "bind" say what kind of value sits under which key. Nested maps
 * drive most of the control flow: get_nested_descriptors resolves the inner list, from the
 * registry or from the descriptor itself, and comparison, filling, read-only marking and visiting
 * recurse through it. Several descriptors may share one bind as variants, and the
 * "__descriptor_name__" stored in a nested map tells which variant it follows. The only shared
 * state is the registry of named lists, guarded by a mutex.
 */
#include "engine/core/parameter_descriptor.h"
#include "engine/core/descriptor_range.h"

#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "engine/core/forward_decls.h"
#include "engine/core/math/vec.h"
#include "engine/core/text_codec.h"

namespace ci {
namespace {

using NestedRef = std::pair<std::string, std::string>;

// Lists are addressed by group and then by name, the same pair that a "parameter_map_ref" entry
// holds.
struct DescriptorRegistry {
  // Held only while groups is searched or extended. Callers read the lists they were given after
  // the lock is released, so a registered list must not be modified.
  std::mutex mutex;
  // Entries are never replaced or erased, so pointers into them stay valid.
  std::map<std::string, std::map<std::string, std::vector<ParameterMap>>> groups;
};

// The registry is built on the first call, which the language makes thread-safe, so static
// initialisers elsewhere can register lists whatever the order in which translation units are
// initialised.
DescriptorRegistry& registry() {
  static DescriptorRegistry r;
  return r;
}

std::string text_of(const char* key, const ParameterMap& descriptor) {
  return parameter_value<std::string>(key, descriptor);
}

std::string kind_of(const ParameterMap& descriptor) { return text_of("type", descriptor); }

// The pointer form of any_cast gives null instead of throwing on another type, so values that do
// not both hold exactly T compare as unequal.
template <class T>
bool exact_equal(const boost::any& a, const boost::any& b) {
  const T* x = boost::any_cast<T>(&a);
  const T* y = boost::any_cast<T>(&b);
  return x && y && *x == *y;
}

// Two NaNs count as equal here, unlike with plain ==; otherwise a map holding a NaN would differ
// from its own copy. Apart from that the comparison is exact, with no tolerance.
template <class T>
bool floating_equal(const boost::any& a, const boost::any& b) {
  const T* x = boost::any_cast<T>(&a);
  const T* y = boost::any_cast<T>(&b);
  if (!x || !y) return false;
  return *x == *y || (std::isnan(*x) && std::isnan(*y));
}

// Narrow or wide text on both sides; mixed widths compare as characters.
bool text_equal(const boost::any& a, const boost::any& b) {
  const auto* an = boost::any_cast<std::string>(&a);
  const auto* aw = boost::any_cast<std::wstring>(&a);
  const auto* bn = boost::any_cast<std::string>(&b);
  const auto* bw = boost::any_cast<std::wstring>(&b);
  if ((!an && !aw) || (!bn && !bw)) return false;
  if (aw && bw) return *aw == *bw;
  if (an && bn) return *an == *bn;
  return aw ? *aw == utf8_to_wide(*bn) : utf8_to_wide(*an) == *bw;
}

// The address of the object that a shared pointer of one of the kinds Ts
// points to (the first kind that the value holds), or null.
template <class... Ts>
const void* shared_target(const boost::any& value) {
  const void* target = nullptr;
  (void)(([&] {
     // The fold over || stops at the first kind whose cast succeeds, even if that shared pointer
     // is empty; the target then stays null.
     const auto* p = boost::any_cast<boost::shared_ptr<Ts>>(&value);
     if (p) target = p->get();
     return p != nullptr;
   }()) ||
   ...);
  return target;
}

// Identity, not content: two results with the same numbers in different objects differ, and two
// empty pointers are not equal either.
bool same_shared_object(const void* x, const void* y) { return x && y && x == y; }

// Two elements of a "parameter_vector": equal names of one width and equal
// values under the element descriptor.
bool vector_elements_equal(const ParameterMap& a, const ParameterMap& b, const ParameterMap& element) {
  // Both elements need a "name" and a "value"; an element lacking one is unequal even to an
  // identical element.
  const auto an = a.find("name");
  const auto bn = b.find("name");
  if (an == a.end() || bn == b.end()) return false;
  // Unlike text_equal, a narrow name never matches a wide one, even if both spell the same
  // characters.
  if (!(an->second.type() == bn->second.type())) return false;
  if (boost::any_cast<std::wstring>(&an->second)) {
    if (!exact_equal<std::wstring>(an->second, bn->second)) return false;
  } else if (boost::any_cast<std::string>(&an->second)) {
    if (!exact_equal<std::string>(an->second, bn->second)) return false;
  } else {
    return false;
  }
  const auto av = a.find("value");
  const auto bv = b.find("value");
  if (av == a.end() || bv == b.end()) return false;
  // Goes back into the general comparison, so an element's value may itself be a map, a grid or
  // another vector.
  return descriptor_values_equal(av->second, bv->second, element);
}

bool parameter_vectors_equal(const boost::any& a, const boost::any& b, const ParameterMap& descriptor) {
  // Here "parameter_map" holds one map, the descriptor shared by all elements, whereas for nested
  // maps the same key holds a list of descriptors.
  const ParameterMap* element = nullptr;
  if (!get_parameter_ptr("parameter_map", descriptor, element)) return false;
  // The vector may be stored as boost::any elements or directly as maps, and both sides must use
  // the same storage. Elements are compared by position, so a reordered vector is different.
  if (const auto* x = boost::any_cast<std::vector<boost::any>>(&a)) {
    const auto* y = boost::any_cast<std::vector<boost::any>>(&b);
    if (!y || x->size() != y->size()) return false;
    for (std::size_t i = 0; i < x->size(); ++i) {
      const auto* ex = boost::any_cast<ParameterMap>(&(*x)[i]);
      const auto* ey = boost::any_cast<ParameterMap>(&(*y)[i]);
      if (!ex || !ey || !vector_elements_equal(*ex, *ey, *element)) return false;
    }
    return true;
  }
  if (const auto* x = boost::any_cast<std::vector<ParameterMap>>(&a)) {
    const auto* y = boost::any_cast<std::vector<ParameterMap>>(&b);
    if (!y || x->size() != y->size()) return false;
    for (std::size_t i = 0; i < x->size(); ++i) {
      if (!vector_elements_equal((*x)[i], (*y)[i], *element)) return false;
    }
    return true;
  }
  return false;
}

bool grids_equal(const boost::any& a, const boost::any& b, const ParameterMap& descriptor) {
  // Only a is checked here; b has the same type because descriptor_values_equal rejects differing
  // types before it calls this for a grid.
  if (!boost::any_cast<std::vector<ParameterMap>>(&a) && !boost::any_cast<std::vector<boost::any>>(&a)) {
    return false;
  }
  const ParameterVectorRef rows_a(a);
  const ParameterVectorRef rows_b(b);
  if (rows_a.Size() != rows_b.Size()) return false;
  const ParameterVectorRef columns("grid_cols", descriptor);
  for (std::size_t i = 0; i < rows_a.Size(); ++i) {
    // Each row is a map and the "grid_cols" descriptors say which of its keys count, so row
    // entries without a column descriptor do not affect the result.
    if (!parameter_maps_equal(rows_a.At(i), rows_b.At(i), columns, false)) return false;
  }
  return true;
}

bool plots_equal(const boost::any& a, const boost::any& b) {
  const auto* x = boost::any_cast<ParameterMap>(&a);
  const auto* y = boost::any_cast<ParameterMap>(&b);
  if (!x || !y) return false;
  int seed_a = 0, seed_b = 0;
  // When both plots carry an integer "__seed__", the seeds alone decide and the remaining content
  // is not looked at. Otherwise a plot equals only itself, that is, the very same boost::any
  // object.
  if (get_parameter_int("__seed__", *x, seed_a) && get_parameter_int("__seed__", *y, seed_b)) {
    return seed_a == seed_b;
  }
  return &a == &b;
}

}  // namespace

// ---- statics -------------------------------------------------------------------------

const std::vector<ParameterMap>& empty_descriptor_list() {
  static const std::vector<ParameterMap> empty;
  return empty;
}

// The first registration of a group and name wins: emplace leaves an existing list in place and
// the function returns false, which keeps pointers handed out earlier valid.
bool register_descriptor_list(const std::string& group, const std::string& name, std::vector<ParameterMap> list) {
  DescriptorRegistry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.groups[group].emplace(name, std::move(list)).second;
}

// The returned pointer outlives the lock because std::map nodes do not move when others are
// inserted. Searching with find rather than operator[] keeps a failed lookup from creating an
// empty group.
const std::vector<ParameterMap>* find_registered_descriptor_list(const std::string& group,
                                                                 const std::string& name) {
  DescriptorRegistry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  const auto g = r.groups.find(group);
  if (g == r.groups.end()) return nullptr;
  const auto l = g->second.find(name);
  return l == g->second.end() ? nullptr : &l->second;
}

// Replaces the type in place by its display label; "image_texture" becomes "Texture", while a type
// without an entry, such as "double", stays as it is.
void get_descriptor_type_label(std::string& type) {
  static const std::map<std::string, std::string> labels = {
      {"gained_color", "Color"},
      {"image_texture", "Texture"},
      {"irregular_spectrum", "Irregular spectrum"},
  };
  const auto it = labels.find(type);
  if (it != labels.end()) type = it->second;
}

// ---- queries -------------------------------------------------------------------------

bool is_parameter_map_type(const std::string& type) { return type == "parameter_map" || type == "multi_map"; }

// Gives the index of the first match, or kNoDescriptor. Variants share a bind, so later ones
// cannot be reached this way; find_descriptor_by_name tells them apart.
std::size_t find_descriptor_by_bind(const std::string& key, const std::vector<ParameterMap>& list) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (text_of("bind", list[i]) == key) return i;
  }
  return kNoDescriptor;
}

std::size_t find_descriptor_by_name(const std::string& name, const std::vector<ParameterMap>& list) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (text_of("__descriptor_name__", list[i]) == name) return i;
  }
  return kNoDescriptor;
}

// A registry reference takes precedence over an inline list. If the reference names an
// unregistered list, the result is the empty list with found set to false, and the inline list is
// not tried. The flag lets a caller tell this from a list that exists but has no entries; found
// may be null.
ParameterVectorRef get_nested_descriptors(const ParameterMap& descriptor, bool* found) {
  bool ok = false;
  ParameterVectorRef view(&empty_descriptor_list());
  const NestedRef* ref = nullptr;
  if (get_parameter_ptr("parameter_map_ref", descriptor, ref)) {
    if (const auto* list = find_registered_descriptor_list(ref->first, ref->second)) {
      view = ParameterVectorRef(list);
      ok = true;
    }
  } else if (const auto it = descriptor.find("parameter_map"); it != descriptor.end()) {
    // The entry may also hold something other than a list, such as the single element descriptor
    // of a "parameter_vector"; that counts as not found.
    const ParameterVectorRef inline_list(it->second);
    if (inline_list.MapVector() || inline_list.AnyVector()) {
      view = inline_list;
      ok = true;
    }
  }
  if (found) *found = ok;
  return view;
}

// Resolves through the const overload first, which also sets found, and then swaps in a writable
// view where the list is inline.
ParameterVectorRef get_nested_descriptors(ParameterMap& descriptor, bool* found) {
  ParameterVectorRef view = get_nested_descriptors(std::as_const(descriptor), found);
  // An inline list belongs to the descriptor, so a mutable descriptor gives a
  // mutable view of it; registered and empty lists stay read-only.
  const NestedRef* ref = nullptr;
  // Any reference ends the search here, even an unregistered one, so both overloads choose the
  // same source.
  if (get_parameter_ptr("parameter_map_ref", std::as_const(descriptor), ref)) return view;
  if (const auto it = descriptor.find("parameter_map"); it != descriptor.end()) {
    ParameterVectorRef inline_list(it->second);
    if (inline_list.MapVector() || inline_list.AnyVector()) return inline_list;
  }
  return view;
}

// ---- comparison ----------------------------------------------------------------------

bool descriptor_values_equal(const boost::any& a, const boost::any& b, const ParameterMap& descriptor) {
  const std::string kind = kind_of(descriptor);
  // Every kind but "string" requires identical stored types, and several helpers below rely on
  // that. For "string" the check is skipped so that narrow and wide text can match; a "file" goes
  // through text_equal too, but only with equal widths.
  if (kind != "string" && !(a.type() == b.type())) return false;

  if (kind == "string" || kind == "file") return text_equal(a, b);
  if (kind == "double") return floating_equal<double>(a, b);
  if (kind == "float") return floating_equal<float>(a, b);
  if (kind == "int") return exact_equal<int>(a, b);
  if (kind == "bool") return exact_equal<bool>(a, b);
  if (kind == "choice") return exact_equal<std::string>(a, b);
  // Vectors and colours use the exact comparison of their own operator==, without the NaN rule
  // applied to "double" and "float".
  if (kind == "vec2" || kind == "point2") return exact_equal<math::vec2<float>>(a, b);
  if (kind == "vec3") return exact_equal<math::vec3<float>>(a, b);
  if (kind == "color") return exact_equal<math::vec4<float>>(a, b);
  if (kind == "string_list") return exact_equal<std::vector<std::wstring>>(a, b);
  if (is_parameter_map_type(kind)) {
    const auto* x = boost::any_cast<ParameterMap>(&a);
    const auto* y = boost::any_cast<ParameterMap>(&b);
    if (!x || !y) return false;
    // For a "multi_map" the last argument makes the comparison cover the numbered keys as well.
    return parameter_maps_equal(*x, *y, get_nested_descriptors(descriptor), kind == "multi_map");
  }
  if (kind == "grid") return grids_equal(a, b, descriptor);
  if (kind == "parameter_vector") return parameter_vectors_equal(a, b, descriptor);
  if (kind == "plot") return plots_equal(a, b);
  if (kind == "section_line_result_dlg") {
    using namespace heat_conduction_2d;
    return same_shared_object(
        shared_target<SectionElementResultsInput, SectionElementResultsInputGlaser13788,
                      SectionElementResultsInputGlaserSimulation, SectionElementResultsInputSample>(a),
        shared_target<SectionElementResultsInput, SectionElementResultsInputGlaser13788,
                      SectionElementResultsInputGlaserSimulation, SectionElementResultsInputSample>(b));
  }
  if (kind == "hc2d_dynamic_lag_result_dlg") {
    return same_shared_object(shared_target<heat_conduction_2d::DynamicLagResults>(a),
                              shared_target<heat_conduction_2d::DynamicLagResults>(b));
  }
  // A separator's value is ignored; only the type check above applies to it.
  if (kind == "separator") return true;
  // "gained_color", "blackbody", "irregular_spectrum" and unknown kinds.
  return false;
}

bool parameter_maps_equal(const ParameterMap& a, const ParameterMap& b, const ParameterVectorRef& list,
                          bool multi) {
  // The empty suffix stands for the plain bind. With multi set, numbers up to the larger map size
  // are added: for maps of 2 and 3 entries, the bind "layer" is looked up as "layer", "layer 1",
  // "layer 2" and "layer 3".
  std::vector<std::string> suffixes{std::string()};
  if (multi) {
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t i = 1; i <= n; ++i) suffixes.push_back(" " + std::to_string(i));
  }
  for (std::size_t i = 0; i < list.Size(); ++i) {
    const ParameterMap& descriptor = list.At(i);
    const std::string bind = text_of("bind", descriptor);
    for (const std::string& suffix : suffixes) {
      const std::string key = bind + suffix;
      const auto ia = a.find(key);
      const auto ib = b.find(key);
      const bool in_a = ia != a.end();
      const bool in_b = ib != b.end();
      // A key missing from both maps is no difference, while one present on a single side is. Keys
      // that no descriptor names are never looked at, so maps can be equal despite extra entries.
      if (in_a != in_b) return false;
      if (in_a && !descriptor_values_equal(ia->second, ib->second, descriptor)) return false;
    }
  }
  return true;
}

// Compares structure only: the number of descriptors, their kinds in order and, for map kinds, the
// nested lists. Binds, names, defaults and limits may differ.
bool descriptor_lists_match(const ParameterVectorRef& a, const ParameterVectorRef& b) {
  if (a.Size() != b.Size()) return false;
  for (std::size_t i = 0; i < a.Size(); ++i) {
    const std::string kind = kind_of(a.At(i));
    if (kind != kind_of(b.At(i))) return false;
    if (is_parameter_map_type(kind) &&
        !descriptor_lists_match(get_nested_descriptors(a.At(i)), get_nested_descriptors(b.At(i)))) {
      return false;
    }
  }
  return true;
}

// ---- filling -------------------------------------------------------------------------

namespace {

using VariantNames = std::map<std::string, std::set<std::string>>;

// Handles one descriptor and returns whether it wrote to map. Plain kinds copy their "default";
// map kinds are handled only when nested is set, and must respect the variant that the stored map
// already follows.
bool fill_entry(ParameterMap& map, const ParameterMap& descriptor, const VariantNames& variants, bool keep,
                bool nested) {
  const std::string kind = kind_of(descriptor);
  const std::string bind = text_of("bind", descriptor);

  if (!is_parameter_map_type(kind)) {
    const auto def = descriptor.find("default");
    if (def == descriptor.end()) return false;
    // With keep set, a present value stays whatever its type. Where descriptors share a bind, the
    // first default therefore wins; without keep, each later one overwrites it.
    if (keep && map.find(bind) != map.end()) return false;
    map[bind] = def->second;
    return true;
  }
  if (!nested) return false;

  // Works on a copy, so defaults filled in for a variant that turns out not to apply are dropped
  // with it and never reach map.
  ParameterMap sub;
  get_parameter(bind, map, sub);
  bool inner_changed = false;
  // Only a "parameter_map" has its contents filled; a "multi_map" gets no entries here, just the
  // name tag below.
  if (kind == "parameter_map") {
    inner_changed = fill_parameter_map_defaults(sub, get_nested_descriptors(descriptor), keep, true);
  }
  // Read after the fill on purpose: without keep the recursive call has cleared sub, so its old
  // name no longer holds back the new variant.
  const std::string current = text_of("__descriptor_name__", sub);
  const std::string own = text_of("__descriptor_name__", descriptor);

  bool known_variant = false;
  if (const auto v = variants.find(bind); v != variants.end()) known_variant = v->second.count(current) > 0;

  // Stores when the map has no name yet, when it follows this descriptor and gained defaults, or
  // when its name belongs to no variant of this bind. Say variants A and B share a bind: a map
  // named "A" is updated by A and left alone by B, while one named "X" is taken over and renamed
  // by the first descriptor that meets it.
  const bool store = current.empty() || (inner_changed && current == own) || (current != own && !known_variant);
  if (!store) return false;  // the nested map follows another known variant of this bind
  set_parameter<std::string>("__descriptor_name__", sub, own);
  set_parameter<ParameterMap>(bind, map, sub);
  return true;
}

}  // namespace

// With keep false the map is emptied first and rebuilt from the defaults. The result tells whether
// some descriptor wrote an entry; the clearing alone does not count as a change.
bool fill_parameter_map_defaults(ParameterMap& map, const ParameterVectorRef& list, bool keep, bool nested) {
  if (!keep) map.clear();

  // All variant names must be known before the first entry is filled. Otherwise variant A would
  // treat a map that follows B as unknown and overwrite it before B is reached.
  VariantNames variants;
  for (std::size_t i = 0; i < list.Size(); ++i) {
    const ParameterMap& descriptor = list.At(i);
    if (kind_of(descriptor) == "parameter_map") {
      variants[text_of("bind", descriptor)].insert(text_of("__descriptor_name__", descriptor));
    }
  }

  bool changed = false;
  for (std::size_t i = 0; i < list.Size(); ++i) {
    // fill_entry stands to the left of || so that it runs for every descriptor; the other way
    // round, the first change would short-circuit the remaining ones.
    changed = fill_entry(map, list.At(i), variants, keep, nested) || changed;
  }
  return changed;
}

// ---- list editing --------------------------------------------------------------------

bool erase_descriptor(const std::string& bind, const ParameterVectorRef& list, const std::string& name) {
  for (std::size_t i = 0; i < list.Size(); ++i) {
    const ParameterMap& descriptor = list.At(i);
    if (text_of("bind", descriptor) != bind) continue;
    // The name narrows the match only when it is not empty and the descriptor has a name entry. A
    // descriptor without one is erased on its bind alone, and one whose name cannot be read as
    // text is passed over.
    if (!name.empty() && has_parameter("__descriptor_name__", descriptor)) {
      std::string own;
      if (!get_parameter("__descriptor_name__", descriptor, own) || own != name) continue;
    }
    // At most one descriptor is erased per call, and returning at once means the index is not used
    // after the list has shifted.
    return list.Erase(i);
  }
  return false;
}

void group_descriptors_by_bind(const ParameterVectorRef& list, std::vector<std::vector<unsigned>>& groups) {
  groups.clear();
  std::map<std::string, std::size_t> group_of_bind;
  for (std::size_t i = 0; i < list.Size(); ++i) {
    // groups.size() is the index the new group is about to get, so emplace either records it or
    // returns the existing one. Binds a, b, a give the groups {0, 2} and {1}, ordered by first
    // appearance.
    const auto [it, added] = group_of_bind.emplace(text_of("bind", list.At(i)), groups.size());
    if (added) groups.emplace_back();
    groups[it->second].push_back(static_cast<unsigned>(i));
  }
}

// Picks one descriptor index per non-empty group, in group order, so that of several variants the
// one fitting the current values is used. Returns the number of indices written to out.
std::size_t merge_descriptor_groups(const ParameterVectorRef& list,
                                    const std::vector<std::vector<unsigned>>& groups, const ParameterMap& values,
                                    std::vector<unsigned>& out) {
  out.clear();
  for (const std::vector<unsigned>& group : groups) {
    if (group.empty()) continue;  // nothing to choose from
    if (group.size() == 1) {
      out.push_back(group.front());
      continue;
    }
    const std::string bind = text_of("bind", list.At(group.front()));
    // Stays empty when values holds no map under this bind; map variants are then matched against
    // an empty name.
    std::string current;
    if (const ParameterMap* stored = nullptr; get_parameter_ptr(bind, values, stored)) {
      current = text_of("__descriptor_name__", *stored);
    }
    const auto value = values.find(bind);
    // The first member is the fallback when none fits, for example when the bind has no value yet.
    unsigned chosen = group.front();
    for (unsigned index : group) {
      if (index >= list.Size()) continue;
      const ParameterMap& member = list.At(index);
      bool fits;
      // Map variants are told apart by name, other kinds by whether their default has the same
      // type as the stored value. With an int default at index 0 and a double default at index 3,
      // a stored double selects 3.
      if (is_parameter_map_type(kind_of(member))) {
        std::string own;
        fits = get_parameter("__descriptor_name__", member, own) && own == current;
      } else {
        const auto def = member.find("default");
        fits = value != values.end() && def != member.end() && def->second.type() == value->second.type();
      }
      if (fits) {
        chosen = index;
        break;
      }
    }
    out.push_back(chosen);
  }
  return out.size();
}

// Leaves out untouched when there are no choices or they have an unexpected type, so a caller can
// preset a fallback.
void get_descriptor_choices(const ParameterMap& descriptor, DescriptorChoices& out) {
  const auto it = descriptor.find("choices");
  if (it == descriptor.end()) return;
  if (const auto* wide = boost::any_cast<DescriptorChoices>(&it->second)) {
    // Allows out to be the descriptor's own list, in which case there is nothing to copy.
    if (wide != &out) out = *wide;
  } else if (const auto* narrow = boost::any_cast<NarrowDescriptorChoices>(&it->second)) {
    // Labels are widened into a separate list first, so out keeps its old content if a conversion
    // throws.
    DescriptorChoices converted;
    converted.reserve(narrow->size());
    for (const auto& [label, value] : *narrow) converted.emplace_back(utf8_to_wide(label), value);
    out = std::move(converted);
  }
}

// Marks the descriptor and everything nested inline in it. Lists reached through a registry
// reference are shared between descriptors and come back read-only, so their entries keep their
// flags.
void set_descriptor_read_only(ParameterMap& descriptor) {
  const std::string kind = kind_of(descriptor);
  if (is_parameter_map_type(kind)) {
    const ParameterVectorRef nested = get_nested_descriptors(descriptor);
    // Elements that are not maps (and read-only lists) are left alone.
    for (std::size_t i = 0; i < nested.Size(); ++i) {
      if (ParameterMap* d = nested.MutableAt(i)) set_descriptor_read_only(*d);
    }
  } else if (kind == "parameter_vector") {
    // The element descriptor of a vector is a single map rather than a list, so
    // get_nested_descriptors would not find it.
    ParameterMap* element = nullptr;
    if (get_parameter_ptr("parameter_map", descriptor, element)) set_descriptor_read_only(*element);
  }
  set_parameter<bool>("read_only", descriptor, true);
}

// Calls the visitor for each described value present in map, outer maps before their contents.
// Variants sharing a bind each lead to a call with the same value. The visitor may change the
// value but must not erase its entry, since the iterator is used again afterwards.
void visit_described_values(ParameterMap& map, const ParameterVectorRef& list, DescribedValueVisitor visitor) {
  for (std::size_t i = 0; i < list.Size(); ++i) {
    const ParameterMap& descriptor = list.At(i);
    std::string bind, kind;
    if (!get_parameter("bind", descriptor, bind) || !get_parameter("type", descriptor, kind)) continue;
    const auto it = map.find(bind);
    if (it == map.end()) continue;
    visitor(it->second, descriptor);
    if (!is_parameter_map_type(kind)) continue;
    // The cast comes after the visitor call because the visitor may have replaced the value; if it
    // no longer holds a map, the descent is skipped.
    auto* nested_map = boost::any_cast<ParameterMap>(&it->second);
    bool found = false;
    const ParameterVectorRef nested_list = get_nested_descriptors(descriptor, &found);
    if (nested_map && found) visit_described_values(*nested_map, nested_list, visitor);
  }
}

DescriptorRange descriptor_number_range(const ParameterMap& descriptor) {
  // Infinite bounds stand for an open side, and the division by 100 below leaves them infinite.
  DescriptorRange r{-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
  get_parameter("min", descriptor, r.min);
  get_parameter("max", descriptor, r.max);
  std::wstring unit;
  get_parameter("unit", descriptor, unit);
  // Percent limits are written as shown to the user but returned as fractions: min 0 and max 100
  // with unit "%" give 0 to 1 with percent set.
  if (unit == L"%") {
    r.min /= 100.0;
    r.max /= 100.0;
    r.percent = true;
  }
  return r;
}

}  // namespace ci
