// The Transform command's work on a large section: a grid of n x n filled
// cells drawn in short pieces (n = 100: some 100k lines, 10k areas, the
// boundary graph made from them, one dimension label per ten cells), the
// project's editor set made for it. Timed per run: the transformation of
// the construction (lines, areas with their contained points, boundary
// graph, labels, boxes), then the redraw: every editor of the construction
// rebuilds its drawing data. Translations go back and forth, mirrors and
// quarter turns come back after two or four runs, so the drawing stays put.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/labels/label_descriptors.h"
#include "app/labels/label_kinds.h"
#include "app/main_window/project_editor_set.h"
#include "app/project/transformation.h"
#include "bench/drawn_grid.h"
#include "engine/core/units.h"

namespace {

using namespace Ombrelquasite;
using namespace Ombrelquasite::testing;
using ci::ParameterMap;
using F = ci::math::vec2<float>;

ParameterMap variant_of(int kind, bool back) {
  ParameterMap t;
  switch (kind) {
    case 0:
      t["__descriptor_name__"] = std::string("__traslation__");
      t["traslation"] = back ? F(-1, 0) : F(1, 0);
      break;
    case 1:
      t["__descriptor_name__"] = std::string("__rotation__");
      t["rotation"] = 90.0f;
      t["center"] = F(0.5f, 0.5f);
      break;
    default:
      t["__descriptor_name__"] = std::string("__h_mirror__");
      break;
  }
  return ParameterMap{{"transformation", t}};
}

void TransformProject(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int kind = static_cast<int>(state.range(1));
  FrameProject f;
  draw_grid(f.drawing, n);
  for (int i = 0; i < n * n / 10; ++i) {
    LabelPtr label = make_label_of_kind(kDimensionLabelKind, L"d");
    for (int k = 0; k < label->GetAnchorCount(); ++k)
      label->SetPoint(k, label_vec3(float(i % n) * 0.01f, float(i / n) * 0.1f + 0.001f * k, 0.0f));
    f.drawing.Dictionary()->Add(label, "labels", "d" + std::to_string(i));
  }
  f.project->AddBoxDimension(BoxDimension(BoxDimension::kFrame, 0.05, P(0, 0.5), P(1, 0.5), 0.0));
  ProjectEditorSet editors(f.project, std::make_shared<ci::UnitsManager>());
  editors.Create(true);
  const auto lines = editors.Lines({});
  const auto areas = editors.Areas({});
  const auto boundary = editors.Boundary({});
  if (!lines || !areas || !boundary) {
    state.SkipWithError("no editors");
    return;
  }
  const auto redraw = [&] {
    editors.RedrawConstruction(0);
    lines->renderingData.Update();
    areas->rendering.Update();
    boundary->rendering.Update();
  };
  redraw();
  double transform = 0.0, drawing = 0.0;
  bool back = false;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    ci::transformation_descriptor(f.project, 0, variant_of(kind, back), {});
    const auto t1 = std::chrono::steady_clock::now();
    redraw();
    const auto t2 = std::chrono::steady_clock::now();
    transform += std::chrono::duration<double>(t1 - t0).count();
    drawing += std::chrono::duration<double>(t2 - t1).count();
    back = !back;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["transform s"] = transform / runs;
  state.counters["redraw s"] = drawing / runs;
  state.counters["line count"] = static_cast<double>(lines->graph->arches.size());
  state.counters["area count"] = static_cast<double>(areas->graph->cycles.size());
  state.counters["boundary arches"] = static_cast<double>(boundary->graph->arches.size());
}

// Kinds: 0 translation, 1 rotation, 2 horizontal mirror.
BENCHMARK(TransformProject)
    ->Args({32, 0})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({100, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

}  // namespace
