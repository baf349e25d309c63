// What the tree library targets share: one library file read as the
// library windows read it (TreeLibraryModel::ReadNode, both archive kinds,
// with the owner's hooks), every value of the tree named as the tree view
// names it, and a tree that loaded written back and read again.
#pragma once

#include <sstream>
#include <string>

#include "engine/core/archive/portable_archives.h"
#include "fuzz/support/fuzz_support.h"
#include "widgets/library/tree_library_model.h"

namespace ci::fuzz {

// What a library without data of its own writes after the node: nothing.
struct no_owner_data {
  template <class Archive>
  void operator()(Archive&) const {}
};

// A library file: the node, then what the owner writes after it (`after`
// is called with the archive, text or binary).
template <class T, class After = no_owner_data>
std::string save_library_node(const typename VexalmorinthapelWidgets::TreeLibraryModel<T>::NodePtr& node, bool text,
                              After after = {}) {
  std::ostringstream out(std::ios::binary);
  if (text) {
    ci::archive::text_oarchive ar(out);
    ar << boost::serialization::make_nvp("node", node);
    after(ar);
  } else {
    ci::archive::binary_oarchive ar(out);
    ar << boost::serialization::make_nvp("node", node);
    after(ar);
  }
  return out.str();
}

template <class T, class After = no_owner_data>
void read_library_file(VexalmorinthapelWidgets::TreeLibraryModel<T>& model, const std::string& bytes,
                       After after = {}) {
  using Model = VexalmorinthapelWidgets::TreeLibraryModel<T>;
  for (const int kind : {VexalmorinthapelWidgets::kLibraryText, VexalmorinthapelWidgets::kLibraryBinary}) {
    std::istringstream in(bytes, std::ios::binary);
    const typename Model::NodePtr node = model.ReadNode(in, kind, 0, false);
    if (!node) continue;
    Model::ForEachValue(node, [](T& value) { VexalmorinthapelWidgets::TreeLibraryTraits<T>::Name(value); });
    std::string saved;
    try {
      saved = save_library_node<T>(node, kind == VexalmorinthapelWidgets::kLibraryText, after);
    } catch (const std::exception& e) {
      finding("a library that loaded could not be written", e.what());
    }
    std::istringstream back(saved, std::ios::binary);
    if (!model.ReadNode(back, kind, 0, false)) finding("a written library did not load again", std::to_string(kind));
  }
}

}  // namespace ci::fuzz
