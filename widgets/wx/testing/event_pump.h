// For GUI tests: runs the toolkit's pending events for a while, so that
// windows get realised, mapped and given the size the window manager side of
// the toolkit allocates (GTK sizes notebook pages only when it handles its
// own events).
#pragma once

#include <wx/evtloop.h>

#include <chrono>
#include <memory>
#include <thread>

#include "widgets/wx/testing/machine_pace.h"

namespace VexalmorinthapelWidgets::testing {

inline void pump_events(std::chrono::milliseconds how_long = std::chrono::milliseconds(50)) {
  wxEventLoopBase* active = wxEventLoopBase::GetActive();
  std::unique_ptr<wxEventLoopBase> own;
  std::unique_ptr<wxEventLoopActivator> activate;
  if (!active) {
    own = std::make_unique<wxGUIEventLoop>();
    activate = std::make_unique<wxEventLoopActivator>(own.get());
    active = own.get();
  }
  const auto until = std::chrono::steady_clock::now() + how_long;
  do {
    while (active->Pending()) active->Dispatch();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  } while (std::chrono::steady_clock::now() < until);
}

// Runs the pending events in short turns until `done` answers true or the
// timeout passes (a loaded machine or a window manager maps, frames and
// paints windows later than a fixed pump waits; the timeout follows the
// machine's pace); whether `done` answered.
template <class Done>
bool pump_events_until(Done done, std::chrono::milliseconds timeout,
                       std::chrono::milliseconds turn = std::chrono::milliseconds(10)) {
  const auto until = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(paced(timeout));
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    pump_events(turn);
  }
  return true;
}

}  // namespace VexalmorinthapelWidgets::testing
