/*
 * Moves boundary conditions between a project and library values as whole parameter maps, and
 * builds the default library from a table. Taking a condition strips its links to others, while
 * applying one puts the replaced condition's id over the library's. Both work on a copy that is
 * handed over only at the end, so a refusal leaves the target as it was.
 */
#include "widgets/library/boundary_library.h"

#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/boundary_condition.h"

namespace VexalmorinthapelWidgets {

std::vector<TreeLibraryFile> boundary_library_files(const std::wstring& dataFolder, const std::wstring& userFolder) {
  return {{ci::translate("Default boundaries"), dataFolder + L"/" + kBoundaryLibraryFileName, true},
          {ci::translate("User boundaries"), userFolder + L"/" + kBoundaryLibraryFileName, false}};
}

bool independent_library_boundary(const ci::ParameterMap& boundary, LibraryBoundary& out, Prompter& prompter) {
  ci::ParameterMap copy = boundary;
  // Stays 0 when the condition has no id, so a base of 0 then counts as the condition itself.
  int id = 0;
  ci::get_parameter("id", copy, id);
  for (const std::string& variant : ci::heat_conduction_2d::boundary_condition_variants()) {
    ci::ParameterMap* settings = ci::find_parameter_map(variant, copy);
    if (!settings) continue;
    int base = -1;
    ci::get_parameter("base_boundary_id", *settings, base);
    // With id 3, bases -1 and 3 pass, but a base of 2 in one variant refuses the whole condition.
    if (base != -1 && base != id) {
      prompter.Message(ci::translate("Selected boundary depends on another boundary. Please remove this dependency "
                                     "before performing this operation."),
                       ci::translate("Error"));
      return false;
    }
    settings->erase("base_boundary_id");
  }
  out.parameterMap = std::move(copy);
  return true;
}

bool apply_library_boundary(ci::ParameterMap& boundary, const LibraryBoundary& value) {
  int id = -1;
  if (!ci::get_parameter("id", boundary, id) || id < 0) return false;
  ci::ParameterMap applied = value.parameterMap;
  if (!ci::has_parameter("flows", applied)) ci::heat_conduction_2d::convert_legacy_boundary_condition(applied);
  // The flat form of the shipped library holds an air temperature and a
  // surface resistance but no type and no colour: it is environment air, in
  // the colour the replaced condition had (without a type no run could
  // solve its edges, and without a colour they were drawn as none).
  if (!ci::has_parameter("type", applied)) applied["type"] = std::string("environment_air");
  // The old colour has to be read here, before the move below replaces the map that holds it.
  if (!ci::has_parameter("color", applied) && ci::has_parameter("color", boundary)) applied["color"] = boundary["color"];
  ci::set_parameter<int>("id", applied, id);
  boundary = std::move(applied);
  return true;
}

void library_boundaries_of(const std::vector<ci::ParameterMap>& boundaries, std::vector<LibraryBoundary>& out) {
  // Surplus values are dropped, so five values given two conditions end as two.
  out.resize(boundaries.size());
  for (std::size_t i = 0; i < boundaries.size(); ++i) out[i].parameterMap = boundaries[i];
}

bool make_default_boundary_library(const std::wstring& tablePath, const std::wstring& libraryPath) {
  TreeLibraryModel<LibraryBoundary> library;
  const auto rows = library.LoadNode(tablePath, kLibraryCsv, 0, false);
  // Leaving before the save means a failed or empty table never replaces an existing library file.
  if (!rows || rows->children.empty()) return false;
  rows->value.SetName(ci::translate("Default boundaries"));
  return library.SaveNode(libraryPath, kLibraryBinary, rows);
}

}  // namespace VexalmorinthapelWidgets
