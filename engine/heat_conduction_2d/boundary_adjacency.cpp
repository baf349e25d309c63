/*
 * Builds the table of touching boundary conditions in one pass over the graph's arches, looking at
 * the arches that meet at both ends of each, and answers pair queries from it. Negative condition
 * numbers are left out.
 */
#include "engine/heat_conduction_2d/boundary_adjacency.h"

namespace ci::heat_conduction_2d {

namespace {

// Numbers arrive in any order, so the table grows on demand: c = 4 on an empty table gives five
// entries, 0 to 4.
void grow(boundary_adjacency_t& table, int c) {
  if (static_cast<std::size_t>(c) >= table.size()) table.resize(static_cast<std::size_t>(c) + 1);
}

}  // namespace

void build_boundary_adjacency(const boundary_graph_t& graph, boundary_adjacency_t& table) {
  table.clear();
  for (const auto* a : graph.arches) {
    const int c = a->boundaryID;
    if (c < 0) continue;
    grow(table, c);
    for (const auto* vertex : {a->startNode, a->endNode}) {
      if (!vertex) continue;
      auto link = [&](const boundary_graph_t::Arch* b) {
        const int other = b->boundaryID;
        if (b == a || other < 0 || other == c) return;
        // Index the table afresh on each use: grow may move the sets, and a reference kept across
        // it would dangle.
        table[c].insert(other);
        grow(table, other);
        table[other].insert(c);
      };
      for (const auto* b : vertex->inArches) link(b);
      for (const auto* b : vertex->outArches) link(b);
    }
  }
}

// j needs no range check, since looking up an unlisted number in a set just finds nothing.
bool boundaries_adjacent(const boundary_adjacency_t& table, int i, int j) {
  if (i == j) return true;
  if (i < 0 || static_cast<std::size_t>(i) >= table.size()) return false;
  return table[static_cast<std::size_t>(i)].count(j) > 0;
}

}  // namespace ci::heat_conduction_2d
