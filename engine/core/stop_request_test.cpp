// Guards the stop a long computation sees from inside: without a scope
// nothing ever stops (the same code runs in tests and other callers), a
// scope's flag set from another thread is seen by its own thread only, an
// inner scope gives the outer one back, and the checks every few thousand
// items look at the flag at the first item and then every 4096th.
#include "engine/core/stop_request.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>

namespace ci {
namespace {

TEST(StopRequest, ScopesBelongToTheirThreadAndNest) {
  EXPECT_FALSE(stop_scope_active());
  EXPECT_NO_THROW(stop_point());

  std::atomic<bool> outer{false}, inner{true};
  {
    const StopScope scope(outer);
    EXPECT_TRUE(stop_scope_active());
    EXPECT_NO_THROW(stop_point());
    {
      const StopScope nested(inner);
      EXPECT_THROW(stop_point(), WorkStopped);
    }
    EXPECT_NO_THROW(stop_point()) << "the outer scope is back";
    outer = true;
    bool seenElsewhere = true;
    std::thread other([&] { seenElsewhere = stop_requested(); });
    other.join();
    EXPECT_FALSE(seenElsewhere) << "another thread has no scope";
    EXPECT_THROW(stop_point(), WorkStopped);
  }
  EXPECT_FALSE(stop_scope_active());
  EXPECT_NO_THROW(stop_point());
}

TEST(StopRequest, ItemChecksLookAtTheFirstItemAndEvery4096th) {
  std::atomic<bool> stop{true};
  const StopScope scope(stop);
  EXPECT_THROW(stop_point(std::size_t{0}), WorkStopped);
  EXPECT_NO_THROW(stop_point(std::size_t{1}));
  EXPECT_NO_THROW(stop_point(std::size_t{4095}));
  EXPECT_THROW(stop_point(std::size_t{4096}), WorkStopped);
  int thrown = 0;
  for (int i = 0; i < 3 * 4096; ++i) {
    try {
      stop_point_now_and_then();
    } catch (const WorkStopped&) {
      ++thrown;
    }
  }
  EXPECT_EQ(thrown, 3);
}

// The trace keeps, per stage, the longest stretch a thread worked between two
// of its checks; a stretch that spans two stages is kept under both names.
// A clock of the test's own stands for the steady clock.
double trace_now = 0.0;
double trace_clock() { return trace_now; }

TEST(StopTrace, KeepsTheLongestGapPerStageAndThread) {
  std::atomic<bool> never{false};
  stop_trace_start(&trace_clock);
  trace_now = 0.0;
  {
    const StopTraceStage mesh("mesh");
    const StopScope scope(never);  // the work starts: no gap before it
    {
      trace_now = 0.02, stop_point();
      trace_now = 0.05, stop_point();
    }
    const StopTraceStage solve("solve");
    trace_now = 0.30, stop_point();  // mesh's end and solve's start without a check
    trace_now = 0.32, stop_point();
    std::thread worker([&] {
      trace_now = 0.50;
      const StopScope own(never);  // its own first check: the other thread's stand apart
      trace_now = 0.60, stop_point();
    });
    worker.join();
    std::thread beside([&] {
      const StopTraceStage own("beside", StopTraceStage::kThisThread);
      const StopScope scope(never);
      trace_now = 0.62, stop_point();
    });
    beside.join();
    trace_now = 0.64;
    EXPECT_FALSE(stop_flag_set(&never));
    trace_now = 0.70;  // the end of the scope ends the last stretch
  }
  trace_now = 5.0, stop_point();  // no scope: no work to stop
  const std::vector<StopGap> gaps = stop_trace_end();
  std::map<std::string, std::pair<double, std::size_t>> seen;
  for (const auto& g : gaps) seen[g.stage] = {g.longest_seconds, g.checks};
  const std::map<std::string, std::pair<double, std::size_t>> expected{
      {"mesh", {0.03, 2}}, {"mesh > solve", {0.25, 1}}, {"solve", {0.32, 4}}, {"beside", {0.02, 2}},
      {"solve > mesh", {0.06, 1}}};  // solve's name went before the scope ended
  ASSERT_EQ(seen.size(), expected.size());
  for (const auto& [stage, want] : expected) {
    ASSERT_TRUE(seen.count(stage)) << stage;
    EXPECT_NEAR(seen[stage].first, want.first, 1e-12) << stage;
    EXPECT_EQ(seen[stage].second, want.second) << stage;
  }
  EXPECT_EQ(gaps.front().stage, "solve") << "longest first";

  // Ended, the checks note nothing, and the next trace starts empty.
  {
    const StopScope scope(never);
    stop_point();
  }
  stop_trace_start(&trace_clock);
  EXPECT_TRUE(stop_trace_end().empty());
}

}  // namespace
}  // namespace ci
