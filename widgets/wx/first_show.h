// A top-level window's first show without the toolkit's wait for the frame.
#pragma once

class wxTopLevelWindow;

namespace VexalmorinthapelWidgets {

// Under an X window manager GTK holds back the first show of a window whose
// kind of frame it has not measured yet: it realizes the window at 2 x 1
// pixels, lays it out at that size when the manager answers (toolbars,
// buttons and scrolled windows complain of negative sizes) and has by then
// dropped the position it was given, so the manager places the window
// itself (at the screen's top left corner beside a maximized window).
// A window the program sizes and places shows at once instead. A window
// made before any was shown has not measured its frame; called again just
// before the show, it takes the frame its top-level parent has measured
// when it is of the same kind (a title and a border), so that its size and
// a centring on the parent count the frame the manager will add.
// Call before the window's first Show. Does nothing on other toolkits.
void show_without_waiting_for_the_frame(wxTopLevelWindow& window);

// Whether the toolkit still holds a shown window back for the window
// manager's frame (its first show, when not shown at once): false on a bare
// X server, and once the frame is known (its size is then kept for every
// later window of the kind). Always false on other toolkits.
bool waiting_for_the_frame(const wxTopLevelWindow& window);

// Keeps a window centred on its parent at each change of its size until it
// knows the frame the window manager drew round it (or is hidden): the
// toolkit fits a window again once it is shown, and a frame not measured
// before arrives a moment after the show. Nothing to do for a window that
// knows its frame already.
void keep_centred_while_settling(wxTopLevelWindow& window);

// Lays a hidden window out at its own size before its first show. The
// toolkit realizes every control at the size last given to it, and a
// window left to be laid out by its first allocation realizes its controls
// at their defaults: a list of 42 x 63 pixels, shorter than its scroll
// bars, and GTK complains of negative sizes. The pages of a notebook,
// which only the toolkit's allocation sizes, take the notebook's size
// meanwhile.
void lay_out_before_the_first_show(wxTopLevelWindow& window);

// Shows a hidden window centred on its parent, and keeps it there while
// its size settles: the toolkit fits a window again once it is shown, and a
// window manager adds a frame not measured before (a tool window's, the
// first time) a moment later, both after the first centring. The window is
// laid out before it shows (lay_out_before_the_first_show).
void show_centred_on_parent(wxTopLevelWindow& window);

}  // namespace VexalmorinthapelWidgets
