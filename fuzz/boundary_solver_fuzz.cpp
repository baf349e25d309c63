// Fuzzing target: the boundary solver a simulation keeps (through a raw
// pointer, as the simulation data holds it).
#include "fuzz/support/fuzz_support.h"

using namespace ci::heat_conduction_2d::testing;

std::vector<ci::fuzz::seed> ci::fuzz::fuzz_seeds() {
  const auto solver = sample_boundary_solver();
  return {{"boundary-solver.txt", save_boundary_solver(*solver, false)},
          {"boundary-solver.bin", save_boundary_solver(*solver, true)}};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::unique_ptr<ci::heat_conduction_2d::BoundarySolver> solver;
  if (!ci::fuzz::loads([&] { solver = load_boundary_solver(ci::fuzz::bytes_of(data, size)); })) return 0;
  if (!solver) return 0;  // a null pointer is a valid file
  for (bool binary : {false, true}) {
    const std::string again = save_boundary_solver(*solver, binary);
    try {
      load_boundary_solver(again);
    } catch (const std::exception& e) {
      ci::fuzz::finding("a loaded solver did not load again after saving", e.what());
    }
  }
  return 0;
}
