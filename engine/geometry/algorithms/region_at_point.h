// The closed face of a lines graph around a point: its outline (counter-
// clockwise, the face on the left) and the outlines of its holes (clockwise,
// each hole's inside on the right), islands included. The search reads the
// graph only and keeps its working data in vectors of its own, so several
// threads may search one unchanged graph at once.
#pragma once

#include "engine/core/math/vec.h"
#include "engine/geometry/algorithms/arch_link_range.h"
#include "engine/geometry/algorithms/plane_ops.h"
#include "engine/geometry/segment2d.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <deque>
#include <list>
#include <map>
#include <vector>

namespace ci::geometry {

namespace region_detail {

using point = ci::math::vec2<double>;
using Side = Segment2D<double, point>;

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

inline double shoelace_area(const std::vector<Side>& sides) {
  double s = 0;
  for (const Side& e : sides) s += e.v1.x * e.v2.y - e.v2.x * e.v1.y;
  return 0.5 * s;
}

template <typename Graph>
bool walk_is_tree(const Walk<Graph>& walk) {
  for (std::size_t i = 0; i < walk.size(); ++i) {
    bool twin = false;
    for (std::size_t j = 0; j < walk.size() && !twin; ++j)
      twin = i != j && ((walk[i].from == walk[j].from && walk[i].to == walk[j].to) ||
                        (walk[i].from == walk[j].to && walk[i].to == walk[j].from));
    if (!twin) return false;
  }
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

// Breadth-first collection of the nodes connected to `start` through any
// arch, entering only nodes the filter accepts (the start is always taken).
template <typename Node, typename Filter>
void collect_component_nodes(const Node* start, std::vector<const Node*>& out, Filter&& accept) {
  std::vector<const Node*> queue{start};
  std::size_t head = 0;
  out.push_back(start);
  while (head < queue.size()) {
    const Node* n = queue[head++];
    for (const auto* a : n->inArches) {
      const Node* m = a->startNode;
      if (accept(m)) {
        out.push_back(m);
        queue.push_back(m);
      }
    }
    for (const auto* a : n->outArches) {
      const Node* m = a->endNode;
      if (accept(m)) {
        out.push_back(m);
        queue.push_back(m);
      }
    }
  }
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
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j)
      if (i != j && ((walk[i].from == walk[j].from && walk[i].to == walk[j].to) ||
                     (walk[i].from == walk[j].to && walk[i].to == walk[j].from)))
        dropped[i] = 1;

  std::vector<region_detail::Walk<Graph>> loops;
  for (std::size_t k = 0; k < n; ++k) {
    const Node* node = walk[k].from;
    for (std::size_t s = 0; s < n; ++s) {
      if (walk[s].from != node || dropped[s] || used[s]) continue;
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
        for (std::size_t j = 0; j < n; ++j) {
          if (walk[j].from != walk[cur].to || dropped[j] || used[j]) continue;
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

// Finds the closed face of `graph` containing p. On success `outline` holds
// the face's vertices counter-clockwise and `holes` one clockwise vertex
// list per hole or island outline; false when p lies in no closed face, on
// an arch of its outline, or the graph is empty.
template <typename Graph, typename PointList, typename HoleList>
bool find_region_at_point(const Graph& graph, const ci::math::vec2<double>& p, PointList& outline, HoleList& holes) {
  using Node = typename Graph::Node;
  using Arch = typename Graph::Arch;
  using namespace region_detail;
  outline.clear();
  holes.clear();
  if (!graph.initialised || graph.arches.empty()) return false;

  std::vector<int> state(graph.arches.size(), 0);
  auto st = [&](const Arch* a) -> int& { return state[a->index]; };
  std::map<double, const Arch*> candidates;
  for (const Arch* a : graph.arches) {
    if (a->length <= 0 || a->startNode == a->endNode) {
      st(a) = 4;  // takes no part
      continue;
    }
    const double t0 = (p.x - a->v1.x) * a->dir.x + (p.y - a->v1.y) * a->dir.y;
    const double t1 = (p.x - a->v2.x) * a->dir.x + (p.y - a->v2.y) * a->dir.y;
    if (t0 * t1 <= 0) {
      candidates[std::abs(a->a * p.x + a->b * p.y + a->c) / a->sqrtA2B2] = a;
      st(a) = 1;
    }
  }
  for (const Node* n : graph.nodes) {
    const Arch* far = nullptr;
    double farthest = -DBL_MAX;
    ArchLinkRange<Arch> links(n->inArches, n->outArches);
    for (auto it = links.Begin(), end = links.End(); it != end; it.Increment()) {
      const Arch* a = *it;
      if (st(a) != 0) continue;
      const double dist = std::abs(a->a * p.x + a->b * p.y + a->c) / a->sqrtA2B2;
      if (dist > farthest) {
        farthest = dist;
        far = a;
      }
      st(a) = 1;
    }
    if (far) {
      const double dx = n->position.x - p.x, dy = n->position.y - p.y;
      candidates[std::sqrt(dx * dx + dy * dy)] = far;
    }
  }

  Walk<Graph> walk;
  bool found = false;
  for (const auto& [dist, A] : candidates) {
    if (st(A) > 1) continue;
    const double cross = A->dir.x * (p.y - A->v1.y) - A->dir.y * (p.x - A->v1.x);
    const Node* start = cross > 0 ? A->startNode : A->endNode;
    walk.clear();
    double turning = 0;
    const Arch* cur = A;
    const Node* from = start;
    bool complete = false;
    for (;;) {
      st(cur) = st(cur) == 2 ? 3 : 2;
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
      if (next == A && reached == start) {
        complete = true;
        break;
      }
      if (st(next) == 3) break;
      from = reached;
      cur = next;
    }
    if (!complete || turning < 0) continue;
    // A walk round a free line or tree (every step walked out and back)
    // encloses nothing: it is no face, and the next candidate is tried.
    if (walk_is_tree<Graph>(walk)) continue;
    found = true;
    break;
  }
  if (!found) return false;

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
  std::vector<char> nodeMark(graph.nodes.size(), 0);
  for (const auto& s : walk) nodeMark[s.from->index] = nodeMark[s.to->index] = 1;
  std::vector<std::vector<std::vector<Side>>> islands;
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
    const point& first = component.front()->position;
    if (!is_point_inside_offset_path(loopSides[outer].begin(), loopSides[outer].end(), first, 0.0, true)) continue;
    bool inHole = false;
    for (std::size_t i = 0; i < loops.size() && !inHole; ++i)
      if (i != outer && is_point_inside_offset_path(loopSides[i].begin(), loopSides[i].end(), first, 0.0, false))
        inHole = true;
    if (inHole) continue;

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
    if (!firstArch) continue;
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
    if (!closed) continue;
    std::vector<std::vector<Side>> islandLoops;
    for (const auto& loop : split_walk_into_loops<Graph>(boundary)) {
      // A bare line or tree encloses nothing: it makes no hole.
      auto sides = sidesOf(loop);
      if (sides.size() >= 3 && std::abs(shoelace_area(sides)) > 0) islandLoops.push_back(std::move(sides));
    }
    if (islandLoops.empty()) continue;
    islands.push_back(std::move(islandLoops));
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

// The name under which the editors and the fill know the search.
template <typename Graph, typename PointList, typename HoleList>
bool find_region_around_point(const Graph& graph, const ci::math::vec2<double>& p, PointList& outline,
                              HoleList& holes) {
  return find_region_at_point(graph, p, outline, holes);
}

}  // namespace ci::geometry
