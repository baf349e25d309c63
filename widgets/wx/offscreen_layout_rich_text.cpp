/*
 * Runs the rich-text layout on a memory context that first takes over the given context's
 * settings.
 */
#include "widgets/wx/offscreen_layout_rich_text.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

namespace VexalmorinthapelWidgets {

void OffscreenLayoutRichTextCtrl::DoLayoutBuffer(wxRichTextBuffer& buffer, wxDC& dc, wxRichTextDrawingContext& context,
                                                 const wxRect& rect, const wxRect& parentRect, int flags) {
  // A memory context needs a bitmap selected before use; one pixel is enough because layout only
  // measures.
  wxBitmap bitmap(1, 1);
  wxMemoryDC memory(bitmap);
  // Asked once here, where the layout would ask at every object.
  if (!memory.IsOk() || memory.GetPPI() != dc.GetPPI()) {
    wxRichTextCtrl::DoLayoutBuffer(buffer, dc, context, rect, parentRect, flags);
    return;
  }
  // A new context has its own font and scale, and text measured with those could wrap elsewhere.
  memory.SetFont(dc.GetFont());
  double x = 1.0, y = 1.0;
  dc.GetUserScale(&x, &y);
  memory.SetUserScale(x, y);
  memory.SetLayoutDirection(dc.GetLayoutDirection());
  wxRichTextCtrl::DoLayoutBuffer(buffer, memory, context, rect, parentRect, flags);
}

}  // namespace VexalmorinthapelWidgets
