// The temperature field of one solve: the nodal temperatures and, derived
// from them on demand, one temperature polynomial per triangle (in
// coordinates relative to the mesh's centre), its gradient coefficients and
// the conductivity-scaled gradient at the three corners of every triangle. Shared through pointers by the step simulator's outcome,
// the simulation's parameter maps and the result views; it owns its vectors
// and knows nothing of the mesh: every operation that needs positions,
// triangles or areas receives them.
//
// Archive form, class version 4: degree, temperatures as 32-bit floats,
// error indicators, time. Fits, gradients and fluxes are never stored (a
// reloaded result is fitted again); versions 0 to 3 are read, a newer one is
// refused with "Obsolete software" before anything changes.
#pragma once

#include "engine/core/archive/non_finite_numbers.h"
#include "engine/core/math/vec.h"
#include "engine/core/math/vec_archive.h"
#include "engine/core/stop_request.h"
#include "engine/fem/linalg/small_dense.h"
#include "engine/fem/linalg/team.h"
#include "engine/geometry/flat_map.h"
#include "engine/geometry/model/material.h"

#include <Eigen/Core>
#include <Eigen/LU>

#include <boost/serialization/access.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace ci::heat_conduction_2d {

namespace detail {

// The key of the edge between nodes a and b, whichever way round.
inline std::uint64_t edge_key(std::uint32_t a, std::uint32_t b) {
  return (std::uint64_t(std::min(a, b)) << 32) | std::max(a, b);
}

// The mid-side nodes of a mesh's six-node triangles: three numbers per
// triangle in edge order, and the number of every edge by its edge_key.
// A pass numbers its mesh once and shares the numbering between its
// elements, its result's fit and the field carried onto its mesh.
struct MidsideNumbering {
  std::size_t vertices = 0;                  // the first mid-side's number
  std::vector<std::uint32_t> triangle_mids;  // 3 per triangle
  ci::geometry::FlatMap<std::uint64_t, std::uint32_t> edges;
  // Whether this numbers a mesh of `triangles` on `vertex_count` vertices.
  bool Fits(std::size_t triangles, std::size_t vertex_count) const {
    return vertices == vertex_count && triangle_mids.size() == 3 * triangles && !triangle_mids.empty();
  }
};

// Mid-side nodes of six-node triangles: numbered after all `vertices`, in
// order of first use over the triangles and their edges (0, 1), (1, 2),
// (2, 0); an edge met again in either direction reuses its number.
template <class Triangles>
MidsideNumbering number_midside_table(const Triangles& triangles, std::size_t vertices) {
  MidsideNumbering out;
  out.vertices = vertices;
  // One array for the edges: a node-based map cost an allocation per edge.
  out.edges.reserve(triangles.size() * 2);
  out.triangle_mids.resize(triangles.size() * 3);
  std::uint32_t next = static_cast<std::uint32_t>(vertices);
  for (std::size_t t = 0; t < triangles.size(); ++t) {
    ci::stop_point(t);  // stop_request.h
    for (int j = 0; j < 3; ++j) {
      const std::uint32_t a = triangles[t].Index(j), b = triangles[t].Index((j + 1) % 3);
      const auto [it, fresh] = out.edges.emplace(edge_key(a, b), next);
      if (fresh) ++next;
      out.triangle_mids[3 * t + j] = it->second;
    }
  }
  return out;
}

// Appends the midpoint of every numbered edge to the vertex positions.
template <class Triangles, class Points>
void append_midside_positions(const Triangles& triangles, const MidsideNumbering& numbering, Points& positions) {
  positions.resize(numbering.vertices + numbering.edges.size());
  for (std::size_t t = 0; t < triangles.size(); ++t) {
    ci::stop_point(t);
    for (int j = 0; j < 3; ++j) {
      const std::uint32_t m = numbering.triangle_mids[3 * t + j];
      const auto pa = positions[triangles[t].Index(j)], pb = positions[triangles[t].Index((j + 1) % 3)];
      positions[m] = typename Points::value_type((pa.x + pb.x) * 0.5, (pa.y + pb.y) * 0.5);
    }
  }
}

// The numbering above with the midpoints appended to `positions` (which
// hold the vertices); with `edges`, also the number of every edge.
template <class Triangles, class Points>
std::vector<std::uint32_t> number_midside_nodes(const Triangles& triangles, Points& positions,
                                                ci::geometry::FlatMap<std::uint64_t, std::uint32_t>* edges = nullptr) {
  MidsideNumbering numbering = number_midside_table(triangles, positions.size());
  append_midside_positions(triangles, numbering, positions);
  if (edges) *edges = std::move(numbering.edges);
  return std::move(numbering.triangle_mids);
}

// Twice the area of the triangle in its own scaled frame below this bound
// counts as degenerate: its interpolation system has no trustworthy solution.
inline constexpr double kDegenerateScaledArea = 1e-12;

// The quadratic through the corners and the mid-sides of a six-node triangle
// in the frame f: sum over the corners of T_i L_i (2 L_i - 1) and over the
// mid-sides of 4 T_ij L_i L_j, with L the barycentric coordinates, each an
// affine function of the local coordinates. False when a coefficient is not
// finite.
inline bool quadratic_from_shape_functions(const sim::fem::linalg::local_frame& f, const ci::math::vec2<double>* nodes,
                                           const double* values, double* out) {
  double u[3], v[3];
  for (int k = 0; k < 3; ++k) {
    u[k] = (nodes[k].x - f.cx) / f.s;
    v[k] = (nodes[k].y - f.cy) / f.s;
  }
  const double d = (u[1] - u[0]) * (v[2] - v[0]) - (u[2] - u[0]) * (v[1] - v[0]);
  // L_k = l[k][0] + l[k][1] u + l[k][2] v
  double l[3][3];
  l[1][1] = (v[2] - v[0]) / d;
  l[1][2] = -(u[2] - u[0]) / d;
  l[2][1] = -(v[1] - v[0]) / d;
  l[2][2] = (u[1] - u[0]) / d;
  for (int k = 1; k < 3; ++k) l[k][0] = -(l[k][1] * u[0] + l[k][2] * v[0]);
  for (int j = 0; j < 3; ++j) l[0][j] = (j == 0 ? 1.0 : 0.0) - l[1][j] - l[2][j];
  for (int j = 0; j < 6; ++j) out[j] = 0.0;
  // Adds w times the product of L_i and L_j.
  auto add_product = [&](int i, int j, double w) {
    const double* p = l[i];
    const double* q = l[j];
    out[0] += w * p[0] * q[0];
    out[1] += w * (p[0] * q[1] + p[1] * q[0]);
    out[2] += w * (p[0] * q[2] + p[2] * q[0]);
    out[3] += w * p[1] * q[1];
    out[4] += w * (p[1] * q[2] + p[2] * q[1]);
    out[5] += w * p[2] * q[2];
  };
  for (int k = 0; k < 3; ++k) {
    add_product(k, k, 2.0 * values[k]);
    for (int j = 0; j < 3; ++j) out[j] -= values[k] * l[k][j];
    add_product(k, (k + 1) % 3, 4.0 * values[3 + k]);
  }
  for (int j = 0; j < 6; ++j)
    if (!std::isfinite(out[j])) return false;
  return true;
}

// Interpolates one triangle: M = 3 (corners) or 6 (corners, then mid-sides).
// The system is solved by LU in the triangle's shifted and scaled frame, so
// its entries are of order one wherever the triangle lies, and written back
// in global coordinates; six nodes with their mid-sides at the midpoints
// take the shape functions' sum in that frame instead. False, with `out` untouched, for a degenerate
// triangle or a solution that is not finite.
template <int M>
bool fit_triangle(const ci::math::vec2<double>* nodes, const double* values, double* out) {
  sim::fem::linalg::local_frame f;
  f.cx = (nodes[0].x + nodes[1].x + nodes[2].x) / 3.0;
  f.cy = (nodes[0].y + nodes[1].y + nodes[2].y) / 3.0;
  double s = 0.0;
  for (int k = 0; k < 3; ++k) s = std::max({s, std::fabs(nodes[k].x - f.cx), std::fabs(nodes[k].y - f.cy)});
  if (!(s > 0.0) || !std::isfinite(s)) return false;
  f.s = s;
  const double twice_area = ((nodes[1].x - nodes[0].x) * (nodes[2].y - nodes[0].y) -
                             (nodes[2].x - nodes[0].x) * (nodes[1].y - nodes[0].y)) /
                            (s * s);
  if (!(std::fabs(twice_area) > kDegenerateScaledArea)) return false;
  if constexpr (M == 6) {
    // Mid-side nodes at the midpoints of their edges (as numbered): the
    // quadratic is the sum of the shape functions, products of barycentric
    // coordinates, written out in the local basis; no system to solve.
    bool midpoints = true;
    for (int k = 0; k < 3; ++k) {
      const auto& a = nodes[k];
      const auto& b = nodes[(k + 1) % 3];
      midpoints = midpoints && nodes[3 + k].x == (a.x + b.x) * 0.5 && nodes[3 + k].y == (a.y + b.y) * 0.5;
    }
    if (midpoints) {
      double local[6];
      if (!quadratic_from_shape_functions(f, nodes, values, local)) return false;
      f.to_global<6>(local, out);
      return true;
    }
  }
  Eigen::Matrix<double, M, M, Eigen::RowMajor> a;
  Eigen::Matrix<double, M, 1> r;
  for (int k = 0; k < M; ++k) {
    f.basis<M>(nodes[k].x, nodes[k].y, a.row(k).data());
    r[k] = values[k];
  }
  const Eigen::PartialPivLU<Eigen::Matrix<double, M, M, Eigen::RowMajor>> lu(a);
  const double det = lu.determinant();
  if (!(std::fabs(det) > 0.0) || !std::isfinite(det)) return false;
  const Eigen::Matrix<double, M, 1> x = lu.solve(r);
  if (!x.allFinite()) return false;
  f.to_global<M>(x.data(), out);
  return true;
}

}  // namespace detail

template <typename T>
class SimulationResult {
 public:
  using point = ci::math::vec2<double>;
  static constexpr unsigned int kClassVersion = 4;
  // Coefficients (triangles times 3 or 6) from which the fit runs on a team:
  // below, starting the threads costs about what they save.
  static constexpr std::size_t kFitTeamFrom = 140000;

  int degree = 1;  // 1 three-node, 2 six-node triangles; anything else disables the derived data
  double time = 0.0;
  std::vector<double> temperatures;  // one per node (vertices, then mid-side nodes)
  std::vector<point> node_fluxes;    // 3 per triangle: conductivity-scaled gradient at each corner
  // 3 or 6 per triangle, and the gradients' 1 or 3, in coordinates relative
  // to `origin`: a section far from the global origin keeps its quadratic
  // terms of the order of its own extent, so that a small triangle's field
  // reads back as well there as it does at the origin.
  std::vector<double> coefficients;
  std::vector<double> dx_coefficients;
  std::vector<double> dy_coefficients;
  point origin;  // the centre of the fitted mesh's box; (0, 0) for fits read from old files
  std::vector<double> errors;  // the step simulator's error indicator per triangle
  bool gradients_computed = false;
  bool coefficients_fitted = false;

  SimulationResult() = default;
  SimulationResult(int degree_, double time_, const std::vector<double>& t)
      : degree(degree_), time(time_), temperatures(t) {}

  unsigned NodesPerTriangle() const { return degree == 1 ? 3u : (degree == 2 ? 6u : 0u); }
  int GradientTermsPerTriangle() const { return degree == 1 ? 1 : (degree == 2 ? 3 : 0); }

  // Bytes the result views budget for this result.
  int MemorySize() const {
    const std::size_t doubles = temperatures.size() + 2 * node_fluxes.size() + coefficients.size() +
                                dx_coefficients.size() + dy_coefficients.size() + errors.size();
    return static_cast<int>(168 + 8 * doubles);
  }

  // Frees what a new fit rebuilds from the coefficients (the gradients and
  // corner fluxes); the error indicator is the step simulator's and no fit
  // gives it back, so it stays (a fit-error view rebuilt later shows it).
  void ClearFit() {
    std::vector<point>().swap(node_fluxes);
    std::vector<double>().swap(dx_coefficients);
    std::vector<double>().swap(dy_coefficients);
    gradients_computed = false;
  }
  void Clear() {
    time = 0.0;
    origin = point();
    std::vector<double>().swap(temperatures);
    std::vector<double>().swap(coefficients);
    std::vector<double>().swap(errors);
    ClearFit();
    coefficients_fitted = false;
  }

  // The polynomial of every triangle through its nodal temperatures, each
  // triangle on its own: a degenerate triangle gets zero coefficients and
  // leaves every other triangle's fit as it is.
  // Six-node triangles take their mid-side node numbers from `mids` (three
  // per triangle, number_midside_nodes order) when given, else number them.
  template <class Triangles>
  void FitBatch(const std::vector<point>& positions, const Triangles& triangles,
                const std::vector<std::uint32_t>* mids = nullptr) {
    if (coefficients_fitted || positions.empty() || triangles.empty()) return;
    origin = BoxCentre(positions);
    if (degree == 1)
      FitEach<3>(positions, triangles, nullptr);
    else if (degree == 2)
      FitEach<6>(positions, triangles, mids);
    // Only a fit made whole counts: one stopped part way is made again.
    coefficients_fitted = true;
  }

  // Fits the coefficients if needed, then the gradient coefficients and the
  // corner fluxes with each area's conductivity at 10 degrees. `mids` as
  // for FitBatch.
  template <class Mesh, class Triangles, class Cycles>
  void FitTriangleRange(const Mesh& mesh, const Triangles& triangles, const Cycles& cycles,
                        const std::vector<std::uint32_t>* mids = nullptr) {
    if (gradients_computed || mesh.positions.empty()) return;
    FitBatch(mesh.positions, triangles, mids);
    gradients_computed = true;
    const std::size_t n = triangles.size();
    if (degree != 1 && degree != 2) return;
    const std::size_t m = degree == 1 ? 3 : 6, g = degree == 1 ? 1 : 3;
    if (coefficients.size() != m * n) coefficients.resize(m * n, 0.0);
    dx_coefficients.assign(g * n, 0.0);
    dy_coefficients.assign(g * n, 0.0);
    for (std::size_t t = 0; t < n; ++t) {
      ci::stop_point(t);
      const double* a = coefficients.data() + m * t;
      if (degree == 1) {
        dx_coefficients[t] = a[1];
        dy_coefficients[t] = a[2];
      } else {
        dx_coefficients[3 * t] = a[1];
        dx_coefficients[3 * t + 1] = 2.0 * a[3];
        dx_coefficients[3 * t + 2] = a[4];
        dy_coefficients[3 * t] = a[2];
        dy_coefficients[3 * t + 1] = a[4];
        dy_coefficients[3 * t + 2] = 2.0 * a[5];
      }
    }
    node_fluxes.assign(3 * n, point());
    std::size_t done = 0;
    for (const auto& cycle : cycles) {
      const auto lambda = cycle.material.GetConductivityMatrix(10.0);
      for (unsigned t : cycle.triangle_indices) {
        ci::stop_point(done++);
        if (t >= n) continue;
        for (int k = 0; k < 3; ++k) {
          const point p = Local(mesh.positions[triangles[t].Index(k)]);
          double gx, gy;
          if (degree == 1) {
            gx = dx_coefficients[t];
            gy = dy_coefficients[t];
          } else {
            const double* dx = dx_coefficients.data() + 3 * t;
            const double* dy = dy_coefficients.data() + 3 * t;
            gx = dx[0] + dx[1] * p.x + dx[2] * p.y;
            gy = dy[0] + dy[1] * p.x + dy[2] * p.y;
          }
          node_fluxes[3 * t + k] = lambda.Apply(point(gx, gy));
        }
      }
    }
  }

  // p in the coordinates the polynomials take (relative to `origin`).
  point Local(const point& p) const { return point(p.x - origin.x, p.y - origin.y); }

  // Conductivity-scaled gradient (λx·∂T/∂x, λy·∂T/∂y, with the cross term
  // of a turned tensor) at p (global) of the triangle whose first
  // coefficient `a` addresses; `flux` is left alone for an unknown degree.
  void EvaluateAt(const double* a, const Material::ConductivityMatrix& conductivity, const point& p,
                  double* flux) const {
    point g;
    if (degree == 1)
      g = point(a[1], a[2]);
    else if (degree == 2)
      g = QuadraticGradient(a, Local(p));
    else
      return;
    const point q = conductivity.Apply(g);
    flux[0] = q.x;
    flux[1] = q.y;
  }

  // Value of triangle t's polynomial at p (global; 0 without coefficients).
  double ValueAt(std::size_t t, const point& p) const {
    const std::size_t m = degree == 1 ? 3 : 6;
    if ((degree != 1 && degree != 2) || coefficients.size() < m * (t + 1)) return 0.0;
    return PolynomialValue(coefficients.data() + m * t, static_cast<int>(m), Local(p));
  }

  // Gradient of triangle t's polynomial at p (global; zero without
  // coefficients).
  point GradientAt(std::size_t t, const point& p) const {
    const std::size_t m = degree == 1 ? 3 : 6;
    if ((degree != 1 && degree != 2) || coefficients.size() < m * (t + 1)) return point();
    const double* a = coefficients.data() + m * t;
    return degree == 1 ? point(a[1], a[2]) : QuadraticGradient(a, Local(p));
  }

  // c0 + c1 x + c2 y [+ c3 x^2 + c4 x y + c5 y^2] at q, already local;
  // `count` is 3 or 6.
  static double PolynomialValue(const double* c, int count, const point& q) {
    double v = c[0] + c[1] * q.x + c[2] * q.y;
    if (count == 6) v += c[3] * q.x * q.x + c[4] * q.x * q.y + c[5] * q.y * q.y;
    return v;
  }

  // Global coefficients of triangle t (relative to (0, 0)), for consumers
  // that evaluate at global coordinates; they hold only as much of a small
  // triangle's field far from the origin as the doubles (or floats) allow.
  void GlobalCoefficients(std::size_t t, double* out) const {
    const std::size_t m = degree == 1 ? 3 : 6;
    for (std::size_t j = 0; j < m; ++j) out[j] = 0.0;
    if ((degree != 1 && degree != 2) || coefficients.size() < m * (t + 1)) return;
    const double* a = coefficients.data() + m * t;
    const double x0 = origin.x, y0 = origin.y;
    if (m == 3) {
      out[0] = a[0] - a[1] * x0 - a[2] * y0;
      out[1] = a[1];
      out[2] = a[2];
      return;
    }
    out[0] = a[0] - a[1] * x0 - a[2] * y0 + a[3] * x0 * x0 + a[4] * x0 * y0 + a[5] * y0 * y0;
    out[1] = a[1] - 2.0 * a[3] * x0 - a[4] * y0;
    out[2] = a[2] - a[4] * x0 - 2.0 * a[5] * y0;
    out[3] = a[3];
    out[4] = a[4];
    out[5] = a[5];
  }

 private:
  static point QuadraticGradient(const double* a, const point& q) {
    return point(a[1] + 2.0 * a[3] * q.x + a[4] * q.y, a[2] + a[4] * q.x + 2.0 * a[5] * q.y);
  }

  // The centre of the finite positions' box ((0, 0) without any).
  static point BoxCentre(const std::vector<point>& positions) {
    double lo_x = DBL_MAX, lo_y = DBL_MAX, hi_x = -DBL_MAX, hi_y = -DBL_MAX;
    for (const point& p : positions) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
      lo_x = std::min(lo_x, p.x);
      lo_y = std::min(lo_y, p.y);
      hi_x = std::max(hi_x, p.x);
      hi_y = std::max(hi_y, p.y);
    }
    if (lo_x > hi_x) return point();
    return point(lo_x + (hi_x - lo_x) * 0.5, lo_y + (hi_y - lo_y) * 0.5);
  }

  template <int M, class Triangles>
  void FitEach(const std::vector<point>& positions, const Triangles& triangles,
               const std::vector<std::uint32_t>* given_mids) {
    std::vector<std::uint32_t> own_mids;
    const std::vector<std::uint32_t>* mids = given_mids;
    if constexpr (M == 6) {
      if (!mids || mids->size() != 3 * triangles.size()) {
        own_mids = std::move(detail::number_midside_table(triangles, positions.size()).triangle_mids);
        mids = &own_mids;
      }
    }
    const std::size_t n = triangles.size();
    std::vector<double> fitted;
    ci::resize_with_stop_points(fitted, n * M);
    // The team's runs leave their work at a stop of the caller, which sees
    // it after them (stop_request.h).
    const std::atomic<bool>* stop_flag = ci::stop_flag_of_thread();
    // The starting thread takes its turns meanwhile (stop_request.h).
    const std::thread::id starter = std::this_thread::get_id();
    auto fit_run = [&](std::size_t begin, std::size_t end) {
      const bool starting = std::this_thread::get_id() == starter;
      for (std::size_t t = begin; t < end; ++t) {
        if (((t - begin) & 4095u) == 0 && (starting ? ci::stop_requested() : ci::stop_flag_set(stop_flag))) return;
        std::uint32_t ids[6];
        for (int k = 0; k < 3; ++k) ids[k] = triangles[t].Index(k);
        if constexpr (M == 6)
          for (int k = 0; k < 3; ++k) ids[3 + k] = (*mids)[3 * t + k];
        point p[M];
        double v[M];
        bool inside = true;
        for (int k = 0; k < 3; ++k) {
          inside = inside && ids[k] < positions.size();
          p[k] = inside ? Local(positions[ids[k]]) : point();
        }
        // A mid-side node sits at the midpoint of its edge, computed as the
        // numbering computes it.
        if constexpr (M == 6)
          for (int k = 0; k < 3; ++k)
            if (inside) p[3 + k] = point((p[k].x + p[(k + 1) % 3].x) * 0.5, (p[k].y + p[(k + 1) % 3].y) * 0.5);
        for (int k = 0; k < M; ++k) v[k] = ids[k] < temperatures.size() ? temperatures[ids[k]] : 0.0;
        if (inside) detail::fit_triangle<M>(p, v, fitted.data() + t * M);
      }
    };
    // Each triangle's fit stands alone: from kFitTeamFrom coefficients a
    // team of up to four threads fits runs of triangles, to the same bits.
    if (n * M < kFitTeamFrom) {
      fit_run(0, n);
    } else {
      const int chunks = static_cast<int>(std::min<std::size_t>(256, (n + 1023) / 1024));
      sim::fem::linalg::team team(std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4));
      team.for_each_chunk(chunks, [&](int c) { fit_run(n * c / chunks, n * (c + 1) / chunks); });
    }
    ci::stop_point();
    coefficients = std::move(fitted);
  }

  friend class boost::serialization::access;

  // The error indicators only steer refinement; they may be what a
  // degenerate triangle gives.
  static constexpr ci::archive::non_finite_numbers kErrorNumbers = ci::archive::non_finite_numbers::allowed;

  template <class Archive>
  void save(Archive& ar, const unsigned int /*version*/) const {
    using boost::serialization::make_nvp;
    std::vector<float> single(temperatures.begin(), temperatures.end());
    ar << make_nvp("degree", degree);
    ar << make_nvp("temperatures", single);
    {
      const ci::archive::non_finite_scope indicators(ar, kErrorNumbers);
      ar << make_nvp("errors", errors);
    }
    ar << make_nvp("time", time);
  }

  template <class Archive>
  void load(Archive& ar, const unsigned int version) {
    using boost::serialization::make_nvp;
    if (version > kClassVersion) throw std::runtime_error("Obsolete software");
    // Everything is read before anything changes: a truncated archive
    // leaves the result as it was.
    SimulationResult r;
    r.degree = degree;
    if (version <= 1) {
      std::vector<double> required_areas;
      ar >> make_nvp("temperatures", r.temperatures);
      // What those versions derived from the temperatures, as their writers
      // had it.
      const ci::archive::non_finite_scope derived(ar, ci::archive::non_finite_numbers::allowed);
      ar >> make_nvp("temperatures", r.node_fluxes);
      ar >> make_nvp("coefficients", r.coefficients);
      ar >> make_nvp("dx_coefficients", r.dx_coefficients);
      ar >> make_nvp("dy_coefficients", r.dy_coefficients);
      ar >> make_nvp("errors", r.errors);
      ar >> make_nvp("required_areas", required_areas);
      if (!r.temperatures.empty()) {
        const std::size_t q = r.coefficients.size() / r.temperatures.size();
        if (q == 3) r.degree = 1;
        if (q == 6) r.degree = 2;
      }
      r.gradients_computed = r.coefficients_fitted = true;
    } else {
      ar >> make_nvp("degree", r.degree);
      if (version >= 4) {
        std::vector<float> single;
        ar >> make_nvp("temperatures", single);
        r.temperatures.assign(single.begin(), single.end());
      } else {
        ar >> make_nvp("temperatures", r.temperatures);
      }
      {
        const ci::archive::non_finite_scope indicators(ar, kErrorNumbers);
        ar >> make_nvp("errors", r.errors);
      }
      if (version >= 3) ar >> make_nvp("time", r.time);
    }
    *this = std::move(r);
  }

  BOOST_SERIALIZATION_SPLIT_MEMBER()
};

}  // namespace ci::heat_conduction_2d

namespace boost::serialization {

template <typename T>
struct version<ci::heat_conduction_2d::SimulationResult<T>> {
  typedef mpl::integral_c_tag tag;
  typedef mpl::int_<4> type;
  BOOST_STATIC_CONSTANT(int, value = version::type::value);
};

}  // namespace boost::serialization
