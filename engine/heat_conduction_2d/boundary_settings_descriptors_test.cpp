// Guards the coupling, grouping and timing lists: defaults that the solver
// reads and the month choices that map to its month indices.
#include "engine/heat_conduction_2d/boundary_settings_descriptors.h"

#include <gtest/gtest.h>

#include "engine/core/parameter_descriptor.h"

namespace hc = ci::heat_conduction_2d;
using ci::ParameterMap;

// Fills a map from each list and reads the values back by their exact stored type, so a default
// kept under another type, such as a char pointer instead of a string, fails here.
TEST(BoundarySettingsDescriptors, DefaultsFillTheSettingsMaps) {
  // No descriptor binds "stale", so its absence after the call shows that a fill with these flags
  // drops unknown keys.
  ParameterMap coupling{{"stale", 1}};
  ci::fill_parameter_map_defaults(coupling, ci::ParameterVectorRef(&hc::boundary_coupling_descriptors()),
                                  false, true);
  EXPECT_EQ(boost::any_cast<int>(coupling.at("int_ext_couple")), -1);
  EXPECT_FALSE(ci::has_parameter("stale", coupling));
  const auto& cols = *boost::any_cast<std::vector<ParameterMap>>(
      &hc::boundary_coupling_descriptors()[0].at("grid_cols"));
  ASSERT_EQ(cols.size(), 2u);
  EXPECT_EQ(ci::parameter_value<std::string>("bind", cols[0]), "internal_id");
  EXPECT_EQ(ci::parameter_value<std::string>("bind", cols[1]), "external_id");

  ParameterMap grouping;
  ci::fill_parameter_map_defaults(grouping, ci::ParameterVectorRef(&hc::boundary_grouping_descriptors()),
                                  false, true);
  EXPECT_EQ(boost::any_cast<std::string>(grouping.at("group_by")), "temperature");
  EXPECT_EQ(boost::any_cast<bool>(grouping.at("connected_only")), false);

  ParameterMap timing;
  ci::fill_parameter_map_defaults(timing, ci::ParameterVectorRef(&hc::boundary_timing_descriptors()),
                                  false, true);
  // The nested descriptor is expected to become a map of its own, tagged with its descriptor name
  // and holding the month default.
  const ParameterMap& monthly = *boost::any_cast<ParameterMap>(&timing.at("timing"));
  EXPECT_EQ(ci::parameter_value<std::string>("__descriptor_name__", monthly), "__monthly__");
  EXPECT_EQ(ci::parameter_value<std::string>("month", monthly), "-1");
}

TEST(BoundarySettingsDescriptors, MonthChoicesStartWithWorst) {
  const auto& timing = hc::boundary_timing_descriptors();
  ASSERT_EQ(timing.size(), 1u);
  const auto& nested = *boost::any_cast<std::vector<ParameterMap>>(&timing[0].at("parameter_map"));
  ASSERT_EQ(nested.size(), 1u);
  // The cast has to spell out the builder's exact pair and string types, since any_cast does not
  // convert.
  const auto& choices = *boost::any_cast<std::vector<std::pair<std::wstring, std::string>>>(
      &nested[0].at("choices"));
  // One entry for the worst month plus twelve names puts month index k at position k + 1: January,
  // index 0, at 1 and December, index 11, at 12.
  ASSERT_EQ(choices.size(), 13u);
  // The English labels match only while translate returns its key unchanged.
  EXPECT_EQ(choices[0], (std::pair<std::wstring, std::string>{L"Worst", "-1"}));
  EXPECT_EQ(choices[1], (std::pair<std::wstring, std::string>{L"January", "0"}));
  EXPECT_EQ(choices[12], (std::pair<std::wstring, std::string>{L"December", "11"}));
}
