#include "app/scripting/python_interpreter.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "app/scripting/script_interrupt.h"
#include "app/scripting/script_module.h"

namespace Ombrelquasite {
namespace {

// The interpreter's default limit, and the stack it expects per level of
// it: a default thread stack (8 MiB) holds the default. Recursing through
// the interpreter's C code takes up to about 2.6 KiB per level (a sort key
// that sorts again); the margin covers C code that takes more.
constexpr int kDefaultRecursionLimit = 1000;
constexpr std::size_t kStackPerLevel = 8 * 1024;
// What the program itself may have used of the stack below a script.
constexpr std::size_t kStackReserve = 1024 * 1024;
constexpr std::size_t kDefaultThreadStack = 8 * 1024 * 1024;

std::thread::id interpreter_thread;
std::atomic<bool> interpreter_ends{false};
std::atomic<bool> forked_child{false};
// The stacks the limit must fit: the interpreter's thread's and the one
// that the threads scripts start get.
std::size_t interpreter_stack = 0;
std::size_t thread_stack = 0;
std::size_t thread_stack_at_start = 0;
PyObject* original_setrecursionlimit = nullptr;
PyObject* original_stack_size = nullptr;

PyObject* module_init_entry() { return init_scripting_module(); }

int highest_recursion_limit() {
  return std::min(recursion_limit_for_stack(interpreter_stack), recursion_limit_for_stack(thread_stack));
}

// sys.setrecursionlimit, within what the stacks hold.
PyObject* capped_setrecursionlimit(PyObject*, PyObject* args) {
  int limit = 0;
  if (!PyArg_ParseTuple(args, "i:setrecursionlimit", &limit)) return nullptr;
  const int highest = highest_recursion_limit();
  if (limit > highest) {
    if (PyErr_WarnFormat(PyExc_RuntimeWarning, 1,
                         "sys.setrecursionlimit(%d): the program's stack holds %d levels; the limit is %d", limit,
                         highest, highest) < 0)
      return nullptr;
    limit = highest;
  }
  return PyObject_CallFunction(original_setrecursionlimit, "i", limit);
}

// _thread.stack_size (and threading.stack_size): a thread's stack must hold
// the recursion limit in force; 0 gives the program's size.
PyObject* checked_stack_size(PyObject*, PyObject* args) {
  Py_ssize_t size = 0;
  if (!PyArg_ParseTuple(args, "|n:stack_size", &size)) return nullptr;
  if (PyTuple_GET_SIZE(args) == 0) return PyObject_CallNoArgs(original_stack_size);
  if (size < 0) return PyObject_CallFunction(original_stack_size, "n", size);  // its own error
  const std::size_t wanted = size == 0 ? std::max(interpreter_stack, kDefaultThreadStack) : std::size_t(size);
  // Smaller than the threads' stack at start, and than the limit in force
  // needs: a thread recursing to the limit would overflow it.
  const std::size_t needed = std::size_t(Py_GetRecursionLimit()) * kStackPerLevel + kStackReserve;
  if (wanted < thread_stack_at_start && wanted < needed) {
    PyErr_Format(PyExc_ValueError,
                 "stack_size(%zd): a thread stack of that size cannot hold the recursion limit %d; lower the limit "
                 "first",
                 size, Py_GetRecursionLimit());
    return nullptr;
  }
  PyObject* previous = PyObject_CallFunction(original_stack_size, "n", static_cast<Py_ssize_t>(wanted));
  if (previous) thread_stack = wanted;
  return previous;
}

PyMethodDef capped_setrecursionlimit_def = {
    "setrecursionlimit", capped_setrecursionlimit, METH_VARARGS,
    "Set the maximum depth of the Python interpreter stack, within what the program's stack holds."};
PyMethodDef checked_stack_size_def = {"stack_size", checked_stack_size, METH_VARARGS,
                                      "Return or set the stack size of new threads (large enough for the "
                                      "recursion limit)."};

// Replaces `module`.`name` by `replacement`; answers the original (new
// reference), or null with the error set.
PyObject* replace_function(const char* module_name, const char* name, PyMethodDef* replacement) {
  PyObject* module = PyImport_ImportModule(module_name);
  if (!module) return nullptr;
  PyObject* original = PyObject_GetAttrString(module, name);
  PyObject* function = original ? PyCFunction_New(replacement, nullptr) : nullptr;
  if (function && PyObject_SetAttrString(module, name, function) < 0) Py_CLEAR(original);
  Py_XDECREF(function);
  Py_DECREF(module);
  return original;
}

// Keeps recursion within the stacks: the threads scripts start get the
// interpreter thread's stack, and the limit is capped to it.
void fit_recursion_to_stacks() {
  interpreter_stack = current_thread_stack_size();
  rlimit limit{};
  const std::size_t default_thread =
      getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY ? limit.rlim_cur : kDefaultThreadStack;
  thread_stack = std::max(interpreter_stack, default_thread);
  original_setrecursionlimit = replace_function("sys", "setrecursionlimit", &capped_setrecursionlimit_def);
  original_stack_size = replace_function("_thread", "stack_size", &checked_stack_size_def);
  if (original_stack_size) {
    PyObject* previous = PyObject_CallFunction(original_stack_size, "n", static_cast<Py_ssize_t>(thread_stack));
    if (!previous) thread_stack = default_thread;
    Py_XDECREF(previous);
  }
  thread_stack_at_start = thread_stack;
  PyErr_Clear();
  if (Py_GetRecursionLimit() > highest_recursion_limit()) Py_SetRecursionLimit(highest_recursion_limit());
}

// os.fork and os.forkpty (and the posix module's, which os takes them
// from) refuse: a copy of the program would run on with its window's
// thread gone and the project's files open. subprocess still runs other
// programs (it execs in its child at once).
void refuse_fork() {
  run_program_code("import os as _os, posix as _posix, errno as _errno\n"
                   "def _refusing(name, eperm=_errno.EPERM):\n"
                   "    def refused(*args, **kwargs):\n"
                   "        raise OSError(eperm, name + '() is refused in the program\\'s scripts: the copy '\n"
                   "                      'would run the program a second time over the same window and project; '\n"
                   "                      'subprocess runs other programs')\n"
                   "    refused.__name__ = name.rpartition('.')[2]\n"
                   "    return refused\n"
                   "for _m in (_os, _posix):\n"
                   "    for _n in ('fork', 'forkpty'):\n"
                   "        if hasattr(_m, _n):\n"
                   "            setattr(_m, _n, _refusing('os.' + _n))\n"
                   "del _m, _n, _refusing, _os, _posix, _errno\n");
  // A fork reached around the refusal (a module loaded anew, ctypes): the
  // copy's MainFrame refuses every call.
  static const bool registered = pthread_atfork(nullptr, nullptr, [] { forked_child = true; }) == 0;
  (void)registered;
}

// Threads a script started that still run (not the caller).
bool other_threads_alive() {
  PyThreadState* self = PyThreadState_Get();
  for (PyThreadState* t = PyInterpreterState_ThreadHead(PyThreadState_GetInterpreter(self)); t;
       t = PyThreadState_Next(t))
    if (t != self) return true;
  return false;
}

}  // namespace

int recursion_limit_for_stack(std::size_t bytes) {
  if (bytes <= kStackReserve) return kDefaultRecursionLimit;
  const std::size_t levels = (bytes - kStackReserve) / kStackPerLevel;
  return static_cast<int>(std::clamp<std::size_t>(levels, kDefaultRecursionLimit, 1 << 30));
}

std::size_t current_thread_stack_size() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
  void* base = nullptr;
  std::size_t size = 0;
  if (pthread_attr_getstack(&attributes, &base, &size) != 0) size = 0;
  pthread_attr_destroy(&attributes);
  return size;
}

thread_local bool script_thread = false;

bool on_interpreter_thread() { return script_thread || std::this_thread::get_id() == interpreter_thread; }
void mark_script_thread() { script_thread = true; }
bool interpreter_ending() { return interpreter_ends; }
bool in_forked_child() { return forked_child; }

bool run_program_code(const char* code) {
  PyObject* main = PyImport_AddModule("__main__");  // borrowed
  PyObject* globals = main ? PyModule_GetDict(main) : nullptr;
  PyObject* result = globals ? PyRun_String(code, Py_file_input, globals, globals) : nullptr;
  if (!result) {
    PyErr_Clear();
    return false;
  }
  Py_DECREF(result);
  return true;
}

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
  interpreter_thread = std::this_thread::get_id();
  interpreter_ends = false;
  fit_recursion_to_stacks();
  install_script_interrupt_signal();
  refuse_fork();
}

PythonInterpreter::~PythonInterpreter() {
  interpreter_ends = true;
  if (!Py_IsInitialized()) return;
  if (other_threads_alive()) {
    // Finalising would wait for them, or run them on over a half taken
    // down interpreter: what they printed is flushed and they are left to
    // the process's end, which follows.
    run_program_code("import sys\nfor s in (sys.stdout, sys.stderr, sys.__stdout__, sys.__stderr__):\n"
                     "    try:\n        s.flush()\n    except BaseException:\n        pass\n");
    return;
  }
  Py_FinalizeEx();
  // Gone with the interpreter.
  original_setrecursionlimit = original_stack_size = nullptr;
}

}  // namespace Ombrelquasite
