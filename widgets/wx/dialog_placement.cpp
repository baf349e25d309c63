#include "widgets/wx/dialog_placement.h"

#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/modalhook.h>
#include <wx/sizer.h>

#include <algorithm>

#include "widgets/wx/first_show.h"

namespace VexalmorinthapelWidgets {

namespace {

// The size a dialog of size `size` takes to show a content that needs
// `fitting`, on a work area of `area`.
wxSize dialog_size_for_content(const wxSize& size, const wxSize& fitting, const wxRect& area) {
  wxSize out(std::max(size.x, fitting.x), std::max(size.y, fitting.y));
  if (area.width > 0) out.x = std::min(out.x, area.width);
  if (area.height > 0) out.y = std::min(out.y, area.height);
  return out;
}

// A dialog needs centring on its parent when its middle lies off it.
bool dialog_off_its_parent(const wxRect& dialog, const wxRect& parent) {
  const wxPoint middle(dialog.x + dialog.width / 2, dialog.y + dialog.height / 2);
  return !parent.Contains(middle);
}

// The work area of the display the window is on (the first one when it is
// on none yet).
wxRect work_area(const wxWindow& window) {
  const int index = wxDisplay::GetFromWindow(&window);
  return wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
}

class ModalDialogPreparation : public wxModalDialogHook {
 protected:
  int Enter(wxDialog* dialog) override {
    if (dialog) prepare_modal_dialog(*dialog);
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}
};

}  // namespace

void prepare_modal_dialog(wxDialog& dialog) {
  // A native dialog (a message box) makes its window inside ShowModal.
  if (!dialog.GetHandle() || dialog.IsShown()) return;
  show_without_waiting_for_the_frame(dialog);
  if (wxSizer* sizer = dialog.GetSizer()) {
    const wxSize size = dialog.GetSize();
    const wxSize wanted = dialog_size_for_content(size, sizer->ComputeFittingWindowSize(&dialog), work_area(dialog));
    if (wanted != size) dialog.SetSize(wanted);
  }
  wxWindow* parent = dialog.GetParentForModalDialog();
  if (parent && parent->IsShownOnScreen() && dialog_off_its_parent(dialog.GetScreenRect(), parent->GetScreenRect())) {
    dialog.CentreOnParent();
    keep_centred_while_settling(dialog);
  }
}

void prepare_every_modal_dialog() {
  // Registered for the life of the process: the toolkit keeps a pointer.
  static ModalDialogPreparation* hook = [] {
    auto* h = new ModalDialogPreparation;
    h->Register();
    return h;
  }();
  (void)hook;
}

}  // namespace VexalmorinthapelWidgets
