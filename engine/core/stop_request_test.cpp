// Guards the stop a long computation sees from inside: without a scope
// nothing ever stops (the same code runs in tests and other callers), a
// scope's flag set from another thread is seen by its own thread only, an
// inner scope gives the outer one back, and the checks every few thousand
// items look at the flag at the first item and then every 4096th.
#include "engine/core/stop_request.h"

#include <gtest/gtest.h>

#include <atomic>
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

}  // namespace
}  // namespace ci
