// Guards the start of the order's thread: a new thread's first allocations
// (the allocator's own) end the program when they fail, as they do near an
// address-space limit. Where too little memory is left to start a thread,
// none is started and the caller is told as when no thread can be had (it
// then finds the order itself); with room, the thread's order comes back.
#include "engine/fem/solver/order_beside.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <system_error>

#include "engine/core/memory_headroom.h"
#include "engine/core/testing/address_space_limit.h"

namespace sim::fem::solver {
namespace {

std::vector<std::int64_t> reversed_three(const std::function<void()>&) { return {2, 1, 0}; }

[[noreturn]] void start_with_no_room_for_a_thread() {
  constexpr std::size_t kMB = std::size_t{1} << 20;
  if (!ci::testing::limit_address_space_to_current_plus(ci::thread_start_headroom() - 8 * kMB)) std::_Exit(90);
  try {
    elimination_order_beside beside(reversed_three);
  } catch (const std::system_error&) {
    std::_Exit(0);
  }
  std::_Exit(2);  // started a thread without room for its first allocations
}

TEST(EliminationOrderBeside, StartsNoThreadWithoutRoomForIt) {
  if (ci::testing::kSanitizedAllocator) GTEST_SKIP() << "the sanitizers' shadow memory needs the whole address space";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(start_with_no_room_for_a_thread(), ::testing::ExitedWithCode(0), "");
  elimination_order_beside beside(reversed_three);
  EXPECT_EQ(beside.get(), (std::vector<std::int64_t>{2, 1, 0}));
}

}  // namespace
}  // namespace sim::fem::solver
