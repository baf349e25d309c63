// Water-vapour diffusion-equivalent air layer thicknesses (sd = μ·d) of a
// layer list, as the Glaser method and the section tables use them.
#pragma once

#include <vector>

#include "engine/geometry/model/material.h"

namespace ci::heat_conduction_2d {

// sd of any cavity layer, whatever its thickness, m.
inline constexpr double kCavityEquivalentAirLayer = 0.01;

// sd of one layer: kCavityEquivalentAirLayer for a cavity, μ·d otherwise.
double equivalent_air_layer(double thickness, double vapour_diffusion, const Material& material);

// For n layers both outputs get n + 1 entries: layer_widths[j] is the sd of
// layer j - 1 and widths[j] the running sum from the start (index 0 holds 0
// in both). The three inputs are parallel; the shortest one decides n.
void equivalent_air_layer_widths(const std::vector<double>& thicknesses, const std::vector<double>& vapour_diffusions,
                                 const std::vector<Material>& materials, std::vector<double>& layer_widths,
                                 std::vector<double>& widths);

}  // namespace ci::heat_conduction_2d
