#include "engine/heat_conduction_2d/section_layers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>

#include "engine/geometry/segment2d.h"
#include "engine/heat_conduction_2d/boundary_solver.h"
#include "engine/heat_conduction_2d/section_element.h"

namespace ci::heat_conduction_2d {

namespace {

using point = ci::math::vec2<double>;
using arch_t = boundary_graph_t::Arch;
using area_t = boundary_graph_t::Cycle;
using segment_t = ci::geometry::Segment2D<double, point>;

// Conductivities for resistances are taken at 10 °C.
constexpr double kLayerTemperature = 10.0;

point unit_or_zero(const point& p) {
  const double l = std::sqrt(p.x * p.x + p.y * p.y);
  return l > 0.0 ? p * (1.0 / l) : p;
}

// The region an arch bounds: the cycle owning it, or for an arch of a hole
// outline the area the hole belongs to (the hole's arches bound that area's
// material from the inside). Null when the arch has no record.
const area_t* area_of(const boundary_graph_t& graph, const arch_t* arch) {
  const auto it = graph.archAdjacencyMap.find(arch->index);
  if (it == graph.archAdjacencyMap.end()) return nullptr;
  for (const auto& [cycle, a] : it->second->pairs) {
    if (a != arch) continue;
    return cycle->parent ? cycle->parent : cycle;
  }
  return nullptr;
}

// Outlines run counter-clockwise and hole outlines clockwise, so the region
// an arch bounds lies on its left. The cut enters that region at an arch
// whose left side faces the cut's direction and leaves it at one whose left
// side faces back.
double side_of(const arch_t* arch, const point& d) { return arch->dir.x * d.y - arch->dir.y * d.x; }

// Position along the cut -> the arches crossing there, ascending.
using Crossings = std::map<double, std::vector<const arch_t*>>;

void record_crossing(Crossings& crossings, double t, const arch_t* arch, double tau) {
  const auto it = crossings.lower_bound(t - tau / 2);
  if (it != crossings.end() && std::abs(it->first - t) <= tau / 2) {
    it->second.push_back(arch);
    return;
  }
  crossings[t].push_back(arch);
}

}  // namespace

bool surface_layer_of_arch(const BoundarySolver* solver, const boundary_graph_t::Arch& arch, SurfaceLayer& out) {
  const Material* material = arch.material.get();
  const int id = arch.boundaryID;
  const bool valid = solver && solver->IsValidId(id);
  if (!material && !valid) return false;
  out.index = valid ? id : -1;
  out.thickness = material ? material->layer_thickness : 0.0;
  out.resistance = valid && solver->GetBoundaryType(id) == "environment_air" ? solver->GetSurfaceResistance(id) : 0.0;
  out.vapour_diffusion = material ? material->vapourDiffusion : 0.0;
  if (material) {
    out.material = *material;
    out.name = material->name;
  } else {
    out.material = Material();
    out.material.type = kMaterialSurfaceEntry;
    out.material.name.clear();
    out.name.clear();
    ci::get_parameter_wstring("name", solver->conditions[id], out.name);
  }
  return true;
}

void find_section_layer_spans(const boundary_graph_t& graph, const point& a, const point& b, double tau,
                              SectionLayerSpans& out) {
  out = SectionLayerSpans();
  const point mn(std::min(a.x, b.x) - tau, std::min(a.y, b.y) - tau);
  const point mx(std::max(a.x, b.x) + tau, std::max(a.y, b.y) + tau);
  std::vector<arch_t*> near;
  graph.GetArchesInBox(mn, mx, near, true);

  segment_t cut;
  cut.Set(a, b);
  Crossings crossings;
  for (const arch_t* arch : near) {
    point at;
    double t = 0.0, along_arch = 0.0;
    if (ci::geometry::intersect_segments(cut, static_cast<const segment_t&>(*arch), at, t, along_arch, tau))
      record_crossing(crossings, t, arch, tau);
  }
  if (crossings.size() < 2) return;

  // Between two consecutive crossings the cut lies in one region at most:
  // the first region (in the graph's order) that it enters at the first
  // crossing and leaves at the second. A cut through a node, or a region
  // crossed twice, offers the same region at several arches; a cut across an
  // unfilled hole offers none.
  const point d = cut.dir;
  for (auto first = crossings.begin(), second = std::next(first); second != crossings.end(); ++first, ++second) {
    bool found = false;
    for (const arch_t* e1 : first->second) {
      if (side_of(e1, d) <= 0.0) continue;
      const area_t* k = area_of(graph, e1);
      if (!k) continue;
      for (const arch_t* e2 : second->second) {
        if (side_of(e2, d) >= 0.0 || area_of(graph, e2) != k) continue;
        out.areas.push_back(k);
        out.arches.emplace_back(e1, e2);
        out.thicknesses.push_back(second->first - first->first);
        out.intervals.emplace_back(first->first, second->first);
        found = true;
        break;
      }
      if (found) break;
    }
  }
}

namespace {

void append_entry(SectionLayers& out, std::wstring name, double thickness, std::pair<double, double> position,
                  double resistance, double vapour_diffusion, Material material) {
  out.names.push_back(std::move(name));
  out.thicknesses.push_back(thickness);
  out.positions.push_back(position);
  out.resistances.push_back(resistance);
  out.vapour_diffusions.push_back(vapour_diffusion);
  out.materials.push_back(std::move(material));
  out.r += resistance;
}

// Appends the arch's surface entry at the position; its boundary index, or -1.
int append_surface(const BoundarySolver* solver, const arch_t* arch, double position, SectionLayers& out) {
  SurfaceLayer s;
  if (!surface_layer_of_arch(solver, *arch, s)) return -1;
  append_entry(out, std::move(s.name), s.thickness, {position, position}, s.resistance, s.vapour_diffusion,
               std::move(s.material));
  return s.index;
}

}  // namespace

void collect_section_layers(const BoundarySolver* solver, const point& a, const point& b,
                            const SectionLayerSpans& spans, SectionLayers& out) {
  out = SectionLayers();
  const point d = unit_or_zero(b - a);
  const std::size_t n = spans.areas.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto [begin, end] = spans.intervals[i];
    const int before = append_surface(solver, spans.arches[i].first, begin, out);
    if (i == 0 && before != -1) out.start_index = before;

    const Material& material = *spans.areas[i];
    const double lambda = material.GetConductivityTensor(d, kLayerTemperature).x;
    const double r = lambda > DBL_EPSILON ? spans.thicknesses[i] / lambda : 0.0;
    append_entry(out, material.name, spans.thicknesses[i], {begin, end}, r, material.vapourDiffusion, material);

    const int after = append_surface(solver, spans.arches[i].second, end, out);
    if (i + 1 == n && after != -1) out.end_index = after;
  }
}

void compute_section_layers(const SectionElement& element, const BoundarySolver* solver, const boundary_graph_t& graph,
                            SectionLayers& out) {
  const point a = element.GetUpperEdgeCenter();
  const point b = element.GetLowerEdgeCenter();
  SectionLayerSpans spans;
  find_section_layer_spans(graph, a, b, std::abs(element.width) / 10000, spans);
  collect_section_layers(solver, a, b, spans, out);
}

}  // namespace ci::heat_conduction_2d
