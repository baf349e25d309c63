// The arch choice of the script operation removeAdiabatic: the edges of
// adiabatic areas that no other area shares (the outline of adiabatic strips
// and cut-outs), whose midpoints get a node in the construction lines so the
// area can be merged away. Computed over the areas graph of a branch.
#pragma once

#include <vector>

#include "engine/core/math/vec.h"
#include "engine/geometry/graph_types.h"

namespace Ombrelquasite {

// For every cycle whose material is adiabatic, in cycle order, the midpoint
// of each arch of its path that belongs to exactly one cycle.
std::vector<ci::math::vec2<double>> single_adiabatic_arch_midpoints(
    const ci::heat_conduction_2d::areas_graph_t& graph);

}  // namespace Ombrelquasite
