#include "engine/heat_conduction_2d/step_simulator/first_mesh_size.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace ci::heat_conduction_2d {

double first_mesh_edge_length(const SimulationDataBase& mesh, int degree) {
  if (mesh.positions.empty()) return 0.0;
  double x0 = DBL_MAX, y0 = DBL_MAX, x1 = -DBL_MAX, y1 = -DBL_MAX;
  for (const auto& p : mesh.positions) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return std::max(x1 - x0, y1 - y0) / (degree == 1 ? 32.0 : 8.0);
}

bool bound_first_mesh(SimulationDataBase& mesh, int degree) {
  if (mesh.triangles.empty()) return true;
  const double h = first_mesh_edge_length(mesh, degree);
  // The area of an equilateral triangle of that edge; a section without
  // extent asks for quality alone.
  const double area = h > 0 ? std::sqrt(3.0) / 4.0 * h * h : 0.0;
  SegmentSplitLists splits;
  return refine_simulation_mesh(mesh, std::vector<double>(mesh.triangles.size(), area), splits);
}

}  // namespace ci::heat_conduction_2d
