// Speed of the result views through the result manager, on an L-shaped
// exterior wall corner meshed to a given size with a smooth field on
// six-node elements:
// - the temperature map and the two heat-flux views of about 100k triangles;
// - one trim of the cache holding the temperature maps of many time steps
//   (time, and the bytes and records it released);
// - the isotherms of the default sequence and the two default custom lines
//   at "very_high" quality, on about 20k and 200k triangles, with one worker
//   and with one per hardware thread (the speed-up is the ratio of the two);
// - a drag of the time slider over the steps of a run on about 100k
//   triangles in the isotherm view: each step's temperature map and
//   isotherms, drafts (the coarse step used while the thumb moves) against
//   full quality (each step as the release draws it).
#include "app/results_view/simulation_result_manager.h"
#include "app/results_view/testing/result_editor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "engine/heat_conduction_2d/rendering_settings_validator.h"
#include "engine/heat_conduction_2d/step_simulator/testing/sized_mesh.h"
#include "engine/heat_conduction_2d/testing/mesh_evaluator.h"

namespace {

using namespace ci::heat_conduction_2d;
namespace t = ci::heat_conduction_2d::testing;
using ci::ParameterMap;
using P = ci::math::vec2<double>;

// Cold along the two exterior faces (x = 0 and y = 0), about 17 degC deep
// in the legs: the isotherms bend round the corner.
double Field(P p, double offset) {
  return offset + 20.0 * (1.0 - std::exp(-6.0 * p.x)) * (1.0 - std::exp(-6.0 * p.y));
}

const boost::shared_ptr<t::WallCorner>& Corner() {
  static const auto corner = boost::make_shared<t::WallCorner>();
  return corner;
}

// The corner meshed with about `target` triangles, cached per target.
const boost::shared_ptr<t::Mesh>& CornerMesh(int target) {
  static std::map<int, boost::shared_ptr<t::Mesh>> cache;
  auto& mesh = cache[target];
  if (!mesh) {
    constexpr double e = t::WallCorner::kEnd, b = t::WallCorner::kInner;
    mesh = t::mesh_of_about(Corner()->s, e * e - (e - b) * (e - b), target);
  }
  return mesh;
}

ParameterMap StepMap(const boost::shared_ptr<t::Mesh>& mesh, double offset) {
  auto result = t::FieldResult(*mesh, 2, [offset](P p) { return Field(p, offset); });
  ParameterMap m;
  m["simulation_result"] = result;
  m["simulation_analysis"] = boost::make_shared<t::Analysis>(mesh, result);
  return m;
}

// A project with one simulation of the corner (`steps` time steps, each a
// little warmer) and the rendering settings after a reset, at the quality
// asked for.
struct Views : t::ResultEditor {
  std::size_t triangles = 0;

  Views(int target, int steps, const std::string& quality) {
    const auto& mesh = CornerMesh(target);
    triangles = mesh->triangles.size();
    ParameterMap simulation = StepMap(mesh, 0.0);
    simulation["simulation_data"] = mesh;
    simulation["boundary_graph"] = boost::shared_ptr<boundary_graph_t>(Corner(), &Corner()->s.graph);
    std::vector<boost::any> dynamic;
    for (int i = 0; i < steps; ++i) dynamic.push_back(StepMap(mesh, 0.01 * (i + 1)));
    if (steps > 0) simulation["dynamic_steps"] = dynamic;
    simulation["dynamic_start_time"] = 0.0;
    simulation["dynamic_end_time"] = 3600.0 * steps;
    const auto& analysis = boost::any_cast<const boost::shared_ptr<t::Analysis>&>(simulation.at("simulation_analysis"));
    ParameterMap global, advanced;
    global["min_t"] = analysis->global_analysis.min_t;
    global["max_t"] = analysis->global_analysis.max_t + 0.01 * steps;
    global["min_flux"] = 0.0;
    global["max_flux"] = 200.0;
    advanced["static_and_dynamic_global_analysis"] = global;
    simulation["advanced_results"] = advanced;
    Add(simulation);
    Open([&](RenderingSettingsValidator& s) {
      s.BuildIsothermDescriptors(false);  // the reset: custom lines at 12.5 and 16 degC
      auto& isotherms = *boost::any_cast<ParameterMap>(&s.GetParameterMap().at("isotherms"));
      (*boost::any_cast<ParameterMap>(&isotherms.at("general")))["quality"] = quality;
    });
    manager->SetCurrent(0, -1);
  }
};

// Isotherm generation reports on standard output; the benchmark's own
// report goes there too, so the runs write elsewhere meanwhile.
struct QuietStdout {
  std::ostringstream sink;
  std::streambuf* saved = std::cout.rdbuf(sink.rdbuf());
  ~QuietStdout() { std::cout.rdbuf(saved); }
};

void BM_TemperatureAndFluxRecords(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(1));
  Views v(static_cast<int>(state.range(0)), 0, "medium");
  v.manager->UpdateTemperatureRendering();  // the fit, once
  SimulationRenderingData* set = v.manager->GetRenderingData(0, -1);
  int bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    set->Record(kind)->Clear();
    state.ResumeTiming();
    set->GetOrBuild(kind, true, false, &bytes);
  }
  state.counters["triangles"] = double(v.triangles);
  state.counters["MB"] = bytes / 1e6;
}
BENCHMARK(BM_TemperatureAndFluxRecords)
    ->ArgNames({"triangles", "kind"})
    ->Args({100000, kTemperatureKind})
    ->Args({100000, kFluxMagnitudeKind})
    ->Args({100000, kFluxArrowsKind})
    ->Unit(benchmark::kMillisecond);

void BM_TrimCachedSteps(benchmark::State& state) {
  const int steps = static_cast<int>(state.range(1));
  Views v(static_cast<int>(state.range(0)), steps, "medium");
  SimulationResultGUIManager& m = *v.manager;
  std::int64_t released = 0;
  int records = 0;
  for (auto _ : state) {
    state.PauseTiming();
    m.InvalidateRendering();
    m.SetMemoryLimits(INT64_MAX, INT64_MAX);
    for (int s = 0; s < steps; ++s) {
      m.SetCurrent(0, s);
      m.UpdateTemperatureRendering();
    }
    m.SetMemoryLimits(SimulationResultGUIManager::kHighWaterBytes, SimulationResultGUIManager::kLowWaterBytes);
    const std::int64_t before = m.MemoryTotal();
    state.ResumeTiming();
    m.TrimMemory(0, steps - 1);
    state.PauseTiming();
    released = before - m.MemoryTotal();
    records = 0;
    for (int s = 0; s < steps; ++s) records += m.StepRecord(0, s)->Prepared() ? 0 : 1;
    state.ResumeTiming();
  }
  state.counters["MB_released"] = released / 1e6;
  state.counters["records_released"] = records;
}
BENCHMARK(BM_TrimCachedSteps)
    ->ArgNames({"triangles", "steps"})
    ->Args({5000, 200})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_Isotherms(benchmark::State& state) {
  const int workers =
      state.range(1) > 0 ? static_cast<int>(state.range(1)) : static_cast<int>(std::thread::hardware_concurrency());
  Views v(static_cast<int>(state.range(0)), 0, "very_high");
  SimulationResultGUIManager& m = *v.manager;
  QuietStdout quiet;
  m.UpdateTemperatureRendering();
  SimulationRenderingData* set = m.GetRenderingData(0, -1);
  set->isotherm_options.workers = workers;
  std::size_t points = 0;
  for (auto _ : state) {
    set->Record(kIsothermsKind)->needs_update = true;
    const auto& r = m.UpdateIsothermsRendering(false);
    points = 0;
    for (const auto& line : r.points)
      for (const auto& poly : line) points += poly.size();
  }
  state.counters["triangles"] = double(v.triangles);
  state.counters["workers"] = workers;
  state.counters["lines"] = double(set->state.isotherm_lines.size());
  state.counters["points"] = double(points);
}
BENCHMARK(BM_Isotherms)
    ->ArgNames({"triangles", "workers"})
    ->Args({20000, 1})
    ->Args({20000, 0})
    ->Args({200000, 1})
    ->Args({200000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_TimeSliderDrag(benchmark::State& state) {
  constexpr int kSteps = 8;
  const bool draft = state.range(2) != 0;
  Views v(static_cast<int>(state.range(0)), kSteps, state.range(1) ? "very_high" : "medium");
  SimulationResultGUIManager& m = *v.manager;
  QuietStdout quiet;
  for (auto _ : state) {
    state.PauseTiming();
    m.InvalidateRendering();
    state.ResumeTiming();
    for (int s = 0; s < kSteps; ++s) {
      m.SetCurrent(0, s);
      m.UpdateTemperatureRendering();
      m.UpdateIsothermsRendering(draft);
    }
  }
  state.counters["triangles"] = double(v.triangles);
  state.counters["frame_ms"] =
      benchmark::Counter(kSteps / 1e3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TimeSliderDrag)
    ->ArgNames({"triangles", "very_high", "draft"})
    ->Args({100000, 0, 0})
    ->Args({100000, 0, 1})
    ->Args({100000, 1, 0})
    ->Args({100000, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
