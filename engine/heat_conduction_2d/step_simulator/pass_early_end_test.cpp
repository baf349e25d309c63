// Guards the early end of a steady run's passes: the estimate from two
// passes' figures (the change scaled by the growth of the unknowns, nothing
// from a pass that grew too little), the qualities' targets, and a small
// section that ends after two passes at "high" on six-node triangles within
// 0.1 % and 0.01 K of its converged field, its report saying so.
#include "engine/heat_conduction_2d/step_simulator/pass_early_end.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// From the third pass each figure's own rate: its error e = C N^-r gives
// the changes d1 = e(N0) - e(N1), d2 = e(N1) - e(N2) and leaves e(N2).
TEST(PassEarlyEnd, ThreePassesGiveEachFigureItsRate) {
  const double n0 = 200, n1 = 700, n2 = 2200;
  auto pass = [](double n, double flow_error, double t_error) {
    return Figures(static_cast<std::size_t>(n), {10.0 + flow_error, -10.0 - flow_error}, {18.0 + t_error, 19.0});
  };
  auto at = [](double n, double c, double r) { return c * std::pow(n, -r); };
  const struct {
    const char* name;
    double flow_rate, t_rate;  // of the figures' errors
    double flow, temperature;  // expected estimates
  } cases[] = {
      // A flow falling as N^-1.5, a surface temperature as N^-1: both found.
      {"fast flow", 1.5, 1.0, at(n2, 20.0, 1.5) / 10.0, at(n2, 50.0, 1.0)},
      // A flow falling as N^-1.2 found, and a temperature slower than 1/N
      // (a corner the grading leaves to the estimate, or an extreme that
      // moved): taken at 1/N, it would leave more than estimated.
      {"slow temperature", 1.2, 0.7, at(n2, 20.0, 1.2) / 10.0, at(n2, 50.0, 0.7)},
      // Slower than a crack's N^-0.5 counts as N^-0.5.
      {"slowest", 1.0, 0.3, at(n2, 20.0, 1.0) / 10.0,
       (at(n1, 50.0, 0.3) - at(n2, 50.0, 0.3)) / (std::pow(n2 / n1, 0.5) - 1.0)},
      // Faster than N^-1.5 counts as N^-1.5.
      {"clamped", 2.5, 1.0, (at(n1, 20.0, 2.5) - at(n2, 20.0, 2.5)) / (std::pow(n2 / n1, 1.5) - 1.0) / 10.0,
       at(n2, 50.0, 1.0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PassFigures p0 = pass(n0, at(n0, 20.0, c.flow_rate), at(n0, 50.0, c.t_rate));
    const PassFigures p1 = pass(n1, at(n1, 20.0, c.flow_rate), at(n1, 50.0, c.t_rate));
    const PassFigures p2 = pass(n2, at(n2, 20.0, c.flow_rate), at(n2, 50.0, c.t_rate));
    const PassErrorEstimate e = estimate_pass_error(p1, p2, &p0);
    ASSERT_TRUE(e.known);
    EXPECT_NEAR(e.flow, c.flow, 1e-3 * c.flow + 1e-9);
    EXPECT_NEAR(e.temperature, c.temperature, 1e-3 * c.temperature);
    // PassHistory hands each pass the passes before it.
    PassHistory history;
    EXPECT_FALSE(history.Add(p0).known);
    history.Add(p1);
    EXPECT_EQ(history.Add(p2).temperature, e.temperature);
  }
  // Changes that switch sign, or a settled figure changing by rounding,
  // keep 1/N; a pass before that grew too little gives no rate.
  const PassFigures p0 = Figures(200, {10.0, -10.0}, {18.0, 19.0});
  const PassFigures p1 = Figures(700, {10.01, -10.01}, {18.02, 19.0 + 1e-7});
  const PassFigures p2 = Figures(2200, {10.005, -10.005}, {18.01, 19.0 + 3e-7});
  const double growth = 2200.0 / 700.0 - 1.0;
  for (const PassFigures* before : {&p0, static_cast<const PassFigures*>(nullptr)}) {
    const PassErrorEstimate e = estimate_pass_error(p1, p2, before);
    EXPECT_NEAR(e.flow, 0.005 / 10.005 / growth, 1e-12);
    EXPECT_NEAR(e.temperature, 0.01 / growth, 1e-9);
  }
  const PassFigures close = Figures(400, {10.0, -10.0}, {18.0, 19.0});
  EXPECT_NEAR(estimate_pass_error(p1, p2, &close).temperature, 0.01 / growth, 1e-9);
}

// A fixed temperature meeting another fixed temperature at a point: its flow
// has no limit (EN ISO 10211 case 1's change 9 to 12 % a pass) and is left
// out; the surface temperatures still count.
TEST(PassEarlyEnd, FlowsWithoutLimitAreLeftOut) {
  EXPECT_EQ(unbounded_flow_boundaries(*Iso10211Case1().MakeMesh()), (std::vector<bool>{true, true}));
  const WallCorner wall;  // air on both sides
  const std::vector<bool> none = unbounded_flow_boundaries(*wall.s.MakeMesh());
  EXPECT_EQ(std::count(none.begin(), none.end(), true), 0);
  {
    // Two fixed boundaries at one temperature meet without a jump.
    Section s;
    s.AddArea({P(0, 0), P(1, 0), P(1, 1), P(0, 1)}, MakeMaterial(1.0));
    s.SetBoundary(P(0, 1), P(0, 0), s.Fixed(0.0));
    s.SetBoundary(P(0, 0), P(1, 0), s.Fixed(0.0));
    s.SetBoundary(P(1, 1), P(0, 1), s.Air(20.0, 0.13));
    const std::vector<bool> same = unbounded_flow_boundaries(*s.MakeMesh());
    EXPECT_EQ(std::count(same.begin(), same.end(), true), 0);
  }

  const std::vector<bool> unbounded{true, false, true};
  std::vector<PrimitiveAnalysis> boundaries(3);
  boundaries[0].q = 100.0;
  boundaries[1].q = 2.0;
  boundaries[2].q = -102.0;
  boundaries[0].min_t = 0.0;
  boundaries[0].max_t = boundaries[0].av_t = 20.0;
  boundaries[1].min_t = 15.0;
  boundaries[1].max_t = 19.0;
  boundaries[1].av_t = 18.0;
  const PassFigures f = pass_figures(boundaries, 10, unbounded);
  EXPECT_TRUE(std::isnan(f.flows[0]) && std::isnan(f.flows[2]));
  EXPECT_EQ(f.flows[1], 2.0);
  // Each boundary's lowest, highest and mean surface temperature; none
  // where a boundary has no surface, nor where its flow has no limit (fixed
  // but where it meets the other fixed temperature).
  ASSERT_EQ(f.temperatures.size(), 9u);
  EXPECT_EQ(std::vector<double>(f.temperatures.begin() + 3, f.temperatures.begin() + 6),
            (std::vector<double>{15.0, 19.0, 18.0}));
  EXPECT_TRUE(std::isnan(f.temperatures[0]) && std::isnan(f.temperatures[2]) && std::isnan(f.temperatures[8]));
  // The flow's scale is the bounded flows' (2 W/m), not the unbounded 100.
  const PassErrorEstimate e = estimate_pass_error(Figures(100, {NAN, 2.0, NAN}, {0.0, 20.0}),
                                                  Figures(300, {NAN, 1.98, NAN}, {0.0, 20.0}));
  ASSERT_TRUE(e.known);
  EXPECT_NEAR(e.flow, 0.02 / 1.98 / 2.0, 1e-12);
  // Only unbounded flows: no flow to estimate, the temperatures decide.
  const PassErrorEstimate only = estimate_pass_error(Figures(100, {NAN, NAN}, {0.0, 20.0}),
                                                     Figures(300, {NAN, NAN}, {0.0, 20.002}));
  ASSERT_TRUE(only.known);
  EXPECT_EQ(only.flow, 0.0);
  EXPECT_NEAR(only.temperature, 0.001, 1e-9);
  EXPECT_FALSE(estimate_pass_error(Figures(100, {NAN, 2.0}, {}), Figures(300, {1.0, 2.0}, {})).known)
      << "a flow that turns unbounded";
}

// A section without bounded flow is watched by its field: the temperatures
// at its first pass's free vertices, found again in later meshes by
// position. Sections with a bounded flow are not.
TEST(PassEarlyEnd, WithoutBoundedFlowTheFieldIsWatched) {
  EXPECT_TRUE(without_bounded_flow(Figures(10, {NAN, NAN, 0.0}, {})));
  EXPECT_FALSE(without_bounded_flow(Figures(10, {NAN, 1e-9}, {})));

  SimulationDataBase first, second;
  first.positions = {P(0, 0), P(1, 0), P(0, 1)};
  second.positions = {P(0.5, 0.5), P(0, 1), P(1, 0), P(0, 0)};
  EXPECT_EQ(free_vertices(first).size(), 3u) << "no fixed temperature";
  const std::vector<double> found =
      temperatures_at_vertices(second, {5.0, 3.0, 2.0, 1.0, 9.0}, {P(0, 1), P(1, 0), P(0.25, 0.25)});
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0], 3.0);
  EXPECT_EQ(found[1], 2.0);
  EXPECT_TRUE(std::isnan(found[2])) << "not a vertex of the mesh";

  PassHistory history;
  const std::vector<double> t0{1.0, 2.0, 3.0}, t1{9.0, 3.0, 2.04, 1.0};
  EXPECT_FALSE(history.Add(Figures(100, {NAN, NAN, 0.0}, {}), &first, &t0).known);
  const PassErrorEstimate e = history.Add(Figures(300, {NAN, NAN, 0.0}, {}), &second, &t1);
  ASSERT_TRUE(e.known);
  EXPECT_NEAR(e.temperature, 0.02, 1e-12) << "0.04 K changed over a tripled mesh";
  PassHistory flowing;
  flowing.Add(Figures(100, {NAN, 2.0}, {}), &first, &t0);
  EXPECT_EQ(flowing.Add(Figures(300, {NAN, 2.0}, {}), &second, &t1).temperature, 0.0) << "a bounded flow: no field";
}

// EN ISO 10211 case 1, fixed temperatures only: its flows have no limit and
// the estimate watches its field, so that "high" on six-node triangles
// cannot end before the standard's 28 points are within the target.
TEST(PassEarlyEnd, FixedTemperaturesOnlyEndOnceTheFieldIsWithinTheTarget) {
  auto mesh = Iso10211Case1().MakeMesh();
  QuadraticStepSimulator<boundary_graph_t> sim;
  AdaptiveSettings settings;
  settings.passes = 3;
  settings.max_triangle_error = 0.001;
  settings.target = quality_pass_target("high");
  StepSimulator<boundary_graph_t>::result_ptr_t result;
  StepSimulator<boundary_graph_t>::analysis_ptr_t analysis;
  std::vector<AdaptivePassReport> reports;
  std::string failure;
  std::vector<double> worst;
  ASSERT_TRUE(run_adaptive_passes<boundary_graph_t>(
      sim, mesh, settings, result, analysis, &reports, &failure,
      [&](int, const SimulationData<boundary_graph_t>& m, const SimulationResult<double>& r,
          const SimulationAnalysis<boundary_graph_t>&) {
        double w = 0.0;
        for (int i = 1; i <= 4; ++i)
          for (int j = 1; j <= 7; ++j)
            w = std::max(w, std::fabs(TemperatureAt(m, r, P(0.125 * i, 0.125 * j)) - Case1Series(0.125 * i, 0.125 * j)));
        worst.push_back(w);
      }))
      << failure;
  ASSERT_GE(reports.size(), 2u);
  ASSERT_TRUE(reports[1].estimate.known);
  EXPECT_GT(reports[1].estimate.temperature, 0.0) << "the field was watched";
  for (std::size_t p = 1; p < reports.size(); ++p)
    if (reports[p].estimate.known) EXPECT_GE(reports[p].estimate.temperature, 0.5 * worst[p]) << "pass " << p;
  EXPECT_LT(worst.back(), 0.01);
}

// The first pass's budget on six-node triangles: a small first mesh grows
// up to five-fold, as far as its estimate asks (its second pass can then
// tell its error), a large one made fine by thin layers by half; three-node
// meshes four-fold.
TEST(PassEarlyEnd, FirstBudgetGrowsASmallMeshEnoughToTell) {
  const struct {
    std::size_t triangles;
    int degree, budget;
  } cases[] = {{10, 2, 50},   {76, 2, 380},     {98, 2, 490},    {220, 2, 890}, {400, 2, 800},
               {1000, 2, 500}, {1256, 2, 628},   {100, 1, 400},   {1, 2, 5}};
  for (const auto& c : cases)
    EXPECT_EQ(adaptive_pass_budget(0, c.triangles, 0, c.degree), c.budget) << c.triangles << " degree " << c.degree;
  EXPECT_EQ(adaptive_pass_budget(1, 1000, 380, 2), 2000) << "later passes as before";
  // Sections apart in one drawing: the sum of each one's budget, never that
  // of one section of all their triangles (800 triangles plan 600).
  const std::vector<std::size_t> twoSmall = {130, 130}, twoLarge = {400, 400}, one = {400};
  EXPECT_EQ(adaptive_pass_budget(0, twoSmall, 0, 2), 2 * 650);
  EXPECT_EQ(adaptive_pass_budget(0, twoLarge, 0, 2), 2 * 800);
  EXPECT_EQ(adaptive_pass_budget(0, one, 0, 2), 800);
  EXPECT_EQ(adaptive_pass_budget(1, std::vector<std::size_t>{6000, 6000}, 1600, 2), 2 * 8000) << "each part's cap";
  EXPECT_EQ(adaptive_pass_budget(2, twoLarge, 20000, 2), 2 * 8000 * 2) << "each part's cap";
  EXPECT_EQ(adaptive_pass_budget(2, twoLarge, 3000, 2), 6000);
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

// A drawing of separate parts is as accurate as its worst part, each
// part's flow error read against the largest boundary flow of them all: a
// copy whose faces all took one condition carries a rounding's flow, off by
// 84 % of itself, and made a wall and such a copy warn that the passes ran
// out. A part whose error is a share of the drawing's flows is still said.
TEST(PassEarlyEnd, SeparatePartsAreReadAgainstTheLargestFlowOfThemAll) {
  const auto part = [](double flow, double scale, double temperature, bool ended) {
    PassErrorEstimate e{true, flow, temperature, scale};
    return std::pair(e, ended);
  };
  const PassTarget high = quality_pass_target("high");
  const struct {
    const char* what;
    std::vector<std::pair<PassErrorEstimate, bool>> parts;
    double flow;
    bool ended;
  } cases[] = {
      {"one part", {part(0.0004, 30.0, 0.002, true)}, 0.0004, true},
      {"a wall and a copy without flow",
       {part(0.0004, 30.0, 0.002, true), part(0.842, 2e-14, 2e-14, false)}, 0.0004, true},
      {"two walls, the smaller off by 0.5 % of its own",
       {part(0.0004, 30.0, 0.002, true), part(0.005, 3.0, 0.002, false)}, 0.0005, true},
      {"two walls, the smaller off by 2 % of its own",
       {part(0.0004, 30.0, 0.002, true), part(0.02, 3.0, 0.002, false)}, 0.002, false},
      {"a part whose surfaces are off", {part(0.0004, 30.0, 0.002, true), part(0.0, 3.0, 0.05, false)}, 0.0004,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [worst, ended] = joined_parts_estimate(c.parts, high);
    EXPECT_TRUE(worst.known);
    EXPECT_NEAR(worst.flow, c.flow, 1e-12);
    EXPECT_EQ(ended, c.ended);
  }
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

// Two passes alone take the slowest rate the section's corners allow: a
// figure whose error falls as N^-beta (a corner left to the error estimate)
// changes by d and keeps d / (growth^beta - 1), more than the d / (growth -
// 1) of 1/N. The rate is clamped to [1/2, 1]; a figure whose changes
// switch sign in three passes keeps it.
TEST(PassEarlyEnd, TwoPassesTakeTheSlowestRateTheCornersAllow) {
  const double n0 = 1000, n1 = 4000;
  auto pass = [](double n, double error) {
    return Figures(static_cast<std::size_t>(n), {10.0 + error, -10.0 - error}, {18.0, 19.0});
  };
  const struct {
    double beta, slowest;  // the figure's rate, the rate the estimate takes
    double left;           // the flow error it estimates (W/m)
  } cases[] = {
      {1.0, 1.0, 0.2 * std::pow(n1, -1.0)},
      {0.74, 0.74, 0.2 * std::pow(n1, -0.74)},
      // Taken as 1/N, a figure falling as N^-0.74 keeps 1.7 times what was estimated.
      {0.74, 1.0, 0.2 * (std::pow(n0, -0.74) - std::pow(n1, -0.74)) / 3.0},
      {0.3, 0.3, 0.2 * (std::pow(n0, -0.3) - std::pow(n1, -0.3)) / (std::pow(4.0, 0.5) - 1.0)},
      {1.0, 1.7, 0.2 * std::pow(n1, -1.0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.beta);
    SCOPED_TRACE(c.slowest);
    const double e0 = 0.2 * std::pow(n0, -c.beta), e1 = 0.2 * std::pow(n1, -c.beta);
    const PassErrorEstimate e = estimate_pass_error(pass(n0, e0), pass(n1, e1), nullptr, c.slowest);
    ASSERT_TRUE(e.known);
    EXPECT_NEAR(e.flow, c.left / (10.0 + e1), 1e-9 * c.left);
  }
  // Changes of opposite signs tell no rate: the slowest is taken.
  const PassErrorEstimate e =
      estimate_pass_error(pass(3000, 0.01), pass(12000, 0.004), &static_cast<const PassFigures&>(pass(1000, -0.01)), 0.6);
  EXPECT_NEAR(e.flow, 0.006 / (std::pow(4.0, 0.6) - 1.0) / 10.004, 1e-9);
}

// The slowest rate of a section's figures: 1 where every singular corner
// is graded, beta of the strongest one left to the error estimate
// otherwise (every corner, when the simulator does not grade). EN ISO
// 10211 case 2 keeps one weak corner the grading leaves alone (the wood's
// edge on the concrete, beta 0.907); PassHistory takes its rate from its
// first pass's mesh.
TEST(PassEarlyEnd, SlowestRateOfTheSectionsCorners) {
  const WallCorner wall;
  const Iso10211Case2 case2;
  const struct {
    const char* name;
    const Section* section;
    bool graded;
    double rate;
  } cases[] = {
      {"wall, graded", &wall.s, true, 1.0},
      {"wall, not graded", &wall.s, false, 2.0 / 3.0},
      {"case 2, graded", &case2.s, true, 0.9067},
      {"case 2, not graded", &case2.s, false, 0.6668},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto mesh = c.section->MakeMesh();
    EXPECT_NEAR(slowest_convergence_rate(*mesh, c.graded), c.rate, 1e-3);
    PassHistory history(c.graded);
    EXPECT_EQ(history.SlowestRate(), 1.0) << "before any mesh";
    history.Add(Figures(100, {1.0}, {}), mesh.get());
    EXPECT_NEAR(history.SlowestRate(), c.rate, 1e-3);
  }
}

// The wall corner with its corners left ungraded (the masonry's 270 degree
// inner corner, the insulation round the masonry's edge: beta 2/3 and 0.70)
// at "very high" on six-node triangles. Taking its figures to fall as 1/N,
// the second pass estimated 0.028 % and 0.0013 K and ended the run, 0.036 %
// and 0.0045 K off its converged field (just within the quality's 0.05 %
// and 0.005 K, by luck); at N^-2/3 no pass estimates its heat flow below
// its error, and a run that ends early is within its target.
TEST(PassEarlyEnd, UngradedSlowCornerNeverEndsAboveItsTarget) {
  const WallCorner wall;
  auto mesh = wall.s.MakeMesh();
  QuadraticStepSimulator<boundary_graph_t> sim;
  AdaptiveSettings settings;
  settings.passes = 4;
  settings.max_triangle_error = 0.001;
  settings.grade_corners = false;
  settings.target = quality_pass_target("very_high");
  StepSimulator<boundary_graph_t>::result_ptr_t result;
  StepSimulator<boundary_graph_t>::analysis_ptr_t analysis;
  std::vector<AdaptivePassReport> reports;
  std::string failure;
  std::vector<double> flow, corner;
  ASSERT_TRUE(run_adaptive_passes<boundary_graph_t>(
      sim, mesh, settings, result, analysis, &reports, &failure,
      [&](int, const SimulationData<boundary_graph_t>& m, const SimulationResult<double>& r,
          const SimulationAnalysis<boundary_graph_t>& a) {
        flow.push_back(a.boundary_analysis[wall.interior].q);
        corner.push_back(TemperatureAt(m, r, WallCorner::InnerCorner()));
      }))
      << failure;
  const double converged_flow = 16.2494971, converged_corner = 17.974954;  // AdaptiveAccuracy's references
  for (std::size_t p = 0; p < reports.size(); ++p) {
    SCOPED_TRACE(p);
    const double flow_error = std::fabs(flow[p] - converged_flow) / converged_flow;
    if (reports[p].estimate.known) {
      EXPECT_GE(reports[p].estimate.flow, flow_error);
    }
    if (!reports[p].ended_early) continue;
    EXPECT_LE(flow_error, settings.target.flow);
    EXPECT_LE(std::fabs(corner[p] - converged_corner), settings.target.temperature);
  }
}

}  // namespace
