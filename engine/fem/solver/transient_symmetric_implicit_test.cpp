// Guards the theta-method stepping: the shared K/M pattern, the right-hand
// side built from the previous load, fixed nodes overwritten after each
// step, the clock, the factor kept between steps, and a 1-D slab against its
// series solution.
#include "engine/fem/solver/transient_symmetric_implicit.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <numbers>

#include "engine/fem/step_simulator_solver.h"
#include "engine/fem/testing/structured_mesh.h"

namespace sim::fem::solver {
namespace {

using linear = ci::heat_conduction_2d::LinearStepSimulatorSolver<double>;
using quadratic = ci::heat_conduction_2d::QuadraticStepSimulatorSolver<double>;
using sim::fem::testing::side;

stop_function_t residual_below(double tol) {
  return [tol](double rho) { return rho < tol; };
}

template <class Kind>
struct setup {
  testing::structured_mesh mesh;
  std::vector<typename Kind::domain_group_t> domain;
  std::vector<typename Kind::boundary_group_t> boundary;
  fixed_temperatures_t fixed;

  explicit setup(double t_air) {
    mesh = testing::make_structured_mesh({0, 0.05, 0.12, 0.2}, {0, 0.1, 0.25}, Kind::domain_element1_t::node_count == 6);
    domain.push_back(testing::make_domain_group<Kind>(
        mesh, [](unsigned c) { return c == 1 ? conductivity_t(0.2, 0.3) : conductivity_t(1.4, 1.4); }, 1.5e6));
    boundary = make_boundary(t_air);
    testing::add_fixed(mesh, side::right, 5.0, fixed);
  }
  std::vector<typename Kind::boundary_group_t> make_boundary(double t_air) const {
    return {testing::make_flux_group<Kind>(mesh, side::top, 12.0),
            testing::make_air_group<Kind>(mesh, side::left, 1.0 / 0.13, t_air)};
  }
};

// Full matrix from one-based upper CSR.
Eigen::MatrixXd full(std::size_t n, const double* v, const int* rs, const int* cols) {
  Eigen::MatrixXd m = Eigen::MatrixXd::Zero(n, n);
  for (std::size_t i = 0; i < n; ++i)
    for (int p = rs[i] - 1; p < rs[i + 1] - 1; ++p) m(i, cols[p] - 1) = m(cols[p] - 1, i) = v[p];
  return m;
}

template <class Kind>
void check_theta_steps() {
  setup<Kind> s(20.0);
  const std::size_t n = s.mesh.size();
  typename Kind::transient_solver_t solver(n, s.domain, s.boundary, 0.0, {solve_method::jacobi});
  ASSERT_EQ(solver.size(), n);

  // The shared pattern: one-based, upper with the diagonal first, ascending.
  const int* rs = solver.row_start();
  const int* cols = solver.columns();
  EXPECT_EQ(rs[0], 1);
  EXPECT_EQ(static_cast<std::size_t>(rs[n] - 1), solver.nonzeros());
  for (std::size_t i = 0; i < n; ++i) {
    EXPECT_EQ(cols[rs[i] - 1], static_cast<int>(i) + 1);
    for (int p = rs[i]; p < rs[i + 1] - 1; ++p) EXPECT_LT(cols[p - 1], cols[p]);
  }
  const Eigen::MatrixXd k = full(n, solver.k_values(), rs, cols);
  const Eigen::MatrixXd m = full(n, solver.m_values(), rs, cols);
  Eigen::VectorXd f_old = Eigen::Map<const Eigen::VectorXd>(solver.load(), n);

  std::vector<double> t_old(n);
  for (std::size_t i = 0; i < n; ++i) t_old[i] = 10.0 + std::sin(3.0 * i);
  const auto new_boundary = s.make_boundary(-3.0);  // the air changes: F_new differs from F_old
  double dt = 600.0;
  for (double theta : {1.0, 2.0 / 3.0}) {
    // Reference: (M + theta dt K) T = (M - (1 - theta) dt K) T_old - dt ((1 - theta) F_old + theta F_new).
    std::vector<double> load(n, 0.0);
    const assembly::load_assembler la{0.0, load.data(), n};
    for (const auto& g : new_boundary) la(g);
    const Eigen::VectorXd f_new = Eigen::Map<Eigen::VectorXd>(load.data(), n);
    const Eigen::VectorXd told = Eigen::Map<Eigen::VectorXd>(t_old.data(), n);
    const Eigen::VectorXd rhs = (m - (1 - theta) * dt * k) * told - dt * ((1 - theta) * f_old + theta * f_new);
    Eigen::VectorXd ref = (m + theta * dt * k).ldlt().solve(rhs);
    for (const auto& [node, v] : s.fixed) ref[node] = v;

    std::vector<double> t_new;
    const double before = solver.time();
    const cg_result r = solver.step(dt, s.domain, new_boundary, t_old, s.fixed, t_new, theta, 10000, residual_below(1e-9));
    EXPECT_EQ(r.status, cg_status::stopped);
    EXPECT_DOUBLE_EQ(solver.time(), before + dt);
    ASSERT_EQ(t_new.size(), n);
    for (std::size_t i = 0; i < n; ++i) EXPECT_NEAR(t_new[i], ref[i], 1e-8) << "theta " << theta << " node " << i;
    for (const auto& [node, v] : s.fixed) EXPECT_EQ(t_new[node], v);
    f_old = f_new;
    t_old = t_new;
    dt = 250.0;
  }
}

TEST(TransientStep, ThetaSchemeMatchesDenseLinear) { check_theta_steps<linear>(); }
TEST(TransientStep, ThetaSchemeMatchesDenseQuadratic) { check_theta_steps<quadratic>(); }

TEST(TransientStep, ClockFactorReuseAndBadInput) {
  setup<linear> s(20.0);
  const std::size_t n = s.mesh.size();
  linear::transient_solver_t jacobi(n, s.domain, s.boundary, 0.0, {solve_method::jacobi});
  linear::transient_solver_t factor(n, s.domain, s.boundary, 0.0, {solve_method::direct});
  linear::transient_solver_t once(n, s.domain, s.boundary, 0.0, {solve_method::direct});
  linear::transient_solver_t parallel(n, s.domain, s.boundary, 0.0, {solve_method::parallel_jacobi});
  std::vector<double> a(n, 0.0), b(n, 0.0), c(n, 0.0), d(n, 0.0);
  // A factor is made for each new dt and kept for the sizes met lately.
  const int factorisations[] = {1, 0, 1, 0};
  int step = 0;
  for (double dt : {100.0, 100.0, 300.0, 100.0}) {
    jacobi.step(dt, s.domain, s.boundary, a, s.fixed, a, 2.0 / 3.0, 10000, residual_below(1e-10));
    const cg_result r = factor.step(dt, s.domain, s.boundary, b, s.fixed, b, 2.0 / 3.0, 10000, residual_below(1e-10));
    EXPECT_LE(r.iterations, 2);
    EXPECT_EQ(r.method, solve_method::direct);
    EXPECT_EQ(r.factorisations, factorisations[step++]);
    parallel.step(dt, s.domain, s.boundary, d, s.fixed, d, 2.0 / 3.0, 10000, residual_below(1e-10));
    for (std::size_t i = 0; i < n; ++i) EXPECT_NEAR(a[i], b[i], 1e-8);
    for (std::size_t i = 0; i < n; ++i) EXPECT_NEAR(a[i], d[i], 1e-8);
  }
  once.step(600.0, s.domain, s.boundary, c, s.fixed, c, 2.0 / 3.0, 10000, residual_below(1e-10));
  EXPECT_DOUBLE_EQ(factor.time(), once.time());
  EXPECT_GT(std::fabs(c[0] - b[0]), 1e-6);

  std::vector<double> short_old(n - 1, 0.0), out;
  EXPECT_THROW(jacobi.step(1.0, s.domain, s.boundary, short_old, s.fixed, out, 1.0, 10, residual_below(1.0)),
               std::invalid_argument);
  const fixed_temperatures_t beyond{{static_cast<std::uint32_t>(n), 1.0}};
  EXPECT_THROW(jacobi.step(1.0, s.domain, s.boundary, a, beyond, out, 1.0, 10, residual_below(1.0)), std::invalid_argument);
  EXPECT_DOUBLE_EQ(jacobi.time(), 600.0);
}

// A factor that would not fit the memory limit: automatic steps go to the
// conjugate gradient (and stay there), a forced direct step fails with the
// reason, never a crash.
TEST(TransientStep, FactorThatDoesNotFitLeavesTheStepsToTheConjugateGradient) {
  setup<linear> s(20.0);
  const std::size_t n = s.mesh.size();
  solver_options automatic, direct(solve_method::direct);
  automatic.factor.memory_limit = direct.factor.memory_limit = 100;
  linear::transient_solver_t a(n, s.domain, s.boundary, 0.0, automatic);
  linear::transient_solver_t d(n, s.domain, s.boundary, 0.0, direct);
  std::vector<double> ta(n, 0.0), td(n, 0.0);
  for (int step = 0; step < 2; ++step) {
    const cg_result r = a.step(60.0, s.domain, s.boundary, ta, s.fixed, ta, 2.0 / 3.0, 10000, residual_below(1e-10));
    EXPECT_FALSE(r.failed()) << r.message;
    EXPECT_EQ(r.method, solve_method::parallel_jacobi);
    const cg_result f = d.step(60.0, s.domain, s.boundary, td, s.fixed, td, 2.0 / 3.0, 10000, residual_below(1e-10));
    EXPECT_TRUE(f.failed());
    EXPECT_EQ(f.code, solve_code::out_of_memory);
    EXPECT_NE(f.message.find("MB"), std::string::npos) << f.message;
    for (const auto& [node, v] : s.fixed) EXPECT_EQ(td[node], v);
  }
}

TEST(TransientStep, NodeNoElementTouchesKeepsItsValue) {
  setup<linear> s(20.0);
  const std::size_t n = s.mesh.size() + 1;
  for (solve_method method : {solve_method::jacobi, solve_method::parallel_jacobi, solve_method::direct}) {
    linear::transient_solver_t solver(n, s.domain, s.boundary, 0.0, {method});
    std::vector<double> t(n, 0.0);
    t[n - 1] = -7.5;
    ::testing::internal::CaptureStdout();
    for (int step = 0; step < 3; ++step) {
      EXPECT_FALSE(solver.step(60.0, s.domain, s.boundary, t, s.fixed, t, 2.0 / 3.0, 10000, residual_below(1e-9)).failed());
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(t[n - 1], -7.5);
  }
}

// A step divided into sub-steps ends each on its own load and fixed
// temperatures: advance with three sub-steps gives what three steps of a
// third give, each step's load assembled from that sub-step's air and its
// fixed temperatures; the held load and the clock move only when the step
// is accepted, so that the same step can be tried again with other
// sub-steps. A list of fixed temperatures beyond the nodes is refused before
// anything is solved.
template <class Kind>
void check_sub_steps() {
  setup<Kind> s(20.0);
  const std::size_t n = s.mesh.size();
  typename Kind::transient_solver_t advanced(n, s.domain, s.boundary, 0.0), stepped(n, s.domain, s.boundary, 0.0);
  const double airs[3] = {12.0, 4.0, -3.0}, fixed_values[3] = {6.0, 7.0, 8.0};
  std::vector<std::vector<double>> loads;
  std::vector<fixed_temperatures_t> fixed(3);
  for (int k = 0; k < 3; ++k) {
    loads.push_back(advanced.assemble_load(0.0, s.domain, s.make_boundary(airs[k])));
    testing::add_fixed(s.mesh, side::right, fixed_values[k], fixed[k]);
  }
  std::vector<double> t_old(n);
  for (std::size_t i = 0; i < n; ++i) t_old[i] = 10.0 + std::sin(3.0 * i);
  const std::vector<double> held(advanced.load(), advanced.load() + n);
  auto end_of = [&](int k, int count) {
    EXPECT_EQ(count, 3);
    return typename Kind::transient_solver_t::sub_step_end{&loads[k - 1], &fixed[k - 1]};
  };
  int solves = 0;
  auto count = [&](const cg_result& r) {
    ++solves;
    return !r.failed();
  };
  std::vector<double> a, again;
  ASSERT_TRUE(advanced.advance(900.0, 3, end_of, t_old, a, 2.0 / 3.0, 10000, [] { return residual_below(1e-10); }, count));
  EXPECT_EQ(solves, 3);
  EXPECT_EQ(advanced.time(), 0.0);
  EXPECT_EQ(std::vector<double>(advanced.load(), advanced.load() + n), held);
  ASSERT_TRUE(advanced.advance(900.0, 3, end_of, t_old, again, 2.0 / 3.0, 10000, [] { return residual_below(1e-10); }, count));
  EXPECT_EQ(again, a) << "tried again from the same start";
  advanced.accept(900.0, loads[2]);
  EXPECT_DOUBLE_EQ(advanced.time(), 900.0);
  EXPECT_EQ(std::vector<double>(advanced.load(), advanced.load() + n), loads[2]);

  std::vector<double> b = t_old;
  for (int k = 0; k < 3; ++k)
    stepped.step(300.0, s.domain, s.make_boundary(airs[k]), b, fixed[k], b, 2.0 / 3.0, 10000, residual_below(1e-10));
  for (std::size_t i = 0; i < n; ++i) EXPECT_NEAR(a[i], b[i], 1e-8) << i;
  for (const auto& [node, v] : fixed[2]) EXPECT_EQ(a[node], v);

  const fixed_temperatures_t beyond{{static_cast<std::uint32_t>(n), 1.0}};
  solves = 0;
  EXPECT_THROW(advanced.advance(
                   900.0, 2, [&](int, int) { return typename Kind::transient_solver_t::sub_step_end{&loads[0], &beyond}; },
                   t_old, a, 2.0 / 3.0, 10, [] { return residual_below(1.0); }, count),
               std::invalid_argument);
  EXPECT_EQ(solves, 0);
}

TEST(TransientStep, SubStepsEndOnTheirOwnConditionsLinear) { check_sub_steps<linear>(); }
TEST(TransientStep, SubStepsEndOnTheirOwnConditionsQuadratic) { check_sub_steps<quadratic>(); }

// Steps divided into sub-steps of two sizes, and a third, factorise each
// size once while three are kept: the sizes alternate without a new factor;
// a fourth size pushes out the one least lately used.
TEST(TransientStep, FactorsOfTheLastSizesAreKept) {
  setup<linear> s(20.0);
  const std::size_t n = s.mesh.size();
  linear::transient_solver_t solver(n, s.domain, s.boundary, 0.0, {solve_method::direct});
  std::vector<double> t(n, 0.0);
  const std::vector<double> load = solver.assemble_load(0.0, s.domain, s.boundary);
  int factorisations = 0;
  auto tally = [&](const cg_result& r) {
    factorisations += r.factorisations;
    return true;
  };
  auto end_of = [&](int, int) { return linear::transient_solver_t::sub_step_end{&load, &s.fixed}; };
  const int counts[] = {2, 4, 2, 4, 8, 2, 4, 16, 2, 8};
  const int made[] = {1, 1, 0, 0, 1, 0, 0, 1, 0, 1};  // 16 pushes out the least lately used (8)
  for (std::size_t i = 0; i < std::size(counts); ++i) {
    factorisations = 0;
    ASSERT_TRUE(solver.advance(3600.0, counts[i], end_of, t, t, 2.0 / 3.0, 10000, [] { return residual_below(1e-10); },
                               tally));
    EXPECT_EQ(factorisations, made[i]) << "count " << counts[i] << " at " << i;
  }
}

// The kept factors stay within the memory limit together: with room for
// one factor and a half, a step in two sizes keeps one factor at a time
// (each size factorised anew when it comes back) and gives the temperatures
// of a solver without the limit.
TEST(TransientStep, KeptFactorsStayWithinTheMemoryLimitTogether) {
  setup<linear> s(20.0);
  const std::size_t n = s.mesh.size();
  linear::transient_solver_t free_solver(n, s.domain, s.boundary, 0.0, {solve_method::direct});
  const std::vector<double> held = free_solver.assemble_load(0.0, s.domain, s.boundary);
  auto end_of = [&](int, int) { return linear::transient_solver_t::sub_step_end{&held, &s.fixed}; };
  auto stop = [] { return residual_below(1e-12); };
  int factorisations = 0;
  auto tally = [&](const cg_result& r) {
    factorisations += r.factorisations;
    return true;
  };
  std::vector<double> t_free(n, 0.0), t_bound(n, 0.0);
  ASSERT_TRUE(free_solver.advance(3600.0, 2, end_of, t_free, t_free, 2.0 / 3.0, 10000, stop, tally));
  const std::size_t one = free_solver.kept_factor_bytes();
  ASSERT_GT(one, 0u);
  solver_options bounded{solve_method::direct};
  bounded.factor.memory_limit = one + one / 2;
  linear::transient_solver_t solver(n, s.domain, s.boundary, 0.0, bounded);
  ASSERT_TRUE(solver.advance(3600.0, 2, end_of, t_bound, t_bound, 2.0 / 3.0, 10000, stop, tally));
  for (int count : {4, 2, 4}) {
    SCOPED_TRACE(count);
    factorisations = 0;
    ASSERT_TRUE(free_solver.advance(3600.0, count, end_of, t_free, t_free, 2.0 / 3.0, 10000, stop, tally));
    factorisations = 0;
    ASSERT_TRUE(solver.advance(3600.0, count, end_of, t_bound, t_bound, 2.0 / 3.0, 10000, stop, tally));
    EXPECT_EQ(factorisations, 1) << "the other size's factor went";
    EXPECT_EQ(solver.kept_factors(), 1);
    EXPECT_LE(solver.kept_factor_bytes(), bounded.factor.memory_limit);
    for (std::size_t i = 0; i < n; ++i) EXPECT_NEAR(t_bound[i], t_free[i], 1e-9) << i;
  }
  EXPECT_EQ(free_solver.kept_factors(), 2);
}

// Slab 0 <= x <= L, initially 0, face x = 0 held at 1 from t = 0, face x = L
// adiabatic: T = 1 - sum 4/((2k+1) pi) sin((2k+1) pi x / 2L) exp(-((2k+1) pi / 2L)^2 a t).
// The face is held through air with a huge coefficient (implicit in every
// step), since fixed nodes are only overwritten after each solve and so lag
// by a step near the face.
template <class Kind>
void check_slab(int cells, double tolerance) {
  const double len = 0.1, lambda = 1.0, rho_c = 1.0e6, diffusivity = lambda / rho_c;
  const auto mesh = testing::make_structured_mesh(testing::uniform_lines(0.0, len, cells), {0.0, 0.005},
                                                  Kind::domain_element1_t::node_count == 6);
  std::vector<typename Kind::domain_group_t> domain{
      testing::make_domain_group<Kind>(mesh, [&](unsigned) { return conductivity_t(lambda, lambda); }, rho_c)};
  std::vector<typename Kind::boundary_group_t> boundary{testing::make_air_group<Kind>(mesh, side::left, 1e7, 1.0)};
  const fixed_temperatures_t fixed;
  const std::size_t n = mesh.size();
  typename Kind::transient_solver_t solver(n, domain, boundary, 0.0);
  std::vector<double> t(n, 0.0);
  const double t_end = 0.2 * len * len / diffusivity;  // Fourier number 0.2
  const int steps = 400;
  for (int i = 0; i < steps; ++i) {
    ASSERT_FALSE(solver.step(t_end / steps, domain, boundary, t, fixed, t, 2.0 / 3.0, 10000, residual_below(1e-6)).failed());
  }
  EXPECT_NEAR(solver.time(), t_end, 1e-9);

  auto series = [&](double x) {
    double sum = 0.0;
    for (int k = 0; k < 200; ++k) {
      const double w = (2 * k + 1) * std::numbers::pi / (2 * len);
      sum += 4.0 / ((2 * k + 1) * std::numbers::pi) * std::sin(w * x) * std::exp(-w * w * diffusivity * t_end);
    }
    return 1.0 - sum;
  };
  double worst = 0.0;
  for (std::size_t i = 0; i < n; ++i) worst = std::max(worst, std::fabs(t[i] - series(mesh.positions[i][0])));
  EXPECT_LT(worst, tolerance);
}

TEST(TransientStep, SlabFollowsTheSeriesSolutionLinear) { check_slab<linear>(20, 2e-3); }
TEST(TransientStep, SlabFollowsTheSeriesSolutionQuadratic) { check_slab<quadratic>(10, 5e-4); }

}  // namespace
}  // namespace sim::fem::solver
