// Surface resistances from the dialog's input lists: the lists' defaults
// give the standard's values (h_r0 = 4 sigma T^3 at T = t + 273 K).
#include "widgets/boundary/surface_resistance_inputs.h"

#include <gtest/gtest.h>

#include "engine/core/parameter_descriptor.h"

namespace vw = VexalmorinthapelWidgets;

namespace {

// Builds the map an untouched dialog would give: each default stored under the descriptor's "bind"
// key.
ci::ParameterMap defaults(const std::vector<ci::ParameterMap>& list) {
  ci::ParameterMap values;
  for (const auto& d : list) values[ci::parameter_value<std::string>("bind", d)] = d.at("default");
  return values;
}

}  // namespace

TEST(SurfaceResistanceInputs, DefaultsGiveTheStandardResistances) {
  const auto& external = vw::make_external_surface_resistance_descriptors();
  ASSERT_EQ(external.size(), 3u);
  // Compares addresses, not contents: a list rebuilt on each call would fail here.
  EXPECT_EQ(&external, &vw::make_external_surface_resistance_descriptors()) << "built once";
  // The factor 2.268e-7 is 4 times 5.67e-8, and 273 is the default of 0 °C in kelvin. The 20.0 is
  // the convective part at the default wind speed, 4 + 4 * 4.
  EXPECT_DOUBLE_EQ(vw::compute_external_surface_resistance(defaults(external)),
                   1.0 / (2.268e-7 * 273.0 * 273.0 * 273.0 * 0.9 + 20.0));  // about 0.0400
  const auto& internal = vw::make_internal_surface_resistance_descriptors();
  ASSERT_EQ(internal.size(), 3u);
  EXPECT_DOUBLE_EQ(vw::compute_internal_surface_resistance(defaults(internal)),
                   1.0 / (2.268e-7 * 293.0 * 293.0 * 293.0 * 0.9 + 2.5));  // about 0.1298
  EXPECT_NEAR(vw::compute_internal_surface_resistance(defaults(internal)), 0.13, 0.001) << "R_si of the standard";
  EXPECT_NEAR(vw::compute_external_surface_resistance(defaults(external)), 0.04, 0.002) << "R_se, tabled as 0.04";
}

TEST(SurfaceResistanceInputs, DirectionsAndMissingValues) {
  // The radiative part at 20 °C, about 5.13, is the same in every case, so only the convective
  // part varies with the direction. Upwards gives 1 / 10.13, about 0.099, and downwards 1 / 5.83,
  // about 0.171.
  const double hr = 2.268e-7 * 293.0 * 293.0 * 293.0 * 0.9;
  struct Case {
    const char* f;
    double hc;
  };
  for (const Case& c : {Case{"h", 2.5}, Case{"u", 5.0}, Case{"d", 0.7}, Case{"x", 2.5}}) {
    const ci::ParameterMap values{{"t", 20.0}, {"e", 0.9}, {"f", std::string(c.f)}};
    EXPECT_DOUBLE_EQ(vw::compute_internal_surface_resistance(values), 1.0 / (hr + c.hc)) << c.f;
  }
  // Here "f" is absent altogether, unlike the unknown letter "x" above; both must end up
  // horizontal.
  EXPECT_DOUBLE_EQ(vw::compute_internal_surface_resistance({{"t", 20.0}, {"e", 0.9}}), 1.0 / (hr + 2.5));
  // Without emissivity the radiative part vanishes, and without wind 4 remains of the convective
  // part, hence 1 / 4.
  EXPECT_DOUBLE_EQ(vw::compute_external_surface_resistance({}), 0.25) << "no emissivity, no wind";
}

// The indices rely on the list order: temperature, emissivity, then direction or wind speed.
TEST(SurfaceResistanceInputs, ListEntries) {
  const auto& internal = vw::make_internal_surface_resistance_descriptors();
  EXPECT_EQ(ci::parameter_value<std::string>("bind", internal[2]), "f");
  ci::DescriptorChoices choices;
  ci::get_descriptor_choices(internal[2], choices);
  ASSERT_EQ(choices.size(), 3u);
  // Expects the English text, so it holds only while the translation returns its input unchanged.
  EXPECT_EQ(choices[1], (std::pair<std::wstring, std::string>{L"Upwards", "u"}));
  const auto& external = vw::make_external_surface_resistance_descriptors();
  EXPECT_EQ(ci::parameter_value<std::wstring>("unit", external[2]), L"m/s");
  EXPECT_EQ(ci::parameter_value<std::wstring>("unit", external[0]), L"°C");
  // Emissivity has no dimension, and its entry must be missing rather than empty.
  EXPECT_FALSE(ci::has_parameter("unit", external[1]));
}
