// A stop asked at any point of a run ends it between two of its phases:
// after the one in progress nothing new starts (no mesh after a stop during
// the preparation, no further pass, no further solve), and the run ends as
// stopped. The points are taken by counting the run's progress calls.
#include <gtest/gtest.h>

#include <vector>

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

}  // namespace
}  // namespace ci::heat_conduction_2d
