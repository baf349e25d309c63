// Guards the display values of the periodic-response results (the hours of
// an argument use the single-precision 2 pi, attenuation guards a zero
// modulus, the z entries need four sub-results), the value semantics of the
// sub-results and both archive forms.
#include "engine/core/archive/portable_archives.h"
#include "engine/heat_conduction_2d/dynamic_lag_results.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/serialization/shared_ptr.hpp>

#include <cmath>
#include <sstream>
#include <string>

namespace {

using ci::ParameterMap;
using ci::heat_conduction_2d::DynamicLagResults;
using ci::heat_conduction_2d::DynamicLagSubResults;

double number(const ParameterMap& map, const std::string& key) { return boost::any_cast<double>(map.at(key)); }

const ParameterMap& advanced(const ParameterMap& map) { return boost::any_cast<const ParameterMap&>(map.at("advanced")); }

DynamicLagResults with_subs(int count, double modulus, double argument) {
  DynamicLagResults r;
  r.sub_results.resize(count);
  for (int i = 0; i < count; ++i) {
    r.sub_results[i].z_modulus = modulus * (i + 1);
    r.sub_results[i].z_argument = argument;
  }
  return r;
}

// The display map, case by case: what a wrong divisor, an unguarded
// division or a missing unit conversion would change.
TEST(DynamicLagResults, DisplayValues) {
  struct Case {
    const char* what;
    DynamicLagResults results;
    const char* key;
    double expected;
    double tolerance;
  };
  DynamicLagResults shifted = with_subs(4, 1.0, 0.0);
  shifted.dynamic_u_time_shift = 7200;
  shifted.k_1 = 150000;
  const Case cases[] = {
      // pi/2 of a 2 pi stored in single precision: not quite 6 h.
      {"lag of pi/2", with_subs(4, 1.0, M_PI / 2), "lag", 5.999999833034794, 1e-14},
      {"zero modulus", with_subs(4, 0.0, 0.0), "attenuation", 0.0, 0.0},
      {"modulus 0.5", with_subs(4, 0.5, 0.0), "attenuation", 2.0, 1e-15},
      {"time shift in hours", shifted, "dynamic_u_time_shift", 2.0, 1e-15},
      {"no sub-result", DynamicLagResults(), "lag", 0.0, 0.0},
      {"no sub-result", DynamicLagResults(), "attenuation", 0.0, 0.0},
  };
  for (const Case& c : cases) {
    ParameterMap map;
    c.results.FillParameterMap(map);
    EXPECT_NEAR(number(map, c.key), c.expected, c.tolerance) << c.what;
  }
  ParameterMap map;
  shifted.FillParameterMap(map);
  EXPECT_DOUBLE_EQ(number(advanced(map), "k_1"), 150.0) << "kappa in kJ/m2K";
}

// The z entries need all four quantities; a refill replaces the advanced map
// as a whole.
TEST(DynamicLagResults, AdvancedMapHoldsZEntriesOnlyWithFourSubResults) {
  ParameterMap map;
  with_subs(3, 1.0, M_PI).FillParameterMap(map);
  EXPECT_EQ(advanced(map).size(), 6u) << "only the y and k entries";
  EXPECT_EQ(advanced(map).count("z_11_mod"), 0u);

  DynamicLagResults four = with_subs(4, 0.25, M_PI);
  four.y_22_argument = M_PI;
  four.FillParameterMap(map);
  const ParameterMap& a = advanced(map);
  EXPECT_EQ(a.size(), 14u);
  EXPECT_DOUBLE_EQ(number(a, "z_21_mod"), 0.75);
  EXPECT_NEAR(number(a, "z_22_arg"), 12.0, 1e-6);
  EXPECT_NEAR(number(a, "y_22_arg"), 12.0, 1e-6);
  EXPECT_DOUBLE_EQ(number(map, "attenuation"), 4.0);
}

// A copied sub-result owns its sample series.
TEST(DynamicLagResults, SubResultCopiesOwnTheirSamples) {
  DynamicLagSubResults a;
  a.in_t_samples = {1, 2, 3};
  DynamicLagSubResults b;
  b = a;
  a.in_t_samples[0] = 9;
  EXPECT_EQ(b.in_t_samples, (std::vector<double>{1, 2, 3}));
}

template <class O, class I>
void RoundTrip() {
  auto saved = boost::make_shared<DynamicLagResults>(with_subs(4, 0.5, 1.25));
  saved->period_length = 86400;
  saved->k_2 = 12.5;
  saved->sub_results[2].ex_qr_samples = {0.5, -0.25};
  saved->sub_results[3].ex_qr_min_time = 3600;
  const std::string data = ci::archive::save_to_string<O>(saved);
  boost::shared_ptr<DynamicLagResults> loaded;
  ci::archive::load_from_string<I>(data, loaded);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->period_length, 86400);
  EXPECT_EQ(loaded->k_2, 12.5);
  ASSERT_EQ(loaded->sub_results.size(), 4u);
  EXPECT_EQ(loaded->sub_results[1].z_modulus, 1.0);
  EXPECT_EQ(loaded->sub_results[2].ex_qr_samples, (std::vector<double>{0.5, -0.25}));
  EXPECT_EQ(loaded->sub_results[3].ex_qr_min_time, 3600);
}

TEST(DynamicLagResults, ArchiveRoundTrip) {
  RoundTrip<ci::archive::text_oarchive, ci::archive::text_iarchive>();
  RoundTrip<ci::archive::binary_oarchive, ci::archive::binary_iarchive>();
}

// Both classes refuse a newer class version before reading anything.
TEST(DynamicLagResults, NewerVersionIsObsoleteSoftware) {
  const std::string header = ci::archive::save_to_string<ci::archive::text_oarchive>(0);
  std::istringstream is(header);
  ci::archive::text_iarchive ar(is);
  DynamicLagResults results;
  DynamicLagSubResults sub;
  for (int which = 0; which < 2; ++which) {
    try {
      if (which == 0)
        boost::serialization::access::serialize(ar, results, 2);
      else
        boost::serialization::access::serialize(ar, sub, 2);
      ADD_FAILURE() << "read a newer version " << which;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Obsolete software") << which;
    }
  }
}

// The dialog's list: five values, then the advanced popup with fourteen.
TEST(DynamicLagResults, DescriptorList) {
  const auto& list = ci::heat_conduction_2d::make_dynamic_lag_results_descriptors();
  EXPECT_EQ(&list, &ci::heat_conduction_2d::make_dynamic_lag_results_descriptors());
  ASSERT_EQ(list.size(), 6u);
  const char* binds[] = {"lag", "attenuation", "dynamic_u_modulus", "dynamic_u_time_shift", "u_attenuation",
                         "advanced"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ci::parameter_value<std::string>("bind", list[i]), binds[i]);
  EXPECT_EQ(ci::parameter_value<std::string>("parameter_map_style", list[5]), "popup");
  const auto& nested = boost::any_cast<const std::vector<ParameterMap>&>(list[5].at("parameter_map"));
  ASSERT_EQ(nested.size(), 14u);
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", nested[3]), L"arg(Z12)");
  EXPECT_EQ(ci::parameter_value<std::wstring>("unit", nested[3]), L"h");
  EXPECT_EQ(ci::parameter_value<std::string>("bind", nested[13]), "k_2");
  EXPECT_TRUE(ci::parameter_value<bool>("read_only", nested[0]));
}

}  // namespace
