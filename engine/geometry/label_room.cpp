/*
 * Answers questions about points, segments and boxes against polygon rings by plain passes over
 * the edges, and searches for the roomiest inside point by splitting square cells. The even-odd
 * test and the nearest-edge distance combine into one signed distance, positive inside, which
 * ranks the cells and bounds what each can still offer. When the cells find no inside point, the
 * search falls back to stepping off the middles of the longest edges. Nothing is kept between
 * calls, and each cell costs two passes over the edges.
 */
#include "engine/geometry/label_room.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace ci::geometry {

namespace {

// Projects p onto the line ab and clamps to the segment: for p (5, 3), a (0, 0), b (4, 0), t =
// 1.25 becomes 1 and the result is 1 + 9 = 10. A zero-length edge, as a repeated first point
// makes, is measured from a.
double segment_distance_squared(const room_point_t& p, const room_point_t& a, const room_point_t& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return ex * ex + ey * ey;
}

// Calls f(a, b) for every edge of every ring, the closing edge included.
template <class F>
void for_each_edge(const std::vector<room_ring_t>& rings, F&& f) {
  for (const room_ring_t& ring : rings) {
    const std::size_t n = ring.size();
    if (n < 2) continue;
    for (std::size_t i = 0; i < n; ++i) f(ring[i], ring[(i + 1) % n]);
  }
}

// Twice the signed area of the triangle o, a, b: positive for a counter-clockwise turn with y up,
// zero when the three are in line.
double cross(const room_point_t& o, const room_point_t& a, const room_point_t& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

}  // namespace

bool segments_meet(const room_point_t& a, const room_point_t& b, const room_point_t& c, const room_point_t& d) {
  // d1 and d2 tell the sides of cd on which a and b lie, d3 and d4 the sides of ab for c and d.
  // Strictly opposite signs in both pairs mean a true crossing; touching and collinear segments
  // have a zero and are left to `on`.
  const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  auto on = [](const room_point_t& p, const room_point_t& q, const room_point_t& r, double c) {
    return c == 0 && std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
           r.y <= std::max(p.y, q.y);
  };
  return on(c, d, a, d1) || on(c, d, b, d2) || on(a, b, c, d3) || on(a, b, d, d4);
}

namespace {

double signed_distance(const room_point_t& p, const std::vector<room_ring_t>& rings) {
  const double d = distance_to_rings(p, rings);
  return inside_rings(p, rings) ? d : -d;
}

struct Cell {
  room_point_t centre;
  double half = 0;      // half its side
  double distance = 0;  // signed, of its centre
  // Moving a point changes its signed distance by at most the length of the move, and a corner is
  // half * sqrt 2 from the centre.
  double Best() const { return distance + half * std::sqrt(2.0); }  // the most any point of the cell can have
};

}  // namespace

bool inside_rings(const room_point_t& p, const std::vector<room_ring_t>& rings) {
  bool inside = false;
  for_each_edge(rings, [&](const room_point_t& a, const room_point_t& b) {
    // Counts the edges crossed by a ray towards +x. Comparing with > at both ends counts a corner
    // at the ray's height consistently and skips horizontal edges, so the division is never by
    // zero. A point on an edge may fall either way: in a square from 0 to 10, (0, 5) is inside and
    // (10, 5) is not.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  });
  return inside;
}

double distance_to_rings(const room_point_t& p, const std::vector<room_ring_t>& rings) {
  double best = std::numeric_limits<double>::infinity();
  for_each_edge(rings, [&](const room_point_t& a, const room_point_t& b) {
    best = std::min(best, segment_distance_squared(p, a, b));
  });
  return std::sqrt(best);
}

bool segment_meets_box(const room_point_t& a, const room_point_t& b, const RoomBox& box) {
  auto in = [&](const room_point_t& p) { return p.x >= box.x0 && p.x <= box.x1 && p.y >= box.y0 && p.y <= box.y1; };
  // Catches a segment wholly within the box, which would meet none of its sides.
  if (in(a) || in(b)) return true;
  const room_point_t c[4] = {{box.x0, box.y0}, {box.x1, box.y0}, {box.x1, box.y1}, {box.x0, box.y1}};
  for (int i = 0; i < 4; ++i)
    if (segments_meet(a, b, c[i], c[(i + 1) % 4])) return true;
  return false;
}

bool box_inside_rings(const RoomBox& box, const std::vector<room_ring_t>& rings) {
  for (const room_point_t& corner :
       {room_point_t(box.x0, box.y0), room_point_t(box.x1, box.y0), room_point_t(box.x1, box.y1),
        room_point_t(box.x0, box.y1)})
    if (!inside_rings(corner, rings)) return false;
  // for_each_edge cannot stop early, so the flag skips the test for the remaining edges. Touching
  // counts as meeting: a box flush with the outline is refused.
  bool crossed = false;
  for_each_edge(rings, [&](const room_point_t& a, const room_point_t& b) {
    if (!crossed && segment_meets_box(a, b, box)) crossed = true;
  });
  return !crossed;
}

LabelPole pole_of_inaccessibility(const std::vector<room_ring_t>& rings, double precision, int maxCells) {
  double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
  for (const room_ring_t& ring : rings)
    for (const room_point_t& p : ring) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
  if (!(x0 <= x1 && y0 <= y1)) return {};
  LabelPole pole{room_point_t((x0 + x1) / 2, (y0 + y1) / 2), 0.0};
  const double side = std::min(x1 - x0, y1 - y0);
  if (!(side > 0)) return pole;
  // Keeps a zero or negative precision from splitting cells without end for gains lost in
  // rounding.
  precision = std::max(precision, side * 1e-9);

  // Cells covering the extent, the most promising first: a cell is split
  // only while some point of it could beat the best centre found.
  auto better = [](const Cell& a, const Cell& b) { return a.Best() < b.Best(); };
  std::priority_queue<Cell, std::vector<Cell>, decltype(better)> cells(better);
  auto make = [&](double x, double y, double half) {
    const room_point_t c(x, y);
    return Cell{c, half, signed_distance(c, rings)};
  };
  Cell best = make(pole.point.x, pole.point.y, 0);
  // A long thin extent is covered by fewer, larger cells.
  double cover = side;
  while (std::ceil((x1 - x0) / cover) * std::ceil((y1 - y0) / cover) > maxCells / 4.0) cover *= 2;
  // The cover now takes about a quarter of maxCells at most, leaving the rest for splitting. For
  // 1000 by 0.002 and 4000 cells, it doubles from 0.002 to 1.024, giving 977 cells.
  const double half = cover / 2;
  int looked = 0;
  for (double x = x0; x < x1; x += cover)
    for (double y = y0; y < y1; y += cover) {
      // Cells centred outside are kept too: at distance -0.51 and half 0.512, Best is still 0.21,
      // so the cell may reach inside.
      cells.push(make(x + half, y + half, half));
      ++looked;
    }
  while (!cells.empty() && looked < maxCells) {
    const Cell cell = cells.top();
    cells.pop();
    if (cell.distance > best.distance) best = cell;
    // With best at 5, a cell at distance 4 and half 0.5 reaches only 4.71 and is dropped. Those
    // left in the queue promise no more, so they drain unsplit.
    if (cell.Best() - best.distance <= precision) continue;
    const double h = cell.half / 2;
    for (const double dx : {-h, h})
      for (const double dy : {-h, h}) {
        cells.push(make(cell.centre.x + dx, cell.centre.y + dy, h));
        ++looked;
      }
  }
  if (best.distance > 0) return {best.centre, best.distance};
  // No cell's centre fell inside (a sliver): the middle of an edge, just
  // inside it, of the longest edges.
  std::vector<std::pair<room_point_t, room_point_t>> edges;
  for_each_edge(rings, [&](const room_point_t& a, const room_point_t& b) { edges.emplace_back(a, b); });
  auto length = [](const auto& e) { return std::hypot(e.second.x - e.first.x, e.second.y - e.first.y); };
  std::sort(edges.begin(), edges.end(), [&](const auto& a, const auto& b) { return length(a) > length(b); });
  // Each edge takes up to 18 trial points, nine steps on two sides, and each trial passes over all
  // edges; the cap bounds that work.
  if (edges.size() > 64) edges.resize(64);
  for (const auto& [a, b] : edges) {
    const double l = length(std::make_pair(a, b));
    if (!(l > 0)) continue;
    // n is the unit normal of the edge; as rings may run either way, both of its sides are tried.
    const room_point_t m((a.x + b.x) / 2, (a.y + b.y) / 2), n(-(b.y - a.y) / l, (b.x - a.x) / l);
    // In the triangle (0, 0), (100, 0), (100, 1e-4) the long edges' smallest step, about 3.8e-4,
    // still overshoots, but the short edge's first, 2.5e-5, lands inside.
    for (double step = l / 4; step > l * 1e-6; step /= 4)
      for (const double sign : {1.0, -1.0}) {
        const room_point_t p(m.x + sign * step * n.x, m.y + sign * step * n.y);
        const double d = signed_distance(p, rings);
        // pole.distance starts at 0, so only a point strictly inside replaces the middle of the
        // extent.
        if (d > pole.distance) pole = {p, d};
      }
  }
  return pole;
}

}  // namespace ci::geometry
