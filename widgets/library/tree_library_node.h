// The nodes of a tree library of values of one type T: subtrees (folders)
// and items (leaves holding one T each), and their archive form.
//
// What a value type provides is told by a specialisation of
// TreeLibraryTraits<T> (its name, and its comma-separated row reader and
// writer).
//
// Archive form, class version 1, tracked, written through shared pointers:
// "value" (T as an object), "children" (Boost's vector form), "subtree",
// "ReadOnly". A stored version above 1 is refused with "Obsolete software".
// The children are read one by one, so a damaged count ends with the data
// instead of allocating what the count claims, and a child that is the node
// being read or one of its ancestors is refused (such a loop of shared
// pointers would never be freed).
//
// Boost names a class in the archive only when it is written through a
// pointer to a base class; a node is written through a pointer to its own
// class, so files carry the version and tracking of each class, not the
// export keys; the keys (and their "__shared_ptr_" twins) are registered for
// archives that hold nodes through a base pointer.
#pragma once

// The 1.32 shared-pointer form must be known before Boost's shared-pointer
// serialization, so that archives of that older form stay readable.
#include <boost/serialization/shared_ptr_132.hpp>

#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <algorithm>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/archive/portable_archives.h"
#include "engine/core/registry/value_registry.h"  // is_portable_archive_v

namespace VexalmorinthapelWidgets {

// Specialised for every value type kept in a tree library:
//   static std::wstring Name(const T&);
//   static void SetName(T&, const std::wstring&);
//   static bool ReadCsvLine(T&, std::istream&);   // true when the line gave a row
//   static bool WriteCsvLine(const T&, std::ostream&);  // one row, no line end; false: cannot
template <class T>
struct TreeLibraryTraits;

template <class T>
class TreeLibraryNode;

// The record that Boost's older shared-pointer form wrote for a T held by a
// shared pointer. Registered under the "__shared_ptr_" twin of T's export
// key, so that archives in that form stay readable.
template <class T>
using shared_pointer_twin = boost_132::detail::sp_counted_base_impl<T*, boost::checked_deleter<T>>;

namespace tree_library_detail {

// The nodes whose archive form this thread is reading, outermost first.
inline std::vector<const void*>& nodes_being_read() {
  thread_local std::vector<const void*> nodes;
  return nodes;
}

struct node_reading_scope {
  explicit node_reading_scope(const void* node) { nodes_being_read().push_back(node); }
  node_reading_scope(const node_reading_scope&) = delete;
  node_reading_scope& operator=(const node_reading_scope&) = delete;
  ~node_reading_scope() { nodes_being_read().pop_back(); }
};

}  // namespace tree_library_detail

// Reads what Boost writes for the vector of a node's children (class
// information once, then the count, the item version from library version 4
// on, and the items), one item at a time: Boost's own reader sizes the vector
// from the count first, which a damaged count turns into gigabytes.
template <class T>
struct TreeLibraryChildrenForm {
  std::vector<boost::shared_ptr<TreeLibraryNode<T>>>& children;

  template <class Archive>
  void serialize(Archive& ar, const unsigned int /*version*/) {
    boost::serialization::collection_size_type count;
    ar >> boost::serialization::make_nvp("count", count);
    if (boost::serialization::library_version_type(3) < ar.get_library_version()) {
      boost::serialization::item_version_type item_version(0);
      ar >> boost::serialization::make_nvp("item_version", item_version);
    }
    std::vector<boost::shared_ptr<TreeLibraryNode<T>>> read;
    for (std::size_t i = 0; i < count; ++i) {
      boost::shared_ptr<TreeLibraryNode<T>> child;
      ar >> boost::serialization::make_nvp("item", child);
      const auto& loading = tree_library_detail::nodes_being_read();
      if (child && std::find(loading.begin(), loading.end(), child.get()) != loading.end()) {
        ci::archive::throw_corrupt_file("a library node is its own descendant");
      }
      read.push_back(std::move(child));
    }
    children = std::move(read);
  }
};

template <class T>
class TreeLibraryNode {
 public:
  using Ptr = boost::shared_ptr<TreeLibraryNode>;

  TreeLibraryNode() = default;
  explicit TreeLibraryNode(bool isSubtree, bool readOnly = false) : subtree(isSubtree), ReadOnly(readOnly) {}
  TreeLibraryNode(const TreeLibraryNode&) = delete;
  TreeLibraryNode& operator=(const TreeLibraryNode&) = delete;
  virtual ~TreeLibraryNode() = default;

  // Sets the flag on this node and every node beneath it.
  void SetReadOnly(bool flag) {
    std::vector<TreeLibraryNode*> pending{this};
    while (!pending.empty()) {
      TreeLibraryNode* n = pending.back();
      pending.pop_back();
      n->ReadOnly = flag;
      for (const Ptr& c : n->children)
        if (c) pending.push_back(c.get());
    }
  }

  T value{};
  std::vector<Ptr> children;  // only subtrees have children
  bool subtree = false;
  bool ReadOnly = false;
  // The subtree holding this node; kept by the model that shows the node,
  // never stored. Empty for a top node and for a node that left its tree.
  boost::weak_ptr<TreeLibraryNode> parent;

 private:
  friend class boost::serialization::access;

  template <class Archive>
  void save(Archive& ar, const unsigned int version) const {
    if constexpr (!ci::is_portable_archive_v<Archive>) {
      stock_archive_refused();
    } else {
      SaveFields(ar, version);
    }
  }

  template <class Archive>
  void load(Archive& ar, const unsigned int version) {
    if constexpr (!ci::is_portable_archive_v<Archive>) {
      stock_archive_refused();
    } else {
      LoadFields(ar, version);
    }
  }

  // Libraries travel only through the portable archives; the stock ones
  // that Boost also instantiates for exported classes are refused at run
  // time instead of being compiled for every value type.
  [[noreturn]] static void stock_archive_refused() {
    throw std::logic_error("libraries are archived only through the portable archives");
  }

  template <class Archive>
  void SaveFields(Archive& ar, const unsigned int version) const {
    if (version > 1) throw std::runtime_error("Obsolete software");
    ar << boost::serialization::make_nvp("value", value);
    ar << boost::serialization::make_nvp("children", children);
    ar << boost::serialization::make_nvp("subtree", subtree);
    ar << boost::serialization::make_nvp("ReadOnly", ReadOnly);
  }

  template <class Archive>
  void LoadFields(Archive& ar, const unsigned int version) {
    if (version > 1) throw std::runtime_error("Obsolete software");
    const tree_library_detail::node_reading_scope reading(this);
    ar >> boost::serialization::make_nvp("value", value);
    TreeLibraryChildrenForm<T> form{children};
    ar >> boost::serialization::make_nvp("children", form);
    ar >> boost::serialization::make_nvp("subtree", subtree);
    ar >> boost::serialization::make_nvp("ReadOnly", ReadOnly);
  }

  BOOST_SERIALIZATION_SPLIT_MEMBER()
};

}  // namespace VexalmorinthapelWidgets

namespace boost::serialization {

template <class T>
struct version<VexalmorinthapelWidgets::TreeLibraryNode<T>> {
  typedef mpl::int_<1> type;
  typedef mpl::integral_c_tag tag;
  BOOST_STATIC_CONSTANT(int, value = 1);
};

// The form stands in for the vector on reading: never tracked, like the
// vector it reads.
template <class T>
struct tracking_level<VexalmorinthapelWidgets::TreeLibraryChildrenForm<T>> {
  typedef mpl::integral_c_tag tag;
  typedef mpl::int_<track_never> type;
  BOOST_STATIC_CONSTANT(int, value = track_never);
};

}  // namespace boost::serialization
