// The task runner on real worker threads with scripted fake validators, a
// recording event sink and a recording owner: the events of every task, the
// progress arithmetic, the hold, pending and wait flags, stop and close,
// stage submission, and the mended faults (failed starts, escaping
// exceptions, dangling progress bindings, shutdown, stale stop flags).
#include "app/tasks/task_manager.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/tasks/processing_stages.h"
#include "engine/core/memory_headroom.h"
#include "engine/core/testing/address_space_limit.h"
#include "engine/core/translate.h"
#include "engine/geometry/testing/geometry_chain.h"

namespace Ombrelquasite {
namespace {

struct Event {
  int kind;
  std::wstring text;
  int number;
  bool success;
  bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Event& e) {
  return o << "{" << e.kind << ", \"" << ci::wide_to_utf8(e.text) << "\", " << e.number << ", "
           << e.success << "}";
}

class RecordingSink : public TaskEventSink {
 public:
  void PostSimulatorEvent(int kind, std::wstring text, std::wstring, int number,
                          bool success) override {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back({kind, std::move(text), number, success});
  }
  std::vector<Event> Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(events_, {});
  }
  std::size_t Count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_.size();
  }

 private:
  std::mutex mutex_;
  std::vector<Event> events_;
};

class RecordingOwner : public TaskOwner {
 public:
  void EnableGui(int flags) override { calls.push_back(flags); }
  std::vector<int> calls;
};

// A validator that reports a script of progress, can block until released
// or cancelled, and then answers `result` or throws. Cancellable ones clear
// their stop flag when their run starts, as every cancellable stage must.
class FakeValidator : public ci::AlgorithmValidator {
 public:
  explicit FakeValidator(std::string name, int steps = 0) : ci::AlgorithmValidator(name), steps_(steps) {}

  struct Report {
    int delta;
    std::wstring message;
  };
  std::vector<Report> script;
  bool result = true;
  bool blocks = false;
  bool cancellable = false;
  enum { kNoThrow, kThrowStd, kThrowOther } throws = kNoThrow;
  std::vector<std::string>* order = nullptr;  // names of started runs, in order
  std::mutex* orderMutex = nullptr;

  int GetOwnStepCount() override { return steps_; }
  bool IsCancellable() override { return cancellable; }
  void Cancel() override {
    ++cancels;
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    cv_.notify_all();
  }
  // Until the run blocks (so a stop request cannot come before its start).
  void WaitUntilBlocked() {
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait(lock, [&] { return waiting_; });
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    cv_.notify_all();
  }
  bool Validate() override {
    if (cancellable) {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = false;
    }
    if (order) {
      std::lock_guard<std::mutex> lock(*orderMutex);
      order->push_back(GetName());
    }
    ++runs;
    for (const Report& r : script) ReportProgress(r.delta, r.message);
    bool stopped = false;
    if (blocks) {
      std::unique_lock<std::mutex> lock(mutex_);
      waiting_ = true;
      cv_.notify_all();
      cv_.wait(lock, [&] { return released_ || (cancellable && stop_); });
      stopped = !released_;
      released_ = false;
      waiting_ = false;
    }
    finished = true;
    if (throws == kThrowStd) throw std::runtime_error("disk full");
    if (throws == kThrowOther) throw 42;
    return result && !stopped;
  }

  std::atomic<int> runs{0};
  std::atomic<int> cancels{0};
  std::atomic<bool> finished{false};

 private:
  int steps_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool released_ = false;
  bool stop_ = false;
  bool waiting_ = false;
};

using FakePtr = boost::shared_ptr<FakeValidator>;

FakePtr fake(const std::string& name, int steps = 0) {
  return boost::make_shared<FakeValidator>(name, steps);
}

// Releases a blocked validator from another thread after a short while, so
// that a call that must wait for it returns only after it has finished.
std::thread release_later(const FakePtr& v) {
  return std::thread([v] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    v->Release();
  });
}

struct Runner {
  RecordingSink sink;
  RecordingOwner owner;
  TaskManager tasks{owner, sink};
};

// Every task, whatever its outcome, reports: kind 11 with the caption at 0 %,
// kind 7 with its kind, its progress, kind 8 with its kind and result (and an
// escaping exception's text), kind 11 with 100 % and the translated "Done",
// or "Failed" for a task that did not succeed (it said "Done" over a failed
// run's empty results).
TEST(TaskManager, EventSequenceOfEveryTask) {
  ci::set_translator([](const char* t) { return L"<" + ci::utf8_to_wide(t) + L">"; });
  struct Case {
    const char* what;
    bool result;
    int throws;
    bool success;
    std::wstring error;
  };
  const Case cases[] = {
      {"success", true, FakeValidator::kNoThrow, true, L""},
      {"failure", false, FakeValidator::kNoThrow, false, L""},
      {"standard exception", true, FakeValidator::kThrowStd, false, L"disk full"},
      {"other exception", true, FakeValidator::kThrowOther, false, L"<Unknown error>"},
  };
  for (const Case& c : cases) {
    Runner r;
    FakePtr v = fake("stage", 4);
    v->script = {{1, L"first"}, {1, L""}, {2, L"last"}};
    v->result = c.result;
    v->throws = static_cast<decltype(v->throws)>(c.throws);
    ASSERT_TRUE(r.tasks.Run(v, kTaskRegionFill, L"Filling", kTaskWaitFirst));
    r.tasks.WaitForThreads();
    const std::vector<Event> expected = {
        {kEventProgress, L"Filling", 0, false},      {kEventTaskStarted, L"", kTaskRegionFill, false},
        {kEventProgress, L"first", 25, false},       {kEventProgress, L"first", 50, false},
        {kEventProgress, L"last", 100, false},       {kEventTaskFinished, c.error, kTaskRegionFill, c.success},
        {kEventProgress, c.success ? L"<Done>" : L"<Failed>", 100, false},
    };
    EXPECT_EQ(r.sink.Take(), expected) << c.what;
    EXPECT_EQ(r.owner.calls, std::vector<int>{2}) << c.what;
    EXPECT_FALSE(r.tasks.IsRunning());
    EXPECT_FALSE(r.tasks.HasTaskInProgress());
    // The binding is gone: validating again outside the runner reports nothing.
    v->throws = FakeValidator::kNoThrow;
    v->Validate();
    EXPECT_EQ(r.sink.Count(), 0u) << c.what;
  }
  ci::set_translator(nullptr);
}

// The progress arithmetic, run on the test's own thread: the total is the
// step count of the validator and its inputs at the first report; a negative
// delta restarts with its magnitude; an empty message keeps the last; the
// percentage is truncated, 0 for a total of 0, not clamped; unchanged
// reports post nothing.
TEST(TaskThread, ProgressArithmetic) {
  struct Case {
    const char* what;
    int ownSteps;
    int inputSteps;
    std::vector<FakeValidator::Report> script;
    std::vector<std::pair<int, std::wstring>> posted;  // after the opening 0 %
  };
  const Case cases[] = {
      {"total from the graph", 10, 6, {{4, L""}, {3, L"b"}}, {{25, L"cap"}, {43, L"b"}}},
      {"restart and keep", 10, 6, {{-8, L"phase"}, {2, L""}, {0, L""}, {7, L""}, {0, L"more"}},
       {{0, L"phase"}, {25, L"phase"}, {112, L"phase"}, {112, L"more"}}},
      {"total 0", 0, 0, {{3, L"x"}, {5, L""}}, {{0, L"x"}}},
      {"truncated", 0, 6, {{-3, L""}, {1, L""}, {1, L""}}, {{33, L"cap"}, {66, L"cap"}}},
  };
  for (const Case& c : cases) {
    RecordingSink sink;
    FakePtr v = fake("v", c.ownSteps);
    FakePtr input = fake("in", c.inputSteps);
    ci::connect_validators(input, v);
    v->script = c.script;
    auto t = std::make_shared<TaskThread>(v, kTaskSimulation, sink, L"cap");
    v->SetFunctionRecursive(t->MakeProgressBinding());
    t->Entry();
    std::vector<Event> events = sink.Take();
    ASSERT_GE(events.size(), 4u);
    std::vector<std::pair<int, std::wstring>> posted;
    for (std::size_t i = 2; i + 2 < events.size(); ++i) {
      EXPECT_EQ(events[i].kind, kEventProgress);
      posted.emplace_back(events[i].number, events[i].text);
    }
    EXPECT_EQ(posted, c.posted) << c.what;
  }
}

// A long run does not flood the GUI queue: one progress event per change of
// the percentage.
TEST(TaskThread, ProgressPostsOnlyChanges) {
  RecordingSink sink;
  FakePtr v = fake("v", 10000);
  v->script.assign(10000, {1, L""});
  auto t = std::make_shared<TaskThread>(v, kTaskSimulation, sink, L"cap");
  v->SetFunctionRecursive(t->MakeProgressBinding());
  t->Entry();
  // Opening 0 %, kind 7, 1..100 %, kind 8, "Done".
  EXPECT_EQ(sink.Take().size(), 2u + 100u + 2u);
}

// The runner's flags as scripts of calls: which validators ran, in which
// order, and what stays held or pending.
TEST(TaskManager, HoldPendingAndWaitFlags) {
  struct Op {
    char op;  // R run, P RunPending, E SetHeldTaskEnabled, W wait, C Clear
    char name = 0;
    int arg = 0;  // flags of R, answer of E
  };
  struct Case {
    const char* what;
    std::vector<Op> ops;
    std::string order;
    bool held, pending;
    int disables;
  };
  const int hold = kTaskWaitFirst | kTaskHold;
  const Case cases[] = {
      {"a held task does not start", {{'R', 'A', hold}}, "", true, false, 0},
      {"the next run starts the held task and waits behind it",
       {{'R', 'A', hold}, {'R', 'B', 1}, {'W'}}, "A", false, true, 1},
      {"RunPending starts the pending task", {{'R', 'A', hold}, {'R', 'B', 1}, {'P'}, {'W'}},
       "AB", false, false, 2},
      {"answer 1 skips the held task", {{'R', 'A', hold}, {'E', 0, 1}, {'R', 'B', 1}, {'W'}}, "B",
       true, false, 1},
      {"answer 0 enables it again",
       {{'R', 'A', hold}, {'E', 0, 1}, {'E', 0, 0}, {'R', 'B', 1}, {'P'}, {'W'}}, "AB", false,
       false, 2},
      {"other answers are ignored", {{'R', 'A', hold}, {'E', 0, 7}, {'R', 'B', 1}, {'W'}}, "A",
       false, true, 1},
      {"a hold while held runs the held task first", {{'R', 'A', hold}, {'R', 'B', hold}}, "A",
       true, false, 1},
      {"a hold replaces a skipped task",
       {{'R', 'A', hold}, {'E', 0, 1}, {'R', 'B', hold}, {'R', 'C', 1}, {'P'}, {'W'}}, "BC",
       false, false, 2},
      {"Clear drops pending and held",
       {{'R', 'A', hold}, {'R', 'B', 1}, {'C'}, {'R', 'C', hold}, {'C'}, {'P'}}, "A", false,
       false, 1},
      {"plain runs one after the other", {{'R', 'A', 1}, {'R', 'B', 1}, {'W'}}, "AB", false,
       false, 2},
  };
  for (const Case& c : cases) {
    std::vector<std::string> order;  // before the runner, which may still run tasks
    std::mutex orderMutex;
    Runner r;
    std::map<char, FakePtr> fakes;
    for (const Op& op : c.ops) {
      switch (op.op) {
        case 'R': {
          FakePtr& v = fakes[op.name];
          v = fake(std::string(1, op.name));
          v->order = &order;
          v->orderMutex = &orderMutex;
          r.tasks.Run(v, kTaskMergeProject, L"t", op.arg);
          break;
        }
        case 'P':
          r.tasks.RunPending();
          break;
        case 'E':
          r.tasks.SetHeldTaskEnabled(op.arg);
          break;
        case 'W':
          r.tasks.WaitForThreads();
          break;
        case 'C':
          r.tasks.Clear();
          break;
      }
    }
    r.tasks.WaitForThreads();
    std::string ran;
    for (const auto& n : order) ran += n;
    EXPECT_EQ(ran, c.order) << c.what;
    EXPECT_EQ(r.tasks.HasHeldTask(), c.held) << c.what;
    EXPECT_EQ(r.tasks.HasPendingTask(), c.pending) << c.what;
    EXPECT_EQ(r.owner.calls.size(), static_cast<std::size_t>(c.disables)) << c.what;
  }
}

// Flag 1, Clear and RunPending wait for a running task; a null validator is
// refused without a thread.
TEST(TaskManager, WaitsForRunningTasks) {
  Runner r;
  FakePtr a = fake("a");
  a->blocks = true;
  ASSERT_TRUE(r.tasks.Run(a, kTaskBoundary, L"a", kTaskWaitFirst));
  EXPECT_TRUE(r.tasks.IsRunning());
  EXPECT_TRUE(r.tasks.HasTaskInProgress());
  std::thread release = release_later(a);
  FakePtr b = fake("b");
  ASSERT_TRUE(r.tasks.Run(b, kTaskBoundary, L"b", kTaskWaitFirst));
  EXPECT_TRUE(a->finished);
  release.join();
  r.tasks.WaitForThreads();
  EXPECT_EQ(b->runs, 1);

  b->blocks = true;
  r.tasks.Run(b, kTaskBoundary, L"b", kTaskWaitFirst);
  release = release_later(b);
  r.tasks.Clear();
  EXPECT_TRUE(b->finished);
  release.join();

  r.sink.Take();
  const std::size_t threads = r.tasks.GetThreadCount();
  const std::size_t gui = r.owner.calls.size();
  EXPECT_FALSE(r.tasks.Run(nullptr, kTaskBoundary, L"none", kTaskWaitFirst));
  EXPECT_EQ(r.tasks.GetThreadCount(), threads);
  EXPECT_EQ(r.owner.calls.size(), gui);
  EXPECT_EQ(r.sink.Count(), 0u);
}

// Stop is offered only while an alive validator can be cancelled; StopAll
// asks every listed validator, ended ones too, and a cancelled stage ends
// through the ordinary end-of-task event; the window refuses to close while
// a task thread is alive.
TEST(TaskManager, StopAndClose) {
  Runner r;
  EXPECT_FALSE(r.tasks.CanStop());
  r.tasks.StopAll();  // nothing listed: nothing happens
  EXPECT_TRUE(may_close_window(r.tasks));

  FakePtr load = fake("load");
  load->blocks = true;
  r.tasks.Run(load, kTaskLoadProject, L"Loading project", kTaskWaitFirst);
  EXPECT_TRUE(r.tasks.IsRunning());
  EXPECT_FALSE(r.tasks.CanStop());
  EXPECT_FALSE(stop_enabled(r.tasks));
  EXPECT_FALSE(may_close_window(r.tasks));
  r.tasks.StopAll();
  EXPECT_EQ(load->cancels, 1);
  EXPECT_TRUE(r.tasks.IsRunning());
  load->Release();
  r.tasks.WaitForThreads();
  r.tasks.StopAll();  // ended, still listed: asked all the same
  EXPECT_EQ(load->cancels, 2);

  FakePtr fill = fake("fill");
  fill->blocks = true;
  fill->cancellable = true;
  r.tasks.Run(fill, kTaskRegionFill, L"fill", kTaskWaitFirst);
  EXPECT_TRUE(r.tasks.CanStop());
  EXPECT_TRUE(stop_enabled(r.tasks));
  EXPECT_FALSE(may_close_window(r.tasks));
  fill->WaitUntilBlocked();
  r.sink.Take();
  r.tasks.StopAll();
  r.tasks.WaitForThreads();
  EXPECT_EQ(fill->cancels, 1);
  const std::vector<Event> events = r.sink.Take();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], (Event{kEventTaskFinished, L"", kTaskRegionFill, false}));
  EXPECT_FALSE(r.tasks.CanStop());
  EXPECT_FALSE(r.tasks.IsRunning());
  EXPECT_TRUE(may_close_window(r.tasks));
}

// A stop asked after the run's last look at its flag (while it wrote its
// results) let the run end with whole results under a plain "Done", as if
// the stop had never been asked: the task's last word says it came too late.
TEST(TaskManager, StopAfterTheLastLookIsSaidTooLate) {
  Runner r;
  FakePtr sim = fake("sim");
  sim->blocks = true;  // not cancellable: past its last look
  r.tasks.Run(sim, kTaskSimulation, L"sim", kTaskWaitFirst);
  sim->WaitUntilBlocked();
  r.sink.Take();
  r.tasks.StopAll();
  sim->Release();
  r.tasks.WaitForThreads();
  const std::vector<Event> events = r.sink.Take();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], (Event{kEventTaskFinished, L"", kTaskSimulation, true}));
  EXPECT_EQ(events[1], (Event{kEventProgress, L"Done: the Stop came too late", 100, false}));
}

// A validator that reports progress step after step until it has made
// `steps` reports or is cancelled.
class SteppingValidator : public ci::AlgorithmValidator {
 public:
  explicit SteppingValidator(int steps) : ci::AlgorithmValidator("stepping"), steps_(steps) {}
  int GetOwnStepCount() override { return steps_; }
  bool IsCancellable() override { return true; }
  void Cancel() override { stop = true; }
  bool Validate() override {
    stop = false;
    for (; reports < steps_; ++reports) {
      if (stop) return false;
      ReportProgress(1, std::wstring());
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  std::atomic<int> reports{0};
  std::atomic<bool> stop{false};

 private:
  int steps_;
};

// While the window asks whether to stop a task, the task waits at its next
// progress report: a run that went on meanwhile could end before the
// answer, and Yes then stopped nothing. Resumed it goes on to its end;
// stopped it ends at once, unfinished; a wait for the threads never waits
// for a held task.
TEST(TaskManager, PausedTaskWaitsAtItsNextReport) {
  enum class Then { kResume, kStop, kWait };
  for (const Then then : {Then::kResume, Then::kStop, Then::kWait}) {
    SCOPED_TRACE(static_cast<int>(then));
    Runner r;
    const auto task = boost::make_shared<SteppingValidator>(400);
    r.tasks.Run(task, kTaskSimulation, L"run", kTaskWaitFirst);
    while (task->reports < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    r.tasks.PauseAll();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const int held = task->reports;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(task->reports, held) << "no report while paused";
    EXPECT_TRUE(r.tasks.IsRunning());
    switch (then) {
      case Then::kResume: r.tasks.ResumeAll(); break;
      case Then::kStop: r.tasks.StopAll(); break;
      case Then::kWait: break;
    }
    r.tasks.WaitForThreads();
    EXPECT_FALSE(r.tasks.IsRunning());
    if (then == Then::kStop)
      EXPECT_LE(task->reports, held + 1) << "ends at its next look at the stop flag";
    else
      EXPECT_EQ(task->reports, 400);
  }
}

// A stop asked while the task waits for the answer to "stop it?" before its
// validator has started is not lost (the validator's run clears its stop
// flag as it starts): the task ends at its next report, not after all of
// them.
TEST(TaskManager, StopAskedBeforeTheRunStartsHolds) {
  Runner r;
  const auto task = boost::make_shared<SteppingValidator>(2000);
  r.tasks.Run(task, kTaskSimulation, L"run", kTaskWaitFirst);
  // Paused at once: the worker waits at its first report, which comes before
  // the validator's run (on a slow start, at a later one).
  r.tasks.PauseAll();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  r.tasks.StopAll();
  r.tasks.WaitForThreads();
  EXPECT_LE(task->reports, 3) << "ends at its next look at the stop flag";
}

// A validator stopped after its end used to keep its stop flag; cancellable
// stages clear it when their own run starts, so the next run goes through.
// Once with a fake, once with the real region fill.
TEST(TaskManager, StopAfterTheEndDoesNotStopTheNextRun) {
  Runner r;
  FakePtr v = fake("sim");
  v->cancellable = true;
  r.tasks.Run(v, kTaskSimulation, L"sim", kTaskWaitFirst);
  r.tasks.WaitForThreads();
  r.tasks.StopAll();
  v->blocks = true;
  std::thread release = release_later(v);
  r.tasks.Run(v, kTaskSimulation, L"sim", kTaskWaitFirst);
  r.tasks.WaitForThreads();
  release.join();
  std::vector<Event> events = r.sink.Take();
  EXPECT_EQ(events[events.size() - 2], (Event{kEventTaskFinished, L"", kTaskSimulation, true}));

  std::ostringstream log;
  ci::geometry::set_algorithm_log(&log);
  ci::geometry::testing::GeometryChainWiring chain;
  using P = ci::math::vec2<double>;
  auto& lines = *chain.lines;
  const P corners[] = {P(0, 0), P(2, 0), P(2, 1), P(0, 1)};
  for (int i = 0; i < 4; ++i) {
    lines.AddArch(lines.AddNode(corners[i], true, 0.0), lines.AddNode(corners[(i + 1) % 4], true, 0.0));
  }
  ci::heat_conduction_2d::Material brick;
  brick.name = L"brick";
  chain.fills->GetParameterMap()["fill_positions"] = std::vector<P>{P(1, 0.5)};
  chain.fills->GetParameterMap()["fill_base_cycles"] = std::vector<ci::heat_conduction_2d::Material>{brick};
  r.tasks.Run(chain.fill, kTaskRegionFill, L"fill", kTaskWaitFirst);
  r.tasks.WaitForThreads();
  ASSERT_EQ(chain.areas->cycles.size(), 1u);
  r.tasks.StopAll();
  ASSERT_TRUE(chain.fill->cancelFlag);
  chain.fill->Invalidate();
  r.sink.Take();
  r.tasks.Run(chain.fill, kTaskRegionFill, L"fill", kTaskWaitFirst);
  r.tasks.WaitForThreads();
  events = r.sink.Take();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2], (Event{kEventTaskFinished, L"", kTaskRegionFill, true}));
  EXPECT_TRUE(chain.fill->IsValid());
  EXPECT_EQ(chain.areas->cycles.size(), 1u);
  ci::geometry::set_algorithm_log(nullptr);
}

// A thread that cannot start used to leave the window disabled: the runner
// reports a failed task with the reason, lists no thread and leaves no
// binding in the validator.
TEST(TaskManager, FailedStartReportsAFailedTask) {
  Runner r;
  r.tasks.SetThreadLauncher([](std::function<void()>) -> std::thread {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                            "no thread");
  });
  FakePtr v = fake("v", 3);
  v->script = {{1, L"x"}};
  EXPECT_TRUE(r.tasks.Run(v, kTaskConstructionLines, L"lines", kTaskWaitFirst));
  EXPECT_EQ(r.owner.calls, std::vector<int>{2});
  const std::vector<Event> events = r.sink.Take();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, kEventTaskFinished);
  EXPECT_EQ(events[0].number, kTaskConstructionLines);
  EXPECT_FALSE(events[0].success);
  EXPECT_NE(events[0].text.find(L"no thread"), std::wstring::npos);
  EXPECT_EQ(events[1], (Event{kEventProgress, L"Done", 100, false}));
  EXPECT_EQ(r.tasks.GetThreadCount(), 0u);
  EXPECT_FALSE(r.tasks.IsRunning());
  EXPECT_FALSE(r.tasks.HasTaskInProgress());
  v->Validate();
  EXPECT_EQ(r.sink.Count(), 0u);
  EXPECT_EQ(v->runs, 1);
}

// Near an address-space limit a new worker faulted in its first allocation
// and ended the program (with the user's change not yet on disk): the
// runner's own launcher starts no thread without the room for one, and the
// task ends failed with the want of memory as its reason, its validator
// never run.
[[noreturn]] void start_a_task_without_the_room_for_its_thread() {
  Runner r;
  FakePtr v = fake("v");
  if (!ci::testing::limit_address_space_to_current_plus(ci::thread_start_headroom() / 2)) std::_Exit(90);
  r.tasks.Run(v, kTaskConstructionLines, L"lines", kTaskWaitFirst);
  r.tasks.WaitForThreads();
  const std::vector<Event> events = r.sink.Take();
  const bool refused = !events.empty() && events[0].kind == kEventTaskFinished && !events[0].success &&
                       events[0].text.find(L"not enough memory") != std::wstring::npos && v->runs == 0;
  std::_Exit(refused ? 0 : 1);
}

TEST(TaskManager, NoThreadStartsWithoutTheRoomForIt) {
  if (ci::testing::kSanitizedAllocator) GTEST_SKIP() << "the sanitizers' shadow memory needs the whole address space";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(start_a_task_without_the_room_for_its_thread(), ::testing::ExitedWithCode(0), "");
}

// A progress binding outliving its thread reaches nothing; destroying the
// runner asks running validators to stop and joins their threads.
TEST(TaskManager, BindingAndShutdown) {
  RecordingSink sink;
  ci::ProgressFunction binding;
  {
    FakePtr v = fake("v", 2);
    auto t = std::make_shared<TaskThread>(v, kTaskSimulation, sink, L"c");
    binding = t->MakeProgressBinding();
  }
  binding(1, L"late");
  EXPECT_EQ(sink.Count(), 0u);

  FakePtr running = fake("running");
  running->blocks = true;
  running->cancellable = true;
  {
    RecordingOwner owner;
    TaskManager tasks(owner, sink);
    tasks.Run(running, kTaskSimulation, L"sim", kTaskWaitFirst);
  }
  EXPECT_GE(running->cancels, 1);  // asked again until it ends
  EXPECT_TRUE(running->finished);
}

// The window keeps its GUI disabled while a started task has not reported
// its end or a task is pending behind it.
TEST(TaskManager, TaskInProgress) {
  Runner r;
  FakePtr a = fake("a");
  a->blocks = true;
  r.tasks.Run(a, kTaskMergeProject, L"m", kTaskWaitFirst | kTaskHold);
  EXPECT_FALSE(r.tasks.HasTaskInProgress());  // held only
  FakePtr b = fake("b");
  r.tasks.Run(b, kTaskMergeProject, L"m", kTaskWaitFirst);
  EXPECT_TRUE(r.tasks.HasTaskInProgress());
  a->Release();
  r.tasks.WaitForThreads();
  EXPECT_TRUE(r.tasks.HasTaskInProgress());  // b pending
  r.tasks.RunPending();
  r.tasks.WaitForThreads();
  EXPECT_FALSE(r.tasks.HasTaskInProgress());
}

// Stages 1 to 4 submit their validator, chosen with the indices of the moment
// of submission, with their task kind and translated caption; other numbers
// submit nothing. Merging has its own kind and caption.
TEST(ProcessingStages, SubmissionTable) {
  class Graph : public StageValidatorSource {
   public:
    ci::AlgorithmValidatorPtr GetConstructionLinesValidator(int c) override {
      asked.push_back({1, c, -1, -1});
      return fake("lines");
    }
    ci::AlgorithmValidatorPtr GetConstructionBranch(int c, int b) override {
      asked.push_back({2, c, b, -1});
      return fake("fill");
    }
    ci::AlgorithmValidatorPtr GetBranchOutput(int c, int b, int k) override {
      asked.push_back({3, c, b, k});
      return fake("boundary");
    }
    ci::AlgorithmValidatorPtr GetSimulatorValidator() override {
      asked.push_back({4, -1, -1, -1});
      return fake("simulation");
    }
    std::vector<std::array<int, 4>> asked;
  };
  ci::set_translator([](const char* t) { return L"~" + ci::utf8_to_wide(t); });
  struct Case {
    int stage;
    int kind;
    const wchar_t* caption;
    std::array<int, 4> asked;
  };
  const Case cases[] = {
      {1, 4, L"~Preparing construction lines", {1, 2, -1, -1}},
      {2, 5, L"~Performing PSLG Fill algorithm", {2, 2, 1, -1}},
      {3, 6, L"~Performing PSLG Boundary algorithm", {3, 2, 1, 3}},
      {4, 7, L"~Performing simulation algorithm", {4, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    Runner r;
    Graph g;
    StageIndices indices{2, 1, 3};
    ASSERT_TRUE(run_stage(r.tasks, g, c.stage, indices));
    indices = {7, 7, 7};  // too late for the submitted stage
    r.tasks.WaitForThreads();
    ASSERT_EQ(g.asked.size(), 1u);
    EXPECT_EQ(g.asked[0], c.asked);
    const std::vector<Event> events = r.sink.Take();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], (Event{kEventProgress, c.caption, 0, false}));
    EXPECT_EQ(events[1].number, c.kind);
  }
  for (int stage : {0, 5, -1}) {
    Runner r;
    Graph g;
    EXPECT_FALSE(run_stage(r.tasks, g, stage, {}));
    EXPECT_TRUE(g.asked.empty());
    EXPECT_EQ(r.tasks.GetThreadCount(), 0u);
  }

  Runner r;
  submit_project_merge(r.tasks, fake("merge"), true);
  EXPECT_TRUE(r.tasks.HasHeldTask());
  submit_project_merge(r.tasks, fake("merge"), false);
  r.tasks.RunPending();
  r.tasks.WaitForThreads();
  const std::vector<Event> events = r.sink.Take();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0].text, L"~Merging project");
  EXPECT_EQ(events[1].number, kTaskMergeProject);
  ci::set_translator(nullptr);
}

}  // namespace
}  // namespace Ombrelquasite
