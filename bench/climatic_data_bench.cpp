// Start-up cost of reading a country's climatic tables, and the cost of the
// saturation-pressure pair that the dew-point checks call per node.
#include <benchmark/benchmark.h>

#include <sstream>

#include "engine/heat_conduction_2d/climatic_data.h"
#include "engine/heat_conduction_2d/moisture.h"

namespace hc = ci::heat_conduction_2d;

// Both tables are written as text once, before timing. A city row has a quoted name with a comma
// in it, 24 numbers and a CRLF ending; a town row ends in a bare LF. Each city brings 20 town
// rows, hence the 21 items per city counted at the end.
static void BM_LoadClimaticCountry(benchmark::State& state) {
  std::wstring cities = L"header\n", towns = L"header\n";
  for (int i = 0; i < state.range(0); ++i) {
    cities += L"C" + std::to_wstring(i) + L",\"Name, " + std::to_wstring(i) + L"\",2,City,120.5";
    for (int m = 0; m < 24; ++m) cities += L"," + std::to_wstring(m * 7.25);
    cities += L"\r\n";
    for (int t = 0; t < 20; ++t)
      towns += L"AB,Second,Town " + std::to_wstring(t) + L",247.5,0.25,3\n";
  }
  for (auto _ : state) {
    // Country and streams are made anew in each run, because reading uses a stream up.
    hc::ClimaticCountry country(L"Bench", L"BE");
    std::wistringstream c(cities), t(towns);
    country.Load(c, t);
    benchmark::DoNotOptimize(country.towns.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * 21);
}
BENCHMARK(BM_LoadClimaticCountry)->Arg(100)->Arg(400);

static void BM_DewPoint(benchmark::State& state) {
  double t = -20.0;
  for (auto _ : state) {
    const double p = 0.65 * hc::saturation_pressure(t);
    benchmark::DoNotOptimize(hc::saturation_temperature(p));
    // Sweeps from -20 to just above 40 in steps of 0.01, about 6000 values, so that the input
    // changes from one run to the next.
    t = t > 40.0 ? -20.0 : t + 0.01;
  }
}
BENCHMARK(BM_DewPoint);
