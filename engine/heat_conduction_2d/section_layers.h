// The layers across a section element: its cut, from the upper band edge
// centre A to the lower one B, read as a one-dimensional build-up the way a
// building physicist reads a wall. Walking from A to B, every material region
// between two consecutive crossings of the boundary graph's arches becomes a
// layer with its thickness along the cut and its resistance d/λ; every crossed
// arch that carries a boundary condition or a surface material becomes a
// surface entry with the surface resistance of an "environment_air"
// condition. Pure computation on the run's graph and solver; materials are
// copied, so the lists outlive the graph.
//
// Only the arches crossing the cut's box (grown by the tolerance) are looked
// at, through the graph's arch quadtree: the work follows the arches near the
// cut, not the size of the drawing.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/geometry/graph_types.h"
#include "engine/geometry/model/material.h"

namespace ci::heat_conduction_2d {

class BoundarySolver;
class SectionElement;

// Material type of a surface entry without a material of its own.
inline constexpr int kMaterialSurfaceEntry = 10;

// The material regions the cut crosses, one span per region, in order of
// increasing position (distance from A along the cut).
struct SectionLayerSpans {
  using arch_t = boundary_graph_t::Arch;
  using area_t = boundary_graph_t::Cycle;

  std::vector<const area_t*> areas;
  std::vector<std::pair<const arch_t*, const arch_t*>> arches;  // crossed arch at the start and at the end
  std::vector<double> thicknesses;
  std::vector<std::pair<double, double>> intervals;  // (start position, end position)
};

// The layer list of a cut: six parallel lists, one entry per surface entry
// or layer, from A to B; R is the sum of the resistances, and the indices
// are the boundary conditions of the surface entries before the first and
// after the last layer (-1 none).
struct SectionLayers {
  std::vector<std::wstring> names;
  std::vector<double> thicknesses;                   // m
  std::vector<std::pair<double, double>> positions;  // m along the cut; (p, p) for a surface entry
  std::vector<double> resistances;                   // m²K/W
  std::vector<double> vapour_diffusions;             // μ
  std::vector<Material> materials;
  double r = 0.0;
  int start_index = -1;
  int end_index = -1;
  // A cut drawn inside the section (a band along the layers of a frame's
  // profile) is measured out to the conditions its line meets beyond its
  // ends; then `measured` holds and the positions run from `start`, the
  // measured cut's first end, towards `end`.
  bool measured = false;
  ci::math::vec2<double> start, end;

  std::size_t Size() const { return names.size(); }
};

// A surface entry of an arch (see surface_layer_of_arch).
struct SurfaceLayer {
  int index = -1;  // boundary condition, -1 none
  double thickness = 0.0;
  double resistance = 0.0;
  double vapour_diffusion = 0.0;
  Material material;
  std::wstring name;
};

// The cut of the element through the run's graph. A null solver counts as
// one without boundary conditions. An end of the cut that lies inside a
// region and reaches no condition is carried along the cut's line, through
// the regions next to each other, to the first crossing with a condition;
// an end that meets a gap or an edge without one first stays as drawn.
// `out` is replaced.
void compute_section_layers(const SectionElement& element, const BoundarySolver* solver, const boundary_graph_t& graph,
                            SectionLayers& out);

// The regions between consecutive crossings of the segment a-b, crossings
// closer than tau/2 taken as one. `out` is replaced.
void find_section_layer_spans(const boundary_graph_t& graph, const ci::math::vec2<double>& a,
                              const ci::math::vec2<double>& b, double tau, SectionLayerSpans& out);

// The layer list of the spans. `out` is replaced.
void collect_section_layers(const BoundarySolver* solver, const ci::math::vec2<double>& a,
                            const ci::math::vec2<double>& b, const SectionLayerSpans& spans, SectionLayers& out);

// The surface entry of an arch: false when it has neither a surface material
// nor a valid boundary condition. Only an "environment_air" condition gives
// a resistance; a surface material adds its thickness and μ.
bool surface_layer_of_arch(const BoundarySolver* solver, const boundary_graph_t::Arch& arch, SurfaceLayer& out);

}  // namespace ci::heat_conduction_2d
