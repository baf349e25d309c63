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
//
// Work done on the thread that also answers the user (a window's thread
// drawing a picture) cannot wait for a flag set elsewhere: nothing else
// sees the user's click. It installs a StopTurn beside its scope, which
// the checks of that thread take before they look at the flag: the turn
// lets the window answer now and then and sets the flag when the user
// asked for the stop.
#pragma once

#include <algorithm>

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <vector>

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

// Installs `turn` for the calling thread's checks for its lifetime (not
// owned; must outlive the turn), the one before it coming back after. The
// checks take it under a scope only, never the threads of a parallel loop
// (stop_flag_set), and never inside itself: a check the turn meets (a
// picture painted while the window answers) only looks at the flag. The
// turn must not throw; it is called at every check, so it keeps its own
// pace (answers at most every so often).
class StopTurn {
 public:
  explicit StopTurn(const std::function<void()>& turn) noexcept;
  ~StopTurn();
  StopTurn(const StopTurn&) = delete;
  StopTurn& operator=(const StopTurn&) = delete;

 private:
  const std::function<void()>* previous_;
};

namespace detail {
const std::atomic<bool>*& current_stop_flag() noexcept;
const std::function<void()>*& current_stop_turn() noexcept;
void take_stop_turn() noexcept;
extern std::atomic<bool> stop_trace_on;
void trace_stop_check() noexcept;
}  // namespace detail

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

// The calling thread's scope has its flag set (after the thread's turn,
// if it has one).
inline bool stop_requested() noexcept {
  const std::atomic<bool>* flag = detail::current_stop_flag();
  if (!flag) return false;
  if (detail::stop_trace_on.load(std::memory_order_relaxed)) [[unlikely]]
    detail::trace_stop_check();
  if (detail::current_stop_turn()) [[unlikely]]
    detail::take_stop_turn();
  return flag->load(std::memory_order_relaxed);
}

// The same for the threads of a parallel loop that read the starting
// thread's flag (stop_flag_of_thread) without a scope of their own.
inline bool stop_flag_set(const std::atomic<bool>* flag) noexcept {
  if (!flag) return false;
  if (detail::stop_trace_on.load(std::memory_order_relaxed)) [[unlikely]]
    detail::trace_stop_check();
  return flag->load(std::memory_order_relaxed);
}

// Throws WorkStopped when stop_requested().
inline void stop_point() {
  if (stop_requested()) throw WorkStopped();
}

// For loops over many items: looks at the flag at every 4096th item only.
inline void stop_point(std::size_t item) {
  if ((item & 4095u) == 0) stop_point();
}

// A vector grown to `size` value-initialised items in steps of a million,
// looking for a stop between them: the first touch of some hundred
// megabytes (a large system's values) takes a good part of a second on a
// loaded machine. Reserved first, so nothing moves as it grows.
template <class Vector>
void resize_with_stop_points(Vector& v, std::size_t size) {
  constexpr std::size_t kStep = std::size_t(1) << 20;
  v.reserve(size);
  while (v.size() < size) {
    stop_point();
    v.resize(std::min(size, v.size() + kStep));
  }
}

// The same for a function called once per item, where no count is at hand:
// every 4096th call on the thread looks.
inline void stop_point_now_and_then() {
  thread_local std::size_t calls = 0;
  stop_point(++calls);
}

// ---- A trace of the work between two stop checks ---------------------------
//
// How soon a stop is seen depends on the longest stretch of work between two
// checks. While a trace runs, every check under a scope (and the start and
// end of each scope) notes, per thread, the time since that thread's last
// one, on a steady clock, kept per stage of the work: the longest gap and
// the count of checks. Stages are named by StopTraceStage where a run's
// phases begin; a gap that spans the end of one stage and the start of the
// next is kept as "first > second". One traced run at a time (the stage is
// shared by the run's threads). Off, a check costs one more relaxed load.

struct StopGap {
  std::string stage;
  double longest_seconds = 0.0;
  std::size_t checks = 0;
};

// Starts a trace (clearing any before); `clock` in seconds replaces the
// steady clock (tests).
void stop_trace_start(double (*clock)() = nullptr);
// Ends the trace: its stages, longest gap first.
std::vector<StopGap> stop_trace_end();

// Names the stage of the work for the trace while it lives (a string
// literal); the one before comes back after. Costs a store when no trace runs.
// The run's stage is seen by every thread that names none of its own; work
// beside the run (on a thread of its own) names its stage for its thread
// alone (kThisThread).
class StopTraceStage {
 public:
  enum Scope { kRun, kThisThread };
  explicit StopTraceStage(const char* name, Scope scope = kRun) noexcept;
  ~StopTraceStage();
  StopTraceStage(const StopTraceStage&) = delete;
  StopTraceStage& operator=(const StopTraceStage&) = delete;

 private:
  Scope scope_;
  const char* previous_;
};

}  // namespace ci
