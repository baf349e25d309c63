/*
 * Fits low-order polynomials to the samples of many patches at once by least squares, and turns
 * per-element error integrals into refinement factors. For a fit, the samples of a patch are
 * summed into a small normal matrix and right-hand side in that patch's local frame, the whole
 * batch is solved, and the solutions are mapped back to the global basis. Samples lie back to back
 * without stored offsets, so counts must list the patches in the order in which their samples were
 * appended. The caller's coefficient vectors are replaced only at the very end, so a failed fit
 * leaves them as they were. The refinement step needs only the error triples and works
 * independently of the fits.
 */
#include "engine/fem/adaptive/patch_fit.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <type_traits>

#include "engine/core/stop_request.h"
#include "engine/fem/linalg/small_dense.h"

namespace sim::fem {

namespace {

// Normal equations of every patch in its own scaled frame, one batched LU,
// then the solutions turned back into the global basis.
template <int M>
bool fit_patches(const std::vector<position_t>& positions, const std::vector<double>& values,
                 const std::vector<unsigned>& counts, std::vector<double>& coefficients) {
  const std::size_t count = counts.size();
  std::size_t total = 0;
  for (unsigned c : counts) total += c;
  // Guards the reads below, which trust counts alone. Surplus positions or values are accepted and
  // ignored.
  if (total > positions.size() || total > values.size()) return false;

  // Matrices are stored row by row, M * M doubles per patch, and must start at zero because the
  // sample loop only adds to them.
  std::vector<double> a(count * M * M, 0.0), r(count * M, 0.0);
  std::vector<linalg::local_frame> frames(count);
  std::size_t first = 0;
  for (std::size_t i = 0; i < count; ++i) {
    ci::stop_point(i);
    frames[i] = linalg::local_frame::of(positions, first, counts[i]);
    double* ai = a.data() + i * M * M;
    double* ri = r.data() + i * M;
    for (std::size_t s = first; s < first + counts[i]; ++s) {
      double phi[M];
      frames[i].basis<M>(positions[s][0], positions[s][1], phi);
      for (int k = 0; k < M; ++k) {
        // Only l >= k is summed, 21 products per sample instead of 36 for M = 6; the mirror step
        // after the sample loop needs these sums complete.
        for (int l = k; l < M; ++l) ai[k * M + l] += phi[k] * phi[l];
        ri[k] += values[s] * phi[k];
      }
    }
    // The lower triangle: the same sums (each product is symmetric).
    for (int k = 1; k < M; ++k)
      for (int l = 0; l < k; ++l) ai[k * M + l] = ai[l * M + k];
    // With counts {4, 5} the second patch reads samples 4 to 8.
    first += counts[i];
  }

  std::vector<double> local;
  ci::stop_point();
  if (!linalg::solve_small_batch<M>(a, r, count, local)) return false;
  ci::stop_point();
  std::vector<double> global(count * M);
  for (std::size_t i = 0; i < count; ++i) frames[i].to_global<M>(local.data() + i * M, global.data() + i * M);
  coefficients = std::move(global);
  return true;
}

// Both gradient components of the same samples: one normal matrix and one
// factor per patch, two right-hand sides (each component's arithmetic is
// that of fit_patches alone).
template <int M>
bool fit_patches_xy(const std::vector<position_t>& positions, const std::vector<double>& values_x,
                    const std::vector<double>& values_y, const std::vector<unsigned>& counts,
                    std::vector<double>& coefficients_x, std::vector<double>& coefficients_y) {
  const std::size_t count = counts.size();
  std::size_t total = 0;
  for (unsigned c : counts) total += c;
  // One position list serves both components, so each value list must cover the same total.
  if (total > positions.size() || total > values_x.size() || total > values_y.size()) return false;

  std::vector<double> a(count * M * M, 0.0), rx(count * M, 0.0), ry(count * M, 0.0);
  std::vector<linalg::local_frame> frames(count);
  std::size_t first = 0;
  for (std::size_t i = 0; i < count; ++i) {
    ci::stop_point(i);
    frames[i] = linalg::local_frame::of(positions, first, counts[i]);
    double* ai = a.data() + i * M * M;
    double* rxi = rx.data() + i * M;
    double* ryi = ry.data() + i * M;
    for (std::size_t s = first; s < first + counts[i]; ++s) {
      double phi[M];
      frames[i].basis<M>(positions[s][0], positions[s][1], phi);
      for (int k = 0; k < M; ++k) {
        for (int l = k; l < M; ++l) ai[k * M + l] += phi[k] * phi[l];
        rxi[k] += values_x[s] * phi[k];
        ryi[k] += values_y[s] * phi[k];
      }
    }
    for (int k = 1; k < M; ++k)
      for (int l = 0; l < k; ++l) ai[k * M + l] = ai[l * M + k];
    first += counts[i];
  }

  linalg::small_lu_batch<M> lu;
  ci::stop_point();
  // The matrix depends on positions alone, which is why one factorization can serve both
  // right-hand sides.
  if (!lu.factor(a.data(), count)) return false;
  ci::stop_point();
  std::vector<double> gx(count * M), gy(count * M);
  double local[M];
  for (int c = 0; c < 2; ++c) {
    const std::vector<double>& r = c == 0 ? rx : ry;
    std::vector<double>& global = c == 0 ? gx : gy;
    for (std::size_t i = 0; i < count; ++i) {
      lu.solve(i, r.data() + i * M, local);
      // A single non-finite coefficient in either component rejects the whole batch, before
      // anything reaches the caller.
      for (int k = 0; k < M; ++k)
        if (!std::isfinite(local[k])) return false;
      frames[i].to_global<M>(local, global.data() + i * M);
    }
  }
  // Reached only once both components have passed, so x and y are replaced together or not at all.
  coefficients_x = std::move(gx);
  coefficients_y = std::move(gy);
  return true;
}

}  // namespace

bool fit_patches_xy_degree1(const std::vector<position_t>& positions, const std::vector<double>& values_x,
                            const std::vector<double>& values_y, const std::vector<unsigned>& counts,
                            std::vector<double>& coefficients_x, std::vector<double>& coefficients_y) {
  return fit_patches_xy<3>(positions, values_x, values_y, counts, coefficients_x, coefficients_y);
}

bool fit_patches_xy_degree2(const std::vector<position_t>& positions, const std::vector<double>& values_x,
                            const std::vector<double>& values_y, const std::vector<unsigned>& counts,
                            std::vector<double>& coefficients_x, std::vector<double>& coefficients_y) {
  return fit_patches_xy<6>(positions, values_x, values_y, counts, coefficients_x, coefficients_y);
}

bool patch_samples_regular(const std::vector<position_t>& positions, unsigned basis) {
  auto regular = [&](auto m) {
    constexpr int M = decltype(m)::value;
    // Each sample adds a matrix of rank one, so fewer than M samples cannot give full rank;
    // rounding might hide that from the factorization.
    if (positions.size() < static_cast<std::size_t>(M)) return false;
    const linalg::local_frame frame = linalg::local_frame::of(positions, 0, positions.size());
    double a[M * M] = {};
    for (const position_t& q : positions) {
      double phi[M];
      frame.basis<M>(q[0], q[1], phi);
      for (int k = 0; k < M; ++k)
        for (int l = 0; l < M; ++l) a[k * M + l] += phi[k] * phi[l];
    }
    linalg::small_lu_batch<M> lu;
    return lu.factor(a, 1);
  };
  // The integral_constant carries M as a type, since array sizes and template arguments need it at
  // compile time. Any basis other than 3 is handled as 6.
  return basis == 3 ? regular(std::integral_constant<int, 3>{}) : regular(std::integral_constant<int, 6>{});
}

int patch_fit_threads(std::size_t patches, unsigned basis) {
  // For basis 3, 46666 patches give 139998 and stay on one thread, while 46667 give 140001 and may
  // use more.
  if (patches * basis < patch_fit_team_from) return 1;
  // hardware_concurrency may return 0 when the number is unknown; the clamp makes that 1.
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4);
}

bool fit_patches_degree1(const std::vector<position_t>& positions, const std::vector<double>& values,
                         const std::vector<unsigned>& counts, std::vector<double>& coefficients) {
  return fit_patches<3>(positions, values, counts, coefficients);
}

bool fit_patches_degree2(const std::vector<position_t>& positions, const std::vector<double>& values,
                         const std::vector<unsigned>& counts, std::vector<double>& coefficients) {
  return fit_patches<6>(positions, values, counts, coefficients);
}

namespace detail {

// Requires a triple for each entry of elements, in the same order; samples_only entries get no
// factor. The fitted integral, index 1, is not used.
void refinement_factors(const std::vector<patch_t>& patches, double eta,
                        const std::vector<std::vector<error_triple_t>>& triples,
                        std::vector<std::vector<double>>& factors, double exponent) {
  double s_raw = 0.0, s_diff = 0.0;
  unsigned n = 0;
  for (std::size_t p = 0; p < patches.size(); ++p) {
    for (std::size_t j = 0; j < patches[p].elements.size(); ++j) {
      s_raw += triples[p][j][0];
      s_diff += triples[p][j][2];
      ++n;
    }
  }
  // With no members this is 0/0, but then no factor is computed from it. Example: eta 0.1, two
  // members, sums 7.84 raw and 0.16 difference give e = 0.1 * sqrt(8 / 2) = 0.2. A member holding
  // the whole 0.16 has xi = 0.4 / 0.2 = 2, so its factor is 0.5 for exponent -1 and about 0.71 for
  // -0.5.
  const double e = eta * std::sqrt((s_diff + s_raw) / static_cast<double>(n));
  factors.resize(patches.size());
  for (std::size_t p = 0; p < patches.size(); ++p) {
    ci::stop_point(p);
    factors[p].resize(patches[p].elements.size());
    for (std::size_t j = 0; j < patches[p].elements.size(); ++j) {
      double xi = std::sqrt(triples[p][j][2]) / e;
      // Comparisons with NaN are false, so the negated form catches it where xi < 0.01 would let
      // it through to pow. When all integrals are zero, 0/0 lands here.
      if (!(xi > 0.01)) xi = 0.01;  // also a quotient that is not a number
      factors[p][j] = std::pow(xi, exponent);
    }
  }
}

}  // namespace detail

}  // namespace sim::fem
