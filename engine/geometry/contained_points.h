// The contained points of an area: the points inside it that a fill
// records, from which a run finds the area again once the lines around it
// have changed. A fill records the centres of the area's face triangles.
#pragma once

#include "engine/core/math/vec.h"
#include "engine/geometry/mesh/path_triangulation.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ci::geometry {

// The fill triangles of a top-level cycle with its holes cut out: points
// and index triples.
template <typename Cycle>
void triangulate_face(const Cycle& cycle, std::vector<ci::math::vec2<double>>& pts,
                      std::vector<std::uint32_t>& indices) {
  using It = decltype(cycle.path.cbegin());
  const PathRange<It> outer(cycle.path.cbegin(), cycle.path.cend());
  std::vector<PathRange<It>> holes;
  holes.reserve(cycle.holes.size());
  for (const Cycle* h : cycle.holes) holes.emplace_back(h->path.cbegin(), h->path.cend());
  pts.clear();
  indices.clear();
  triangulate_cycle(outer, holes, pts, indices, false, false);
}

inline constexpr std::size_t kNoFaceTriangle = static_cast<std::size_t>(-1);

// The cycle's contained points become the centroids of the given fill
// triangles, in triangle order. Answers the first index of the largest
// triangle, kNoFaceTriangle when there is none.
template <typename Cycle>
std::size_t record_face_centroids(Cycle& cycle, const std::vector<ci::math::vec2<double>>& pts,
                                  const std::vector<std::uint32_t>& indices) {
  using point = ci::math::vec2<double>;
  double largest = 0;
  std::size_t found = kNoFaceTriangle;
  cycle.containedPoints.clear();
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    const point& A = pts[indices[t]];
    const point& B = pts[indices[t + 1]];
    const point& C = pts[indices[t + 2]];
    const double area = std::abs(((C.y - A.y) * (B.x - A.x) - (B.y - A.y) * (C.x - A.x)) * 0.5);
    if (area > largest) {
      largest = area;
      found = t;
    }
    cycle.containedPoints.push_back(point((A.x + B.x + C.x) / 3, (A.y + B.y + C.y) / 3));
  }
  return found;
}

// What a fill records in the model, without any drawing data: the contained
// points of a top-level cycle (the batch build records the same).
template <typename Cycle>
void record_fill_contained_points(Cycle& cycle) {
  if (cycle.parent) return;
  std::vector<ci::math::vec2<double>> pts;
  std::vector<std::uint32_t> indices;
  triangulate_face(cycle, pts, indices);
  record_face_centroids(cycle, pts, indices);
}

}  // namespace ci::geometry
