// The layer list of one section line in drawings of growing size: a grid of
// square regions (4 arches each, about 1k and 100k arches). A short cut across
// four cells should cost the same in both, since only the arches in its box
// are looked at; a cut across the whole drawing grows with what it crosses.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/geometry/graph_types.h"
#include "engine/heat_conduction_2d/section_element.h"
#include "engine/heat_conduction_2d/section_layers.h"

namespace {

using namespace ci::heat_conduction_2d;
using P = ci::math::vec2<double>;

void FillGrid(boundary_graph_t& g, int n) {
  Material m;
  m.conductivity = P(0.5, 0.5);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      auto* c = g.AddCycle(std::vector<P>{P(i, j), P(i + 1, j), P(i + 1, j + 1), P(i, j + 1)});
      g.SetCycleData(c, m);
    }
}

// A vertical cut at x = n/2 + 0.5 from y0 down to y1 (the element's line
// runs across it, so its band is the cut).
SectionElement Cut(double x, double y0, double y1) {
  SectionElement e;
  e.v1 = P(x + 0.5, (y0 + y1) / 2);
  e.v2 = P(x - 0.5, (y0 + y1) / 2);
  e.width = y0 - y1;
  return e;
}

void Run(benchmark::State& state, const SectionElement& element, boundary_graph_t& g) {
  SectionLayers layers;
  for (auto _ : state) {
    compute_section_layers(element, nullptr, g, layers);
    benchmark::DoNotOptimize(layers.r);
  }
  state.counters["arches"] = static_cast<double>(g.arches.size());
  state.counters["layers"] = static_cast<double>(layers.Size());
}

void BM_ShortCut(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  boundary_graph_t g(P(n, n), false);
  FillGrid(g, n);
  const double mid = n / 2;
  Run(state, Cut(mid + 0.5, mid + 2.5, mid - 1.5), g);
}
BENCHMARK(BM_ShortCut)->Arg(16)->Arg(158)->Unit(benchmark::kMicrosecond);

void BM_CutAcrossTheDrawing(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  boundary_graph_t g(P(n, n), false);
  FillGrid(g, n);
  Run(state, Cut(n / 2 + 0.5, n + 0.5, -0.5), g);
}
BENCHMARK(BM_CutAcrossTheDrawing)->Arg(16)->Arg(158)->Unit(benchmark::kMicrosecond);

}  // namespace
