// Room for a label inside a polygon with holes: whether a point or a box
// lies inside, how far a point is from the nearest edge, and the point
// farthest from every edge (the pole of inaccessibility), where a label
// reads as belonging to its area also when the area is a thin ring or bends
// round a hole (its centroid may lie outside it, or on a wall).
//
// A polygon is a list of closed rings (the last point joins the first, a
// repeated first point is allowed): its outline and its holes, in any order
// and orientation; inside is decided by the even-odd rule.
#pragma once

#include <vector>

#include "engine/core/math/vec.h"

namespace ci::geometry {

using room_point_t = ci::math::vec2<double>;
using room_ring_t = std::vector<room_point_t>;

struct RoomBox {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x0 <= x1, y0 <= y1
  bool Overlaps(const RoomBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

bool inside_rings(const room_point_t& p, const std::vector<room_ring_t>& rings);

// The distance from p to the nearest edge of the rings (inside or out);
// infinity without an edge.
double distance_to_rings(const room_point_t& p, const std::vector<room_ring_t>& rings);

// Whether the segments ab and cd meet (touching counts).
bool segments_meet(const room_point_t& a, const room_point_t& b, const room_point_t& c, const room_point_t& d);

// Whether the segment ab meets the box (its inside or its edges).
bool segment_meets_box(const room_point_t& a, const room_point_t& b, const RoomBox& box);

// Whether the whole box lies inside: its corners inside and no edge of the
// rings reaching into it.
bool box_inside_rings(const RoomBox& box, const std::vector<room_ring_t>& rings);

// The point inside the rings farthest from their edges, found to within
// `precision` of the best distance (at most `maxCells` cells are looked at,
// which bounds the work on rings of many edges), with that distance. Rings
// without an inside (fewer than three points, no area) give the middle of
// their extent and distance 0.
struct LabelPole {
  room_point_t point;
  double distance = 0.0;
};
LabelPole pole_of_inaccessibility(const std::vector<room_ring_t>& rings, double precision, int maxCells = 4000);

}  // namespace ci::geometry
