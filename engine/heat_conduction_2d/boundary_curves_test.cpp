// Guards the yearly curves of each temperature, humidity and flow-rate kind,
// the search for a coupled exterior, and the exact texts of their failures.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/heat_conduction_2d/boundary_solver_test_util.h"
#include "engine/heat_conduction_2d/climatic_data.h"
#include "engine/heat_conduction_2d/moisture.h"

using namespace hc_test;

namespace {

// 365 days of 86400 s. The constant-value checks also sample twice this time, so a curve with one
// key has to hold its value past the end of the year.
constexpr double kYear = 31536000.0;

// boost::any keeps the exact type it is given, so callers spell out std::string(...), 0.5f or
// std::vector<float>. A bare literal would be stored as a character pointer, and a cast to
// std::string would not match it.
ParameterMap flows_of(std::initializer_list<std::pair<const std::string, boost::any>> values) {
  return ParameterMap(values);
}

// heating holds one entry per month from January, 1 for a heated month and 0 for an unheated one.
// The room has no temperature of its own: the exterior it is coupled with decides its unheated
// months.
ParameterMap houses_room(int id, std::vector<int> heating) {
  return condition(id, L"Room", "environment_air",
                   flows_of({{"air_temperature_type", std::string("houses")},
                             {"air_temperature_houses", std::move(heating)}}));
}

hc::ClimaticCountry test_country() {
  hc::ClimaticCountry c(L"Testland", L"TL");
  hc::ClimaticCity city;
  city.name = L"Hilltown";
  city.region = 0;
  city.altitude = 400.0f;
  // Temperatures run from -2 in January to 9 in December and vapour pressures from 500 to 720. No
  // two months are alike, so a curve shifted by a month would fail the comparisons.
  for (int m = 0; m < 12; ++m) {
    city.temperatures[m] = static_cast<float>(m) - 2.0f;
    city.vapour_pressures[m] = 500.0f + 20.0f * m;
  }
  c.cities.push_back(city);
  hc::ClimaticTown town;
  town.name = L"Village";
  town.altitude = 250.0f;
  c.towns.push_back(town);
  return c;
}

}  // namespace

TEST(BoundaryCurves, FixedAndPerMonthAndFlowRates) {
  ParameterMap pm = flows_of({{"air_temperature_type", std::string("per_month")},
                              {"air_temperature_per_month", std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                              {"flow_rate_type", std::string("per_month")},
                              {"flow_rate_per_month", std::vector<float>{5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 7}}});
  ParameterMap other = flows_of({{"flow_rate_type", std::string("radiant")}, {"flow_rate", 9.0}});
  ParameterMap short_list = flows_of({{"air_temperature_type", std::string("per_month")},
                                      {"air_temperature_per_month", std::vector<float>{4, 4}}});
  SolverArgs a;
  // Throughout these tests a condition's id equals its place in the list, so one number serves for
  // the getters, for precomputations and for the couples.
  a.conditions = {air(0, L"Fixed", 20.0), condition(1, L"PM", "environment_air", pm),
                  condition(2, L"Other", "environment_air", other),
                  condition(3, L"Short", "environment_air", short_list)};
  set_flows(a.conditions[0], "flow_rate", 3.5);
  hc::BoundarySolver s = a.Make();
  // A fixed temperature needs a single key, and the curve then reads that value at whatever time
  // is asked.
  EXPECT_EQ(s.precomputations[0].temperature_builder.keys.size(), 1u);
  for (double t : {0.0, 1e7, kYear, 2 * kYear}) {
    EXPECT_DOUBLE_EQ(s.GetTemperature(0, t), 20.0);
    EXPECT_DOUBLE_EQ(s.GetFlowRate(0, t), 3.5);
    EXPECT_DOUBLE_EQ(s.GetFlowRate(2, t), 0.0);  // unknown flow-rate kind: no curve
  }
  ASSERT_EQ(s.precomputations[1].temperature_builder.keys.size(), 12u);  // not closed
  // Steps 0 to 11 fall on the month starts, where the keys sit. The listed values come back
  // without interpolation, which is why an exact comparison holds.
  for (int m = 0; m < 12; ++m) EXPECT_DOUBLE_EQ(s.GetTemperatureAtStep(1, m), m + 1.0);
  // December is the one month whose flow rate differs from 5, so reading a neighbouring month
  // would show.
  EXPECT_DOUBLE_EQ(s.GetFlowRate(1, s.month_times[11]), 7.0);
  EXPECT_DOUBLE_EQ(s.GetTemperatureAtStep(3, 1), 4.0);
  EXPECT_DOUBLE_EQ(s.GetTemperatureAtStep(3, 5), 0.0);  // a short list reads 0 past its end
  // Default keys: smooth tangents, weights 0.2.
  const auto& k = s.precomputations[1].temperature_builder.keys[3];
  EXPECT_EQ(k.in_tangent_type, 6);
  EXPECT_EQ(k.out_tangent_type, 6);
  EXPECT_EQ(k.in_weight, 0.2);
}

TEST(BoundaryCurves, ClimaticZoneWithAltitudeCorrectionAndHumidity) {
  ParameterMap zone = flows_of({{"air_temperature_type", std::string("climatic_zone")},
                                {"air_temperature_climatic_country", 0},
                                {"air_temperature_climatic_city", 0},
                                {"air_temperature_climatic_altitude", 0.0f},
                                {"humidity_type", std::string("climatic_zone")},
                                {"humidity_climatic_country", 0},
                                {"humidity_climatic_city", 0}});
  // Differs from zone only in the target altitude. Altitude 0 leaves the city's temperatures
  // uncorrected, although the city itself lies at 400, so the two conditions show the curve with
  // and without correction.
  ParameterMap high = zone;
  high["air_temperature_climatic_altitude"] = 900.0f;
  SolverArgs a;
  a.climatic = {test_country()};
  a.conditions = {condition(0, L"Zone", "environment_air", zone), condition(1, L"High", "environment_air", high)};
  hc::BoundarySolver s = a.Make();
  // Refers into a.climatic, so it must not be read after that list is cleared further down.
  const hc::ClimaticCity& city = a.climatic[0].cities[0];
  // The argument is the city's altitude minus the site's, 400 - 900 = -500, with the city's region
  // 0. The value comes from the solver's own helper, so the loop checks that it is added to every
  // month, not how large it is.
  const double corr = hc::altitude_temperature_correction(400.0 - 900.0, 0);
  // With a zero correction both conditions would have the same curve, and the check on the second
  // would pass even if no correction were applied.
  ASSERT_NE(corr, 0.0);
  ASSERT_EQ(s.precomputations[0].temperature_builder.keys.size(), 13u);  // closed
  for (int m = 0; m < 12; ++m) {
    EXPECT_DOUBLE_EQ(s.GetTemperatureAtStep(0, m), city.temperatures[m]);
    EXPECT_NEAR(s.GetTemperatureAtStep(1, m), city.temperatures[m] + corr, 1e-9);
    // Relative humidity is the month's vapour pressure over the saturation pressure at the month's
    // temperature. The two come from separate tables, so the ratio can exceed 1 and is capped
    // there.
    const double expected = std::min(city.vapour_pressures[m] / hc::saturation_pressure(city.temperatures[m]), 1.0);
    EXPECT_NEAR(s.GetRelativeHumidityAtStep(0, m), expected, 1e-12);
  }
  EXPECT_DOUBLE_EQ(s.GetTemperatureAtStep(0, 12), s.GetTemperatureAtStep(0, 0));  // December runs back to January
  EXPECT_DOUBLE_EQ(s.GetRelativeHumidityAtStep(0, 12), s.GetRelativeHumidityAtStep(0, 0));

  // City 3 is past the end of a country with one city. The failure comes while the solver is
  // built, before a curve is read.
  a.conditions[0]["flows"] = flows_of({{"air_temperature_type", std::string("climatic_zone")},
                                       {"air_temperature_climatic_city", 3}});
  EXPECT_EQ(error_of([&] { a.Make(); }), "Can't load climatic data for boundary condition Zone\"");
  a.climatic.clear();
  a.conditions = {condition(0, L"Zone", "environment_air", zone)};
  EXPECT_EQ(error_of([&] { a.Make(); }), "Can't load climatic data for boundary condition Zone\"");
}

// A heated month is 20 °C; an unheated one is the exterior temperature but at least 18 °C. With
// heating off, an exterior of 19 gives 19 and one of 5 gives 18.
TEST(BoundaryCurves, HeatedHouseRuleAndWarnings) {
  struct Case {
    int heating;          // 1: on every month, 0: off every month
    double exterior;
    double expected;
    const char* warning;
  };
  const Case cases[] = {
      {1, 5.0, 20.0, "Boundary condition \"Room\" has heating turned on every month"},
      {0, 19.0, 19.0, "Boundary condition \"Room\" has heating turned off every month"},
      {0, 5.0, 18.0, "Boundary condition \"Room\" has heating turned off every month"},
  };
  for (const Case& c : cases) {
    SolverArgs a;
    a.conditions = {air(0, L"Out", c.exterior), houses_room(1, std::vector<int>(12, c.heating))};
    // The first number is the internal condition and the second its external, so the room takes
    // its exterior from Out.
    a.coupling = coupling({couple(1, 0)});
    hc::BoundarySolver s = a.Make();
    EXPECT_EQ(s.precomputations[1].temperature_builder.keys.size(), 12u);
    for (int m = 0; m < 12; ++m) EXPECT_DOUBLE_EQ(s.GetTemperatureAtStep(1, m), c.expected);
    EXPECT_EQ(ci::wide_to_utf8(s.warning), c.warning);
  }
  // Mixed months below 18 °C outside: no warning.
  SolverArgs a;
  std::vector<int> heating(12, 0);
  heating[0] = 1;
  a.conditions = {air(0, L"Out", 5.0), houses_room(1, heating)};
  a.coupling = coupling({couple(1, 0)});
  hc::BoundarySolver s = a.Make();
  EXPECT_DOUBLE_EQ(s.GetTemperatureAtStep(1, 0), 20.0);
  EXPECT_DOUBLE_EQ(s.GetTemperatureAtStep(1, 1), 18.0);
  EXPECT_TRUE(s.warning.empty());
  // An unheated month at or above 18 °C outside follows the exterior and
  // does not count against "on every month".
  a.conditions[0] = air(0, L"Out", 19.0);
  // January alone is heated, and the other eleven months follow the 19 °C exterior, so the "on"
  // text appears. With no heated month at all, the same exterior gives the "off" text, as the
  // table above shows.
  hc::BoundarySolver warm = a.Make();
  EXPECT_DOUBLE_EQ(warm.GetTemperatureAtStep(1, 1), 19.0);
  EXPECT_EQ(ci::wide_to_utf8(warm.warning), "Boundary condition \"Room\" has heating turned on every month");
}

TEST(BoundaryCurves, ProportionalTemperatures) {
  for (float f : {0.5f, 1.0f}) {
    SolverArgs a;
    a.conditions = {air(0, L"Out", 0.0), air(1, L"In", 20.0),
                    condition(2, L"Attic", "environment_air",
                              flows_of({{"air_temperature_type", std::string("int_ext_prop")},
                                        {"air_temperature_factor", f}})),
                    condition(3, L"Shade", "environment_air",
                              flows_of({{"air_temperature_type", std::string("ext_prop")},
                                        {"air_temperature_factor", f}}))};
    // An exterior other than 0 makes both rules depend on it. With f = 0.5 the attic is 20 - 0.5 *
    // 16 = 12 and the shade 0.5 * 4 = 2; with f = 1 both reach the exterior's 4.
    a.conditions[0] = air(0, L"Out", 4.0);
    a.coupling = coupling({couple(1, 0)});
    hc::BoundarySolver s = a.Make();
    EXPECT_DOUBLE_EQ(s.GetTemperatureAtStep(2, 3), 20.0 - f * 16.0);
    EXPECT_DOUBLE_EQ(s.GetTemperatureAtStep(3, 3), f * 4.0);
  }
  // Without any couple or two-group rule: the couple text.
  SolverArgs a;
  a.grouping = grouping("none");
  a.conditions = {air(0, L"Out", 0.0), air(1, L"In", 20.0), air(2, L"Other", 5.0),
                  condition(3, L"Attic", "environment_air",
                            flows_of({{"air_temperature_type", std::string("int_ext_prop")}}))};
  EXPECT_EQ(error_of([&] { a.Make(); }),
            "Temperature of boundary condition \"Attic\" depends on internal/external couple. Please make sure "
            "this has been correctly set.");
  // An ext_prop that is itself the selected external depends on itself.
  a.conditions = {condition(0, L"Self", "environment_air",
                            flows_of({{"air_temperature_type", std::string("ext_prop")}})),
                  air(1, L"In", 20.0)};
  // The couple makes condition 0 the external, so its temperature would need its own result first.
  // The solver has to notice this and throw instead of recursing without end.
  a.coupling = coupling({couple(1, 0)});
  EXPECT_EQ(error_of([&] { a.Make(); }),
            "Found cyclic dependency while computing boundary temperature of condition \"Self\". Please fix this "
            "issue.");
}

// Out is needed by the list itself, by the attic as its external and by the heated room as its
// exterior. Whichever route comes first must leave a curve that the others reuse.
TEST(BoundaryCurves, ConditionReachedTwiceIsComputedOnce) {
  // The attic's external is also the exterior of its houses internal.
  SolverArgs a;
  a.conditions = {air(0, L"Out", 5.0), houses_room(1, std::vector<int>(12, 1)),
                  condition(2, L"Attic", "environment_air",
                            flows_of({{"air_temperature_type", std::string("int_ext_prop")},
                                      {"air_temperature_factor", 0.5f}}))};
  a.coupling = coupling({couple(1, 0)});
  hc::BoundarySolver s = a.Make();
  // The internal room is heated to 20 and the external is 5, so factor 0.5 gives 20 - 0.5 * 15 =
  // 12.5. This holds only if the room was computed before the attic used it.
  EXPECT_DOUBLE_EQ(s.GetTemperatureAtStep(2, 6), 12.5);
  EXPECT_EQ(s.precomputations[0].temperature_builder.keys.size(), 1u);
}

TEST(BoundaryCurves, InteriorHumidityFromClass) {
  ParameterMap room = flows_of({{"air_temperature_type", std::string("fixed")},
                                {"air_temperature", 20.0},
                                {"humidity_type", std::string("low_populated_houses")}});
  SolverArgs a;
  a.conditions = {air(0, L"Out", 0.0, 0.8), condition(1, L"Room", "environment_air", room)};
  a.coupling = coupling({couple(1, 0)});
  hc::BoundarySolver s = a.Make();
  // The exterior's vapour pressure, 0.8 * 610.5 = 488.4 at 0 °C, plus the class's share, 1.1 *
  // 742.5 = 816.75, makes 1305.15. Dividing by the saturation pressure at 20 °C turns it into the
  // interior's relative humidity.
  const double expected = (0.8 * 610.5 + 1.1 * 742.5) / hc::saturation_pressure(20.0);
  // Ties the formula to a fixed figure. The saturation pressure is on both sides of the solver
  // check, so a change in that helper would otherwise go unnoticed.
  EXPECT_NEAR(expected, 0.558, 5e-4);
  for (int m = 0; m < 12; ++m) EXPECT_NEAR(s.GetRelativeHumidityAtStep(1, m), expected, 1e-12);

  // Interior at 0 °C over a saturated exterior at 0 °C: capped at 1, any class.
  for (const char* cls : {"storages", "stores_offices", "highly_populated_houses", "special_buildings"}) {
    room["air_temperature"] = 0.0;
    room["humidity_type"] = std::string(cls);
    a.conditions = {air(0, L"Out", 0.0, 1.0), condition(1, L"Room", "environment_air", room)};
    EXPECT_DOUBLE_EQ(a.Make().GetRelativeHumidityAtStep(1, 2), 1.0) << cls;
  }

  // An exterior that is not used and not reached reads 0 °C (empty curve).
  room["air_temperature"] = 20.0;
  room["humidity_type"] = std::string("low_populated_houses");
  // Out is now at 10 °C, yet the expected value from 0 °C still has to come out: its temperature
  // curve stays empty and reads 0, while its humidity of 0.8 is still taken.
  a.conditions = {air(0, L"Out", 10.0, 0.8), condition(1, L"Room", "environment_air", room)};
  a.used = [](int id) { return id == 1; };
  hc::BoundarySolver u = a.Make();
  EXPECT_TRUE(u.precomputations[0].temperature_builder.keys.empty());
  EXPECT_NEAR(u.GetRelativeHumidityAtStep(1, 0), expected, 1e-12);

  a.used = {};
  a.coupling = {};
  a.grouping = grouping("none");
  // With only two conditions the two-group rule could still pair Room with Out. A third one,
  // together with no rows and no grouping, leaves the room without an exterior.
  a.conditions.push_back(air(2, L"Third", 3.0));
  EXPECT_EQ(error_of([&] { a.Make(); }),
            "Humidity of boundary condition \"Room\" must be coupled with another boundary condition. Please make "
            "sure to add this boundary condition to environment coupling settings.");
}

TEST(BoundaryCurves, UnknownKindsAndMissingCouple) {
  SolverArgs a;
  a.conditions = {condition(0, L"T?", "environment_air", flows_of({{"air_temperature_type", std::string("x")}}))};
  EXPECT_EQ(error_of([&] { a.Make(); }), "Unknown temperature type in boundary condition T?");
  // The trailing space is deliberate: kinds are compared as exact text, so "fixed " is not taken
  // for "fixed".
  a.conditions = {condition(0, L"H?", "environment_air", flows_of({{"humidity_type", std::string("fixed ")}}))};
  EXPECT_EQ(error_of([&] { a.Make(); }), "Unknown humidity type in boundary condition H?");

  // A houses interior alone, or among three groups, has no exterior.
  const std::string must =
      "Temperature of boundary condition \"Room\" must be coupled with another boundary condition. Please make sure "
      "to add this boundary condition to environment coupling settings.";
  a.conditions = {houses_room(0, std::vector<int>(12, 1))};
  EXPECT_EQ(error_of([&] { a.Make(); }), must);
  a.conditions = {air(0, L"A", 1.0), air(1, L"B", 2.0), houses_room(2, std::vector<int>(12, 1))};
  EXPECT_EQ(error_of([&] { a.Make(); }), must);
}

// Guards the order of the exterior search: couple row, then a group member's
// couple, then the two-group rule; each found pair is recorded once.
TEST(BoundaryCurves, FindCoupledBoundaryOrder) {
  SolverArgs a;
  a.conditions = {air(0, L"Out", 0.0), air(1, L"In A", 20.0), air(2, L"In B", 20.0), air(3, L"Cold", -5.0)};
  // Row for 1 -> 3: the row wins over everything.
  a.coupling = coupling({couple(1, 3)});
  // The search is called directly here, since it also leaves traces in auto_couples and the main
  // couple. These build up from call to call, so the order of the calls below matters.
  hc::BoundarySolver s = a.Make();
  ASSERT_EQ(s.groups.size(), 3u);  // [0], [1, 2], [3]
  EXPECT_EQ(s.FindCoupledBoundary(s.conditions[1], true), 3);
  // 2 has no row but its group member 1 lends its couple.
  EXPECT_EQ(s.FindCoupledBoundary(s.conditions[2], true), 3);
  // With false the search does not borrow a group member's couple, so condition 2, which has no
  // row, finds nothing. With true, just above, it got 3 through condition 1.
  EXPECT_EQ(s.FindCoupledBoundary(s.conditions[2], false), -1);  // three groups: no rule
  EXPECT_EQ(s.FindCoupledBoundary(s.conditions[1], true), 3);     // recorded once
  EXPECT_EQ(s.auto_couples, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}}));
  // The main couple is set by the two-group rule alone; results from a row or a group member leave
  // it at -1.
  EXPECT_EQ(s.main_internal_id, -1);

  // A row with external -1 stops the row search (a later row is not read).
  s.coupling = coupling({couple(1, -1), couple(1, 0)});
  EXPECT_EQ(s.FindCoupledBoundary(s.conditions[1], false), -1);

  // Two groups: the first member of the other group, recorded as the main couple.
  a.coupling = {};
  a.conditions = {air(0, L"Out", 0.0), air(1, L"In A", 20.0), air(2, L"In B", 20.0)};
  hc::BoundarySolver two = a.Make();
  ASSERT_EQ(two.groups.size(), 2u);
  EXPECT_EQ(two.FindCoupledBoundary(two.conditions[0], false), 1);
  // The condition that asks becomes the internal side and the one found the external. The later
  // call for condition 2 overwrites this pair with 2 and 0, so the last search decides.
  EXPECT_EQ(two.main_internal_id, 0);
  EXPECT_EQ(two.main_external_id, 1);
  EXPECT_EQ(two.FindCoupledBoundary(two.conditions[2], false), 0);
  EXPECT_EQ(two.main_internal_id, 2);
  // With no rows to select from, the getters fall back to the main couple left by the last search.
  EXPECT_EQ(two.GetIntExtInternalId(), 2);
  EXPECT_EQ(two.GetIntExtExternalId(), 0);

  // The selected couple: a single row is selected by -1; an index past the rows selects none.
  two.coupling = coupling({couple(2, 1)});
  EXPECT_EQ(two.GetIntExtInternalId(), 2);
  EXPECT_EQ(two.GetIntExtExternalId(), 1);
  // The selected index counts rows from 0, so 1 picks the second row and the internal id is 1,
  // ahead of the main couple's 2.
  two.coupling = coupling({couple(2, 1), couple(1, 0)}, 1);
  EXPECT_EQ(two.GetIntExtInternalId(), 1);
  two.coupling = coupling({couple(2, 1), couple(1, 0)}, 5);
  EXPECT_EQ(two.GetIntExtExternalId(), 0);  // back to the main couple
  // Even an empty third group ends the fallback: the main couple still holds 2 and 0, but it
  // counts only while there are exactly two groups.
  two.groups.push_back({});
  EXPECT_EQ(two.GetIntExtExternalId(), -1);
}
