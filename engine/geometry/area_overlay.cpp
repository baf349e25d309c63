#include "engine/geometry/area_overlay.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>

#include "engine/geometry/drawing_tolerance.h"
#include "engine/geometry/exact_orientation.h"

namespace ci::geometry {

namespace area_overlay_detail {

using P = ci::math::vec2<double>;
using Edge = OverlayArea::Edge;

// Up to this many pairs of edges, two areas' edges are paired directly;
// beyond, through the larger area's index.
constexpr std::size_t kDirectPairs = 256;
// Areas with more edges keep an index of them.
constexpr std::size_t kIndexedEdges = 24;

double cross(const P& a, const P& b) { return a.x * b.y - a.y * b.x; }
double dot(const P& a, const P& b) { return a.x * b.x + a.y * b.y; }

// Twice the signed area of a closed path (positive counter-clockwise),
// taken from its first point so that a path far from the origin keeps the
// digits of its own size.
double twice_signed_area(const std::vector<P>& ring) {
  double s = 0.0;
  for (std::size_t i = 1; i + 1 < ring.size(); ++i) s += cross(ring[i] - ring[0], ring[i + 1] - ring[0]);
  return s;
}

bool boxes_meet(const P& amn, const P& amx, const P& bmn, const P& bmx) {
  return amn.x <= bmx.x && bmn.x <= amx.x && amn.y <= bmx.y && bmn.y <= amx.y;
}
P low(const Edge& e) { return P(std::min(e.from.x, e.to.x), std::min(e.from.y, e.to.y)); }
P high(const Edge& e) { return P(std::max(e.from.x, e.to.x), std::max(e.from.y, e.to.y)); }

// Whether q, a point on the line of a-b, lies strictly between a and b:
// exact, as the coordinates are compared as they are.
bool strictly_within(const P& a, const P& b, const P& q) {
  if (a.x != b.x) return std::min(a.x, b.x) < q.x && q.x < std::max(a.x, b.x);
  return std::min(a.y, b.y) < q.y && q.y < std::max(a.y, b.y);
}

// Where q lies along an edge, 0 at its start and 1 at its end: the order of
// the cuts of one edge.
double along(const Edge& e, const P& q) {
  const double dx = e.to.x - e.from.x, dy = e.to.y - e.from.y;
  return std::fabs(dx) >= std::fabs(dy) ? (q.x - e.from.x) / dx : (q.y - e.from.y) / dy;
}

// Where two edges that cross (each one's ends strictly on either side of
// the other's line) cross: rounded, and kept within both edges' spans (a
// crossing that rounds onto or past an end is that end), so that the cut
// pieces of either edge never run backwards.
P crossing(const Edge& e, const Edge& f) {
  const P d = e.to - e.from, g = f.to - f.from;
  const P x = e.from + d * (cross(f.from - e.from, g) / cross(d, g));
  const double te = along(e, x), tf = along(f, x);
  if (!(te > 0)) return e.from;
  if (!(te < 1)) return e.to;
  if (!(tf > 0)) return f.from;
  if (!(tf < 1)) return f.to;
  return x;
}

struct PointHash {
  std::size_t operator()(const P& p) const {
    // +0.0 makes one point of 0 and -0, as == does.
    const double x = p.x + 0.0, y = p.y + 0.0;
    std::uint64_t a, b;
    std::memcpy(&a, &x, sizeof a);
    std::memcpy(&b, &y, sizeof b);
    a *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(a ^ (b + 0x632BE59BD9B4E019ull + (a << 6) + (a >> 2)));
  }
};

std::uint64_t pair_key(std::uint32_t u, std::uint32_t v) {
  if (u > v) std::swap(u, v);
  return (static_cast<std::uint64_t>(u) << 32) | v;
}

// Where a point lies against closed paths given as edges (the crossings of
// the ray from p towards +x, counted exactly): 1 inside, -1 outside, 0 on
// an edge. `inside` flips at each crossing; answers true when p lies on e.
bool ray_meets(const P& u, const P& v, const P& p, bool& inside) {
  if ((u.y > p.y) != (v.y > p.y)) {
    const int o = exact_orientation(u, v, p);
    if (o == 0) return true;
    // p left of the edge taken upwards: the edge lies across the ray.
    if ((o > 0) == (v.y > u.y)) inside = !inside;
    return false;
  }
  if (u.y == p.y && v.y == p.y) return std::min(u.x, v.x) <= p.x && p.x <= std::max(u.x, v.x);
  return u == p || v == p;
}

// The length within which two points are one and a point lies on an edge,
// for two areas within the box [mn, mx]: a nanometre, the grid a moved or
// turned drawing comes back to, so that a copy turned against an oblique
// face, its points within the grid's rounding of that face, shares it; far
// from the origin, where coordinates carry fewer digits, some sixteen of
// their last ones. Far below any overlap that counts.
double snap_length(const P& mn, const P& mx) {
  const double m = std::max({std::fabs(mn.x), std::fabs(mn.y), std::fabs(mx.x), std::fabs(mx.y)});
  return std::max(kCoordinateGridStep, 16 * DBL_EPSILON * m);
}

// Whether w lies on the edge within `near`, between its ends.
bool lies_on(const Edge& e, const P& w, double near) {
  const P d = e.to - e.from, r = w - e.from;
  const double length2 = dot(d, d);
  const double t = dot(r, d) / length2;
  return t > 0 && t < 1 && std::fabs(cross(d, r)) <= near * std::sqrt(length2);
}

// A cut of an edge: the edge, the point, and where it lies along the edge.
struct Cut {
  std::uint32_t edge;
  double t;
  P at;
};

// A piece of an edge after the cuts, between two points (by number).
struct Piece {
  std::uint32_t u, v;
};

// One closed path of the overlap's outlines, by point numbers, with the
// overlap on its left: an outline (positive area) or a hole.
struct Ring {
  std::vector<std::uint32_t> points;
  double twiceArea = 0.0;
  P mn, mx;
};

// One of the two areas in an overlay: its edges as the snap left them (the
// edges made of its edge k are edges[first[k]] to edges[first[k + 1]]), the
// cuts of those, and the pieces after the cuts.
struct Side {
  const OverlayArea* area = nullptr;
  std::vector<Cut> snaps;
  std::vector<Edge> edges;
  std::vector<std::uint32_t> first;
  std::vector<Cut> cuts;
  std::vector<Piece> pieces;

  void Reset(const OverlayArea& a) {
    area = &a;
    snaps.clear();
    edges.clear();
    first.clear();
    cuts.clear();
    pieces.clear();
  }
};

// The working data of one overlay, kept between overlays to spare the
// allocations of the many small ones a merge makes.
class Overlay {
 public:
  std::vector<OverlayPiece> Run(const OverlayArea& a, const OverlayArea& b);

 private:
  void FindPairs();
  P Welded(const P& p) const;
  void Snap();
  void Split(Side& s, bool welded);
  void Pair(std::uint32_t i, std::uint32_t j);
  void CutEdges(Side& s);
  std::uint32_t Number(const P& p);
  int Locate(const Side& s, const P& p);
  void Classify();
  void Walk();
  std::vector<OverlayPiece> Pieces() const;
  bool RingHolds(const Ring& r, const P& p) const;
  OverlayPiece Measure(const std::vector<const Ring*>& rings) const;
  P PointInside(const std::vector<const Ring*>& rings) const;

  double near_ = 0.0;
  Side a_, b_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs_;
  std::unordered_map<P, P, PointHash> welds_;
  std::unordered_map<P, std::uint32_t, PointHash> numbers_;
  std::vector<P> points_;
  std::vector<Piece> bounding_;  // the overlap's edges, the overlap on their left
  std::vector<Ring> rings_;
  std::vector<std::uint32_t> found_;
  // Scratch of Classify and Walk.
  std::unordered_map<std::uint64_t, std::uint32_t> piecesOfA_;
  std::vector<char> marks_;
  std::vector<std::uint32_t> first_, leaving_, next_;
};

std::uint32_t Overlay::Number(const P& p) {
  const auto [it, added] = numbers_.try_emplace(p, static_cast<std::uint32_t>(points_.size()));
  if (added) points_.push_back(p);
  return it->second;
}

// The pairs of edges, one of each area, whose boxes come within twice the
// snap length (as far as a weld or a snap moves an end): directly where both areas have few edges, else through the
// index of the one with more.
void Overlay::FindPairs() {
  const auto& ea = a_.area->Edges();
  const auto& eb = b_.area->Edges();
  const P grow(2 * near_, 2 * near_);
  pairs_.clear();
  if (ea.size() * eb.size() <= kDirectPairs) {
    for (std::uint32_t i = 0; i < ea.size(); ++i)
      for (std::uint32_t j = 0; j < eb.size(); ++j)
        if (boxes_meet(low(ea[i]) - grow, high(ea[i]) + grow, low(eb[j]), high(eb[j]))) pairs_.emplace_back(i, j);
  } else if (ea.size() <= eb.size()) {
    for (std::uint32_t i = 0; i < ea.size(); ++i) {
      b_.area->EdgesMeeting(low(ea[i]) - grow, high(ea[i]) + grow, found_);
      for (std::uint32_t j : found_) pairs_.emplace_back(i, j);
    }
  } else {
    for (std::uint32_t j = 0; j < eb.size(); ++j) {
      a_.area->EdgesMeeting(low(eb[j]) - grow, high(eb[j]) + grow, found_);
      for (std::uint32_t i : found_) pairs_.emplace_back(i, j);
    }
  }
}

P Overlay::Welded(const P& p) const {
  const auto it = welds_.find(p);
  return it == welds_.end() ? p : it->second;
}

// What rounding left a hair apart is made one, as the planar graph stage
// does at its own lengths: an end of the other area's edges this near an
// end of the one area's becomes that end, and an end of either this near an
// edge of the other (between its ends) cuts that edge. Edges that lie on
// each other up to rounding then share their ends, and the exact tests
// below find them on one line.
void Overlay::Snap() {
  const auto& ea = a_.area->Edges();
  const auto& eb = b_.area->Edges();
  welds_.clear();
  for (const auto& [i, j] : pairs_)
    for (const P& w : {eb[j].from, eb[j].to})
      for (const P& v : {ea[i].from, ea[i].to})
        if (!(w == v) && std::fabs(w.x - v.x) <= near_ && std::fabs(w.y - v.y) <= near_) welds_.try_emplace(w, v);
  for (const auto& [i, j] : pairs_) {
    const Edge& e = ea[i];
    const Edge f{Welded(eb[j].from), Welded(eb[j].to)};
    if (f.from == f.to) continue;
    for (const P& w : {f.from, f.to})
      if (!(w == e.from) && !(w == e.to) && lies_on(e, w, near_)) a_.snaps.push_back({i, along(e, w), w});
    for (const P& v : {e.from, e.to})
      if (!(v == f.from) && !(v == f.to) && lies_on(f, v, near_)) b_.snaps.push_back({j, along(f, v), v});
  }
}

// The side's edges after the snap, each area's edge k cut at its snaps.
void Overlay::Split(Side& s, bool welded) {
  std::sort(s.snaps.begin(), s.snaps.end(),
            [](const Cut& x, const Cut& y) { return x.edge < y.edge || (x.edge == y.edge && x.t < y.t); });
  const auto& edges = s.area->Edges();
  s.first.assign(edges.size() + 1, 0);
  std::size_t c = 0;
  for (std::uint32_t k = 0; k < edges.size(); ++k) {
    P from = welded ? Welded(edges[k].from) : edges[k].from;
    for (; c < s.snaps.size() && s.snaps[c].edge == k; ++c) {
      if (s.snaps[c].at == from) continue;
      s.edges.push_back({from, s.snaps[c].at});
      from = s.snaps[c].at;
    }
    const P to = welded ? Welded(edges[k].to) : edges[k].to;
    if (!(to == from)) s.edges.push_back({from, to});
    s.first[k + 1] = static_cast<std::uint32_t>(s.edges.size());
  }
}

// Cuts edge i of the one area and edge j of the other (as snapped) where
// they cross or where an end of one lies on the other; edges on one line
// cut each other at their ends, so that the part they share becomes one
// piece of both.
void Overlay::Pair(std::uint32_t i, std::uint32_t j) {
  const Edge& e = a_.edges[i];
  const Edge& f = b_.edges[j];
  if (!boxes_meet(low(e), high(e), low(f), high(f))) return;
  const auto cutA = [&](const P& at) { a_.cuts.push_back({i, along(e, at), at}); };
  const auto cutB = [&](const P& at) { b_.cuts.push_back({j, along(f, at), at}); };
  const int o1 = exact_orientation(e.from, e.to, f.from), o2 = exact_orientation(e.from, e.to, f.to);
  if (o1 == 0 && o2 == 0) {
    if (strictly_within(e.from, e.to, f.from)) cutA(f.from);
    if (strictly_within(e.from, e.to, f.to)) cutA(f.to);
    if (strictly_within(f.from, f.to, e.from)) cutB(e.from);
    if (strictly_within(f.from, f.to, e.to)) cutB(e.to);
    return;
  }
  if (o1 == o2) return;
  const int o3 = exact_orientation(f.from, f.to, e.from), o4 = exact_orientation(f.from, f.to, e.to);
  if (o3 == o4) return;
  if (o1 != 0 && o2 != 0 && o3 != 0 && o4 != 0) {
    const P x = crossing(e, f);
    cutA(x);
    cutB(x);
    return;
  }
  if (o1 == 0 && strictly_within(e.from, e.to, f.from)) cutA(f.from);
  if (o2 == 0 && strictly_within(e.from, e.to, f.to)) cutA(f.to);
  if (o3 == 0 && strictly_within(f.from, f.to, e.from)) cutB(e.from);
  if (o4 == 0 && strictly_within(f.from, f.to, e.to)) cutB(e.to);
}

void Overlay::CutEdges(Side& s) {
  std::sort(s.cuts.begin(), s.cuts.end(),
            [](const Cut& x, const Cut& y) { return x.edge < y.edge || (x.edge == y.edge && x.t < y.t); });
  s.pieces.clear();
  std::size_t c = 0;
  for (std::uint32_t i = 0; i < s.edges.size(); ++i) {
    std::uint32_t from = Number(s.edges[i].from);
    for (; c < s.cuts.size() && s.cuts[c].edge == i; ++c) {
      const std::uint32_t at = Number(s.cuts[c].at);
      if (at == from) continue;
      s.pieces.push_back({from, at});
      from = at;
    }
    const std::uint32_t to = Number(s.edges[i].to);
    if (to != from) s.pieces.push_back({from, to});
  }
}

// Where p lies against a side's area as snapped (see ray_meets): the
// edges near the ray, found through the area's index where it has one.
int Overlay::Locate(const Side& s, const P& p) {
  const OverlayArea& area = *s.area;
  const P grow(2 * near_, 2 * near_);
  if (!boxes_meet(p, p, area.Min() - grow, area.Max() + grow)) return -1;
  bool inside = false;
  if (!area.Indexed()) {
    for (const Edge& e : s.edges)
      if (ray_meets(e.from, e.to, p, inside)) return 0;
    return inside ? 1 : -1;
  }
  area.EdgesMeeting(p - grow, P(area.Max().x, p.y) + grow, found_);
  for (std::uint32_t k : found_)
    for (std::uint32_t c = s.first[k]; c < s.first[k + 1]; ++c)
      if (ray_meets(s.edges[c].from, s.edges[c].to, p, inside)) return 0;
  return inside ? 1 : -1;
}

// The overlap's edges: a piece of either area's edges that lies inside the
// other area, and a piece both share where both areas lie on its left.
// Pieces the two share in opposite directions are where they touch.
void Overlay::Classify() {
  auto& ofA = piecesOfA_;
  ofA.clear();
  for (std::uint32_t k = 0; k < a_.pieces.size(); ++k) ofA.emplace(pair_key(a_.pieces[k].u, a_.pieces[k].v), k);
  auto& shared = marks_;
  shared.assign(a_.pieces.size(), 0);
  const auto middle = [&](const Piece& p) { return (points_[p.u] + points_[p.v]) * 0.5; };
  for (const Piece& p : b_.pieces) {
    const auto it = ofA.find(pair_key(p.u, p.v));
    if (it != ofA.end()) {
      shared[it->second] = 1;
      if (a_.pieces[it->second].u == p.u) bounding_.push_back(p);
      continue;
    }
    if (Locate(a_, middle(p)) > 0) bounding_.push_back(p);
  }
  for (std::uint32_t k = 0; k < a_.pieces.size(); ++k)
    if (!shared[k] && Locate(b_, middle(a_.pieces[k])) > 0) bounding_.push_back(a_.pieces[k]);
}

// The overlap's edges joined into closed paths: from each edge not yet
// walked, on along the sharpest left turn at each point until the path
// comes back to its first edge. A path that cannot go on (only where
// rounding left a crossing's pieces inconsistent) is closed where it stops.
void Overlay::Walk() {
  const std::size_t n = points_.size();
  auto& first = first_;
  auto& leaving = leaving_;
  first.assign(n + 1, 0);
  leaving.resize(bounding_.size());
  for (const Piece& p : bounding_) ++first[p.u + 1];
  for (std::size_t k = 0; k < n; ++k) first[k + 1] += first[k];
  auto& next = next_;
  next.assign(first.begin(), first.end() - 1);
  for (std::uint32_t k = 0; k < bounding_.size(); ++k) leaving[next[bounding_[k].u]++] = k;
  auto& walked = marks_;
  walked.assign(bounding_.size(), 0);
  for (std::uint32_t start = 0; start < bounding_.size(); ++start) {
    if (walked[start]) continue;
    walked[start] = 1;
    Ring ring;
    ring.points.push_back(bounding_[start].u);
    std::uint32_t at = start;
    for (;;) {
      const Piece& in = bounding_[at];
      const P din = points_[in.v] - points_[in.u];
      std::uint32_t best = UINT32_MAX;
      double bestTurn = -std::numeric_limits<double>::infinity();
      for (std::uint32_t k = first[in.v]; k < first[in.v + 1]; ++k) {
        const std::uint32_t out = leaving[k];
        if (walked[out] && out != start) continue;
        const P dout = points_[bounding_[out].v] - points_[in.v];
        const double c = cross(din, dout), d = dot(din, dout);
        // Straight back is the last choice.
        const double turn = c == 0 && d < 0 ? -4.0 : std::atan2(c, d);
        if (turn > bestTurn) {
          bestTurn = turn;
          best = out;
        }
      }
      if (best == start) break;
      ring.points.push_back(in.v);
      if (best == UINT32_MAX) break;
      walked[best] = 1;
      at = best;
    }
    rings_.push_back(std::move(ring));
  }
  for (Ring& r : rings_) {
    const P& o = points_[r.points[0]];
    r.mn = r.mx = o;
    for (std::size_t k = 0; k < r.points.size(); ++k) {
      const P& p = points_[r.points[k]];
      const P& q = points_[r.points[(k + 1) % r.points.size()]];
      r.twiceArea += cross(p - o, q - o);
      r.mn = P(std::min(r.mn.x, p.x), std::min(r.mn.y, p.y));
      r.mx = P(std::max(r.mx.x, p.x), std::max(r.mx.y, p.y));
    }
  }
}

bool Overlay::RingHolds(const Ring& r, const P& p) const {
  if (p.x < r.mn.x || p.x > r.mx.x || p.y < r.mn.y || p.y > r.mx.y) return false;
  bool inside = false;
  for (std::size_t k = 0; k < r.points.size(); ++k)
    if (ray_meets(points_[r.points[k]], points_[r.points[(k + 1) % r.points.size()]], p, inside)) return false;
  return inside;
}

// The pieces: each outline with the holes it holds nearest (the smallest
// outline around a point of the hole's longest edge). A hole that no
// outline holds (none where the pieces joined up) is a piece of its own.
std::vector<OverlayPiece> Overlay::Pieces() const {
  std::vector<std::vector<const Ring*>> groups;
  std::vector<std::size_t> outlines;
  for (std::size_t k = 0; k < rings_.size(); ++k)
    if (rings_[k].twiceArea > 0) {
      outlines.push_back(k);
      groups.push_back({&rings_[k]});
    }
  for (const Ring& h : rings_) {
    if (!(h.twiceArea < 0)) continue;
    P probe = points_[h.points[0]];
    double longest = -1;
    for (std::size_t k = 0; k < h.points.size(); ++k) {
      const P& p = points_[h.points[k]];
      const P& q = points_[h.points[(k + 1) % h.points.size()]];
      const P d = q - p;
      if (dot(d, d) > longest) {
        longest = dot(d, d);
        probe = (p + q) * 0.5;
      }
    }
    std::size_t holder = outlines.size();
    for (std::size_t g = 0; g < outlines.size(); ++g) {
      const Ring& o = rings_[outlines[g]];
      if ((holder == outlines.size() || o.twiceArea < rings_[outlines[holder]].twiceArea) && RingHolds(o, probe))
        holder = g;
    }
    if (holder < outlines.size())
      groups[holder].push_back(&h);
    else
      groups.push_back({&h});
  }
  std::vector<OverlayPiece> pieces;
  pieces.reserve(groups.size());
  for (const auto& g : groups) pieces.push_back(Measure(g));
  return pieces;
}

// A piece's area, perimeter and centroid, from its first point; the
// centroid is its point where it lies inside it.
OverlayPiece Overlay::Measure(const std::vector<const Ring*>& rings) const {
  const P o = points_[rings[0]->points[0]];
  double twice = 0.0, perimeter = 0.0;
  P moment(0, 0);
  for (const Ring* r : rings)
    for (std::size_t k = 0; k < r->points.size(); ++k) {
      const P p = points_[r->points[k]] - o;
      const P q = points_[r->points[(k + 1) % r->points.size()]] - o;
      const double c = cross(p, q);
      twice += c;
      moment = moment + (p + q) * c;
      perimeter += std::hypot(q.x - p.x, q.y - p.y);
    }
  OverlayPiece piece;
  piece.area = std::fabs(twice) / 2;
  piece.perimeter = perimeter;
  piece.inside = o;
  if (twice != 0) {
    const P centroid = o + moment * (1.0 / (3 * twice));
    bool inside = false, on = false;
    for (const Ring* r : rings)
      for (std::size_t k = 0; k < r->points.size() && !on; ++k)
        on = ray_meets(points_[r->points[k]], points_[r->points[(k + 1) % r->points.size()]], centroid, inside);
    piece.inside = inside && !on ? centroid : PointInside(rings);
  }
  return piece;
}

// A point inside a piece whose centroid lies outside it: on the level
// halfway across the widest band between the levels of its points, the
// middle of the widest stretch inside.
P Overlay::PointInside(const std::vector<const Ring*>& rings) const {
  std::vector<double> levels;
  for (const Ring* r : rings)
    for (std::uint32_t k : r->points) levels.push_back(points_[k].y);
  std::sort(levels.begin(), levels.end());
  double y = levels.front(), band = 0;
  for (std::size_t k = 0; k + 1 < levels.size(); ++k)
    if (levels[k + 1] - levels[k] > band) {
      band = levels[k + 1] - levels[k];
      y = levels[k] + band / 2;
    }
  std::vector<double> xs;
  for (const Ring* r : rings)
    for (std::size_t k = 0; k < r->points.size(); ++k) {
      const P& u = points_[r->points[k]];
      const P& v = points_[r->points[(k + 1) % r->points.size()]];
      if ((u.y > y) != (v.y > y)) xs.push_back(u.x + (y - u.y) * (v.x - u.x) / (v.y - u.y));
    }
  std::sort(xs.begin(), xs.end());
  P at = points_[rings[0]->points[0]];
  double widest = -1;
  for (std::size_t k = 0; k + 1 < xs.size(); k += 2)
    if (xs[k + 1] - xs[k] > widest) {
      widest = xs[k + 1] - xs[k];
      at = P(xs[k] + widest / 2, y);
    }
  return at;
}

std::vector<OverlayPiece> Overlay::Run(const OverlayArea& a, const OverlayArea& b) {
  if (a.Empty() || b.Empty()) return {};
  near_ = snap_length(P(std::min(a.Min().x, b.Min().x), std::min(a.Min().y, b.Min().y)),
                      P(std::max(a.Max().x, b.Max().x), std::max(a.Max().y, b.Max().y)));
  const P grow(2 * near_, 2 * near_);
  if (!boxes_meet(a.Min() - grow, a.Max() + grow, b.Min(), b.Max())) return {};
  a_.Reset(a);
  b_.Reset(b);
  numbers_.clear();
  points_.clear();
  bounding_.clear();
  rings_.clear();
  FindPairs();
  Snap();
  Split(a_, false);
  Split(b_, true);
  for (const auto& [i, j] : pairs_)
    for (std::uint32_t c = a_.first[i]; c < a_.first[i + 1]; ++c)
      for (std::uint32_t d = b_.first[j]; d < b_.first[j + 1]; ++d) Pair(c, d);
  CutEdges(a_);
  CutEdges(b_);
  Classify();
  if (bounding_.empty()) return {};
  Walk();
  return Pieces();
}

}  // namespace area_overlay_detail

void OverlayArea::AddRing(const std::vector<point>& path, bool outline) {
  using namespace area_overlay_detail;
  std::vector<point> ring;
  ring.reserve(path.size() + 1);
  for (const point& p : path)
    if (std::isfinite(p.x) && std::isfinite(p.y) && (ring.empty() || !(ring.back() == p))) ring.push_back(p);
  while (ring.size() > 1 && ring.back() == ring.front()) ring.pop_back();
  if (ring.size() < 3) return;
  const double twice = twice_signed_area(ring);
  if (twice == 0) return;
  // Outlines counter-clockwise, holes clockwise: the area on the left.
  if ((twice > 0) != outline) std::reverse(ring.begin(), ring.end());
  for (std::size_t k = 0; k < ring.size(); ++k) edges_.push_back({ring[k], ring[(k + 1) % ring.size()]});
}

OverlayArea::OverlayArea(const FilledArea& area) {
  using namespace area_overlay_detail;
  AddRing(area.outline, true);
  if (edges_.empty()) return;
  for (const auto& hole : area.holes) AddRing(hole, false);
  // An edge walked both ways bounds nothing: a line that ends inside the
  // area, or a hole's side lying on the outline.
  std::unordered_multimap<std::uint64_t, std::uint32_t> walked;
  {
    std::unordered_map<point, std::uint32_t, PointHash> numbers;
    const auto number = [&](const point& p) {
      return numbers.try_emplace(p, static_cast<std::uint32_t>(numbers.size())).first->second;
    };
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ends(edges_.size());
    std::vector<char> dropped(edges_.size(), 0);
    for (std::uint32_t k = 0; k < edges_.size(); ++k) {
      ends[k] = {number(edges_[k].from), number(edges_[k].to)};
      const auto [lo, hi] = walked.equal_range(pair_key(ends[k].first, ends[k].second));
      auto back = lo;
      while (back != hi && ends[back->second].first != ends[k].second) ++back;
      if (back == hi) {
        walked.emplace(pair_key(ends[k].first, ends[k].second), k);
        continue;
      }
      dropped[k] = dropped[back->second] = 1;
      walked.erase(back);
    }
    std::size_t kept = 0;
    for (std::size_t k = 0; k < edges_.size(); ++k)
      if (!dropped[k]) edges_[kept++] = edges_[k];
    edges_.resize(kept);
  }
  if (edges_.empty()) return;
  mn_ = mx_ = edges_[0].from;
  double extent = 0;
  for (const Edge& e : edges_) {
    mn_ = P(std::min(mn_.x, e.from.x), std::min(mn_.y, e.from.y));
    mx_ = P(std::max(mx_.x, e.from.x), std::max(mx_.y, e.from.y));
    extent += std::max(std::fabs(e.to.x - e.from.x), std::fabs(e.to.y - e.from.y));
  }
  if (edges_.size() > kIndexedEdges) {
    auto index = std::make_shared<BoxIndex<std::uint32_t>>(extent / static_cast<double>(edges_.size()));
    for (std::uint32_t k = 0; k < edges_.size(); ++k) index->Insert(low(edges_[k]), high(edges_[k]), k);
    index_ = std::move(index);
  }
}

void OverlayArea::EdgesMeeting(const point& mn, const point& mx, std::vector<std::uint32_t>& found) const {
  using namespace area_overlay_detail;
  found.clear();
  if (!index_) {
    for (std::uint32_t k = 0; k < edges_.size(); ++k)
      if (boxes_meet(low(edges_[k]), high(edges_[k]), mn, mx)) found.push_back(k);
    return;
  }
  index_->ForEachMeeting(mn, mx, [&](std::uint32_t k) { found.push_back(k); });
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
}

int OverlayArea::Locate(const point& p) const {
  using namespace area_overlay_detail;
  if (edges_.empty() || p.x < mn_.x || p.x > mx_.x || p.y < mn_.y || p.y > mx_.y) return -1;
  bool inside = false;
  if (!index_) {
    for (const Edge& e : edges_)
      if (ray_meets(e.from, e.to, p, inside)) return 0;
    return inside ? 1 : -1;
  }
  thread_local std::vector<std::uint32_t> found;
  EdgesMeeting(p, point(mx_.x, p.y), found);
  for (std::uint32_t k : found)
    if (ray_meets(edges_[k].from, edges_[k].to, p, inside)) return 0;
  return inside ? 1 : -1;
}

std::vector<OverlayPiece> overlay_pieces(const OverlayArea& one, const OverlayArea& other) {
  using namespace area_overlay_detail;
  thread_local Overlay overlay;
  return overlay.Run(one, other);
}

}  // namespace ci::geometry
