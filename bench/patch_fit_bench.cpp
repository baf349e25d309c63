// The patch fits of the error estimate (sampling, the two batched fits and
// the members' error integrals) on structured meshes of about 100k, 300k and
// 600k unknowns of both element orders, on one thread, on four and on the
// team the estimate chooses: patches of six triangles, as many as an adaptive pass's
// estimate makes of a mesh of that size.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/fem/adaptive/patch_fit.h"
#include "engine/fem/step_simulator_solver.h"
#include "engine/fem/testing/structured_mesh.h"

namespace {

using linear = ci::heat_conduction_2d::LinearStepSimulatorSolver<double>;
using quadratic = ci::heat_conduction_2d::QuadraticStepSimulatorSolver<double>;

template <class Kind>
struct problem {
  std::vector<typename Kind::domain_group_t> groups;
  std::vector<std::vector<double>> lists;
  std::vector<sim::fem::patch_t> patches;
  std::size_t unknowns = 0;
};

template <class Kind>
constexpr bool is_quadratic() {
  return Kind::domain_element1_t::node_count == 6;
}

template <class Kind>
problem<Kind>& get_problem(int size) {
  static std::unique_ptr<problem<Kind>> slot;
  static int key = -1;
  if (slot && key == size) return *slot;
  slot.reset();
  key = size;
  // Cells per side for about 100k, 300k and 600k unknowns.
  static const std::size_t p1[] = {316, 548, 775}, p2[] = {158, 274, 387};
  const std::size_t cells = is_quadratic<Kind>() ? p2[size] : p1[size];
  const auto m = sim::fem::testing::make_structured_mesh(sim::fem::testing::uniform_lines(0.0, 0.5, cells),
                                                         sim::fem::testing::uniform_lines(0.0, 0.5, cells),
                                                         is_quadratic<Kind>());
  slot = std::make_unique<problem<Kind>>();
  problem<Kind>& p = *slot;
  p.unknowns = m.size();
  p.groups.emplace_back(sim::fem::testing::make_domain_group<Kind>(
      m, [](unsigned c) { return sim::fem::conductivity_t(c % 7 == 0 ? 230.0 : 0.04, c % 7 == 0 ? 230.0 : 0.04); }));
  constexpr unsigned R = sim::fem::raw_gradient_size<Kind::domain_element1_t::node_count>;
  p.lists.resize(1);
  p.lists[0].reserve(m.triangles.size() * R);
  for (std::size_t e = 0; e < m.triangles.size(); ++e)
    for (unsigned k = 0; k < R; ++k) p.lists[0].push_back(std::sin(0.37 * double(e) + k) + 0.1 * k);
  for (unsigned e = 0; e + 5 < m.triangles.size(); e += 6) {
    sim::fem::patch_t patch;
    for (unsigned k = 0; k < 6; ++k) patch.elements.emplace_back(0, e + k);
    p.patches.push_back(std::move(patch));
  }
  return p;
}

template <class Kind>
void BM_PatchFits(benchmark::State& state) {
  auto& p = get_problem<Kind>(static_cast<int>(state.range(0)));
  const int threads = static_cast<int>(state.range(1));
  std::vector<std::vector<sim::fem::error_triple_t>> triples;
  for (auto _ : state) {
    if (!sim::fem::fit_patch_gradients(p.groups, p.lists, p.patches, 0.0, triples, threads)) {
      state.SkipWithError("the fit failed");
      return;
    }
    benchmark::DoNotOptimize(triples.data());
  }
  state.counters["unknowns"] = static_cast<double>(p.unknowns);
  state.counters["patches"] = static_cast<double>(p.patches.size());
  constexpr unsigned M = sim::fem::fit_basis_size<Kind::domain_element1_t::node_count>;
  state.counters["threads"] = threads > 0 ? threads : sim::fem::patch_fit_threads(p.patches.size(), M);
}

// Sizes 0, 1, 2 (100k, 300k, 600k unknowns); threads 1 (one thread), 4 or 0
// (the estimate's choice).
void sizes(benchmark::internal::Benchmark* b) {
  for (int s = 0; s < 3; ++s)
    for (int t : {1, 4, 0}) b->Args({s, t});
  b->ArgNames({"size", "threads"})->Unit(benchmark::kMillisecond)->MinTime(0.5);
}

BENCHMARK(BM_PatchFits<linear>)->Apply(sizes);
BENCHMARK(BM_PatchFits<quadratic>)->Apply(sizes);

}  // namespace
