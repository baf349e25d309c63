// Guards the text conversions every file and every map reader goes through:
// lossless round trips of valid text, U+FFFD for malformed input, never a throw.
#include "engine/core/text_codec.h"

#include <gtest/gtest.h>

using namespace ci;

TEST(TextCodec, ValidTextRoundTripsThroughEveryForm) {
  const std::wstring samples[] = {L"", L"plain ASCII", L"\u00e8 \u00b0C m\u00b2K/W", L"\u20ac\u4e2d",
                                  std::wstring(1, wchar_t(0x1F600)) + L"x" + wchar_t(0x10FFFF)};
  for (const auto& w : samples) {
    EXPECT_EQ(utf8_to_wide(wide_to_utf8(w)), w);
    EXPECT_EQ(utf16_to_wide(wide_to_utf16(w)), w);
  }
  EXPECT_EQ(wide_to_utf8(L"\u00b0C"), "\xC2\xB0" "C");
  EXPECT_EQ(wide_to_utf16(std::wstring(1, wchar_t(0x1F600))), (std::u16string{0xD83D, 0xDE00}));
}

TEST(TextCodec, MalformedInputBecomesReplacementCharacters) {
  struct Case { std::string in; std::wstring out; };
  const Case cases[] = {
      {"a\x80" "b", L"a\uFFFDb"},                 // stray continuation byte
      {"\xC3", L"\uFFFD"},                        // truncated at the end
      {"\xC0\xAF", L"\uFFFD\uFFFD"},              // overlong lead bytes are invalid
      {"\xE0\x80\xAF", L"\uFFFD"},                // overlong three-byte form
      {"\xED\xA0\x80", L"\uFFFD"},                // encoded surrogate
      {"\xF4\x90\x80\x80", L"\uFFFD"},            // above U+10FFFF
      {"\xE2\x82" "x", L"\uFFFDx"},               // cut sequence resynchronises
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_to_wide(c.in), c.out) << c.in;

  EXPECT_EQ(utf16_to_wide(std::u16string{0xD800, u'a'}), L"\uFFFDa");  // lone high surrogate
  EXPECT_EQ(utf16_to_wide(std::u16string{0xDC00}), L"\uFFFD");         // lone low surrogate
  const std::wstring bad(1, wchar_t(0xD800));
  EXPECT_EQ(wide_to_utf8(bad), "\xEF\xBF\xBD");
  EXPECT_EQ(wide_to_utf16(std::wstring(1, wchar_t(0x110000))), u"\uFFFD");
}

TEST(TextCodec, Windows1252) {
  // ASCII and Latin-1 map to themselves; 0x80-0x9F are the code page's own
  // characters, its unassigned bytes the replacement character.
  EXPECT_EQ(ci::windows1252_to_wide("Abc \xE8 \xB0" "C \xFC"), L"Abc \u00e8 \u00b0C \u00fc");
  EXPECT_EQ(ci::windows1252_to_wide("\x80\x81\x8A\x96\x97\x9F"), L"\u20ac\ufffd\u0160\u2013\u2014\u0178");
  EXPECT_EQ(ci::windows1252_to_wide(std::string("a\0b", 3)), std::wstring(L"a\0b", 3));
}

TEST(TextCodec, CutAtNul) {
  EXPECT_EQ(cut_at_nul(std::wstring(L"ab\0cd", 5)), L"ab");
  EXPECT_EQ(cut_at_nul(L"abc"), L"abc");
}
