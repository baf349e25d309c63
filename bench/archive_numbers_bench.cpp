// Loading numbers in bulk, as large results hold them: a parameter map with
// two million doubles in a list and a million points (two million
// coordinates read one by one as named items), from binary and text
// archives. The input archives check every number they read for being
// finite and keep the name of every item being read (for the message that
// refuses one that is not); this measures what that costs per number.
#include "engine/core/archive/portable_archives.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/math/vec.h"
#include "engine/core/registry/value_registry.h"

namespace {

using P = ci::math::vec2<double>;

ci::ParameterMap Numbers(int n) {
  ci::SerializationTypesWrapper<ci::archive::binary_oarchive>::Init();
  ci::SerializationTypesWrapper<ci::archive::binary_iarchive>::Init();
  ci::SerializationTypesWrapper<ci::archive::text_oarchive>::Init();
  ci::SerializationTypesWrapper<ci::archive::text_iarchive>::Init();
  std::vector<double> values(static_cast<std::size_t>(n));
  std::vector<P> points(static_cast<std::size_t>(n / 2));
  for (int i = 0; i < n; ++i) values[static_cast<std::size_t>(i)] = 20.0 - 0.001 * (i % 40000);
  for (int i = 0; i < n / 2; ++i) points[static_cast<std::size_t>(i)] = P(0.001 * (i % 1000), 0.001 * (i / 1000));
  return {{"temperatures", values}, {"positions", points}};
}

template <class O, class I>
void BM_LoadNumbers(benchmark::State& state) {
  const std::string bytes = ci::archive::save_to_string<O>(Numbers(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    ci::ParameterMap out;
    ci::archive::load_from_string<I>(bytes, out);
    benchmark::DoNotOptimize(out.size());
  }
  state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
  state.counters["ns_per_number"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * 2.0 * static_cast<double>(state.range(0)),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_LoadNumbers<ci::archive::binary_oarchive, ci::archive::binary_iarchive>)
    ->Arg(2000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadNumbers<ci::archive::text_oarchive, ci::archive::text_iarchive>)
    ->Arg(2000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
