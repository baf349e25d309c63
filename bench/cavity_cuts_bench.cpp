// Cavity cut search on the outer path of a block whose top face carries a
// comb of narrow grooves: the pair loop is quadratic in the arch count.
#include <benchmark/benchmark.h>

#include <list>
#include <sstream>
#include <vector>

#include "engine/geometry/algorithms/algorithm_log.h"
#include "engine/geometry/boundary/boundary_paths.h"
#include "engine/geometry/boundary/cavity_cuts.h"
#include "engine/geometry/graph_types.h"

namespace {

using Graph = ci::heat_conduction_2d::boundary_graph_t;
using V2 = ci::math::vec2<double>;

// The outline runs counter-clockwise: along the bottom, up the right side, then over the top from
// right to left, four points per groove, and down the left side. That makes 4 * grooves + 4
// points, 104 for 25 grooves. The returned arches belong to g, so g must outlive them.
std::vector<Graph::Arch*> comb_path(Graph& g, int grooves) {
  std::vector<V2> pts{V2(0, 0), V2(0.025 * grooves + 0.02, 0), V2(0.025 * grooves + 0.02, 0.05)};
  double x = 0.025 * grooves + 0.01;
  for (int i = 0; i < grooves; ++i) {
    // Widths run from 0.0015 to 0.006 and depths from 0.01 to 0.022, so a groove is narrower than
    // the pitch of 0.025 and ends above the bottom face 0.05 below; the outline therefore never
    // crosses itself.
    const double w = 0.0015 + 0.0005 * (i % 10), d = 0.01 + 0.002 * (i % 7);
    pts.insert(pts.end(), {V2(x, 0.05), V2(x, 0.05 - d), V2(x - w, 0.05 - d), V2(x - w, 0.05)});
    x -= 0.025;
  }
  pts.push_back(V2(0, 0.05));
  auto* c = g.AddCycle(pts);
  g.SetCycleData(c, ci::heat_conduction_2d::Material());
  std::list<ci::geometry::BoundaryPath<Graph>> paths;
  ci::geometry::find_boundary_paths(g, paths);
  return {paths.front().arches.begin(), paths.front().arches.end()};
}

void BM_CavityCutSearch(benchmark::State& state) {
  std::ostringstream sink;
  ci::geometry::set_algorithm_log(&sink);
  Graph g;
  const auto arches = comb_path(g, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::list<ci::geometry::CavityCut> tree;
    ci::geometry::find_cavity_cuts(g, arches, false, tree, 0.3, 1, 0.0001, nullptr,
                                   static_cast<unsigned>(state.range(1)));
    benchmark::DoNotOptimize(tree);
    // Empties the log text after each search, so that it does not grow with the number of runs.
    sink.str("");
  }
  // The log pointer refers to the local sink and has to be cleared before sink goes out of scope.
  ci::geometry::set_algorithm_log(nullptr);
  state.counters["arches"] = static_cast<double>(arches.size());
}
BENCHMARK(BM_CavityCutSearch)->Args({25, 1})->Args({100, 1})->Args({100, 0})->Args({400, 1})->Args({400, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
