#include "engine/heat_conduction_2d/simulation_outputs.h"

#include <cfloat>
#include <cmath>
#include <cwchar>
#include <utility>

#include "engine/core/parameter_descriptor.h"
#include "engine/core/stop_request.h"
#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/advanced_results_descriptors.h"
#include "engine/heat_conduction_2d/boundary_results.h"
#include "engine/heat_conduction_2d/boundary_solver.h"
#include "engine/heat_conduction_2d/section_element_analyses.h"
#include "engine/heat_conduction_2d/section_element_results.h"
#include "engine/heat_conduction_2d/section_element_results_input_completion.h"
#include "engine/heat_conduction_2d/used_tables_validators.h"

namespace ci::heat_conduction_2d {

namespace {

using List = std::vector<ParameterMap>;

const ci::image::ImageLibrary& library_of(const SimulationOutputSource& in) {
  return in.images ? *in.images : empty_image_library();
}

// The nested list of the "advanced_results" descriptor, or null.
List* advanced_list(List& descriptors) {
  const std::size_t i = find_descriptor_by_bind("advanced_results", descriptors);
  if (i == kNoDescriptor) return nullptr;
  List* nested = nullptr;
  return get_parameter_ptr("parameter_map", descriptors[i], nested) ? nested : nullptr;
}

void empty_final_objects(const SimulationOutputSource& in) {
  in.data->Clear();
  in.result->Clear();
  in.analysis->Reset();
}

// Steady runs: the results of every elements group the modes name, the
// queued inputs completed from the final field, the group descriptors added
// to the advanced list. False when a mode names no group or a builder
// refuses.
bool build_element_results(const SimulationOutputSource& in, List* advanced, ParameterMap& elementResults) {
  List elementDescriptors;
  results_input_list_t pending;
  for (std::size_t n = 0; n < in.element_modes.size(); ++n) {
    if (n >= in.element_groups.size()) return false;
    if (!build_section_element_results(in.boundary_graph, in.element_groups[n], in.element_modes[n],
                                       static_cast<int>(n), in.solver, in.images, in.cavity_flow_direction,
                                       elementResults, elementDescriptors, pending))
      return false;
  }
  complete_section_element_results_inputs(in.data, in.result, in.analysis, in.boundary_graph, in.solver, pending);
  update_section_element_analysis_texts(elementResults);
  if (advanced && !elementDescriptors.empty())
    advanced->insert(advanced->end(), elementDescriptors.begin(), elementDescriptors.end());
  return true;
}

bool is_cavity_area(const Material& m) { return m.type == kMaterialCavity || m.type == kMaterialGas; }

// The heat flow a cavity was measured for, in words: along one of the
// drawing's axes, or the angle of the flux it follows.
std::wstring cavity_flow_text(const ci::math::vec2<double>& d) {
  constexpr double kAxis = 1e-9;
  if (std::abs(d.y) < kAxis && d.x != 0.0) return ci::translate("horizontal");
  if (std::abs(d.x) < kAxis && d.y != 0.0) return ci::translate("vertical");
  double degrees = std::atan2(d.y, d.x) * 180.0 / std::acos(-1.0);
  if (degrees < 0.0) degrees += 180.0;  // a direction and its opposite are one flow line
  wchar_t text[32];
  std::swprintf(text, 32, L"%.0f\u00B0", degrees);
  return text;
}

// A figure the run could not measure (a cavity with no solved border)
// reads as missing.
double measured_or_missing(double value) { return std::isfinite(value) && std::abs(value) < 1e300 ? value : DBL_MAX; }

ParameterMap areas_tree(const SimulationOutputSource& in) {
  List list;
  int id = 1;
  for (const auto* area : in.boundary_graph->cycles) {
    if (!area || area->parent) continue;
    ParameterMap row;
    static_cast<const Material&>(*area).WriteParameterMap(row, library_of(in), in.cavity_flow_direction);
    row["id"] = id++;
    list.push_back(std::move(row));
  }
  ParameterMap areas;
  areas["list"] = std::move(list);
  areas["materials_list"] = section_material_rows(*in.boundary_graph, library_of(in), in.cavity_flow_direction);
  List cavities = cavity_rows(*in.boundary_graph, *in.data);
  if (!cavities.empty()) areas["cavities"] = std::move(cavities);
  return areas;
}

ParameterMap boundary_tree(const SimulationOutputSource& in) {
  BoundarySolver& solver = *in.solver;
  ParameterMap boundary;
  boundary["boundaries_complete"] = solver.conditions;
  List rows = used_boundary_rows(solver, in.variant, in.boundary_used);
  List vec;
  for (const ParameterMap& row : rows) {
    ParameterMap entry;
    entry["name"] = parameter_value<std::wstring>("name", row);
    entry["value"] = row;
    vec.push_back(std::move(entry));
  }
  boundary["boundaries"] = std::move(rows);
  boundary["boundaries_vec"] = std::move(vec);
  List flows;
  const auto& records = in.analysis->boundary_analysis;
  for (std::size_t i = 0; i < records.size(); ++i) {
    ParameterMap row;
    PrimitiveAnalysis::WriteParameterMap(records[i], row);
    row["name"] = i < solver.conditions.size() ? parameter_value<std::wstring>("name", solver.conditions[i])
                                               : std::wstring();
    // Rows stay in id order (the frame procedure and scripts index them);
    // the tables leave out the conditions no edge carries.
    row["used"] = !in.boundary_used || in.boundary_used(static_cast<int>(i));
    flows.push_back(std::move(row));
  }
  boundary["tf_analysis"] = std::move(flows);
  ParameterMap adiabatic;
  PrimitiveAnalysis::WriteParameterMap(in.analysis->adiabatic_analysis, adiabatic);
  boundary["adiabatic_tf_analysis"] = std::move(adiabatic);
  return boundary;
}

// The boundary solver's results the result panel shows under the
// simulation (simulation time, climatic zone and its altitude, the EN ISO
// 13788 monthly coupling table, the boundary groups): each value the
// variant's list describes, with that list after the run's own entries.
void add_boundary_results(const SimulationOutputSource& in, ParameterMap& results, List& descriptors) {
  // A run that checks mould shows the table's requirement columns.
  const bool mould = in.solver && in.solver->HasMouldTable();
  const List& list = make_monthly_couplings_descriptors(mould && in.variant == "flows" ? "mold" : in.variant);
  if (in.solver)
    for (const ParameterMap& d : list) {
      const auto value = in.solver->results.find(parameter_value<std::string>("bind", d));
      if (value != in.solver->results.end()) results[value->first] = value->second;
    }
  descriptors.insert(descriptors.end(), list.begin(), list.end());
}

}  // namespace

std::vector<ParameterMap> section_material_rows(const boundary_graph_t& graph, const ci::image::ImageLibrary& images,
                                               int flowDirectionCode) {
  // The cavities have a table of their own, with what the run measured of
  // each (their own emissivity is none the run uses); adiabatic areas only
  // bound the section and are no material of it.
  List materials;
  material_set_t listed;
  collect_used_materials_if(graph, materials, listed, images, flowDirectionCode,
                            [](const Material& m) { return m.type == kMaterialAdiabatic || is_cavity_area(m); });
  return materials;
}

ParameterMap global_analysis_map(const SimulationAnalysis<boundary_graph_t>& analysis) {
  ParameterMap global;
  PrimitiveAnalysis::WriteParameterMap(analysis.global_analysis, global);
  // The whole section's record measures an area; its length is that of the
  // section's outline, the edges with conditions and those without.
  double outline = analysis.adiabatic_analysis.dimension;
  for (const PrimitiveAnalysis& b : analysis.boundary_analysis) outline += b.dimension;
  global["area"] = analysis.global_analysis.dimension;
  global["length"] = outline;
  return global;
}

std::vector<ParameterMap> used_boundary_rows(BoundarySolver& solver, const std::string& variant,
                                             const boost::function<bool(int)>& used) {
  List rows;
  for (std::size_t k = 0; k < solver.conditions.size(); ++k) {
    const int i = static_cast<int>(k);
    if (!used || !used(i)) continue;
    ParameterMap row = solver.conditions[k];
    ParameterMap v;
    get_parameter(variant, row, v);
    // A condition without a type text has the constant value the solver
    // takes (the program offers no other kind: the type entries are not in
    // its lists), so its value is shown, not "-".
    auto fixed = [&v](const char* key) {
      const std::string type = parameter_value<std::string>(key, v);
      return type.empty() || type == "fixed";
    };
    bool constant = false;
    if (parameter_value<std::string>("type", row) == "environment_air") {
      if (v.count("air_temperature_type")) row["temperature_type"] = v.at("air_temperature_type");
      constant = fixed("air_temperature_type");
    } else {
      row["surface_resistance"] = DBL_MAX;
      constant = fixed("temperature_type");
    }
    row["temperature"] = constant ? solver.GetTemperatureAtSimulationTime(i) : DBL_MAX;
    row["humidity"] = fixed("humidity_type") ? solver.GetRelativeHumidityAtSimulationTime(i) : DBL_MAX;
    row["flow_rate"] = fixed("flow_rate_type") ? solver.GetFlowRateAtSimulationTime(i) : DBL_MAX;
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<ParameterMap> cavity_rows(const boundary_graph_t& graph, const SimulationData<boundary_graph_t>& mesh) {
  List rows;
  int id = 0;  // the areas' numbers as the areas list and the areas view give them
  for (const auto* area : graph.cycles) {
    if (!area || area->parent) continue;
    ++id;
    if (!is_cavity_area(*area) || area->index >= mesh.cycles.size()) continue;
    for (const CavityMeasure& m : mesh.cycles[area->index].cavity_measures) {
      ParameterMap row;
      row["id"] = id;
      row["name"] = area->name;
      row["direction"] = cavity_flow_text(m.direction);
      row["width"] = measured_or_missing(m.width);
      row["thickness"] = measured_or_missing(m.thickness);
      row["delta_t"] = m.lowest <= m.highest ? measured_or_missing(m.highest - m.lowest) : DBL_MAX;
      row["mean_t"] = measured_or_missing(m.mean);
      row["emissivity_1"] = measured_or_missing(m.emissivity_1);
      row["emissivity_2"] = measured_or_missing(m.emissivity_2);
      row["conductivity"] = measured_or_missing(m.conductivity);
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

bool write_simulation_outputs(const SimulationOutputSource& in, ParameterMap& results, List& descriptors) {
  make_advanced_results_descriptors(descriptors, in.variant, in.dynamic);
  List* advanced = advanced_list(descriptors);

  // A stop asked meanwhile is seen between the parts (stop_request.h).
  ParameterMap elementResults;
  if (in.failed)
    empty_final_objects(in);
  else if (!in.dynamic && !build_element_results(in, advanced, elementResults))
    return false;
  ci::stop_point();

  results.clear();
  results["triangles"] = static_cast<int>(in.data->triangles.size());
  if (!in.quality.empty()) results["mesh_quality"] = in.quality;
  results["dew_length"] = in.analysis->global_analysis.dew_length;
  results["boundary_graph"] = in.boundary_graph;
  results["dictionary"] = in.dictionary;
  results["simulation_data"] = in.data;
  in.data->BuildSearchTree();
  ci::stop_point();
  results["dynamic_time_step"] = in.time_step;

  ParameterMap tree;
  tree["static_and_dynamic_global_analysis"] = global_analysis_map(*in.analysis);
  if (!in.dynamic) tree["areas"] = areas_tree(in);
  ci::stop_point();
  tree["boundary"] = boundary_tree(in);
  ci::stop_point();
  for (auto& [key, value] : elementResults) tree.emplace(key, std::move(value));  // present keys keep theirs
  results["advanced_results"] = std::move(tree);

  if (in.dynamic) {
    in.result->ClearFit();
    in.analysis->ClearDetailedAnalyses();
  }
  results["simulation_result"] = in.result;
  results["simulation_analysis"] = in.analysis;
  results["boundary_variant"] = in.variant;
  results["sides"] = in.sides;
  add_boundary_results(in, results, descriptors);
  return true;
}

}  // namespace ci::heat_conduction_2d
