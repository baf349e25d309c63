// Guards the boundary-condition maps as this program uses them (after the
// start-up trim): default condition, legacy conversion, equality, and the
// first build of the shared lists from several threads at once.
#include "engine/heat_conduction_2d/boundary_condition.h"
#include "engine/heat_conduction_2d/surface_identity.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <thread>

#include "engine/core/math/vec.h"

namespace hc = ci::heat_conduction_2d;
using ci::ParameterMap;

namespace {

// Takes the "bind" key of each descriptor in list order, so one comparison with an expected vector
// checks which entries are there, their order and that none appears twice.
std::vector<std::string> condition_binds(const std::vector<ParameterMap>& list) {
  std::vector<std::string> out;
  for (const auto& d : list) out.push_back(ci::parameter_value<std::string>("bind", d));
  return out;
}

// Keeps the key names and drops the values. Comparing the set with an expected one fails on a
// missing key as well as on a surplus one.
std::set<std::string> keys(const ParameterMap& m) {
  std::set<std::string> out;
  for (const auto& [k, v] : m) out.insert(k);
  return out;
}

// The key must exist and hold a nested map: at() throws on an absent key, and the pointer form of
// any_cast gives null for another type. The returned reference points into c, so c must outlive
// it.
const ParameterMap& variant(const ParameterMap& c, const char* name) {
  return *boost::any_cast<ParameterMap>(&c.at(name));
}

class TrimmedBoundaryCondition : public ::testing::Test {
 protected:
  // The trim acts on process-wide lists and cannot be undone, but a repeated call changes nothing.
  // Running it before each test therefore lets these tests pass alone or in any order.
  void SetUp() override { hc::trim_product_boundary_descriptors(); }
};

// Builds a condition of the flat form, with the physical keys beside the base keys and no
// variants. The two resistances differ, 0.13 and 0.25, so that a test can tell which of them
// reached which variant.
ParameterMap flat_condition() {
  ParameterMap m;
  m["id"] = 4;
  m["name"] = std::wstring(L"Old");
  m["type"] = std::string("environment_air");
  m["color"] = ci::math::vec4<float>(0, 1, 0, 1);
  m["group"] = 3;
  m["surface_resistance"] = 0.13;
  m["surface_resistance_cond"] = 0.25;
  m["humidity"] = 0.7;
  m["temperature"] = 20.0;
  m["air_temperature"] = 18.0;
  m["air_temperature_type"] = std::string("fixed");  // a key this program no longer offers
  return m;
}

}  // namespace

TEST_F(TrimmedBoundaryCondition, ListsHoldTheOfferedEntries) {
  // The flag shows that the fixture's trim ran; without it the lists below would still hold the
  // full set of entries.
  EXPECT_TRUE(hc::boundary_descriptors_trimmed.load());
  using V = std::vector<std::string>;
  EXPECT_EQ(condition_binds(hc::boundary_base_descriptors()), (V{"id", "name", "type", "color"}));
  // "phi_sat" stays: the mould check reads each condition's critical
  // surface humidity.
  EXPECT_EQ(condition_binds(hc::boundary_physical_descriptors()),
            (V{"air_temperature", "temperature", "surface_resistance", "humidity", "phi_sat"}));
  // The whole list is the four base entries followed by the five physical ones, so a change to
  // either part must show up here too.
  EXPECT_EQ(condition_binds(hc::boundary_condition_descriptors()),
            (V{"id", "name", "type", "color", "air_temperature", "temperature", "surface_resistance",
               "humidity", "phi_sat"}));
  // Against the nine entries above, the grid columns lack "type" and "air_temperature", which
  // leaves seven.
  EXPECT_EQ(condition_binds(hc::trim_boundary_descriptors()),
            (V{"id", "name", "color", "temperature", "surface_resistance", "humidity", "phi_sat"}));
  EXPECT_EQ(hc::boundary_condition_variants(), (V{"flows", "dew", "mold"}));
  EXPECT_EQ(hc::boundary_variant_names(), (std::vector<std::wstring>{L"Flows", L"Dew", L"Mold"}));
}

TEST_F(TrimmedBoundaryCondition, DefaultConditionReplacesEverything) {
  ParameterMap c;
  // An unrelated key and a "flows" of the wrong type are planted first, so the test fails if the
  // function merges into the old map instead of clearing it.
  c["stale"] = 1;
  c["flows"] = std::string("not a map");
  hc::make_default_boundary_condition(c);

  // The exact key set proves that "stale" is gone and that "group", which the trim took out of the
  // base list, is not created.
  EXPECT_EQ(keys(c), (std::set<std::string>{"id", "name", "type", "color", "air_temperature",
                                            "temperature", "surface_resistance", "humidity", "phi_sat",
                                            "flows", "dew", "mold"}));
  EXPECT_EQ(boost::any_cast<int>(c["id"]), 0);
  EXPECT_EQ(boost::any_cast<std::wstring>(c["name"]), L"Boundary");
  EXPECT_EQ(boost::any_cast<std::string>(c["type"]), "environment_air");
  EXPECT_EQ(boost::any_cast<ci::math::vec4<float>>(c["color"]), ci::math::vec4<float>(1, 0, 0, 1));
  EXPECT_EQ(boost::any_cast<double>(c["air_temperature"]), 0.0);
  EXPECT_EQ(boost::any_cast<double>(c["temperature"]), 0.0);
  EXPECT_EQ(boost::any_cast<double>(c["surface_resistance"]), 0.1);
  EXPECT_EQ(boost::any_cast<double>(c["humidity"]), 0.65);

  const std::set<std::string> physical{"air_temperature", "temperature", "surface_resistance",
                                       "humidity", "phi_sat"};
  EXPECT_EQ(keys(variant(c, "flows")), physical);
  // The set is taken by value, so adding "base" for one variant leaves the shared physical set as
  // it was for the next comparison.
  auto with = [&](std::set<std::string> s, std::initializer_list<const char*> extra) {
    for (const char* e : extra) s.insert(e);
    return s;
  };
  // Only the variants that inherit carry "base"; "flows" has none because the chain ends there.
  EXPECT_EQ(keys(variant(c, "dew")), with(physical, {"base"}));
  EXPECT_EQ(keys(variant(c, "mold")), with(physical, {"base"}));
  // The chain runs from "mold" to "dew" to "flows". Each link also has its own surface humidity
  // limit, 1.0 for "dew" and 0.8 for "mold".
  EXPECT_EQ(ci::parameter_value<std::string>("base", variant(c, "dew")), "flows");
  EXPECT_EQ(ci::parameter_value<double>("phi_sat", variant(c, "dew")), 1.0);
  EXPECT_EQ(ci::parameter_value<std::string>("base", variant(c, "mold")), "dew");
  EXPECT_EQ(ci::parameter_value<double>("phi_sat", variant(c, "mold")), 0.8) << "the mould limit";
  EXPECT_EQ(ci::parameter_value<double>("surface_resistance", variant(c, "mold")), 0.1);
}

TEST_F(TrimmedBoundaryCondition, LegacyConversionSplitsTheResistances) {
  ParameterMap c = flat_condition();
  hc::convert_legacy_boundary_condition(c);

  // Top level: base keys stay, offered physical keys move into the variants,
  // keys no longer offered and the condensation resistance stay.
  EXPECT_EQ(keys(c), (std::set<std::string>{"id", "name", "type", "color", "group",
                                            "surface_resistance_cond", "air_temperature_type",
                                            "flows", "dew", "mold"}));
  // The flat form held the group as the integer 3; the conversion turns it into text, the type
  // that later readers ask for.
  EXPECT_EQ(boost::any_cast<std::wstring>(c["group"]), L"3");
  EXPECT_EQ(boost::any_cast<int>(c["id"]), 4);

  const ParameterMap& flows = variant(c, "flows");
  const ParameterMap& dew = variant(c, "dew");
  const ParameterMap& mold = variant(c, "mold");
  // "flows" keeps the ordinary resistance of 0.13 and also receives the condensation resistance
  // under its old key, so neither number is lost.
  EXPECT_EQ(ci::parameter_value<double>("surface_resistance", flows), 0.13);
  EXPECT_EQ(ci::parameter_value<double>("surface_resistance_cond", flows), 0.25);
  // "flows" inherits from nothing, and identity keys such as "id" and "group" belong to the
  // condition, so none of them may leak into a variant.
  EXPECT_FALSE(ci::has_parameter("base", flows));
  EXPECT_FALSE(ci::has_parameter("id", flows));
  EXPECT_FALSE(ci::has_parameter("group", flows));
  EXPECT_EQ(ci::parameter_value<double>("humidity", flows), 0.7);
  // In "dew" the condensation resistance of 0.25 takes the place of 0.13, while the other physical
  // values, such as the temperature of 20, are carried over unchanged.
  EXPECT_EQ(ci::parameter_value<double>("surface_resistance", dew), 0.25);
  EXPECT_EQ(ci::parameter_value<std::string>("base", dew), "flows");
  EXPECT_EQ(ci::parameter_value<double>("phi_sat", dew), 1.0);
  EXPECT_EQ(ci::parameter_value<double>("temperature", dew), 20.0);
  EXPECT_EQ(ci::parameter_value<double>("surface_resistance", mold), 0.25);
  EXPECT_EQ(ci::parameter_value<std::string>("base", mold), "dew");
  // The flat condition had no "phi_sat". The conversion sets 1.0 for "dew" but leaves the key out
  // of "mold" rather than inventing a limit.
  EXPECT_FALSE(ci::has_parameter("phi_sat", mold));
}

TEST_F(TrimmedBoundaryCondition, LegacyConversionFallbacks) {
  struct Case {
    // An empty any means that the key is left out of the condition, which is different from a key
    // that holds zero.
    boost::any group, r, r_cond;
    std::wstring group_text;
    double dew_r;
  };
  // The group becomes text whatever its type: a missing one gives "0", 2.7 is cut to "2", and text
  // stays as it is. Without a condensation resistance "dew" falls back to the ordinary one, 0.2 in
  // the first row, and without either to 0.
  const Case cases[] = {
      {boost::any(), 0.2, boost::any(), L"0", 0.2},          // no condensation resistance
      {2.7, boost::any(), boost::any(), L"2", 0.0},          // no resistance at all
      {std::wstring(L"Facade"), 0.1, 0.25f, L"Facade", 0.25},  // text group is kept; float read
      {std::string("7"), 0.1, 0.3, L"7", 0.3},
  };
  for (const auto& k : cases) {
    ParameterMap c;
    if (!k.group.empty()) c["group"] = k.group;
    if (!k.r.empty()) c["surface_resistance"] = k.r;
    if (!k.r_cond.empty()) c["surface_resistance_cond"] = k.r_cond;
    hc::convert_legacy_boundary_condition(c);
    EXPECT_EQ(ci::parameter_value<std::wstring>("group", c), k.group_text);
    // Both condensation variants must end with the same resistance, whichever fallback supplied
    // it.
    EXPECT_DOUBLE_EQ(ci::parameter_value<double>("surface_resistance", variant(c, "dew")), k.dew_r);
    EXPECT_DOUBLE_EQ(ci::parameter_value<double>("surface_resistance", variant(c, "mold")), k.dew_r);
  }
}

TEST_F(TrimmedBoundaryCondition, EqualityIgnoresIdAndTheHiddenTemperature) {
  ParameterMap a;
  hc::make_default_boundary_condition(a);
  EXPECT_TRUE(hc::boundary_conditions_equal(a, a));

  // Each edit works on a fresh copy of a, so the cases cannot influence each other and every
  // comparison differs from the default in one edit only.
  auto changed = [&](auto edit) {
    ParameterMap b = a;
    edit(b);
    return b;
  };
  // The returned lambda outlives this call, so it captures the variant name and the edit by value.
  auto in_variant = [](const char* name, auto edit) {
    return [=](ParameterMap& c) { edit(*boost::any_cast<ParameterMap>(&c[name])); };
  };
  // Equal: id, the variant temperature (not offered), unknown keys, an
  // explicit "none" base id of -1.
  EXPECT_TRUE(hc::boundary_conditions_equal(a, changed([](ParameterMap& c) { c["id"] = 12; })));
  EXPECT_TRUE(hc::boundary_conditions_equal(
      a, changed(in_variant("dew", [](ParameterMap& v) { v["temperature"] = 5.0; }))));
  EXPECT_TRUE(hc::boundary_conditions_equal(
      a, changed(in_variant("flows", [](ParameterMap& v) { v["base_boundary_id"] = -1; }))));
  EXPECT_TRUE(hc::boundary_conditions_equal(a, changed([](ParameterMap& c) { c["extra"] = 1; })));
  // Unequal.
  EXPECT_FALSE(hc::boundary_conditions_equal(
      a, changed([](ParameterMap& c) { c["name"] = std::wstring(L"Other"); })));
  EXPECT_FALSE(hc::boundary_conditions_equal(
      a, changed([](ParameterMap& c) { c["color"] = ci::math::vec4<float>(1, 0, 0, 0.5f); })));
  // One value in one variant is enough to split: the default humidity of 0.65 becomes 0.5 in
  // "mold" while "flows" and "dew" still agree.
  EXPECT_FALSE(hc::boundary_conditions_equal(
      a, changed(in_variant("mold", [](ParameterMap& v) { v["humidity"] = 0.5; }))));
  EXPECT_FALSE(hc::boundary_conditions_equal(
      a, changed(in_variant("mold", [](ParameterMap& v) { v["base"] = std::string("flows"); }))));
  EXPECT_FALSE(hc::boundary_conditions_equal(
      a, changed(in_variant("mold", [](ParameterMap& v) { v["phi_sat"] = 0.7; }))));
  // An absent "base_boundary_id" counts as -1, so 2 is a real difference here, whereas the
  // explicit -1 above is not.
  EXPECT_FALSE(hc::boundary_conditions_equal(
      a, changed(in_variant("dew", [](ParameterMap& v) { v["base_boundary_id"] = 2; }))));
  const ParameterMap no_mold = changed([](ParameterMap& c) { c.erase("mold"); });
  EXPECT_FALSE(hc::boundary_conditions_equal(a, no_mold));
  EXPECT_FALSE(hc::boundary_conditions_equal(no_mold, a));
  // A condition that lacks a variant equals nothing, not even itself. Callers therefore cannot
  // take identity as proof of equality for incomplete maps.
  EXPECT_FALSE(hc::boundary_conditions_equal(no_mold, no_mold));
  // A variant key that holds something other than a map is treated like a missing variant and does
  // not throw.
  EXPECT_FALSE(hc::boundary_conditions_equal(
      a, changed([](ParameterMap& c) { c["dew"] = std::string("not a map"); })));
}

// Every value a run reads splits two conditions, in a merge and as
// surfaces; what it does not read (a list of a kind not chosen, the hidden
// temperature of an air) joins them. The merge compared only the offered
// entries: a same-named condition at another fixed temperature, kind of
// temperature or humidity, location or monthly list mapped onto the open
// one. A name or a colour splits conditions in a merge, never a surface.
TEST_F(TrimmedBoundaryCondition, OneValueOfItsKindSplitsConditionsAndSurfaces) {
  ParameterMap air;
  hc::make_default_boundary_condition(air);
  air["name"] = std::wstring(L"Internal");
  // All three variants get the same values, so a later edit to "flows" alone is the only thing
  // that can split two conditions.
  for (const char* v : {"flows", "dew", "mold"}) {
    ParameterMap& m = boost::any_cast<ParameterMap&>(air[v]);
    m["air_temperature"] = 20.0;
    m["surface_resistance"] = 0.13;
    m["humidity"] = 0.5;
  }
  // Copying the map copies the nested maps held in its any values as well, so the edits to wall
  // leave air untouched.
  ParameterMap wall = air;
  wall["type"] = std::string("fixed_temperature");
  for (const char* v : {"flows", "dew", "mold"}) boost::any_cast<ParameterMap&>(wall[v])["temperature"] = 12.0;
  using Edit = std::function<void(ParameterMap&)>;
  const auto in_flows = [](Edit e) { return [e](ParameterMap& c) { e(boost::any_cast<ParameterMap&>(c["flows"])); }; };
  // Makes a list of twelve values that differ only in the first, so 20 against 21 tests whether a
  // single month is enough to split.
  const auto months = [](float first) {
    std::vector<float> m(12, 5.0f);
    m[0] = first;
    return m;
  };
  ParameterMap monthly = air;
  for (const char* v : {"flows", "dew", "mold"}) {
    ParameterMap& m = boost::any_cast<ParameterMap&>(monthly[v]);
    m["air_temperature_type"] = std::string("per_month");
    m["air_temperature_per_month"] = months(20.0f);
  }
  struct Case {
    const char* what;
    const ParameterMap* base;
    Edit edit;
    // mergeEqual is the expected result of boundary_conditions_equal, and sameSurface that of
    // same_surface_values. They differ for the name and the colour, which only a merge looks at.
    bool mergeEqual, sameSurface;
  };
  const Case cases[] = {
      {"the type", &air, [](ParameterMap& c) { c["type"] = std::string("fixed_temperature"); }, false, false},
      {"a fixed temperature", &wall, in_flows([](ParameterMap& v) { v["temperature"] = 13.0; }), false, false},
      {"the air's hidden surface temperature", &air, in_flows([](ParameterMap& v) { v["temperature"] = 13.0; }), true,
       true},
      {"the kind of air temperature", &air,
       in_flows([&](ParameterMap& v) {
         v["air_temperature_type"] = std::string("per_month");
         v["air_temperature_per_month"] = months(20.0f);
       }),
       false, false},
      {"a monthly list", &monthly, in_flows([&](ParameterMap& v) { v["air_temperature_per_month"] = months(21.0f); }),
       false, false},
      {"a monthly list of a kind not chosen", &air,
       in_flows([&](ParameterMap& v) { v["air_temperature_per_month"] = months(3.0f); }), true, true},
      {"the climatic location", &air,
       in_flows([](ParameterMap& v) {
         v["air_temperature_type"] = std::string("climatic_zone");
         v["air_temperature_climatic_city"] = 3;
       }),
       false, false},
      {"the kind of humidity", &air, in_flows([](ParameterMap& v) { v["humidity_type"] = std::string("per_month"); }),
       false, false},
      {"the name", &air, [](ParameterMap& c) { c["name"] = std::wstring(L"Room"); }, false, true},
      {"the colour", &air, [](ParameterMap& c) { c["color"] = ci::math::vec4<float>(0, 1, 0, 1); }, false, true},
      {"the id", &air, [](ParameterMap& c) { c["id"] = 7; }, true, true},
  };
  // The type is stored on the condition and not in its variants, so it is copied into the "flows"
  // map before the surface comparison; otherwise a changed type could not be noticed.
  const auto flows = [](const ParameterMap& c) {
    ParameterMap f = variant(c, "flows");
    f["type"] = c.at("type");
    return f;
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ParameterMap b = *k.base;
    k.edit(b);
    EXPECT_EQ(hc::boundary_conditions_equal(*k.base, b), k.mergeEqual);
    // The comparison is repeated with the arguments swapped, because a key present on one side
    // only must count the same from either side.
    EXPECT_EQ(hc::boundary_conditions_equal(b, *k.base), k.mergeEqual);
    EXPECT_EQ(hc::same_surface_values(flows(*k.base), flows(b)), k.sameSurface);
  }
  // The climatic location when that is the kind on both.
  ParameterMap here = air, there;
  in_flows([](ParameterMap& v) {
    v["air_temperature_type"] = std::string("climatic_zone");
    v["air_temperature_climatic_country"] = 1;
    v["air_temperature_climatic_city"] = 3;
    v["air_temperature_climatic_altitude"] = 200.0f;
  })(here);
  // Starting again from here on each pass leaves exactly one difference: city 3 against 4, or
  // altitude 200 against 350. The city stays an int and the altitude a float, as in the original
  // values.
  for (const char* key : {"air_temperature_climatic_city", "air_temperature_climatic_altitude"}) {
    there = here;
    boost::any_cast<ParameterMap&>(there["flows"])[key] = std::string(key).find("city") != std::string::npos ? boost::any(4) : boost::any(350.0f);
    EXPECT_FALSE(hc::boundary_conditions_equal(here, there)) << key;
    EXPECT_FALSE(hc::same_surface_values(flows(here), flows(there))) << key;
  }
  // The unedited copy still matches, which shows that the edits above caused the differences and
  // not the copying.
  there = here;
  EXPECT_TRUE(hc::same_surface_values(flows(here), flows(there)));
}

TEST(BoundaryDescriptorLists, FirstUseFromSeveralThreadsBuildsOneList) {
  // Workers may be the first to ask for a list; each must see it whole.
  std::vector<std::thread> threads;
  std::vector<std::size_t> sizes(8);
  // Each thread writes only its own element of a vector that is already full size, so the writes
  // need no lock.
  for (std::size_t i = 0; i < sizes.size(); ++i)
    threads.emplace_back([&, i] {
      // The sum of three list sizes serves as a fingerprint: 7 + 3 + 9 = 19 after the trim, 9 + 3
      // + 16 = 28 before it. A thread that saw a half-built list would get another number.
      sizes[i] = hc::trim_boundary_descriptors().size() + hc::boundary_variant_names().size() +
                 hc::boundary_condition_descriptors().size();
    });
  // All threads must be joined before the sizes are read; the join is what makes their writes
  // visible here.
  for (auto& t : threads) t.join();
  for (std::size_t s : sizes) EXPECT_EQ(s, sizes.front());
  // Equal addresses show that callers share one list and do not receive copies.
  EXPECT_EQ(&hc::boundary_condition_descriptors(), &hc::boundary_condition_descriptors());
}
