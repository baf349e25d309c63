// Graph clean-up stages of the planar straight-line graph construction:
// isolated nodes, and arches that lie on no closed path (copied into a
// residual graph as polylines).
#pragma once

#include "engine/geometry/algorithms/coincident_nodes.h"
#include "engine/geometry/algorithms/split_arches.h"
#include "engine/geometry/algorithms/welding.h"

#include <vector>

namespace ci::geometry {

// Removes every node without arches; returns their number.
template <typename G>
int remove_isolated_nodes(G& graph) {
  using Node = typename G::Node;
  std::vector<Node*> bare;
  for (Node* n : graph.nodes)
    if (n->inArches.empty() && n->outArches.empty()) bare.push_back(n);
  if (!bare.empty()) graph.RemoveNodes(bare, false);
  return static_cast<int>(bare.size());
}

// Removes, pass after pass, every arch on an open path (a chain that starts
// at a node of degree 1 and runs through nodes of degree 2), copying each
// walked chain into `residual` as a polyline when one is given. Returns the
// number of arches removed.
template <typename G, typename R>
int remove_open_paths(G& graph, R* residual) {
  using Node = typename G::Node;
  using Arch = typename G::Arch;
  auto degree = [](const Node* n) { return n->inArches.size() + n->outArches.size(); };
  auto onlyArch = [](const Node* n) -> Arch* {
    return n->inArches.empty() ? n->outArches.front() : n->inArches.front();
  };
  auto otherArch = [](const Node* n, const Arch* a) -> Arch* {
    for (Arch* x : n->inArches)
      if (x != a) return x;
    for (Arch* x : n->outArches)
      if (x != a) return x;
    return nullptr;
  };

  int total = 0;
  std::vector<Node*> walkNodes;
  for (;;) {
    // By index: nothing is removed before the pass ends.
    std::vector<char> visited(graph.nodes.size(), 0), listed(graph.arches.size(), 0);
    auto list = [&](const Arch* a) {
      if (listed[a->index]) return false;
      listed[a->index] = 1;
      return true;
    };
    std::vector<Arch*> removal;
    for (Node* c : graph.nodes) {
      if (degree(c) != 1 || visited[c->index]) continue;
      visited[c->index] = 1;
      walkNodes.assign({c});
      Node* at = c;
      Arch* arch = onlyArch(c);
      while (arch && list(arch)) {
        removal.push_back(arch);
        Node* next = arch->startNode == at ? arch->endNode : arch->startNode;
        walkNodes.push_back(next);
        const std::size_t deg = degree(next);
        if (deg == 2 && next != at) {
          arch = otherArch(next, arch);
          at = next;
          continue;
        }
        if (deg == 1) visited[next->index] = 1;
        break;
      }
      if (residual && residual->initialised && walkNodes.size() > 1) {
        typename R::Node* prev = residual->AddNode(walkNodes.front()->position);
        for (std::size_t k = 1; k < walkNodes.size(); ++k) {
          typename R::Node* cur = residual->AddNode(walkNodes[k]->position);
          if (prev && cur) residual->AddArch(prev, cur);
          prev = cur;
        }
      }
    }
    if (removal.empty()) break;
    graph.RemoveArches(removal, true);
    total += static_cast<int>(removal.size());
  }
  return total;
}

template <typename G>
int remove_open_paths(G& graph, std::nullptr_t) {
  return remove_open_paths<G, G>(graph, static_cast<G*>(nullptr));
}

}  // namespace ci::geometry
