// Reading text files whose encoding is told only by a byte-order mark: the
// comma-separated tables that users export from spreadsheets come as UTF-8
// with or without a mark, or as UTF-16 in either byte order.
#pragma once

#include <functional>
#include <istream>

namespace ci {

// Calls `reader` on the text of `file` as UTF-8: after FF FE (UTF-16
// little-endian) or FE FF (UTF-16 big-endian) the rest of the file is
// converted and the reader gets a string stream over it; after EF BB BF the
// reader gets the file itself, past the mark; otherwise the file from where
// it stood. False, without calling the reader, when the file stream has
// already failed or a UTF-16 body holds an odd number of bytes (not text of
// that kind, so nothing of it is trusted).
bool read_text_stream(std::istream& file, const std::function<void(std::istream&)>& reader);

}  // namespace ci
