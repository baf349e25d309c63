// Whole simulation runs of a drawn project, stage by stage: the geometry
// stages from the construction lines to the boundary graph, and Simulate
// on EN ISO 10211 case 2 and on a frame-like section with air cavities, at
// the default settings (quality "high": three passes of six-node triangles)
// and with three-node triangles. The run's own report splits each run into
// preparation, first mesh, per pass (solve with its iterations, fit and
// analysis, estimate, cavity update, remesh) and outputs; the counters hold
// the last iteration's figures and a table goes to standard output once.
// A drawing of many separate frames side by side at "very high" gives the
// time and the peak resident memory of a run against the number of its
// sections, with L2D against the sum of as many frames alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "engine/heat_conduction_2d/testing/drawn_project.h"

namespace {

using namespace ci::heat_conduction_2d;
using namespace ci::heat_conduction_2d::testing;

using Drawing = void (*)(DrawnProject&);

void PrintOnce(const std::string& name, const SimulationRunReport& r) {
  static std::set<std::string> printed;
  if (!printed.insert(name).second) return;
  std::printf("%s: prepare %.4f s, first mesh %.4f s, outputs %.4f s\n", name.c_str(), r.prepare_seconds,
              r.first_mesh_seconds, r.outputs_seconds);
  for (std::size_t i = 0; i < r.passes.size(); ++i) {
    const auto& p = r.passes[i];
    std::printf(
        "  pass %zu: %zu triangles, %zu nodes, %d solves, %d iterations, %d factorisations; setup %.4f s, solve "
        "%.4f s (factor %.4f s, of which ordering %.4f s), fit+analysis %.4f s, estimate %.4f s, cavities %.4f s, "
        "remesh %.4f s; flow error %.2e\n",
        i, p.triangles, p.nodes, p.solves, p.iterations, p.factorisations, p.setup_seconds, p.solve_seconds,
        p.factor_seconds, p.analysis_seconds, p.result_seconds, p.estimate_seconds, p.cavity_seconds,
        p.remesh_seconds, p.flow_error);
  }
}

// Construction lines changed: every stage down to the case's boundary graph
// runs again (merge, adiabatic strips, planar graph, region fill, boundary
// extraction, increased resistances).
void GeometryStages(benchmark::State& state, Drawing draw) {
  DrawnProject p;
  draw(p);
  for (auto _ : state) {
    p.graph->GetConstructionLinesValidator(0)->Invalidate();
    if (!p.graph->GetCaseGraphValidator(0, 0, 0)->Validate()) state.SkipWithError("geometry stages failed");
  }
}

// The quality table's steps and triangle error (percent), given as advanced
// settings so that either element order can be chosen.
void SetQuality(DrawnProject& p, const std::string& quality, const char* order) {
  const int steps = quality == "low" ? 1 : quality == "medium" ? 2 : quality == "high" ? 3 : 4;
  p.Advanced(order, steps, quality == "low" ? 1.0 : 0.1);
}

// Case 2 at each quality and element order: the largest deviation from
// the reference temperatures at A to I and the interior heat flow, printed
// once beside the run's timings.
void Case2Accuracy(const std::string& label, DrawnProject& p, const ci::ParameterMap& results) {
  static std::set<std::string> printed;
  if (!printed.insert(label).second) return;
  double worst = 0.0;
  const char* where = "";
  for (const Iso10211Point& point : kIso10211Case2Points) {
    const double d = std::abs(p.Simulator().TemperatureAt(point.x * 1e-3, point.y * 1e-3) - point.t);
    if (d > worst) {
      worst = d;
      where = point.name;
    }
  }
  const auto& tree = boost::any_cast<const ci::ParameterMap&>(results.at("advanced_results"));
  const auto& flows = boost::any_cast<const std::vector<ci::ParameterMap>&>(
      boost::any_cast<const ci::ParameterMap&>(tree.at("boundary")).at("tf_analysis"));
  std::printf("%s: %d triangles, largest deviation %.3f K (at %s), interior Q %.4f W/m (reference 9.5)\n",
              label.c_str(), ci::parameter_value<int>("triangles", results), worst, where,
              ci::parameter_value<double>("Q", flows[1]));
}

void Simulate(benchmark::State& state, Drawing draw, const char* name, const char* order,
              const char* quality = nullptr) {
  DrawnProject p;
  draw(p);
  if (order) SetQuality(p, quality ? quality : "high", order);
  const auto boundaries = p.Boundaries();
  ci::ParameterMap results;
  std::vector<ci::ParameterMap> descriptors;
  for (auto _ : state) {
    if (!p.Simulator().Simulate(0, 0, 0, {}, boundaries, {}, results, descriptors, {}))
      state.SkipWithError(p.Simulator().GetMessage().c_str());
  }
  const SimulationRunReport& r = p.Simulator().GetRunReport();
  state.counters["prepare_s"] = r.prepare_seconds;
  state.counters["first_mesh_s"] = r.first_mesh_seconds;
  state.counters["outputs_s"] = r.outputs_seconds;
  double solve = 0, fit = 0, estimate = 0, remesh = 0, cavities = 0;
  int iterations = 0;
  for (const auto& pass : r.passes) {
    solve += pass.setup_seconds + pass.solve_seconds;
    fit += pass.result_seconds;
    estimate += pass.estimate_seconds;
    remesh += pass.remesh_seconds;
    cavities += pass.cavity_seconds;
    iterations += pass.iterations;
  }
  state.counters["solve_s"] = solve;
  state.counters["fit_analysis_s"] = fit;
  state.counters["estimate_s"] = estimate;
  state.counters["cavities_s"] = cavities;
  state.counters["remesh_s"] = remesh;
  state.counters["iterations"] = iterations;
  if (!r.passes.empty()) state.counters["triangles"] = static_cast<double>(r.passes.back().triangles);
  const std::string label = std::string(name) + (order ? std::string(" ") + order : std::string(" default")) +
                            (quality ? std::string(" ") + quality : std::string());
  PrintOnce(label, r);
  if (draw == &draw_iso10211_case2) Case2Accuracy(label, p, results);
}

// The process's peak resident memory (MB) since the last reset, and the
// reset (the peak then starts from what is resident now).
double peak_resident_mb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0.0;
}
void reset_peak_resident() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The heat flow through the frames' interior conditions (ids 0 and 1).
double interior_flow(const DrawnProject& p) {
  const auto& boundary = p.Simulator().GetLastAnalysis()->boundary_analysis;
  return boundary.size() > 1 ? boundary[0].q + boundary[1].q : 0.0;
}

// `copies` frames 0.3 m apart (one above the other), each a section of its
// own, at "very high"; the first run is timed and measured (a drawing's
// memory peak is its first run's: the allocator keeps what it frees for the
// runs after), and the interior heat flow is compared with that many times
// one frame's.
void SeparateSections(benchmark::State& state) {
  const int copies = static_cast<int>(state.range(0));
  DrawnProject one;
  draw_frame_section(one);
  one.Quality("very_high");
  const auto oneBoundaries = one.Boundaries();
  ci::ParameterMap results;
  std::vector<ci::ParameterMap> descriptors;
  if (!one.Simulator().Simulate(0, 0, 0, {}, oneBoundaries, {}, results, descriptors, {}))
    state.SkipWithError(one.Simulator().GetMessage().c_str());
  const double alone = interior_flow(one);

  DrawnProject p;
  for (int i = 0; i < copies; ++i) draw_frame_areas(p, P(0.0, 0.3 * i));
  add_frame_conditions(p);
  for (int i = 0; i < copies; ++i) set_frame_boundaries(p, P(0.0, 0.3 * i));
  p.Validate();
  p.Quality("very_high");
  const auto boundaries = p.Boundaries();
  double seconds = 0.0, peak = 0.0;
  for (auto _ : state) {
    reset_peak_resident();
    const auto t0 = std::chrono::steady_clock::now();
    if (!p.Simulator().Simulate(0, 0, 0, {}, boundaries, {}, results, descriptors, {}))
      state.SkipWithError(p.Simulator().GetMessage().c_str());
    if (seconds == 0.0) {
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      peak = peak_resident_mb();
    }
  }
  state.counters["first_run_s"] = seconds;
  state.counters["peak_mb"] = peak;
  state.counters["triangles"] = ci::parameter_value<int>("triangles", results);
  state.counters["flow_vs_alone_ppm"] = (interior_flow(p) / (copies * alone) - 1.0) * 1e6;
}

// `count` small walls (100 x 100 mm of masonry, interior on the left,
// exterior on the right) on a grid 200 mm apart, at "high": the cost of
// many small sections each run alone.
void ManySmallSections(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const int side = static_cast<int>(std::ceil(std::sqrt(count)));
  DrawnProject p;
  p.AdiabaticSides();
  std::vector<P> corners;
  for (int i = 0; i < count; ++i) corners.emplace_back(0.2 * (i % side), 0.2 * (i / side));
  for (const P& c : corners) {
    p.Rectangle(c, P(c.x + 0.1, c.y + 0.1));
    p.Fill(P(c.x + 0.05, c.y + 0.05), drawn_material(0.45, L"Masonry"));
  }
  add_frame_conditions(p);
  for (const P& c : corners) {
    p.Boundary(c, P(c.x, c.y + 0.1), 0);
    p.Boundary(P(c.x + 0.1, c.y), P(c.x + 0.1, c.y + 0.1), 2);
  }
  p.Validate();
  p.Quality("high");
  const auto boundaries = p.Boundaries();
  ci::ParameterMap results;
  std::vector<ci::ParameterMap> descriptors;
  double seconds = 0.0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!p.Simulator().Simulate(0, 0, 0, {}, boundaries, {}, results, descriptors, {}))
      state.SkipWithError(p.Simulator().GetMessage().c_str());
    if (seconds == 0.0) seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["first_run_s"] = seconds;
  state.counters["triangles"] = ci::parameter_value<int>("triangles", results);
  state.counters["per_section_ms"] = 1e3 * seconds / count;
}

BENCHMARK_CAPTURE(GeometryStages, iso10211_case2, &draw_iso10211_case2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GeometryStages, frame, &draw_frame_section)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Simulate, iso10211_case2_default, &draw_iso10211_case2, "case 2", nullptr)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Simulate, iso10211_case2_linear, &draw_iso10211_case2, "case 2", "linear")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Simulate, iso10211_case2_quadratic_low, &draw_iso10211_case2, "case 2", "quadratic", "low")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Simulate, iso10211_case2_quadratic_medium, &draw_iso10211_case2, "case 2", "quadratic", "medium")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Simulate, iso10211_case2_quadratic_very_high, &draw_iso10211_case2, "case 2", "quadratic",
                  "very_high")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Simulate, iso10211_case2_linear_low, &draw_iso10211_case2, "case 2", "linear", "low")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Simulate, iso10211_case2_linear_medium, &draw_iso10211_case2, "case 2", "linear", "medium")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Simulate, iso10211_case2_linear_very_high, &draw_iso10211_case2, "case 2", "linear", "very_high")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Simulate, frame_default, &draw_frame_section, "frame", nullptr)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Simulate, frame_linear, &draw_frame_section, "frame", "linear")->Unit(benchmark::kMillisecond);
BENCHMARK(SeparateSections)->Arg(1)->Arg(15)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(ManySmallSections)->Arg(1)->Arg(100)->Arg(400)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
