// The closed face of a lines graph around a point: its outline (counter-
// clockwise, the face on the left) and the outlines of its holes (clockwise,
// each hole's inside on the right), islands included. The search reads the
// graph only and keeps its working data in vectors of its own, so several
// threads may search one unchanged graph at once.
#pragma once

#include "engine/core/math/vec.h"
#include "engine/geometry/algorithms/arch_grid.h"
#include "engine/geometry/algorithms/arch_link_range.h"
#include "engine/geometry/algorithms/loop_bounds.h"
#include "engine/geometry/algorithms/connected_nodes.h"
#include "engine/geometry/algorithms/plane_ops.h"
#include "engine/geometry/exact_orientation.h"
#include "engine/geometry/segment2d.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <type_traits>
#include <utility>
#include <unordered_map>
#include <vector>

namespace ci::geometry {

namespace region_detail {

using point = ci::math::vec2<double>;
using Side = Segment2D<double, point>;
using loop_detail::loop_is_clearly_simple;
using loop_detail::point_near_segment;
using loop_detail::SideGrid;
using loop_detail::sides_come_close;

template <typename Graph>
struct Step {
  const typename Graph::Node* from;
  const typename Graph::Node* to;
  const typename Graph::Arch* arch;
};

template <typename Graph>
using Walk = std::vector<Step<Graph>>;

template <typename Arch, typename Node>
const Node* other_end(const Arch* a, const Node* n) {
  return a->startNode == n ? a->endNode : a->startNode;
}

inline constexpr double kPi = 3.14159265358979323846;

inline point direction(const point& from, const point& to) {
  point d(to.x - from.x, to.y - from.y);
  ci::math::normalize(d);
  return d;
}

inline std::uint64_t step_pair_key(unsigned a, unsigned b) {
  if (a > b) std::swap(a, b);
  return (static_cast<std::uint64_t>(a) << 32) | b;
}

inline double shoelace_area(const std::vector<Side>& sides) {
  double s = 0;
  for (const Side& e : sides) s += e.v1.x * e.v2.y - e.v2.x * e.v1.y;
  return 0.5 * s;
}

// Steps keyed by the unordered pair of their nodes, counted: a step whose
// pair comes twice or more is walked out and back.
template <typename Graph>
std::unordered_map<std::uint64_t, int> step_pair_counts(const Walk<Graph>& walk) {
  std::unordered_map<std::uint64_t, int> counts;
  counts.reserve(walk.size());
  for (const auto& st : walk) ++counts[step_pair_key(st.from->index, st.to->index)];
  return counts;
}

template <typename Graph>
bool walk_is_tree(const Walk<Graph>& walk) {
  const auto counts = step_pair_counts(walk);
  for (const auto& st : walk)
    if (counts.at(step_pair_key(st.from->index, st.to->index)) < 2) return false;
  return true;
}

}  // namespace region_detail

// The continuation of a walk that entered `arch` from `fromNode`: the node
// reached and, among that node's other arches (arches joining the same two
// nodes as `arch` excluded), the sharpest left turn, with its signed angle.
// Null when the node reached has no such arch.
template <typename Arch, typename Node>
const Arch* next_arch_by_angle(const Arch* arch, const Node* fromNode, const Node*& reached, double& angle) {
  using region_detail::direction;
  reached = region_detail::other_end(arch, fromNode);
  const auto arrival = direction(fromNode->position, reached->position);
  const Node* u = arch->startNode;
  const Node* v = arch->endNode;
  const Arch* best = nullptr;
  double bestAngle = -DBL_MAX;
  ArchLinkRange<Arch> links(reached->inArches, reached->outArches);
  for (auto it = links.Begin(), end = links.End(); it != end; it.Increment()) {
    const Arch* a = *it;
    if ((a->startNode == u && a->endNode == v) || (a->startNode == v && a->endNode == u)) continue;
    if (a->startNode == a->endNode) continue;
    const Node* w = region_detail::other_end(a, reached);
    const double turn = ci::math::signed_angle(arrival, direction(reached->position, w->position));
    if (turn > bestAngle) {
      bestAngle = turn;
      best = a;
    }
  }
  angle = best ? bestAngle : 0.0;
  return best;
}

// Cuts a closed walk into simple loops: steps walked out and back are
// dropped; from each node, a loop takes at every node it reaches the
// departure lying farthest ahead in the walk. With no loop, the whole walk
// is one loop.
template <typename Graph>
std::vector<region_detail::Walk<Graph>> split_walk_into_loops(const region_detail::Walk<Graph>& walk) {
  using Node = typename Graph::Node;
  const std::size_t n = walk.size();
  std::vector<char> dropped(n, 0), used(n, 0);
  const auto counts = region_detail::step_pair_counts<Graph>(walk);
  // The steps leaving each node, in walk order.
  std::unordered_map<const Node*, std::vector<std::size_t>> leaving;
  for (std::size_t i = 0; i < n; ++i) {
    if (counts.at(region_detail::step_pair_key(walk[i].from->index, walk[i].to->index)) > 1) dropped[i] = 1;
    leaving[walk[i].from].push_back(i);
  }

  std::vector<region_detail::Walk<Graph>> loops;
  for (std::size_t k = 0; k < n; ++k) {
    const Node* node = walk[k].from;
    for (std::size_t s : leaving[node]) {
      if (dropped[s] || used[s]) continue;
      region_detail::Walk<Graph> loop;
      std::vector<std::size_t> taken;
      std::size_t cur = s;
      bool closed = false;
      for (std::size_t guard = 0; guard <= n; ++guard) {
        taken.push_back(cur);
        used[cur] = 1;
        loop.push_back(walk[cur]);
        if (walk[cur].to == node) {
          closed = true;
          break;
        }
        std::size_t best = n, bestAhead = 0;
        for (std::size_t j : leaving[walk[cur].to]) {
          if (dropped[j] || used[j]) continue;
          const std::size_t ahead = (j + n - cur) % n;
          if (best == n || ahead > bestAhead) {
            best = j;
            bestAhead = ahead;
          }
        }
        if (best == n) break;
        cur = best;
      }
      if (closed) {
        loops.push_back(std::move(loop));
      } else {
        for (std::size_t t : taken) used[t] = 0;
        used[s] = 1;  // a dead end: not tried again
      }
    }
  }
  if (loops.empty()) loops.push_back(walk);
  return loops;
}

namespace region_detail {

// Degenerate arches (no length, or a loop at one node) take no part in the
// search.
template <typename Arch>
bool takes_no_part(const Arch* a) {
  return a->length <= 0 || a->startNode == a->endNode;
}

// True when p projects onto the arch (the perpendicular's foot lies on it).
template <typename Arch>
bool projects_onto(const Arch* a, const point& p) {
  const double t0 = (p.x - a->v1.x) * a->dir.x + (p.y - a->v1.y) * a->dir.y;
  const double t1 = (p.x - a->v2.x) * a->dir.x + (p.y - a->v2.y) * a->dir.y;
  return t0 * t1 <= 0;
}

template <typename Arch>
double line_distance(const Arch* a, const point& p) {
  return std::abs(a->a * p.x + a->b * p.y + a->c) / a->sqrtA2B2;
}

template <typename Node>
double node_distance(const Node* n, const point& p) {
  const double dx = n->position.x - p.x, dy = n->position.y - p.y;
  return std::sqrt(dx * dx + dy * dy);
}

// The place of w's direction seen from n, turning clockwise from p's
// direction, as the half turn it lies in: 0 for less than a half turn, 1 for
// exactly a half turn, 2 for more, 3 for a whole turn (w lies towards p).
// Decided by exact orientations, so that a node tied with an arch for
// nearest to p gives the same face whatever the rounding.
inline int clockwise_half(const point& n, const point& p, const point& w) {
  const int o = exact_orientation(n, p, w);
  if (o < 0) return 0;
  if (o > 0) return 2;
  // On p's line through n: towards p or away from it (the dot product of
  // two parallel directions has the sign of their sense).
  return (w.x - n.x) * (p.x - n.x) + (w.y - n.y) * (p.y - n.y) < 0 ? 1 : 3;
}

// The arch at n met first turning clockwise from p's direction. Leaving n
// along it, the face on its left is the face of the angle between n's
// arches that holds p's direction, which is p's face when n is (or ties
// for) the nearest place of the drawing to p. Arches leaving n along one
// direction are told apart by their index. Null when no arch at n takes
// part in the search.
template <typename Arch, typename Node>
const Arch* clockwise_arch_at(const Node* n, const point& p) {
  const Arch* best = nullptr;
  int bestHalf = 0;
  const point& o = n->position;
  ArchLinkRange<Arch> links(n->inArches, n->outArches);
  for (auto it = links.Begin(), end = links.End(); it != end; it.Increment()) {
    const Arch* a = *it;
    if (takes_no_part(a)) continue;
    const point& w = other_end(a, n)->position;
    const int half = clockwise_half(o, p, w);
    if (best) {
      if (half > bestHalf) continue;
      if (half == bestHalf) {
        // Within one half turn the smaller angle is the one lying
        // counter-clockwise of the other; a whole or half turn ties on the
        // direction.
        const int turn = half == 0 || half == 2 ? exact_orientation(o, other_end(best, n)->position, w) : 0;
        if (turn < 0 || (turn == 0 && a->index > best->index)) continue;
      }
    }
    best = a;
    bestHalf = half;
  }
  return best;
}

// A walk start: an arch, under the distance from p of its line (when p
// projects onto it) or of the node it was taken at. `order` breaks ties by
// a rule of the graph, not of a container: the arches p projects onto first
// (by arch index), then the nodes' (by node index). Ties are common: a point
// at the middle of a strip lies as far from both of its long sides as from
// a node at the middle of one of them, and as far from that node as from
// the line ending there. A node's start leaves the node (`from`) along its
// arch met first clockwise from p (clockwise_arch_at), so that whichever
// of tied starts comes first walks round p's face; an arch's start leaves
// the end that puts p on its left.
template <typename Arch>
struct Candidate {
  using Node = std::remove_cv_t<std::remove_pointer_t<decltype(std::declval<Arch&>().startNode)>>;
  double distance;
  std::size_t order;
  const Arch* arch;
  const Node* from = nullptr;
};

template <typename Arch>
bool candidate_before(const Candidate<Arch>& x, const Candidate<Arch>& y) {
  return x.distance < y.distance || (x.distance == y.distance && x.order < y.order);
}

// Every walk start of the whole graph, in the order they are tried: the
// arches p projects onto under their line's distance, then each node that
// has an arch taking part, under the node's distance, with its arch met
// first clockwise from p; sorted by candidate_before.
template <typename Graph>
void collect_all_candidates(const Graph& graph, const point& p,
                            std::vector<Candidate<typename Graph::Arch>>& out) {
  using Arch = typename Graph::Arch;
  out.clear();
  for (const Arch* a : graph.arches)
    if (!takes_no_part(a) && projects_onto(a, p)) out.push_back({line_distance(a, p), a->index, a});
  for (const auto* n : graph.nodes)
    if (const Arch* a = clockwise_arch_at<Arch>(n, p))
      out.push_back({node_distance(n, p), graph.arches.size() + n->index, a, n});
  std::sort(out.begin(), out.end(), candidate_before<Arch>);
}

// The walk from candidate c: leaves c's node along its arch A (without a
// node, the end of A that puts p on A's left) and takes the sharpest left
// turn at every node. `state(arch)` counts the arch's passes (0, then 2,
// then 3). True when the walk closes at A with a non-negative total turning
// and encloses something: it decides the search.
template <typename Graph, typename State>
bool walk_decides(const Candidate<typename Graph::Arch>& c, const point& p, State&& state, Walk<Graph>& walk) {
  using Node = typename Graph::Node;
  using Arch = typename Graph::Arch;
  const Arch* A = c.arch;
  const Node* start = c.from ? c.from
                      : exact_orientation(A->startNode->position, A->endNode->position, p) > 0 ? A->startNode
                                                                                                : A->endNode;
  walk.clear();
  double turning = 0;
  const Arch* cur = A;
  const Node* from = start;
  for (;;) {
    int& s = state(cur);
    s = s == 2 ? 3 : 2;
    const Node* reached = nullptr;
    double angle = 0;
    const Arch* next = next_arch_by_angle(cur, from, reached, angle);
    if (!next) {
      // A dangling end: the walk comes back along the same arch, so a line
      // hanging into the face is walked out and back, not a wall.
      next = cur;
      angle = kPi;
    }
    turning += angle;
    walk.push_back({from, reached, cur});
    if (next == A && reached == start) break;
    if (state(next) == 3) return false;
    from = reached;
    cur = next;
  }
  if (turning < 0) return false;
  // A walk round a free line or tree (every step walked out and back)
  // encloses nothing: it is no face, and the next candidate is tried.
  return !walk_is_tree<Graph>(walk);
}

// The candidates nearest to p first, found through the quadtrees: rings of
// growing radius r each take the entries with a distance in (previous r, r],
// ordered as the whole-graph list orders them. Once a ring's box covers the
// drawing, the rest comes from the whole-graph list. Same walks, in the
// same order, as iterating collect_all_candidates.
template <typename Graph, typename State>
bool walk_nearest_candidates(const Graph& graph, const point& p, State&& state, Walk<Graph>& walk,
                             const ArchGrid<Graph>* grid) {
  using Node = typename Graph::Node;
  using Arch = typename Graph::Arch;
  using Entry = Candidate<Arch>;
  const point bmin = graph.boundsMin, bmax = graph.boundsMax;
  const bool bounded = bmin.x <= bmax.x && bmin.y <= bmax.y && std::isfinite(bmin.x) && std::isfinite(bmin.y) &&
                       std::isfinite(bmax.x) && std::isfinite(bmax.y);
  double scale = std::max(std::abs(p.x), std::abs(p.y));
  double r = 0;
  if (bounded) {
    scale = std::max({scale, std::abs(bmin.x), std::abs(bmin.y), std::abs(bmax.x), std::abs(bmax.y)});
    const double w = bmax.x - bmin.x, h = bmax.y - bmin.y;
    const double count = static_cast<double>(std::max<std::size_t>(graph.nodes.size(), 1));
    r = 2 * (w * h > 0 ? std::sqrt(w * h / count) : std::max(w, h) / count);
  }
  double done = -1;  // every entry up to this distance has been taken
  std::vector<Entry> ring;
  std::vector<const Node*> nearNodes;
  std::vector<const Arch*> nearArches;
  for (;;) {
    // The box also holds what rounding of the distances might put inside r.
    const double margin = 1e-9 * (r + scale);
    const point mn(p.x - r - margin, p.y - r - margin), mx(p.x + r + margin, p.y + r + margin);
    const bool covers = mn.x <= bmin.x && mn.y <= bmin.y && mx.x >= bmax.x && mx.y >= bmax.y;
    if (!bounded || !(r > 0) || !std::isfinite(r) || covers) {
      std::vector<Entry> all;
      collect_all_candidates(graph, p, all);
      for (const Entry& e : all)
        if (e.distance > done && state(e.arch) <= 1 && walk_decides<Graph>(e, p, state, walk)) return true;
      return false;
    }
    ring.clear();
    nearNodes.clear();
    nearArches.clear();
    graph.GetNodesInBox(mn, mx, nearNodes);
    for (const Node* n : nearNodes) {
      const double d = node_distance(n, p);
      if (!(d > done && d <= r)) continue;
      if (const Arch* a = clockwise_arch_at<Arch>(n, p)) ring.push_back({d, graph.arches.size() + n->index, a, n});
    }
    if (grid && grid->Covers(mn, mx))
      grid->CollectCrossing(mn, mx, nearArches);
    else
      graph.GetArchesInBox(mn, mx, nearArches, true);
    for (const Arch* a : nearArches) {
      if (takes_no_part(a) || !projects_onto(a, p)) continue;
      const double d = line_distance(a, p);
      if (d > done && d <= r) ring.push_back({d, a->index, a});
    }
    std::sort(ring.begin(), ring.end(), candidate_before<Arch>);
    for (const Entry& e : ring)
      if (state(e.arch) <= 1 && walk_decides<Graph>(e, p, state, walk)) return true;
    done = r;
    r *= 2;
  }
}

// True when the quadtrees index every node and arch of the graph, so box
// queries see all of it.
template <typename Graph>
bool index_is_complete(const Graph& graph) {
  return graph.nodeQuadtree && graph.archQuadtree && graph.nodeQuadtree->GetItemCount() == graph.nodes.size() &&
         graph.archQuadtree->GetItemCount() == graph.arches.size();
}

// Whether no arch of the graph crosses the loop or comes within tol of it,
// arches meeting a side at one of its nodes excepted when they leave it at
// once (their far ends stay clear of the side and the side's far end clear
// of them). Arches joining a side's two nodes are the side or its twin.
// With a clearly simple loop this means every connected part of the drawing
// off the loop lies wholly inside or wholly outside it, farther than tol.
// `near` holds the arches crossing the loop's box grown by tol. False when
// unsure.
template <typename Graph>
bool loop_stands_clear(const Walk<Graph>& loop, const std::vector<Side>& sides,
                       const std::vector<const typename Graph::Arch*>& near, double tol) {
  using Arch = typename Graph::Arch;
  using Node = typename Graph::Node;
  auto clear = [&](const Arch* a, std::size_t i) {
    const Node* u = loop[i].from;
    const Node* v = loop[i].to;
    const Node* x = a->startNode;
    const Node* y = a->endNode;
    if ((x == u && y == v) || (x == v && y == u)) return true;
    const bool xShared = x == u || x == v, yShared = y == u || y == v;
    if (xShared || yShared) {
      if (x == y) return false;
      const Node* shared = xShared ? x : y;
      const Node* archEnd = xShared ? y : x;
      const Node* sideEnd = shared == u ? v : u;
      return !point_near_segment(archEnd->position, sides[i], tol) && !point_near_segment(sideEnd->position, *a, tol);
    }
    return !sides_come_close(*a, sides[i], tol);
  };
  const std::size_t w = sides.size();
  if (w <= 16 || near.size() * w <= 4096) {
    for (const Arch* a : near)
      for (std::size_t i = 0; i < w; ++i)
        if (!clear(a, i)) return false;
    return true;
  }
  SideGrid<std::vector<Side>> grid(sides, tol, 64 * (w + near.size()) + 100000);
  if (!grid.Ok()) return false;
  for (const Arch* a : near)
    if (!grid.EachNear(*a, [&](std::size_t i) { return clear(a, i); })) return false;
  return true;
}

// The components of the nodes not yet marked, each listed breadth-first
// from its first node in node order, handed to `visit` in the order of those
// first nodes. Components of one node are skipped and stay unmarked; the
// nodes of the others are marked 1.
template <typename Graph, typename Marks, typename Visit>
void each_component(const Graph& graph, Marks& nodeMark, Visit&& visit) {
  using Node = typename Graph::Node;
  std::vector<const Node*> component;
  for (const Node* n : graph.nodes) {
    if (nodeMark[n->index]) continue;
    component.clear();
    nodeMark[n->index] = 2;  // provisional, so the collection does not re-enter the start
    collect_component_nodes(n, component, [&](const Node* m) {
      if (nodeMark[m->index]) return false;
      nodeMark[m->index] = 2;
      return true;
    });
    if (component.size() < 2) {
      nodeMark[n->index] = 0;
      continue;
    }
    for (const Node* m : component) nodeMark[m->index] = 1;
    visit(component);
  }
}

// As each_component, but only for the components lying wholly in the box
// [mn, mx]: a component reaching a node outside the box is dropped as soon
// as the collection meets that node (marked 3, never visited). Callers make
// sure such components cannot hold an island.
template <typename Graph, typename Marks, typename Visit>
void each_component_in_box(const Graph& graph, Marks& nodeMark, const point& mn, const point& mx,
                           Visit&& visit) {
  using Node = typename Graph::Node;
  std::vector<const Node*> inBox;
  graph.GetNodesInBox(mn, mx, inBox);
  std::vector<std::vector<const Node*>> found;
  std::vector<const Node*> component;
  auto outside = [&](const Node* m) {
    return !(mn.x <= m->position.x && m->position.x <= mx.x && mn.y <= m->position.y && m->position.y <= mx.y);
  };
  bool escaped = false;
  auto collect = [&](const Node* start) {
    component.clear();
    escaped = false;
    nodeMark[start->index] = 2;
    collect_component_nodes(start, component, [&](const Node* m) {
      if (escaped || nodeMark[m->index]) return false;
      if (outside(m)) {
        escaped = true;
        return false;
      }
      nodeMark[m->index] = 2;
      return true;
    });
  };
  for (const Node* n : inBox) {
    if (nodeMark[n->index]) continue;
    collect(n);
    if (escaped) {
      for (const Node* m : component) nodeMark[m->index] = 3;
      continue;
    }
    if (component.size() < 2) {
      nodeMark[n->index] = 0;
      continue;
    }
    // The whole-graph scan starts each component at its first node in node
    // order, and its breadth-first order depends on that start.
    const Node* first = n;
    for (const Node* m : component)
      if (m->index < first->index) first = m;
    if (first != n) {
      for (const Node* m : component) nodeMark[m->index] = 0;
      collect(first);
    }
    for (const Node* m : component) nodeMark[m->index] = 1;
    found.push_back(component);
  }
  std::sort(found.begin(), found.end(),
            [](const auto& x, const auto& y) { return x.front()->index < y.front()->index; });
  for (const auto& c : found) visit(c);
}

// The face of a deciding walk: its loops, the outline (largest positive
// loop, which must hold p), holes (negative loops) and islands. With
// `nearOnly`, islands are looked for only among the parts of the drawing
// lying wholly in the outline's box, when the outline is clearly simple and
// stands clear of every other arch (see loop_is_clearly_simple and
// loop_stands_clear): any other part then lies outside the outline, so the
// answer is the one of the whole-graph scan.
template <typename Graph, typename PointList, typename HoleList>
bool region_from_walk(const Graph& graph, const point& p, const Walk<Graph>& walk, PointList& outline,
                      HoleList& holes, bool nearOnly, const ArchGrid<Graph>* grid = nullptr) {
  using Node = typename Graph::Node;
  using Arch = typename Graph::Arch;
  const auto loops = split_walk_into_loops<Graph>(walk);
  auto sidesOf = [](const Walk<Graph>& loop) {
    std::vector<Side> sides(loop.size());
    for (std::size_t i = 0; i < loop.size(); ++i) sides[i].Set(loop[i].from->position, loop[i].to->position);
    return sides;
  };
  std::vector<std::vector<Side>> loopSides;
  std::vector<double> areas;
  std::size_t outer = loops.size();
  for (std::size_t i = 0; i < loops.size(); ++i) {
    loopSides.push_back(sidesOf(loops[i]));
    areas.push_back(shoelace_area(loopSides.back()));
    if (areas[i] > 0 && (outer == loops.size() || areas[i] > areas[outer])) outer = i;
  }
  if (outer == loops.size()) return false;
  if (!is_point_inside_offset_path(loopSides[outer].begin(), loopSides[outer].end(), p, 0.0, true)) return false;

  auto startPoints = [](const std::vector<Side>& sides) {
    typename HoleList::value_type pts;
    for (const Side& s : sides) pts.push_back(s.v1);
    return pts;
  };
  for (const Side& s : loopSides[outer]) outline.push_back(s.v1);
  for (std::size_t i = 0; i < loops.size(); ++i)
    if (i != outer && areas[i] < 0) holes.push_back(startPoints(loopSides[i]));

  // Islands: connected parts of the drawing inside the face that touch
  // neither the face's walk nor its loops.
  std::vector<std::vector<std::vector<Side>>> islands;
  auto examine = [&](const std::vector<const Node*>& component) {
    const point& first = component.front()->position;
    if (!is_point_inside_offset_path(loopSides[outer].begin(), loopSides[outer].end(), first, 0.0, true)) return;
    for (std::size_t i = 0; i < loops.size(); ++i)
      if (i != outer && is_point_inside_offset_path(loopSides[i].begin(), loopSides[i].end(), first, 0.0, false))
        return;

    // Outer boundary: from the leftmost node along the steepest rising arch,
    // sharpest left turns until that first arch is about to be taken again.
    const Node* s0 = component.front();
    for (const Node* m : component)
      if (m->position.x < s0->position.x) s0 = m;
    const Arch* firstArch = nullptr;
    double steepest = -DBL_MAX;
    {
      ArchLinkRange<Arch> links(s0->inArches, s0->outArches);
      for (auto it = links.Begin(), end = links.End(); it != end; it.Increment()) {
        const Arch* a = *it;
        if (a->length <= 0 || a->startNode == a->endNode) continue;
        const Node* w = other_end(a, s0);
        const double rise = (w->position.y - s0->position.y) / a->length;
        if (rise > steepest) {
          steepest = rise;
          firstArch = a;
        }
      }
    }
    if (!firstArch) return;
    const Node* begin = s0;
    if (std::abs(firstArch->startNode->position.x - firstArch->endNode->position.x) < kGeomEps)
      begin = firstArch->startNode->position.y <= firstArch->endNode->position.y ? firstArch->startNode
                                                                                  : firstArch->endNode;
    Walk<Graph> boundary;
    const Arch* cur = firstArch;
    const Node* from = begin;
    bool closed = false;
    for (std::size_t guard = 0; guard <= 2 * graph.arches.size(); ++guard) {
      const Node* reached = nullptr;
      double angle = 0;
      const Arch* next = next_arch_by_angle(cur, from, reached, angle);
      if (!next) next = cur;  // dangling end: back along the same arch
      boundary.push_back({from, reached, cur});
      if (next == firstArch && reached == begin) {
        closed = true;
        break;
      }
      from = reached;
      cur = next;
    }
    if (!closed) return;
    std::vector<std::vector<Side>> islandLoops;
    for (const auto& loop : split_walk_into_loops<Graph>(boundary)) {
      // A bare line or tree encloses nothing: it makes no hole.
      auto sides = sidesOf(loop);
      if (sides.size() >= 3 && std::abs(shoelace_area(sides)) > 0) islandLoops.push_back(std::move(sides));
    }
    if (islandLoops.empty()) return;
    islands.push_back(std::move(islandLoops));
  };

  bool scanned = false;
  if (nearOnly && index_is_complete(graph)) {
    const auto& sides = loopSides[outer];
    point mn(DBL_MAX, DBL_MAX), mx(-DBL_MAX, -DBL_MAX);
    double scale = std::max(std::abs(p.x), std::abs(p.y));
    for (const Side& s : sides) {
      mn.x = std::min(mn.x, s.v1.x);
      mn.y = std::min(mn.y, s.v1.y);
      mx.x = std::max(mx.x, s.v1.x);
      mx.y = std::max(mx.y, s.v1.y);
      scale = std::max({scale, std::abs(s.v1.x), std::abs(s.v1.y)});
    }
    const double tol = 1e-9 * scale;
    if (tol > 0 && std::isfinite(tol) && loop_is_clearly_simple(sides, tol)) {
      const point bmn(mn.x - tol, mn.y - tol), bmx(mx.x + tol, mx.y + tol);
      std::vector<const Arch*> near;
      if (grid && grid->Covers(bmn, bmx))
        grid->CollectCrossing(bmn, bmx, near);
      else
        graph.GetArchesInBox(bmn, bmx, near, true);
      if (loop_stands_clear<Graph>(loops[outer], sides, near, tol)) {
        // Marks of the nodes met only: the search's cost stays that of
        // the face, whatever the size of the drawing.
        std::unordered_map<unsigned, char> nodeMark;
        for (const auto& s : walk) nodeMark[s.from->index] = nodeMark[s.to->index] = 1;
        each_component_in_box(graph, nodeMark, bmn, bmx, examine);
        scanned = true;
      }
    }
  }
  if (!scanned) {
    std::vector<char> nodeMark(graph.nodes.size(), 0);
    for (const auto& s : walk) nodeMark[s.from->index] = nodeMark[s.to->index] = 1;
    each_component(graph, nodeMark, examine);
  }

  for (std::size_t i = 0; i < islands.size(); ++i) {
    if (islands[i].empty() || islands[i].front().empty()) continue;
    const point& first = islands[i].front().front().v1;
    bool inside = false;
    for (std::size_t j = 0; j < islands.size() && !inside; ++j) {
      if (j == i) continue;
      for (const auto& loop : islands[j])
        if (is_point_inside_offset_path(loop.begin(), loop.end(), first, 0.0, false)) inside = true;
    }
    if (inside) continue;
    for (const auto& loop : islands[i]) holes.push_back(startPoints(loop));
  }
  return true;
}

}  // namespace region_detail

// The search as first written, reading the whole graph: every arch and node
// enters the candidate list and every component is examined for islands.
// Kept as the yardstick of find_region_at_point, which answers the same.
template <typename Graph, typename PointList, typename HoleList>
bool find_region_at_point_reference(const Graph& graph, const ci::math::vec2<double>& p, PointList& outline,
                                    HoleList& holes) {
  using Arch = typename Graph::Arch;
  outline.clear();
  holes.clear();
  if (!graph.initialised || graph.arches.empty()) return false;
  std::vector<region_detail::Candidate<Arch>> candidates;
  region_detail::collect_all_candidates(graph, p, candidates);
  std::vector<int> state(graph.arches.size(), 0);
  auto st = [&](const Arch* a) -> int& { return state[a->index]; };
  region_detail::Walk<Graph> walk;
  bool found = false;
  for (const auto& c : candidates) {
    const Arch* A = c.arch;
    if (st(A) > 1) continue;
    if (region_detail::walk_decides<Graph>(c, p, st, walk)) {
      found = true;
      break;
    }
  }
  if (!found) return false;
  return region_detail::region_from_walk(graph, p, walk, outline, holes, false);
}

// Finds the closed face of `graph` containing p. On success `outline` holds
// the face's vertices counter-clockwise and `holes` one clockwise vertex
// list per hole or island outline; false when p lies in no closed face, on
// an arch of its outline, or the graph is empty.
//
// The walk starts are tried nearest first and are found through the
// quadtrees, growing the search radius only while no walk has decided; the
// islands are looked for in the outline's box. The answer is the one of
// find_region_at_point_reference, which reads the whole graph. `grid`, when
// given, is an ArchGrid built over the graph's arches since the graph last
// changed (or over those of a part of it, see ArchGrid::BuildWithin); it
// answers the arch box queries it covers in place of the arch quadtree,
// whose walks pass the long arches lodged near its root.
template <typename Graph, typename PointList, typename HoleList>
bool find_region_at_point(const Graph& graph, const ci::math::vec2<double>& p, PointList& outline, HoleList& holes,
                          const ArchGrid<Graph>* grid = nullptr) {
  using Arch = typename Graph::Arch;
  outline.clear();
  holes.clear();
  if (!graph.initialised || graph.arches.empty()) return false;
  if (!region_detail::index_is_complete(graph)) return find_region_at_point_reference(graph, p, outline, holes);
  // Only the arches walked get a state: a map keeps the search's cost
  // independent of the size of the drawing.
  std::unordered_map<const Arch*, int> state;
  auto st = [&](const Arch* a) -> int& { return state[a]; };
  region_detail::Walk<Graph> walk;
  if (!region_detail::walk_nearest_candidates(graph, p, st, walk, grid)) return false;
  return region_detail::region_from_walk(graph, p, walk, outline, holes, true, grid);
}

// The name under which the editors and the fill know the search.
template <typename Graph, typename PointList, typename HoleList>
bool find_region_around_point(const Graph& graph, const ci::math::vec2<double>& p, PointList& outline,
                              HoleList& holes, const ArchGrid<Graph>* grid = nullptr) {
  return find_region_at_point(graph, p, outline, holes, grid);
}

}  // namespace ci::geometry
