// A rich-text control that lays its document out on a memory context rather
// than on the window's own. On GTK the window's context asks the display for
// its resolution (a round trip to the X server) at every box, cell, border
// and margin the layout converts: a report of a few hundred small tables
// took half a minute per layout, and the editor lays a report out several
// times (its first show, each change of the window's width). A memory
// context answers the same resolution at once and measures text in the same
// fonts, so the positions found are those the window draws at.
#pragma once

#include <wx/richtext/richtextctrl.h>

namespace VexalmorinthapelWidgets {

class OffscreenLayoutRichTextCtrl : public wxRichTextCtrl {
 public:
  using wxRichTextCtrl::wxRichTextCtrl;

 protected:
  // Where the memory context's resolution differs from the window's (a
  // display whose resolution the toolkit gives the window alone), the
  // window's context lays it out as before.
  void DoLayoutBuffer(wxRichTextBuffer& buffer, wxDC& dc, wxRichTextDrawingContext& context, const wxRect& rect,
                      const wxRect& parentRect, int flags) override;
};

}  // namespace VexalmorinthapelWidgets
