// Saving and loading a project with a large drawing (100k construction
// lines beside a solved frame section), binary and text payloads: time per
// save or load and the file size; and what the check of the stored stages
// adds to a load (the file's bytes read again and digested, an upper bound
// of the graph's).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "app/project/project_file.h"
#include "app/project/testing/frame_project.h"
#include "engine/core/stream_digest.h"

namespace {

using namespace Ombrelquasite;
using namespace Ombrelquasite::testing;

struct BigProject {
  FrameProject f;
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("ombrel_bench_" + std::to_string(::getpid()));
  BigProject() {
    FrameAndPanel s;
    s.Draw(f.drawing);
    f.Simulate();
    // Short unconnected strokes far from the section: stored, never meshed.
    auto lines = ci::heat_conduction_2d::testing::drawn_graph_of<ci::heat_conduction_2d::lines_graph_t>(
        f.project->GetValidatorGraph()->GetConstructionLinesValidator(0));
    for (int i = 0; i < 100000; ++i) {
      const double x = 10.0 + (i % 300) * 0.01, y = 10.0 + (i / 300) * 0.01;
      auto* a = lines->AddNode(P(x, y), true, 1e-9);
      auto* b = lines->AddNode(P(x + 0.004, y + 0.004), true, 1e-9);
      lines->AddArch(a, b);
    }
    std::filesystem::create_directories(dir);
  }
  ~BigProject() { std::filesystem::remove_all(dir); }
  std::wstring Path(int flags) const { return (dir / (flags ? "big.kdp" : "big.kdn")).wstring(); }
};

BigProject& Big() {
  static BigProject big;
  return big;
}

void SaveProject(benchmark::State& state) {
  auto& b = Big();
  const int flags = static_cast<int>(state.range(0));
  for (auto _ : state)
    if (!b.f.project->Save(b.Path(flags), flags)) state.SkipWithError("save failed");
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(b.Path(flags)));
}

void LoadProject(benchmark::State& state) {
  auto& b = Big();
  const int flags = static_cast<int>(state.range(0));
  b.f.project->Save(b.Path(flags), flags);
  auto q = FrameProject::Make();
  for (auto _ : state) q->Load(b.Path(flags), kProjectCurrent, 0);
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(b.Path(flags)));
}

void DigestOfTheStoredStages(benchmark::State& state) {
  auto& b = Big();
  const int flags = static_cast<int>(state.range(0));
  b.f.project->Save(b.Path(flags), flags);
  const auto size = static_cast<std::streamoff>(std::filesystem::file_size(b.Path(flags)));
  std::ifstream in(std::filesystem::path(b.Path(flags)), std::ios::binary);
  for (auto _ : state) benchmark::DoNotOptimize(ci::digest_of_stretch(*in.rdbuf(), 0, size));
  state.counters["bytes"] = static_cast<double>(size);
}

BENCHMARK(SaveProject)->Arg(0)->Arg(kSaveText)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadProject)->Arg(0)->Arg(kSaveText)->Unit(benchmark::kMillisecond);
BENCHMARK(DigestOfTheStoredStages)->Arg(0)->Arg(kSaveText)->Unit(benchmark::kMillisecond);

}  // namespace
