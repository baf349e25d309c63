// Assembly and solve times of the steady and transient finite-element
// solvers on structured strips, against Eigen's Jacobi CG and sparse LDL^T on
// the same matrices. Sizes ~10k, ~100k and ~1M unknowns; "contrast" puts a
// strip of conductivity 230 inside 0.029 (8000:1).
#include <benchmark/benchmark.h>

#include <Eigen/IterativeLinearSolvers>
#include <Eigen/SparseCholesky>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "engine/fem/step_simulator_solver.h"
#include "engine/fem/testing/structured_mesh.h"

namespace {

using namespace sim::fem;
using linear = ci::heat_conduction_2d::LinearStepSimulatorSolver<double>;
using quadratic = ci::heat_conduction_2d::QuadraticStepSimulatorSolver<double>;
constexpr double tolerance = 1e-4;  // the program's default residual tolerance
constexpr int max_iterations = 100000;

template <class Kind>
struct problem {
  std::size_t n = 0;
  std::vector<typename Kind::domain_group_t> domain;
  std::vector<typename Kind::boundary_group_t> boundary;
  solver::fixed_temperatures_t fixed;
  // The assembled system (no fixed nodes here, so it is the whole K).
  typename Kind::steady_solver_t::csr_system sys;
  Eigen::SparseMatrix<double> full;  // both triangles, for the Eigen references
};

// cells per side giving ~10k, ~100k, ~1M unknowns
std::size_t cells_for(int size_index, bool quadratic_mesh) {
  static const std::size_t p1[] = {100, 316, 1000};
  static const std::size_t p2[] = {50, 158, 500};
  return quadratic_mesh ? p2[size_index] : p1[size_index];
}

template <class Kind>
problem<Kind>& get_problem(int size_index, bool contrast) {
  static std::map<std::pair<int, bool>, std::unique_ptr<problem<Kind>>> cache;
  auto& slot = cache[{size_index, contrast}];
  if (slot) return *slot;
  const bool p2 = Kind::domain_element1_t::node_count == 6;
  const std::size_t cells = cells_for(size_index, p2);
  const auto mesh = testing::make_structured_mesh(testing::uniform_lines(0.0, 0.5, cells),
                                                  testing::uniform_lines(0.0, 0.5, cells), p2);
  slot = std::make_unique<problem<Kind>>();
  problem<Kind>& p = *slot;
  p.n = mesh.size();
  const unsigned lo = static_cast<unsigned>(cells * 4 / 10), hi = static_cast<unsigned>(cells * 6 / 10);
  p.domain.push_back(testing::make_domain_group<Kind>(
      mesh,
      [&](unsigned c) {
        const double l = !contrast ? 1.0 : (c >= lo && c < hi ? 230.0 : 0.029);
        return conductivity_t(l, l);
      },
      1.5e6));
  auto air = testing::make_air_group<Kind>(mesh, testing::side::left, 1.0 / 0.13, 20.0);
  auto out = testing::make_air_group<Kind>(mesh, testing::side::right, 1.0 / 0.04, 0.0);
  air.elements.insert(air.elements.end(), out.elements.begin(), out.elements.end());
  p.boundary.push_back(testing::make_flux_group<Kind>(mesh, testing::side::top, 0.0));
  p.boundary.push_back(air);

  solver::sparse_rows_t k(p.n);
  std::vector<double> f(p.n, 0.0);
  const assembly::stiffness_load_assembler a{&k, f.data(), p.n};
  for (const auto& g : p.domain) a(g);
  for (const auto& g : p.boundary) a(g);
  p.sys = Kind::steady_solver_t::condense(k, f, {}, std::vector<double>(p.n, 0.0));
  std::vector<Eigen::Triplet<double>> trips;
  for (std::size_t i = 0; i < p.sys.n; ++i)
    for (int q = p.sys.row_start[i] - 1; q < p.sys.row_start[i + 1] - 1; ++q) {
      const int j = p.sys.columns[q] - 1;
      trips.emplace_back(static_cast<int>(i), j, p.sys.values[q]);
      if (j != static_cast<int>(i)) trips.emplace_back(j, static_cast<int>(i), p.sys.values[q]);
    }
  p.full.resize(static_cast<Eigen::Index>(p.n), static_cast<Eigen::Index>(p.n));
  p.full.setFromTriplets(trips.begin(), trips.end());
  return p;
}

template <class Kind>
double true_residual(const problem<Kind>& p, const double* x) {
  const Eigen::Map<const Eigen::VectorXd> xv(x, static_cast<Eigen::Index>(p.n));
  const Eigen::Map<const Eigen::VectorXd> bv(p.sys.b.data(), static_cast<Eigen::Index>(p.n));
  return (p.full * xv - bv).norm();
}

template <class Kind>
void label(benchmark::State& state, const problem<Kind>& p) {
  state.counters["unknowns"] = static_cast<double>(p.n);
  state.counters["nnz_upper"] = static_cast<double>(p.sys.row_start[p.sys.n] - 1);
}

// Assembly and CSR layout (what a steady solve does before its CG).
template <class Kind>
void BM_Assemble(benchmark::State& state) {
  auto& p = get_problem<Kind>(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    solver::sparse_rows_t k(p.n);
    std::vector<double> f(p.n, 0.0);
    const assembly::stiffness_load_assembler a{&k, f.data(), p.n};
    for (const auto& g : p.domain) a(g);
    for (const auto& g : p.boundary) a(g);
    auto sys = Kind::steady_solver_t::condense(k, f, {}, std::vector<double>(p.n, 0.0));
    benchmark::DoNotOptimize(sys.values.data());
  }
  label(state, p);
}

// Our conjugate gradient on the assembled system, Jacobi (the reference path)
// or preconditioned by a factor made inside the timed region.
template <class Kind, bool Factor>
void BM_Cg(benchmark::State& state) {
  auto& p = get_problem<Kind>(static_cast<int>(state.range(0)), state.range(1) != 0);
  std::vector<double> x(p.n);
  solver::cg_result r;
  for (auto _ : state) {
    linalg::sparse_cholesky factor;
    const linalg::preconditioner* pre = nullptr;
    if (Factor && factor.factorize(p.sys.view())) pre = &factor;
    r = solver::cg_solve(static_cast<int>(p.n), p.sys.values.data(), p.sys.row_start.data(), p.sys.columns.data(),
                         p.sys.b.data(), x.data(), max_iterations, [](double rho) { return rho < tolerance; }, pre);
  }
  label(state, p);
  state.counters["iterations"] = r.iterations;
  state.counters["residual"] = true_residual(p, x.data());
  if (r.failed()) state.SkipWithError("cg failed");
}

// The same iteration on all processors.
template <class Kind>
void BM_CgParallelJacobi(benchmark::State& state) {
  auto& p = get_problem<Kind>(static_cast<int>(state.range(0)), state.range(1) != 0);
  std::vector<double> x(p.n);
  solver::cg_result r;
  for (auto _ : state) {
    r = solver::cg_solve_parallel_jacobi(static_cast<int>(p.n), p.sys.values.data(), p.sys.row_start.data(),
                                         p.sys.columns.data(), p.sys.b.data(), x.data(), max_iterations,
                                         [](double rho) { return rho < tolerance; });
  }
  label(state, p);
  state.counters["iterations"] = r.iterations;
  state.counters["residual"] = true_residual(p, x.data());
  if (r.failed()) state.SkipWithError("cg failed");
}

// Eigen's CG with its diagonal preconditioner, tolerance set so that the
// true residual ends below the same absolute tolerance.
template <class Kind>
void BM_EigenCgJacobi(benchmark::State& state) {
  auto& p = get_problem<Kind>(static_cast<int>(state.range(0)), state.range(1) != 0);
  const Eigen::Map<const Eigen::VectorXd> b(p.sys.b.data(), static_cast<Eigen::Index>(p.n));
  Eigen::VectorXd x;
  Eigen::ConjugateGradient<Eigen::SparseMatrix<double>, Eigen::Lower | Eigen::Upper> cg;
  cg.setMaxIterations(max_iterations);
  cg.setTolerance(0.5 * tolerance / b.norm());
  for (auto _ : state) {
    cg.compute(p.full);
    x = cg.solve(b);
  }
  label(state, p);
  state.counters["iterations"] = static_cast<double>(cg.iterations());
  state.counters["residual"] = true_residual(p, x.data());
}

template <class Kind>
void BM_EigenLdlt(benchmark::State& state) {
  auto& p = get_problem<Kind>(static_cast<int>(state.range(0)), state.range(1) != 0);
  const Eigen::Map<const Eigen::VectorXd> b(p.sys.b.data(), static_cast<Eigen::Index>(p.n));
  Eigen::VectorXd x;
  for (auto _ : state) {
    Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> ldlt(p.full);
    x = ldlt.solve(b);
  }
  label(state, p);
  state.counters["residual"] = true_residual(p, x.data());
}

// Whole steady solve: assembly, condensation and conjugate gradient.
template <class Kind, solver::solve_method Method>
void BM_SteadySolve(benchmark::State& state) {
  auto& p = get_problem<Kind>(static_cast<int>(state.range(0)), state.range(1) != 0);
  std::vector<double> t(p.n, 0.0);
  solver::cg_result r;
  for (auto _ : state) {
    r = typename Kind::steady_solver_t().solve(p.n, p.domain, p.boundary, p.fixed, t, max_iterations,
                                               [](double rho) { return rho < tolerance; }, {Method});
  }
  label(state, p);
  state.counters["iterations"] = r.iterations;
  if (r.failed()) state.SkipWithError("cg failed");
}

// Ten transient steps of one size (the factor is made once, in the first step).
template <class Kind, solver::solve_method Method>
void BM_TransientTenSteps(benchmark::State& state) {
  auto& p = get_problem<Kind>(static_cast<int>(state.range(0)), state.range(1) != 0);
  std::vector<double> t(p.n, 10.0);
  for (auto _ : state) {
    typename Kind::transient_solver_t solver(p.n, p.domain, p.boundary, 0.0, {Method});
    for (int i = 0; i < 10; ++i)
      solver.step(3600.0, p.domain, p.boundary, t, p.fixed, t, 2.0 / 3.0, max_iterations,
                  [](double rho) { return rho < tolerance; });
  }
  label(state, p);
}

void sizes(benchmark::internal::Benchmark* b, int largest) {
  for (int s = 0; s <= largest; ++s)
    for (int c = 0; c <= 1; ++c) b->Args({s, c});
  b->ArgNames({"size", "contrast"})->Unit(benchmark::kMillisecond)->MinTime(0.5);
}
void small_sizes(benchmark::internal::Benchmark* b) { sizes(b, 1); }
void all_sizes(benchmark::internal::Benchmark* b) { sizes(b, 2); }

BENCHMARK(BM_Assemble<linear>)->Apply(all_sizes);
BENCHMARK(BM_Assemble<quadratic>)->Apply(all_sizes);
BENCHMARK(BM_Cg<linear, true>)->Apply(all_sizes);
BENCHMARK(BM_Cg<quadratic, true>)->Apply(all_sizes);
BENCHMARK(BM_EigenLdlt<linear>)->Apply(all_sizes);
BENCHMARK(BM_EigenLdlt<quadratic>)->Apply(all_sizes);
BENCHMARK(BM_Cg<linear, false>)->Apply(small_sizes);
BENCHMARK(BM_Cg<quadratic, false>)->Apply(small_sizes);
BENCHMARK(BM_CgParallelJacobi<linear>)->Apply(all_sizes);
BENCHMARK(BM_CgParallelJacobi<quadratic>)->Apply(all_sizes);
BENCHMARK(BM_EigenCgJacobi<linear>)->Apply(all_sizes);
BENCHMARK(BM_EigenCgJacobi<quadratic>)->Apply(all_sizes);
BENCHMARK(BM_SteadySolve<linear, solver::solve_method::automatic>)->Apply(all_sizes);
BENCHMARK(BM_SteadySolve<quadratic, solver::solve_method::automatic>)->Apply(all_sizes);
BENCHMARK(BM_TransientTenSteps<linear, solver::solve_method::direct>)->Apply(small_sizes);
BENCHMARK(BM_TransientTenSteps<linear, solver::solve_method::parallel_jacobi>)->Apply(small_sizes);
BENCHMARK(BM_TransientTenSteps<linear, solver::solve_method::jacobi>)->Apply(small_sizes);

}  // namespace
