// Whole adaptive steady runs (elements, solve, result fit and analysis, error
// estimate, refinement) on EN ISO 10211 case 2 and on a frame-like section
// with several materials and air cavities, on both element orders. Per pass
// figures go to the counters of the last pass and to standard output once.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/heat_conduction_2d/step_simulator/adaptive_passes.h"
#include "engine/heat_conduction_2d/step_simulator/testing/sections.h"

namespace {

using namespace ci::heat_conduction_2d;
using namespace ci::heat_conduction_2d::testing;

Section Case2Section() { return Iso10211Case2().s; }

// A frame-like section, 120 x 80 mm: a PVC profile with three rectangular
// cavities, a steel stiffener in the middle one, an insulating glazing edge
// (spacer and glass) on top; interior air on the left, exterior on the right.
Section FrameSection() {
  Section s;
  const double mm = 1e-3;
  auto R = [&](double x0, double y0, double x1, double y1) {
    return std::vector<P>{P(x0 * mm, y0 * mm), P(x1 * mm, y0 * mm), P(x1 * mm, y1 * mm), P(x0 * mm, y1 * mm)};
  };
  auto hole = [&](double x0, double y0, double x1, double y1) {
    return std::vector<P>{P(x0 * mm, y0 * mm), P(x0 * mm, y1 * mm), P(x1 * mm, y1 * mm), P(x1 * mm, y0 * mm)};
  };
  Material pvc = MakeMaterial(0.17), steel = MakeMaterial(50.0), glass = MakeMaterial(1.0),
           spacer = MakeMaterial(0.3);
  Material air = MakeMaterial(0.04, kMaterialCavity);
  air.cavity_type = kCavity10077Unventilated;
  auto* profile = s.AddArea(R(0, 0, 80, 80), pvc);
  std::vector<boundary_graph_t::Cycle*> holes;
  const double cav[3][4] = {{5, 5, 25, 75}, {30, 5, 50, 75}, {55, 5, 75, 75}};
  for (const auto& c : cav) {
    holes.push_back(s.AddArea(hole(c[0], c[1], c[2], c[3]), pvc));
  }
  s.graph.AddHoles(profile, holes);
  s.AddArea(R(5, 5, 25, 75), air);
  // Middle cavity: air around a steel stiffener.
  auto* mid = s.AddArea(R(30, 5, 50, 75), air);
  auto* stiff_hole = s.AddArea(hole(35, 15, 45, 65), air);
  std::vector<boundary_graph_t::Cycle*> mid_holes{stiff_hole};
  s.graph.AddHoles(mid, mid_holes);
  s.AddArea(R(35, 15, 45, 65), steel);
  s.AddArea(R(55, 5, 75, 75), air);
  // Glazing edge above the profile.
  s.AddArea({P(20 * mm, 80 * mm), P(30 * mm, 80 * mm), P(30 * mm, 120 * mm), P(20 * mm, 120 * mm)}, glass);
  s.AddArea({P(30 * mm, 80 * mm), P(50 * mm, 80 * mm), P(50 * mm, 88 * mm), P(30 * mm, 88 * mm)}, spacer);
  s.AddArea({P(50 * mm, 80 * mm), P(60 * mm, 80 * mm), P(60 * mm, 120 * mm), P(50 * mm, 120 * mm)}, glass);
  const int in = s.Air(20.0, 0.13), out = s.Air(0.0, 0.04);
  s.SetBoundary(P(0, 80 * mm), P(0, 0), in);
  s.SetBoundary(P(20 * mm, 120 * mm), P(20 * mm, 80 * mm), in);
  s.SetBoundary(P(80 * mm, 0), P(80 * mm, 80 * mm), out);
  s.SetBoundary(P(60 * mm, 80 * mm), P(60 * mm, 120 * mm), out);
  return s;
}

template <class Simulator>
void Run(benchmark::State& state, Section (*make)(), const char* name) {
  const Section section = make();
  const int passes = static_cast<int>(state.range(0));
  std::vector<AdaptivePassReport> reports;
  for (auto _ : state) {
    auto mesh = section.MakeMesh();
    Simulator sim;
    typename Simulator::result_ptr_t result;
    typename Simulator::analysis_ptr_t analysis;
    AdaptiveSettings settings;
    settings.passes = passes;
    reports.clear();
    std::string failure;
    if (!run_adaptive_passes(sim, mesh, settings, result, analysis, &reports, &failure)) {
      state.SkipWithError(failure.c_str());
      return;
    }
    benchmark::DoNotOptimize(result);
  }
  static bool printed[8] = {};
  const int slot = (std::string(name).find("frame") != std::string::npos ? 4 : 0) +
                   (std::string(name).find("P2") != std::string::npos ? 2 : 0);
  if (!printed[slot]) {
    printed[slot] = true;
    for (const auto& r : reports)
      std::printf("%-12s pass %d: %7zu triangles %8zu unknowns %6d CG it | set-up %7.2f ms  assembly+solve %8.2f ms  "
                  "fit+analysis %7.2f ms  estimate %7.2f ms  refine %7.2f ms\n",
                  name, r.pass, r.run.triangles, r.run.nodes - r.run.fixed_nodes, r.run.iterations,
                  r.run.setup_seconds * 1e3, r.run.solve_seconds * 1e3, r.run.result_seconds * 1e3,
                  r.run.estimate_seconds * 1e3, r.refine_seconds * 1e3);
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

BENCHMARK(BM_Case2Linear)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Case2Quadratic)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameLinear)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameQuadratic)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
