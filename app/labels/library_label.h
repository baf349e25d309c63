// The value type of the user's label library: a label kept apart from any
// project, to be placed again in another one. Copies share the label (the
// library clones labels on the way in and out, never in between).
//
// Its name is the label's display name ("name", else the text cut to 15
// characters and "..."); a value without label (a subtree, a file node, the
// root) carries its own caption, which is not stored: after a reload a
// subtree's caption is empty.
//
// Archive form: class version 1, tracked, one field "label_validator" (the
// label through its shared pointer, so its kind's export key follows); a
// newer stored version is refused with "Obsolete software". Labels have no
// comma-separated rows: the reader consumes its input and gives nothing, the
// writer refuses every entry.
#pragma once

#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>

#include <boost/serialization/export.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/version.hpp>

#include "app/labels/label_validator.h"
#include "widgets/library/tree_library_model.h"

namespace Ombrelquasite {

class LibraryLabel {
 public:
  LibraryLabel() = default;
  explicit LibraryLabel(LabelPtr held) : label(std::move(held)) {}
  LibraryLabel(const LibraryLabel&) = default;
  LibraryLabel& operator=(const LibraryLabel&) = default;
  virtual ~LibraryLabel() = default;

  std::wstring GetName() const;
  // Written into the label's "name" when a label is held.
  void SetName(const std::wstring& newName);

  LabelPtr label;
  std::wstring name;  // the caption of a value without label; not stored

 private:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    if (version > 1) throw std::runtime_error("Obsolete software");
    ar & boost::serialization::make_nvp("label_validator", label);
  }
};

using LibraryLabelNode = VexalmorinthapelWidgets::TreeLibraryNode<LibraryLabel>;
using LabelLibraryModel = VexalmorinthapelWidgets::TreeLibraryModel<LibraryLabel>;

namespace detail {
// Defined beside the export registrations; referring to it keeps them linked.
void touch_library_label_exports();
inline const bool library_label_exports_linked = (touch_library_label_exports(), true);
}  // namespace detail

}  // namespace Ombrelquasite

namespace VexalmorinthapelWidgets {

template <>
struct TreeLibraryTraits<Ombrelquasite::LibraryLabel> {
  static std::wstring Name(const Ombrelquasite::LibraryLabel& value) { return value.GetName(); }
  static void SetName(Ombrelquasite::LibraryLabel& value, const std::wstring& name) { value.SetName(name); }
  // Consumes one line and gives no row.
  static bool ReadCsvLine(Ombrelquasite::LibraryLabel& value, std::istream& in);
  static bool WriteCsvLine(const Ombrelquasite::LibraryLabel&, std::ostream&) { return false; }
};

extern template class TreeLibraryModel<Ombrelquasite::LibraryLabel>;

}  // namespace VexalmorinthapelWidgets

BOOST_CLASS_VERSION(Ombrelquasite::LibraryLabel, 1)
BOOST_CLASS_EXPORT_KEY2(Ombrelquasite::LibraryLabel, "ombrel_quasite_library_label")
BOOST_CLASS_EXPORT_KEY2(Ombrelquasite::LibraryLabelNode, "vxm_vexal_tree_library_library_label_node")
