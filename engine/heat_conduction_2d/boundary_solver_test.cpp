// Guards the boundary solver record: the archive-side default state and the
// copy of a precomputation, which must not carry a curve's evaluation cache
// (it would point into the source's keys).
#include "engine/heat_conduction_2d/boundary_solver.h"

#include <gtest/gtest.h>

#include <memory>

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
