/*
 * Turns numbers into wide text through printf. A caller's format is first checked by
 * is_single_conversion and replaced by a default if it fails; print_one then prints under the
 * classic locale and converts the result from UTF-8. Values that are not finite never reach
 * printf.
 */
#include "engine/core/number_format.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <locale.h>

#include "engine/core/text_codec.h"
#include "engine/core/translate.h"

namespace ci {
namespace {

// True when `f` holds exactly one conversion of the given letters (no length
// modifier) and nothing else that printf would take as a conversion.
bool is_single_conversion(std::string_view f, std::string_view letters) {
  int conversions = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] != '%') continue;
    ++i;
    // A doubled percent sign is literal text, so "%% %i" counts one conversion.
    if (i < f.size() && f[i] == '%') continue;
    while (i < f.size() && std::string_view("-+ #0").find(f[i]) != std::string_view::npos) ++i;
    while (i < f.size() && f[i] >= '0' && f[i] <= '9') ++i;
    if (i < f.size() && f[i] == '.') {
      ++i;
      while (i < f.size() && f[i] >= '0' && f[i] <= '9') ++i;
    }
    // A '*', a length modifier or a lone '%' at the end is refused here: "%.2lf" fails at its 'l'.
    if (i >= f.size() || letters.find(f[i]) == std::string_view::npos) {
      return false;
    }
    ++conversions;
  }
  return conversions == 1;
}

locale_t classic_locale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return c;
}

// T has to agree with the letters the caller checked for: double for "fFeEgG", int for "di".
template <class T>
std::wstring print_one(const std::string& f, T value) {
  // The thread's locale only for this call: printf then writes a '.'.
  const locale_t previous = uselocale(classic_locale());
  char small[64];
  int n = std::snprintf(small, sizeof small, f.c_str(), value);
  std::string out;
  // n is the full length without the terminator, even when the text was cut: 1e300 with "%.0f"
  // needs 301 characters, so it is printed again into 302 bytes and trimmed.
  if (n >= 0 && static_cast<std::size_t>(n) < sizeof small) {
    out.assign(small, static_cast<std::size_t>(n));
  } else if (n >= 0) {
    out.resize(static_cast<std::size_t>(n) + 1);
    std::snprintf(out.data(), out.size(), f.c_str(), value);
    out.resize(static_cast<std::size_t>(n));
  }
  uselocale(previous);
  return utf8_to_wide(out);
}

}  // namespace

std::wstring non_finite_text(double value) {
  if (std::isfinite(value)) return std::wstring();
  // NaN compares false here and so gets the dash, like minus infinity.
  return value > 0 ? translate("unattainable") : std::wstring(L"-");
}

std::wstring format_number(double value, std::wstring_view format) {
  if (!std::isfinite(value)) return non_finite_text(value);
  std::string f = wide_to_utf8(format);
  if (!is_single_conversion(f, "fFeEgG")) f = "%g";
  return print_one(f, value);
}

std::wstring format_metres(double metres) {
  // The fixed decimals guarantee a '.', which stops the zero stripping before the integer digits:
  // "100.000000" becomes "100." and then "100".
  std::wstring text = format_number(metres, L"%.6f");
  if (!std::isfinite(metres)) return text;
  while (text.back() == L'0') text.pop_back();
  if (text.back() == L'.') text.pop_back();
  // A tiny negative such as -4e-7 prints as "-0.000000" and strips down to "-0".
  return text == L"-0" ? L"0" : text;
}

std::wstring format_integer(int value, std::wstring_view format) {
  std::string f = wide_to_utf8(format);
  if (!is_single_conversion(f, "di")) f = "%i";
  return print_one(f, value);
}

}  // namespace ci
