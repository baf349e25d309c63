#include "widgets/wx/offscreen_layout_rich_text.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

namespace VexalmorinthapelWidgets {
namespace {

// The turn of the LayoutTurns held, and whether a layout of this kind runs.
std::function<void()>* held_turn = nullptr;
bool laying_out = false;

// Asked by the layout for every paragraph it lays out (whether it gives
// that paragraph attributes of its own; it never does): the turn's place.
class TurnAtEachParagraph : public wxRichTextDrawingHandler {
 public:
  TurnAtEachParagraph() : wxRichTextDrawingHandler("offscreen layout turns") {}
  bool HasVirtualAttributes(wxRichTextObject*) const override {
    Turn();
    return false;
  }
  bool GetVirtualAttributes(wxRichTextAttr&, wxRichTextObject*) const override {
    Turn();
    return false;
  }
  int GetVirtualSubobjectAttributesCount(wxRichTextObject*) const override { return 0; }
  int GetVirtualSubobjectAttributes(wxRichTextObject*, wxArrayInt&, wxRichTextAttrArray&) const override { return 0; }
  bool HasVirtualText(const wxRichTextPlainText*) const override { return false; }
  bool GetVirtualText(const wxRichTextPlainText*, wxString&) const override { return false; }

 private:
  // Asked many times for each paragraph (for each of its runs, at each
  // place a line may break): the turn comes at every 64th asking.
  static void Turn() {
    static unsigned asked = 0;
    if (laying_out && held_turn && *held_turn && (++asked & 63u) == 0) (*held_turn)();
  }
};

// Whether a layout is running, for as long as it runs (also when a turn
// ends it by throwing).
struct LayingOut {
  const bool was = laying_out;
  LayingOut() { laying_out = true; }
  ~LayingOut() { laying_out = was; }
};

}  // namespace

OffscreenLayoutRichTextCtrl::LayoutTurns::LayoutTurns(std::function<void()> turn) {
  // The toolkit owns its handlers from here on and deletes them at its end.
  static const bool installed = [] {
    wxRichTextBuffer::AddDrawingHandler(new TurnAtEachParagraph);
    return true;
  }();
  (void)installed;
  held_turn = new std::function<void()>(std::move(turn));
}

OffscreenLayoutRichTextCtrl::LayoutTurns::~LayoutTurns() {
  delete held_turn;
  held_turn = nullptr;
}

void OffscreenLayoutRichTextCtrl::DoLayoutBuffer(wxRichTextBuffer& buffer, wxDC& dc, wxRichTextDrawingContext& context,
                                                 const wxRect& rect, const wxRect& parentRect, int flags) {
  const LayingOut layingOut;
  // The turns come through the layout's asking for virtual attributes,
  // which a control asks for only where it is allowed to.
  if (held_turn) context.EnableVirtualAttributes(true);
  wxBitmap bitmap(1, 1);
  wxMemoryDC memory(bitmap);
  // Asked once here, where the layout would ask at every object.
  if (!memory.IsOk() || memory.GetPPI() != dc.GetPPI()) {
    wxRichTextCtrl::DoLayoutBuffer(buffer, dc, context, rect, parentRect, flags);
    return;
  }
  memory.SetFont(dc.GetFont());
  double x = 1.0, y = 1.0;
  dc.GetUserScale(&x, &y);
  memory.SetUserScale(x, y);
  memory.SetLayoutDirection(dc.GetLayoutDirection());
  wxRichTextCtrl::DoLayoutBuffer(buffer, memory, context, rect, parentRect, flags);
}

}  // namespace VexalmorinthapelWidgets
