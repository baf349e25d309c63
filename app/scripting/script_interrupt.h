// Keeps the window answering while a script computes in pure Python, and
// lets "Stop script" end such a script. While a ScriptInterruptScope lives,
// a helper thread asks the interpreter every `period` to run a short call
// between two bytecodes on the interpreter's thread (Py_AddPendingCall,
// with a GIL hand-over so that the interpreter's thread notices it):
// that call lets the GUI handle its events (where a click on "Stop script"
// arrives) and, once the run is stopped, raises KeyboardInterrupt ("the
// script was stopped") in the script. Nothing runs while the script waits
// inside a call of the program (those calls handle events themselves), and
// no per-line tracing is installed, so a script's own sys.settrace works.
//
// One scope at a time (runs do not nest); make and end it on the
// interpreter's thread, holding the GIL.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace Ombrelquasite {

class ScriptInterruptScope {
 public:
  // `handle_events` runs on each call; `stopped` is asked after it.
  ScriptInterruptScope(std::function<void()> handle_events, std::function<bool()> stopped,
                       std::chrono::milliseconds period = std::chrono::milliseconds(50));
  ~ScriptInterruptScope();
  ScriptInterruptScope(const ScriptInterruptScope&) = delete;
  ScriptInterruptScope& operator=(const ScriptInterruptScope&) = delete;

 private:
  static int OnPendingCall(void*);
  void Tick();

  std::function<void()> handle_events_;
  std::function<bool()> stopped_;
  std::chrono::milliseconds period_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool ending_ = false;
  std::thread ticker_;
};

}  // namespace Ombrelquasite
