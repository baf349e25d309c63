// Drawing-editor costs that grow with the drawing: snapping on one mouse move
// (one node and one arch box query, at most two arches examined), a window
// selection over a large drawing, and moving a large selection with its undo
// and redo (snapshots and quadtree updates).
#include "app/editors/node_editor.h"
#include "app/editors/snapping.h"
#include "engine/geometry/graph_types.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

using Graph = ci::heat_conduction_2d::lines_graph_t;
using P = ci::math::vec2<double>;

// A square drawing of about n short arches at random, 100 m across.
std::shared_ptr<Graph> make_drawing(long n) {
  auto g = std::make_shared<Graph>(P(128, 128), true, true);
  std::mt19937 rng(42);
  std::uniform_real_distribution<double> c(-50, 50), d(-0.4, 0.4);
  for (long i = 0; i < n; ++i) {
    auto* a = g->AddNode(P(c(rng), c(rng)));
    auto* b = g->AddNode(P(a->position.x + d(rng), a->position.y + d(rng)));
    g->AddArch(a, b);
  }
  return g;
}

class Editor : public ci::geometry::Graph2DNodeEditor<Graph> {
 public:
  explicit Editor(std::shared_ptr<Graph> g) : Graph2DNodeEditor(nullptr, std::move(g), 40, 1, 2) { tool = 1; }
  void CancelOperation() override {}
  const std::vector<point>* GetPreviewGeometry() override { return &preview; }
  bool Snap(const point&, const point&, point&, point&, double, double, const ci::geometry::SnapSwitches&,
            bool&) override {
    return false;
  }
};

void BM_SnapPointOnMouseMove(benchmark::State& state) {
  const auto g = make_drawing(state.range(0));
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> c(-50, 50);
  const ci::geometry::SnapSwitches all{true, true, true, true, true};
  for (auto _ : state) {
    const P cursor(c(rng), c(rng));
    P snapped, feature;
    bool perpendicular = false;
    benchmark::DoNotOptimize(ci::geometry::snap_point(*g, cursor, cursor, cursor, P(0, 0), 0, snapped, 0.05,
                                                      0.2, all, false, &perpendicular, &feature));
  }
}
BENCHMARK(BM_SnapPointOnMouseMove)->Arg(1000)->Arg(100000);

// A window over a tenth of the drawing, replacing the selection (recorded).
void BM_WindowSelection(benchmark::State& state) {
  auto editor = std::make_shared<Editor>(make_drawing(state.range(0)));
  for (auto _ : state) {
    editor->selector.OnPress(P(-60, -60), 0.01);
    editor->selector.OnRelease(P(-60 + 31.6, -60 + 31.6 + 10), 0.01);
    benchmark::DoNotOptimize(editor->selector.Selected().size());
  }
  state.counters["selected"] = static_cast<double>(editor->selector.Selected().size());
}
BENCHMARK(BM_WindowSelection)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Move every node of the drawing, then undo and redo the move.
void BM_MoveAllUndoRedo(benchmark::State& state) {
  auto editor = std::make_shared<Editor>(make_drawing(state.range(0)));
  editor->selector.Invert(*editor->graph);
  for (auto _ : state) {
    editor->selector.MoveSelectedNodes(P(0.001, 0.002));
    editor->Undo();
    editor->Redo();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(editor->graph->nodes.size()));
}
BENCHMARK(BM_MoveAllUndoRedo)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
