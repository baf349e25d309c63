// Guards where a document shown by its beginning is cut: never past the
// room it is given, after a word where one ends near the cut, and the whole
// text when it fits; and the note over it gives the figures.
#include "app/reports/shown_document.h"

#include <gtest/gtest.h>

namespace Ombrelquasite {
namespace {

TEST(ShownDocument, CutAfterAWordWithinTheRoom) {
  struct Case {
    const wchar_t* text;
    std::size_t room;
    std::size_t end;
  };
  const Case cases[] = {
      {L"thermal bridge", 20, 14},           // fits whole
      {L"thermal bridge frame", 10, 10},     // the space at 7 is out of the last tenth
      {L"abcdefghi jklmnop", 10, 10},        // a space at 9 kept with its word
      {L"abcdefghijklmnopqrs tuv", 20, 20},  // the space at 19 is the last one kept
      {L"abcdefghijklmnopqr stuv", 20, 19},  // after the word ending at 18
      {L"abcdefghijklmnopqrstuv", 20, 20},   // no space at all
      {L"abc", 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(shown_text_end(c.text, c.room), c.end) << c.text << " in " << c.room;
}

TEST(ShownDocument, TheNoteGivesTheFigures) {
  const std::wstring report = shown_part_note(true, 199999, 20971533), plate = shown_part_note(false, 5, 9);
  EXPECT_NE(report.find(L"first 199999 of 20971533 characters"), std::wstring::npos);
  EXPECT_NE(report.find(L"Save report as"), std::wstring::npos);
  EXPECT_NE(plate.find(L"This template is too long"), std::wstring::npos);
}

}  // namespace
}  // namespace Ombrelquasite
