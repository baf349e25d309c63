#include "app/startup/large_stack.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "app/scripting/python_interpreter.h"

namespace Ombrelquasite {
namespace {

// The scripts' thread really has the stack asked for (the recursion limit
// is fitted to what it reports) and runs apart from its maker; a detached
// thread owns what it runs, so that it runs on once its handle has gone.
TEST(LargeStack, AThreadWithTheStackAskedForThatOwnsItsBody) {
  const std::thread::id maker = std::this_thread::get_id();
  std::size_t stack = 0;
  bool elsewhere = false;
  int deepest = 0;
  {
    LargeStackThread thread(std::size_t(64) << 20, [&] {
      stack = current_thread_stack_size();
      elsewhere = std::this_thread::get_id() != maker;
      // The deep end of the stack is there to be used.
      volatile char deep[std::size_t(48) << 20];
      deep[0] = 1;
      deepest = deep[0];
    });
    ASSERT_TRUE(thread.Started());
  }
  EXPECT_GE(stack, std::size_t(64) << 20);
  EXPECT_TRUE(elsewhere);
  EXPECT_EQ(deepest, 1);
  EXPECT_GE(recursion_limit_for_stack(stack), 8000);

  auto gate = std::make_shared<std::atomic<int>>(0);
  {
    LargeStackThread detached(std::size_t(1) << 20, [gate, owned = std::make_shared<int>(7)] {
      while (gate->load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      gate->store(*owned + 1);
    });
    detached.Detach();
  }
  gate->store(1);
  for (int i = 0; i < 2000 && gate->load() != 8; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(gate->load(), 8) << "what it ran was still its own";
}

// Under an address-space limit the scripts' stack takes a thirty-second of
// it (at least 8 MB); without one, or under a generous one, the full size.
TEST(LargeStack, ProgramStackFollowsTheAddressSpaceLimit) {
  constexpr std::size_t MB = std::size_t(1) << 20;
  const struct {
    std::size_t limit, stack;
  } cases[] = {{0, kProgramStackSize},
               {32 * kProgramStackSize, kProgramStackSize},
               {std::size_t(880000) * 1024, std::size_t(880000) * 1024 / 32},
               {128 * MB, 8 * MB}};
  for (const auto& c : cases) EXPECT_EQ(program_stack_size(c.limit), c.stack) << c.limit;
}

}  // namespace
}  // namespace Ombrelquasite
