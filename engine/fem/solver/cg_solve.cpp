#include "engine/fem/solver/cg_solve.h"

#include <cmath>
#include <iostream>

namespace sim::fem::solver {

namespace {

cg_result fail(int code, int iterations, double residual) {
  std::cout << "Cg failed" << code << std::endl;
  cg_result r;
  r.status = cg_status::failed;
  r.code = code;
  r.iterations = iterations;
  r.residual = residual;
  return r;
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

}  // namespace sim::fem::solver
