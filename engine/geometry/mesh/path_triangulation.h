// Triangulation of one area of a plane graph: a closed path of arches with
// hole paths inside it, meshed on its own nodes (no vertex added), so that
// neighbouring areas triangulated one by one share their border edges
// exactly. The triangles come back either as indices of the triangulator's
// point list or as the graph's own node indices.
#pragma once

#include "engine/core/math/vec.h"
#include "engine/geometry/mesher/triangulate.h"
#include "engine/geometry/offset_path.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ci::geometry {

// A closed path: a range of a cycle's arch list.
template <typename It>
using PathRange = std::pair<It, It>;

// Walks the arches of several paths in a row. Empty paths are stepped over.
template <typename It>
class PathChainIterator {
 public:
  PathChainIterator(const std::vector<PathRange<It>>& ranges, bool atEnd) : ranges_(ranges) {
    if (ranges_.empty()) {
      range_ = 0;
      return;
    }
    if (atEnd) {
      range_ = ranges_.size() - 1;
      current_ = ranges_.back().second;
      return;
    }
    range_ = 0;
    current_ = ranges_[0].first;
    SkipEmpty();
  }

  PathChainIterator& operator++() {
    ++current_;
    SkipEmpty();
    return *this;
  }
  decltype(auto) operator*() const { return *current_; }
  bool operator==(const PathChainIterator& o) const {
    if (ranges_.empty() || o.ranges_.empty()) return ranges_.empty() && o.ranges_.empty();
    return range_ == o.range_ && current_ == o.current_;
  }
  bool operator!=(const PathChainIterator& o) const { return !(*this == o); }

 private:
  void SkipEmpty() {
    while (current_ == ranges_[range_].second && range_ + 1 < ranges_.size()) {
      ++range_;
      current_ = ranges_[range_].first;
    }
  }

  std::vector<PathRange<It>> ranges_;
  std::size_t range_ = 0;
  It current_{};
};

namespace detail {

// Signed area of a closed path (positive counter-clockwise); 0 when it is
// lost in the rounding of its terms (a path that goes back on itself).
template <typename It>
double path_signed_area(It first, It last) {
  double a = 0.0, magnitude = 0.0;
  for (It it = first; it != last; ++it) {
    const auto& s = as_segment(*it);
    const double term = s.v1.x * s.v2.y - s.v2.x * s.v1.y;
    a += term;
    magnitude += std::abs(term);
  }
  if (std::abs(a) <= 1e-12 * magnitude) return 0.0;
  return a / 2;
}

}  // namespace detail

// Fills the triangulator's input record from the outer path and the holes:
// one point per node (first met first), marked with its graph index + 1; one
// segment per arch, outer path first, then each hole in order; and for each
// hole a seed point one tenth of the shortest arch length beside the middle
// of its first arch whose side point lies inside the hole (right of a
// clockwise hole's arches, left of a counter-clockwise one's). False when some
// hole got no seed (it would be meshed over); the other holes still get theirs.
template <typename It>
bool triangulation_to_graphs(mesher::Record& in, const PathRange<It>& outer, const std::vector<PathRange<It>>& holes) {
  using point = ci::math::vec2<double>;
  in = mesher::Record{};
  std::vector<PathRange<It>> ranges;
  ranges.reserve(holes.size() + 1);
  ranges.push_back(outer);
  ranges.insert(ranges.end(), holes.begin(), holes.end());

  std::unordered_map<const void*, int> table;
  std::vector<point> positions;
  std::vector<int> markers;
  auto pointIndex = [&](const auto* node) {
    auto [it, added] = table.emplace(node, static_cast<int>(positions.size()));
    if (added) {
      positions.push_back(point(node->position.x, node->position.y));
      markers.push_back(static_cast<int>(node->index) + 1);
    }
    return it->second;
  };

  double shortest = DBL_MAX;
  const PathChainIterator<It> end(ranges, true);
  for (PathChainIterator<It> it(ranges, false); it != end; ++it) {
    const auto* arch = &detail::as_segment(*it);
    shortest = std::min(shortest, static_cast<double>(arch->length));
    const int a = pointIndex(arch->startNode);
    const int b = pointIndex(arch->endNode);
    in.segmentlist.push_back(a);
    in.segmentlist.push_back(b);
  }
  in.pointlist.reserve(2 * positions.size());
  for (const point& p : positions) {
    in.pointlist.push_back(p.x);
    in.pointlist.push_back(p.y);
  }
  in.pointmarkerlist = std::move(markers);

  const double offset = shortest / 10;
  bool allSeeded = true;
  for (const PathRange<It>& hole : holes) {
    // Holes normally run clockwise, inside on the right of their arches; one
    // that runs counter-clockwise is seeded on the left so that its seeds can
    // fall inside it at all.
    // A path with no area has no inside: a seed beside it would cut away the
    // area around it instead.
    const double area = detail::path_signed_area(hole.first, hole.second);
    const bool leftInside = area > 0;
    const double side = leftInside ? -offset : offset;
    bool seeded = false;
    for (It it = hole.first; area != 0.0 && it != hole.second; ++it) {
      const auto& s = detail::as_segment(*it);
      const point mid((s.v1.x + s.v2.x) / 2, (s.v1.y + s.v2.y) / 2);
      const point c(mid.x + side * s.dir.y, mid.y - side * s.dir.x);
      if (is_point_inside_offset_path(hole.first, hole.second, c, 0.0, leftInside)) {
        in.holelist.push_back(c.x);
        in.holelist.push_back(c.y);
        seeded = true;
        break;
      }
    }
    if (!seeded) allSeeded = false;
  }
  return allSeeded;
}

// Triangulates the area ("zQp": no vertex added unless segments cross) and
// appends three indices per triangle to `indices`, in the triangulator's
// counter-clockwise corner order or reversed. With graph indices the corners
// are node indices of the graph and `points` stays empty; without, `points`
// receives the output points and the corners index it.
// Throws mesher::TriangulationError when a hole has no seed point, when the
// triangulator fails, or when graph indices are asked for and the
// triangulator had to add a vertex (paths that cross).
template <typename It>
void triangulate_path(const PathRange<It>& outer, const std::vector<PathRange<It>>& holes,
                      std::vector<ci::math::vec2<double>>& points, std::vector<std::uint32_t>& indices, bool reverse,
                      bool useGraphIndices) {
  points.clear();
  mesher::Record in, out;
  if (!triangulation_to_graphs(in, outer, holes))
    throw mesher::TriangulationError(
        "a hole of the area has no point inside it next to its arches; it would be meshed over");
  mesher::triangulate("zQp", in, out);

  if (!useGraphIndices) {
    points.reserve(out.numberofpoints());
    for (int i = 0; i < out.numberofpoints(); ++i)
      points.push_back(ci::math::vec2<double>(out.pointlist[2 * i], out.pointlist[2 * i + 1]));
  }
  const int nt = out.numberoftriangles();
  indices.reserve(indices.size() + 3 * static_cast<std::size_t>(nt));
  for (int k = 0; k < nt; ++k) {
    std::uint32_t c[3];
    for (int j = 0; j < 3; ++j) {
      const int corner = out.trianglelist[3 * k + j];
      if (useGraphIndices) {
        const int marker = out.pointmarkerlist[corner];
        if (marker <= 0)
          throw mesher::TriangulationError(
              "the area's paths cross each other: the triangulation needed a point that is not a node");
        c[j] = static_cast<std::uint32_t>(marker - 1);
      } else {
        c[j] = static_cast<std::uint32_t>(corner);
      }
    }
    if (reverse) std::swap(c[0], c[2]);
    indices.insert(indices.end(), c, c + 3);
  }
}

// The fill of one cycle for drawing: triangulate_path, except that a
// failure (a hole without a seed point, a triangulator error, paths that
// cross in marker mode) leaves `indices` as it was and `points` empty and
// answers false, so an odd area draws without a fill instead of failing the
// edit that redraws it. `marker`: corners are the graph's node indices.
template <typename It>
bool triangulate_cycle(const PathRange<It>& outer, const std::vector<PathRange<It>>& holes,
                       std::vector<ci::math::vec2<double>>& points, std::vector<std::uint32_t>& indices, bool reverse,
                       bool marker) {
  const std::size_t before = indices.size();
  try {
    triangulate_path(outer, holes, points, indices, reverse, marker);
    return true;
  } catch (const mesher::TriangulationError&) {
    indices.resize(before);
    points.clear();
    return false;
  }
}

}  // namespace ci::geometry
