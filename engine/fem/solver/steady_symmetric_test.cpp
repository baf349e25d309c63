// Guards the steady solve: the one-based upper CSR it hands to the solvers,
// the fixed-node condensation K_ff T_f = -(F_f + K_fd T_d), analytic answers
// (layered wall, linear patch), nodes no element touches, the choice between
// the conjugate gradient and the direct path, singular systems, and the
// uniform-field shortcut that must not skip a solve when loads exist.
#include "engine/fem/solver/steady_symmetric.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <Eigen/Dense>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <bit>
#include <cmath>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <thread>

#include "engine/fem/step_simulator_solver.h"
#include "engine/fem/testing/structured_mesh.h"

namespace sim::fem::solver {
namespace {

using linear = ci::heat_conduction_2d::LinearStepSimulatorSolver<double>;
using quadratic = ci::heat_conduction_2d::QuadraticStepSimulatorSolver<double>;
using sim::fem::testing::side;

template <class Kind>
struct problem {
  std::vector<typename Kind::domain_group_t> domain;
  std::vector<typename Kind::boundary_group_t> boundary;
  fixed_temperatures_t fixed;
  std::size_t n = 0;

  std::vector<double> solve(int max_iterations, stop_function_t stop, solve_method method = solve_method::jacobi,
                            cg_result* out = nullptr, std::vector<double> T = {}) const {
    T.resize(n, 0.0);
    const cg_result r =
        typename Kind::steady_solver_t().solve(n, domain, boundary, fixed, T, max_iterations, stop, {method});
    if (out) *out = r;
    return T;
  }
};

stop_function_t below(double tol) {
  return [tol](double rho) { return rho < tol; };
}

// Dense reference: K T + F = 0 with fixed nodes eliminated.
template <class Kind>
Eigen::VectorXd dense_reference(const problem<Kind>& p) {
  const std::size_t n = p.n;
  sparse_rows_t k(n);
  std::vector<double> f(n, 0.0);
  const assembly::stiffness_load_assembler a{&k, f.data(), n};
  for (const auto& g : p.domain) a(g);
  for (const auto& g : p.boundary) a(g);
  Eigen::MatrixXd kk = Eigen::MatrixXd::Zero(n, n);
  for (std::size_t i = 0; i < n; ++i)
    for (const auto& [c, v] : k.row(i)) kk(i, c) = kk(c, i) = v;
  Eigen::VectorXd t = Eigen::VectorXd::Zero(n);
  std::vector<bool> is_fixed(n, false);
  for (const auto& [node, v] : p.fixed) t[node] = v, is_fixed[node] = true;
  std::vector<Eigen::Index> free;
  for (std::size_t i = 0; i < n; ++i)
    if (!is_fixed[i]) free.push_back(static_cast<Eigen::Index>(i));
  const auto m = static_cast<Eigen::Index>(free.size());
  Eigen::MatrixXd kff(m, m);
  Eigen::VectorXd rhs(m);
  const Eigen::VectorXd kt = kk * t;
  for (Eigen::Index r = 0; r < m; ++r) {
    rhs[r] = -(f[free[r]] + kt[free[r]]);
    for (Eigen::Index c = 0; c < m; ++c) kff(r, c) = kk(free[r], free[c]);
  }
  const Eigen::VectorXd tf = kff.ldlt().solve(rhs);
  for (Eigen::Index r = 0; r < m; ++r) t[free[r]] = tf[r];
  return t;
}

// A 4 x 3 mesh, uneven grid, orthotropic and layered, air on the left, fixed
// on the right, a flux on top and an adiabatic (q = 0) bottom.
template <class Kind>
problem<Kind> mixed_problem() {
  const auto mesh = testing::make_structured_mesh({0, 0.1, 0.25, 0.3, 0.5}, {0, 0.2, 0.3, 0.55},
                                                  Kind::domain_element1_t::node_count == 6);
  problem<Kind> p;
  p.n = mesh.size();
  p.domain.push_back(testing::make_domain_group<Kind>(
      mesh, [](unsigned col) { return col == 1 ? conductivity_t(0.04, 0.06) : conductivity_t(1.7, 1.2); }));
  p.boundary.push_back(testing::make_flux_group<Kind>(mesh, side::top, 35.0));
  auto adiabatic = testing::make_flux_group<Kind>(mesh, side::bottom, 0.0);
  std::get<0>(p.boundary.back()).elements.insert(std::get<0>(p.boundary.back()).elements.end(),
                                                 adiabatic.elements.begin(), adiabatic.elements.end());
  p.boundary.push_back(testing::make_air_group<Kind>(mesh, side::left, 1.0 / 0.13, 20.0));
  testing::add_fixed(mesh, side::right, -5.0, p.fixed);
  return p;
}

TEST(SteadyCsr, OneBasedUpperRowsWithPatternOnlyEntriesAndFixedColumnsMoved) {
  // One cell: triangles (0, 1, 3) and (0, 3, 2); the flux segment (2, 1)
  // joins two nodes no triangle edge joins, so (1, 2) is pattern only.
  const auto mesh = testing::make_structured_mesh({0, 1}, {0, 1}, false);
  sparse_rows_t k(4);
  std::vector<double> f(4, 0.0);
  const assembly::stiffness_load_assembler a{&k, f.data(), 4};
  a(testing::make_domain_group<linear>(mesh, [](unsigned) { return conductivity_t(1.0, 1.0); }));
  linear::boundary_group1_t flux;
  flux.elements.emplace_back(std::vector<node_t>{2, 1}, mesh.positions[2], mesh.positions[1], 0.0);
  a(flux);
  linear::boundary_group2_t air;
  air.elements.emplace_back(std::vector<node_t>{0, 1}, mesh.positions[0], mesh.positions[1], 2.0, 10.0);
  a(air);

  using solver_t = linear::steady_solver_t;
  sparse_rows_t k_all = k;
  const auto sys = solver_t::condense(k_all, f, {}, std::vector<double>(4, 0.0));
  ASSERT_EQ(sys.n, 4u);
  const int nnz = sys.row_start[4] - 1;
  EXPECT_EQ(sys.row_start[0], 1);
  EXPECT_EQ(nnz, 10);  // 4 diagonal, 5 triangle edges, the pattern-only (1, 2)
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(sys.columns[sys.row_start[r] - 1], r + 1) << "diagonal leads row " << r;
    for (int p = sys.row_start[r]; p < sys.row_start[r + 1] - 1; ++p) EXPECT_LT(sys.columns[p - 1], sys.columns[p]);
  }
  auto entry = [&](int r, int c) {
    for (int p = sys.row_start[r] - 1; p < sys.row_start[r + 1] - 1; ++p)
      if (sys.columns[p] == c + 1) return sys.values[p];
    return std::numeric_limits<double>::quiet_NaN();
  };
  EXPECT_EQ(entry(1, 2), 0.0);
  EXPECT_DOUBLE_EQ(entry(0, 0), 1.0 + 1.0);  // conduction (0.5 + 0.5) + air L h / 2
  EXPECT_DOUBLE_EQ(sys.b[0], 10.0);          // -F = L h T_a / 2

  // Fix node 1 at 4.0: its column moves to the right-hand side, later columns shift down by one.
  sparse_rows_t k_fixed = k;
  const auto red = solver_t::condense(k_fixed, f, {{1, 4.0}}, std::vector<double>(4, 0.0));
  ASSERT_EQ(red.n, 3u);
  EXPECT_EQ(red.free_to_node, (std::vector<std::uint32_t>{0, 2, 3}));
  EXPECT_EQ(red.row_start[3], red.row_start[0] + 6);  // (0,0) (0,2) (0,3) (2,2) (2,3) (3,3)
  EXPECT_DOUBLE_EQ(red.b[0], 10.0 - 4.0 * entry(0, 1));
  EXPECT_DOUBLE_EQ(red.b[1], 0.0);  // the pattern-only (1, 2) carries nothing
}

// The pattern laid out from the elements before any value gives the rows of
// per-node rows searched per addition to the last bit (columns, values,
// loads and the condensed system), on both element orders, with a
// pattern-only flux entry, air, fixed nodes and the nodes numbered at random;
// a node beyond the system is refused as by the assembly.
template <class Kind>
void check_pattern_assembly() {
  const problem<Kind> in_order = mixed_problem<Kind>();
  problem<Kind> shuffled = in_order;
  std::vector<node_t> renumber(shuffled.n);
  std::iota(renumber.begin(), renumber.end(), node_t(0));
  std::shuffle(renumber.begin(), renumber.end(), std::mt19937(11));
  auto renumber_groups = [&](auto& groups) {
    for (auto& g : groups)
      std::visit([&](auto& grp) {
        for (auto& e : grp.elements)
          for (auto& v : e.nodes) v = renumber[v];
      }, g);
  };
  renumber_groups(shuffled.domain);
  renumber_groups(shuffled.boundary);
  for (auto& fixed : shuffled.fixed) fixed.first = renumber[fixed.first];

  using solver_t = typename Kind::steady_solver_t;
  for (const problem<Kind>* p : {&in_order, static_cast<const problem<Kind>*>(&shuffled)}) {
    const std::size_t n = p->n;
    sparse_rows_t k(n);
    std::vector<double> f(n, 0.0);
    const assembly::stiffness_load_assembler by_rows{&k, f.data(), n};
    for (const auto& g : p->domain) by_rows(g);
    for (const auto& g : p->boundary) by_rows(g);

    const upper_pattern pattern = upper_pattern::of_elements(n, p->domain, p->boundary);
    upper_pattern_rows values(pattern);
    std::vector<double> f_pattern(n, 0.0);
    const assembly::stiffness_load_assembler<upper_pattern_rows> by_pattern{&values, f_pattern.data(), n};
    for (const auto& g : p->domain) by_pattern(g);
    for (const auto& g : p->boundary) by_pattern(g);

    EXPECT_EQ(f_pattern, f);
    ASSERT_EQ(pattern.entry_count(), k.entry_count());
    for (std::size_t i = 0; i < n; ++i) {
      auto row = k.row(i);
      std::sort(row.begin(), row.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      ASSERT_EQ(pattern.row_start[i + 1] - pattern.row_start[i], row.size()) << "row " << i;
      for (std::size_t q = 0; q < row.size(); ++q) {
        EXPECT_EQ(pattern.columns[pattern.row_start[i] + q], row[q].first) << "row " << i;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(values.values()[pattern.row_start[i] + q]),
                  std::bit_cast<std::uint64_t>(row[q].second))
            << "row " << i << " column " << row[q].first;
      }
    }

    const fixed_temperatures_t sorted = sorted_fixed_temperatures(p->fixed, n);
    const std::vector<double> T(n, 0.0);
    const auto a = solver_t::condense(k, f, sorted, T);
    const auto b = solver_t::condense(n, pattern.row_start.data(), pattern.columns.data(), values.values().data(),
                                      f_pattern, sorted, T);
    ASSERT_EQ(a.n, b.n);
    const std::size_t nnz = static_cast<std::size_t>(a.row_start[a.n] - 1);
    EXPECT_TRUE(std::equal(a.row_start.data(), a.row_start.data() + a.n + 1, b.row_start.data()));
    EXPECT_TRUE(std::equal(a.columns.data(), a.columns.data() + nnz, b.columns.data()));
    EXPECT_TRUE(std::equal(a.values.data(), a.values.data() + nnz, b.values.data()));
    EXPECT_TRUE(std::equal(a.b.data(), a.b.data() + a.n, b.b.data()));
    EXPECT_EQ(a.free_to_node, b.free_to_node);
  }

  problem<Kind> beyond = in_order;
  std::visit([&](auto& grp) { grp.elements.front().nodes[1] = static_cast<node_t>(beyond.n); }, beyond.domain.front());
  EXPECT_THROW(upper_pattern::of_elements(beyond.n, beyond.domain, beyond.boundary), std::out_of_range);
}

TEST(SteadyCsr, PatternLaidOutFirstGivesTheSameRowsLinear) { check_pattern_assembly<linear>(); }
TEST(SteadyCsr, PatternLaidOutFirstGivesTheSameRowsQuadratic) { check_pattern_assembly<quadratic>(); }

template <class Kind>
void check_against_dense() {
  const problem<Kind> p = mixed_problem<Kind>();
  const Eigen::VectorXd ref = dense_reference(p);
  for (solve_method method :
       {solve_method::jacobi, solve_method::parallel_jacobi, solve_method::direct, solve_method::automatic}) {
    cg_result r;
    const std::vector<double> t = p.solve(10000, below(1e-11), method, &r);
    EXPECT_EQ(r.status, cg_status::stopped);
    for (std::size_t i = 0; i < p.n; ++i) EXPECT_NEAR(t[i], ref[i], 1e-8) << i;
    for (const auto& [node, v] : p.fixed) EXPECT_EQ(t[node], v);
  }
  // Any order of the fixed list gives the same field.
  problem<Kind> shuffled = p;
  std::mt19937 rng(7);
  std::shuffle(shuffled.fixed.begin(), shuffled.fixed.end(), rng);
  EXPECT_EQ(shuffled.solve(10000, below(1e-11)), p.solve(10000, below(1e-11)));
}

TEST(SteadySolve, MatchesDenseEliminationLinear) { check_against_dense<linear>(); }
TEST(SteadySolve, MatchesDenseEliminationQuadratic) { check_against_dense<quadratic>(); }

// Layered wall between two air boundaries: q = dT / (Rsi + sum d / lambda + Rse),
// temperatures piecewise linear through the layers.
template <class Kind>
void check_layered_wall() {
  const std::vector<double> d{0.015, 0.24, 0.10, 0.02};
  const std::vector<double> lambda{0.7, 230.0, 0.029, 0.9};
  const double rsi = 0.13, rse = 0.04, ti = 20.0, te = -5.0;
  std::vector<double> xs{0.0};  // each layer in three equal cells
  for (double t : d) {
    const double x0 = xs.back();
    for (int s = 1; s <= 3; ++s) xs.push_back(x0 + t * s / 3.0);
  }
  const bool p2 = Kind::domain_element1_t::node_count == 6;
  const auto mesh = testing::make_structured_mesh(xs, {0.0, 0.05, 0.1}, p2);
  problem<Kind> p;
  p.n = mesh.size();
  p.domain.push_back(testing::make_domain_group<Kind>(
      mesh, [&](unsigned col) { return conductivity_t(lambda[col / 3], lambda[col / 3]); }));
  auto air = testing::make_air_group<Kind>(mesh, side::left, 1.0 / rsi, ti);
  auto right = testing::make_air_group<Kind>(mesh, side::right, 1.0 / rse, te);
  air.elements.insert(air.elements.end(), right.elements.begin(), right.elements.end());
  p.boundary.push_back(testing::make_flux_group<Kind>(mesh, side::top, 0.0));
  p.boundary.push_back(air);

  double r_total = rsi + rse;
  for (std::size_t i = 0; i < d.size(); ++i) r_total += d[i] / lambda[i];
  const double q = (ti - te) / r_total;
  auto analytic = [&](double x) {
    double t = ti - q * rsi, x0 = 0.0;
    for (std::size_t i = 0; i < d.size(); ++i) {
      if (x <= x0 + d[i] + 1e-15) return t - q * (x - x0) / lambda[i];
      t -= q * d[i] / lambda[i];
      x0 += d[i];
    }
    return t;
  };
  for (solve_method method :
       {solve_method::jacobi, solve_method::parallel_jacobi, solve_method::direct, solve_method::automatic}) {
    const std::vector<double> t = p.solve(20000, below(1e-10), method);
    for (std::size_t i = 0; i < p.n; ++i) EXPECT_NEAR(t[i], analytic(mesh.positions[i][0]), 1e-6) << i;
    const double surface_in = t[mesh.vertex(0, 1)];
    EXPECT_NEAR((ti - surface_in) / rsi, q, 1e-6);
  }
}

TEST(SteadySolve, LayeredWallMatchesTheSeriesResistanceLinear) { check_layered_wall<linear>(); }
TEST(SteadySolve, LayeredWallMatchesTheSeriesResistanceQuadratic) { check_layered_wall<quadratic>(); }

// Patch test: with a linear field on the whole boundary every node reproduces it.
template <class Kind>
void check_patch() {
  const bool p2 = Kind::domain_element1_t::node_count == 6;
  const auto mesh = testing::make_structured_mesh({0, 0.13, 0.2, 0.45, 0.5}, {-0.1, 0.0, 0.31, 0.4}, p2);
  auto field = [](const position_t& x) { return 3.0 + 40.0 * x[0] - 25.0 * x[1]; };
  problem<Kind> p;
  p.n = mesh.size();
  p.domain.push_back(testing::make_domain_group<Kind>(mesh, [](unsigned) { return conductivity_t(2.5, 0.3); }));
  for (side s : {side::left, side::right, side::bottom, side::top})
    for (node_t v : mesh.side_nodes(s)) {
      bool present = false;
      for (const auto& f : p.fixed) present = present || f.first == v;
      if (!present) p.fixed.emplace_back(v, field(mesh.positions[v]));
    }
  const std::vector<double> t = p.solve(1000, below(1e-13));
  for (std::size_t i = 0; i < p.n; ++i) EXPECT_NEAR(t[i], field(mesh.positions[i]), 1e-10) << i;
}

TEST(SteadySolve, LinearFieldIsReproducedExactlyLinear) { check_patch<linear>(); }
TEST(SteadySolve, LinearFieldIsReproducedExactlyQuadratic) { check_patch<quadratic>(); }

TEST(SteadySolve, NodeNoElementTouchesKeepsItsValue) {
  problem<linear> p = mixed_problem<linear>();
  const std::size_t lonely = p.n;
  p.n += 1;
  std::vector<double> start(p.n, 0.0);
  start[lonely] = 42.0;
  for (solve_method method :
       {solve_method::jacobi, solve_method::parallel_jacobi, solve_method::direct, solve_method::automatic}) {
    cg_result r;
    ::testing::internal::CaptureStdout();
    const std::vector<double> t = p.solve(10000, below(1e-10), method, &r, start);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(r.failed());
    EXPECT_EQ(t[lonely], 42.0);
    EXPECT_TRUE(std::isfinite(t[0]));
  }
}

TEST(SteadySolve, EarlyStopKeepsTheIterateAndSetsFixedNodes) {
  const problem<linear> p = mixed_problem<linear>();
  const Eigen::VectorXd ref = dense_reference(p);
  int calls = 0;
  cg_result r;
  const std::vector<double> t = p.solve(10000, [&](double) { return ++calls == 2; }, solve_method::jacobi, &r);
  EXPECT_EQ(r.status, cg_status::stopped);
  EXPECT_EQ(r.iterations, 2);
  for (const auto& [node, v] : p.fixed) EXPECT_EQ(t[node], v);
  double diff = 0.0;
  for (std::size_t i = 0; i < p.n; ++i) diff = std::max(diff, std::fabs(t[i] - ref[i]));
  EXPECT_GT(diff, 1e-3);
}

TEST(SteadySolve, AllNodesFixedNeedsNoSolveAndBadListsAreRefused) {
  const auto mesh = testing::make_structured_mesh({0, 1}, {0, 1}, false);
  problem<linear> p;
  p.n = 4;
  p.domain.push_back(testing::make_domain_group<linear>(mesh, [](unsigned) { return conductivity_t(1.0, 1.0); }));
  p.fixed = {{3, 1.0}, {0, 2.0}, {2, 3.0}, {1, 4.0}};
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(p.solve(10, below(1e-9)), (std::vector<double>{2.0, 4.0, 3.0, 1.0}));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");

  p.fixed = {{1, 1.0}, {1, 2.0}};
  EXPECT_THROW(p.solve(10, below(1e-9)), std::invalid_argument);
  p.fixed = {{4, 1.0}};
  EXPECT_THROW(p.solve(10, below(1e-9)), std::invalid_argument);
}

// The automatic choice by expected cost: the factor for a residual near
// rounding and where the previous system of the sequence says the conjugate
// gradient costs more (by its ratio, or, after a conjugate gradient that
// exhausted its space, by its condition estimate); with nothing known, by
// the iterations a graded mesh of its size takes. The choice is made once:
// the conjugate gradient, when chosen, has the caller's whole limit (a
// share cut short and handed to the factor cost both paths), and a ratio
// carried over direct solves does not fade into a trial.
TEST(SolveMethodChoice, ByExpectedCost) {
  auto history = [](double ratio, double condition = 0.0, bool exhausted = false) {
    solve_history h;
    h.cg_cost_ratio = ratio;
    h.condition = condition;
    h.cg_exhausted_its_space = exhausted;
    return h;
  };
  const solve_history none, cheap = history(0.3), close = history(0.9), dear = history(1.2),
                            coarse_mild = history(3.0, 6400.0, true), coarse_hard = history(0.1, 400000.0, true);
  const std::size_t n = 5000, entries = 20000;
  const double d = direct_cost_in_iterations({n, entries, 10.0, 1e-5, 1, nullptr});
  ASSERT_LT(graded_mesh_cg_iterations(n), d);  // a small system: the conjugate gradient first
  struct row {
    const char* name;
    system_profile profile;
    int max_iterations;
    solve_method method;
  };
  const row rows[] = {
      {"nothing known", {n, entries, 10.0, 1e-5, 1, nullptr}, 10000, solve_method::parallel_jacobi},
      {"empty history", {n, entries, 10.0, 1e-5, 1, &none}, 10000, solve_method::parallel_jacobi},
      {"tolerance not known", {n, entries, 10.0, 0.0, 1, nullptr}, 10000, solve_method::parallel_jacobi},
      {"residual asked for", {n, entries, 10.0, 0.99e-9, 1, nullptr}, 10000, solve_method::direct},
      {"cheap", {n, entries, 10.0, 1e-5, 1, &cheap}, 10000, solve_method::parallel_jacobi},
      {"close", {n, entries, 10.0, 1e-5, 1, &close}, 10000, solve_method::parallel_jacobi},
      {"close, short limit", {n, entries, 10.0, 1e-5, 1, &close}, 40, solve_method::parallel_jacobi},
      {"dear", {n, entries, 10.0, 1e-5, 1, &dear}, 10000, solve_method::direct},
      {"coarse mesh, mild", {n, entries, 10.0, 1e-5, 1, &coarse_mild}, 10000, solve_method::parallel_jacobi},
      {"coarse mesh, hard", {n, entries, 10.0, 1e-5, 1, &coarse_hard}, 10000, solve_method::direct},
  };
  for (const row& r : rows) {
    system_profile profile = r.profile;
    profile.direct_without_trial_seconds = 0.0;  // the choice on a system too large to go without a trial
    const method_choice c = choose_steady_method(profile, r.max_iterations);
    EXPECT_EQ(c.method, r.method) << r.name << ": " << c.reason;
    EXPECT_DOUBLE_EQ(c.direct_cost, d) << r.name;
    EXPECT_EQ(c.cg_iterations, r.method == solve_method::direct ? 0 : r.max_iterations) << r.name;
  }
  // The direct path chosen because the conjugate gradient was dearer
  // carries its ratio on unchanged: the next system of the sequence goes to
  // the factor as well, with no trial of the iteration before it.
  solve_history carried = dear;
  const method_choice first = choose_steady_method({n, entries, 10.0, 1e-5, 1, &carried, 0.0}, 10000);
  for (int pass = 0; pass < 6; ++pass) {
    learn_direct_alone(carried, first);
    const method_choice next = choose_steady_method({n, entries, 10.0, 1e-5, 1, &carried, 0.0}, 10000);
    EXPECT_EQ(next.method, solve_method::direct) << pass;
    EXPECT_EQ(next.cg_iterations, 0) << pass;
  }
  // A large system of which nothing is known goes to the factor when its
  // size says that the conjugate gradient would take longer.
  const std::size_t large = 4000000;
  const method_choice big = choose_steady_method({large, 4 * large, 10.0, 1e-5, 4, nullptr}, 100000);
  EXPECT_GT(uniform_mesh_cg_iterations(large), big.direct_cost);
  EXPECT_EQ(big.method, solve_method::direct) << big.reason;
  // A small system of which nothing is known (the model prices its factor
  // below the bound) goes to the factor without a trial; once the sequence
  // knows what the conjugate gradient costs, the cost decides again.
  const factor_figures f = predicted_factor(n, entries, nullptr);
  const system_profile small{n, entries, 10.0, 1e-5, 1, nullptr};
  ASSERT_LT(direct_path_seconds(n, entries, f.entries, f.flops), small.direct_without_trial_seconds);
  for (const solve_history* h : {static_cast<const solve_history*>(nullptr), &none, &coarse_mild}) {
    system_profile p = small;
    p.history = h;
    const method_choice c = choose_steady_method(p, 10000);
    EXPECT_EQ(c.method, h == &coarse_mild ? solve_method::parallel_jacobi : solve_method::direct) << c.reason;
    EXPECT_EQ(c.cg_iterations, h == &coarse_mild ? 10000 : 0);
  }
}

// The cost model reads sizes and the factor's symbolic figures only. The
// factor's cost in iterations grows with the size, more with a team of
// threads (cheaper iterations); denser rows (six-node triangles) make both
// dearer. After a factor of the sequence its figures are grown with the
// size instead of the rule's (entries of L as n log n, operations as n^1.5).
TEST(SolveMethodChoice, CostModelFromSizesAndTheFactorsFigures) {
  auto d = [](std::size_t n, std::size_t entries, int threads, const solve_history* h = nullptr) {
    return direct_cost_in_iterations({n, entries, 1.0, 1e-5, threads, h});
  };
  EXPECT_GT(d(100000, 400000, 1), d(10000, 40000, 1));
  EXPECT_GT(d(1000000, 4000000, 1), d(100000, 400000, 1));
  EXPECT_GT(d(100000, 400000, 4), d(100000, 400000, 1));
  EXPECT_GT(cg_iteration_seconds(100000, 700000, 1), cg_iteration_seconds(100000, 400000, 1));
  EXPECT_GT(predicted_factor(100000, 700000, nullptr).flops, predicted_factor(100000, 400000, nullptr).flops);

  solve_history h;
  h.factor_unknowns = 50000;
  h.factor_entries = 2.0e6;
  h.factor_flops = 4.0e8;
  const factor_figures f = predicted_factor(200000, 800000, &h);
  EXPECT_NEAR(f.flops, 4.0e8 * 8.0, 1.0);
  EXPECT_NEAR(f.entries, 2.0e6 * 4.0 * std::log2(200000.0) / std::log2(50000.0), 1e-6 * f.entries);
  solve_history denser = h;
  denser.factor_flops *= 3.0;
  EXPECT_GT(d(200000, 800000, 4, &denser), d(200000, 800000, 4, &h));
  EXPECT_GT(direct_path_seconds(200000, 800000, f.entries, f.flops), 0.0);
}

// A grid section, 0.6 x 0.3 m: air at 20 degC on the left, -5 degC fixed on
// the right; conductivity per column.
template <class Kind>
problem<Kind> grid_problem(std::size_t cells, const std::function<double(unsigned)>& lambda) {
  const auto mesh = testing::make_structured_mesh(testing::uniform_lines(0.0, 0.6, 2 * cells),
                                                  testing::uniform_lines(0.0, 0.3, cells),
                                                  Kind::domain_element1_t::node_count == 6);
  problem<Kind> p;
  p.n = mesh.size();
  p.domain.push_back(testing::make_domain_group<Kind>(mesh, [&](unsigned c) {
    const double l = lambda(c);
    return conductivity_t(l, l);
  }));
  p.boundary.push_back(testing::make_air_group<Kind>(mesh, side::left, 1.0 / 0.13, 20.0));
  testing::add_fixed(mesh, side::right, -5.0, p.fixed);
  return p;
}

// A chain of cells, 6 m x 1 cm, between air at 20 degC on the left and
// -5 degC fixed on the right: the conjugate gradient needs about as many
// iterations as there are cells, far more than the factor costs.
template <class Kind>
problem<Kind> chain_problem(std::size_t cells) {
  const auto mesh = testing::make_structured_mesh(testing::uniform_lines(0.0, 6.0, cells), {0.0, 0.01},
                                                  Kind::domain_element1_t::node_count == 6);
  problem<Kind> p;
  p.n = mesh.size();
  p.domain.push_back(testing::make_domain_group<Kind>(mesh, [](unsigned) { return conductivity_t(1.0, 1.0); }));
  p.boundary.push_back(testing::make_air_group<Kind>(mesh, side::left, 1.0 / 0.13, 20.0));
  testing::add_fixed(mesh, side::right, -5.0, p.fixed);
  return p;
}

// Every path reaches the dense answer to the residual asked; automatic takes
// the conjugate gradient on grids (also with a contrast of 8000:1) and the
// factor for a residual near rounding; the path chosen solves alone (the
// chain too), and only a conjugate gradient that reaches the caller's whole
// limit hands its iterate to the factor, or keeps the system when the
// factor would not fit the memory limit. Nothing is printed.
template <class Kind>
void check_paths() {
  const problem<Kind> mild = grid_problem<Kind>(8, [](unsigned) { return 1.0; });
  const problem<Kind> contrast = grid_problem<Kind>(8, [](unsigned c) { return c >= 6 && c < 10 ? 230.0 : 0.029; });
  const problem<Kind> chain = chain_problem<Kind>(200);
  struct row {
    const char* name;
    const problem<Kind>* p;
    solver_options options;
    int max_iterations;
    double tolerance;
    solve_method method;
    bool fell_back;
  };
  // The choice as on systems too large to go to the factor without a trial.
  auto opts = [](solve_method m, double tolerance) {
    solver_options o(m);
    o.tolerance = tolerance;
    o.direct_without_trial_seconds = 0.0;
    return o;
  };
  const solver_options small_first(solve_method::automatic);
  auto small_memory = [&](solve_method m) {
    solver_options o = opts(m, 1e-9);
    o.factor.memory_limit = 100;
    return o;
  };
  const row rows[] = {
      {"mild", &mild, opts(solve_method::automatic, 1e-7), 10000, 1e-7, solve_method::parallel_jacobi, false},
      {"mild, small and nothing known", &mild, small_first, 10000, 1e-7, solve_method::direct, false},
      {"mild, short limit", &mild, opts(solve_method::automatic, 1e-7), 4, 1e-7, solve_method::direct, true},
      {"mild, tight", &mild, opts(solve_method::automatic, 1e-12), 10000, 1e-12, solve_method::direct, false},
      {"contrast", &contrast, opts(solve_method::automatic, 1e-7), 10000, 1e-7, solve_method::parallel_jacobi,
       false},
      {"chain", &chain, opts(solve_method::automatic, 1e-9), 10000, 1e-9, solve_method::parallel_jacobi, false},
      {"chain, no room for the factor", &chain, small_memory(solve_method::automatic), 10000, 1e-9,
       solve_method::parallel_jacobi, false},
      {"mild, forced direct", &mild, opts(solve_method::direct, 1e-9), 10000, 1e-9, solve_method::direct, false},
      {"contrast, forced CG", &contrast, opts(solve_method::parallel_jacobi, 1e-9), 10000, 1e-9,
       solve_method::parallel_jacobi, false},
      {"contrast, no room for the factor", &contrast, small_memory(solve_method::automatic), 10000, 1e-9,
       solve_method::parallel_jacobi, false},
  };
  for (const row& r : rows) {
    const Eigen::VectorXd ref = dense_reference(*r.p);
    std::vector<double> t(r.p->n, 0.0);
    ::testing::internal::CaptureStdout();
    const cg_result result = typename Kind::steady_solver_t().solve(r.p->n, r.p->domain, r.p->boundary, r.p->fixed,
                                                                    t, r.max_iterations, below(r.tolerance), r.options);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << r.name;
    EXPECT_EQ(result.status, cg_status::stopped) << r.name << ": " << result.message;
    EXPECT_EQ(result.method, r.method) << r.name;
    EXPECT_EQ(result.fell_back, r.fell_back) << r.name;
    EXPECT_LT(result.residual, r.tolerance) << r.name;
    if (r.method == solve_method::direct) {
      EXPECT_EQ(result.factorisations, 1) << r.name;
    }
    double worst = 0.0;
    for (std::size_t i = 0; i < r.p->n; ++i) worst = std::max(worst, std::fabs(t[i] - ref[i]));
    EXPECT_LT(worst, 1e-5) << r.name;
  }
  // Forced onto a factor that does not fit: a failure with the reason.
  std::vector<double> t(contrast.n, 0.0);
  const cg_result f = typename Kind::steady_solver_t().solve(contrast.n, contrast.domain, contrast.boundary,
                                                             contrast.fixed, t, 10000, below(1e-9),
                                                             small_memory(solve_method::direct));
  EXPECT_TRUE(f.failed());
  EXPECT_EQ(f.code, solve_code::out_of_memory);
  EXPECT_NE(f.message.find("factor"), std::string::npos) << f.message;
}

TEST(SteadySolve, PathsChosenPerSystemReachTheDenseAnswerLinear) { check_paths<linear>(); }
TEST(SteadySolve, PathsChosenPerSystemReachTheDenseAnswerQuadratic) { check_paths<quadratic>(); }

// A large strip of conductivity 230 in 0.029 (8000:1) is no reason for the
// factor: with nothing known, the automatic choice takes the conjugate
// gradient, which converges within its share, without a factorisation.
template <class Kind>
void check_large_contrast_strip(std::size_t cells) {
  const problem<Kind> p =
      grid_problem<Kind>(cells, [&](unsigned c) { return c >= cells * 8 / 10 && c < cells * 12 / 10 ? 230.0 : 0.029; });
  ASSERT_GT(p.n, 20000u);
  solver_options o(solve_method::automatic);
  o.tolerance = 1e-7;
  std::vector<double> t(p.n, 0.0);
  const cg_result r =
      typename Kind::steady_solver_t().solve(p.n, p.domain, p.boundary, p.fixed, t, 100000, below(1e-7), o);
  EXPECT_EQ(r.status, cg_status::stopped) << r.message;
  EXPECT_EQ(r.method, solve_method::parallel_jacobi);
  EXPECT_FALSE(r.fell_back);
  EXPECT_EQ(r.factorisations, 0);
}
TEST(SteadySolve, LargeContrastStripTakesTheConjugateGradientLinear) { check_large_contrast_strip<linear>(104); }
TEST(SteadySolve, LargeContrastStripTakesTheConjugateGradientQuadratic) { check_large_contrast_strip<quadratic>(52); }

// A clock that jumps by hours, forwards and backwards.
double wild_clock() {
  static unsigned calls = 0;
  ++calls;
  return (calls % 3 == 0 ? -1.0 : 1.0) * 3600.0 * static_cast<double>((calls * 7919u) % 97u);
}

// No choice reads a measured time: a sequence of solves that takes both
// paths (the conjugate gradient, the factor; neither after the other) gives
// the same paths, iterations, history and
// temperatures to the bit when the clock jumps by hours, while the times
// reported are the clock's.
TEST(SteadySolve, SequenceOfChoicesIsTheSameWhateverTheClockSays) {
  const problem<quadratic> grid = grid_problem<quadratic>(8, [](unsigned) { return 1.0; });
  const problem<quadratic> strip =
      grid_problem<quadratic>(24, [](unsigned c) { return c >= 20 && c < 28 ? 230.0 : 0.029; });
  const problem<quadratic> chain = chain_problem<quadratic>(200);
  const std::vector<const problem<quadratic>*> sequence{&grid, &chain, &strip, &grid,  &strip,
                                                        &grid, &strip, &chain, &grid, &strip};
  struct step {
    cg_result r;
    std::vector<double> t;
  };
  auto run = [&](seconds_clock clock, solve_history& history) {
    std::vector<step> steps;
    for (const problem<quadratic>* p : sequence) {
      solver_options o(solve_method::automatic);
      o.tolerance = 1e-7;
      o.history = &history;
      o.clock = clock;
      o.direct_without_trial_seconds = 0.0;  // every turn, on small systems
      step s;
      s.t.assign(p->n, 0.0);
      s.r = quadratic::steady_solver_t().solve(p->n, p->domain, p->boundary, p->fixed, s.t, 10000, below(1e-7), o);
      steps.push_back(std::move(s));
    }
    return steps;
  };
  solve_history real_history, wild_history;
  const std::vector<step> real = run(nullptr, real_history), wild = run(&wild_clock, wild_history);
  bool handed_over = false, factor_alone = false, cg_alone = false, wild_times = false;
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    const cg_result &a = real[i].r, &b = wild[i].r;
    EXPECT_EQ(a.status, cg_status::stopped) << i << ": " << a.message;
    EXPECT_EQ(a.method, b.method) << i;
    EXPECT_EQ(a.fell_back, b.fell_back) << i;
    EXPECT_EQ(a.iterations, b.iterations) << i;
    EXPECT_EQ(a.factorisations, b.factorisations) << i;
    EXPECT_EQ(a.factor_flops, b.factor_flops) << i;
    EXPECT_EQ(real[i].t, wild[i].t) << i;
    handed_over = handed_over || a.fell_back;
    factor_alone = factor_alone || (a.method == solve_method::direct && !a.fell_back);
    cg_alone = cg_alone || a.method == solve_method::parallel_jacobi;
    wild_times = wild_times || std::fabs(b.factor_seconds) >= 3600.0;
  }
  EXPECT_FALSE(handed_over) << "each path chosen solves alone";
  EXPECT_TRUE(factor_alone);
  EXPECT_TRUE(cg_alone);
  EXPECT_TRUE(wild_times);  // the clock given did time the factorisations
  EXPECT_EQ(real_history, wild_history);
}

// The condition estimate of the conjugate gradient, from its coefficients,
// against the eigenvalues of D^-1 K of a small grid (the iteration run to
// convergence finds the extreme ones, to a part in a thousand here).
TEST(CgSolve, ConditionEstimateMatchesTheSpectrum) {
  const problem<linear> p = grid_problem<linear>(4, [](unsigned c) { return c % 3 == 0 ? 50.0 : 1.0; });
  sparse_rows_t k(p.n);
  std::vector<double> f(p.n, 0.0);
  const assembly::stiffness_load_assembler a{&k, f.data(), p.n};
  for (const auto& g : p.domain) a(g);
  for (const auto& g : p.boundary) a(g);
  const auto sys = linear::steady_solver_t::condense(k, f, sorted_fixed_temperatures(p.fixed, p.n),
                                                     std::vector<double>(p.n, 0.0));
  const Eigen::Index m = static_cast<Eigen::Index>(sys.n);
  Eigen::MatrixXd scaled = Eigen::MatrixXd::Zero(m, m);
  for (Eigen::Index i = 0; i < m; ++i)
    for (int q = sys.row_start[i] - 1; q < sys.row_start[i + 1] - 1; ++q)
      scaled(i, sys.columns[q] - 1) = scaled(sys.columns[q] - 1, i) = sys.values[q];
  const Eigen::VectorXd dinv = scaled.diagonal().cwiseInverse().cwiseSqrt();
  scaled = dinv.asDiagonal() * scaled * dinv.asDiagonal();
  const Eigen::VectorXd eig = Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(scaled).eigenvalues();
  std::vector<double> x(sys.n);
  double condition = 0.0;
  const cg_result r = cg_solve_parallel_jacobi(static_cast<int>(sys.n), sys.values.data(), sys.row_start.data(),
                                               sys.columns.data(), sys.b.data(), x.data(), 1000, below(1e-12), true,
                                               1e-12, false, &condition);
  ASSERT_FALSE(r.failed());
  EXPECT_NEAR(condition, eig[m - 1] / eig[0], 0.01 * eig[m - 1] / eig[0]);
}

// A sequence of solves shares its history: the conjugate gradient cheaper
// than the factor on a grid leaves a ratio below 1; on the chain, chosen by
// that ratio, it solves alone (no factor after it) and leaves a ratio above
// 1, which sends the next system straight to the factor; the factor's runs
// carry the ratio on unchanged (no trial of the iteration after a few). A
// solve with another method asked neither
// reads nor writes it.
TEST(SteadySolve, HistoryOfASequenceSendsTheNextSystemToTheCheaperPath) {
  const problem<linear> grid = grid_problem<linear>(8, [](unsigned) { return 1.0; });
  const problem<linear> chain = chain_problem<linear>(200);
  solve_history history;
  auto solve = [&](const problem<linear>& p, solve_method method = solve_method::automatic) {
    solver_options o(method);
    o.tolerance = 1e-7;
    o.history = &history;
    o.direct_without_trial_seconds = 0.0;  // the trial on small systems too
    std::vector<double> t(p.n, 0.0);
    const cg_result r = linear::steady_solver_t().solve(p.n, p.domain, p.boundary, p.fixed, t, 10000, below(1e-7), o);
    EXPECT_EQ(r.status, cg_status::stopped) << r.message;
    return r;
  };
  cg_result r = solve(grid);
  EXPECT_EQ(r.method, solve_method::parallel_jacobi);
  EXPECT_GT(history.cg_cost_ratio, 0.0);
  EXPECT_LT(history.cg_cost_ratio, 1.0);
  r = solve(chain);
  EXPECT_EQ(r.method, solve_method::parallel_jacobi);
  EXPECT_FALSE(r.fell_back);
  EXPECT_EQ(r.factorisations, 0);
  const double dear = history.cg_cost_ratio;
  EXPECT_GT(dear, 1.0);
  r = solve(grid);
  EXPECT_EQ(r.method, solve_method::direct);
  EXPECT_FALSE(r.fell_back);
  EXPECT_LE(r.iterations, 2);
  const double carried = history.cg_cost_ratio;
  EXPECT_GT(carried, 1.0);
  for (int pass = 0; pass < 4; ++pass) {
    r = solve(grid);
    EXPECT_EQ(r.method, solve_method::direct) << "no trial after the factor: " << pass;
    EXPECT_FALSE(r.fell_back);
    EXPECT_DOUBLE_EQ(history.cg_cost_ratio, carried);
  }
  r = solve(grid, solve_method::parallel_jacobi);
  EXPECT_EQ(r.method, solve_method::parallel_jacobi);
  EXPECT_DOUBLE_EQ(history.cg_cost_ratio, carried);
  history.clear();
  EXPECT_EQ(solve(grid).method, solve_method::parallel_jacobi);
}

// A system that leaves temperatures undetermined fails on every path, before
// any solve, with a message: an area of conductivity 0 with nodes of its
// own, a part that only a non-conducting layer joins to the boundaries, and
// a section loaded by a flux with no temperature or air boundary at all. A
// non-conducting layer with boundaries on both sides is singular only where
// it has nodes of its own.
template <class Kind>
void check_singular() {
  const bool p2 = Kind::domain_element1_t::node_count == 6;
  const auto mesh = testing::make_structured_mesh({0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6}, {0, 0.1, 0.2, 0.3}, p2);
  auto make = [&](std::function<double(unsigned)> lambda, bool right_fixed, bool left_air) {
    problem<Kind> p;
    p.n = mesh.size();
    p.domain.push_back(testing::make_domain_group<Kind>(mesh, [&](unsigned c) {
      const double l = lambda(c);
      return conductivity_t(l, l);
    }));
    p.boundary.push_back(testing::make_flux_group<Kind>(mesh, side::top, 5.0));
    if (left_air) p.boundary.push_back(testing::make_air_group<Kind>(mesh, side::left, 1.0 / 0.13, 20.0));
    if (right_fixed) testing::add_fixed(mesh, side::right, -5.0, p.fixed);
    return p;
  };
  struct row {
    const char* name;
    problem<Kind> p;
    bool singular;
  };
  const row rows[] = {
      {"dead area", make([](unsigned c) { return c == 2 || c == 3 ? 0.0 : 1.0; }, true, true), true},
      {"floating part", make([](unsigned c) { return c == 2 ? 0.0 : 1.0; }, false, true), true},
      {"no boundary", make([](unsigned) { return 1.0; }, false, false), true},
      // One cell thick: with three-node triangles it has no node of its own,
      // with six-node ones its inner mid-side nodes conduct nothing.
      {"insulating layer", make([](unsigned c) { return c == 2 ? 0.0 : 1.0; }, true, true), p2},
  };
  for (const row& r : rows) {
    for (solve_method method :
         {solve_method::jacobi, solve_method::parallel_jacobi, solve_method::direct, solve_method::automatic}) {
      cg_result result;
      ::testing::internal::CaptureStdout();
      const std::vector<double> t = r.p.solve(10000, below(1e-10), method, &result);
      EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << r.name;
      for (const auto& [node, v] : r.p.fixed) EXPECT_EQ(t[node], v);
      if (r.singular) {
        EXPECT_TRUE(result.failed()) << r.name;
        EXPECT_EQ(result.code, solve_code::singular) << r.name;
        EXPECT_NE(result.message.find("singular"), std::string::npos) << r.name << ": " << result.message;
      } else {
        EXPECT_FALSE(result.failed()) << r.name << ": " << result.message;
      }
    }
  }
}

TEST(SteadySolve, SingularSystemsFailOnEveryPathLinear) { check_singular<linear>(); }
TEST(SteadySolve, SingularSystemsFailOnEveryPathQuadratic) { check_singular<quadratic>(); }

// The direct path asks the stop callable about the residual of x = 0 before
// and after the factorisation, so a cancel on either side ends the solve with
// zeros on the free nodes and the fixed values set; uncancelled, the next call
// sees the solution.
TEST(SteadySolve, DirectPathPollsAroundTheFactorisation) {
  const problem<linear> p = mixed_problem<linear>();
  std::vector<double> seen;
  cg_result r;
  p.solve(100, [&](double rho) {
    seen.push_back(rho);
    return rho < 1e-9;
  }, solve_method::direct, &r);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_GT(seen[0], 1.0);
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_LT(seen[2], 1e-9);
  EXPECT_EQ(r.factorisations, 1);
  EXPECT_EQ(r.iterations, 1);

  for (int cancel_at : {1, 2}) {
    int calls = 0;
    const std::vector<double> t = p.solve(100, [&](double) { return ++calls == cancel_at; }, solve_method::direct, &r);
    EXPECT_EQ(calls, cancel_at);
    EXPECT_EQ(r.status, cg_status::stopped);
    EXPECT_EQ(r.factorisations, cancel_at - 1);
    std::vector<bool> fixed(p.n, false);
    for (const auto& [node, v] : p.fixed) {
      EXPECT_EQ(t[node], v);
      fixed[node] = true;
    }
    for (std::size_t i = 0; i < p.n; ++i) {
      if (!fixed[i]) {
        EXPECT_EQ(t[i], 0.0);
      }
    }
  }
}

// Same input, same bits: on every run, from any calling thread, and whatever
// thread count another part of the process left the dense kernels at.
TEST(SteadySolve, DirectPathGivesTheSameBitsOnEveryRunAndThreadCount) {
  const problem<quadratic> p =
      grid_problem<quadratic>(24, [](unsigned c) { return c >= 20 && c < 28 ? 230.0 : 0.029; });
  auto run = [&] {
    cg_result r;
    const std::vector<double> t = p.solve(100, below(1e-9), solve_method::direct, &r);
    EXPECT_EQ(r.method, solve_method::direct);
    return t;
  };
  const std::vector<double> first = run();
  EXPECT_EQ(run(), first);
  std::vector<double> other;
  std::thread([&] { other = run(); }).join();
  EXPECT_EQ(other, first);
  if (const auto set = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "openblas_set_num_threads"))) {
    set(4);
    EXPECT_EQ(run(), first);
  }
}

// A stop of a system large enough to be ordered beside its assembly leaves
// the ordering's thread at its next look at the solve's own flag (the stop
// at the assembly's first look here, a stop while the direct path waits for
// the order otherwise); the same solve unstopped ends through its factor.
TEST(SteadySolve, AStopOfALargeSolveLeavesTheOrderFoundBesideIt) {
  const problem<quadratic> p = grid_problem<quadratic>(60, [](unsigned c) { return c >= 50 && c < 70 ? 50.0 : 0.5; });
  ASSERT_GE(p.n, quadratic::steady_solver_t::ordered_beside_assembly);
  for (solve_method method : {solve_method::direct, solve_method::automatic}) {
    std::atomic<bool> stop{true};
    const ci::StopScope scope(stop);
    std::vector<double> t(p.n, 0.0);
    EXPECT_THROW(quadratic::steady_solver_t().solve(p.n, p.domain, p.boundary, p.fixed, t, 10000, below(1e-9), {method}),
                 ci::WorkStopped);
  }
  cg_result r;
  const std::vector<double> t = p.solve(10000, below(1e-9), solve_method::direct, &r);
  EXPECT_EQ(r.status, cg_status::stopped) << r.message;
  EXPECT_EQ(r.factorisations, 1);
}

// The flag a stopping clock sets: the direct path reads its clock first just
// before the factor's analysis starts.
std::atomic<bool>* flag_set_by_clock = nullptr;
double stopping_clock() {
  if (flag_set_by_clock) flag_set_by_clock->store(true);
  return 0.0;
}

// A large system stopped as its factor's analysis starts (the clock that
// times the analysis asks for the stop) ends the solve at once: the analysis
// goes on alone on a thread of its own, reading nothing of the solve, and
// ends by itself; the same system then solves to the bits of a solve never
// stopped.
TEST(SteadySolve, AStopAsTheFactorsAnalysisStartsEndsTheSolveCleanly) {
  const problem<quadratic> p = grid_problem<quadratic>(60, [](unsigned c) { return c >= 50 && c < 70 ? 50.0 : 0.5; });
  ASSERT_GE(p.n, quadratic::steady_solver_t::ordered_beside_assembly);
  const std::vector<double> reference = p.solve(10000, below(1e-9), solve_method::direct);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::atomic<bool> stop{false};
    {
      const ci::StopScope scope(stop);
      flag_set_by_clock = &stop;
      solver_options options{solve_method::direct};
      options.clock = &stopping_clock;
      std::vector<double> t(p.n, 0.0);
      EXPECT_THROW(quadratic::steady_solver_t().solve(p.n, p.domain, p.boundary, p.fixed, t, 10000, below(1e-9), options),
                   ci::WorkStopped);
      flag_set_by_clock = nullptr;
    }
    EXPECT_TRUE(stop.load()) << "stopped by the clock of the analysis";
    // What the stop left behind ends on its own.
    while (ci::work_left_running() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(p.solve(10000, below(1e-9), solve_method::direct), reference);
  }
}

// Holds the ordering threads beside the assembly until the test opens the
// gate; the thread that arrives sets the stop flag it is handed, if any. A gate
// still shut after a minute opens by itself and says so: a solve that waits
// for the ordering then ends as a failure instead of hanging.
struct order_gate {
  std::mutex m;
  std::condition_variable changed;
  bool open = false;
  bool held = false;
  bool opened_by_itself = false;
  std::atomic<bool>* stop_on_arrival = nullptr;
};
order_gate* the_order_gate = nullptr;
void hold_at_order_gate() {
  order_gate& g = *the_order_gate;
  std::unique_lock<std::mutex> lock(g.m);
  g.held = true;
  if (g.stop_on_arrival) g.stop_on_arrival->store(true);
  g.changed.notify_all();
  if (!g.changed.wait_for(lock, std::chrono::minutes(1), [&g] { return g.open; })) g.opened_by_itself = true;
}

// A large solve that ends while its elimination order is being found beside
// the assembly does not wait for the ordering (held here until the solve has
// returned): stopped during the assembly (the ordering thread asks for the
// stop as it starts), stopped while the direct path waits for the order
// (the clock read just before asks for it), and unstopped on the conjugate
// gradient, which needs no order. The ordering left behind ends by itself
// once let go, and the next solve gives the bits of a solve never stopped.
TEST(SteadySolve, ASolveEndingBeforeItsOrderLeavesTheOrderingRunning) {
  const problem<quadratic> p = grid_problem<quadratic>(60, [](unsigned c) { return c >= 50 && c < 70 ? 50.0 : 0.5; });
  ASSERT_GE(p.n, quadratic::steady_solver_t::ordered_beside_assembly);
  const std::vector<double> reference = p.solve(10000, below(1e-9), solve_method::direct);
  enum class stop_by { ordering, clock, none };
  struct end_case {
    const char* name;
    solve_method method;
    stop_by stop;
  };
  for (const end_case& c : {end_case{"stopped in the assembly, direct", solve_method::direct, stop_by::ordering},
                            end_case{"stopped in the assembly, automatic", solve_method::automatic, stop_by::ordering},
                            end_case{"stopped waiting for the order", solve_method::automatic, stop_by::clock},
                            end_case{"ended by the conjugate gradient", solve_method::automatic, stop_by::none}}) {
    SCOPED_TRACE(c.name);
    std::atomic<bool> stop{false};
    order_gate gate;
    if (c.stop == stop_by::ordering) gate.stop_on_arrival = &stop;
    the_order_gate = &gate;
    elimination_order_beside::set_hold_for_tests(&hold_at_order_gate);
    {
      const ci::StopScope scope(stop);
      solver_options options{c.method};
      if (c.stop == stop_by::clock) {
        options.direct_without_trial_seconds = 1e9;  // the direct path at once
        flag_set_by_clock = &stop;
        options.clock = &stopping_clock;
      }
      std::vector<double> t(p.n, 0.0);
      quadratic::steady_solver_t solver;
      if (c.stop == stop_by::none) {
        const cg_result r = solver.solve(p.n, p.domain, p.boundary, p.fixed, t, 10000, below(1e-9), options);
        EXPECT_EQ(r.method, solve_method::parallel_jacobi);
        EXPECT_EQ(r.status, cg_status::stopped) << r.message;
      } else {
        EXPECT_THROW(solver.solve(p.n, p.domain, p.boundary, p.fixed, t, 10000, below(1e-9), options), ci::WorkStopped);
      }
      flag_set_by_clock = nullptr;
    }
    elimination_order_beside::set_hold_for_tests(nullptr);
    {
      std::unique_lock<std::mutex> lock(gate.m);
      EXPECT_TRUE(gate.changed.wait_for(lock, std::chrono::minutes(1), [&gate] { return gate.held; }))
          << "the ordering starts";
      EXPECT_FALSE(gate.opened_by_itself) << "the solve ended only once the ordering was let go";
      gate.open = true;
      gate.changed.notify_all();
    }
    while (ci::work_left_running() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    the_order_gate = nullptr;
    EXPECT_EQ(p.solve(10000, below(1e-9), solve_method::direct), reference);
  }
}

TEST(UniformSteadyTemperature, OnlyWithoutLoads) {
  const auto mesh = testing::make_structured_mesh({0, 0.5, 1.0}, {0, 1}, false);
  std::vector<linear::domain_group_t> domain{
      testing::make_domain_group<linear>(mesh, [](unsigned) { return conductivity_t(1.0, 1.0); })};
  std::vector<linear::boundary_group_t> boundary{testing::make_flux_group<linear>(mesh, side::top, 0.0),
                                                 testing::make_air_group<linear>(mesh, side::left, 7.7, 20.0)};
  fixed_temperatures_t fixed;
  testing::add_fixed(mesh, side::right, 20.0, fixed);
  EXPECT_EQ(uniform_steady_temperature(domain, boundary, fixed), 20.0);
  EXPECT_EQ(uniform_steady_temperature(domain, std::vector<linear::boundary_group_t>{}, {}), 0.0);

  fixed_temperatures_t other = fixed;
  other[0].second = 19.0;
  EXPECT_FALSE(uniform_steady_temperature(domain, boundary, other));

  // A flux load with equal boundary temperatures still needs a solve, and the
  // field it gives is not uniform.
  boundary[0] = testing::make_flux_group<linear>(mesh, side::top, -50.0);
  EXPECT_FALSE(uniform_steady_temperature(domain, boundary, fixed));
  std::vector<double> t(mesh.size(), 0.0);
  linear::steady_solver_t().solve(mesh.size(), domain, boundary, fixed, t, 1000, below(1e-10));
  EXPECT_GT(*std::max_element(t.begin(), t.end()), 20.5);
}

}  // namespace
}  // namespace sim::fem::solver
