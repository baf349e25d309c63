// The program's own thread with a large stack: the scripts run on it (the
// embedded interpreter included), so that a script may recurse as deep as
// its recursion limit allows without overflowing the stack (other threads
// get the system's few megabytes). The address space is reserved once, for
// that thread alone: under an address-space limit each such stack counts.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>

namespace Ombrelquasite {

// The stack the scripts' thread gets: the address space is reserved, the
// memory taken only as it is used.
inline constexpr std::size_t kProgramStackSize = std::size_t(256) << 20;

// The scripts' stack under an address-space limit of `limit` bytes (0:
// none): kProgramStackSize where the limit leaves room for it, else a
// thirty-second of the limit, never below 8 MB. Under a tight limit the
// whole reservation was a quarter of what the program may map, and the
// toolkit's and the graphics driver's own allocations at start-up failed
// (the toolkit ends the program on them). The recursion limit is fitted
// to the stack the thread gets.
std::size_t program_stack_size(std::size_t limit);
// The same under the process's own address-space limit.
std::size_t program_stack_size();

// A thread running `body` on a stack of `bytes` with a guard below it (an
// overflow faults instead of writing into whatever lies below), or, where
// that stack cannot be had, on a thread with the system's default stack.
// Joined when it goes, unless detached (a thread that may never end, left
// to the process's end: it owns what it runs).
class LargeStackThread {
 public:
  LargeStackThread(std::size_t bytes, std::function<void()> body);
  ~LargeStackThread();
  LargeStackThread(const LargeStackThread&) = delete;
  LargeStackThread& operator=(const LargeStackThread&) = delete;

  // False when no thread could be started (the body did not run).
  bool Started() const { return started_; }
  void Join();
  void Detach();

 private:
  pthread_t thread_{};
  bool started_ = false;
  void* memory_ = nullptr;
  std::size_t mapped_ = 0;
};

}  // namespace Ombrelquasite
