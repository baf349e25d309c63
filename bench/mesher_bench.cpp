// Refinement speed of the triangulator on a frame-like section: a toothed
// outline, three side-by-side regions, six cavities and one unmeshed hole
// (about 300 input points), refined to about 20k, 100k and 400k triangles
// with per-region area limits, as the adaptive simulation passes do.
#include "engine/geometry/mesher/triangulate.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using ci::geometry::mesher::Record;
using ci::geometry::mesher::triangulate;

constexpr double kW = 0.12, kH = 0.09;

struct Box {
  double x0, y0, x1, y1;
  bool holds(double x, double y) const { return x > x0 && x < x1 && y > y0 && y < y1; }
};

const Box kCavities[6] = {{0.005, 0.010, 0.030, 0.025}, {0.005, 0.035, 0.030, 0.050},
                          {0.005, 0.060, 0.030, 0.075}, {0.090, 0.010, 0.115, 0.020},
                          {0.090, 0.030, 0.115, 0.040}, {0.050, 0.010, 0.070, 0.030}};
const Box kHole = {0.088, 0.050, 0.112, 0.075};

class Builder {
 public:
  int point(double x, double y) {
    for (int i = 0; i < r.numberofpoints(); ++i)
      if (r.pointlist[2 * i] == x && r.pointlist[2 * i + 1] == y) return i;
    r.pointlist.push_back(x);
    r.pointlist.push_back(y);
    return r.numberofpoints() - 1;
  }
  void path(const std::vector<std::pair<double, double>>& pts, bool closed) {
    for (std::size_t k = 0; k + (closed ? 0 : 1) < pts.size(); ++k) {
      const auto& a = pts[k];
      const auto& b = pts[(k + 1) % pts.size()];
      r.segmentlist.push_back(point(a.first, a.second));
      r.segmentlist.push_back(point(b.first, b.second));
    }
  }
  void box(const Box& b, int per_side) {
    std::vector<std::pair<double, double>> pts;
    for (int k = 0; k < per_side; ++k) pts.push_back({b.x0 + (b.x1 - b.x0) * k / per_side, b.y0});
    for (int k = 0; k < per_side; ++k) pts.push_back({b.x1, b.y0 + (b.y1 - b.y0) * k / per_side});
    for (int k = 0; k < per_side; ++k) pts.push_back({b.x1 - (b.x1 - b.x0) * k / per_side, b.y1});
    for (int k = 0; k < per_side; ++k) pts.push_back({b.x0, b.y1 - (b.y1 - b.y0) * k / per_side});
    path(pts, true);
  }
  Record r;
};

int region_of(double x, double y) {
  for (int k = 0; k < 6; ++k)
    if (kCavities[k].holds(x, y)) return 3 + k;
  return x < 0.04 ? 0 : (x < 0.08 ? 1 : 2);
}

// Relative area limit per region: the insulation strip and the cavities finer.
constexpr double kRegionWeight[9] = {1.0, 0.3, 1.0, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5};

// The section meshed without refinement, as the first mesh of a simulation.
Record first_mesh() {
  Builder b;
  // Outline: a toothed top edge (grooves of a profile), plain other sides
  // split at the region interfaces.
  std::vector<std::pair<double, double>> outline = {{0, 0}, {0.04, 0}, {0.08, 0}, {kW, 0}, {kW, kH}};
  const int teeth = 40;
  for (int k = teeth - 1; k >= 0; --k) {
    const double x1 = kW * (k + 1) / teeth, x0 = kW * k / teeth, d = 0.002;
    outline.push_back({x1 - 0.25 * (x1 - x0), kH});
    outline.push_back({x1 - 0.25 * (x1 - x0), kH - d});
    outline.push_back({x0 + 0.25 * (x1 - x0), kH - d});
    outline.push_back({x0 + 0.25 * (x1 - x0), kH});
  }
  outline.push_back({0, kH});
  b.path(outline, true);
  b.path({{0.04, 0}, {0.04, kH}}, false);
  b.path({{0.08, 0}, {0.08, kH}}, false);
  for (const Box& c : kCavities) b.box(c, 4);
  b.box(kHole, 3);
  Record pslg = b.r;
  pslg.holelist = {(kHole.x0 + kHole.x1) / 2, (kHole.y0 + kHole.y1) / 2};
  Record mesh;
  triangulate("zQp", pslg, mesh);

  Record in;
  in.pointlist = mesh.pointlist;
  in.segmentlist = pslg.segmentlist;
  for (int s = 0; s < pslg.numberofsegments(); ++s) in.segmentmarkerlist.push_back(s + 1);
  in.trianglelist = mesh.trianglelist;
  in.numberoftriangleattributes = 1;
  for (int t = 0; t < mesh.numberoftriangles(); ++t) {
    double x = 0, y = 0;
    for (int j = 0; j < 3; ++j) {
      x += mesh.pointlist[2 * mesh.trianglelist[3 * t + j]] / 3;
      y += mesh.pointlist[2 * mesh.trianglelist[3 * t + j] + 1] / 3;
    }
    in.triangleattributelist.push_back(region_of(x, y));
  }
  return in;
}

Record with_limits(Record in, double scale) {
  in.trianglearealist.clear();
  for (double region : in.triangleattributelist)
    in.trianglearealist.push_back(scale * kRegionWeight[static_cast<int>(region)]);
  return in;
}

// Area scale that gives about `target` triangles (the count goes as 1/scale).
double scale_for(const Record& in, double target) {
  static double calibrated = 0;
  const double probe = kW * kH / 20000;
  if (calibrated == 0) {
    Record out;
    triangulate("zQpraqn", with_limits(in, probe), out);
    calibrated = probe * out.numberoftriangles();
  }
  return calibrated / target;
}

void BM_RefineFrame(benchmark::State& state) {
  const Record base = first_mesh();
  const Record in = with_limits(base, scale_for(base, static_cast<double>(state.range(0))));
  Record out;
  for (auto _ : state) {
    triangulate("zQpraqn", in, out);
    benchmark::DoNotOptimize(out.trianglelist.data());
  }
  state.counters["input_points"] = base.numberofpoints();
  state.counters["triangles"] = out.numberoftriangles();
  state.counters["points"] = out.numberofpoints();
  state.counters["triangles_per_s"] =
      benchmark::Counter(static_cast<double>(out.numberoftriangles()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RefineFrame)->Arg(20000)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);

// A later pass: the 100k mesh refined again with every limit halved, so that
// nearly every input triangle is over its limit at the start.
void BM_RefinePassOfFineMesh(benchmark::State& state) {
  const Record base = first_mesh();
  Record fine;
  triangulate("zQpraqn", with_limits(base, scale_for(base, 100000)), fine);
  for (double& limit : fine.trianglearealist) limit *= 0.5;
  Record out;
  for (auto _ : state) {
    triangulate("zQpraqn", fine, out);
    benchmark::DoNotOptimize(out.trianglelist.data());
  }
  state.counters["input_triangles"] = fine.numberoftriangles();
  state.counters["triangles"] = out.numberoftriangles();
}
BENCHMARK(BM_RefinePassOfFineMesh)->Unit(benchmark::kMillisecond);

void BM_FirstMeshFrame(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(first_mesh());
}
BENCHMARK(BM_FirstMeshFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
