// Heat flows through the boundary segments of a solved mesh, taken from the
// balance of the discrete system K T + F = 0 instead of from the gradient of
// the triangle beside each segment. The gradient runs low next to
// re-entrant corners and amplifies the rounding of stored temperatures
// through highly conducting materials; the balance does neither, and the
// flows of all boundaries add up to the solver's residual.
//
// Per segment, in W per metre of depth, positive into the section:
// - air: the exact integral of (T_air - T) / R over the segment's trace
//   (linear or quadratic), plus the flow rate times the length;
// - fixed temperature: the consistent nodal reactions (K T + F at the fixed
//   nodes, element by element as the solver assembled them), each end node's
//   reaction shared among the fixed segments meeting there by length;
// - flow rate, adiabatic and radiative segments: their own load;
// - an outer edge without condition: nothing;
// - an interface between two meshed triangles: not given here (its flow is
//   the gradient's).
// Conductivities are taken at 10 degrees, as a steady solve assembles them.
// After a time step the reactions leave out the heat stored in the elements
// at the fixed nodes.
#pragma once

#include <boost/function.hpp>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/fem/elements.h"
#include "engine/heat_conduction_2d/conductivity_checks.h"
#include "engine/heat_conduction_2d/segment_boundary_rule.h"

namespace ci::heat_conduction_2d {

struct SegmentFlows {
  std::vector<double> q;    // per segment (W/m), positive into the section
  std::vector<char> known;  // the balance gives this segment's flow
};

namespace detail {

template <int Degree>
struct flow_integrators;
template <>
struct flow_integrators<1> {
  using triangle = sim::fem::triangle::first_order_integrator_t;
  using segment = sim::fem::segment::first_order_integrator_t;
};
template <>
struct flow_integrators<2> {
  using triangle = sim::fem::triangle::second_order_integrator_t;
  using segment = sim::fem::segment::second_order_integrator_t;
};

// Reactions of the fixed nodes and their share-out to the fixed segments.
template <int Degree, class Mesh, class Result>
void fixed_segment_flows(const Mesh& mesh, const Result& result, const std::vector<SegmentBoundaryRule>& rules,
                         SegmentFlows& out) {
  using Kind = SegmentBoundaryRule::Kind;
  using point = typename Mesh::point;
  using triangle_integrator = typename flow_integrators<Degree>::triangle;
  using segment_integrator = typename flow_integrators<Degree>::segment;
  constexpr unsigned N = Degree == 1 ? 3 : 6;  // nodes of a triangle element
  constexpr unsigned M = Degree == 1 ? 2 : 3;  // nodes of a segment element
  const std::size_t ns = mesh.segments.size();
  const std::size_t nt = mesh.triangles.size();
  auto pos = [&](const point& p) { return sim::fem::position_t(p.x, p.y); };
  auto length = [&](const SimulationDataSegment& s) {
    const point& a = mesh.positions[s.index0];
    const point& b = mesh.positions[s.index1];
    return std::hypot(b.x - a.x, b.y - a.y);
  };
  auto nodal = [&](std::uint32_t v) { return v < result.temperatures.size() ? result.temperatures[v] : 0.0; };
  auto conducting = [&](unsigned t) {
    const unsigned c = mesh.triangles[t].cycle_id;
    return c < mesh.cycles.size() && !is_skipped_cavity(mesh.cycles[c].material, false);
  };
  static const std::array<sim::fem::node_t, 6> kLocal = {0, 1, 2, 3, 4, 5};

  // Row `row` of K_t T_t for triangle t: its local nodes are the corners,
  // then (six-node) the edge midpoints in edge order.
  auto triangle_row = [&](unsigned t, unsigned row) {
    const auto& tri = mesh.triangles[t];
    const auto lambda = mesh.cycles[tri.cycle_id].material.GetConductivityMatrix(10.0);
    const sim::fem::conductivity_t k(lambda.xx, lambda.yy, lambda.xy);
    const point p[3] = {mesh.positions[tri.index_0], mesh.positions[tri.index_1], mesh.positions[tri.index_2]};
    const sim::fem::domain_element1<N> e(std::span<const sim::fem::node_t>(kLocal.data(), N), pos(p[0]), pos(p[1]),
                                         pos(p[2]), [k] { return k; }, 0.0);
    double ke[N][N];
    triangle_integrator::conduction(e, ke);
    double T[N];
    for (int j = 0; j < 3; ++j) T[j] = nodal(tri.Index(j));
    if constexpr (Degree == 2)
      for (int j = 0; j < 3; ++j) {
        const point& a = p[j];
        const point& b = p[(j + 1) % 3];
        T[3 + j] = result.ValueAt(t, point((a.x + b.x) * 0.5, (a.y + b.y) * 0.5));
      }
    double r = 0.0;
    for (unsigned j = 0; j < N; ++j) r += ke[row][j] * T[j];
    return r;
  };
  // The row of vertex v (0 or 1 of the segment) in the air or flux element of segment s.
  auto segment_row = [&](std::size_t s, unsigned end) {
    const SegmentBoundaryRule& rule = rules[s];
    const SimulationDataSegment& seg = mesh.segments[s];
    if constexpr (Degree == 2)
      if (seg.triangles.empty()) return 0.0;  // no mid-side node: the solver made no element
    const std::span<const sim::fem::node_t> local(kLocal.data(), M);
    const auto p0 = pos(mesh.positions[seg.index0]), p1 = pos(mesh.positions[seg.index1]);
    double T[M] = {nodal(seg.index0), nodal(seg.index1)};
    if constexpr (Degree == 2) {
      const point& a = mesh.positions[seg.index0];
      const point& b = mesh.positions[seg.index1];
      T[2] = result.ValueAt(seg.triangles[0], point((a.x + b.x) * 0.5, (a.y + b.y) * 0.5));
    }
    double r = 0.0;
    if (rule.kind == Kind::air) {
      const sim::fem::boundary_element2<M> e(local, p0, p1, rule.coefficient, rule.temperature);
      double ke[M][M], fe[M];
      segment_integrator::air(e, ke, fe);
      for (unsigned j = 0; j < M; ++j) r += ke[end][j] * T[j];
      r += fe[end];
    }
    if (rule.has_flux) {
      const sim::fem::boundary_element1<M> e(local, p0, p1, rule.flux);
      double fe[M];
      segment_integrator::flux(e, fe);
      r += fe[end];
    }
    return r;
  };

  // Vertex reactions, shared by length among the fixed segments at the vertex.
  std::unordered_map<std::uint32_t, double> reaction;
  for (std::size_t s = 0; s < ns; ++s) {
    if (rules[s].kind != Kind::fixed) continue;
    for (std::uint32_t v : {mesh.segments[s].index0, mesh.segments[s].index1}) {
      if (reaction.count(v)) continue;
      double r = 0.0;
      for (unsigned t : mesh.nodes[v].triangle_indices) {
        if (t >= nt || !conducting(t)) continue;
        for (unsigned j = 0; j < 3; ++j)
          if (mesh.triangles[t].Index(j) == v) r += triangle_row(t, j);
      }
      for (unsigned s2 : mesh.nodes[v].segment_indices) {
        if (s2 >= ns) continue;
        const auto kind = rules[s2].kind;
        if (kind != Kind::air && !rules[s2].has_flux) continue;
        r += segment_row(s2, mesh.segments[s2].index0 == v ? 0u : 1u);
      }
      reaction.emplace(v, r);
    }
  }
  for (std::size_t s = 0; s < ns; ++s) {
    if (rules[s].kind != Kind::fixed) continue;
    const SimulationDataSegment& seg = mesh.segments[s];
    double q = 0.0;
    for (std::uint32_t v : {seg.index0, seg.index1}) {
      double total = 0.0;
      int count = 0;
      for (unsigned s2 : mesh.nodes[v].segment_indices)
        if (s2 < ns && rules[s2].kind == Kind::fixed) {
          total += length(mesh.segments[s2]);
          ++count;
        }
      const double share = total > 0.0 ? length(seg) / total : (count > 0 ? 1.0 / count : 0.0);
      q += reaction[v] * share;
    }
    if constexpr (Degree == 2) {
      // The mid-side node belongs to this segment alone.
      for (unsigned t : seg.triangles) {
        if (t >= nt || !conducting(t)) continue;
        const auto& tri = mesh.triangles[t];
        for (unsigned j = 0; j < 3; ++j) {
          const std::uint32_t a = tri.Index(j), b = tri.Index((j + 1) % 3);
          if ((a == seg.index0 && b == seg.index1) || (a == seg.index1 && b == seg.index0)) q += triangle_row(t, 3 + j);
        }
      }
    }
    out.q[s] = q;
    out.known[s] = 1;
  }
}

template <int Degree, class Mesh, class Result>
SegmentFlows balance_segment_flows(const Mesh& mesh, const Result& result) {
  using Kind = SegmentBoundaryRule::Kind;
  using point = typename Mesh::point;
  const std::size_t ns = mesh.segments.size();
  SegmentFlows out;
  out.q.assign(ns, 0.0);
  out.known.assign(ns, 0);
  std::vector<SegmentBoundaryRule> rules(ns);
  bool any_fixed = false;
  for (std::size_t s = 0; s < ns; ++s) {
    rules[s] = segment_boundary_rule(mesh.segments[s], mesh.boundary_solver.get());
    any_fixed = any_fixed || rules[s].kind == Kind::fixed;
  }
  auto nodal = [&](std::uint32_t v) { return v < result.temperatures.size() ? result.temperatures[v] : 0.0; };
  for (std::size_t s = 0; s < ns; ++s) {
    const SegmentBoundaryRule& rule = rules[s];
    const SimulationDataSegment& seg = mesh.segments[s];
    const point& a = mesh.positions[seg.index0];
    const point& b = mesh.positions[seg.index1];
    const double L = std::hypot(b.x - a.x, b.y - a.y);
    // A six-node segment on no triangle has no mid-side node, hence no element.
    const bool has_element = Degree == 1 || !seg.triangles.empty();
    switch (rule.kind) {
      case Kind::air: {
        if (!has_element) break;
        // The integral of T over the trace: exact by the trapezoid rule for
        // a linear trace and by Simpson's rule for a quadratic one.
        double integral;
        if constexpr (Degree == 1) {
          integral = 0.5 * L * (nodal(seg.index0) + nodal(seg.index1));
        } else {
          const unsigned t = seg.triangles[0];
          const point m((a.x + b.x) * 0.5, (a.y + b.y) * 0.5);
          integral = L * (result.ValueAt(t, a) + 4.0 * result.ValueAt(t, m) + result.ValueAt(t, b)) / 6.0;
        }
        out.q[s] = rule.coefficient * (rule.temperature * L - integral) + rule.FluxIntoSection() * L;
        out.known[s] = 1;
        break;
      }
      case Kind::flux:
        out.q[s] = has_element ? rule.FluxIntoSection() * L : 0.0;
        out.known[s] = 1;
        break;
      case Kind::none:
        // An outer edge carries its radiative load or nothing; an interface
        // is left to the gradient unless a load is imposed on it.
        if (rule.has_flux || seg.triangles.size() == 1) {
          out.q[s] = has_element ? rule.FluxIntoSection() * L : 0.0;
          out.known[s] = 1;
        }
        break;
      default:
        break;
    }
  }
  if (any_fixed) fixed_segment_flows<Degree>(mesh, result, rules, out);
  return out;
}

}  // namespace detail

// The flux densities (W/m2, positive into the section) through the surface
// of a segment whose flow the balance gives: exchange with air carries
// (T_air - T) / R at each point of the surface, so its extremes are those
// of the surface temperatures (`min_t`, `max_t`), plus the flow rate; every
// other kind has only the flow `q` (W/m) the balance gives over `length`,
// taken as even along it. The gradient of the triangle beside a surface is
// no measure of it: at a conducting corner it grows without bound as the
// mesh is refined.
struct SurfaceFluxDensities {
  double min = DBL_MAX;
  double max = -DBL_MAX;
  double mean = 0.0;
};
inline SurfaceFluxDensities surface_flux_densities(const SegmentBoundaryRule& rule, double q, double length,
                                                   double min_t, double max_t) {
  SurfaceFluxDensities d;
  if (!(length > 0.0)) return d;
  d.mean = q / length;
  if (rule.kind == SegmentBoundaryRule::Kind::air && min_t <= max_t) {
    d.min = rule.coefficient * (rule.temperature - max_t) + rule.FluxIntoSection();
    d.max = rule.coefficient * (rule.temperature - min_t) + rule.FluxIntoSection();
  } else {
    d.min = d.max = d.mean;
  }
  return d;
}

// The flows of the segments the balance gives (degree 1 or 2; any other
// degree gives none).
template <class Mesh, class Result>
SegmentFlows balance_segment_flows(const Mesh& mesh, const Result& result, int degree) {
  if (degree == 1) return detail::balance_segment_flows<1>(mesh, result);
  if (degree == 2) return detail::balance_segment_flows<2>(mesh, result);
  SegmentFlows none;
  none.q.assign(mesh.segments.size(), 0.0);
  none.known.assign(mesh.segments.size(), 0);
  return none;
}

}  // namespace ci::heat_conduction_2d
