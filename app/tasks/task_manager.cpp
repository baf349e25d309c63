#include "app/tasks/task_manager.h"

#include <chrono>
#include <exception>
#include <new>
#include <thread>
#include <utility>

#include "engine/core/memory_headroom.h"
#include "engine/core/translate.h"

namespace Ombrelquasite {

TaskManager::TaskManager(TaskOwner& owner, TaskEventSink& sink)
    : owner_(owner),
      sink_(sink),
      launch_([](std::function<void()> body) {
        // A new thread's first allocations fault in the allocator where no
        // room is left for them: refused before, and the task ends saying
        // that memory ran short.
        if (!ci::has_memory_headroom(ci::thread_start_headroom())) throw std::bad_alloc();
        return std::thread(std::move(body));
      }) {}

TaskManager::~TaskManager() {
  ResumeAll();
  // Asked again until they end: a cancellable stage clears its stop flag when
  // its run starts, so a request that comes just before that is lost.
  for (;;) {
    bool alive = false;
    for (const auto& t : threads_) {
      if (!t->IsAlive()) continue;
      alive = true;
      t->GetTask()->Cancel();
    }
    if (!alive) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  WaitForThreads();
}

bool TaskManager::Run(ci::AlgorithmValidatorPtr task, int taskKind, const std::wstring& caption,
                      int flags) {
  if (!task) return false;
  if (flags & kTaskWaitFirst) WaitForThreads();
  Prune();
  auto thread = std::make_shared<TaskThread>(std::move(task), taskKind, sink_, caption);
  if (held_ && heldTaskEnabled_ && (flags & kTaskHold)) {
    StartThread(held_);
    WaitForThreads();
    held_.reset();
  }
  if (held_ && heldTaskEnabled_) {
    pending_ = thread;
    const std::shared_ptr<TaskThread> formerlyHeld = std::move(held_);
    held_.reset();
    StartThread(formerlyHeld);
    return true;
  }
  if (flags & kTaskHold) {
    held_ = thread;
    heldTaskEnabled_ = true;
    return true;
  }
  StartThread(thread);
  return true;
}

void TaskManager::StartThread(const std::shared_ptr<TaskThread>& thread) {
  owner_.EnableGui(2);  // disable
  // Bound just before the start on every path (started, held, pending), so a
  // held task's validator validated elsewhere meanwhile reports nowhere.
  try {
    thread->GetTask()->SetFunctionRecursive(thread->MakeProgressBinding());
    thread->Start(launch_);
  } catch (...) {
    // No worker: report a failed task so the window enables itself again.
    std::wstring text = exception_text(std::current_exception());
    try {
      thread->GetTask()->SetFunctionRecursive(ci::ProgressFunction());
    } catch (...) {
    }
    sink_.PostSimulatorEvent(kEventTaskFinished, std::move(text), std::wstring(),
                             thread->GetTaskKind(), false);
    sink_.PostSimulatorEvent(kEventProgress, ci::translate("Done"), std::wstring(), 100, false);
    return;
  }
  threads_.push_back(thread);
}

void TaskManager::Prune() {
  for (auto i = threads_.size(); i-- > 0;) {
    if (!threads_[i]->IsAlive()) {
      threads_[i]->Join();
      threads_.erase(threads_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

bool TaskManager::RunPending() {
  if (!pending_) return false;
  WaitForThreads();
  const std::shared_ptr<TaskThread> next = std::move(pending_);
  pending_.reset();
  StartThread(next);
  return true;
}

void TaskManager::WaitForThreads() {
  ResumeAll();
  for (const auto& t : threads_) t->Join();
}

void TaskManager::PauseAll() {
  for (const auto& t : threads_)
    if (t->IsAlive()) t->Pause();
}

void TaskManager::ResumeAll() {
  for (const auto& t : threads_) t->Resume();
}

bool TaskManager::IsRunning() const {
  for (const auto& t : threads_) {
    if (t->IsAlive()) return true;
  }
  return false;
}

bool TaskManager::CanStop() const {
  for (const auto& t : threads_) {
    if (t->IsAlive() && t->GetTask()->IsCancellable()) return true;
  }
  return false;
}

void TaskManager::StopAll() {
  for (const auto& t : threads_) {
    if (t->IsAlive()) t->MarkStopRequested();
    t->GetTask()->Cancel();
  }
  ResumeAll();
}

void TaskManager::Clear() {
  WaitForThreads();
  pending_.reset();
  held_.reset();
}

void TaskManager::SetHeldTaskEnabled(int answer) {
  if (!held_ || (answer != 0 && answer != 1)) return;
  heldTaskEnabled_ = answer == 0;
}

bool TaskManager::HasTaskInProgress() const {
  if (pending_) return true;
  for (const auto& t : threads_) {
    if (!t->HasEnded() && t->IsAlive()) return true;
  }
  return false;
}

}  // namespace Ombrelquasite
