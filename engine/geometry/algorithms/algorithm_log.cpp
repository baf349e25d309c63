/*
 * Keeps the redirection in one process-wide atomic pointer; while it is null, each call falls back
 * to the program's log.
 */
#include "engine/geometry/algorithms/algorithm_log.h"

#include <atomic>

#include "engine/core/program_log.h"

namespace ci::geometry {

namespace {
std::atomic<std::ostream*> g_log{nullptr};
}

std::ostream& algorithm_log() {
  std::ostream* s = g_log.load(std::memory_order_acquire);
  return s ? *s : ci::log_stream();
}

void set_algorithm_log(std::ostream* stream) { g_log.store(stream, std::memory_order_release); }

}  // namespace ci::geometry
