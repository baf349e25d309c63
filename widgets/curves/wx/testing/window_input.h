// For the curve editor window tests: typing into a field and mouse events
// on a canvas, delivered as the toolkit delivers them.
#pragma once

#include <wx/textctrl.h>
#include <wx/window.h>

namespace VexalmorinthapelWidgets::testing {

// One keystroke's worth: the field's text changes and the field tells so.
inline void type(wxTextCtrl* field, const wxString& text) {
  field->ChangeValue(text);
  wxCommandEvent e(wxEVT_TEXT, field->GetId());
  e.SetEventObject(field);
  e.SetString(text);
  field->ProcessWindowEvent(e);
}

inline void mouse(wxWindow* window, wxEventType kind, int x, int y) {
  wxMouseEvent e(kind);
  e.m_x = x;
  e.m_y = y;
  e.SetEventObject(window);
  window->ProcessWindowEvent(e);
}

}  // namespace VexalmorinthapelWidgets::testing
