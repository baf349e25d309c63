// Fuzzing target: the validator graph of a project file (every stage of the
// processing network, its graphs and maps, loaded in place as the project
// document loads it). Archive errors inside the body are kept by the graph
// for the project loader rather than thrown; a graph that loaded without
// one must save and load again without one.
#include <memory>
#include <ostream>
#include <sstream>

#include "engine/geometry/algorithms/algorithm_log.h"
#include "engine/geometry/algorithms/auto_adiabatic.h"
#include "engine/geometry/graph2d_algorithm_validator.h"
#include "engine/geometry/graph_types.h"
#include "engine/heat_conduction_2d/simulation_outcome.h"
#include "engine/heat_conduction_2d/validator_graph.h"
#include "fuzz/support/fuzz_support.h"

namespace {

using ci::heat_conduction_2d::ValidatorGraph;
using namespace ci::heat_conduction_2d::testing;

void prepare() {
  static const bool done = [] {
    ci::heat_conduction_2d::trim_product_geometry_descriptors();
    register_stored_kinds();
    static std::ostream quiet(nullptr);
    ci::geometry::set_algorithm_log(&quiet);
    return true;
  }();
  (void)done;
}

std::string save_graph(const ValidatorGraph<double>& g, bool binary) {
  std::ostringstream os(std::ios::binary);
  if (binary) {
    ci::archive::binary_oarchive ar(os);
    ar << g;
  } else {
    ci::archive::text_oarchive ar(os);
    ar << g;
  }
  return os.str();
}

void load_graph(const std::string& bytes, ValidatorGraph<double>& g) {
  std::istringstream is(bytes, std::ios::binary);
  if (is_binary_archive(bytes)) {
    ci::archive::binary_iarchive ar(is);
    ar >> g;
  } else {
    ci::archive::text_iarchive ar(is);
    ar >> g;
  }
}

}  // namespace

std::vector<ci::fuzz::seed> ci::fuzz::fuzz_seeds() {
  prepare();
  ValidatorGraph<double> g;
  g.Reset(true);
  auto holder = boost::dynamic_pointer_cast<ci::geometry::Graph2DAlgorithmValidator>(g.GetConstructionLinesValidator(0));
  auto lines = boost::dynamic_pointer_cast<ci::heat_conduction_2d::lines_graph_t>(holder->GetGraph());
  using P = ci::math::vec2<double>;
  for (int i = 0; i <= 2; ++i) {
    ci::geometry::add_line(*lines, P(0, i * 0.5), P(1, i * 0.5));
    ci::geometry::add_line(*lines, P(i * 0.5, 0), P(i * 0.5, 1));
  }
  return {{"project-graph.txt", save_graph(g, false)}, {"project-graph.bin", save_graph(g, true)}};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  prepare();
  auto g = std::make_unique<ValidatorGraph<double>>();
  if (!ci::fuzz::loads([&] { load_graph(ci::fuzz::bytes_of(data, size), *g); })) return 0;
  if (!g->GetLoadError().empty()) return 0;
  for (bool binary : {false, true}) {
    std::string saved;
    try {
      saved = save_graph(*g, binary);
    } catch (const std::exception&) {
      continue;
    }
    ValidatorGraph<double> back;
    try {
      load_graph(saved, back);
    } catch (const std::exception& e) {
      ci::fuzz::finding("a loaded project graph did not load again after saving", e.what());
    }
    if (!back.GetLoadError().empty()) {
      ci::fuzz::finding("a loaded project graph did not load again after saving", back.GetLoadError());
    }
  }
  return 0;
}
