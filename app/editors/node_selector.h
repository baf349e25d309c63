// The node selection of a node editor and its gestures: click, window and
// connected selection, and moving the selected nodes, each change recorded in
// the editor's history. The selector is a member of its editor and works on
// the editor's graph, tool, step, collected points, preview, press time and
// history; it owns only the selection, its drawing list and two callbacks.
#pragma once

#include "app/editors/editor_base.h"
#include "app/editors/graph_operation_result.h"
#include "app/editors/operation_history.h"
#include "engine/core/math/vec.h"
#include "engine/geometry/algorithms/connected_nodes.h"
#include "engine/geometry/pointer_set.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace ci::geometry {

template <typename Graph>
class Graph2DNodeEditor;

template <typename Graph>
class Graph2DNodeSelector {
 public:
  using Node = typename Graph::Node;
  using point = ci::math::vec2<double>;
  using MoveCallback = std::function<void(const point&)>;
  using SelectionCallback = std::function<void()>;

  explicit Graph2DNodeSelector(Graph2DNodeEditor<Graph>& editor) : editor_(editor) {}
  Graph2DNodeSelector(const Graph2DNodeSelector&) = delete;
  Graph2DNodeSelector& operator=(const Graph2DNodeSelector&) = delete;

  // The select tool's press. On a node (no modifier held): an unselected node
  // becomes the whole selection, then the move tool starts from it; a
  // selected node starts moving the whole selection. Elsewhere, or with Ctrl
  // or Alt, a selection window starts.
  bool OnPress(const point& p, double tolerance);
  // End of a window (applied by the modifier rule) or of a move (only a drag
  // moves; the pressed node lands exactly on q).
  bool OnRelease(const point& q, double tolerance);
  // The select tool's double click: the chain connected to the node under p.
  bool SelectConnected(const point& p, double tolerance);

  // Replace (no modifier), add (Ctrl) or take out (Alt) the given nodes,
  // recorded; false, with nothing recorded, when nothing would change by rule.
  bool SelectNodes(const PointerSet<Node>& found) { return ApplyModifierRule(found); }
  bool SelectNodesInWindow(const std::vector<Node*>& found) { return ApplyModifierRule(found); }

  // Moves the selected nodes by d as one recorded edit.
  void MoveSelectedNodes(const point& d);

  // The preview of a window or of a move into the editor's preview, as
  // segments.
  bool BuildPreview(const point& cursor);

  void RebuildPositions();
  void Clear() {
    selected_.clear();
    positions_.clear();
  }
  // Makes the selection exactly `nodes` (no record, no callback): the undo
  // records use it.
  void Replace(const std::vector<Node*>& nodes) {
    selected_.clear();
    for (Node* n : nodes) selected_.insert(n);
    RebuildPositions();
  }
  // Every node of the graph not selected becomes selected and the other way
  // round; no record, no callback.
  void Invert(const Graph& graph) {
    PointerSet<Node> inverted;
    for (Node* n : graph.nodes)
      if (!selected_.contains(n)) inverted.insert(n);
    selected_ = std::move(inverted);
    RebuildPositions();
  }

  const PointerSet<Node>& Selected() const { return selected_; }
  std::vector<Node*> SelectedList() const { return {selected_.begin(), selected_.end()}; }
  bool IsSelected(const Node* n) const { return selected_.contains(n); }
  bool Empty() const { return selected_.empty(); }
  // Positions of the selected nodes, in the selection's order, for drawing.
  const std::vector<point>& Positions() const { return positions_; }

  void SetCallbacks(MoveCallback onMove, SelectionCallback onChange) {
    moveCallback_ = std::move(onMove);
    selectionChanged_ = std::move(onChange);
  }
  // Asked before every move of the selection, with its displacement: false
  // refuses the move (nothing moves, nothing is recorded, the move callback
  // is not called). The guard tells the user why.
  using MoveGuard = std::function<bool(const point&)>;
  void SetMoveGuard(MoveGuard guard) { moveGuard_ = std::move(guard); }

 private:
  template <typename Range>
  bool ApplyModifierRule(const Range& found);
  std::vector<Node*> NodesAround(const point& p, double tolerance) const;

  Graph2DNodeEditor<Graph>& editor_;
  PointerSet<Node> selected_;
  std::vector<point> positions_;
  MoveCallback moveCallback_;
  SelectionCallback selectionChanged_;
  MoveGuard moveGuard_;
};

// ---- Definitions. They reach the editor only when instantiated, by which
// time Graph2DNodeEditor is complete (node_editor.h includes this header).

template <typename Graph>
std::vector<typename Graph::Node*> Graph2DNodeSelector<Graph>::NodesAround(const point& p, double t) const {
  std::vector<Node*> found;
  editor_.graph->GetNodesInBox(point(p.x - t, p.y - t), point(p.x + t, p.y + t), found);
  return found;
}

template <typename Graph>
bool Graph2DNodeSelector<Graph>::OnPress(const point& p, double tolerance) {
  auto& e = editor_;
  if (e.tool != e.SelectTool() || e.step != 0) return false;
  e.collectedPoints.clear();
  e.preview.clear();
  if (e.modifierState == e.NoModifier) {
    const std::vector<Node*> found = NodesAround(p, tolerance);
    if (!found.empty()) {
      Node* n = found.front();
      if (!selected_.contains(n)) {
        // Only the node that anchors the move is selected and recorded, so
        // the press, its undo and its redo agree.
        auto result = e.MakeResult(Graph2DOperationResultRoot::SelectNew);
        result->oldSelection = SelectedList();
        result->newSelection = {n};
        e.history.Push(result);
        Replace(result->newSelection);
        if (selectionChanged_) selectionChanged_();
      }
      e.collectedPoints.push_back(n->position);
      e.tool = e.MoveTool();
      e.step = 1;
      return true;
    }
  }
  e.collectedPoints.push_back(p);
  e.step = 1;
  return true;
}

template <typename Graph>
bool Graph2DNodeSelector<Graph>::OnRelease(const point& q, double tolerance) {
  auto& e = editor_;
  if (e.tool == e.SelectTool() && e.step == 1 && !e.collectedPoints.empty()) {
    const point a = e.collectedPoints.front();
    const point mn(std::min(a.x, q.x) - tolerance, std::min(a.y, q.y) - tolerance);
    const point mx(std::max(a.x, q.x) + tolerance, std::max(a.y, q.y) + tolerance);
    std::vector<Node*> found;
    e.graph->GetNodesInBox(mn, mx, found);
    SelectNodesInWindow(found);
    e.collectedPoints.clear();
    e.preview.clear();
    e.step = 0;
    return true;
  }
  if (e.tool == e.MoveTool() && e.step == 1) {
    if (!e.collectedPoints.empty() && is_drag(e.pressTime, e.Now())) {
      const point from = e.collectedPoints.front();
      MoveSelectedNodes(point(q.x - from.x, q.y - from.y));
    }
    e.collectedPoints.clear();
    e.preview.clear();
    e.tool = e.SelectTool();
    e.step = 0;
    return true;
  }
  return false;
}

template <typename Graph>
bool Graph2DNodeSelector<Graph>::SelectConnected(const point& p, double tolerance) {
  auto& e = editor_;
  if (e.tool != e.SelectTool() || e.step != 0) return false;
  const std::vector<Node*> found = NodesAround(p, tolerance);
  if (found.empty()) return false;
  PointerSet<Node> chain;
  collect_connected_nodes(found.front(), chain);
  SelectNodes(chain);
  e.collectedPoints.clear();
  e.preview.clear();
  return true;
}

template <typename Graph>
template <typename Range>
bool Graph2DNodeSelector<Graph>::ApplyModifierRule(const Range& found) {
  auto& e = editor_;
  auto result = e.MakeResult(Graph2DOperationResultRoot::SelectNew);
  result->oldSelection = SelectedList();
  const bool none = found.begin() == found.end();
  switch (e.modifierState) {
    case Graph2DGUIManagerBase<double>::CtrlHeld:
      if (none) return false;
      for (Node* n : found) selected_.insert(n);
      break;
    case Graph2DGUIManagerBase<double>::AltHeld:
      if (none) return false;
      for (Node* n : found) selected_.erase(n);
      break;
    default:
      if (none && selected_.empty()) return false;
      selected_.clear();
      for (Node* n : found) selected_.insert(n);
  }
  result->newSelection = SelectedList();
  e.history.Push(result);
  RebuildPositions();
  if (selectionChanged_) selectionChanged_();
  return true;
}

template <typename Graph>
void Graph2DNodeSelector<Graph>::MoveSelectedNodes(const point& d) {
  auto& e = editor_;
  if (moveGuard_ && !moveGuard_(d)) {
    e.preview.clear();
    return;
  }
  if (moveCallback_) moveCallback_(d);
  auto result = e.MakeResult(Graph2DOperationResultRoot::ApplyNew);
  e.preview.clear();
  result->nodes.reserve(selected_.size());
  result->oldNodeStates.reserve(selected_.size());
  result->newNodeStates.reserve(selected_.size());
  for (Node* n : selected_) {
    result->nodes.push_back(n);
    result->oldNodeStates.push_back(*n);
    n->position = point(n->position.x + d.x, n->position.y + d.y);
    result->newNodeStates.push_back(*n);
  }
  update_moved_nodes(*e.graph, result->nodes);
  e.NotifyChangeListeners();
  RebuildPositions();
  e.MarkDrawingStale();
  e.history.Push(result);
}

template <typename Graph>
bool Graph2DNodeSelector<Graph>::BuildPreview(const point& c) {
  auto& e = editor_;
  auto& out = e.preview;
  if (e.tool == e.SelectTool() && e.step == 1 && !e.collectedPoints.empty()) {
    const point a = e.collectedPoints.front();
    out = {a, point(c.x, a.y), point(c.x, a.y), c, c, point(a.x, c.y), point(a.x, c.y), a};
    return true;
  }
  if (e.tool == e.MoveTool() && e.step == 1 && !e.collectedPoints.empty()) {
    const point from = e.collectedPoints.front();
    const point d(c.x - from.x, c.y - from.y);
    auto moved = [&](const Node* n) { return point(n->position.x + d.x, n->position.y + d.y); };
    out.clear();
    for (const Node* n : selected_) {
      const point m = moved(n);
      for (const auto* a : n->outArches) {
        out.push_back(m);
        out.push_back(selected_.contains(a->endNode) ? moved(a->endNode) : a->endNode->position);
      }
      for (const auto* a : n->inArches) {
        if (selected_.contains(a->startNode)) continue;  // drawn from its start
        out.push_back(m);
        out.push_back(a->startNode->position);
      }
    }
    return true;
  }
  return e.tool == e.MoveTool();
}

template <typename Graph>
void Graph2DNodeSelector<Graph>::RebuildPositions() {
  positions_.clear();
  positions_.reserve(selected_.size());
  for (const Node* n : selected_) positions_.push_back(n->position);
}

}  // namespace ci::geometry
