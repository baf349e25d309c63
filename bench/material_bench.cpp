// Conductivity queries of the assembly loop (constant and curve materials)
// and the texture shrink that gives a textured material its colour.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/image/bmp_image.h"
#include "engine/geometry/model/material.h"

namespace {

using ci::heat_conduction_2d::Material;

void BM_ConductivityConstant(benchmark::State& state) {
  Material m;
  double t = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(m.GetConductivity(t));
    t += 0.01;
  }
}
BENCHMARK(BM_ConductivityConstant);

// Every query of a curve material rebuilds both curves from their builders.
void BM_ConductivityCurves(benchmark::State& state) {
  Material m;
  m.constant_conductivity = false;
  m.isotropic = false;
  Material::CurveBuilder b;
  for (int i = 0; i < state.range(0); ++i) b.AddPoint(i * 5.0, 0.1 + 0.01 * i);
  m.SetConductivityCurveX(b);
  m.SetConductivityCurveY(b);
  double t = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(m.GetConductivity(t));
    t += 0.01;
  }
}
BENCHMARK(BM_ConductivityCurves)->Arg(2)->Arg(16);

void BM_TextureMeanColour(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  ci::image::bmp_image img;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(n) * n * 3, 77);
  img.set(ci::image::kPixelFormatRGB, 1, n, n, px.data());
  for (auto _ : state) benchmark::DoNotOptimize(ci::image::bmp_image(img, 1, 1).bits);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(px.size()));
}
BENCHMARK(BM_TextureMeanColour)->Arg(256)->Arg(1024);

}  // namespace
