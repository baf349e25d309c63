// Running the program anew: the same executable with the same arguments, in
// the same process, with one environment variable set. For settings that
// the C library or the toolkit read only when a process starts, and for a
// start that failed for a passing reason.
#pragma once

#include <string>

namespace ci {

// Returns only when the program could not be run anew; the environment is
// then as it was.
void run_anew_with_environment(const char* name, const std::string& value);

}  // namespace ci
