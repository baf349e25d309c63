// The tables a report can give of a section that has not been run: the
// materials it is drawn with and the conditions on its edges, taken from
// the project, under the tag texts a run gives them
// ("sim1|adv|ar|materials_list", "sim1|adv|bc|list") and with the run's
// columns, so that one template reads them alike before and after a run.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/parameter_map.h"
#include "engine/heat_conduction_2d/boundary_solver.h"

namespace ci::geometry {
class Graph2DBoundaryGUIManager;
}

namespace Ombrelquasite {

class ProjectData;

// The conditions a project gives its edges, as the boundary editor holds
// them, and which of them an edge carries.
struct ProjectConditions {
  std::vector<ci::ParameterMap> conditions;
  ci::ParameterMap coupling;
  ci::ParameterMap grouping;
  ci::ParameterMap timing;
  ci::heat_conduction_2d::BoundarySolver::used_predicate_t used;
  ci::heat_conduction_2d::BoundarySolver::connected_predicate_t connected;
};

// The rows of the run's conditions table for `variant`: the conditions an
// edge carries with their temperature, surface resistance and humidity at
// the simulation time. None when the conditions cannot be resolved (a
// condition that needs climatic data the report has not; the run says
// why).
std::optional<std::vector<ci::ParameterMap>> project_condition_rows(const ProjectConditions& project,
                                                                     const std::string& variant);

// Replaces `values` and `descriptors` with the tables given (an absent
// table is left out: its tag names nothing).
void make_project_report_values(const std::optional<std::vector<ci::ParameterMap>>& materials,
                                const std::optional<std::vector<ci::ParameterMap>>& conditions,
                                const std::string& variant, ci::ParameterMap& values,
                                std::vector<ci::ParameterMap>& descriptors);

// The materials and conditions of a section as the boundary page shows them
// (`boundary` null: none), as make_project_report_values gives them, for a
// report of a section without results; tables without a row are left out
// (their tags say why). Whether there is a filled area to draw.
bool make_section_report_values(ci::geometry::Graph2DBoundaryGUIManager* boundary, const ProjectData& project,
                                ci::ParameterMap& values, std::vector<ci::ParameterMap>& descriptors);

}  // namespace Ombrelquasite
