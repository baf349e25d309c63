// Loading a large areas graph (a grid of cells, each with its material, arches
// sharing a few materials through shared pointers, a parameter map) from
// binary and text archives, in memory and from a file. The input archives check
// every class id, object id, count and bool they read; this measures what that
// costs on a realistic project-sized graph.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include "engine/geometry/graph_archive.h"

namespace {

using namespace ci::heat_conduction_2d;
using P = ci::math::vec2<double>;
using GraphList = std::vector<boost::shared_ptr<ci::geometry::Graph2DBase>>;

// Builds one graph of n by n unit squares and returns it as a one-element list, the shape in which
// Save writes it and the benchmarks read it back.
GraphList MakeGrid(int n) {
  auto g = boost::make_shared<areas_graph_t>(P(n, n), false);
  std::vector<boost::shared_ptr<Material>> shared;
  for (int m = 0; m < 5; ++m) {
    shared.push_back(boost::make_shared<Material>());
    shared.back()->name = L"shared " + std::to_wstring(m);
  }
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      // The corners run counter-clockwise from (i, j). A null return leaves that cell out instead
      // of ending the build.
      auto* c = g->AddCycle(std::vector<P>{P(i, j), P(i + 1, j), P(i + 1, j + 1), P(i, j + 1)});
      if (c) {
        c->name = L"cell";
        // Conductivity repeats along the diagonals: cell (30, 25) has (55 % 50) = 5, so k = 0.105.
        // Values stay between 0.1 and 0.149.
        const double k = 0.1 + 0.001 * ((i + j) % 50);
        c->conductivity = P(k, k);
        c->containedPoints.push_back(P(i + 0.5, j + 0.5));
      }
    }
  // Runs once all cells are in, so that it covers every arch. Materials are dealt out in turn,
  // arch 7 taking shared[2], so many arches point to the same five objects.
  for (std::size_t k = 0; k < g->arches.size(); ++k) g->arches[k]->material = shared[k % shared.size()];
  (*g->parameterMap)["name"] = std::string("benchmark grid");
  (*g->parameterMap)["cells"] = n * n;
  return {g};
}

template <class OArchive>
std::string Save(const GraphList& graphs) {
  // The inner scope destroys the archive before the string is taken, so anything it writes on
  // destruction is included.
  std::ostringstream os(std::ios::binary);
  {
    OArchive ar(os);
    ar << graphs;
  }
  return os.str();
}

// Both benchmarks call this before their first archive. It runs again on each call of a benchmark
// function, so Init has to bear repetition.
void InitRegistries() {
  ci::SerializationTypesWrapper<ci::archive::binary_oarchive>::Init();
  ci::SerializationTypesWrapper<ci::archive::binary_iarchive>::Init();
  ci::SerializationTypesWrapper<ci::archive::text_oarchive>::Init();
  ci::SerializationTypesWrapper<ci::archive::text_iarchive>::Init();
}

template <class OArchive, class IArchive>
void BM_LoadFromMemory(benchmark::State& state) {
  InitRegistries();
  // Building and saving stay outside the timed loop.
  const std::string data = Save<OArchive>(MakeGrid(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    // Each pass also times the copy of the bytes into the stream and the destruction of the loaded
    // graph.
    std::istringstream is(data, std::ios::binary);
    GraphList back;
    IArchive ar(is);
    ar >> back;
    benchmark::DoNotOptimize(back.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
  state.counters["file_kB"] = static_cast<double>(data.size()) / 1024.0;
}

template <class OArchive, class IArchive>
void BM_LoadFromFile(benchmark::State& state) {
  InitRegistries();
  const std::string data = Save<OArchive>(MakeGrid(static_cast<int>(state.range(0))));
  // The process id keeps parallel runs apart. Within one process the binary and text cases reuse
  // the name in turn.
  const auto path = std::filesystem::temp_directory_path() /
                    ("ombrel_graph_bench_" + std::to_string(::getpid()) + ".arc");
  {
    // Leaving this scope flushes and closes the file before the first read.
    std::ofstream out(path, std::ios::binary);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
  }
  for (auto _ : state) {
    std::ifstream is(path, std::ios::binary);
    GraphList back;
    IArchive ar(is);
    ar >> back;
    benchmark::DoNotOptimize(back.data());
  }
  std::filesystem::remove(path);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}

using ci::archive::binary_iarchive;
using ci::archive::binary_oarchive;
using ci::archive::text_iarchive;
using ci::archive::text_oarchive;

// 150 gives 150 x 150 = 22,500 cells.
BENCHMARK(BM_LoadFromMemory<binary_oarchive, binary_iarchive>)->Arg(150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromMemory<text_oarchive, text_iarchive>)->Arg(150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromFile<binary_oarchive, binary_iarchive>)->Arg(150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromFile<text_oarchive, text_iarchive>)->Arg(150)->Unit(benchmark::kMillisecond);

}  // namespace
