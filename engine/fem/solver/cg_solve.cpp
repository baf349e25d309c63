#include "engine/fem/solver/cg_solve.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/program_log.h"

namespace sim::fem::solver {

namespace {

std::string failure_message(int code) {
  switch (code) {
    case linalg::cg_request::iteration_limit:
      return "the linear solver did not converge";
    case linalg::cg_request::stagnated:
      return "the linear solver did not converge: its residual stays above the one asked for";
    case linalg::cg_request::breakdown:
      return "the linear solver broke down: the matrix is not positive definite";
    case linalg::cg_request::not_a_number:
      return "the linear solver met a value that is not a number";
    default:
      return "the linear solver was given bad parameters";
  }
}

cg_result fail(int code, int iterations, double residual) {
  ci::log_stream() << "Cg failed" << code << std::endl;
  cg_result r;
  r.status = cg_status::failed;
  r.code = code;
  r.iterations = iterations;
  r.residual = residual;
  r.message = failure_message(code);
  return r;
}

// A solve whose residual stops falling (the iteration's own residual has
// vanished, or refinement with a factor no longer gains) while the stop
// callable still refuses it: within a small multiple of the rounding floor x
// is as exact as doubles allow and the solve has ended normally; above it the
// asked residual cannot be had, a failure.
constexpr double floor_margin = 32.0;
cg_result end_of_progress(cg_result r, int n, const double* values, const int* row_start, const int* columns,
                          const double* b, const double* x, bool report_failure = true) {
  const double floor = linalg::residual_floor(linalg::csr_upper_view{n, values, row_start, columns}, x, b);
  if (r.residual <= floor_margin * floor) {
    r.status = cg_status::finished;
    r.code = 0;
    r.message.clear();
    return r;
  }
  const solve_method method = r.method;
  const int factorisations = r.factorisations;
  if (report_failure) {
    r = fail(linalg::cg_request::stagnated, r.iterations, r.residual);
  } else {
    r.status = cg_status::failed;
    r.code = linalg::cg_request::stagnated;
    r.message = failure_message(r.code);
  }
  r.method = method;
  r.factorisations = factorisations;
  return r;
}

int factor_failure_code(linalg::cholesky_status s) {
  switch (s) {
    case linalg::cholesky_status::not_positive_definite:
      return solve_code::not_positive_definite;
    case linalg::cholesky_status::out_of_memory:
      return solve_code::out_of_memory;
    default:
      return solve_code::factor_failed;
  }
}

// An extreme eigenvalue of the symmetric tridiagonal matrix with diagonal d
// and off-diagonal e, by bisection on Sturm counts within the Gershgorin
// interval.
double tridiagonal_extreme_eigenvalue(const std::vector<double>& d, const std::vector<double>& e, bool largest) {
  const std::size_t k = d.size();
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (std::size_t i = 0; i < k; ++i) {
    const double r = (i > 0 ? std::fabs(e[i - 1]) : 0.0) + (i + 1 < k ? std::fabs(e[i]) : 0.0);
    lo = std::min(lo, d[i] - r);
    hi = std::max(hi, d[i] + r);
  }
  auto below = [&](double x) {  // eigenvalues below x
    int count = 0;
    double q = 1.0;
    for (std::size_t i = 0; i < k; ++i) {
      q = d[i] - x - (i > 0 ? e[i - 1] * e[i - 1] / q : 0.0);
      if (q == 0.0) q = -std::numeric_limits<double>::min();
      if (q < 0.0) ++count;
    }
    return count;
  };
  const int wanted = largest ? static_cast<int>(k) : 1;  // at least this many below the answer's upper end
  for (int step = 0; step < 200 && lo < hi; ++step) {
    const double mid = 0.5 * (lo + hi);
    if (mid <= lo || mid >= hi) break;
    (below(mid) >= wanted ? hi : lo) = mid;
  }
  return 0.5 * (lo + hi);
}

// The Lanczos matrix of a conjugate gradient from its step lengths alpha_j
// and direction updates beta_j: diagonal 1/alpha_j + beta_{j-1}/alpha_{j-1},
// off-diagonal sqrt(beta_j)/alpha_j. Its extreme eigenvalues approach those
// of the preconditioned matrix as the iteration converges; their ratio
// estimates the condition number (0 when not positive).
double lanczos_condition(const std::vector<double>& alpha, const std::vector<double>& beta) {
  const std::size_t k = std::min(alpha.size(), beta.size() + 1);
  if (k == 0) return 0.0;
  std::vector<double> d(k), e(k > 0 ? k - 1 : 0);
  for (std::size_t j = 0; j < k; ++j) {
    d[j] = 1.0 / alpha[j] + (j > 0 ? beta[j - 1] / alpha[j - 1] : 0.0);
    if (j + 1 < k) e[j] = std::sqrt(beta[j]) / alpha[j];
  }
  const double smallest = tridiagonal_extreme_eigenvalue(d, e, false);
  const double largest = tridiagonal_extreme_eigenvalue(d, e, true);
  return smallest > 0.0 && std::isfinite(largest / smallest) ? largest / smallest : 0.0;
}

}  // namespace

cg_result cg_solve(int n, const double* values, const int* row_start, const int* columns,
                   const double* b, double* x, int max_iterations, stop_function_t stop,
                   const linalg::preconditioner* preconditioner) {
  const linalg::csr_upper_view a{n, values, row_start, columns};
  for (int i = 0; i < n; ++i) x[i] = 0.0;

  linalg::rci_cg cg;
  int request = cg.init(n, x, b);
  if (request != 0) return fail(request, 0, std::numeric_limits<double>::quiet_NaN());
  cg.set_max_iterations(max_iterations);
  cg.set_preconditioned(true);
  request = cg.check();
  if (request != 0) return fail(request, 0, std::numeric_limits<double>::quiet_NaN());

  std::unique_ptr<linalg::jacobi_preconditioner> jacobi;
  if (!preconditioner) {
    jacobi = std::make_unique<linalg::jacobi_preconditioner>(a);
    preconditioner = jacobi.get();
  }
  linalg::aligned_array<double> r(static_cast<std::size_t>(n));
  double* tmp = cg.tmp();
  double rho = std::numeric_limits<double>::quiet_NaN();

  for (;;) {
    request = cg.step(x, b);
    switch (request) {
      case linalg::cg_request::done: {
        cg_result res;
        res.status = cg_status::finished;
        res.iterations = cg.iterations();
        res.residual = rho;
        // After iterations whose residuals the stop callable refused.
        if (!stop.empty() && cg.iterations() > 0) return end_of_progress(res, n, values, row_start, columns, b, x);
        return res;
      }
      case linalg::cg_request::multiply:
        linalg::symv_upper(a, tmp, tmp + n);
        break;
      case linalg::cg_request::stop_test: {
        linalg::symv_upper(a, x, r.data());
        linalg::axpy(n, -1.0, b, r.data());
        rho = linalg::nrm2(n, r.data());
        if (!std::isfinite(rho)) return fail(linalg::cg_request::not_a_number, cg.iterations(), rho);
        if (!stop.empty() && stop(rho)) {
          cg_result res;
          res.status = cg_status::stopped;
          res.iterations = cg.iterations();
          res.residual = rho;
          return res;
        }
        break;
      }
      case linalg::cg_request::precondition:
        preconditioner->apply(tmp + 2 * n, tmp + 3 * n);
        break;
      default:
        return fail(request, cg.iterations(), rho);
    }
  }
}

namespace {

// The conjugate gradient preconditioned with the factor: its first iteration
// is the direct solution, and further ones refine it. A few iterations that
// do not halve the best residual mean it wavers at the rounding floor: the
// solve ends there (end_of_progress) instead of spending factor solves on it.
cg_result refine_with_factor(int n, const double* values, const int* row_start, const int* columns, const double* b,
                             double* x, int max_iterations, const stop_function_t& stop,
                             const linalg::sparse_cholesky& factor) {
  constexpr int wavering_iterations = 3;
  int calls = 0, wavering = 0;
  double best = std::numeric_limits<double>::infinity();
  bool stalled = false;
  const stop_function_t watched = [&](double rho) {
    if (!stop.empty() && stop(rho)) return true;
    if (++calls >= 2 && rho > 0.5 * best && ++wavering >= wavering_iterations) {
      stalled = true;
      return true;
    }
    best = std::min(best, rho);
    return false;
  };
  cg_result r = cg_solve(n, values, row_start, columns, b, x, max_iterations, watched, &factor);
  r.method = solve_method::direct;
  if (!stalled) return r;
  r.status = cg_status::finished;
  return stop.empty() ? r : end_of_progress(r, n, values, row_start, columns, b, x);
}

}  // namespace

double clock_seconds(seconds_clock clock) {
  if (clock) return clock();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

cg_result direct_solve(int n, const double* values, const int* row_start, const int* columns, const double* b,
                       double* x, int max_iterations, stop_function_t stop, linalg::sparse_cholesky& factor,
                       bool factorise, seconds_clock clock) {
  if (!factorise) return refine_with_factor(n, values, row_start, columns, b, x, max_iterations, stop, factor);
  for (int i = 0; i < n; ++i) x[i] = 0.0;
  cg_result r;
  r.method = solve_method::direct;
  if (n < 1 || max_iterations < 1) {
    r = fail(linalg::cg_request::bad_parameters, 0, std::numeric_limits<double>::quiet_NaN());
    r.method = solve_method::direct;
    return r;
  }
  // The residual of x = 0, for the polls around the factorisation.
  const double rho0 = linalg::nrm2(n, b);
  if (!std::isfinite(rho0)) {
    r = fail(linalg::cg_request::not_a_number, 0, rho0);
    r.method = solve_method::direct;
    return r;
  }
  r.residual = rho0;
  auto poll = [&] { return !stop.empty() && stop(rho0); };
  if (poll()) {
    r.status = cg_status::stopped;
    return r;
  }
  const linalg::csr_upper_view a{n, values, row_start, columns};
  const double t0 = clock_seconds(clock);
  // The analysis is timed apart (a kept one for the same pattern takes no time).
  const bool analysed = factor.analyze(a);
  const double t1 = clock_seconds(clock);
  const bool made = analysed && factor.factorize(a);
  r.factorisations = 1;
  r.analysis_seconds = t1 - t0;
  r.factor_seconds = clock_seconds(clock) - t0;
  r.factor_entries = factor.factor_entries();
  r.factor_flops = factor.flops();
  if (!made) {
    r.status = cg_status::failed;
    r.code = factor_failure_code(factor.status());
    r.message = "the sparse Cholesky factorisation failed: " + factor.message();
    return r;
  }
  if (poll()) {
    r.status = cg_status::stopped;
    return r;
  }
  cg_result s = refine_with_factor(n, values, row_start, columns, b, x, max_iterations, stop, factor);
  s.factorisations = 1;
  s.factor_seconds = r.factor_seconds;
  s.analysis_seconds = r.analysis_seconds;
  s.factor_entries = r.factor_entries;
  s.factor_flops = r.factor_flops;
  return s;
}

cg_result cg_solve_parallel_jacobi(int n, const double* values, const int* row_start, const int* columns,
                                   const double* b, double* x, int max_iterations, stop_function_t stop,
                                   bool report_failure, double expected_tolerance, bool start_from_x,
                                   double* condition) {
  std::vector<double> alphas, betas;  // for the condition estimate
  if (condition) *condition = 0.0;
  struct estimate_on_return {
    double* condition;
    const std::vector<double>& alphas;
    const std::vector<double>& betas;
    ~estimate_on_return() {
      if (condition) *condition = lanczos_condition(alphas, betas);
    }
  } estimate{condition, alphas, betas};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  auto fail = [report_failure](int code, int iterations, double residual) {
    if (report_failure) return solver::fail(code, iterations, residual);
    cg_result r;
    r.code = code;
    r.iterations = iterations;
    r.residual = residual;
    r.message = failure_message(code);
    return r;
  };
  if (!start_from_x)
    for (int i = 0; i < n; ++i) x[i] = 0.0;
  if (n < 1 || max_iterations < 1) return fail(linalg::cg_request::bad_parameters, 0, nan);

  const linalg::csr_full a(linalg::csr_upper_view{n, values, row_start, columns});
  const double* dinv = a.inverse_diagonal();
  const int chunks = a.chunk_count();
  linalg::aligned_array<double> r(n), z(n), p(n), q(n);
  std::vector<double> partial(static_cast<std::size_t>(chunks)), partial_rr(static_cast<std::size_t>(chunks));
  auto sum = [](const std::vector<double>& parts) {
    double s = 0.0;
    for (double v : parts) s += v;
    return s;
  };

  // r = b - A x0, z = D^-1 r, p = z.
  if (start_from_x) a.multiply(x, q.data());
  a.for_each_chunk([&](int c) {
    double s = 0.0;
    for (int i = a.chunk_begin(c); i < a.chunk_end(c); ++i) {
      r[i] = start_from_x ? b[i] - q[i] : b[i];
      z[i] = dinv[i] * r[i];
      p[i] = z[i];
      s += r[i] * z[i];
    }
    partial[c] = s;
  });
  double rz = sum(partial);
  if (!std::isfinite(rz)) return fail(linalg::cg_request::not_a_number, 0, nan);
  cg_result res;
  res.residual = nan;
  if (rz == 0.0) {
    res.status = cg_status::finished;
    return res;
  }
  double pq = a.multiply_and_dot(p.data(), q.data());

  // Far above the expected tolerance the stop callable sees the iteration's
  // own residual, which follows the true one to rounding there; from within
  // measured_within of it, the true residual of every iterate, whose pass
  // over the matrix also gives the next direction's product. Twice the
  // tolerance is margin enough: the stop callable still judges only true
  // residuals, and a slow end of the convergence (a graded mesh) spends
  // fewer of its iterations on the second product.
  constexpr double measured_within = 2.0;
  const double measured_below = expected_tolerance > 0.0 ? measured_within * expected_tolerance : 0.0;
  bool measuring = !(measured_below > 0.0);
  for (int iteration = 1;; ++iteration) {
    if (!std::isfinite(pq)) return fail(linalg::cg_request::not_a_number, iteration - 1, res.residual);
    if (pq <= 0.0) return fail(linalg::cg_request::breakdown, iteration - 1, res.residual);
    const double alpha = rz / pq;
    if (condition) alphas.push_back(alpha);
    a.for_each_chunk([&](int c) {
      double s = 0.0, srr = 0.0;
      for (int i = a.chunk_begin(c); i < a.chunk_end(c); ++i) {
        x[i] += alpha * p[i];
        r[i] -= alpha * q[i];
        z[i] = dinv[i] * r[i];
        s += r[i] * z[i];
        srr += r[i] * r[i];
      }
      partial[c] = s;
      partial_rr[c] = srr;
    });
    const double rz_next = sum(partial);
    double rho = std::sqrt(sum(partial_rr));
    if (!measuring && !(rho > measured_below)) measuring = true;
    // The next direction is made before the stop test so that its product
    // shares the pass over the matrix with the true residual.
    const bool next = std::isfinite(rz_next) && rz_next != 0.0;
    if (next) {
      const double beta = rz_next / rz;
      if (condition) betas.push_back(beta);
      a.for_each_chunk([&](int c) {
        for (int i = a.chunk_begin(c); i < a.chunk_end(c); ++i) p[i] = z[i] + beta * p[i];
      });
    }
    if (measuring) {
      double rr = 0.0;
      a.residual_and_product(x, b, p.data(), q.data(), rr, pq);
      rho = std::sqrt(rr);
    }
    res.residual = rho;
    res.iterations = iteration;
    if (!std::isfinite(rho)) return fail(linalg::cg_request::not_a_number, iteration, rho);
    if (!stop.empty() && stop(rho)) {
      res.status = cg_status::stopped;
      return res;
    }
    if (iteration >= max_iterations) return fail(linalg::cg_request::iteration_limit, iteration, rho);
    if (!std::isfinite(rz_next)) return fail(linalg::cg_request::not_a_number, iteration, rho);
    if (rz_next == 0.0) {
      res.status = cg_status::finished;
      // The updated residual vanished, yet the stop callable refused the true one.
      if (!stop.empty()) return end_of_progress(res, n, values, row_start, columns, b, x, report_failure);
      return res;
    }
    if (!measuring) pq = a.multiply_and_dot(p.data(), q.data());
    rz = rz_next;
  }
}

}  // namespace sim::fem::solver
