/*
 * Reports the boundary ids whose total arch length grew between the stage's input and output
 * graphs. Comparing sums per id means that splitting an arch does not count as growth.
 */
#include "engine/geometry/boundary/zone_edges.h"

#include <algorithm>
#include <map>

#include <boost/pointer_cast.hpp>

#include "engine/geometry/graph2d_algorithm_validator.h"

namespace ci::geometry {

std::set<int> zone_ids_made(BoundaryIncreasedResistanceValidator& stage) {
  using Holder = Graph2DAlgorithmValidator;
  auto in = boost::dynamic_pointer_cast<Holder>(stage.GetInput("boundary").lock());
  const auto& outputs = stage.GetOutValidators();
  auto out = outputs.empty() ? boost::shared_ptr<Holder>() : boost::dynamic_pointer_cast<Holder>(outputs[0]);
  const auto source = in ? boost::dynamic_pointer_cast<boundary_graph_t>(in->GetGraph()) : nullptr;
  const auto target = out ? boost::dynamic_pointer_cast<boundary_graph_t>(out->GetGraph()) : nullptr;
  std::set<int> made;
  if (!source || !target || source == target) return made;
  // The input as the stage fills its unset faces, before any zone.
  const ConditionSides sides = stage.AppliedSides() ? *stage.AppliedSides() : stage.FindSides();
  // The fill writes ids into the graph it is given, so it gets a copy; without it, filled faces
  // would look like growth.
  boundary_graph_t filled(*source);
  assign_unset_boundary_ids(filled, unset_boundary_default(sides), unset_boundary_preference(sides));
  std::map<int, double> before, after;
  for (const auto* a : filled.arches) before[a->boundaryID] += a->length;
  for (const auto* a : target->arches) after[a->boundaryID] += a->length;
  // An id absent from the input starts at 0. The margin is 1e-9 up to length 1 and relative above
  // it: a total of 5 must grow by more than 5e-9.
  for (const auto& [id, length] : after)
    if (id >= 0 && length > before[id] + 1e-9 * std::max(1.0, length)) made.insert(id);
  return made;
}

}  // namespace ci::geometry
