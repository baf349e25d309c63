// Speed of the label placement the areas and isotherm views run at every
// paint (and the report's figures once each), on a window of 1600 x 1000
// pixels:
// - area numbers of a grid of frame profiles: each a ring round a cavity
//   (its pole found round the hole), with a thin wall beside it whose number
//   needs a leader, for 12 to 768 areas;
// - isotherm labels of 10 to 80 lines of 400 points each, bunched closer
//   than a label is wide (so that most need a leader beside the bunch), with
//   the outlines of 100 areas to keep off.
#include "app/canvas/result_annotations.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace Ombrelquasite;
using P = annotation_point;

std::vector<P> rect(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}; }

double measure(const std::wstring& text) { return 8.0 * static_cast<double>(text.size()); }

// `count` areas: pairs of a profile (a ring 40 x 60 round a 30 x 48 cavity)
// and a wall 2 px thin beside it, laid out in rows.
std::vector<AreaNumberInput> profiles(int count) {
  std::vector<AreaNumberInput> areas;
  const int perRow = 24;
  for (int i = 0; i < count / 2; ++i) {
    const double x = 20 + (i % perRow) * 64.0, y = 20 + (i / perRow) * 80.0;
    areas.push_back({std::to_wstring(2 * i + 1), {rect(x, y, x + 40, y + 60), rect(x + 5, y + 6, x + 35, y + 54)}});
    areas.push_back({std::to_wstring(2 * i + 2), {rect(x + 42, y, x + 44, y + 60)}});
  }
  return areas;
}

void BM_AreaNumbers(benchmark::State& state) {
  const std::vector<AreaNumberInput> areas = profiles(static_cast<int>(state.range(0)));
  std::size_t placed = 0;
  for (auto _ : state) {
    PlacedLabelMap map;
    placed = place_area_number_labels(areas, measure, map, 1600, 1000, 1.0, 18.0).size();
    benchmark::DoNotOptimize(placed);
  }
  state.counters["areas"] = static_cast<double>(areas.size());
  state.counters["numbered"] = static_cast<double>(placed);
}
BENCHMARK(BM_AreaNumbers)->Arg(12)->Arg(96)->Arg(768)->Unit(benchmark::kMillisecond);

void BM_IsothermLabels(benchmark::State& state) {
  using Iso = ci::heat_conduction_2d::SimulationIsothermsSubRenderingData;
  const int lines = static_cast<int>(state.range(0));
  Iso r;
  r.points.resize(lines);
  r.labels.resize(lines);
  for (int g = 0; g < lines; ++g) {
    std::vector<Iso::point3> piece;
    for (int i = 0; i < 400; ++i) {
      const double t = i / 399.0;
      piece.emplace_back(600 + 6.0 * g + 20 * std::sin(3 * t), 100 + 800 * t, 0.0);
    }
    r.labels[g].push_back({{1.0 + g, piece.front().x, piece.front().y, 0}, {1.0 + g, piece.back().x, piece.back().y, 0}});
    r.points[g].push_back(std::move(piece));
  }
  IsothermLabelView view;
  view.project = [](const Iso::point3& p) { return p; };
  view.measure = measure;
  view.lineHeight = 18.0;
  view.width = 1600;
  view.height = 1000;
  for (int a = 0; a < 100; ++a) {
    const double x = 20 + (a % 10) * 150.0, y = 20 + (a / 10) * 95.0;
    const std::vector<P> outline = rect(x, y, x + 140, y + 90);
    for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
      view.keepOff.push_back(outline[i]);
      view.keepOff.push_back(outline[i + 1]);
    }
  }
  std::size_t placed = 0;
  for (auto _ : state) {
    PlacedLabelMap map;
    placed = place_isotherm_labels(r, view, map).size();
    benchmark::DoNotOptimize(placed);
  }
  state.counters["labelled"] = static_cast<double>(placed);
}
BENCHMARK(BM_IsothermLabels)->Arg(10)->Arg(20)->Arg(80)->Unit(benchmark::kMillisecond);

}  // namespace
