// The elimination order of a system of six-node triangles, found on the
// graph of their corners alone. A mid-side node shares its two triangles
// with both ends of its edge, so eliminating it just before the first of
// them to go adds no fill that the elimination of that end would not add
// anyway: the order of the corners decides the factor. Their graph has a
// quarter of the unknowns and a ninth of the entries of the whole system;
// minimum degree orders it in a sixth of the time, and on section meshes
// the factor comes out smaller too (a 260k-unknown frame: 8.6M entries and
// 0.94 GFlop against 10.3M and 1.40 GFlop for the whole system's ordering).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/stop_request.h"
#include "engine/fem/linalg/sparse_cholesky.h"
#include "engine/fem/solver/fixed_temperatures.h"

namespace sim::fem::solver {

using six_nodes = std::array<std::uint32_t, 6>;

// The node arrays of the domain elements, when every one is a six-node
// triangle (corners, then the mid-sides of (0,1), (1,2), (2,0)) with its
// nodes below n; empty otherwise.
template <class DomainGroup>
std::vector<six_nodes> six_node_triangles(std::size_t n, const std::vector<DomainGroup>& groups) {
  std::vector<six_nodes> out;
  bool all = true;
  for (const DomainGroup& group : groups) {
    std::visit(
        [&](const auto& g) {
          for (const auto& e : g.elements) {
            ci::stop_point(out.size());
            if constexpr (std::tuple_size_v<std::decay_t<decltype(e.nodes)>> == 6) {
              six_nodes t;
              for (int k = 0; k < 6; ++k) {
                if (e.nodes[k] >= n) all = false;
                t[k] = static_cast<std::uint32_t>(e.nodes[k]);
              }
              out.push_back(t);
            } else {
              all = false;
            }
            if (!all) return;
          }
        },
        group);
    if (!all) return {};
  }
  return out;
}

// The order of corner_elimination_order (below) from the node arrays of the
// six-node triangles (six_node_triangles), which it alone reads: a thread of
// its own can find it from copies of them while the elements change or go.
// `checks_end`, when set, is called as the library's ordering, which looks
// for no stop, begins (a thread that is left at a stop ends its checks there).
inline std::vector<std::int64_t> corner_elimination_order_of(std::size_t n, const std::vector<six_nodes>& triangles,
                                                             const fixed_temperatures_t& sorted,
                                                             const std::function<void()>& checks_end = {}) {
  if (triangles.empty() || sorted.size() >= n) return {};
  constexpr std::uint32_t none = ~std::uint32_t(0);
  const std::size_t m = n - sorted.size();
  std::vector<std::uint32_t> row_of(n, 0);
  for (const auto& [node, t] : sorted) row_of[node] = none;
  for (std::uint32_t i = 0, r = 0; i < n; ++i)
    if (row_of[i] != none) row_of[i] = r++;

  // The free corners, numbered as met.
  std::vector<std::uint32_t> corner_of(n, none);
  std::vector<std::uint32_t> corner_node;
  for (const auto& t : triangles)
    for (int k = 0; k < 3; ++k)
      if (row_of[t[k]] != none && corner_of[t[k]] == none) {
        corner_of[t[k]] = static_cast<std::uint32_t>(corner_node.size());
        corner_node.push_back(t[k]);
      }
  const std::size_t corners = corner_node.size();

  // Each free corner's free neighbours among the corners (the other corners
  // of its triangles), each once.
  auto each_pair = [&](auto&& add) {
    std::size_t item = 0;
    for (const auto& t : triangles) {
      ci::stop_point(++item);
      for (int k = 0; k < 3; ++k) {
        const std::uint32_t a = corner_of[t[k]], b = corner_of[t[(k + 1) % 3]];
        if (a == none || b == none || a == b) continue;
        add(a, b);
        add(b, a);
      }
    }
  };
  std::vector<std::int64_t> start(corners + 1, 0);
  each_pair([&](std::uint32_t a, std::uint32_t) { ++start[a + 1]; });
  for (std::size_t c = 0; c < corners; ++c) start[c + 1] += start[c];
  std::vector<std::int64_t> neighbours(static_cast<std::size_t>(start[corners]));
  {
    std::vector<std::int64_t> fill(start.begin(), start.end() - 1);
    each_pair([&](std::uint32_t a, std::uint32_t b) { neighbours[fill[a]++] = b; });
  }
  std::size_t kept = 0;
  for (std::size_t c = 0; c < corners; ++c) {
    ci::stop_point(c);
    const auto begin = neighbours.begin() + start[c], end = neighbours.begin() + start[c + 1];
    std::sort(begin, end);
    const auto last = std::unique(begin, end);
    start[c] = static_cast<std::int64_t>(kept);
    for (auto it = begin; it != last; ++it) neighbours[kept++] = *it;
  }
  start[corners] = static_cast<std::int64_t>(kept);

  std::vector<std::int64_t> corner_order(corners);
  if (checks_end) checks_end();
  if (corners > 0 &&
      !linalg::minimum_degree_order(static_cast<std::int64_t>(corners), start.data(), neighbours.data(),
                                    corner_order.data()))
    return {};
  std::vector<std::uint32_t> position(corners);
  for (std::size_t k = 0; k < corners; ++k) position[static_cast<std::size_t>(corner_order[k])] = static_cast<std::uint32_t>(k);

  // Each free mid-side node goes just before the first of its edge's free
  // ends to be eliminated; one whose ends are both fixed goes first (its
  // elimination only joins its own two triangles). Bucket 0 holds those,
  // bucket k + 1 the ones before the k-th corner. Free nodes on no
  // triangle's corners or sides (rows that keep their value) go last.
  std::vector<std::uint32_t> bucket_of(m, none);
  std::vector<std::int64_t> bucket_start(corners + 2, 0);
  for (const auto& t : triangles)
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t mid = t[3 + k];
      if (row_of[mid] == none || corner_of[mid] != none || bucket_of[row_of[mid]] != none) continue;
      std::uint32_t first = none;
      if (corner_of[t[k]] != none) first = position[corner_of[t[k]]];
      if (corner_of[t[(k + 1) % 3]] != none) first = std::min(first, position[corner_of[t[(k + 1) % 3]]]);
      const std::uint32_t bucket = first == none ? 0 : first + 1;
      bucket_of[row_of[mid]] = bucket;
      ++bucket_start[bucket + 1];
    }
  for (std::size_t b = 0; b <= corners; ++b) bucket_start[b + 1] += bucket_start[b];
  std::vector<std::int64_t> mids(static_cast<std::size_t>(bucket_start[corners + 1]));
  {
    std::vector<std::int64_t> fill(bucket_start.begin(), bucket_start.end() - 1);
    for (std::size_t r = 0; r < m; ++r)
      if (bucket_of[r] != none) mids[fill[bucket_of[r]]++] = static_cast<std::int64_t>(r);
  }
  std::vector<std::int64_t> order;
  order.reserve(m);
  auto take_bucket = [&](std::size_t b) { order.insert(order.end(), mids.begin() + bucket_start[b], mids.begin() + bucket_start[b + 1]); };
  take_bucket(0);
  for (std::size_t k = 0; k < corners; ++k) {
    take_bucket(k + 1);
    order.push_back(row_of[corner_node[static_cast<std::size_t>(corner_order[k])]]);
  }
  for (std::uint32_t i = 0; i < n; ++i)
    if (row_of[i] != none && corner_of[i] == none && bucket_of[row_of[i]] == none) order.push_back(row_of[i]);
  return order;
}

// order[k]: the row of the condensed system eliminated k-th, the rows
// numbering the nodes that `sorted` (sorted_fixed_temperatures) does not fix
// in rising order, as the condensation does. Empty when a domain element is
// not a six-node triangle, when there is none, or when memory ran short: the
// factor then orders the whole system itself.
template <class DomainGroup>
std::vector<std::int64_t> corner_elimination_order(std::size_t n, const std::vector<DomainGroup>& domain_groups,
                                                   const fixed_temperatures_t& sorted) {
  return corner_elimination_order_of(n, six_node_triangles(n, domain_groups), sorted);
}

}  // namespace sim::fem::solver
