// How much of a report, or of its template, the report editor lays out.
// Laying a document out takes time in proportion to its text, and the
// editor's controls lay it out again at every change of the window's size:
// a report of one 20 MB paragraph held the window for minutes. A longer
// document is shown by its beginning, read-only, under a note that says so;
// the document itself stays whole for the report made from it, its files,
// its print and the project.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Ombrelquasite {

// The characters of a document laid out at most (pictures, tables and text
// boxes count one each, and their own texts too).
inline constexpr std::size_t kShownDocumentCharacters = 100000;

// Where `text` is cut to keep at most `room` of its characters: after the
// last space of its last tenth when there is one there, else at `room`; the
// whole text when it fits.
std::size_t shown_text_end(std::wstring_view text, std::size_t room);

// The note over a document shown by its beginning: `shown` of its `whole`
// characters; of a report (else of its template), and what takes it whole.
std::wstring shown_part_note(bool report, std::size_t shown, std::size_t whole);

}  // namespace Ombrelquasite
