// The automatic choice of solver against both paths on every steady solve of
// the adaptive runs of the validation sections (EN ISO 10211 case 2, an
// insulated wall corner, a frame with cavities), on both element orders,
// over five passes at a maximum triangle error of 0.001 (the qualities
// "medium", "high" and "very_high" are its first two, three and four
// passes). Each pass's system is solved three ways from the same start (the
// previous pass's field): the automatic choice, the direct path and the
// conjugate gradient, each timed as the step simulator's assembly and solve,
// the least of a few runs. One line per pass goes to standard output with the automatic
// choice's time as a ratio to the faster path; the counters hold the worst
// ratio of the run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "engine/heat_conduction_2d/step_simulator/adaptive_passes.h"
#include "engine/heat_conduction_2d/step_simulator/testing/sections.h"

namespace {

using namespace ci::heat_conduction_2d;
using namespace ci::heat_conduction_2d::testing;
using Graph = boundary_graph_t;
using sim::fem::solver::solve_method;

struct Case {
  const char* name;
  Section section;
};

const Case& GetCase(int which) {
  static const Case cases[3] = {
      Case{"case2", Iso10211Case2().s},
      Case{"wall", WallCorner().s},
      Case{"frame", FrameWithCavities().s},
  };
  return cases[which];
}

const char* MethodName(solve_method m) {
  switch (m) {
    case solve_method::direct:
      return "direct";
    case solve_method::parallel_jacobi:
      return "CG";
    default:
      return "other";
  }
}

constexpr int repeats = 5;

// The least assembly-and-solve time of a few runs of one pass with one method.
template <class Simulator>
StepSimulatorReport TimePass(Simulator& sim, boost::shared_ptr<Mesh> mesh, const std::vector<double>& start,
                             solve_method method, const AdaptiveSettings& settings, int pass, int budget,
                             double balance, typename Simulator::result_ptr_t& result,
                             typename Simulator::analysis_ptr_t& analysis, std::vector<double>& areas) {
  StepSimulatorReport best;
  best.solve_seconds = std::numeric_limits<double>::infinity();
  for (int r = 0; r < repeats; ++r) {
    sim.solver_options = method;
    sim.steady_start = start;
    double duration = 0.0;
    areas.clear();
    if (!sim.Run(mesh, &result, {}, &analysis, &areas, pass, 0.0, &duration, 0, settings.max_iterations,
                 settings.max_error, settings.max_triangle_error, balance, budget, {},
                 settings.exclude_radiating_cavities)) {
      best = sim.GetReport();  // kept with its time, which no faster path is taken from
      return best;
    }
    if (sim.GetReport().solve_seconds < best.solve_seconds) best = sim.GetReport();
  }
  return best;
}

template <class Simulator>
void BM_Passes(benchmark::State& state, int degree) {
  const Case& c = GetCase(static_cast<int>(state.range(0)));
  const int passes = 5;
  double worst = 0.0, total_auto = 0.0, total_best = 0.0;
  for (auto _ : state) {
    AdaptiveSettings settings;
    settings.passes = passes;
    settings.max_triangle_error = 0.001;
    auto mesh = c.section.MakeMesh();
    Simulator sim;
    sim.grade_corners = settings.grade_corners;
    typename Simulator::result_ptr_t result;
    typename Simulator::analysis_ptr_t analysis;
    std::vector<double> start, areas;
    int budget = 0;
    double balance = 0.0;
    for (int p = 0; p < passes; ++p) {
      budget = adaptive_pass_budget(p, mesh->triangles.size(), budget, degree);
      const StepSimulatorReport direct = TimePass(sim, mesh, start, solve_method::direct, settings, p, budget,
                                                  balance, result, analysis, areas);
      const StepSimulatorReport cg = TimePass(sim, mesh, start, solve_method::parallel_jacobi, settings, p,
                                              budget, balance, result, analysis, areas);
      const StepSimulatorReport automatic = TimePass(sim, mesh, start, solve_method::automatic, settings, p,
                                                     budget, balance, result, analysis, areas);
      if (!automatic.failure.empty()) {
        state.SkipWithError(automatic.failure.c_str());
        return;
      }
      const double faster =
          cg.failure.empty() ? std::min(direct.solve_seconds, cg.solve_seconds) : direct.solve_seconds;
      const double ratio = automatic.solve_seconds / faster;
      worst = std::max(worst, ratio);
      total_auto += automatic.solve_seconds;
      total_best += faster;
      std::printf("%-5s P%d pass %d %8zu unknowns | automatic %-6s %5d it %8.1f ms | direct %8.1f ms "
                  "(factor %7.1f) | CG %5d it %8.1f ms%s | automatic / faster %5.2f\n",
                  c.name, degree, p, automatic.nodes - automatic.fixed_nodes, MethodName(automatic.method),
                  automatic.iterations, automatic.solve_seconds * 1e3, direct.solve_seconds * 1e3,
                  direct.factor_seconds * 1e3, cg.iterations, cg.solve_seconds * 1e3,
                  cg.failure.empty() ? "" : " (failed)", ratio);
      balance = analysis->FlowBalanceError();
      if (p + 1 < passes) {
        boost::shared_ptr<Mesh> next(new Mesh(*mesh, false));
        struct {
          void SplitSegments(const SegmentSplitLists&) {}
        } unsplit;
        if (!build_graded_simulation_mesh(*next, areas, unsplit)) {
          state.SkipWithError(next->error_message.c_str());
          return;
        }
        start = transfer_field(*mesh, *result, *next);
        mesh = next;
      }
    }
    std::fflush(stdout);
  }
  state.counters["worst_ratio"] = worst;
  state.counters["total_ratio"] = total_auto / total_best;
}

void BM_Linear(benchmark::State& s) { BM_Passes<LinearStepSimulator<Graph>>(s, 1); }
void BM_Quadratic(benchmark::State& s) { BM_Passes<QuadraticStepSimulator<Graph>>(s, 2); }

// Sections: 0 case 2, 1 wall corner, 2 frame.
BENCHMARK(BM_Linear)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quadratic)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
