// Runs of boundary segments: from one segment of the region outline, the
// connected outline segments that carry the same boundary or none, up to
// segments of other boundaries and interior edges.
#pragma once

#include "engine/geometry/algorithms/arch_link_range.h"
#include "engine/geometry/model/material.h"

#include <set>
#include <vector>

namespace ci::geometry {

// The regions beside an arch, from the entries of its adjacency record:
// `meshed` the ordinary ones (material type other than adiabatic, fixed
// temperature or transparent: the mesh covers them), `materials` those of
// them that are no cavity, `others` the rest but a transparent region's
// entry for this very arch.
struct ArchSides {
  int meshed = 0;
  int materials = 0;
  int others = 0;
};

template <typename Graph>
ArchSides arch_sides(const Graph& graph, const typename Graph::Arch* arch) {
  ArchSides sides;
  auto it = graph.archAdjacencyMap.find(arch->index);
  if (it == graph.archAdjacencyMap.end() || !it->second) return sides;
  const auto& cycles = graph.cycles;
  for (const auto& [cycle, a] : it->second->pairs) {
    // A removed region: the graph keeps each cycle at its own index and
    // moves the last one into a freed place, so a cycle is in the graph
    // exactly when its place holds it.
    if (cycle->index >= cycles.size() || cycles[cycle->index] != cycle) continue;
    const int type = cycle->type;
    if (type != ci::heat_conduction_2d::kMaterialAdiabatic && type != ci::heat_conduction_2d::kMaterialFixedTemperature &&
        type != ci::heat_conduction_2d::kMaterialTransparent) {
      ++sides.meshed;
      if (type != ci::heat_conduction_2d::kMaterialCavity) ++sides.materials;
    } else if (!(type == ci::heat_conduction_2d::kMaterialTransparent && a == arch))
      ++sides.others;
  }
  return sides;
}

// True when the arch lies on the outline of the meshed regions: exactly one
// meshed region beside it, and nothing else but a transparent region's
// entry for this very arch. These are the arches a user assigns.
template <typename Graph>
bool has_single_adjacency(const Graph& graph, const typename Graph::Arch* arch) {
  const ArchSides sides = arch_sides(graph, arch);
  return sides.meshed == 1 && sides.others == 0;
}

// True when materials lie on both sides of the arch (no cavity): a joint
// inside the section, which carries no condition.
template <typename Graph>
bool lies_between_two_materials(const Graph& graph, const typename Graph::Arch* arch) {
  return arch_sides(graph, arch).materials >= 2;
}

// Breadth-first from `start` over the arches linked at the start and end
// node of each arch taken (incoming first, then outgoing): a neighbour joins
// when not yet visited, its boundary id equals the start arch's or is -1,
// and `joins(from, neighbour)` holds (by default: it lies on the outline);
// every other arch met adds its id to `ids` when given. The run is appended
// to `out` in visiting order. The arches' scratch pointers mark visits and
// are null again on return.
template <typename Graph, typename ArchList, typename Joins>
void collect_boundary_run(Graph& graph, typename Graph::Arch* start, ArchList& out, std::set<int>* ids,
                          const Joins& joins) {
  using Arch = typename Graph::Arch;
  static char visitedMark;
  const int id = start->boundaryID;
  std::vector<Arch*> queue{start};
  std::vector<Arch*> listed;
  start->userData = &visitedMark;
  for (std::size_t head = 0; head < queue.size(); ++head) {
    Arch* a = queue[head];
    out.push_back(a);
    listed.push_back(a);
    for (auto* node : {a->startNode, a->endNode}) {
      ArchLinkRange<Arch> links(node->inArches, node->outArches);
      for (auto it = links.Begin(), end = links.End(); it != end; it.Increment()) {
        Arch* b = *it;
        if (b->userData != &visitedMark && (b->boundaryID == id || b->boundaryID == -1) && joins(a, b)) {
          b->userData = &visitedMark;
          queue.push_back(b);
        } else if (ids) {
          ids->insert(b->boundaryID);
        }
      }
    }
  }
  for (Arch* a : listed) a->userData = nullptr;
}

template <typename Graph, typename ArchList>
void collect_boundary_run(Graph& graph, typename Graph::Arch* start, ArchList& out, std::set<int>* ids = nullptr) {
  collect_boundary_run(graph, start, out, ids,
                       [&graph](const auto*, const auto* b) { return has_single_adjacency(graph, b); });
}

// The boundaries next to the arch: at its start node and at its end node,
// the boundary of the last other arch met there (incoming first, then
// outgoing) that carries one; -1 where none does.
template <typename Arch>
void find_neighbour_boundaries(const Arch* arch, int& atStart, int& atEnd) {
  auto last = [arch](const auto* node) {
    int id = -1;
    ArchLinkRange<Arch> links(node->inArches, node->outArches);
    for (auto it = links.Begin(), end = links.End(); it != end; it.Increment()) {
      const Arch* b = *it;
      if (b != arch && b->boundaryID != -1) id = b->boundaryID;
    }
    return id;
  };
  atStart = last(arch->startNode);
  atEnd = last(arch->endNode);
}

// The name under which the geometry algorithms know the run.
template <typename Graph, typename ArchList>
void collect_unlabelled_outline_group(Graph& graph, typename Graph::Arch* start, ArchList& out,
                                      std::set<int>* ids = nullptr) {
  collect_boundary_run(graph, start, out, ids);
}

}  // namespace ci::geometry
