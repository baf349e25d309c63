// Where the generated adiabatic areas go, on drawings of many separate
// pieces: a grid of n x n squares that touch nothing (every piece a section
// of its own, each cut end kept clear of the pieces in its span), and one
// frame holding n x n separate pieces within its box (one section). The
// plan runs at every change of the drawing while generation is on.
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "engine/geometry/algorithms/auto_adiabatic.h"

namespace {

using P = ci::math::vec2<double>;

struct Drawing {
  std::vector<P> points;
  std::vector<std::pair<std::size_t, std::size_t>> lines;
  void Square(P a, double side) {
    const std::size_t first = points.size();
    points.insert(points.end(), {a, P(a.x + side, a.y), P(a.x + side, a.y + side), P(a.x, a.y + side)});
    for (std::size_t i = 0; i < 4; ++i) lines.emplace_back(first + i, first + (i + 1) % 4);
  }
};

Drawing grid(int n, bool framed) {
  Drawing d;
  if (framed) d.Square(P(-0.1, -0.1), 0.1 * n + 0.2);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) d.Square(P(0.1 * i, 0.1 * j), 0.05);
  return d;
}

void BM_PlanSectionStrips(benchmark::State& state) {
  const Drawing d = grid(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    auto plan = ci::geometry::plan_section_strips(d.points, d.lines, ci::geometry::StripSides::kBelowAbove, 0.1);
    benchmark::DoNotOptimize(plan);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(d.lines.size()));
}
BENCHMARK(BM_PlanSectionStrips)
    ->ArgsProduct({{10, 30, 100}, {0, 1}})
    ->ArgNames({"n", "framed"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
