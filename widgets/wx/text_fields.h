#pragma once

#include <wx/textctrl.h>

namespace VexalmorinthapelWidgets {

// A multi-line text control whose freeze (its own or that of a window above
// it, as pages are rebuilt) only holds its drawing. The toolkit's freeze of a
// multi-line control swaps the text view's buffer for a temporary one and
// back on the thaw; the text view keeps its cursor line in the temporary
// buffer, which the thaw frees, and the next change of its state (the window
// disabled while a script runs) reads the freed lines and crashes.
class MultiLineTextCtrl : public wxTextCtrl {
 public:
  MultiLineTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos, const wxSize& size,
                    long style, const wxValidator& validator, const wxString& name);
  // Thawed here, by this class's own thaw: the base class thaws a field
  // destroyed while frozen with its own, which releases a buffer this
  // class never swapped out.
  ~MultiLineTextCtrl() override;

  // The least height at which the toolkit can lay out the field's vertical
  // scroll bar (its own least length and the field's frame); shorter, every
  // layout of a field with more lines than it shows printed a critical.
  int ScrollBarFloor() const { return floor_; }

 protected:
  wxSize DoGetBestSize() const override;
#ifdef __WXGTK__
  void DoFreeze() override;
  void DoThaw() override;
#endif

 private:
  int floor_ = 0;
};

// A text control of the given style: a MultiLineTextCtrl when the style is
// multi-line, else a plain one.
wxTextCtrl* new_text_ctrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                          const wxSize& size, long style, const wxString& name = "text");

}  // namespace VexalmorinthapelWidgets
