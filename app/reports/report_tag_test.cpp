// Covers tag texts and the text of single values: the parsing of paths and
// arguments, numbers with their decimals, units and missing-value markers,
// strings, choices, the types without a text form, and what a text tag
// writes into a report and measures for a label.
#include "app/reports/report_tag.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>

#include "app/reports/testing/recording_writer.h"
#include "engine/core/parameter_descriptor.h"

namespace {

using namespace Ombrelquasite;
using ci::ParameterMap;

// Parsing as a table: "?" starts the arguments and a later "?" restarts
// them with all before it as path; ":" separates, "=" splits at its first
// occurrence, a bare value has an empty key, "::" adds an empty pair, and a
// text without "?" is all path even with "=" or ":" in it.
TEST(ParseTagText, PathAndArguments) {
  struct Case {
    const wchar_t* text;
    const wchar_t* path;
    ReportArguments arguments;
  } const cases[] = {
      {L"Temperatures_view?width=800:height=600:gradient=no", L"Temperatures_view",
       {{L"width", L"800"}, {L"height", L"600"}, {L"gradient", L"no"}}},
      {L"name?f", L"name", {{L"", L"f"}}},
      {L"a?x=1::y=2", L"a", {{L"x", L"1"}, {L"", L""}, {L"y", L"2"}}},
      {L"a?:x", L"a", {{L"", L""}, {L"", L"x"}}},
      {L"a?k=v=w", L"a", {{L"k", L"v=w"}}},
      {L"a?x=1:b?y=2", L"a?x=1:b", {{L"y", L"2"}}},
      {L"date?format=%H:%M", L"date", {{L"format", L"%H"}, {L"", L"%M"}}},
      {L"list|1=a:b", L"list|1=a:b", {}},
      {L"a?", L"a", {}},
      {L"", L"", {}},
  };
  for (const Case& c : cases) {
    std::wstring path = L"old";
    ReportArguments arguments{{L"stale", L"x"}};
    parse_tag_text(c.text, path, arguments);
    EXPECT_EQ(path, c.path) << c.text;
    EXPECT_EQ(arguments, c.arguments) << c.text;
  }
}

ParameterMap number(const char* type, const wchar_t* unit = nullptr) {
  ParameterMap d{{"type", std::string(type)}, {"__tag__", std::wstring(L"T")}, {"name", std::wstring(L"T")}};
  if (unit) d["unit"] = std::wstring(unit);
  return d;
}

std::wstring text_of(const boost::any& value, const ParameterMap& d, const ReportArguments& args,
                     ReportUnits units = nullptr) {
  return TextReportTag(L"", std::move(units), value, d).GetTextOrDash(args);
}

// Numbers against hand values: the first "f" sets the decimals (clamped to
// 0-16), a non-integer "f" is ignored, ints ignore "f" and keep their own
// format, the unit label follows after a blank (converted in the US
// system), and NaN, the largest values and +-2147483647 read "-", as does a
// value of another kind than the descriptor says; infinity reads its word.
TEST(TextReportTag, NumbersWithDecimalsUnitsAndMarkers) {
  auto us = std::make_shared<ci::UnitsManager>();
  us->SetSystem(L"US");
  const ParameterMap conductivity = number("double", L"W/mK");
  struct Case {
    const char* what;
    boost::any value;
    ParameterMap descriptor;
    ReportArguments arguments;
    ReportUnits units;
    const wchar_t* text;
  } const cases[] = {
      {"f=3", 21.4567, conductivity, {{L"f", L"3"}}, nullptr, L"21.457 W/mK"},
      {"default format", 21.4567, conductivity, {}, nullptr, L"21.46 W/mK"},
      {"first f wins", 21.4567, conductivity, {{L"f", L"2"}, {L"f", L"5"}}, nullptr, L"21.46 W/mK"},
      {"bare f", 21.4567, conductivity, {{L"", L"f"}}, nullptr, L"21.46 W/mK"},
      {"f=-4", 21.4567, conductivity, {{L"f", L"-4"}}, nullptr, L"21 W/mK"},
      {"f=40", 0.5, conductivity, {{L"f", L"40"}}, nullptr, L"0.5000000000000000 W/mK"},
      {"f not a number", 21.4567, conductivity, {{L"f", L"abc"}}, nullptr, L"21.46 W/mK"},
      {"f=2.5", 21.4567, conductivity, {{L"f", L"2.5"}}, nullptr, L"21.46 W/mK"},
      {"US", 20.0, number("double", L"\u00B0C"), {{L"f", L"1"}}, us, L"68.0 \u00B0F"},
      {"float", 1.25f, number("float"), {{L"f", L"1"}}, nullptr, L"1.2"},
      {"int ignores f", 7, number("int", L"pcs"), {{L"f", L"3"}}, nullptr, L"7 pcs"},
      {"NaN", std::nan(""), conductivity, {}, nullptr, L"-"},
      {"DBL_MAX", DBL_MAX, conductivity, {}, nullptr, L"-"},
      {"-DBL_MAX", -DBL_MAX, conductivity, {}, nullptr, L"-"},
      {"FLT_MAX", FLT_MAX, number("float"), {}, nullptr, L"-"},
      {"-FLT_MAX", -FLT_MAX, number("float"), {}, nullptr, L"-"},
      {"float NaN", std::nanf(""), number("float"), {}, nullptr, L"-"},
      {"infinity, no unit after it", HUGE_VAL, conductivity, {{L"f", L"3"}}, nullptr, L"unattainable"},
      {"float -infinity", -INFINITY, number("float"), {}, nullptr, L"-"},
      {"INT_MAX", INT_MAX, number("int"), {}, nullptr, L"-"},
      {"-INT_MAX", -INT_MAX, number("int"), {}, nullptr, L"-"},
      {"float in a double", 1.5f, conductivity, {}, nullptr, L"-"},
      {"no value", boost::any(), conductivity, {}, nullptr, L"-"},
  };
  for (const Case& c : cases) EXPECT_EQ(text_of(c.value, c.descriptor, c.arguments, c.units), c.text) << c.what;

  // Without the unit (table cells) the number stands alone.
  std::wstring out;
  TextReportTag tag(L"", nullptr, 21.4567, conductivity);
  EXPECT_TRUE(tag.GetText(21.4567, conductivity, {}, out, false));
  EXPECT_EQ(out, L"21.46");
}

// Strings (wide, or narrow read as UTF-8), choices (the label of the stored
// value, "-" without a match), and the types without a text form, which
// fail and read "-".
TEST(TextReportTag, StringsChoicesAndTypesWithoutText) {
  const ParameterMap choice{{"type", std::string("choice")},
                            {"choices", ci::DescriptorChoices{{L"Environment air", "environment_air"},
                                                              {L"Boundary temperature", "fixed_temperature"}}}};
  struct Case {
    boost::any value;
    const char* type;
    bool hasText;
    const wchar_t* text;
  } const cases[] = {
      {std::wstring(L"Muro \u00E8"), "string", true, L"Muro \u00E8"},
      {std::string("Narrow \xC2\xB0"), "string", true, L"Narrow \u00B0"},
      {std::string(""), "string", true, L"-"},
      {3, "string", false, L"-"},
      {true, "bool", false, L"-"},
      {ci::math::vec4<float>(1, 0, 0, 1), "color", false, L"-"},
      {ParameterMap(), "parameter_map", false, L"-"},
      {std::vector<ParameterMap>(), "grid", false, L"-"},
      {1.0, "plot", false, L"-"},
  };
  for (const Case& c : cases) {
    const ParameterMap d{{"type", std::string(c.type)}};
    TextReportTag tag(L"", nullptr, c.value, d);
    std::wstring out;
    EXPECT_EQ(tag.GetText(c.value, d, {}, out, true), c.hasText) << c.type;
    EXPECT_EQ(tag.GetTextOrDash({}), c.text) << c.type;
  }
  EXPECT_EQ(text_of(std::string("fixed_temperature"), choice, {}), L"Boundary temperature");
  EXPECT_EQ(text_of(std::string("flow_rate"), choice, {}), L"-");
  EXPECT_EQ(text_of(std::wstring(L"fixed_temperature"), choice, {}), L"-");
}

// A tag's path is its parent's, "|" and its own key; a text tag replaces
// the selected tag text by its text (in the attributes found there) and a
// label measures that text.
TEST(TextReportTag, PathInsertionAndDrawSize) {
  const ParameterMap d = number("double", L"W/mK");
  TextReportTag top(L"", nullptr, 21.4567, d);
  TextReportTag child(L"results|walls", nullptr, 21.4567, d);
  EXPECT_EQ(top.Text(), L"T");
  EXPECT_EQ(child.Text(), L"results|walls|T");
  EXPECT_EQ(child.GetName(), L"T");
  EXPECT_TRUE(child.CanDrawGL());

  report_test::RecordingWriter writer;
  writer.document = L"Value: ";
  child.InsertIntoReport(writer, {{L"f", L"1"}});
  EXPECT_EQ(writer.document, L"Value: 21.5 W/mK");
  EXPECT_FALSE(writer.selected);
  EXPECT_EQ(child.GetDrawSize({}, writer.measurer), (std::pair<int, int>{70, 10}));

  TextReportTag noText(L"", nullptr, true, {{"type", std::string("bool")}});
  EXPECT_EQ(noText.GetDrawSize({}, writer.measurer), (std::pair<int, int>{7, 10})) << "measures the dash";
}

}  // namespace
