// Batches of small fixed-size dense systems (3x3 and 6x6: the patch fits and
// the per-triangle polynomial fits): every matrix of a batch is factored by
// LU with partial pivoting, then every right-hand side is solved. A batch
// succeeds or fails as a whole: one singular matrix fails it, and then no
// solution is written.
#pragma once

#include <Eigen/Core>

#include <cmath>
#include <cstddef>
#include <vector>

namespace sim::fem::linalg {

// A pivot at or below this fraction of the largest entry of its matrix counts
// as zero. The callers build their matrices in scaled local coordinates, so
// the entries are of order one and the bound only catches true rank loss
// (collinear samples, a degenerate triangle).
inline constexpr double small_dense_singular_ratio = 1e-12;

template <int M>
struct small_lu_batch {
  using matrix_t = Eigen::Matrix<double, M, M, Eigen::RowMajor>;
  using vector_t = Eigen::Matrix<double, M, 1>;

  std::vector<matrix_t> factors;
  std::vector<Eigen::Matrix<int, M, 1>> pivots;

  // Factors count matrices stored row after row, one after the other, in
  // `matrices` (count * M * M doubles). False when one is singular.
  bool factor(const double* matrices, std::size_t count) {
    factors.resize(count);
    pivots.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      matrix_t a = Eigen::Map<const matrix_t>(matrices + i * M * M);
      const double scale = a.cwiseAbs().maxCoeff();
      if (!(scale > 0.0) || !std::isfinite(scale)) return false;
      const double tiny = scale * small_dense_singular_ratio;
      for (int k = 0; k < M; ++k) {
        int p = k;
        for (int r = k + 1; r < M; ++r)
          if (std::fabs(a(r, k)) > std::fabs(a(p, k))) p = r;
        if (!(std::fabs(a(p, k)) > tiny)) return false;
        pivots[i][k] = p;
        if (p != k) a.row(p).swap(a.row(k));
        for (int r = k + 1; r < M; ++r) {
          const double l = a(r, k) / a(k, k);
          a(r, k) = l;
          for (int c = k + 1; c < M; ++c) a(r, c) -= l * a(k, c);
        }
      }
      factors[i] = a;
    }
    return true;
  }

  // Solves factor i for rhs (M doubles) into x (M doubles).
  void solve(std::size_t i, const double* rhs, double* x) const {
    const matrix_t& a = factors[i];
    vector_t y = Eigen::Map<const vector_t>(rhs);
    for (int k = 0; k < M; ++k)
      if (pivots[i][k] != k) std::swap(y[k], y[pivots[i][k]]);
    for (int r = 1; r < M; ++r)
      for (int c = 0; c < r; ++c) y[r] -= a(r, c) * y[c];
    for (int r = M - 1; r >= 0; --r) {
      for (int c = r + 1; c < M; ++c) y[r] -= a(r, c) * y[c];
      y[r] /= a(r, r);
    }
    for (int k = 0; k < M; ++k) x[k] = y[k];
  }
};

// Factors and solves a whole batch: count matrices (row after row), count
// right-hand sides of M doubles; on success `solutions` is resized to
// count * M and holds them in order. On failure it is left as it was.
template <int M>
bool solve_small_batch(const std::vector<double>& matrices, const std::vector<double>& rhs, std::size_t count,
                       std::vector<double>& solutions) {
  if (matrices.size() < count * M * M || rhs.size() < count * M) return false;
  small_lu_batch<M> lu;
  if (!lu.factor(matrices.data(), count)) return false;
  std::vector<double> x(count * M);
  for (std::size_t i = 0; i < count; ++i) {
    lu.solve(i, rhs.data() + i * M, x.data() + i * M);
    for (int k = 0; k < M; ++k)
      if (!std::isfinite(x[i * M + k])) return false;
  }
  solutions = std::move(x);
  return true;
}

// Polynomials in a shifted, scaled frame u = (x - cx)/s, v = (y - cy)/s,
// turned back into the global basis (1, x, y) or (1, x, y, x^2, xy, y^2).
// Fitting in the local frame keeps the normal matrices of order one however
// far a small patch lies from the origin.
struct local_frame {
  double cx = 0.0, cy = 0.0, s = 1.0;

  // Centre of the points and their largest distance from it (1 when all
  // coincide, so that the singular test decides).
  template <class Points>
  static local_frame of(const Points& pts, std::size_t first, std::size_t count) {
    local_frame f;
    if (count == 0) return f;
    for (std::size_t i = first; i < first + count; ++i) {
      f.cx += pts[i][0];
      f.cy += pts[i][1];
    }
    f.cx /= static_cast<double>(count);
    f.cy /= static_cast<double>(count);
    double r = 0.0;
    for (std::size_t i = first; i < first + count; ++i)
      r = std::max(r, std::max(std::fabs(pts[i][0] - f.cx), std::fabs(pts[i][1] - f.cy)));
    f.s = r > 0.0 && std::isfinite(r) ? r : 1.0;
    return f;
  }

  // The basis at (x, y) in local coordinates.
  template <int M>
  void basis(double x, double y, double* phi) const {
    const double u = (x - cx) / s, v = (y - cy) / s;
    phi[0] = 1.0;
    phi[1] = u;
    phi[2] = v;
    if constexpr (M == 6) {
      phi[3] = u * u;
      phi[4] = u * v;
      phi[5] = v * v;
    }
  }

  // Local coefficients a -> global coefficients g (M = 3 or 6).
  template <int M>
  void to_global(const double* a, double* g) const {
    const double is = 1.0 / s;
    if constexpr (M == 3) {
      g[0] = a[0] - (a[1] * cx + a[2] * cy) * is;
      g[1] = a[1] * is;
      g[2] = a[2] * is;
    } else {
      const double is2 = is * is;
      g[0] = a[0] - (a[1] * cx + a[2] * cy) * is + (a[3] * cx * cx + a[4] * cx * cy + a[5] * cy * cy) * is2;
      g[1] = a[1] * is - (2.0 * a[3] * cx + a[4] * cy) * is2;
      g[2] = a[2] * is - (a[4] * cx + 2.0 * a[5] * cy) * is2;
      g[3] = a[3] * is2;
      g[4] = a[4] * is2;
      g[5] = a[5] * is2;
    }
  }
};

}  // namespace sim::fem::linalg
