// Accuracy against time of whole adaptive steady runs: EN ISO 10211 case 2,
// an L-shaped insulated wall corner and a frame with cavities, on both
// element orders, at the qualities a user picks ("medium": 2 passes,
// "high": 3, "very_high": 4, each with a maximum triangle error of 0.001).
// Each benchmark times the whole run (meshing, solves, fits, analyses,
// estimates, refinements) and reports the last mesh's triangles and
// unknowns, and the errors of the interior heat flow (relative) and of the
// surface temperature at the section's critical point against a reference
// run (six-node triangles, 6 passes, maximum triangle error 0.0002). A
// table per pass (unknowns, time, both errors) goes to standard output once
// per section, order, quality and grading. The same runs without the grading towards singular
// corners ("ungraded", at "high") give the time the grading may at most
// double.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/heat_conduction_2d/step_simulator/adaptive_passes.h"
#include "engine/heat_conduction_2d/step_simulator/testing/sections.h"

namespace {

using namespace ci::heat_conduction_2d;
using namespace ci::heat_conduction_2d::testing;
using Graph = boundary_graph_t;

struct Case {
  const char* name;
  Section section;
  int interior;
  P point;  // where the surface temperature is read
};

const Case& GetCase(int which) {
  static const Case cases[3] = {
      [] {
        Iso10211Case2 c;
        return Case{"case2", c.s, c.interior, P(0.0, 0.0)};
      }(),
      [] {
        WallCorner w;
        return Case{"wall", w.s, w.interior, WallCorner::InnerCorner()};
      }(),
      [] {
        FrameWithCavities f;
        return Case{"frame", f.s, f.interior, FrameWithCavities::InnerCorner()};
      }(),
  };
  return cases[which];
}

struct PassFigures {
  std::size_t unknowns = 0;
  std::size_t triangles = 0;
  double seconds = 0.0;  // the pass's run and the refinement after it
  double solve = 0.0, estimate = 0.0, refine = 0.0;  // parts of it
  int iterations = 0;                                 // of the conjugate gradient
  bool direct = false;                                // the solve ended on the direct path
  double flow = 0.0;
  double temperature = 0.0;
};

template <class Simulator>
bool Run(const Case& c, int passes, double tolerance, bool graded, std::vector<PassFigures>& figures) {
  auto mesh = c.section.MakeMesh();
  Simulator sim;
  AdaptiveSettings settings;
  settings.passes = passes;
  settings.max_triangle_error = tolerance;
  settings.grade_corners = graded;
  typename Simulator::result_ptr_t result;
  typename Simulator::analysis_ptr_t analysis;
  std::vector<AdaptivePassReport> reports;
  std::string failure;
  figures.clear();
  const bool ok = run_adaptive_passes<Graph>(
      sim, mesh, settings, result, analysis, &reports, &failure,
      [&](int, const Mesh& m, const SimulationResult<double>& r, const SimulationAnalysis<Graph>& a) {
        PassFigures f;
        f.flow = a.boundary_analysis[c.interior].q;
        f.temperature = TemperatureAt(m, r, c.point);
        figures.push_back(f);
      });
  for (std::size_t i = 0; i < reports.size() && i < figures.size(); ++i) {
    const auto& run = reports[i].run;
    figures[i].unknowns = run.nodes - run.fixed_nodes;
    figures[i].triangles = run.triangles;
    figures[i].solve = run.solve_seconds;
    figures[i].estimate = run.estimate_seconds;
    figures[i].refine = reports[i].refine_seconds;
    figures[i].iterations = run.iterations;
    figures[i].direct = run.method == sim::fem::solver::solve_method::direct;
    figures[i].seconds = run.setup_seconds + run.solve_seconds + run.result_seconds + run.estimate_seconds +
                         reports[i].refine_seconds;
  }
  return ok;
}

// The timed run, apart from the reference run, so that an instruction
// profile can count it alone (valgrind --tool=callgrind
// --toggle-collect='*TimedRun*').
template <class Simulator>
[[gnu::noinline]] bool TimedRun(const Case& c, int passes, double tolerance, bool graded,
                                std::vector<PassFigures>& figures) {
  return Run<Simulator>(c, passes, tolerance, graded, figures);
}

const PassFigures& Reference(int which) {
  static std::map<int, PassFigures> cache;
  auto it = cache.find(which);
  if (it != cache.end()) return it->second;
  std::vector<PassFigures> figures;
  Run<QuadraticStepSimulator<Graph>>(GetCase(which), 6, 0.0002, true, figures);
  return cache[which] = figures.empty() ? PassFigures() : figures.back();
}

const char* QualityName(int passes) { return passes == 2 ? "medium" : passes == 3 ? "high" : "very_high"; }

template <class Simulator>
void BM_Run(benchmark::State& state, int degree) {
  const int which = static_cast<int>(state.range(0));
  const int passes = static_cast<int>(state.range(1));
  const bool graded = state.range(2) != 0;
  const Case& c = GetCase(which);
  const PassFigures& ref = Reference(which);
  std::vector<PassFigures> figures;
  for (auto _ : state) {
    if (!TimedRun<Simulator>(c, passes, 0.001, graded, figures)) {
      state.SkipWithError("run failed");
      return;
    }
  }
  state.SetLabel(std::string(c.name) + (degree == 1 ? " P1 " : " P2 ") + QualityName(passes) +
                 (graded ? "" : " ungraded"));
  const PassFigures& last = figures.back();
  state.counters["unknowns"] = static_cast<double>(last.unknowns);
  state.counters["flow_err_pct"] = 100.0 * (last.flow - ref.flow) / ref.flow;
  state.counters["T_err_K"] = last.temperature - ref.temperature;
  static std::map<std::tuple<int, int, int, bool>, bool> printed;
  if (!printed[{which, degree, passes, graded}]) {
    printed[{which, degree, passes, graded}] = true;
    std::printf("%s P%d %s%s, reference: Q %.6f W/m, T %.5f degC\n", c.name, degree, QualityName(passes),
                graded ? "" : " ungraded", ref.flow, ref.temperature);
    for (std::size_t i = 0; i < figures.size(); ++i)
      std::printf("  pass %zu: %7zu triangles %8zu unknowns %9.2f ms (solve %.2f, estimate %.2f, refine %.2f)  "
                  "%4d CG iterations%s  flow %+9.4f %%  T %+8.4f K\n",
                  i, figures[i].triangles, figures[i].unknowns, figures[i].seconds * 1e3, figures[i].solve * 1e3,
                  figures[i].estimate * 1e3, figures[i].refine * 1e3, figures[i].iterations,
                  figures[i].direct ? " + direct" : "", 100.0 * (figures[i].flow - ref.flow) / ref.flow,
                  figures[i].temperature - ref.temperature);
  }
}

void BM_Linear(benchmark::State& s) { BM_Run<LinearStepSimulator<Graph>>(s, 1); }
void BM_Quadratic(benchmark::State& s) { BM_Run<QuadraticStepSimulator<Graph>>(s, 2); }

// Sections: 0 case 2, 1 wall corner, 2 frame; passes 2, 3, 4; graded 1, or
// 0 (at "high" only).
BENCHMARK(BM_Linear)->ArgsProduct({{0, 1, 2}, {2, 3, 4}, {1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quadratic)->ArgsProduct({{0, 1, 2}, {2, 3, 4}, {1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Linear)->ArgsProduct({{0, 1, 2}, {3}, {0}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quadratic)->ArgsProduct({{0, 1, 2}, {3}, {0}})->Unit(benchmark::kMillisecond);

}  // namespace
