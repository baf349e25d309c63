// Steady and transient solves on structured strips, side by side on the same
// matrices: the parallel Jacobi conjugate gradient, the direct path (sparse
// Cholesky factor), the automatic choice between them, Eigen's Jacobi CG and
// Eigen's SimplicialLDLT, at about 10k, 100k, 1M and 2M unknowns, with and
// without the 8000:1 contrast (a strip of conductivity 230 inside 0.029).
// The last benchmark prints the times of each size as ratios to the direct
// path, and the automatic choice's as a ratio to the faster of the two.
#include <benchmark/benchmark.h>

#include <Eigen/IterativeLinearSolvers>
#include <Eigen/SparseCholesky>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "engine/fem/step_simulator_solver.h"
#include "engine/fem/testing/structured_mesh.h"

namespace {

using namespace sim::fem;
using linear = ci::heat_conduction_2d::LinearStepSimulatorSolver<double>;
using quadratic = ci::heat_conduction_2d::QuadraticStepSimulatorSolver<double>;
constexpr double tolerance = 1e-4;  // the program's default residual tolerance
constexpr int max_iterations = 100000;
constexpr int size_count = 4;
// Indexed by the same size number as the tables in cells_for, so all three must keep size_count
// entries in the same order.
const char* const size_names[size_count] = {"10k", "100k", "1M", "2M"};

// One problem in two forms: the element groups, for benchmarks that assemble by themselves, and
// the assembled system, for those that time the solver alone. The system stores the upper triangle
// with 1-based row starts and columns.
template <class Kind>
struct problem {
  std::size_t n = 0;
  std::vector<typename Kind::domain_group_t> domain;
  std::vector<typename Kind::boundary_group_t> boundary;
  // Stays empty: no node has a prescribed temperature.
  solver::fixed_temperatures_t fixed;
  // The assembled system (no fixed nodes here, so it is the whole K).
  typename Kind::steady_solver_t::csr_system sys;
  Eigen::SparseMatrix<double> full;  // both triangles, for the Eigen references
};

// cells per side giving ~10k, ~100k, ~1M, ~2M unknowns
std::size_t cells_for(int size_index, bool quadratic_mesh) {
  // Both tables lead to the same number of nodes, since quadratic elements add a node in the
  // middle of each side: 100 linear cells give 101 x 101 = 10201 nodes, and 50 quadratic cells
  // give (2 * 50 + 1) squared, again 10201. The largest size has 1415 x 1415, about 2.0M.
  static const std::size_t p1[] = {100, 316, 1000, 1414};
  static const std::size_t p2[] = {50, 158, 500, 707};
  return quadratic_mesh ? p2[size_index] : p1[size_index];
}

template <class Kind>
constexpr bool is_quadratic() {
  // Six nodes per element, the corners and mid-sides of a triangle, mark the quadratic kind.
  return Kind::domain_element1_t::node_count == 6;
}

// One problem at a time is kept: the largest ones take gigabytes.
template <class Kind>
problem<Kind>& get_problem(int size_index, bool contrast) {
  // Slot and key exist once per Kind, so the linear and the quadratic benchmarks each keep their
  // own latest problem. A call with another size or contrast destroys the stored one, so a
  // reference from an earlier call must not be used after it.
  static std::unique_ptr<problem<Kind>> slot;
  static std::pair<int, bool> key{-1, false};
  if (slot && key == std::make_pair(size_index, contrast)) return *slot;
  // The old problem is freed before the new one is built, so that two large ones of a Kind are
  // never in memory together.
  slot.reset();
  key = {size_index, contrast};
  const std::size_t cells = cells_for(size_index, is_quadratic<Kind>());
  const auto mesh = testing::make_structured_mesh(testing::uniform_lines(0.0, 0.5, cells),
                                                  testing::uniform_lines(0.0, 0.5, cells), is_quadratic<Kind>());
  slot = std::make_unique<problem<Kind>>();
  problem<Kind>& p = *slot;
  p.n = mesh.size();
  // The strip takes the middle fifth: with 100 cells, lo = 40 and hi = 60, so c from 40 to 59 gets
  // 230 and the rest 0.029, a ratio of about 7900. Without contrast the conductivity is 1
  // everywhere.
  const unsigned lo = static_cast<unsigned>(cells * 4 / 10), hi = static_cast<unsigned>(cells * 6 / 10);
  p.domain.push_back(testing::make_domain_group<Kind>(
      mesh,
      [&](unsigned c) {
        const double l = !contrast ? 1.0 : (c >= lo && c < hi ? 230.0 : 0.029);
        return conductivity_t(l, l);
      },
      1.5e6));
  // With no fixed temperatures, the exchange with the air on the left and right sides is what
  // keeps the matrix from being singular; the zero flux on top does not tie the temperature to
  // anything.
  auto air = testing::make_air_group<Kind>(mesh, testing::side::left, 1.0 / 0.13, 20.0);
  auto out = testing::make_air_group<Kind>(mesh, testing::side::right, 1.0 / 0.04, 0.0);
  air.elements.insert(air.elements.end(), out.elements.begin(), out.elements.end());
  p.boundary.push_back(testing::make_flux_group<Kind>(mesh, testing::side::top, 0.0));
  p.boundary.push_back(air);

  solver::sparse_rows_t k(p.n);
  std::vector<double> f(p.n, 0.0);
  // The assembler holds pointers to k and f, so both must outlive it, and all groups have to be
  // added before the system is condensed.
  const assembly::stiffness_load_assembler a{&k, f.data(), p.n};
  for (const auto& g : p.domain) a(g);
  for (const auto& g : p.boundary) a(g);
  // With nothing fixed, condensation removes no unknown, so p.sys.n equals p.n. true_residual
  // depends on this when it maps b and x with p.n entries.
  p.sys = Kind::steady_solver_t::condense(k, f, {}, std::vector<double>(p.n, 0.0));
  std::vector<Eigen::Triplet<double>> trips;
  for (std::size_t i = 0; i < p.sys.n; ++i)
    for (int q = p.sys.row_start[i] - 1; q < p.sys.row_start[i + 1] - 1; ++q) {
      // Row starts and columns count from 1, hence the subtractions: row starts 1 and 4 mean
      // entries 0 to 2 of the values.
      const int j = p.sys.columns[q] - 1;
      trips.emplace_back(static_cast<int>(i), j, p.sys.values[q]);
      // Mirrors the entry into the lower triangle. The diagonal is left out because
      // setFromTriplets sums duplicates, which would double it.
      if (j != static_cast<int>(i)) trips.emplace_back(j, static_cast<int>(i), p.sys.values[q]);
    }
  p.full.resize(static_cast<Eigen::Index>(p.n), static_cast<Eigen::Index>(p.n));
  p.full.setFromTriplets(trips.begin(), trips.end());
  return p;
}

// The absolute 2-norm of Kx - b, computed from the full matrix and not taken from the solver's own
// report, so that the figure is comparable between methods. x must hold p.n values; the maps only
// view the memory.
template <class Kind>
double true_residual(const problem<Kind>& p, const double* x) {
  const Eigen::Map<const Eigen::VectorXd> xv(x, static_cast<Eigen::Index>(p.n));
  const Eigen::Map<const Eigen::VectorXd> bv(p.sys.b.data(), static_cast<Eigen::Index>(p.n));
  return (p.full * xv - bv).norm();
}

template <class Kind>
void label(benchmark::State& state, const problem<Kind>& p) {
  state.counters["unknowns"] = static_cast<double>(p.n);
  // The last row start, counted from 1, is one more than the number of stored entries.
  state.counters["nnz_upper"] = static_cast<double>(p.sys.row_start[p.sys.n] - 1);
}

// Seconds per solve of each method, for the ratio table.
enum method_index { m_cg, m_direct, m_automatic, m_eigen_cg, m_eigen_ldlt, method_count };
// In the order of method_index, since the printed header and the columns of a row are matched by
// position alone.
const char* const method_names[method_count] = {"parallel CG", "direct", "automatic", "Eigen CG", "Eigen LDLT"};
// Keyed by (quadratic, size, contrast); the map's ordering prints the linear rows first, then by
// size, uniform before contrast.
std::map<std::tuple<bool, int, bool>, std::array<double, method_count>>& times() {
  static std::map<std::tuple<bool, int, bool>, std::array<double, method_count>> t;
  return t;
}

template <class Kind>
void record(benchmark::State& state, int size, bool contrast, method_index m, double seconds) {
  auto& row = times()[{is_quadratic<Kind>(), size, contrast}];
  // A new row starts as zeros, so the first method recorded fills it with NaN, and methods that
  // were not run print as nan instead of 0 s. The next method finds NaN, which does not equal 0.0,
  // and leaves the earlier times in place.
  if (row[m] == 0.0) row.fill(std::nan(""));
  // The library may call a benchmark several times while it looks for an iteration count; each
  // call overwrites the value, so the last one stays.
  row[m] = seconds / static_cast<double>(state.iterations());
}

using clock_type = std::chrono::steady_clock;
double since(clock_type::time_point t0) { return std::chrono::duration<double>(clock_type::now() - t0).count(); }

template <class Kind>
void BM_ParallelCg(benchmark::State& state, int size, bool contrast) {
  auto& p = get_problem<Kind>(size, contrast);
  std::vector<double> x(p.n);
  solver::cg_result r;
  // The time is also summed by hand, because record needs the seconds for the ratio table printed
  // at the end.
  double total = 0.0;
  for (auto _ : state) {
    const auto t0 = clock_type::now();
    r = solver::cg_solve_parallel_jacobi(static_cast<int>(p.n), p.sys.values.data(), p.sys.row_start.data(),
                                         p.sys.columns.data(), p.sys.b.data(), x.data(), max_iterations,
                                         [](double rho) { return rho < tolerance; });
    total += since(t0);
  }
  label(state, p);
  state.counters["iterations"] = r.iterations;
  state.counters["residual"] = true_residual(p, x.data());
  if (r.failed()) state.SkipWithError("cg failed");
  record<Kind>(state, size, contrast, m_cg, total);
}

// The direct path as the steady solver runs it: analysis, factorisation and
// the preconditioned iteration that checks the residual.
template <class Kind>
void BM_Direct(benchmark::State& state, int size, bool contrast) {
  auto& p = get_problem<Kind>(size, contrast);
  std::vector<double> x(p.n);
  solver::cg_result r;
  double total = 0.0, factor_mb = 0.0, flops = 0.0;
  for (auto _ : state) {
    const auto t0 = clock_type::now();
    // Declared inside the loop, so that every run pays for analysis and factorisation again. The
    // size and flop figures read below come from the last run.
    linalg::sparse_cholesky factor;
    r = solver::direct_solve(static_cast<int>(p.n), p.sys.values.data(), p.sys.row_start.data(),
                             p.sys.columns.data(), p.sys.b.data(), x.data(), max_iterations,
                             [](double rho) { return rho < tolerance; }, factor, true);
    total += since(t0);
    factor_mb = static_cast<double>(factor.factor_bytes()) / 1e6;
    flops = factor.flops();
  }
  label(state, p);
  state.counters["iterations"] = r.iterations;
  state.counters["residual"] = true_residual(p, x.data());
  state.counters["factor_MB"] = factor_mb;
  state.counters["Gflop"] = flops / 1e9;
  if (r.failed()) state.SkipWithError(r.message.c_str());
  record<Kind>(state, size, contrast, m_direct, total);
}

// The automatic choice as a steady solve of its own makes it (no history).
template <class Kind>
void BM_Automatic(benchmark::State& state, int size, bool contrast) {
  auto& p = get_problem<Kind>(size, contrast);
  std::vector<double> x(p.n);
  solver::cg_result r;
  double total = 0.0;
  solver::solver_options options;
  // The tolerance is given twice, here and in the stopping test passed to solve_condensed; the two
  // must agree.
  options.tolerance = tolerance;
  for (auto _ : state) {
    const auto t0 = clock_type::now();
    r = Kind::steady_solver_t::solve_condensed(p.sys, x.data(), max_iterations,
                                               [](double rho) { return rho < tolerance; }, options);
    total += since(t0);
  }
  label(state, p);
  state.counters["iterations"] = r.iterations;
  // Shows in the output which path was taken: 1 for direct, 0 for an iterative one.
  state.counters["direct"] = r.method == solver::solve_method::direct ? 1.0 : 0.0;
  state.counters["fell_back"] = r.fell_back ? 1.0 : 0.0;
  state.counters["residual"] = true_residual(p, x.data());
  if (r.failed()) state.SkipWithError(r.message.c_str());
  record<Kind>(state, size, contrast, m_automatic, total);
}

// Eigen's CG with its diagonal preconditioner, tolerance set so that the
// true residual ends below the same absolute tolerance.
template <class Kind>
void BM_EigenCg(benchmark::State& state, int size, bool contrast) {
  auto& p = get_problem<Kind>(size, contrast);
  const Eigen::Map<const Eigen::VectorXd> b(p.sys.b.data(), static_cast<Eigen::Index>(p.n));
  Eigen::VectorXd x;
  // Lower | Upper makes Eigen use both stored triangles, which is why p.full has to be the
  // mirrored matrix.
  Eigen::ConjugateGradient<Eigen::SparseMatrix<double>, Eigen::Lower | Eigen::Upper> cg;
  cg.setMaxIterations(max_iterations);
  // Eigen measures its tolerance relative to the norm of b. Dividing by that norm makes it
  // absolute: for a norm of 10 the setting is 5e-6, so the iteration stops at a residual of 5e-5,
  // half the tolerance used elsewhere.
  cg.setTolerance(0.5 * tolerance / b.norm());
  double total = 0.0;
  for (auto _ : state) {
    const auto t0 = clock_type::now();
    cg.compute(p.full);
    // solve only returns an expression; the assignment to x runs the iteration, so it has to come
    // before the time is taken.
    x = cg.solve(b);
    total += since(t0);
  }
  label(state, p);
  state.counters["iterations"] = static_cast<double>(cg.iterations());
  state.counters["residual"] = true_residual(p, x.data());
  record<Kind>(state, size, contrast, m_eigen_cg, total);
}

template <class Kind>
void BM_EigenLdlt(benchmark::State& state, int size, bool contrast) {
  auto& p = get_problem<Kind>(size, contrast);
  const Eigen::Map<const Eigen::VectorXd> b(p.sys.b.data(), static_cast<Eigen::Index>(p.n));
  Eigen::VectorXd x;
  double total = 0.0;
  for (auto _ : state) {
    const auto t0 = clock_type::now();
    // The constructor does both the analysis and the factorisation, so they are timed with the
    // solve, as in BM_Direct.
    Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> ldlt(p.full);
    x = ldlt.solve(b);
    total += since(t0);
  }
  label(state, p);
  state.counters["residual"] = true_residual(p, x.data());
  record<Kind>(state, size, contrast, m_eigen_ldlt, total);
}

void BM_RatiosToTheDirectPath(benchmark::State& state) {
  // Nothing is timed here; the loop is run through because the library expects every benchmark to
  // finish it. The table shows what record has stored so far, so this must run after the
  // side-by-side benchmarks.
  for (auto _ : state) {
  }
  std::printf("\nseconds per solve, and as a ratio to the direct path\n");
  std::printf("%-10s %-5s %-9s", "elements", "size", "contrast");
  for (const char* m : method_names) std::printf(" %22s", m);
  std::printf("  automatic / faster path\n");
  for (const auto& [key, row] : times()) {
    const auto& [p2, size, contrast] = key;
    std::printf("%-10s %-5s %-9s", p2 ? "quadratic" : "linear", size_names[size], contrast ? "8000:1" : "none");
    // The direct path is 1.00x by definition; a method taking 3 s where direct takes 1.5 s shows
    // 2.00x. If direct was not run, the ratios are nan.
    for (double t : row) std::printf(" %11.3f s (%5.2fx)", t, t / row[m_direct]);
    // 1.00 means the choice cost no more than the faster of parallel CG and direct; 1.10 means it
    // took 10 % longer.
    std::printf("  %5.2f\n", row[m_automatic] / std::min(row[m_cg], row[m_direct]));
  }
}

// Assembly and CSR layout (what a steady solve does before solving).
template <class Kind>
void BM_Assemble(benchmark::State& state) {
  // The first argument is a size index (0 for 10k, 1 for 100k), not a number of unknowns; the
  // second switches the contrast on.
  auto& p = get_problem<Kind>(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    // k and f start empty in each run, because the groups are added into them.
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

// Whole steady solve: assembly, condensation and the automatic choice.
template <class Kind>
void BM_SteadySolve(benchmark::State& state) {
  auto& p = get_problem<Kind>(static_cast<int>(state.range(0)), state.range(1) != 0);
  std::vector<double> t(p.n, 0.0);
  solver::cg_result r;
  for (auto _ : state) {
    solver::solver_options options;
    options.tolerance = tolerance;
    // A solver object made for this one call, so nothing is carried over from an earlier run.
    r = typename Kind::steady_solver_t().solve(p.n, p.domain, p.boundary, p.fixed, t, max_iterations,
                                               [](double rho) { return rho < tolerance; }, options);
  }
  label(state, p);
  state.counters["iterations"] = r.iterations;
  state.counters["direct"] = r.method == solver::solve_method::direct ? 1.0 : 0.0;
  if (r.failed()) state.SkipWithError(r.message.c_str());
}

// Ten transient steps of one size (the factor is made once, in the first step).
template <class Kind, solver::solve_method Method>
void BM_TransientTenSteps(benchmark::State& state) {
  auto& p = get_problem<Kind>(static_cast<int>(state.range(0)), state.range(1) != 0);
  std::vector<double> t(p.n, 10.0);
  for (auto _ : state) {
    // Made anew in each run, so the timed ten steps include the set-up and the first step's extra
    // work. From here to the end of the loop body the name solver means this object and hides the
    // namespace.
    typename Kind::transient_solver_t solver(p.n, p.domain, p.boundary, 0.0, {Method});
    for (int i = 0; i < 10; ++i)
      solver.step(3600.0, p.domain, p.boundary, t, p.fixed, t, 2.0 / 3.0, max_iterations,
                  [](double rho) { return rho < tolerance; });
  }
  label(state, p);
}

// Registers five methods for four sizes, with and without contrast: 40 benchmarks per Kind. The
// methods form the innermost loop, so the five of one problem run in succession and get_problem
// builds it only once for them.
template <class Kind>
void register_side_by_side(const char* kind) {
  using fn = void (*)(benchmark::State&, int, bool);
  const std::pair<const char*, fn> methods[] = {{"ParallelCg", &BM_ParallelCg<Kind>},
                                                {"Direct", &BM_Direct<Kind>},
                                                {"Automatic", &BM_Automatic<Kind>},
                                                {"EigenCg", &BM_EigenCg<Kind>},
                                                {"EigenLdlt", &BM_EigenLdlt<Kind>}};
  for (int size = 0; size < size_count; ++size) {
    for (bool contrast : {false, true}) {
      for (const auto& [name, f] : methods) {
        // Gives titles such as "Direct<linear>/100k/contrast", which can be picked out with the
        // library's name filter.
        const std::string title = std::string(name) + "<" + kind + ">/" + size_names[size] +
                                  (contrast ? "/contrast" : "/uniform");
        auto* b = benchmark::RegisterBenchmark(title.c_str(), f, size, contrast)->Unit(benchmark::kMillisecond);
        // Indices 2 and 3 are the 1M and 2M problems, which run once; the smaller ones repeat for
        // at least 0.3 s.
        if (size >= 2) {
          b->Iterations(1);
        } else {
          b->MinTime(0.3);
        }
      }
    }
  }
}

// Initialising this constant registers the benchmarks before main runs them. The ratio table is
// registered after both kinds, since benchmarks run in the order of registration and it needs
// their times.
const bool registered = [] {
  register_side_by_side<linear>("linear");
  register_side_by_side<quadratic>("quadratic");
  benchmark::RegisterBenchmark("RatiosToTheDirectPath", BM_RatiosToTheDirectPath)->Iterations(1);
  return true;
}();

// Crosses the size indices 0 to largest with both contrast settings: largest = 1 gives (0, 0), (0,
// 1), (1, 0) and (1, 1).
void sizes(benchmark::internal::Benchmark* b, int largest) {
  for (int s = 0; s <= largest; ++s)
    for (int c = 0; c <= 1; ++c) b->Args({s, c});
  b->ArgNames({"size", "contrast"})->Unit(benchmark::kMillisecond)->MinTime(0.3);
}
// Apply takes a function with the benchmark as its only argument, so this wrapper fixes the
// largest size at 100k.
void small_sizes(benchmark::internal::Benchmark* b) { sizes(b, 1); }

BENCHMARK(BM_Assemble<linear>)->Apply(small_sizes);
BENCHMARK(BM_Assemble<quadratic>)->Apply(small_sizes);
BENCHMARK(BM_SteadySolve<linear>)->Apply(small_sizes);
BENCHMARK(BM_SteadySolve<quadratic>)->Apply(small_sizes);
// The same ten steps are registered with three solve methods, so their times can be compared
// directly.
BENCHMARK(BM_TransientTenSteps<linear, solver::solve_method::direct>)->Apply(small_sizes);
BENCHMARK(BM_TransientTenSteps<linear, solver::solve_method::parallel_jacobi>)->Apply(small_sizes);
BENCHMARK(BM_TransientTenSteps<linear, solver::solve_method::jacobi>)->Apply(small_sizes);

}  // namespace
