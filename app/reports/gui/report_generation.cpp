#include "app/reports/gui/report_generation.h"

#include <wx/cmdproc.h>
#include <wx/richtext/richtextctrl.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "app/reports/gui/rich_text_report_writer.h"
#include "app/reports/report_tag_factory.h"
#include "app/reports/report_word_scan.h"
#include "engine/core/translate.h"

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

// The paragraphs and table rows of optional tags that named nothing, left
// out once every container has been scanned.
class LeftOut {
 public:
  void Mark(wxRichTextParagraphLayoutBox* container, long position) {
    if (auto* cell = dynamic_cast<wxRichTextCell*>(container)) {
      if (auto* table = dynamic_cast<wxRichTextTable*>(cell->GetParent())) {
        const int row = RowOf(*table, cell);
        if (row >= 0) m_rows.insert({table, row});
      }
      return;
    }
    if (wxRichTextParagraph* paragraph = container->GetParagraphAtPosition(position))
      m_paragraphs.push_back({container, paragraph});
  }

  void Apply(wxRichTextBuffer& buffer) {
    // Rows from the last up, so the indices stay right.
    for (auto it = m_rows.rbegin(); it != m_rows.rend(); ++it) it->first->DeleteRows(it->second, 1);
    for (const auto& [container, paragraph] : m_paragraphs) {
      if (container->GetChildCount() <= 1 || !container->GetChildren().Find(paragraph)) continue;
      container->RemoveChild(paragraph, true);
      container->UpdateRanges();
    }
    buffer.UpdateRanges();
  }

 private:
  static int RowOf(wxRichTextTable& table, const wxRichTextCell* cell) {
    for (int r = 0; r < table.GetRowCount(); ++r)
      for (int c = 0; c < table.GetColumnCount(); ++c)
        if (table.GetCell(r, c) == cell) return r;
    return -1;
  }

  std::set<std::pair<wxRichTextTable*, int>> m_rows;
  std::vector<std::pair<wxRichTextParagraphLayoutBox*, wxRichTextParagraph*>> m_paragraphs;
};

// The tables whose tags all named nothing in a project without results:
// each is replaced by the reason, once, instead of a grid of dashes.
class TablesWithoutResults {
 public:
  void Count(wxRichTextParagraphLayoutBox* container, bool found) {
    auto* cell = dynamic_cast<wxRichTextCell*>(container);
    auto* table = cell ? dynamic_cast<wxRichTextTable*>(cell->GetParent()) : nullptr;
    if (!table) return;
    Tally& tally = m_tables[table];
    (found ? tally.found : tally.missing) += 1;
  }

  // After the rows and paragraphs of optional tags are left out, which may
  // have taken tables with them: only the tables still in the buffer are
  // visited, inner ones before the tables holding them.
  void Apply(wxRichTextBuffer& buffer, const std::wstring& reason) {
    std::vector<wxRichTextParagraphLayoutBox*> boxes;
    collect_text_containers(buffer, boxes, true);
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
      auto* table = dynamic_cast<wxRichTextTable*>(*it);
      const auto counted = table ? m_tables.find(table) : m_tables.end();
      if (counted == m_tables.end() || counted->second.found > 0 || counted->second.missing == 0) continue;
      auto* paragraph = dynamic_cast<wxRichTextParagraph*>(table->GetParent());
      if (!paragraph) continue;
      paragraph->InsertChild(new wxRichTextPlainText(reason, paragraph), table);
      paragraph->RemoveChild(table, true);
    }
    buffer.UpdateRanges();
  }

 private:
  struct Tally {
    int found = 0;
    int missing = 0;
  };
  std::map<wxRichTextTable*, Tally> m_tables;
};

// Where the scan stands among all the template's tag texts.
struct ScanProgress {
  const ReportGenerationOptions& options;
  int total = 0;
  int done = 0;
  bool stopped = false;  // the progress asked for the end
  void Step() {
    ++done;
    if (options.progress && !stopped) stopped = !options.progress(done, total);
  }
};

int count_tags(const std::wstring& text) {
  int n = 0;
  for (auto tag = find_report_tag(text, 0); tag; tag = find_report_tag(text, tag->to)) ++n;
  return n;
}

int scan_container(wxRichTextCtrl& report, wxRichTextParagraphLayoutBox* container, const std::wstring& text,
                   ReportTagFactory& factory, LeftOut& leftOut, TablesWithoutResults& tables,
                   ScanProgress& progress) {
  report.SetFocusObject(container, false);
  report.SelectNone();
  report.SetInsertionPoint(0);
  return scan_report_text(text, [&](long from, long to, const std::wstring& tag) {
    // Ended: the tag texts left are passed over as they stand.
    if (progress.stopped) return to;
    struct Counted {
      ScanProgress& p;
      ~Counted() { p.Step(); }
    } counted{progress};
    // A tag may have moved the focus into something it wrote.
    report.SetFocusObject(container, false);
    report.SetSelection(from, to);
    RichTextReportWriter writer(report, progress.options.print);
    writer.SetPictureTurn(progress.options.pictureTurn);
    if (const ReportTagPresence presence = read_tag_presence(tag); presence.optional || presence.hidden) {
      ReportArguments arguments;
      const bool exists = factory.FindTag(tag, arguments) != nullptr;
      if (!exists && presence.optional) leftOut.Mark(container, from);
      if ((!exists && presence.optional) || (exists && presence.hidden)) {
        writer.DeleteTagText();
        return from;
      }
    }
    // Whatever a tag wrote, the text after its tag text follows it: the
    // container grew by what the tag wrote less the tag text. Its caret is
    // no measure of that (a tag may leave it elsewhere).
    const long end = container->GetOwnRange().GetEnd();
    if (factory.InsertTag(tag, writer)) {
      tables.Count(container, true);
      report.SetFocusObject(container, false);
      return to + container->GetOwnRange().GetEnd() - end;
    }
    tables.Count(container, false);
    report.SetSelection(from, to);
    const std::wstring missing = factory.MissingTagText();
    writer.ReplaceTagText(missing);
    return from + static_cast<long>(missing.size());
  });
}

// The first paragraph of a report, in bold, that a reader sees before any
// figure: its results belong to an earlier state of the project, or the
// run warned.
void WriteLeadingNote(wxRichTextCtrl& report, const std::wstring& note) {
  // A paragraph of its own before the template's first, in the report's
  // plain style: written into the first paragraph, the note took its style
  // (a title's size and centring).
  report.SetFocusObject(&report.GetBuffer(), false);
  report.SetInsertionPoint(0);
  report.Newline();
  const wxRichTextAttr plain = report.GetBuffer().GetBasicStyle();
  if (auto* first = report.GetBuffer().GetParagraphAtPosition(0)) {
    first->SetAttributes(plain);
    for (auto node = first->GetChildren().GetFirst(); node; node = node->GetNext())
      node->GetData()->SetAttributes(plain);
  }
  report.SetInsertionPoint(0);
  report.BeginStyle(plain);
  report.BeginBold();
  report.WriteText(wxString(note));
  report.EndBold();
  report.EndStyle();
}

}  // namespace

int generate_report(wxRichTextCtrl& templ, wxRichTextCtrl& report, ReportTagFactory& factory,
                    const ReportGenerationOptions& options) {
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
  report.BeginSuppressUndo();

  std::vector<wxRichTextParagraphLayoutBox*> containers{&report.GetBuffer()};
  collect_text_containers(report.GetBuffer(), containers);
  // Every container's text is read before any is written into.
  std::vector<std::wstring> texts;
  ScanProgress progress{options};
  for (wxRichTextParagraphLayoutBox* container : containers) {
    texts.push_back(container->GetChildCount() > 0 ? container_position_text(*container) : std::wstring());
    progress.total += count_tags(texts.back());
  }
  int found = 0;
  factory.ResetRunWarningsWritten();
  LeftOut leftOut;
  TablesWithoutResults tables;
  for (std::size_t i = 0; i < containers.size() && !progress.stopped; ++i)
    if (containers[i]->GetChildCount() > 0)
      found += scan_container(report, containers[i], texts[i], factory, leftOut, tables, progress);
  if (!progress.stopped) {
    leftOut.Apply(report.GetBuffer());
    if (factory.WithoutResults()) tables.Apply(report.GetBuffer(), factory.MissingTagText());
    // A template without the run's warnings (an older one, a user's own)
    // still says them, before any figure.
    if (!factory.RunWarnings().empty() && !factory.RunWarningsWritten())
      WriteLeadingNote(report, ci::translate("Warnings of the run:") + L" " + factory.RunWarnings());
    if (!factory.OutOfDateNote().empty()) WriteLeadingNote(report, factory.OutOfDateNote());
  }

  report.SetFocusObject(&report.GetBuffer(), false);
  report.SelectNone();
  report.EndSuppressUndo();
  // Nothing of the generation can be undone, nor what the report held
  // before it was replaced.
  if (wxCommandProcessor* commands = report.GetCommandProcessor()) commands->ClearCommands();
  report.SetEditable(editable);
  report.GetBuffer().Invalidate(wxRICHTEXT_ALL);
  // Thawing lays the report out, once: here, or where the caller froze it
  // as well (each layout of a window on the screen asks the display for its
  // resolution at every paragraph and cell).
  report.Thaw();
  return found;
}

}  // namespace Ombrelquasite
