// Guards the probe that refuses a picture step before it starts: under an
// address-space limit it must tell what fits from what does not, and it
// must leave nothing reserved behind (the probe twice in a row answers the
// same).
#include "engine/core/memory_headroom.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/testing/address_space_limit.h"

namespace {

[[noreturn]] void probe_under_a_limit() {
  constexpr std::size_t kMB = std::size_t{1} << 20;
  if (!ci::testing::limit_address_space_to_current_plus(96 * kMB)) std::_Exit(90);
  const bool fits = ci::has_memory_headroom(48 * kMB) && ci::has_memory_headroom(48 * kMB);
  const bool refused = !ci::has_memory_headroom(160 * kMB);
  std::_Exit(fits && refused ? 0 : 1);
}

TEST(MemoryHeadroom, TellsWhatFitsUnderAnAddressSpaceLimit) {
  if (ci::testing::kSanitizedAllocator) GTEST_SKIP() << "the sanitizers' shadow memory needs the whole address space";
  EXPECT_TRUE(ci::has_memory_headroom(ci::kPictureStepHeadroom)) << "no limit: room";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(probe_under_a_limit(), ::testing::ExitedWithCode(0), "");
}

// Guards the PDF step's estimate: it asks for the report's largest picture
// and the writer's room, not the flat figure sized for the graphics driver,
// which refused a PDF that fitted. A 2480 x 3509 picture (A4 at 300 dpi):
// 16 MB + 12 x 8 702 320 bytes, and 1 MB a page.
TEST(MemoryHeadroom, APdfAsksForItsLargestPictureAndTheWritersRoom) {
  constexpr std::size_t kMB = std::size_t{1} << 20;
  const std::size_t a4 = 16 * kMB + std::size_t{2480} * 3509 * 12;
  EXPECT_EQ(ci::pdf_page_headroom(std::size_t{2480} * 3509), a4);
  EXPECT_EQ(ci::pdf_step_headroom(std::size_t{2480} * 3509, 3), a4 + 3 * kMB);
  EXPECT_EQ(ci::pdf_step_headroom(0, 0), 17 * kMB) << "a report of no picture and no page still opens its writer";
  EXPECT_LT(ci::pdf_step_headroom(std::size_t{2480} * 3509, 10), ci::kPictureStepHeadroom);
  EXPECT_LT(ci::pdf_page_headroom(~std::size_t{0}), std::size_t{16} << 30) << "a bogus size asks no more than exists";
}

}  // namespace
