// Which way the heat crosses a solved section: the conductive heat flux
// integrated over the mesh, sum of A_t * (-lambda * grad T) over the
// triangles, with each triangle's gradient taken from its three corner
// temperatures and its area's conductivity at 10 degrees (a direction, not
// a figure of the frame procedure). The frame procedure compares it with
// the heat-flow direction the project is told to follow.
#pragma once

#include <cmath>
#include <string>

#include "engine/core/math/vec.h"
#include "engine/geometry/mesh/simulation_mesh.h"
#include "engine/heat_conduction_2d/simulation_result.h"

namespace ci::heat_conduction_2d {

// (0, 0) for an empty mesh or a result without temperatures for it.
template <class Mesh>
ci::math::vec2<double> section_heat_flow(const Mesh& mesh, const SimulationResult<double>& result) {
  using point = ci::math::vec2<double>;
  point sum(0, 0);
  const auto& T = result.temperatures;
  for (const auto& cycle : mesh.cycles) {
    const point lambda = cycle.material.GetConductivity(10.0);
    for (unsigned t : cycle.triangle_indices) {
      if (t >= mesh.triangles.size()) continue;
      const auto& tri = mesh.triangles[t];
      const std::uint32_t i0 = tri.Index(0), i1 = tri.Index(1), i2 = tri.Index(2);
      if (i0 >= T.size() || i1 >= T.size() || i2 >= T.size()) continue;
      const point &a = mesh.positions[i0], &b = mesh.positions[i1], &c = mesh.positions[i2];
      const double twice = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
      if (twice == 0.0) continue;
      // The linear field through the corners: its gradient times the area
      // (twice / 2) needs no division by the area.
      const double gx = ((T[i1] - T[i0]) * (c.y - a.y) - (T[i2] - T[i0]) * (b.y - a.y)) / twice;
      const double gy = ((T[i2] - T[i0]) * (b.x - a.x) - (T[i1] - T[i0]) * (c.x - a.x)) / twice;
      const double area = std::abs(twice) / 2;
      sum = sum + point(-lambda.x * gx * area, -lambda.y * gy * area);
    }
  }
  return sum;
}

// The heat-flow direction hint (0 top to bottom, 1 bottom to top, 2 right
// to left, 3 left to right) nearest to a direction; -1 for (0, 0).
inline int nearest_flow_direction_hint(const ci::math::vec2<double>& d) {
  if (d.x == 0.0 && d.y == 0.0) return -1;
  if (std::abs(d.y) >= std::abs(d.x)) return d.y < 0 ? 0 : 1;
  return d.x < 0 ? 2 : 3;
}

}  // namespace ci::heat_conduction_2d
