#include "app/scripting/script_interrupt.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <utility>

namespace Ombrelquasite {
namespace {

// The scope of the running script; read only on the interpreter's thread.
ScriptInterruptScope* active_scope = nullptr;
// A call is queued and has not run yet: the helper queues no second one.
std::atomic<bool> call_queued{false};

}  // namespace

ScriptInterruptScope::ScriptInterruptScope(std::function<void()> handle_events, std::function<bool()> stopped,
                                           std::chrono::milliseconds period)
    : handle_events_(std::move(handle_events)), stopped_(std::move(stopped)), period_(period) {
  active_scope = this;
  ticker_ = std::thread([this] {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!wake_.wait_for(lock, period_, [this] { return ending_; })) Tick();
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

void ScriptInterruptScope::Tick() {
  if (call_queued.exchange(true)) return;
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
  ScriptInterruptScope* scope = active_scope;
  if (!scope) return 0;
  if (scope->handle_events_) scope->handle_events_();
  // The events may have ended the scope's run (a stop) but not the scope.
  if (active_scope == scope && scope->stopped_ && scope->stopped_()) {
    PyErr_SetString(PyExc_KeyboardInterrupt, "the script was stopped");
    return -1;
  }
  return 0;
}

}  // namespace Ombrelquasite
