// The checks a turn, a move or a merge makes of a drawing before it changes
// anything (points brought within the welding length, sections spread too
// far apart, separate sections nearer each other than the strips'
// clearance), on three large drawings: the grid of n x n cells drawn in
// short pieces beside the other grid benchmarks (n = 32, 55, 100: some 10k,
// 30k and 100k lines),
// n separate strokes (each a section of its own), and two combs of n lines
// each whose teeth interleave 5 mm apart (each within the other's box).
// Timed per run: the refusal check of a turn by 30 degrees and of a move,
// and a merge of the drawing's copy beside it (the merge validator's
// construction: the load of the file, the checks and the insertion of the
// lines). The checks grew with the square of the pieces and with the
// product of two sections' lines.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "app/editors/testing/areas_editor.h"
#include "app/editors/testing/lines_editor.h"
#include "app/main_window/project_editor_set.h"
#include "app/project/merger.h"
#include "app/project/project_file.h"
#include "app/project/testing/frame_project.h"
#include "app/project/testing/merged_project.h"
#include "app/project/transformation.h"
#include "app/testing/temp_folder.h"
#include "bench/drawn_grid.h"
#include "engine/core/shared_bridge.h"
#include "engine/core/units.h"

namespace {

using namespace Ombrelquasite;
using namespace Ombrelquasite::testing;
using namespace ci::heat_conduction_2d;
using ci::heat_conduction_2d::testing::drawn_graph_of;
using ci::heat_conduction_2d::testing::drawn_material;
using ci::ParameterMap;
using F = ci::math::vec2<float>;

enum Drawing { kGrid = 0, kStrokes = 1, kCombs = 2, kTiles = 3 };
enum Change { kTurn = 0, kMove = 1, kMerge = 2 };

// n strokes 5 mm long on a 10 mm pitch in a square field, each a section
// of its own, and a frame as large as the field 10 mm beside it (so that
// the strokes do not spread too far for the largest section); the width.
double draw_strokes(const DrawnProject& p, int n) {
  const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  for (int i = 0; i < n; ++i) {
    const P a(0.01 * (i % columns), 0.01 * (i / columns));
    p.Line(a, a + P(0.005, 0.004));
  }
  const double side = 0.01 * columns;
  p.Rectangle(P(-side - 0.01, 0), P(-0.01, side));
  return 2 * side + 0.01;
}

// Two combs of about n lines each, one outline a comb: a spine 20 mm deep,
// teeth 0.5 m long and 5 mm wide on a 20 mm pitch, the second comb upside
// down with its teeth between the first's, 5 mm clear of them; the width.
double draw_combs(const DrawnProject& p, int n) {
  const int teeth = n / 4;
  const double pitch = 0.02, width = 0.005, spine = 0.02, length = 0.5, gap = 0.02;
  for (int side = 0; side < 2; ++side) {
    const double x0 = side == 0 ? 0.0 : pitch / 2, end = x0 + teeth * pitch;
    const double base = side == 0 ? 0.0 : 2 * spine + length + gap, face = side == 0 ? spine : base - spine;
    const double tip = side == 0 ? spine + length : base - spine - length;
    std::vector<P> corners = {P(x0, base), P(end, base), P(end, face)};
    for (int t = teeth - 1; t >= 0; --t) {
      const double l = x0 + t * pitch + (pitch - width) / 2, r = l + width;
      corners.insert(corners.end(), {P(r, face), P(r, tip), P(l, tip), P(l, face)});
    }
    corners.push_back(P(x0, face));
    for (std::size_t i = 0; i < corners.size(); ++i) p.Line(corners[i], corners[(i + 1) % corners.size()]);
  }
  return teeth * pitch + pitch / 2;
}

// About n lines as n / 4 separate filled tiles 5 mm square on a 10 mm
// pitch, each a section of its own, exterior air below the bottom row and
// interior air above the top one, and a frame as large as the field 10 mm
// beside it (as beside the strokes); the width.
double draw_tiles(const DrawnProject& p, int n) {
  const int tiles = n / 4, columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(tiles))));
  const int rows = (tiles + columns - 1) / columns;
  for (int i = 0; i < tiles; ++i) {
    const P a(0.01 * (i % columns), 0.01 * (i / columns));
    p.Rectangle(a, a + P(0.005, 0.005));
  }
  const double side = 0.01 * columns;
  p.Rectangle(P(-side - 0.01, 0), P(-0.01, side));
  for (int i = 0; i < tiles; ++i)
    p.Fill(P(0.01 * (i % columns) + 0.0025, 0.01 * (i / columns) + 0.0025), drawn_material(0.5 + 0.01 * (i % 7)));
  p.Air(L"Interior", 20.0, 0.13);
  p.Air(L"Exterior", 0.0, 0.04);
  for (int c = 0; c < columns; ++c) {
    p.Boundary(P(0.01 * c, 0), P(0.01 * c + 0.005, 0), 1);
    p.Boundary(P(0.01 * c, 0.01 * (rows - 1) + 0.005), P(0.01 * c + 0.005, 0.01 * (rows - 1) + 0.005), 0);
  }
  p.Validate();
  record_contained_points(p);
  return 2 * side + 0.01;
}

// Draws one of the drawings; the width it spans along x.
double draw(const DrawnProject& p, Drawing kind, int n) {
  switch (kind) {
    case kGrid:
      draw_grid(p, n);
      return n * kGridCell;
    case kStrokes:
      return draw_strokes(p, n);
    case kTiles:
      return draw_tiles(p, n);
    default:
      return draw_combs(p, n);
  }
}

ParameterMap turn_by_30() {
  ParameterMap t;
  t["__descriptor_name__"] = std::string("__rotation__");
  t["rotation"] = 30.0f;
  t["center"] = F(0.5f, 0.5f);
  return ParameterMap{{"transformation", t}};
}

ParameterMap move_by(float dx, float dy) {
  ParameterMap t;
  t["__descriptor_name__"] = std::string("__traslation__");
  t["traslation"] = F(dx, dy);
  return ParameterMap{{"transformation", t}};
}

void DrawingChecks(benchmark::State& state) {
  const auto kind = static_cast<Drawing>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  const auto change = static_cast<Change>(state.range(2));
  FrameProject f;
  const double width = draw(f.drawing, kind, n);
  const auto lines = drawn_graph_of<lines_graph_t>(f.project->GetValidatorGraph()->GetConstructionLinesValidator(0));
  state.counters["line count"] = static_cast<double>(lines->arches.size());
  if (change != kMerge) {
    const ParameterMap t = change == kTurn ? turn_by_30() : move_by(0.25f, 0.0f);
    for (auto _ : state) {
      const std::string refusal = ci::transformation_refusal(f.project, 0, t, {});
      if (!refusal.empty()) state.SkipWithError(refusal.c_str());
    }
    return;
  }
  TempFolder dir;
  const auto file = (dir.path() / "drawing.kdn").wstring();
  if (!f.project->Save(file, 0)) state.SkipWithError("save failed");
  // The copy beside the drawing, 10 mm clear of it.
  const ParameterMap beside = move_by(static_cast<float>(width + 0.01), 0.0f);
  for (auto _ : state) {
    state.PauseTiming();
    FrameProject target;
    draw(target.drawing, kind, n);
    ci::geometry::testing::ManualClock clock;
    const auto& g = *target.drawing.graph;
    auto linesEditor = ci::geometry::testing::make_lines_editor(
        ci::std_shared(drawn_graph_of<lines_graph_t>(g.GetConstructionLinesValidator(0))), clock);
    auto areasEditor = ci::geometry::testing::make_cyclic_editor<ci::geometry::AreasGUIManager>(
        ci::std_shared(drawn_graph_of<lines_graph_t>(g.GetConstructionChainNode(0))),
        ci::std_shared(drawn_graph_of<areas_graph_t>(g.GetBranchHead(0, 0))), clock);
    state.ResumeTiming();
    auto v = boost::make_shared<MergeValidator>(file, beside, 0, 0, 0, 0, false, std::vector<P>{}, load_file,
                                                Merger::warning_t(), target.project, nullptr, linesEditor, areasEditor);
    if (!v->IsReady()) state.SkipWithError(v->GetRefusal().empty() ? "merge refused" : v->GetRefusal().c_str());
    state.PauseTiming();
    v.reset();
    state.ResumeTiming();
  }
}

// Drawings: 0 the grid (n cells a side), 1 n strokes, 2 two combs of n lines
// each; changes: 0 a turn by 30 degrees, 1 a move, 2 a merge of a copy.
BENCHMARK(DrawingChecks)
    ->ArgNames({"drawing", "n", "change"})
    ->Args({kGrid, 32, kTurn})
    ->Args({kGrid, 32, kMove})
    ->Args({kGrid, 32, kMerge})
    ->Args({kGrid, 55, kTurn})
    ->Args({kGrid, 55, kMove})
    ->Args({kGrid, 55, kMerge})
    ->Args({kGrid, 100, kTurn})
    ->Args({kGrid, 100, kMove})
    ->Args({kGrid, 100, kMerge})
    ->Args({kStrokes, 10000, kTurn})
    ->Args({kStrokes, 30000, kTurn})
    ->Args({kStrokes, 100000, kTurn})
    ->Args({kStrokes, 30000, kMerge})
    ->Args({kCombs, 10000, kTurn})
    ->Args({kCombs, 10000, kMove})
    ->Args({kCombs, 10000, kMerge})
    ->Args({kCombs, 30000, kTurn})
    ->Args({kCombs, 30000, kMove})
    ->Args({kCombs, 30000, kMerge})
    ->Args({kCombs, 100000, kTurn})
    ->Args({kCombs, 100000, kMove})
    ->Args({kCombs, 100000, kMerge})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The whole change as the window makes it, on the same drawings: the check,
// then the turn by 30 degrees or the move with the redraw of every editor
// of the construction; or the merge of the drawing's copy 10 mm beside it
// (the validator's construction: the load, the checks and the insertion of
// the lines; then the merge task: areas, segment materials, conditions;
// then the redraw). Measured in processor time of the whole process, the
// helper threads of the stages included.
void DrawingChanges(benchmark::State& state) {
  const auto kind = static_cast<Drawing>(state.range(0));
  const int n = static_cast<int>(state.range(1));
  const auto change = static_cast<Change>(state.range(2));
  TempFolder dir;
  const auto file = (dir.path() / "drawing.kdn").wstring();
  double width = 0.0;
  {
    FrameProject source;
    width = draw(source.drawing, kind, n);
    if (change == kMerge && !source.project->Save(file, 0)) state.SkipWithError("save failed");
  }
  const ParameterMap beside = move_by(static_cast<float>(width + 0.01), 0.0f);
  // The drawing and its editors, made and let go untimed.
  struct Open {
    FrameProject f;
    ProjectEditorSet editors{f.project, std::make_shared<ci::UnitsManager>()};
  };
  std::unique_ptr<Open> open;
  for (auto _ : state) {
    state.PauseTiming();
    open.reset();
    open = std::make_unique<Open>();
    draw(open->f.drawing, kind, n);
    open->editors.Create(true);
    const auto lines = open->editors.Lines({});
    const auto areas = open->editors.Areas({});
    state.ResumeTiming();
    if (change != kMerge) {
      const ParameterMap t = change == kTurn ? turn_by_30() : move_by(0.25f, 0.0f);
      const std::string refusal = ci::transformation_refusal(open->f.project, 0, t, {});
      if (!refusal.empty()) state.SkipWithError(refusal.c_str());
      ci::transformation_descriptor(open->f.project, 0, t, {});
    } else {
      auto v = boost::make_shared<MergeValidator>(file, beside, 0, 0, 0, 0, false, std::vector<P>{}, load_file,
                                                  Merger::warning_t(), open->f.project, nullptr, lines, areas);
      if (!v->IsReady() || !v->Validate())
        state.SkipWithError(v->GetRefusal().empty() ? "merge failed" : v->GetRefusal().c_str());
      else
        for (const auto& [name, seconds] : v->GetMerger()->GetPhaseTimes()) state.counters[name] = seconds;
    }
    open->editors.RedrawConstruction(0);
    state.counters["line count"] = static_cast<double>(lines->graph->arches.size());
    state.counters["area count"] = static_cast<double>(areas->graph->cycles.size());
  }
  open.reset();
}

// Drawings and changes as above: the grid at some 10k, 30k and 100k lines,
// the strokes and the combs at 100k; the merge of a copy of 2500 and of
// 10 000 separate filled tiles (each a section: a merge compares the
// sections of one part with those of the other).
BENCHMARK(DrawingChanges)
    ->ArgNames({"drawing", "n", "change"})
    ->ArgsProduct({{kGrid}, {32, 55, 100}, {kTurn, kMove, kMerge}})
    ->ArgsProduct({{kStrokes, kCombs}, {100000}, {kTurn, kMove, kMerge}})
    ->ArgsProduct({{kTiles}, {10000, 40000}, {kMerge}})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
