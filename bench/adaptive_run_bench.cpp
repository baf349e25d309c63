// Whole adaptive steady runs (elements, solve, result fit and analysis, error
// estimate, refinement) on EN ISO 10211 case 2 and on a frame-like section
// with several materials and air cavities, on both element orders, and case 2
// at the quality "high" (three passes of quadratic elements, triangle error
// 0.001) and over eight passes, with the automatic choice of solver and with
// the conjugate gradient or the direct path alone. Per pass figures go to the
// counters of the last pass and to standard output once: unknowns, the path,
// iterations and factorisations, the factorisation's time and the pass's time
// against it, and the factor's entries and operations.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/heat_conduction_2d/step_simulator/adaptive_passes.h"
#include "engine/heat_conduction_2d/step_simulator/testing/sections.h"

namespace {

using namespace ci::heat_conduction_2d;
using namespace ci::heat_conduction_2d::testing;

Section Case2Section() { return Iso10211Case2().s; }

const char* MethodName(sim::fem::solver::solve_method m) {
  switch (m) {
    case sim::fem::solver::solve_method::direct:
      return "direct";
    case sim::fem::solver::solve_method::parallel_jacobi:
      return "CG";
    case sim::fem::solver::solve_method::jacobi:
      return "CG (1 thread)";
    default:
      return "none";
  }
}

struct RunKind {
  double max_triangle_error = 0.01;
  int max_iterations = 10000;
  sim::fem::solver::solve_method method = sim::fem::solver::solve_method::automatic;
};

template <class Simulator>
void Run(benchmark::State& state, Section (*make)(), const char* name, RunKind kind = {}) {
  const Section section = make();
  const int passes = static_cast<int>(state.range(0));
  std::vector<AdaptivePassReport> reports;
  for (auto _ : state) {
    auto mesh = section.MakeMesh();
    Simulator sim;
    sim.solver_options = kind.method;
    typename Simulator::result_ptr_t result;
    typename Simulator::analysis_ptr_t analysis;
    AdaptiveSettings settings;
    settings.passes = passes;
    settings.max_triangle_error = kind.max_triangle_error;
    settings.max_iterations = kind.max_iterations;
    reports.clear();
    std::string failure;
    if (!run_adaptive_passes(sim, mesh, settings, result, analysis, &reports, &failure)) {
      state.SkipWithError(failure.c_str());
      return;
    }
    benchmark::DoNotOptimize(result);
  }
  static std::set<std::string> printed;
  if (printed.insert(name).second) {
    for (const auto& r : reports) {
      const double pass_seconds = r.run.setup_seconds + r.run.solve_seconds + r.run.result_seconds +
                                  r.run.estimate_seconds + r.refine_seconds;
      std::printf("%-18s pass %d: %7zu triangles %8zu unknowns %-6s %6d it %d fact | set-up %7.1f ms  "
                  "assembly+solve %8.1f ms (factorisation %8.1f ms, of which ordering %7.1f ms)  "
                  "fit+analysis %7.1f ms  estimate %7.1f ms  refine %7.1f ms | pass %8.1f ms | L %.3e, %.3e flop",
                  name, r.pass, r.run.triangles, r.run.nodes - r.run.fixed_nodes, MethodName(r.run.method),
                  r.run.iterations, r.run.factorisations, r.run.setup_seconds * 1e3, r.run.solve_seconds * 1e3,
                  r.run.factor_seconds * 1e3, r.run.analysis_seconds * 1e3, r.run.result_seconds * 1e3,
                  r.run.estimate_seconds * 1e3, r.refine_seconds * 1e3, pass_seconds * 1e3, r.run.factor_entries,
                  r.run.factor_flops);
      if (r.run.factor_seconds > 0.0) {
        std::printf(" = %.2f x factorisation (solve %.2f x)", pass_seconds / r.run.factor_seconds,
                    r.run.solve_seconds / r.run.factor_seconds);
      }
      std::printf("\n");
    }
  }
  const auto& last = reports.back().run;
  state.counters["triangles"] = static_cast<double>(last.triangles);
  state.counters["unknowns"] = static_cast<double>(last.nodes - last.fixed_nodes);
  state.counters["cg_iterations"] = last.iterations;
}

void BM_Case2Linear(benchmark::State& s) { Run<LinearStepSimulator<boundary_graph_t>>(s, Case2Section, "case2 P1"); }
void BM_Case2Quadratic(benchmark::State& s) {
  Run<QuadraticStepSimulator<boundary_graph_t>>(s, Case2Section, "case2 P2");
}
void BM_FrameLinear(benchmark::State& s) { Run<LinearStepSimulator<boundary_graph_t>>(s, FrameSection, "frame P1"); }
void BM_FrameQuadratic(benchmark::State& s) {
  Run<QuadraticStepSimulator<boundary_graph_t>>(s, FrameSection, "frame P2");
}

// The quality "high" of the simulation settings: three passes of quadratic
// elements, triangle error 0.001; then the same over eight passes.
constexpr RunKind kHigh{0.001, 10000, sim::fem::solver::solve_method::automatic};
constexpr RunKind kHighCgOnly{0.001, 100000, sim::fem::solver::solve_method::parallel_jacobi};
constexpr RunKind kHighDirectOnly{0.001, 10000, sim::fem::solver::solve_method::direct};
void BM_Case2HighQuality(benchmark::State& s) {
  Run<QuadraticStepSimulator<boundary_graph_t>>(s, Case2Section, "case2 high", kHigh);
}
void BM_Case2HighQualityCgOnly(benchmark::State& s) {
  Run<QuadraticStepSimulator<boundary_graph_t>>(s, Case2Section, "case2 high CG only", kHighCgOnly);
}
void BM_Case2HighQualityEightPasses(benchmark::State& s) {
  Run<QuadraticStepSimulator<boundary_graph_t>>(s, Case2Section, "case2 high 8 passes", kHigh);
}
void BM_Case2HighQualityEightPassesDirectOnly(benchmark::State& s) {
  Run<QuadraticStepSimulator<boundary_graph_t>>(s, Case2Section, "case2 high 8 passes direct only", kHighDirectOnly);
}

BENCHMARK(BM_Case2HighQuality)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Case2HighQualityCgOnly)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Case2HighQualityEightPasses)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Case2HighQualityEightPassesDirectOnly)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Case2Linear)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Case2Quadratic)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameLinear)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameQuadratic)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
