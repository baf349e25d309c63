// The inputs of the surface-resistance computation (EN ISO 6946) for the
// two environments the surface-resistance dialog offers, as descriptor
// lists, and the resistance a filled map gives.
#pragma once

#include <vector>

#include "engine/core/parameter_map.h"

namespace VexalmorinthapelWidgets {

// "t" temperature (°C, 0), "e" emissivity (0.9), "w" wind speed (m/s, 4).
// Built on first use in the language active then.
const std::vector<ci::ParameterMap>& make_external_surface_resistance_descriptors();
// "t" temperature (°C, 20), "e" emissivity (0.9), "f" flow direction
// ("h" horizontal, "u" upwards, "d" downwards; default "h").
// With `withoutDirection` (boundaries in their reduced mode) the list has no
// "f" and every computation is horizontal. Both variants are kept, each
// built on its first use.
const std::vector<ci::ParameterMap>& make_internal_surface_resistance_descriptors(bool withoutDirection = false);

// m²K/W; a missing number counts as 0.
double compute_external_surface_resistance(const ci::ParameterMap& values);
// An unknown or missing direction is horizontal.
double compute_internal_surface_resistance(const ci::ParameterMap& values);

}  // namespace VexalmorinthapelWidgets
