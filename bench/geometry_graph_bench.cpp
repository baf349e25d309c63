// Plane graph throughput: node insertion with look-up, near-point look-up,
// box queries over the arch quadtree, and moving nodes (quadtree updates plus arch recomputation).
#include "engine/geometry/base_vertex.h"
#include "engine/geometry/graph2d.h"
#include "engine/geometry/segment2d.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using P = ci::math::vec2<double>;
using Graph = ci::geometry::Graph2D<ci::heat_conduction_2d::BaseVertex<P>, ci::geometry::Segment2D<double, P>>;

// Adds n short segments, each from a random point to one 0.5 right and 0.25 up. The fixed seed
// makes graphs of equal n identical between runs.
void BuildGrid(Graph& g, int n) {
  std::mt19937 rng(42);
  std::uniform_real_distribution<double> c(-50, 50);
  for (int i = 0; i < n; ++i) {
    auto* a = g.AddNode({c(rng), c(rng)}, true, 1e-6);
    auto* b = g.AddNode({a->position.x + 0.5, a->position.y + 0.25}, true, 1e-6);
    g.AddArch(a, b);
  }
}

void BM_AddNodesWithLookUp(benchmark::State& state) {
  for (auto _ : state) {
    // The graph is built and destroyed inside the timed loop, so its teardown counts too.
    Graph g({1, 1}, false, true);
    BuildGrid(g, static_cast<int>(state.range(0)));
    benchmark::DoNotOptimize(g.nodes.size());
  }
  // BuildGrid calls AddNode twice per segment: an argument of 1000 counts as 2000 items per
  // iteration.
  state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_AddNodesWithLookUp)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ArchBoxQuery(benchmark::State& state) {
  Graph g({1, 1}, false, true);
  BuildGrid(g, static_cast<int>(state.range(0)));
  std::mt19937 rng(7);
  // Corners stop at 45 so that the 5 by 5 box ends at 50 at most, inside the square the segments
  // start in.
  std::uniform_real_distribution<double> c(-50, 45);
  std::vector<Graph::Arch*> out;
  for (auto _ : state) {
    const P mn(c(rng), c(rng));
    out.clear();
    g.GetArchesInBox(mn, P(mn.x + 5, mn.y + 5), out, true);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ArchBoxQuery)->Arg(1000)->Arg(10000)->Arg(100000);

// Near-point look-up of existing nodes (the snapping and welding path).
void BM_NearNodeLookUp(benchmark::State& state) {
  Graph g({1, 1}, false, true);
  BuildGrid(g, static_cast<int>(state.range(0)));
  std::mt19937 rng(5);
  for (auto _ : state) {
    const P p = g.nodes[rng() % g.nodes.size()]->position;
    bool existed = false;
    // The offset is about 1.4e-7 long, well within the 1e-6 tolerance, so the look-up has an
    // existing node to match.
    benchmark::DoNotOptimize(g.AddNode(P(p.x + 1e-7, p.y - 1e-7), true, 1e-6, &existed));
  }
}
BENCHMARK(BM_NearNodeLookUp)->Arg(10000)->Arg(100000);

void BM_MoveNodes(benchmark::State& state) {
  Graph g({1, 1}, false, true);
  BuildGrid(g, 10000);
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> d(-0.5, 0.5);
  std::vector<Graph::Node*> sel(1);
  for (auto _ : state) {
    sel[0] = g.nodes[rng() % g.nodes.size()];
    // Moves add up over iterations, so clamping stops nodes drifting out: 49.8 + 0.4 becomes 50.
    // The position is written directly, so UpdateNodes must follow.
    sel[0]->position = P(std::clamp(sel[0]->position.x + d(rng), -50.0, 50.0),
                         std::clamp(sel[0]->position.y + d(rng), -50.0, 50.0));
    g.UpdateNodes(sel);
  }
}
BENCHMARK(BM_MoveNodes);

}  // namespace
