// Fuzzing target: a validator graph (the project's processing stages: a
// dictionary of parameter-map validators, graph validators with their
// graphs, stages linked to their inputs through weak pointers).
#include "fuzz/support/fuzz_support.h"

using namespace ci::heat_conduction_2d::testing;

std::vector<ci::fuzz::seed> ci::fuzz::fuzz_seeds() {
  std::vector<seed> seeds;
  add_seeds(seeds, "validator-graph", sample_validator());
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ci::AlgorithmValidatorPtr validator;
  if (ci::fuzz::loads([&] { load_archive(ci::fuzz::bytes_of(data, size), validator); })) {
    ci::fuzz::expect_round_trip(validator);
  }
  return 0;
}
