// Planar graph construction and region fill on a grid drawing with
// diagonals and overlapping duplicates, with one worker and with one per
// processor. Lines: about 10k and 100k.
#include "engine/geometry/algorithms/pslg.h"
#include "engine/geometry/algorithms/region_at_point.h"
#include "engine/geometry/algorithms/region_fill.h"
#include "engine/geometry/graph2d_algorithm_validator.h"
#include "engine/geometry/graph_types.h"

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <list>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using P = ci::math::vec2<double>;
using ci::geometry::Graph2DAlgorithmValidator;
using ci::heat_conduction_2d::areas_graph_t;
using ci::heat_conduction_2d::lines_graph_t;

// n x n cells: grid lines drawn as one long line per row and column, so the
// construction has to split them at every crossing; a diagonal in every
// other cell; every fourth row drawn twice, half of it shifted within the
// tolerance.
void grid(lines_graph_t& g, int n) {
  auto line = [&](P a, P b) { g.AddArch(g.AddNode(a), g.AddNode(b)); };
  for (int i = 0; i <= n; ++i) {
    line(P(0, i), P(n, i));
    line(P(i, 0), P(i, n));
    if (i % 4 == 0) line(P(0, i + 1e-6), P(n / 2.0, i + 1e-6));
  }
  for (int y = 0; y < n; ++y)
    for (int x = (y % 2); x < n; x += 2) line(P(x, y), P(x + 1, y + 1));
}

int cells_for(int lines) {
  // Lines per n: about 2(n+1) long lines + n*n/2 diagonals.
  int n = 2;
  while (2 * (n + 1) + n * n / 2 + n / 4 < lines) ++n;
  return n;
}

struct Pipeline {
  boost::shared_ptr<lines_graph_t> input = boost::make_shared<lines_graph_t>(P(64, 64), false, true);
  boost::shared_ptr<lines_graph_t> planar = boost::make_shared<lines_graph_t>(P(64, 64), false, true);
  boost::shared_ptr<lines_graph_t> residual = boost::make_shared<lines_graph_t>(P(64, 64), false, true);
  ci::AlgorithmValidatorPtr in = boost::make_shared<Graph2DAlgorithmValidator>("lines", input);
  boost::shared_ptr<ci::geometry::PSLGAlgorithmValidator<lines_graph_t, lines_graph_t>> pslg =
      boost::make_shared<ci::geometry::PSLGAlgorithmValidator<lines_graph_t, lines_graph_t>>("pslg");
  Pipeline() {
    ci::connect_validators(in, pslg);
    ci::connect_validators(pslg, boost::make_shared<Graph2DAlgorithmValidator>("g", planar), "pslg_validator", "pslg_graph");
    ci::connect_validators(pslg, boost::make_shared<Graph2DAlgorithmValidator>("r", residual), "pslg_validator",
                           "pslg_residual");
  }
};

std::ostringstream sink;

void BM_PslgConstruction(benchmark::State& state) {
  ci::geometry::set_algorithm_log(&sink);
  Pipeline p;
  const int n = cells_for(static_cast<int>(state.range(0)));
  grid(*p.input, n);
  for (auto _ : state) {
    p.pslg->Invalidate();
    p.pslg->Validate();
    sink.str("");
  }
  state.counters["input_arches"] = static_cast<double>(p.input->arches.size());
  state.counters["planar_arches"] = static_cast<double>(p.planar->arches.size());
  ci::geometry::set_algorithm_log(nullptr);
}

// Every old area covers two cells with a point in each; the drawing splits
// all of them, so every cell is searched once.
void BM_RegionFill(benchmark::State& state) {
  ci::geometry::set_algorithm_log(&sink);
  Pipeline p;
  const int n = cells_for(static_cast<int>(state.range(0)));
  grid(*p.input, n);
  p.pslg->Validate();
  const unsigned workers = state.range(1) ? static_cast<unsigned>(state.range(1))
                                          : std::max(1u, std::thread::hardware_concurrency());
  // 64 stale areas (128 region searches).
  const int areaRows = 2;
  const int areaCols = std::min(n - 1, 64);
  std::size_t made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    areas_graph_t areas(P(64, 64), true);
    for (int y = 0; y < areaRows; ++y)
      for (int x = 0; x + 1 < areaCols; x += 2) {
        auto* c = areas.AddCycle(std::vector<P>{P(x, y), P(x + 2, y), P(x + 2, y + 1), P(x, y + 1)});
        c->containedPoints = {P(x + 0.7, y + 0.2), P(x + 1.7, y + 0.2)};
      }
    state.ResumeTiming();
    ci::geometry::refill_areas(*p.planar, areas, boost::function<void(areas_graph_t::Cycle*)>(), ci::ProgressFunction(), 10, workers);
    made = areas.cycles.size();
    sink.str("");
  }
  state.counters["workers"] = workers;
  state.counters["areas"] = static_cast<double>(made);
  state.counters["planar_arches"] = static_cast<double>(p.planar->arches.size());
  ci::geometry::set_algorithm_log(nullptr);
}

// One region search on the planar grid, at points spread over the cells;
// argument 1 selects the whole-graph reference search.
void BM_RegionSearch(benchmark::State& state) {
  ci::geometry::set_algorithm_log(&sink);
  Pipeline p;
  const int n = cells_for(static_cast<int>(state.range(0)));
  grid(*p.input, n);
  p.pslg->Validate();
  const bool reference = state.range(1) != 0;
  std::vector<P> points;
  for (int k = 0; k < 64; ++k) points.emplace_back((k * 37) % n + 0.7, (k * 53) % n + 0.2);
  std::list<P> outline;
  std::list<std::list<P>> holes;
  std::size_t k = 0, found = 0;
  for (auto _ : state) {
    const P& q = points[k++ % points.size()];
    const bool ok = reference ? ci::geometry::find_region_at_point_reference(*p.planar, q, outline, holes)
                              : ci::geometry::find_region_at_point(*p.planar, q, outline, holes);
    found += ok ? 1 : 0;
    benchmark::DoNotOptimize(outline);
  }
  state.counters["found"] = static_cast<double>(found);
  state.counters["planar_arches"] = static_cast<double>(p.planar->arches.size());
  ci::geometry::set_algorithm_log(nullptr);
}

}  // namespace

BENCHMARK(BM_PslgConstruction)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegionFill)->Args({10000, 1})->Args({10000, 0})->Args({100000, 1})->Args({100000, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegionSearch)->Args({10000, 0})->Args({10000, 1})->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMicrosecond);
