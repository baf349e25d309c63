// How soon a run ends once the user stops it ("Stop", or Yes to "stop it and
// close?"): the simulation stage of a frame-like section, run as the
// program runs it (the simulator validator on a thread of its own, Cancel
// from another), is stopped at points spread over its uninterrupted length
// and the time from the stop to the end of the run is measured.
//
// "Large" refines the section to about 230 000 triangles (the last pass),
// "VeryLarge" two passes further, to about 920 000, where meshing,
// assembly, fits, estimates and factorisations each take seconds; "Small"
// is the same section at the quality "high"; "ManySections" sixty copies of
// it in one drawing; "ManySectionsLarge" the sixty copies refined to some
// 420 000 triangles. Counters: "median_ms" and "worst_ms" of the latencies
// (acceptance: worst under 1000 ms), "run_ms" the whole run, "triangles" of
// its last pass, "stops" how many were measured.
//
// OMBREL_STOP_TRACE=1 traces the uninterrupted run instead (stop_request.h):
// per stage of the run, the longest stretch of work between two stop checks
// is printed, longest first, and "longest_gap_ms" is the longest of all; the
// stops are left out (the trace's clock reads would tint them).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "app/project/testing/frame_project.h"
#include "engine/core/stop_request.h"
#include "engine/fem/linalg/sparse_cholesky.h"
#include "engine/heat_conduction_2d/validator_graph_simulator.h"

namespace {

using namespace Ombrelquasite;
using namespace Ombrelquasite::testing;
using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// `copies` of the drawn frame, 0.2 m apart in rows of ten, as a drawing of
// many sections of one run (1: the frame alone).
void DrawFrames(DrawnProject& p, int copies) {
  namespace drawn = ci::heat_conduction_2d::testing;
  auto offset = [](int c) { return P(0.2 * (c % 10), 0.2 * (c / 10)); };
  for (int c = 0; c < copies; ++c) drawn::draw_frame_areas(p, offset(c));
  drawn::add_frame_conditions(p);
  for (int c = 0; c < copies; ++c) drawn::set_frame_boundaries(p, offset(c));
  p.Validate();
}

void StopLatency(benchmark::State& state, int steps, double maxTriangleError, int copies = 1) {
  FrameProject f;
  DrawFrames(f.drawing, copies);
  f.drawing.Globals()->SetParameter("flow_direction_hint", 3);
  f.drawing.Outline(P(0.02, 0.08), P(0.06, 0.12));
  f.drawing.Advanced("quadratic", steps, maxTriangleError);
  const auto validator = f.project->GetValidatorGraph()->GetSimulatorValidator();
  validator->Invalidate();
  const char* trace = std::getenv("OMBREL_STOP_TRACE");
  const bool traced = trace && std::strcmp(trace, "0") != 0;
  if (traced) ci::stop_trace_start();
  const auto start = Clock::now();
  if (!validator->Validate()) state.SkipWithError("the uninterrupted run failed");
  const double run = ms_since(start);
  const auto& passes = f.drawing.Simulator().GetRunReport().passes;
  const double triangles = passes.empty() ? 0.0 : static_cast<double>(passes.back().triangles);
  if (traced) {
    const std::vector<ci::StopGap> gaps = ci::stop_trace_end();
    std::fprintf(stderr, "%.0f triangles, run %.0f ms; longest gap between stop checks per stage:\n", triangles,
                 run);
    for (const auto& g : gaps)
      std::fprintf(stderr, "  %9.1f ms  %8zu checks  %s\n", 1000.0 * g.longest_seconds, g.checks, g.stage.c_str());
    for (auto _ : state) {
    }
    state.counters["longest_gap_ms"] = gaps.empty() ? 0.0 : 1000.0 * gaps.front().longest_seconds;
    state.counters["run_ms"] = run;
    state.counters["triangles"] = triangles;
    return;
  }
  // Stops at 5 %, 15 %, ... 95 % of the run, shifted a little each
  // iteration so that repeated iterations meet other phases.
  constexpr int kStops = 10;
  std::vector<double> latencies;
  int iteration = 0;
  for (auto _ : state) {
    for (int k = 0; k < kStops; ++k) {
      const double at = run * (k + 0.5 + 0.3 * (iteration % 3 - 1)) / kStops;
      validator->Invalidate();
      std::atomic<bool> ended{false};
      std::thread worker([&] {
        validator->Validate();
        ended = true;
      });
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(at));
      const auto stopped = Clock::now();
      // Asked again until the run ends, as the window's Stop does.
      while (!ended) {
        validator->Cancel();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      worker.join();
      latencies.push_back(ms_since(stopped));
    }
    ++iteration;
  }
  std::sort(latencies.begin(), latencies.end());
  state.counters["median_ms"] = latencies.empty() ? 0.0 : latencies[latencies.size() / 2];
  state.counters["worst_ms"] = latencies.empty() ? 0.0 : latencies.back();
  state.counters["run_ms"] = run;
  state.counters["triangles"] = triangles;
  state.counters["stops"] = static_cast<double>(latencies.size());
}

// A factorisation of the direct path cannot be interrupted inside the
// library: run as a run runs it (under a stop scope), the caller leaves it at
// a stop. The 5-point Laplacian of a 700 x 700 grid (490 000 unknowns, a
// factorisation of some seconds), stopped at each tenth of its length.
void StopLatencyFactorisation(benchmark::State& state) {
  constexpr int g = 700, n = g * g;
  std::vector<int> row_start{1}, columns;
  std::vector<double> values;
  for (int r = 0; r < n; ++r) {
    const int x = r % g, y = r / g;
    columns.push_back(r + 1);
    values.push_back(4.0 + 1e-3);
    if (x + 1 < g) columns.push_back(r + 2), values.push_back(-1.0);
    if (y + 1 < g) columns.push_back(r + g + 1), values.push_back(-1.0);
    row_start.push_back(static_cast<int>(columns.size()) + 1);
  }
  const sim::fem::linalg::csr_upper_view a{n, values.data(), row_start.data(), columns.data()};
  auto factorise = [&](std::atomic<bool>& flag) {
    const ci::StopScope scope(flag);
    sim::fem::linalg::sparse_cholesky factor;
    try {
      factor.factorize(a);
    } catch (const ci::WorkStopped&) {
    }
  };
  std::atomic<bool> never{false};
  const auto start = Clock::now();
  factorise(never);
  const double run = ms_since(start);
  std::vector<double> latencies;
  for (auto _ : state) {
    for (int k = 1; k < 10; ++k) {
      std::atomic<bool> flag{false};
      Clock::time_point stopped;
      std::thread worker([&] { factorise(flag); });
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(run * k / 10));
      stopped = Clock::now();
      flag = true;
      worker.join();
      latencies.push_back(ms_since(stopped));
    }
  }
  // What the stops left behind ends on its own.
  while (ci::work_left_running() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::sort(latencies.begin(), latencies.end());
  state.counters["median_ms"] = latencies[latencies.size() / 2];
  state.counters["worst_ms"] = latencies.back();
  state.counters["run_ms"] = run;
  state.counters["stops"] = static_cast<double>(latencies.size());
}

BENCHMARK(StopLatencyFactorisation)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(StopLatency, Large, 8, 0.0001)->Unit(benchmark::kMillisecond)->Iterations(2);
// The frame refined to some 920 000 triangles (the pass after Large's).
BENCHMARK_CAPTURE(StopLatency, VeryLarge, 10, 0.0001)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(StopLatency, Small, 3, 0.1)->Unit(benchmark::kMillisecond)->Iterations(3);
// 60 frames in one drawing, refined to some 180 000 triangles.
BENCHMARK_CAPTURE(StopLatency, ManySections, 5, 0.01, 60)->Unit(benchmark::kMillisecond)->Iterations(2);
// The same refined to some 420 000 triangles.
BENCHMARK_CAPTURE(StopLatency, ManySectionsLarge, 8, 0.0001, 60)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
