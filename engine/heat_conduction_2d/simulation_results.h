// What a simulation leaves behind: its data (the mesh over the boundary graph
// type), its analyses and its result. They travel through shared pointers
// without export keys of their own. Default construction is the file
// format's; the archive items are filled in by the results subsystem.
//
// The result holds the nodal temperatures of one solve and, derived from
// them, the temperature polynomial of every triangle, its gradient and the
// corner fluxes. The analysis condenses a result on its mesh into records per
// triangle, segment, boundary condition, the outer edges without condition
// and the whole section (the condensation walk of boundary segments is not
// computed here yet).
#pragma once

#include "engine/fem/linalg/small_dense.h"
#include "engine/geometry/mesh/simulation_mesh.h"
#include "engine/heat_conduction_2d/boundary_solver.h"

#include <boost/serialization/access.hpp>

#include <stdexcept>
#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace ci::heat_conduction_2d {

namespace detail {

// Mid-side nodes of six-node triangles: numbered after all vertices, in order
// of first use over the triangles and their edges 0, 1, 2; an edge met again
// in either direction reuses its number. Appends the midpoints to positions.
template <class Triangles, class Points>
std::vector<std::uint32_t> number_midside_nodes(const Triangles& triangles, Points& positions) {
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> table;
  std::vector<std::uint32_t> mids(triangles.size() * 3);
  for (std::size_t t = 0; t < triangles.size(); ++t) {
    for (int j = 0; j < 3; ++j) {
      const std::uint32_t a = triangles[t].Index(j), b = triangles[t].Index((j + 1) % 3);
      auto it = table.find({a, b});
      if (it == table.end()) it = table.find({b, a});
      if (it == table.end()) {
        const auto id = static_cast<std::uint32_t>(positions.size());
        auto pa = positions[a], pb = positions[b];
        positions.push_back(typename Points::value_type((pa.x + pb.x) * 0.5, (pa.y + pb.y) * 0.5));
        it = table.emplace(std::make_pair(a, b), id).first;
      }
      mids[3 * t + j] = it->second;
    }
  }
  return mids;
}

}  // namespace detail

template <typename T>
class SimulationResult {
 public:
  using point = ci::math::vec2<double>;

  int degree = 1;
  double time = 0.0;
  std::vector<double> temperatures;
  std::vector<point> node_fluxes;  // 3 per triangle: conductivity-scaled gradient at each corner
  std::vector<double> coefficients;
  std::vector<double> dx_coefficients;
  std::vector<double> dy_coefficients;
  std::vector<double> errors;
  bool gradients_computed = false;
  bool coefficients_fitted = false;

  SimulationResult() = default;
  SimulationResult(int degree_, double time_, const std::vector<double>& t)
      : degree(degree_), time(time_), temperatures(t) {}

  unsigned NodesPerTriangle() const { return degree == 1 ? 3u : (degree == 2 ? 6u : 0u); }
  int GradientTermsPerTriangle() const { return degree == 1 ? 1 : (degree == 2 ? 3 : 0); }

  void ClearFit() {
    std::vector<point>().swap(node_fluxes);
    std::vector<double>().swap(dx_coefficients);
    std::vector<double>().swap(dy_coefficients);
    std::vector<double>().swap(errors);
    gradients_computed = false;
  }
  void Clear() {
    time = 0.0;
    std::vector<double>().swap(temperatures);
    std::vector<double>().swap(coefficients);
    ClearFit();
    coefficients_fitted = false;
  }

  // The polynomial of every triangle through its nodal temperatures, solved
  // in the triangle's own scaled frame and written in global coordinates.
  // A failed batch (a degenerate triangle) leaves the coefficients as they were.
  template <class Triangles>
  void FitBatch(const std::vector<point>& positions, const Triangles& triangles) {
    if (coefficients_fitted || positions.empty() || triangles.empty()) return;
    coefficients_fitted = true;
    if (degree == 1)
      FitBatchOf<3>(positions, triangles);
    else if (degree == 2)
      FitBatchOf<6>(positions, triangles);
  }

  template <class Mesh, class Triangles, class Cycles>
  void FitTriangleRange(const Mesh& mesh, const Triangles& triangles, const Cycles& cycles) {
    if (gradients_computed || mesh.positions.empty()) return;
    FitBatch(mesh.positions, triangles);
    gradients_computed = true;
    const std::size_t n = triangles.size();
    if (degree != 1 && degree != 2) return;
    const std::size_t m = degree == 1 ? 3 : 6, g = degree == 1 ? 1 : 3;
    if (coefficients.size() != m * n) coefficients.resize(m * n, 0.0);
    dx_coefficients.assign(g * n, 0.0);
    dy_coefficients.assign(g * n, 0.0);
    for (std::size_t t = 0; t < n; ++t) {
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
    for (const auto& cycle : cycles) {
      const auto lambda = cycle.material.GetConductivity(10.0);
      for (unsigned t : cycle.triangle_indices) {
        if (t >= n) continue;
        for (int k = 0; k < 3; ++k) {
          const point& p = mesh.positions[triangles[t].Index(k)];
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
          node_fluxes[3 * t + k] = point(gx * lambda.x, gy * lambda.y);
        }
      }
    }
  }

  // Value of triangle t's polynomial at p (0 without coefficients).
  double ValueAt(std::size_t t, const point& p) const {
    const std::size_t m = degree == 1 ? 3 : 6;
    if ((degree != 1 && degree != 2) || coefficients.size() < m * (t + 1)) return 0.0;
    const double* a = coefficients.data() + m * t;
    double v = a[0] + a[1] * p.x + a[2] * p.y;
    if (degree == 2) v += a[3] * p.x * p.x + a[4] * p.x * p.y + a[5] * p.y * p.y;
    return v;
  }

 private:
  template <int M, class Triangles>
  void FitBatchOf(const std::vector<point>& positions, const Triangles& triangles) {
    std::vector<point> work(positions);
    std::vector<std::uint32_t> mids;
    if (M == 6) mids = detail::number_midside_nodes(triangles, work);
    const std::size_t n = triangles.size();
    std::vector<double> a(n * M * M), r(n * M), local;
    std::vector<sim::fem::linalg::local_frame> frames(n);
    for (std::size_t t = 0; t < n; ++t) {
      std::uint32_t nodes[6];
      for (int k = 0; k < 3; ++k) nodes[k] = triangles[t].Index(k);
      if (M == 6)
        for (int k = 0; k < 3; ++k) nodes[3 + k] = mids[3 * t + k];
      const point c = work[nodes[0]], d1 = work[nodes[1]], d2 = work[nodes[2]];
      sim::fem::linalg::local_frame& f = frames[t];
      f.cx = (c.x + d1.x + d2.x) / 3.0;
      f.cy = (c.y + d1.y + d2.y) / 3.0;
      f.s = 0.0;
      for (const point& q : {c, d1, d2}) f.s = std::max({f.s, std::fabs(q.x - f.cx), std::fabs(q.y - f.cy)});
      if (!(f.s > 0.0)) f.s = 1.0;
      for (int k = 0; k < M; ++k) {
        const point& q = work[nodes[k]];
        f.basis<M>(q.x, q.y, a.data() + (t * M + k) * M);
        r[t * M + k] = nodes[k] < temperatures.size() ? temperatures[nodes[k]] : 0.0;
      }
    }
    if (!sim::fem::linalg::solve_small_batch<M>(a, r, n, local)) return;
    coefficients.resize(n * M);
    for (std::size_t t = 0; t < n; ++t) frames[t].to_global<M>(local.data() + t * M, coefficients.data() + t * M);
  }

  // The stored form of results is not written yet: refuse loudly rather
  // than write nothing and lose the results on reload.
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive&, const unsigned int) {
    throw std::runtime_error("Simulation results cannot be stored yet");
  }
};

// One analysis record: a triangle, a segment, a boundary, the adiabatic
// edges or the whole section.
struct PrimitiveAnalysis {
  using point = ci::math::vec2<double>;
  double dimension = 0.0;
  double min_t = DBL_MAX;
  double max_t = -DBL_MAX;
  double av_t = 0.0;
  point min_t_position{1.0e6, 1.0e6};
  point max_t_position{-1.0e6, -1.0e6};
  double q = 0.0;
  double positive_q = 0.0;
  double negative_q = 0.0;
  double min_flow = DBL_MAX;
  double max_flow = -DBL_MAX;
  double av_flow = 0.0;
  point v_av_flow{0.0, 0.0};
  double radiative_flow = 0.0;
  double radiative_positive_flow = 0.0;
  double radiative_negative_flow = 0.0;
  std::vector<std::pair<point, point>> condensation_segments;
  std::vector<std::pair<double, double>> condensation_factors;
  std::vector<int> condensation_areas;
  double dew_length = 0.0;
  double mold_length = 0.0;
  double condensation_length = 0.0;

  void Merge(const PrimitiveAnalysis& o) {
    if (o.min_t < min_t) {
      min_t = o.min_t;
      min_t_position = o.min_t_position;
    }
    if (o.max_t > max_t) {
      max_t = o.max_t;
      max_t_position = o.max_t_position;
    }
    av_t += o.av_t * o.dimension;
    q += o.q;
    positive_q += o.positive_q;
    negative_q += o.negative_q;
    min_flow = std::min(min_flow, o.min_flow);
    max_flow = std::max(max_flow, o.max_flow);
    av_flow += o.av_flow * o.dimension;
    v_av_flow = v_av_flow + o.v_av_flow * o.dimension;
    radiative_flow += o.radiative_flow;
    radiative_positive_flow += o.radiative_positive_flow;
    radiative_negative_flow += o.radiative_negative_flow;
    dew_length += o.dew_length;
    mold_length += o.mold_length;
    condensation_length += o.condensation_length;
    dimension += o.dimension;
  }
};

template <typename Graph>
class SimulationAnalysis {
 public:
  using point = ci::math::vec2<double>;
  using mesh_t = SimulationData<Graph>;
  using result_t = SimulationResult<double>;

  PrimitiveAnalysis global_analysis;
  std::vector<PrimitiveAnalysis> triangle_analysis;
  std::vector<PrimitiveAnalysis> segment_analysis;
  std::vector<PrimitiveAnalysis> boundary_analysis;
  PrimitiveAnalysis adiabatic_analysis;
  std::vector<PrimitiveAnalysis> area_analysis;
  int degree = 0;
  bool computed = false;

  SimulationAnalysis() = default;
  SimulationAnalysis(const boost::shared_ptr<mesh_t>& mesh, const boost::shared_ptr<result_t>& result) {
    if (mesh && result) Compute(*mesh, *result);
  }

  void ClearDetailedAnalyses() {
    std::vector<PrimitiveAnalysis>().swap(triangle_analysis);
    std::vector<PrimitiveAnalysis>().swap(segment_analysis);
    std::vector<PrimitiveAnalysis>().swap(area_analysis);
    computed = false;
  }
  void Reset() {
    global_analysis = PrimitiveAnalysis();
    adiabatic_analysis = PrimitiveAnalysis();
    ClearDetailedAnalyses();
  }

  // Carries the segment records over to the numbering of a refined mesh:
  // per old segment, its (new index, length) pieces.
  void SplitSegments(const SegmentSplitLists& splits) {
    const std::vector<PrimitiveAnalysis> old = segment_analysis;
    std::size_t m = 0;
    for (const auto& list : splits)
      for (const auto& [j, len] : list) m = std::max<std::size_t>(m, std::size_t(j) + 1);
    segment_analysis.assign(m, PrimitiveAnalysis());
    for (std::size_t i = 0; i < splits.size() && i < old.size(); ++i)
      for (const auto& [j, len] : splits[i]) {
        segment_analysis[j] = old[i];
        segment_analysis[j].dimension = len;
      }
  }
  void RemapSegmentAnalyses(const SegmentSplitLists& splits) { SplitSegments(splits); }

  // The relative imbalance of the boundary heat flows.
  double FlowBalanceError() const {
    double net = adiabatic_analysis.q, gross = adiabatic_analysis.positive_q - adiabatic_analysis.negative_q;
    for (const auto& b : boundary_analysis) {
      net += b.q;
      gross += b.positive_q - b.negative_q;
    }
    net = std::fabs(net);
    return net > 2.22e-16 ? net / gross : net;
  }

  void Compute(const mesh_t& mesh, const result_t& result) {
    if (computed || mesh.triangles.empty()) return;
    const std::size_t n = mesh.triangles.size();
    const std::size_t q = result.coefficients.size() / n;
    if (q == 3) degree = 1;
    if (q == 6) degree = 2;
    global_analysis = PrimitiveAnalysis();
    triangle_analysis.assign(n, PrimitiveAnalysis());
    segment_analysis.assign(mesh.segments.size(), PrimitiveAnalysis());
    area_analysis.assign(mesh.cycles.size(), PrimitiveAnalysis());

    for (const auto& cycle : mesh.cycles) {
      for (unsigned t : cycle.triangle_indices) {
        PrimitiveAnalysis& rec = triangle_analysis[t];
        const auto& tri = mesh.triangles[t];
        const point& p0 = mesh.positions[tri.index_0];
        const point& p1 = mesh.positions[tri.index_1];
        const point& p2 = mesh.positions[tri.index_2];
        rec.dimension = std::fabs((p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y)) * 0.5;
        TriangleTemperatures(t, mesh, result, rec);
        TriangleFlow(cycle.material, t, result, rec);
        PrimitiveAnalysis& g = global_analysis;
        g.min_t = std::min(g.min_t, rec.min_t);
        g.max_t = std::max(g.max_t, rec.max_t);
        g.av_t += rec.av_t * rec.dimension;
        g.min_flow = std::min(g.min_flow, rec.min_flow);
        g.max_flow = std::max(g.max_flow, rec.max_flow);
        g.v_av_flow = g.v_av_flow + rec.v_av_flow;
        g.dimension += rec.dimension;
      }
    }
    for (const auto& cycle : mesh.cycles) {
      const int type = cycle.material.type;
      if (type == kMaterialAdiabatic || type == kMaterialFixedTemperature || type == kMaterialTransparent) continue;
      for (unsigned s : cycle.segment_indices) {
        PrimitiveAnalysis& rec = segment_analysis[s];
        const auto& seg = mesh.segments[s];
        SegmentTemperatures(seg, mesh, result, rec);
        SegmentFlow(cycle.material, seg, mesh, result, rec);
        const point& a = mesh.positions[seg.index0];
        const point& b = mesh.positions[seg.index1];
        rec.dimension = std::hypot(b.x - a.x, b.y - a.y);
      }
    }
    std::size_t boundaries = mesh.boundary_solver ? mesh.boundary_solver->conditions.size() : 0;
    for (const auto& seg : mesh.segments) boundaries = std::max<std::size_t>(boundaries, seg.boundary_id + 1);
    boundary_analysis.assign(boundaries, PrimitiveAnalysis());
    for (std::size_t s = 0; s < mesh.segments.size(); ++s) {
      const auto& seg = mesh.segments[s];
      if (seg.boundary_id < 0) {
        if (seg.triangles.size() == 1) adiabatic_analysis.Merge(segment_analysis[s]);
        continue;
      }
      boundary_analysis[seg.boundary_id].Merge(segment_analysis[s]);
      global_analysis.q += segment_analysis[s].q;
    }
    auto average = [](PrimitiveAnalysis& r) {
      if (!(r.dimension > DBL_EPSILON)) return;
      r.av_t /= r.dimension;
      r.av_flow /= r.dimension;
      r.v_av_flow = r.v_av_flow * (1.0 / r.dimension);
    };
    for (auto& b : boundary_analysis) average(b);
    average(adiabatic_analysis);
    if (global_analysis.dimension > DBL_EPSILON) global_analysis.av_t /= global_analysis.dimension;
    const double r = std::hypot(global_analysis.v_av_flow.x, global_analysis.v_av_flow.y);
    if (r > DBL_EPSILON) {
      global_analysis.av_flow = r;
      global_analysis.v_av_flow = global_analysis.v_av_flow * (1.0 / r);
    } else {
      global_analysis.av_flow = 0.0;
    }
    computed = true;
  }

 private:
  const double* Coefficients(const result_t& result, std::size_t t) const {
    const std::size_t m = degree == 1 ? 3 : 6;
    if (result.coefficients.size() < m * (t + 1)) return nullptr;
    return result.coefficients.data() + m * t;
  }

  void TriangleTemperatures(unsigned t, const mesh_t& mesh, const result_t& result, PrimitiveAnalysis& rec) const {
    const auto& tri = mesh.triangles[t];
    double T[3];
    for (int k = 0; k < 3; ++k) {
      const auto i = tri.Index(k);
      T[k] = i < result.temperatures.size() ? result.temperatures[i] : 0.0;
    }
    rec.min_t = std::min({T[0], T[1], T[2]});
    rec.max_t = std::max({T[0], T[1], T[2]});
    if (degree != 2) {
      rec.av_t = (T[0] + T[1] + T[2]) / 3.0;
      return;
    }
    const point& p0 = mesh.positions[tri.index_0];
    const point& p1 = mesh.positions[tri.index_1];
    const point& p2 = mesh.positions[tri.index_2];
    const double* a = Coefficients(result, t);
    if (!a) {
      rec.av_t = (T[0] + T[1] + T[2]) / 3.0;
      return;
    }
    // Interior stationary point of the quadratic.
    const double dx0 = a[1], dx1 = 2.0 * a[3], dx2 = a[4], dy0 = a[2], dy1 = a[4], dy2 = 2.0 * a[5];
    bool found = false;
    point s;
    if (std::fabs(dx1) > DBL_EPSILON) {
      const double Q = dy0 - dy1 * dx0 / dx1, R = dy1 * dx2 / dx1 - dy2;
      if (std::fabs(R) > DBL_EPSILON) {
        s.y = Q / R;
        s.x = -(dx2 * s.y + dx0) / dx1;
        found = true;
      }
    }
    if (std::fabs(dx2) > DBL_EPSILON) {
      const double N = dy0 - dy2 * dx0 / dx2, K = dy2 * dx1 / dx2 - dy1;
      if (std::fabs(K) > DBL_EPSILON) {
        s.x = N / K;
        s.y = -(dx0 + dx1 * s.x) / dx2;
        found = true;
      }
    }
    if (found) {
      auto cross = [](point u, point v) { return u.x * v.y - u.y * v.x; };
      const double c1 = cross(p1 - p0, s - p0), c2 = cross(p2 - p1, s - p1), c3 = cross(p0 - p2, s - p2);
      if (c1 * c2 > 0 && c3 * c2 > 0) {
        const double v = result.ValueAt(t, s);
        rec.min_t = std::min(rec.min_t, v);
        rec.max_t = std::max(rec.max_t, v);
      }
    }
    const point m((p0.x + p1.x + p2.x) / 3.0, (p0.y + p1.y + p2.y) / 3.0);
    double sum = T[0] + T[1] + T[2] + result.ValueAt(t, m);
    for (const point& pk : {p0, p1, p2}) sum += result.ValueAt(t, point((m.x + pk.x) * 0.5, (m.y + pk.y) * 0.5));
    rec.av_t = sum / 7.0;
  }

  void TriangleFlow(const Material& material, unsigned t, const result_t& result, PrimitiveAnalysis& rec) const {
    const auto lambda = material.GetConductivity(10.0);
    if (degree == 1) {
      if (t >= result.dx_coefficients.size()) return;
      const point v(result.dx_coefficients[t] * lambda.x, result.dy_coefficients[t] * lambda.y);
      rec.min_flow = rec.max_flow = rec.av_flow = std::hypot(v.x, v.y);
      rec.v_av_flow = v;
    } else if (degree == 2) {
      if (result.node_fluxes.size() < 3 * (std::size_t(t) + 1)) return;
      double sum = 0.0;
      point v;
      for (int k = 0; k < 3; ++k) {
        const point f = result.node_fluxes[3 * t + k];
        const double m = std::hypot(f.x, f.y);
        rec.min_flow = std::min(rec.min_flow, m);
        rec.max_flow = std::max(rec.max_flow, m);
        sum += m;
        v = v + f;
      }
      rec.v_av_flow = v * (1.0 / 3.0);
      rec.av_flow = sum / 3.0;
    }
  }

  template <class Segment>
  void SegmentTemperatures(const Segment& seg, const mesh_t& mesh, const result_t& result,
                           PrimitiveAnalysis& rec) const {
    rec.min_t = DBL_MAX;
    rec.max_t = -DBL_MAX;
    rec.av_t = 0.0;
    rec.condensation_segments.clear();
    rec.condensation_factors.clear();
    rec.condensation_areas.clear();
    rec.dew_length = rec.mold_length = rec.condensation_length = 0.0;
    const point& p0 = mesh.positions[seg.index0];
    const point& p1 = mesh.positions[seg.index1];
    for (auto [i, p] : {std::pair{seg.index0, p0}, std::pair{seg.index1, p1}}) {
      const double T = i < result.temperatures.size() ? result.temperatures[i] : 0.0;
      if (T < rec.min_t) {
        rec.min_t = T;
        rec.min_t_position = p;
      }
      if (T > rec.max_t) {
        rec.max_t = T;
        rec.max_t_position = p;
      }
    }
    if (degree != 2) {
      rec.av_t = (rec.min_t + rec.max_t) * 0.5;
      return;
    }
    double L = std::hypot(p1.x - p0.x, p1.y - p0.y);
    point u = p1 - p0;
    if (L > 0) u = u * (1.0 / L);
    int tri = -1;
    const auto& l0 = mesh.nodes[seg.index0].triangle_indices;
    const auto& l1 = mesh.nodes[seg.index1].triangle_indices;
    for (unsigned t : l0)
      if (std::find(l1.begin(), l1.end(), t) != l1.end()) tri = static_cast<int>(t);
    const double* a = tri >= 0 ? Coefficients(result, tri) : nullptr;
    if (!a) {
      rec.av_t = (rec.min_t + rec.max_t) * 0.5;
      return;
    }
    const double T0 = result.ValueAt(tri, p0);
    const double d1 = u.x * (a[1] + 2 * a[3] * p0.x + a[4] * p0.y) + u.y * (a[2] + a[4] * p0.x + 2 * a[5] * p0.y);
    const double d2 = 2.0 * (a[3] * u.x * u.x + a[4] * u.x * u.y + a[5] * u.y * u.y);
    if (std::fabs(d2) > DBL_EPSILON) {
      const double s = -d1 / d2;
      if (s > 0 && s < L) {
        const point ps = p0 + u * s;
        const double v = result.ValueAt(tri, ps);
        if (v < rec.min_t) {
          rec.min_t = v;
          rec.min_t_position = ps;
        }
        if (v > rec.max_t) {
          rec.max_t = v;
          rec.max_t_position = ps;
        }
      }
    }
    const double I = L * T0 + L * L * d1 / 2.0 + L * L * L * d2 / 6.0;
    rec.av_t = L > DBL_EPSILON ? I / L : I;
  }

  template <class Segment>
  void SegmentFlow(const Material& material, const Segment& seg, const mesh_t& mesh, const result_t& result,
                   PrimitiveAnalysis& rec) const {
    const point& p0 = mesh.positions[seg.index0];
    const point& p1 = mesh.positions[seg.index1];
    const double L = std::hypot(p1.x - p0.x, p1.y - p0.y);
    const point dir = L > 0 ? (p1 - p0) * (1.0 / L) : point(0, 0);
    const auto lambda = material.GetConductivity(10.0);
    rec.q = rec.positive_q = rec.negative_q = 0.0;
    rec.v_av_flow = point(0, 0);
    rec.av_flow = 0.0;
    rec.min_flow = DBL_MAX;
    rec.max_flow = -DBL_MAX;
    const auto& l0 = mesh.nodes[seg.index0].triangle_indices;
    const auto& l1 = mesh.nodes[seg.index1].triangle_indices;
    std::vector<unsigned> adjacent;
    for (unsigned t : l0)
      if (std::find(l1.begin(), l1.end(), t) != l1.end()) adjacent.push_back(t);
    std::sort(adjacent.begin(), adjacent.end());
    double total = 0.0;
    for (unsigned t : adjacent) {
      const auto& tri = mesh.triangles[t];
      const PrimitiveAnalysis& tr = triangle_analysis[t];
      bool forward = false;
      for (int k = 0; k < 3; ++k)
        forward = forward || (tri.Index(k) == seg.index0 && tri.Index((k + 1) % 3) == seg.index1);
      const point nrm = forward ? point(-dir.y, dir.x) : point(dir.y, -dir.x);
      if (degree == 1) {
        const double h = -(nrm.x * tr.v_av_flow.x + nrm.y * tr.v_av_flow.y);
        rec.q += h * L;
        rec.min_flow = std::min(rec.min_flow, h);
        rec.max_flow = std::max(rec.max_flow, h);
        rec.v_av_flow = rec.v_av_flow + tr.v_av_flow * tr.dimension;
        rec.av_flow += h * tr.dimension;
      } else if (degree == 2) {
        if (result.dx_coefficients.size() < 3 * (std::size_t(t) + 1)) continue;
        const double* dx = result.dx_coefficients.data() + 3 * t;
        const double* dy = result.dy_coefficients.data() + 3 * t;
        auto phi = [&](const point& p) {
          return point(lambda.x * (dx[0] + dx[1] * p.x + dx[2] * p.y), lambda.y * (dy[0] + dy[1] * p.x + dy[2] * p.y));
        };
        const point f0 = phi(p0), f1 = phi(p1);
        const double h0 = -(nrm.x * f0.x + nrm.y * f0.y), h1 = -(nrm.x * f1.x + nrm.y * f1.y);
        rec.q += (h0 + h1) * 0.5 * L;  // exact for the linear flux
        rec.min_flow = std::min({rec.min_flow, h0, h1});
        rec.max_flow = std::max({rec.max_flow, h0, h1});
        rec.v_av_flow = rec.v_av_flow + (f0 + f1) * (0.5 * tr.dimension);
        rec.av_flow += (h0 + h1) * 0.5 * tr.dimension;
      }
      total += tr.dimension;
    }
    if (rec.q >= 0)
      rec.positive_q = rec.q;
    else
      rec.negative_q = rec.q;
    if (total > 0) {
      rec.v_av_flow = rec.v_av_flow * (1.0 / total);
      rec.av_flow /= total;
    }
  }

  // The stored form of results is not written yet: refuse loudly rather
  // than write nothing and lose the results on reload.
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive&, const unsigned int) {
    throw std::runtime_error("Simulation results cannot be stored yet");
  }
};

}  // namespace ci::heat_conduction_2d
