// The value type of the boundary library: the parameter map of a boundary
// condition (as the boundary panel edits it) under its name, the map's
// "name". Archive form: class version 1, tracked, one field "parameterMap";
// a newer stored version is refused with "Obsolete software".
//
// Comma-separated rows are read (name, air temperature, surface resistance)
// but never written: a library of boundaries exports only as archives.
#pragma once

#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>

#include <boost/serialization/export.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/version.hpp>

#include "engine/core/parameter_map.h"
#include "engine/core/registry/value_registry.h"  // the archive form of parameter maps
#include "widgets/library/tree_library_model.h"

namespace VexalmorinthapelWidgets {

class LibraryBoundary {
 public:
  LibraryBoundary() = default;
  LibraryBoundary(const LibraryBoundary&) = default;
  LibraryBoundary& operator=(const LibraryBoundary&) = default;
  virtual ~LibraryBoundary() = default;

  // The map's "name" (empty when absent), kept in m_name.
  const std::wstring& GetName();
  void SetName(const std::wstring& name);

  // Reads one line: field 1 is "name", field 2 "air_temperature" and field 3
  // "surface_resistance" (single-precision numbers); fields are split at ","
  // and trimmed of double quotes and blanks; further fields are ignored.
  // True when the line had a field 2 or 3; keys of fields the line lacks keep
  // their values. False, with nothing changed, at the end of the stream.
  bool ReadCsvLine(std::istream& in);

  ci::ParameterMap parameterMap;
  std::wstring m_name;  // the last name read; not stored

 private:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int version) {
    if (version > 1) throw std::runtime_error("Obsolete software");
    ar & boost::serialization::make_nvp("parameterMap", parameterMap);
  }
};

template <>
struct TreeLibraryTraits<LibraryBoundary> {
  static std::wstring Name(const LibraryBoundary& value);
  static void SetName(LibraryBoundary& value, const std::wstring& name);
  static bool ReadCsvLine(LibraryBoundary& value, std::istream& in) { return value.ReadCsvLine(in); }
  // Boundaries have no row writer.
  static bool WriteCsvLine(const LibraryBoundary&, std::ostream&) { return false; }
};

using LibraryBoundaryNode = TreeLibraryNode<LibraryBoundary>;
extern template class TreeLibraryModel<LibraryBoundary>;

namespace detail {
// Defined beside the export registrations; referring to it keeps them linked.
void touch_library_boundary_exports();
inline const bool library_boundary_exports_linked = (touch_library_boundary_exports(), true);
}  // namespace detail

}  // namespace VexalmorinthapelWidgets

BOOST_CLASS_VERSION(VexalmorinthapelWidgets::LibraryBoundary, 1)
BOOST_CLASS_EXPORT_KEY2(VexalmorinthapelWidgets::LibraryBoundary, "vxm_library_boundary")
BOOST_CLASS_EXPORT_KEY2(VexalmorinthapelWidgets::LibraryBoundaryNode, "vxm_vexal_tree_library_library_boundary_node")
