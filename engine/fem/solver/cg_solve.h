// Solves of a symmetric positive definite system given as a one-based
// upper-triangle CSR matrix: the conjugate gradient (Jacobi-preconditioned,
// on one or all processors) and the direct path through a sparse Cholesky
// factor. Every iteration hands the true residual norm ||K x - b|| to the
// caller's stop callable; true ends the solve.
#pragma once

#include <boost/function.hpp>
#include <limits>
#include <string>
#include <vector>

#include "engine/fem/linalg/linalg.h"
#include "engine/fem/linalg/sparse_cholesky.h"

namespace sim::fem::solver {

using stop_function_t = boost::function<bool(double)>;

// The clock the solvers time their parts with, in seconds from any fixed
// point; null: the steady clock. The times only go to the results (a test
// gives one that jumps about, to show that no decision reads them).
using seconds_clock = double (*)();
double clock_seconds(seconds_clock clock);


enum class cg_status {
  stopped,   // the stop callable ended the solve (converged, or cancelled by its caller)
  finished,  // the iteration ended by itself: the residual became exactly zero
  failed,    // iteration limit, breakdown, a residual that is not a number, bad parameters, a failed
             // factorisation, a singular system
};

// How the solvers solve their linear systems.
enum class solve_method {
  jacobi,           // Jacobi preconditioning through the reverse-communication loop (reference path)
  parallel_jacobi,  // the same iteration on all processors (cg_solve_parallel_jacobi)
  direct,           // supernodal Cholesky factor; the conjugate gradient preconditioned with it
                    // converges in one iteration, further iterations refine
  automatic,        // steady: chosen per system by expected cost (choose_steady_method); transient: direct, the factor
                    // kept while the step size stays, parallel_jacobi when the factor does not fit
};

struct cg_result {
  cg_status status = cg_status::failed;
  int code = 0;        // the request code of the failure (0 when not failed)
  int iterations = 0;  // iterations done
  double residual = std::numeric_limits<double>::quiet_NaN();  // last true residual norm seen
  solve_method method = solve_method::jacobi;  // the path that gave x
  int factorisations = 0;  // numeric factorisations made for this solve
  double factor_seconds = 0.0;  // time spent analysing and factorising
  double analysis_seconds = 0.0;  // of which the analysis (fill-reducing ordering, symbolic factor)
  // The last factor's figures from its analysis (0: none made): entries of L
  // and floating-point operations of one factorisation. Unlike its time,
  // the same on every run.
  double factor_entries = 0.0;
  double factor_flops = 0.0;
  bool fell_back = false;  // the conjugate gradient reached its limit and the direct path finished
  std::string message;     // why the solve failed; empty otherwise
  bool failed() const { return status == cg_status::failed; }
};

// Solver-level failure codes beside the iteration's own (linalg::cg_request).
namespace solve_code {
inline constexpr int not_positive_definite = -2;  // the same code as the iteration's breakdown
inline constexpr int out_of_memory = -3;
inline constexpr int singular = -4;         // some temperatures are not determined by the system
inline constexpr int factor_failed = -5;    // the factor could not be indexed, or a bad matrix
}  // namespace solve_code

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
// rounding. Without report_failure a failure prints nothing (a caller that
// hands the system on to another path). Given the residual norm the stop
// callable will accept (expected_tolerance > 0), the iterations whose own
// residual (the updated one, equal to the true one up to rounding there)
// is still more than twice as large hand that one to the stop callable
// and skip the second product; every later iteration hands it the true one.
// With start_from_x the iteration starts from the x given instead of 0 (a
// start that is not finite is a failure, code -10, before any iteration).
// Given `condition`, it receives the Lanczos estimate of the condition number
// of D^-1 K from the iteration's coefficients (0 without an iteration): close
// to the true one once the iteration has converged.
cg_result cg_solve_parallel_jacobi(int n, const double* values, const int* row_start, const int* columns,
                                   const double* b, double* x, int max_iterations, stop_function_t stop,
                                   bool report_failure = true, double expected_tolerance = 0.0,
                                   bool start_from_x = false, double* condition = nullptr);

// The direct path, with the contract of cg_solve: x from 0, the stop
// callable sees the true residual, x keeps what was reached. When
// `factorise` is set, K is factorised into `factor` first, and the stop
// callable is asked about the residual of x = 0 before and after that long
// step, so that a cancel is seen on both sides of it; otherwise `factor`
// must hold the factor of these values. Then the conjugate gradient
// preconditioned with the factor runs: its first iteration is the direct
// solution, any further one refines it. A factorisation that fails is a
// failed result with the factor's message (nothing printed). The analysis
// and factorisation are timed by `clock`.
cg_result direct_solve(int n, const double* values, const int* row_start, const int* columns, const double* b,
                       double* x, int max_iterations, stop_function_t stop, linalg::sparse_cholesky& factor,
                       bool factorise, seconds_clock clock = nullptr);

// What the solves of a sequence of similar systems (the refinement passes
// of one section) learn for the next system's choice: see
// expected_cg_cost_ratio, learn_cg and learn_factor in system_profile.h.
// Only figures that are the same on every run of the same project (counts
// of iterations, sizes, the factor's symbolic figures), never a measured
// time: the choice changes the result in its last digits (and through the
// mesh of the next pass, in more), so it must not follow the machine's load.
struct solve_history {
  double cg_cost_ratio = 0.0;  // iterations over the direct path's cost in iterations (0: none yet)
  double condition = 0.0;      // the last conjugate gradient's condition estimate (0: none)
  bool cg_exhausted_its_space = false;  // it took about as many iterations as its system has unknowns
  bool ratio_carried = false;  // cg_cost_ratio was carried over direct solves, not measured on the last system
  // The last factor of the sequence (0: none yet): its system's unknowns,
  // the entries of L and the operations of one factorisation.
  std::size_t factor_unknowns = 0;
  double factor_entries = 0.0;
  double factor_flops = 0.0;
  void clear() { *this = solve_history(); }
  bool operator==(const solve_history&) const = default;
};

struct solver_options {
  solver_options() = default;
  solver_options(solve_method m) : method(m) {}  // NOLINT: {method} reads as the options of a method
  solve_method method = solve_method::automatic;
  // The residual norm the stop callable will accept, when the caller knows
  // it (0: unknown); the automatic choice weighs it.
  double tolerance = 0.0;
  // Steady solves: when set (one value per node, alive during the solve),
  // the conjugate gradient starts from these temperatures (a nearby field,
  // such as the previous refinement's) instead of zero; the direct path
  // ignores them.
  const std::vector<double>* start = nullptr;
  // Steady solves of a sequence of similar systems (the refinement passes of
  // one section): when set (alive during the solve), the automatic choice
  // reads what the previous solve learnt and records what this one did.
  solve_history* history = nullptr;
  // Automatic choice: with nothing known, a system whose direct path the
  // cost model prices below this many seconds is factorised without a trial
  // of the conjugate gradient (0: a trial on every size).
  double direct_without_trial_seconds = 0.25;
  linalg::sparse_cholesky::options factor;  // ordering and memory limit of the direct path
  seconds_clock clock = nullptr;  // times the parts of the solve for the result (null: the steady clock)
  double seconds() const { return clock_seconds(clock); }
};

}  // namespace sim::fem::solver
