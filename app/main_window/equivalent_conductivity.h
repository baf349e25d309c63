// The equivalent thermal conductivity of a layer: the conductivity of one
// homogeneous material of thickness s that has the transmittance U of a
// panel between the two surface resistances. The dialog's entries and its
// computation, without the toolkit.
#pragma once

#include <vector>

#include "engine/core/parameter_map.h"

namespace Ombrelquasite {

// "u", "Rsi" (0.13), "Rse" (0.04), "s", then the read-only results "RT",
// "Rt" and "lambda"; doubles shown "%.4f". Built once.
const std::vector<ci::ParameterMap>& equivalent_conductivity_descriptors();

// RT = 1/U (0 for U not above the double epsilon), Rt = RT - Rsi - Rse,
// lambda = s/Rt (0 for Rt not above the epsilon), stored into the map;
// missing inputs read as 0.
void compute_equivalent_conductivity(ci::ParameterMap& values);

// The "λeq" command's start: U of the first simulation's results put into
// the kept map (0 when the results hold none). False, the map untouched,
// when nothing was simulated.
bool preset_equivalent_conductivity(const ci::ParameterMap& results, ci::ParameterMap& kept);

}  // namespace Ombrelquasite
