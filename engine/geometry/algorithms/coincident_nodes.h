// Merging nodes that lie closer together than a tolerance, so that a drawing
// turned into a planar graph keeps no hair-thin gaps or zero-length arches.
#pragma once

#include "engine/geometry/algorithms/welding.h"

#include <vector>

namespace ci::geometry {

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
  using Node = typename G::Node;
  using Arch = typename G::Arch;
  using point = typename G::point;
  if (!graph.initialised || graph.nodes.empty()) return 0;

  std::vector<unsigned char> marks(graph.nodes.size(), 0);
  for (std::size_t i = 0; i < graph.nodes.size(); ++i) graph.nodes[i]->userData = &marks[i];
  auto marked = [](Node* n) { return *static_cast<unsigned char*>(n->userData) != 0; };

  std::vector<Node*> dropped;
  std::vector<Node*> square;
  std::vector<Arch*> removal;
  // Nodes are only removed at the end, so the node vector is stable here.
  for (std::size_t i = 0; i < graph.nodes.size(); ++i) {
    Node* n = graph.nodes[i];
    if (marked(n)) continue;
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

}  // namespace ci::geometry
