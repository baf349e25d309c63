// Which way the heat crosses a solved section: the conductive heat flux
// integrated over the mesh, sum of A_t * (-lambda * grad T) over the
// triangles, with each triangle's gradient taken from its three corner
// temperatures and its area's conductivity at 10 degrees (a direction, not
// a figure of the frame procedure). The frame procedure compares it with
// the heat-flow direction the conditions' faces give
// (engine/geometry/boundary/heat_flow_direction.h).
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
    const auto lambda = cycle.material.GetConductivityMatrix(10.0);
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
      sum = sum - lambda.Apply(point(gx * area, gy * area));
    }
  }
  return sum;
}

}  // namespace ci::heat_conduction_2d
