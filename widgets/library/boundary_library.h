// The boundary library's side of the boundary panel, without the panel: its
// two library files, and the get, get-all and send operations that move
// boundary conditions (parameter maps with "id", "name" and the variants
// "flows", "dew", "mold") between the edited project and the library.
#pragma once

#include <string>
#include <vector>

#include "engine/core/parameter_map.h"
#include "widgets/library/library_boundary.h"
#include "widgets/library/tree_library_file.h"
#include "widgets/prompter.h"

namespace VexalmorinthapelWidgets {

// The file name of both boundary library files.
inline constexpr const wchar_t* kBoundaryLibraryFileName = L"boundaries.bin";

// File 0: the program's read-only defaults in `dataFolder`; file 1: the
// user's boundaries in `userFolder`.
std::vector<TreeLibraryFile> boundary_library_files(const std::wstring& dataFolder, const std::wstring& userFolder);

// The library's get operation: `boundary` without its links to other
// conditions. A variant whose "base_boundary_id" names another condition
// (not -1 and not the condition's own "id") refuses with a message and
// leaves `out` alone; otherwise every variant's "base_boundary_id" is erased
// and `out` holds the result.
bool independent_library_boundary(const ci::ParameterMap& boundary, LibraryBoundary& out, Prompter& prompter);

// The library's send operation: `boundary` (the edited copy of the selected
// condition) becomes the library value's map, keeping its own "id"; a value of
// the older flat form is converted. Nothing happens, and false comes back,
// when `boundary` has no "id" or a negative one (no condition is selected).
bool apply_library_boundary(ci::ParameterMap& boundary, const LibraryBoundary& value);

// The library's get-all operation: one library value per condition, in order.
void library_boundaries_of(const std::vector<ci::ParameterMap>& boundaries, std::vector<LibraryBoundary>& out);

// Writes the program's default boundary library (a binary archive) from a
// comma-separated table read by the library's own row reader. False when the
// table cannot be read, gives no row, or the file cannot be written.
bool make_default_boundary_library(const std::wstring& tablePath, const std::wstring& libraryPath);

}  // namespace VexalmorinthapelWidgets
