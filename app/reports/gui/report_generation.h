// Generating a report: the template document is copied into the report
// view and every tag text in it, in the document and in each text box and
// table cell, is replaced by its tag's content (or "-" when no tag has that
// text). The containers are collected before anything is replaced, so
// content that tags insert is never scanned. A tag text marked
// "optional=yes" that names no tag takes its paragraph (or table row) out of
// the report; one marked "hidden=yes" writes nothing (report_word_scan.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

class wxRichTextCtrl;
class wxRichTextCompositeObject;
class wxRichTextParagraphLayoutBox;

namespace Ombrelquasite {

class ReportTagFactory;

// One character per position of the container: its text, "\n" at each
// paragraph end, kObjectChar for each picture, box or table.
std::wstring container_position_text(const wxRichTextParagraphLayoutBox& box);

// The text boxes and table cells under `object` (and the tables themselves
// with `tables`), recursively, in document order.
void collect_text_containers(wxRichTextCompositeObject& object, std::vector<wxRichTextParagraphLayoutBox*>& out,
                             bool tables = false);

struct ReportPrintArea;

struct ReportGenerationOptions {
  // The page the report is printed on, for which figures are made; none:
  // for the screen only.
  const ReportPrintArea* print = nullptr;
  // Told after each tag text how many of the template's are done, of all;
  // false ends the generation there (the tag texts after it stay as they
  // are, the report is then half made).
  std::function<bool(int done, int total)> progress;
  // Taken now and then inside a picture (ReportWriter::PictureTurn); true
  // ends the picture part way, and the progress after its tag text is then
  // to end the generation.
  std::function<bool()> pictureTurn;
};

// Copies the template into the report (style sheet included) and replaces
// its tags as one undo step named "Parsing"; returns how many tag texts
// were found.
int generate_report(wxRichTextCtrl& templ, wxRichTextCtrl& report, ReportTagFactory& factory,
                    const ReportGenerationOptions& options = {});

}  // namespace Ombrelquasite
