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

namespace {

constexpr std::size_t kNoSpan = static_cast<std::size_t>(-1);

bool has_condition(const BoundarySolver* solver, const arch_t* arch) {
  return solver && arch && solver->IsValidId(arch->boundaryID);
}

// Of the spans along a line, the one the cut measured from `from` (the
// drawn end's position on it) begins with: the span holding the drawn end,
// or one before it through regions next to each other, that starts at a
// condition. kNoSpan when the drawn end lies outside every region or the
// walk meets a gap first.
std::size_t measured_first_span(const SectionLayerSpans& line, const BoundarySolver* solver, double from,
                                double tau) {
  const std::size_t n = line.intervals.size();
  std::size_t k = 0;
  while (k < n && line.intervals[k].second <= from + tau / 2) ++k;
  if (k == n || line.intervals[k].first > from + tau / 2) return kNoSpan;
  for (;; --k) {
    if (has_condition(solver, line.arches[k].first)) return k;
    if (k == 0 || line.intervals[k - 1].second != line.intervals[k].first) return kNoSpan;
  }
}

// The same towards the line's end from `to`, the span the cut ends with.
std::size_t measured_last_span(const SectionLayerSpans& line, const BoundarySolver* solver, double to, double tau) {
  const std::size_t n = line.intervals.size();
  std::size_t k = n;
  while (k > 0 && line.intervals[k - 1].first >= to - tau / 2) --k;
  if (k == 0 || line.intervals[k - 1].second < to - tau / 2) return kNoSpan;
  for (--k;; ++k) {
    if (has_condition(solver, line.arches[k].second)) return k;
    if (k + 1 == n || line.intervals[k + 1].first != line.intervals[k].second) return kNoSpan;
  }
}

// The farthest node of the graph from either end: the line reaches past
// the section by that much on both sides.
double reach_beyond(const boundary_graph_t& graph, const point& a, const point& b) {
  double r = 0.0;
  for (const auto* node : graph.nodes)
    if (node) r = std::max({r, std::hypot(node->position.x - a.x, node->position.y - a.y),
                            std::hypot(node->position.x - b.x, node->position.y - b.y)});
  return r;
}

// The layers of the cut a-b carried out to the conditions its line meets
// beyond an end without one; false when neither end gets further.
bool measure_to_conditions(const boundary_graph_t& graph, const BoundarySolver* solver, const point& a,
                           const point& b, double tau, const SectionLayers& drawn, SectionLayers& out) {
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  if (!(length > 0.0)) return false;
  const point d = (b - a) * (1.0 / length);
  const double reach = reach_beyond(graph, a, b);
  const point from = a - d * reach;
  SectionLayerSpans line;
  find_section_layer_spans(graph, from, b + d * reach, tau, line);
  const std::size_t n = line.intervals.size();
  std::size_t first = drawn.start_index == -1 ? measured_first_span(line, solver, reach, tau) : kNoSpan;
  std::size_t last = drawn.end_index == -1 ? measured_last_span(line, solver, reach + length, tau) : kNoSpan;
  if (first == kNoSpan && last == kNoSpan) return false;
  // The end that stays is the drawn one: its first (last) whole region.
  if (first == kNoSpan) {
    first = 0;
    while (first < n && line.intervals[first].first < reach - tau / 2) ++first;
  }
  if (last == kNoSpan) {  // one past the last span, from here on
    last = n;
    while (last > 0 && line.intervals[last - 1].second > reach + length + tau / 2) --last;
  } else {
    ++last;
  }
  if (first >= last || last > n) return false;

  const double origin = line.intervals[first].first;
  SectionLayerSpans part;
  for (std::size_t k = first; k < last; ++k) {
    part.areas.push_back(line.areas[k]);
    part.arches.push_back(line.arches[k]);
    part.thicknesses.push_back(line.thicknesses[k]);
    part.intervals.emplace_back(line.intervals[k].first - origin, line.intervals[k].second - origin);
  }
  const point start = from + d * origin, end = from + d * line.intervals[last - 1].second;
  collect_section_layers(solver, start, end, part, out);
  out.measured = true;
  out.start = start;
  out.end = end;
  return true;
}

}  // namespace

void compute_section_layers(const SectionElement& element, const BoundarySolver* solver, const boundary_graph_t& graph,
                            SectionLayers& out) {
  const point a = element.GetUpperEdgeCenter();
  const point b = element.GetLowerEdgeCenter();
  const double tau = std::abs(element.width) / 10000;
  SectionLayerSpans spans;
  find_section_layer_spans(graph, a, b, tau, spans);
  collect_section_layers(solver, a, b, spans, out);
  out.start = a;
  out.end = b;
  if (out.start_index != -1 && out.end_index != -1) return;
  SectionLayers measured;
  if (measure_to_conditions(graph, solver, a, b, tau, out, measured)) out = std::move(measured);
}

}  // namespace ci::heat_conduction_2d
