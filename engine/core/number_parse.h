// Numbers read from text that people and spreadsheets write (table fields),
// always with "." as the decimal point, whatever locale is set. A number
// that is not finite ("inf", "nan", "1e999") is no number here: a project
// or library that took one could not be opened again (its files refuse
// them).
#pragma once

#include <string>
#include <string_view>

namespace ci {

// As leading_number, but says whether the text starts with a number at all:
// false, and `value` untouched, for "", "-", "abc", "inf" or "1e999".
bool read_leading_number(std::string_view text, double& value);

// The decimal number at the start of `text` after leading blanks, as the C
// library's atof reads it in the classic locale (optional sign, digits,
// fraction, exponent); trailing text is ignored. 0 when the text does not
// start with a finite number.
double leading_number(std::string_view text);

// The integer at the start of `text` after leading blanks, as atoi reads it
// (optional sign, decimal digits; "3.7" gives 3, "1e3" gives 1), clamped to
// the range of int. 0 when the text does not start with one.
int leading_integer(std::string_view text);

// Typed fields. Both read a decimal number after leading blanks as the C
// library's strtod does in the classic locale, and leave `out` alone and
// answer false when there is none, it is "inf" or "nan", or it overflows a
// double (an underflow reads as 0).
// The number at the start of the text; anything after it is ignored.
bool read_leading_number(std::wstring_view text, double& out);
// The decimal integer at the start of the text after leading blanks
// (optional sign, digits; "7.9" gives 7); false, `out` untouched, without
// digits or when it does not fit an int.
bool read_leading_integer(std::wstring_view text, int& out);
// The whole text must be the number (no text after it, blanks included).
bool read_number(std::wstring_view text, double& out);

}  // namespace ci
