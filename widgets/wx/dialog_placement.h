// Where and how big the program's modal dialogs open.
#pragma once

class wxDialog;

namespace VexalmorinthapelWidgets {

// Makes a dialog ready for its modal show: shown at once instead of after
// the window manager's frame (show_without_waiting_for_the_frame: a held
// back dialog was laid out at 2 x 1 pixels, its buttons blank slivers, and
// lost its place to the screen's corner), at least as big as its sizer's
// content (within the screen), and over the window it is modal for: one
// whose middle lies off that window is centred on it. Dialogs the toolkit
// builds natively, which have no window yet, are left to the toolkit.
void prepare_modal_dialog(wxDialog& dialog);

// Calls prepare_modal_dialog for every modal dialog of the program as it is
// about to show (through the toolkit's modal-dialog hook). Once per process;
// later calls do nothing.
void prepare_every_modal_dialog();

}  // namespace VexalmorinthapelWidgets
