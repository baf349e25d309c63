// Guards the conjugate-gradient contract: the stop callable sees the true
// residual every iteration (the parallel loop told the tolerance: near it), failures are printed and returned (never taken
// for success), the last iterate is kept, and progress and cancel behave.
#include "engine/fem/solver/cg_solve.h"

#include <gtest/gtest.h>

#include "engine/core/testing/captured_log.h"

#include <boost/function.hpp>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/fem/step_simulator_stop_function.h"

namespace sim::fem::solver {
namespace {

// Symmetric tridiagonal system in one-based upper CSR; a conductivity jump in
// the middle makes plain Jacobi CG take a good number of iterations.
struct tridiagonal {
  int n;
  std::vector<double> values;
  std::vector<int> row_start, columns;
  std::vector<double> b;
  std::vector<double> dense;  // n x n, for independent residuals

  bool parallel = false;  // solve with cg_solve_parallel_jacobi

  explicit tridiagonal(int size, double contrast = 1.0, double shift = 0.0, bool dense_copy = true)
      : n(size), b(size, 1.0), dense(dense_copy ? size * size : 0, 0.0) {
    row_start.push_back(1);
    for (int i = 0; i < n; ++i) {
      const double kl = i < n / 2 ? 1.0 : contrast;
      const double kr = i + 1 < n / 2 ? 1.0 : contrast;
      const double diag = kl + kr + shift;
      values.push_back(diag);
      columns.push_back(i + 1);
      if (dense_copy) dense[i * n + i] = diag;
      if (i + 1 < n) {
        values.push_back(-kr);
        columns.push_back(i + 2);
        if (dense_copy) dense[i * n + i + 1] = dense[(i + 1) * n + i] = -kr;
      }
      row_start.push_back(static_cast<int>(values.size()) + 1);
    }
  }
  double residual(const double* x) const {
    if (dense.empty()) {  // from the CSR arrays
      std::vector<double> y(n);
      linalg::symv_upper({n, values.data(), row_start.data(), columns.data()}, x, y.data());
      double s = 0.0;
      for (int i = 0; i < n; ++i) s += (y[i] - b[i]) * (y[i] - b[i]);
      return std::sqrt(s);
    }
    double s = 0.0;
    for (int i = 0; i < n; ++i) {
      double r = -b[i];
      for (int j = 0; j < n; ++j) r += dense[i * n + j] * x[j];
      s += r * r;
    }
    return std::sqrt(s);
  }
  cg_result solve(double* x, int max_iterations, stop_function_t stop,
                  const linalg::preconditioner* pre = nullptr, double expected_tolerance = 0.0) const {
    if (parallel && !pre) {
      return cg_solve_parallel_jacobi(n, values.data(), row_start.data(), columns.data(), b.data(), x,
                                      max_iterations, std::move(stop), true, expected_tolerance);
    }
    return cg_solve(n, values.data(), row_start.data(), columns.data(), b.data(), x, max_iterations,
                    std::move(stop), pre);
  }
};

class CgSolve : public ::testing::TestWithParam<bool> {};

TEST_P(CgSolve, StopSeesTrueResidualAndStopsOnlyBelowTolerance) {
  tridiagonal sys(60, 50.0);
  sys.parallel = GetParam();
  std::vector<double> x(sys.n, 7.0);  // content on entry is ignored
  std::vector<double> seen;
  const double tol = 1e-8;
  ::testing::internal::CaptureStdout();
  const cg_result r = sys.solve(x.data(), 1000, [&](double rho) {
    EXPECT_NEAR(rho, sys.residual(x.data()), 1e-9 * (1.0 + rho));
    seen.push_back(rho);
    return rho < tol;
  });
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(r.status, cg_status::stopped);
  ASSERT_GT(seen.size(), 5u);
  EXPECT_EQ(r.iterations, static_cast<int>(seen.size()));
  for (std::size_t i = 0; i + 1 < seen.size(); ++i) EXPECT_GE(seen[i], tol);
  EXPECT_LT(seen.back(), tol);
  EXPECT_LT(sys.residual(x.data()), tol);
}

TEST_P(CgSolve, IterationLimitPrintsFailureAndKeepsLastIterate) {
  tridiagonal sys(60, 50.0);
  sys.parallel = GetParam();
  std::vector<double> x(sys.n), last;
  ci::testing::capture_log();
  const cg_result r = sys.solve(x.data(), 4, [&](double) {
    last = x;
    return false;
  });
  EXPECT_EQ(ci::testing::captured_log(), "Cg failed-1\n");
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.code, -1);
  EXPECT_EQ(r.iterations, 4);
  EXPECT_EQ(x, last);
}

TEST_P(CgSolve, FailuresBeforeAndDuringIterationAreReported) {
  struct fault_case {
    const char* name;
    double first_value;  // replaces the first diagonal entry
    double scale;        // then scales every entry
    int max_iterations;
    const char* printed;
    int code;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const fault_case& c : {fault_case{"no iterations allowed", 2.0, 1.0, 0, "Cg failed-1100\n", -1100},
                              fault_case{"not a number", nan, 1.0, 100, "Cg failed-10\n", -10},
                              fault_case{"negative definite", 2.0, -1.0, 100, "Cg failed-2\n", -2}}) {
    SCOPED_TRACE(c.name);
    tridiagonal sys(10);
    sys.parallel = GetParam();
    sys.values[0] = c.first_value;
    for (double& v : sys.values) v *= c.scale;
    std::vector<double> x(sys.n, 3.0);
    int calls = 0;
    ci::testing::capture_log();
    // A stop callable that would accept anything must not turn a failure into success.
    const cg_result r = sys.solve(x.data(), c.max_iterations, [&](double rho) {
      ++calls;
      EXPECT_TRUE(std::isfinite(rho));
      return rho < 1e300;
    });
    EXPECT_EQ(ci::testing::captured_log(), c.printed);
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.code, c.code);
    if (c.max_iterations == 0) {
      EXPECT_EQ(x, std::vector<double>(sys.n, 0.0));
    }
    if (c.code == -10) {
      EXPECT_EQ(calls, 0);
    }
  }
}

TEST_P(CgSolve, EmptyStopCallableRunsToTheIterationsOwnEnd) {
  tridiagonal sys(30, 5.0);
  sys.parallel = GetParam();
  std::vector<double> x(sys.n);
  ci::testing::capture_log();
  const cg_result r = sys.solve(x.data(), 500, stop_function_t());
  const std::string out = ci::testing::captured_log();
  EXPECT_NE(r.status, cg_status::stopped);
  if (r.failed()) {
    EXPECT_EQ(out, "Cg failed-1\n");
  } else {
    EXPECT_EQ(out, "");
  }
  EXPECT_LT(sys.residual(x.data()), 1e-8);
}

INSTANTIATE_TEST_SUITE_P(ReferenceAndParallel, CgSolve, ::testing::Bool());

// The parallel loop is the reference iteration: same iterates up to rounding,
// over many row chunks as well.
TEST(CgSolveParallel, FollowsTheReferenceIterates) {
  tridiagonal reference(9000, 3.0, 0.2, false);  // above the size where threads start
  tridiagonal parallel = reference;
  parallel.parallel = true;
  std::vector<double> xr(reference.n), xp(parallel.n), rho_r, rho_p;
  const cg_result a = reference.solve(xr.data(), 1000, [&](double rho) {
    rho_r.push_back(rho);
    return rho < 1e-9;
  });
  const cg_result b = parallel.solve(xp.data(), 1000, [&](double rho) {
    EXPECT_NEAR(rho, parallel.residual(xp.data()), 1e-12 * (1.0 + rho));
    rho_p.push_back(rho);
    return rho < 1e-9;
  });
  EXPECT_EQ(a.status, cg_status::stopped);
  EXPECT_EQ(b.status, cg_status::stopped);
  ASSERT_EQ(rho_r.size(), rho_p.size());
  for (std::size_t i = 0; i < rho_r.size(); ++i) EXPECT_NEAR(rho_r[i], rho_p[i], 1e-9 * (1.0 + rho_r[i]));
  for (int i = 0; i < reference.n; ++i) EXPECT_NEAR(xr[i], xp[i], 1e-9);
}

// Told the tolerance its stop callable takes, the parallel loop hands it the
// updated residual while far above that and the true one near it: the same
// iterates and stop as without the hint, the accepted residual a true one.
// A hint above the callable's own tolerance, or far below it, changes
// neither the iterates nor the answer.
TEST(CgSolveParallel, ExpectedToleranceKeepsIteratesAndEndsOnTheTrueResidual) {
  tridiagonal sys(60, 50.0);
  sys.parallel = true;
  const double tol = 1e-8;
  struct run {
    std::vector<double> x, seen;
    cg_result result;
  };
  auto solve = [&](double hint) {
    run r;
    r.x.assign(sys.n, 0.0);
    r.result = sys.solve(r.x.data(), 1000, [&](double rho) {
      r.seen.push_back(rho);
      return rho < tol;
    }, nullptr, hint);
    return r;
  };
  const run plain = solve(0.0);
  ASSERT_EQ(plain.result.status, cg_status::stopped);
  for (double hint : {tol, 1e-2, 1e-14}) {
    SCOPED_TRACE(hint);
    const run hinted = solve(hint);
    EXPECT_EQ(hinted.result.status, cg_status::stopped);
    EXPECT_EQ(hinted.result.iterations, plain.result.iterations);
    ASSERT_EQ(hinted.seen.size(), plain.seen.size());
    for (std::size_t i = 0; i < plain.seen.size(); ++i) {
      EXPECT_NEAR(hinted.seen[i], plain.seen[i], 1e-9 * (1.0 + plain.seen[i]));
    }
    for (int i = 0; i < sys.n; ++i) EXPECT_NEAR(hinted.x[i], plain.x[i], 1e-12);
    EXPECT_LT(sys.residual(hinted.x.data()), tol);
    if (hint >= tol) {
      // Measured, not updated: the true residual of the answer.
      EXPECT_NEAR(hinted.result.residual, sys.residual(hinted.x.data()), 1e-12 * tol);
    }
  }
}

// Started from a given x, the parallel loop follows the same stop rule: from
// zeros it is the cold solve, from near the answer it needs fewer
// iterations for the same answer, and a start that is not a number fails
// before any iteration.
TEST(CgSolveParallel, StartsFromTheGivenIterate) {
  tridiagonal sys(400, 3.0, 0.2);
  const double tol = 1e-8;
  auto solve = [&](std::vector<double>& x, bool given) {
    return cg_solve_parallel_jacobi(sys.n, sys.values.data(), sys.row_start.data(), sys.columns.data(),
                                    sys.b.data(), x.data(), 1000, [&](double rho) { return rho < tol; }, true,
                                    tol, given);
  };
  std::vector<double> cold(sys.n, 5.0);
  const cg_result c = solve(cold, false);
  ASSERT_EQ(c.status, cg_status::stopped);

  std::vector<double> zeros(sys.n, 0.0);
  EXPECT_EQ(solve(zeros, true).iterations, c.iterations);
  for (int i = 0; i < sys.n; ++i) EXPECT_NEAR(zeros[i], cold[i], 1e-12);

  std::vector<double> near = cold;
  for (int i = 0; i < sys.n; ++i) near[i] *= 1.0 + 1e-4 * std::sin(i);
  const cg_result w = solve(near, true);
  EXPECT_EQ(w.status, cg_status::stopped);
  EXPECT_LT(w.iterations, c.iterations);
  EXPECT_LT(sys.residual(near.data()), tol);

  std::vector<double> broken(sys.n, 0.0);
  broken[3] = std::numeric_limits<double>::quiet_NaN();
  ci::testing::capture_log();
  const cg_result f = solve(broken, true);
  EXPECT_EQ(ci::testing::captured_log(), "Cg failed-10\n");
  EXPECT_EQ(f.code, -10);
  EXPECT_EQ(f.iterations, 0);
}

TEST(CgSolve, FactorPreconditionerReachesTheAnswerInOneOrTwoIterations) {
  const tridiagonal sys(200, 8000.0);
  linalg::sparse_cholesky factor;
  ASSERT_TRUE(factor.factorize({sys.n, sys.values.data(), sys.row_start.data(), sys.columns.data()}));
  std::vector<double> x(sys.n);
  std::vector<double> seen;
  const cg_result r = sys.solve(
      x.data(), 100,
      [&](double rho) {
        EXPECT_NEAR(rho, sys.residual(x.data()), 1e-9);
        seen.push_back(rho);
        return rho < 1e-9;
      },
      &factor);
  EXPECT_EQ(r.status, cg_status::stopped);
  EXPECT_LE(r.iterations, 2);
  EXPECT_LT(sys.residual(x.data()), 1e-9);
}

// A residual asked below what rounding allows must not spend the iteration
// limit on factor solves: the direct path stops after a few iterations that
// gain nothing, as a normal end with x as exact as doubles allow, and nothing
// is printed. A refusal far above that floor stays a failure.
TEST(CgSolve, DirectPathEndsAtTheRoundingFloor) {
  tridiagonal sys(3000, 8000.0, 0.0, false);
  for (double& v : sys.b) v = 1e6;
  linalg::sparse_cholesky factor;
  std::vector<double> x(sys.n);
  int calls = 0;
  ::testing::internal::CaptureStdout();
  const cg_result r = direct_solve(sys.n, sys.values.data(), sys.row_start.data(), sys.columns.data(), sys.b.data(),
                                   x.data(), 10000, [&](double) { return ++calls < 0; }, factor, true);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(r.status, cg_status::finished) << r.message;
  EXPECT_EQ(r.method, solve_method::direct);
  EXPECT_LE(r.iterations, 6);
  EXPECT_EQ(calls, r.iterations + 2);  // and the two polls around the factorisation
  const double floor = linalg::residual_floor({sys.n, sys.values.data(), sys.row_start.data(), sys.columns.data()},
                                              x.data(), sys.b.data());
  EXPECT_GT(floor, 0.0);
  EXPECT_LE(sys.residual(x.data()), 32.0 * floor);

  // A kept factor of other values leaves a residual far above the floor.
  tridiagonal shifted(3000, 8000.0, 50.0, false);
  for (double& v : shifted.b) v = 1e6;
  const cg_result f = direct_solve(shifted.n, shifted.values.data(), shifted.row_start.data(),
                                   shifted.columns.data(), shifted.b.data(), x.data(), 3,
                                   [](double rho) { return rho < 1e-12; }, factor, false);
  EXPECT_TRUE(f.failed());
}

// The step simulator's stop test: progress and cancel.
struct fake_simulator {
  boost::function<bool(int)> progress;
  boost::function<bool(int)> GetProgressFunction() const { return progress; }
};
using stop_test = ci::heat_conduction_2d::StepSimulatorStopFunction<int, fake_simulator>;

TEST(StepSimulatorStopFunction, PercentGrowsFromZeroTowardTheTolerance) {
  std::vector<int> reported;
  fake_simulator sim{[&](int p) {
    reported.push_back(p);
    return true;
  }};
  stop_test stop(1.0, &sim);
  // D = 10 - 1 = 9 after the first call.
  EXPECT_FALSE(stop(10.0));
  EXPECT_FALSE(stop(5.5));
  EXPECT_FALSE(stop(20.0));  // a new maximum: D = 19
  EXPECT_FALSE(stop(1.0));   // equal to the tolerance: not below it
  EXPECT_TRUE(stop(0.5));
  EXPECT_EQ(reported, (std::vector<int>{0, 38, 0, 94, 97}));
}

TEST(StepSimulatorStopFunction, EdgeResidualsClampAndEmptyCallbackThrows) {
  std::vector<int> reported;
  fake_simulator sim{[&](int p) {
    reported.push_back(p);
    return true;
  }};
  stop_test first_below(1.0, &sim);
  EXPECT_TRUE(first_below(0.5));  // D < 0: reports 0 and stops at once
  stop_test nan_case(1.0, &sim);
  EXPECT_FALSE(nan_case(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_EQ(reported, (std::vector<int>{0, 0}));
  EXPECT_EQ(ci::heat_conduction_2d::residual_progress_percent(-5.0, 10.0, 1.0), 100);

  fake_simulator empty;
  stop_test throwing(1.0, &empty);
  EXPECT_THROW(throwing(2.0), boost::bad_function_call);
}

TEST(StepSimulatorStopFunction, DrivesTheSolveAndCancelEndsItQuietly) {
  tridiagonal sys(60, 50.0);
  std::vector<int> reported;
  fake_simulator sim{[&](int p) {
    reported.push_back(p);
    return true;
  }};
  std::vector<double> x(sys.n);
  cg_result r = sys.solve(x.data(), 1000, stop_test(1e-6, &sim));
  EXPECT_EQ(r.status, cg_status::stopped);
  ASSERT_FALSE(reported.empty());
  EXPECT_EQ(reported.front(), 0);
  for (int p : reported) {
    EXPECT_GE(p, 0);
    EXPECT_LE(p, 100);
  }
  EXPECT_GE(reported.back(), 90);
  EXPECT_LT(sys.residual(x.data()), 1e-6);

  int calls = 0;
  fake_simulator cancelling{[&](int) { return ++calls < 3; }};
  ::testing::internal::CaptureStdout();
  r = sys.solve(x.data(), 1000, stop_test(1e-12, &cancelling));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(r.status, cg_status::stopped);
  EXPECT_EQ(r.iterations, 3);
  EXPECT_GT(sys.residual(x.data()), 1e-12);
}

}  // namespace
}  // namespace sim::fem::solver
