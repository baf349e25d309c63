/*
 * Works out the settings of a run from three sources: the run's own parameters, the case's
 * simulation settings and the cavity detection map reached through output. resolve_run_settings
 * writes into an s that already holds starting values, and a value that the tables and switches do
 * not know leaves its field as it was. The order counts for the passes: the quality or the
 * advanced settings fix steps first, then max_passes may lower it.
 */
#include "engine/heat_conduction_2d/run_settings.h"

#include <algorithm>

#include <boost/pointer_cast.hpp>

#include "engine/core/validator/dictionary_validator.h"
#include "engine/core/validator/parameter_map_validator.h"

namespace ci::heat_conduction_2d {

namespace {

using PMV = ci::ParameterMapAlgorithmValidator;

// The "simulation_settings" map of the case's "simulation" settings; empty
// when either is missing.
ParameterMap simulation_settings_of(const ci::AlgorithmValidatorPtr& dictionary) {
  ParameterMap settings;
  auto d = boost::dynamic_pointer_cast<ci::DictionaryAlgorithmValidator>(dictionary);
  if (!d) return settings;
  // lock() gives null when the node is gone, and casting null gives null, so a missing node and
  // one of another type both end in the empty map.
  auto simulation = boost::dynamic_pointer_cast<PMV>(d->Get("algorithm_parameters", "simulation").lock());
  if (simulation) get_parameter("simulation_settings", simulation->GetParameterMap(), settings);
  return settings;
}

void apply_quality(const std::string& quality, RunSettings& s) {
  struct Row {
    const char* quality;
    int steps;
    double max_triangle_error;
  };
  // max_triangle_error is a fraction here, so 0.01 is one percent; "high" gives 3 steps and 0.001.
  static constexpr Row kTable[] = {{"low", 1, 0.01}, {"medium", 2, 0.001}, {"high", 3, 0.001}, {"very_high", 4, 0.001}};
  for (const Row& row : kTable) {
    if (quality != row.quality) continue;
    s.steps = row.steps;
    s.max_triangle_error = row.max_triangle_error;
    s.target = quality_pass_target(quality);
    return;
  }
}

void apply_flow_direction_hint(int hint, RunSettings& s) {
  switch (hint) {
    // Unit vectors in two opposite pairs; another hint keeps the direction s came with.
    case 0: s.flow_direction = {0.0, -1.0}; break;
    case 1: s.flow_direction = {0.0, 1.0}; break;
    case 2: s.flow_direction = {-1.0, 0.0}; break;
    case 3: s.flow_direction = {1.0, 0.0}; break;
    default: break;
  }
}

void apply_default_heat_transfer(const std::string& text, RunSettings& s) {
  struct Row {
    const char* text;
    int kind;
  };
  static constexpr Row kTable[] = {{"convection_radiation", 2},
                                   {"isotropic_convection_radiation", 3},
                                   {"radiation", 4},
                                   {"convection", 5},
                                   {"isotropic_convection", 6}};
  for (const Row& row : kTable)
    if (text == row.text) s.default_heat_transfer = row.kind;
}

}  // namespace

void resolve_run_settings(const ParameterMap& parameters, const ci::AlgorithmValidatorPtr& dictionary,
                          const ci::AlgorithmValidatorPtr& output, RunSettings& s) {
  get_parameter("boundary_variant", parameters, s.variant);
  get_parameter_bool("dynamic", parameters, s.dynamic);

  const ParameterMap settings = simulation_settings_of(dictionary);
  // The group's tag tells which fields to expect; with another tag, quality, steps and the error
  // limits stay as passed in.
  const std::string group = parameter_value<std::string>("__descriptor_name__", settings);
  if (group == "__basic__") {
    s.quality = parameter_value<std::string>("quality", settings);
    apply_quality(s.quality, s);
  } else if (group == "__advanced__") {
    s.quality = "advanced";
    get_parameter_int("steps", settings, s.steps);
    get_parameter("simulator_type", settings, s.element_order);
    get_parameter_int("max_iterations", settings, s.max_iterations);
    get_parameter("max_error", settings, s.max_error);
    get_parameter("max_triangle_error", settings, s.max_triangle_error);
    s.max_triangle_error *= 0.01;  // the settings hold it in percent
  }
  // A caller may allow fewer passes than the settings (at least one); the
  // quality's target stays.
  int most = s.steps;
  // With steps at 3, a max_passes of 5 gives 3, 2 gives 2 and 0 gives 1. The inner max keeps the
  // upper bound from falling below 1, where clamp would be undefined.
  if (get_parameter_int("max_passes", parameters, most)) s.steps = std::clamp(most, 1, std::max(s.steps, 1));

  ParameterMap global;
  get_parameter("global_parameters", parameters, global);
  apply_flow_direction_hint(parameter_value<int>("flow_direction_hint", global), s);
  // The stored index is one less than the value used: 0 becomes 1 and 2 becomes 3.
  switch (parameter_value<int>("cavities_default_flow_direction", global)) {
    case 0: s.cavity_flow_direction = 1; break;
    case 1: s.cavity_flow_direction = 2; break;
    case 2: s.cavity_flow_direction = 3; break;
    default: break;
  }

  ci::AlgorithmValidatorPtr input = output;
  ParameterMap detection;
  if (input && ci::AlgorithmValidator::GetTypedInput(input, "parameters"))
    if (auto p = boost::dynamic_pointer_cast<PMV>(input))
      get_parameter("cavity_detection", p->GetParameterMap(), detection);
  // Set before the read, so that a missing default_ht resolves to kind 2.
  std::string text = "convection_radiation";
  get_parameter("default_ht", detection, text);
  apply_default_heat_transfer(text, s);
}

}  // namespace ci::heat_conduction_2d
