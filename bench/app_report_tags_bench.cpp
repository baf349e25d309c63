// The report tag catalogue on about 5,000 tagged result values (50 result
// maps of 100 numbers each): building it, and finding a deep tag by its tag
// text with a cache hit and without one (parsing and the depth-first search
// that a first lookup does).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/reports/report_tag_factory.h"

namespace {

using namespace Ombrelquasite;
using ci::ParameterMap;

// The benchmarks share one set of result values and descriptors, built on first use and only read
// afterwards. Each makes its own factory, and both lookups fill its catalogue before the timed
// loop, so that building is not part of their time. The cached lookup goes through the factory's
// FindTag, while the other parses the text and searches the catalogue with a static function on
// each round.
constexpr int kMaps = 50;
constexpr int kValues = 100;

struct Results {
  ParameterMap values;
  std::vector<ParameterMap> descriptors;
  Results() {
    std::vector<ParameterMap> entries;
    ParameterMap inner;
    for (int v = 0; v < kValues; ++v) {
      const std::string key = "v" + std::to_string(v);
      entries.push_back({{"bind", key}, {"type", std::string("double")}, {"__tag__", std::wstring(key.begin(), key.end())},
                         {"unit", std::wstring(L"W/mK")}, {"name", std::wstring(L"Value")}});
      // Descriptor and value must carry the same key, since "bind" names the entry that the
      // descriptor stands for: v = 99 gives "v99" with the value 0.099.
      inner[key] = 0.001 * v;
    }
    for (int m = 0; m < kMaps; ++m) {
      const std::string key = "m" + std::to_string(m);
      descriptors.push_back({{"bind", key}, {"type", std::string("parameter_map")},
                             {"__tag__", std::wstring(key.begin(), key.end())}, {"parameter_map", entries}});
      values[key] = inner;
    }
  }
};

const Results& results() {
  static const Results r;
  return r;
}

void BM_BuildCatalogue(benchmark::State& state) {
  ReportTagFactory factory(nullptr, nullptr);
  for (auto _ : state) {
    factory.BuildCatalogue(results().values, results().descriptors, nullptr, L"wall");
    benchmark::DoNotOptimize(factory.Catalogue().data());
  }
  // Worked out, not read from the factory: each map counts as a tag beside its 100 numbers, so 50
  // * 101 = 5050.
  state.counters["tags"] = static_cast<double>(kMaps * (kValues + 1));
}
BENCHMARK(BM_BuildCatalogue)->Unit(benchmark::kMillisecond);

void BM_FindTagCached(benchmark::State& state) {
  ReportTagFactory factory(nullptr, nullptr);
  factory.BuildCatalogue(results().values, results().descriptors, nullptr, L"wall");
  ReportArguments arguments;
  // The last number of the last map, so no descriptor comes after it.
  const std::wstring text = L"m49|v99?f=3";
  // This lookup fills the cache before timing starts.
  factory.FindTag(text, arguments);
  for (auto _ : state) benchmark::DoNotOptimize(factory.FindTag(text, arguments));
}
BENCHMARK(BM_FindTagCached);

void BM_FindTagUncached(benchmark::State& state) {
  ReportTagFactory factory(nullptr, nullptr);
  factory.BuildCatalogue(results().values, results().descriptors, nullptr, L"wall");
  const std::wstring text = L"m49|v99?f=3";
  for (auto _ : state) {
    std::wstring path;
    ReportArguments arguments;
    parse_tag_text(text, path, arguments);
    benchmark::DoNotOptimize(ReportTagFactory::FindTagByPath(path, factory.Catalogue()));
  }
}
BENCHMARK(BM_FindTagUncached);

}  // namespace
