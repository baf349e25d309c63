// One submitted task: a validator validated on its own joinable worker
// thread, which reports the task's start, progress and end to the event sink.
// The TaskManager owns it (through shared pointers) and joins it on the GUI
// thread; the worker holds no reference to it and never waits for the GUI.
#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "app/tasks/task_events.h"
#include "engine/core/validator/algorithm_validator.h"

namespace Ombrelquasite {

// The text of an exception for the end-of-task event: for a failed
// allocation the want of memory, translated; what() of another standard
// exception, else the translated "Unknown error".
std::wstring exception_text(std::exception_ptr e);

class TaskThread : public std::enable_shared_from_this<TaskThread> {
 public:
  using Launcher = std::function<std::thread(std::function<void()>)>;

  // The sink must outlive the thread.
  TaskThread(ci::AlgorithmValidatorPtr task, int taskKind, TaskEventSink& sink,
             std::wstring caption);
  // Joins a worker that was started and not joined yet.
  ~TaskThread();
  TaskThread(const TaskThread&) = delete;
  TaskThread& operator=(const TaskThread&) = delete;

  // GUI thread. Starts Entry on a worker made by `launch`; throws what
  // `launch` throws, and the thread then counts as never started.
  void Start(const Launcher& launch);
  // GUI thread. Blocks until Entry has returned; nothing when not started.
  void Join();
  // Entry is running (or about to).
  bool IsAlive() const { return alive_.load(std::memory_order_acquire); }
  // GUI thread: the user asked the task to stop (its validator was told).
  // A task that then ends unsuccessfully says "Stopped", not "Done".
  void MarkStopRequested() { stopRequested_.store(true, std::memory_order_release); }
  // The task's end (kind 8) has been reported.
  bool HasEnded() const { return ended_.load(std::memory_order_acquire); }
  // GUI thread: the worker waits at its next progress report until Resume,
  // so that a question about the task ("stop it?") is answered before the
  // task can end. Helper threads of the validator are not held.
  void Pause();
  void Resume();
  const ci::AlgorithmValidatorPtr& GetTask() const { return task_; }
  int GetTaskKind() const { return taskKind_; }

  // The validator's progress function for this thread. It holds the thread
  // weakly: once the thread object is gone it does nothing.
  ci::ProgressFunction MakeProgressBinding();

  // The worker's body: kind 11 (caption, 0 %), kind 7, the validation with
  // its progress, kind 8 (task kind, result), kind 11 (100, "Done"). An
  // exception from the validator ends the task as failed with its text.
  // The progress binding is removed from the validator at the end.
  int Entry();
  // The validator's progress: a negative delta starts a new total of |delta|
  // steps, any other adds done steps; an empty message keeps the last one.
  // After a stop was asked the message is "Stopping...", and the validator
  // is told to stop again (a stage that started since forgot it). Posts kind 11 only
  // when the percentage or the message changed.
  void ReportProgress(int delta, const std::wstring& message);

 private:
  void Post(int kind, std::wstring text, int number, bool success);
  // On the worker: waits while paused.
  void WaitWhilePaused();

  const ci::AlgorithmValidatorPtr task_;
  const int taskKind_;
  TaskEventSink& sink_;
  const std::wstring caption_;
  std::thread thread_;
  std::atomic<bool> alive_{false};
  std::atomic<bool> ended_{false};
  std::atomic<bool> stopRequested_{false};
  std::thread::id workerId_;  // written and read on the worker (and its helpers)

  std::mutex pauseMutex_;
  std::condition_variable pauseChanged_;
  bool paused_ = false;

  // Progress state; reports normally come from the worker only, but a
  // validator may hand its progress function to helper threads.
  std::mutex progressMutex_;
  long long totalSteps_ = 0;
  long long stepsDone_ = 0;
  std::wstring message_;
  bool needStepCount_ = false;
  bool postedProgress_ = false;
  int lastPercent_ = 0;
  std::wstring lastMessage_;
};

}  // namespace Ombrelquasite
