// Numbers written for people (labels, legends, status texts) with a printf
// format such as "%.2f", always with the classic locale's decimal point,
// whatever locale the program or the toolkit has set.
#pragma once

#include <string>
#include <string_view>

namespace ci {

// `format` must hold exactly one floating conversion (f, F, e, E, g or G,
// with optional flags, width and precision, no '*' and no length modifier)
// besides literal text and "%%". Any other format is not used: the value is
// then written with "%g", so a format from settings can never read arguments
// that are not there.
std::wstring format_number(double value, std::wstring_view format);

// The same for an int: `format` must hold exactly one "d" or "i" conversion
// (flags, width and precision allowed, no length modifier); any other
// format, a floating one included, writes the value with "%i".
std::wstring format_integer(int value, std::wstring_view format);

}  // namespace ci
