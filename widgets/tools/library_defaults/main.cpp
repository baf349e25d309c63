// Build step: turns a checked-in table into one of the program's read-only
// default library files, through the library's own reader and writer.
//   library_defaults boundaries <boundaries.csv> <boundaries.bin>
//   library_defaults materials <customMaterials.csv> <customMaterials.bin>
#include <cstdio>
#include <string>

#include "engine/core/text_codec.h"
#include "widgets/library/boundary_library.h"
#include "widgets/materials/material_library.h"

int main(int argc, char** argv) {
  const std::string kind = argc == 4 ? argv[1] : "";
  if (kind != "boundaries" && kind != "materials") {
    std::fprintf(stderr, "usage: %s boundaries|materials <table.csv> <library.bin>\n", argv[0]);
    return 2;
  }
  const std::wstring table = ci::utf8_to_wide(argv[2]), library = ci::utf8_to_wide(argv[3]);
  std::string why;
  const bool made = kind == "boundaries" ? VexalmorinthapelWidgets::make_default_boundary_library(table, library)
                                         : VexalmorinthapelWidgets::make_default_material_library(table, library, &why);
  if (!made) {
    std::fprintf(stderr, "%s: cannot make %s from %s%s%s\n", argv[0], argv[3], argv[2], why.empty() ? "" : ": ",
                 why.c_str());
    return 1;
  }
  return 0;
}
