#include "engine/heat_conduction_2d/step_simulator/first_mesh_size.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "engine/heat_conduction_2d/step_simulator/corner_grading.h"

namespace ci::heat_conduction_2d {

namespace {
// How far (in widths of its layer) the first mesh grades a surface layer.
constexpr double kFirstLayerReach = 16.0;
}  // namespace

std::vector<double> first_mesh_edge_lengths(const SimulationDataBase& mesh, const MeshParts& parts, int degree) {
  const std::size_t n = parts.triangles.size();
  std::vector<double> x0(n, DBL_MAX), y0(n, DBL_MAX), x1(n, -DBL_MAX), y1(n, -DBL_MAX);
  // The nodes of no part (a generated adiabatic strip's corners: the strips
  // are left out of the mesh, and their width follows the whole drawing)
  // size nothing.
  for (std::size_t i = 0; i < mesh.positions.size() && i < parts.of_node.size(); ++i) {
    const unsigned k = parts.of_node[i];
    if (k >= n) continue;
    const auto& p = mesh.positions[i];
    x0[k] = std::min(x0[k], p.x);
    x1[k] = std::max(x1[k], p.x);
    y0[k] = std::min(y0[k], p.y);
    y1[k] = std::max(y1[k], p.y);
  }
  std::vector<double> lengths(n, 0.0);
  for (std::size_t k = 0; k < n; ++k)
    if (x0[k] <= x1[k]) lengths[k] = std::max(x1[k] - x0[k], y1[k] - y0[k]) / (degree == 1 ? 32.0 : 8.0);
  return lengths;
}

bool bound_first_mesh(SimulationDataBase& mesh, int degree, bool grade_layers) {
  if (mesh.triangles.empty()) return true;
  const MeshParts parts = mesh_parts(mesh);
  const std::vector<double> h = first_mesh_edge_lengths(mesh, parts, degree);
  // The area of an equilateral triangle of its part's edge; a part without
  // extent asks for quality alone.
  std::vector<double> areas(mesh.triangles.size());
  for (std::size_t t = 0; t < areas.size(); ++t) {
    const double e = h[parts.of_triangle[t]];
    areas[t] = e > 0 ? std::sqrt(3.0) / 4.0 * e * e : 0.0;
  }
  // The surface layers where an air face meets another temperature, by
  // their own rule alone (the corners' powers wait for the refinements),
  // within a few layers' widths: enough for the air face's flow to be
  // resolved, without a graded zone that would make every later pass larger.
  std::vector<SingularCorner> layers;
  if (grade_layers && has_condition_junctions(mesh))
    for (SingularCorner c : find_singular_corners(mesh))
      if (c.layer > 0.0) {
        c.exponent = 1.0;
        c.scale = std::min(c.scale, kFirstLayerReach * c.layer);
        layers.push_back(c);
      }
  SegmentSplitLists splits;
  return refine_simulation_mesh(mesh, areas, splits, corner_area_limit_of(layers, CornerGradingStage{0, degree}));
}

}  // namespace ci::heat_conduction_2d
