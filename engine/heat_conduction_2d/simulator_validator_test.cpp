// Guards the simulation stage with scripted tasks: when tasks run (not on a
// second validation, not after a failing input or a stop), what they receive
// and hand on, how progress and stop travel, what a failure or an exception
// leaves behind, the dynamic-lag conversion and the archive form.
#include "engine/core/archive/portable_archives.h"
#include "engine/heat_conduction_2d/simulator_validator.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/serialization/shared_ptr.hpp>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/heat_conduction_2d/app_value_types.h"
#include "engine/core/stop_request.h"
#include "engine/heat_conduction_2d/dynamic_lag_results.h"
#include "engine/heat_conduction_2d/simulation_context.h"
#include "engine/heat_conduction_2d/testing/validator_graph_support.h"

namespace {

using ci::ParameterMap;
using ci::heat_conduction_2d::DynamicLagResults;
using ci::heat_conduction_2d::SimulatorValidator;
using ci::heat_conduction_2d::task_progress_t;
using Descriptors = std::vector<ParameterMap>;
using PMV = ci::ParameterMapAlgorithmValidator;

using ci::heat_conduction_2d::testing::ScriptedTask;

// A validator whose Validate result the test sets.
class Gate : public ci::AlgorithmValidator {
 public:
  Gate() : AlgorithmValidator("gate") {}
  bool Validate() override {
    if (onValidate) onValidate();
    return open ? AlgorithmValidator::Validate() : false;
  }
  int GetOwnStepCount() override { return 0; }
  bool open = true;
  std::function<void()> onValidate;
};

ParameterMap described(const char* bind, const char* type) {
  return ParameterMap{{"bind", std::string(bind)}, {"type", std::string(type)}};
}

struct Fixture {
  boost::shared_ptr<SimulatorValidator> sim = boost::make_shared<SimulatorValidator>("simulation");
  boost::shared_ptr<PMV> globals = boost::make_shared<PMV>(
      "global_parameters", Descriptors{ParameterMap{{"bind", std::string("flow_direction_hint")},
                                                    {"type", std::string("int")},
                                                    {"default", 3}}});
  boost::shared_ptr<Gate> gate = boost::make_shared<Gate>();
  boost::shared_ptr<ci::i_unknown_t> context = boost::make_shared<ScriptedTask>();
  std::vector<std::pair<int, std::wstring>> reports;

  Fixture() {
    ci::connect_validators(gate, sim);
    ci::connect_validators(globals, sim);
    sim->SetFunctionRecursive([this](int n, const std::wstring& t) { reports.emplace_back(n, t); });
  }
  boost::shared_ptr<ScriptedTask> task(ScriptedTask::Body body = {}) {
    return boost::make_shared<ScriptedTask>(std::move(body));
  }
  void use(std::vector<boost::shared_ptr<ScriptedTask>> list) {
    SimulatorValidator::task_list_t tasks(list.begin(), list.end());
    sim->SetInputData(tasks, context);
  }
};

TEST(SimulatorValidator, RunsItsTasksOncePerChange) {
  Fixture f;
  auto t = f.task();
  f.use({t});
  f.sim->Cancel();  // before a run: no effect
  EXPECT_TRUE(f.sim->Validate());
  EXPECT_EQ(t->runs, 1);
  EXPECT_EQ(t->seenContext, f.context);
  EXPECT_TRUE(t->outputWasEmpty);
  EXPECT_TRUE(f.sim->IsValid());
  EXPECT_TRUE(f.sim->Validate()) << "nothing changed";
  EXPECT_EQ(t->runs, 1);

  f.globals->SetParameter("flow_direction_hint", 1);  // an upstream change marks it again
  f.gate->Invalidate();
  f.gate->open = false;
  EXPECT_FALSE(f.sim->Validate()) << "a failing input stops before any task";
  EXPECT_EQ(t->runs, 1);
  f.gate->open = true;
  EXPECT_TRUE(f.sim->Validate());
  EXPECT_EQ(t->runs, 2);
  EXPECT_EQ(ci::parameter_value<int>("flow_direction_hint",
                                     boost::any_cast<const ParameterMap&>(t->seenInput.at("global_parameters"))),
            1);
}

// (total, 0, text) announces a phase, (-1, n, text) reports steps; after
// Cancel the task is told to stop and nothing reaches the progress function.
TEST(SimulatorValidator, ProgressAndStop) {
  Fixture f;
  bool afterCancel = true;
  auto t = f.task([&](const ParameterMap&, ParameterMap& out, Descriptors&, task_progress_t& progress) {
    EXPECT_TRUE(progress(250, 0, L"Performing simulation..."));
    EXPECT_TRUE(progress(-1, 5, L"step"));
    f.sim->Cancel();
    afterCancel = progress(-1, 5, L"late");
    out["partial"] = 1;
    return afterCancel;
  });
  f.use({t});
  int callbacks = 0;
  f.sim->AddCallback([&] { ++callbacks; });
  EXPECT_FALSE(f.sim->Validate());
  EXPECT_FALSE(afterCancel);
  const std::vector<std::pair<int, std::wstring>> expected = {{-250, L"Performing simulation..."}, {5, L"step"}};
  EXPECT_EQ(f.reports, expected);
  EXPECT_FALSE(f.sim->IsValid()) << "a stopped run is repeated next time";
  EXPECT_EQ(callbacks, 1) << "the base validation still ran";
  EXPECT_EQ(f.sim->GetParameterMap().count("partial"), 1u) << "the last task's output stays where it wrote it";

  t->body = {};
  EXPECT_TRUE(f.sim->Validate()) << "the stop of the last run is forgotten";
  EXPECT_EQ(t->runs, 2);
}

// A stop that ends the task before the simulator runs (while a drawing
// stage works, or just after they all finished, or seen by a task outside
// the simulator's own run) leaves the simulator's outcome saying it was
// stopped, never what the run before it left (a success, or another
// failure's text).
TEST(SimulatorValidator, AStopBeforeTheRunIsTheOutcome) {
  using ci::heat_conduction_2d::kSimulationBoundaryError;
  using ci::heat_conduction_2d::kSimulationStopped;
  enum class StopAt { kInAStage, kAfterTheStages, kInATask };
  for (const StopAt at : {StopAt::kInAStage, StopAt::kAfterTheStages, StopAt::kInATask}) {
    SCOPED_TRACE(static_cast<int>(at));
    Fixture f;
    const auto context = boost::make_shared<Ombrelquasite::SimulationContext>();
    f.context = context;
    auto t = f.task([&](const ParameterMap&, ParameterMap&, Descriptors&, task_progress_t&) -> bool {
      if (at == StopAt::kInATask) throw ci::WorkStopped();
      return true;
    });
    f.use({t});
    context->GetOutcome()->FailAfterRun(kSimulationBoundaryError, "a failure of the run before");
    f.gate->AddCallback([&] {
      if (at == StopAt::kAfterTheStages) f.sim->Cancel();
    });
    if (at == StopAt::kInAStage) {
      f.gate->open = false;
      f.gate->onValidate = [&] { f.sim->Cancel(); };
    }
    EXPECT_FALSE(f.sim->Validate());
    EXPECT_EQ(context->GetOutcome()->GetStatus(), kSimulationStopped);
    EXPECT_TRUE(context->GetOutcome()->GetMessage().empty());
  }
}

// Each task receives exactly the previous task's output; the first task's
// input is not handed on; the last output becomes the validator's own.
TEST(SimulatorValidator, TasksChainTheirOutputs) {
  Fixture f;
  auto first = f.task([](const ParameterMap&, ParameterMap& out, Descriptors& d, task_progress_t&) {
    out["from_first"] = 7;
    d.push_back(described("from_first", "int"));
    return true;
  });
  auto second = f.task([](const ParameterMap& in, ParameterMap& out, Descriptors& d, task_progress_t&) {
    out["seen"] = static_cast<int>(in.size());
    d.push_back(described("seen", "int"));
    return true;
  });
  f.use({first, second});
  f.sim->GetParameterMap()["stale"] = 1;
  ASSERT_TRUE(f.sim->Validate());
  EXPECT_EQ(first->seenInput.size(), 1u);
  EXPECT_EQ(first->seenInput.count("global_parameters"), 1u);
  EXPECT_EQ(second->seenInput.size(), 1u);
  EXPECT_EQ(ci::parameter_value<int>("from_first", second->seenInput), 7);
  ASSERT_EQ(second->seenDescriptors.size(), 1u);
  EXPECT_TRUE(second->outputWasEmpty);
  EXPECT_EQ(f.sim->GetParameterMap().size(), 1u);
  EXPECT_EQ(ci::parameter_value<int>("seen", f.sim->GetParameterMap()), 1);
  ASSERT_EQ(f.sim->GetDescriptors().size(), 1u);
}

// A failing first task ends the loop; the own map keeps its old content.
// An exception leaves at once: no conversion, no callbacks, not valid.
TEST(SimulatorValidator, FailureAndExceptionLeaveItNotValid) {
  Fixture f;
  auto failing = f.task([](const ParameterMap&, ParameterMap&, Descriptors&, task_progress_t&) { return false; });
  auto never = f.task();
  f.use({failing, never});
  f.sim->GetParameterMap()["kept"] = 1;
  EXPECT_FALSE(f.sim->Validate());
  EXPECT_EQ(never->runs, 0);
  EXPECT_EQ(f.sim->GetParameterMap().count("kept"), 1u);
  EXPECT_FALSE(f.sim->IsValid());

  int callbacks = 0;
  f.sim->AddCallback([&] { ++callbacks; });
  auto throwing = f.task([](const ParameterMap&, ParameterMap& out, Descriptors& d, task_progress_t&) -> bool {
    out["lag"] = ParameterMap{{"u_attenuation", 0.5}};
    d.push_back(described("lag", "hc2d_dynamic_lag_result_dlg"));
    throw std::runtime_error("task failed");
  });
  f.use({throwing});
  EXPECT_THROW(f.sim->Validate(), std::runtime_error);
  EXPECT_FALSE(f.sim->IsValid());
  EXPECT_EQ(callbacks, 0);
  EXPECT_NE(boost::any_cast<ParameterMap>(&f.sim->GetParameterMap().at("lag")), nullptr) << "not converted";
}

// Without a global-parameters input the tasks still get the entry, empty.
TEST(SimulatorValidator, MissingGlobalParametersGiveAnEmptyMap) {
  auto sim = boost::make_shared<SimulatorValidator>("simulation");
  auto t = boost::make_shared<ScriptedTask>();
  sim->SetInputData({t}, {});
  sim->Invalidate();
  EXPECT_TRUE(sim->Validate());
  ASSERT_EQ(t->seenInput.size(), 1u);
  EXPECT_TRUE(boost::any_cast<const ParameterMap&>(t->seenInput.at("global_parameters")).empty());
  EXPECT_FALSE(sim->GetGlobalParameters());
}

boost::shared_ptr<DynamicLagResults> lag_of(const ParameterMap& map, const char* key) {
  return boost::any_cast<boost::shared_ptr<DynamicLagResults>>(map.at(key));
}

std::vector<boost::any> samples(std::initializer_list<boost::any> values) { return values; }

// Dynamic-lag maps become results objects (nested maps too); the four sample
// lists of a quantity are taken all or none, numbers of any kind converted.
TEST(SimulatorValidator, DynamicLagConversion) {
  const auto full = [](const char* p) {
    ParameterMap m;
    for (const char* k : {"in_t_samples", "ex_t_samples", "in_qr_samples", "ex_qr_samples"})
      m[std::string(p) + k] = samples({1.0, 2, 3.5f});
    return m;
  };
  ParameterMap lag{{"u_attenuation", 0.5}, {"y_11_mod", 2}, {"z_21_arg", 1.5}, {"period_length", 24.0}};
  for (const char* p : {"z_11_", "z_12_", "z_21_", "z_22_"}) {
    const ParameterMap m = full(p);
    lag.insert(m.begin(), m.end());
  }
  lag.erase("z_12_ex_qr_samples");                               // one list missing: none copied
  lag["z_22_in_t_samples"] = samples({1.0, std::string("x")});  // not a number: none copied

  ParameterMap map{{"lag", lag}, {"group", ParameterMap{{"inner", ParameterMap{{"k_1", 5.0}}}}}, {"plain", lag}};
  Descriptors list{described("lag", "hc2d_dynamic_lag_result_dlg"), described("plain", "double"),
                   ParameterMap{{"bind", std::string("group")},
                                {"type", std::string("parameter_map")},
                                {"parameter_map", Descriptors{described("inner", "hc2d_dynamic_lag_result_dlg")}}}};
  SimulatorValidator::MakeDynamicLagResults(map, list);

  const auto r = lag_of(map, "lag");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->dynamic_u_attenuation, 0.5);
  EXPECT_EQ(r->y_11_modulus, 2.0);
  EXPECT_EQ(r->period_length, 24.0);
  ASSERT_EQ(r->sub_results.size(), 4u);
  EXPECT_EQ(r->sub_results[2].z_argument, 1.5);
  const std::vector<double> copied{1.0, 2.0, 3.5};
  EXPECT_EQ(r->sub_results[0].in_t_samples, copied);
  EXPECT_EQ(r->sub_results[2].ex_qr_samples, copied);
  EXPECT_TRUE(r->sub_results[1].in_t_samples.empty());
  EXPECT_TRUE(r->sub_results[3].ex_t_samples.empty());
  EXPECT_NE(boost::any_cast<ParameterMap>(&map.at("plain")), nullptr) << "other kinds stay maps";
  const auto inner = lag_of(boost::any_cast<const ParameterMap&>(map.at("group")), "inner");
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->k_1, 5.0);

  SimulatorValidator::MakeDynamicLagResults(map, list);
  EXPECT_EQ(lag_of(map, "lag"), r) << "a converted value is left alone";
}

template <class O, class I>
boost::shared_ptr<SimulatorValidator> round_trip(const boost::shared_ptr<SimulatorValidator>& saved) {
  ci::AlgorithmValidatorPtr base = saved, loaded;
  ci::archive::load_from_string<I>(ci::archive::save_to_string<O>(base), loaded);
  return boost::dynamic_pointer_cast<SimulatorValidator>(loaded);
}

// The archive keeps the map (results objects included) and the
// descriptors; tasks and context are the graph's to give back.
TEST(SimulatorValidator, ArchiveKeepsMapDescriptorsAndValidity) {
  Ombrelquasite::register_value_types();
  Fixture f;
  auto t = f.task([](const ParameterMap&, ParameterMap& out, Descriptors& d, task_progress_t&) {
    out["lag"] = ParameterMap{{"k_2", 4.0}};
    out["uf"] = 1.25;
    d.push_back(described("lag", "hc2d_dynamic_lag_result_dlg"));
    d.push_back(described("uf", "double"));
    return true;
  });
  f.use({t});
  ci::disconnect_validators(f.gate, f.sim);  // a test class, not stored
  ASSERT_TRUE(f.sim->Validate());
  auto text = round_trip<ci::archive::text_oarchive, ci::archive::text_iarchive>(f.sim);
  auto binary = round_trip<ci::archive::binary_oarchive, ci::archive::binary_iarchive>(f.sim);
  for (const auto& loaded : {text, binary}) {
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetName(), "simulation");
    EXPECT_TRUE(loaded->IsValid()) << "a version 2 body keeps its flag";
    EXPECT_EQ(lag_of(loaded->GetParameterMap(), "lag")->k_2, 4.0);
    EXPECT_EQ(ci::parameter_value<double>("uf", loaded->GetParameterMap()), 1.25);
    ASSERT_EQ(loaded->GetDescriptors().size(), 2u);
    EXPECT_TRUE(loaded->GetTasks().empty());
  }

  std::string error;
  auto older = ci::heat_conduction_2d::testing::reload_as_version(f.sim, "ci_hc2d_simulator_validator", 2, 1, error);
  ASSERT_TRUE(older) << error;
  EXPECT_FALSE(older->IsValid()) << "an older body runs again";
  EXPECT_TRUE(older->IsChanged());
  EXPECT_FALSE(ci::heat_conduction_2d::testing::reload_as_version(f.sim, "ci_hc2d_simulator_validator", 2, 3, error));
  EXPECT_EQ(error, "Obsolete software");
}

}  // namespace
