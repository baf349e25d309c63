// Speed of what a solve leaves behind, on EN ISO 10211 case 2 refined
// uniformly to about 10k and 100k six-node triangles with a smooth field:
// the per-triangle fit with gradients and corner fluxes, the analysis of the
// fitted result (triangles, segments, boundaries, condensation walk), and
// saving and loading result, analysis and mesh in a parameter map as the
// project does, text and binary, with the bytes written.
#include "engine/core/archive/portable_archives.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/registry/value_registry.h"
#include "engine/heat_conduction_2d/app_value_types.h"
#include "engine/heat_conduction_2d/simulation_results.h"
#include "engine/heat_conduction_2d/step_simulator/testing/sized_mesh.h"

namespace {

using namespace ci::heat_conduction_2d;
using ci::heat_conduction_2d::testing::Iso10211Case2;
using ci::heat_conduction_2d::testing::mesh_of_about;
using P = ci::math::vec2<double>;
using Mesh = SimulationData<boundary_graph_t>;
using Result = SimulationResult<double>;
using Analysis = SimulationAnalysis<boundary_graph_t>;

double Field(P p) { return 20.0 - 400.0 * p.y + 30.0 * std::sin(6.0 * p.x) * p.y; }

// The case meshed with about `target` triangles (cached per target).
const boost::shared_ptr<Mesh>& CaseMesh(int target) {
  static std::map<int, boost::shared_ptr<Mesh>> cache;
  auto& mesh = cache[target];
  if (!mesh) mesh = mesh_of_about(Iso10211Case2().s, 0.5 * 0.0475, target);
  return mesh;
}

boost::shared_ptr<Result> CaseResult(const Mesh& mesh) {
  std::vector<P> nodes = mesh.positions;
  detail::number_midside_nodes(mesh.triangles, nodes);
  std::vector<double> t;
  t.reserve(nodes.size());
  for (const P& p : nodes) t.push_back(Field(p));
  return boost::make_shared<Result>(2, 0.0, t);
}

void BM_Fit(benchmark::State& state) {
  const auto& mesh = CaseMesh(static_cast<int>(state.range(0)));
  const auto base = CaseResult(*mesh);
  for (auto _ : state) {
    Result r(2, 0.0, base->temperatures);
    r.FitTriangleRange(*mesh, mesh->triangles, mesh->cycles);
    benchmark::DoNotOptimize(r.node_fluxes.data());
  }
  state.counters["triangles"] = double(mesh->triangles.size());
}
BENCHMARK(BM_Fit)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Analysis(benchmark::State& state) {
  const auto& mesh = CaseMesh(static_cast<int>(state.range(0)));
  const auto r = CaseResult(*mesh);
  r->FitTriangleRange(*mesh, mesh->triangles, mesh->cycles);
  for (auto _ : state) {
    Analysis a;
    a.Compute(*mesh, *r);
    benchmark::DoNotOptimize(a.global_analysis.q);
  }
  state.counters["triangles"] = double(mesh->triangles.size());
}
BENCHMARK(BM_Analysis)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

ci::ParameterMap CaseMap(int target) {
  Ombrelquasite::register_value_types();
  const auto& mesh = CaseMesh(target);
  const auto r = CaseResult(*mesh);
  r->FitTriangleRange(*mesh, mesh->triangles, mesh->cycles);
  ci::ParameterMap m;
  m["simulation_data"] = mesh;
  m["simulation_result"] = r;
  m["simulation_analysis"] = boost::make_shared<Analysis>(mesh, r);
  return m;
}

template <class O>
void BM_Save(benchmark::State& state) {
  const ci::ParameterMap m = CaseMap(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) bytes = ci::archive::save_to_string<O>(m).size();
  state.counters["MB"] = bytes / 1e6;
}
template <class O, class I>
void BM_Load(benchmark::State& state) {
  const std::string bytes = ci::archive::save_to_string<O>(CaseMap(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    ci::ParameterMap out;
    ci::archive::load_from_string<I>(bytes, out);
    benchmark::DoNotOptimize(out.size());
  }
  state.counters["MB"] = bytes.size() / 1e6;
}
BENCHMARK(BM_Save<ci::archive::text_oarchive>)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save<ci::archive::binary_oarchive>)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load<ci::archive::text_oarchive, ci::archive::text_iarchive>)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load<ci::archive::binary_oarchive, ci::archive::binary_iarchive>)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
