// The checks a simulation run makes before it solves: areas that would give
// a singular system because they conduct no heat. Pure functions over the
// boundary graph's areas or the mesh; they change nothing.
#pragma once

#include "engine/geometry/model/material.h"

#include <set>

namespace ci::heat_conduction_2d {

// Conductivities at or below this count as none.
inline constexpr double kZeroConductivity = 1e-6;

// Cavities that the step simulators leave out of the domain (no elements):
// the radiating cavity kinds 7, 9 and 10 whose heat transmission is 4, or 2
// and 3 as well when the run excludes radiating cavities.
inline bool is_skipped_cavity(const Material& m, bool exclude_radiating) {
  if (m.type != kMaterialCavity) return false;
  const int kind = m.cavity_type;
  if (kind != kCavity10077Unventilated2012 && kind != kCavity10077Unventilated9 &&
      kind != kCavity10077RsbSlightlyVentilated)
    return false;
  const int h = m.cavity_heat_transmission;
  return h == 4 || (exclude_radiating && (h == 2 || h == 3));
}

// Areas of the boundary graph (its cycle list) of a conducting kind
// ("standard", "10077_insulation", "gas", "13947_screw") whose stored
// conductivity in x or y is at or below 1e-6; areas that lie inside another
// are skipped. The stored values are compared, not the effective ones (an
// insulation panel is tested on what it stores). Inserts their indices; true
// when one was found.
template <class Cycles>
bool find_zero_conductivity_areas(const Cycles& areas, std::set<int>& found) {
  bool hit = false;
  for (const auto* c : areas) {
    if (!c || c->parent) continue;
    const int type = c->type;
    if (type != kMaterialStandard && type != kMaterialInsulationPanel && type != kMaterialGas &&
        type != kMaterialScrew)
      continue;
    if (c->conductivity.x <= kZeroConductivity || c->conductivity.y <= kZeroConductivity) {
      found.insert(static_cast<int>(c->index));
      hit = true;
    }
  }
  return hit;
}

// Cavity and gas areas of the mesh that get elements but still conduct no
// heat after the cavity update (kinds without a formula, cavities that
// cannot be measured): solving with them would fail on a singular system.
// Judged on the conductivity the solver uses (at 10 degrees, y only when
// anisotropic); cavities the solver leaves out do not count. Inserts their
// area indices; true when one was found.
template <class Mesh>
bool find_unconducting_cavity_areas(const Mesh& mesh, bool exclude_radiating_cavities, std::set<int>& found) {
  bool hit = false;
  for (std::size_t i = 0; i < mesh.cycles.size(); ++i) {
    const auto& cycle = mesh.cycles[i];
    const Material& m = cycle.material;
    if (m.type != kMaterialCavity && m.type != kMaterialGas) continue;
    if (cycle.triangle_indices.empty() || is_skipped_cavity(m, exclude_radiating_cavities)) continue;
    const auto k = m.GetConductivity(10.0);
    if (!(k.x > kZeroConductivity) || !(k.y > kZeroConductivity)) {
      found.insert(static_cast<int>(i));
      hit = true;
    }
  }
  return hit;
}

}  // namespace ci::heat_conduction_2d
