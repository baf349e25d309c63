/*
 * Builds two matching trees, the values and the descriptors that name them, for a report of a
 * section that has no results. Material rows come from the boundary page's graph, and condition
 * rows from a boundary solver set up with that page's parameters. Both travel as optional lists,
 * and an absent list leaves its key out of the values. The trees meet only through their keys, so
 * a key changed in one must be changed in the other.
 */
#include "app/reports/report_project_tables.h"

#include <stdexcept>
#include <utility>

#include "app/editors/boundary_editor.h"
#include "app/project/project_data.h"
#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/advanced_results_descriptors.h"
#include "engine/heat_conduction_2d/simulation_outputs.h"
#include "engine/heat_conduction_2d/used_tables_validators.h"

namespace Ombrelquasite {

std::optional<std::vector<ci::ParameterMap>> project_condition_rows(const ProjectConditions& project,
                                                                     const std::string& variant) {
  // A failure while the solver is built and one while its rows are read end alike, as an absent
  // table, so one unresolved condition costs the report the whole list, not just its own row.
  try {
    ci::heat_conduction_2d::BoundarySolver solver(project.conditions, project.coupling, project.grouping,
                                                  project.timing, {}, project.connected, project.used, variant,
                                                  std::wstring(), false);
    return ci::heat_conduction_2d::used_boundary_rows(solver, variant, project.used);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void make_project_report_values(const std::optional<std::vector<ci::ParameterMap>>& materials,
                                const std::optional<std::vector<ci::ParameterMap>>& conditions,
                                const std::string& variant, ci::ParameterMap& values,
                                std::vector<ci::ParameterMap>& descriptors) {
  ci::ParameterMap areas, boundary;
  if (materials) areas["materials_list"] = *materials;
  if (conditions) boundary["boundaries"] = *conditions;
  ci::ParameterMap advanced{{"areas", std::move(areas)}, {"boundary", std::move(boundary)}};
  // The whole map is assigned, so nothing of an earlier call stays. The materials end at
  // simulation_1, advanced_results, areas, materials_list, and the conditions at simulation_1,
  // advanced_results, boundary, boundaries.
  values = {{"simulation_1", ci::ParameterMap{{"advanced_results", std::move(advanced)}}}};

  // The run's first simulation as its result list describes it: only the
  // advanced pages have a value here.
  std::vector<ci::ParameterMap> simulation;
  ci::heat_conduction_2d::make_advanced_results_descriptors(simulation, variant, false);
  // The bind text must equal the key given to the values above, and "sim1" is the first part of
  // the tag texts under this tab.
  ci::ParameterMap tab{{"bind", std::string("simulation_1")},
                       {"type", std::string("parameter_map")},
                       {"name", ci::translate("Simulation 1")},
                       {"__tag__", std::wstring(L"sim1")},
                       {"__descriptor_name__", std::string("__simulation1__")},
                       {"parameter_map", std::move(simulation)}};
  descriptors = {std::move(tab)};
}

bool make_section_report_values(ci::geometry::Graph2DBoundaryGUIManager* boundary, const ProjectData& project,
                                ci::ParameterMap& values, std::vector<ci::ParameterMap>& descriptors) {
  namespace hc = ci::heat_conduction_2d;
  std::optional<std::vector<ci::ParameterMap>> materials, conditions;
  if (boundary && boundary->graph) {
    int setting = 0;
    const auto& graph = project.GetValidatorGraph();
    // Without a graph, or with a validator of another kind, the cast gives null and the setting
    // stays 0.
    if (auto globals = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(
            graph ? graph->GetGlobalParametersValidator(0) : nullptr))
      ci::get_parameter("cavities_default_flow_direction", globals->GetParameterMap(), setting);
    const auto& images = project.GetImageLibrary();
    const ci::image::ImageLibrary& library =
        images ? static_cast<const ci::image::ImageLibrary&>(*images) : hc::empty_image_library();
    materials = hc::section_material_rows(*boundary->graph, library,
                                          hc::cavity_flow_direction_code(setting));
    ProjectConditions edges;
    for (int i = 0; i < boundary->GetBoundaryCount(); ++i)
      edges.conditions.push_back(boundary->GetBoundaryParameters(i));
    edges.coupling = boundary->GetBoundaryCouplingParameters();
    edges.grouping = boundary->GetBoundaryGroupingParameters();
    edges.timing = boundary->GetBoundaryTiming();
    // Both predicates need the topology, so without it the conditions stay absent while the
    // materials are still given.
    if (const auto topology = boundary->topology) {
      edges.used = [topology](int i) { return topology->IsUsed(i); };
      edges.connected = [topology](int a, int b) { return topology->AreAdjacent(a, b); };
      conditions = project_condition_rows(edges, "flows");
    }
  }
  // An empty list is turned into an absent one before the trees are built, which also makes the
  // result below false for a graph without material rows, even if it has conditions.
  if (materials && materials->empty()) materials.reset();
  if (conditions && conditions->empty()) conditions.reset();
  make_project_report_values(materials, conditions, "flows", values, descriptors);
  return materials.has_value();
}

}  // namespace Ombrelquasite
