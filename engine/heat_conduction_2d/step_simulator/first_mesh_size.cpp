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

bool bound_first_mesh(SimulationDataBase& mesh, int degree, bool grade_layers) {
  if (mesh.triangles.empty()) return true;
  const double h = first_mesh_edge_length(mesh, degree);
  // The area of an equilateral triangle of that edge; a section without
  // extent asks for quality alone.
  const double area = h > 0 ? std::sqrt(3.0) / 4.0 * h * h : 0.0;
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
  return refine_simulation_mesh(mesh, std::vector<double>(mesh.triangles.size(), area), splits,
                                corner_area_limit_of(layers, CornerGradingStage{0, degree}));
}

}  // namespace ci::heat_conduction_2d
