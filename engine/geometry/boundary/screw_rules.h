// Screw rules for the cavity cycles made by the boundary extraction. A
// region of screw material (type 8) that reaches the section's free surface
// and runs through a cavity breaks that cavity open: the cavity cycle is
// taken out again (its area is part of the boundary), or in the simplified
// procedure it becomes slightly ventilated. A screw that lies wholly inside
// the section passes the slightly ventilated state on between the cavities
// it joins.
#pragma once

#include <list>
#include <unordered_set>

#include "engine/geometry/boundary/increased_resistance.h"
#include "engine/geometry/graph_types.h"
#include "engine/geometry/model/material.h"

namespace ci::geometry {

using CavityCycleSet = std::unordered_set<const boundary_graph_t::Cycle*>;

// The region across the arch: the cycle of the first entry of the arch's
// adjacency record that belongs to another arch; null when there is none.
template <typename Graph>
typename Graph::Cycle* opposite_cycle(const Graph& graph, const typename Graph::Arch* arch) {
  auto it = graph.archAdjacencyMap.find(arch->index);
  if (it == graph.archAdjacencyMap.end() || !it->second) return nullptr;
  for (const auto& [c, a] : it->second->pairs)
    if (a != arch) return c;
  return nullptr;
}

// Applies the rules in passes over the graph's cycles until a pass changes
// nothing. a (0.002) and c (0.01) are the length limits, t (0.0001) the
// tolerance, all strict; `created` names the cavity cycles the extraction
// made (only those are removed or changed); `slightlyVentilated` is used in
// mode 1 only. In mode 3 a removed cavity also leaves a kind-5 point record
// in `closures`.
void apply_screw_rules(boundary_graph_t& graph, double a, double c,
                       const ci::heat_conduction_2d::Material& slightlyVentilated, double t,
                       const CavityCycleSet& created, int mode, std::list<PathClosureSimple>& closures);

}  // namespace ci::geometry
