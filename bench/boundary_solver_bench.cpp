// Boundary solver: building one per simulation (resolution, groups, curves,
// results) and the per-segment query the step simulators make.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/heat_conduction_2d/boundary_solver.h"

namespace {

using ci::ParameterMap;
namespace hc = ci::heat_conduction_2d;

// The conditions cycle through three kinds by i % 3: with n = 10, ids 0, 3, 6 and 9 get a constant
// temperature of 20 + i, ids 1, 4 and 7 a list of twelve monthly values, and ids 2, 5 and 8 the
// houses type. The id equals the position in the list, and make_coupling relies on both the
// numbering and this cycle.
std::vector<ParameterMap> make_conditions(int n) {
  std::vector<ParameterMap> list;
  for (int i = 0; i < n; ++i) {
    ParameterMap flows;
    if (i % 3 == 2) {
      flows["air_temperature_type"] = std::string("houses");
      flows["air_temperature_houses"] = std::vector<int>(12, 1);
      flows["humidity_type"] = std::string("low_populated_houses");
    } else if (i % 3 == 1) {
      flows["air_temperature_type"] = std::string("per_month");
      flows["air_temperature_per_month"] = std::vector<float>{-2, 0, 4, 9, 14, 18, 21, 20, 16, 10, 5, 0};
      flows["humidity"] = 0.8;
    } else {
      flows["air_temperature"] = 20.0 + i;
      flows["humidity"] = 0.5;
    }
    ParameterMap dew;
    dew["base"] = std::string("flows");
    dew["humidity"] = 0.6;
    ParameterMap c;
    c["id"] = i;
    c["name"] = L"Boundary " + std::to_wstring(i);
    c["type"] = std::string("environment_air");
    c["flows"] = flows;
    c["dew"] = dew;
    list.push_back(c);
  }
  return list;
}

// Each houses condition (i % 3 == 2) is paired with the monthly one just before it: n = 10 gives
// the pairs (2, 1), (5, 4) and (8, 7). An n below 3 gives an empty list of couples.
ParameterMap make_coupling(int n) {
  std::vector<ParameterMap> rows;
  for (int i = 2; i < n; i += 3) {
    ParameterMap r;
    r["internal_id"] = i;
    r["external_id"] = i - 1;
    rows.push_back(r);
  }
  ParameterMap c;
  c["couples"] = rows;
  return c;
}

void BM_BuildAndStore(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto conditions = make_conditions(n);
  const ParameterMap coupling = make_coupling(n);
  ParameterMap grouping;
  grouping["group_by"] = std::string("temperature");
  ParameterMap inner, timing;
  inner["__descriptor_name__"] = std::string("__monthly__");
  inner["month"] = std::string("-1");
  timing["timing"] = inner;
  for (auto _ : state) {
    // The solver is built inside the loop so that its construction is timed together with the
    // storing; the parameter maps are made once, outside.
    hc::BoundarySolver s(conditions, coupling, grouping, timing, {}, {}, {}, "dew", L"", true);
    s.StoreBoundariesAtSimulationTime(false);
    benchmark::DoNotOptimize(s.results);
  }
}
BENCHMARK(BM_BuildAndStore)->Arg(10)->Arg(40);

void BM_QueryPerSegment(benchmark::State& state) {
  const int n = 30;
  hc::BoundarySolver s(make_conditions(n), make_coupling(n), {}, {}, {}, {}, {}, "flows", L"", true);
  // Done once before the loop, so that only the queries are timed.
  s.StoreBoundariesAtSimulationTime(true);
  int i = 0;
  for (auto _ : state) {
    double t = s.GetTemperatureAtSimulationTime(i) + s.GetFlowRateAtSimulationTime(i) + s.GetSurfaceResistance(i);
    benchmark::DoNotOptimize(t);
    benchmark::DoNotOptimize(s.GetBoundaryType(i));
    // Wrapping at n keeps the id within 0 to 29, the ids make_conditions gave out, and successive
    // queries meet all three kinds of condition.
    i = (i + 1) % n;
  }
}
BENCHMARK(BM_QueryPerSegment);

}  // namespace
