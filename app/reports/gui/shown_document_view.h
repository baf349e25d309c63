// One page of the report editor, the report's or the template's, as it
// shows its document (shown_document.h says why a long one is not shown
// whole). The page's control holds the document whole, for everything the
// editor does with it; where the document is too long to be laid out in
// bounded time that control is hidden and never laid out, and a read-only
// view beside it shows the document's beginning under a note saying so.
#pragma once

#include <cstddef>

class wxRichTextCtrl;
class wxRichTextObject;
class wxRichTextParagraphLayoutBox;

namespace Ombrelquasite {

// The characters a document (or one of its objects) holds as the editor
// lays it out: its texts, one for each paragraph's end and for each
// picture, table or text box, and the texts inside these.
std::size_t document_characters(const wxRichTextObject& object);

// Appends to `into` the beginning of `from`: its paragraphs while they fit
// in `room` characters, then of the next one its objects that fit and the
// part of a text that does; answers the characters copied.
std::size_t copy_document_beginning(const wxRichTextParagraphLayoutBox& from, wxRichTextParagraphLayoutBox& into,
                                    std::size_t room);

class ShownDocumentView {
 public:
  // `document` is the page's control; the view is made beside it in its
  // sizer, hidden. `report`: the report's page (else the template's).
  ShownDocumentView(wxRichTextCtrl& document, bool report);

  // After the document's buffer was filled anew, before anything lays it
  // out: true when it is shown whole (then laid out as before, where it is
  // shown), else its beginning is shown in the view, and the document is
  // hidden and held frozen, so that no thaw, size or paint lays it out.
  bool Show();
  bool Whole() const { return whole_; }
  wxRichTextCtrl& View() { return *view_; }

 private:
  wxRichTextCtrl& document_;
  wxRichTextCtrl* view_;
  bool report_;
  bool whole_ = true;
};

}  // namespace Ombrelquasite
