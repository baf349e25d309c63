#include "app/scripting/script_interrupt.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <csignal>
#include <utility>

#include "app/scripting/python_interpreter.h"

namespace Ombrelquasite {
namespace {

// Sent to the interpreter's thread only, and handled by the interpreter.
const int kWakeSignal = SIGUSR2;
// A queued tick that has not run for this long: the script waits in a call
// that released the GIL, and the signal wakes it.
constexpr std::chrono::milliseconds kWakeAfter(200);

// The scope of the running script; read only on the interpreter's thread.
ScriptInterruptScope* active_scope = nullptr;
// A call is queued and has not run yet: the helper queues no second one.
std::atomic<bool> call_queued{false};
bool in_tick = false;

// The signal has a handler: a script may have put the default action back
// (signal.signal(SIGUSR2, signal.SIG_DFL)), or the interpreter may not have
// taken ours, and the default action ends the program.
bool wake_signal_handled() {
  struct sigaction now {};
  if (::sigaction(kWakeSignal, nullptr, &now) != 0) return false;
  if (now.sa_flags & SA_SIGINFO) return now.sa_sigaction != nullptr;
  return now.sa_handler != SIG_DFL && now.sa_handler != SIG_IGN;
}

// The signal's handler, as the interpreter calls it (signum, frame).
PyObject* on_wake_signal(PyObject*, PyObject*) {
  if (!ScriptInterruptScope::RunTick()) return nullptr;
  Py_RETURN_NONE;
}

PyMethodDef wake_signal_handler = {"_script_tick", on_wake_signal, METH_VARARGS, nullptr};

}  // namespace

std::atomic<int> ProgramCallScope::depth_{0};

void install_script_interrupt_signal() {
  PyObject* signal = PyImport_ImportModule("signal");
  PyObject* handler = signal ? PyCFunction_New(&wake_signal_handler, nullptr) : nullptr;
  PyObject* previous = handler ? PyObject_CallMethod(signal, "signal", "iO", kWakeSignal, handler) : nullptr;
  if (!previous) PyErr_Clear();  // scripts blocked in a wait then wait for it to end
  Py_XDECREF(previous);
  Py_XDECREF(handler);
  Py_XDECREF(signal);
  // The signal stays the program's: a script that gave it back its default
  // action would end the program at the next wake, one that took it would
  // never be woken. So do the ends from outside (SIGTERM, SIGHUP, SIGINT),
  // which keep the project's unsaved changes before the program ends. Both
  // the module scripts use and the one below it are guarded.
  run_program_code("import signal as _signal_module, _signal as _signal_c\n"
                   "def _guard(set_handler, own, names):\n"
                   "    def signal(signalnum, handler):\n"
                   "        if signalnum in own:\n"
                   "            raise ValueError('%s is the program\\'s own: a script cannot change its handler'\n"
                   "                             % names(signalnum).name)\n"
                   "        return set_handler(signalnum, handler)\n"
                   "    signal.__doc__ = set_handler.__doc__\n"
                   "    return signal\n"
                   "_own = frozenset(int(s) for s in (_signal_c.SIGUSR2, _signal_c.SIGTERM, _signal_c.SIGHUP,\n"
                   "                                  _signal_c.SIGINT))\n"
                   "_signal_module.signal = _guard(_signal_module.signal, _own, _signal_module.Signals)\n"
                   "_signal_c.signal = _guard(_signal_c.signal, _own, _signal_module.Signals)\n"
                   "del _guard, _own, _signal_module, _signal_c\n");
}

ScriptInterruptScope::ScriptInterruptScope(std::function<bool()> tick, std::chrono::milliseconds period)
    : tick_(std::move(tick)), period_(period), interpreter_(pthread_self()) {
  active_scope = this;
  ticker_ = std::thread([this] {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!wake_.wait_for(lock, period_, [this] { return ending_; })) Queue();
  });
}

ScriptInterruptScope::~ScriptInterruptScope() {
  // The helper may be waiting for the GIL this thread holds.
  Py_BEGIN_ALLOW_THREADS
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  wake_.notify_all();
  ticker_.join();
  Py_END_ALLOW_THREADS
  // A call still queued finds no scope and does nothing.
  active_scope = nullptr;
}

void ScriptInterruptScope::Queue() {
  const auto now = std::chrono::steady_clock::now();
  if (call_queued) {
    // Not run for a while, and not because the script is in a call of the
    // program: it waits without the GIL; the signal ends that wait.
    if (!ProgramCallScope::Active() && now - queuedAt_ >= kWakeAfter && now - signalledAt_ >= kWakeAfter) {
      signalledAt_ = now;
      if (wake_signal_handled()) pthread_kill(interpreter_, kWakeSignal);
    }
    return;
  }
  call_queued = true;
  queuedAt_ = now;
  // Queued from another thread, the call is noticed only once the
  // interpreter's thread takes the GIL again (this interpreter version
  // flags it for the queuing thread alone): asking for the GIL makes the
  // script's thread hand it over at its next bytecode and take it back.
  // While the script waits inside a call of the program (holding the
  // GIL), this waits too.
  const PyGILState_STATE state = PyGILState_Ensure();
  if (Py_AddPendingCall(&ScriptInterruptScope::OnPendingCall, nullptr) != 0) call_queued = false;
  PyGILState_Release(state);
}

int ScriptInterruptScope::OnPendingCall(void*) {
  call_queued = false;
  return RunTick() ? 0 : -1;
}

bool ScriptInterruptScope::RunTick() {
  ScriptInterruptScope* scope = active_scope;
  if (!scope || !scope->tick_ || in_tick) return true;
  in_tick = true;
  const bool interrupt = scope->tick_();
  in_tick = false;
  // The tick's events may have ended the scope's run, never the scope.
  if (interrupt && active_scope == scope) {
    PyErr_SetString(PyExc_KeyboardInterrupt, "the script was stopped");
    return false;
  }
  return true;
}

}  // namespace Ombrelquasite
