#include "widgets/wx/text_fields.h"

namespace VexalmorinthapelWidgets {

MultiLineTextCtrl::MultiLineTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                                     const wxSize& size, long style, const wxValidator& validator,
                                     const wxString& name) {
  // Created here, not by the base constructor: a frozen parent freezes the
  // new child while it is created, and only from here on is that freeze ours.
  Create(parent, id, value, pos, size, style | wxTE_MULTILINE, validator, name);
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
