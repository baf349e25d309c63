// Fuzzing target: a list of materials, as material libraries and the
// region fill's parameters hold them (conductivity curves included).
#include "fuzz/support/fuzz_support.h"

using namespace ci::heat_conduction_2d::testing;

std::vector<ci::fuzz::seed> ci::fuzz::fuzz_seeds() {
  std::vector<seed> seeds;
  add_seeds(seeds, "materials", sample_materials());
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  material_list materials;
  if (ci::fuzz::loads([&] { load_archive(ci::fuzz::bytes_of(data, size), materials); })) {
    // What the solver asks of a loaded material (curves built from its keys).
    for (const ci::heat_conduction_2d::Material& m : materials) {
      m.GetConductivity(10.0);
      m.GetConductivity(-1e300);
    }
    ci::fuzz::expect_round_trip(materials);
  }
  return 0;
}
