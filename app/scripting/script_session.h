// The headless half of the Python console: runs script files and typed code
// against the main window's operations, keeps the last file's context alive
// until the next run (so its objects stay usable from typed code) and stops a
// running script. One per console; use on the interpreter's thread.
#pragma once

#include <memory>
#include <string>

#include "app/scripting/python_context.h"

namespace Ombrelquasite {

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
  bool Running() const { return running_; }

 private:
  bool Refused();
  std::unique_ptr<PythonBatchContext> MakeContext(const std::string& path);

  ScriptOutput output_;
  MainFrameOperations* frame_;
  std::unique_ptr<PythonBatchContext> current_;
  bool running_ = false;
};

}  // namespace Ombrelquasite
