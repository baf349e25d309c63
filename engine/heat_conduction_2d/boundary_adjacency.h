// Which boundary conditions touch: condition i and condition j are adjacent
// when an arch carrying the one and an arch carrying the other meet at a
// vertex of the boundary graph. The boundary solver's "connected only"
// grouping asks this for many pairs; the table answers each question with
// one set lookup after a single pass over the arches.
#pragma once

#include <set>
#include <vector>

#include "engine/geometry/graph_types.h"

namespace ci::heat_conduction_2d {

// Entry i: the other conditions whose arches share a vertex with an arch of
// condition i (symmetric, never i itself); entries of conditions no arch
// carries are empty.
using boundary_adjacency_t = std::vector<std::set<int>>;

// Rebuilds the table from the graph's arches.
void build_boundary_adjacency(const boundary_graph_t& graph, boundary_adjacency_t& table);

// i = j is always connected (also for an index no arch carries); otherwise
// whether the table lists j under i.
bool boundaries_adjacent(const boundary_adjacency_t& table, int i, int j);

}  // namespace ci::heat_conduction_2d
