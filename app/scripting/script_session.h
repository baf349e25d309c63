// The headless half of the Python console: runs script files and typed code
// against the main window's operations, keeps the last file's context alive
// until the next run (so its objects stay usable from typed code) and stops a
// running script. One per console; use on the interpreter's thread.
#pragma once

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

class ScriptSession {
 public:
  ScriptSession(ScriptOutput output, MainFrameOperations* frame);
  ~ScriptSession();

  // Runs a file (UTF-8 text) with the main window disabled around the run.
  // False only when the file cannot be read (nothing is shown) or when a run
  // is already under way or the context cannot be set up (a line says so).
  bool RunScriptFile(const std::wstring& path);
  // Runs typed code in a context of its own with an empty script folder;
  // answers the run's outcome.
  bool RunCode(const std::wstring& code);
  // "Stop script": the running file's MainFrame answers False from now on.
  void Stop();
  // A warning for the running script, written to its error output (its
  // standard output stays what it printed); nothing when no script runs.
  void Warn(const std::wstring& text);
  bool Running() const { return running_; }
  // True, after a line saying why, when no run may start now: one is under
  // way (starting another would destroy its context) or Python is missing.
  bool RefuseWhileRunning();
  // One observer at most, told for as long as it lives.
  void SetObserver(std::weak_ptr<ScriptRunObserver> observer) { observer_ = std::move(observer); }

 private:
  std::unique_ptr<PythonBatchContext> MakeContext(const std::string& path);

  ScriptOutput output_;
  MainFrameOperations* frame_;
  std::unique_ptr<PythonBatchContext> current_;
  bool running_ = false;
  std::weak_ptr<ScriptRunObserver> observer_;
};

}  // namespace Ombrelquasite
