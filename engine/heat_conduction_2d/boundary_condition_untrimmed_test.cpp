// Guards the boundary-condition lists before the start-up trim and the trim
// itself (its own process: the trim cannot be undone).
#include "engine/heat_conduction_2d/boundary_condition.h"

#include <gtest/gtest.h>

namespace hc = ci::heat_conduction_2d;
using ci::ParameterMap;

namespace {
// Reads the "bind" keys in list order, so the comparisons below also fix the order that the
// numeric indices further down depend on.
std::vector<std::string> untrimmed_binds(const std::vector<ParameterMap>& list) {
  std::vector<std::string> out;
  for (const auto& d : list) out.push_back(ci::parameter_value<std::string>("bind", d));
  return out;
}
}  // namespace

// The steps depend on their order: everything about the full lists must be checked before the trim
// call, since no later step can bring the entries back.
TEST(UntrimmedBoundaryCondition, FullListsThenTheTrimRebuildsDerivedLists) {
  ASSERT_FALSE(hc::boundary_descriptors_trimmed.load());
  using V = std::vector<std::string>;
  EXPECT_EQ(untrimmed_binds(hc::boundary_base_descriptors()), (V{"id", "name", "type", "color", "group"}));
  EXPECT_EQ(untrimmed_binds(hc::boundary_physical_descriptors()),
            (V{"air_temperature_type", "air_temperature", "air_temperature_factor",
               "temperature_type", "temperature", "temperature_factor", "surface_resistance",
               "humidity_type", "humidity", "phi_sat", "analysis_group"}));
  // Five base entries plus eleven physical ones make sixteen.
  EXPECT_EQ(hc::boundary_condition_descriptors().size(), 16u);
  // The grid list asked for before the trim comes from the full lists.
  EXPECT_EQ(untrimmed_binds(hc::trim_boundary_descriptors()),
            (V{"id", "name", "color", "group", "temperature", "surface_resistance", "humidity",
               "phi_sat", "analysis_group"}));

  // Descriptor details the panels and report tags rely on.
  const ParameterMap& r = hc::boundary_physical_descriptors()[6];
  // Index 6 is "surface_resistance" in the order checked above. The reference points into a list
  // that the trim shortens, so it is read only before that call.
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", r), L"R");
  EXPECT_EQ(ci::parameter_value<std::wstring>("unit", r), L"m²K/W");
  EXPECT_EQ(ci::parameter_value<std::wstring>("format", r), L"%.4f");
  EXPECT_EQ(ci::parameter_value<std::wstring>("__tag__", r), L"r");
  EXPECT_EQ(ci::parameter_value<double>("max", r), 1000.0);
  const auto& humidity_choices =
      *boost::any_cast<std::vector<std::pair<std::wstring, std::string>>>(
          &hc::boundary_physical_descriptors()[7].at("choices"));
  ASSERT_EQ(humidity_choices.size(), 8u);
  // The position of a choice matters as well as its key, so one in the middle and the last of the
  // eight are pinned.
  EXPECT_EQ(humidity_choices[3].second, "storages");
  EXPECT_EQ(humidity_choices[7].second, "special_buildings");

  ParameterMap a;
  hc::make_default_boundary_condition(a);
  // "group" is still offered here, so the default condition gets it as the text "0"; after the
  // trim the key is no longer created.
  EXPECT_EQ(ci::parameter_value<std::wstring>("group", a), L"0");
  EXPECT_EQ(ci::parameter_value<std::string>("humidity_type", a), "fixed");
  ParameterMap flows = *boost::any_cast<ParameterMap>(&a["flows"]);
  EXPECT_EQ(ci::parameter_value<double>("phi_sat", flows), 0.8);
  EXPECT_EQ(ci::parameter_value<double>("phi_sat", *boost::any_cast<ParameterMap>(&a["dew"])), 1.0);

  // The copy differs from a only in the temperature of "dew". The same pair is compared again
  // after the trim, where that difference no longer counts.
  ParameterMap b = a;
  (*boost::any_cast<ParameterMap>(&b["dew"]))["temperature"] = 5.0;
  EXPECT_FALSE(hc::boundary_conditions_equal(a, b));  // still offered before the trim

  hc::trim_product_boundary_descriptors();
  EXPECT_TRUE(hc::boundary_descriptors_trimmed.load());
  // This list was already built above with nine entries, so the seven found here prove that the
  // trim rebuilds derived lists and not just the two source lists.
  EXPECT_EQ(untrimmed_binds(hc::trim_boundary_descriptors()),
            (V{"id", "name", "color", "temperature", "surface_resistance", "humidity", "phi_sat"}));
  EXPECT_EQ(hc::boundary_condition_descriptors().size(), 9u);
  EXPECT_TRUE(hc::boundary_conditions_equal(a, b));
  hc::trim_product_boundary_descriptors();  // a second trim changes nothing
  EXPECT_EQ(hc::boundary_condition_descriptors().size(), 9u);
}
