// Test support: one interpreter for the whole test program (it is started
// once per process), and helpers to run code and fetch its globals.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/scripting/python_context.h"
#include "app/scripting/python_interpreter.h"

namespace Ombrelquasite::testing {

class PythonEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { interpreter_ = std::make_unique<PythonInterpreter>(); }
  void TearDown() override { interpreter_.reset(); }

 private:
  std::unique_ptr<PythonInterpreter> interpreter_;
};

inline const bool python_environment_registered =
    (::testing::AddGlobalTestEnvironment(new PythonEnvironment), true);

// Collects what scripts print.
struct OutputSink {
  std::wstring text;
  ScriptOutput function() {
    return [this](const std::wstring& t) { text += t; };
  }
};

// A new reference to globals[name] of "__main__", or null.
inline PyObject* main_global(const char* name) {
  PyObject* main = PyImport_AddModule("__main__");  // borrowed
  PyObject* v = PyDict_GetItemString(PyModule_GetDict(main), name);
  Py_XINCREF(v);
  return v;
}

// Evaluates one expression in "__main__"; its repr, or the exception's type name.
inline std::string eval_repr(const std::string& expression) {
  PyObject* globals = PyModule_GetDict(PyImport_AddModule("__main__"));
  PyObject* v = PyRun_String(expression.c_str(), Py_eval_input, globals, globals);
  if (!v) {
    PyObject *type, *value, *tb;
    PyErr_Fetch(&type, &value, &tb);
    std::string name = type ? reinterpret_cast<PyTypeObject*>(type)->tp_name : "?";
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(tb);
    return "raised " + name;
  }
  PyObject* r = PyObject_Repr(v);
  std::string s = PyUnicode_AsUTF8(r);
  Py_DECREF(r);
  Py_DECREF(v);
  return s;
}

}  // namespace Ombrelquasite::testing
