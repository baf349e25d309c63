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
