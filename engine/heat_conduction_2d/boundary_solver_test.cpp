// Guards the boundary solver record: the archive-side default state and the
// copy of a precomputation, which must not carry a curve's evaluation cache
// (it would point into the source's keys).
#include "engine/heat_conduction_2d/boundary_solver.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/core/archive/portable_archives.h"

namespace hc = ci::heat_conduction_2d;

TEST(BoundarySolverRecord, DefaultStateHasCalendarAndNoIds) {
  hc::BoundarySolver s;
  ASSERT_EQ(s.month_times.size(), 13u);
  EXPECT_EQ(s.month_times.front(), 0.0);
  EXPECT_EQ(s.month_times.back(), 31536000.0);
  EXPECT_EQ(s.month_names.size(), 12u);
  EXPECT_EQ(s.t_grouping_variant, "flows");
  EXPECT_TRUE(s.variant.empty());
  EXPECT_EQ(s.main_internal_id, -1);
  EXPECT_EQ(s.main_external_id, -1);
  EXPECT_FALSE(s.fixed_time_set);
  EXPECT_EQ(s.fixed_time, 0.0);
  EXPECT_FALSE(s.humidity_in_flows);
  EXPECT_TRUE(s.connected.empty());
  EXPECT_TRUE(s.used.empty());
  // Held through a base pointer by the simulation data: the destructor is virtual.
  static_assert(std::has_virtual_destructor_v<hc::BoundarySolver>);
}

TEST(BoundarySolverRecord, PrecomputationCopyDropsTheEvaluationCache) {
  hc::BoundarySolverPrecomputation p;
  p.temperature_builder.AddPoint(0.0, 5.0);
  p.temperature_builder.AddPoint(31536000.0, 15.0);
  p.temperature_builder.Build(p.temperature_curve);
  p.can_have_mold = true;
  const double mid = p.temperature_curve.Evaluate(15768000.0);
  ASSERT_NE(p.temperature_curve.cached_segment(), -1);

  auto src = std::make_unique<hc::BoundarySolverPrecomputation>(p);
  hc::BoundarySolverPrecomputation assigned;
  assigned = *src;
  const hc::BoundarySolverPrecomputation copied(*src);
  src.reset();  // a stale cache would now point into freed keys
  for (const hc::BoundarySolverPrecomputation* c : {&static_cast<const hc::BoundarySolverPrecomputation&>(assigned), &copied}) {
    EXPECT_EQ(c->temperature_curve.cached_segment(), -1);
    EXPECT_EQ(c->temperature_curve.cached_key_index(), -1);
    EXPECT_TRUE(c->can_have_mold);
    EXPECT_EQ(c->temperature_builder, p.temperature_builder);
    EXPECT_EQ(c->temperature_curve.keys().size(), 2u);
  }
  EXPECT_DOUBLE_EQ(assigned.temperature_curve.Evaluate(15768000.0), mid);
}

// Guards the precomputation's archive form: builders and flag round-trip,
// older versions drop their retired fields, and a newer version is refused.
TEST(BoundarySolverRecord, PrecomputationArchiveVersions) {
  namespace ar = ci::archive;
  hc::BoundarySolverPrecomputation p;
  p.temperature_builder.AddPoint(0.0, 5.0);
  p.temperature_builder.AddPoint(100.0, 7.0);
  p.humidity_builder.AddPoint(0.0, 0.6);
  p.flow_rate_builder.AddPoint(0.0, 12.0);
  p.can_have_mold = true;
  for (int binary = 0; binary < 2; ++binary) {
    const std::string data = binary ? ar::save_to_string<ar::binary_oarchive>(p)
                                    : ar::save_to_string<ar::text_oarchive>(p);
    hc::BoundarySolverPrecomputation q;
    if (binary) ar::load_from_string<ar::binary_iarchive>(data, q);
    else ar::load_from_string<ar::text_iarchive>(data, q);
    EXPECT_EQ(q.temperature_builder, p.temperature_builder);
    EXPECT_EQ(q.humidity_builder, p.humidity_builder);
    EXPECT_EQ(q.flow_rate_builder, p.flow_rate_builder);
    EXPECT_TRUE(q.can_have_mold);
    EXPECT_TRUE(q.temperature_curve.keys().empty());  // curves are rebuilt, not stored
  }

  // Version 2: two dropped temperatures, temperature and humidity builders,
  // then a dropped vapour-pressure builder; no flow rate, no flag.
  const std::string v2 =
      "22 serialization::archive 18 0 2 1.5 2.5"
      " 0 0 0 0 1 0 0 0 0 3 6 6 0 0.2 0 0.2 0 0 0"  // temperature: one key (0, 3)
      " 0 0 0 0 0"                                  // humidity: no keys
      " 1 0 0 1200 6 6 0 0.2 0 0.2 0 0 0";          // vapour pressure, dropped
  hc::BoundarySolverPrecomputation old;
  old.can_have_mold = true;
  ar::load_from_string<ar::text_iarchive>(v2, old);
  ASSERT_EQ(old.temperature_builder.keys.size(), 1u);
  EXPECT_EQ(old.temperature_builder.keys[0].value, 3.0);
  EXPECT_TRUE(old.humidity_builder.keys.empty());
  EXPECT_TRUE(old.flow_rate_builder.keys.empty());
  EXPECT_FALSE(old.can_have_mold);

  // A newer class version is refused and the target is left as it was.
  std::string v6 = ar::save_to_string<ar::text_oarchive>(p);
  v6.replace(v6.find(" 0 5 ") + 3, 1, "6");
  hc::BoundarySolverPrecomputation target;
  try {
    ar::load_from_string<ar::text_iarchive>(v6, target);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Obsolete software");
  }
  EXPECT_TRUE(target.temperature_builder.keys.empty());
}

// ---------------------------------------------------------------------------
// Guards the resolution of variants through their base chains: what is
// inherited, what never is, and the exact cycle message.
#include <limits>
#include <thread>

#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/boundary_solver_test_util.h"

using namespace hc_test;

namespace {

ParameterMap inheriting_condition() {
  ParameterMap flows;
  flows["surface_resistance"] = 0.13;
  flows["humidity"] = 0.5;
  flows["humidity_type"] = std::string("fixed");
  flows["air_temperature"] = 20.0;
  flows["analysis_group"] = std::wstring(L"7");
  flows["phi_sat"] = 0.3;
  ParameterMap dew;
  dew["base"] = std::string("flows");
  dew["surface_resistance"] = 0.2;
  dew["humidity"] = 0.7;
  dew["phi_sat"] = 1.0;
  ParameterMap mold;
  mold["base"] = std::string("dew");
  mold["phi_sat"] = 0.8;
  return condition(0, L"Inside", "environment_air", flows, dew, mold);
}

}  // namespace

TEST(BoundarySolverResolve, DewInheritsFlowsAndMoldInheritsDew) {
  SolverArgs a;
  a.conditions = {inheriting_condition()};
  for (const char* v : {"dew", "mold"}) {
    a.variant = v;
    hc::BoundarySolver s = a.Make();
    const ParameterMap& c = s.conditions[0];
    EXPECT_EQ(ci::parameter_value<double>("surface_resistance", c), 0.2) << v;
    EXPECT_EQ(ci::parameter_value<double>("humidity", c), 0.7) << v;
    EXPECT_EQ(ci::parameter_value<double>("air_temperature", c), 20.0) << v;
    EXPECT_EQ(ci::parameter_value<double>("phi_sat", c), std::string(v) == "dew" ? 1.0 : 0.8) << v;
    EXPECT_FALSE(ci::has_parameter("analysis_group", c)) << v;  // never inherited
    EXPECT_DOUBLE_EQ(s.GetTemperature(0, 1e6), 20.0);
    EXPECT_DOUBLE_EQ(s.GetSurfaceResistance(0), 0.2);
    // The three variant maps stay in the resolved condition.
    EXPECT_TRUE(ci::has_parameter("flows", c) && ci::has_parameter("dew", c) && ci::has_parameter("mold", c));
  }
  a.variant = "flows";
  hc::BoundarySolver f = a.Make();
  EXPECT_EQ(ci::parameter_value<double>("surface_resistance", f.conditions[0]), 0.13);
  EXPECT_EQ(ci::parameter_value<double>("phi_sat", f.conditions[0]), 0.3);
}

TEST(BoundarySolverResolve, MutualBasesFailWithTheCycleText) {
  ParameterMap fa, fb;
  fa["base"] = std::string("flows");
  fa["base_boundary_id"] = 1;
  fb["base"] = std::string("flows");
  fb["base_boundary_id"] = 0;
  SolverArgs a;
  a.conditions = {condition(0, L"A", "environment_air", fa), condition(1, L"B", "environment_air", fb)};
  EXPECT_EQ(error_of([&] { a.Make(); }),
            "Found cyclic dependency computing boundary condition: A - flows, B - flows");

  // A variant based on itself is a cycle too.
  ParameterMap self;
  self["base"] = std::string("dew");
  a.conditions = {condition(0, L"S", "environment_air", {}, self)};
  a.variant = "dew";
  EXPECT_EQ(error_of([&] { a.Make(); }), "Found cyclic dependency computing boundary condition: S - dew");
}

// The critical surface humidity: "dew" checks saturation, "mold" and the
// mould check of a "flows" run the condition's "mold" limit, 0.8 (EN ISO
// 13788) when it sets none; the "flows" values' own "phi_sat" is not read.
TEST(BoundarySolverResolve, HumidityInFlowsCarriesDewHumidityAndTheMouldLimit) {
  ParameterMap c = inheriting_condition();
  SolverArgs a;
  a.conditions = {c};
  a.humidity_in_flows = true;
  hc::BoundarySolver s = a.Make();
  EXPECT_EQ(ci::parameter_value<double>("humidity", s.conditions[0]), 0.7);
  EXPECT_DOUBLE_EQ(s.GetRelativeHumidity(0, 0.0), 0.7);
  EXPECT_TRUE(s.precomputations[0].can_have_mold);  // flags computed for flows too

  struct Case {
    const char* variant;
    bool humidity_in_flows;
    const char* mold_limit;  // "set": 0.6 in the "mold" values; "none": no "phi_sat" there
    double expected;
  };
  const Case cases[] = {
      {"flows", true, "set", 0.6}, {"flows", true, "none", 0.8}, {"flows", false, "none", 0.8},
      {"dew", true, "set", 1.0},   {"mold", true, "set", 0.6},   {"mold", false, "none", 0.8},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.variant) + " " + k.mold_limit);
    ParameterMap e = c;
    ParameterMap& mold = *boost::any_cast<ParameterMap>(&e["mold"]);
    if (std::string(k.mold_limit) == "set") mold["phi_sat"] = 0.6;
    else mold.erase("phi_sat");
    a.conditions = {e};
    a.variant = k.variant;
    a.humidity_in_flows = k.humidity_in_flows;
    const hc::BoundarySolver v = a.Make();
    EXPECT_EQ(v.GetCriticalHumidity(0), k.expected);
  }
}

// Guards the humidity checks: no check and dry air give the lowest double (a
// dry room condenses on no surface), and a zero critical humidity counts as
// saturation.
TEST(BoundarySolverQueries, DewPointAndCriticalSurfaceTemperature) {
  const double lowest = std::numeric_limits<double>::lowest();
  ParameterMap fixed;
  fixed["temperature_type"] = std::string("fixed");
  fixed["temperature"] = 10.0;
  SolverArgs a;
  a.conditions = {air(0, L"In", 20.0, 0.5), air(1, L"Dry", 20.0, 0.0),
                  condition(2, L"Fixed", "fixed_temperature", fixed)};
  set_flows(a.conditions[0], "phi_sat", 0.0);

  // flows without the humidity flag: no check anywhere.
  hc::BoundarySolver flows = a.Make();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(flows.GetDewPointTemperature(i, 0.0), lowest);
    EXPECT_EQ(flows.GetCriticalSurfaceTemperature(i, 0.0), lowest);
  }

  a.variant = "dew";
  a.conditions[0]["dew"] = a.conditions[0]["flows"];
  a.conditions[1]["dew"] = a.conditions[1]["flows"];
  a.conditions[2]["dew"] = a.conditions[2]["flows"];
  hc::BoundarySolver s = a.Make();
  const double dew = hc::saturation_temperature(0.5 * hc::saturation_pressure(20.0));
  EXPECT_NEAR(s.GetDewPointTemperature(0, 0.0), 9.27, 0.01);
  EXPECT_DOUBLE_EQ(s.GetDewPointTemperature(0, 0.0), dew);
  EXPECT_DOUBLE_EQ(s.GetCriticalSurfaceTemperature(0, 0.0), dew);  // phi_sat 0 reads as 1
  EXPECT_EQ(s.GetDewPointTemperature(1, 0.0), lowest);
  EXPECT_EQ(s.GetCriticalSurfaceTemperature(1, 0.0), lowest);
  EXPECT_EQ(s.GetDewPointTemperature(2, 0.0), lowest);  // imposed temperature: no check
  EXPECT_EQ(s.GetBoundaryType(2), "fixed_temperature");
  EXPECT_DOUBLE_EQ(s.GetVapourPressureAtStep(0, 4), 0.5 * hc::saturation_pressure(20.0));
  EXPECT_DOUBLE_EQ(s.GetTemperatureAtSimulationTime(2), 10.0);
}

TEST(BoundarySolverQueries, PrecomputingTwiceGivesTheSameCurves) {
  ParameterMap pm;
  pm["air_temperature_type"] = std::string("per_month");
  pm["air_temperature_per_month"] = std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  SolverArgs a;
  a.conditions = {condition(0, L"P", "environment_air", pm)};
  hc::BoundarySolver s = a.Make();
  const auto before = s.precomputations[0].temperature_builder;
  std::vector<double> values;
  for (double t = 0; t < 31536000.0; t += 1e6) values.push_back(s.GetTemperature(0, t));
  s.Precompute();
  EXPECT_EQ(s.precomputations[0].temperature_builder, before);
  std::size_t k = 0;
  for (double t = 0; t < 31536000.0; t += 1e6) EXPECT_DOUBLE_EQ(s.GetTemperature(0, t), values[k++]);
}

// Guards stale ids of project files: every id used as an index is checked
// and the failure names the condition instead of reading past the list.
TEST(BoundarySolverFaults, StaleIdsFailNamingTheCondition) {
  SolverArgs a;
  ParameterMap stale;
  stale["base"] = std::string("flows");
  stale["base_boundary_id"] = 5;
  a.conditions = {air(0, L"Out", 0.0), condition(1, L"Room", "environment_air", stale)};
  EXPECT_EQ(error_of([&] { a.Make(); }),
            "Boundary condition \"Room\" refers to a boundary condition that does not exist (id 5).");

  // A couple row whose external id is stale (houses interior).
  ParameterMap houses;
  houses["air_temperature_type"] = std::string("houses");
  a.conditions = {air(0, L"Out", 0.0), condition(1, L"Room", "environment_air", houses)};
  a.coupling = coupling({couple(1, 9)});
  EXPECT_EQ(error_of([&] { a.Make(); }),
            "Boundary condition \"Room\" refers to a boundary condition that does not exist (id 9).");

  // The selected internal/external couple with a stale internal id.
  ParameterMap prop;
  prop["air_temperature_type"] = std::string("int_ext_prop");
  a.conditions = {air(0, L"Out", 0.0), air(1, L"In", 20.0), condition(2, L"Attic", "environment_air", prop)};
  a.coupling = coupling({couple(-7, 0)}, 0);
  EXPECT_EQ(error_of([&] { a.Make(); }),
            "Boundary condition \"Attic\" refers to a boundary condition that does not exist (id -7).");

  // A stale row that no curve reads still reaches the monthly table.
  a.conditions = {air(0, L"Out", 0.0), air(1, L"In", 20.0)};
  a.coupling = coupling({couple(1, 0), couple(12, 0)});
  hc::BoundarySolver s = a.Make();
  EXPECT_EQ(error_of([&] { s.StoreBoundariesAtSimulationTime(false); }),
            "Boundary condition \"Out\" refers to a boundary condition that does not exist (id 12).");
  s.coupling = coupling({couple(12, 13)});
  EXPECT_EQ(error_of([&] { s.StoreBoundariesAtSimulationTime(false); }),
            "Boundary coupling refers to a boundary condition that does not exist (id 12).");
  EXPECT_NO_THROW(s.StoreBoundariesAtSimulationTime(true));  // the climate dialog reads no table

  // A condition's own id must be a position too.
  a.coupling = {};
  a.conditions = {air(0, L"Out", 0.0), air(4, L"Lost", 20.0)};
  EXPECT_EQ(error_of([&] { a.Make(); }),
            "Boundary condition \"Lost\" refers to a boundary condition that does not exist (id 4).");
}

// Guards the run against a condition without a narrow "type": the step
// simulators get an empty text (an unknown type), never a missing reference.
TEST(BoundarySolverFaults, ConditionWithoutTypeReadsAsUnknownType) {
  SolverArgs a;
  ParameterMap c = air(0, L"Untyped", 12.0);
  c.erase("type");
  ParameterMap wide = air(1, L"Wide", 3.0);
  wide["type"] = std::wstring(L"environment_air");
  a.conditions = {c, wide};
  hc::BoundarySolver s = a.Make();
  EXPECT_EQ(s.GetBoundaryType(0), "");
  EXPECT_EQ(s.GetBoundaryType(1), "");  // not narrow text
  EXPECT_DOUBLE_EQ(s.GetTemperatureAtSimulationTime(0), 12.0);
}

// Guards the messages built on worker threads: each thread gets its own
// complete text even while others translate and fail at the same time.
TEST(BoundarySolverFaults, ErrorTextsAreIntactAcrossThreads) {
  ci::set_translator([](const char* text) { return L"[" + ci::utf8_to_wide(text) + L"]"; });
  constexpr int kThreads = 8;
  std::vector<std::string> got(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &got] {
      ParameterMap bad;
      bad["air_temperature_type"] = std::string("bogus");
      SolverArgs a;
      a.conditions = {condition(0, L"Name" + std::to_wstring(t), "environment_air", bad)};
      for (int r = 0; r < 200; ++r) {
        const std::string e = error_of([&] { a.Make(); });
        if (r == 0 || e != got[t]) got[t] = e;
      }
    });
  }
  for (auto& th : threads) th.join();
  ci::set_translator({});
  for (int t = 0; t < kThreads; ++t)
    EXPECT_EQ(got[t], "[Unknown temperature type in boundary condition] Name" + std::to_string(t));
}
