// Calibration of the steady solver's cost model (system_profile.h): on
// structured strips of three- and six-node triangles, uniform and with the
// 8000:1 contrast, and on meshes graded towards a corner, it times each part
// of the direct path (analysis, factorisation, one solve with the factor)
// and one iteration of the parallel conjugate gradient, beside the figures
// the model weighs (unknowns, entries of the matrix, entries of L and the
// factorisation's operations), the median of a few runs. One line per
// system goes to standard output with the model's predictions and the
// measured times over them. The constants of solve_cost_model come from
// these lines for the direct path and from whole solves for the iteration
// (see its comment: a new team per call makes this bench's iteration slow
// on a loaded machine).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/fem/step_simulator_solver.h"
#include "engine/fem/testing/structured_mesh.h"

namespace {

using namespace sim::fem;
using linear = ci::heat_conduction_2d::LinearStepSimulatorSolver<double>;
using quadratic = ci::heat_conduction_2d::QuadraticStepSimulatorSolver<double>;
using clock_type = std::chrono::steady_clock;

double since(clock_type::time_point t0) { return std::chrono::duration<double>(clock_type::now() - t0).count(); }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Lines from 0 to `length`, `cells` of them, finer towards 0 by `grading`
// (the ratio of the last cell to the first; 1: uniform).
std::vector<double> lines(double length, std::size_t cells, double grading) {
  if (grading == 1.0) return testing::uniform_lines(0.0, length, cells);
  std::vector<double> x(cells + 1);
  const double q = std::pow(grading, 1.0 / static_cast<double>(cells - 1));
  double h = length * (q - 1.0) / (std::pow(q, static_cast<double>(cells)) - 1.0), at = 0.0;
  for (std::size_t i = 0; i <= cells; ++i, at += h, h *= q) x[i] = i == cells ? length : at;
  return x;
}

template <class Kind>
typename Kind::steady_solver_t::csr_system make_system(std::size_t cells, bool contrast, double grading) {
  constexpr bool p2 = Kind::domain_element1_t::node_count == 6;
  const auto mesh = testing::make_structured_mesh(lines(0.5, cells, grading), lines(0.5, cells, grading), p2);
  const unsigned lo = static_cast<unsigned>(cells * 4 / 10), hi = static_cast<unsigned>(cells * 6 / 10);
  std::vector<typename Kind::domain_group_t> domain;
  domain.push_back(testing::make_domain_group<Kind>(mesh, [&](unsigned c) {
    const double l = !contrast ? 1.0 : (c >= lo && c < hi ? 230.0 : 0.029);
    return conductivity_t(l, l);
  }));
  std::vector<typename Kind::boundary_group_t> boundary;
  auto air = testing::make_air_group<Kind>(mesh, testing::side::left, 1.0 / 0.13, 20.0);
  auto out = testing::make_air_group<Kind>(mesh, testing::side::right, 1.0 / 0.04, 0.0);
  air.elements.insert(air.elements.end(), out.elements.begin(), out.elements.end());
  boundary.push_back(air);
  solver::sparse_rows_t k(mesh.size());
  std::vector<double> f(mesh.size(), 0.0);
  const assembly::stiffness_load_assembler a{&k, f.data(), mesh.size()};
  for (const auto& g : domain) a(g);
  for (const auto& g : boundary) a(g);
  return Kind::steady_solver_t::condense(k, f, {}, std::vector<double>(mesh.size(), 0.0));
}

template <class Kind>
void BM_Costs(benchmark::State& state, std::size_t cells, bool contrast, double grading) {
  const auto sys = make_system<Kind>(cells, contrast, grading);
  const int n = static_cast<int>(sys.n);
  const linalg::csr_upper_view a = sys.view();
  const std::size_t entries = static_cast<std::size_t>(sys.row_start[sys.n] - 1);
  const int threads = linalg::csr_full::default_threads(n);
  std::vector<double> analysis, factorisation, apply, iteration;
  std::vector<double> x(sys.n), z(sys.n);
  double factor_entries = 0.0, flops = 0.0;
  const int its = std::max(20, std::min(400, 20000000 / static_cast<int>(entries)));
  for (auto _ : state) {
    for (int run = 0; run < 3; ++run) {
      linalg::sparse_cholesky factor;
      auto t0 = clock_type::now();
      factor.analyze(a);
      analysis.push_back(since(t0));
      t0 = clock_type::now();
      factor.factorize(a);
      factorisation.push_back(since(t0));
      t0 = clock_type::now();
      factor.apply(sys.b.data(), z.data());
      apply.push_back(since(t0));
      factor_entries = factor.factor_entries();
      flops = factor.flops();
      t0 = clock_type::now();
      solver::cg_solve_parallel_jacobi(n, sys.values.data(), sys.row_start.data(), sys.columns.data(), sys.b.data(),
                                       x.data(), its, {}, false);
      iteration.push_back(since(t0) / its);
    }
  }
  const double ta = median(analysis), tf = median(factorisation), ts = median(apply), ti = median(iteration);
  const solver::factor_figures predicted = solver::predicted_factor(sys.n, entries, nullptr);
  const double model_direct = solver::direct_path_seconds(sys.n, entries, factor_entries, flops);
  const double model_iteration = solver::cg_iteration_seconds(sys.n, entries, threads);
  std::printf("%-9s %-9s grading %5.0f | n %8d entries %9zu L %11.0f flops %10.3e (predicted L %11.0f flops %10.3e) | "
              "analysis %8.2f factor %8.2f solve %7.2f ms, iteration %7.3f ms (%d threads) | model: direct %8.2f "
              "ms (x %4.2f), iteration %7.3f ms (x %4.2f), direct in iterations %6.0f (measured %6.0f)\n",
              Kind::domain_element1_t::node_count == 6 ? "quadratic" : "linear", contrast ? "8000:1" : "uniform",
              grading, n, entries, factor_entries, flops, predicted.entries, predicted.flops, ta * 1e3, tf * 1e3,
              ts * 1e3, ti * 1e3, threads, model_direct * 1e3, (ta + tf + 2.0 * ts) / model_direct,
              model_iteration * 1e3, ti / model_iteration, model_direct / model_iteration, (ta + tf + 2.0 * ts) / ti);
  std::fflush(stdout);
  state.counters["unknowns"] = n;
}

template <class Kind>
void register_kind(const char* name, std::initializer_list<std::size_t> sizes) {
  for (std::size_t cells : sizes)
    for (bool contrast : {false, true})
      for (double grading : {1.0, 100.0}) {
        const std::string title = std::string(name) + "/" + std::to_string(cells) + (contrast ? "/contrast" : "/uniform") +
                                  (grading > 1.0 ? "/graded" : "");
        benchmark::RegisterBenchmark(title.c_str(), BM_Costs<Kind>, cells, contrast, grading)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
      }
}

const bool registered = [] {
  register_kind<linear>("linear", {70, 100, 224, 316, 548});
  register_kind<quadratic>("quadratic", {35, 50, 112, 158, 274, 387});
  return true;
}();

}  // namespace
