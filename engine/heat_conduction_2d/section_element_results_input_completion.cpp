#include "engine/heat_conduction_2d/section_element_results_input_completion.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>

#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/boundary_solver.h"
#include "engine/heat_conduction_2d/equivalent_air_layers.h"
#include "engine/heat_conduction_2d/glaser.h"
#include "engine/heat_conduction_2d/result_sampling.h"
#include "engine/heat_conduction_2d/section_element_results_input.h"
#include "engine/heat_conduction_2d/section_layers.h"
#include "engine/heat_conduction_2d/simulation_results.h"

namespace ci::heat_conduction_2d {

namespace {

using point = ci::math::vec2<double>;
using layer_samples_t = std::vector<std::vector<double>>;

// Intervals of a layer of length `length` at the sampling step: truncated,
// never fewer than one, and never more than the whole line's count (a layer
// list whose extremities disagree with its thicknesses must not run away).
int interval_count(double length, double step, int count) {
  const double q = length / step;
  if (!(q >= 1.0)) return 1;
  if (q >= count) return std::max(count, 1);
  return static_cast<int>(q);
}

// The layers' refined line: the temperatures at its interfaces and its layer
// lists, built apart from the input so that a failure leaves it untouched.
struct RefinedLine {
  std::vector<double> temperatures, pressures, thicknesses, vapour_diffusions, widths, relative_widths;
  std::vector<Material> materials;
  std::vector<ci::ParameterMap> materials_params;
  std::vector<double> vapour, condensate;
};

// t_s, the sampled temperatures of the layers, t_e. A junction point shared
// by two sampled layers is taken once: every sampled layer but the last drops
// its end point. (The last sampled layer is the last entry of the list when
// the end edge carries a surface material with a thickness; keeping the end
// point of the one before it as well would give one temperature more than
// the refined line has interfaces.)
void interface_temperatures(double t_s, double t_e, const layer_samples_t& samples, std::vector<double>& out) {
  std::size_t last_sampled = samples.size();
  for (std::size_t j = 0; j < samples.size(); ++j)
    if (!samples[j].empty()) last_sampled = j;
  out.assign(1, t_s);
  for (std::size_t j = 0; j < samples.size(); ++j) {
    const std::vector<double>& s = samples[j];
    if (s.empty()) continue;
    out.insert(out.end(), s.begin(), j == last_sampled ? s.end() : s.end() - 1);
  }
  out.push_back(t_e);
}

// The surface entries that open and close a refined line.
void add_surface_entry(RefinedLine& line) {
  Material surface;
  surface.type = kMaterialSurfaceEntry;
  surface.name.clear();
  line.thicknesses.push_back(0.0);
  line.vapour_diffusions.push_back(0.0);
  line.materials.push_back(surface);
  line.materials_params.emplace_back();
  line.relative_widths.push_back(0.0);
}

// One entry per sampling interval of every layer, between two surface
// entries, with their equivalent air layers. Each layer's sd is shared
// evenly by its entries: for a solid layer that is μ·d of each piece, but a
// cavity counts one sd whatever its thickness, and taking it again for every
// piece would make the line's vapour resistance grow with the sampling.
void refine_layers(const SectionElementResultsInput& in, const layer_samples_t& samples, RefinedLine& line) {
  line.relative_widths.assign(1, 0.0);
  add_surface_entry(line);
  for (std::size_t j = 0; j < samples.size(); ++j) {
    const std::size_t n = samples[j].size();
    if (n < 2) continue;
    const double pieces = static_cast<double>(n - 1);
    const double d = in.thicknesses[j] / pieces;
    const double mu = j < in.vapour_diffusions.size() ? in.vapour_diffusions[j] : 0.0;
    const Material material = j < in.materials.size() ? in.materials[j] : Material();
    const ci::ParameterMap params = j < in.materials_params.size() ? in.materials_params[j] : ci::ParameterMap();
    const double sd = equivalent_air_layer(in.thicknesses[j], mu, material) / pieces;
    line.thicknesses.insert(line.thicknesses.end(), n - 1, d);
    line.vapour_diffusions.insert(line.vapour_diffusions.end(), n - 1, mu);
    line.materials.insert(line.materials.end(), n - 1, material);
    line.materials_params.insert(line.materials_params.end(), n - 1, params);
    line.relative_widths.insert(line.relative_widths.end(), n - 1, sd);
  }
  add_surface_entry(line);
  line.widths.assign(line.relative_widths.size(), 0.0);
  for (std::size_t k = 1; k < line.widths.size(); ++k) line.widths[k] = line.widths[k - 1] + line.relative_widths[k];
}

// The month of the year whose conditions the run took, as its solver chose
// it; kGlaserMonthNone for a run not made at a month.
int run_month(BoundarySolver* solver) {
  int month = kGlaserMonthNone;
  if (solver) ci::get_parameter("simulation_month", solver->results, month);
  return month >= 0 && month < 12 ? month : kGlaserMonthNone;
}

void complete_simulated_glaser(const section_mesh_ptr_t& data, const section_field_ptr_t& result,
                               const boost::shared_ptr<boundary_graph_t>& graph, BoundarySolver* solver,
                               int count, SectionElementResultsInputGlaserSimulation& in) {
  in.month = run_month(solver);
  if (!has_boundary_curves(solver, in.start_boundary) || !has_boundary_curves(solver, in.end_boundary)) {
    in.result = ci::translate("The conditions at the cut's ends have no values in this run: no analysis.");
    return;
  }
  layer_samples_t samples;
  sample_section_layers(data, result, graph, in, kSampleTemperature, count, samples);
  const double t_s = solver->GetTemperatureAtSimulationTime(in.start_boundary);
  const double t_e = solver->GetTemperatureAtSimulationTime(in.end_boundary);
  const double p_s = solver->GetVapourPressure(in.start_boundary);
  const double p_e = solver->GetVapourPressure(in.end_boundary);

  RefinedLine line;
  interface_temperatures(t_s, t_e, samples, line.temperatures);
  saturation_pressures(line.temperatures, line.pressures);
  refine_layers(in, samples, line);
  // From a dry state, so one vector serves as the amounts held and the rates.
  if (!glaser_step(p_s, p_e, line.pressures, line.widths, line.relative_widths, line.condensate, line.condensate,
                   line.vapour, line.condensate))
    return;

  in.temperatures = std::move(line.temperatures);
  in.pressures = std::move(line.pressures);
  in.thicknesses = std::move(line.thicknesses);
  in.vapour_diffusions = std::move(line.vapour_diffusions);
  in.materials = std::move(line.materials);
  in.materials_params = std::move(line.materials_params);
  in.widths = std::move(line.widths);
  in.relative_widths = std::move(line.relative_widths);
  in.intersected_pressures = std::move(line.vapour);
  in.humidity_content = std::move(line.condensate);
  in.total_condensation = std::accumulate(in.humidity_content.begin(), in.humidity_content.end(), 0.0);
  in.maximum_condensation = 0.0;
  for (double c : in.humidity_content) in.maximum_condensation = std::max(in.maximum_condensation, c);
  if (!(p_s > 0.0) && !(p_e > 0.0)) {
    // Dry air on both sides: no vapour, and a verdict worth nothing.
    in.result_type = kGlaserNoCondensation;
    in.result = ci::translate("The conditions at the cut's ends set no humidity: no vapour to condense.");
  } else if (in.total_condensation <= DBL_EPSILON) {
    in.result_type = kGlaserNoCondensation;
    in.result = ci::translate("Structure free of interstitial condensation");
  } else {
    in.result_type = kGlaserCondensation;
    in.result = ci::translate("Structure with residual interstitial condensation: test not passed.");
  }
}

}  // namespace

void sample_section_layers(const section_mesh_ptr_t& data, const section_field_ptr_t& result,
                           const boost::shared_ptr<boundary_graph_t>& graph, const SectionElementResultsInput& input,
                           int quantity, int count, std::vector<std::vector<double>>& out) {
  const std::vector<double>& thicknesses = input.thicknesses;
  out.assign(thicknesses.size(), {});
  const double step = std::accumulate(thicknesses.begin(), thicknesses.end(), 0.0) / std::max(count, 1);
  point u = input.end - input.start;
  const double length = std::hypot(u.x, u.y);
  if (length > 0.0) u = point(u.x / length, u.y / length);
  for (std::size_t i = 0; i < thicknesses.size() && i < input.extremities.size(); ++i) {
    if (thicknesses[i] < DBL_EPSILON) continue;
    const auto [begin, end] = input.extremities[i];
    const double l = end - begin;
    const int k = interval_count(l, step, count);
    std::vector<double>& values = out[i];
    values.reserve(static_cast<std::size_t>(k) + 1);
    for (int g = 0; g <= k; ++g) {
      const double s = begin + static_cast<double>(g) / k * l;
      const point p(input.start.x + s * u.x, input.start.y + s * u.y);
      values.push_back(quantity == kSampleTemperature ? sample_temperature_at(p, data, result, graph, nullptr)
                                                      : sample_flux_at(p, data, result, graph, nullptr));
    }
  }
}

void compute_section_element_results_input(const section_mesh_ptr_t& data, const section_field_ptr_t& result,
                                           const section_analysis_ptr_t& /*analysis*/,
                                           const boost::shared_ptr<boundary_graph_t>& graph,
                                           const boost::shared_ptr<BoundarySolver>& solver,
                                           const boost::shared_ptr<SectionElementResultsInput>& input, int count) {
  if (!input || input->start_boundary == -1 || input->end_boundary == -1) return;
  if (auto* sample = results_input_kind<SectionElementResultsInputSample>(*input)) {
    const int quantity = sample->result_type == "temperature" ? kSampleTemperature : kSampleHeatFlux;
    sample_section_layers(data, result, graph, *sample, quantity, count, sample->samples);
    sample->result = quantity == kSampleTemperature
                         ? ci::translate("Temperatures along the cut, from the solved field.")
                         : ci::translate("Heat flux densities along the cut, from the solved field.");
  } else if (auto* simulated = results_input_kind<SectionElementResultsInputGlaserSimulation>(*input)) {
    complete_simulated_glaser(data, result, graph, solver.get(), count, *simulated);
  }
}

void complete_section_element_results_inputs(const section_mesh_ptr_t& data, const section_field_ptr_t& result,
                                             const section_analysis_ptr_t& analysis,
                                             const boost::shared_ptr<boundary_graph_t>& graph,
                                             const boost::shared_ptr<BoundarySolver>& solver,
                                             const results_input_list_t& pending) {
  for (const auto& input : pending) compute_section_element_results_input(data, result, analysis, graph, solver, input);
}

}  // namespace ci::heat_conduction_2d
