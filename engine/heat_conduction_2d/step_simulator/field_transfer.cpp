#include "engine/heat_conduction_2d/step_simulator/field_transfer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/stop_request.h"
#include "engine/geometry/mesh/triangle_search_tree.h"

namespace ci::heat_conduction_2d {

std::vector<double> transfer_field(SimulationDataBase& from, const SimulationResult<double>& result,
                                   const SimulationDataBase& to, detail::MidsideNumbering* to_midsides,
                                   const std::vector<unsigned>* sources) {
  const int degree = result.degree;
  const std::size_t per_triangle = degree == 1 ? 3 : 6;
  if ((degree != 1 && degree != 2) || result.temperatures.size() < from.positions.size() ||
      result.coefficients.size() < per_triangle * from.triangles.size()) {
    return {};
  }
  // Points within a millionth of the mesh's extent of a triangle count as in
  // it (its own size: a tolerance of its largest coordinate took triangles
  // a millimetre away for a section moved 1 km).
  const double tolerance = 1e-6 * mesh_extent(from);

  // Each triangle of `to` takes the polynomial of the triangle of `from` its
  // centroid lies in, at its vertices (those the refinement moved or added,
  // on their first triangle) and its mid-sides: one search per triangle.
  auto points = to.positions;
  detail::MidsideNumbering numbering;
  if (degree == 2) {
    numbering = detail::number_midside_table(to.triangles, points.size());
    detail::append_midside_positions(to.triangles, numbering, points);
  }
  const std::vector<std::uint32_t>& mids = numbering.triangle_mids;
  const std::size_t vertices = to.positions.size();
  const std::size_t kept = std::min(from.positions.size(), vertices);
  std::vector<double> field(points.size(), 0.0);
  std::vector<char> done(points.size(), 0);
  if (sources && sources->size() != to.triangles.size()) sources = nullptr;
  for (std::size_t v = 0; v < kept; ++v) {
    if (from.positions[v].x == to.positions[v].x && from.positions[v].y == to.positions[v].y) {
      field[v] = result.temperatures[v];
      done[v] = 1;
    }
  }
  for (std::size_t t = 0; t < to.triangles.size(); ++t) {
    ci::stop_point(t);  // stop_request.h
    std::uint32_t nodes[6];
    const int count = degree == 2 ? 6 : 3;
    for (int j = 0; j < 3; ++j) nodes[j] = to.triangles[t].Index(j);
    if (degree == 2)
      for (int j = 0; j < 3; ++j) nodes[3 + j] = mids[3 * t + j];
    bool open = false;
    for (int j = 0; j < count; ++j) open = open || !done[nodes[j]];
    if (!open) continue;
    const auto& a = points[nodes[0]];
    const auto& b = points[nodes[1]];
    const auto& c = points[nodes[2]];
    const unsigned old =
        sources ? (*sources)[t]
                : from.FindTriangle(SimulationDataBase::point((a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0),
                                    tolerance);
    if (old == kNoTriangle || old >= from.triangles.size()) continue;
    for (int j = 0; j < count; ++j) {
      if (done[nodes[j]]) continue;
      field[nodes[j]] = result.ValueAt(old, points[nodes[j]]);
      done[nodes[j]] = 1;
    }
  }
  if (to_midsides && degree == 2) *to_midsides = std::move(numbering);
  return field;
}

}  // namespace ci::heat_conduction_2d
