// Converting a large results map (nested grids, thousands of entries) to a
// Python dict and back, as getResults and the simulator object do.
#include <benchmark/benchmark.h>

#include "app/scripting/python_interpreter.h"
#include "app/scripting/script_module.h"
#include "app/scripting/value_conversion.h"
#include "engine/core/math/vec.h"

namespace {

// The map is built once, outside the timed loop; each round makes a new dict from it and reads
// that into an empty map. The interpreter must be running before the module is imported, which is
// why the benchmark calls interpreter() first.
ci::ParameterMap results_map(int grids, int cells) {
  ci::ParameterMap m;
  for (int g = 0; g < grids; ++g) {
    ci::ParameterMap grid;
    std::vector<boost::any> values;
    for (int i = 0; i < cells; ++i) values.push_back(0.001 * i);
    grid["values"] = values;
    grid["origin"] = ci::math::vec2<double>(0.1 * g, 0.2);
    grid["name"] = std::string("simulation_") + std::to_string(g);
    grid["count"] = cells;
    m["simulation_" + std::to_string(g)] = grid;
  }
  return m;
}

Ombrelquasite::PythonInterpreter& interpreter() {
  static Ombrelquasite::PythonInterpreter i;
  return i;
}

void BM_ResultsToDictAndBack(benchmark::State& state) {
  interpreter();
  PyObject* module = PyImport_ImportModule(Ombrelquasite::kScriptModuleName);
  const ci::ParameterMap m = results_map(static_cast<int>(state.range(0)), 1000);
  for (auto _ : state) {
    PyObject* dict = Ombrelquasite::map_to_script(module, m);
    ci::ParameterMap back;
    bool ok = Ombrelquasite::script_to_map(dict, back);
    benchmark::DoNotOptimize(ok);
    // Without this release every round would leave a whole dict behind.
    Py_DECREF(dict);
  }
  // Counts only the numbers under "values": 4 grids give 4000 items a round, with origin, name and
  // count left out.
  state.SetItemsProcessed(state.iterations() * state.range(0) * 1000);
  Py_DECREF(module);
}
BENCHMARK(BM_ResultsToDictAndBack)->Arg(4)->Arg(32);

}  // namespace
