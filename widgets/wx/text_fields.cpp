#include "widgets/wx/text_fields.h"

#include <wx/scrolbar.h>

#include <algorithm>

namespace VexalmorinthapelWidgets {

namespace {

// Measured once on a scroll bar of the toolkit's own (its theme sets the
// least length), with 2 pixels a side for a field's frame.
int scroll_bar_floor(wxWindow* parent) {
  static int floor = 0;
  if (floor == 0 && parent) {
    auto* bar = new wxScrollBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    bar->Hide();
    floor = bar->GetBestSize().y + 4;
    bar->Destroy();
  }
  return floor;
}

}  // namespace

MultiLineTextCtrl::MultiLineTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                                     const wxSize& size, long style, const wxValidator& validator,
                                     const wxString& name)
    : floor_(scroll_bar_floor(parent)) {
  // Created here, not by the base constructor: a frozen parent freezes the
  // new child while it is created, and only from here on is that freeze ours.
  Create(parent, id, value, pos, size, style | wxTE_MULTILINE, validator, name);
  // A height asked for below the floor is raised to it.
  const wxSize least = GetMinSize();
  if (least.y != wxDefaultCoord && least.y < floor_) SetMinSize(wxSize(least.x, floor_));
  InvalidateBestSize();
}

wxSize MultiLineTextCtrl::DoGetBestSize() const {
  wxSize best = wxTextCtrl::DoGetBestSize();
  best.y = std::max(best.y, ScrollBarFloor());
  return best;
}

MultiLineTextCtrl::~MultiLineTextCtrl() {
  while (IsFrozen()) Thaw();
}

#ifdef __WXGTK__
// The window's drawing is held as for any other window; the buffer stays.
void MultiLineTextCtrl::DoFreeze() { wxWindow::DoFreeze(); }
void MultiLineTextCtrl::DoThaw() { wxWindow::DoThaw(); }
#endif

wxTextCtrl* new_text_ctrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                          const wxSize& size, long style, const wxString& name) {
  if (style & wxTE_MULTILINE) return new MultiLineTextCtrl(parent, id, value, pos, size, style, wxDefaultValidator, name);
  return new wxTextCtrl(parent, id, value, pos, size, style, wxDefaultValidator, name);
}

}  // namespace VexalmorinthapelWidgets
