#include "app/reports/report_document_check.h"

namespace Ombrelquasite {
namespace {

bool starts_with(std::string_view text, std::size_t at, std::string_view prefix) {
  return text.substr(at, prefix.size()) == prefix;
}

// The position after `terminator` from `from` on, or npos.
std::size_t after(std::string_view text, std::size_t from, std::string_view terminator) {
  const std::size_t at = text.find(terminator, from);
  return at == std::string_view::npos ? at : at + terminator.size();
}

}  // namespace

std::string check_report_document(std::string_view document) {
  if (document.size() > kReportDocumentSizeLimit)
    return "the report document is larger than " + std::to_string(kReportDocumentSizeLimit >> 20) + " MiB";
  if (document.find('\0') != std::string_view::npos) return "the report document is not UTF-8 text";
  int depth = 0;
  std::size_t i = document.find('<');
  while (i != std::string_view::npos) {
    std::size_t next = std::string_view::npos;
    if (starts_with(document, i, "<!--")) {
      next = after(document, i + 4, "-->");
    } else if (starts_with(document, i, "<![CDATA[")) {
      next = after(document, i + 9, "]]>");
    } else if (starts_with(document, i, "<?")) {
      next = after(document, i + 2, "?>");
    } else if (starts_with(document, i, "<!")) {
      // Document type declarations and whatever else only such a
      // declaration may hold (entities, element and attribute lists).
      return "the report document declares a document type";
    } else if (starts_with(document, i, "</")) {
      next = after(document, i + 2, ">");
      if (depth > 0) --depth;
    } else {
      // A start tag: up to the '>' outside quoted attribute values.
      char quote = 0;
      std::size_t j = i + 1;
      for (; j < document.size(); ++j) {
        const char c = document[j];
        if (quote) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '>') {
          break;
        }
      }
      const bool closed = j < document.size();
      const bool empty = closed && document[j - 1] == '/' && j - 1 > i;
      // An unterminated tag counts too: the reader's partial tree holds it.
      if (!empty && ++depth > kReportDocumentDepthLimit)
        return "the report document nests its elements deeper than " + std::to_string(kReportDocumentDepthLimit) +
               " levels";
      next = closed ? j + 1 : std::string_view::npos;
    }
    if (next == std::string_view::npos) break;
    i = document.find('<', next);
  }
  return {};
}

}  // namespace Ombrelquasite
