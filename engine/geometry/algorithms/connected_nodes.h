// The nodes reachable from one node of a plane graph, breadth first. One walk
// serves the region search (components of the lines graph, with its own
// marks) and the editors (the chain under a double click, into a node set).
#pragma once

#include "engine/geometry/pointer_set.h"

#include <cstddef>
#include <vector>

namespace ci::geometry {

// Breadth-first walk from `start`: at each node taken from the queue, its
// incoming then its outgoing arches that `follow` accepts lead to the node at
// their other end, which is queued when `enter` accepts it. `enter` is asked
// each time a node is met, so it must remember itself which nodes it took.
// `visit` receives the start and every node entered, in queue order.
template <typename Node, typename Enter, typename Follow, typename Visit>
void walk_connected_nodes(Node* start, Enter&& enter, Follow&& follow, Visit&& visit) {
  std::vector<Node*> queue{start};
  visit(start);
  for (std::size_t head = 0; head < queue.size(); ++head) {
    Node* n = queue[head];
    for (auto* a : n->inArches) {
      if (!follow(a)) continue;
      Node* m = a->startNode;
      if (enter(m)) {
        visit(m);
        queue.push_back(m);
      }
    }
    for (auto* a : n->outArches) {
      if (!follow(a)) continue;
      Node* m = a->endNode;
      if (enter(m)) {
        visit(m);
        queue.push_back(m);
      }
    }
  }
}

// The nodes connected to `start` through any arch, entering only nodes the
// filter accepts (the start is always taken), appended in queue order.
template <typename Node, typename Filter>
void collect_component_nodes(const Node* start, std::vector<const Node*>& out, Filter&& accept) {
  walk_connected_nodes(
      start, accept, [](const auto*) { return true; }, [&](const Node* n) { out.push_back(n); });
}

struct AcceptAll {
  template <typename T>
  bool operator()(const T*) const {
    return true;
  }
};

// Adds to `reached` every node reachable from `start` over the arches
// `followArch` accepts, through nodes `acceptNode` accepts (the start always).
// Nodes already in `reached` are not walked through again.
template <typename Node, typename NodeFilter = AcceptAll, typename ArchFilter = AcceptAll>
void collect_connected_nodes(Node* start, PointerSet<Node>& reached, NodeFilter&& acceptNode = {},
                             ArchFilter&& followArch = {}) {
  reached.insert(start);
  walk_connected_nodes(
      start, [&](Node* m) { return acceptNode(m) && reached.insert(m); }, followArch, [](Node*) {});
}

}  // namespace ci::geometry
