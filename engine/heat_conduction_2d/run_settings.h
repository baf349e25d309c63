// The values that steer one simulation run, gathered before anything else
// from the caller's parameters, the case's simulation settings and the
// project's cavity detection settings. Resolution never fails: a missing
// source leaves its fields at the defaults below.
#pragma once

#include <string>

#include "engine/core/math/vec.h"
#include "engine/core/parameter_map.h"
#include "engine/core/validator/algorithm_validator.h"
#include "engine/geometry/boundary/heat_flow_direction.h"
#include "engine/heat_conduction_2d/step_simulator/pass_early_end.h"

namespace ci::heat_conduction_2d {

struct RunSettings {
  std::string variant = "flows";  // boundary-condition variant
  bool dynamic = false;           // one time step on the previous mesh instead of steady passes
  int steps = 3;                  // refinement steps of a steady run (at most: see target)
  PassTarget target;              // the quality's: the steps end once the figures are estimated within it
  int max_iterations = 10000;
  std::string element_order = "quadratic";  // "linear" or "quadratic"
  double max_error = 1e-05;
  double max_triangle_error = 0.001;
  double emissivity = 0.9;  // surface emissivity of cavities
  ci::math::vec2<double> flow_direction{1.0, 0.0};
  // The axes the section is drawn along: those its cavities are measured
  // along where they are measured both ways.
  ci::geometry::SectionAxes axes;
  int cavity_flow_direction = 1;   // 1 horizontal, 2 upwards, 3 downwards
  int default_heat_transfer = 3;   // cavity heat-transmission kind where a cavity asks for the default
  // The mesh quality chosen ("low" ... "very_high"), "advanced" for the
  // advanced settings.
  std::string quality = "high";
};

// Overwrites `settings` from the run's parameters ("boundary_variant",
// "dynamic", "global_parameters", "max_passes": fewer steps than the
// settings give, at least one), the "simulation" settings of the case's
// dictionary (basic quality table or advanced values, the triangle error
// held in percent) and the "cavity_detection" settings of the input named
// "parameters" of the case's output validator. Either validator may be null.
void resolve_run_settings(const ParameterMap& parameters, const ci::AlgorithmValidatorPtr& dictionary,
                          const ci::AlgorithmValidatorPtr& output, RunSettings& settings);

}  // namespace ci::heat_conduction_2d
