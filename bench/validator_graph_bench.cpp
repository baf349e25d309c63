// The project's validator graph: building one construction (what a new or
// cleared project costs), and saving and loading a validated graph with a
// drawing of n x n filled cells (the construction lines, the planar graph,
// the areas and the boundary graphs all travel with it), text and binary.
// The archive size is reported as a counter (bytes).
#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include <sstream>
#include <string>

#include "engine/core/archive/portable_archives.h"
#include "engine/geometry/algorithms/algorithm_log.h"
#include "engine/geometry/algorithms/auto_adiabatic.h"
#include "engine/geometry/algorithms/chain_stages.h"
#include "engine/geometry/graph2d_algorithm_validator.h"
#include "engine/heat_conduction_2d/app_value_types.h"
#include "engine/heat_conduction_2d/simulation_outcome.h"
#include "engine/heat_conduction_2d/validator_graph.h"

namespace {

using Graph = ci::heat_conduction_2d::ValidatorGraph<double>;
using P = ci::math::vec2<double>;

// A stream built on a null buffer starts with badbit set, so whatever is inserted is dropped
// without being written. It is static because make_graph hands its address to the algorithm log,
// which must not be left with a dangling pointer.
std::ostream& quiet() {
  static std::ostream s(nullptr);
  return s;
}

// The graph comes back before any Reset: filled_grid and BM_BuildConstruction call it themselves,
// while BM_LoadGraph loads straight into the graph as made here.
boost::shared_ptr<Graph> make_graph() {
  ci::heat_conduction_2d::trim_product_geometry_descriptors();
  Ombrelquasite::register_value_types();
  ci::geometry::set_algorithm_log(&quiet());
  return boost::make_shared<Graph>(P(2, 2), Graph::task_list_t{}, nullptr,
                                   boost::make_shared<ci::image::ImageLibrary>());
}

// Gives null when the validator is not a Graph2DAlgorithmValidator or when its graph is not a G.
// filled_grid dereferences the result directly, so the G it names has to match the type the
// validator holds.
template <class G>
boost::shared_ptr<G> graph_of(const ci::AlgorithmValidatorPtr& v) {
  auto holder = boost::dynamic_pointer_cast<ci::geometry::Graph2DAlgorithmValidator>(v);
  return holder ? boost::dynamic_pointer_cast<G>(holder->GetGraph()) : boost::shared_ptr<G>();
}

// A validated graph whose n x n grid cells are all filled areas.
boost::shared_ptr<Graph> filled_grid(int n) {
  auto g = make_graph();
  g->Reset(true);
  auto lines = graph_of<ci::heat_conduction_2d::lines_graph_t>(g->GetConstructionLinesValidator(0));
  const double cell = 0.01;
  // The inclusive bound draws n + 1 lines each way: for n = 10, 11 horizontal and 11 vertical
  // lines from 0 to 0.1 enclose 100 cells.
  for (int i = 0; i <= n; ++i) {
    ci::geometry::add_line(*lines, P(0, i * cell), P(n * cell, i * cell));
    ci::geometry::add_line(*lines, P(i * cell, 0), P(i * cell, n * cell));
  }
  // The lines went straight into the graph, not through its validator, so the validator has to be
  // told before the simulator's Validate; the planar graph and the areas are fetched only after
  // that run.
  g->GetConstructionLinesValidator(0)->Invalidate();
  g->GetSimulatorValidator()->Validate();
  auto planar = graph_of<ci::heat_conduction_2d::lines_graph_t>(g->GetConstructionChainNode(0));
  auto areas = graph_of<ci::heat_conduction_2d::areas_graph_t>(g->GetBranchHead(0, 0));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      // The half-cell offset keeps the point off the grid lines, strictly inside one cell: i = j =
      // 0 gives (0.005, 0.005).
      const P centre((i + 0.5) * cell, (j + 0.5) * cell);
      if (auto* a = ci::geometry::fill_region_at_point(*planar, *areas, centre, ci::heat_conduction_2d::Material(),
                                                       nullptr))
        a->containedPoints.push_back(centre);
    }
  g->GetBranchHead(0, 0)->Invalidate();
  g->GetSimulatorValidator()->Validate();  // boundary graphs from the filled areas
  return g;
}

template <class O>
std::string save(const Graph& g) {
  std::ostringstream os(std::ios::out | std::ios::binary);
  {
    // The archive lives in its own block so that its destructor has run, with anything it still
    // writes or flushes, before the string is taken.
    O ar(os);
    ar << g;
  }
  return os.str();
}

void BM_BuildConstruction(benchmark::State& state) {
  auto g = make_graph();
  for (auto _ : state) {
    g->Reset(true);
    benchmark::DoNotOptimize(g->GetSimulatorValidator().get());
  }
}
BENCHMARK(BM_BuildConstruction)->Unit(benchmark::kMicrosecond);

template <class O>
void BM_SaveGraph(benchmark::State& state) {
  const auto g = filled_grid(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) bytes = save<O>(*g).size();
  state.counters["bytes"] = static_cast<double>(bytes);
}

template <class O, class I>
void BM_LoadGraph(benchmark::State& state) {
  const std::string data = save<O>(*filled_grid(static_cast<int>(state.range(0))));
  auto target = make_graph();
  for (auto _ : state) {
    // Each pass copies the data into a new stream, and that copy is timed too. From the second
    // pass on, the target already holds the graph of the pass before, so replacing it is part of
    // the figure.
    std::istringstream is(data, std::ios::in | std::ios::binary);
    I ar(is);
    ar >> *target;
  }
  state.counters["bytes"] = static_cast<double>(data.size());
}

BENCHMARK_TEMPLATE(BM_SaveGraph, ci::archive::text_oarchive)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_SaveGraph, ci::archive::binary_oarchive)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_LoadGraph, ci::archive::text_oarchive, ci::archive::text_iarchive)
    ->Arg(10)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_LoadGraph, ci::archive::binary_oarchive, ci::archive::binary_iarchive)
    ->Arg(10)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond);

}  // namespace
