/*
 * Converts layer thicknesses into vapour diffusion-equivalent air layers, for one layer or as a
 * running sum over a list.
 */
#include "engine/heat_conduction_2d/equivalent_air_layers.h"

#include <algorithm>

namespace ci::heat_conduction_2d {

double equivalent_air_layer(double thickness, double vapour_diffusion, const Material& material) {
  return material.type == kMaterialCavity ? kCavityEquivalentAirLayer : thickness * vapour_diffusion;
}

void equivalent_air_layer_widths(const std::vector<double>& thicknesses, const std::vector<double>& vapour_diffusions,
                                 const std::vector<Material>& materials, std::vector<double>& layer_widths,
                                 std::vector<double>& widths) {
  const std::size_t n = std::min({thicknesses.size(), vapour_diffusions.size(), materials.size()});
  // Earlier contents are discarded; with an empty input both outputs end as a single 0.
  layer_widths.assign(n + 1, 0.0);
  widths.assign(n + 1, 0.0);
  // For 0.2 m with factor 5, then a cavity, layer_widths becomes 0, 1, 0.01 and widths 0, 1, 1.01.
  for (std::size_t j = 1; j <= n; ++j) {
    layer_widths[j] = equivalent_air_layer(thicknesses[j - 1], vapour_diffusions[j - 1], materials[j - 1]);
    widths[j] = widths[j - 1] + layer_widths[j];
  }
}

}  // namespace ci::heat_conduction_2d
