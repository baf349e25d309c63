#include "engine/heat_conduction_2d/section_element_results.h"

#include <boost/any.hpp>
#include <cfloat>
#include <string>
#include <utility>

#include "engine/core/parameter_descriptor.h"
#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/boundary_solver.h"
#include "engine/heat_conduction_2d/equivalent_air_layers.h"
#include "engine/heat_conduction_2d/section_element.h"
#include "engine/heat_conduction_2d/section_element_analyses.h"
#include "engine/heat_conduction_2d/section_element_descriptors.h"
#include "engine/heat_conduction_2d/section_layers.h"

namespace ci::heat_conduction_2d {

namespace {

using ci::ParameterMap;
using element_list_t = std::vector<boost::shared_ptr<SectionElement>>;

enum ResultKind : int { kThermal = 1, kHygrothermal = 2, kThermalToo = 3 };

// The group's element kind: its "element" map, or the default kind when the
// group has none (the last alternative of the elements-group list).
std::string element_kind_of(const ParameterMap* group) {
  ParameterMap element;
  if (!group || !ci::get_parameter("element", *group, element)) {
    ParameterMap defaults;
    ci::fill_parameter_map_defaults(defaults, ci::ParameterVectorRef(&make_section_elements_descriptor()), false, true);
    ci::get_parameter("element", defaults, element);
  }
  return ci::parameter_value<std::string>("__descriptor_name__", element);
}

// The analyses an element asks for: a Glaser assessment of its cut, and
// samplings of the solved field along it.
struct RequestedAnalyses {
  bool monthly = false, simulated = false, temperature = false, flow = false;
  bool Any() const { return monthly || simulated || temperature || flow; }
};

RequestedAnalyses requested_analyses(const SectionElement& element) {
  RequestedAnalyses r;
  if (const ParameterMap* glaser = ci::find_parameter_map("glaser_analysis", element.parameter_map)) {
    const std::string type = ci::parameter_value<std::string>("type", *glaser);
    r.monthly = type == "montly_13788";
    r.simulated = type == "simulation";
  }
  auto active = [&](const char* key) {
    const ParameterMap* analysis = ci::find_parameter_map(key, element.parameter_map);
    bool on = false;
    return analysis && ci::get_parameter_bool("active", *analysis, on) && on;
  };
  r.temperature = active("temperature_analysis");
  r.flow = active("flow_analysis");
  return r;
}

// Whether the run computes the element's analyses: always for the
// hygrothermal kind, and for the thermal kind of the section as drawn (3,
// the one every run of the program makes) when the element asks for any;
// a section whose areas took the insulation panel (1) has no layers of its
// own to assess.
bool builds_analyses(int kind, const SectionElement& element) {
  return kind == kHygrothermal || (kind == kThermalToo && requested_analyses(element).Any());
}

// The element results descriptor as one element of this result kind uses it:
// the hygrothermal kind shows every analysis instead of the thermal values,
// the thermal kind of the section as drawn the analyses the element asks
// for beside them.
ParameterMap element_descriptor_for(int kind, const SectionElement& element) {
  ParameterMap d;
  make_section_element_result_descriptor(d);
  if (!builds_analyses(kind, element)) return d;
  std::vector<ParameterMap>* entries = nullptr;
  ci::get_parameter_ptr("parameter_map", d, entries);
  RequestedAnalyses shown{true, true, true, true};
  if (kind == kHygrothermal) {
    const ci::ParameterVectorRef view(entries);
    for (const char* bind : {"length", "r", "u", "l2d", "reason"}) ci::erase_descriptor(bind, view, "");
  } else {
    shown = requested_analyses(element);
  }
  if (shown.monthly) append_glaser_13788_result_descriptor(*entries);
  if (shown.simulated) append_glaser_simulation_result_descriptor(*entries);
  if (shown.temperature) append_temperature_analysis_result_descriptor(*entries);
  if (shown.flow) append_flow_analysis_result_descriptor(*entries);
  return d;
}

std::string element_key(std::size_t j) { return "element_" + std::to_string(j); }

ParameterMap group_descriptor(const std::string& group_key, const std::wstring& number, int kind,
                              const element_list_t& elements) {
  std::vector<ParameterMap> entries;
  for (std::size_t j = 0; j < elements.size(); ++j) {
    if (!elements[j]) continue;
    ParameterMap copy = element_descriptor_for(kind, *elements[j]);
    copy["bind"] = element_key(j);
    copy["__tag__"] = "e" + std::to_string(j);
    std::wstring name;
    ci::get_parameter_wstring("name", elements[j]->parameter_map, name);
    copy["name"] = name;
    entries.push_back(std::move(copy));
  }
  ParameterMap group;
  group["name"] = ci::translate("Elements") + L" " + number;
  group["bind"] = group_key;
  group["__descriptor_name__"] = "__" + group_key + "__";
  group["type"] = std::string("parameter_map");
  group["__tag__"] = group_key;
  group["parameter_map_style"] = std::string("tabbed");
  group["parameter_map"] = std::move(entries);
  return group;
}

// A cut that ends on no boundary condition is said to, by name.
std::wstring boundary_name(const BoundarySolver* solver, int index) {
  std::wstring name = index == -1 ? ci::translate("no boundary") : L"-";
  if (solver && solver->IsValidId(index)) {
    name.clear();
    ci::get_parameter_wstring("name", solver->conditions[index], name);
  }
  return name;
}

// Why a cut gives no R or U: it must run across the layers from one
// boundary condition to another (an element drawn across the layers has
// its cut along them).
std::wstring missing_u_reason(const SectionLayers& layers) {
  return cut_without_boundary_text(layers.start_index, layers.end_index);
}

// The "section" table: one row per entry of the layer list.
std::vector<boost::any> section_table(const SectionLayers& layers) {
  std::vector<double> sd, running;
  equivalent_air_layer_widths(layers.thicknesses, layers.vapour_diffusions, layers.materials, sd, running);
  std::vector<boost::any> rows;
  for (std::size_t k = 0; k < layers.Size(); ++k) {
    ParameterMap row;
    row["name"] = layers.names[k];
    row["thickness"] = layers.thicknesses[k];
    row["r"] = layers.resistances[k];
    row["sd"] = sd[k + 1];
    rows.emplace_back(std::move(row));
  }
  return rows;
}

// The values every result kind stores for one element.
void store_common_values(const SectionLayers& layers, const BoundarySolver* solver, ParameterMap& e) {
  bool panel = false;
  for (const Material& m : layers.materials) panel = panel || m.type == kMaterialInsulationPanel;
  e["10077_insulation_panel"] = panel;
  e["start_boundary"] = layers.start_index;
  e["start_boundary_name"] = boundary_name(solver, layers.start_index);
  e["end_boundary"] = layers.end_index;
  e["end_boundary_name"] = boundary_name(solver, layers.end_index);
  if (layers.Size() > 0) e["section"] = section_table(layers);
}

void store_thermal_values(const SectionElement& element, const SectionLayers& layers, ParameterMap& e) {
  double l2d = 0.0, u = 0.0;
  compute_section_element_u(element, layers.r, l2d, u);
  double psi = 0.0;
  ci::get_parameter("psi", element.parameter_map, psi);
  e["length"] = element.GetLength();
  e["r"] = layers.r;
  e["u"] = u;
  e["l2d"] = l2d;
  e["psi"] = psi;
  bool automatic = true;
  ci::get_parameter_bool("auto_u", element.parameter_map, automatic);
  e["reason"] = std::wstring();
  if (automatic && element.AffectsHeatFlow() && (layers.start_index == -1 || layers.end_index == -1)) {
    // A cut that does not run from one condition to another measures no
    // R or U: shown as missing ("-"), never as 0, with the reason beside.
    e["r"] = DBL_MAX;
    e["u"] = DBL_MAX;
    e["l2d"] = DBL_MAX;
    e["reason"] = missing_u_reason(layers);
  }
}

}  // namespace

void compute_section_element_u(const SectionElement& element, double r, double& l2d, double& u) {
  const ParameterMap& options = element.parameter_map;
  bool automatic = true;
  ci::get_parameter_bool("auto_u", options, automatic);
  if (!element.AffectsHeatFlow()) {
    u = 0.0;
  } else if (automatic) {
    u = r > DBL_EPSILON ? 1.0 / r : 0.0;
  } else {
    u = 0.0;
    ci::get_parameter("u", options, u);
  }
  l2d = element.GetLength() * u;
}

bool build_section_element_results(const boost::shared_ptr<boundary_graph_t>& boundary_graph,
                                   const boost::shared_ptr<elements_graph_t>& elements_graph, int result_kind,
                                   int group_index, const boost::shared_ptr<BoundarySolver>& solver,
                                   const boost::shared_ptr<ci::image::ImageLibrary>& images, int default_flow_direction,
                                   ParameterMap& results, std::vector<ParameterMap>& descriptors,
                                   results_input_list_t& pending) {
  const ParameterMap* group = elements_graph ? elements_graph->parameterMap.get() : nullptr;
  const std::string kind = element_kind_of(group);
  if (kind != kBridgeSectionElements && kind != kInsulationPanel10077) return true;
  if (result_kind != kThermal && result_kind != kHygrothermal && result_kind != kThermalToo) return true;
  const element_list_t* elements = nullptr;
  if (!group || !ci::get_parameter_ptr("section_elements", *group, elements) || elements->empty()) return true;

  const std::wstring number = std::to_wstring(group_index + 1);
  const std::string group_key = "elements_" + std::to_string(group_index + 1);
  descriptors.push_back(group_descriptor(group_key, number, result_kind, *elements));

  ParameterMap group_results;
  for (std::size_t j = 0; j < elements->size(); ++j) {
    const boost::shared_ptr<SectionElement>& element = (*elements)[j];
    if (!element) continue;
    SectionLayers layers;
    if (boundary_graph) compute_section_layers(*element, solver.get(), *boundary_graph, layers);
    ParameterMap e;
    if (result_kind != kHygrothermal) store_thermal_values(*element, layers, e);
    store_common_values(layers, solver.get(), e);
    if (builds_analyses(result_kind, *element)) {
      SectionElementAnalysisInputs in;
      in.element = element;
      in.layers = &layers;
      in.solver = solver;
      in.images = images;
      in.default_flow_direction = default_flow_direction;
      build_section_element_analyses(in, e, pending);
    }
    group_results[element_key(j)] = std::move(e);
  }
  results[group_key] = std::move(group_results);
  return true;
}

}  // namespace ci::heat_conduction_2d
