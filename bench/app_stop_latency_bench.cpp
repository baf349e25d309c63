// How soon a run ends once the user stops it ("Stop", or Yes to "stop it and
// close?"): the simulation stage of a frame-like section, run as the
// program runs it (the simulator validator on a thread of its own, Cancel
// from another), is stopped at points spread over its uninterrupted length
// and the time from the stop to the end of the run is measured.
//
// "Large" refines the section to about 400 000 triangles (the last pass),
// where meshing, assembly, fits, estimates and factorisations each take
// seconds; "Small" is the same section at the quality "high";
// "ManySections" sixty copies of it in one drawing. Counters:
// "median_ms" and "worst_ms" of the latencies (acceptance: worst under
// 1000 ms), "run_ms" the whole run, "triangles" of its last pass, "stops"
// how many were measured.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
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

// `copies` of the drawn frame side by side, 0.2 m apart, as a drawing of
// many sections of one run (1: the frame alone).
void DrawFrames(DrawnProject& p, int copies) {
  if (copies == 1) {
    ci::heat_conduction_2d::testing::draw_frame_section(p);
    return;
  }
  const double mm = 1e-3;
  const auto air = [] {
    auto m = ci::heat_conduction_2d::testing::drawn_material(0.04, L"Air cavity", ci::heat_conduction_2d::kMaterialCavity);
    m.cavity_type = ci::heat_conduction_2d::kCavity10077Unventilated;
    return m;
  }();
  const auto pvc = ci::heat_conduction_2d::testing::drawn_material(0.17, L"PVC");
  const auto steel = ci::heat_conduction_2d::testing::drawn_material(50.0, L"Steel");
  const auto glass = ci::heat_conduction_2d::testing::drawn_material(1.0, L"Glass");
  const auto spacer = ci::heat_conduction_2d::testing::drawn_material(0.3, L"Spacer");
  for (int c = 0; c < copies; ++c) {
    const double dx = 200.0 * (c % 10), dy = 200.0 * (c / 10);
    auto at = [&](double x, double y) { return P((x + dx) * mm, (y + dy) * mm); };
    auto rect = [&](double x0, double y0, double x1, double y1) { p.Rectangle(at(x0, y0), at(x1, y1)); };
    rect(0, 0, 80, 80);
    rect(5, 5, 25, 75);
    rect(30, 5, 50, 75);
    rect(35, 15, 45, 65);
    rect(55, 5, 75, 75);
    rect(20, 80, 30, 120);
    rect(30, 80, 50, 88);
    rect(50, 80, 60, 120);
    p.Fill(at(2, 40), pvc);
    p.Fill(at(15, 40), air);
    p.Fill(at(32, 40), air);
    p.Fill(at(40, 40), steel);
    p.Fill(at(65, 40), air);
    p.Fill(at(25, 100), glass);
    p.Fill(at(40, 84), spacer);
    p.Fill(at(55, 100), glass);
  }
  p.Air(L"Interior", 20.0, 0.13);
  p.Air(L"Interior, increased", 20.0, 0.20);
  p.Air(L"Exterior", 0.0, 0.04);
  for (int c = 0; c < copies; ++c) {
    const double dx = 200.0 * (c % 10), dy = 200.0 * (c / 10);
    auto at = [&](double x, double y) { return P((x + dx) * mm, (y + dy) * mm); };
    p.Boundary(at(0, 0), at(0, 80), 0);
    p.Boundary(at(20, 80), at(20, 120), 1);
    p.Boundary(at(80, 0), at(80, 80), 2);
    p.Boundary(at(60, 80), at(60, 120), 2);
  }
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
  const auto start = Clock::now();
  if (!validator->Validate()) state.SkipWithError("the uninterrupted run failed");
  const double run = ms_since(start);
  const auto& passes = f.drawing.Simulator().GetRunReport().passes;
  const double triangles = passes.empty() ? 0.0 : static_cast<double>(passes.back().triangles);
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
BENCHMARK_CAPTURE(StopLatency, Small, 3, 0.1)->Unit(benchmark::kMillisecond)->Iterations(3);
// 60 frames in one drawing, refined to some 180 000 triangles.
BENCHMARK_CAPTURE(StopLatency, ManySections, 5, 0.01, 60)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
