#include "app/reports/report_project_tables.h"

#include <stdexcept>
#include <utility>

#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/advanced_results_descriptors.h"
#include "engine/heat_conduction_2d/simulation_outputs.h"

namespace Ombrelquasite {

std::optional<std::vector<ci::ParameterMap>> project_condition_rows(const ProjectConditions& project,
                                                                     const std::string& variant) {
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
  values = {{"simulation_1", ci::ParameterMap{{"advanced_results", std::move(advanced)}}}};

  // The run's first simulation as its result list describes it: only the
  // advanced pages have a value here.
  std::vector<ci::ParameterMap> simulation;
  ci::heat_conduction_2d::make_advanced_results_descriptors(simulation, variant, false);
  ci::ParameterMap tab{{"bind", std::string("simulation_1")},
                       {"type", std::string("parameter_map")},
                       {"name", ci::translate("Simulation 1")},
                       {"__tag__", std::wstring(L"sim1")},
                       {"__descriptor_name__", std::string("__simulation1__")},
                       {"parameter_map", std::move(simulation)}};
  descriptors = {std::move(tab)};
}

}  // namespace Ombrelquasite
