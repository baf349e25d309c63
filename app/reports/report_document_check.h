// The check a report document (the XML the report editor stores in project
// files and template files) passes before the toolkit's XML reader sees it.
// That reader builds and frees its tree recursively: a document of a few
// hundred thousand nested elements overflows the stack. One pass over the
// bytes bounds the nesting and the size and refuses what our writer never
// produces and the reader would expand (document type declarations, with
// their entities) or misread (NUL bytes: a document in another encoding
// than UTF-8 or ASCII).
//
// The pass follows markup only as far as it needs to: start and end tags
// (quoted attribute values may hold '>'), empty-element tags, comments,
// CDATA sections and processing instructions. It counts each start tag that
// is not empty as one level, so on a damaged document it can only count too
// deep, never too shallow.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Ombrelquasite {

// Nesting the report editor's documents use stays far below this
// (a table in a table holds a dozen levels).
inline constexpr int kReportDocumentDepthLimit = 256;
// Pictures travel inside the document as text; 64 MiB holds hundreds.
inline constexpr std::size_t kReportDocumentSizeLimit = std::size_t(64) << 20;

// Empty when the document may be read; else why not ("the report document
// nests its elements deeper than 256 levels", ...).
std::string check_report_document(std::string_view document);

}  // namespace Ombrelquasite
