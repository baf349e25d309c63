#include "app/scripting/py_simulator.h"

#include <gtest/gtest.h>

#include "app/scripting/python_context.h"
#include "app/scripting/script_module.h"
#include "app/scripting/testing/fake_main_frame.h"
#include "app/scripting/testing/python_environment.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"

namespace Ombrelquasite {
namespace {

using testing::eval_repr;

// A simulator front answering fixed maps and recording the run's arguments.
class FakeSimulator : public ci::heat_conduction_2d::i_simulator_t {
 public:
  bool succeed = true;
  std::string warningKey = "time_step_warning";  // or a steady run's "passes_warning"
  std::string warning;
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
    if (!warning.empty()) results[warningKey] = warning;
    descriptors = {{{"kind", std::string("temperature")}}};
    return succeed;
  }
  double TemperatureAt(double x, double) override { return x; }
  double FluxAt(double, double y) override { return y; }
  void RecordStop() override {}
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

// A run in time whose steps stayed above their accuracy, or a steady run
// whose passes ran out before its quality's target, answers its figures and
// says so in a RuntimeWarning with the run's text; a script that makes
// warnings errors gets the error instead of the figures.
TEST_F(SimulatorTest, FiguresLessAccurateThanAskedWarnTheScript) {
  for (const char* key : {"time_step_warning", "passes_warning"}) {
    SCOPED_TRACE(key);
    simulator.warningKey = key;
    simulator.warning = "the worst, ending at 3 h";
    ASSERT_EQ(0, PyRun_SimpleString(
        "import warnings\n"
        "with warnings.catch_warnings(record=True) as caught:\n"
        "    warnings.simplefilter('always')\n"
        "    answer = sim.simulate(0, 0, 0, [], [], {'dynamic': True})\n"
        "said = [(w.category.__name__, str(w.message)) for w in caught]\n"));
    EXPECT_EQ(eval_repr("answer[0]['q']"), "12.5");
    EXPECT_EQ(eval_repr("said"), "[('RuntimeWarning', 'the worst, ending at 3 h')]");
    ASSERT_EQ(0, PyRun_SimpleString(
        "with warnings.catch_warnings():\n"
        "    warnings.simplefilter('error')\n"
        "    try:\n"
        "        sim.simulate(0, 0, 0, [], [], {'dynamic': True})\n"
        "        raised = None\n"
        "    except RuntimeWarning as e:\n"
        "        raised = str(e)\n"));
    EXPECT_EQ(eval_repr("raised"), "'the worst, ending at 3 h'");
  }
}

// Bound to the project's own simulator front over a drawn slab: conditions
// come in "id" order whatever order the case holds them in, an id outside
// 0..n-1 takes no place of another, case indices out of range answer empty
// results, and a run of the drawn case answers the one-dimensional flow.
TEST(SimulatorOverADrawnSection, OrderRangesAndRun) {
  using namespace ci::heat_conduction_2d::testing;
  DrawnProject p;
  p.AdiabaticSides();
  p.Rectangle(P(0, 0), P(1.0, 0.1));
  p.Fill(P(0.5, 0.05), drawn_material(1.0, L"Slab"));
  // Added under names that sort against their ids, plus a stray id.
  auto condition = [&](const char* key, int id, const wchar_t* name, double temperature, double resistance) {
    ci::ParameterMap c;
    ci::heat_conduction_2d::make_default_boundary_condition(c);
    c["id"] = id;
    c["name"] = std::wstring(name);
    auto& flows = boost::any_cast<ci::ParameterMap&>(c["flows"]);
    flows["air_temperature"] = temperature;
    flows["surface_resistance"] = resistance;
    auto v = boost::make_shared<PMV>("boundary", ci::heat_conduction_2d::boundary_condition_descriptors());
    v->SetParameterMap(c, false);
    p.Dictionary()->Add(v, "boundaries", key);
  };
  condition("a", 2, L"Stray", 5.0, 0.1);
  condition("b", 1, L"Exterior", 0.0, 0.04);
  condition("c", 0, L"Interior", 20.0, 0.13);
  condition("d", 9, L"Damaged", 5.0, 0.1);
  p.Boundary(P(0, 0.1), P(1.0, 0.1), 0);
  p.Boundary(P(0, 0), P(1.0, 0), 1);
  p.Validate();

  testing::FakeMainFrame frame;
  testing::OutputSink out;
  PythonBatchContext context(out.function(), "", &frame);
  PyObject* o = make_script_object(context.Module(), "Simulator",
                                   std::make_shared<PySimulator>(context.Module(), &p.Simulator()));
  ASSERT_TRUE(o);
  PyDict_SetItemString(context.Globals(), "sim", o);
  Py_DECREF(o);
  EXPECT_EQ(eval_repr("[(b.get('id'), b.get('name')) for b in sim.getBoundaryConditions(0, 0, 0)]"),
            "[(0, 'Interior'), (1, 'Exterior'), (2, 'Stray'), (None, None)]");
  for (const char* call : {"sim.getBoundaryConditions(0, 0, 3)", "sim.getBoundaryConditions(4, 0, 0)",
                           "sim.getBoundaryInfo(0, 7)", "sim.getFillInfo(-1)", "sim.getSpecialElementsInfo(5)"})
    EXPECT_EQ(eval_repr(call), "[]") << call;
  EXPECT_EQ(eval_repr("sim.getSimulationSettings(0, 2, 0)"), "{}");
  EXPECT_EQ(eval_repr("len(sim.getGeometryInfo())"), "1");
  EXPECT_EQ(eval_repr("sim.sampleTemperature(0.5, 0.05)"), "None") << "no value before a run";

  ASSERT_TRUE(context.Run(L"conditions = sim.getBoundaryConditions(0, 0, 0)[:2]\n"
                          L"results, views = sim.simulate(0, 0, 0, [], conditions, {})\n"
                          L"t = sim.sampleTemperature(0.5, 0.05)\n"))
      << std::string(out.text.begin(), out.text.end());
  // U = 1 / (0.13 + 0.1 + 0.04); the mid-plane lies 0.04 + 0.05 m*K/W from the exterior.
  const double u = 1.0 / 0.27, mid = 20.0 * u * (0.04 + 0.05);
  EXPECT_NEAR(std::stod(eval_repr("t")), mid, 0.05);
  EXPECT_EQ(eval_repr("sim.sampleTemperature(5.0, 5.0), sim.sampleFlow(5.0, 5.0)"), "(None, None)")
      << "outside the section: no value, not 0";
  EXPECT_EQ(eval_repr("isinstance(results, dict) and isinstance(views, list)"), "True");
  PyDict_DelItemString(context.Globals(), "sim");
}

}  // namespace
}  // namespace Ombrelquasite
