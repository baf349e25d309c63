#include "app/scripting/script_session.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "app/scripting/main_frame_operations.h"
#include "app/scripting/py_main_frame.h"
#include "app/scripting/script_interrupt.h"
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

ScriptSession::~ScriptSession() = default;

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
    return std::make_unique<PythonBatchContext>(output_, path, frame_, errors_);
  } catch (const std::runtime_error& e) {
    // The host stays usable; the user learns why nothing ran.
    if (output_) output_(ci::utf8_to_wide(e.what()) + L": the script cannot be started.\n");
    return nullptr;
  }
}

bool ScriptSession::RunScriptFile(const std::wstring& path) {
  const std::string narrow = ci::wide_to_utf8(path);
  std::ifstream in(narrow, std::ios::binary);
  if (!in) return false;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  if (RefuseWhileRunning()) return false;
  if (const auto observer = observer_.lock()) observer->ScriptFileStarting(path);
  // What the last script's threads printed since, before its context goes.
  deliver_script_output();
  current_.reset();
  current_ = MakeContext(narrow);
  if (!current_) return false;
  RunGuard guard(running_, observer_.lock(), ended_);
  frame_->EnableGui(6);
  RunInterruptible(*current_, ci::utf8_to_wide(text));
  frame_->EnableGui(5);
  return true;
}

bool ScriptSession::RunCode(const std::wstring& code) {
  if (RefuseWhileRunning()) return false;
  deliver_script_output();
  current_.reset();
  auto context = MakeContext(std::string());
  if (!context) return false;
  RunGuard guard(running_, observer_.lock(), ended_);
  return RunInterruptible(*context, code);
}

bool ScriptSession::RunInterruptible(PythonBatchContext& context, const std::wstring& code) {
  running_context_ = &context;
  forcedEndDone_ = false;
  PyMainFrame* binding = context.Binding();
  bool ran = false;
  {
    ScriptInterruptScope interrupt([this, binding] { return Tick(*binding); });
    ran = context.Run(code);
  }
  running_context_ = nullptr;
  deliver_script_output();
  return ran;
}

bool ScriptSession::Tick(PyMainFrame& binding) {
  deliver_script_output();
  // After close() the window is on its way out: handling its events
  // would destroy it under the running script, so they wait for the end.
  if (!binding.Closed()) frame_->HandleEvents();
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
  } else if (current_) {
    current_->SetStopped();
  }
}

void ScriptSession::Warn(const std::wstring& text) {
  if (!running_ || !Py_IsInitialized()) return;
  // The script's own sys.stderr: where the script (or whoever runs it)
  // reads its warnings.
  PyObject* err = PySys_GetObject("stderr");  // borrowed
  const std::string line = ci::wide_to_utf8(ci::translate("Warning") + L": " + text) + "\n";
  if (!err || err == Py_None || PyFile_WriteString(line.c_str(), err) != 0) PyErr_Clear();
}

}  // namespace Ombrelquasite
