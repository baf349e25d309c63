// The program's Python module "Ombrelquasite": its four types (StreamRedirector,
// AnyHolder, Simulator, MainFrame), all subclassable, each built from one
// 4-byte "buffer" token that only the program hands out (script_tokens.h).
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <boost/any.hpp>

#include <memory>

#include "app/scripting/script_tokens.h"

namespace Ombrelquasite {

inline constexpr const char* kScriptModuleName = "Ombrelquasite";

// The module's initialisation function, registered with PyImport_AppendInittab.
PyObject* init_scripting_module();

// The object layouts, for the conversions and the method tables.
struct StreamRedirectorObject {
  PyObject_HEAD
  std::shared_ptr<ScriptStreamRedirector> content;
};
struct AnyHolderObject {
  PyObject_HEAD
  boost::any content;
  ScriptToken hold;  // 0 until GetHold registers the value
};
struct SimulatorObject {
  PyObject_HEAD
  std::shared_ptr<PySimulator> content;
};
struct MainFrameObject {
  PyObject_HEAD
  std::shared_ptr<PyMainFrame> content;
};

PyTypeObject* stream_redirector_type();
PyTypeObject* any_holder_type();
PyTypeObject* simulator_type();
PyTypeObject* main_frame_type();

// Calls the module's attribute `type_name` with the token of `value` as its
// buffer: a new reference, or null with the Python error set.
PyObject* make_script_object(PyObject* module, const char* type_name, ScriptTokenValue value);

// The method tables live beside their classes.
PyMethodDef* main_frame_methods();
PyMethodDef* simulator_methods();

}  // namespace Ombrelquasite
