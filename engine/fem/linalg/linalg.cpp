/*
 * Linear algebra for systems with a symmetric matrix stored as its upper triangle with one-based
 * indices. Small vector kernels and a serial product work straight on that view, while csr_full
 * expands it to both triangles, zero-based, so that rows can be multiplied in chunks by a team of
 * threads. The conjugate gradient solver never touches the matrix: each call of its step returns a
 * request, the caller does that work on the solver's buffer and calls step again. The order is
 * init, check, then step until it returns a final code.
 */
#include "engine/core/stop_request.h"
#include "engine/fem/linalg/linalg.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace sim::fem::linalg {

// Size of the rounding error to expect in b - A x: machine epsilon times the norm of |b| + |A|
// |x|. With the single equation 2 * 3 = 6 the sum is 6 + 6 = 12, so residuals near 12 epsilon are
// already noise.
double residual_floor(const csr_upper_view& a, const double* x, const double* b) {
  const int n = a.n;
  std::vector<double> y(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) y[i] = std::fabs(b[i]);
  for (int i = 0; i < n; ++i) {
    for (int q = a.row_start[i] - 1; q < a.row_start[i + 1] - 1; ++q) {
      const int j = a.columns[q] - 1;
      const double v = std::fabs(a.values[q]);
      y[i] += v * std::fabs(x[j]);
      // A stored off-diagonal entry stands for two matrix entries, so it counts in row j as well;
      // the diagonal must count once.
      if (j != i) y[j] += v * std::fabs(x[i]);
    }
  }
  return std::numeric_limits<double>::epsilon() * nrm2(n, y.data());
}

// Each row gathers its own sum and scatters the mirrored terms into other rows of y. Hence y is
// cleared first, and x and y must not overlap.
void symv_upper(const csr_upper_view& a, const double* x, double* y) {
  const int n = a.n;
  for (int i = 0; i < n; ++i) y[i] = 0.0;
  for (int i = 0; i < n; ++i) {
    const int begin = a.row_start[i] - 1, end = a.row_start[i + 1] - 1;
    const double xi = x[i];
    double sum = 0.0;
    for (int p = begin; p < end; ++p) {
      const int j = a.columns[p] - 1;
      const double v = a.values[p];
      if (j == i) {
        sum += v * xi;
      } else {
        sum += v * x[j];
        y[j] += v * xi;
      }
    }
    // Added, not assigned: earlier rows have already scattered their mirrored terms into y[i].
    y[i] += sum;
  }
}

// A row without a stored diagonal entry yields 0, which the callers that invert the result have to
// handle.
void diagonal(const csr_upper_view& a, double* out) {
  for (int i = 0; i < a.n; ++i) {
    out[i] = 0.0;
    const int begin = a.row_start[i] - 1, end = a.row_start[i + 1] - 1;
    // Columns ascend from the row itself, so the diagonal leads its row.
    for (int p = begin; p < end; ++p) {
      if (a.columns[p] - 1 == i) {
        out[i] = a.values[p];
        break;
      }
      if (a.columns[p] - 1 > i) break;
    }
  }
}

void axpy(int n, double alpha, const double* x, double* y) {
  for (int i = 0; i < n; ++i) y[i] += alpha * x[i];
}

void copy(int n, const double* x, double* y) {
  for (int i = 0; i < n; ++i) y[i] = x[i];
}

double dot(int n, const double* x, const double* y) {
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += x[i] * y[i];
  return s;
}

double nrm2(int n, const double* x) {
  // Scaled sum of squares: no overflow for huge entries, NaN stays NaN.
  double scale = 0.0, ssq = 1.0;
  // At each step scale is the largest magnitude so far and scale^2 * ssq the sum of squares. For
  // (3, 4): scale 3, ssq 1, then ssq = 1 + 9/16 = 1.5625 and scale 4, giving 4 * 1.25 = 5.
  for (int i = 0; i < n; ++i) {
    const double v = x[i];
    if (v != 0.0 || std::isnan(v)) {
      const double a = std::fabs(v);
      if (std::isnan(a)) return a;
      if (scale < a) {
        ssq = 1.0 + ssq * (scale / a) * (scale / a);
        scale = a;
      } else {
        ssq += (a / scale) * (a / scale);
      }
    }
  }
  return scale * std::sqrt(ssq);
}

jacobi_preconditioner::jacobi_preconditioner(const csr_upper_view& a)
    : n_(a.n), inverse_diagonal_(static_cast<std::size_t>(a.n > 0 ? a.n : 0)) {
  diagonal(a, inverse_diagonal_.data());
  for (int i = 0; i < n_; ++i) {
    const double d = inverse_diagonal_[i];
    // A zero diagonal gets the factor 1, so that component passes through unscaled instead of
    // becoming infinite.
    inverse_diagonal_[i] = d != 0.0 ? 1.0 / d : 1.0;
  }
}

void jacobi_preconditioner::apply(const double* r, double* z) const {
  for (int i = 0; i < n_; ++i) z[i] = r[i] * inverse_diagonal_[i];
}

// Two passes over the upper triangle: the first counts the entries of each full row, the second
// places them. Upper entries (0,0), (0,2), (1,1), (2,2) give counts 2, 1, 2 and row starts 0, 2,
// 3, 5; row 2 receives column 0 from row 0 before its own diagonal.
csr_full::csr_full(const csr_upper_view& a, int threads) : n_(a.n), inverse_diagonal_(static_cast<std::size_t>(a.n > 0 ? a.n : 0)) {
  const int n = a.n;
  std::vector<int> count(static_cast<std::size_t>(n) + 1, 0);
  // A stop asked meanwhile is seen every few thousand rows (stop_request.h).
  for (int i = 0; i < n; ++i) {
    ci::stop_point(static_cast<std::size_t>(i));
    for (int p = a.row_start[i] - 1; p < a.row_start[i + 1] - 1; ++p) {
      const int j = a.columns[p] - 1;
      ++count[i];
      if (j != i) ++count[j];
    }
  }
  row_start_.assign(static_cast<std::size_t>(n) + 1, 0);
  for (int i = 0; i < n; ++i) row_start_[i + 1] = row_start_[i] + count[i];
  ci::resize_with_stop_points(columns_, static_cast<std::size_t>(row_start_[n]));
  ci::resize_with_stop_points(values_, static_cast<std::size_t>(row_start_[n]));
  // Rows in ascending column order: lower entries (from earlier rows) first.
  std::vector<int> fill(row_start_.begin(), row_start_.end() - 1);
  for (int i = 0; i < n; ++i) {
    ci::stop_point(static_cast<std::size_t>(i));
    for (int p = a.row_start[i] - 1; p < a.row_start[i + 1] - 1; ++p) {
      const int j = a.columns[p] - 1;
      columns_[fill[i]] = j;
      // The increment belongs to the second write, since column and value must land in the same
      // slot.
      values_[fill[i]++] = a.values[p];
      if (j != i) {
        columns_[fill[j]] = i;
        values_[fill[j]++] = a.values[p];
      }
    }
  }
  diagonal(a, inverse_diagonal_.data());
  for (int i = 0; i < n; ++i) {
    const double d = inverse_diagonal_[i];
    inverse_diagonal_[i] = d != 0.0 ? 1.0 / d : 1.0;
  }
  const int chunks = std::max(1, std::min(1024, n / 1024));  // as default_threads counts them
  team_ = std::make_unique<team>(threads > 0 ? std::min(threads, chunks) : default_threads(n));
  chunk_start_.resize(static_cast<std::size_t>(chunks) + 1);
  // Even split of the rows: n = 5000 makes 4 chunks starting at 0, 1250, 2500 and 3750. The
  // product n * c is formed in long long because it passes the int range from about two million
  // rows.
  for (int c = 0; c <= chunks; ++c) chunk_start_[c] = static_cast<int>(static_cast<long long>(n) * c / chunks);
}

int csr_full::default_threads(int n) {
  // Chunks of about 1024 rows, at most 1024 of them. Threads only pay once
  // a product is long enough to dwarf the cost of a barrier; at most half
  // the processors (and four), as products are bound by memory bandwidth.
  const int chunks = std::max(1, std::min(1024, n / 1024));
  const int hw = static_cast<int>(std::thread::hardware_concurrency());
  // The clamp also covers hardware_concurrency returning 0, which means unknown. With 16
  // processors and 10000 rows this gives min(4, 9) = 4.
  return std::min(n >= 8192 ? std::clamp(hw / 2, 1, 4) : 1, chunks);
}

// With both triangles stored a row writes nothing but its own y[i], so chunks need no locking,
// unlike the scatter in symv_upper. x and y must not overlap.
void csr_full::multiply(const double* x, double* y) const {
  for_each_chunk([&](int c) {
    for (int i = chunk_start_[c]; i < chunk_start_[c + 1]; ++i) {
      double s = 0.0;
      for (int p = row_start_[i]; p < row_start_[i + 1]; ++p) s += values_[p] * x[columns_[p]];
      y[i] = s;
    }
  });
}

double csr_full::multiply_and_dot(const double* p, double* q) const {
  const int chunks = chunk_count();
  // One partial sum per chunk, added in chunk order after the loop. The chunks depend on n alone,
  // so the rounding of the result does not change with the number of threads.
  std::vector<double> pq(static_cast<std::size_t>(chunks));
  for_each_chunk([&](int c) {
    double spq = 0.0;
    for (int i = chunk_start_[c]; i < chunk_start_[c + 1]; ++i) {
      double sp = 0.0;
      for (int k = row_start_[i]; k < row_start_[i + 1]; ++k) sp += values_[k] * p[columns_[k]];
      q[i] = sp;
      spq += p[i] * sp;
    }
    pq[c] = spq;
  });
  double p_dot_q = 0.0;
  for (int c = 0; c < chunks; ++c) p_dot_q += pq[c];
  return p_dot_q;
}

// Reads the matrix once for two products: q = A p with p.q, and the squared norm of A x - b
// computed from x itself rather than from a recurrence. That residual vector is not kept.
void csr_full::residual_and_product(const double* x, const double* b, const double* p, double* q,
                                    double& residual_squared, double& p_dot_q) const {
  const int chunks = chunk_count();
  std::vector<double> rr(static_cast<std::size_t>(chunks)), pq(static_cast<std::size_t>(chunks));
  for_each_chunk([&](int c) {
    double srr = 0.0, spq = 0.0;
    for (int i = chunk_start_[c]; i < chunk_start_[c + 1]; ++i) {
      double sx = 0.0, sp = 0.0;
      for (int k = row_start_[i]; k < row_start_[i + 1]; ++k) {
        const double v = values_[k];
        const int j = columns_[k];
        sx += v * x[j];
        sp += v * p[j];
      }
      const double t = sx - b[i];
      srr += t * t;
      q[i] = sp;
      spq += p[i] * sp;
    }
    rr[c] = srr;
    pq[c] = spq;
  });
  residual_squared = 0.0;
  p_dot_q = 0.0;
  for (int c = 0; c < chunks; ++c) {
    residual_squared += rr[c];
    p_dot_q += pq[c];
  }
}

int rci_cg::init(int n, const double* x, const double* b) {
  (void)x;
  (void)b;
  // Set before n is tested, so after a failed init both check and step answer bad_parameters.
  phase_ = phase::finished;
  iterations_ = 0;
  rz_ = 0.0;
  if (n < 1) return cg_request::bad_parameters;
  n_ = n;
  // Four vectors of length n in a row: direction p, product A p, residual r, preconditioned
  // residual z. The caller reads and writes them by these offsets.
  tmp_.reset(4 * static_cast<std::size_t>(n));
  tmp_.fill(0.0);
  phase_ = phase::start;
  return 0;
}

int rci_cg::check() const {
  // Valid between init and the first step, as step leaves the start phase at once.
  if (n_ < 1 || max_iterations_ < 1 || phase_ != phase::start) return cg_request::bad_parameters;
  return 0;
}

int rci_cg::first_direction() {
  const int n = n_;
  const double* r = tmp_.data() + 2 * n;
  const double* z = tmp_.data() + 3 * n;
  rz_ = dot(n, r, z);
  if (!std::isfinite(rz_)) return phase_ = phase::finished, cg_request::not_a_number;
  // A zero r.z leaves no direction to search; for a positive definite preconditioner it means that
  // r is zero and x already solves the system.
  if (rz_ == 0.0) return phase_ = phase::finished, cg_request::done;
  copy(n, z, tmp_.data());
  phase_ = phase::after_product;
  return cg_request::multiply;
}

int rci_cg::next_direction() {
  const int n = n_;
  double* p = tmp_.data();
  const double* r = tmp_.data() + 2 * n;
  const double* z = tmp_.data() + 3 * n;
  const double rz = dot(n, r, z);
  if (!std::isfinite(rz)) return phase_ = phase::finished, cg_request::not_a_number;
  if (rz == 0.0) return phase_ = phase::finished, cg_request::done;
  // Needs the r.z of the previous iteration, so rz_ is replaced only afterwards. It cannot be zero
  // here, because both direction methods finish on zero.
  const double beta = rz / rz_;
  rz_ = rz;
  for (int i = 0; i < n; ++i) p[i] = z[i] + beta * p[i];
  phase_ = phase::after_product;
  return cg_request::multiply;
}

// For multiply the caller puts A times the first vector of the buffer into the second; for
// precondition it fills z from r. Between calls x must stay as step left it, since r is updated
// alongside it and not recomputed.
int rci_cg::step(double* x, const double* b) {
  const int n = n_;
  double* p = tmp_.data();
  double* ap = p + n;
  double* r = p + 2 * n;
  double* z = p + 3 * n;
  switch (phase_) {
    case phase::start:
      // The starting guess borrows the slot of p, so the ordinary multiply request delivers A x
      // for the first residual.
      copy(n, x, p);
      phase_ = phase::after_initial_product;
      return cg_request::multiply;
    case phase::after_initial_product:
      for (int i = 0; i < n; ++i) r[i] = b[i] - ap[i];
      if (preconditioned_) {
        phase_ = phase::after_initial_precondition;
        return cg_request::precondition;
      }
      copy(n, r, z);
      return first_direction();
    case phase::after_initial_precondition:
      return first_direction();
    case phase::after_product: {
      const double pap = dot(n, p, ap);
      // Tested before the sign, because a NaN compares false with <= 0 and would reach x.
      if (!std::isfinite(pap)) return phase_ = phase::finished, cg_request::not_a_number;
      if (pap <= 0.0) return phase_ = phase::finished, cg_request::breakdown;
      // Step length along p. For 2 x = 4 from x = 0 without preconditioning: r = p = 4, A p = 8,
      // alpha = 16 / 32 = 0.5, so x = 2 and r = 0.
      const double alpha = rz_ / pap;
      axpy(n, alpha, p, x);
      axpy(n, -alpha, ap, r);
      ++iterations_;
      phase_ = phase::after_stop_test;
      return cg_request::stop_test;
    }
    case phase::after_stop_test:
      // Calling step again after a stop test means "go on". The limit is checked here, so the
      // caller can still accept the last permitted iterate.
      if (iterations_ >= max_iterations_) return phase_ = phase::finished, cg_request::iteration_limit;
      if (preconditioned_) {
        phase_ = phase::after_precondition;
        return cg_request::precondition;
      }
      copy(n, r, z);
      return next_direction();
    case phase::after_precondition:
      return next_direction();
    case phase::finished:
      break;
  }
  return cg_request::bad_parameters;
}

}  // namespace sim::fem::linalg
