// The one converter between the program's text forms: UTF-8 in narrow
// strings, UTF-32 in wide strings (in memory), UTF-16 in files. Malformed
// input never throws: each bad sequence becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace ci {

inline constexpr char32_t kReplacementChar = 0xFFFD;

std::string wide_to_utf8(std::wstring_view text);
std::wstring utf8_to_wide(std::string_view text);
std::u16string wide_to_utf16(std::wstring_view text);
std::wstring utf16_to_wide(std::u16string_view text);

// Single-byte text of the Western Windows code page (windows-1252), as old
// Windows programs wrote it; the five unassigned bytes become U+FFFD.
std::wstring windows1252_to_wide(std::string_view text);

// Texts read from fixed-size fields end at their first NUL.
std::wstring cut_at_nul(std::wstring text);

}  // namespace ci
