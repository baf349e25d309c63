#include "app/scripting/python_context.h"

#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/scripting/py_main_frame.h"
#include "app/scripting/python_interpreter.h"
#include "app/scripting/script_module.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"

namespace Ombrelquasite {

// Where a redirected stream's text goes; emptied when its context goes, so
// that a thread still holding the stream writes to nobody.
struct ScriptOutputTarget {
  ScriptOutput output;
  std::string name;
};

namespace {

[[noreturn]] void python_error() { throw std::runtime_error("Python error"); }

// Text that threads a script started wrote: only the interpreter's thread
// may hand it to the window.
std::mutex pending_mutex;
std::vector<std::pair<std::weak_ptr<ScriptOutputTarget>, std::wstring>> pending_output;

void write_script_output(ScriptOutputTarget& target, const std::wstring& text) {
  if (target.output) target.output(text);
}

// Puts a StreamRedirector into sys.<stream>; answers the previous value.
PyObject* redirect(PyObject* module, const char* stream, const std::shared_ptr<ScriptOutputTarget>& target) {
  auto f = std::make_shared<ScriptStreamRedirector>([target](const std::string& text) {
    std::wstring shown = redirected_text(text, target->name);
    if (!on_interpreter_thread()) {
      const std::lock_guard<std::mutex> lock(pending_mutex);
      pending_output.emplace_back(target, std::move(shown));
      return;
    }
    deliver_script_output();
    write_script_output(*target, shown);
  });
  PyObject* redirector = make_script_object(module, "StreamRedirector", f);
  if (!redirector) python_error();
  PyObject* saved = PySys_GetObject(stream);  // borrowed
  Py_XINCREF(saved);
  int failed = PySys_SetObject(stream, redirector);
  Py_DECREF(redirector);
  if (failed) {
    Py_XDECREF(saved);
    python_error();
  }
  return saved ? saved : (Py_INCREF(Py_None), Py_None);
}

}  // namespace

void deliver_script_output() {
  std::vector<std::pair<std::weak_ptr<ScriptOutputTarget>, std::wstring>> taken;
  {
    const std::lock_guard<std::mutex> lock(pending_mutex);
    taken.swap(pending_output);
  }
  for (auto& [target, text] : taken)
    if (const auto live = target.lock()) write_script_output(*live, text);
}

std::wstring redirected_text(const std::string& text, const std::string& name) {
  static const std::string marker = "<string>";
  std::string t = text;
  for (std::size_t at = t.find(marker); at != std::string::npos; at = t.find(marker, at + name.size()))
    t.replace(at, marker.size(), name);
  return ci::utf8_to_wide(t);
}

PythonContext::PythonContext(ScriptOutput output, const std::string& name, ScriptOutput errors) {
  try {
    if (!(sys_ = PyImport_ImportModule("sys"))) python_error();
    if (!(module_ = PyImport_ImportModule(kScriptModuleName))) python_error();
    if (!(main_ = PyImport_ImportModule("__main__"))) python_error();
    globals_ = PyModule_GetDict(main_);
    Py_XINCREF(globals_);
    if (!globals_) python_error();
    errors_ = std::make_shared<ScriptOutputTarget>(ScriptOutputTarget{errors ? std::move(errors) : output, name});
    output_ = std::make_shared<ScriptOutputTarget>(ScriptOutputTarget{output, std::string()});
    saved_stderr_ = redirect(module_, "stderr", errors_);
    saved_stdout_ = redirect(module_, "stdout", output_);
  } catch (...) {
    PyErr_Clear();
    Release();
    throw;
  }
}

void PythonContext::Release() {
  // The script's threads write to nobody from now on (what they wrote
  // before reached the window at the run's end or its owner's next run:
  // here the window may be on its way out).
  for (auto* target : {&errors_, &output_})
    if (*target) {
      (*target)->output = nullptr;
      target->reset();
    }
  if (!Py_IsInitialized()) return;
  if (saved_stderr_) PySys_SetObject("stderr", saved_stderr_);
  if (saved_stdout_) PySys_SetObject("stdout", saved_stdout_);
  Py_CLEAR(saved_stderr_);
  Py_CLEAR(saved_stdout_);
  Py_CLEAR(globals_);
  Py_CLEAR(main_);
  Py_CLEAR(module_);
  Py_CLEAR(sys_);
}

// Restoring never throws from a destructor: a failure leaves the streams
// redirected, which the next context replaces anyway.
PythonContext::~PythonContext() { Release(); }

PythonBatchContext::PythonBatchContext(ScriptOutput output, const std::string& script_path,
                                       MainFrameOperations* frame, ScriptOutput errors)
    : PythonContext(std::move(output), script_path, std::move(errors)) {
  std::string folder;
  if (!script_path.empty()) folder = std::filesystem::path(script_path).parent_path().string();
  binding_ = std::make_shared<PyMainFrame>(Module(), frame, folder);
  PyObject* object = make_script_object(Module(), "MainFrame", binding_);
  if (!object) {
    PyErr_Clear();
    python_error();
  }
  int failed = PyDict_SetItemString(Globals(), "MainFrame", object);
  Py_DECREF(object);
  if (failed) {
    PyErr_Clear();
    python_error();
  }
}

PythonBatchContext::~PythonBatchContext() {
  if (!Py_IsInitialized()) return;
  if (PyDict_DelItemString(Globals(), "MainFrame") < 0) PyErr_Clear();  // a script may have deleted it
}

namespace {

// sys.exit() in a script ends the script, never the program (which may
// hold unsaved work; a batch run's exit code comes from MainFrame.close).
// The interpreter's own printing of SystemExit would exit the process.
// True for exit code 0 or None.
bool end_script_by_exit() {
  PyObject *type, *value, *traceback;
  PyErr_Fetch(&type, &value, &traceback);
  PyErr_NormalizeException(&type, &value, &traceback);
  PyObject* code = value ? PyObject_GetAttrString(value, "code") : nullptr;
  if (!code) PyErr_Clear();
  const bool clean = !code || code == Py_None || (PyLong_Check(code) && PyLong_AsLong(code) == 0);
  if (PyErr_Occurred()) PyErr_Clear();
  if (!clean) {
    PyObject* shown = PyObject_Str(code);
    const char* text = shown ? PyUnicode_AsUTF8(shown) : nullptr;
    if (!text) PyErr_Clear();
    std::string line =
        ci::wide_to_utf8(ci::translate("The script ended with sys.exit(%s); MainFrame.close(code) ends the program."));
    if (const auto at = line.find("%s"); at != std::string::npos) line.replace(at, 2, text ? text : "?");
    PySys_FormatStderr("%s\n", line.c_str());
    Py_XDECREF(shown);
  }
  Py_XDECREF(code);
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(traceback);
  return clean;
}

// What the interpreter's own printing of an uncaught error does (the error
// kept as sys.last_*, shown through sys.excepthook), without its exit of
// the whole process when the hook raises SystemExit: a hook that fails in
// any way is told, and the error shown as the interpreter shows it.
void show_uncaught_error() {
  PyObject *type, *value, *traceback;
  PyErr_Fetch(&type, &value, &traceback);
  PyErr_NormalizeException(&type, &value, &traceback);
  if (!type) return;
  if (value && traceback) PyException_SetTraceback(value, traceback);
  PyObject* none = Py_None;
  for (auto [name, object] : {std::pair<const char*, PyObject*>{"last_type", type},
                              {"last_value", value ? value : none},
                              {"last_traceback", traceback ? traceback : none}})
    if (PySys_SetObject(name, object) != 0) PyErr_Clear();
  PyObject* hook = PySys_GetObject("excepthook");  // borrowed
  Py_XINCREF(hook);
  bool shown = false;
  if (hook && hook != Py_None) {
    PyObject* r = PyObject_CallFunctionObjArgs(hook, type, value ? value : none, traceback ? traceback : none, nullptr);
    if (r) {
      shown = true;
      Py_DECREF(r);
    } else {
      PyObject *hookType, *hookValue, *hookTraceback;
      PyErr_Fetch(&hookType, &hookValue, &hookTraceback);
      PyErr_NormalizeException(&hookType, &hookValue, &hookTraceback);
      PySys_WriteStderr("Error in sys.excepthook:\n");
      if (hookType) PyErr_Display(hookType, hookValue, hookTraceback);
      PySys_WriteStderr("\nOriginal exception was:\n");
      Py_XDECREF(hookType);
      Py_XDECREF(hookValue);
      Py_XDECREF(hookTraceback);
    }
  }
  Py_XDECREF(hook);
  if (!shown) PyErr_Display(type, value, traceback);
  if (PyErr_Occurred()) PyErr_Clear();
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(traceback);
}

}  // namespace

bool PythonBatchContext::Run(const std::wstring& code) {
  const std::string text = ci::wide_to_utf8(code);
  endedWithError_ = false;
  try {
    PyObject* result = PyRun_StringFlags(text.c_str(), Py_file_input, Globals(), Globals(), nullptr);
    if (!result) {
      if (PyErr_ExceptionMatches(PyExc_SystemExit)) return end_script_by_exit();
      endedWithError_ = true;
      show_uncaught_error();
      return false;
    }
    Py_DECREF(result);
    return true;
  } catch (...) {
    endedWithError_ = true;
    if (PyErr_Occurred()) show_uncaught_error();
    return false;
  }
}

void PythonBatchContext::SetStopped() { binding_->SetStopped(); }

}  // namespace Ombrelquasite
