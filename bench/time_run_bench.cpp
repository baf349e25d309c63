// Runs in time through Simulate: ten days of steps under a daily exterior
// swing given as hourly values, on the three walls of the accuracy table
// (concrete insulated outside, brick, timber frame), each step taken once
// without an estimate of its error (the single-step run) and under the
// error control (transient_step_control.h), with six-node (the default) and
// three-node triangles. The counters hold the
// processor time of the steps (the steady run before them left out), the
// linear solves per step and the deviation of the periodic transmittance
// and lag from EN ISO 13786's; a table goes to standard output once.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <set>
#include <string>

#include "engine/heat_conduction_2d/testing/periodic_wall.h"

namespace {

using namespace ci::heat_conduction_2d;
using namespace ci::heat_conduction_2d::testing;

void TimeRun(benchmark::State& state, int wall_index, double dt, bool controlled, double width, bool linear) {
  const PeriodicWall& wall = periodic_walls()[wall_index];
  PeriodicRun run;
  double cpu = 0.0;
  int runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    DrawnProject p;
    draw_periodic_wall(p, wall, 10.0, width);
    if (linear) p.Advanced("linear", 3, 0.1);  // the default quality's passes and error
    state.ResumeTiming();
    run = run_periodic_wall(p, 10.0, dt, 10, ci::ParameterMap{{"dynamic_error_control", controlled}}, width);
    if (!run.ok) {
      state.SkipWithError(run.failure.c_str());
      return;
    }
    cpu += run.cpu_seconds;
    ++runs;
  }
  const auto y = iso13786_periodic_transmittance(wall.layers, kWallRse, kWallRsi, kWallPeriod);
  const double deviation = 100.0 * (std::abs(run.transmittance) / std::abs(y) - 1.0);
  const double lag = lag_hours(run.transmittance) - lag_hours(y);
  state.counters["cpu_s"] = runs ? cpu / runs : 0.0;
  state.counters["solves_per_step"] = double(run.solves) / run.steps;
  state.counters["Y_dev_pct"] = deviation;
  state.counters["lag_dev_h"] = lag;
  static std::set<std::string> printed;
  char size[64];
  std::snprintf(size, sizeof size, ", %.1f m wide, %d triangles", width, run.triangles);
  const std::string label = std::string(wall.name) + size + (linear ? ", linear" : "") +
                            (controlled ? ", controlled" : ", single step") +
                            ", steps of " + std::to_string(int(dt)) + " s";
  if (printed.insert(label).second)
    std::printf("%-58s cpu %.3f s, %.2f solves a step, |Y| %+.3f %%, lag %+.4f h\n", label.c_str(),
                runs ? cpu / runs : 0.0, double(run.solves) / run.steps, deviation, lag);
}

void Register() {
  for (int w = 0; w < static_cast<int>(periodic_walls().size()); ++w)
    for (bool linear : {false, true})
    for (double width : {kWallWidth, 2.0})
    for (double dt : {3600.0, 900.0})
      for (bool controlled : {false, true}) {
        const std::string name = std::string("TimeRun/") + std::to_string(w) + "/" + (linear ? "linear/" : "") +
                                 (width > 1.0 ? "wide/" : "") + std::to_string(int(dt)) +
                                 (controlled ? "/controlled" : "/single_step");
        benchmark::RegisterBenchmark(name.c_str(), TimeRun, w, dt, controlled, width, linear)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
      }
}

const bool registered = (Register(), true);

}  // namespace
