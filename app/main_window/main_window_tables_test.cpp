// The main window's rules that need no toolkit: time units and the time
// slider's mapping, the gradient slider's snapping and value text, the
// page-dependent tools, the climate synchronisation of boundary conditions,
// the tool buttons, the elements groups and the parameter-panel guard.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <map>

#include "app/main_window/climate_sync.h"
#include "app/main_window/current_tools.h"
#include "app/main_window/page_tools.h"
#include "app/main_window/result_display.h"
#include "engine/core/units.h"
#include "engine/core/validator/parameter_map_validator.h"

namespace Ombrelquasite {
namespace {

using ci::ParameterMap;

// The limits are strict: 120 s still reads in seconds and 121 s in minutes, 7200 s in minutes and
// 7201 s in hours, 172800 s in hours and 172801 s in days. Both neighbours of a limit are listed,
// so turning a > into a >= fails here.
TEST(ResultDisplay, TimeUnitsAreChosenStrictly) {
  struct Case {
    double duration;
    const wchar_t* unit;
    double factor;
  };
  const Case cases[] = {
      {100, L"s", 1},          {120, L"s", 1},           {121, L"min", 1.0 / 60},   {7200, L"min", 1.0 / 60},
      {7201, L"h", 1.0 / 3600}, {172800, L"h", 1.0 / 3600}, {172801, L"d", 1.0 / 86400}, {3 * 86400, L"d", 1.0 / 86400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.duration);
    std::wstring unit;
    // The factor turns seconds into the chosen unit. The comparison allows only a few units in the
    // last place of a double, so a 1/60 rounded to float would fail.
    EXPECT_DOUBLE_EQ(static_cast<double>(choose_time_unit(c.duration, &unit)), c.factor);
    EXPECT_EQ(unit, c.unit);
  }
  // The second argument, the whole duration, picks the unit and the first is the value shown. So
  // 3600 s of 7200 s reads "60 min", not "1 h", and the labels keep one unit along the slider.
  // Values are rounded and lose trailing zeros.
  EXPECT_EQ(format_time(1.5 * 86400, 3 * 86400), L"1.5 d");
  EXPECT_EQ(format_time(3600, 7200), L"60 min");
  EXPECT_EQ(format_time(5400, 3 * 3600), L"1.5 h");
  EXPECT_EQ(format_time(12.345678, 100), L"12.35 s");
}

TEST(ResultDisplay, GradientSliderSnapsToTheTemperatureStep) {
  // The lower limit lies off the 0.1 grid, which tells snapping to absolute multiples of the step
  // (12.4, 12.5) from snapping to offsets from the limit (12.44, 12.54).
  const double lo = 12.34, hi = 20.0;
  auto temperature = [&](float p) { return lo + p * (hi - lo); };
  // Anywhere inside the slider the temperature lies on the 0.1 grid.
  for (int position : {1, 250, 500, 777, 999}) {
    SCOPED_TRACE(position);
    // The function answers a fraction of the range, not a temperature. Position 500 is 0.5, that
    // is 12.34 + 0.5 * 7.66 = 16.17 degrees; snapped to 16.2 it comes back as 3.86 / 7.66, about
    // 0.504.
    const double t = temperature(gradient_slider_threshold(position, 0, 1000, 4, lo, hi, 0.1));
    // A snapped temperature times 10 is a whole number but for the rounding of the float fraction,
    // which the tolerance absorbs.
    EXPECT_NEAR(t * 10, std::round(t * 10), 1e-3);
    EXPECT_NEAR(t, temperature(position / 1000.0f), 0.1 + 1e-4) << "within one step of the unsnapped value";
  }
  // The ends are exact: the whole range stays reachable.
  EXPECT_EQ(gradient_slider_threshold(0, 0, 1000, 4, lo, hi, 0.1), 0.0f);
  // The low end is the telling one: rounding 12.34 to the grid would give 12.3, a fraction of
  // about -0.005 and so outside 0..1. The high end, 20.0, is on the grid anyway.
  EXPECT_EQ(gradient_slider_threshold(1000, 0, 1000, 4, lo, hi, 0.1), 1.0f);
  // Only the temperature views snap; a step of 0 or an empty span switches
  // snapping off (no division by zero).
  EXPECT_EQ(gradient_slider_threshold(333, 0, 1000, 6, lo, hi, 0.1), 0.333f);
  EXPECT_EQ(gradient_slider_threshold(333, 0, 1000, 4, lo, hi, 0.0), 0.333f);
  // With equal limits, turning a snapped temperature back into a fraction would divide by hi - lo
  // = 0, so the plain position fraction is kept.
  EXPECT_EQ(gradient_slider_threshold(333, 0, 1000, 4, 15.0, 15.0, 0.1), 0.333f);
  // Modes 13 and 5 snap as mode 4 does: 0.333 is 14.891 degrees, which moves to 14.9 and a
  // fraction of about 0.3342.
  EXPECT_NE(gradient_slider_threshold(333, 0, 1000, 13, lo, hi, 0.1), 0.333f);
  EXPECT_NE(gradient_slider_threshold(333, 0, 1000, 5, lo, hi, 0.1), 0.333f);
  // With minimum and maximum both 5 the fraction would be 0 / 0; the answer is the lower end
  // instead.
  EXPECT_EQ(gradient_slider_threshold(5, 5, 5, 4, lo, hi, 0.1), 0.0f) << "an empty slider";
}

TEST(ResultDisplay, GradientValueTextByMode) {
  // The fraction is interpolated in the range that belongs to the mode: 4 and 5 use the first pair
  // (10 + 0.5 * 10 = 15), 6 uses the second (0 + 0.25 * 8 = 2). Temperatures show two decimals,
  // the flux three. A null units manager leaves the metric units.
  EXPECT_EQ(gradient_value_text(4, 0.5, 10, 20, 0, 8, nullptr), L"15.00 \u00B0C");
  EXPECT_EQ(gradient_value_text(5, 1.0, 10, 20, 0, 8, nullptr), L"20.00 \u00B0C");
  EXPECT_EQ(gradient_value_text(6, 0.25, 10, 20, 0, 8, nullptr), L"2.000 W/m\u00B2");
  // Mode 13 is among those without a value text, although its slider snaps like that of modes 4
  // and 5, so the two sets of modes must not be merged.
  for (int mode : {0, 3, 7, 8, 11, 13}) EXPECT_EQ(gradient_value_text(mode, 0.5, 10, 20, 0, 8, nullptr), L"-");
  ci::UnitsManager us;
  us.SetSystem(L"US");
  // The value is interpolated in Celsius and converted afterwards: 15 * 1.8 + 32 = 59.
  EXPECT_EQ(gradient_value_text(4, 0.5, 10, 20, 0, 8, &us), L"59.00 \u00B0F");
}

TEST(ResultDisplay, TimeSliderMapsPositionsTimesAndSteps) {
  const TimeRange hour{0, 3600};
  struct Case {
    int position;
    int step;
    double time;
  };
  for (const Case c : {Case{0, 0, 0}, Case{50, 5, 1800}, Case{99, 9, 3564}, Case{100, 9, 3600}}) {
    SCOPED_TRACE(c.position);
    // Step and time come from the same fraction, but only the step is cut to a whole number.
    // Position 99 of 100 is step 9 (9.9 cut down) and still 0.99 * 3600 = 3564 s; position 100
    // would be step 10 and is held at 9, the last of ten.
    const SliderTime t = slider_position_to_time(c.position, 0, 100, 10, hour);
    EXPECT_EQ(t.step, c.step) << "the last position shows the last step, not one past it";
    EXPECT_NEAR(t.time, c.time, 1e-3);
  }
  // Without a time range the time is 0, yet the step still follows the position, since it needs
  // only the slider's limits and the step count.
  EXPECT_EQ(slider_position_to_time(50, 0, 100, 10, std::nullopt).time, 0.0);
  EXPECT_EQ(slider_position_to_time(50, 0, 100, 10, std::nullopt).step, 5);
  // Limiting the step to the count minus one would give -1 here; the result stays at 0.
  EXPECT_EQ(slider_position_to_time(50, 0, 100, 0, hour).step, 0) << "no steps";
  EXPECT_EQ(slider_position_to_time(7, 7, 7, 10, hour).step, 0) << "an empty slider";

  // A typed time is read in the unit of the duration (7200 s: minutes).
  const TimeRange twoHours{0, 7200};
  struct Typed {
    double shown;
    int position;
    int step;
  };
  // 60 is read as 60 min = 3600 s, half of 7200 s, hence position 50 and step 5. Entries outside
  // the range are held at its ends: -10 goes to position 0, and 500 to position 100 with the last
  // step, 9.
  for (const Typed c : {Typed{60, 50, 5}, Typed{0, 0, 0}, Typed{-10, 0, 0}, Typed{120, 100, 9}, Typed{500, 100, 9}}) {
    SCOPED_TRACE(c.shown);
    const auto place = time_to_slider_position(c.shown, 0, 100, 10, twoHours);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->position, c.position);
    EXPECT_EQ(place->step, c.step);
  }
  // A range of no length would divide by zero. It still yields a place, the slider's start, rather
  // than an empty answer.
  const auto empty = time_to_slider_position(10, 0, 100, 10, TimeRange{60, 60});
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->position, 0);
  EXPECT_EQ(empty->step, 0);

  // Both ends must be present: a start time alone gives no range instead of one ending at 0.
  EXPECT_FALSE(simulation_time_range(ParameterMap{{"dynamic_start_time", 0.0}}));
  const auto range = simulation_time_range(ParameterMap{{"dynamic_start_time", 60.0}, {"dynamic_end_time", 120.0}});
  ASSERT_TRUE(range);
  EXPECT_EQ(range->end, 120.0);
}

// A missing group or a missing key falls back to 0.1, but a stored 0 is kept, because it is the
// value that switches snapping off in gradient_slider_threshold. The setting is stored as float
// and read as double; 0.5 is exact in both.
TEST(ResultDisplay, TemperatureStepSetting) {
  EXPECT_DOUBLE_EQ(temperature_step_setting({}), 0.1);
  EXPECT_DOUBLE_EQ(temperature_step_setting({{"gui", ParameterMap{}}}), 0.1);
  EXPECT_DOUBLE_EQ(temperature_step_setting({{"gui", ParameterMap{{"simulation_alpha_step_t", 0.5f}}}}), 0.5);
  EXPECT_DOUBLE_EQ(temperature_step_setting({{"gui", ParameterMap{{"simulation_alpha_step_t", 0.0f}}}}), 0.0);
}

// Builds nested maps that end in an empty map, one branch for each path. A path must have at least
// one name, since its last one is read unconditionally. That last name is assigned afresh, so a
// path that is the beginning of an earlier one would empty it: list shorter paths first.
ParameterMap results_with(std::initializer_list<std::vector<std::string>> paths) {
  ParameterMap root;
  for (const auto& path : paths) {
    ParameterMap* level = &root;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
      // A level is created only when missing, so the second path under "simulation_1" adds
      // "boundary" beside "areas" instead of replacing it.
      if (!ci::find_parameter_map(path[i].c_str(), *level)) (*level)[path[i]] = ParameterMap();
      // The level is looked up again so that the pointer refers to the map held inside its parent;
      // writing to a copy would not reach the root.
      level = ci::find_parameter_map(path[i].c_str(), *level);
    }
    (*level)[path.back()] = ParameterMap();
  }
  return root;
}

TEST(PageTools, StatesByPageAndMode) {
  const ParameterMap results = results_with({{"simulation_1", "advanced_results", "areas", "list"},
                                             {"simulation_1", "advanced_results", "boundary", "l_table"},
                                             {"simulation_3", "advanced_results", "elements_1"}});
  struct Case {
    int page, mode;
    bool untoggle3D, enable3D, usedMaterials, usedBoundaries, views, hide;
    std::array<bool, 6> shortcuts;
  };
  const std::array<bool, 6> none{};
  // The results map is the same for all rows, yet shortcuts light up only on page 4, where the
  // three existing paths give entries 0, 3 and 5. On that page 3D depends on the mode: available
  // in 4 and 13, switched off in 7, 11 and 12.
  const Case cases[] = {
      {0, 0, true, false, false, false, false, true, none},
      {1, 1, true, false, false, false, false, true, none},
      {2, 2, false, true, true, false, false, true, none},
      {3, 3, false, true, false, true, false, true, none},
      {4, 4, false, true, false, false, true, false, {true, false, false, true, false, true}},
      {4, 7, true, false, false, false, true, false, {true, false, false, true, false, true}},
      {4, 11, true, false, false, false, true, false, {true, false, false, true, false, true}},
      {4, 12, true, false, false, false, true, false, {true, false, false, true, false, true}},
      {4, 13, false, true, false, false, true, false, {true, false, false, true, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "page " << c.page << " mode " << c.mode);
    const auto s = page_tool_states(c.page, c.mode, &results, false);
    // An empty answer means "change nothing", which differs from states that are all off, so it
    // has to be ruled out before the fields are read.
    ASSERT_TRUE(s);
    EXPECT_EQ(s->untoggle3D, c.untoggle3D);
    EXPECT_EQ(s->enable3D, c.enable3D);
    EXPECT_EQ(s->usedMaterials, c.usedMaterials);
    EXPECT_EQ(s->usedBoundaries, c.usedBoundaries);
    EXPECT_EQ(s->views, c.views);
    EXPECT_EQ(s->hideToolWindows, c.hide);
    EXPECT_EQ(s->shortcuts, c.shortcuts);
  }
  EXPECT_FALSE(page_tool_states(4, 4, &results, true)) << "nothing while the window is disabled";
  EXPECT_EQ(page_tool_states(4, 4, nullptr, false)->shortcuts, none) << "a panel without a map";
  EXPECT_EQ(result_shortcuts()[2].toolId, 1028);
  // "list" exists but is an empty map, so a path going on below it fails. An empty path does not
  // count as existing either, rather than standing for the root.
  EXPECT_FALSE(parameter_path_exists(results, {"simulation_1", "advanced_results", "areas", "list", "deeper"}));
  EXPECT_FALSE(parameter_path_exists(results, {}));
}

TEST(PageTools, CavityColoursOfTheBoundaryAlgorithm) {
  const std::vector<ParameterMap> nested{
      ParameterMap{{"bind", std::string("colour_a")}, {"type", std::string("color")}},
      ParameterMap{{"bind", std::string("limit")}, {"type", std::string("float")}},
      ParameterMap{{"bind", std::string("colour_b")}, {"type", std::string("color")}},
  };
  // The descriptor is found by two keys, its "bind" and the "__descriptor_name__" that the
  // parameter map also carries. The candidates for the colours are in its nested "parameter_map"
  // list.
  const std::vector<ParameterMap> descriptors{
      ParameterMap{{"bind", std::string("other")}, {"type", std::string("int")}},
      ParameterMap{{"bind", std::string("cavity_detection")},
                   {"__descriptor_name__", std::string("detection")},
                   {"type", std::string("parameter_map")},
                   {"parameter_map", nested}},
  };
  const ParameterMap parameters{
      {"cavity_detection",
       ParameterMap{{"__descriptor_name__", std::string("detection")}, {"colour_a", 1}, {"limit", 0.5}, {"colour_b", 2}}}};
  const CavityColours c = cavity_colours(descriptors, parameters);
  // Of the three nested descriptors only those of type "color" remain, in their order, so index 1
  // is "colour_b". The size is asserted first because a shorter list would make that index
  // invalid.
  ASSERT_EQ(c.descriptors.size(), 2u);
  EXPECT_EQ(ci::parameter_value<std::string>("bind", c.descriptors[1]), "colour_b");
  // The source descriptors have no "read_only" entry, so it is added while they are collected.
  for (const auto& d : c.descriptors) EXPECT_TRUE(ci::parameter_value<bool>("read_only", d));
  // The values are filtered like the descriptors: "limit" is left out.
  EXPECT_EQ(c.values.size(), 2u);
  EXPECT_EQ(ci::parameter_value<int>("colour_b", c.values), 2);

  EXPECT_TRUE(cavity_colours(descriptors, {}).descriptors.empty()) << "no cavity_detection map";
  const ParameterMap unknown{{"cavity_detection", ParameterMap{{"__descriptor_name__", std::string("nope")}}}};
  EXPECT_TRUE(cavity_colours(descriptors, unknown).descriptors.empty()) << "its descriptor is not found";
}

TEST(PageTools, SampleToolByMode) {
  const std::map<int, int> expected{{0, 0}, {3, 0}, {4, 1}, {5, 1}, {6, 2}, {7, 0}, {13, 0}};
  for (const auto& [mode, tool] : expected) EXPECT_EQ(sample_tool_for_mode(mode), tool) << mode;
}

// Equality of the value types boundary maps hold here.
bool same(const ParameterMap& a, const ParameterMap& b) {
  // With equal sizes it is enough to find each key of one map in the other; without this check
  // extra keys in b would go unnoticed.
  if (a.size() != b.size()) return false;
  for (const auto& [key, value] : a) {
    const auto it = b.find(key);
    // The types are compared before the casts below, which throw on a mismatch. An int 1 and a
    // double 1.0 therefore count as different.
    if (it == b.end() || value.type() != it->second.type()) return false;
    const boost::any& other = it->second;
    if (const auto* m = boost::any_cast<ParameterMap>(&value)) {
      if (!same(*m, boost::any_cast<const ParameterMap&>(other))) return false;
    } else if (const auto* d = boost::any_cast<double>(&value)) {
      if (*d != boost::any_cast<double>(other)) return false;
    } else if (const auto* f = boost::any_cast<float>(&value)) {
      if (*f != boost::any_cast<float>(other)) return false;
    } else if (const auto* i = boost::any_cast<int>(&value)) {
      if (*i != boost::any_cast<int>(other)) return false;
    } else if (const auto* w = boost::any_cast<std::wstring>(&value)) {
      if (*w != boost::any_cast<const std::wstring&>(other)) return false;
    } else {
      // A type with no branch above makes the maps unequal, even a map compared with itself. A
      // boundary value of a new type, a bool for instance, needs its own branch.
      return false;
    }
  }
  return true;
}

// A boundary map with the three kinds, each quantity at location (1, 2, 3,
// 100 m), air 20 degrees and humidity 0.5; the surface resistance of the
// room's face (0.13) for B0, of its increased resistance (0.20) for B1 and
// of the outside's (0.04) for the others.
ParameterMap climate_boundary(int id) {
  ParameterMap b{{"id", id}, {"name", std::wstring(L"B") + std::to_wstring(id)}};
  for (const char* kind : kClimateKinds) {
    ParameterMap k{{"air_temperature", 20.0}, {"humidity", 0.5},
                   {"surface_resistance", id == 0 ? 0.13 : id == 1 ? 0.20 : 0.04}};
    // The location is stored once per quantity under names joined from both parts, such as
    // "humidity_climatic_city". Country, city and town are int and the altitude is float; the
    // tests read them with exactly these types.
    for (const char* q : kClimateQuantities) {
      k[std::string(q) + "_climatic_country"] = 1;
      k[std::string(q) + "_climatic_city"] = 2;
      k[std::string(q) + "_climatic_town"] = 3;
      k[std::string(q) + "_climatic_altitude"] = 100.0f;
    }
    b[kind] = k;
  }
  return b;
}

// Keeps the conditions in memory by id and logs the ids in the order written, so a test can check
// which conditions were touched and not only what they hold.
struct Store {
  std::map<int, ParameterMap> maps{{0, climate_boundary(0)}, {1, climate_boundary(1)}, {2, climate_boundary(2)}};
  std::vector<int> written;
  BoundaryConditionAccess Access() {
    // Reading hands out a copy, and an unknown id creates an empty entry. Both functions hold a
    // pointer to this store, which must outlive them.
    return {[this](int id) { return maps[id]; },
            [this](int id, const ParameterMap& m) {
              maps[id] = m;
              written.push_back(id);
            }};
  }
  // The kind must exist, as the result is dereferenced unchecked. The reference points into the
  // stored map, so fetch it again after a write to that id.
  ParameterMap& Kind(int id, const char* kind) { return *ci::find_parameter_map(kind, maps[id]); }
};

// The room's condition (0) and its increased resistance (1) share their
// air from the room's: an edit of the room reaches the other, an edit of
// the increased resistance stays its own (a script that made condition 1
// the outside turned the room into the outside too), and neither reaches
// the other once they are no longer one air.
TEST(ClimateSync, InteriorConditionsShareTheirAir) {
  Store s;
  // The edit is made on a copy, so the store still holds the room's previous air when the
  // synchronisation runs.
  ParameterMap edited = s.maps[0];
  (*ci::find_parameter_map("flows", edited))["air_temperature"] = 21.0;
  (*ci::find_parameter_map("flows", edited))["humidity"] = 0.6;
  ASSERT_TRUE(synchronise_boundary_climate(edited, s.Access()));
  EXPECT_EQ(ci::parameter_value<double>("air_temperature", s.Kind(1, "flows")), 21.0);
  EXPECT_EQ(ci::parameter_value<double>("humidity", s.Kind(1, "flows")), 0.6);
  EXPECT_EQ(ci::parameter_value<double>("air_temperature", s.Kind(0, "flows")), 21.0);
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", s.maps[1]), L"B1") << "only the shared values";
  EXPECT_EQ(ci::parameter_value<double>("surface_resistance", s.Kind(1, "flows")), 0.20) << "only the shared values";
  // Condition 2 began with the same air as the room, 20 degrees and 0.5, and is still left alone:
  // equal values by themselves do not make conditions share their air.
  EXPECT_TRUE(same(s.maps[2], climate_boundary(2)));

  ParameterMap outside = s.maps[1];
  (*ci::find_parameter_map("flows", outside))["air_temperature"] = -5.0;
  (*ci::find_parameter_map("flows", outside))["surface_resistance"] = 0.04;
  synchronise_boundary_climate(outside, s.Access());
  EXPECT_EQ(ci::parameter_value<double>("air_temperature", s.Kind(0, "flows")), 21.0) << "the room keeps its air";
  ParameterMap room = s.maps[0];
  (*ci::find_parameter_map("flows", room))["air_temperature"] = 22.0;
  // Before this edit the room is at 21 and condition 1 at -5. As they differ already, the 22 stays
  // with the room.
  synchronise_boundary_climate(room, s.Access());
  EXPECT_EQ(ci::parameter_value<double>("air_temperature", s.Kind(1, "flows")), -5.0) << "no longer one air";

  Store other;
  ParameterMap third = other.maps[2];
  (*ci::find_parameter_map("flows", third))["air_temperature"] = -5.0;
  synchronise_boundary_climate(third, other.Access());
  // Exactly one write is expected: the others are not even rewritten with their old values.
  EXPECT_EQ(other.written, std::vector<int>{2});
  EXPECT_TRUE(same(other.maps[0], climate_boundary(0)));
  EXPECT_TRUE(same(other.maps[1], climate_boundary(1)));
}

TEST(ClimateSync, MissingValuesAreNotCopiedAsZero) {
  Store s;
  // This map has no humidity, no locations and no "dew" or "mold" kind. Were absent values read as
  // 0, condition 1 would lose its humidity of 0.5.
  ParameterMap edited{{"id", 0}, {"flows", ParameterMap{{"air_temperature", 18.0}}}};
  synchronise_boundary_climate(edited, s.Access());
  EXPECT_EQ(ci::parameter_value<double>("air_temperature", s.Kind(1, "flows")), 18.0);
  EXPECT_EQ(ci::parameter_value<double>("humidity", s.Kind(1, "flows")), 0.5);
  EXPECT_TRUE(same(s.Kind(1, "dew"), *ci::find_parameter_map("dew", climate_boundary(1))));
}

TEST(ClimateSync, ANewLocationReachesEveryQuantity) {
  struct Case {
    const char* name;
    std::function<void(ParameterMap&)> edit;
    int country, city, town;
    float altitude;
  };
  // The case lambdas below hold this one by reference, so it must stay in the same scope as the
  // table.
  auto set = [](ParameterMap& b, const char* kind, const char* q, int country, int city, int town, float alt) {
    ParameterMap& k = *ci::find_parameter_map(kind, b);
    k[std::string(q) + "_climatic_country"] = country;
    k[std::string(q) + "_climatic_city"] = city;
    k[std::string(q) + "_climatic_town"] = town;
    k[std::string(q) + "_climatic_altitude"] = alt;
  };
  // The location that departs from the others is taken over everywhere: one changed quantity in
  // "dew" wins over all that still hold 1, 2, 3. When the three in one kind differ from each
  // other, as in "mold" with 4, 5 and the old values, the air temperature's decides. A change of
  // altitude alone counts as a new location too.
  const Case cases[] = {
      {"new dew city", [&](ParameterMap& b) { set(b, "dew", "temperature", 1, 7, -1, 250.0f); }, 1, 7, -1, 250.0f},
      {"all shared", [](ParameterMap&) {}, 1, 2, 3, 100.0f},
      {"all three differ: the first column",
       [&](ParameterMap& b) {
         set(b, "mold", "air_temperature", 4, 4, 4, 4.0f);
         set(b, "mold", "temperature", 5, 5, 5, 5.0f);
       },
       4, 4, 4, 4.0f},
      {"only the altitude", [&](ParameterMap& b) { set(b, "flows", "humidity", 1, 2, 3, 300.0f); }, 1, 2, 3, 300.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Store s;
    // Condition 2 is used because it shares no air with 0 and 1, so only the spreading within one
    // condition is seen.
    ParameterMap edited = s.maps[2];
    c.edit(edited);
    const auto written = synchronise_boundary_climate(edited, s.Access());
    ASSERT_TRUE(written);
    // The map returned is the one stored, including the locations filled in, so a caller can show
    // it without reading it back.
    EXPECT_TRUE(same(s.maps[2], *written));
    for (const char* kind : kClimateKinds)
      for (const char* q : kClimateQuantities) {
        const ParameterMap& k = s.Kind(2, kind);
        EXPECT_EQ(ci::parameter_value<int>(std::string(q) + "_climatic_country", k), c.country);
        EXPECT_EQ(ci::parameter_value<int>(std::string(q) + "_climatic_city", k), c.city);
        EXPECT_EQ(ci::parameter_value<int>(std::string(q) + "_climatic_town", k), c.town);
        EXPECT_EQ(ci::parameter_value<float>(std::string(q) + "_climatic_altitude", k), c.altitude);
      }
  }
  Store s;
  // A map without an id names no condition to write, so the answer is empty and the store stays
  // untouched.
  EXPECT_FALSE(synchronise_boundary_climate(ParameterMap{}, s.Access()));
  EXPECT_TRUE(s.written.empty());
}

TEST(CurrentTools, ToolButtonsByIdentity) {
  const ToolButtonAction layers = tool_button_action(PanelButton::kCreateLayers);
  EXPECT_TRUE(layers.focusAndCapture && layers.stopInteraction && layers.releaseRuler && layers.clearSectionHighlight);
  EXPECT_EQ(layers.cursor, CanvasCursor::kCreate);
  const ToolButtonAction line = tool_button_action(PanelButton::kCreateLine);
  EXPECT_FALSE(line.focusAndCapture);
  EXPECT_EQ(line.cursor, CanvasCursor::kCreate);
  const ToolButtonAction assign = tool_button_action(PanelButton::kAssignMaterials);
  EXPECT_TRUE(assign.stopInteraction);
  EXPECT_FALSE(assign.releaseRuler) << "the ruler stays as it is";
  EXPECT_EQ(assign.cursor, CanvasCursor::kFill);
  const ToolButtonAction keyboard = tool_button_action(PanelButton::kUseKeyboard);
  EXPECT_TRUE(keyboard.refreshOnly);
  // The cursor is optional: the keyboard button leaves it without a value, which is not the same
  // as asking for a normal cursor.
  EXPECT_FALSE(keyboard.stopInteraction || keyboard.cursor);
  EXPECT_EQ(tool_button_action(PanelButton::kGetBoundary).cursor, CanvasCursor::kEyeDropper);
  EXPECT_EQ(tool_button_action(PanelButton::kAssignBoundaryToLine).cursor, CanvasCursor::kModify);
  EXPECT_FALSE(tool_button_action(PanelButton::kEraseMaterials).clearSectionHighlight);
  // The drawing-tools panel's buttons by their bit, whatever their tool tip
  // reads in the user's language.
  EXPECT_EQ(primitives_panel_button(0), PanelButton::kCreateLine);
  EXPECT_EQ(primitives_panel_button(2), PanelButton::kCreateRectangle);
  EXPECT_EQ(primitives_panel_button(8), PanelButton::kDuplicateSelection);
  // Bits 0 to 11 have a button; 12 and -1 lie just outside and give none.
  EXPECT_EQ(primitives_panel_button(11), PanelButton::kUseKeyboard);
  EXPECT_FALSE(primitives_panel_button(12));
  EXPECT_FALSE(primitives_panel_button(-1));
  ASSERT_EQ(section_element_tools().size(), 4u);
  EXPECT_EQ(section_element_tools()[0].toolMode, 11);
  EXPECT_EQ(section_element_tools()[3].cursor, CanvasCursor::kModify);
}

TEST(CurrentTools, ElementsGroups) {
  // Labels count from 1 while the group indexes below count from 0. The outer parentheses keep the
  // commas in the braces from splitting the macro's arguments.
  EXPECT_EQ(elements_group_labels(3),
            (std::vector<std::wstring>{L"Elements group 1", L"Elements group 2", L"Elements group 3"}));
  EXPECT_TRUE(elements_group_labels(0).empty());
  struct Case {
    int removed, remaining, current;
  };
  // The group before the removed one becomes current, wrapping to the last. Removing 1 selects 0,
  // removing 2 selects 1, and removing 0 with two left selects 1. With none left the result is -1,
  // no selection.
  for (const Case c : {Case{0, 2, 1}, Case{2, 2, 1}, Case{1, 2, 0}, Case{0, 0, -1}})
    EXPECT_EQ(elements_group_after_removal(c.removed, c.remaining), c.current) << c.removed;
  // The argument is the number of groups: the last remaining one cannot be removed.
  EXPECT_FALSE(may_remove_elements_group(1));
  EXPECT_FALSE(may_remove_elements_group(0));
  EXPECT_TRUE(may_remove_elements_group(2));
  for (int hint : {0, 1, 2, 3}) EXPECT_EQ(flow_hint_button(hint), hint);
  // Hints outside 0..3 give -1, which the window's HighlightFlowHint takes as no button.
  for (int hint : {-1, 4, 7}) EXPECT_EQ(flow_hint_button(hint), -1);
}

TEST(CurrentTools, FillingAPanelWritesNothingBack) {
  ci::ParameterMapAlgorithmValidator validator("rendering", {});
  validator.GetParameterMap()["grid"] = 1;
  validator.Validate();
  ParameterPanelBinding binding;
  // Starts as true so that the later false proves two things: Fill ran the function, and Apply
  // refused inside it.
  bool applied = true;
  binding.Fill([&] { applied = binding.Apply(validator, {}, ParameterMap{{"grid", 2}}); });
  EXPECT_FALSE(applied);
  EXPECT_EQ(ci::parameter_value<int>("grid", validator.GetParameterMap()), 1);
  // The mark must be gone once Fill returns, or the user's own edits would be refused as well, as
  // the next Apply shows.
  EXPECT_FALSE(binding.Filling());

  const std::vector<ParameterMap> descriptors{ParameterMap{{"bind", std::string("grid")}}};
  EXPECT_TRUE(binding.Apply(validator, descriptors, ParameterMap{{"grid", 3}}));
  EXPECT_EQ(ci::parameter_value<int>("grid", validator.GetParameterMap()), 3);
  // The validator was created without descriptors, so the one counted here came in through Apply
  // along with the value.
  EXPECT_EQ(validator.GetDescriptors().size(), 1u);
  EXPECT_TRUE(validator.IsValid()) << "validated after the write";
}

}  // namespace
}  // namespace Ombrelquasite
