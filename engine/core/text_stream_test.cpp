// Guards the encoding detection of imported text tables: the four byte-order
// cases give the same UTF-8 lines, a file without a mark is read from where it
// stood, and UTF-16 with an odd byte count or a failed stream is refused
// without calling the reader.
#include "engine/core/text_stream.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

std::string utf16(const std::u16string& text, bool little_endian) {
  std::string out = little_endian ? std::string("\xFF\xFE") : std::string("\xFE\xFF");
  for (char16_t u : text) {
    const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
    out += little_endian ? std::string{lo, hi} : std::string{hi, lo};
  }
  return out;
}

std::string read_all(const std::string& bytes, bool* ok = nullptr) {
  std::istringstream file(bytes, std::ios::in | std::ios::binary);
  std::string text = "<not called>";
  const bool r = ci::read_text_stream(file, [&](std::istream& in) {
    text.clear();
    for (std::string line; std::getline(in, line);) text += line + "|";
  });
  if (ok) *ok = r;
  return text;
}

TEST(ReadTextStream, FourByteOrderCasesGiveTheSameUtf8Lines) {
  // "Wall 20 °C" and a character outside the basic plane (a surrogate pair in UTF-16).
  const std::u16string text = u"Wall, 20, 0.13\r\nM\u00b2K/W \U0001F600\n";
  const std::string expected = "Wall, 20, 0.13\r|M\xC2\xB2K/W \xF0\x9F\x98\x80|";
  const std::string cases[] = {
      utf16(text, true),
      utf16(text, false),
      "\xEF\xBB\xBF" "Wall, 20, 0.13\r\nM\xC2\xB2K/W \xF0\x9F\x98\x80\n",
      "Wall, 20, 0.13\r\nM\xC2\xB2K/W \xF0\x9F\x98\x80\n",
  };
  for (const std::string& bytes : cases) EXPECT_EQ(read_all(bytes), expected);
}

TEST(ReadTextStream, ShortFilesAndNearMissesAreReadFromTheStart) {
  // One or two bytes, and marks that only begin like one, are ordinary text.
  EXPECT_EQ(read_all(""), "");
  EXPECT_EQ(read_all("a"), "a|");
  EXPECT_EQ(read_all("ab\n"), "ab|");
  EXPECT_EQ(read_all("\xEF\xBBx\n"), "\xEF\xBBx|");
  EXPECT_EQ(read_all(utf16(u"", true)), "");
}

TEST(ReadTextStream, OddUtf16ByteCountAndFailedStreamsAreRefused) {
  bool ok = true;
  EXPECT_EQ(read_all(utf16(u"ab", true) + "x", &ok), "<not called>");
  EXPECT_FALSE(ok);

  std::istringstream failed("text");
  failed.setstate(std::ios::failbit);
  bool called = false;
  EXPECT_FALSE(ci::read_text_stream(failed, [&](std::istream&) { called = true; }));
  EXPECT_FALSE(called);
}

TEST(ReadTextStream, ReadsFromWhereTheStreamStood) {
  // A caller that consumed a prefix keeps it consumed when no mark follows.
  std::istringstream file("skip\nrest\n");
  std::string line;
  std::getline(file, line);
  std::string got;
  EXPECT_TRUE(ci::read_text_stream(file, [&](std::istream& in) { std::getline(in, got); }));
  EXPECT_EQ(got, "rest");
}

}  // namespace
