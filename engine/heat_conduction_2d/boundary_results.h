// The descriptor list through which the result pages show what the boundary
// solver stores in its results map (simulation time, climatic zone, monthly
// coupling table, boundary groups).
#pragma once

#include <string>
#include <vector>

#include "engine/core/parameter_map.h"

namespace ci::heat_conduction_2d {

// The list for a simulation variant: for "flows" the coupling table has no
// minimum-surface-temperature columns ("ti_min", "frsi_min") and no "note"
// (the months warmer outside whose room air is above the mould limit). Both
// lists are built once (thread-safe) and never changed; the same object is
// returned on every call.
const std::vector<ParameterMap>& make_monthly_couplings_descriptors(const std::string& variant);

}  // namespace ci::heat_conduction_2d
