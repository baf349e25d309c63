// The map work of the parameter panel, without windows: which entries of an
// incoming map a descriptor list keeps, whether a shown page still fits a
// map, how an edit on a nested page reaches the root map, what choosing
// another alternative of an entry stores, the group tree's nodes and the
// maps of a nested page entered through the tree.
#pragma once

#include <boost/function.hpp>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/parameter_descriptor.h"

namespace VexalmorinthapelWidgets {

// The key suffixes under which a map's entries are merged: the empty text,
// and for a multi-map the " n" suffixes (n a positive number as " %i" writes
// it) that keys of the source end with, in numeric order. Taken from the keys
// present, so that entries numbered above the entry count (after a removal)
// are kept.
std::vector<std::string> BuildKeySuffixes(const ci::ParameterMap& source, bool multiMap);

// destination is emptied, then receives the entries of source that the list
// describes, nested maps merged through their own lists; undescribed keys are
// dropped, described keys absent from source stay absent.
void MergeDescribedValues(const ci::ParameterMap& source, ci::ParameterMap& destination,
                          const ci::ParameterVectorRef& descriptors, bool multiMap);

// One descriptor's entries under each suffix (MergeDescribedValues).
void MergeDescribedEntry(const ci::ParameterMap& source, ci::ParameterMap& destination,
                         const ci::ParameterMap& descriptor, const std::vector<std::string>& suffixes);

// Whether a page shown for `path` (with the editors' descriptors by bind)
// must be rebuilt to show `root`: a value on the path that is no map, a value
// no editor describes or whose type does not fit its editor, a nested map
// made for another structure. `page` receives the map at the path (null when
// a key of the path is absent).
bool NeedsRebuild(const ci::ParameterMap& root, const std::vector<std::string>& path,
                  const std::vector<std::pair<std::string, const ci::ParameterMap*>>& editorDescriptors,
                  const ci::ParameterMap*& page);

// stack[k - 1][path[k - 1]] = stack[k], from the page up to the root.
void PropagateToRoot(std::vector<ci::ParameterMap>& stack, const std::vector<std::string>& path);

// The names offered in an alternatives choice of one bind group: the stored
// key texts ("__descriptor_name__" of nested-map alternatives, which are left
// out without one; the "type" of the others) and the shown texts ("type_name"
// when present, else the type's display name).
void CollectAlternativeNames(const ci::ParameterVectorRef& descriptors, const std::vector<unsigned>& group,
                             std::vector<std::string>& stored, std::vector<std::wstring>& shown);

// The maps after the user chose the alternative with key text `chosen` for
// the entry `key`: a nested structure stores a new map named after it (a copy
// of the old one unless freshNestedStructure) and runs `changed`; a plain
// alternative stores its "default". With a bound map, the bound map gets the
// same value and then every bound entry is copied into the page map.
void ApplyAlternativeChoice(const ci::ParameterVectorRef& pageDescriptors, const std::string& key,
                            const std::string& chosen, bool freshNestedStructure, ci::ParameterMap& pageMap,
                            ci::ParameterMap* boundMap, const boost::function<void()>& changed);

// A node of the group tree: a nested map and the nested maps inside it.
struct GroupTreeNode {
  std::wstring text;  // "name", with " - " and "type_name" when it has one
  std::string bind;
  std::vector<GroupTreeNode> children;
};

// The nodes below the root for the nested maps that the chosen descriptors of
// the list describe, recursively.
std::vector<GroupTreeNode> BuildGroupTree(const ci::ParameterVectorRef& descriptors, const ci::ParameterMap& map);

// Enters the nested page at `path` from the root page: stack (holding the
// root map first) receives one map per key (the stored nested map, or a new
// one holding only the structure's name) and the page's descriptor list is
// returned. A key that no chosen descriptor binds ends the walk; path is cut
// to the keys entered.
std::vector<ci::ParameterMap> EnterNestedPage(const std::vector<ci::ParameterMap>& rootDescriptors,
                                              std::vector<ci::ParameterMap>& stack, std::vector<std::string>& path);

// True when every descriptor of the list is "read_only" (an empty list too):
// a dialog over such a list has nothing to confirm.
bool AllDescriptorsReadOnly(const std::vector<ci::ParameterMap>& descriptors);

// Where a popup window opens next to its button (screen coordinates): right
// of the button, its bottom at the button's bottom (or the screen's) and
// never above the screen's top.
std::pair<int, int> PopupWindowPosition(int buttonX, int buttonY, int buttonWidth, int buttonHeight,
                                        int screenHeight, int windowHeight);

// Tab width of a notebook with fixed-width tabs: max(150, min(int((w - 4) /
// n) - 1, w - 7)), w the larger of notebook and page widths.
int FixedTabWidth(int notebookWidth, int pageWidth, int pageCount);

}  // namespace VexalmorinthapelWidgets
