// Numbers for people: printf formats with one floating conversion, the
// classic decimal point whatever the global locale, and formats that could
// read arguments that are not there replaced by "%g".
#include "engine/core/number_format.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

using ci::format_number;

// The formats the canvas, legend and labels use, and literal text around the
// conversion.
TEST(NumberFormat, SingleFloatConversions) {
  struct Case {
    double value;
    const wchar_t* format;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {1250.0, L"%.2f", L"1250.00"},   {12.3456, L"%.2f", L"12.35"},
      {0.5, L"%.3f", L"0.500"},        {-3.14159, L"%+8.1f", L"    -3.1"},
      {2.5e-7, L"%.1e", L"2.5e-07"},   {42.0, L"%g mm", L"42 mm"},
      {99.5, L"%.0f%%", L"100%"},      {1e300, L"%.0f", nullptr},
  };
  for (const Case& c : cases) {
    const std::wstring out = format_number(c.value, c.format);
    if (c.expected) {
      EXPECT_EQ(out, c.expected) << c.format;
    } else {
      EXPECT_EQ(out.size(), 301u);  // longer than any fixed buffer
    }
  }
}

// Never printf's "inf" or "nan", whatever the format: a word for an
// infinite requirement, a dash otherwise; finite values have no such text.
TEST(NumberFormat, NonFiniteValuesReadAsWords) {
  const double inf = std::numeric_limits<double>::infinity();
  for (const wchar_t* format : {L"%.3f", L"%g mm", L"%d"}) {
    EXPECT_EQ(format_number(inf, format), L"unattainable") << format;
    EXPECT_EQ(format_number(-inf, format), L"-") << format;
    EXPECT_EQ(format_number(std::nan(""), format), L"-") << format;
  }
  EXPECT_EQ(ci::non_finite_text(0.0), L"");
  EXPECT_EQ(ci::non_finite_text(std::numeric_limits<double>::max()), L"");
}

// Guards the places and lengths refusals name against single-precision
// noise: a drawn -0.1 or 0.01 read "-0.100000001" and "0.00999999978". To
// the micrometre, trailing zeros dropped; below it, 0.
TEST(NumberFormat, MetresToTheMicrometre) {
  const struct {
    double metres;
    const wchar_t* expected;
  } cases[] = {{-0.1f, L"-0.1"},     {1.04f, L"1.04"},         {0.01f, L"0.01"},
               {1.0, L"1"},          {0.0, L"0"},              {-4e-7, L"0"},
               {6.3e-5, L"0.000063"}, {12.0003456, L"12.000346"}, {-400001.834, L"-400001.834"}};
  for (const auto& c : cases) EXPECT_EQ(ci::format_metres(c.metres), c.expected) << c.metres;
  EXPECT_EQ(ci::format_metres(std::nan("")), L"-");
}

// Formats that printf would read other arguments for, or none at all, are
// not used.
TEST(NumberFormat, UnsafeOrBrokenFormatsFallBackToG) {
  const wchar_t* formats[] = {L"%s",      L"%d",    L"%.2f %.2f", L"%n",  L"%*.2f",
                              L"%.2lf",   L"text",  L"",          L"%",   L"%.2f%"};
  for (const wchar_t* f : formats) EXPECT_EQ(format_number(0.25, f), L"0.25") << f;
}

// A program that sets a numeric locale with a decimal comma still writes a
// point. The locale is compiled for the test (only its numeric part) with the
// C library's own locale compiler.
TEST(NumberFormat, ClassicDecimalPointUnderACommaLocale) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("ombrel_locale_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    std::ofstream src(dir / "comma.src");
    src << "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\nEND LC_NUMERIC\n";
  }
  const std::string cmd = "localedef -c -i '" + (dir / "comma.src").string() +
                          "' -f ANSI_X3.4-1968 '" + (dir / "xx_comma").string() +
                          "' >/dev/null 2>&1";
  std::system(cmd.c_str());
  ::setenv("LOCPATH", dir.c_str(), 1);
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  const bool set = std::setlocale(LC_NUMERIC, "xx_comma") != nullptr;
  char plain[16] = "";
  std::wstring out;
  if (set) {
    std::snprintf(plain, sizeof plain, "%.2f", 1.5);
    out = format_number(1.5, L"%.2f");
    std::setlocale(LC_NUMERIC, previous.c_str());
  }
  ::unsetenv("LOCPATH");
  std::filesystem::remove_all(dir);
  if (!set) GTEST_SKIP() << "no locale compiler";
  EXPECT_STREQ(plain, "1,50");  // what plain printf writes there
  EXPECT_EQ(out, L"1.50");
}

namespace {

// Integers: a descriptor's own integer format is used, and any other format
// (a floating one such as "%.2f", or one reading more arguments) falls back
// to "%i" instead of handing an int to a floating conversion.
TEST(NumberFormat, IntegerFormats) {
  struct Case {
    int value;
    const wchar_t* format;
    const wchar_t* text;
  } const cases[] = {
      {7, L"%i", L"7"},        {-42, L"%d items", L"-42 items"}, {5, L"%03d", L"005"},
      {5, L"%.2f", L"5"},      {5, L"%i %i", L"5"},              {5, L"%ld", L"5"},
      {5, L"", L"5"},          {2147483647, L"%i", L"2147483647"}, {9, L"%% %i", L"% 9"},
  };
  for (const Case& c : cases) EXPECT_EQ(ci::format_integer(c.value, c.format), c.text) << c.format;
}

}  // namespace
