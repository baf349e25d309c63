// Guards the steady solve: the one-based upper CSR it hands to the conjugate
// gradient, the fixed-node condensation K_ff T_f = -(F_f + K_fd T_d), analytic
// answers (layered wall, linear patch), nodes no element touches, and the
// uniform-field shortcut that must not skip a solve when loads exist.
#include "engine/fem/solver/steady_symmetric.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <random>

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
  EXPECT_DOUBLE_EQ(entry(0, 0), 1.0 + 0.5);  // conduction (0.5 + 0.5) + air L h / 4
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
