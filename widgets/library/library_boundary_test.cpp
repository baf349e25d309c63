// Covers the boundary library's value and operations: the comma-separated
// row reader (single-precision values, trimming, rows that give nothing),
// taking a boundary condition into the library only when it depends on no
// other condition, and applying a library value to the selected condition
// (keeping its "id", converting the older flat form, ignoring the call when
// nothing is selected).
#include "widgets/library/boundary_library.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/text_codec.h"
#include "engine/heat_conduction_2d/boundary_condition.h"
#include "widgets/testing/scripted_prompter.h"

namespace VexalmorinthapelWidgets {
namespace {

using Shown = testing::ScriptedPrompter::Shown;

TEST(LibraryBoundaryRows, FieldsBecomeNameAndSinglePrecisionValues) {
  const struct {
    const char* line;
    bool row;
    const wchar_t* name;
    float t, r;  // expected; NAN-free: -1 stands for "kept from before"
  } cases[] = {
      {"Wall, 20, 0.13", true, L"Wall", 20.0f, 0.13f},
      {" \"Wall\" ,\"20\" , \" 0.13 \"", true, L"Wall", 20.0f, 0.13f},
      {"Roof,-5,0.04,ignored,9", true, L"Roof", -5.0f, 0.04f},
      {"\"Wall, north\",18,0.13", true, L"Wall, north", 18.0f, 0.13f},
      {"Interno \xC2\xB0" "C,18", true, L"Interno \u00b0C", 18.0f, -1},
      {",5", true, L"", 5.0f, -1},
      {"Header,Temperature,Resistance", true, L"Header", 0.0f, 0.0f},
      {"Only a name", false, L"Only a name", -1, -1},
      {"", false, L"", -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    LibraryBoundary b;
    ci::set_parameter<float>("air_temperature", b.parameterMap, -1.0f);
    ci::set_parameter<float>("surface_resistance", b.parameterMap, -1.0f);
    std::istringstream in(std::string(c.line) + "\r\nnext line\n");
    EXPECT_EQ(b.ReadCsvLine(in), c.row);
    EXPECT_EQ(b.GetName(), c.name);
    EXPECT_EQ(b.m_name, c.name);
    EXPECT_EQ(b.parameterMap.at("air_temperature").type(), typeid(float));
    EXPECT_EQ(b.parameterMap.at("surface_resistance").type(), typeid(float));
    EXPECT_EQ(ci::parameter_value<float>("air_temperature", b.parameterMap), c.t);
    EXPECT_EQ(ci::parameter_value<float>("surface_resistance", b.parameterMap), c.r);
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, "next line") << "exactly one line is read";
  }
}

TEST(LibraryBoundaryRows, EndOfStreamGivesNothingAndChangesNothing) {
  LibraryBoundary b;
  b.SetName(L"kept");
  std::istringstream in("");
  EXPECT_FALSE(b.ReadCsvLine(in));
  EXPECT_EQ(b.GetName(), L"kept");
  EXPECT_EQ(b.parameterMap.size(), 1u);
}

ci::ParameterMap condition_with_bases(int id, std::vector<int> bases) {
  ci::ParameterMap c;
  if (id != -99) ci::set_parameter<int>("id", c, id);
  ci::set_parameter<std::wstring>("name", c, L"Wall");
  const auto& variants = ci::heat_conduction_2d::boundary_condition_variants();
  for (std::size_t i = 0; i < bases.size(); ++i) {
    ci::ParameterMap v;
    ci::set_parameter<double>("air_temperature", v, 20.0);
    if (bases[i] != -99) ci::set_parameter<int>("base_boundary_id", v, bases[i]);
    ci::set_parameter(variants[i], c, v);
  }
  return c;
}

TEST(IndependentLibraryBoundary, RefusesConditionsThatDependOnAnother) {
  // -99 marks an absent key; the own "id" defaults to 0 when absent.
  const struct {
    int id;
    std::vector<int> bases;
    bool accepted;
  } cases[] = {
      {3, {-1, -1, -1}, true},   {3, {3, -1, 3}, true},  {3, {-99, -99}, true}, {-99, {0, -1}, true},
      {3, {-1, 2, -1}, false},   {3, {-1, -1, 4}, false}, {-99, {1}, false},    {3, {}, true},
  };
  for (const auto& c : cases) {
    testing::ScriptedPrompter prompter;
    const ci::ParameterMap condition = condition_with_bases(c.id, c.bases);
    LibraryBoundary out;
    out.SetName(L"untouched");
    EXPECT_EQ(independent_library_boundary(condition, out, prompter), c.accepted);
    if (c.accepted) {
      EXPECT_TRUE(prompter.shown.empty());
      EXPECT_EQ(ci::parameter_value<std::wstring>("name", out.parameterMap), L"Wall");
      for (const std::string& v : ci::heat_conduction_2d::boundary_condition_variants()) {
        const ci::ParameterMap* settings = ci::find_parameter_map(v, out.parameterMap);
        if (settings) {
          EXPECT_FALSE(ci::has_parameter("base_boundary_id", *settings));
          EXPECT_EQ(ci::parameter_value<double>("air_temperature", *settings), 20.0);
        }
      }
    } else {
      EXPECT_EQ(prompter.shown,
                (std::vector<Shown>{{L"Selected boundary depends on another boundary. Please remove this dependency "
                                     L"before performing this operation.",
                                     L"Error", false}}));
      EXPECT_EQ(out.GetName(), L"untouched");
    }
  }
}

// Guards the library's send: the replaced condition keeps its id, and a
// flat library row becomes an air condition in that condition's colour.
TEST(ApplyLibraryBoundary, KeepsTheSelectedIdAndConvertsTheFlatForm) {
  LibraryBoundary flat;
  std::istringstream row("Internal, 20, 0.13\n");
  ASSERT_TRUE(flat.ReadCsvLine(row));

  ci::ParameterMap selected = condition_with_bases(4, {-1, -1, -1});
  selected["color"] = ci::math::vec4<float>(0.1f, 0.2f, 0.3f, 1.0f);
  ASSERT_TRUE(apply_library_boundary(selected, flat));
  EXPECT_EQ(ci::parameter_value<int>("id", selected), 4);
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", selected), L"Internal");
  const ci::ParameterMap* flows = ci::find_parameter_map("flows", selected);
  const ci::ParameterMap* dew = ci::find_parameter_map("dew", selected);
  ASSERT_TRUE(flows && dew && ci::find_parameter_map("mold", selected));
  EXPECT_FLOAT_EQ(ci::parameter_value<float>("air_temperature", *flows), 20.0f);
  EXPECT_EQ(ci::parameter_value<std::string>("base", *dew), "flows");
  // The flat form is air, in the replaced condition's colour (it came
  // without a type, which no run can solve, and without a colour).
  EXPECT_EQ(ci::parameter_value<std::string>("type", selected), "environment_air");
  EXPECT_EQ(ci::parameter_value<ci::math::vec4<float>>("color", selected), ci::math::vec4<float>(0.1f, 0.2f, 0.3f, 1.0f));

  // A value already in the variant form is taken as it is, with the own id.
  LibraryBoundary variant;
  variant.parameterMap = condition_with_bases(9, {-1, -1, -1});
  ASSERT_TRUE(apply_library_boundary(selected, variant));
  EXPECT_EQ(ci::parameter_value<int>("id", selected), 4);
  EXPECT_EQ(ci::parameter_value<double>("air_temperature", *ci::find_parameter_map("flows", selected)), 20.0);

  // No selection: no "id", or a negative one.
  for (int id : {-99, -1, -5}) {
    ci::ParameterMap none = condition_with_bases(id, {-1});
    const ci::ParameterMap before = none;
    EXPECT_FALSE(apply_library_boundary(none, flat));
    EXPECT_EQ(none.size(), before.size());
    EXPECT_EQ(ci::parameter_value<std::wstring>("name", none), L"Wall");
  }
}

TEST(BoundaryLibrary, FilesAndGetAll) {
  const std::vector<TreeLibraryFile> files = boundary_library_files(L"/opt/p/Data/en_US", L"/home/u/data");
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].name, L"Default boundaries");
  EXPECT_EQ(files[0].path, L"/opt/p/Data/en_US/boundaries.bin");
  EXPECT_TRUE(files[0].readOnly);
  EXPECT_EQ(files[1].name, L"User boundaries");
  EXPECT_EQ(files[1].path, L"/home/u/data/boundaries.bin");
  EXPECT_FALSE(files[1].readOnly);

  std::vector<LibraryBoundary> out(5);
  library_boundaries_of({condition_with_bases(0, {}), condition_with_bases(1, {-1})}, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(ci::parameter_value<int>("id", out[1].parameterMap), 1);
}

TEST(DefaultBoundaryLibrary, TablesGiveTheConventionalSurfaceResistances) {
  // The shipped defaults: inside 20 °C with EN ISO 6946's conventional
  // internal resistances for horizontal, upward and downward heat flow
  // (0.13, 0.10, 0.17 m²K/W), outside 0 °C with 0.04 m²K/W; every language
  // carries the same numbers.
  const std::string table_dir = std::string(OMBREL_SOURCE_DIR) + "/data/libraries/";
  const std::string out = ::testing::TempDir() + "ombrel_default_boundaries_" + std::to_string(::getpid()) + ".bin";
  for (const char* language : {"en_US", "it_IT"}) {
    SCOPED_TRACE(language);
    ASSERT_TRUE(make_default_boundary_library(ci::utf8_to_wide(table_dir + language + "/boundaries.csv"),
                                              ci::utf8_to_wide(out)));
    TreeLibraryModel<LibraryBoundary> model;
    model.Init(L"Boundaries", {{L"Default boundaries", ci::utf8_to_wide(out), true}});
    const auto& rows = model.FileNodes()[0]->children;
    ASSERT_EQ(rows.size(), 4u);
    const float expected[4][2] = {{20.0f, 0.13f}, {20.0f, 0.10f}, {20.0f, 0.17f}, {0.0f, 0.04f}};
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_TRUE(rows[i]->ReadOnly && !rows[i]->subtree);
      EXPECT_EQ(ci::parameter_value<float>("air_temperature", rows[i]->value.parameterMap), expected[i][0]);
      EXPECT_EQ(ci::parameter_value<float>("surface_resistance", rows[i]->value.parameterMap), expected[i][1]);
    }
  }
  std::remove(out.c_str());
  EXPECT_FALSE(make_default_boundary_library(L"/nonexistent/boundaries.csv", ci::utf8_to_wide(out)));
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
