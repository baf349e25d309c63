// Cyclic graph costs that grow with the section: filling a grid of areas
// (neighbour records found by arch look-up), removing and re-inserting every
// cycle (undo), and saving and loading the graph through a binary archive.
#include <benchmark/benchmark.h>

#include <sstream>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "engine/geometry/graph_archive.h"

namespace {

using namespace ci::heat_conduction_2d;
using P = ci::math::vec2<double>;

// Cells are listed counter-clockwise on whole-number corners, so neighbours name exactly the same
// points. For n = 2 the four cells name 16 sides, of which 12 are distinct, as each inner side
// occurs in two cells.
void FillGrid(areas_graph_t& g, int n) {
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      g.AddCycle(std::vector<P>{P(i, j), P(i + 1, j), P(i + 1, j + 1), P(i, j + 1)});
}

void BM_FillGrid(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // A new graph per run, since filling adds to it; making and destroying the graph is timed as
    // well.
    areas_graph_t g(P(n, n), false);
    FillGrid(g, n);
    benchmark::DoNotOptimize(g.cycles.size());
  }
  state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_FillGrid)->Arg(16)->Arg(64);

void BM_RemoveAndInsertAll(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  areas_graph_t g(P(n, n), false);
  FillGrid(g, n);
  for (auto _ : state) {
    // The list is copied because removal works on the graph that owns g.cycles. The same pointers
    // are inserted again afterwards, so this relies on RemoveCycles leaving the cycles allocated.
    const std::vector<areas_graph_t::Cycle*> all = g.cycles;
    g.RemoveCycles(all);
    for (auto* c : all) g.InsertCycle(c);
  }
  state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_RemoveAndInsertAll)->Arg(16)->Arg(64);

void BM_BinaryRoundTrip(benchmark::State& state) {
  ci::SerializationTypesWrapper<ci::archive::binary_oarchive>::Init();
  ci::SerializationTypesWrapper<ci::archive::binary_iarchive>::Init();
  const int n = static_cast<int>(state.range(0));
  // Held by its base class, so that saving and loading go through a base pointer; the cast below
  // is valid because the object is made as areas_graph_t here.
  boost::shared_ptr<ci::geometry::Graph2DBase> g(new areas_graph_t(P(n, n), false));
  FillGrid(static_cast<areas_graph_t&>(*g), n);
  for (auto _ : state) {
    std::stringstream s(std::ios::in | std::ios::out | std::ios::binary);
    {
      // The inner block destroys the output archive before the stream is read, so whatever it
      // writes on closing is already in s.
      ci::archive::binary_oarchive oa(s);
      oa << g;
    }
    boost::shared_ptr<ci::geometry::Graph2DBase> back;
    {
      ci::archive::binary_iarchive ia(s);
      ia >> back;
    }
    benchmark::DoNotOptimize(back.get());
  }
  state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_BinaryRoundTrip)->Arg(16)->Arg(64);

}  // namespace
