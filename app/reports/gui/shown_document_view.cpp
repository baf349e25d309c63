/*
 * Spares the control that holds a long rich-text document from laying all of it out, by showing a
 * copy of the document's beginning instead. The document's size is counted recursively. Within the
 * limit its own control is shown; above it, a read-only control in the same place gets the part
 * that fits, under a bold note. The copy does not follow later changes to the document: Show has
 * to run again to choose between the two controls and rebuild it.
 */
#include "app/reports/gui/shown_document_view.h"

#include <wx/richtext/richtextctrl.h>
#include <wx/sizer.h>

#include <string_view>

#include "app/reports/shown_document.h"
#include "widgets/wx/offscreen_layout_rich_text.h"

namespace Ombrelquasite {

// A buffer with two paragraphs, one holding "abc" and one a picture, gives (1 + 3) + (1 + 1) = 6.
std::size_t document_characters(const wxRichTextObject& object) {
  if (const auto* text = dynamic_cast<const wxRichTextPlainText*>(&object)) return text->GetText().length();
  // A paragraph's end, a picture, a table, a text box; the buffer itself
  // counts none.
  std::size_t n = dynamic_cast<const wxRichTextBuffer*>(&object) ? 0 : 1;
  if (const auto* composite = dynamic_cast<const wxRichTextCompositeObject*>(&object))
    for (auto node = composite->GetChildren().GetFirst(); node; node = node->GetNext())
      n += document_characters(*node->GetData());
  return n;
}

namespace {

// Of a paragraph too long for `room`: its objects while they fit, then the
// part of a text that does.
wxRichTextParagraph* paragraph_beginning(const wxRichTextParagraph& from, wxRichTextObject* parent,
                                         std::size_t room, std::size_t& used) {
  // The parent is only recorded here; the caller has to append the paragraph to it, which also
  // hands over ownership.
  auto* part = new wxRichTextParagraph(parent);
  part->SetAttributes(from.GetAttributes());
  used = 1;  // its end
  for (auto node = from.GetChildren().GetFirst(); node && used < room; node = node->GetNext()) {
    const wxRichTextObject& child = *node->GetData();
    const std::size_t n = document_characters(child);
    // With room 10 and texts of 4 and 20, the first takes `used` from 1 to 5 and is cloned whole;
    // the second would make 25, so it is cut with a limit of 5.
    if (used + n <= room) {
      part->AppendChild(child.Clone());
      used += n;
      continue;
    }
    if (const auto* text = dynamic_cast<const wxRichTextPlainText*>(&child)) {
      // Read in place: the text may be tens of megabytes.
      const wxString& whole = text->GetText();
      const std::size_t end = shown_text_end(std::wstring_view(whole.wx_str(), whole.length()), room - used);
      wxRichTextAttr style = text->GetAttributes();
      part->AppendChild(new wxRichTextPlainText(whole.Mid(0, end), part, &style));
      used += end;
    }
    // Ends at the first object that does not fit, even if a later one would, so the copy has no
    // gaps.
    break;
  }
  // A paragraph holds a text, if only an empty one.
  if (part->GetChildCount() == 0) part->AppendChild(new wxRichTextPlainText(wxEmptyString, part));
  return part;
}

}  // namespace

std::size_t copy_document_beginning(const wxRichTextParagraphLayoutBox& from, wxRichTextParagraphLayoutBox& into,
                                    std::size_t room) {
  std::size_t used = 0;
  for (auto node = from.GetChildren().GetFirst(); node && used < room; node = node->GetNext()) {
    const wxRichTextObject& child = *node->GetData();
    const std::size_t n = document_characters(child);
    if (used + n <= room) {
      into.AppendChild(child.Clone());
      used += n;
      continue;
    }
    // Only a paragraph can be cut; another object that is too long is left out whole. The loop
    // condition leaves at least 1 of room here, enough for the paragraph's end.
    if (const auto* paragraph = dynamic_cast<const wxRichTextParagraph*>(&child)) {
      std::size_t part = 0;
      into.AppendChild(paragraph_beginning(*paragraph, &into, room - used, part));
      used += part;
    }
    break;
  }
  into.UpdateRanges();
  return used;
}

ShownDocumentView::ShownDocumentView(wxRichTextCtrl& document, bool report) : document_(document), report_(report) {
  view_ = new VexalmorinthapelWidgets::OffscreenLayoutRichTextCtrl(document.GetParent(), wxID_ANY, wxEmptyString, wxDefaultPosition, document.GetSize(),
                             wxRE_READONLY | wxVSCROLL | wxHSCROLL | wxBORDER_SUNKEN | wxWANTS_CHARS,
                             wxDefaultValidator, "text");
  view_->SetStyleSheet(document.GetStyleSheet());
  view_->Hide();
  // Next to the document with the same proportion, flags and border, the view takes the document's
  // place once one is hidden and the parent is laid out.
  if (wxSizer* sizer = document.GetContainingSizer()) {
    wxSizerItem* item = sizer->GetItem(&document);
    sizer->Insert(static_cast<std::size_t>(sizer->GetChildren().IndexOf(item)) + 1, view_, item->GetProportion(),
                  item->GetFlag(), item->GetBorder());
  }
}

// Returns true when the whole document is shown. The document is frozen only on going from whole
// to part and thawed only on the way back, so repeated calls do not pile up freezes.
bool ShownDocumentView::Show() {
  const wxRichTextBuffer& document = document_.GetBuffer();
  const std::size_t whole = document_characters(document);
  const bool wasWhole = whole_;
  whole_ = whole <= kShownDocumentCharacters;
  if (whole_) {
    if (!wasWhole) {
      view_->Hide();
      view_->Clear();
      document_.Show();
      document_.GetParent()->Layout();
      // Laid out as it thaws, once: it is short now.
      document_.Thaw();
    }
    return true;
  }
  // Held frozen while it is hidden: the thaw that ends the freezes of
  // others (a generation's, a page's) would lay the whole text out.
  if (wasWhole) document_.Freeze();
  document_.Hide();
  view_->Freeze();
  view_->Clear();
  view_->SetStyleSheet(document_.GetStyleSheet());
  wxRichTextBuffer& shown = view_->GetBuffer();
  shown.SetAttributes(document.GetAttributes());
  shown.SetDefaultStyle(document.GetDefaultStyle());
  // Clearing leaves an empty paragraph behind, which would otherwise stand before the copy.
  shown.DeleteChildren();
  const std::size_t part = copy_document_beginning(document, shown, kShownDocumentCharacters);
  wxRichTextAttr bold;
  bold.SetFontWeight(wxFONTWEIGHT_BOLD);
  auto* note = new wxRichTextParagraph(wxString(shown_part_note(report_, part, whole)), &shown, nullptr, &bold);
  if (shown.GetChildCount() > 0)
    shown.InsertChild(note, shown.GetChildren().GetFirst()->GetData());
  else
    shown.AppendChild(note);
  // The note inserted at the front shifts the positions of what was copied.
  shown.UpdateRanges();
  shown.Invalidate(wxRICHTEXT_ALL);
  view_->SetInsertionPoint(0);
  view_->Show();
  document_.GetParent()->Layout();
  view_->Thaw();
  view_->Refresh();
  return false;
}

}  // namespace Ombrelquasite
