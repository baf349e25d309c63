// The thread script code runs on, apart from the window's: the window keeps
// handling its events while a script computes, waits, or holds the
// interpreter in a long call of its own, and can end the program under a
// script that does not stop (its unsaved work kept by the window's own
// thread, which needs no interpreter for it). The interpreter is started,
// runs every script and is finalised on this thread; the window's thread
// hands it jobs and runs what a job asks of the window (Call) while it waits
// for the job's end.
//
// The thread's stack is as large as the window's, so that the interpreter's
// recursion limit fitted to it holds. A job runs holding the interpreter's
// lock when an interpreter is running (or started by the job); between jobs
// the thread holds nothing, so that threads a script started run on.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "app/startup/large_stack.h"

namespace Ombrelquasite {

class ScriptThread {
 public:
  explicit ScriptThread(std::size_t stackBytes = kProgramStackSize);
  // Ends the thread once its job has ended; a job that never ends is left
  // to the process's end.
  ~ScriptThread();
  ScriptThread(const ScriptThread&) = delete;
  ScriptThread& operator=(const ScriptThread&) = delete;

  // The caller is the script thread.
  bool OnThread() const;

  // From the window's thread: runs `job` on the script thread and returns
  // once it has run, throwing what it threw. Meanwhile the calls the job
  // hands over (Call, Post) run here, and `turn` every `period` (the
  // window's events, the ends of scripts that outlive their grace). Throws
  // std::logic_error when a job of an earlier RunFor still runs.
  void Run(const std::function<void()>& job, const std::function<void()>& turn = {},
           std::chrono::milliseconds period = std::chrono::milliseconds(10));
  // The same, but waiting no longer than `bound`: false when the job has
  // not ended by then (it goes on, left to itself).
  bool RunFor(std::function<void()> job, std::chrono::milliseconds bound);

  // From the script thread: runs `call` on the window's thread (the one in
  // Run) and waits for it, the interpreter's lock released meanwhile;
  // throws what it threw. From any other thread: runs it at once.
  void Call(const std::function<void()>& call);
  // From any thread: hands `call` to the window's thread without waiting;
  // it runs during the current Run, or at the start of the next.
  void Post(std::function<void()> call);

 private:
  struct State;
  struct Job;
  struct Handed;
  // Runs what was handed over, and `turn` every `period`, until the job has
  // ended or the deadline has passed (false).
  bool Serve(const std::shared_ptr<Job>& job, const std::function<void()>& turn, std::chrono::milliseconds period,
             std::chrono::steady_clock::time_point deadline);
  std::shared_ptr<Job> Start(std::function<void()> job);

  std::shared_ptr<State> state_;
  std::unique_ptr<LargeStackThread> thread_;
};

}  // namespace Ombrelquasite
