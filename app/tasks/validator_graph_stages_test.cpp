// Guards the main window's stages taken from a real project: the
// simulation stage submitted to the task runner brings the drawing's
// geometry stages up to date, runs the project's simulation task on the
// worker and ends with the run's verdict; a refused run reaches the
// finished event as a failure with its status kept; once the project is
// gone no stage is submitted.
#include "app/tasks/validator_graph_stages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "app/tasks/task_manager.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"

namespace Ombrelquasite {
namespace {

using namespace ci::heat_conduction_2d;
using namespace ci::heat_conduction_2d::testing;
using List = std::vector<ci::ParameterMap>;

struct StageEvent {
  int kind;
  int number;
  bool success;
};

class StageRecordingSink : public TaskEventSink {
 public:
  void PostSimulatorEvent(int kind, std::wstring, std::wstring, int number, bool success) override {
    std::lock_guard<std::mutex> lock(mutex_);
    events.push_back({kind, number, success});
  }
  std::mutex mutex_;
  std::vector<StageEvent> events;
};

class NoGui : public TaskOwner {
 public:
  void EnableGui(int) override {}
};

// The project's simulation task reduced to one run of case (0, 0, 0).
class SimulateCaseTask : public ci::i_task_t {
 public:
  bool query_interface(const ci::interface_id_t& id, void*) override { return id == iid; }
  bool Prepare(const boost::shared_ptr<ci::i_unknown_t>&) override { return true; }
  bool Run(const boost::shared_ptr<ci::i_unknown_t>& context, const ci::ParameterMap& input, const List&,
           ci::ParameterMap& output, List& outputDescriptors, task_progress_t progress) override {
    boost::shared_ptr<i_simulator_t> simulator;
    if (!context->query_interface(i_simulator_t::iid, &simulator)) return false;
    List boundaries;
    simulator->GetBoundaries(0, 0, 0, boundaries);
    return simulator->Simulate(0, 0, 0, {}, boundaries, input, output, outputDescriptors, progress);
  }
};

// The slab of conductivity 1 runs through; of conductivity 0 it is
// refused with status 1. Either way the worker reports the end of a
// simulation task with the run's verdict, after the last progress.
TEST(ValidatorGraphStages, SimulationStageRunsTheProjectsTask) {
  struct Case {
    double conductivity;
    bool success;
    int status;
  };
  for (const Case c : {Case{1.0, true, kSimulationOk}, Case{0.0, false, kSimulationZeroConductivity}}) {
    SCOPED_TRACE(c.conductivity);
    DrawnProject p({boost::make_shared<SimulateCaseTask>()});
    draw_slab(p, c.conductivity);
    p.Advanced("linear", 2);
    // A drawing edit after the last boundary extraction: the stage must
    // run the geometry again before it simulates.
    p.graph->GetConstructionLinesValidator(0)->Invalidate();

    StageRecordingSink sink;
    NoGui gui;
    TaskManager tasks(gui, sink);
    ValidatorGraphStages stages(p.graph);
    ASSERT_TRUE(run_stage(tasks, stages, 4, {}));
    tasks.WaitForThreads();

    ASSERT_FALSE(sink.events.empty());
    const auto finished = std::find_if(sink.events.begin(), sink.events.end(),
                                       [](const StageEvent& e) { return e.kind == kEventTaskFinished; });
    ASSERT_NE(finished, sink.events.end());
    EXPECT_EQ(finished->number, kTaskSimulation);
    EXPECT_EQ(finished->success, c.success);
    EXPECT_EQ(p.Simulator().GetStatus(), c.status);
    EXPECT_EQ(p.graph->GetSimulatorValidator()->IsValid(), c.success);
    if (c.success) {
      // Mid-depth of the slab: 20 - Q (0.13 + 0.05) with Q = 20 / 0.27.
      EXPECT_NEAR(p.Simulator().TemperatureAt(0.5, 0.05), 20.0 - 20.0 / 0.27 * 0.18, 0.01);
      EXPECT_EQ(sink.events.back().kind, kEventProgress);
      EXPECT_EQ(sink.events.back().number, 100);
    }
  }
}

// The stages hold the graph weakly: after the project is gone every stage
// is refused without a thread.
TEST(ValidatorGraphStages, NothingSubmittedOnceTheProjectIsGone) {
  auto p = std::make_unique<DrawnProject>();
  ValidatorGraphStages stages(p->graph);
  EXPECT_TRUE(stages.GetBranchOutput(0, 0, 0));
  p.reset();
  StageRecordingSink sink;
  NoGui gui;
  TaskManager tasks(gui, sink);
  for (int stage : {1, 2, 3, 4}) {
    SCOPED_TRACE(stage);
    EXPECT_FALSE(run_stage(tasks, stages, stage, {}));
  }
  EXPECT_EQ(tasks.GetThreadCount(), 0u);
}

}  // namespace
}  // namespace Ombrelquasite
