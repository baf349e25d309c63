#include "app/startup/large_stack.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "app/scripting/python_interpreter.h"

namespace Ombrelquasite {
namespace {

// The program's thread really has the stack asked for (the recursion limit
// is fitted to what it reports), runs apart from the caller, and hands back
// the result and any exception.
TEST(LargeStack, RunsOnAThreadWithTheStackAskedFor) {
  const std::thread::id caller = std::this_thread::get_id();
  std::size_t stack = 0;
  bool elsewhere = false;
  EXPECT_EQ(run_with_stack(std::size_t(64) << 20,
                           [&] {
                             stack = current_thread_stack_size();
                             elsewhere = std::this_thread::get_id() != caller;
                             // The deep end of the stack is there to be used.
                             volatile char deep[std::size_t(48) << 20];
                             deep[0] = 1;
                             return 7 + deep[0];
                           }),
            8);
  EXPECT_GE(stack, std::size_t(64) << 20);
  EXPECT_TRUE(elsewhere);
  EXPECT_GE(recursion_limit_for_stack(stack), 8000);
  EXPECT_THROW(run_with_stack(std::size_t(1) << 20, []() -> int { throw std::runtime_error("thrown"); }),
               std::runtime_error);
}

}  // namespace
}  // namespace Ombrelquasite
