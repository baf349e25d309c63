// The check the "Simulation" page makes before it simulates: an outer
// boundary segment without a boundary condition is set automatically by the
// simulation (it takes the condition of an assigned edge next to it), and
// the user is told which conditions take over how much of the outline.
// Outer is what the simulation takes for the outline: the segment borders a
// single ordinary area (adiabatic, fixed-temperature and transparent areas
// do not count).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/geometry/graph_types.h"
#include "engine/heat_conduction_2d/validator_graph.h"

namespace ci {
class UnitsManager;
}

namespace Ombrelquasite {

// Walks the segments in order and stops at the first outer one whose
// boundary id is -1.
bool has_unassigned_boundary(const ci::heat_conduction_2d::boundary_graph_t& graph);

// The same for the head graph of a boundary case; false when the case or its
// graph does not exist.
bool has_unassigned_boundary(const ci::heat_conduction_2d::ValidatorGraph<double>& graph, int construction,
                             int branch, int boundaryCase);

// The id the rule gives an outer edge that touches no assigned one where
// the conditions give no interior (the increased-resistance stage's
// default); with two sides it is the interior's own condition.
inline constexpr int kUnassignedDefaultBoundary = 0;

// What the simulation's rule does to the unassigned outer edges of a graph:
// per condition taking some over (ascending id), how many edges and how
// long they are together, and every such edge (its ends, for the canvas).
struct UnassignedTakeover {
  int boundaryId = -1;
  int edges = 0;
  double length = 0.0;  // metres
};
struct UnassignedEdge {
  ci::math::vec2<double> start, end;
  int boundaryId = -1;
};
struct UnassignedBoundaries {
  std::vector<UnassignedTakeover> takeovers;
  std::vector<UnassignedEdge> edges;
  bool Empty() const { return edges.empty(); }
};
// The graph's ids are left as they are.
UnassignedBoundaries unassigned_boundaries(ci::heat_conduction_2d::boundary_graph_t& graph,
                                          const std::vector<int>& preferred = {},
                                          int defaultId = kUnassignedDefaultBoundary);
// The same for the head graph of a boundary case; empty when it does not exist.
UnassignedBoundaries unassigned_boundaries(const ci::heat_conduction_2d::ValidatorGraph<double>& graph,
                                           int construction, int branch, int boundaryCase);

// The warning (translated): "There are unassigned boundaries; they will be
// automatically set.", one line per condition taking over ("2 edges,
// 600.00 mm in all, take the condition "Internal"."), and what to do for an
// edge meant to be adiabatic. `name` gives a condition's name from its id;
// lengths are shown in the units' "mm" unit.
std::wstring unassigned_boundaries_text(const UnassignedBoundaries& found,
                                        const std::function<std::wstring(int)>& name,
                                        const ci::UnitsManager* units);

}  // namespace Ombrelquasite
