// Ends from outside: SIGTERM, SIGHUP and SIGINT (a logout, a closed
// terminal, kill, Ctrl+C) reach the program as a request to end instead of
// ending it where it stands. The window takes a request as a close that
// cannot ask: the project's unsaved changes are kept beside it (a line on
// standard error says where), then the program ends with 128 + the signal's
// number (or the code a script's close() asked for).
//
// The signals' handler only notes the signal and writes a byte to a pipe
// (both safe in a handler, on whichever thread the signal lands); a thread
// of its own reads the pipe and hands the request to the window's thread.
// That thread answers at once, also while a script runs (scripts run on a
// thread of their own). Should it not answer in time (a handler that does
// not return), the watching thread ends the program itself: with the
// changes kept when the window's thread is between two of its events
// (WindowBusy: nothing of the project is half changed then), else without
// them, saying so.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace Ombrelquasite {

// Installs the handler and starts the watching thread; once, first thing in
// main. The handler is put back when something (a script going around the
// program's refusal) changes it.
void watch_outside_ends();

struct OutsideEndHandler {
  // On the watching thread: hands the request to the window's thread and
  // returns at once.
  std::function<void(int signal)> request;
  // On the watching thread, while the window's thread is between two events:
  // keeps the unsaved changes and ends the program (does not return).
  std::function<void(int signal)> end;
  // On the watching thread, when the window's thread stays held in an
  // event: the sentence (UTF-8) the program ends with, true to where the
  // unsaved changes are (a copy kept before the step that holds it). Without
  // it the sentence says that they could not be kept.
  std::function<std::string()> unanswered;
};
// The window's handler; without one a request ends the program at once
// (before the window exists, or once it has gone).
void set_outside_end_handler(OutsideEndHandler handler);
void clear_outside_end_handler();
// From the window's thread: it took the request in hand and ends the
// program within `within` (a running script's stop grace); the watching
// thread waits that long, and a little more, before it ends it itself.
void outside_end_taken(std::chrono::milliseconds within);
// The signal of the first request to end, 0 before any: for work that holds
// the window's thread in steps (a report) and answers between them.
int outside_end_requested();

// Held by the window's thread while it handles an event (handled inside
// another, it counts once): while it is held, nothing but that thread
// touches the project.
class WindowBusy {
 public:
  WindowBusy();
  ~WindowBusy();
  WindowBusy(const WindowBusy&) = delete;
  WindowBusy& operator=(const WindowBusy&) = delete;
};

// The exit code of an end by `signal`.
inline int outside_end_code(int signal) { return 128 + signal; }

}  // namespace Ombrelquasite
