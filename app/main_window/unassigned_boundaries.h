// The check the "Simulation" page makes before it simulates: an outer
// boundary segment without a boundary condition is set automatically by the
// simulation, and the user is warned. Outer is what the simulation takes
// for the outline: the segment borders a single ordinary area (adiabatic,
// fixed-temperature and transparent areas do not count).
#pragma once

#include "engine/geometry/graph_types.h"
#include "engine/heat_conduction_2d/validator_graph.h"

namespace Ombrelquasite {

// Walks the segments in order and stops at the first outer one whose
// boundary id is -1.
bool has_unassigned_boundary(const ci::heat_conduction_2d::boundary_graph_t& graph);

// The same for the head graph of a boundary case; false when the case or its
// graph does not exist.
bool has_unassigned_boundary(const ci::heat_conduction_2d::ValidatorGraph<double>& graph, int construction,
                             int branch, int boundaryCase);

}  // namespace Ombrelquasite
