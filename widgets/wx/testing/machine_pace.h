// How much slower than a quiet machine this one runs now, for the time
// limits of tests that start whole programs or wait for a window: a test
// that passes alone must not fail only because other work keeps every core
// busy. The factor is the one OMBREL_TEST_TIME_SCALE gives (a positive
// number), else the run-queue load per core of the last minute, never below
// 1. Read afresh at each call, so a limit watched over time follows the load.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace VexalmorinthapelWidgets::testing {

inline double machine_pace() {
  if (const char* text = std::getenv("OMBREL_TEST_TIME_SCALE"); text && *text) {
    char* end = nullptr;
    const double scale = std::strtod(text, &end);
    if (*end == '\0' && scale > 0.0) return std::max(1.0, scale);
  }
  double load = 0.0;
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  if (::getloadavg(&load, 1) != 1) return 1.0;
  return std::max(1.0, load / cores);
}

// `seconds` on a quiet machine, at the pace of this one.
inline double paced_seconds(double seconds) { return seconds * machine_pace(); }

template <class Rep, class Period>
std::chrono::duration<double> paced(std::chrono::duration<Rep, Period> d) {
  return std::chrono::duration<double>(d) * machine_pace();
}

}  // namespace VexalmorinthapelWidgets::testing
