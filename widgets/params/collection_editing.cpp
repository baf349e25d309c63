/*
 * Holds the list logic behind parameter editing, working on plain values and descriptors without
 * any window. String lists are widened for editing, changed through a state that keeps the
 * selection on its item, and narrowed again for storage. Lists of elements become a page of
 * descriptors and values keyed by index, and such a page can be turned back into a list. The
 * conforming functions settle a value's type, falling back on the descriptor's default. The free
 * functions share no state and work only on their arguments.
 */
#include "widgets/params/collection_editing.h"

#include <algorithm>
#include <utility>

#include "engine/core/number_parse.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/core/text_codec.h"

namespace VexalmorinthapelWidgets {

// New text goes on top, so a selected item moves down by one and the index follows: with "a"
// selected at 0, adding "b" gives "b", "a" and selected 1. Duplicates are accepted.
void StringListState::Add(const std::wstring& text) {
  items.insert(items.begin(), text);
  if (selected >= 0) ++selected;
}

bool StringListState::Remove() {
  if (selected < 0 || selected >= static_cast<int>(items.size())) return false;
  items.erase(items.begin() + selected);
  // No neighbour is selected in its place, so a second Remove does nothing until something is
  // selected again.
  selected = -1;
  return true;
}

bool StringListState::MoveUp() {
  // Below 1 covers both no selection (-1) and the top item, which has nowhere to go.
  if (selected < 1 || selected >= static_cast<int>(items.size())) return false;
  std::swap(items[static_cast<std::size_t>(selected)], items[static_cast<std::size_t>(selected - 1)]);
  --selected;
  return true;
}

bool StringListState::MoveDown() {
  // The last item stays put: with three items and selected 2, 2 + 1 reaches the size.
  if (selected < 0 || selected + 1 >= static_cast<int>(items.size())) return false;
  std::swap(items[static_cast<std::size_t>(selected)], items[static_cast<std::size_t>(selected + 1)]);
  ++selected;
  return true;
}

std::vector<std::wstring> string_list_to_wide(const std::vector<std::string>& values) {
  std::vector<std::wstring> out;
  out.reserve(values.size());
  for (const std::string& v : values) out.push_back(ci::utf8_to_wide(v));
  return out;
}

std::vector<std::string> string_list_to_narrow(const std::vector<std::wstring>& items) {
  std::vector<std::string> out;
  out.reserve(items.size());
  for (const std::wstring& v : items) out.push_back(ci::wide_to_utf8(v));
  return out;
}

// Afterwards the value holds a vector of narrow strings whatever came in. A wide list is
// converted, a narrow one is kept even if it has no items, and anything else gives way to the
// default or an empty list.
void ConformStringListValue(boost::any& value, const ci::ParameterMap& descriptor) {
  if (const auto* wide = boost::any_cast<std::vector<std::wstring>>(&value)) value = string_list_to_narrow(*wide);
  if (!value.empty() && value.type() == typeid(std::vector<std::string>)) return;
  const std::vector<std::string>* def = nullptr;
  value = ci::get_parameter_ptr("default", descriptor, def) ? *def : std::vector<std::string>();
}

// Takes the lowest free number from 1 up, filling gaps: with "Layer 1" and "Layer 3" in the list,
// base "Layer" gives "Layer 2".
std::string first_free_entry_name(const std::string& base, const std::vector<ci::ParameterMap>& list) {
  for (int i = 1;; ++i) {
    std::string name = base + " " + std::to_string(i);
    bool taken = false;
    for (const ci::ParameterMap& d : list)
      if (ci::parameter_value<std::string>("bind", d) == name) {
        taken = true;
        break;
      }
    if (!taken) return name;
  }
}

void append_entry_descriptors(std::vector<ci::ParameterMap>& list, const std::vector<ci::ParameterMap>& nested,
                              const std::string& name) {
  // Copied by value, so the nested templates stay unchanged. All copies of one entry share its
  // name and stand together, the block layout that remove_entry_block counts on.
  for (ci::ParameterMap d : nested) {
    d["bind"] = name;
    list.push_back(std::move(d));
  }
}

// The index counts entries, not descriptors: with six descriptors, blocks of 2 and index 1,
// positions 2 and 3 go and 0, 1, 4, 5 stay. An index outside the list returns it unchanged.
std::vector<ci::ParameterMap> remove_entry_block(const std::vector<ci::ParameterMap>& list, int index,
                                                 std::size_t blockSize) {
  if (index < 0 || blockSize == 0) return list;
  const std::size_t from = static_cast<std::size_t>(index) * blockSize;
  if (from >= list.size()) return list;
  std::vector<ci::ParameterMap> out(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(from));
  // Clamped so that a shorter last block can't carry the range past the end.
  const std::size_t to = std::min(list.size(), from + blockSize);
  out.insert(out.end(), list.begin() + static_cast<std::ptrdiff_t>(to), list.end());
  return out;
}

// The dash appears only between two names: "Layer" and "Brick" give "Layer - Brick", while one
// empty name leaves the other alone.
std::wstring vector_element_label(const std::wstring& descriptorName, const std::wstring& elementName) {
  if (elementName.empty()) return descriptorName;
  if (descriptorName.empty()) return elementName;
  return descriptorName + L" - " + elementName;
}

// Each element gets a copy of the descriptor bound to its index as text, the key that
// parameter_vector_values reads back. An element that isn't a map keeps the descriptor's own name
// and gets no value.
VectorPage parameter_vector_page(const ci::ParameterMap& elementDescriptor, const std::vector<boost::any>& elements) {
  VectorPage page;
  const std::wstring base = ci::parameter_value<std::wstring>("name", elementDescriptor);
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const std::string key = std::to_string(i);
    ci::ParameterMap d = elementDescriptor;
    d["bind"] = key;
    if (const auto* element = boost::any_cast<ci::ParameterMap>(&elements[i])) {
      d["name"] = vector_element_label(base, ci::parameter_value<std::wstring>("name", *element));
      if (const auto it = element->find("value"); it != element->end()) page.values[key] = it->second;
    }
    page.descriptors.push_back(std::move(d));
  }
  return page;
}

namespace {

// Null means either that the element is no map or that the key is absent. The pointer leads into
// the element, so it is good only while that stays unchanged.
const boost::any* element_entry(const boost::any& element, const char* key) {
  const auto* map = boost::any_cast<ci::ParameterMap>(&element);
  if (!map) return nullptr;
  const auto it = map->find(key);
  return it == map->end() ? nullptr : &it->second;
}

// Two missing names match, one missing name doesn't. Wide and narrow names count as different even
// with the same text, and so do names of other types.
bool same_element_name(const boost::any* a, const boost::any* b) {
  if (!a || !b) return !a && !b;
  if (const auto* x = boost::any_cast<std::wstring>(a)) {
    const auto* y = boost::any_cast<std::wstring>(b);
    return y && *x == *y;
  }
  if (const auto* x = boost::any_cast<std::string>(a)) {
    const auto* y = boost::any_cast<std::string>(b);
    return y && *x == *y;
  }
  return false;
}

}  // namespace

bool vector_elements_unchanged(const std::vector<boost::any>& previous, const std::vector<boost::any>& next,
                               const ci::ParameterMap& elementDescriptor) {
  // Equal sizes also make it valid to index both lists with the same i below.
  if (previous.size() != next.size()) return false;
  for (std::size_t i = 0; i < next.size(); ++i) {
    if (!same_element_name(element_entry(previous[i], "name"), element_entry(next[i], "name"))) return false;
    const boost::any* a = element_entry(previous[i], "value");
    const boost::any* b = element_entry(next[i], "value");
    if (a && b && !ci::descriptor_values_equal(*a, *b, elementDescriptor)) return false;
  }
  return true;
}

// Looks up the descriptor's text only for an empty list; with elements present the result is an
// empty string.
std::wstring empty_vector_text(const ci::ParameterMap& descriptor, const std::vector<boost::any>& elements) {
  std::wstring text;
  if (elements.empty()) ci::get_parameter("empty_text", descriptor, text);
  return text;
}

// Only the outer type is checked: the elements inside may be of any type, and an empty list is
// kept instead of being replaced by the default.
void ConformParameterVectorValue(boost::any& value, const ci::ParameterMap& descriptor) {
  if (!value.empty() && value.type() == typeid(std::vector<boost::any>)) return;
  const std::vector<boost::any>* def = nullptr;
  value = ci::get_parameter_ptr("default", descriptor, def) ? *def : std::vector<boost::any>();
}

// Elements are placed by the number in their key, so the map's own order doesn't matter: keys "1"
// and "0" still come out as element 0, then element 1.
std::vector<boost::any> parameter_vector_values(const ci::ParameterMap& page) {
  std::vector<boost::any> out(page.size());
  // Kept apart from the values, because an empty value under a valid index is still an element and
  // must not pass for a hole.
  std::vector<bool> filled(page.size(), false);
  for (const auto& [key, value] : page) {
    int index = -1;
    double number = 0;
    // A key counts only as a whole number from 0 to below the page's size: among "0", "1" and
    // "note" the last is skipped, slot 2 stays unfilled and two elements are returned. "1.5" fails
    // the comparison with its whole part.
    if (!ci::read_number(std::wstring(key.begin(), key.end()), number) || number < 0 ||
        number != static_cast<int>(number) || number >= static_cast<double>(out.size()))
      continue;
    index = static_cast<int>(number);
    out[static_cast<std::size_t>(index)] = value;
    filled[static_cast<std::size_t>(index)] = true;
  }
  // Keys that are not indices leave holes; the list keeps only real elements.
  std::vector<boost::any> values;
  for (std::size_t i = 0; i < out.size(); ++i)
    if (filled[i]) values.push_back(out[i]);
  return values;
}

}  // namespace VexalmorinthapelWidgets
