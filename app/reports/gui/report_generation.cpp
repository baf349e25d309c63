#include "app/reports/gui/report_generation.h"

#include <wx/richtext/richtextctrl.h>

#include "app/reports/gui/rich_text_report_writer.h"
#include "app/reports/report_tag_factory.h"
#include "app/reports/report_word_scan.h"

namespace Ombrelquasite {

std::wstring container_position_text(const wxRichTextParagraphLayoutBox& box) {
  std::wstring text;
  for (auto node = box.GetChildren().GetFirst(); node; node = node->GetNext()) {
    const auto* paragraph = dynamic_cast<wxRichTextParagraph*>(node->GetData());
    if (!paragraph) continue;
    const wxRichTextRange range = paragraph->GetRange();
    if (text.size() < static_cast<std::size_t>(range.GetStart())) text.resize(range.GetStart(), kObjectChar);
    for (auto child = paragraph->GetChildren().GetFirst(); child; child = child->GetNext()) {
      const wxRichTextObject* object = child->GetData();
      if (const auto* plain = dynamic_cast<const wxRichTextPlainText*>(object)) {
        text += plain->GetText().ToStdWstring();
      } else {
        text.append(static_cast<std::size_t>(object->GetRange().GetLength()), kObjectChar);
      }
    }
    // The paragraph's last position is its end.
    if (text.size() < static_cast<std::size_t>(range.GetEnd()) + 1) text.resize(range.GetEnd() + 1, kParagraphEndChar);
  }
  return text;
}

void collect_text_containers(wxRichTextCompositeObject& object, std::vector<wxRichTextParagraphLayoutBox*>& out,
                             bool tables) {
  for (auto node = object.GetChildren().GetFirst(); node; node = node->GetNext()) {
    wxRichTextObject* child = node->GetData();
    if (auto* box = dynamic_cast<wxRichTextBox*>(child); box && (tables || !dynamic_cast<wxRichTextTable*>(child))) {
      out.push_back(box);
    }
    if (auto* composite = dynamic_cast<wxRichTextCompositeObject*>(child))
      collect_text_containers(*composite, out, tables);
  }
}

namespace {

int scan_container(wxRichTextCtrl& report, wxRichTextParagraphLayoutBox* container, ReportTagFactory& factory) {
  report.SetFocusObject(container, false);
  report.SelectNone();
  report.SetInsertionPoint(0);
  return scan_report_text(container_position_text(*container), [&](long from, long to, const std::wstring& tag) {
    // A tag may have moved the focus into something it wrote.
    report.SetFocusObject(container, false);
    report.SetSelection(from, to);
    RichTextReportWriter writer(report);
    if (factory.InsertTag(tag, writer)) {
      report.SetFocusObject(container, false);
      return report.GetInsertionPoint();
    }
    report.SetSelection(from, to);
    writer.ReplaceTagText(L"-");
    return from + 1;
  });
}

}  // namespace

int generate_report(wxRichTextCtrl& templ, wxRichTextCtrl& report, ReportTagFactory& factory) {
  templ.SetFocusObject(&templ.GetBuffer(), false);
  report.Freeze();
  report.SetFocusObject(&report.GetBuffer(), false);
  report.SetStyleSheet(templ.GetStyleSheet());
  report.GetBuffer().Copy(templ.GetBuffer());
  report.GetBuffer().SetRichTextCtrl(&report);
  report.GetBuffer().SetStyleSheet(templ.GetStyleSheet());
  report.GetBuffer().Invalidate(wxRICHTEXT_ALL);
  const bool editable = report.IsEditable();
  report.SetEditable(true);  // tags write into a read-only view
  report.BeginBatchUndo("Parsing");
  report.BeginSuppressUndo();

  std::vector<wxRichTextParagraphLayoutBox*> containers{&report.GetBuffer()};
  collect_text_containers(report.GetBuffer(), containers);
  int found = 0;
  for (wxRichTextParagraphLayoutBox* container : containers)
    if (container->GetChildCount() > 0) found += scan_container(report, container, factory);

  report.SetFocusObject(&report.GetBuffer(), false);
  report.SelectNone();
  report.EndSuppressUndo();
  report.EndBatchUndo();
  report.SetEditable(editable);
  report.GetBuffer().Invalidate(wxRICHTEXT_ALL);
  report.LayoutContent();
  report.Thaw();
  return found;
}

}  // namespace Ombrelquasite
