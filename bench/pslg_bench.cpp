// Planar graph construction and region fill on a grid drawing with
// diagonals and overlapping duplicates, from about 1k to 1M lines. The fill
// runs with 1, 2, 4 and 8 workers and with as many as the worker rule takes
// on this machine. Run with --benchmark_repetitions=3 and read the medians.
#include "engine/core/heap_reuse.h"
#include "engine/geometry/algorithms/pslg.h"
#include "engine/geometry/algorithms/region_at_point.h"
#include "engine/geometry/algorithms/region_fill.h"
#include "engine/geometry/graph2d_algorithm_validator.h"
#include "engine/geometry/graph_types.h"

#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <chrono>
#include <cstring>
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

// The allocator set up as the program sets it up.
// Large heap pages first: this may run the benchmark anew with them.
const bool large_pages = ci::restart_with_large_heap_pages();
const bool heap_reuse = ci::keep_freed_memory_for_reuse();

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

double ms_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// The construction's stages called one by one in the validator's order,
// each timed over all iterations of the loop.
void BM_PslgStages(benchmark::State& state) {
  using namespace ci::geometry;
  Pipeline p;
  const int n = cells_for(static_cast<int>(state.range(0)));
  grid(*p.input, n);
  double copyMs = 0, firstWeldMs = 0, weldMs = 0, splitMs = 0, nodeWeldMs = 0, cleanMs = 0;
  int iterations = 0;
  for (auto _ : state) {
    auto t = std::chrono::steady_clock::now();
    p.residual->Clear();
    *p.planar = *p.input;
    copyMs = ms_since(t);
    t = std::chrono::steady_clock::now();
    merge_coincident_nodes(*p.planar, 0.1 * 0.00005);
    firstWeldMs = ms_since(t);
    weldMs = splitMs = nodeWeldMs = cleanMs = 0;
    double th = 0.00005, w = 0.0001;
    int A = 0, I = 0, N = 0;
    for (iterations = 0; iterations < 20; ++iterations) {
      const int j = iterations;
      t = std::chrono::steady_clock::now();
      ArchGrid<lines_graph_t> grid;
      if (j == 0 || A || I || N) A = weld_arches(*p.planar, 0.75 * th, w, grid);
      weldMs += ms_since(t);
      t = std::chrono::steady_clock::now();
      if (j == 0 || A || I || N) I = split_intersecting_arches(*p.planar, th, grid);
      splitMs += ms_since(t);
      t = std::chrono::steady_clock::now();
      if (j == 0 || A || I || N) N = merge_coincident_nodes(*p.planar, 1.25 * th);
      nodeWeldMs += ms_since(t);
      t = std::chrono::steady_clock::now();
      remove_isolated_nodes(*p.planar);
      remove_open_paths(*p.planar, p.residual.get());
      cleanMs += ms_since(t);
      th *= 0.25;
      w *= 0.5;
      if (!A && !I && !N) {
        ++iterations;
        break;
      }
    }
  }
  state.counters["input_arches"] = static_cast<double>(p.input->arches.size());
  state.counters["planar_arches"] = static_cast<double>(p.planar->arches.size());
  state.counters["iterations"] = iterations;
  state.counters["copy_ms"] = copyMs;
  state.counters["first_node_weld_ms"] = firstWeldMs;
  state.counters["arch_weld_ms"] = weldMs;
  state.counters["split_ms"] = splitMs;
  state.counters["node_weld_ms"] = nodeWeldMs;
  state.counters["clean_up_ms"] = cleanMs;
}

// Every old area covers two cells with a point in each; the drawing splits
// all of them, so every cell of the areas' rows is searched once. One area
// per 32 lines, in rows of up to 64.
void BM_RegionFill(benchmark::State& state) {
  ci::geometry::set_algorithm_log(&sink);
  Pipeline p;
  const int n = cells_for(static_cast<int>(state.range(0)));
  grid(*p.input, n);
  p.pslg->Validate();
  const unsigned workers = static_cast<unsigned>(state.range(1));
  const int wanted = std::max(64, static_cast<int>(state.range(0)) / 32);
  const int areaCols = std::min(n - 1, 128);
  const int areaRows = std::min(n - 1, (wanted + areaCols / 2 - 1) / (areaCols / 2));
  std::size_t made = 0;
  int used = 0;
  double planMs = 0, solveMs = 0, generationMs = 0;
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
    // The count the fill took and its phases, from its log lines.
    const std::string log = sink.str();
    auto logged = [&](const char* key) {
      const auto at = log.find(key);
      return at == std::string::npos ? 0.0 : std::stod(log.substr(at + std::strlen(key)));
    };
    used = static_cast<int>(logged("Parallelism: "));
    planMs = logged("build time: ");
    solveMs = logged("solve time: ");
    generationMs = logged("generation time: ");
    sink.str("");
  }
  state.counters["workers"] = used;
  state.counters["plan_ms"] = planMs;
  state.counters["solve_ms"] = solveMs;
  state.counters["generation_ms"] = generationMs;
  state.counters["searches"] = 2.0 * areaRows * (areaCols / 2);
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

constexpr int kLines[] = {1000, 3000, 10000, 30000, 100000, 300000, 1000000};

void Lines(benchmark::internal::Benchmark* b) {
  for (int lines : kLines) b->Arg(lines);
}
// Second argument: 1 for the whole-graph reference search, 0 for the local one.
void LinesAnd(benchmark::internal::Benchmark* b) {
  for (int lines : kLines)
    for (int second : {0, 1}) b->Args({lines, second});
}
// Second argument: workers, 0 as the rule takes them.
void LinesAndWorkers(benchmark::internal::Benchmark* b) {
  for (int lines : kLines)
    for (int workers : {1, 2, 4, 8, 0}) b->Args({lines, workers});
}

BENCHMARK(BM_PslgConstruction)->Apply(Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PslgStages)->Apply(Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegionFill)->Apply(LinesAndWorkers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegionSearch)->Apply(LinesAnd)->Unit(benchmark::kMicrosecond);
