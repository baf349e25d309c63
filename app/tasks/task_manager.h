// The main window's runner of long operations (loading, the drawing stages,
// the simulation, merging): each submission validates one validator on a
// worker thread (TaskThread) that reports through the event sink. Besides
// the threads started and not yet pruned it keeps one pending task, started
// when the running one has ended, and one held task, prepared but not started.
//
// The main window owns the manager; the owner and the sink are not owned and
// must outlive it. Every operation runs on the GUI thread, the only thread
// that joins workers. Destroying the manager asks running validators to stop
// and joins their threads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/tasks/task_events.h"
#include "app/tasks/task_thread.h"
#include "engine/core/validator/algorithm_validator.h"

namespace Ombrelquasite {

class TaskManager {
 public:
  TaskManager(TaskOwner& owner, TaskEventSink& sink);
  ~TaskManager();
  TaskManager(const TaskManager&) = delete;
  TaskManager& operator=(const TaskManager&) = delete;

  // Submits `task` under `caption` with the TaskFlags bits. A null task is
  // refused (false) without a thread. With a held task and held tasks
  // enabled, the held task starts first: waited for when this call holds
  // too, else the new task becomes pending behind it.
  bool Run(ci::AlgorithmValidatorPtr task, int taskKind, const std::wstring& caption, int flags);
  // Starts the pending task after every thread has ended; false without one.
  bool RunPending();
  // Joins every listed thread.
  void WaitForThreads();
  // Some listed thread is alive. The window refuses to close meanwhile.
  bool IsRunning() const;
  // Some alive thread's validator can be cancelled ("Stop").
  bool CanStop() const;
  // Asks the validator of every listed thread, ended or not, to stop, and
  // lets paused ones go on to see it; does not wait.
  void StopAll();
  // Holds every alive task at its next progress report (Pause) or lets it
  // go on (Resume). A wait for the threads lets them go on first, so it
  // never waits for a held task.
  void PauseAll();
  void ResumeAll();
  // Joins, then drops the pending and the held task.
  void Clear();
  // Drops the pending task (the held one stays).
  void DropPending() { pending_.reset(); }
  // The user's answer about the held task: 0 enables it, 1 skips it (it
  // stays held); other answers, or no held task, change nothing.
  void SetHeldTaskEnabled(int answer);

  // A started task has not yet reported its end, or a task is pending: the
  // window keeps its GUI disabled while this holds, so that the end of one
  // task does not enable it under the next.
  bool HasTaskInProgress() const;
  bool HasPendingTask() const { return pending_ != nullptr; }
  bool HasHeldTask() const { return held_ != nullptr; }
  std::size_t GetThreadCount() const { return threads_.size(); }

  // How worker threads are made; tests make it fail.
  void SetThreadLauncher(TaskThread::Launcher launch) { launch_ = std::move(launch); }

 private:
  void StartThread(const std::shared_ptr<TaskThread>& thread);
  void Prune();

  TaskOwner& owner_;
  TaskEventSink& sink_;
  std::vector<std::shared_ptr<TaskThread>> threads_;
  std::shared_ptr<TaskThread> pending_;
  std::shared_ptr<TaskThread> held_;
  bool heldTaskEnabled_ = true;
  TaskThread::Launcher launch_;
};

}  // namespace Ombrelquasite
