// The allocator keeps large blocks in the heap once told to: a block of a
// few megabytes (the size of a large drawing's index arrays) no longer gets
// pages of its own, and a block limit beyond the allocator's is taken at its
// largest instead of failing.
#include "engine/core/heap_reuse.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

// The sanitizers bring allocators of their own: the C library's settings and
// counters do not reach them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kOwnAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif
#else
constexpr bool kOwnAllocator = false;
#endif

void* volatile held = nullptr;  // keeps the block from being optimised away

// Blocks with pages of their own while `size` bytes are held.
int mapped_blocks_holding(std::size_t size) {
  held = std::malloc(size);
  std::memset(held, 1, size);
  const int mapped = static_cast<int>(mallinfo2().hblks);
  std::free(held);
  held = nullptr;
  return mapped;
}

TEST(HeapReuse, LargeBlocksComeFromTheHeap) {
  if (kOwnAllocator) GTEST_SKIP() << "a sanitizer's allocator";
  const int before = static_cast<int>(mallinfo2().hblks);
  ASSERT_GT(mapped_blocks_holding(std::size_t(8) << 20), before);  // the allocator's default
  ASSERT_TRUE(ci::keep_freed_memory_for_reuse());
  EXPECT_EQ(mapped_blocks_holding(std::size_t(8) << 20), before);
  EXPECT_EQ(mapped_blocks_holding(std::size_t(30) << 20), before);
  EXPECT_GT(mapped_blocks_holding(std::size_t(40) << 20), before);  // above the limit
}

TEST(HeapReuse, SettingsBeyondTheAllocatorsLimitsAreTakenAtTheirLargest) {
  if (kOwnAllocator) GTEST_SKIP() << "a sanitizer's allocator";
  ci::heap_reuse_settings s;
  s.own_pages_above = std::size_t(1) << 40;
  s.keep_free = std::size_t(1) << 40;
  EXPECT_TRUE(ci::keep_freed_memory_for_reuse(s));
  EXPECT_EQ(mapped_blocks_holding(std::size_t(16) << 20), static_cast<int>(mallinfo2().hblks));
}

}  // namespace

namespace {

// The restart's setting: added to what the variable holds, only where the
// system gives large pages on request, never over the user's own choice.
TEST(HeapReuse, LargePageSettingJoinsTheTunablesOnlyWhereNeeded) {
  const std::string onRequest = "always [madvise] never";
  struct Case {
    const char* present;
    std::string mode;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {nullptr, onRequest, "glibc.malloc.hugetlb=1"},
      {"", onRequest, "glibc.malloc.hugetlb=1"},
      {"glibc.malloc.tcache_count=0", onRequest, "glibc.malloc.tcache_count=0:glibc.malloc.hugetlb=1"},
      {"glibc.malloc.hugetlb=0", onRequest, std::nullopt},  // the user's choice stays
      {"glibc.malloc.hugetlb=1", onRequest, std::nullopt},  // restarted already
      {nullptr, "[always] madvise never", std::nullopt},   // every heap has them
      {nullptr, "always madvise [never]", std::nullopt},
      {nullptr, "", std::nullopt},                         // no such file
  };
  for (const Case& c : cases)
    EXPECT_EQ(ci::tunables_with_large_heap_pages(c.present, c.mode), c.expected)
        << (c.present ? c.present : "(unset)") << " / " << c.mode;
}

}  // namespace
