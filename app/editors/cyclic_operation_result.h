// The recorded edits of a cyclic graph (areas, element regions): whole
// cycles put in or taken out, a cycle's data record before and after a
// change, and an arch's segment payload before and after a change. Removed
// cycles stay alive in the graph's pool, so a result names them by plain
// pointer and puts the very same objects back. The before and after vectors
// keep their meaning for the life of the result; inverting only swaps the
// kind.
#pragma once

#include "app/editors/graph_operation_result.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace ci::geometry {

// `Editor` is the cyclic editor (or one derived from it): the result reaches
// its drawing data, picked area, current data, live-edit tool and display
// callback while it is applied.
template <typename Graph, typename Editor>
class Graph2DCyclicOperationResult : public Graph2DOperationResultBase<Graph> {
 public:
  using Cycle = typename Graph::Cycle;
  using Arch = typename Graph::Arch;
  using Data = typename Graph::data_type;
  using Segment = typename Graph::segment_type;
  using OperationType = Graph2DOperationResultRoot::OperationType;

  Graph2DCyclicOperationResult(OperationType kind_, std::shared_ptr<Graph> graph_, std::weak_ptr<Editor> editor)
      : Graph2DOperationResultBase<Graph>(kind_, std::move(graph_), std::move(editor)) {}

  std::vector<Cycle*> cycles;      // added or removed (kinds 0/1), or whose data changes (2/3)
  std::vector<Data> dataBefore;    // data of cycles[i] before the change
  std::vector<Data> dataAfter;     // and after it
  std::vector<Arch*> arches;       // whose segment payload changes (2/3)
  std::vector<Segment> segmentsBefore;
  std::vector<Segment> segmentsAfter;

 protected:
  Editor* LockedEditor(std::shared_ptr<Graph2DGUIManagerBase<double>>& keep) const {
    keep = this->manager.lock();
    return static_cast<Editor*>(keep.get());
  }

  void ApplyChange() override {
    std::shared_ptr<Graph2DGUIManagerBase<double>> keep;
    Editor* e = LockedEditor(keep);
    if (e) e->NotifyChanged();
    Graph& g = *this->graph;
    switch (this->kind) {
      case Graph2DOperationResultRoot::Insert:
        for (Cycle* c : cycles) g.InsertCycle(c);
        if (e) {
          for (Cycle* c : cycles) e->RebuildCycleDrawing(c);
          e->AfterCyclesChanged(cycles);
        }
        break;
      case Graph2DOperationResultRoot::Remove:
        g.RemoveCycles(cycles);
        if (e) {
          for (Cycle* c : cycles) e->DropCycleDrawing(c);
          e->AfterCyclesChanged(cycles);
        }
        break;
      case Graph2DOperationResultRoot::ApplyNew:
      case Graph2DOperationResultRoot::ApplyOld: {
        // The before values go back in reverse order, so a list naming one
        // cycle or arch twice ends with its first before value.
        const bool after = this->kind == Graph2DOperationResultRoot::ApplyNew;
        auto order = [after](std::size_t n, std::size_t k) { return after ? k : n - 1 - k; };
        if (!arches.empty()) {
          const auto& values = after ? segmentsAfter : segmentsBefore;
          const std::size_t n = std::min(arches.size(), values.size());
          for (std::size_t k = 0; k < n; ++k) {
            const std::size_t i = order(n, k);
            static_cast<Segment&>(*arches[i]) = values[i];
            if (e) e->rendering.RefreshItem(arches[i]);
          }
          break;
        }
        const auto& values = after ? dataAfter : dataBefore;
        const std::size_t n = std::min(cycles.size(), values.size());
        for (std::size_t k = 0; k < n; ++k) {
          const std::size_t i = order(n, k);
          g.SetCycleData(cycles[i], values[i]);
          if (!e) continue;
          e->RebuildCycleDrawing(cycles[i]);
          // The live editor shows what the step applied: the before value
          // on undo, the after value on redo.
          if (cycles[i] == e->pickedArea && e->LiveEditTool() == Editor::PickTool) {
            if (!(e->currentData == values[i])) e->currentData = values[i];
            if (e->displayCallback) e->displayCallback(static_cast<const Data*>(cycles[i]));
          }
        }
        break;
      }
      default:
        Graph2DOperationResultRoot::ApplyChange();
    }
  }
};

}  // namespace ci::geometry
