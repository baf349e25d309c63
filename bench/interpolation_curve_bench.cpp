// Curve evaluation as time stepping and plotting use it: many small forward
// steps, which the segment cache should answer without searching.
#include "engine/core/numeric/interpolation_curve.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

ci::numeric::InterpolationCurve<double> MakeCurve(int keys, bool weighted) {
  ci::numeric::InterpolationCurveBuilder<double> b;
  b.weighted = weighted;
  for (int i = 0; i < keys; ++i) b.AddPoint(i, std::sin(0.3 * i) * 10);
  ci::numeric::InterpolationCurve<double> c;
  b.Build(c);
  return c;
}

void BM_ForwardSweep(benchmark::State& state) {
  const int keys = static_cast<int>(state.range(0));
  auto curve = MakeCurve(keys, state.range(1) != 0);
  const int steps = 100000;
  const double dx = double(keys - 1) / steps;
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < steps; ++i) sum += curve.Evaluate(i * dx);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * steps);
}
BENCHMARK(BM_ForwardSweep)->Args({24, 0})->Args({8760, 0})->Args({24, 1})->Args({8760, 1});

}  // namespace
