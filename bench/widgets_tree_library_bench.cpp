// Library files of 10,000 boundary conditions (full variant maps, as the
// boundary panel stores them, in 100 subtrees): saving and loading as binary
// and text archives, and importing 10,000 comma-separated rows. Counters give
// the file sizes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/text_codec.h"
#include "engine/heat_conduction_2d/boundary_condition.h"
#include "widgets/library/library_boundary.h"

namespace {

using VexalmorinthapelWidgets::LibraryBoundary;
using Model = VexalmorinthapelWidgets::TreeLibraryModel<LibraryBoundary>;
namespace fs = std::filesystem;

constexpr int kItems = 10000;

// The process id in the folder name keeps two benches running at once from writing to each other's
// files. An existing folder is no error, so each benchmark can call this again.
std::wstring scratch(const char* name) {
  const fs::path dir = fs::temp_directory_path() / ("ombrel_library_bench_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  return ci::utf8_to_wide((dir / name).string());
}

Model::NodePtr make_library() {
  Model::NodePtr root(new VexalmorinthapelWidgets::TreeLibraryNode<LibraryBoundary>(true));
  root->value.SetName(L"User boundaries");
  ci::ParameterMap condition;
  ci::heat_conduction_2d::make_default_boundary_condition(condition);
  // Whole groups of 100 only: kItems has to stay a multiple of 100, since 10,050 would still build
  // 10,000 items while SetItemsProcessed counted 10,050.
  for (int s = 0; s < kItems / 100; ++s) {
    Model::NodePtr sub(new VexalmorinthapelWidgets::TreeLibraryNode<LibraryBoundary>(true));
    sub->value.SetName(L"Group " + std::to_wstring(s));
    for (int i = 0; i < 100; ++i) {
      Model::NodePtr item(new VexalmorinthapelWidgets::TreeLibraryNode<LibraryBoundary>(false));
      item->value.parameterMap = condition;
      // The number runs through all groups, so names stay distinct: s = 3, i = 7 gives 307. The
      // degree sign puts a character beyond ASCII in each name, so the text encoding is exercised
      // as well.
      item->value.SetName(L"Boundary \u00b0C " + std::to_wstring(s * 100 + i));
      sub->children.push_back(item);
    }
    root->children.push_back(sub);
  }
  return root;
}

void save(benchmark::State& state, int kind, const char* file) {
  Model model;
  const Model::NodePtr root = make_library();
  const std::wstring path = scratch(file);
  for (auto _ : state) {
    if (!model.SaveNode(path, kind, root)) state.SkipWithError("save failed");
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(ci::wide_to_utf8(path)));
  state.SetItemsProcessed(state.iterations() * kItems);
}

void load(benchmark::State& state, int kind, const char* file) {
  Model model;
  const std::wstring path = scratch(file);
  // Written once before the timed loop, under a name of its own, so that loading does not depend
  // on a save benchmark having run first.
  if (!model.SaveNode(path, kind, make_library())) state.SkipWithError("save failed");
  for (auto _ : state) {
    Model::NodePtr n = model.LoadNode(path, kind, 1, false);
    // Checks the top level only: 100 groups under the root, not the items within them.
    if (!n || n->children.size() != kItems / 100) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(n);
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(ci::wide_to_utf8(path)));
  state.SetItemsProcessed(state.iterations() * kItems);
}

void BM_SaveBinary(benchmark::State& state) { save(state, VexalmorinthapelWidgets::kLibraryBinary, "s.bin"); }
void BM_SaveText(benchmark::State& state) { save(state, VexalmorinthapelWidgets::kLibraryText, "s.bip"); }
void BM_LoadBinary(benchmark::State& state) { load(state, VexalmorinthapelWidgets::kLibraryBinary, "l.bin"); }
void BM_LoadText(benchmark::State& state) { load(state, VexalmorinthapelWidgets::kLibraryText, "l.bip"); }

void BM_ImportCsvRows(benchmark::State& state) {
  const std::wstring path = scratch("rows.csv");
  {
    // The inner block closes the stream, so the rows are flushed to disk before LoadNode opens the
    // file. Binary mode keeps the line ends exactly as written.
    std::ofstream out(ci::wide_to_utf8(path), std::ios::binary);
    // The UTF-8 byte order mark, which the import has to get past before the first quoted name.
    out << "\xEF\xBB\xBF";
    // The ".5" is appended as text to a whole number from -10 to 29: row 0 reads -10.5, row 9
    // -1.5, row 10 0.5 and row 39 29.5, after which the values repeat.
    for (int i = 0; i < kItems; ++i) out << "\"Boundary " << i << "\", " << (i % 40) - 10 << ".5, 0.13\r\n";
  }
  Model model;
  for (auto _ : state) {
    Model::NodePtr n = model.LoadNode(path, VexalmorinthapelWidgets::kLibraryCsv, 1, true);
    // Unlike the grouped library, the rows are expected flat, all 10,000 directly under the
    // returned node.
    if (!n || n->children.size() != kItems) state.SkipWithError("import failed");
    benchmark::DoNotOptimize(n);
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(ci::wide_to_utf8(path)));
  state.SetItemsProcessed(state.iterations() * kItems);
}

BENCHMARK(BM_SaveBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportCsvRows)->Unit(benchmark::kMillisecond);

}  // namespace
