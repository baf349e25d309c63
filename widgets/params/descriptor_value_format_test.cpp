// Covers the shown text and gauge position of numbers for their descriptors
// against hand values: missing-value markers, clamping, position, default
// and descriptor formats, unit conversion of reals only, and the
// normalisation of typed texts.
#include "widgets/params/descriptor_value_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>

namespace {

using ci::ParameterMap;
using VexalmorinthapelWidgets::format_descriptor_default;
using VexalmorinthapelWidgets::format_descriptor_value;

std::shared_ptr<ci::UnitsManager> us() {
  auto u = std::make_shared<ci::UnitsManager>();
  u->SetSystem(L"US");
  return u;
}

// Reals: the extremes of each type read "-" at position 0 (a NaN-free
// marker for "no value"), other values are clamped to the bounds, placed
// on the gauge in stored units and printed in the display unit.
TEST(FormatDescriptorValue, RealsAgainstHandValues) {
  const ParameterMap bounded{{"min", 0.0}, {"max", 100.0}};
  const ParameterMap celsius{{"min", -50.0}, {"max", 50.0}, {"unit", std::wstring(L"\u00B0C")},
                             {"format", std::wstring(L"%.1f")}};
  const auto units = us();
  struct Case {
    const char* what;
    const ParameterMap* descriptor;
    double value;
    const ci::UnitsManager* units;
    const wchar_t* text;
    int position;
  } const cases[] = {
      {"inside", &bounded, 25.0, nullptr, L"25.00", 25},
      {"above max", &bounded, 150.0, nullptr, L"100.00", 100},
      {"below min", &bounded, -3.0, nullptr, L"0.00", 0},
      {"DBL_MAX", &bounded, DBL_MAX, nullptr, L"-", 0},
      {"-DBL_MAX", &bounded, -DBL_MAX, nullptr, L"-", 0},
      {"converted after the position", &celsius, 20.0, units.get(), L"68.0", 70},
      {"no units manager", &celsius, 20.0, nullptr, L"20.0", 70},
      // Not clamped to the maximum: no finite value meets an infinite one.
      {"infinity", &bounded, INFINITY, nullptr, L"unattainable", 0},
      {"infinity in a unit", &celsius, INFINITY, units.get(), L"unattainable", 0},
      {"-infinity", &bounded, -INFINITY, nullptr, L"-", 0},
      {"NaN", &bounded, std::nan(""), nullptr, L"-", 0},
  };
  for (const Case& c : cases) {
    std::wstring text;
    int position = -7;
    format_descriptor_value<double>(*c.descriptor, c.value, c.units, text, position);
    EXPECT_EQ(text, c.text) << c.what;
    EXPECT_EQ(position, c.position) << c.what;
  }

  std::wstring text;
  int position = -7;
  format_descriptor_value<double>(ParameterMap(), 12.345, nullptr, text, position);
  EXPECT_EQ(text, L"12.35");
  EXPECT_EQ(position, 0) << "neither bound";
  for (float v : {FLT_MAX, -FLT_MAX}) {
    format_descriptor_value<float>(bounded, v, nullptr, text, position);
    EXPECT_EQ(text, L"-");
    EXPECT_EQ(position, 0);
  }
  // DBL_MAX is an ordinary (clamped) value for a float formatter's double
  // sibling only; a float of 1e30 is no marker either.
  format_descriptor_value<float>(ParameterMap{{"max", 5.0f}}, 1e30f, nullptr, text, position);
  EXPECT_EQ(text, L"5.00");
}

// Ints: INT_MAX and -INT_MAX are the markers (INT_MIN itself is a value),
// the position is the clamped value itself, a unit is never applied and a
// floating format falls back to "%i" rather than printing an int through it.
TEST(FormatDescriptorValue, IntegersAgainstHandValues) {
  const auto units = us();
  struct Case {
    ParameterMap descriptor;
    int value;
    const wchar_t* text;
    int position;
  } const cases[] = {
      {{{"max", 5}}, 7, L"5", 5},
      {{{"min", 2}, {"max", 9}}, -4, L"2", 2},
      {{}, INT_MAX, L"-", 0},
      {{}, -INT_MAX, L"-", 0},
      {{}, INT_MIN, L"-2147483648", INT_MIN},
      {{{"unit", std::wstring(L"\u00B0C")}}, 20, L"20", 20},
      {{{"format", std::wstring(L"%03i")}}, 7, L"007", 7},
      {{{"format", std::wstring(L"%.2f")}}, 7, L"7", 7},
  };
  for (const Case& c : cases) {
    std::wstring text;
    int position = -7;
    format_descriptor_value<int>(c.descriptor, c.value, units.get(), text, position);
    EXPECT_EQ(text, c.text) << c.value;
    EXPECT_EQ(position, c.position) << c.value;
  }
}

// Typed texts: the leading number replaces the default, text without one
// keeps the default, ints read a decimal integer, other kinds copy the text
// and leave the position alone.
TEST(FormatDescriptorDefault, NormalisesTypedTexts) {
  struct Case {
    ParameterMap descriptor;
    const wchar_t* input;
    const wchar_t* text;
    int position;
  } const cases[] = {
      {{{"type", std::string("double")}, {"default", 1.5}}, L"12abc", L"12.00", 0},
      {{{"type", std::string("double")}, {"default", 1.5}}, L"abc", L"1.50", 0},
      {{{"type", std::string("float")}, {"default", 0.5f}, {"max", 10.0f}}, L"", L"0.50", 5},
      {{{"type", std::string("float")}, {"default", 0.5f}}, L"1e300", L"-", 0},
      {{{"type", std::string("int")}, {"default", 3}}, L" 42.7", L"42", 42},
      {{{"type", std::string("int")}, {"default", 3}}, L"x1", L"3", 3},
      {{{"type", std::string("int")}, {"default", 3}}, L"99999999999", L"3", 3},
      {{{"type", std::string("string")}}, L"free text", L"free text", -7},
  };
  for (const Case& c : cases) {
    std::wstring text;
    int position = -7;
    format_descriptor_default(c.descriptor, c.input, text, position, nullptr);
    EXPECT_EQ(text, c.text) << c.input;
    EXPECT_EQ(position, c.position) << c.input;
  }
  std::wstring text;
  int position = 0;
  format_descriptor_default({{"type", std::string("double")}, {"unit", std::wstring(L"\u00B0C")}}, L"0", text,
                            position, us());
  EXPECT_EQ(text, L"32.00");
}

}  // namespace

namespace {

ci::UnitsManager si_units() {
  ci::UnitsManager u;
  u.SetSystem(L"SI");
  return u;
}

}  // namespace

// What a number field stores for its text: the leading number (else the
// "default"), typed in the display unit and read back in single precision,
// as the number editors commit it.
TEST(ReadNumberField, StoresTheTypedNumberByType) {
  const ci::UnitsManager si = si_units();
  const ParameterMap mm{{"type", std::string("double")}, {"unit", std::wstring(L"mm")}};
  const ParameterMap plain{{"type", std::string("double")}, {"default", 1.5}};
  const ParameterMap whole{{"type", std::string("int")}, {"default", 4}};
  const ParameterMap single{{"type", std::string("float")}, {"unit", std::wstring(L"mm")}};

  const boost::any three = VexalmorinthapelWidgets::read_number_field(mm, L"3", &si);
  ASSERT_EQ(three.type(), typeid(double));
  EXPECT_EQ(boost::any_cast<double>(three), 0.0030000000260770321);
  EXPECT_EQ(boost::any_cast<double>(VexalmorinthapelWidgets::read_number_field(mm, L"3", nullptr)), 3.0);
  EXPECT_EQ(boost::any_cast<double>(VexalmorinthapelWidgets::read_number_field(plain, L"12abc", nullptr)), 12.0);
  EXPECT_EQ(boost::any_cast<double>(VexalmorinthapelWidgets::read_number_field(plain, L"abc", nullptr)), 1.5);
  EXPECT_EQ(boost::any_cast<double>(VexalmorinthapelWidgets::read_number_field(plain, L"1e999", nullptr)), 1.5);
  EXPECT_EQ(boost::any_cast<int>(VexalmorinthapelWidgets::read_number_field(whole, L"7.9", nullptr)), 7);
  EXPECT_EQ(boost::any_cast<int>(VexalmorinthapelWidgets::read_number_field(whole, L"", nullptr)), 4);
  EXPECT_EQ(boost::any_cast<float>(VexalmorinthapelWidgets::read_number_field(single, L"2", &si)), 0.002f);
}

// A slider at a position writes min + (max - min) x position / 100, unconverted.
TEST(ReadNumberField, SliderText) {
  const ParameterMap d{{"min", 0.0}, {"max", 2.0}};
  EXPECT_EQ(VexalmorinthapelWidgets::slider_text(d, 25), L"0.50");
  const ParameterMap e{{"min", -10.0}, {"max", 10.0}, {"format", std::wstring(L"%.1f")}};
  EXPECT_EQ(VexalmorinthapelWidgets::slider_text(e, 100), L"10.0");
}

// The slider mapping in double, rounded to float once; bounds neither
// ordered nor clamped.
TEST(SliderMapping, PositionsToValues) {
  struct Case {
    int position;
    float min, max;
    float value;
  };
  const Case cases[] = {
      {0, 2.5f, 7.5f, 2.5f},   {100, 2.5f, 7.5f, 7.5f}, {50, -20, 40, 10},  {25, 10, 0, 7.5f},
      {60, 3, 3, 3},           {-10, 0, 10, -1},        {150, 0, 10, 15},   {10, 0, 1, static_cast<float>(0.1)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VexalmorinthapelWidgets::slider_position_to_value(c.position, c.min, c.max), c.value)
        << c.position << " in " << c.min << ".." << c.max;
  }
  EXPECT_EQ(VexalmorinthapelWidgets::slider_range(), 100.0f);
}
