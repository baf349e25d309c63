// Tool windows that live as long as their owner: the user's close hides the
// window and brings its parent to the front; a close that cannot be refused
// (the program ending) goes on.
#pragma once

#include <wx/event.h>
#include <wx/window.h>

namespace VexalmorinthapelWidgets {

inline void hide_on_close(wxWindow* window, wxCloseEvent& event) {
  if (!event.CanVeto()) {
    event.Skip();
    return;
  }
  event.Veto();
  window->Hide();
  if (wxWindow* parent = window->GetParent()) parent->Raise();
}

}  // namespace VexalmorinthapelWidgets
