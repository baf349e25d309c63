#include "app/scripting/py_simulator.h"

#include <gtest/gtest.h>

#include "app/scripting/python_context.h"
#include "app/scripting/script_module.h"
#include "app/scripting/testing/fake_main_frame.h"
#include "app/scripting/testing/python_environment.h"

namespace Ombrelquasite {
namespace {

using testing::eval_repr;

// A simulator front answering fixed maps and recording the run's arguments.
class FakeSimulator : public ci::heat_conduction_2d::i_simulator_t {
 public:
  bool succeed = true;
  int runs = 0;
  std::vector<int> modes;
  parameter_list_t boundaries;
  ci::ParameterMap parameters;

  bool query_interface(const ci::interface_id_t&, void*) override { return false; }
  void GetConstructionParameters(parameter_list_t& out) override { out = {{{"name", std::string("c0")}}}; }
  void GetElementsGroupParameters(int, parameter_list_t& out) override { out.clear(); }
  void GetBranchParameters(int c, parameter_list_t& out) override { out = {{{"c", c}}}; }
  void GetBranchOutputParameters(int, int, parameter_list_t& out) override { out.clear(); }
  void GetBoundaries(int, int, int, parameter_list_t& out) override {
    out = {{{"id", 0}}, {{"id", 1}}, {{"id", 2}}};
  }
  void GetSimulationParameters(int, int, int, ci::ParameterMap& out) override { out = {{"steady", true}}; }
  void GetBoundaryTiming(int, int, int, ci::ParameterMap& out) override { out = {{"step", 3600.0}}; }
  bool Simulate(int, int, int, const std::vector<int>& m, const parameter_list_t& b, const ci::ParameterMap& p,
                ci::ParameterMap& results, parameter_list_t& descriptors,
                ci::heat_conduction_2d::task_progress_t) override {
    ++runs;
    modes = m;
    boundaries = b;
    parameters = p;
    results = {{"q", 12.5}};
    descriptors = {{{"kind", std::string("temperature")}}};
    return succeed;
  }
  double TemperatureAt(double x, double) override { return x; }
  double FluxAt(double, double y) override { return y; }
};

class SimulatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context = std::make_unique<PythonBatchContext>(out.function(), "", &frame);
    auto binding = std::make_shared<PySimulator>(context->Module(), &simulator);
    PyObject* o = make_script_object(context->Module(), "Simulator", binding);
    ASSERT_TRUE(o);
    PyDict_SetItemString(context->Globals(), "sim", o);
    Py_DECREF(o);
  }
  void TearDown() override {
    PyDict_DelItemString(context->Globals(), "sim");
    context.reset();
  }
  testing::FakeMainFrame frame;
  testing::OutputSink out;
  FakeSimulator simulator;
  std::unique_ptr<PythonBatchContext> context;
};

// The read-outs convert the front's maps; sampling goes straight through.
TEST_F(SimulatorTest, ReadOuts) {
  EXPECT_EQ(eval_repr("sim.getGeometryInfo()"), "[{'name': 'c0'}]");
  EXPECT_EQ(eval_repr("sim.getFillInfo(2)"), "[{'c': 2}]");
  EXPECT_EQ(eval_repr("[b['id'] for b in sim.getBoundaryConditions(0, 0, 0)]"), "[0, 1, 2]");
  EXPECT_EQ(eval_repr("sim.getSimulationSettings(0, 0, 0)"), "{'steady': True}");
  EXPECT_EQ(eval_repr("sim.getBoundaryTiming(0, 0, 0)"), "{'step': 3600.0}");
  EXPECT_EQ(eval_repr("(sim.sampleTemperature(1.5, 2), sim.sampleFlow(1.5, 2))"), "(1.5, 2.0)");
  EXPECT_EQ(eval_repr("sim.getFillInfo(0.5)"), "raised TypeError");
}

// A run converts its arguments first: anything refused stops it before the
// simulator is called; a failed run raises instead of answering.
TEST_F(SimulatorTest, SimulateChecksArgumentsAndFailure) {
  EXPECT_EQ(eval_repr("sim.simulate(0, 0, 0, [1, 2.0], [], {})"), "raised TypeError");
  EXPECT_EQ(eval_repr("sim.simulate(0, 0, 0, [], [{}, 3], {})"), "raised TypeError");
  EXPECT_EQ(eval_repr("sim.simulate(0, 0, 0, (), [], {})"), "raised TypeError");
  EXPECT_EQ(simulator.runs, 0);
  EXPECT_EQ(eval_repr("sim.simulate(0, 0, 0, [1, 0], [{'id': 0}], {'theta': 0.5})"),
            "({'q': 12.5}, [{'kind': 'temperature'}])");
  EXPECT_EQ(simulator.modes, (std::vector<int>{1, 0}));
  EXPECT_EQ(boost::any_cast<int>(simulator.boundaries.at(0).at("id")), 0);
  EXPECT_EQ(boost::any_cast<double>(simulator.parameters.at("theta")), 0.5);
  simulator.succeed = false;
  EXPECT_EQ(eval_repr("sim.simulate(0, 0, 0, [], [], {})"), "raised RuntimeError");
}

}  // namespace
}  // namespace Ombrelquasite
