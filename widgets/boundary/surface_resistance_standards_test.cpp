/*
 * Checks the two resistance computations and their descriptor lists against values worked out by
 * hand. The ISO 6946 expectations are rebuilt from the formula with the default inputs, then
 * compared a second time with rounded figures, so an error in the test's own formula would show as
 * well. The last test covers the lists themselves: their order, their binds and the caching of
 * both variants.
 */
#include "widgets/boundary/surface_resistance_standards.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/parameter_descriptor.h"

namespace VexalmorinthapelWidgets {
namespace {

using ci::ParameterMap;

// The last three cases are the ones that must give 0: an unknown type, a value of the wrong type
// and an empty map.
TEST(SurfaceResistanceStandards, Iso13788DesignValuesBySurfaceType) {
  struct Case {
    ParameterMap map;
    double r;
  };
  const Case cases[] = {
      {{{"surface_type", std::string("ex")}}, 0.04},
      {{{"surface_type", std::string("in_structure")}}, 0.25},
      {{{"surface_type", std::string("in_window")}}, 0.13},
      {{{"surface_type", std::string("roof")}}, 0.0},
      {{{"surface_type", 3}}, 0.0},
      {{}, 0.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ISO13788SurfaceResistance(c.map), c.r);
  // The dialog's default, filled into an empty map, is the external value.
  ParameterMap filled;
  // Ties the dialog to the computation: the default "ex" has to be a value the lookup knows.
  ci::fill_parameter_map_defaults(filled, ci::ParameterVectorRef(&MakeISO13788ResistanceDescriptors()), true, true);
  EXPECT_DOUBLE_EQ(ISO13788SurfaceResistance(filled), 0.04);
}

// Wraps the inputs the way the dialog's root map holds them.
ParameterMap values(ParameterMap v) { return {{"values", v}}; }

TEST(SurfaceResistanceStandards, Iso6946ByEnvironment) {
  // R = 1 / (e·4σ·(t + 273)³ + h), h = 4 + 4v outside; 2.5, 5.0, 0.7 inside.
  const double external = 1.0 / (0.9 * 2.268e-7 * 273.0 * 273.0 * 273.0 + 20.0);
  // About 5.134 at 20 °C. With 2.5 added the resistance is 1 / 7.634 = 0.1310, with 5.0 it is
  // 0.0987 and with 0.7 it is 0.1714. The external case uses 0 °C and h = 20, which is 4 + 4·4,
  // and gives 1 / 24.153 = 0.0414.
  const double radiative20 = 0.9 * 2.268e-7 * 293.0 * 293.0 * 293.0;
  const std::string in = "__internal__";
  struct Case {
    const char* what;
    ParameterMap map;
    double r;
  };
  const Case cases[] = {
      {"empty map", {}, 0.0},
      {"values not a map", {{"values", 2.0}}, 0.0},
      {"unnamed values are external", values({}), external},
      {"external defaults", values({{"__descriptor_name__", std::string("__external__")}}), external},
      {"external, no wind", values({{"w", 0.0}}), 1.0 / (0.9 * 2.268e-7 * 273.0 * 273.0 * 273.0 + 4.0)},
      {"internal horizontal", values({{"__descriptor_name__", in}}), 1.0 / (radiative20 + 2.5)},
      {"internal upwards", values({{"__descriptor_name__", in}, {"f", std::string("u")}}), 1.0 / (radiative20 + 5.0)},
      {"internal downwards", values({{"__descriptor_name__", in}, {"f", std::string("d")}}), 1.0 / (radiative20 + 0.7)},
      {"unknown direction", values({{"__descriptor_name__", in}, {"f", std::string("x")}}), 1.0 / (radiative20 + 2.5)},
      {"unknown environment", values({{"__descriptor_name__", std::string("__roof__")}}), 0.0},
  };
  // The label is printed on failure, since the loop would otherwise not tell which case broke.
  for (const Case& c : cases) EXPECT_NEAR(ISO6946SurfaceResistance(c.map), c.r, 1e-12) << c.what;
  // The rounded figures of the standard's method.
  EXPECT_NEAR(ISO6946SurfaceResistance(values({})), 0.0414, 5e-5);
  EXPECT_NEAR(ISO6946SurfaceResistance(values({{"__descriptor_name__", in}})), 0.1310, 5e-5);
  EXPECT_NEAR(ISO6946SurfaceResistance(values({{"__descriptor_name__", in}, {"f", std::string("u")}})), 0.0987, 5e-5);
  EXPECT_NEAR(ISO6946SurfaceResistance(values({{"__descriptor_name__", in}, {"f", std::string("d")}})), 0.1714, 5e-5);
}

TEST(SurfaceResistanceStandards, Iso6946ListKeepsBothDirectionVariants) {
  // Whichever variant is asked first, the other stays available.
  const auto& reduced = MakeISO6946ResistanceDescriptors(true);
  const auto& full = MakeISO6946ResistanceDescriptors(false);
  ASSERT_EQ(full.size(), 2u);
  ASSERT_EQ(reduced.size(), 2u);
  for (const auto* list : {&full, &reduced}) {
    EXPECT_EQ(ci::parameter_value<std::string>("__descriptor_name__", (*list)[0]), "__external__");
    EXPECT_EQ(ci::parameter_value<std::string>("__descriptor_name__", (*list)[1]), "__internal__");
    EXPECT_EQ(ci::parameter_value<std::string>("bind", (*list)[1]), "values");
  }
  // Joins the binds of the nested descriptors in list order, so one string compares both which
  // inputs exist and how they are ordered.
  const auto binds = [](const ParameterMap& d) {
    std::string all;
    const ci::ParameterVectorRef nested = ci::get_nested_descriptors(d);
    for (std::size_t i = 0; i < nested.Size(); ++i) all += ci::parameter_value<std::string>("bind", nested.At(i));
    return all;
  };
  EXPECT_EQ(binds(full[0]), "tew");
  EXPECT_EQ(binds(full[1]), "tef");
  EXPECT_EQ(binds(reduced[1]), "te");
  // Same address, not just equal content: a repeated call must return the cached list.
  EXPECT_EQ(&MakeISO6946ResistanceDescriptors(true), &reduced);
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
