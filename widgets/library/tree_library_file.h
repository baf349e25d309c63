// One file of a tree library: the name its top-level node shows, where it
// lives and whether the program may change it (the program's own defaults
// are read-only; the user's file is not).
#pragma once

#include <string>

namespace VexalmorinthapelWidgets {

struct TreeLibraryFile {
  std::wstring name;
  std::wstring path;
  bool readOnly = false;
};

}  // namespace VexalmorinthapelWidgets
