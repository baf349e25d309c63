/*
 * Converts text between encodings, with wide strings as the hub: the other forms are decoded into
 * them or encoded from them. The encoders pass each wide character through sanitise, so surrogates
 * and values past U+10FFFF leave as U+FFFD; the decoders detect bad sequences themselves and carry
 * on behind them. The functions share no mutable state and can be called in any order.
 */
#include "engine/core/text_codec.h"

namespace ci {
namespace {

// The conversions store one code point per wchar_t; with 16 bits the casts from char32_t would cut
// everything above U+FFFF.
static_assert(sizeof(wchar_t) == 4, "wide text is UTF-32 on this platform");

bool is_scalar(char32_t c) { return c < 0x110000 && (c < 0xD800 || c > 0xDFFF); }

char32_t sanitise(wchar_t w) {
  const auto c = static_cast<char32_t>(w);
  return is_scalar(c) ? c : kReplacementChar;
}

// Expects a scalar value, which sanitise ensures; nothing is checked here. The lead byte's high
// bits tell the length and each later byte carries six bits: U+20AC gives E2 82 AC.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

std::string wide_to_utf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t w : text) append_utf8(out, sanitise(w));
  return out;
}

std::wstring utf8_to_wide(std::string_view text) {
  std::wstring out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char b = s[i];
    if (b < 0x80) {
      out.push_back(static_cast<wchar_t>(b));
      ++i;
      continue;
    }
    int len;
    char32_t c;
    // The smallest code point that needs len bytes; a smaller result means an overlong form.
    char32_t min;
    // C0 and C1 could only begin overlong forms, and F5 upwards only values past U+10FFFF, so
    // these ranges leave them out.
    if (b >= 0xC2 && b <= 0xDF) { len = 2; c = b & 0x1F; min = 0x80; }
    else if (b >= 0xE0 && b <= 0xEF) { len = 3; c = b & 0x0F; min = 0x800; }
    else if (b >= 0xF0 && b <= 0xF4) { len = 4; c = b & 0x07; min = 0x10000; }
    else {  // stray continuation byte or invalid lead byte
      out.push_back(static_cast<wchar_t>(kReplacementChar));
      ++i;
      continue;
    }
    // k counts the accepted bytes, lead byte included. The loop stops in front of a byte that is
    // no continuation, so that byte is decoded afresh: E2 82 78 gives U+FFFD, then "x".
    int k = 1;
    for (; k < len && i + k < n && (s[i + k] & 0xC0) == 0x80; ++k) c = (c << 6) | (s[i + k] & 0x3F);
    if (k < len || c < min || !is_scalar(c)) {
      // Truncated, overlong, surrogate or out of range: replace the maximal
      // prefix that was consumed and resynchronise after it.
      out.push_back(static_cast<wchar_t>(kReplacementChar));
      i += k;
      continue;
    }
    out.push_back(static_cast<wchar_t>(c));
    i += len;
  }
  return out;
}

std::u16string wide_to_utf16(std::wstring_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (wchar_t w : text) {
    const char32_t c = sanitise(w);
    if (c < 0x10000) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      // The subtraction leaves 20 bits, ten for each unit: U+1F600 gives v = 0xF600 and the pair
      // D83D DE00.
      const char32_t v = c - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    }
  }
  return out;
}

std::wstring utf16_to_wide(std::u16string_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (u >= 0xD800 && u <= 0xDBFF) {
      // Only a complete pair consumes two units. After a lone high surrogate the next unit is
      // examined on its own, so D800 0061 gives U+FFFD, then "a".
      if (i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        const char32_t c = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
        out.push_back(static_cast<wchar_t>(c));
        ++i;
      } else {
        out.push_back(static_cast<wchar_t>(kReplacementChar));
      }
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      out.push_back(static_cast<wchar_t>(kReplacementChar));
    } else {
      out.push_back(static_cast<wchar_t>(u));
    }
  }
  return out;
}

std::wstring windows1252_to_wide(std::string_view text) {
  // Bytes 0x80 to 0x9F; the others are the Latin-1 code points.
  static constexpr char32_t kHigh[32] = {
      0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
  std::wstring out;
  out.reserve(text.size());
  for (char ch : text) {
    // Where char is signed, bytes from 0x80 up are negative and would miss the table's range
    // without this cast.
    const auto b = static_cast<unsigned char>(ch);
    out.push_back(static_cast<wchar_t>(b >= 0x80 && b <= 0x9F ? kHigh[b - 0x80] : b));
  }
  return out;
}

std::wstring cut_at_nul(std::wstring text) {
  const auto p = text.find(L'\0');
  if (p != std::wstring::npos) text.resize(p);
  return text;
}

}  // namespace ci
