// The list logic of the collection editors: string lists (add, remove and
// move items; narrow values kept as UTF-8), multi-maps (entry naming and
// removal) and parameter vectors (element labels and values in key order).
#pragma once

#include <string>
#include <vector>

#include <boost/any.hpp>

#include "engine/core/parameter_map.h"

namespace VexalmorinthapelWidgets {

// ---- string lists ------------------------------------------------------------

// The items of a string list and its selection (-1: none). Each operation
// answers whether the list changed.
struct StringListState {
  std::vector<std::wstring> items;
  int selected = -1;

  // Inserts `text` on top; the selection is left as it was (shifted with
  // its item).
  void Add(const std::wstring& text);
  bool Remove();
  // The selected item changes place with its neighbour and stays selected;
  // nothing at the list's ends or without a selection.
  bool MoveUp();
  bool MoveDown();
};

// Values of string lists are narrow (UTF-8) texts; the list shows wide ones.
std::vector<std::wstring> string_list_to_wide(const std::vector<std::string>& values);
std::vector<std::string> string_list_to_narrow(const std::vector<std::wstring>& items);

// A list of wide texts becomes the same list in UTF-8; a value that then is
// not a list of narrow texts becomes the descriptor's "default" (empty when
// absent).
void ConformStringListValue(boost::any& value, const ci::ParameterMap& descriptor);

// ---- multi-maps --------------------------------------------------------------

// `base`, a space and the first i = 1, 2, ... such that no descriptor of
// `list` has that "bind".
std::string first_free_entry_name(const std::string& base, const std::vector<ci::ParameterMap>& list);

// The descriptors of a new entry `name`: copies of the nested list with
// "bind" = name, appended to `list`.
void append_entry_descriptors(std::vector<ci::ParameterMap>& list, const std::vector<ci::ParameterMap>& nested,
                              const std::string& name);

// `list` without entry `index`, the entries lying in blocks of `blockSize`
// descriptors. The list is unchanged for an index outside it.
std::vector<ci::ParameterMap> remove_entry_block(const std::vector<ci::ParameterMap>& list, int index,
                                                 std::size_t blockSize);

// ---- parameter vectors ---------------------------------------------------------

// "Layer - A" for element "A" under descriptor "Layer"; only one of them
// when the other is empty.
std::wstring vector_element_label(const std::wstring& descriptorName, const std::wstring& elementName);

// The page of a vector value: one copy of the element descriptor per
// element, bound to "0", "1", ... and labelled by `vector_element_label`, and
// the elements' "value"s under those keys. Elements that are not maps get
// the plain descriptor and no value.
struct VectorPage {
  std::vector<ci::ParameterMap> descriptors;
  ci::ParameterMap values;
};
VectorPage parameter_vector_page(const ci::ParameterMap& elementDescriptor, const std::vector<boost::any>& elements);

// True when `next` shows what `previous` shows: as many elements, equal
// "name"s (both absent or equal texts) and, where both elements have a
// "value", values equal under the element descriptor. An element that is not
// a map counts as one without name and value.
bool vector_elements_unchanged(const std::vector<boost::any>& previous, const std::vector<boost::any>& next,
                               const ci::ParameterMap& elementDescriptor);

// What a vector editor says in place of an empty list: the descriptor's
// "empty_text" (a list whose emptiness means something, such as a results
// table that a run did not make, says why); empty while the list has
// elements or the descriptor holds no such text.
std::wstring empty_vector_text(const ci::ParameterMap& descriptor, const std::vector<boost::any>& elements);

// A value that is not a list becomes the descriptor's "default" list (empty
// without one).
void ConformParameterVectorValue(boost::any& value, const ci::ParameterMap& descriptor);

// The values of a vector page in the numeric order of their keys ("10" after
// "9"); keys that are not element indices of the page are left out.
std::vector<boost::any> parameter_vector_values(const ci::ParameterMap& page);

}  // namespace VexalmorinthapelWidgets
