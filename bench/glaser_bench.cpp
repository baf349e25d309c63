// Speed of the hygrothermal analyses of a section line. The monthly Glaser
// assessment works on the layer list alone (5 and 50 layers). Sampling a
// line (512 points) and the Glaser check at the simulation time (sampling,
// refined line of about 514 entries, one step) work on a solved field: a
// three-ply wall meshed as a regular grid of about 10k and 100k six-node
// triangles, so that the cost of locating the points in bigger meshes shows.
#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>
#include <cmath>
#include <string>
#include <vector>

#include "engine/heat_conduction_2d/boundary_solver_test_util.h"
#include "engine/heat_conduction_2d/glaser.h"
#include "engine/heat_conduction_2d/section_element_results_input.h"
#include "engine/heat_conduction_2d/section_element_results_input_completion.h"
#include "engine/heat_conduction_2d/section_layers.h"
#include "engine/heat_conduction_2d/testing/hand_mesh.h"

namespace {

using namespace ci::heat_conduction_2d;
using namespace ci::heat_conduction_2d::testing;
using ci::ParameterMap;

// Interior and exterior air with yearly waves of temperature.
boost::shared_ptr<BoundarySolver> Solver() {
  const auto wave = [](float mean) {
    std::vector<float> t(12);
    for (int m = 0; m < 12; ++m) t[m] = mean + 8.0f * std::cos(6.2831853f * (m - 6) / 12.0f);
    return t;
  };
  hc_test::SolverArgs a;
  a.conditions = {hc_test::per_month_air(0, L"Interior", wave(20), std::vector<float>(12, 0.6f)),
                  hc_test::per_month_air(1, L"Exterior", wave(2), std::vector<float>(12, 0.85f))};
  return a.MakeShared();
}

// Three plies (0.0125, 0.12 and 0.015 m) between two surface entries,
// repeated to reach `layers` entries.
template <class Input>
void FillLine(Input& in, int layers) {
  const double d[] = {0.0125, 0.12, 0.015}, k[] = {0.25, 0.04, 0.13}, mu[] = {150, 1, 100};
  in.start_boundary = 0;
  in.end_boundary = 1;
  in.start = P(0.5, 0.1475);
  in.end = P(0.5, 0.0);
  double s = 0;
  for (int j = 0; j < layers; ++j) {
    const bool surface = j == 0 || j == layers - 1;
    const int p = (j - 1) % 3;
    const double thickness = surface ? 0.0 : d[p] * 3 / (layers - 2);
    in.thicknesses.push_back(thickness);
    in.resistances.push_back(surface ? 0.1 : thickness / k[p]);
    in.vapour_diffusions.push_back(surface ? 0.0 : mu[p]);
    in.extremities.emplace_back(s, s + thickness);
    Material m;
    m.type = surface ? kMaterialSurfaceEntry : kMaterialStandard;
    in.materials.push_back(m);
    in.materials_params.emplace_back();
    s += thickness;
  }
}

void BM_MonthlyGlaser(benchmark::State& state) {
  const auto solver = Solver();
  SectionElementResultsInputGlaser13788 line;
  FillLine(line, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    SectionElementResultsInputGlaser13788 in = line;
    compute_glaser_13788(solver, in);
    benchmark::DoNotOptimize(in.total_condensation);
  }
}
BENCHMARK(BM_MonthlyGlaser)->Arg(5)->Arg(50)->Unit(benchmark::kMicrosecond);

// The wall 1 m wide and 0.1475 m thick as an nx × ny grid of squares cut in
// two, with a smooth six-node field.
struct Wall {
  boost::shared_ptr<Mesh> mesh;
  boost::shared_ptr<Result> result;
  // The drawing the mesh was made from, as a run hands it over.
  boost::shared_ptr<boundary_graph_t> graph = boost::make_shared<boundary_graph_t>(P(4, 4), false);

  explicit Wall(int triangles) {
    const int ny = static_cast<int>(std::sqrt(triangles / 2.0 * 0.1475));
    const int nx = triangles / 2 / ny;
    HandMesh h;
    const unsigned area = h.Area(Conductor(0.1));
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) h.Point(double(i) / nx, 0.1475 * j / ny);
    const auto at = [&](int i, int j) { return static_cast<unsigned>(j * (nx + 1) + i); };
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        h.Triangle(at(i, j), at(i + 1, j), at(i + 1, j + 1), area);
        h.Triangle(at(i, j), at(i + 1, j + 1), at(i, j + 1), area);
      }
    mesh = h.Finish();
    graph->AddCycle(std::vector<P>{P(0, 0), P(1, 0), P(1, 0.1475), P(0, 0.1475)});
    result = boost::make_shared<Result>(
        2, 0.0, Nodal(*mesh, 2, [](const P& p) { return 20.0 * p.y / 0.1475 + std::sin(3 * p.x) * p.y; }));
    result->FitTriangleRange(*mesh, mesh->triangles, mesh->cycles);
  }
};

const Wall& WallOf(int triangles) {
  static const Wall small(10000), large(100000);
  return triangles <= 10000 ? small : large;
}

void BM_SampleLine(benchmark::State& state) {
  const Wall& wall = WallOf(static_cast<int>(state.range(0)));
  SectionElementResultsInputSample line;
  FillLine(line, 5);
  std::vector<std::vector<double>> out;
  for (auto _ : state) {
    sample_section_layers(wall.mesh, wall.result, wall.graph, line, kSampleTemperature, kSectionLineSamples, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["triangles"] = double(wall.mesh->triangles.size());
}
BENCHMARK(BM_SampleLine)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_GlaserAtSimulationTime(benchmark::State& state) {
  const Wall& wall = WallOf(static_cast<int>(state.range(0)));
  const auto solver = Solver();
  auto line = boost::make_shared<SectionElementResultsInputGlaserSimulation>();
  FillLine(*line, 5);
  for (auto _ : state) {
    auto in = boost::make_shared<SectionElementResultsInputGlaserSimulation>(*line);
    compute_section_element_results_input(wall.mesh, wall.result, nullptr, wall.graph, solver, in);
    benchmark::DoNotOptimize(in->total_condensation);
  }
  state.counters["triangles"] = double(wall.mesh->triangles.size());
}
BENCHMARK(BM_GlaserAtSimulationTime)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
