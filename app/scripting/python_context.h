// The frame of every run of script code. PythonContext imports what a script
// needs and sends sys.stdout and sys.stderr to an output sink (restored when it
// goes); PythonBatchContext also publishes the global MainFrame and runs code.
// All runs share the interpreter's one "__main__" namespace. Construct and use
// on the interpreter's thread; set-up failures throw "Python error".
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <functional>
#include <memory>
#include <string>

namespace Ombrelquasite {

class MainFrameOperations;
class PyMainFrame;

// Receives everything a script prints, decoded to wide text.
using ScriptOutput = std::function<void(const std::wstring&)>;
struct ScriptOutputTarget;

class PythonContext {
 public:
  // `name` (UTF-8) replaces "<string>" in what goes to standard error,
  // which goes to `errors` (to `output` when there is none).
  PythonContext(ScriptOutput output, const std::string& name, ScriptOutput errors = nullptr);
  virtual ~PythonContext();
  PythonContext(const PythonContext&) = delete;
  PythonContext& operator=(const PythonContext&) = delete;

  PyObject* Module() const { return module_; }
  PyObject* Globals() const { return globals_; }

 private:
  void Release();

  PyObject* sys_ = nullptr;
  PyObject* module_ = nullptr;
  PyObject* main_ = nullptr;
  PyObject* globals_ = nullptr;
  PyObject* saved_stderr_ = nullptr;
  PyObject* saved_stdout_ = nullptr;
  std::shared_ptr<ScriptOutputTarget> errors_, output_;
};

class PythonBatchContext : public PythonContext {
 public:
  // `script_path` (UTF-8) is empty for typed code; its folder is the script folder.
  PythonBatchContext(ScriptOutput output, const std::string& script_path, MainFrameOperations* frame,
                     ScriptOutput errors = nullptr);
  ~PythonBatchContext() override;

  // Runs the code as statements in the shared globals; false (traceback
  // printed to the output) when it ended with an uncaught exception.
  // sys.exit() ends the code, not the program: true for code 0 or None,
  // else false with a line saying so.
  bool Run(const std::wstring& code);
  // "Stop script": later MainFrame calls answer False.
  void SetStopped();
  PyMainFrame* Binding() const { return binding_.get(); }
  // The last Run ended with an uncaught exception (not sys.exit()).
  bool EndedWithError() const { return endedWithError_; }

 private:
  std::shared_ptr<PyMainFrame> binding_;
  bool endedWithError_ = false;
};

// The text a redirected stream shows: "<string>" replaced by `name`, UTF-8 decoded.
std::wstring redirected_text(const std::string& text, const std::string& name);

// Text that threads a script started printed is kept until the
// interpreter's thread hands it on (the window is that thread's alone):
// at its own next print, at the running script's ticks, at the end of
// each run and before the next; once its context is gone, nobody gets it.
// Call on the interpreter's thread.
void deliver_script_output();

}  // namespace Ombrelquasite
