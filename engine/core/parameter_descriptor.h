// Parameter descriptors: a descriptor is a parameter map that describes one
// entry of another map (its key under "bind", its value kind under "type",
// its "default", display keys for the panels, and nested lists for nested
// maps). A list of descriptors, in either list form, describes a whole map:
// it fills the map with defaults, compares two maps entry by entry, and
// drives the parameter panels.
//
// Nothing here throws for a bad descriptor: a missing "bind" or "type" reads
// as empty text, a missing nested list reads as the empty list, an unknown
// kind compares unequal.
#pragma once

#include <boost/any.hpp>
#include <boost/function.hpp>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/parameter_map.h"

namespace ci {

using ParameterDescriptor = ParameterMap;

// Returned by the find operations when no descriptor matches (all bits set).
inline constexpr std::size_t kNoDescriptor = static_cast<std::size_t>(-1);

// The labelled values of a "choice" kind: (shown label, stored value).
using DescriptorChoices = std::vector<std::pair<std::wstring, std::string>>;
// The same with UTF-8 labels, also accepted under "choices".
using NarrowDescriptorChoices = std::vector<std::pair<std::string, std::string>>;

// ---- process-wide statics ---------------------------------------------------------

// The list that views of unresolved nested lists point to; always empty.
const std::vector<ParameterMap>& empty_descriptor_list();

// Registry of named descriptor lists, (group, name) -> list, for
// "parameter_map_ref". Registration belongs to start-up; a name is
// registered once (false when it is already taken, so that views handed out
// earlier never dangle). Registered lists are read-only afterwards.
bool register_descriptor_list(const std::string& group, const std::string& name,
                              std::vector<ParameterMap> list);
// The registered list, or null.
const std::vector<ParameterMap>* find_registered_descriptor_list(const std::string& group,
                                                                 const std::string& name);

// ---- queries ------------------------------------------------------------------------

// True for "parameter_map" and "multi_map".
bool is_parameter_map_type(const std::string& type);

// Index of the first descriptor whose "bind" (resp. "__descriptor_name__"),
// read as narrow text (empty when absent), equals the argument; kNoDescriptor
// when none does.
std::size_t find_descriptor_by_bind(const std::string& key, const std::vector<ParameterMap>& list);
std::size_t find_descriptor_by_name(const std::string& name, const std::vector<ParameterMap>& list);

// The nested list of a descriptor: the registered list named by
// "parameter_map_ref" (a pair of narrow texts group, name), else the list
// under "parameter_map" in either form, else the empty list. found (when
// given) tells whether a list was found. The view points into the
// descriptor's own value, so a view from a mutable descriptor can change the
// nested descriptors in place; registered and empty lists give read-only
// views.
ParameterVectorRef get_nested_descriptors(ParameterMap& descriptor, bool* found = nullptr);
ParameterVectorRef get_nested_descriptors(const ParameterMap& descriptor, bool* found = nullptr);

// ---- comparison ---------------------------------------------------------------------

// True when the two values are equal under the descriptor's kind.
bool descriptor_values_equal(const boost::any& a, const boost::any& b, const ParameterMap& descriptor);

// True when every entry that the list describes is equal in both maps (an
// entry present in only one of them makes them unequal). With multi, each
// bind is also compared under the keys bind + " 1", " 2", ... up to the larger
// entry count of the two maps.
bool parameter_maps_equal(const ParameterMap& a, const ParameterMap& b, const ParameterVectorRef& list,
                          bool multi);

// Same length, same "type" at every position, and matching nested lists at
// the positions of nested-map kinds.
bool descriptor_lists_match(const ParameterVectorRef& a, const ParameterVectorRef& b);

// ---- filling and editing -------------------------------------------------------------

// Fills map from list: keep false clears it first; keep true keeps present
// values. nested enables filling nested maps. Returns whether anything was
// stored.
bool fill_parameter_map_defaults(ParameterMap& map, const ParameterVectorRef& list, bool keep, bool nested);

// Removes the first descriptor whose "bind" equals bind and, when name is not
// empty, whose "__descriptor_name__" is absent or equal to name, from the
// viewed vector. False when none matched or the view is read-only.
bool erase_descriptor(const std::string& bind, const ParameterVectorRef& list, const std::string& name);

// groups is cleared, then receives one group per distinct "bind" in order of
// first appearance, each with the indices of its descriptors in list order.
void group_descriptors_by_bind(const ParameterVectorRef& list, std::vector<std::vector<unsigned>>& groups);

// out is cleared, then receives one chosen descriptor index per group: the
// variant that matches the value stored in values, else the group's first.
// Returns the number of groups.
std::size_t merge_descriptor_groups(const ParameterVectorRef& list,
                                    const std::vector<std::vector<unsigned>>& groups, const ParameterMap& values,
                                    std::vector<unsigned>& out);

// The "choices" of a descriptor with wide labels (narrow labels converted);
// out is left as it was when there are none.
void get_descriptor_choices(const ParameterMap& descriptor, DescriptorChoices& out);

// Marks the descriptor and every descriptor nested in it "read_only".
void set_descriptor_read_only(ParameterMap& descriptor);

using DescribedValueVisitor = boost::function<void(boost::any& value, const ParameterMap& descriptor)>;

// Calls visitor for each entry of map that a descriptor of list (with text
// "bind" and "type") describes, in list order, and walks nested maps with
// their nested lists.
void visit_described_values(ParameterMap& map, const ParameterVectorRef& list, DescribedValueVisitor visitor);

// Replaces a kind name by its display label when it has one ("gained_color"
// -> "Color", "image_texture" -> "Texture", "irregular_spectrum" ->
// "Irregular spectrum"); otherwise leaves it unchanged.
void get_descriptor_type_label(std::string& type);

}  // namespace ci
