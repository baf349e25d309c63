// Guards the early end of a steady run's passes: the estimate from two
// passes' figures (the change scaled by the growth of the unknowns, nothing
// from a pass that grew too little), the qualities' targets, and a small
// section that ends after two passes at "high" on six-node triangles within
// 0.1 % and 0.01 K of its converged field, its report saying so.
#include "engine/heat_conduction_2d/step_simulator/pass_early_end.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/heat_conduction_2d/step_simulator/adaptive_passes.h"
#include "engine/heat_conduction_2d/step_simulator/testing/sections.h"

namespace {

using namespace ci::heat_conduction_2d;
using namespace ci::heat_conduction_2d::testing;

PassFigures Figures(std::size_t unknowns, std::vector<double> flows, std::vector<double> temperatures) {
  PassFigures f;
  f.unknowns = unknowns;
  f.flows = std::move(flows);
  f.temperatures = std::move(temperatures);
  return f;
}

TEST(PassEarlyEnd, EstimateIsTheChangeOverTheGrowthOfTheUnknowns) {
  const PassFigures before = Figures(1000, {10.0, -10.0}, {15.0, 20.0, 0.0, 1.0});
  const struct {
    const char* name;
    PassFigures after;
    bool known;
    double flow, temperature;
  } cases[] = {
      // 3000 unknowns: the mesh tripled, a change d leaves d / 2.
      {"tripled", Figures(3000, {10.02, -10.02}, {15.01, 20.0, 0.0, 0.996}), true, 0.001 / 1.002, 0.005},
      {"doubled", Figures(2000, {9.99, -9.99}, {15.0, 20.0, 0.0, 1.0}), true, 0.01 / 9.99, 0.0},
      // Grown by less than twice: a thin layer's fine first mesh refined a
      // little changes little whatever its error.
      {"grown too little", Figures(1999, {10.0, -10.0}, {15.0, 20.0, 0.0, 1.0}), false, 0.0, 0.0},
      {"other boundaries", Figures(4000, {10.0}, {15.0, 20.0}), false, 0.0, 0.0},
      {"a surface appears", Figures(4000, {10.0, -10.0}, {15.0, 20.0, NAN, NAN}), false, 0.0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PassErrorEstimate e = estimate_pass_error(before, c.after);
    EXPECT_EQ(e.known, c.known);
    if (!c.known) continue;
    EXPECT_NEAR(e.flow, c.flow, 1e-12);
    EXPECT_NEAR(e.temperature, c.temperature, 1e-12);
  }
  // Without flow (one temperature everywhere) there is no flow to be off;
  // boundaries without surface are left out on both passes.
  const PassErrorEstimate still = estimate_pass_error(Figures(100, {0.0, 0.0}, {20.0, 20.0, NAN, NAN}),
                                                      Figures(400, {0.0, 0.0}, {20.0, 20.0, NAN, NAN}));
  EXPECT_TRUE(still.known);
  EXPECT_EQ(still.flow, 0.0);
  EXPECT_EQ(still.temperature, 0.0);
  EXPECT_FALSE(estimate_pass_error(PassFigures(), before).known) << "no pass before";
}

TEST(PassEarlyEnd, TargetsOfTheQualities) {
  EXPECT_EQ(quality_pass_target("high").flow, 0.001);
  EXPECT_EQ(quality_pass_target("high").temperature, 0.01);
  EXPECT_EQ(quality_pass_target("very_high").flow, 0.0005);
  EXPECT_EQ(quality_pass_target("very_high").temperature, 0.005);
  for (const char* q : {"low", "medium", "", "unknown"}) EXPECT_FALSE(quality_pass_target(q).Active()) << q;

  PassErrorEstimate e;
  e.known = true;
  e.flow = 0.001;
  e.temperature = 0.01;
  EXPECT_TRUE(pass_target_met(e, quality_pass_target("high")));
  EXPECT_FALSE(pass_target_met(e, quality_pass_target("very_high")));
  EXPECT_FALSE(pass_target_met(e, PassTarget{})) << "every step runs without a target";
  e.known = false;
  EXPECT_FALSE(pass_target_met(e, quality_pass_target("high")));

  EXPECT_EQ(early_end_log_line(2, 3, PassErrorEstimate{true, 0.000484, 0.0019}, quality_pass_target("high")),
            "Steady run: passes ended after 2 of 3, the estimated error (0.0484 % of the heat flow, 0.0019 K) within "
            "the quality's 0.1 % and 0.01 K");
}

// The insulated wall corner at "high" on six-node triangles: its second
// pass is within the target (0.003 % and 0.0002 K off the converged field,
// estimated 0.05 % and 0.002 K), so the third does not run; without the
// target all three do. The converged values are AdaptiveAccuracy's.
TEST(PassEarlyEnd, SmallSectionEndsAfterTwoPassesWithinTheTarget) {
  const WallCorner wall;
  for (bool target : {true, false}) {
    SCOPED_TRACE(target);
    auto mesh = wall.s.MakeMesh();
    QuadraticStepSimulator<boundary_graph_t> sim;
    AdaptiveSettings settings;
    settings.passes = 3;
    settings.max_triangle_error = 0.001;
    if (target) settings.target = quality_pass_target("high");
    StepSimulator<boundary_graph_t>::result_ptr_t result;
    StepSimulator<boundary_graph_t>::analysis_ptr_t analysis;
    std::vector<AdaptivePassReport> reports;
    std::string failure;
    ASSERT_TRUE(run_adaptive_passes<boundary_graph_t>(sim, mesh, settings, result, analysis, &reports, &failure))
        << failure;
    ASSERT_EQ(reports.size(), target ? 2u : 3u);
    EXPECT_EQ(reports.back().ended_early, target);
    EXPECT_FALSE(reports.front().estimate.known) << "the first pass has none before it";
    EXPECT_TRUE(reports[1].estimate.known);
    EXPECT_LT(reports[1].estimate.flow, 0.001);
    EXPECT_LT(reports[1].estimate.temperature, 0.01);
    EXPECT_NEAR(analysis->boundary_analysis[wall.interior].q, 16.2494971, 1e-3 * 16.2494971);
    EXPECT_NEAR(TemperatureAt(*mesh, *result, WallCorner::InnerCorner()), 17.974954, 0.01);
  }
}

}  // namespace
