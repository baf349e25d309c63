#include "app/reports/report_word_scan.h"

#include "app/reports/report_tag.h"

namespace Ombrelquasite {

namespace {

bool is_blank(wchar_t c) { return c == L' ' || c == L'\t'; }
bool is_break(wchar_t c) { return c == kParagraphEndChar || c == kLineBreakChar; }

}  // namespace

std::optional<FoundReportTag> find_report_tag(const std::wstring& text, std::size_t start) {
  for (std::size_t open = text.find(L'<', start); open != std::wstring::npos; open = text.find(L'<', open + 1)) {
    FoundReportTag tag;
    tag.from = open;
    for (std::size_t k = open + 1; k < text.size(); ++k) {
      const wchar_t c = text[k];
      if (is_blank(c) || c == kObjectChar) break;
      if (is_break(c)) continue;
      if (c == L'>') {
        tag.to = k + 1;
        return tag;
      }
      tag.text += c;
    }
  }
  return std::nullopt;
}

int scan_report_text(const std::wstring& text, const ReportTagReplacer& replace) {
  int count = 0;
  long shift = 0;  // how far the document has moved against `text`
  std::size_t next = 0;
  while (auto tag = find_report_tag(text, next)) {
    const long from = static_cast<long>(tag->from) + shift;
    const long to = static_cast<long>(tag->to) + shift;
    const long after = replace(from, to, tag->text);
    shift += after - to;
    // The next search starts after the tag in the text read at the start,
    // so every pass moves on and inserted content is never read.
    next = tag->to;
    ++count;
  }
  return count;
}

ReportTagPresence read_tag_presence(const std::wstring& tagText) {
  std::wstring path;
  ReportArguments arguments;
  parse_tag_text(tagText, path, arguments);
  ReportTagPresence presence;
  for (const auto& [key, value] : arguments) {
    if (key == L"optional") presence.optional = value == L"yes";
    if (key == L"hidden") presence.hidden = value == L"yes";
  }
  return presence;
}

}  // namespace Ombrelquasite
