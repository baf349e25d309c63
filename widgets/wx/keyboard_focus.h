// The keyboard focus of a window kept on a control the user can see.
#pragma once

class wxTopLevelWindow;
class wxWindow;

namespace VexalmorinthapelWidgets {

// Whether `window` is on screen as far as the window's own tree tells:
// shown, every parent shown, and wherever a parent is a book control, the
// child on the way up is its page on show.
bool shown_through_pages(const wxWindow& window);

// A book control that selects a page moves the keyboard focus into it, also
// when the book itself lies on a page behind (a parameter panel rebuilt on
// the Boundary page while the Lines page shows): the focus then rests on a
// control the toolkit never realized, which takes no key and makes GTK
// complain at every key press. At each idle time, a focus of `frame` that is
// not shown_through_pages goes to `fallback` (which must outlive the
// binding, e.g. a child of `frame`).
void keep_keyboard_focus_on_screen(wxTopLevelWindow& frame, wxWindow& fallback);

}  // namespace VexalmorinthapelWidgets
