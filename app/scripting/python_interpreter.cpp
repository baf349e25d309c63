#include "app/scripting/python_interpreter.h"

#include <stdexcept>

#include "app/scripting/script_module.h"

namespace Ombrelquasite {
namespace {

PyObject* module_init_entry() { return init_scripting_module(); }

}  // namespace

PythonInterpreter::PythonInterpreter() {
  if (Py_IsInitialized()) throw std::runtime_error("Python error: the interpreter is already running");
  static bool registered = false;
  if (!registered) {
    if (PyImport_AppendInittab(kScriptModuleName, module_init_entry) < 0)
      throw std::runtime_error("Python error: cannot register the program's module");
    registered = true;
  }
  PyConfig config;
  PyConfig_InitIsolatedConfig(&config);
  config.install_signal_handlers = 0;
  PyStatus status = Py_InitializeFromConfig(&config);
  PyConfig_Clear(&config);
  if (PyStatus_Exception(status))
    throw std::runtime_error(std::string("Python error: ") + (status.err_msg ? status.err_msg : "start failed"));
}

PythonInterpreter::~PythonInterpreter() {
  if (Py_IsInitialized()) Py_FinalizeEx();
}

}  // namespace Ombrelquasite
