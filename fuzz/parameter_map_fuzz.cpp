// Fuzzing target: a parameter map, the value store of settings, algorithm
// parameters and boundary conditions (values of every registered kind,
// maps within maps).
#include "fuzz/support/fuzz_support.h"

using namespace ci::heat_conduction_2d::testing;

std::vector<ci::fuzz::seed> ci::fuzz::fuzz_seeds() {
  std::vector<seed> seeds;
  add_seeds(seeds, "parameter-map", sample_parameter_map());
  ci::ParameterMap deep = sample_parameter_map();
  for (int i = 0; i < 5; ++i) {
    ci::ParameterMap outer;
    outer["inner"] = deep;
    deep = outer;
  }
  add_seeds(seeds, "nested-maps", deep);
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ci::ParameterMap map;
  if (ci::fuzz::loads([&] { load_archive(ci::fuzz::bytes_of(data, size), map); })) {
    ci::fuzz::expect_round_trip(map);
  }
  return 0;
}
