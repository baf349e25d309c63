// Merging a drawn project into another, and a merge's check for areas
// laid over areas (MergeOverlapCheck, below): a grid of n x n filled cells
// whose sides are drawn in short pieces (n = 32: some 10k lines, 1k areas,
// every cell carrying a segment material on its top side), the slab
// conditions assigned on the grid's faces. Timed: the merge validator's construction
// (reported apart: the load of the file, then the transformation with the
// insertion of its lines) and the merge task; its phases are reported as
// counters (seconds per run), beside the merged area and line counts.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>

#include <boost/make_shared.hpp>

#include "app/editors/testing/areas_editor.h"
#include "app/editors/testing/lines_editor.h"
#include "app/project/merger.h"
#include "app/project/overlap_refusal.h"
#include "app/project/project_file.h"
#include "app/project/testing/frame_project.h"
#include "app/testing/temp_folder.h"
#include "bench/drawn_grid.h"

namespace {

using namespace Ombrelquasite;
using namespace Ombrelquasite::testing;
using namespace ci::heat_conduction_2d;
using ci::heat_conduction_2d::testing::drawn_graph_of;
using ci::heat_conduction_2d::testing::drawn_material;

template <class G>
std::shared_ptr<G> shared(const boost::shared_ptr<G>& g) {
  return std::shared_ptr<G>(g.get(), [keep = g](G*) {});
}

bool load_file(const std::wstring& path, const boost::shared_ptr<ProjectData>& project) {
  int type = 0;
  GetProjectFileType(path, type);
  project->Load(path, type, 0);
  return true;
}

void ProjectMerge(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TempFolder dir;
  const auto file = (dir.path() / "grid.kdn").wstring();
  {
    FrameProject source;
    draw_grid(source.drawing, n);
    if (!source.project->Save(file, 0)) state.SkipWithError("save failed");
  }
  std::map<std::string, double> phases;
  double construction = 0.0, loading = 0.0, merge = 0.0;
  // The load timed inside the validator's construction; the rest of it is
  // the transformation and the insertion of the lines.
  auto timed_load = [&loading](const std::wstring& path, const boost::shared_ptr<ProjectData>& project) {
    const auto start = std::chrono::steady_clock::now();
    const bool loaded = load_file(path, project);
    loading += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return loaded;
  };
  for (auto _ : state) {
    state.PauseTiming();
    FrameProject target;
    ci::geometry::testing::ManualClock clock;
    const auto& g = *target.drawing.graph;
    auto lines = ci::geometry::testing::make_lines_editor(
        shared(drawn_graph_of<lines_graph_t>(g.GetConstructionLinesValidator(0))), clock);
    auto areas = ci::geometry::testing::make_cyclic_editor<ci::geometry::AreasGUIManager>(
        shared(drawn_graph_of<lines_graph_t>(g.GetConstructionChainNode(0))),
        shared(drawn_graph_of<areas_graph_t>(g.GetBranchHead(0, 0))), clock);
    state.ResumeTiming();
    auto t0 = std::chrono::steady_clock::now();
    auto v = boost::make_shared<MergeValidator>(file, ci::ParameterMap(), 0, 0, 0, 0, false, std::vector<P>{}, timed_load,
                                                Merger::warning_t(), target.project, nullptr, lines, areas);
    auto t1 = std::chrono::steady_clock::now();
    if (!v->IsReady() || !v->Validate()) state.SkipWithError("merge failed");
    auto t2 = std::chrono::steady_clock::now();
    construction += std::chrono::duration<double>(t1 - t0).count();
    merge += std::chrono::duration<double>(t2 - t1).count();
    if (v->GetMerger())
      for (const auto& [name, seconds] : v->GetMerger()->GetPhaseTimes()) phases[name] += seconds;
    // Counts apart from the phases, which are named "areas" and "lines" too.
    state.counters["area count"] = static_cast<double>(drawn_graph_of<areas_graph_t>(g.GetBranchHead(0, 0))->cycles.size());
    state.counters["line count"] = static_cast<double>(lines->graph->arches.size());
    state.PauseTiming();
    v.reset();
    state.ResumeTiming();
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["load s"] = loading / runs;
  state.counters["insert s"] = (construction - loading) / runs;
  state.counters["merge s"] = merge / runs;
  for (const auto& [name, seconds] : phases) state.counters[name] = seconds / runs;
}

BENCHMARK(ProjectMerge)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond)->Iterations(2);

// The check that refuses a merge laying the other drawing's areas over the
// open drawing's: the grid (n = 100: some 100k lines, 10k areas) merged with
// a copy of itself against its right side (every area paired with the
// areas its box meets, none overlapping: the whole check runs), a cell's
// width over it (a column of areas over another) or on itself (every area
// over its twin); against it at n = 25 and 50 too, for the growth.
// Counters: the overlap's area found (m2), the seconds of gathering both
// drawings' areas apart from the check itself.
void MergeOverlapCheck(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const double by[] = {n * kGridCell, (n - 1) * kGridCell, 0.0};
  const double dx = by[state.range(1)];
  FrameProject target, source;
  draw_grid(target.drawing, n);
  draw_grid(source.drawing, n);
  double gathering = 0.0, area = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const auto one = filled_areas(*target.project, 0, 0);
    const auto other = filled_areas(*source.project, 0, 0, P(dx, 0));
    gathering += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto found = ci::geometry::material_overlap(one, other);
    area = found ? found->area : 0.0;
    benchmark::DoNotOptimize(area);
  }
  state.counters["overlap m2"] = area;
  state.counters["gathering s"] = gathering / static_cast<double>(state.iterations());
  state.counters["line count"] =
      static_cast<double>(drawn_graph_of<lines_graph_t>(target.drawing.graph->GetConstructionLinesValidator(0))->arches.size());
}

BENCHMARK(MergeOverlapCheck)
    ->ArgNames({"n", "placement"})
    ->Args({25, 0})
    ->Args({50, 0})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({100, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
