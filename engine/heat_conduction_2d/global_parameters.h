// The descriptor list of a construction's global parameters (the
// "global_parameters" stage of the validator graph and the "results" stage
// beside the automatic adiabatic areas): whether adiabatic areas are
// generated around the drawing, and the flow direction hint.
#pragma once

#include <vector>

#include "engine/core/parameter_map.h"

namespace ci::heat_conduction_2d {

// One process-wide list, built on first use (thread-safe: a project load
// may first ask for it on the task thread) and only read afterwards.
const std::vector<ParameterMap>& global_parameters_descriptors();

}  // namespace ci::heat_conduction_2d
