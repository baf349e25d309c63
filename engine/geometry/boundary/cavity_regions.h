// Cavity regions from cuts. After the cut search of one boundary path, the
// cuts are made real in the boundary graph (the path's arches are split at
// the cut ends) and each part that a cut cuts off becomes a new cycle with a
// cavity material; for a hole path the rest of the hole becomes a cycle of
// its own with the unventilated material. Every region cycle made is
// appended to the caller's list, for the screw rules that follow.
//
// A region is first described as a closed walk of node pairs. Its cycles go
// through existing nodes only, so they share their borders exactly with the
// regions around them and the cut chords become arches of their own.
#pragma once

#include <list>
#include <utility>
#include <vector>

#include "engine/geometry/boundary/boundary_paths.h"
#include "engine/geometry/boundary/cavity_cuts.h"
#include "engine/geometry/graph_types.h"
#include "engine/geometry/model/material.h"

namespace ci::geometry {

using CavityCycle = boundary_graph_t::Cycle;
using CavityCycleList = std::vector<CavityCycle*>;
// Index 0 the unventilated material, index 1 (when there is one) the
// slightly ventilated one.
using CavityMaterials = std::vector<ci::heat_conduction_2d::Material>;
// A closed walk as (from node, to node) pairs.
using RegionEdges = std::vector<std::pair<boundary_graph_t::Node*, boundary_graph_t::Node*>>;

// Signed area of the cycle's path (counter-clockwise positive) plus, in
// turn, the net areas of the cycles registered as its holes.
template <typename Cycle>
double cycle_net_area(const Cycle& cycle) {
  double twice = 0;
  for (const auto* a : cycle.path) twice += a->v1.x * a->v2.y - a->v2.x * a->v1.y;
  double area = 0.5 * twice;
  for (const auto* h : cycle.holes) area += cycle_net_area(*h);
  return area;
}

// Total length of the arches of `cycle` whose adjacency record also holds
// an arch of `other`.
template <typename Graph>
double shared_boundary_length(const Graph& graph, const typename Graph::Cycle& cycle,
                              const typename Graph::Cycle& other) {
  double length = 0;
  for (const auto* a : cycle.path) {
    auto it = graph.archAdjacencyMap.find(a->index);
    if (it == graph.archAdjacencyMap.end() || !it->second) continue;
    for (const auto& pr : it->second->pairs) {
      if (pr.first == &other) {
        length += a->length;
        break;
      }
    }
  }
  return length;
}

// The material of the region a cut of `kind` cuts off: kinds 0 and 1 the
// unventilated material with cavity kind 3, kind 4 the slightly ventilated
// one with kind 4, kind 6 the slightly ventilated one with kind 10. False
// for the kinds that build no region (5, 7, 8 and any other) and when there
// is no material at all. Without a slightly ventilated material the
// unventilated one stands in, with the kind the cut asks for.
bool cavity_region_material(const CavityMaterials& materials, int kind, ci::heat_conduction_2d::Material& out);

// Splits the loops of a closed walk off each other, adds a cycle with a copy
// of the material for each, and makes the last loop of positive area the
// region's cycle, with the loops of zero or negative area and the free
// solid islands inside it as its holes. The region's cycle is appended to
// `created` and returned. Null, with every cycle of this call taken out
// again, when no loop has a positive area.
CavityCycle* make_region_cycles(const RegionEdges& edges, boundary_graph_t& graph, CavityCycleList& created,
                                const ci::heat_conduction_2d::Material& material);

// Splits the path's arches at every cut end of the tree (the cuts' nodes are
// set) and builds the region of every cut, its children after it.
void build_cut_regions(boundary_graph_t& graph, std::list<CavityCut>& tree,
                       const std::vector<boundary_graph_t::Arch*>& arches, CavityCycleList& created,
                       const CavityMaterials& materials);

// The cycle of what is left of a hole path after its cuts, with the
// unventilated material as it is. Run after build_cut_regions.
void build_cavity_remainder(boundary_graph_t& graph, const BoundaryPath<boundary_graph_t>& path,
                            const std::list<CavityCut>& tree, CavityCycleList& created,
                            const CavityMaterials& materials);

}  // namespace ci::geometry
