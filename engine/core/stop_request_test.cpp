// Guards the stop a long computation sees from inside: without a scope
// nothing ever stops (the same code runs in tests and other callers), a
// scope's flag set from another thread is seen by its own thread only, an
// inner scope gives the outer one back, and the checks every few thousand
// items look at the flag at the first item and then every 4096th.
#include "engine/core/stop_request.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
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

// The turn of a thread that answers its user itself: taken at every check
// of that thread under a scope (never without one, never by another
// thread, never inside itself), and a stop it asks for is seen by the
// check that took it. An inner turn gives the outer one back.
TEST(StopRequest, TurnsAreTakenAtTheChecksOfTheirThread) {
  std::atomic<bool> stop{false};
  int turns = 0, stopAt = 0, nestedChecks = 0;
  const std::function<void()> turn = [&] {
    ++turns;
    // A check met while the window answers (a paint) takes no turn.
    if (stop_requested()) ++nestedChecks;
    if (turns == stopAt) stop = true;
  };
  {
    const StopTurn turning(turn);
    EXPECT_NO_THROW(stop_point()) << "no scope: no turn";
    EXPECT_EQ(turns, 0);
  }
  const StopScope scope(stop);
  const StopTurn turning(turn);
  for (const int k : {1, 3, 7}) {
    SCOPED_TRACE(k);
    stop = false;
    turns = 0;
    stopAt = k;
    int checks = 0;
    try {
      for (;;) {
        ++checks;
        stop_point();
      }
    } catch (const WorkStopped&) {
    }
    EXPECT_EQ(checks, k) << "the check that took the turn which asked for the stop throws";
    EXPECT_EQ(turns, k);
  }
  EXPECT_EQ(nestedChecks, 0);
  stop = false;
  std::atomic<bool> seenElsewhere{false};
  std::thread other([&] { seenElsewhere = stop_flag_set(&stop); });
  other.join();
  const int before = turns;
  {
    int innerTurns = 0;
    const std::function<void()> inner = [&] { ++innerTurns; };
    const StopTurn nested(inner);
    stop_point();
    EXPECT_EQ(innerTurns, 1);
  }
  EXPECT_EQ(turns, before) << "another thread and the inner turn took none of this one";
  stop_point();
  EXPECT_EQ(turns, before + 1) << "the outer turn is back";
}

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
