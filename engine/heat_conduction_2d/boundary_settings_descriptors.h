// Descriptor lists of the three settings maps that steer the boundary
// solver: couplings between internal and external boundaries, grouping, and
// the month the conditions are taken at. Process-wide, built once on first
// use (thread-safe) and never trimmed.
#pragma once

#include <vector>

#include "engine/core/parameter_map.h"

namespace ci::heat_conduction_2d {

// "couples" (grid of "internal_id", "external_id") and "int_ext_couple".
std::vector<ParameterMap>& boundary_coupling_descriptors();
// "group_by" and "connected_only".
std::vector<ParameterMap>& boundary_grouping_descriptors();
// "timing": a nested "__monthly__" map with the "month" choice ("-1" worst,
// "0" January ... "11" December).
std::vector<ParameterMap>& boundary_timing_descriptors();

}  // namespace ci::heat_conduction_2d
