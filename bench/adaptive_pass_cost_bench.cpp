// The cost of one whole adaptive pass on a large mesh against the sparse
// Cholesky factor alone of the same system. A section is refined by the
// passes of six-node triangles until a pass's mesh holds about the unknowns
// asked (300k, 600k); that pass is then timed as the program runs it (a
// copy of the mesh, elements and conditions, assembly, solve, the result's
// fit and analysis, the error estimate, and the graded refinement with the
// field carried onto the next mesh), and beside it the factor alone:
// analysis (ordering), factorisation and one solve of the same condensed
// system, on a fresh factor object with the library's own ordering of the
// whole system (the pass orders the corners of its six-node triangles
// instead, corner_order.h, which gives it a smaller factor sooner), three
// times over: the median is set
// against the pass (the first of them also touches its pages afresh, which
// the pass, the last of its repetitions, no longer does; it alone had the
// factor of a 500k pass 0.2 to 0.8 s slower). One line per pass goes to
// standard output with each part, the processor time and page faults of
// the pass and of the factor alone, and the pass over the factor in wall
// and in processor time (on a machine loaded beyond its cores the steadier
// figure; BRIEF=1 in the environment: the totals alone); the counters hold
// the same. The sections: the balcony slab
// through the insulation (its corners graded, about 250k unknowns; its
// passes meet "very high" before 600k) and the frame with cavities (250k
// and 500k). The run holds freed memory as the program's does
// (heap_reuse.h). Comparing builds on a loaded machine: the two builds'
// processes taking turns, three rounds or more, the medians.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/core/heap_reuse.h"
#include "engine/heat_conduction_2d/step_simulator/adaptive_passes.h"
#include "engine/heat_conduction_2d/step_simulator/testing/sections.h"

namespace {

using namespace ci::heat_conduction_2d;
using namespace ci::heat_conduction_2d::testing;
using Graph = boundary_graph_t;
using Simulator = QuadraticStepSimulator<Graph>;
using Kind = QuadraticStepSimulatorSolver<double>;
using clock_type = std::chrono::steady_clock;

double since(clock_type::time_point t0) { return std::chrono::duration<double>(clock_type::now() - t0).count(); }

// With PERF_CONTROL naming the control fifo of `perf record --control
// fifo:NAME -D -1`, the profile holds the timed passes alone (with
// PROFILE_REFINE=1 their refinements alone).
void Profile(bool on) {
  static std::FILE* control = std::getenv("PERF_CONTROL") ? std::fopen(std::getenv("PERF_CONTROL"), "w") : nullptr;
  if (!control) return;
  std::fputs(on ? "enable\n" : "disable\n", control);
  std::fflush(control);
}

Section MakeSection(int which) { return which == 0 ? BalconySlab().s : FrameWithCavities().s; }
const char* SectionName(int which) { return which == 0 ? "slab" : "frame"; }

// The mesh of the pass whose unknowns first reach `unknowns`, with the
// budget of that pass (the passes before grow by the program's budgets,
// the last refinement aimed at the size asked), kept per section and size.
struct LargePass {
  boost::shared_ptr<Mesh> mesh;
  int pass = 0, budget = 0;
  std::vector<double> start;  // the field carried from the pass before
  // The mid-side numbering the carrying handed over, as the program's
  // passes take it (the pass numbers its mesh's mid-sides only without it).
  detail::MidsideNumbering midsides;
};

const LargePass& MeshOfAbout(int which, std::size_t unknowns) {
  static std::map<std::pair<int, std::size_t>, LargePass> kept;
  auto found = kept.find({which, unknowns});
  if (found != kept.end()) return found->second;
  LargePass out;
  auto mesh = MakeSection(which).MakeMesh();
  bound_first_mesh(*mesh, 2);
  Simulator sim;
  int budget = 0;
  double balance = 0.0;
  for (int p = 0; p < 12; ++p) {
    budget = adaptive_pass_budget(p, mesh->triangles.size(), budget, 2);
    // Six-node meshes hold about two unknowns a triangle, and the mesher's
    // quality triangles come to about twice the plan.
    const std::size_t now = 2 * mesh->triangles.size();
    if (4 * static_cast<std::size_t>(budget) > unknowns && now < unknowns) budget = static_cast<int>(unknowns / 4);
    if (now >= 0.8 * unknowns) {
      out.mesh = mesh;
      out.pass = p;
      out.budget = budget;
      out.start = sim.steady_start;
      out.midsides = sim.next_midsides;
      break;
    }
    Simulator::result_ptr_t result;
    Simulator::analysis_ptr_t analysis;
    std::vector<double> areas;
    double duration = 0.0;
    sim.Run(mesh, &result, {}, &analysis, &areas, p, 0.0, &duration, 0, 10000, 1e-5, 1e-4, balance, budget, {}, false);
    balance = analysis->FlowBalanceError();
    boost::shared_ptr<Mesh> next(new Mesh(*mesh, false));
    std::vector<unsigned> sources;
    build_graded_simulation_mesh(*next, areas, *analysis, CornerGradingStage{p, 2}, &sources);
    sim.steady_start = transfer_field(*mesh, *result, *next, &sim.next_midsides, &sources);
    mesh = next;
  }
  return kept[{which, unknowns}] = std::move(out);
}

struct FactorAlone {
  double analyse = 0.0, factor = 0.0, solve = 0.0;
  double processor = 0.0;  // user and kernel time
  long faults = 0;
  std::size_t unknowns = 0;
  double whole() const { return analyse + factor + solve; }
};

rusage Usage() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u;
}

double Seconds(const timeval& t) { return t.tv_sec + 1e-6 * t.tv_usec; }

double Processor(const rusage& u0, const rusage& u1) {
  return Seconds(u1.ru_utime) - Seconds(u0.ru_utime) + Seconds(u1.ru_stime) - Seconds(u0.ru_stime);
}

// The condensed system of the mesh as the run builds it, factorised and
// solved by a fresh factor object, three times: the first pays for the
// pages it touches first, the median is the factor as the passes meet it.
std::vector<FactorAlone> TimeFactorAlone(const Mesh& mesh) {
  Simulator sim;
  detail::RunMesh<2> run;
  detail::number_run_nodes(mesh, false, run, {});
  StepSimulatorReport report;
  sim.data = boost::shared_ptr<Mesh>(new Mesh(mesh, false));
  detail::build_domain_groups<Kind>(sim, mesh, run, report);
  const auto& groups = boost::any_cast<const std::vector<Kind::domain_group_t>&>(sim.domain_groups);
  detail::RunBoundaries<Kind> boundaries;
  detail::build_boundary_groups(mesh, run, boundaries);
  const std::size_t n = run.positions.size();
  const auto pattern = sim::fem::solver::upper_pattern::of_elements(n, groups, boundaries.groups);
  sim::fem::solver::upper_pattern_rows k(pattern);
  std::vector<double> f(n, 0.0);
  const sim::fem::assembly::stiffness_load_assembler<sim::fem::solver::upper_pattern_rows> assemble{&k, f.data(), n};
  for (const auto& g : groups) assemble(g);
  for (const auto& g : boundaries.groups) assemble(g);
  const auto sorted = sim::fem::solver::sorted_fixed_temperatures(boundaries.fixed, n);
  const auto sys = Kind::steady_solver_t::condense(n, pattern.row_start.data(), pattern.columns.data(),
                                                   k.values().data(), f, sorted, std::vector<double>(n, 0.0));
  std::vector<FactorAlone> trials(3);
  for (FactorAlone& out : trials) {
    out.unknowns = sys.n;
    sim::fem::linalg::aligned_array<double> x(sys.n);
    const rusage u0 = Usage();
    auto t0 = clock_type::now();
    sim::fem::linalg::sparse_cholesky factor;
    factor.analyze(sys.view());
    out.analyse = since(t0);
    t0 = clock_type::now();
    factor.factorize(sys.view());
    out.factor = since(t0);
    t0 = clock_type::now();
    factor.apply(sys.b.data(), x.data());
    out.solve = since(t0);
    const rusage u1 = Usage();
    out.processor = Processor(u0, u1);
    out.faults = u1.ru_minflt - u0.ru_minflt;
  }
  return trials;
}

void BM_LargePass(benchmark::State& state) {
  const int which = static_cast<int>(state.range(0));
  const std::size_t asked = static_cast<std::size_t>(state.range(1));
  const ci::heap_hold hold;  // as the program holds freed memory for a run
  const LargePass& large = MeshOfAbout(which, asked);
  if (!large.mesh) {
    state.SkipWithError("no pass of that size");
    return;
  }
  StepSimulatorReport run;
  double refine = 0.0, whole = 0.0, kernel = 0.0, user = 0.0;
  long faults = 0;
  static const bool refine_only = std::getenv("PROFILE_REFINE") != nullptr;
  for (auto _ : state) {
    if (!refine_only) Profile(true);
    Simulator sim;
    sim.steady_start = large.start;
    sim.next_midsides = large.midsides;
    const rusage u0 = Usage();
    const auto t0 = clock_type::now();
    auto mesh = boost::shared_ptr<Mesh>(new Mesh(*large.mesh, false));
    // As the program runs a pass that another follows: the refinement's
    // first stage beside the solve.
    RefinementPreparation preparation(*mesh);
    Simulator::result_ptr_t result;
    Simulator::analysis_ptr_t analysis;
    std::vector<double> areas;
    double duration = 0.0;
    if (!sim.Run(mesh, &result, {}, &analysis, &areas, large.pass, 0.0, &duration, 0, 10000, 1e-5, 1e-4, 0.0,
                 large.budget, {}, false)) {
      state.SkipWithError(sim.GetReport().failure.c_str());
      return;
    }
    run = sim.GetReport();
    const auto t1 = clock_type::now();
    if (refine_only) Profile(true);
    boost::shared_ptr<Mesh> next(new Mesh(*mesh, false));
    std::vector<unsigned> sources;
    const auto prepared = preparation.Take();
    build_graded_simulation_mesh(*next, areas, *analysis, CornerGradingStage{large.pass, 2}, &sources,
                                 prepared.get());
    const std::vector<double> carried = transfer_field(*mesh, *result, *next, &sim.next_midsides, &sources);
    benchmark::DoNotOptimize(carried.data());
    refine = since(t1);
    whole = since(t0);
    const rusage u1 = Usage();
    kernel = Seconds(u1.ru_stime) - Seconds(u0.ru_stime);
    user = Seconds(u1.ru_utime) - Seconds(u0.ru_utime);
    faults = u1.ru_minflt - u0.ru_minflt;
    Profile(false);
  }
  std::vector<FactorAlone> trials = TimeFactorAlone(*large.mesh);
  const FactorAlone first = trials.front();
  std::sort(trials.begin(), trials.end(), [](const FactorAlone& a, const FactorAlone& b) { return a.whole() < b.whole(); });
  const FactorAlone alone = trials[trials.size() / 2];
  const double cholesky = alone.whole();
  const char* method = run.method == sim::fem::solver::solve_method::direct ? "direct" : "conjugate gradient";
  if (std::getenv("BRIEF")) {
    std::printf(
        "%s %zu unknowns: pass %.0f ms (kernel %.0f ms, %ld faults), "
        "factor alone %.0f ms: %.2f\n",
        SectionName(which), run.nodes - run.fixed_nodes, 1e3 * whole, 1e3 * kernel, faults, 1e3 * cholesky,
        whole / cholesky);
  } else {
    std::printf(
        "%s pass %d: %zu triangles %zu unknowns | set-up %.0f ms, "
        "assembly+solve %.0f ms (%s, factor %.0f ms of "
        "which analysis %.0f ms), fit+analysis %.0f ms, estimate %.0f "
        "ms, refine+carry %.0f ms | pass %.0f ms "
        "(processor: user %.0f ms, kernel %.0f ms, %ld page faults) | "
        "factor alone %.0f ms (analysis %.0f, "
        "factorisation %.0f, solve %.0f; processor %.0f ms, %ld page faults; the first of three %.0f ms, "
        "%ld page faults) | pass / factor alone %.2f (processor time %.2f)\n",
        SectionName(which), large.pass, run.triangles, run.nodes - run.fixed_nodes, 1e3 * run.setup_seconds,
        1e3 * run.solve_seconds, method, 1e3 * run.factor_seconds, 1e3 * run.analysis_seconds, 1e3 * run.result_seconds,
        1e3 * run.estimate_seconds, 1e3 * refine, 1e3 * whole, 1e3 * user, 1e3 * kernel, faults, 1e3 * cholesky,
        1e3 * alone.analyse, 1e3 * alone.factor, 1e3 * alone.solve, 1e3 * alone.processor, alone.faults,
        1e3 * first.whole(), first.faults, whole / cholesky, (user + kernel) / alone.processor);
  }
  state.counters["unknowns"] = static_cast<double>(run.nodes - run.fixed_nodes);
  state.counters["pass_over_factor"] = whole / cholesky;
  state.counters["factor_alone_ms"] = 1e3 * cholesky;
  state.counters["pass_over_factor_processor"] = (user + kernel) / alone.processor;
  state.SetLabel(SectionName(which));
}

BENCHMARK(BM_LargePass)
    ->Args({0, 300000})
    ->Args({1, 300000})
    ->Args({1, 600000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace
