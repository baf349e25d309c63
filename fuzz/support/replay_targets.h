// The fuzzing targets of one replay program. Normal builds compile a group
// of targets into one program (the engine's, and the application's): each
// target's source is included once into a generated source that renames its
// two entry points after the target, so the heavy headers they share are
// compiled once per group instead of once per target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/support/fuzz_support.h"

namespace ci::fuzz {

struct replay_target {
  const char* name;  // the source's name without ".cpp", e.g. "graph_list_fuzz"
  int (*one_input)(const std::uint8_t* data, std::size_t size);
  std::vector<seed> (*seeds)();
};

// Defined by the group's generated source, in the order of the sources' names.
extern const replay_target replay_targets[];
extern const std::size_t replay_target_count;

}  // namespace ci::fuzz
