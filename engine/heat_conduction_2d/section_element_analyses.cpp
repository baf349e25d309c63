/*
 * Turns the options in a section element's parameter map into result entries and, where a solved
 * field is still needed, into queued inputs. Each analysis fills a results input from the measured
 * layers and stores that same shared object under "show_results" in its entry. The monthly
 * assessment is computed on the spot, while the simulated check and the samplings also push their
 * input onto `pending`. Once the run has completed those inputs,
 * update_section_element_analysis_texts must be called to copy their texts into the map, because
 * an entry holds its text by value.
 */
#include "engine/heat_conduction_2d/section_element_analyses.h"

#include <boost/make_shared.hpp>
#include <string>
#include <utility>

#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/glaser.h"
#include "engine/heat_conduction_2d/section_element.h"
#include "engine/heat_conduction_2d/section_element_results_input.h"
#include "engine/heat_conduction_2d/section_element_results_input_fill.h"
#include "engine/heat_conduction_2d/section_layers.h"

namespace ci::heat_conduction_2d {

namespace {

using ci::ParameterMap;

// Dereferences `in.layers` without a check, relying on build_section_element_analyses having
// returned early when it is null.
void fill(const SectionElementAnalysisInputs& in, const ParameterMap& analysis,
          const boost::shared_ptr<SectionElementResultsInput>& input) {
  const SectionLayers& l = *in.layers;
  fill_section_element_results_input(in.element, analysis, l.start_index, l.end_index, l.thicknesses, l.positions,
                                     l.resistances, l.vapour_diffusions, l.materials, in.images,
                                     in.default_flow_direction, input);
  // The field is read along the cut the layers were measured on.
  if (l.measured) {
    // Set after the general fill, so that the measured end points are the ones that remain.
    input->start = l.start;
    input->end = l.end;
  }
}

// One row per interface between two material layers: with the surface
// entries first and last, layers k and k + 1 for k = 1 .. c - 3 meet at
// interface k + 1. Interfaces the assessment has no values for get no row.
std::vector<ParameterMap> glaser_summary_table(const SectionLayers& layers,
                                               const SectionElementResultsInputGlaser13788& glaser) {
  std::vector<ParameterMap> rows;
  const std::size_t c = layers.materials.size();
  // Written as k + 3 <= c because c is unsigned: c - 3 would wrap to a huge number for fewer than
  // three entries. With five entries (surface, three plies, surface) k runs over 1 and 2, which
  // gives two rows read at interfaces 2 and 3.
  for (std::size_t k = 1; k + 3 <= c; ++k) {
    const std::size_t i = k + 1;
    // Stopping is enough here, since later interfaces have higher indices and would be out of
    // range too.
    if (i >= glaser.condensation_maximum.size() || i >= glaser.condensation_maximum_month.size() ||
        i >= glaser.condensation_balance.size())
      break;
    ParameterMap row;
    row["name"] = layers.materials[k].name + L" / " + layers.materials[k + 1].name;
    row["max_gc"] = glaser.condensation_maximum[i];
    row["max_gc_month"] = glaser_month_name(glaser.condensation_maximum_month[i]);
    row["total_gc"] = glaser.condensation_balance[i];
    rows.push_back(std::move(row));
  }
  return rows;
}

// The name of refined entry k of a simulated check: "Surface" for the
// surface entries that open and close its line.
std::wstring refined_entry_name(const SectionElementResultsInputGlaserSimulation& in, std::size_t k) {
  const Material& m = in.materials[k];
  if (m.type == kMaterialSurfaceEntry) return ci::translate("Surface");
  return m.type == kMaterialCavity ? ci::translate("Cavity") : m.name;
}

// Neighbours with equal type and name count as one layer, so two adjacent plies of the same
// material show no joint between them.
bool same_entry(const Material& a, const Material& b) { return a.type == b.type && a.name == b.name; }

}  // namespace

// The n refined entries are bounded by n + 1 planes, and plane i lies between entries i - 1 and i.
// All value arrays are indexed by plane, the materials by entry.
std::vector<ParameterMap> glaser_simulation_rows(const SectionElementResultsInputGlaserSimulation& in) {
  std::vector<ParameterMap> rows;
  const std::size_t n = in.materials.size();
  // A size mismatch gives no rows at all, as values could not be matched to planes. Five entries,
  // for example, need six temperatures and six of each pressure.
  if (n == 0 || in.temperatures.size() != n + 1 || in.pressures.size() != n + 1 ||
      in.intersected_pressures.size() != n + 1)
    return rows;
  // The condensate amounts are optional: without a full set every plane counts as 0, and planes
  // inside a layer get no row.
  const bool amounts = in.humidity_content.size() == n + 1;
  for (std::size_t i = 0; i <= n; ++i) {
    const double condensate = amounts ? in.humidity_content[i] : 0.0;
    // The line refines every layer into many entries: only its ends, the
    // places where one layer meets the next and a plane inside a layer
    // where vapour condenses get a row.
    const bool inside = i != 0 && i != n && same_entry(in.materials[i - 1], in.materials[i]);
    // The negated comparison also skips a NaN amount.
    if (inside && !(condensate > 0.0)) continue;
    ParameterMap row;
    // Both ends are named before the other cases, which read entries i - 1 and i and would run
    // outside the list there.
    if (i == 0)
      row["name"] = ci::translate("Air at the cut's start");
    else if (i == n)
      row["name"] = ci::translate("Air at the cut's end");
    else if (inside)
      row["name"] = refined_entry_name(in, i) + L" (" + ci::translate("inside the layer") + L")";
    else
      row["name"] = refined_entry_name(in, i - 1) + L" / " + refined_entry_name(in, i);
    row["temperature"] = in.temperatures[i];
    // `pressures` holds the saturation values; the vapour pressure comes from
    // `intersected_pressures`.
    row["saturation_pressure"] = in.pressures[i];
    row["pressure"] = in.intersected_pressures[i];
    row["condensate"] = condensate;
    rows.push_back(std::move(row));
  }
  return rows;
}

// The not-stored marker is tested first, since it needs its own text. Any other month without a
// name, such as 12, falls through to the "none" text.
std::wstring glaser_simulation_month_text(int month) {
  if (month == kGlaserMonthNotStored) return ci::translate("unknown (results saved before the month was kept)");
  const std::wstring name = glaser_month_name(month);
  return name.empty() ? ci::translate("none (the run's conditions do not follow the months)") : name;
}

namespace {

// What an analysis of a cut without a condition at each end says.
std::wstring missing_cut_text(const SectionLayers& l) {
  // An empty reason stays empty, without the suffix, so that callers can take an empty text to
  // mean the cut has both conditions.
  const std::wstring why = cut_without_boundary_text(l.start_index, l.end_index);
  return why.empty() ? why : why + L": " + ci::translate("no analysis.");
}

void build_monthly_glaser(const SectionElementAnalysisInputs& in, const ParameterMap& analysis, ParameterMap& e) {
  auto input = boost::make_shared<SectionElementResultsInputGlaser13788>();
  fill(in, analysis, input);
  compute_glaser_13788(in.solver, *input);
  // Replaces the computed verdict, so it has to come after the computation and before the entry
  // copies `result`.
  const std::wstring missing = missing_cut_text(*in.layers);
  if (!missing.empty()) input->result = missing;
  ParameterMap entry;
  entry["__descriptor_name__"] = std::string("__13788_glaser_analysis__");
  entry["result"] = input->result;
  entry["summary_table"] = glaser_summary_table(*in.layers, *input);
  entry["show_results"] = input;
  e["13788_glaser_analysis"] = std::move(entry);
}

// Shares one input between `pending` and the entry, so what the run writes into it is visible
// through "show_results" as well. The text and the table are copies and stay as set here until the
// update.
void queue_simulated_glaser(const SectionElementAnalysisInputs& in, const ParameterMap& analysis, ParameterMap& e,
                            results_input_list_t& pending) {
  auto input = boost::make_shared<SectionElementResultsInputGlaserSimulation>();
  fill(in, analysis, input);
  input->result = missing_cut_text(*in.layers);
  pending.push_back(input);
  ParameterMap entry;
  entry["__descriptor_name__"] = std::string("__simulation_glaser_analysis__");
  entry["result"] = input->result;  // completed by the run from its solved field
  entry["layers_table"] = std::vector<ParameterMap>();
  entry["show_results"] = input;
  e["simulation_glaser_analysis"] = std::move(entry);
}

// A sampling of the solved field along the line, when its options are active.
void queue_sampling(const SectionElementAnalysisInputs& in, const char* key, const char* quantity, ParameterMap& e,
                    results_input_list_t& pending) {
  const ParameterMap* analysis = ci::find_parameter_map(key, in.element->parameter_map);
  bool active = false;
  // `active` starts as false, so a missing option map or a missing flag queues nothing.
  if (!analysis || !ci::get_parameter_bool("active", *analysis, active) || !active) return;
  auto input = boost::make_shared<SectionElementResultsInputSample>();
  fill(in, *analysis, input);
  input->result_type = quantity;
  input->result = missing_cut_text(*in.layers);
  pending.push_back(input);
  // The entry goes under the same key as the options, which is also the key the later update looks
  // up.
  e[key] = ParameterMap{{"result", input->result}, {"show_results", input}};
}

}  // namespace

std::wstring cut_without_boundary_text(int start, int end) {
  if (start == -1 && end == -1) return ci::translate("The cut reaches no boundary condition at either end");
  if (start == -1 || end == -1) return ci::translate("The cut reaches a boundary condition at one end only");
  return {};
}

void update_section_element_analysis_texts(ParameterMap& results) {
  for (auto& [group, groupValue] : results) {
    // The pointer form of any_cast yields null for a value of another type instead of throwing, so
    // unrelated entries are passed over. It also points into the map, so the edits below change
    // `results` itself.
    ParameterMap* elements = boost::any_cast<ParameterMap>(&groupValue);
    if (group.rfind("elements_", 0) != 0 || !elements) continue;
    for (auto& [key, elementValue] : *elements) {
      ParameterMap* element = boost::any_cast<ParameterMap>(&elementValue);
      if (!element) continue;
      // The monthly assessment is absent from this list because its text was final when its entry
      // was built.
      for (const char* analysis : {"simulation_glaser_analysis", "temperature_analysis", "flow_analysis"}) {
        ParameterMap* entry = ci::find_parameter_map(analysis, *element);
        if (!entry) continue;
        // Each entry holds its input as its own kind.
        boost::shared_ptr<SectionElementResultsInputGlaserSimulation> glaser;
        boost::shared_ptr<SectionElementResultsInputSample> sample;
        if (ci::get_parameter("show_results", *entry, glaser) && glaser) {
          (*entry)["result"] = glaser->result;
          (*entry)["month"] = glaser_simulation_month_text(glaser->month);
          (*entry)["layers_table"] = glaser_simulation_rows(*glaser);
        }
        // A sampling has just its text to refresh; the month and the layer table belong to the
        // simulated check.
        if (ci::get_parameter("show_results", *entry, sample) && sample) (*entry)["result"] = sample->result;
      }
    }
  }
}

// The call order fixes the order in `pending`: simulated check, temperature, then flow. Entries
// are added to `element_results` without clearing what it already holds.
void build_section_element_analyses(const SectionElementAnalysisInputs& in, ParameterMap& element_results,
                                    results_input_list_t& pending) {
  if (!in.element || !in.layers) return;
  if (const ParameterMap* glaser = ci::find_parameter_map("glaser_analysis", in.element->parameter_map)) {
    const std::string type = ci::parameter_value<std::string>("type", *glaser);
    // Types are matched exactly as spelled, and any other value, such as "none", adds no Glaser
    // entry.
    if (type == "montly_13788") build_monthly_glaser(in, *glaser, element_results);
    if (type == "simulation") queue_simulated_glaser(in, *glaser, element_results, pending);
  }
  queue_sampling(in, "temperature_analysis", "temperature", element_results, pending);
  queue_sampling(in, "flow_analysis", "flow", element_results, pending);
}

}  // namespace ci::heat_conduction_2d
