// Typed reads from a parameter map of 100 entries: the path every material
// and boundary query takes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/core/parameter_map.h"

namespace {

// Builds one map of 100 entries, 96 numbered ones and four named ones, and times typed reads from
// it. The benchmarks take the map from map100 before their loops, so building it is not timed.
// They differ in the key's form and length, in the type stored under it and in how the value is
// handed back, so their times are best read against BM_GetParameterDouble and the plain find and
// cast.
ci::ParameterMap make_map() {
  ci::ParameterMap m;
  char key[32];
  for (int i = 0; i < 96; ++i) {
    std::snprintf(key, sizeof key, "param_%03d", i);
    // The stored type follows the remainder of i by 3: 0 gives double, 1 gives std::string, 2
    // gives int. So param_003 holds 1.5, param_004 holds text and param_005 holds the int 5.
    // Benchmarks that name a numbered key depend on this rule.
    if (i % 3 == 0) m[key] = 0.5 * i;
    else if (i % 3 == 1) m[key] = std::string("text value ") + key;
    else m[key] = i;
  }
  m["conductivity"] = 0.16;
  m["flag"] = true;
  m["conductivity_temperature_curve_active"] = 1.0;  // longer than the small-string buffer
  ci::ParameterMap nested;
  nested["conductivity_x"] = 0.2;
  nested["conductivity_y"] = 0.3;
  // The any value holds its own copy, so nested must be filled before this assignment.
  m["nested"] = nested;
  return m;
}

const ci::ParameterMap& map100() {
  static const ci::ParameterMap m = make_map();
  return m;
}

void BM_GetParameterDouble(benchmark::State& state) {
  const ci::ParameterMap& m = map100();
  double out = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ci::get_parameter("conductivity", m, out));
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_GetParameterDouble);

// Baseline: the lookup and an exact-type test alone, no conversion rules.
void BM_BaselineFindAndExactCast(benchmark::State& state) {
  const ci::ParameterMap& m = map100();
  const std::string key = "conductivity";
  for (auto _ : state) {
    const auto it = m.find(key);
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, and an int
    // entry would not match double.
    const double* p = it == m.end() ? nullptr : boost::any_cast<double>(&it->second);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_BaselineFindAndExactCast);

void BM_GetParameterDoubleStringKey(benchmark::State& state) {
  const ci::ParameterMap& m = map100();
  // Made once outside the loop, so building the string is not part of the timed read.
  const std::string key = "conductivity";
  double out = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ci::get_parameter(key, m, out));
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_GetParameterDoubleStringKey);

void BM_GetParameterDoubleLongKey(benchmark::State& state) {
  const ci::ParameterMap& m = map100();
  double out = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ci::get_parameter("conductivity_temperature_curve_active", m, out));
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_GetParameterDoubleLongKey);

// bool is the last of the twelve kinds tried.
void BM_GetParameterDoubleFromBool(benchmark::State& state) {
  const ci::ParameterMap& m = map100();
  double out = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ci::get_parameter("flag", m, out));
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_GetParameterDoubleFromBool);

// A text value fails every numeric kind.
void BM_GetParameterDoubleFromTextFails(benchmark::State& state) {
  const ci::ParameterMap& m = map100();
  double out = 0;
  for (auto _ : state) {
    // 1 % 3 is 1, so this key holds text.
    benchmark::DoNotOptimize(ci::get_parameter("param_001", m, out));
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_GetParameterDoubleFromTextFails);

void BM_ParameterValueDouble(benchmark::State& state) {
  const ci::ParameterMap& m = map100();
  for (auto _ : state) benchmark::DoNotOptimize(ci::parameter_value<double>("conductivity", m));
}
BENCHMARK(BM_ParameterValueDouble);

void BM_GetParameterString(benchmark::State& state) {
  const ci::ParameterMap& m = map100();
  std::string out;
  for (auto _ : state) {
    // 40 % 3 is 1, so the entry is the 20-character string "text value param_040". The string out
    // outlives the iterations and can reuse its capacity.
    benchmark::DoNotOptimize(ci::get_parameter("param_040", m, out));
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_GetParameterString);

// The nested map reached in place, then a double read inside it.
void BM_NestedReadInPlace(benchmark::State& state) {
  const ci::ParameterMap& m = map100();
  double out = 0;
  for (auto _ : state) {
    const ci::ParameterMap* nested = nullptr;
    // The pointer is dereferenced only after a successful lookup, since it starts each iteration
    // as null.
    if (ci::get_parameter_ptr("nested", m, nested)) ci::get_parameter("conductivity_y", *nested, out);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_NestedReadInPlace);

// The nested map copied out (get_parameter<ParameterMap>), then read.
void BM_NestedReadByCopy(benchmark::State& state) {
  const ci::ParameterMap& m = map100();
  double out = 0;
  for (auto _ : state) {
    // Declared inside the loop, so each iteration also pays for destroying the copy.
    ci::ParameterMap nested;
    if (ci::get_parameter("nested", m, nested)) ci::get_parameter("conductivity_y", nested, out);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_NestedReadByCopy);

}  // namespace
