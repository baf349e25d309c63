// Conjugate-gradient solve of a symmetric positive definite system given as a
// one-based upper-triangle CSR matrix. Every iteration hands the true residual
// norm ||K x - b|| to the caller's stop callable; true ends the solve.
#pragma once

#include <boost/function.hpp>
#include <limits>

#include "engine/fem/linalg/linalg.h"

namespace sim::fem::solver {

using stop_function_t = boost::function<bool(double)>;

enum class cg_status {
  stopped,   // the stop callable ended the solve (converged, or cancelled by its caller)
  finished,  // the iteration ended by itself: the residual became exactly zero
  failed,    // iteration limit, breakdown, a residual that is not a number, bad parameters
};

struct cg_result {
  cg_status status = cg_status::failed;
  int code = 0;        // the request code of the failure (0 when not failed)
  int iterations = 0;  // iterations done
  double residual = std::numeric_limits<double>::quiet_NaN();  // last true residual norm seen
  bool failed() const { return status == cg_status::failed; }
};

// Solves K x = b from x = 0. With no preconditioner given it uses Jacobi
// (the diagonal of K); any other preconditioner (such as a kept factor of the
// same K) goes through the same loop and the same stop rule. On failure it
// writes "Cg failed" and the code to standard output, and x keeps the last
// iterate (zeros when the failure came before the first iteration). A
// residual that is not a number is a failure (code -10), never handed to
// the stop callable.
cg_result cg_solve(int n, const double* values, const int* row_start, const int* columns,
                   const double* b, double* x, int max_iterations, stop_function_t stop,
                   const linalg::preconditioner* preconditioner = nullptr);

// The same Jacobi-preconditioned iteration, contract and stop rule as
// cg_solve without a preconditioner, on all processors: both triangles are
// laid out once so that products gather by rows, and the true residual
// A x - b of each iterate comes from the same pass over the matrix as the
// next search direction's product. Iterates agree with cg_solve up to
// rounding.
cg_result cg_solve_parallel_jacobi(int n, const double* values, const int* row_start, const int* columns,
                                   const double* b, double* x, int max_iterations, stop_function_t stop);

// How the solvers run their conjugate gradient.
enum class cg_method {
  jacobi,           // Jacobi preconditioning through the reverse-communication loop (reference path)
  parallel_jacobi,  // the same iteration on all processors (cg_solve_parallel_jacobi)
  factor,           // preconditioned by a sparse LDL^T factor (Jacobi when it cannot be made)
  automatic,        // steady: parallel_jacobi; transient: factor kept over the steps up to
                    // automatic_factor_limit unknowns, parallel_jacobi beyond
};

inline constexpr std::size_t automatic_factor_limit = 400000;

struct solver_options {
  cg_method method = cg_method::automatic;
};

}  // namespace sim::fem::solver
