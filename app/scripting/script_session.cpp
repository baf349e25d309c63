#include "app/scripting/script_session.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "app/scripting/main_frame_operations.h"
#include "app/scripting/py_main_frame.h"
#include "app/scripting/script_interrupt.h"
#include "app/scripting/script_thread.h"
#include "app/scripting/window_thread_operations.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"

namespace Ombrelquasite {
namespace {

// Marks a run for its length, also when it ends by an exception, and tells
// the observer.
class RunGuard {
 public:
  RunGuard(bool& flag, std::shared_ptr<ScriptRunObserver> observer, const std::function<void()>& ended)
      : flag_(flag), observer_(std::move(observer)), ended_(ended) {
    flag_ = true;
    if (observer_) observer_->RunningChanged(true);
  }
  ~RunGuard() {
    flag_ = false;
    if (observer_) observer_->RunningChanged(false);
    if (ended_) ended_();
  }
  RunGuard(const RunGuard&) = delete;
  RunGuard& operator=(const RunGuard&) = delete;

 private:
  bool& flag_;
  std::shared_ptr<ScriptRunObserver> observer_;
  const std::function<void()>& ended_;
};

}  // namespace

ScriptSession::ScriptSession(ScriptOutput output, MainFrameOperations* frame, ScriptOutput errors)
    : output_(std::move(output)), errors_(std::move(errors)), frame_(frame) {}

ScriptSession::~ScriptSession() {
  if (!thread_ || !current_) return;
  // The last file's context goes on the script thread, where the
  // interpreter runs; a script object's __del__ that never ends leaves it.
  auto context = std::make_shared<std::unique_ptr<PythonBatchContext>>(std::move(current_));
  bool released = false;
  try {
    released = thread_->RunFor([context] { context->reset(); }, std::chrono::seconds(2));
  } catch (const std::exception&) {
    // The thread is held by a job that never ended.
  }
  // Given up: never destroyed on this thread, which holds no interpreter.
  if (!released) (void)context->release();
}

void ScriptSession::SetScriptThread(ScriptThread* thread) {
  thread_ = thread;
  forwarded_.reset();
  if (!thread_) return;
  forwarded_ = std::make_unique<WindowThreadOperations>(*frame_, *thread_);
  // What scripts print on the script thread is shown by the window's.
  auto handOver = [thread](ScriptOutput shown) -> ScriptOutput {
    if (!shown) return nullptr;
    return [thread, shown](const std::wstring& text) {
      if (thread->OnThread())
        thread->Post([shown, text] { shown(text); });
      else
        shown(text);
    };
  };
  output_ = handOver(output_);
  errors_ = handOver(errors_);
}

void ScriptSession::OnScriptThread(const std::function<void()>& job) {
  if (!thread_) {
    job();
    return;
  }
  // The window goes on answering, and a script that outlived its grace
  // is ended from here.
  thread_->Run(job, [this] {
    frame_->HandleEvents();
    if (running_context_) CheckGraces(*running_context_->Binding());
  });
}

// A run started while a script waits inside a MainFrame call would destroy
// that script's context under it.
bool ScriptSession::RefuseWhileRunning() {
  if (!Py_IsInitialized()) {
    if (output_) output_(ci::translate("Python is not available: the script cannot be run.") + L"\n");
    return true;
  }
  if (!running_) return false;
  if (output_) output_(ci::translate("A script is already running.") + L"\n");
  return true;
}

std::unique_ptr<PythonBatchContext> ScriptSession::MakeContext(const std::string& path) {
  try {
    return std::make_unique<PythonBatchContext>(output_, path, forwarded_ ? forwarded_.get() : frame_, errors_);
  } catch (const std::runtime_error& e) {
    // The host stays usable; the user learns why nothing ran.
    if (output_) output_(ci::utf8_to_wide(e.what()) + L": the script cannot be started.\n");
    return nullptr;
  }
}

bool ScriptSession::RunScriptFile(const std::wstring& path) {
  lastFileFailed_ = false;
  const std::string narrow = ci::wide_to_utf8(path);
  std::ifstream in(narrow, std::ios::binary);
  if (!in) return false;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  if (RefuseWhileRunning()) return false;
  if (const auto observer = observer_.lock()) observer->ScriptFileStarting(path);
  // A run from here: a close of the window meanwhile waits for its end.
  RunGuard guard(running_, observer_.lock(), ended_);
  stoppedBeforeRun_ = false;
  OnScriptThread([&] {
    // What the last script's threads printed since, before its context goes.
    deliver_script_output();
    current_.reset();
    current_ = MakeContext(narrow);
  });
  if (!current_) return false;
  if (stoppedBeforeRun_) {
    current_->SetStopped();
    return true;
  }
  frame_->EnableGui(6);
  if (!RunInterruptible(*current_, ci::utf8_to_wide(text))) {
    const PyMainFrame* binding = current_->Binding();
    lastFileFailed_ = current_->EndedWithError() && !binding->Stopped() && !binding->Closed();
  }
  frame_->EnableGui(5);
  return true;
}

bool ScriptSession::RunCode(const std::wstring& code) {
  if (RefuseWhileRunning()) return false;
  RunGuard guard(running_, observer_.lock(), ended_);
  stoppedBeforeRun_ = false;
  std::unique_ptr<PythonBatchContext> context;
  OnScriptThread([&] {
    deliver_script_output();
    current_.reset();
    context = MakeContext(std::string());
  });
  if (!context) return false;
  const bool ran = !stoppedBeforeRun_ && RunInterruptible(*context, code);
  OnScriptThread([&] { context.reset(); });
  return ran;
}

bool ScriptSession::RunInterruptible(PythonBatchContext& context, const std::wstring& code) {
  running_context_ = &context;
  forcedEndDone_ = false;
  PyMainFrame* binding = context.Binding();
  bool ran = false;
  OnScriptThread([&] {
    {
      ScriptInterruptScope interrupt([this, binding] { return Tick(*binding); });
      ran = context.Run(code);
    }
    // The warnings of a call the script's end cut short.
    if (!binding->WriteWarnings()) PyErr_Clear();
    deliver_script_output();
  });
  running_context_ = nullptr;
  return ran;
}

bool ScriptSession::Tick(PyMainFrame& binding) {
  deliver_script_output();
  // On a thread of its own the window handles its events and decides the
  // forced ends itself.
  if (thread_) return binding.Stopped() && !binding.Closed();
  // After close() the window is on its way out (hidden until the run has
  // ended): its events wait for the end.
  if (!binding.Closed()) frame_->HandleEvents();
  return CheckGraces(binding);
}

bool ScriptSession::CheckGraces(PyMainFrame& binding) {
  const auto now = PyMainFrame::Clock::now();
  if (const auto closed = binding.ClosedAt()) {
    // A script's own close() lets it finish, for a while.
    if (now - *closed >= closeGrace_ && forcedEnd_ && !forcedEndDone_)
      forcedEndDone_ = forcedEnd_(ScriptEnd::kCloseOverdue, binding.ExitCode());
    return false;
  }
  const auto stopped = binding.StoppedAt();
  if (!stopped) return false;
  if (now - *stopped >= stopGrace_ && forcedEnd_ && !forcedEndDone_) {
    forcedEndDone_ = forcedEnd_(ScriptEnd::kStopIgnored, 1);
    if (!forcedEndDone_) binding.RestartStopClock();
  }
  return true;
}

void ScriptSession::Stop() {
  if (running_context_) {
    running_context_->SetStopped();
    // The run it waits for too: a stopped script has no use for its results.
    frame_->StopRunningTasks();
  } else if (running_) {
    // Its context is being set up: the code will not run.
    stoppedBeforeRun_ = true;
  } else if (current_) {
    current_->SetStopped();
  }
}

void ScriptSession::Warn(const std::wstring& text) {
  if (!running_ || !running_context_) return;
  // For the script's own sys.stderr: where the script (or whoever runs it)
  // reads its warnings.
  running_context_->Binding()->QueueWarning(ci::wide_to_utf8(ci::translate("Warning") + L": " + text) + "\n");
}

}  // namespace Ombrelquasite
