// The event that nested editors post to themselves to finish an update once
// the toolkit is done with the current event (kind 1: take the nested
// panel's map and commit it).
#pragma once

#include <wx/event.h>

namespace VexalmorinthapelWidgets {

class VexalParamsPanelEvent;
wxDECLARE_EVENT(vxmEVT_PARAMS_PANEL, VexalParamsPanelEvent);

class VexalParamsPanelEvent : public wxCommandEvent {
 public:
  explicit VexalParamsPanelEvent(int kind = 0, wxEventType type = vxmEVT_PARAMS_PANEL, int id = 0)
      : wxCommandEvent(type, id), kind_(kind) {}
  VexalParamsPanelEvent(const VexalParamsPanelEvent&) = default;
  wxEvent* Clone() const override { return new VexalParamsPanelEvent(*this); }

  int GetKind() const { return kind_; }

  // Payload carried with the event (empty for kind 1).
  wxString text;
  int values[2] = {0, 0};
  double reals[2] = {0.0, 0.0};
  bool flag = false;
  int more[5] = {0, 0, 0, 0, 0};

 private:
  int kind_;
};

}  // namespace VexalmorinthapelWidgets
