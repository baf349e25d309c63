// Where two filled areas overlap, piece by piece: the overlay of their
// outlines. What rounding left a hair apart (within a nanometre, the grid a
// moved or turned drawing comes back to) is first made one, as the planar
// graph stage welds points and joins them to lines at its own length: an
// end of one area's edges this near an end of the other's becomes it, and
// one this near an edge of the other cuts it there. Then every yes or no
// is decided by the exact orientation predicate (whether edges cross,
// touch or lie on one line, whether a point is inside), so that areas laid
// against each other, which share whole edges or parts of edges, are never
// taken for overlapping ones however their edges were cut; only the
// crossing points of edges that cross are rounded.
//
// Each edge of one area is cut where edges of the other cross or touch it;
// a cut piece inside the other area bounds the overlap, and so does a piece
// both areas share where both lie on the same side of it. Those pieces,
// walked with the overlap on their left (the sharpest left turn at each
// point, as the faces of the drawing are found), give the pieces' outlines
// and holes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/geometry/algorithms/box_index.h"
#include "engine/geometry/material_overlap.h"

namespace ci::geometry {

// A filled area made ready for overlays: its outline and holes as edges
// with the area on their left, the edges a path runs along and back (a
// line ending inside the area) left out, points that are not finite
// skipped. Edges are found through an index once there are many.
class OverlayArea {
 public:
  using point = ci::math::vec2<double>;
  struct Edge {
    point from, to;
  };

  OverlayArea() = default;
  explicit OverlayArea(const FilledArea& area);

  bool Empty() const { return edges_.empty(); }
  // Whether edges are found through an index (EdgesMeeting) rather than
  // by going through them all.
  bool Indexed() const { return static_cast<bool>(index_); }
  const std::vector<Edge>& Edges() const { return edges_; }
  const point& Min() const { return mn_; }
  const point& Max() const { return mx_; }

  // 1 where p lies inside the area, -1 outside, 0 on an edge; exact.
  int Locate(const point& p) const;
  // The indices of the edges whose boxes meet the closed box [mn, mx],
  // each once, in no particular order.
  void EdgesMeeting(const point& mn, const point& mx, std::vector<std::uint32_t>& found) const;

 private:
  void AddRing(const std::vector<point>& path, bool outline);

  std::vector<Edge> edges_;
  point mn_, mx_;
  mutable std::shared_ptr<BoxIndex<std::uint32_t>> index_;
};

// A piece of the overlap of two areas: its area and perimeter (holes
// included) and a point inside it (its centroid where that lies inside).
struct OverlayPiece {
  ci::math::vec2<double> inside;
  double area = 0.0;
  double perimeter = 0.0;
};

// The pieces in which two areas overlap; none where they only touch (along
// edges or at points) or lie apart. Pieces meeting at a point are two.
std::vector<OverlayPiece> overlay_pieces(const OverlayArea& one, const OverlayArea& other);

}  // namespace ci::geometry
