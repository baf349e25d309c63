// What every editor of a graph's nodes shares (the construction-line editor,
// later the area and element editors): the edited graph (shared with the
// project), the active tool and the progress of its gesture, the points the
// gesture collected and its preview, the undo history, the press time, the
// change listeners and the node selection. The editor owns its history and
// selection; it must be held by a shared pointer, through which its results
// reach it.
#pragma once

#include "app/editors/editor_base.h"
#include "app/editors/graph_operation_result.h"
#include "app/editors/node_selector.h"
#include "app/editors/operation_history.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ci::geometry {

template <typename Graph>
class Graph2DNodeEditor : public Graph2DGUIManagerBase<double>,
                          public std::enable_shared_from_this<Graph2DNodeEditor<Graph>> {
 public:
  using Node = typename Graph::Node;
  using Arch = typename Graph::Arch;
  using Result = Graph2DOperationResult<Graph, Graph2DNodeEditor>;
  using ResultPtr = std::shared_ptr<Result>;
  using OperationType = Graph2DOperationResultRoot::OperationType;

  // selectTool and moveTool: the tool numbers of the select and move
  // gestures in this editor's tool table.
  Graph2DNodeEditor(std::shared_ptr<ci::UnitsManager> units_, std::shared_ptr<Graph> graph_, int historyLimit,
                    std::int32_t selectTool, std::int32_t moveTool)
      : Graph2DGUIManagerBase<double>(std::move(units_)),
        graph(std::move(graph_)),
        history(historyLimit),
        selector(*this),
        selectTool_(selectTool),
        moveTool_(moveTool) {}

  void Undo() override {
    history.Undo(false);
    InvalidateRendering();
  }
  void Redo() override {
    history.Redo();
    InvalidateRendering();
  }

  std::int32_t SelectTool() const { return selectTool_; }
  std::int32_t MoveTool() const { return moveTool_; }

  void AddChangeListener(std::function<void()> listener) { changeListeners.push_back(std::move(listener)); }
  void NotifyChangeListeners() {
    if (this->DeferChange()) return;
    for (const auto& listener : changeListeners)
      if (listener) listener();
  }
  // The listeners hear, back on the GUI thread, of what worker edits changed.
  void DeliverDeferredChange() override { NotifyChangeListeners(); }
  // The selector's callbacks: before a move (with the displacement) and after
  // an interactive selection change.
  void SetSelectionCallbacks(typename Graph2DNodeSelector<Graph>::MoveCallback onMove,
                             typename Graph2DNodeSelector<Graph>::SelectionCallback onChange) {
    selector.SetCallbacks(std::move(onMove), std::move(onChange));
  }
  void SetOperationCallback(const Graph2DOperationResultRoot::Callback& callback, OperationType kind) {
    history.SetOperationCallback(callback, kind);
  }
  void ClearOperationCallbacks() { history.ClearOperationCallbacks(); }

  // A new, empty result of this editor's graph.
  ResultPtr MakeResult(OperationType kind) { return std::make_shared<Result>(kind, graph, this->weak_from_this()); }

  // The start of a drawing step: a compound whose first entry records the
  // selection, which is then emptied. The graph changes follow, recorded into
  // results the caller appends; CommitCompound ends the step.
  ResultPtr BeginCompound() {
    auto compound = MakeResult(Graph2DOperationResultRoot::Compound);
    auto select = MakeResult(Graph2DOperationResultRoot::SelectNew);
    select->oldSelection = selector.SelectedList();
    compound->subResults.push_back(select);
    selector.Clear();
    return compound;
  }
  void CommitCompound(const ResultPtr& compound) {
    NotifyChangeListeners();
    history.Push(compound);
    this->MarkDrawingStale();
  }

  // Removes the selected nodes with their arches and with every neighbour
  // whose arches all led to removed nodes, as one recorded edit; the
  // selection ends empty. False with an empty selection.
  bool RemoveSelectedNodes() {
    if (selector.Empty()) return false;
    auto result = MakeResult(Graph2DOperationResultRoot::Remove);
    result->oldSelection = selector.SelectedList();
    graph->RemoveNodes(result->oldSelection, true, &result->nodes);
    history.Push(result);
    NotifyChangeListeners();
    this->MarkDrawingStale();
    selector.Clear();
    return true;
  }

  // Fields, in their documented order (tool table and steps are the
  // concrete editor's).
  std::shared_ptr<Graph> graph;
  std::int32_t tool = 0;
  std::int32_t step = 0;
  std::vector<point> collectedPoints;
  std::vector<point> preview;  // read in pairs as segments
  Graph2DOperationHistory history;
  EditorTime pressTime;
  std::vector<std::function<void()>> changeListeners;
  Graph2DNodeSelector<Graph> selector;

 private:
  std::int32_t selectTool_;
  std::int32_t moveTool_;
};

}  // namespace ci::geometry
