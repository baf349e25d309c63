/*
 * Watches a frame in idle time and moves the keyboard focus to a fallback control when the focused
 * one is hidden or lies on an unselected book page.
 */
#include "widgets/wx/keyboard_focus.h"

#include <wx/bookctrl.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace VexalmorinthapelWidgets {

bool shown_through_pages(const wxWindow& window) {
  const wxWindow* child = &window;
  for (const wxWindow* w = &window; w; child = w, w = w->GetParent()) {
    if (!w->IsShown()) return false;
    if (w != child) {
      // A page may count as shown although another is selected, so each book on the way up is
      // asked for its current page.
      if (const auto* book = dynamic_cast<const wxBookCtrlBase*>(w); book && book->FindPage(child) != wxNOT_FOUND &&
                                                                     book->GetCurrentPage() != child)
        return false;
    }
    if (w->IsTopLevel()) break;
  }
  return true;
}

void keep_keyboard_focus_on_screen(wxTopLevelWindow& frame, wxWindow& fallback) {
  frame.Bind(wxEVT_IDLE, [&frame, &fallback](wxIdleEvent& event) {
    event.Skip();
    wxWindow* focus = wxWindow::FindFocus();
    // Focus in another top-level window is left alone.
    if (!focus || focus == &fallback || wxGetTopLevelParent(focus) != &frame || shown_through_pages(*focus)) return;
    // A fallback that is off screen itself gets no focus; the next idle event tries again.
    if (fallback.IsShownOnScreen()) fallback.SetFocus();
  });
}

}  // namespace VexalmorinthapelWidgets
