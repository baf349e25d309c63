/*
 * Defines the event type and the copy constructor through which Clone gives each copy strings of
 * its own.
 */
#include "app/gui/simulator_event.h"

namespace Ombrelquasite {

wxDEFINE_EVENT(EVT_SIMULATOR, SimulatorEvent);

namespace {

SimulatorEventData deep_copy(const SimulatorEventData& d) {
  // Building from pointer and length allocates separately from the source's buffer and keeps
  // embedded nulls.
  return SimulatorEventData{d.kind, std::wstring(d.text.data(), d.text.size()),
                            std::wstring(d.key.data(), d.key.size()), d.number, d.success};
}

}  // namespace

SimulatorEvent::SimulatorEvent(SimulatorEventData data) : wxCommandEvent(EVT_SIMULATOR, 0), data_(std::move(data)) {}

SimulatorEvent::SimulatorEvent(const SimulatorEvent& other) : wxCommandEvent(other), data_(deep_copy(other.data_)) {}

}  // namespace Ombrelquasite
