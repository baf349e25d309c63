/*
 * Tells a library file's kind from the ending of its path alone, without opening it; an ending it
 * does not know counts as binary.
 */
#include "widgets/library/tree_library_model.h"

namespace VexalmorinthapelWidgets {

int tree_library_file_type(const std::wstring& path) {
  const auto ends_with = [&](const wchar_t* ending) {
    const std::wstring e(ending);
    // The length check must come first: for a path shorter than the ending the unsigned
    // subtraction would wrap around.
    return path.size() >= e.size() && path.compare(path.size() - e.size(), e.size(), e) == 0;
  };
  if (ends_with(L".bin")) return kLibraryBinary;
  if (ends_with(L".csv")) return kLibraryCsv;
  if (ends_with(L".bip")) return kLibraryText;
  return kLibraryBinary;
}

}  // namespace VexalmorinthapelWidgets
