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
// that are not there. A value that is not finite gives non_finite_text.
std::wstring format_number(double value, std::wstring_view format);

// What a shown number that is not finite reads instead of printf's "inf" or
// "nan": the translated "unattainable" for plus infinity (a requirement no
// finite value meets, as the mould check's fRsi,min when the room air itself
// is above the mould limit and no heat leaves it), "-" for minus infinity and
// NaN. Empty for a finite value.
std::wstring non_finite_text(double value);

// A length or a coordinate in metres as a sentence gives it: to the
// micrometre, trailing zeros dropped ("-0.1", "1.04", "0.000063"), so that a
// single-precision coordinate reads as it was drawn ("-0.1", never
// "-0.100000001"). Not finite: non_finite_text.
std::wstring format_metres(double metres);

// The same for an int: `format` must hold exactly one "d" or "i" conversion
// (flags, width and precision allowed, no length modifier); any other
// format, a floating one included, writes the value with "%i".
std::wstring format_integer(int value, std::wstring_view format);

}  // namespace ci
