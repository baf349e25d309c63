// The boundary library's value type, its export registrations (with the
// "__shared_ptr_" twins that name Boost's old counted-pointer records, so
// archives holding shared pointers in that older form stay readable) and the
// tree library model instantiated for it.
#include "engine/core/archive/portable_archives.h"  // first: export code is made for these

#include "widgets/library/library_boundary.h"

#include <boost/serialization/shared_ptr_132.hpp>

#include "engine/core/csv_record.h"
#include "engine/core/number_parse.h"
#include "engine/core/registry/value_registry.h"
#include "engine/core/text_codec.h"
#include "widgets/library/tree_library_model_impl.h"

namespace VexalmorinthapelWidgets {

const std::wstring& LibraryBoundary::GetName() {
  m_name = TreeLibraryTraits<LibraryBoundary>::Name(*this);
  return m_name;
}

void LibraryBoundary::SetName(const std::wstring& name) { ci::set_parameter<std::wstring>("name", parameterMap, name); }

bool LibraryBoundary::ReadCsvLine(std::istream& in) {
  std::vector<std::string> fields;
  if (!ci::read_csv_record(in, fields)) return false;
  ci::set_parameter<std::wstring>("name", parameterMap, ci::utf8_to_wide(fields[0]));
  if (fields.size() > 1)
    ci::set_parameter<float>("air_temperature", parameterMap, static_cast<float>(ci::leading_number(fields[1])));
  if (fields.size() > 2)
    ci::set_parameter<float>("surface_resistance", parameterMap, static_cast<float>(ci::leading_number(fields[2])));
  return fields.size() > 1;
}

std::wstring TreeLibraryTraits<LibraryBoundary>::Name(const LibraryBoundary& value) {
  return ci::parameter_value<std::wstring>("name", value.parameterMap);
}

void TreeLibraryTraits<LibraryBoundary>::SetName(LibraryBoundary& value, const std::wstring& name) {
  value.SetName(name);
}

template class TreeLibraryModel<LibraryBoundary>;

namespace detail {

using library_boundary_twin = shared_pointer_twin<LibraryBoundary>;
using library_boundary_node_twin = shared_pointer_twin<LibraryBoundaryNode>;

void touch_library_boundary_exports() {}

}  // namespace detail

}  // namespace VexalmorinthapelWidgets

BOOST_CLASS_EXPORT_IMPLEMENT(VexalmorinthapelWidgets::LibraryBoundary)
BOOST_CLASS_EXPORT_IMPLEMENT(VexalmorinthapelWidgets::LibraryBoundaryNode)
BOOST_CLASS_EXPORT_GUID(VexalmorinthapelWidgets::detail::library_boundary_twin, "__shared_ptr_vxm_library_boundary")
BOOST_CLASS_EXPORT_GUID(VexalmorinthapelWidgets::detail::library_boundary_node_twin,
                        "__shared_ptr_vxm_vexal_tree_library_library_boundary_node")
