// Area-editor costs: the fill batch of one cycle (triangulation, faces and
// walls) by its arch count, the full rebuild of a drawing of n areas (what
// the first paint after an undo costs), and one fill click in a drawing of n
// cells with its undo and redo (region search, replaced areas, batch); a
// boundary run assigned over an outline of n segments with its undo, and the
// boundary topology built from scratch.
#include "app/editors/boundary_editor.h"
#include "app/editors/cyclic_editor.h"

#include <boost/make_shared.hpp>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

using Lines = ci::heat_conduction_2d::lines_graph_t;
using Areas = ci::heat_conduction_2d::areas_graph_t;
using Editor = ci::geometry::AreasGUIManager;
using P = ci::math::vec2<double>;

// A k x k grid of unit cells, lines split at every crossing.
std::shared_ptr<Lines> grid_lines(int k) {
  auto g = std::make_shared<Lines>(P(4.0 * k, 4.0 * k), true, true);
  for (int i = 0; i <= k; ++i)
    for (int j = 0; j < k; ++j) {
      g->AddArch(g->AddNode(P(j, i), true, 1e-9), g->AddNode(P(j + 1, i), true, 1e-9));
      g->AddArch(g->AddNode(P(i, j), true, 1e-9), g->AddNode(P(i, j + 1), true, 1e-9));
    }
  return g;
}

void BM_CycleBatchOfOneArea(benchmark::State& state) {
  auto g = std::make_shared<Areas>(P(16, 16), true);
  std::vector<P> pts;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    const double t = 2 * std::numbers::pi * i / n;
    pts.push_back(P(3 * std::cos(t), 3 * std::sin(t)));
  }
  auto* c = g->AddCycle(pts);
  ci::heat_conduction_2d::Material m;
  m.thickness = 0.1;
  g->SetCycleData(c, m);
  ci::geometry::CyclicRenderingDataManager<Areas> r(g);
  for (auto _ : state) {
    r.BuildCycleBatch(c);
    benchmark::DoNotOptimize(r.batches.data());
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_CycleBatchOfOneArea)->RangeMultiplier(10)->Range(12, 12000)->Unit(benchmark::kMicrosecond);

void BM_FullRebuildOfCells(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  auto lines = grid_lines(k);
  auto areas = std::make_shared<Areas>(P(4.0 * k, 4.0 * k), true);
  auto e = std::make_shared<Editor>(nullptr, lines, areas, 40);
  ci::heat_conduction_2d::Material m;
  m.thickness = 0.05;
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) e->FillRegionAt(P(i + 0.5, j + 0.5), m);
  for (auto _ : state) {
    e->rendering.MarkDirty();
    benchmark::DoNotOptimize(e->rendering.GetCycleBatches().size());
  }
  state.counters["areas"] = static_cast<double>(areas->cycles.size());
}
BENCHMARK(BM_FullRebuildOfCells)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_FillClickUndoRedo(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  auto lines = grid_lines(k);
  auto areas = std::make_shared<Areas>(P(4.0 * k, 4.0 * k), true);
  auto e = std::make_shared<Editor>(nullptr, lines, areas, 40);
  e->SetTool(Editor::FillTool);
  e->OnLeftDown(ci::math::vec3<double>(k / 2 + 0.5, k / 2 + 0.5, 0), 0.01);
  for (auto _ : state) {
    e->OnLeftDown(ci::math::vec3<double>(k / 2 + 0.5, k / 2 + 0.5, 0), 0.01);  // replaces the cell's area
    e->history.Undo();
    e->history.Redo();
  }
}
BENCHMARK(BM_FillClickUndoRedo)->Arg(10)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

// One region whose outline is a polygon of n segments, with two boundaries.
std::shared_ptr<ci::geometry::Graph2DBoundaryGUIManager> boundary_editor(int n) {
  auto g = std::make_shared<ci::heat_conduction_2d::boundary_graph_t>(P(16, 16), true);
  std::vector<P> pts;
  for (int i = 0; i < n; ++i) {
    const double t = 2 * std::numbers::pi * i / n;
    pts.push_back(P(3 * std::cos(t), 3 * std::sin(t)));
  }
  g->AddCycle(pts);
  auto e = std::make_shared<ci::geometry::Graph2DBoundaryGUIManager>(
      nullptr, nullptr, g, boost::make_shared<ci::DictionaryAlgorithmValidator>("bc"), ci::ParameterMap(),
      std::vector<ci::ParameterMap>(), std::vector<ci::ParameterMap>(), std::vector<ci::ParameterMap>(), 40);
  e->AddBoundary(L"a");
  e->AddBoundary(L"b");
  return e;
}

void BM_BoundaryRunAssignUndo(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto e = boundary_editor(n);
  const P on = (e->graph->arches[0]->v1 + e->graph->arches[0]->v2) * 0.5;
  for (auto _ : state) {
    e->AssignBoundaryRunAt(on, 1e-6, 1, true);
    e->Undo();
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_BoundaryRunAssignUndo)->RangeMultiplier(10)->Range(100, 10000)->Unit(benchmark::kMicrosecond);

void BM_BoundaryTopologyBuild(benchmark::State& state) {
  auto e = boundary_editor(static_cast<int>(state.range(0)));
  for (std::size_t i = 0; i < e->graph->arches.size(); ++i) e->graph->arches[i]->boundaryID = int(i % 7 == 0);
  for (auto _ : state) {
    e->topology->Build();
    benchmark::DoNotOptimize(e->topology->usage.data());
  }
}
BENCHMARK(BM_BoundaryTopologyBuild)->RangeMultiplier(10)->Range(100, 100000)->Unit(benchmark::kMicrosecond);

}  // namespace
