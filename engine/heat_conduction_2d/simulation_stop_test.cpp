// A stop asked at any point of a run ends it between two of its phases:
// after the one in progress nothing new starts (no mesh after a stop during
// the preparation, no further pass, no further solve), and the run ends as
// stopped; asked under a stop scope (as the program runs), inside the phase.
// The points are taken by counting the run's progress calls.
#include <gtest/gtest.h>

#include <atomic>
#include <utility>
#include <vector>

#include "engine/core/stop_request.h"
#include "engine/heat_conduction_2d/simulation_outcome.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"

namespace ci::heat_conduction_2d {
namespace {

using testing::DrawnProject;

struct StopRun {
  bool ok = false;
  int calls = 0;             // progress calls, the refused ones included
  std::size_t passesAtStop = 0;
  bool meshedAtStop = false;
  SimulationRunReport report;
  int status = 0;
};

// Refuses every progress call from the `stopAt`-th on (0: never).
StopRun run_stopping_at(DrawnProject& p, int stopAt) {
  StopRun r;
  auto& simulator = p.Simulator();
  bool stopped = false;
  task_progress_t progress = [&](int, int, const std::wstring&) {
    ++r.calls;
    if (stopAt == 0 || r.calls < stopAt) return true;
    if (!stopped) {
      stopped = true;
      r.passesAtStop = simulator.GetRunReport().passes.size();
      r.meshedAtStop = simulator.GetRunReport().first_mesh_seconds > 0.0;
    }
    return false;
  };
  std::vector<ParameterMap> descriptors;
  ParameterMap results;
  r.ok = simulator.Simulate(0, 0, 0, {}, p.Boundaries(), {}, results, descriptors, progress);
  r.report = simulator.GetRunReport();
  r.status = simulator.GetStatus();
  return r;
}

TEST(SimulationStop, EndsBetweenTwoPhasesWhereverItIsAsked) {
  DrawnProject p;
  testing::draw_slab(p);
  p.Advanced("linear", 4, 0.01);
  const StopRun whole = run_stopping_at(p, 0);
  ASSERT_TRUE(whole.ok) << p.Simulator().GetMessage();
  ASSERT_EQ(whole.report.passes.size(), 4u);
  ASSERT_GT(whole.calls, 4);

  const std::vector<int> points{1, 2, 3, whole.calls / 4, whole.calls / 2, whole.calls * 3 / 4};
  for (int at : points) {
    SCOPED_TRACE(at);
    const StopRun r = run_stopping_at(p, at);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, kSimulationStopped);
    // The pass in progress may end (cancelled); none starts after it.
    EXPECT_LE(r.report.passes.size(), r.passesAtStop + 1);
    EXPECT_LT(r.report.passes.size(), whole.report.passes.size());
    if (!r.meshedAtStop) {
      EXPECT_TRUE(r.report.passes.empty()) << "no solve without the first mesh";
    }
  }
  const StopRun first = run_stopping_at(p, 1);
  EXPECT_EQ(first.report.first_mesh_seconds, 0.0) << "a stop during the preparation meshes nothing";
}

// Late in a solve the residual's share of the way to the tolerance holds
// still for many iterations (the last per cent of a large mesh may take
// seconds); a stop asked meanwhile is still seen at the next iteration: the
// run asks at every iteration of its solves, whether its figure moved or
// not.
TEST(SimulationStop, IsAskedAtEveryIterationOfASolve) {
  DrawnProject p;
  testing::draw_frame_section(p);
  p.Advanced("linear", 3, 0.01);
  int calls = 0;
  task_progress_t progress = [&](int, int, const std::wstring&) {
    ++calls;
    return true;
  };
  std::vector<ParameterMap> descriptors;
  ParameterMap results;
  ASSERT_TRUE(p.Simulator().Simulate(0, 0, 0, {}, p.Boundaries(), {}, results, descriptors, progress))
      << p.Simulator().GetMessage();
  int iterations = 0;
  for (const SimulationRunReport::Pass& pass : p.Simulator().GetRunReport().passes) iterations += pass.iterations;
  ASSERT_GT(iterations, 0);
  EXPECT_GE(calls, iterations);
}


// One run whose own progress never refuses, under a stop scope whose flag
// is set at the `stopAt`-th progress call (0: never): only the checks
// inside the phases can end it.
StopRun run_flagged_at(DrawnProject& p, int stopAt, ParameterMap& results) {
  StopRun r;
  std::atomic<bool> flag{false};
  const ci::StopScope scope(flag);
  task_progress_t progress = [&](int, int, const std::wstring&) {
    if (++r.calls == stopAt) flag = true;
    return true;
  };
  std::vector<ParameterMap> descriptors;
  r.ok = p.Simulator().Simulate(0, 0, 0, {}, p.Boundaries(), {}, results, descriptors, progress);
  r.report = p.Simulator().GetRunReport();
  r.status = p.Simulator().GetStatus();
  return r;
}

// A stop asked while a phase runs (a mesh, an assembly, a factorisation, a
// fit) is seen inside it, not only at the next progress report: the run
// ends as stopped, and a run afterwards (which finds the simulator reset)
// gives the figures of a run that was never stopped, to the bit.
TEST(SimulationStop, IsSeenInsideThePhasesAndTheNextRunIsWhole) {
  DrawnProject p;
  testing::draw_frame_section(p);
  p.Advanced("quadratic", 4, 0.05);
  ParameterMap reference;
  const StopRun whole = run_flagged_at(p, 0, reference);
  ASSERT_TRUE(whole.ok) << p.Simulator().GetMessage();
  ASSERT_GT(whole.calls, 8);
  const auto figures = [](const ParameterMap& results) {
    return std::make_pair(parameter_value<int>("triangles", results), parameter_value<double>("dew_length", results));
  };
  const double at = p.Simulator().TemperatureAt(0.03, 0.1);
  for (int stopAt : {1, 2, whole.calls / 4, whole.calls / 2, whole.calls * 3 / 4}) {
    SCOPED_TRACE(stopAt);
    ParameterMap results;
    const StopRun r = run_flagged_at(p, stopAt, results);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, kSimulationStopped);
    EXPECT_LT(r.calls, whole.calls) << "ended before its last report";
    ParameterMap again;
    ASSERT_TRUE(run_flagged_at(p, 0, again).ok) << p.Simulator().GetMessage();
    EXPECT_EQ(figures(again), figures(reference));
    EXPECT_EQ(p.Simulator().TemperatureAt(0.03, 0.1), at);
  }
}

}  // namespace
}  // namespace ci::heat_conduction_2d
