/*
 * Turns the places of each boundary's lowest and highest surface temperature into tighter triangle
 * areas for the next mesh. The first function matches those places geometrically against the
 * mesh's boundary segments and collects triangle indices; the second lowers the matching entries
 * of the caller's area list, which runs parallel to the mesh's triangles.
 */
#include "engine/heat_conduction_2d/step_simulator/surface_extremes.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/heat_conduction_2d/segment_boundary_rule.h"

namespace ci::heat_conduction_2d {

namespace {

using point = SimulationDataBase::point;

// Whether p lies on the segment from a to b, within rounding of its length.
bool on_segment(const point& p, const point& a, const point& b) {
  const point ab = b - a, ap = p - a;
  const double length2 = ab.x * ab.x + ab.y * ab.y;
  // Avoids dividing by zero below; a segment without length holds only its own point.
  if (!(length2 > 0.0)) return p == a;
  const double along = (ap.x * ab.x + ap.y * ab.y) / length2;
  const double across = std::fabs(ap.x * ab.y - ap.y * ab.x) / std::sqrt(length2);
  const double tolerance = 1e-9;
  // Both limits scale with the segment: at 0.1 m long, p may lie 1e-10 m off the line or past an
  // end.
  return along >= -tolerance && along <= 1.0 + tolerance && across <= tolerance * std::sqrt(length2);
}

}  // namespace

std::vector<unsigned> surface_extreme_triangles(const SimulationDataBase& mesh,
                                                const std::vector<PrimitiveAnalysis>& boundaries) {
  std::vector<unsigned> marked;
  std::vector<char> followed(boundaries.size(), 0);
  // A boundary whose two temperatures are equal has no distinct extreme and is skipped.
  for (std::size_t b = 0; b < boundaries.size(); ++b) followed[b] = boundaries[b].min_t < boundaries[b].max_t;
  for (const auto& seg : mesh.segments) {
    if (seg.boundary_id < 0 || static_cast<std::size_t>(seg.boundary_id) >= boundaries.size()) continue;
    if (!followed[seg.boundary_id]) continue;
    if (segment_boundary_rule(seg, mesh.boundary_solver.get()).kind == SegmentBoundaryRule::Kind::fixed) continue;
    const PrimitiveAnalysis& r = boundaries[seg.boundary_id];
    const point& a = mesh.positions[seg.index0];
    const point& b = mesh.positions[seg.index1];
    for (const point& p : {r.min_t_position, r.max_t_position}) {
      if (!on_segment(p, a, b)) continue;
      marked.insert(marked.end(), seg.triangles.begin(), seg.triangles.end());
      // Exact comparison, unlike on_segment: a place merely within rounding of a node gets the
      // segment's triangles alone.
      for (unsigned v : {seg.index0, seg.index1})
        if (mesh.positions[v] == p)
          marked.insert(marked.end(), mesh.nodes[v].triangle_indices.begin(), mesh.nodes[v].triangle_indices.end());
    }
  }
  // Neighbouring segments sharing a node mark the same triangles; unique drops only adjacent
  // repeats, hence the sort.
  std::sort(marked.begin(), marked.end());
  marked.erase(std::unique(marked.begin(), marked.end()), marked.end());
  return marked;
}

void refine_at_surface_extremes(const SimulationDataBase& mesh, const std::vector<PrimitiveAnalysis>& boundaries,
                                double ratio, std::vector<double>& required_areas) {
  if (required_areas.size() != mesh.triangles.size()) return;
  for (unsigned t : surface_extreme_triangles(mesh, boundaries)) {
    if (t >= required_areas.size() || required_areas[t] == DBL_MAX) continue;
    // Only ever tightens: with ratio 0.25 and area 4e-4, a required 3e-4 becomes 1e-4, while 5e-5
    // stays.
    required_areas[t] = std::min(required_areas[t], ratio * mesh.triangles[t].area);
  }
}

}  // namespace ci::heat_conduction_2d
