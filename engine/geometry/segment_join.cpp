/*
 * Snaps segment ends to grid keys, turns the keys into numbered nodes and the segments into edges,
 * then walks the edges into chains of segment indexes with directions. The graph is complete
 * before the walk starts; from then on only the visited flags and the node cursors change, which
 * keeps an edge from being used twice. Turning a chain back into points needs the same segment
 * list that was joined.
 */
#include "engine/geometry/segment_join.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <unordered_map>

namespace ci::geometry {

namespace {

struct Key {
  double x, y;
  bool operator==(const Key& o) const { return x == o.x && y == o.y; }
};

// Hashes the bits while == compares values: 0.0 and -0.0 are equal but would hash apart, so keys
// must come from segment_join_key.
struct KeyHash {
  std::size_t operator()(const Key& k) const {
    std::uint64_t a, b;
    std::memcpy(&a, &k.x, sizeof a);
    std::memcpy(&b, &k.y, sizeof b);
    std::uint64_t h = a * 0x9E3779B97F4A7C15ull;
    h ^= b + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

struct Edge {
  unsigned a, b;  // key nodes of p0 and p1
  unsigned segment;
  bool visited = false;
};

// A key point with the edges that touch it; `next` skips edges already
// walked so that every node is scanned once in all.
struct JoinNode {
  std::vector<unsigned> edges;
  std::size_t next = 0;
};

// Only peeks: the caller must set visited, or the next call returns the same edge.
unsigned unvisited_edge(JoinNode& n, const std::vector<Edge>& edges) {
  while (n.next < n.edges.size() && edges[n.edges[n.next]].visited) ++n.next;
  return n.next < n.edges.size() ? n.edges[n.next] : static_cast<unsigned>(-1);
}

}  // namespace

double segment_join_key(double v, double tolerance) {
  // For v = -0.1 and tolerance 0.1 the truncation gives -0; adding 0.0 makes it +0.
  return std::trunc(v / tolerance + 0.5) * tolerance + 0.0;
}

std::vector<SegmentChain> join_segments(const std::vector<SegmentEnds>& segments, double tolerance) {
  std::vector<SegmentChain> chains;
  // The negated test also refuses NaN.
  if (!(tolerance > 0.0) || !std::isfinite(tolerance)) return chains;
  std::unordered_map<Key, unsigned, KeyHash> index;
  index.reserve(segments.size() * 2);
  std::vector<JoinNode> nodes;
  std::vector<Edge> edges;
  edges.reserve(segments.size());
  auto node_of = [&](const ci::math::vec2<double>& p) {
    const Key k{segment_join_key(p.x, tolerance), segment_join_key(p.y, tolerance)};
    auto [it, fresh] = index.try_emplace(k, static_cast<unsigned>(nodes.size()));
    if (fresh) nodes.emplace_back();
    return it->second;
  };
  for (unsigned s = 0; s < segments.size(); ++s) {
    const unsigned a = node_of(segments[s].p0);
    const unsigned b = node_of(segments[s].p1);
    // Such an edge would be listed twice at one node. Skipping it lets edge numbers fall behind
    // segment numbers, hence Edge::segment.
    if (a == b) continue;
    const unsigned e = static_cast<unsigned>(edges.size());
    edges.push_back(Edge{a, b, s});
    nodes[a].edges.push_back(e);
    nodes[b].edges.push_back(e);
  }

  const unsigned none = static_cast<unsigned>(-1);
  std::deque<ChainLink> chain;
  for (unsigned start = 0; start < nodes.size(); ++start) {
    unsigned first;
    while ((first = unvisited_edge(nodes[start], edges)) != none) {
      chain.clear();
      // Forward from the start node through the first edge, then on.
      unsigned at = start;
      for (unsigned e = first; e != none; e = unvisited_edge(nodes[at], edges)) {
        Edge& edge = edges[e];
        edge.visited = true;
        const bool forward = edge.a == at;
        chain.emplace_back(edge.segment, forward);
        at = forward ? edge.b : edge.a;
      }
      // Backward from the start node, prepending: these links end at `at`.
      at = start;
      // Direction is judged the other way round here, as the chain runs towards `at`. For segments
      // 1-2, 3-2 and 0-1 on a line, the start is point 1: the forward walk gives (0, true), (1,
      // false), and this loop puts (2, true) in front, so the chain runs 0, 1, 2, 3.
      for (unsigned e = unvisited_edge(nodes[at], edges); e != none; e = unvisited_edge(nodes[at], edges)) {
        Edge& edge = edges[e];
        edge.visited = true;
        const bool forward = edge.b == at;
        chain.emplace_front(edge.segment, forward);
        at = forward ? edge.a : edge.b;
      }
      chains.emplace_back(chain.begin(), chain.end());
    }
  }
  return chains;
}

std::vector<ci::math::vec2<double>> chain_points(const std::vector<SegmentEnds>& segments,
                                                 const SegmentChain& chain) {
  std::vector<ci::math::vec2<double>> points;
  if (chain.empty()) return points;
  points.reserve(chain.size() + 1);
  const auto& [s0, f0] = chain.front();
  points.push_back(f0 ? segments[s0].p0 : segments[s0].p1);
  // At a joint only the exit end of the earlier link is kept; the next link's entry end may differ
  // slightly and is dropped, so n links give n + 1 points.
  for (const auto& [s, forward] : chain) points.push_back(forward ? segments[s].p1 : segments[s].p0);
  return points;
}

}  // namespace ci::geometry
