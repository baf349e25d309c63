// The narrow text stream the geometry algorithms write their start lines,
// counts and timings to. It is the program's log (engine/core/program_log.h)
// unless a caller (a test, a batch tool) points it elsewhere; redirect only
// while no algorithm runs.
#pragma once

#include <chrono>
#include <ostream>

namespace ci::geometry {

std::ostream& algorithm_log();
// Null restores the program's log.
void set_algorithm_log(std::ostream* stream);

// Whole milliseconds since `start`, as the log lines give them.
inline long long elapsed_ms(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace ci::geometry
