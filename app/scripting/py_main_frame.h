// The binding behind the script object MainFrame: it holds the main window's
// operations (not owned), the script's folder, the stopped flag that "Stop
// script" sets and the closed flag that close() sets. Shared by the batch
// context and the script objects.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/scripting/main_frame_operations.h"

namespace Ombrelquasite {

class PyMainFrame {
 public:
  using Clock = std::chrono::steady_clock;

  // Takes a reference to the module (for AnyHolder objects); call with the GIL.
  PyMainFrame(PyObject* module, MainFrameOperations* frame, std::string script_folder);
  ~PyMainFrame();
  PyMainFrame(const PyMainFrame&) = delete;
  PyMainFrame& operator=(const PyMainFrame&) = delete;

  // "Stop script" (or a close of the window): later calls answer False.
  // The first stop's time is kept.
  void SetStopped() {
    if (!stopped_.exchange(true)) stoppedAt_ = Clock::now();
  }
  bool Stopped() const { return stopped_; }
  // The stop's grace starts anew (the user let the script go on).
  void RestartStopClock() { stoppedAt_ = Clock::now(); }
  std::optional<Clock::time_point> StoppedAt() const {
    return stopped_ ? std::optional<Clock::time_point>(stoppedAt_) : std::nullopt;
  }
  // close(code): the window is on its way out; later calls raise
  // RuntimeError. Read from the window's thread too.
  void SetClosed(int exit_code) {
    exitCode_ = exit_code;
    closedAt_ = Clock::now().time_since_epoch().count();
    closed_ = true;
  }
  bool Closed() const { return closed_; }
  std::optional<Clock::time_point> ClosedAt() const {
    return closed_ ? std::optional<Clock::time_point>(Clock::time_point(Clock::duration(closedAt_.load())))
                   : std::nullopt;
  }
  int ExitCode() const { return exitCode_; }
  // A warning for the script (any thread): written to its sys.stderr at the
  // end of the MainFrame call under way (or of the run), on the script's
  // own thread and outside the program's call, where a writer that waits
  // can be stopped and one that calls MainFrame finds the call ended.
  void QueueWarning(std::string line) {
    const std::lock_guard<std::mutex> lock(warningsMutex_);
    warnings_.push_back(std::move(line));
  }
  // Writes the queued warnings (with the GIL); false, with the error set,
  // when writing one raised (the rest stay queued).
  bool WriteWarnings();
  PyObject* Module() const { return module_; }
  MainFrameOperations& Frame() const { return *frame_; }
  const std::string& ScriptFolder() const { return script_folder_; }

  // The common start of a method. After close() it raises RuntimeError and
  // answers false without touching the window (which may be gone by the
  // next event); otherwise it waits for tasks and answers false (no error,
  // the failure told) after "Stop script".
  bool Begin();
  // Whether the last Begin() that answered false set an error.
  bool Raised() const { return closed_; }
  void SwitchToPage(int page);
  // getLastError(): why the last call failed; empty after one that did not.
  const std::wstring& Failure() const { return frame_->scriptFailure; }
  void SetFailure(std::wstring text) { frame_->scriptFailure = std::move(text); }
  // The window's own error text when it told one during the call, else
  // `fallback`.
  void Fail(const std::wstring& fallback);
  // Runs `op` once, on the first of the candidates that exists: for a
  // relative path script folder + "/" + path, then the path as given (from
  // the working folder); an absolute path as it is. When none exists, the
  // path as given, so that the failure names what the script asked for.
  // What goes wrong with the file found is reported as such, never a
  // fallback's reason.
  template <typename Op>
  bool FolderFirst(const std::string& path, Op op);
  std::string Relative(const std::string& path) const;

 private:
  PyObject* module_;
  MainFrameOperations* frame_;
  std::string script_folder_;
  std::atomic<bool> stopped_{false};
  std::atomic<bool> closed_{false};
  Clock::time_point stoppedAt_;
  std::atomic<Clock::rep> closedAt_{0};
  std::atomic<int> exitCode_{0};
  std::mutex warningsMutex_;
  std::vector<std::string> warnings_;
};

template <typename Op>
bool PyMainFrame::FolderFirst(const std::string& path, Op op) {
  if (!path.empty() && path.front() != '/') {
    const std::string beside = script_folder_ + "/" + path;
    if (frame_->FileExists(beside)) return op(beside);
  }
  return op(path);
}

}  // namespace Ombrelquasite
