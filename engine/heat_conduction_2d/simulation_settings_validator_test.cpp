// Guards the simulation settings: the trimmed list the panels show, the
// completion of loaded settings with defaults (advanced settings must stay
// advanced, basic ones must not gain the solver limits), the reset and the
// archive version check.
#include "engine/core/archive/portable_archives.h"
#include "engine/heat_conduction_2d/simulation_settings_validator.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/serialization/shared_ptr.hpp>

#include "engine/heat_conduction_2d/testing/validator_graph_support.h"

#include <string>
#include <vector>

namespace {

using ci::ParameterMap;
using ci::heat_conduction_2d::SimulationSettingsValidator;
using Ptr = boost::shared_ptr<SimulationSettingsValidator>;

// Returns a reference into the given map, so the map must outlive the result. A missing key or a
// value that is not a ParameterMap throws, which fails the test.
const ParameterMap& nested_map(const ParameterMap& map, const char* key) {
  return boost::any_cast<const ParameterMap&>(map.at(key));
}

// Works on group descriptors as well as on stored maps, since both carry the tag under the same
// key.
std::string tag(const ParameterMap& map) { return ci::parameter_value<std::string>("__descriptor_name__", map); }

// Saves a validator whose map is `stored`, loads it back and trims it, as a
// project load followed by the graph's refresh does.
template <class O = ci::archive::text_oarchive, class I = ci::archive::text_iarchive>
Ptr reload(const ParameterMap& stored) {
  auto saved = boost::make_shared<SimulationSettingsValidator>("simulation_parameters");
  // The assignment replaces the defaults that the constructor filled in. What the loaded map holds
  // beyond `stored` must therefore come from the load or the trim.
  saved->GetParameterMap() = stored;
  Ptr loaded;
  ci::archive::load_from_string<I>(ci::archive::save_to_string<O>(saved), loaded);
  // The load has already filled the map from the full list, so the trim runs on completed
  // settings. A null pointer is handed on for the caller's ASSERT_TRUE to report.
  if (loaded) loaded->TrimDescriptors();
  return loaded;
}

// Repeats the binds of the advanced group by hand; an entry added there goes unchecked until it is
// listed here too.
const char* const kAdvancedKeys[] = {"simulator_type", "steps", "max_iterations", "max_error",
                                     "max_triangle_error"};

TEST(SimulationSettingsValidator, TrimmedValidatorOffersOnlyQuality) {
  auto v = boost::make_shared<SimulationSettingsValidator>("simulation_parameters");
  EXPECT_EQ(v->GetDescriptors().size(), 3u);
  v->TrimDescriptors();
  // This has to be a copy: a reference would follow the second trim and the comparison at the end
  // would always hold.
  const ParameterMap before = v->GetParameterMap();
  v->TrimDescriptors();  // a second trim removes and changes nothing
  ASSERT_EQ(v->GetDescriptors().size(), 1u);
  EXPECT_EQ(ci::parameter_value<std::string>("bind", v->GetDescriptors()[0]), "simulation_settings");
  EXPECT_EQ(tag(v->GetDescriptors()[0]), "__basic__");

  const ParameterMap& map = v->GetParameterMap();
  // The flows map outlives its descriptor: one group is left in the list, but the map still has
  // both keys.
  EXPECT_EQ(map.size(), 2u);
  const ParameterMap& settings = nested_map(map, "simulation_settings");
  EXPECT_EQ(tag(settings), "__basic__");
  EXPECT_EQ(ci::parameter_value<std::string>("quality", settings), "high");
  EXPECT_EQ(settings.size(), 2u);
  const ParameterMap& flows = nested_map(map, "flows");
  EXPECT_EQ(tag(flows), "__flows__");
  // Nine entries of the flows group plus the tag.
  EXPECT_EQ(flows.size(), 10u);
  EXPECT_TRUE(ci::parameter_value<bool>("auto_width", flows));
  EXPECT_FALSE(ci::parameter_value<bool>("compute_g", flows));
  EXPECT_EQ(ci::parameter_value<double>("eqo_default_width", flows), 1.0);
  EXPECT_EQ(nested_map(before, "flows").size(), flows.size());
}

// Loading completes what older or partial files lack, within the group that
// the stored tag names.
TEST(SimulationSettingsValidator, LoadCompletesTheTaggedGroup) {
  // 5 differs from the default of 3, so the check below can tell a kept value from a refilled one.
  // The other four limits are missing and have to come from the defaults.
  const ParameterMap advanced{{"__descriptor_name__", std::string("__advanced__")}, {"steps", 5}};
  Ptr v = reload(ParameterMap{{"simulation_settings", advanced}});
  ASSERT_TRUE(v);
  const ParameterMap& settings = nested_map(v->GetParameterMap(), "simulation_settings");
  EXPECT_EQ(tag(settings), "__advanced__");
  EXPECT_EQ(ci::parameter_value<int>("steps", settings), 5);
  EXPECT_EQ(ci::parameter_value<std::string>("simulator_type", settings), "quadratic");
  EXPECT_EQ(ci::parameter_value<int>("max_iterations", settings), 10000);
  EXPECT_EQ(ci::parameter_value<double>("max_error", settings), 0.0001);
  EXPECT_EQ(ci::parameter_value<double>("max_triangle_error", settings), 1.0);
  // The refill after the trim knows only the basic group and would add "quality"; its absence
  // shows that the saved copy was put back.
  EXPECT_EQ(settings.count("quality"), 0u);
  const ParameterMap& flows = nested_map(v->GetParameterMap(), "flows");
  EXPECT_EQ(tag(flows), "__flows__") << "a missing flows map is recreated";
  EXPECT_EQ(flows.size(), 10u);

  // Here compute_g is stored as true against a default of false, and the basic map holds nothing
  // but its tag, so "quality" has to be filled in.
  Ptr basic = reload(ParameterMap{{"simulation_settings", ParameterMap{{"__descriptor_name__", std::string("__basic__")}}},
                                  {"flows", ParameterMap{{"__descriptor_name__", std::string("__flows__")},
                                                         {"compute_g", true}}}});
  ASSERT_TRUE(basic);
  const ParameterMap& b = nested_map(basic->GetParameterMap(), "simulation_settings");
  EXPECT_EQ(ci::parameter_value<std::string>("quality", b), "high");
  for (const char* key : kAdvancedKeys) EXPECT_EQ(b.count(key), 0u) << key;
  EXPECT_TRUE(ci::parameter_value<bool>("compute_g", nested_map(basic->GetParameterMap(), "flows")))
      << "stored values stay";

  // Reset refills from the trimmed list only.
  v->Reset();
  // The flows map is gone because no descriptor for it is left after the trim. The advanced
  // settings give way to the basic pair of tag and "quality", hence the size of 2 below.
  EXPECT_EQ(v->GetParameterMap().size(), 1u);
  EXPECT_EQ(nested_map(v->GetParameterMap(), "simulation_settings").size(), 2u);
}

TEST(SimulationSettingsValidator, BinaryArchiveKeepsTheMap) {
  // "very_high" is not the default, so a value lost in the binary archive would show up as "high".
  const ParameterMap stored{{"simulation_settings", ParameterMap{{"__descriptor_name__", std::string("__basic__")},
                                                                 {"quality", std::string("very_high")}}}};
  Ptr v = reload<ci::archive::binary_oarchive, ci::archive::binary_iarchive>(stored);
  ASSERT_TRUE(v);
  EXPECT_EQ(ci::parameter_value<std::string>("quality", nested_map(v->GetParameterMap(), "simulation_settings")),
            "very_high");
  // Loading through the pointer creates the object with the default constructor, so this name can
  // only have come from the archive.
  EXPECT_EQ(v->GetName(), "simulation_parameters");
}

// Version 2 is the first one above the limit of 1 in serialize, which throws before it reads the
// base part. The text is compared exactly, so rewording the exception means changing this test as
// well.
TEST(SimulationSettingsValidator, NewerVersionIsObsoleteSoftware) {
  std::string error;
  EXPECT_FALSE(ci::heat_conduction_2d::testing::reload_as_version(
      boost::make_shared<SimulationSettingsValidator>("s"), "ci_hc2d_simulation_settings_validator", 1, 2, error));
  EXPECT_EQ(error, "Obsolete software");
}

}  // namespace
