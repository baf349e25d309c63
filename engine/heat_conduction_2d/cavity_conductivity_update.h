// Equivalent conductivities of air cavities and gas layers. A cavity is
// solved as a solid area whose conductivity follows from its shape, the
// emissivities of the faces that look at each other across it and its
// temperatures; the simulation run updates them before the first solve
// (default temperatures and direction) and from each solve's analysis before
// the next. Cavities of one kind that share at least 2.1 mm of border with
// the same screw are measured as one cavity together with the screw.
//
// The formulas of the standards are in heat_transfer_coefficients.h; this
// file chooses one per cavity kind and measures its inputs. Included at the
// end of simulation_analysis.h, whose members it defines.
#pragma once

#include "engine/geometry/boundary/cavity_regions.h"
#include "engine/geometry/boundary/heat_flow_direction.h"
#include "engine/geometry/model/material.h"
#include "engine/heat_conduction_2d/heat_transfer_coefficients.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace ci::heat_conduction_2d {

// The heat-flow direction class of the EN ISO 6946 formulas for a
// material's flow direction: upwards 1, downwards 2, anything else 0.
int flow_direction_class(int flow_direction);

// Equivalent conductivity of a cavity material of width b (across the heat
// flow) and thickness d (along it), by its cavity kind; 0 for the kinds
// without a formula here (1, 2, 5, 6, 8).
double cavity_equivalent_conductivity(const Material& material, double b, double d, double emissivity_1,
                                      double emissivity_2, double lowest, double highest, double mean);

// True when a cavity is measured along its mean heat-flux direction only
// (and so becomes isotropic): kinds 3, 4, 7, 9 and 10 under heat
// transmission variant 3 or 6.
bool cavity_uses_flux_direction(const Material& material);

// Emissivity of the face that an arch of a cavity shows: its own segment
// material's, else the one of the segment across, else the one of the area
// across (the containing area when that one is a hole); the default when the
// arch is not shared by exactly two areas.
template <class Graph>
double facing_emissivity(const Graph& graph, const typename Graph::Arch& arch, double default_emissivity) {
  const auto it = graph.archAdjacencyMap.find(arch.index);
  if (it == graph.archAdjacencyMap.end() || !it->second || it->second->pairs.size() != 2) return default_emissivity;
  const typename Graph::Cycle* other_cycle = nullptr;
  const typename Graph::Arch* other_arch = nullptr;
  for (const auto& [c, a] : it->second->pairs) {
    if (a != &arch) {
      other_cycle = c;
      other_arch = a;
      break;
    }
  }
  if (arch.material) return arch.material->emissivity;
  if (!other_arch) return default_emissivity;
  if (other_arch->material) return other_arch->material->emissivity;
  if (other_cycle && other_cycle->parent) other_cycle = other_cycle->parent;
  return other_cycle ? other_cycle->emissivity : default_emissivity;
}

// Groups of cavities joined by screws: for every screw area, the cavities
// (by kind) that share at least threshold + tolerance of border with it; a
// kind's cavities join the group one of them already belongs to, or start a
// new one. `cavities[g]` and `screws[g]` hold group g's area indices.
template <class Graph>
void group_cavities_by_screws(const Graph& graph, double threshold, double tolerance,
                              std::vector<std::set<unsigned>>& cavities, std::vector<std::set<unsigned>>& screws) {
  cavities.clear();
  screws.clear();
  std::map<unsigned, std::size_t> group_of;
  for (const auto* screw : graph.cycles) {
    if (!screw || screw->type != kMaterialScrew) continue;
    std::map<int, std::set<unsigned>> by_kind;
    for (const auto* arch : screw->path) {
      const auto it = graph.archAdjacencyMap.find(arch->index);
      if (it == graph.archAdjacencyMap.end() || !it->second) continue;
      for (const auto& [c, a] : it->second->pairs) {
        if (c == screw || c->type != kMaterialCavity) continue;
        if (ci::geometry::shared_boundary_length(graph, *screw, *c) >= threshold + tolerance)
          by_kind[c->cavity_type].insert(c->index);
      }
    }
    for (const auto& [kind, set] : by_kind) {
      std::size_t group = cavities.size();
      for (unsigned c : set) {
        const auto found = group_of.find(c);
        if (found != group_of.end()) {
          group = found->second;
          break;
        }
      }
      if (group == cavities.size()) {
        cavities.emplace_back();
        screws.emplace_back();
      }
      for (unsigned c : set) {
        cavities[group].insert(c);
        group_of[c] = group;
      }
      screws[group].insert(screw->index);
    }
  }
}

// ---- members of SimulationAnalysis ---------------------------------------------------------

template <typename Graph>
double SimulationAnalysis<Graph>::GetAreaSize(const graph_cycle_t& area, const mesh_t& mesh) const {
  if (triangle_analysis.empty() || area.index >= mesh.cycles.size()) return ci::geometry::cycle_net_area(area);
  double size = 0.0;
  for (unsigned t : mesh.cycles[area.index].triangle_indices)
    if (t < triangle_analysis.size()) size += triangle_analysis[t].dimension;
  return size;
}

template <typename Graph>
void SimulationAnalysis<Graph>::GetAreaTemperatures(unsigned area, const mesh_t& mesh, double& lowest,
                                                    double& highest, double& mean) const {
  if (degree == 0) {
    // Before any solve: the EN ISO 10077-2 values for unknown face
    // temperatures, ΔT = 10 K about T_m = 10 °C.
    lowest = 5.0;
    highest = 15.0;
    mean = 10.0;
    return;
  }
  lowest = DBL_MAX;
  highest = -DBL_MAX;
  mean = 0.0;
  if (area >= mesh.cycles.size()) return;
  const auto& cycle = mesh.cycles[area];
  for (unsigned s : cycle.segment_indices) {
    if (s >= segment_analysis.size()) continue;
    lowest = std::min(lowest, segment_analysis[s].min_t);
    highest = std::max(highest, segment_analysis[s].max_t);
  }
  double weighted = 0.0, size = 0.0;
  for (unsigned t : cycle.triangle_indices) {
    if (t >= triangle_analysis.size()) continue;
    weighted += triangle_analysis[t].av_t * triangle_analysis[t].dimension;
    size += triangle_analysis[t].dimension;
  }
  mean = size > DBL_EPSILON ? weighted / size : weighted;
}

template <typename Graph>
void SimulationAnalysis<Graph>::GetAreaFlowDirection(unsigned area, const mesh_t& mesh,
                                                     const point& default_direction, point& direction) const {
  if (degree == 0) {
    direction = default_direction;
    return;
  }
  point sum(0.0, 0.0);
  if (area < mesh.cycles.size())
    for (unsigned t : mesh.cycles[area].triangle_indices)
      if (t < triangle_analysis.size()) sum = sum + triangle_analysis[t].v_av_flow;
  const double length = std::hypot(sum.x, sum.y);
  direction = length != 0.0 ? sum * (1.0 / length) : sum;
}

template <typename Graph>
void SimulationAnalysis<Graph>::GetCavityDirections(unsigned area, const mesh_t& mesh,
                                                    const point& default_direction,
                                                    std::vector<point>& directions,
                                                    const ci::geometry::SectionAxes& axes) const {
  if (area < mesh.cycles.size() && cavity_uses_flux_direction(mesh.cycles[area].material)) {
    point d;
    GetAreaFlowDirection(area, mesh, default_direction, d);
    directions.push_back(d);
    return;
  }
  directions.push_back(axes.First());
  directions.push_back(axes.Second());
}

// The rectangle of the cavity's area whose sides keep the ratio of its
// extents along and across the direction: b across the flow, d along it.
// Each arch facing one way across the flow (|cross| above 0.9) adds its
// length and the emissivity it faces to that side.
template <typename Graph>
bool SimulationAnalysis<Graph>::MeasureCavity(const std::vector<const graph_arch_t*>& arches, const Graph& graph,
                                              const mesh_t& /*mesh*/, const point& d, double area_size,
                                              double default_emissivity, double& width, double& thickness,
                                              double& emissivity_1, double& emissivity_2,
                                              double& total_length) const {
  double along_min = DBL_MAX, along_max = -DBL_MAX, across_min = DBL_MAX, across_max = -DBL_MAX;
  double side_1 = 0.0, side_1_length = 0.0, side_2 = 0.0, side_2_length = 0.0;
  total_length = 0.0;
  // Extents from one of the cavity's own corners: their rounding is that of
  // the cavity's size, not of where the section lies.
  const point origin = arches.empty() ? point(0.0, 0.0) : arches.front()->v1;
  for (const graph_arch_t* a : arches) {
    const point p = a->v1 - origin;
    const double along = p.x * d.x + p.y * d.y, across = p.y * d.x - p.x * d.y;
    along_min = std::min(along_min, along);
    along_max = std::max(along_max, along);
    across_min = std::min(across_min, across);
    across_max = std::max(across_max, across);
    const double l = a->length;
    const double G = d.x * a->dir.y - d.y * a->dir.x;
    if (G > 0.9 || G < -0.9) {
      const double e = facing_emissivity(graph, *a, default_emissivity);
      if (G > 0.9) {
        side_1 += e * l;
        side_1_length += l;
      } else {
        side_2 += e * l;
        side_2_length += l;
      }
    }
    total_length += l;
  }
  const double along_extent = along_max - along_min, across_extent = across_max - across_min;
  if (!(area_size > 0.0) || !(along_extent >= DBL_EPSILON) || !(across_extent >= DBL_EPSILON)) return false;
  emissivity_1 = side_1_length < DBL_EPSILON ? default_emissivity : side_1 / side_1_length;
  emissivity_2 = side_2_length < DBL_EPSILON ? default_emissivity : side_2 / side_2_length;
  width = std::sqrt(area_size * across_extent / along_extent);
  thickness = std::sqrt(area_size * along_extent / across_extent);
  return true;
}

template <typename Graph>
void SimulationAnalysis<Graph>::UpdateCavityConductivities(const point& default_direction,
                                                           double default_emissivity, mesh_t& mesh, Graph& graph,
                                                           const ci::geometry::SectionAxes& sectionAxes,
                                                           const std::vector<ci::geometry::HeatFlowDirection>* areaFlows) const {
  const std::size_t areas = std::min(graph.cycles.size(), mesh.cycles.size());
  std::vector<bool> done(areas, false);
  // The direction before any solve and the axes of area c: those of its own
  // section where given, else the run's.
  auto own = [&](unsigned c) -> const ci::geometry::HeatFlowDirection* {
    if (!areaFlows || c >= areaFlows->size() || (*areaFlows)[c].hint < 0) return nullptr;
    return &(*areaFlows)[c];
  };
  auto direction_of = [&](unsigned c) { return own(c) ? own(c)->Vector() : default_direction; };
  auto axes_of = [&](unsigned c) { return own(c) ? own(c)->axes : sectionAxes; };
  // Writes the conductivity of one or two directions into the graph's area
  // and the mesh's copy; with one direction y becomes `y_if_one`. Two
  // values hold along the section's axes.
  auto write = [&](unsigned c, const std::vector<double>& values, double y_if_one) {
    const bool one = values.size() == 1;
    const double x = values.empty() ? 0.0 : values[0];
    const double y = one ? y_if_one : (values.size() > 1 ? values[1] : 0.0);
    graph_cycle_t& g = *graph.cycles[c];
    g.conductivity = point(x, y);
    g.isotropic = one;
    if (!one) g.conductivity_axis = axes_of(c).First();
    Material copy = mesh.cycles[c].material;
    copy.conductivity = point(x, y);
    copy.isotropic = one;
    if (!one) copy.conductivity_axis = axes_of(c).First();
    mesh.SetCycleMaterial(c, copy);
  };

  // The inputs of one direction's formula, kept with the area so that a
  // report can say what its conductivity came from.
  auto measure = [&](const std::vector<const graph_arch_t*>& arches, const point& d, double size, double lowest,
                     double highest, double mean) {
    CavityMeasure m;
    m.direction = d;
    double length = 0.0;
    MeasureCavity(arches, graph, mesh, d, size, default_emissivity, m.width, m.thickness, m.emissivity_1,
                  m.emissivity_2, length);
    m.lowest = lowest;
    m.highest = highest;
    m.mean = mean;
    return m;
  };

  // Cavities joined by screws.
  std::vector<std::set<unsigned>> cavities, screws;
  group_cavities_by_screws(graph, 0.002, 0.0001, cavities, screws);
  for (std::size_t g = 0; g < cavities.size(); ++g) {
    double lowest = DBL_MAX, highest = -DBL_MAX, weighted = 0.0, cavity_size = 0.0;
    std::vector<const graph_arch_t*> arches;
    std::vector<std::pair<unsigned, double>> sized;
    for (unsigned c : cavities[g]) {
      // A cavity without triangles here is not in this mesh (another
      // separate part of the drawing, solved alone): nothing to measure.
      if (c >= areas || mesh.cycles[c].triangle_indices.empty()) continue;
      const double size = GetAreaSize(*graph.cycles[c], mesh);
      double lo, hi, mean;
      GetAreaTemperatures(c, mesh, lo, hi, mean);
      lowest = std::min(lowest, lo);
      highest = std::max(highest, hi);
      weighted += size * mean;
      cavity_size += size;
      sized.emplace_back(c, size);
      arches.insert(arches.end(), graph.cycles[c]->path.begin(), graph.cycles[c]->path.end());
    }
    if (sized.empty()) continue;
    const double mean = cavity_size > DBL_EPSILON ? weighted / cavity_size : weighted;
    double total_size = cavity_size;
    for (unsigned s : screws[g]) {
      if (s >= areas) continue;
      total_size += GetAreaSize(*graph.cycles[s], mesh);
      arches.insert(arches.end(), graph.cycles[s]->path.begin(), graph.cycles[s]->path.end());
    }
    const Material material = mesh.cycles[sized.front().first].material;
    std::vector<point> directions;
    if (cavity_uses_flux_direction(material)) {
      point sum(0.0, 0.0);
      for (const auto& [c, size] : sized) {
        point d;
        GetAreaFlowDirection(c, mesh, direction_of(c), d);
        sum = sum + d * size;
      }
      const double length = std::hypot(sum.x, sum.y);
      directions.push_back(length != 0.0 ? sum * (1.0 / length) : sum);
    } else {
      const ci::geometry::SectionAxes axes = axes_of(sized.front().first);
      directions = {axes.First(), axes.Second()};
    }
    std::vector<double> values;
    std::vector<CavityMeasure> measures;
    for (const point& d : directions) {
      CavityMeasure m = measure(arches, d, total_size, lowest, highest, mean);
      m.conductivity = cavity_equivalent_conductivity(material, m.width, m.thickness, m.emissivity_1,
                                                      m.emissivity_2, lowest, highest, mean);
      values.push_back(m.conductivity);
      measures.push_back(m);
    }
    for (const auto& [c, size] : sized) {
      done[c] = true;
      write(c, values, 0.0);
      mesh.cycles[c].cavity_measures = measures;
    }
  }

  // Every other cavity and gas area on its own.
  for (std::size_t i = 0; i < areas; ++i) {
    const unsigned c = static_cast<unsigned>(i);
    const Material& material = mesh.cycles[c].material;
    if (done[c] || (material.type != kMaterialCavity && material.type != kMaterialGas)) continue;
    if (mesh.cycles[c].triangle_indices.empty()) continue;  // not in this mesh, as above
    double lowest, highest, mean;
    GetAreaTemperatures(c, mesh, lowest, highest, mean);
    std::vector<point> directions;
    GetCavityDirections(c, mesh, direction_of(c), directions, axes_of(c));
    const std::vector<const graph_arch_t*> arches(graph.cycles[c]->path.begin(), graph.cycles[c]->path.end());
    const double size = GetAreaSize(*graph.cycles[c], mesh);
    std::vector<double> values;
    std::vector<CavityMeasure> measures;
    for (const point& d : directions) {
      CavityMeasure m = measure(arches, d, size, lowest, highest, mean);
      if (material.type == kMaterialCavity)
        m.conductivity = cavity_equivalent_conductivity(material, m.width, m.thickness, m.emissivity_1,
                                                        m.emissivity_2, lowest, highest, mean);
      else
        m.conductivity = gas_cavity_conductivity(m.thickness, m.emissivity_1, m.emissivity_2, lowest, highest, mean,
                                                 material.volumetricMass, material.dynamicViscosity,
                                                 material.gasConductivity, material.specificThermalCapacity);
      values.push_back(m.conductivity);
      measures.push_back(m);
    }
    write(c, values, material.conductivity.y);
    mesh.cycles[c].cavity_measures = std::move(measures);
  }
}

}  // namespace ci::heat_conduction_2d
