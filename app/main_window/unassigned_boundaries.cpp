#include "app/main_window/unassigned_boundaries.h"

#include <boost/pointer_cast.hpp>

#include "engine/geometry/algorithms/boundary_run.h"
#include "engine/geometry/graph2d_algorithm_validator.h"

namespace Ombrelquasite {

bool has_unassigned_boundary(const ci::heat_conduction_2d::boundary_graph_t& graph) {
  for (const auto* arch : graph.arches)
    if (arch->boundaryID == -1 && ci::geometry::has_single_adjacency(graph, arch)) return true;
  return false;
}

bool has_unassigned_boundary(const ci::heat_conduction_2d::ValidatorGraph<double>& graph, int construction,
                             int branch, int boundaryCase) {
  const auto head = boost::dynamic_pointer_cast<ci::geometry::Graph2DAlgorithmValidator>(
      graph.GetBranchOutputHead(construction, branch, boundaryCase));
  if (!head) return false;
  const auto boundaries = boost::dynamic_pointer_cast<ci::heat_conduction_2d::boundary_graph_t>(head->GetGraph());
  return boundaries && has_unassigned_boundary(*boundaries);
}

}  // namespace Ombrelquasite
