// Accuracy against time of whole adaptive steady runs, per quality a user
// picks ("medium": 2 passes, "high": 3, "very_high": 4, each with a maximum
// triangle error of 0.001), on both element orders, on the validation
// sections: EN ISO 10211 cases 1 and 2, an L-shaped insulated wall corner, a
// frame with cavities, a steel stud wall, a 2.3 m wall with a concrete
// column, a balcony slab through an externally insulated wall, a window head
// with a steel angle and an aluminium sheet through the insulation, a
// sandwich panel's edge closed by its bent skin, a steel bar through the
// insulation, and a slab on the ground whose insulation's air face meets
// the ground's held face (its exterior flow reported as well: the one the
// surface layer there carries). Each benchmark times the whole run (first mesh, solves, fits,
// analyses, estimates, refinements), in wall time and in the processor time
// of the whole process (every thread of the solver's and the fits' teams:
// on a loaded machine the fairer figure), and reports the last mesh's
// unknowns and its errors. On six-node triangles (the order of the basic qualities) the
// passes end once the run estimates its figures within the quality's target
// (pass_early_end.h), as in the program; three-node runs, set step by step,
// run every pass:
//   case 1: the largest deviation from the standard's analytic field at its
//           28 points (no flow: the field is singular where 20 and 0 degC
//           meet);
//   case 2: the largest deviation at the points A to I and the interior
//           heat flow, against a reference run;
//   the others: the interior heat flow (relative) and the surface
//           temperature at the section's critical point (the inner corner,
//           or over the stud), against a reference run;
//   and for all but case 1 the interior surface's lowest temperature as
//           the run reports it (on the stud wall over the flange's end,
//           13.5 mm from the point over the web).
// The reference runs use six-node triangles: five passes at a maximum
// triangle error of 0.0003, the last mesh then refined uniformly twice in
// each direction and solved again. A table per pass (unknowns, time, errors)
// goes to standard output once per section, order and quality.
//
// BM_LinearAlone and BM_QuadraticAlone time the same runs without their
// references. Comparing two builds on a shared, loaded machine:
// OPENBLAS_NUM_THREADS=1, the two builds' processes taking turns (seven
// rounds or more, three repetitions each), the medians of both times, the
// load stated; or each run's instructions under callgrind. The
// teams take their threads from the processor count: the conjugate
// gradient's from about 8000 unknowns (the last passes of case 2 and the
// stud wall at "high"), the fits' from 140000 fitted coefficients (the
// references only).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/heat_conduction_2d/step_simulator/adaptive_passes.h"
#include "engine/heat_conduction_2d/step_simulator/testing/sections.h"
#include "engine/heat_conduction_2d/step_simulator/testing/uniform_refinement.h"

namespace {

using namespace ci::heat_conduction_2d;
using namespace ci::heat_conduction_2d::testing;
using Graph = boundary_graph_t;
using Analysis = SimulationAnalysis<Graph>;
using Result = SimulationResult<double>;


// EN ISO 10211 case 1: the analytic field (x from the cold side, y from the cold bottom).
using ci::heat_conduction_2d::testing::Case1Series;

struct Case {
  const char* name;
  Section section;
  int interior = -1;          // boundary whose flow is reported; -1 none
  std::vector<P> points;      // temperatures compared (the largest deviation counts)
  bool analytic = false;      // compared with Case1Series instead of a reference run
  int second = -1;            // a second boundary whose flow is reported; -1 none
};

const Case& GetCase(int which) {
  static const std::vector<Case> cases = [] {
    std::vector<Case> c;
    {
      Case k{"case1", Iso10211Case1(), -1, {}, true};
      for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 7; ++j) k.points.push_back(P(0.125 * i, 0.125 * j));
      c.push_back(k);
    }
    {
      Iso10211Case2 s;
      Case k{"case2", s.s, s.interior, {}};
      for (const auto& p : {P(0, 47.5), P(500, 47.5), P(0, 41.5), P(15, 41.5), P(500, 41.5), P(0, 36.5),
                            P(15, 36.5), P(0, 0), P(500, 0)})
        k.points.push_back(P(p.x * 1e-3, p.y * 1e-3));
      c.push_back(k);
    }
    {
      WallCorner w;
      c.push_back(Case{"wall", w.s, w.interior, {WallCorner::InnerCorner()}});
    }
    {
      FrameWithCavities f;
      c.push_back(Case{"frame", f.s, f.interior, {FrameWithCavities::InnerCorner()}});
    }
    // The sections compared at their interior surface's coldest point.
    auto coldest = [&c](const char* name, const auto& section) {
      c.push_back(Case{name, section.s, section.interior, {section.ColdestSurfacePoint()}});
    };
    coldest("stud", StudWall());
    coldest("column", ColumnWall());
    coldest("slab", BalconySlab());
    coldest("head", WindowHead());
    coldest("sheet", BentSheet());
    coldest("bar", InclinedBar());
    {
      SlabOnGround g;
      Case k{"ground", g.s, g.interior, {SlabOnGround::Junction()}};
      k.second = g.exterior;
      c.push_back(k);
    }
    return c;
  }();
  return cases[which];
}

struct Figures {
  std::size_t unknowns = 0, triangles = 0;
  double seconds = 0.0;  // the pass's run and the refinement after it
  double solve = 0.0, estimate = 0.0, refine = 0.0;  // parts of it
  int iterations = 0, factorisations = 0;             // of the pass's solve
  double factor = 0.0;                                // of the solve: ordering and factorisation
  double flow = 0.0;
  double second_flow = 0.0;
  double surface_min = 0.0;  // the lowest temperature of the reported boundary, as the run reports it
  std::vector<double> temperatures;
  PassErrorEstimate change;  // the run's estimate from the pass before
};

Figures Measure(const Case& c, const Mesh& m, const Result& r, const Analysis& a) {
  Figures f;
  if (c.interior >= 0) {
    f.flow = a.boundary_analysis[c.interior].q;
    f.surface_min = a.boundary_analysis[c.interior].min_t;
  }
  if (c.second >= 0) f.second_flow = a.boundary_analysis[c.second].q;
  for (const P& p : c.points) f.temperatures.push_back(TemperatureAt(m, r, p));
  return f;
}

template <class Simulator>
bool Run(const Case& c, int passes, double tolerance, std::vector<Figures>& figures,
         boost::shared_ptr<Mesh>* last_mesh = nullptr, PassTarget target = {}) {
  auto mesh = c.section.MakeMesh();
  Simulator sim;
  AdaptiveSettings settings;
  settings.passes = passes;
  settings.max_triangle_error = tolerance;
  settings.target = target;
  typename Simulator::result_ptr_t result;
  typename Simulator::analysis_ptr_t analysis;
  std::vector<AdaptivePassReport> reports;
  std::string failure;
  figures.clear();
  const bool ok = run_adaptive_passes<Graph>(sim, mesh, settings, result, analysis, &reports, &failure,
                                             [&](int, const Mesh& m, const Result& r, const Analysis& a) {
                                               figures.push_back(Measure(c, m, r, a));
                                             });
  for (std::size_t i = 0; i < reports.size() && i < figures.size(); ++i) {
    const auto& run = reports[i].run;
    figures[i].unknowns = run.nodes - run.fixed_nodes;
    figures[i].triangles = run.triangles;
    figures[i].solve = run.solve_seconds;
    figures[i].estimate = run.estimate_seconds;
    figures[i].refine = reports[i].refine_seconds;
    figures[i].iterations = run.iterations;
    figures[i].factorisations = run.factorisations;
    figures[i].factor = run.factor_seconds;
    figures[i].change = reports[i].estimate;
    figures[i].seconds = run.setup_seconds + run.solve_seconds + run.result_seconds + run.estimate_seconds +
                         reports[i].refine_seconds;
  }
  if (last_mesh) *last_mesh = mesh;
  return ok;
}

const Figures& Reference(int which) {
  static std::map<int, Figures> cache;
  auto it = cache.find(which);
  if (it != cache.end()) return it->second;
  const Case& c = GetCase(which);
  Figures ref;
  if (c.analytic) {
    for (const P& p : c.points) ref.temperatures.push_back(Case1Series(p.x, p.y));
  } else {
    std::vector<Figures> figures;
    boost::shared_ptr<Mesh> mesh;
    Run<QuadraticStepSimulator<Graph>>(c, 5, 0.0003, figures, &mesh);
    auto fine = refine_uniformly(*mesh, 2);
    QuadraticStepSimulator<Graph> sim;
    StepSimulator<Graph>::result_ptr_t result;
    StepSimulator<Graph>::analysis_ptr_t analysis;
    std::vector<double> areas;
    double duration = 0.0;
    if (sim.Run(fine, &result, {}, &analysis, &areas, 0, 0.0, &duration, 0, 10000, 1e-10, 0.001, 0.0, 0, {}, false))
      ref = Measure(c, *fine, *result, *analysis);
  }
  return cache[which] = ref;
}

double WorstDeviation(const Figures& f, const Figures& ref) {
  double worst = 0.0;
  for (std::size_t i = 0; i < f.temperatures.size() && i < ref.temperatures.size(); ++i)
    if (std::fabs(f.temperatures[i] - ref.temperatures[i]) > std::fabs(worst)) worst = f.temperatures[i] - ref.temperatures[i];
  return worst;
}

const char* QualityName(int passes) { return passes == 2 ? "medium" : passes == 3 ? "high" : "very_high"; }

template <class Simulator>
void BM_Run(benchmark::State& state, int degree) {
  const int which = static_cast<int>(state.range(0));
  const int passes = static_cast<int>(state.range(1));
  const Case& c = GetCase(which);
  const Figures& ref = Reference(which);
  std::vector<Figures> figures;
  for (auto _ : state) {
    // The basic qualities run six-node triangles and end early once within
    // their target; three-node triangles are set step by step (every step).
    const PassTarget target = degree == 2 ? quality_pass_target(QualityName(passes)) : PassTarget{};
    if (!Run<Simulator>(c, passes, 0.001, figures, nullptr, target)) {
      state.SkipWithError("run failed");
      return;
    }
  }
  state.SetLabel(std::string(c.name) + (degree == 1 ? " P1 " : " P2 ") + QualityName(passes));
  const Figures& last = figures.back();
  state.counters["unknowns"] = static_cast<double>(last.unknowns);
  if (c.interior >= 0) {
    state.counters["flow_err_pct"] = 100.0 * (last.flow - ref.flow) / ref.flow;
    state.counters["flow_err_Wm"] = last.flow - ref.flow;
    state.counters["Tsi_min_err_K"] = last.surface_min - ref.surface_min;
  }
  if (c.second >= 0) state.counters["flow2_err_pct"] = 100.0 * (last.second_flow - ref.second_flow) / ref.second_flow;
  state.counters["T_err_K"] = WorstDeviation(last, ref);
  static std::map<std::tuple<int, int, int>, bool> printed;
  if (!printed[{which, degree, passes}]) {
    printed[{which, degree, passes}] = true;
    std::printf("%s P%d %s, reference: Q %.6f W/m, T %.5f degC\n", c.name, degree, QualityName(passes), ref.flow,
                ref.temperatures.empty() ? 0.0 : ref.temperatures[0]);
    for (std::size_t i = 0; i < figures.size(); ++i) {
      std::printf("  pass %zu: %7zu triangles %8zu unknowns %9.2f ms (solve %.2f with factor %.2f, estimate %.2f, refine %.2f)  flow "
                  "%+9.4f %% (%+8.4f W/m)  T %+8.4f K  lowest surface T %+8.4f K  (%d iterations, %d factorisations)\n",
                  i, figures[i].triangles, figures[i].unknowns, figures[i].seconds * 1e3, figures[i].solve * 1e3,
                  figures[i].factor * 1e3, figures[i].estimate * 1e3, figures[i].refine * 1e3,
                  c.interior >= 0 ? 100.0 * (figures[i].flow - ref.flow) / ref.flow : 0.0,
                  c.interior >= 0 ? figures[i].flow - ref.flow : 0.0, WorstDeviation(figures[i], ref),
                  c.interior >= 0 ? figures[i].surface_min - ref.surface_min : 0.0, figures[i].iterations,
                  figures[i].factorisations);
      if (c.second >= 0)
        std::printf("          second flow %+9.4f %% (%+8.4f W/m)\n",
                    100.0 * (figures[i].second_flow - ref.second_flow) / ref.second_flow,
                    figures[i].second_flow - ref.second_flow);
      if (figures[i].change.known)
        std::printf("          estimated from the pass before: flow %.4f %%, T %.4f K%s\n", 100.0 * figures[i].change.flow,
                    figures[i].change.temperature, i + 1 == figures.size() && i + 1 < static_cast<std::size_t>(passes) ? ", passes ended" : "");
    }
  }
}

// The run alone, without the reference run its errors need: what a
// comparison of two builds times (whole processes, or their instructions
// under callgrind), the reference runs being many times longer.
template <class Simulator>
void BM_RunAlone(benchmark::State& state, int degree) {
  const Case& c = GetCase(static_cast<int>(state.range(0)));
  const int passes = static_cast<int>(state.range(1));
  const PassTarget target = degree == 2 ? quality_pass_target(QualityName(passes)) : PassTarget{};
  std::vector<Figures> figures;
  for (auto _ : state) {
    if (!Run<Simulator>(c, passes, 0.001, figures, nullptr, target)) {
      state.SkipWithError("run failed");
      return;
    }
  }
  state.SetLabel(std::string(c.name) + (degree == 1 ? " P1 " : " P2 ") + QualityName(passes));
  state.counters["unknowns"] = static_cast<double>(figures.back().unknowns);
  state.counters["passes"] = static_cast<double>(figures.size());
}

void BM_LinearAlone(benchmark::State& s) { BM_RunAlone<LinearStepSimulator<Graph>>(s, 1); }
void BM_QuadraticAlone(benchmark::State& s) { BM_RunAlone<QuadraticStepSimulator<Graph>>(s, 2); }

void BM_Linear(benchmark::State& s) { BM_Run<LinearStepSimulator<Graph>>(s, 1); }
void BM_Quadratic(benchmark::State& s) { BM_Run<QuadraticStepSimulator<Graph>>(s, 2); }

// Sections: 0 case 1, 1 case 2, 2 wall corner, 3 frame, 4 stud wall, 5 wall
// with a concrete column, 6 balcony slab through the insulation, 7 window
// head with a steel angle and an aluminium sheet, 8 sandwich panel's bent
// edge, 9 a steel bar through the insulation at 45 degrees, 10 a slab on the
// ground whose air face meets the held one; passes 2, 3, 4.
BENCHMARK(BM_Linear)->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {2, 3, 4}})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_Quadratic)->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {2, 3, 4}})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_LinearAlone)->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {2, 3, 4}})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_QuadraticAlone)->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {2, 3, 4}})->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
