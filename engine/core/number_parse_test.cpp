// Guards how table fields become numbers: the classic decimal point whatever
// the locale, a leading number followed by other text, and 0 for fields that
// do not start with a number, as the C library reads them.
#include "engine/core/number_parse.h"

#include <gtest/gtest.h>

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
      {"\"3\"", 0.0},      {"1e999", HUGE_VAL}, {"-1e999", -HUGE_VAL}, {"1e-999", 0.0},
  };
  for (const Case& c : cases) EXPECT_EQ(ci::leading_number(c.text), c.expected) << c.text;
  EXPECT_TRUE(std::isnan(ci::leading_number("nan")));
  EXPECT_EQ(ci::leading_number("inf"), HUGE_VAL);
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

}  // namespace
