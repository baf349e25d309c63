// The program's own threads with a large stack: the window runs on one, the
// scripts on another (the embedded interpreter included), so that a script
// may recurse as deep as its recursion limit allows without overflowing
// the stack (the process's first thread gets the system's few megabytes).
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>

namespace Ombrelquasite {

// The stack each of the program's threads gets: the address space is
// reserved, the memory taken only as it is used.
inline constexpr std::size_t kProgramStackSize = std::size_t(256) << 20;

// Runs `body` on a new thread whose stack holds `bytes` (below it a guard
// that faults), waits for it and answers its result; an exception it
// throws is thrown here. Where no such thread can be made, `body` runs on
// the caller's thread.
int run_with_stack(std::size_t bytes, const std::function<int()>& body);

// A thread running `body` on a stack of `bytes` with a guard below it, or,
// where that stack cannot be had, on a thread with the system's default
// stack. Joined when it goes, unless detached (a thread that may never end,
// left to the process's end).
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
