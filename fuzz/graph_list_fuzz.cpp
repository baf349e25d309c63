// Fuzzing target: the list of graphs a project holds (construction lines,
// areas, elements, boundaries), through base-class shared pointers.
#include "fuzz/support/fuzz_support.h"

using namespace ci::heat_conduction_2d::testing;

std::vector<ci::fuzz::seed> ci::fuzz::fuzz_seeds() {
  std::vector<seed> seeds;
  add_seeds(seeds, "graph-list", sample_graph_list());
  add_seeds(seeds, "boundary-graph", graph_list{sample_boundary_graph()});
  return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  graph_list graphs;
  if (ci::fuzz::loads([&] { load_archive(ci::fuzz::bytes_of(data, size), graphs); })) {
    ci::fuzz::expect_round_trip(graphs);
  }
  return 0;
}
