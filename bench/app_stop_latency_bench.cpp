// How soon a run ends once the user stops it ("Stop", or Yes to "stop it and
// close?"): the frame-like section's simulation stage, made long by
// refinement passes to a tight error, is stopped at each tenth of its
// uninterrupted length, and the time from the stop to the end of the run
// is measured. "worst_ms" is the longest of them, "run_ms" the whole run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/project/testing/frame_project.h"

namespace {

using namespace Ombrelquasite;
using namespace Ombrelquasite::testing;
using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

void StopLatency(benchmark::State& state) {
  FrameProject f;
  ci::heat_conduction_2d::testing::draw_frame_section(f.drawing);
  f.drawing.Globals()->SetParameter("flow_direction_hint", 3);
  f.drawing.Outline(P(0.02, 0.08), P(0.06, 0.12));
  f.drawing.Advanced("quadratic", 20, 0.001);
  const auto validator = f.project->GetValidatorGraph()->GetSimulatorValidator();
  validator->Invalidate();
  const auto start = Clock::now();
  validator->Validate();
  const double run = ms_since(start);
  double worst = 0, sum = 0;
  int stops = 0;
  for (auto _ : state) {
    for (int tenth = 1; tenth < 10; ++tenth) {
      validator->Invalidate();
      Clock::time_point stopped{};
      std::thread worker([&] { validator->Validate(); });
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(run * tenth / 10));
      stopped = Clock::now();
      validator->Cancel();
      worker.join();
      const double latency = ms_since(stopped);
      worst = std::max(worst, latency);
      sum += latency;
      ++stops;
    }
  }
  state.counters["run_ms"] = run;
  state.counters["worst_ms"] = worst;
  state.counters["mean_ms"] = stops ? sum / stops : 0;
}

BENCHMARK(StopLatency)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
