/*
 * Reduces both drawings to outlines with holes, shifts the source's by the planned move, and turns
 * an overlap found between the two sets into the refusal text.
 */
#include "app/project/overlap_refusal.h"

#include <boost/pointer_cast.hpp>

#include "app/project/project_data.h"
#include "engine/geometry/algorithms/auto_adiabatic.h"
#include "engine/geometry/graph_of.h"

namespace Ombrelquasite {

namespace {

using P = ci::math::vec2<double>;
using ci::heat_conduction_2d::areas_graph_t;

// Takes the start node of each path entry, so a closed path of four entries gives four points, the
// first not repeated.
template <typename Cycle>
std::vector<P> path_points(const Cycle& c, const P& by) {
  std::vector<P> points;
  points.reserve(c.path.size());
  for (const auto* a : c.path)
    if (a && a->startNode) points.push_back(a->startNode->position + by);
  return points;
}

}  // namespace

std::vector<ci::geometry::FilledArea> filled_areas(const ProjectData& project, int construction, int branch, P by) {
  std::vector<ci::geometry::FilledArea> filled;
  const auto& graph = *project.GetValidatorGraph();
  const auto areas = ci::geometry::graph_of<areas_graph_t>(graph.GetBranchHead(construction, branch));
  if (!areas) return filled;
  std::vector<P> seeds;
  // Where the stage is not of this type the cast gives null, and strips are judged against no
  // seeds.
  if (const auto stage = boost::dynamic_pointer_cast<ci::geometry::graph2d_auto_adiabatic_validator_t>(
          graph.GetAutoAdiabaticValidator(construction)))
    seeds = stage->GetSeeds();
  for (const auto* c : areas->cycles) {
    if (!c || c->parent || ci::geometry::is_generated_strip(*c, seeds)) continue;
    ci::geometry::FilledArea a;
    a.outline = path_points(*c, by);
    // Holes take the outline's shift, or they would no longer lie where they are cut.
    for (const auto* hole : c->holes)
      if (hole) a.holes.push_back(path_points(*hole, by));
    filled.push_back(std::move(a));
  }
  return filled;
}

std::string overlap_refusal(const ProjectData& target, int tc, int tb, const ProjectData& source, int sc, int sb,
                            P by) {
  // The target stays unmoved: with by.x = 0.349, a source spanning x 0 to 0.35 is compared at
  // 0.349 to 0.699.
  const auto overlap =
      ci::geometry::material_overlap(filled_areas(target, tc, tb), filled_areas(source, sc, sb, by));
  return overlap ? ci::geometry::material_overlap_text(*overlap) : std::string();
}

}  // namespace Ombrelquasite
