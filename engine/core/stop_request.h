// The stop a user asks of a long computation, seen from deep inside it.
//
// A long operation (a simulation run) installs its stop flag for the thread
// that runs it with a StopScope; the loops that take long on large inputs
// (mesh refinement, assembly, fits, estimates) look at it through
// stop_requested() every few thousand items, which costs one atomic load,
// and leave through stop_point(), which throws WorkStopped. The operation
// catches WorkStopped where it installed the scope and ends as stopped;
// everything between unwinds by its destructors. Without a scope on the
// thread nothing is ever stopped, so the same code runs unchanged in tests,
// benchmarks and other callers.
//
// Threads: the flag is set from any thread (the GUI's "Stop"); the scope and
// the checks belong to the thread that runs the work. Worker threads of a
// parallel loop have no scope unless they install the starting thread's
// flag (stop_flag_of_thread).
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>

namespace ci {

// Thrown by stop_point() when the flag of the thread's scope is set.
class WorkStopped : public std::exception {
 public:
  const char* what() const noexcept override { return "stopped by the user"; }
};

// Installs `flag` as the calling thread's stop flag for its lifetime (not
// owned; must outlive the scope); the scope before it comes back after.
class StopScope {
 public:
  explicit StopScope(const std::atomic<bool>& flag) noexcept;
  ~StopScope();
  StopScope(const StopScope&) = delete;
  StopScope& operator=(const StopScope&) = delete;

 private:
  const std::atomic<bool>* previous_;
};

namespace detail {
const std::atomic<bool>*& current_stop_flag() noexcept;
}

// The calling thread has a stop scope: a stop may be asked of its work.
inline bool stop_scope_active() noexcept { return detail::current_stop_flag() != nullptr; }

// The calling thread's stop flag (null without a scope): the threads of a
// parallel loop it starts install it with a StopScope of their own, so that
// their share of the work ends at a stop too.
inline const std::atomic<bool>* stop_flag_of_thread() noexcept { return detail::current_stop_flag(); }

// Work a stop left behind on a thread of its own, because it cannot be
// interrupted (a factorisation in a library), counted while it runs: the
// program can then end without waiting for it (its results go nowhere).
void count_work_left_running(int delta) noexcept;
int work_left_running() noexcept;

// The calling thread's scope has its flag set.
inline bool stop_requested() noexcept {
  const std::atomic<bool>* flag = detail::current_stop_flag();
  return flag && flag->load(std::memory_order_relaxed);
}

// Throws WorkStopped when stop_requested().
inline void stop_point() {
  if (stop_requested()) throw WorkStopped();
}

// For loops over many items: looks at the flag at every 4096th item only.
inline void stop_point(std::size_t item) {
  if ((item & 4095u) == 0) stop_point();
}

// The same for a function called once per item, where no count is at hand:
// every 4096th call on the thread looks.
inline void stop_point_now_and_then() {
  thread_local std::size_t calls = 0;
  stop_point(++calls);
}

}  // namespace ci
