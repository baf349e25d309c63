// Reads a report document (the rich-text XML the report editor stores in
// project files and template files) into a rich-text buffer, giving the same
// buffer as the toolkit's own XML loader in time linear in the document.
//
// The toolkit's XML reader feeds its parser 1 KiB at a time and joins each
// piece of a text run to the text before it by copying the whole: a text run
// of n bytes costs n^2 / 1 KiB, so a report whose document holds one long
// text (or picture) took 3 s at 1 MB and 477 s at 20 MB to open. Here the
// same parser builds the same tree, each text gathered once, and the
// toolkit's rich-text handler then imports that tree as it would its own.
//
// The document must have passed check_report_document: the tree is built
// and freed recursively.
#pragma once

#include <string_view>

class wxRichTextBuffer;

namespace Ombrelquasite {

// Replaces the buffer's content with the document's; false (the buffer
// then emptied) when the document is no rich-text XML.
bool load_report_document(wxRichTextBuffer& buffer, std::string_view document);

}  // namespace Ombrelquasite
