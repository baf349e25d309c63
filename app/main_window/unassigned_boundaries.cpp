/*
 * Finds the outer edges without a boundary condition and works out which conditions would take
 * them over. The overloads for a ValidatorGraph fetch the boundary graph of one case through
 * head_graph and hand it to those for a plain graph. The edges found are summed up by condition,
 * and unassigned_boundaries_text puts the result into words for the user.
 */
#include "app/main_window/unassigned_boundaries.h"

#include "app/main_window/text_marks.h"
#include <map>

#include <boost/pointer_cast.hpp>

#include "engine/core/number_format.h"
#include "engine/core/translate.h"
#include "engine/core/units.h"
#include "engine/geometry/algorithms/boundary_run.h"
#include "engine/geometry/boundary/increased_resistance.h"
#include "engine/geometry/graph2d_algorithm_validator.h"

namespace Ombrelquasite {

namespace {

boost::shared_ptr<ci::heat_conduction_2d::boundary_graph_t> head_graph(
    const ci::heat_conduction_2d::ValidatorGraph<double>& graph, int construction, int branch, int boundaryCase) {
  // The cast passes a null pointer on as null, so the one test below covers both a missing head
  // and a head of another type.
  const auto head = boost::dynamic_pointer_cast<ci::geometry::Graph2DAlgorithmValidator>(
      graph.GetBranchOutputHead(construction, branch, boundaryCase));
  if (!head) return nullptr;
  return boost::dynamic_pointer_cast<ci::heat_conduction_2d::boundary_graph_t>(head->GetGraph());
}

}  // namespace

bool has_unassigned_boundary(const ci::heat_conduction_2d::boundary_graph_t& graph) {
  // The id is compared first, so the adjacency is looked up just for edges that have no condition.
  for (const auto* arch : graph.arches)
    if (arch->boundaryID == -1 && ci::geometry::has_single_adjacency(graph, arch)) return true;
  return false;
}

bool has_unassigned_boundary(const ci::heat_conduction_2d::ValidatorGraph<double>& graph, int construction,
                             int branch, int boundaryCase) {
  const auto boundaries = head_graph(graph, construction, branch, boundaryCase);
  return boundaries && has_unassigned_boundary(*boundaries);
}

UnassignedBoundaries unassigned_boundaries(ci::heat_conduction_2d::boundary_graph_t& graph,
                                          const std::vector<int>& preferred, int defaultId) {
  UnassignedBoundaries out;
  // Adds up groups that share an id: one of 2 edges and one of 3 for the same condition make a
  // single takeover of 5. The map's ascending keys also give the takeovers their order.
  std::map<int, UnassignedTakeover> byId;
  for (const auto& group : ci::geometry::plan_unset_boundary_ids(graph, defaultId, preferred)) {
    UnassignedTakeover& t = byId[group.id];
    t.boundaryId = group.id;
    for (const auto* arch : group.arches) {
      ++t.edges;
      t.length += arch->length;
      // Listed edge by edge in the plan's order, not sorted by id as the takeovers are.
      out.edges.push_back({arch->v1, arch->v2, group.id});
    }
  }
  for (const auto& [id, t] : byId) out.takeovers.push_back(t);
  return out;
}

UnassignedBoundaries unassigned_boundaries(const ci::heat_conduction_2d::ValidatorGraph<double>& graph,
                                           int construction, int branch, int boundaryCase) {
  const auto boundaries = head_graph(graph, construction, branch, boundaryCase);
  if (!boundaries) return {};
  // The rule the run applies: the neighbour on the interior side first,
  // and the interior's own condition where no neighbour has one.
  const auto stage = boost::dynamic_pointer_cast<ci::geometry::BoundaryIncreasedResistanceValidator>(
      graph.GetIncreasedResistanceValidator(construction, branch, boundaryCase));
  // Without this stage there are no sides to ask, so no condition is preferred and the default is
  // kUnassignedDefaultBoundary.
  if (!stage) return unassigned_boundaries(*boundaries);
  // The preference and the default must come from the same sides, so they are found once and used
  // for both.
  const ci::geometry::ConditionSides sides = stage->FindSides();
  return unassigned_boundaries(*boundaries, ci::geometry::unset_boundary_preference(sides),
                               ci::geometry::unset_boundary_default(sides));
}

std::wstring unassigned_boundaries_text(const UnassignedBoundaries& found,
                                        const std::function<std::wstring(int)>& name,
                                        const ci::UnitsManager* units) {
  std::wstring text = ci::translate("There are unassigned boundaries; they will be automatically set.");
  for (const UnassignedTakeover& t : found.takeovers) {
    // The pattern for one edge has no %1. fill_mark returns a text without the mark unchanged, so
    // the same three calls serve both patterns.
    std::wstring line = t.edges == 1 ? ci::translate("1 edge, %2 long, takes the condition \"%3\".")
                                     : ci::translate("%1 edges, %2 in all, take the condition \"%3\".");
    line = fill_mark(line, L"%1", std::to_wstring(t.edges));
    line = fill_mark(line, L"%2", ci::format_length(t.length, units));
    // The name goes in last: a "%2" inside a condition's name would otherwise be taken for a mark.
    // Without a name function the id itself is shown.
    line = fill_mark(line, L"%3", name ? name(t.boundaryId) : std::to_wstring(t.boundaryId));
    text += L"\n" + line;
  }
  text += L"\n" + ci::translate("An edge meant to be adiabatic needs a condition of the adiabatic type, or an "
                                "adiabatic area drawn or generated against it.");
  return text;
}

}  // namespace Ombrelquasite
