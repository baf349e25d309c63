// Text on the canvas: laying out and measuring label texts with the shipped
// label font (a frame of a large result view writes a few thousand), and
// reading a font file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/canvas/ogl_font.h"

namespace {

using namespace ci::rendering;

// The two label benchmarks read the font and build its tables before timing, then run the same
// texts through them; the last benchmark times that reading and building. The font file has to
// exist under the benchmark's binary directory, or the label benchmarks skip with an error.
const std::filesystem::path kFont = std::filesystem::path(OMBREL_BENCH_BINARY_DIR) / "Fonts/en_US/font1.ogf";

std::vector<std::wstring> label_texts() {
  std::vector<std::wstring> texts;
  // Only 40 texts differ, each occurring 50 times: i = 41 gives 1.25 again. Each has two lines and
  // characters outside ASCII.
  for (int i = 0; i < 2000; ++i) texts.push_back(L"θ = " + std::to_wstring(i % 40) + L".25 °C\nΔ = 0.03 W/m²");
  return texts;
}

void BM_LayoutLabels(benchmark::State& state) {
  OGFContents c;
  if (read_ogf_file(kFont, c) != kFontLoaded) {
    state.SkipWithError("font not built");
    // Leaves before tables are built from contents that were not loaded.
    return;
  }
  const FontTables tables(c.font);
  const auto texts = label_texts();
  for (auto _ : state) {
    float sum = 0;
    // Summing an edge of each quad gives the layout a result that must be kept.
    for (const auto& t : texts) tables.Layout(t, 10, 20, 1, [&](const GlyphQuad& q) { sum += q.x1; });
    benchmark::DoNotOptimize(sum);
  }
  // An item is one label text, not one glyph.
  state.SetItemsProcessed(state.iterations() * std::int64_t(texts.size()));
}
BENCHMARK(BM_LayoutLabels);

void BM_MeasureLabels(benchmark::State& state) {
  OGFContents c;
  if (read_ogf_file(kFont, c) != kFontLoaded) {
    state.SkipWithError("font not built");
    return;
  }
  const FontTables tables(c.font);
  const auto texts = label_texts();
  for (auto _ : state) {
    float w = 0, h = 0, sum = 0;
    for (const auto& t : texts) {
      tables.MeasureText(t, w, h);
      sum += w;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(texts.size()));
}
BENCHMARK(BM_MeasureLabels);

void BM_ReadFontFile(benchmark::State& state) {
  for (auto _ : state) {
    OGFContents c;
    benchmark::DoNotOptimize(read_ogf_file(kFont, c));
    const FontTables tables(c.font);
    benchmark::DoNotOptimize(tables.IndexSize());
  }
}
BENCHMARK(BM_ReadFontFile);

}  // namespace
