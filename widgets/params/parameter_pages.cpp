/*
 * Edits and checks parameter maps against lists of descriptors, which are themselves maps holding
 * keys such as "bind", "type" and "default". Merging, the group tree and page entry descend
 * through nested descriptors and nested values side by side, so both are read at the same depth. A
 * nested map carries the name of its structure under kStructureKey, and that name ties it to one
 * of several descriptors sharing a bind. Nested maps are held by value, so an edit to a copy on
 * the page stack reaches the root only through PropagateToRoot. The functions keep no state
 * between calls and work on the maps, stack and path handed in.
 */
#include "widgets/params/parameter_pages.h"

#include <algorithm>
#include <climits>
#include <set>

#include "engine/core/text_codec.h"
#include "widgets/params/descriptor_conform.h"

namespace VexalmorinthapelWidgets {

namespace {

const char* const kStructureKey = "__descriptor_name__";

std::string text_of(const char* key, const ci::ParameterMap& map) { return ci::parameter_value<std::string>(key, map); }

bool holds(const boost::any& v, const std::type_info& t) { return !v.empty() && v.type() == t; }

// The number n of a key ending in " n", as " %i" writes a positive number
// (no sign, no leading zero); 0 when the key has no such end.
int numbered_suffix(const std::string& key) {
  // Only the last blank counts: "bind 10" gives 10, while "other 02", "zero 0", "minus -1" and a
  // key ending in a blank give 0.
  const auto blank = key.rfind(' ');
  if (blank == std::string::npos || blank + 1 >= key.size() || key[blank + 1] == '0') return 0;
  long long n = 0;
  for (std::size_t i = blank + 1; i < key.size(); ++i) {
    if (key[i] < '0' || key[i] > '9') return 0;
    n = n * 10 + (key[i] - '0');
    // Tested after each digit, so n stays far inside long long however many digits the key has.
    if (n > INT_MAX) return 0;
  }
  return static_cast<int>(n);
}

// Whether a value that an editor of this descriptor is given fits it as it is.
bool value_fits(const ci::ParameterMap& descriptor, const boost::any& v) {
  const std::string type = text_of("type", descriptor);
  if (type == "parameter_map" || type == "multi_map") {
    // The pointer form of any_cast yields null for another type instead of throwing, so a value
    // that is no map simply does not fit.
    const auto* map = boost::any_cast<ci::ParameterMap>(&v);
    // A structure name absent on both sides counts as the same (unnamed)
    // structure; otherwise every load of an unnamed nested map would rebuild
    // the page, destroying the nested panel that is reporting the edit.
    return map && (type == "multi_map" || text_of(kStructureKey, *map) == text_of(kStructureKey, descriptor));
  }
  if (type == "grid") return holds(v, typeid(std::vector<ci::ParameterMap>)) || holds(v, typeid(std::vector<boost::any>));
  if (type == "parameter_vector") return holds(v, typeid(std::vector<boost::any>));
  // Decided before "default" is looked at, so a wide text still fits an editor whose default is a
  // std::string.
  if (type == "string") return holds(v, typeid(std::string)) || holds(v, typeid(std::wstring));
  const auto fallback = descriptor.find("default");
  // Types must match exactly: with a default of 0.0, an int 2 does not fit although it could be
  // converted.
  if (fallback != descriptor.end()) return !fallback->second.empty() && v.type() == fallback->second.type();
  // Without a "default": the editor's own value type, as its conform rule
  // would leave it.
  boost::any conformed = v;
  // Runs on a copy, so the caller's value stays untouched; a changed type afterwards means the
  // editor could not have taken the value as it was.
  ConformDescriptorValue(descriptor, conformed, false);
  return conformed.type() == v.type();
}

}  // namespace

std::vector<std::string> BuildKeySuffixes(const ci::ParameterMap& source, bool multiMap) {
  std::vector<std::string> suffixes{""};
  if (!multiMap) return suffixes;
  // The set sorts by number and drops repeats: "a 10", "a 3" and "b 3" give " 3", " 10", where
  // sorting as text would put " 10" first.
  std::set<int> numbers;
  for (const auto& entry : source)
    if (const int n = numbered_suffix(entry.first); n > 0) numbers.insert(n);
  for (const int n : numbers) suffixes.push_back(" " + std::to_string(n));
  return suffixes;
}

void MergeDescribedValues(const ci::ParameterMap& source, ci::ParameterMap& destination,
                          const ci::ParameterVectorRef& descriptors, bool multiMap) {
  // Source and destination must be different maps, as this would empty the source too. Starting
  // empty also matters to MergeDescribedEntry, which takes a key already present as filled by an
  // earlier descriptor of the same list.
  destination.clear();
  const std::vector<std::string> suffixes = BuildKeySuffixes(source, multiMap);
  for (std::size_t i = 0; i < descriptors.Size(); ++i)
    MergeDescribedEntry(source, destination, descriptors.At(i), suffixes);
}

void MergeDescribedEntry(const ci::ParameterMap& source, ci::ParameterMap& destination,
                         const ci::ParameterMap& descriptor, const std::vector<std::string>& suffixes) {
  const std::string bind = text_of("bind", descriptor);
  const std::string type = text_of("type", descriptor);
  const bool nested = ci::is_parameter_map_type(type);
  for (const std::string& suffix : suffixes) {
    const std::string key = bind + suffix;
    const auto it = source.find(key);
    if (it == source.end()) continue;
    if (!nested) {
      destination[key] = it->second;
      continue;
    }
    // Each numbered entry of a multi-map chooses its own alternative: an
    // entry of another one is passed over, not the rest of the entries.
    const auto* value = boost::any_cast<ci::ParameterMap>(&it->second);
    if (!value) continue;
    const std::string name = text_of(kStructureKey, descriptor);
    // The first descriptor of a bind fills the slot even when its name differs, so a value of
    // unknown structure still gets one. A later descriptor takes over only on a matching name: for
    // a value named "B" and alternatives A, B, the A pass fills the slot and the B pass replaces
    // it; for a value named "A" the B pass is skipped.
    if (text_of(kStructureKey, *value) != name && destination.count(key)) continue;
    auto& slot = destination[key];
    // A plain alternative of the same bind may have left another type here; without the reset the
    // cast below would give null and be dereferenced.
    if (!holds(slot, typeid(ci::ParameterMap))) slot = ci::ParameterMap();
    auto& merged = *boost::any_cast<ci::ParameterMap>(&slot);
    MergeDescribedValues(*value, merged, ci::get_nested_descriptors(descriptor), type == "multi_map");
    // Must follow the merge, which clears the map and keeps the name key only if a descriptor
    // binds it. The name written is the descriptor's, not the one the value came with.
    ci::set_parameter(kStructureKey, merged, name);
  }
}

bool NeedsRebuild(const ci::ParameterMap& root, const std::vector<std::string>& path,
                  const std::vector<std::pair<std::string, const ci::ParameterMap*>>& editorDescriptors,
                  const ci::ParameterMap*& page) {
  page = &root;
  for (const std::string& key : path) {
    const auto it = page->find(key);
    if (it == page->end()) {
      // An absent key is no misfit: the checks below then run on an empty map, find nothing to
      // object to, and the result is false with a null page.
      page = nullptr;
      break;
    }
    const auto* next = boost::any_cast<ci::ParameterMap>(&it->second);
    if (!next) return true;
    page = next;
  }
  const ci::ParameterMap& shown = page ? *page : ci::empty_parameter_map();
  for (const auto& [bind, descriptor] : editorDescriptors) {
    // This pass also compares the names of multi-maps, which value_fits lets through whatever
    // their name. A map without a name is not rejected here but left to value_fits.
    if (!ci::has_parameter(kStructureKey, *descriptor)) continue;
    const auto it = shown.find(bind);
    if (it == shown.end() || it->second.empty()) continue;
    const auto* map = boost::any_cast<ci::ParameterMap>(&it->second);
    if (!map) return true;
    if (ci::has_parameter(kStructureKey, *map) && text_of(kStructureKey, *map) != text_of(kStructureKey, *descriptor))
      return true;
  }
  for (const auto& entry : shown) {
    // Not a structured binding: clang 14 cannot capture one in a lambda.
    const auto& key = entry.first;
    const auto& value = entry.second;
    // The name entry has no editor of its own, and an empty value has no type to compare, so
    // neither may force a rebuild.
    if (key == kStructureKey || value.empty()) continue;
    const auto editor = std::find_if(editorDescriptors.begin(), editorDescriptors.end(),
                                     [&key](const auto& e) { return e.first == key; });
    if (editor == editorDescriptors.end() || !value_fits(*editor->second, value)) return true;
  }
  return false;
}

void PropagateToRoot(std::vector<ci::ParameterMap>& stack, const std::vector<std::string>& path) {
  if (stack.empty()) return;
  // Runs from the deepest map up, because each step copies a whole map into its parent. With path
  // {"a", "b"} and three maps, stack[2] goes into stack[1]["b"] first, then stack[1] into
  // stack[0]["a"]; the other order would carry a stale "b" to the root. The bound leaves out maps
  // or keys without a counterpart, and an empty path gives k = 0 and no step. The early return for
  // an empty stack keeps the unsigned subtraction from wrapping.
  for (std::size_t k = std::min(stack.size(), path.size() + 1) - 1; k >= 1; --k)
    stack[k - 1][path[k - 1]] = stack[k];
}

void CollectAlternativeNames(const ci::ParameterVectorRef& descriptors, const std::vector<unsigned>& group,
                             std::vector<std::string>& stored, std::vector<std::wstring>& shown) {
  for (const unsigned index : group) {
    const ci::ParameterMap& d = descriptors.At(index);
    std::string type = text_of("type", d);
    std::string label = type;
    ci::get_descriptor_type_label(label);
    std::wstring text = ci::utf8_to_wide(label);
    ci::get_parameter("type_name", d, text);
    if (type == "parameter_map") {
      std::string name;
      // Skips both lists at once, so that stored[i] and shown[i] go on describing the same
      // alternative.
      if (!ci::get_parameter(kStructureKey, d, name)) continue;
      stored.push_back(name);
    } else {
      stored.push_back(type);
    }
    shown.push_back(text);
  }
}

void ApplyAlternativeChoice(const ci::ParameterVectorRef& pageDescriptors, const std::string& key,
                            const std::string& chosen, bool freshNestedStructure, ci::ParameterMap& pageMap,
                            ci::ParameterMap* boundMap, const boost::function<void()>& changed) {
  const ci::ParameterMap* plain = nullptr;
  bool nested = false;
  // Stops at the first descriptor that matches, nested or plain; when none does, no value is
  // chosen and only the copy from the bound map at the end takes place.
  for (std::size_t i = 0; i < pageDescriptors.Size() && !plain && !nested; ++i) {
    const ci::ParameterMap& d = pageDescriptors.At(i);
    const std::string type = text_of("type", d);
    if (ci::is_parameter_map_type(type) && ci::has_parameter(kStructureKey, d) && text_of(kStructureKey, d) == chosen) {
      ci::ParameterMap fresh;
      // The bound map, when there is one, is the source of the old entries. The name copied along
      // with them is overwritten next.
      if (!freshNestedStructure) ci::get_parameter(key, boundMap ? *boundMap : pageMap, fresh);
      ci::set_parameter(kStructureKey, fresh, chosen);
      pageMap[key] = fresh;
      if (boundMap) (*boundMap)[key] = fresh;
      // Runs once the new map is stored in both maps, but before the remaining bound entries are
      // copied into the page map.
      if (changed) changed();
      nested = true;
    } else if (text_of("bind", d) == key && type == chosen) {
      plain = &d;
    }
  }
  if (plain) {
    const auto fallback = plain->find("default");
    // Without a "default" the key is stored with an empty value, which NeedsRebuild passes over.
    const boost::any value = fallback == plain->end() ? boost::any() : fallback->second;
    pageMap[key] = value;
    if (boundMap) (*boundMap)[key] = value;
  }
  // Overwrites or adds only keys the bound map has; other entries of the page map stay.
  if (boundMap)
    for (const auto& [k, v] : *boundMap) pageMap[k] = v;
}

namespace {

// The descriptor chosen for each bind of the list with the values of map.
std::vector<unsigned> chosen_descriptors(const ci::ParameterVectorRef& descriptors, const ci::ParameterMap& map) {
  std::vector<std::vector<unsigned>> groups;
  std::vector<unsigned> chosen;
  ci::group_descriptors_by_bind(descriptors, groups);
  ci::merge_descriptor_groups(descriptors, groups, map, chosen);
  return chosen;
}

}  // namespace

std::vector<GroupTreeNode> BuildGroupTree(const ci::ParameterVectorRef& descriptors, const ci::ParameterMap& map) {
  std::vector<GroupTreeNode> nodes;
  for (const unsigned index : chosen_descriptors(descriptors, map)) {
    const ci::ParameterMap& d = descriptors.At(index);
    if (!ci::is_parameter_map_type(text_of("type", d))) continue;
    GroupTreeNode node;
    ci::get_parameter("name", d, node.text);
    std::wstring typeName;
    if (ci::get_parameter("type_name", d, typeName)) node.text += L" - " + typeName;
    node.bind = text_of("bind", d);
    const ci::ParameterMap* nested = ci::find_parameter_map(node.bind, map);
    // Descends by descriptors rather than by values, so a nested map not stored yet still gets its
    // node and children; the empty map only stands in when choosing among alternatives.
    node.children = BuildGroupTree(ci::get_nested_descriptors(d), nested ? *nested : ci::empty_parameter_map());
    nodes.push_back(std::move(node));
  }
  return nodes;
}

std::vector<ci::ParameterMap> EnterNestedPage(const std::vector<ci::ParameterMap>& rootDescriptors,
                                              std::vector<ci::ParameterMap>& stack, std::vector<std::string>& path) {
  // Drops the maps of a page entered before, leaving the root map to start from.
  stack.resize(1);
  std::vector<ci::ParameterMap> list = rootDescriptors;
  for (std::size_t k = 0; k < path.size(); ++k) {
    const ci::ParameterVectorRef view(&list);
    const ci::ParameterMap* descriptor = nullptr;
    for (const unsigned index : chosen_descriptors(view, stack.back()))
      if (text_of("bind", view.At(index)) == path[k]) descriptor = &view.At(index);
    if (!descriptor) {
      // Leaves the page at the last key entered: path has k keys, stack k + 1 maps, and list still
      // belongs to the top map.
      path.resize(k);
      break;
    }
    ci::ParameterMap next;
    if (!ci::get_parameter(path[k], stack.back(), next))
      ci::set_parameter(kStructureKey, next, text_of(kStructureKey, *descriptor));
    std::vector<ci::ParameterMap> nested;
    const auto* nestedList = GetNestedDescriptorList(*descriptor, nested);
    // Copied before list is replaced: descriptor points into list, and the nested list may lie
    // inside that descriptor, so assigning directly could read from what is being overwritten.
    std::vector<ci::ParameterMap> copy = *nestedList;
    stack.push_back(std::move(next));
    list = std::move(copy);
  }
  return list;
}

bool AllDescriptorsReadOnly(const std::vector<ci::ParameterMap>& descriptors) {
  return std::all_of(descriptors.begin(), descriptors.end(),
                     [](const ci::ParameterMap& d) { return ci::parameter_bool("read_only", d); });
}

std::pair<int, int> PopupWindowPosition(int buttonX, int buttonY, int buttonWidth, int buttonHeight,
                                        int screenHeight, int windowHeight) {
  // A button at y 1010 with height 20 on a screen of 1024 gives bottom 1024, so a window of height
  // 300 opens at 724. At y 100 the result would be 120 - 300, which is raised to 0.
  const int bottom = std::min(screenHeight, buttonY + buttonHeight);
  return {buttonX + buttonWidth, std::max(0, bottom - windowHeight)};
}

int FixedTabWidth(int notebookWidth, int pageWidth, int pageCount) {
  const int w = std::max(notebookWidth, pageWidth);
  // For a width of 600 and 3 pages: 596 / 3 = 198, less 1 is 197. The test on pageCount also
  // avoids dividing by zero.
  const int t = pageCount > 0 ? static_cast<int>((w - 4) / pageCount) - 1 : w - 7;
  // The minimum of 150 is applied last and so wins over w - 7: a width of 100 still gives 150.
  return std::max(150, std::min(t, w - 7));
}

}  // namespace VexalmorinthapelWidgets
