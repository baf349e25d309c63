// The recorded edits of a graph's nodes and arches. Removing detaches nodes
// and arches without destroying them (the graph keeps them in its pools), so a
// result names them by plain pointer and puts the very same objects back; it
// holds its graph, which keeps every object it names alive.
#pragma once

#include "app/editors/editor_base.h"
#include "app/editors/operation_history.h"

#include <memory>
#include <vector>

namespace ci::geometry {

// A result of one graph type: the graph it edits and the editor that made it
// (weak: results live in their editor's own history).
template <typename Graph>
class Graph2DOperationResultBase : public Graph2DOperationResultRoot {
 public:
  Graph2DOperationResultBase(OperationType kind_, std::shared_ptr<Graph> graph_,
                             std::weak_ptr<Graph2DGUIManagerBase<double>> manager_)
      : Graph2DOperationResultRoot(kind_), graph(std::move(graph_)), manager(std::move(manager_)) {}

  std::shared_ptr<Graph> graph;
  std::weak_ptr<Graph2DGUIManagerBase<double>> manager;
};

// Puts a node snapshot back into its node: position, data pointer and arch
// sets. The node keeps its current index: removals and re-insertions since the
// snapshot may have moved it in the node list, and a stale index would break
// the graph's look-ups by index.
template <typename Node>
void restore_node_snapshot(Node& node, const Node& snapshot) {
  const unsigned index = node.index;
  node = snapshot;
  node.index = index;
}

// After the caller moved the listed nodes: re-index them and their arches
// and, in a cyclic graph, the cycles too (their boxes follow their nodes, and
// a stale cycle index makes picks miss a moved area).
template <typename Graph, typename C>
void update_moved_nodes(Graph& graph, const C& nodes) {
  graph.UpdateNodes(nodes);
  if constexpr (requires { graph.UpdateCycles(); }) graph.UpdateCycles();
}

// The edits of the node editors (construction lines, and the node and arch
// edits of the cyclic editors). `Editor` provides NotifyChangeListeners and
// its node selector (`selector` with Clear, Replace and RebuildPositions).
template <typename Graph, typename Editor>
class Graph2DOperationResult : public Graph2DOperationResultBase<Graph> {
 public:
  using Node = typename Graph::Node;
  using Arch = typename Graph::Arch;
  using OperationType = Graph2DOperationResultRoot::OperationType;

  Graph2DOperationResult(OperationType kind_, std::shared_ptr<Graph> graph_, std::weak_ptr<Editor> editor)
      : Graph2DOperationResultBase<Graph>(kind_, std::move(graph_), std::move(editor)) {}

  std::vector<Node*> nodes;         // inserted, removed or moved
  std::vector<Node*> oldSelection;  // the selection before the edit
  std::vector<Node*> newSelection;  // the selection after it
  std::vector<Node> oldNodeStates;  // snapshots of `nodes` before, in order
  std::vector<Node> newNodeStates;  // and after
  std::vector<Arch*> arches;        // inserted or removed in their own right

 protected:
  void ApplyChange() override {
    const auto keep = this->manager.lock();
    Editor* editor = static_cast<Editor*>(keep.get());
    if (editor) editor->NotifyChangeListeners();
    Graph& g = *this->graph;
    switch (this->kind) {
      case Graph2DOperationResultRoot::Insert:
        g.InsertNodes(nodes);
        for (Arch* a : arches) g.InsertArch(a);
        if (editor) editor->selector.Clear();
        break;
      case Graph2DOperationResultRoot::Remove:
        g.RemoveArches(arches, false);
        g.RemoveNodes(nodes, false);
        if (editor) editor->selector.Clear();
        break;
      case Graph2DOperationResultRoot::ApplyNew:
      case Graph2DOperationResultRoot::ApplyOld: {
        const auto& states = this->kind == Graph2DOperationResultRoot::ApplyNew ? newNodeStates : oldNodeStates;
        for (std::size_t i = 0; i < nodes.size() && i < states.size(); ++i)
          restore_node_snapshot(*nodes[i], states[i]);
        update_moved_nodes(g, nodes);
        if (editor) editor->selector.RebuildPositions();
        break;
      }
      case Graph2DOperationResultRoot::SelectNew:
        if (editor) editor->selector.Replace(newSelection);
        break;
      case Graph2DOperationResultRoot::SelectOld:
        if (editor) editor->selector.Replace(oldSelection);
        break;
      default:
        Graph2DOperationResultRoot::ApplyChange();
    }
  }
};

}  // namespace ci::geometry
