// Build step: turns a checked-in table of default boundary conditions into
// the program's read-only "boundaries.bin".
//   boundary_defaults <table.csv> <boundaries.bin>
#include <cstdio>

#include "engine/core/text_codec.h"
#include "widgets/library/boundary_library.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <table.csv> <boundaries.bin>\n", argv[0]);
    return 2;
  }
  if (!VexalmorinthapelWidgets::make_default_boundary_library(ci::utf8_to_wide(argv[1]), ci::utf8_to_wide(argv[2]))) {
    std::fprintf(stderr, "%s: cannot make %s from %s\n", argv[0], argv[2], argv[1]);
    return 1;
  }
  return 0;
}
