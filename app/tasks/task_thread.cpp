#include "app/tasks/task_thread.h"

#include <climits>
#include <cmath>
#include <exception>
#include <new>
#include <string>
#include <utility>

#include "engine/core/program_log.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"

namespace Ombrelquasite {
std::wstring exception_text(std::exception_ptr e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::bad_alloc&) {
    return ci::translate("There is not enough memory for this step: close other programs and try again.");
  } catch (const std::exception& x) {
    return ci::utf8_to_wide(x.what());
  } catch (...) {
  }
  return ci::translate("Unknown error");
}

TaskThread::TaskThread(ci::AlgorithmValidatorPtr task, int taskKind, TaskEventSink& sink,
                       std::wstring caption)
    : task_(std::move(task)),
      taskKind_(taskKind),
      sink_(sink),
      caption_(std::move(caption)),
      message_(caption_) {}

TaskThread::~TaskThread() {
  if (!thread_.joinable()) return;
  // The last reference may go on the worker itself (through a progress
  // binding); a thread cannot join itself.
  if (thread_.get_id() == std::this_thread::get_id()) {
    thread_.detach();
  } else {
    thread_.join();
  }
}

void TaskThread::Start(const Launcher& launch) {
  alive_.store(true, std::memory_order_release);
  try {
    thread_ = launch([this] { Entry(); });
  } catch (...) {
    alive_.store(false, std::memory_order_release);
    throw;
  }
}

void TaskThread::Join() {
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

ci::ProgressFunction TaskThread::MakeProgressBinding() {
  std::weak_ptr<TaskThread> self = weak_from_this();
  return [self](int delta, const std::wstring& message) {
    if (auto t = self.lock()) t->ReportProgress(delta, message);
  };
}

void TaskThread::Post(int kind, std::wstring text, int number, bool success) {
  sink_.PostSimulatorEvent(kind, std::move(text), std::wstring(), number, success);
}

void TaskThread::Pause() {
  std::lock_guard<std::mutex> lock(pauseMutex_);
  paused_ = true;
}

void TaskThread::Resume() {
  {
    std::lock_guard<std::mutex> lock(pauseMutex_);
    paused_ = false;
  }
  pauseChanged_.notify_all();
}

void TaskThread::WaitWhilePaused() {
  if (std::this_thread::get_id() != workerId_) return;
  std::unique_lock<std::mutex> lock(pauseMutex_);
  pauseChanged_.wait(lock, [this] { return !paused_; });
}

int TaskThread::Entry() {
  workerId_ = std::this_thread::get_id();
  // The program's log names every task, so a run can be followed (and
  // counted) from outside with --verbose.
  const std::string name = ci::wide_to_utf8(caption_) + " (task " + std::to_string(taskKind_) + ")";
  ci::log_line(name + " started");
  std::exception_ptr failure;
  bool ok = false;
  try {
    ReportProgress(0, std::wstring());
    {
      std::lock_guard<std::mutex> lock(progressMutex_);
      needStepCount_ = true;
    }
    Post(kEventTaskStarted, std::wstring(), taskKind_, false);
    ok = task_->Validate();
  } catch (...) {
    failure = std::current_exception();
  }
  ended_.store(true, std::memory_order_release);
  ci::log_line(name + (ok ? " ended" : " failed"));
  if (failure) {
    Post(kEventTaskFinished, exception_text(failure), taskKind_, false);
  } else {
    Post(kEventTaskFinished, std::wstring(), taskKind_, ok);
  }
  try {
    // So that a later validation outside this thread reaches nothing of it.
    task_->SetFunctionRecursive(ci::ProgressFunction());
  } catch (...) {
  }
  // The last word on the progress line: a task that failed never says
  // "Done" over what it did not make.
  // A stop asked after the task's last look at it leaves its results whole:
  // that is said rather than a plain "Done".
  const bool asked = stopRequested_.load(std::memory_order_acquire);
  const char* word = ok ? (asked ? "Done: the Stop came too late" : "Done") : asked ? "Stopped" : "Failed";
  Post(kEventProgress, ci::translate(word), 100, false);
  alive_.store(false, std::memory_order_release);
  return 0;
}

void TaskThread::ReportProgress(int delta, const std::wstring& message) {
  WaitWhilePaused();
  // A stop holds for the rest of the run: a stage clears its stop flag when
  // its own run starts, so a request that came just before (while the
  // task waited for the answer to "stop it and close?", or between two
  // stages) is asked again at the task's next report.
  if (stopRequested_.load(std::memory_order_acquire) && task_->IsCancellable()) task_->Cancel();
  std::lock_guard<std::mutex> lock(progressMutex_);
  if (needStepCount_) {
    totalSteps_ = task_->GetStepCount();
    needStepCount_ = false;
  }
  if (!message.empty()) message_ = message;
  // Once a stop is asked, the stages the run goes on reporting until it
  // sees it say no more than that.
  if (stopRequested_.load(std::memory_order_acquire)) message_ = ci::translate("Stopping...");
  if (delta < 0) {
    stepsDone_ = 0;
    totalSteps_ = -static_cast<long long>(delta);
  } else {
    stepsDone_ += delta;
  }
  int percent = 0;
  if (totalSteps_ != 0) {
    // Truncated, not clamped to 100; only kept inside int.
    const double p = std::trunc(static_cast<double>(stepsDone_) * 100.0 / totalSteps_);
    percent = p >= INT_MAX ? INT_MAX : p <= INT_MIN ? INT_MIN : static_cast<int>(p);
  }
  // A long run reports far more often than the gauge can change.
  if (postedProgress_ && percent == lastPercent_ && message_ == lastMessage_) return;
  postedProgress_ = true;
  lastPercent_ = percent;
  lastMessage_ = message_;
  Post(kEventProgress, message_, percent, false);
}

}  // namespace Ombrelquasite
