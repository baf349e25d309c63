/*
 * Turns the depth to which a periodic temperature wave penetrates a material into area limits for
 * triangles, and refines the mesh if one exceeds its limit. Material and period give a depth, the
 * depth an edge length for each cycle, and that length an area for each triangle. An infinite
 * length means that nothing bounds the cycle.
 */
#include "engine/heat_conduction_2d/step_simulator/thermal_wave_size.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/heat_conduction_2d/conductivity_checks.h"

namespace ci::heat_conduction_2d {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kInfinite = std::numeric_limits<double>::infinity();

// Edges per penetration depth.
double edges_per_depth(int degree) { return degree == 1 ? 10.0 : 3.0; }

}  // namespace

double penetration_depth(const Material& material, double period) {
  const auto k = material.GetConductivity(10.0);
  const double conductivity = std::min(k.x, k.y);
  // Tested before the capacity, so a material with neither gives 0, not infinity; the negated
  // comparison also catches NaN.
  if (!(conductivity > 0)) return 0.0;
  const double capacity = material.volumetricMass * material.specificThermalCapacity;
  if (!(capacity > 0) || !(period > 0) || !std::isfinite(period)) return kInfinite;
  return std::sqrt(conductivity / capacity * period / kPi);
}

std::vector<double> thermal_wave_edge_lengths(const SimulationDataBase& mesh, double period, int degree) {
  std::vector<double> lengths(mesh.cycles.size(), kInfinite);
  for (std::size_t c = 0; c < mesh.cycles.size(); ++c) {
    const Material& m = mesh.cycles[c].material;
    if (is_skipped_cavity(m, false)) continue;
    const double depth = penetration_depth(m, period);
    // A depth of 0 would demand triangles of no size, so such a cycle stays unbounded.
    if (depth > 0) lengths[c] = depth / edges_per_depth(degree);
  }
  return lengths;
}

bool resolve_thermal_wave(SimulationDataBase& mesh, double period, int degree, SegmentSplitLists& splits) {
  // Emptied before any return, because refine_for_thermal_wave reads empty splits as nothing
  // refined.
  splits.clear();
  if (mesh.triangles.empty()) return true;
  const std::vector<double> lengths = thermal_wave_edge_lengths(mesh, period, degree);
  std::vector<double> areas(mesh.triangles.size(), 0.0);
  bool coarse = false;
  for (std::size_t t = 0; t < areas.size(); ++t) {
    const unsigned c = mesh.triangles[t].cycle_id;
    const double h = c < lengths.size() ? lengths[c] : kInfinite;
    if (!std::isfinite(h)) continue;
    // For concrete on six-node triangles, h = 0.0505 m gives about 0.0011 m2. Triangles without a
    // finite bound keep 0 and never count as coarse.
    areas[t] = std::sqrt(3.0) / 4.0 * h * h;
    coarse = coarse || mesh.triangles[t].area > areas[t];
  }
  if (!coarse) return true;
  return refine_simulation_mesh(mesh, areas, splits);
}

}  // namespace ci::heat_conduction_2d
