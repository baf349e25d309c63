// Keeps the window answering while a script runs, and lets a stop reach a
// script whatever it does. While a ScriptInterruptScope lives, a helper
// thread asks the interpreter every `period` to run a short call, the
// tick, on the interpreter's thread: between two bytecodes (Py_AddPendingCall,
// with a GIL hand-over so that the interpreter's thread notices it), or,
// when the script is blocked in a call that waits without the GIL
// (time.sleep, a lock, input()), by a signal that interrupts the wait (the
// interpreter runs the tick as the signal's handler and waits on). The tick
// lets the GUI handle its events (where a click on "Stop script" or a
// close arrives) and answers whether the script must end: then
// KeyboardInterrupt ("the script was stopped") is raised in it. Nothing
// runs while the script is inside a call of the program (ProgramCallScope:
// those calls handle events themselves), and no per-line tracing is
// installed, so a script's own sys.settrace works.
//
// One scope at a time (runs do not nest); make and end it on the
// interpreter's thread, holding the GIL.
#pragma once

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace Ombrelquasite {

// Makes the interpreter run the tick when the helper's signal arrives; once,
// on the interpreter's thread, after the interpreter started.
void install_script_interrupt_signal();

// Marks the time script code spends in a call of the program (a MainFrame
// method, printed text reaching the console): no signal is sent into it.
class ProgramCallScope {
 public:
  ProgramCallScope() { ++depth_; }
  ~ProgramCallScope() { --depth_; }
  ProgramCallScope(const ProgramCallScope&) = delete;
  ProgramCallScope& operator=(const ProgramCallScope&) = delete;
  static bool Active() { return depth_ > 0; }

 private:
  static std::atomic<int> depth_;
};

class ScriptInterruptScope {
 public:
  // `tick` runs on the interpreter's thread; true raises KeyboardInterrupt.
  explicit ScriptInterruptScope(std::function<bool()> tick,
                                std::chrono::milliseconds period = std::chrono::milliseconds(50));
  ~ScriptInterruptScope();
  ScriptInterruptScope(const ScriptInterruptScope&) = delete;
  ScriptInterruptScope& operator=(const ScriptInterruptScope&) = delete;

  // Runs the tick of the live scope, if any; false with KeyboardInterrupt
  // set when the script must end.
  static bool RunTick();

 private:
  static int OnPendingCall(void*);
  void Queue();

  std::function<bool()> tick_;
  std::chrono::milliseconds period_;
  pthread_t interpreter_;
  std::chrono::steady_clock::time_point queuedAt_, signalledAt_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool ending_ = false;
  std::thread ticker_;
};

}  // namespace Ombrelquasite
