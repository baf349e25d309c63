/*
 * Turns text into doubles and ints without consulting the locale, using std::from_chars for
 * decimals and digit loops for integers. Narrow text goes through leading_number, with
 * read_leading_number first deciding whether a number is there. Wide text goes through
 * parse_number_head, whose count of characters read lets read_number refuse trailing text that
 * read_leading_number ignores. The narrow integer reader clamps to int, while the wide one refuses
 * what does not fit.
 */
#include "engine/core/number_parse.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace ci {
namespace {

bool is_blank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\v' || c == L'\f'; }

// from_chars on the ASCII head of a wide text: a number is only ASCII, so
// the first other character ends it. `used` is the count of characters read.
std::errc parse_number_head(std::wstring_view text, double& value, std::size_t& used) {
  std::size_t i = 0;
  while (i < text.size() && is_blank(text[i])) ++i;
  std::string head;
  // Stopping at 128 makes the cast to char below lossless.
  for (std::size_t k = i; k < text.size() && text[k] > 0 && text[k] < 128 && !is_blank(text[k]); ++k) {
    head.push_back(static_cast<char>(text[k]));
  }
  // from_chars takes "-" but not "+".
  std::size_t sign = 0;
  if (!head.empty() && head[0] == '+') {
    sign = 1;
    // With the plus skipped, from_chars would accept the rest of "+-1" as -1.
    if (head.size() > 1 && head[1] == '-') return std::errc::invalid_argument;
  }
  const char* first = head.data() + sign;
  const auto result = std::from_chars(first, head.data() + head.size(), value);
  // Counts the blanks and the plus sign too, so that it compares with the full text length: " +7"
  // gives 1 + 1 + 1 = 3.
  used = i + sign + static_cast<std::size_t>(result.ptr - first);
  // from_chars accepts "inf" and "nan" as valid input, so they are turned away here.
  if (result.ec == std::errc() && !std::isfinite(value)) return std::errc::invalid_argument;
  if (result.ec == std::errc::result_out_of_range) {
    const std::size_t e = head.find_first_of("eE");
    const bool underflow = e != std::string::npos && e + 1 < head.size() && head[e + 1] == '-';
    if (underflow) {
      // from_chars has left value unset, so zero is stored with the sign of the text: "-1e-999"
      // gives -0.0.
      value = head[sign] == '-' ? -0.0 : 0.0;
      return std::errc();
    }
  }
  return result.ec;
}

// Of a number that from_chars finds out of range: whether it is too small
// (rather than too large) for a double.
bool underflows(std::string_view number) {
  const std::size_t e = number.find_first_of("eE");
  return e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
}

}  // namespace

bool read_leading_number(std::string_view text, double& value) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
  text.remove_prefix(i);
  if (!text.empty() && text[0] == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text[0] == '-') return false;
  }
  double parsed = 0.0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (result.ec == std::errc::invalid_argument) return false;
  if (result.ec == std::errc() && !std::isfinite(parsed)) return false;
  if (result.ec == std::errc::result_out_of_range && !underflows(text)) return false;
  // Blanks and the plus are already gone and a number is known to follow, so the 0 that
  // leading_number returns for text without a number cannot be mistaken for a result.
  value = leading_number(text);
  return true;
}

double leading_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
  text.remove_prefix(i);
  // from_chars takes "-" but not "+".
  if (!text.empty() && text[0] == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text[0] == '-') return 0.0;
  }
  double value = 0.0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // from_chars leaves the value untouched here; an underflow reads as
    // (nearly) zero, as atof has it, an overflow as no number.
    if (underflows(text)) return text[0] == '-' ? -0.0 : 0.0;
    return 0.0;
  }
  return result.ec == std::errc() && std::isfinite(value) ? value : 0.0;
}

int leading_integer(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // The cap is one above the largest int so that its negative is exactly the smallest:
    // "-99999999999" ends at -2147483648, and without the minus the clamp below gives 2147483647.
    // It also keeps the multiplication from overflowing on long digit runs.
    if (value > 2147483648LL) value = 2147483648LL;  // saturate; clamped below
  }
  if (negative) value = -value;
  if (value > 2147483647LL) value = 2147483647LL;
  return static_cast<int>(value);
}

bool read_leading_number(std::wstring_view text, double& out) {
  // parse_number_head may write its result even when it fails, as for "inf", so a local keeps out
  // untouched.
  double value = 0.0;
  std::size_t used = 0;
  if (parse_number_head(text, value, used) != std::errc()) return false;
  out = value;
  return true;
}

bool read_leading_integer(std::wstring_view text, int& out) {
  std::size_t i = 0;
  while (i < text.size() && is_blank(text[i])) ++i;
  const bool negative = i < text.size() && text[i] == L'-';
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) ++i;
  const std::size_t first = i;
  long long value = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    value = value * 10 + (text[i] - L'0');
    // Lets 2147483648 through because it is valid after a minus; without one the range test after
    // the loop refuses it.
    if (value > static_cast<long long>(INT_MAX) + 1) return false;
  }
  if (i == first) return false;
  if (negative) value = -value;
  if (value < INT_MIN || value > INT_MAX) return false;
  out = static_cast<int>(value);
  return true;
}

bool read_number(std::wstring_view text, double& out) {
  double value = 0.0;
  std::size_t used = 0;
  // The head ends at a blank, so "12.5 " has used 4 of 5 characters and is refused.
  if (parse_number_head(text, value, used) != std::errc() || used != text.size()) return false;
  out = value;
  return true;
}

}  // namespace ci
