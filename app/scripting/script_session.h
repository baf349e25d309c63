// The headless half of the Python console: runs script files and typed code
// against the main window's operations, keeps the last file's context alive
// until the next run (so its objects stay usable from typed code) and stops a
// running script. One per console; use on the window's thread. The script
// code runs there too, or, once a script thread is given, on that thread:
// the window then handles its events while a script runs, and ends the
// program itself under a script that does not stop.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/scripting/python_context.h"

namespace Ombrelquasite {

// Told about runs, so that the console shows itself for a script file and
// disables its tools while code runs.
class ScriptRunObserver {
 public:
  virtual ~ScriptRunObserver() = default;
  // A script file was read and is about to run.
  virtual void ScriptFileStarting(const std::wstring& path) = 0;
  // A run (file or typed code) began or ended.
  virtual void RunningChanged(bool running) = 0;
};

// Why a script has to be ended from outside.
enum class ScriptEnd {
  kStopIgnored,  // it went on after a stop (KeyboardInterrupt caught, a wait)
  kCloseOverdue,  // it went on after its own close(code)
};

// How long a script may go on after a stop before it is ended, and after
// its close(code).
inline constexpr std::chrono::milliseconds kStopGrace(3000);
inline constexpr std::chrono::milliseconds kCloseGrace(5000);

class ScriptThread;

class ScriptSession {
 public:
  // What scripts write to sys.stderr (tracebacks included) goes to
  // `errors`, to `output` when there is none.
  ScriptSession(ScriptOutput output, MainFrameOperations* frame, ScriptOutput errors = nullptr);
  ~ScriptSession();
  ScriptSession(const ScriptSession&) = delete;
  ScriptSession& operator=(const ScriptSession&) = delete;

  // Script code runs on `thread` from now on (not owned; it outlives the
  // session): MainFrame's calls reach the window on this thread, what
  // scripts print is handed here, and the forced ends of scripts that go
  // on past their grace are decided here. Set before the first run.
  void SetScriptThread(ScriptThread* thread);

  // Runs a file (UTF-8 text) with the main window disabled around the run.
  // False only when the file cannot be read (nothing is shown) or when a run
  // is already under way or the context cannot be set up (a line says so).
  bool RunScriptFile(const std::wstring& path);
  // Runs typed code in a context of its own with an empty script folder;
  // answers the run's outcome.
  bool RunCode(const std::wstring& code);
  // "Stop script": the running code's MainFrame answers False from now on,
  // and code that computes without calling it is interrupted
  // (KeyboardInterrupt) at its next bytecode. Between runs it stops the
  // last file's MainFrame.
  void Stop();
  // A warning for the running script, written to its error output (its
  // standard output stays what it printed) once the MainFrame call under
  // way has ended; nothing when no script runs.
  void Warn(const std::wstring& text);
  bool Running() const { return running_; }
  // The last file's script ended with an uncaught error of its own: not
  // stopped, not closed, not sys.exit().
  bool LastFileFailed() const { return lastFileFailed_; }
  // True, after a line saying why, when no run may start now: one is under
  // way (starting another would destroy its context) or Python is missing.
  bool RefuseWhileRunning();
  // One observer at most, told for as long as it lives.
  void SetObserver(std::weak_ptr<ScriptRunObserver> observer) { observer_ = std::move(observer); }
  // Called at the end of every run (file or typed code), Running() false by
  // then.
  void SetRunEnded(std::function<void()> ended) { ended_ = std::move(ended); }
  // What ends the program under a script that does not end: `code` is what
  // its close() asked for, else 1. In the program it does not come back;
  // false means the user let the script go on (asked again a grace later).
  using ForcedEnd = std::function<bool(ScriptEnd why, int code)>;
  void SetForcedEnd(ForcedEnd end) { forcedEnd_ = std::move(end); }
  void SetEndGraces(std::chrono::milliseconds stop, std::chrono::milliseconds close) {
    stopGrace_ = stop;
    closeGrace_ = close;
  }

 private:
  std::unique_ptr<PythonBatchContext> MakeContext(const std::string& path);
  // Runs `job` where script code runs (with the GIL), the window handling
  // its events meanwhile when that is the script thread.
  void OnScriptThread(const std::function<void()>& job);
  // Runs the code with the window answering and "Stop script" reaching
  // the interpreter (ScriptInterruptScope).
  bool RunInterruptible(PythonBatchContext& context, const std::wstring& code);
  // The running script's tick, on its thread: without a script thread the
  // window's events handled (not after its close()) and the graces
  // checked; true when the script must be interrupted.
  bool Tick(PyMainFrame& binding);
  // The program ended under a script that outlived its grace (after a stop
  // or after its own close()); true when it is stopped and must be
  // interrupted.
  bool CheckGraces(PyMainFrame& binding);

  ScriptOutput output_;
  ScriptOutput errors_;
  MainFrameOperations* frame_;
  ScriptThread* thread_ = nullptr;
  // The window's operations as the script thread reaches them.
  std::unique_ptr<MainFrameOperations> forwarded_;
  // A stop that came while the run's context was being set up: the code
  // does not run.
  bool stoppedBeforeRun_ = false;
  std::unique_ptr<PythonBatchContext> current_;
  PythonBatchContext* running_context_ = nullptr;  // while code runs
  bool running_ = false;
  bool lastFileFailed_ = false;
  std::weak_ptr<ScriptRunObserver> observer_;
  std::function<void()> ended_;
  ForcedEnd forcedEnd_;
  bool forcedEndDone_ = false;  // the forced end came back having ended (tests)
  std::chrono::milliseconds stopGrace_ = kStopGrace, closeGrace_ = kCloseGrace;
};

}  // namespace Ombrelquasite
