// Drawing-editor costs that grow with the drawing: snapping on one mouse move
// (one node and one arch box query, at most two arches examined), a window
// selection, moving a large selection with its undo and redo (snapshots and
// quadtree updates), rebuilding the line vertices (once per edit before the
// next paint), a circle drawn and taken back, and cutting an arch.
#include "app/editors/construction_editor.h"
#include "app/editors/snapping.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

using Graph = ci::heat_conduction_2d::lines_graph_t;
using Editor = ci::geometry::LinesGUIManager;
using P = ci::math::vec2<double>;

// An editor over a square drawing of n short arches at random, 100 m across.
std::shared_ptr<Editor> make_editor(long n) {
  auto g = std::make_shared<Graph>(P(128, 128), true, true);
  std::mt19937 rng(42);
  std::uniform_real_distribution<double> c(-50, 50), d(-0.4, 0.4);
  for (long i = 0; i < n; ++i) {
    auto* a = g->AddNode(P(c(rng), c(rng)));
    g->AddArch(a, g->AddNode(P(a->position.x + d(rng), a->position.y + d(rng))));
  }
  auto e = std::make_shared<Editor>(nullptr, g, 40, 120);
  e->SetTool(Editor::SelectTool);
  return e;
}

void BM_SnapPointOnMouseMove(benchmark::State& state) {
  const auto e = make_editor(state.range(0));
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> c(-50, 50);
  const ci::geometry::SnapSwitches all{true, true, true, true, true};
  for (auto _ : state) {
    const P cursor(c(rng), c(rng));
    P snapped, feature;
    bool perpendicular = false;
    benchmark::DoNotOptimize(e->Snap(cursor, cursor, snapped, feature, 0.05, 0.2, all, perpendicular));
  }
}
BENCHMARK(BM_SnapPointOnMouseMove)->Arg(1000)->Arg(100000);

// A window over a tenth of the drawing, replacing the selection (recorded).
void BM_WindowSelection(benchmark::State& state) {
  auto e = make_editor(state.range(0));
  for (auto _ : state) {
    e->selector.OnPress(P(-60, -60), 0.01);
    e->selector.OnRelease(P(-60 + 31.6, -60 + 31.6 + 10), 0.01);
    benchmark::DoNotOptimize(e->selector.Selected().size());
  }
  state.counters["selected"] = static_cast<double>(e->selector.Selected().size());
}
BENCHMARK(BM_WindowSelection)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Move every node of the drawing, then undo and redo the move.
void BM_MoveAllUndoRedo(benchmark::State& state) {
  auto e = make_editor(state.range(0));
  e->InvertSelection();
  for (auto _ : state) {
    e->MoveSelectionBy(P(0.001, 0.002));
    e->Undo();
    e->Redo();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(e->graph->nodes.size()));
}
BENCHMARK(BM_MoveAllUndoRedo)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LineVerticesRebuild(benchmark::State& state) {
  auto e = make_editor(state.range(0));
  for (auto _ : state) {
    e->InvalidateRendering();
    e->renderingData.Update();
    benchmark::DoNotOptimize(e->renderingData.lineVertices.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LineVerticesRebuild)->Arg(1000)->Arg(100000);

void BM_CircleDrawUndoRedo(benchmark::State& state) {
  auto e = make_editor(state.range(0));
  for (auto _ : state) {
    e->AddCircle(P(0, 0), 1);
    e->Undo();
    e->Redo();
    e->Undo();  // the drawing stays the same size from one round to the next
  }
}
BENCHMARK(BM_CircleDrawUndoRedo)->Arg(1000)->Arg(100000);

void BM_CutArchAndUndo(benchmark::State& state) {
  auto e = make_editor(state.range(0));
  const auto* a = e->graph->arches[e->graph->arches.size() / 2];
  const P mid((a->v1.x + a->v2.x) / 2, (a->v1.y + a->v2.y) / 2);
  for (auto _ : state) {
    benchmark::DoNotOptimize(e->SplitArchAt(mid, 1e-5));
    e->Undo();
  }
}
BENCHMARK(BM_CutArchAndUndo)->Arg(1000)->Arg(100000);

}  // namespace
