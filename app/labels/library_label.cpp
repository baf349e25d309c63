// The label library's value type, its export registrations (with the
// "__shared_ptr_" twins that name Boost's old counted-pointer records) and
// the tree library model instantiated for it.
#include "engine/core/archive/portable_archives.h"  // first: export code is made for these

#include "app/labels/library_label.h"

#include <boost/serialization/shared_ptr_132.hpp>

#include "app/labels/label_kinds.h"  // the label kinds' export keys
#include "widgets/library/tree_library_model_impl.h"

namespace Ombrelquasite {

std::wstring LibraryLabel::GetName() const { return label ? label->GetDisplayName() : name; }

void LibraryLabel::SetName(const std::wstring& newName) {
  if (label)
    label->SetName(newName);
  else
    name = newName;
}

namespace detail {

using library_label_twin = VexalmorinthapelWidgets::shared_pointer_twin<LibraryLabel>;
using library_label_node_twin = VexalmorinthapelWidgets::shared_pointer_twin<LibraryLabelNode>;

void touch_library_label_exports() {}

}  // namespace detail

}  // namespace Ombrelquasite

namespace VexalmorinthapelWidgets {

bool TreeLibraryTraits<Ombrelquasite::LibraryLabel>::ReadCsvLine(Ombrelquasite::LibraryLabel&, std::istream& in) {
  std::string line;
  std::getline(in, line);
  return false;
}

template class TreeLibraryModel<Ombrelquasite::LibraryLabel>;

}  // namespace VexalmorinthapelWidgets

BOOST_CLASS_EXPORT_IMPLEMENT(Ombrelquasite::LibraryLabel)
BOOST_CLASS_EXPORT_IMPLEMENT(Ombrelquasite::LibraryLabelNode)
BOOST_CLASS_EXPORT_GUID(Ombrelquasite::detail::library_label_twin, "__shared_ptr_ombrel_quasite_library_label")
BOOST_CLASS_EXPORT_GUID(Ombrelquasite::detail::library_label_node_twin,
                        "__shared_ptr_vxm_vexal_tree_library_library_label_node")
