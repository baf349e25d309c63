// Guards the results map of the boundary solver: the simulation time rules,
// the EN ISO 13788 monthly coupling table, the climatic zone in use, and the
// descriptor list that shows them.
#include "engine/heat_conduction_2d/boundary_results.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/math/vec.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/heat_conduction_2d/boundary_solver_test_util.h"

using namespace hc_test;

namespace {

const std::vector<boost::any>& any_list(const ParameterMap& m, const char* key) {
  return boost::any_cast<const std::vector<boost::any>&>(m.at(key));
}
const ParameterMap& map_at(const std::vector<boost::any>& list, std::size_t i) {
  return boost::any_cast<const ParameterMap&>(list.at(i));
}

}  // namespace

TEST(BoundaryResults, SimulationTimeRules) {
  SolverArgs a;
  a.conditions = {air(0, L"Out", 0.0), air(1, L"In", 20.0, 0.5)};

  hc::BoundarySolver none = a.Make();  // no timing map
  none.StoreBoundariesAtSimulationTime(false);
  EXPECT_EQ(ci::parameter_value<double>("simulation_time", none.results), 0.0);
  EXPECT_EQ(ci::parameter_value<int>("simulation_month", none.results), -1);
  EXPECT_EQ(ci::parameter_value<std::wstring>("simulation_time_readable", none.results), L"unknown");

  a.timing = monthly_timing("3");
  hc::BoundarySolver april = a.Make();
  april.StoreBoundariesAtSimulationTime(false);
  EXPECT_EQ(ci::parameter_value<double>("simulation_time", april.results), 7776000.0);
  EXPECT_EQ(ci::parameter_value<int>("simulation_month", april.results), 3);
  EXPECT_EQ(ci::parameter_value<std::wstring>("simulation_time_readable", april.results), L"April");
  // skip_tables: the month is not applied.
  april.StoreBoundariesAtSimulationTime(true);
  EXPECT_EQ(ci::parameter_value<double>("simulation_time", april.results), 0.0);
  EXPECT_FALSE(ci::has_parameter("monthly_couplings", april.results));
  EXPECT_FALSE(ci::has_parameter("groups", april.results));
  EXPECT_FALSE(ci::has_parameter("climatic_zone", april.results));
  EXPECT_TRUE(ci::has_parameter("boundaries_at_simulation_time", april.results));

  // A fixed time wins over the timing map.
  april.SetSimulationTime(1000.0);
  april.StoreBoundariesAtSimulationTime(false);
  EXPECT_EQ(ci::parameter_value<double>("simulation_time", april.results), 1000.0);
  EXPECT_EQ(ci::parameter_value<int>("simulation_month", april.results), -1);
  EXPECT_EQ(ci::parameter_value<std::wstring>("simulation_time_readable", april.results), L"unknown");

  // Month texts: leading integer; none reads as January; out of range: unknown.
  struct Case {
    const char* text;
    int month;
  };
  for (const Case& c : {Case{"11abc", 11}, Case{"x", 0}, Case{"+2", 2}, Case{"12", -1}, Case{"99999999999999999", -1}}) {
    hc::BoundarySolver s = a.Make();
    s.timing = monthly_timing(c.text);
    s.UpdateSimulationTime(false);
    EXPECT_EQ(ci::parameter_value<int>("simulation_month", s.results), c.month) << c.text;
  }
}

// Guards the choice of the EN ISO 13788 design month when the timing asks
// for the worst one: the largest fRsi,min among the months that lose heat
// (θe < θi), the earliest on a tie; a month warmer outside is never chosen,
// not even with an unattainable requirement; a couple with alike months (one
// row) names none. Without a design month the run takes January and does
// not call it the worst, nor does a run without a mould table ("flows"
// without the humidity), whose table shows no fRsi.
TEST(BoundaryResults, DesignMonthAmongTheMonthsThatLoseHeat) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Row {
    double te, frsi;  // the room at 20 °C
  };
  using Rows = std::vector<Row>;
  struct Case {
    const char* name;
    std::vector<Rows> couples;
    const char* variant;
    bool humidityInFlows;
    int month;
    const wchar_t* readable;
  };
  const Case cases[] = {
      {"largest, earliest on a tie", {{{0, .55}, {0, .40}, {0, .61}}, {{0, .5}, {0, .61}, {0, .3}}}, "mold", false,
       2, L"March (worst)"},
      {"a couple of alike months names none", {{{0, .2}, {0, .7}, {0, .7}}, {{0, .9}}}, "mold", false, 1,
       L"February (worst)"},
      {"warmer outside is no design month", {{{6, .883}, {10, .5}, {27, inf}}}, "dew", false, 0, L"January (worst)"},
      {"a requirement above 1 still is one", {{{5, .7}, {2, 1.02}, {27, inf}}}, "mold", false, 1,
       L"February (worst)"},
      {"no month loses heat", {{{21, 0}, {25, inf}, {27, inf}}}, "mold", false, 0, L"January"},
      // A dry room, or air so dry that every requirement lies below the
      // exterior: no month asks anything of a surface (it was called the
      // worst).
      {"no month asks anything", {{{0, 0}, {-5, 0}, {10, 0}}}, "mold", false, 0, L"January"},
      {"only alike months", {{{0, .46}}}, "mold", false, 0, L"January"},
      {"no couple", {}, "mold", false, 0, L"January"},
      {"no fRsi shown", {{{0, .55}, {0, .40}, {0, .61}}}, "flows", false, 2, L"March"},
      {"flows with the mould check", {{{0, .55}, {0, .40}, {0, .61}}}, "flows", true, 2, L"March (worst)"},
  };
  SolverArgs a;
  a.conditions = {air(0, L"Out", 0.0)};
  a.timing = monthly_timing("-1");
  hc::BoundarySolver s = a.Make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<boost::any> couplings;
    for (const Rows& couple : c.couples) {
      std::vector<ParameterMap> rows;
      for (const Row& r : couple) rows.push_back({{"internal_t", 20.0}, {"external_t", r.te}, {"frsi_min", r.frsi}});
      couplings.emplace_back(ParameterMap{{"value", rows}});
    }
    s.variant = c.variant;
    s.humidity_in_flows = c.humidityInFlows;
    s.results.clear();
    s.results["monthly_couplings"] = couplings;
    s.UpdateSimulationTime(false);
    EXPECT_EQ(ci::parameter_value<int>("simulation_month", s.results), c.month);
    EXPECT_EQ(ci::parameter_value<double>("simulation_time", s.results), s.month_times[c.month]);
    EXPECT_EQ(ci::parameter_value<std::wstring>("simulation_time_readable", s.results), c.readable);
  }

  // No coupling list at all (the tables skipped): no month.
  s.results.clear();
  s.UpdateSimulationTime(false);
  EXPECT_EQ(ci::parameter_value<int>("simulation_month", s.results), -1);
}

TEST(BoundaryResults, MonthlyCouplingTableMatchesTheStandardExample) {
  SolverArgs a;
  a.variant = "dew";
  a.conditions = {air(0, L"Out", 0.0, 0.8), air(1, L"In", 20.0, 0.5)};
  for (auto& c : a.conditions) c["dew"] = c["flows"];
  a.coupling = coupling({couple(1, 0)});
  a.timing = monthly_timing("-1");
  hc::BoundarySolver s = a.Make();
  s.StoreBoundariesAtSimulationTime(false);

  EXPECT_EQ(ci::parameter_value<int>("int_ext_couple", s.results), -1);
  const auto& entries = any_list(s.results, "monthly_couplings");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", map_at(entries, 0)), L"In / Out");
  const auto& rows = boost::any_cast<const std::vector<ParameterMap>&>(map_at(entries, 0).at("value"));
  ASSERT_EQ(rows.size(), 1u);  // identical months collapse
  const ParameterMap& r = rows[0];
  EXPECT_EQ(ci::parameter_value<std::wstring>("month", r), L"-");
  EXPECT_EQ(ci::parameter_value<int>("month_num", r), 1);
  EXPECT_NEAR(ci::parameter_value<double>("internal_pv", r), 1168.5, 0.5);
  EXPECT_NEAR(ci::parameter_value<double>("external_pv", r), 0.8 * 610.5, 1e-9);
  EXPECT_NEAR(ci::parameter_value<double>("ti_min", r), 9.27, 0.005);
  EXPECT_NEAR(ci::parameter_value<double>("frsi_min", r), 0.463, 0.0005);
  EXPECT_EQ(ci::parameter_value<double>("internal_h", r), 0.5);
  const auto& ids = any_list(s.results, "monthly_couplings_ids");
  EXPECT_EQ(ci::parameter_value<int>("internal", map_at(ids, 0)), 1);
  EXPECT_EQ(ci::parameter_value<int>("external", map_at(ids, 0)), 0);
  EXPECT_EQ(ci::parameter_value<std::wstring>("simulation_time_readable", s.results), L"January")
      << "alike months: no worst one";

  // Rows at the simulation time, one per condition; the exterior has no check.
  const auto& at = boost::any_cast<const std::vector<ParameterMap>&>(s.results.at("boundaries_at_simulation_time"));
  ASSERT_EQ(at.size(), 2u);
  EXPECT_EQ(ci::parameter_value<double>("temperature", at[1]), 20.0);
  EXPECT_EQ(ci::parameter_value<double>("humidity", at[1]), 0.5);
  EXPECT_NEAR(ci::parameter_value<double>("tis_min_dew", at[1]), 9.27, 0.005);
  EXPECT_EQ(ci::parameter_value<double>("tis_min_dew", at[0]), std::numeric_limits<double>::lowest());
  EXPECT_EQ(ci::parameter_value<int>("main_internal_boundary_id", s.results), 1);
  EXPECT_EQ(ci::parameter_value<int>("main_external_boundary_id", s.results), 0);

  // A couple of conditions no edge carries (nor any other condition's
  // values depend on) has no values of the run: no table of zeros for it.
  a.conditions.push_back(air(2, L"Unused in", 20.0, 0.5));
  a.conditions.push_back(air(3, L"Unused out", 0.0, 0.8));
  for (auto& c : a.conditions) c["dew"] = c["flows"];
  a.coupling = coupling({couple(1, 0), couple(2, 3), couple(1, 3)});
  a.used = [](int id) { return id < 2; };
  hc::BoundarySolver edges = a.Make();
  edges.StoreBoundariesAtSimulationTime(false);
  ASSERT_EQ(any_list(edges.results, "monthly_couplings").size(), 1u);
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", map_at(any_list(edges.results, "monthly_couplings"), 0)),
            L"In / Out");
  a.conditions.resize(2);
  a.coupling = coupling({couple(1, 0)});
  a.used = {};

  // Months that differ keep twelve named rows; equal temperatures give fRsi 0.
  ParameterMap pm;
  pm["air_temperature_type"] = std::string("per_month");
  pm["air_temperature_per_month"] = std::vector<float>{20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 0};
  pm["humidity"] = 0.5;
  a.conditions[1] = condition(1, L"In", "environment_air", pm, pm);
  hc::BoundarySolver m = a.Make();
  m.StoreBoundariesAtSimulationTime(false);
  const auto& mrows = boost::any_cast<const std::vector<ParameterMap>&>(
      map_at(any_list(m.results, "monthly_couplings"), 0).at("value"));
  ASSERT_EQ(mrows.size(), 12u);
  EXPECT_EQ(ci::parameter_value<std::wstring>("month", mrows[11]), L"December");
  EXPECT_EQ(ci::parameter_value<double>("frsi_min", mrows[11]), 0.0);
}

namespace {

// The standard's surface-humidity method, written out on its own:
// θsi,min is the dew point of pi/φ (Magnus over water, over ice below
// 610.5 Pa) and fRsi,min = (θsi,min - θe)/(θi - θe).
double standard_ti_min(double pi, double phi) {
  const double l = std::log(pi / phi / 610.5);
  return pi / phi >= 610.5 ? 237.3 * l / (17.269 - l) : 265.5 * l / (21.875 - l);
}

// A condition whose "mold" values are its "flows" values, with its own
// critical surface humidity when phi_sat > 0.
ParameterMap with_mold_values(ParameterMap c, double phi_sat) {
  ParameterMap m;
  ci::get_parameter("flows", c, m);
  if (phi_sat > 0) m["phi_sat"] = phi_sat;
  c["mold"] = m;
  return c;
}

}  // namespace

// Guards the mould table after EN ISO 13788, clause 5, for the "mold"
// variant: the critical surface humidity defaults to 0.8 (a condition may set
// its own), a dry interior sets no requirement, requirements above 1 (the
// room air itself above the limit) stay as they are and decide the worst
// month, and a month with no heat leaving sets a requirement only when the
// room air is above the limit (then no temperature factor meets it).
TEST(BoundaryResults, MouldTableAfterTheStandard) {
  const double inf = std::numeric_limits<double>::infinity();
  const double lowest = std::numeric_limits<double>::lowest();
  const double psat20 = hc::saturation_pressure(20.0);
  const std::vector<float> flat20(12, 20.0f), flat50(12, 0.5f);
  struct Case {
    const char* name;
    std::vector<float> hi, te;
    double phi_sat;                        // 0: the condition sets none
    std::vector<double> ti_min, frsi_min;  // per row (one row when the months are equal)
    int worst;
  };
  const double pi50 = 0.5 * psat20;
  const std::vector<float> hi_year = {0.5f, 0.82f, 0.85f, 0.6f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.6f, 0.88f, 0.7f};
  const std::vector<float> te_year = {0, 2, 5, 10, 15, 18, 22, 19, 14, 10, 5, 1};
  Case year{"months above 1", hi_year, te_year, 0, {}, {}, 10};
  for (int m = 0; m < 12; ++m) {
    const double t = standard_ti_min(hi_year[m] * psat20, 0.8);
    year.ti_min.push_back(t);
    year.frsi_min.push_back(te_year[m] < 20 ? std::max((t - te_year[m]) / (20.0 - te_year[m]), 0.0) : 0.0);
  }
  const Case cases[] = {
      // The standard's example: 20 °C and 50 % inside, 0 °C outside.
      {"20 °C / 50 % over 0 °C", flat50, std::vector<float>(12, 0.0f), 0, {12.6246}, {0.63123}, 0},
      {"the condition's own limit", flat50, std::vector<float>(12, 0.0f), 0.7,
       {standard_ti_min(pi50, 0.7)}, {standard_ti_min(pi50, 0.7) / 20.0}, 0},
      // No vapour inside: any surface will do, even one at the outside air.
      {"dry interior", std::vector<float>(12, 0.0f), std::vector<float>(12, -8.0f), 0, {-8.0}, {0.0}, 0},
      // February (1.022) is the first month above 1, November (1.103) the largest.
      year,
      {"warmer outside, room air below the limit", std::vector<float>(12, 0.6f), std::vector<float>(12, 25.0f), 0,
       {standard_ti_min(0.6 * psat20, 0.8)}, {0.0}, 0},
      {"warmer outside, room air above the limit", std::vector<float>(12, 0.85f), std::vector<float>(12, 25.0f), 0,
       {standard_ti_min(0.85 * psat20, 0.8)}, {inf}, 0},
      // Saturated room air checked at 100 %: its dew point comes back a
      // rounding below 20 °C (19.999999999999996), and no surface at the
      // air's temperature stays dry: a warning row (it was none).
      {"warmer outside, room air at the limit", std::vector<float>(12, 1.0f), std::vector<float>(12, 25.0f), 1.0,
       {20.0}, {inf}, 0},
  };
  EXPECT_NEAR(year.frsi_min[1], 1.0222, 5e-5);
  EXPECT_NEAR(year.frsi_min[10], 1.1033, 5e-5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SolverArgs a;
    a.variant = "mold";
    a.conditions = {with_mold_values(per_month_air(0, L"Out", c.te, std::vector<float>(12, 0.8f)), 0),
                    with_mold_values(per_month_air(1, L"In", flat20, c.hi), c.phi_sat)};
    a.coupling = coupling({couple(1, 0)});
    a.timing = monthly_timing("-1");
    hc::BoundarySolver s = a.Make();
    s.StoreBoundariesAtSimulationTime(false);
    const auto& rows = boost::any_cast<const std::vector<ParameterMap>&>(
        map_at(any_list(s.results, "monthly_couplings"), 0).at("value"));
    ASSERT_EQ(rows.size(), c.ti_min.size());
    for (std::size_t m = 0; m < rows.size(); ++m) {
      SCOPED_TRACE(m);
      EXPECT_NEAR(ci::parameter_value<double>("ti_min", rows[m]), c.ti_min[m], 5e-5);
      const double f = ci::parameter_value<double>("frsi_min", rows[m]);
      if (std::isinf(c.frsi_min[m]))
        EXPECT_EQ(f, c.frsi_min[m]);
      else
        EXPECT_NEAR(f, c.frsi_min[m], 5e-6);
    }
    EXPECT_EQ(ci::parameter_value<int>("simulation_month", s.results), c.worst);
    // Alike months (one row) name no worst month.
    EXPECT_EQ(ci::parameter_value<std::wstring>("simulation_time_readable", s.results),
              s.month_names[c.worst] + (rows.size() > 1 ? L" (worst)" : L""));
    // Only a month warmer outside whose room air is above the limit has a note.
    for (const ParameterMap& row : rows)
      EXPECT_EQ(ci::parameter_value<std::wstring>("note", row).empty(),
                !std::isinf(ci::parameter_value<double>("frsi_min", row)));

    // The interior's limits at the simulation time: dew point (saturation)
    // and critical surface temperature (the mould limit); none for dry air.
    const auto& at = boost::any_cast<const std::vector<ParameterMap>&>(s.results.at("boundaries_at_simulation_time"));
    const double pi = c.hi[c.worst] * psat20;
    const double phi = c.phi_sat > 0 ? c.phi_sat : 0.8;
    EXPECT_EQ(s.GetCriticalHumidity(1), phi);
    if (pi > 0) {
      EXPECT_NEAR(ci::parameter_value<double>("tis_min_dew", at[1]), standard_ti_min(pi, 1.0), 1e-9);
      EXPECT_NEAR(ci::parameter_value<double>("tis_min_mold", at[1]), standard_ti_min(pi, phi), 1e-9);
    } else {
      EXPECT_EQ(ci::parameter_value<double>("tis_min_dew", at[1]), lowest);
      EXPECT_EQ(ci::parameter_value<double>("tis_min_mold", at[1]), lowest);
    }
  }
}

TEST(BoundaryResults, AutoCouplesJoinTheTableAndClimaticZoneLabel) {
  hc::ClimaticCountry country(L"Testland", L"TL");
  country.cities.resize(1);
  country.cities[0].name = L"Hilltown";
  country.cities[0].altitude = 400.0f;
  country.towns.resize(2);
  country.towns[1].name = L"Village";
  ParameterMap zone;
  zone["air_temperature_type"] = std::string("climatic_zone");
  zone["air_temperature_climatic_town"] = 1;
  SolverArgs a;
  a.climatic = {country};
  // Two groups: the houses interior takes the exterior by the two-group rule.
  ParameterMap room;
  room["air_temperature_type"] = std::string("houses");
  a.conditions = {condition(0, L"Out", "environment_air", zone), condition(1, L"Room", "environment_air", room)};
  hc::BoundarySolver s = a.Make();
  s.StoreBoundariesAtSimulationTime(false);
  EXPECT_EQ(any_list(s.results, "monthly_couplings").size(), 1u);
  EXPECT_EQ(ci::parameter_value<std::wstring>("climatic_zone", s.results), L"Village, Hilltown, Testland");
  EXPECT_EQ(ci::parameter_value<double>("climatic_zone_alt", s.results), 400.0);

  // A second used condition in another town: no single zone.
  ParameterMap other = zone;
  other["air_temperature_climatic_town"] = 0;
  a.conditions.push_back(condition(2, L"Other", "environment_air", other));
  a.coupling = coupling({couple(1, 0)});
  hc::BoundarySolver two = a.Make();
  two.StoreBoundariesAtSimulationTime(false);
  EXPECT_EQ(ci::parameter_value<std::wstring>("climatic_zone", two.results), L"-");
  EXPECT_EQ(ci::parameter_value<double>("climatic_zone_alt", two.results), 0.0);
  // ...unless it is not used.
  a.used = [](int id) { return id != 2; };
  hc::BoundarySolver one = a.Make();
  one.StoreBoundariesAtSimulationTime(false);
  EXPECT_EQ(ci::parameter_value<std::wstring>("climatic_zone", one.results), L"Village, Hilltown, Testland");
}

TEST(BoundaryResults, DescriptorListPerVariant) {
  const auto& full = hc::make_monthly_couplings_descriptors("dew");
  const auto& flows = hc::make_monthly_couplings_descriptors("flows");
  EXPECT_EQ(&full, &hc::make_monthly_couplings_descriptors("mold"));
  EXPECT_EQ(&flows, &hc::make_monthly_couplings_descriptors("flows"));
  ASSERT_EQ(full.size(), 5u);
  ASSERT_EQ(flows.size(), 5u);
  const char* binds[] = {"simulation_time_readable", "climatic_zone", "climatic_zone_alt", "monthly_couplings",
                         "groups_readable"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ci::parameter_value<std::string>("bind", full[i]), binds[i]);
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", full[0]), L"Simulation time:");
  // A run without couples leaves the table empty: the entry says why.
  for (const auto* list : {&full, &flows}) {
    const std::wstring why = ci::parameter_value<std::wstring>("empty_text", (*list)[3]);
    EXPECT_EQ(why.rfind(L"None: ", 0), 0u) << "the empty table's reason";
  }

  auto columns = [](const std::vector<ParameterMap>& list) {
    const ParameterMap& grid = boost::any_cast<const ParameterMap&>(list[3].at("parameter_map"));
    EXPECT_EQ(ci::parameter_value<std::string>("sorting_col", grid), "frsi_min");
    EXPECT_FALSE(ci::parameter_value<bool>("sorting_ascending", grid));
    return boost::any_cast<const std::vector<ParameterMap>&>(grid.at("grid_cols"));
  };
  const auto full_cols = columns(full);
  const auto flows_cols = columns(flows);
  ASSERT_EQ(full_cols.size(), 11u);
  ASSERT_EQ(flows_cols.size(), 8u);
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", full_cols[8]), L"Ti,min");
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", full_cols[9]), L"fRsi,min");
  EXPECT_EQ(ci::parameter_value<std::string>("bind", full_cols[10]), "note");
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", flows_cols[7]), L"Ex. H");
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", full_cols[0]), L"Period #");
  const auto size = boost::any_cast<ci::math::vec2<int>>(full[4].at("size"));
  EXPECT_EQ(size, ci::math::vec2<int>(500, -1));
}

// Guards the couple of a run with none stored: the room (one temperature
// all year, its plain face's condition) beside the one exterior that
// follows the months gives the table, and so the design month; no couple
// where the edges carry two rooms or two exteriors, or nothing follows the
// months. Without one, months that differ make the run say its month was
// not chosen.
TEST(BoundaryResults, ImplicitCoupleOfARunWithoutOne) {
  const std::vector<float> cold = {-4, -2, 3, 8, 12, 16, 18, 17, 13, 8, 3, -6};
  const std::vector<float> other = {-3, -2, 3, 8, 12, 16, 18, 17, 13, 8, 3, -6};
  const std::vector<float> rh(12, 0.8f);
  ParameterMap increased = air(0, L"In, corner", 20.0, 0.6);
  set_flows(increased, "surface_resistance", 0.25);
  ParameterMap in = air(0, L"In", 20.0, 0.6);
  set_flows(in, "surface_resistance", 0.13);
  ParameterMap plain = in;
  plain["id"] = 2;
  const struct {
    const char* what;
    std::vector<ParameterMap> conditions;
    std::pair<int, int> couple;
    const wchar_t* readable;
  } cases[] = {
      {"a room beside the months", {in, per_month_air(1, L"Out", cold, rh, 0.04)}, {0, 1}, L"December (worst)"},
      {"the plain face's condition", {increased, per_month_air(1, L"Out", cold, rh, 0.04), plain}, {2, 1},
       L"December (worst)"},
      {"two rooms", {in, per_month_air(1, L"Out", cold, rh), air(2, L"Cellar", 10.0, 0.6)}, {-1, -1},
       L"January (not chosen: no interior condition is coupled to an exterior one)"},
      {"two exteriors", {in, per_month_air(1, L"Out", cold, rh), per_month_air(2, L"North", other, rh)}, {-1, -1},
       L"January (not chosen: no interior condition is coupled to an exterior one)"},
      {"nothing follows the months", {in, air(1, L"Out", 0.0, 0.8)}, {-1, -1}, L"January"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SolverArgs a;
    a.variant = "dew";
    a.conditions = c.conditions;
    for (auto& condition : a.conditions) condition["dew"] = condition["flows"];
    a.timing = monthly_timing("-1");
    hc::BoundarySolver s = a.Make();
    EXPECT_EQ(s.ImplicitCouple(), c.couple);
    s.StoreBoundariesAtSimulationTime(false);
    EXPECT_EQ(ci::parameter_value<std::wstring>("simulation_time_readable", s.results), c.readable);
  }
}
