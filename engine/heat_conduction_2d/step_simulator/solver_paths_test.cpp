// Guards the two ways a run solves its system: on the EN ISO 10211 sections
// and on a frame-like section with cavities the direct path and the conjugate
// gradient give the same temperatures to the residual asked; a run on the
// direct path reports its factorisation, its progress climbs from 0 to 100,
// a cancel on either side of the factorisation is a cancel and not a
// failure; and a section with an area that conducts no heat fails the run
// with the solver's message whichever path is asked for; the passes of one
// simulation share what their solves learn for the automatic choice, which
// takes the factor on the graded meshes of an adaptive run and gives the
// same bits on every run whatever the clock says; a large run that lays its
// error estimate out beside its solve asks the areas it would ask without.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/stop_request.h"

#include "engine/heat_conduction_2d/step_simulator/adaptive_passes.h"
#include "engine/heat_conduction_2d/step_simulator/step_simulator.h"
#include "engine/heat_conduction_2d/step_simulator/testing/sections.h"

namespace {

using namespace ci::heat_conduction_2d;
using namespace ci::heat_conduction_2d::testing;
using sim::fem::solver::solve_method;
using Linear = LinearStepSimulator<boundary_graph_t>;
using Quadratic = QuadraticStepSimulator<boundary_graph_t>;
using ResultPtr = StepSimulator<boundary_graph_t>::result_ptr_t;
using AnalysisPtr = StepSimulator<boundary_graph_t>::analysis_ptr_t;

boost::shared_ptr<Mesh> Refined(const Section& s, double area) {
  auto mesh = s.MakeMesh();
  std::vector<double> areas(mesh->triangles.size(), area);
  SegmentSplitLists splits;
  EXPECT_TRUE(refine_simulation_mesh(*mesh, areas, splits));
  return mesh;
}

struct Solved {
  bool ok = false;
  ResultPtr result;
  StepSimulatorReport report;
};

Solved Solve(StepSimulator<boundary_graph_t>& sim, const boost::shared_ptr<Mesh>& mesh, solve_method method,
             double max_error, boost::function<bool(int)> progress = {}, int pass = 0) {
  sim.solver_options.method = method;
  Solved out;
  AnalysisPtr analysis;
  std::vector<double> areas;
  double duration = 0.0;
  out.ok = sim.Run(mesh, &out.result, {}, &analysis, &areas, pass, 0.0, &duration, 0, 100000, max_error, 0.01, 0.0,
                   0, progress, false);
  out.report = sim.GetReport();
  return out;
}

template <class Sim>
void CheckSameTemperatures(const char* name, const Section& s, double area) {
  const auto mesh = Refined(s, area);
  Sim direct_sim, cg_sim;
  const Solved direct = Solve(direct_sim, mesh, solve_method::direct, 1e-8);
  const Solved cg = Solve(cg_sim, mesh, solve_method::parallel_jacobi, 1e-8);
  ASSERT_TRUE(direct.ok) << name << ": " << direct.report.failure;
  ASSERT_TRUE(cg.ok) << name << ": " << cg.report.failure;
  EXPECT_EQ(direct.report.method, solve_method::direct) << name;
  EXPECT_EQ(direct.report.factorisations, 1) << name;
  EXPECT_GT(direct.report.analysis_seconds, 0.0) << name;  // the ordering is timed, as part of the factor
  EXPECT_LE(direct.report.analysis_seconds, direct.report.factor_seconds) << name;
  EXPECT_LE(direct.report.iterations, 2) << name;
  EXPECT_EQ(cg.report.method, solve_method::parallel_jacobi) << name;
  EXPECT_EQ(cg.report.factorisations, 0) << name;
  EXPECT_LT(direct.report.residual, 1e-8) << name;
  EXPECT_LT(cg.report.residual, 1e-8) << name << " " << cg.report.iterations << " it, " << cg.report.solves
                                      << " solves";
  const auto& a = direct.result->temperatures;
  const auto& b = cg.result->temperatures;
  ASSERT_EQ(a.size(), b.size());
  double worst = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::fabs(a[i] - b[i]));
  EXPECT_LT(worst, 1e-6) << name << ", " << a.size() << " nodes";
}

TEST(SolverPaths, SameTemperaturesOnBothPathsLinear) {
  CheckSameTemperatures<Linear>("case 1", Iso10211Case1(), 2e-3);
  CheckSameTemperatures<Linear>("case 2", Iso10211Case2().s, 2e-5);
  CheckSameTemperatures<Linear>("frame", FrameSection(), 2e-6);
}

TEST(SolverPaths, SameTemperaturesOnBothPathsQuadratic) {
  CheckSameTemperatures<Quadratic>("case 1", Iso10211Case1(), 5e-3);
  CheckSameTemperatures<Quadratic>("case 2", Iso10211Case2().s, 5e-5);
  CheckSameTemperatures<Quadratic>("frame", FrameSection(), 5e-6);
}

// The passes of one simulation share what their solves learn for the
// automatic choice: a history left by another simulation (the conjugate
// gradient five times dearer than the factor) sends a later pass straight
// to the factor, while a pass 0 starts afresh: on the small wall corner,
// of which nothing is known then, the factor without a trial of the
// conjugate gradient; with trials asked on every size, the conjugate
// gradient, cheap there, which learns so.
TEST(SolverPaths, PassesOfOneSimulationShareWhatTheirSolvesLearn) {
  const auto mesh = Refined(WallCorner().s, 2e-3);
  Linear sim;
  sim.solve_history.cg_cost_ratio = 5.0;
  const Solved later = Solve(sim, mesh, solve_method::automatic, 1e-8, {}, 1);
  ASSERT_TRUE(later.ok) << later.report.failure;
  EXPECT_EQ(later.report.method, solve_method::direct);
  EXPECT_LE(later.report.iterations, 2);
  EXPECT_GT(sim.solve_history.cg_cost_ratio, 1.0);

  const Solved small_first = Solve(sim, mesh, solve_method::automatic, 1e-8, {}, 0);
  ASSERT_TRUE(small_first.ok) << small_first.report.failure;
  EXPECT_EQ(small_first.report.method, solve_method::direct);
  EXPECT_EQ(small_first.report.factorisations, 1);
  EXPECT_LE(small_first.report.iterations, 2);
  EXPECT_EQ(sim.solve_history.cg_cost_ratio, 0.0);

  sim.solve_history.cg_cost_ratio = 5.0;
  sim.solver_options.direct_without_trial_seconds = 0.0;
  const Solved first = Solve(sim, mesh, solve_method::automatic, 1e-8, {}, 0);
  ASSERT_TRUE(first.ok) << first.report.failure;
  EXPECT_EQ(first.report.method, solve_method::parallel_jacobi);
  EXPECT_EQ(first.report.factorisations, 0);
  EXPECT_GT(sim.solve_history.cg_cost_ratio, 0.0);
  EXPECT_LT(sim.solve_history.cg_cost_ratio, 1.0);
}

// A clock that jumps about by hours, forwards and backwards, so that any
// time the solver measured would differ wildly from run to run.
double WildClock() {
  static unsigned calls = 0;
  ++calls;
  return (calls % 3 == 0 ? -1.0 : 1.0) * 3600.0 * static_cast<double>((calls * 7919u) % 97u);
}

struct AdaptiveRun {
  bool ok = false;
  std::vector<AdaptivePassReport> reports;
  std::vector<double> temperatures;
  std::size_t triangles = 0;
};

AdaptiveRun RunCase2High(sim::fem::solver::seconds_clock clock) {
  auto mesh = Iso10211Case2().s.MakeMesh();
  Quadratic sim;
  sim.solver_options.clock = clock;
  AdaptiveSettings settings;
  settings.passes = 4;
  settings.max_triangle_error = 0.001;
  ResultPtr result;
  AnalysisPtr analysis;
  AdaptiveRun run;
  std::string failure;
  run.ok = run_adaptive_passes(sim, mesh, settings, result, analysis, &run.reports, &failure);
  EXPECT_TRUE(run.ok) << failure;
  if (result) run.temperatures = result->temperatures;
  run.triangles = mesh->triangles.size();
  return run;
}

// The passes of EN ISO 10211 case 2 at "high" (graded towards the corners):
// every pass goes to the factor straight away, the first, small one
// without a trial of the conjugate gradient (which used to run out of its
// share on it and hand over to the factor anyway). Run
// again with a clock that jumps by hours, every pass chooses the same way
// and the run gives the same meshes and the same temperatures to the bit:
// no choice reads a measured time.
TEST(SolverPaths, AdaptiveRunTakesTheFactorAndGivesTheSameBitsWhateverTheClock) {
  const AdaptiveRun first = RunCase2High(nullptr);
  ASSERT_TRUE(first.ok);
  ASSERT_EQ(first.reports.size(), 4u);
  for (std::size_t p = 0; p < first.reports.size(); ++p) {
    EXPECT_EQ(first.reports[p].run.method, solve_method::direct) << "pass " << p;
    EXPECT_LE(first.reports[p].run.iterations, 2) << "pass " << p;
    EXPECT_EQ(first.reports[p].run.factorisations, 1) << "pass " << p;
    if (p > 0) {
      EXPECT_GT(first.reports[p].run.factor_flops, first.reports[p - 1].run.factor_flops) << "pass " << p;
    }
  }
  const AdaptiveRun again = RunCase2High(&WildClock);
  ASSERT_TRUE(again.ok);
  ASSERT_EQ(again.reports.size(), first.reports.size());
  bool clock_read = false;
  for (std::size_t p = 0; p < first.reports.size(); ++p) {
    const StepSimulatorReport &a = first.reports[p].run, &b = again.reports[p].run;
    EXPECT_EQ(a.triangles, b.triangles) << "pass " << p;
    EXPECT_EQ(a.method, b.method) << "pass " << p;
    EXPECT_EQ(a.iterations, b.iterations) << "pass " << p;
    EXPECT_EQ(a.factorisations, b.factorisations) << "pass " << p;
    EXPECT_EQ(a.residual, b.residual) << "pass " << p;
    EXPECT_EQ(a.factor_flops, b.factor_flops) << "pass " << p;
    if (std::fabs(b.factor_seconds) > 60.0) clock_read = true;
  }
  EXPECT_TRUE(clock_read);  // the wild clock did time the factorisations
  EXPECT_EQ(again.triangles, first.triangles);
  EXPECT_EQ(again.temperatures, first.temperatures);
}

TEST(SolverPaths, DirectPathReportsProgressAndHonoursACancelAroundTheFactorisation) {
  const auto mesh = Refined(Iso10211Case2().s, 5e-5);
  std::vector<int> seen;
  Quadratic sim;
  const Solved done = Solve(sim, mesh, solve_method::direct, 1e-8, [&](int p) {
    seen.push_back(p);
    return true;
  });
  ASSERT_TRUE(done.ok) << done.report.failure;
  EXPECT_EQ(done.report.method, solve_method::direct);
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.front(), 0);
  EXPECT_GE(seen.back(), 99);  // truncated: 100 only for a residual of exactly 0
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

  // A cancel before the factorisation makes none; one after it keeps zeros.
  // Either way the run gives no result (nothing is fitted to a cancelled
  // solve) and no failure.
  for (int cancel_at : {1, 2}) {
    int calls = 0;
    const Solved cancelled = Solve(sim, mesh, solve_method::direct, 1e-8, [&](int) { return ++calls < cancel_at; });
    EXPECT_FALSE(cancelled.ok);
    EXPECT_EQ(cancelled.report.failure, "");
    EXPECT_TRUE(cancelled.report.cancelled);
    EXPECT_FALSE(cancelled.report.solve_failed);
    EXPECT_EQ(cancelled.report.factorisations, cancel_at - 1);
    EXPECT_EQ(calls, cancel_at);
  }
}

TEST(SolverPaths, AreaThatConductsNoHeatFailsTheRunOnEveryPath) {
  Section s;
  s.AddArea({P(0, 0), P(1, 0), P(1, 1), P(0, 1)}, MakeMaterial(1.0));
  s.AddArea({P(1, 0), P(2, 0), P(2, 1), P(1, 1)}, MakeMaterial(0.0));
  s.AddArea({P(2, 0), P(3, 0), P(3, 1), P(2, 1)}, MakeMaterial(1.0));
  s.SetBoundary(P(0, 1), P(0, 0), s.Fixed(20.0));
  s.SetBoundary(P(3, 0), P(3, 1), s.Air(0.0, 0.04));
  const auto mesh = Refined(s, 0.02);
  for (solve_method method : {solve_method::automatic, solve_method::direct, solve_method::parallel_jacobi}) {
    Linear sim;
    const Solved r = Solve(sim, mesh, method, 1e-8);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.report.solve_failed);
    EXPECT_NE(r.report.failure.find("singular"), std::string::npos) << r.report.failure;
    EXPECT_NE(r.report.failure.find("conduct no heat"), std::string::npos) << r.report.failure;
  }
}

// A run on a large mesh lays its error estimate's patches out on a thread
// of its own while it solves (here asked of a small one); the areas and
// errors it hands on are those of the same run laying them out after the
// solve, to the bit.
TEST(SolverPaths, EstimateLaidOutBesideTheSolveAsksTheSameAreas) {
  const auto mesh = Refined(FrameSection(), 4e-6);
  Quadratic beside, after;
  beside.estimate_beside_solve_from = 0;
  after.estimate_beside_solve_from = static_cast<std::size_t>(-1);
  std::vector<double> areas[2];
  ResultPtr results[2];
  Quadratic* sims[2] = {&beside, &after};
  for (int k = 0; k < 2; ++k) {
    AnalysisPtr analysis;
    double duration = 0.0;
    ASSERT_TRUE(sims[k]->Run(boost::make_shared<Mesh>(*mesh), &results[k], {}, &analysis, &areas[k], 1, 0.0,
                             &duration, 0, 100000, 1e-8, 0.01, 0.0, 40000, {}, false))
        << sims[k]->GetReport().failure;
  }
  ASSERT_EQ(areas[0].size(), mesh->triangles.size());
  EXPECT_EQ(areas[0], areas[1]);
  EXPECT_EQ(results[0]->errors, results[1]->errors);
  EXPECT_EQ(results[0]->temperatures, results[1]->temperatures);
}

// The flag a stopping clock sets: the solve reads the clock first just
// before its factor's analysis starts.
std::atomic<bool>* g_flag_set_by_clock = nullptr;
double StoppingClock() {
  if (g_flag_set_by_clock) g_flag_set_by_clock->store(true);
  return 0.0;
}

// A large pass stopped as its factor's analysis starts (the clock that times
// the analysis asks for the stop) ends at once: the analysis goes on alone
// on a thread of its own, reading nothing of the pass, and ends by itself;
// the same simulator then runs the mesh again to the temperatures of one
// that was never stopped, to the bit.
TEST(SolverPaths, PassStoppedInItsFactorsAnalysisEndsCleanly) {
  const auto mesh = Refined(FrameSection(), 8e-7);
  Quadratic reference_sim;
  const Solved reference = Solve(reference_sim, mesh, solve_method::direct, 1e-8);
  ASSERT_TRUE(reference.ok) << reference.report.failure;
  ASSERT_GE(reference.result->temperatures.size(), QuadraticStepSimulatorSolver<double>::steady_solver_t::ordered_beside_assembly)
      << "large enough to be ordered beside its assembly";

  Quadratic sim;
  sim.solver_options.clock = &StoppingClock;
  {
    std::atomic<bool> flag{false};
    const ci::StopScope scope(flag);
    g_flag_set_by_clock = &flag;
    EXPECT_THROW(Solve(sim, boost::make_shared<Mesh>(*mesh), solve_method::direct, 1e-8), ci::WorkStopped);
    g_flag_set_by_clock = nullptr;
    EXPECT_TRUE(flag.load()) << "stopped by the clock before the analysis";
  }
  // What the stop left behind ends on its own.
  while (ci::work_left_running() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  sim.Reset();
  sim.solver_options.clock = nullptr;
  const Solved again = Solve(sim, boost::make_shared<Mesh>(*mesh), solve_method::direct, 1e-8);
  ASSERT_TRUE(again.ok) << again.report.failure;
  EXPECT_EQ(again.report.factorisations, 1);
  EXPECT_EQ(again.result->temperatures, reference.result->temperatures);
}

}  // namespace
