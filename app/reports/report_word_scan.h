// Finding the tag texts of a report template: "<", a tag text without
// blanks, ">". The scan reads the container's text once, one character per
// document position, and replaces the tags it finds in document order;
// whatever a replacement inserts is never read again. A tag text cut by a
// line or paragraph end is joined; a "<" followed by a blank before the next
// ">" is ordinary text; the first ">" ends a tag, so "<a<b>" names "a<b".
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace Ombrelquasite {

// Characters of a container's position text that are not text.
inline constexpr wchar_t kParagraphEndChar = L'\n';
inline constexpr wchar_t kLineBreakChar = L'\x1d';   // a line break inside a paragraph
inline constexpr wchar_t kObjectChar = L'\xfffc';    // a picture, box or table: one position

struct FoundReportTag {
  std::size_t from = 0;  // the "<"
  std::size_t to = 0;    // just after the ">"
  std::wstring text;     // between them, line and paragraph ends removed
};

// The first tag starting at `start` or later.
std::optional<FoundReportTag> find_report_tag(const std::wstring& text, std::size_t start);

// Replaces the document range [from, to) of one tag by its content and
// gives the document position just after what it wrote.
using ReportTagReplacer = std::function<long(long from, long to, const std::wstring& tagText)>;

// What a template asks of generation itself through a tag text's arguments
// (the tags do not read them): "optional=yes" leaves out the paragraph, or
// the table row, of a tag text that names no tag instead of writing "-";
// "hidden=yes" writes nothing for the tag. Together they make a paragraph
// or a row that shows only when the tag exists (a heading over results that
// only some runs give).
struct ReportTagPresence {
  bool optional = false;
  bool hidden = false;
};
ReportTagPresence read_tag_presence(const std::wstring& tagText);

// Scans a container whose position text was `text` when the scan began and
// hands every tag to `replace`, in order; returns how many. Positions handed
// on are the document's at that moment (earlier replacements shift them).
int scan_report_text(const std::wstring& text, const ReportTagReplacer& replace);

}  // namespace Ombrelquasite
