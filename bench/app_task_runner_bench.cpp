// Task runner: a validator that reports a million single steps, run on a
// worker thread through the task manager. Counts the events that reach the
// GUI queue (one per change of the percentage, not one per report) and the
// time from submission to the joined end.
#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>

#include <atomic>

#include "app/tasks/task_manager.h"

namespace {

using namespace Ombrelquasite;

class CountingSink : public TaskEventSink {
 public:
  void PostSimulatorEvent(int, std::wstring, std::wstring, int, bool) override {
    events.fetch_add(1, std::memory_order_relaxed);
  }
  std::atomic<long> events{0};
};

class NoGui : public TaskOwner {
 public:
  void EnableGui(int) override {}
};

class ManySteps : public ci::AlgorithmValidator {
 public:
  explicit ManySteps(int steps) : ci::AlgorithmValidator("many_steps"), steps_(steps) {}
  int GetOwnStepCount() override { return steps_; }
  bool Validate() override {
    for (int i = 0; i < steps_; ++i) ReportProgress(1, std::wstring());
    return true;
  }

 private:
  int steps_;
};

void BM_MillionStepTask(benchmark::State& state) {
  const int steps = static_cast<int>(state.range(0));
  auto v = boost::make_shared<ManySteps>(steps);
  long events = 0;
  for (auto _ : state) {
    CountingSink sink;
    NoGui gui;
    TaskManager tasks(gui, sink);
    tasks.Run(v, kTaskSimulation, L"steps", kTaskWaitFirst);
    tasks.WaitForThreads();
    events = sink.events.load();
  }
  state.counters["events"] = static_cast<double>(events);
  state.counters["reports/s"] =
      benchmark::Counter(static_cast<double>(steps) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MillionStepTask)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
