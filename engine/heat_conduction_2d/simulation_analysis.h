// The analysis of one solve: a result condensed on its mesh into records per
// triangle, per mesh segment, per boundary condition, for the outer edges
// without condition (adiabatic) and for the whole section, with the pieces of
// boundary surface at risk of mould and condensation. Shared through
// pointers (step simulator outcome, parameter maps, result views); it keeps
// neither the result nor the mesh: every computation receives them.
//
// The detailed records (per triangle and segment) can be freed and rebuilt;
// only the global, boundary and adiabatic records are stored (class version
// 3; versions 0 to 2 are read, a newer one is refused with "Obsolete
// software").
//
// Heat flows: ComputeSegmentFlow gives every analysed segment the flow and
// the normal flux densities of the gradient of the triangles beside it (the
// flux field shown); on segments that carry a boundary condition, outer
// edges and loaded segments, Compute then replaces the flow by the one the
// balance of the discrete system gives (boundary_flows.h), so that the
// boundary flows add up to the solver's residual, and the flux densities by
// those of the surface (its condition's exchange with air, or the balance's
// flow over its length), never the gradient at a singular corner.
#pragma once

#include "engine/core/math/vec.h"
#include "engine/core/stop_request.h"
#include "engine/geometry/boundary/heat_flow_direction.h"
#include "engine/geometry/mesh/simulation_mesh.h"
#include "engine/heat_conduction_2d/boundary_flows.h"
#include "engine/heat_conduction_2d/boundary_solver.h"
#include "engine/heat_conduction_2d/primitive_analysis.h"
#include "engine/heat_conduction_2d/simulation_result.h"

#include <boost/serialization/access.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>
#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace ci::heat_conduction_2d {

// The record of one triangle: the fields of a PrimitiveAnalysis a triangle
// fills, without the boundary pieces (a mesh has far more triangles than
// segments, and the records are made anew for every solve).
struct TriangleAnalysis {
  using point = ci::math::vec2<double>;
  double dimension = 0.0;  // area
  double min_t = DBL_MAX;
  double max_t = -DBL_MAX;
  double av_t = 0.0;
  double min_flow = DBL_MAX;
  double max_flow = -DBL_MAX;
  double av_flow = 0.0;
  point v_av_flow{0.0, 0.0};
};

template <typename Graph>
class SimulationAnalysis {
 public:
  using point = ci::math::vec2<double>;
  using mesh_t = SimulationData<Graph>;
  using result_t = SimulationResult<double>;
  using graph_t = Graph;
  using graph_cycle_t = typename Graph::Cycle;
  using graph_arch_t = typename Graph::Arch;
  static constexpr unsigned int kClassVersion = 3;

  PrimitiveAnalysis global_analysis;
  std::vector<TriangleAnalysis> triangle_analysis;   // one per mesh triangle
  std::vector<PrimitiveAnalysis> segment_analysis;   // one per mesh segment
  std::vector<PrimitiveAnalysis> boundary_analysis;  // one per boundary condition, by id
  PrimitiveAnalysis adiabatic_analysis;
  std::vector<PrimitiveAnalysis> area_analysis;  // one per mesh area, left at initial values
  int degree = 0;          // 1 or 2 once computed; 0 stands for "before any solve"
  bool computed = false;   // Compute does nothing while set

  SimulationAnalysis() = default;
  SimulationAnalysis(const boost::shared_ptr<mesh_t>& mesh, const boost::shared_ptr<result_t>& result) {
    if (mesh && result) Compute(*mesh, *result);
  }

  // Step length of the condensation walk along boundary segments (m).
  static double CondensationStep() { return 0.0005; }

  void ClearDetailedAnalyses() {
    std::vector<TriangleAnalysis>().swap(triangle_analysis);
    std::vector<PrimitiveAnalysis>().swap(segment_analysis);
    std::vector<PrimitiveAnalysis>().swap(area_analysis);
    computed = false;
  }
  // Global and adiabatic records back to their initial values and the
  // detail freed; the boundary records stay.
  void Reset() {
    global_analysis = PrimitiveAnalysis();
    adiabatic_analysis = PrimitiveAnalysis();
    ClearDetailedAnalyses();
  }

  // Bytes the result views budget for this analysis.
  int MemorySize() const {
    const std::size_t records = segment_analysis.size() + boundary_analysis.size() + area_analysis.size();
    return static_cast<int>(600 + 248 * records + 72 * triangle_analysis.size());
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

  // Every record from the result on its mesh. Does nothing while computed,
  // and nothing (computed stays false) on a mesh without triangles.
  void Compute(const mesh_t& mesh, const result_t& result);

  // ---- per-element computations ----
  // With `min_at` and `max_at`, also where the extremes lie.
  void ComputeTriangleTemperatures(unsigned t, const mesh_t& mesh, const result_t& result, double& min_t,
                                   double& max_t, double& av_t, point* min_at = nullptr,
                                   point* max_at = nullptr) const;
  void ComputeTriangleFlow(const Material& material, unsigned t, const result_t& result, double& min_flow,
                           double& max_flow, double& av_flow, point& v_av_flow) const;
  // Temperatures along the segment and, on a segment with a boundary
  // condition, its pieces below the mould-risk temperature.
  void ComputeSegmentTemperatures(const SimulationDataSegment& segment, const mesh_t& mesh, const result_t& result,
                                  PrimitiveAnalysis& record) const;
  // Heat flow (W/m) and normal flux densities through the segment from the
  // gradient of the triangles on it.
  void ComputeSegmentFlow(const Material& material, const SimulationDataSegment& segment, const mesh_t& mesh,
                          const result_t& result, PrimitiveAnalysis& record) const;

  // ---- air cavities (cavity_conductivity_update.h) ----
  double GetAreaSize(const graph_cycle_t& area, const mesh_t& mesh) const;
  void GetAreaTemperatures(unsigned area, const mesh_t& mesh, double& lowest, double& highest, double& mean) const;
  void GetAreaFlowDirection(unsigned area, const mesh_t& mesh, const point& default_direction,
                            point& direction) const;
  // One direction (the area's flux) for the kinds measured along it, else
  // the section's two axes.
  void GetCavityDirections(unsigned area, const mesh_t& mesh, const point& default_direction,
                           std::vector<point>& directions, const ci::geometry::SectionAxes& axes = {}) const;
  bool MeasureCavity(const std::vector<const graph_arch_t*>& arches, const Graph& graph, const mesh_t& mesh,
                     const point& direction, double area_size, double default_emissivity, double& width,
                     double& thickness, double& emissivity_1, double& emissivity_2, double& total_length) const;
  // Equivalent conductivities of every cavity and gas area from this
  // analysis (before any solve: default temperatures and direction), written
  // into the graph's and the mesh's materials. A cavity measured both ways
  // is measured along the section's axes, and its two values hold along
  // them. With `areaFlows` (one per area of the graph, by index), an area
  // whose entry has a direction takes that direction and its axes instead:
  // those of the separate section it lies in.
  void UpdateCavityConductivities(const point& default_direction, double default_emissivity, mesh_t& mesh,
                                  Graph& graph, const ci::geometry::SectionAxes& axes = {},
                                  const std::vector<ci::geometry::HeatFlowDirection>* areaFlows = nullptr) const;

 private:
  // Dew point and critical surface temperature of one boundary condition at
  // the simulation time.
  struct HumidityLimits {
    double dew = -DBL_MAX;
    double critical = -DBL_MAX;
    bool known = false;
  };
  static HumidityLimits LimitsOf(const mesh_t& mesh, int boundary_id) {
    HumidityLimits h;
    BoundarySolver* solver = mesh.boundary_solver.get();
    if (!solver || !solver->IsValidId(boundary_id)) return h;
    h.dew = solver->GetDewPointAtSimulationTime(boundary_id);
    h.critical = solver->GetCriticalSurfaceTemperatureAtSimulationTime(boundary_id);
    h.known = true;
    return h;
  }

  const double* Coefficients(const result_t& result, std::size_t t) const {
    const std::size_t m = degree == 1 ? 3 : 6;
    if ((degree != 1 && degree != 2) || result.coefficients.size() < m * (t + 1)) return nullptr;
    return result.coefficients.data() + m * t;
  }
  static double NodeTemperature(const result_t& result, std::uint32_t node) {
    return node < result.temperatures.size() ? result.temperatures[node] : 0.0;
  }
  // The last triangle at the first end node that also has the second one.
  static int LastCommonTriangle(const mesh_t& mesh, const SimulationDataSegment& s) {
    int tri = -1;
    const auto& l0 = mesh.nodes[s.index0].triangle_indices;
    const auto& l1 = mesh.nodes[s.index1].triangle_indices;
    for (unsigned t : l0)
      if (std::find(l1.begin(), l1.end(), t) != l1.end()) tri = static_cast<int>(t);
    return tri;
  }
  void SegmentTemperatures(const SimulationDataSegment& s, const mesh_t& mesh, const result_t& result,
                           const HumidityLimits& limits, PrimitiveAnalysis& rec) const;
  void CondensationWalk(const SimulationDataSegment& s, const mesh_t& mesh, const HumidityLimits& limits,
                        const point& p0, const point& u, double L, double T0, double d1, double d2,
                        PrimitiveAnalysis& rec) const;

  friend class boost::serialization::access;
  template <class Archive>
  void save(Archive& ar, const unsigned int /*version*/) const {
    using boost::serialization::make_nvp;
    ar << make_nvp("global_analysis", global_analysis);
    ar << make_nvp("boundary_analysis", boundary_analysis);
    ar << make_nvp("adiabatic_analysis", adiabatic_analysis);
  }
  template <class Archive>
  void load(Archive& ar, const unsigned int version) {
    using boost::serialization::make_nvp;
    if (version > kClassVersion) throw std::runtime_error("Obsolete software");
    PrimitiveAnalysis global, adiabatic;
    std::vector<PrimitiveAnalysis> boundaries = boundary_analysis;
    if (version <= 1) {
      std::vector<PrimitiveAnalysis> triangles, segments;
      ar >> make_nvp("global_analysis", global);
      ar >> make_nvp("triangle_analysis", triangles);
      ar >> make_nvp("segment_analysis", segments);
      ar >> make_nvp("boundary_analysis", boundaries);
      ar >> make_nvp("adiabatic_analysis", adiabatic);
      // Of these only the boundary records are kept.
      global = adiabatic = PrimitiveAnalysis();
    } else if (version == 3) {
      ar >> make_nvp("global_analysis", global);
      ar >> make_nvp("boundary_analysis", boundaries);
      ar >> make_nvp("adiabatic_analysis", adiabatic);
    }
    Reset();
    global_analysis = std::move(global);
    adiabatic_analysis = std::move(adiabatic);
    boundary_analysis = std::move(boundaries);
  }
  BOOST_SERIALIZATION_SPLIT_MEMBER()
};

// ---- Compute -------------------------------------------------------------------------------

template <typename Graph>
void SimulationAnalysis<Graph>::Compute(const mesh_t& mesh, const result_t& result) {
  if (computed || mesh.triangles.empty()) return;
  const std::size_t n = mesh.triangles.size();
  const std::size_t q = result.coefficients.size() / n;
  if (q == 3) degree = 1;
  if (q == 6) degree = 2;
  // The adiabatic record is merged into below: it starts afresh too, so
  // that computing again after the detail was freed does not count twice.
  global_analysis = PrimitiveAnalysis();
  adiabatic_analysis = PrimitiveAnalysis();
  triangle_analysis.assign(n, TriangleAnalysis());
  segment_analysis.assign(mesh.segments.size(), PrimitiveAnalysis());
  area_analysis.assign(mesh.cycles.size(), PrimitiveAnalysis());
  PrimitiveAnalysis& g = global_analysis;

  // Triangles, area by area; a stop asked meanwhile is seen every few
  // thousand of them (stop_request.h).
  std::size_t looked = 0;
  for (const auto& cycle : mesh.cycles) {
    for (unsigned t : cycle.triangle_indices) {
      ci::stop_point(looked++);
      if (t >= n) continue;
      TriangleAnalysis& rec = triangle_analysis[t];
      const auto& tri = mesh.triangles[t];
      const point& p0 = mesh.positions[tri.index_0];
      const point& p1 = mesh.positions[tri.index_1];
      const point& p2 = mesh.positions[tri.index_2];
      rec.dimension = std::fabs((p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y)) * 0.5;
      point lowest, highest;
      ComputeTriangleTemperatures(t, mesh, result, rec.min_t, rec.max_t, rec.av_t, &lowest, &highest);
      ComputeTriangleFlow(cycle.material, t, result, rec.min_flow, rec.max_flow, rec.av_flow, rec.v_av_flow);
      if (rec.min_t < g.min_t) {
        g.min_t = rec.min_t;
        g.min_t_position = lowest;
      }
      if (rec.max_t > g.max_t) {
        g.max_t = rec.max_t;
        g.max_t_position = highest;
      }
      g.av_t += rec.av_t * rec.dimension;
      g.min_flow = std::min(g.min_flow, rec.min_flow);
      g.max_flow = std::max(g.max_flow, rec.max_flow);
      // Flux densities averaged over the section's area, as temperatures
      // are (the unweighted sum of the triangles' vectors grew with their
      // number: 202,349 W/m² over a frame whose largest flux was 409).
      g.av_flow += rec.av_flow * rec.dimension;
      g.v_av_flow = g.v_av_flow + rec.v_av_flow * rec.dimension;
      g.dimension += rec.dimension;
    }
  }

  // Segments of the conducting areas; an interface is analysed once per
  // area, the later pass replacing the earlier one.
  std::size_t boundaries = mesh.boundary_solver ? mesh.boundary_solver->conditions.size() : 0;
  for (const auto& seg : mesh.segments)
    if (seg.boundary_id >= 0) boundaries = std::max<std::size_t>(boundaries, std::size_t(seg.boundary_id) + 1);
  std::vector<HumidityLimits> limits(boundaries);
  for (std::size_t b = 0; b < boundaries; ++b) limits[b] = LimitsOf(mesh, static_cast<int>(b));
  const HumidityLimits none;
  for (const auto& cycle : mesh.cycles) {
    const int type = cycle.material.type;
    if (type == kMaterialAdiabatic || type == kMaterialFixedTemperature || type == kMaterialTransparent) continue;
    for (unsigned s : cycle.segment_indices) {
      ci::stop_point(looked++);
      if (s >= mesh.segments.size()) continue;
      PrimitiveAnalysis& rec = segment_analysis[s];
      const auto& seg = mesh.segments[s];
      SegmentTemperatures(seg, mesh, result, seg.boundary_id >= 0 ? limits[seg.boundary_id] : none, rec);
      ComputeSegmentFlow(cycle.material, seg, mesh, result, rec);
      const point& a = mesh.positions[seg.index0];
      const point& b = mesh.positions[seg.index1];
      rec.dimension = std::hypot(b.x - a.x, b.y - a.y);
      g.condensation_segments.insert(g.condensation_segments.end(), rec.condensation_segments.begin(),
                                     rec.condensation_segments.end());
      g.condensation_factors.insert(g.condensation_factors.end(), rec.condensation_factors.begin(),
                                    rec.condensation_factors.end());
      g.condensation_areas.insert(g.condensation_areas.end(), rec.condensation_areas.begin(),
                                  rec.condensation_areas.end());
    }
  }

  // Boundaries and the adiabatic outer edges, with the flows of the balance.
  ci::stop_point();
  const SegmentFlows flows = balance_segment_flows(mesh, result, degree);
  ci::stop_point();
  boundary_analysis.assign(boundaries, PrimitiveAnalysis());
  for (std::size_t s = 0; s < mesh.segments.size(); ++s) {
    ci::stop_point(s);
    const auto& seg = mesh.segments[s];
    PrimitiveAnalysis& rec = segment_analysis[s];
    if (flows.known[s]) {
      rec.q = flows.q[s];
      rec.positive_q = rec.q >= 0 ? rec.q : 0.0;
      rec.negative_q = rec.q >= 0 ? 0.0 : rec.q;
      // A condition's surface has its condition's flux densities, as it has
      // its flow (an outer edge without one keeps the gradient's).
      if (seg.boundary_id >= 0) {
        const SurfaceFluxDensities d = surface_flux_densities(
            segment_boundary_rule(seg, mesh.boundary_solver.get()), rec.q, rec.dimension, rec.min_t, rec.max_t);
        rec.min_flow = d.min;
        rec.max_flow = d.max;
        rec.av_flow = d.mean;
      }
    }
    if (seg.boundary_id < 0) {
      if (seg.triangles.size() == 1) adiabatic_analysis.Merge(rec);
      continue;
    }
    boundary_analysis[seg.boundary_id].Merge(rec);
    g.q += rec.q;
    g.positive_q += rec.positive_q;
    g.negative_q += rec.negative_q;
    g.dew_length += rec.dew_length;
    g.mold_length += rec.mold_length;
    g.condensation_length += rec.condensation_length;
  }

  // Averages.
  auto average = [](PrimitiveAnalysis& r) {
    if (!(r.dimension > DBL_EPSILON)) {
      // A condition on no edge has no average temperature, as it has no
      // lowest or highest one: 0 read as 0 °C in the results and reports.
      r.av_t = DBL_MAX;
      return;
    }
    r.av_t /= r.dimension;
    r.av_flow /= r.dimension;
    r.v_av_flow = r.v_av_flow * (1.0 / r.dimension);
  };
  for (auto& b : boundary_analysis) average(b);
  average(adiabatic_analysis);
  if (g.dimension > DBL_EPSILON) {
    g.av_t /= g.dimension;
    g.av_flow /= g.dimension;
  }
  // The section's overall flow direction, a unit vector.
  const double r = std::hypot(g.v_av_flow.x, g.v_av_flow.y);
  g.v_av_flow = r > DBL_EPSILON ? g.v_av_flow * (1.0 / r) : point(0.0, 0.0);
  computed = true;
}

// ---- triangles ----------------------------------------------------------------------------

template <typename Graph>
void SimulationAnalysis<Graph>::ComputeTriangleTemperatures(unsigned t, const mesh_t& mesh, const result_t& result,
                                                            double& min_t, double& max_t, double& av_t,
                                                            point* min_at, point* max_at) const {
  const auto& tri = mesh.triangles[t];
  const double T[3] = {NodeTemperature(result, tri.index_0), NodeTemperature(result, tri.index_1),
                       NodeTemperature(result, tri.index_2)};
  const point& p0 = mesh.positions[tri.index_0];
  const point& p1 = mesh.positions[tri.index_1];
  const point& p2 = mesh.positions[tri.index_2];
  const point* corners[3] = {&p0, &p1, &p2};
  const int lo = static_cast<int>(std::min_element(T, T + 3) - T), hi = static_cast<int>(std::max_element(T, T + 3) - T);
  min_t = T[lo];
  max_t = T[hi];
  if (min_at) *min_at = *corners[lo];
  if (max_at) *max_at = *corners[hi];
  av_t = (T[0] + T[1] + T[2]) / 3.0;
  if (degree != 2) return;
  const double* a = Coefficients(result, t);
  if (!a) return;
  // Stationary point of the quadratic, by elimination in two orders (the
  // second, when it exists, replacing the first).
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
    s = s + result.origin;  // the polynomial's coordinates are relative to it
    auto cross = [](point u, point v) { return u.x * v.y - u.y * v.x; };
    const double c1 = cross(p1 - p0, s - p0), c2 = cross(p2 - p1, s - p1), c3 = cross(p0 - p2, s - p2);
    if (c1 * c2 > 0 && c3 * c2 > 0) {
      const double v = result.ValueAt(t, s);
      if (v < min_t) {
        min_t = v;
        if (min_at) *min_at = s;
      }
      if (v > max_t) {
        max_t = v;
        if (max_at) *max_at = s;
      }
    }
  }
  const point m((p0.x + p1.x + p2.x) / 3.0, (p0.y + p1.y + p2.y) / 3.0);
  double sum = T[0] + T[1] + T[2] + result.ValueAt(t, m);
  for (const point& pk : {p0, p1, p2}) sum += result.ValueAt(t, point((m.x + pk.x) * 0.5, (m.y + pk.y) * 0.5));
  av_t = sum / 7.0;
}

template <typename Graph>
void SimulationAnalysis<Graph>::ComputeTriangleFlow(const Material& material, unsigned t, const result_t& result,
                                                    double& min_flow, double& max_flow, double& av_flow,
                                                    point& v_av_flow) const {
  const auto lambda = material.GetConductivityMatrix(10.0);
  if (degree == 1) {
    if (t >= result.dx_coefficients.size()) return;
    const point v = lambda.Apply(point(result.dx_coefficients[t], result.dy_coefficients[t]));
    min_flow = max_flow = av_flow = std::hypot(v.x, v.y);
    v_av_flow = v;
  } else if (degree == 2) {
    if (result.node_fluxes.size() < 3 * (std::size_t(t) + 1)) return;
    double sum = 0.0;
    point v;
    for (int k = 0; k < 3; ++k) {
      const point f = result.node_fluxes[3 * t + k];
      const double m = std::hypot(f.x, f.y);
      min_flow = std::min(min_flow, m);
      max_flow = std::max(max_flow, m);
      sum += m;
      v = v + f;
    }
    v_av_flow = v * (1.0 / 3.0);
    av_flow = sum / 3.0;
  }
}

// ---- segments -----------------------------------------------------------------------------

template <typename Graph>
void SimulationAnalysis<Graph>::ComputeSegmentTemperatures(const SimulationDataSegment& segment, const mesh_t& mesh,
                                                           const result_t& result, PrimitiveAnalysis& record) const {
  SegmentTemperatures(segment, mesh, result,
                      segment.boundary_id >= 0 ? LimitsOf(mesh, segment.boundary_id) : HumidityLimits(), record);
}

template <typename Graph>
void SimulationAnalysis<Graph>::SegmentTemperatures(const SimulationDataSegment& s, const mesh_t& mesh,
                                                    const result_t& result, const HumidityLimits& limits,
                                                    PrimitiveAnalysis& rec) const {
  rec.min_t = DBL_MAX;
  rec.max_t = -DBL_MAX;
  rec.av_t = 0.0;
  rec.condensation_segments.clear();
  rec.condensation_factors.clear();
  rec.condensation_areas.clear();
  rec.dew_length = rec.mold_length = rec.condensation_length = 0.0;
  const point& p0 = mesh.positions[s.index0];
  const point& p1 = mesh.positions[s.index1];
  auto extremes = [&rec](double T, const point& p) {
    if (T < rec.min_t) {
      rec.min_t = T;
      rec.min_t_position = p;
    }
    if (T > rec.max_t) {
      rec.max_t = T;
      rec.max_t_position = p;
    }
  };
  const double T0 = NodeTemperature(result, s.index0), T1 = NodeTemperature(result, s.index1);
  extremes(T0, p0);
  extremes(T1, p1);
  double L = std::hypot(p1.x - p0.x, p1.y - p0.y);
  point u = p1 - p0;
  if (L > 0.0)
    u = u * (1.0 / L);
  else
    L = 0.0;

  // T(s) = start + d1·s + d2·s²/2 along the segment.
  double start = T0, d1 = L > 0.0 ? (T1 - T0) / L : 0.0, d2 = 0.0;
  const double* a = nullptr;
  int tri = -1;
  if (degree == 2) {
    tri = LastCommonTriangle(mesh, s);
    a = tri >= 0 ? Coefficients(result, tri) : nullptr;
  }
  if (a) {
    start = result.ValueAt(tri, p0);
    const point g = result.GradientAt(tri, p0);
    d1 = u.x * g.x + u.y * g.y;
    d2 = 2.0 * (a[3] * u.x * u.x + a[4] * u.x * u.y + a[5] * u.y * u.y);
    if (std::fabs(d2) > DBL_EPSILON) {
      const double sx = -d1 / d2;
      if (sx > 0 && sx < L) {
        const point ps = p0 + u * sx;
        extremes(result.ValueAt(tri, ps), ps);
      }
    }
    const double I = L * start + L * L * d1 / 2.0 + L * L * L * d2 / 6.0;
    rec.av_t = L > DBL_EPSILON ? I / L : I;
  } else {
    rec.av_t = (rec.min_t + rec.max_t) * 0.5;
  }
  if (s.boundary_id >= 0 && limits.known) CondensationWalk(s, mesh, limits, p0, u, L, start, d1, d2, rec);
}

// Pieces of a boundary segment below the critical (mould) temperature, in
// steps of CondensationStep(): each step whose two ends are below it is a
// piece, counted as dew when either end reaches the dew point and as mould
// otherwise. A step counts its own length (the last one is shorter).
template <typename Graph>
void SimulationAnalysis<Graph>::CondensationWalk(const SimulationDataSegment& s, const mesh_t& mesh,
                                                 const HumidityLimits& limits, const point& p0, const point& u,
                                                 double L, double T0, double d1, double d2,
                                                 PrimitiveAnalysis& rec) const {
  const double dew = limits.dew, critical = limits.critical;
  // A segment of no length has no surface to be at risk.
  if (!(L > 0.0) || critical < rec.min_t) return;
  // The area next to the pieces: of the segment's triangles' areas, the one
  // whose material is thickest (the first on ties).
  int area = -1;
  double thickest = 0.0;
  for (unsigned t : s.triangles) {
    if (t >= mesh.triangles.size()) continue;
    const unsigned c = mesh.triangles[t].cycle_id;
    if (c >= mesh.cycles.size()) continue;
    const double th = mesh.cycles[c].material.thickness;
    if (area < 0 || th > thickest) {
      area = static_cast<int>(c);
      thickest = th;
    }
  }
  const point p1 = p0 + u * L;
  if (dew > rec.max_t) {
    rec.condensation_segments.emplace_back(p0, p1);
    rec.condensation_factors.emplace_back(1.0, 1.0);
    rec.condensation_areas.push_back(area);
    rec.dew_length += L;
    rec.condensation_length += L;
    return;
  }
  const double step = CondensationStep();
  const double span = critical - dew;
  auto T = [&](double x) { return T0 + d1 * x + d2 * x * x * 0.5; };
  auto factor = [&](double t) {
    if (!(span > DBL_EPSILON)) return 1.0;
    return std::clamp((critical - t) / span, 0.0, 1.0);
  };
  for (std::size_t k = 0;; ++k) {
    const double sa = static_cast<double>(k) * step;
    double sb = sa + step;
    // The step that ends within rounding of the segment's end is the last.
    const bool last = !(sb < L - 1e-12);
    if (last) sb = L;
    const double ta = T(sa), tb = T(sb);
    if (ta < critical && tb < critical) {
      double fa = 1.0, fb = 1.0;
      if (span > DBL_EPSILON) {
        fa = factor(ta);
        fb = factor(tb);
      }
      const double length = sb - sa;
      if (fa >= 1.0 || fb >= 1.0)
        rec.dew_length += length;
      else
        rec.mold_length += length;
      rec.condensation_length += length;
      rec.condensation_segments.emplace_back(p0 + u * sa, p0 + u * sb);
      rec.condensation_factors.emplace_back(fa, fb);
      rec.condensation_areas.push_back(area);
    }
    if (last) break;
  }
}

template <typename Graph>
void SimulationAnalysis<Graph>::ComputeSegmentFlow(const Material& material, const SimulationDataSegment& seg,
                                                   const mesh_t& mesh, const result_t& result,
                                                   PrimitiveAnalysis& rec) const {
  const point& p0 = mesh.positions[seg.index0];
  const point& p1 = mesh.positions[seg.index1];
  const double L = std::hypot(p1.x - p0.x, p1.y - p0.y);
  const point dir = L > 0 ? (p1 - p0) * (1.0 / L) : point(0, 0);
  const auto lambda = material.GetConductivityMatrix(10.0);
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
    if (t >= triangle_analysis.size()) continue;
    const auto& tri = mesh.triangles[t];
    const TriangleAnalysis& tr = triangle_analysis[t];
    bool forward = false;
    for (int k = 0; k < 3; ++k)
      forward = forward || (tri.Index(k) == seg.index0 && tri.Index((k + 1) % 3) == seg.index1);
    // Into the triangle for counter-clockwise triangles.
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
      auto phi = [&](const point& global) {
        const point p = result.Local(global);
        return lambda.Apply(point(dx[0] + dx[1] * p.x + dx[2] * p.y, dy[0] + dy[1] * p.x + dy[2] * p.y));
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

}  // namespace ci::heat_conduction_2d

namespace boost::serialization {

template <typename Graph>
struct version<ci::heat_conduction_2d::SimulationAnalysis<Graph>> {
  typedef mpl::integral_c_tag tag;
  typedef mpl::int_<3> type;
  BOOST_STATIC_CONSTANT(int, value = version::type::value);
};

}  // namespace boost::serialization

#include "engine/heat_conduction_2d/cavity_conductivity_update.h"
