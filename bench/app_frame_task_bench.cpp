// The frame procedure on a frame-like section with air cavities, a steel
// stiffener and a glazing edge outlined as the insulation panel: each of
// its two simulations on its own, the box generation from the drawing, and
// the whole simulation stage (both simulations, boxes, Uf, Ug, psi).
#include <benchmark/benchmark.h>

#include "app/project/testing/frame_project.h"

namespace {

using namespace Ombrelquasite;
using namespace Ombrelquasite::testing;

// Interior on the left, exterior on the right: heat flows along +x.
void DrawFrame(FrameProject& f) {
  ci::heat_conduction_2d::testing::draw_frame_section(f.drawing);
  f.drawing.Globals()->SetParameter("flow_direction_hint", 3);
  f.drawing.Outline(P(0.02, 0.08), P(0.06, 0.12));
  f.project->SetLockFlag(true);
}

void FrameSimulation(benchmark::State& state) {
  FrameProject f;
  DrawFrame(f);
  const std::vector<int> modes = state.range(0) == 2 ? std::vector<int>{1} : std::vector<int>{};
  const auto boundaries = f.drawing.Boundaries();
  ci::ParameterMap results;
  std::vector<ci::ParameterMap> descriptors;
  for (auto _ : state)
    if (!f.drawing.Simulator().Simulate(0, 0, 0, modes, boundaries, {}, results, descriptors, {}))
      state.SkipWithError(f.drawing.Simulator().GetMessage().c_str());
  state.counters["triangles"] = ci::parameter_value<int>("triangles", results);
}

void BoxGeneration(benchmark::State& state) {
  FrameProject f;
  DrawFrame(f);
  for (auto _ : state) f.Generator().Generate();
  state.counters["boxes"] = static_cast<double>(f.project->GetBoxDimensions().size());
}

void SimulationStage(benchmark::State& state) {
  FrameProject f;
  DrawFrame(f);
  const auto validator = f.project->GetValidatorGraph()->GetSimulatorValidator();
  for (auto _ : state) {
    validator->Invalidate();
    if (!validator->Validate()) state.SkipWithError(f.drawing.Simulator().GetMessage().c_str());
  }
  state.counters["uf"] = ci::parameter_value<double>("uf", validator->GetParameterMap());
  state.counters["psi"] = ci::parameter_value<double>("psi", validator->GetParameterMap());
}

BENCHMARK(FrameSimulation)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BoxGeneration)->Unit(benchmark::kMicrosecond);
BENCHMARK(SimulationStage)->Unit(benchmark::kMillisecond);

}  // namespace
