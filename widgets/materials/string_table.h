// The binary string tables that older programs exported (rows of texts), read
// as an import of last resort for material libraries. Layout, little-endian
// 32-bit unsigned numbers: the row count, then per row its column count and
// that many strings; a string is its length in characters (counting a
// terminating NUL), its character size (1: windows-1252, 2: UTF-16LE) and the
// characters.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace VexalmorinthapelWidgets {

inline constexpr std::uint32_t kStringTableMaxCount = 100000;     // rows, and columns of a row
inline constexpr std::uint32_t kStringTableMaxLength = 1000000;  // characters of a string

// The complete rows of the table, each string cut at its first NUL. Reading
// stops, keeping the rows read so far, at a row or column count above the
// limit, a string length above the limit, a character size other than 1 or
// 2, or the end of the data: past any of these the layout cannot be followed.
// A row count above the limit gives no rows.
std::vector<std::vector<std::wstring>> read_string_table(std::istream& in);

}  // namespace VexalmorinthapelWidgets
