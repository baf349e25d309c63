// Merging nodes that lie closer together than a tolerance, so that a drawing
// turned into a planar graph keeps no hair-thin gaps or zero-length arches.
#pragma once

#include "engine/geometry/algorithms/welding.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ci::geometry {

namespace detail {

// For each node in graph order, whether another node may lie in the closed
// square of half-width `tolerance` around it (false only when none does):
// nodes are counted in square cells of twice the tolerance, and the cells
// the node's square meets (found from the very box a quadtree query would
// use) hold no other. Most nodes of a drawing have no neighbour that close,
// and this spares them the quadtree's walk from its root. Empty when the
// cells cannot be formed (a tolerance that is no positive number, a
// coordinate too far out for them): every node may then have one.
//
// The nodes are sorted by cell column, then by y, so that each cell's nodes
// form a run; the squares, met in that order, ask for runs further on only,
// so the counts come from pointers that only move forward (a hash map of
// the cells costs a cache miss per look-up on a large drawing).
// Puts entries (with members cx, an int64 cell column, and p, a point) in
// the order of cx, then of p.y; entries equal in both in no particular
// order. The columns by a radix sort over the bytes in which they differ
// (a comparison sort of a large drawing's nodes, many sharing a column,
// is several times slower), then each column's run by y.
template <typename Entry>
void sort_by_column_then_y(std::vector<Entry>& entries) {
  const std::size_t count = entries.size();
  if (count < 2) return;
  struct Keyed {
    std::uint64_t key;
    std::uint32_t at;
  };
  if (count > 0xffffffffu) {
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
      if (a.cx != b.cx) return a.cx < b.cx;
      return a.p.y < b.p.y;
    });
    return;
  }
  std::vector<Keyed> keyed(count), other(count);
  std::uint64_t lowest = ~std::uint64_t{0}, highest = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // Signed order as unsigned order.
    const std::uint64_t key = static_cast<std::uint64_t>(entries[i].cx) ^ (std::uint64_t{1} << 63);
    keyed[i] = Keyed{key, static_cast<std::uint32_t>(i)};
    lowest = std::min(lowest, key);
    highest = std::max(highest, key);
  }
  // Bytes above the highest in which any key differs from the lowest are
  // the same in every key.
  const std::uint64_t span = highest - lowest;
  std::size_t counts[257];
  for (int shift = 0; shift < 64 && (span >> shift) != 0; shift += 8) {
    std::fill(std::begin(counts), std::end(counts), std::size_t{0});
    for (const Keyed& k : keyed) ++counts[(((k.key - lowest) >> shift) & 0xff) + 1];
    for (int b = 0; b < 256; ++b) counts[b + 1] += counts[b];
    for (const Keyed& k : keyed) other[counts[((k.key - lowest) >> shift) & 0xff]++] = k;
    keyed.swap(other);
  }
  std::vector<Entry> ordered(count);
  for (std::size_t i = 0; i < count; ++i) ordered[i] = entries[keyed[i].at];
  for (std::size_t run = 0; run < count;) {
    std::size_t end = run + 1;
    while (end < count && ordered[end].cx == ordered[run].cx) ++end;
    if (end - run > 1)
      std::sort(ordered.begin() + static_cast<std::ptrdiff_t>(run), ordered.begin() + static_cast<std::ptrdiff_t>(end),
                [](const Entry& a, const Entry& b) { return a.p.y < b.p.y; });
    run = end;
  }
  entries.swap(ordered);
}

template <typename G>
std::vector<unsigned char> nodes_with_close_neighbours(const G& graph, double tolerance) {
  using point = typename G::point;
  std::vector<unsigned char> maybe;
  const double cell = 2 * tolerance;
  if (!(tolerance > 0) || !std::isfinite(cell)) return maybe;
  constexpr double kReach = 4.0e18;  // cell numbers stay well inside int64
  auto number = [&](double v, std::int64_t& out) {
    const double f = std::floor(v / cell);
    if (!(std::abs(f) < kReach)) return false;
    out = static_cast<std::int64_t>(f);
    return true;
  };
  struct Entry {
    std::int64_t cx, cy;
    point p;
    unsigned node;
  };
  const std::size_t count = graph.nodes.size();
  std::vector<Entry> sorted(count);
  for (std::size_t i = 0; i < count; ++i) {
    const point& p = graph.nodes[i]->position;
    Entry& e = sorted[i];
    if (!number(p.x, e.cx) || !number(p.y, e.cy)) return maybe;
    e.p = p;
    e.node = static_cast<unsigned>(i);
  }
  sort_by_column_then_y(sorted);
  auto before = [](const Entry& e, std::int64_t cx, std::int64_t cy) { return e.cx < cx || (e.cx == cx && e.cy < cy); };
  maybe.assign(count, 0);
  // Per column to the left, at and to the right of the node's own: the
  // first entry of the square's rows, and the one past them.
  std::size_t lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  for (const Entry& e : sorted) {
    const point& p = e.p;
    const point mn(p.x - tolerance, p.y - tolerance), mx(p.x + tolerance, p.y + tolerance);
    std::int64_t x0, x1, y0, y1;
    if (!number(mn.x, x0) || !number(mx.x, x1) || !number(mn.y, y0) || !number(mx.y, y1) || x0 < e.cx - 1 ||
        x1 > e.cx + 1 || y0 < e.cy - 1 || y1 > e.cy + 1) {
      maybe[e.node] = 1;
      continue;
    }
    std::size_t found = 0;
    for (int d = 0; d < 3; ++d) {
      const std::int64_t column = e.cx + d - 1;
      while (lo[d] < count && before(sorted[lo[d]], column, y0)) ++lo[d];
      if (hi[d] < lo[d]) hi[d] = lo[d];
      while (hi[d] < count && before(sorted[hi[d]], column, y1 + 1)) ++hi[d];
      if (x0 <= column && column <= x1) found += hi[d] - lo[d];
    }
    maybe[e.node] = found > 1;
  }
  return maybe;
}

}  // namespace detail

namespace detail {

// With `sparing`, nodes without another node in their square skip the
// quadtree query (see nodes_with_close_neighbours); the result is the same.
template <typename G>
int merge_coincident_nodes_impl(G& graph, double tolerance, bool sparing) {
  using Node = typename G::Node;
  using Arch = typename G::Arch;
  using point = typename G::point;
  if (!graph.initialised || graph.nodes.empty()) return 0;

  std::vector<unsigned char> marks(graph.nodes.size(), 0);
  for (std::size_t i = 0; i < graph.nodes.size(); ++i) graph.nodes[i]->userData = &marks[i];
  auto marked = [](Node* n) { return *static_cast<unsigned char*>(n->userData) != 0; };

  // Without another node in its square a node only marks itself.
  const std::vector<unsigned char> close =
      sparing ? nodes_with_close_neighbours(graph, tolerance) : std::vector<unsigned char>();

  std::vector<Node*> dropped;
  std::vector<Node*> square;
  std::vector<Arch*> removal;
  // Nodes are only removed at the end, so the node vector is stable here.
  for (std::size_t i = 0; i < graph.nodes.size(); ++i) {
    Node* n = graph.nodes[i];
    if (marked(n)) continue;
    if (!close.empty() && !close[i]) {
      *static_cast<unsigned char*>(n->userData) = 1;
      continue;
    }
    square.clear();
    const point& p = n->position;
    graph.GetNodesInBox(point(p.x - tolerance, p.y - tolerance), point(p.x + tolerance, p.y + tolerance), square);
    Node* kept = n;
    if (square.size() > 1) {
      kept = nullptr;
      double best = 0;
      for (Node* m : square) {
        if (marked(m)) continue;
        const double len = node_arch_length(m);
        if (!kept || len > best) {
          kept = m;
          best = len;
        }
      }
      if (!kept) kept = n;
    }
    for (Node* m : square) {
      if (marked(m)) continue;
      *static_cast<unsigned char*>(m->userData) = 1;
      if (m == kept) continue;
      const std::vector<Arch*> ins(m->inArches.begin(), m->inArches.end());
      const std::vector<Arch*> outs(m->outArches.begin(), m->outArches.end());
      removal.clear();
      for (Arch* a : ins) {
        if (a->endNode != m) continue;  // moved already (a loop at m)
        if (a->startNode == kept)
          removal.push_back(a);
        else
          graph.ReplaceArchNode(a, a->startNode, kept, false);
      }
      for (Arch* a : outs) {
        if (a->startNode != m) continue;
        if (a->endNode == kept)
          removal.push_back(a);
        else
          graph.ReplaceArchNode(a, kept, a->endNode, false);
      }
      graph.RemoveArches(removal, false);
      dropped.push_back(m);
    }
  }
  for (Node* n : graph.nodes) n->userData = nullptr;
  graph.RemoveNodes(dropped, false);
  return static_cast<int>(dropped.size());
}

}  // namespace detail

// For each node in graph order not yet handled, the nodes in the closed
// square of half-width `tolerance` around it form a group; the kept node is
// the unhandled member with the greatest total arch length (the first in
// the query's order on a tie). The other unhandled members give their arches
// to the kept node (arches that would join it to itself go) and are removed.
// Clusters are formed greedily in node order, so a chain of nodes spaced just
// under the tolerance is not collapsed in one call. Returns the number of
// nodes removed. The nodes' scratch pointers are used and reset.
template <typename G>
int merge_coincident_nodes(G& graph, double tolerance) {
  return detail::merge_coincident_nodes_impl(graph, tolerance, true);
}

// The same with a quadtree query for every node: the plain form the faster
// one is checked against.
template <typename G>
int merge_coincident_nodes_reference(G& graph, double tolerance) {
  return detail::merge_coincident_nodes_impl(graph, tolerance, false);
}

}  // namespace ci::geometry
