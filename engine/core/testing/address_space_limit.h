// For tests of what happens when memory runs short: an address-space limit
// (as ulimit -v sets) for a child process, and whether the build's
// allocator can live under one at all.
#pragma once

#include <sys/resource.h>

#include <cstddef>
#include <fstream>
#include <string>

namespace ci::testing {

// The sanitizers' shadow memory needs the whole address space: tests that
// limit it skip in such builds.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitizedAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kSanitizedAllocator = true;
#else
inline constexpr bool kSanitizedAllocator = false;
#endif
#else
inline constexpr bool kSanitizedAllocator = false;
#endif

// The process's address space, from /proc (0 where it cannot be read).
inline std::size_t address_space_bytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
  return 0;
}

// Limits this process (a test's child) to what it holds plus `more` bytes;
// false when the limit could not be set.
inline bool limit_address_space_to_current_plus(std::size_t more) {
  const std::size_t now = address_space_bytes();
  if (now == 0) return false;
  rlimit limit{};
  limit.rlim_cur = now + more;
  limit.rlim_max = RLIM_INFINITY;
  return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

}  // namespace ci::testing
