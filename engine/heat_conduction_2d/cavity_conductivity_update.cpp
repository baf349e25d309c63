/*
 * Turns a cavity's kind, heat transmission variant and measured rectangle into one conductivity,
 * without keeping state. The cavity update first asks whether the flux direction alone counts,
 * which settles if it measures one direction or two. It then calls the formula choice once per
 * direction, so b and d swap roles between the two section axes.
 */
#include "engine/heat_conduction_2d/simulation_analysis.h"

namespace ci::heat_conduction_2d {

int flow_direction_class(int flow_direction) {
  if (flow_direction == kFlowUpwards) return kHeatFlowUpward;
  if (flow_direction == kFlowDownwards) return kHeatFlowDownward;
  return kHeatFlowHorizontal;
}

bool cavity_uses_flux_direction(const Material& m) {
  if (m.type != kMaterialCavity) return false;
  if (m.cavity_heat_transmission != 3 && m.cavity_heat_transmission != 6) return false;
  const int k = m.cavity_type;
  return k == kCavity10077Unventilated || k == kCavity10077SlightlyVentilated || k == kCavity10077Unventilated2012 ||
         k == kCavity10077Unventilated9 || k == kCavity10077RsbSlightlyVentilated;
}

double cavity_equivalent_conductivity(const Material& m, double b, double d, double e1, double e2, double lowest,
                                      double highest, double mean) {
  switch (m.cavity_type) {
    case kCavity6946Unventilated:
      // Uses the direction stored in the material, not the one being measured, so both axes get
      // the same class.
      return cavity_conductivity_6946(b, d, e1, e2, lowest, highest, mean, flow_direction_class(m.flow_direction));
    case kCavity10077Unventilated:
      return cavity_conductivity_10077_unventilated(b, d, e1, e2, lowest, highest, mean);
    case kCavity10077SlightlyVentilated:
      return cavity_conductivity_10077_slightly_ventilated(b, d, e1, e2, lowest, highest, mean);
    case kCavity10077Unventilated2012:
    case kCavity10077Unventilated9:
    case kCavity10077RsbSlightlyVentilated: {
      // No face-to-face radiation is solved anywhere else, so a cavity that
      // transmits by convection and radiation takes the whole EN ISO 10077-2
      // value; one set to convection alone keeps only that.
      const int v = m.cavity_heat_transmission;
      if (v == 2 || v == 3) return cavity_conductivity_10077_unventilated(b, d, e1, e2, lowest, highest, mean);
      // Thickness times coefficient gives a conductivity: 0.02 m at 2 W/(m²K) yields 0.04 W/(m K).
      // Emissivities and mean play no part.
      if (v == 5 || v == 6) return d * cavity_convection_coefficient(b, d, lowest, highest);
      // Small but above zero for positive d (0.02 gives 0.000002), so the check for unconducting
      // cavities does not report variant 4.
      return d * 0.0001;
    }
    default:
      return 0.0;
  }
}

}  // namespace ci::heat_conduction_2d
