/*
 * Looks up each arch of the adiabatic cycles in the graph's adjacency map and collects the
 * midpoints of the unshared ones, leaving the graph unchanged.
 */
#include "app/scripting/adiabatic_arches.h"

#include "engine/geometry/model/material.h"

namespace Ombrelquasite {

std::vector<ci::math::vec2<double>> single_adiabatic_arch_midpoints(
    const ci::heat_conduction_2d::areas_graph_t& graph) {
  std::vector<ci::math::vec2<double>> points;
  for (const auto* cycle : graph.cycles) {
    if (cycle->type != ci::heat_conduction_2d::kMaterialAdiabatic) continue;
    for (const auto* arch : cycle->path) {
      const auto it = graph.archAdjacencyMap.find(arch->index);
      // An arch with a missing or null adjacency entry is skipped, just like one with two pairs.
      if (it == graph.archAdjacencyMap.end() || !it->second || it->second->pairs.size() != 1) continue;
      const auto& a = arch->startNode->position;
      const auto& b = arch->endNode->position;
      // Ends (0, 1) and (4, 1) give (2, 1).
      points.emplace_back((a.x + b.x) / 2, (a.y + b.y) / 2);
    }
  }
  return points;
}

}  // namespace Ombrelquasite
