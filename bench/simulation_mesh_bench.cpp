// Speed of the simulation mesh on a frame-like section: a boundary graph with
// a toothed frame profile holding six cavities and an adiabatic insert (as
// holes), a second profile and an insulation strip beside it (about 450
// nodes). Measures the first mesh, the refinement pass to about 20k, 100k and
// 400k triangles, building the triangle search tree, and locating 1M random
// points in it.
#include "engine/geometry/graph_types.h"
#include "engine/geometry/mesh/simulation_mesh.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

using P = ci::math::vec2<double>;
using namespace ci::heat_conduction_2d;
using Mesh = SimulationData<boundary_graph_t>;
using GCycle = boundary_graph_t::Cycle;
using Pts = std::vector<P>;

// Points from a towards b, a included, b not.
Pts Edge(P a, P b, int n) {
  // Leaving out b lets edges be chained head to tail without doubling a corner. From (0, 0) to (1,
  // 0) with n = 4 the x values are 0, 0.25, 0.5 and 0.75.
  Pts out;
  for (int k = 0; k < n; ++k) out.push_back(P(a.x + (b.x - a.x) * k / n, a.y + (b.y - a.y) * k / n));
  return out;
}
Pts Reverse(const Pts& full) { return Pts(full.rbegin(), full.rend()); }
void Append(Pts& to, const Pts& from) { to.insert(to.end(), from.begin(), from.end()); }
// Counter-clockwise when x0 < x1 and y0 < y1, 4n points with each corner once; the last edge stops
// short of the first point, so the ring is closed implicitly.
Pts Box(double x0, double y0, double x1, double y1, int n) {
  Pts p;
  Append(p, Edge(P(x0, y0), P(x1, y0), n));
  Append(p, Edge(P(x1, y0), P(x1, y1), n));
  Append(p, Edge(P(x1, y1), P(x0, y1), n));
  Append(p, Edge(P(x0, y1), P(x0, y0), n));
  return p;
}

// The cycle gets its material through the graph, while the arches of its path share one separate
// heap copy. Changing a material later means updating both.
void SetMaterial(boundary_graph_t& g, GCycle* c, int type, double k) {
  Material m;
  m.type = type;
  m.conductivity = {k, k};
  g.SetCycleData(c, m);
  auto shared = boost::shared_ptr<Material>(new Material(m));
  for (auto* a : c->path) a->material = shared;
}

struct FrameSection {
  boundary_graph_t g{P(0.4, 0.4), false};

  FrameSection() {
    const double W = 0.12, H = 0.09, W2 = 0.16, W3 = 0.20;
    // Shared vertical edges, bottom to top, both ends included.
    Pts right1 = Edge(P(W, 0), P(W, H), 30);
    // Edge leaves out its end, so the top corner is added by hand, which makes 31 points.
    right1.push_back(P(W, H));
    Pts right2 = Edge(P(W2, 0), P(W2, H), 30);
    right2.push_back(P(W2, H));

    Pts frame;
    // Each step gives a point on y = 0 and a tip half a step on: k = 0 gives (0, 0) and (0.001,
    // -0.0015), and odd k reaches down to -0.003.
    for (int k = 0; k < 60; ++k) {  // toothed bottom
      frame.push_back(P(W * k / 60, 0));
      frame.push_back(P(W * (k + 0.5) / 60, k % 2 ? -0.003 : -0.0015));
    }
    // The top corner is dropped here because the next edge starts with it.
    Append(frame, Pts(right1.begin(), right1.end() - 1));
    Append(frame, Edge(P(W, H), P(0, H), 40));
    Append(frame, Edge(P(0, H), P(0, 0), 30));
    GCycle* f = g.AddCycle(frame);
    SetMaterial(g, f, kMaterialStandard, 160.0);

    Pts second = Edge(P(W, 0), P(W2, 0), 12);
    Append(second, Pts(right2.begin(), right2.end() - 1));
    Append(second, Edge(P(W2, H), P(W, H), 12));
    // Reusing the reversed points gives both profiles exactly the same coordinates along x = W;
    // interpolating again from the top could round some differently. The last point is dropped
    // below, being the first of this outline.
    const Pts down1 = Reverse(right1);
    Append(second, Pts(down1.begin(), down1.end() - 1));
    GCycle* s = g.AddCycle(second);
    SetMaterial(g, s, kMaterialStandard, 0.3);

    Pts strip = Edge(P(W2, 0), P(W3, 0), 8);
    Append(strip, Edge(P(W3, 0), P(W3, H), 20));
    Append(strip, Edge(P(W3, H), P(W2, H), 8));
    const Pts down2 = Reverse(right2);
    Append(strip, Pts(down2.begin(), down2.end() - 1));
    GCycle* i = g.AddCycle(strip);
    SetMaterial(g, i, kMaterialInsulationPanel, 0.035);

    // Each row is x0, y0, x1, y1, and all boxes lie inside the first profile, clear of its teeth
    // and of each other.
    const double cav[6][4] = {{0.005, 0.010, 0.030, 0.025}, {0.005, 0.035, 0.030, 0.050},
                              {0.005, 0.060, 0.030, 0.075}, {0.090, 0.010, 0.115, 0.020},
                              {0.090, 0.030, 0.115, 0.040}, {0.050, 0.010, 0.070, 0.030}};
    std::vector<GCycle*> holes;
    for (const auto& b : cav) {
      const Pts box = Box(b[0], b[1], b[2], b[3], 8);
      // Each box goes in twice: counter-clockwise as a cavity region of its own, then clockwise as
      // a hole of the frame, carrying the frame's conductivity of 160.
      SetMaterial(g, g.AddCycle(box), kMaterialCavity, 0.025);
      GCycle* h = g.AddCycle(Reverse(box));
      SetMaterial(g, h, kMaterialStandard, 160.0);
      holes.push_back(h);
    }
    const Pts insert = Box(0.088, 0.050, 0.112, 0.075, 8);
    SetMaterial(g, g.AddCycle(insert), kMaterialAdiabatic, 0.0);
    GCycle* h = g.AddCycle(Reverse(insert));
    SetMaterial(g, h, kMaterialStandard, 160.0);
    holes.push_back(h);
    g.AddHoles(f, holes);

    f->path.front()->boundaryID = 0;
    s->path.front()->boundaryID = 1;
  }
};

// Built on the first call and then shared read-only by the benchmarks, which call it before their
// timed loops.
const FrameSection& Section() {
  static const FrameSection s;
  return s;
}

// A mesh refined to about `target` triangles: one area limit everywhere, the
// cavities four times finer.
Mesh Refined(double target) {
  Mesh m(Section().g, nullptr, kFlowHorizontal, 3, false);
  double total = 0;
  for (const auto& t : m.triangles) total += t.area;
  // One limit per triangle, in the order of m.triangles, so the list must be complete before the
  // refinement changes the mesh. With a total area of 0.018 and a target of 46600 the limit is
  // about 3.9e-7, and 9.7e-8 in cavities.
  std::vector<double> limits;
  for (const auto& t : m.triangles)
    limits.push_back(m.cycles[t.cycle_id].material.type == kMaterialCavity ? 0.25 * total / target : total / target);
  SegmentSplitLists splits;
  refine_simulation_mesh(m, limits, splits);
  return m;
}

void BM_FirstMesh(benchmark::State& state) {
  const FrameSection& s = Section();
  std::size_t n = 0;
  for (auto _ : state) {
    // The mesh is local to the iteration, so its destruction is timed along with its construction.
    Mesh m(s.g, nullptr, kFlowHorizontal, 3, false);
    n = m.triangles.size();
    benchmark::DoNotOptimize(m.triangles.data());
  }
  state.counters["nodes"] = static_cast<double>(s.g.nodes.size());
  state.counters["triangles"] = static_cast<double>(n);
}
BENCHMARK(BM_FirstMesh)->Unit(benchmark::kMillisecond);

void BM_Refine(benchmark::State& state) {
  const Mesh first(Section().g, nullptr, kFlowHorizontal, 3, false);
  double total = 0;
  for (const auto& t : first.triangles) total += t.area;
  // Calibrated so that the output lands near the target count.
  const double target = static_cast<double>(state.range(0)) * 0.466;
  std::vector<double> limits;
  for (const auto& t : first.triangles)
    limits.push_back(first.cycles[t.cycle_id].material.type == kMaterialCavity ? 0.25 * total / target
                                                                                : total / target);
  std::size_t n = 0;
  for (auto _ : state) {
    // Refinement changes the mesh in place, so each iteration needs a new copy of the first mesh,
    // made off the clock. The limits are reused, which relies on the copy keeping the triangle
    // order.
    state.PauseTiming();
    Mesh m(first, false);
    SegmentSplitLists splits;
    state.ResumeTiming();
    if (!refine_simulation_mesh(m, limits, splits)) state.SkipWithError(m.error_message.c_str());
    n = m.triangles.size();
  }
  state.counters["triangles"] = static_cast<double>(n);
}
BENCHMARK(BM_Refine)->Arg(20000)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);

// The neighbour links and areas every refinement computes for its output.
void BM_NeighboursAndAreas(benchmark::State& state) {
  // Refined before the loop, so its cost stays out of the timing; the counter reports the count
  // really reached, which can differ from the argument.
  Mesh m = Refined(static_cast<double>(state.range(0)) * 0.466);
  for (auto _ : state) {
    m.ComputeNeighbours();
    m.ComputeTriangleAreas();
    benchmark::DoNotOptimize(m.triangles.data());
  }
  state.counters["triangles"] = static_cast<double>(m.triangles.size());
}
BENCHMARK(BM_NeighboursAndAreas)->Arg(250000)->Arg(500000)->Unit(benchmark::kMillisecond);

void BM_BuildSearchTree(benchmark::State& state) {
  Mesh m = Refined(static_cast<double>(state.range(0)) * 0.466);
  for (auto _ : state) m.BuildSearchTree();
  state.counters["triangles"] = static_cast<double>(m.triangles.size());
}
BENCHMARK(BM_BuildSearchTree)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FindTriangle1M(benchmark::State& state) {
  Mesh m = Refined(static_cast<double>(state.range(0)) * 0.466);
  // The lookups need the tree, and building it here keeps it out of their time.
  m.BuildSearchTree();
  // A fixed seed gives the same points on every run, so timings and the found count stay
  // comparable.
  std::mt19937 rng(11);
  // The range reaches a little past the outline (x from 0 to 0.2, y from -0.003 to 0.09), so
  // misses are measured too; roughly five points in six fall inside.
  std::uniform_real_distribution<double> ux(-0.005, 0.205), uy(-0.008, 0.095);
  std::vector<P> pts(1000000);
  for (P& p : pts) p = P(ux(rng), uy(rng));
  std::size_t found = 0;
  for (auto _ : state) {
    // Reset for each iteration, so the counter reports the hits of one pass over the points and
    // not a sum that grows with the iterations.
    found = 0;
    for (const P& p : pts) found += m.FindTriangle(p, 1e-9) != kNoTriangle;
  }
  state.counters["triangles"] = static_cast<double>(m.triangles.size());
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_FindTriangle1M)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
