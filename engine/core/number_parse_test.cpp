// Guards how table fields become numbers: the classic decimal point whatever
// the locale, a leading number followed by other text, and 0 for fields that
// do not start with a number, as the C library reads them (but a number that
// is not finite, which no stored file may hold, is no number).
#include "engine/core/number_parse.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

TEST(LeadingNumber, ReadsLikeAtofInTheClassicLocale) {
  struct Case {
    const char* text;
    double expected;
  } const cases[] = {
      {"20", 20.0},        {" 0.13", 0.13},   {"\t-3.5e2", -350.0}, {"+7", 7.0},
      {"1.5abc", 1.5},     {"12,5", 12.0},    {".5", 0.5},          {"1e", 1.0},
      {"", 0.0},           {"abc", 0.0},      {"+-1", 0.0},         {"-", 0.0},
      {"\"3\"", 0.0},      {"1e-999", 0.0},
      // Not finite, so not a number a project could store.
      {"1e999", 0.0},      {"-1e999", 0.0},   {"nan", 0.0},         {"inf", 0.0},  {"-infinity", 0.0},
  };
  for (const Case& c : cases) EXPECT_EQ(ci::leading_number(c.text), c.expected) << c.text;
}

TEST(LeadingInteger, ReadsLikeAtoiAndClamps) {
  const struct {
    const char* text;
    int expected;
  } cases[] = {{"3", 3},      {" -12x", -12}, {"+7", 7},           {"3.7", 3},          {"1e3", 1},
               {"", 0},       {"x1", 0},      {"-", 0},            {"99999999999", 2147483647},
               {"-99999999999", -2147483647 - 1}, {"-2147483648", -2147483647 - 1}};
  for (const auto& c : cases) EXPECT_EQ(ci::leading_integer(c.text), c.expected) << c.text;
}

// Typed field texts: a text that does not start with a number must be told
// apart from one that reads 0, so that the caller can keep its old value.
TEST(LeadingNumber, SaysWhetherTheTextStartsWithANumber) {
  struct Case {
    const char* text;
    bool read;
    double expected;
  } const cases[] = {
      {"1", true, 1.0},    {"12.", true, 12.0}, {"12.5x", true, 12.5}, {" -0", true, 0.0},
      {"+3", true, 3.0},   {"1e-999", true, 0.0},
      {"", false, 7.0},    {"-", false, 7.0},   {".", false, 7.0},     {"+-1", false, 7.0}, {"x1", false, 7.0},
      {"1e999", false, 7.0}, {"nan", false, 7.0}, {"-inf", false, 7.0},
  };
  for (const Case& c : cases) {
    double value = 7.0;
    EXPECT_EQ(ci::read_leading_number(c.text, value), c.read) << c.text;
    EXPECT_EQ(value, c.expected) << c.text;
  }
}

// Typed fields: the leading form ignores what follows the number, the whole
// form refuses it; both refuse text without a number and one that is not
// finite ("inf", "nan", an overflow), leaving the caller's value (its
// default) untouched.
TEST(TypedNumber, LeadingAndWholeFormsAgreeOnTheNumberAndDifferOnTheRest) {
  struct Case {
    const wchar_t* text;
    bool leading;  // read_leading_number succeeds
    bool whole;    // read_number succeeds
    double value;  // when one succeeds
  } const cases[] = {
      {L"20", true, true, 20.0},          {L"  -3.5e2", true, true, -350.0}, {L"+7", true, true, 7.0},
      {L"12.5xyz", true, false, 12.5},    {L"0.5 K", true, false, 0.5},      {L"12,5", true, false, 12.0},
      {L"1e-999", true, true, 0.0},       {L"12.5 ", true, false, 12.5},     {L"\u00B012", false, false, 0},
      {L"", false, false, 0},             {L"abc", false, false, 0},         {L"+-1", false, false, 0},
      {L"1e999", false, false, 0},        {L"-1e999", false, false, 0},      {L"-", false, false, 0},
      {L"inf", false, false, 0},          {L"nan", false, false, 0},         {L" -Infinity", false, false, 0},
  };
  for (const Case& c : cases) {
    double leading = -77.0, whole = -77.0;
    EXPECT_EQ(ci::read_leading_number(c.text, leading), c.leading) << c.text;
    EXPECT_EQ(ci::read_number(c.text, whole), c.whole) << c.text;
    EXPECT_EQ(leading, c.leading ? c.value : -77.0) << c.text;
    EXPECT_EQ(whole, c.whole ? c.value : -77.0) << c.text;
  }
}

}  // namespace

// Integer fields: the leading integer is taken, text without digits or
// beyond int is refused and leaves the value alone.
TEST(TypedNumber, LeadingIntegerOfATypedField) {
  struct Case {
    const wchar_t* text;
    bool read;
    int value;
  };
  const Case cases[] = {{L"7.9", true, 7},          {L"  -12abc", true, -12}, {L"+5", true, 5},
                        {L"-2147483648", true, INT_MIN}, {L"2147483648", false, 99}, {L"abc", false, 99},
                        {L"-", false, 99},            {L"", false, 99}};
  for (const Case& c : cases) {
    int out = 99;
    EXPECT_EQ(ci::read_leading_integer(c.text, out), c.read) << c.text;
    EXPECT_EQ(out, c.value) << c.text;
  }
}
