// The command event by which worker threads, the canvas and the start-up
// reach the main window's event loop (type EVT_SIMULATOR, window id 0). It is
// queued as a copy whose texts are deep copies, so a worker never shares a
// string with the GUI thread.
#pragma once

#include <wx/event.h>

#include "app/tasks/task_events.h"

namespace Ombrelquasite {

class SimulatorEvent;
wxDECLARE_EVENT(EVT_SIMULATOR, SimulatorEvent);

class SimulatorEvent : public wxCommandEvent {
 public:
  explicit SimulatorEvent(SimulatorEventData data = {});
  SimulatorEvent(const SimulatorEvent& other);
  wxEvent* Clone() const override { return new SimulatorEvent(*this); }
  const SimulatorEventData& Data() const { return data_; }

 private:
  SimulatorEventData data_;
};

}  // namespace Ombrelquasite
