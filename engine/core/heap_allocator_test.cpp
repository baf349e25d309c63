// The program and the benchmarks run on the heap allocator they are linked
// with, and this test program is linked the same way. Where that is jemalloc,
// it serves the whole process, asks for large pages for its memory and its
// bookkeeping, and the C library's large-page restart and heap settings stay
// out of its way; elsewhere (a build for the C library's allocator or a
// sanitizer's) the process is known to run on the C library's interface.
#include "engine/core/heap_reuse.h"

#include <gtest/gtest.h>

#ifdef OMBREL_HEAP_JEMALLOC
#include <jemalloc/jemalloc.h>
#endif

#include <string>

namespace {

#ifdef OMBREL_HEAP_JEMALLOC
std::string text_option(const char* name) {
  const char* value = nullptr;
  std::size_t size = sizeof(value);
  if (mallctl(name, &value, &size, nullptr, 0) != 0 || !value) return "(not readable)";
  return value;
}

TEST(HeapAllocator, LinkedAllocatorServesTheProcessWithLargePages) {
  EXPECT_FALSE(ci::heap_is_c_library());
  EXPECT_EQ(text_option("opt.thp"), "always");
  EXPECT_EQ(text_option("opt.metadata_thp"), "always");
  // Neither of the C library's measures acts: no restart (it would replace
  // this process), and the heap settings are taken as kept already.
  EXPECT_FALSE(ci::restart_with_large_heap_pages());
  EXPECT_TRUE(ci::keep_freed_memory_for_reuse());
}

long decay(const char* name) {
  long value = 0;
  std::size_t size = sizeof value;
  if (mallctl(name, &value, &size, nullptr, 0) != 0) return -2;
  return value;
}

// While a simulation holds freed memory, the allocator returns no page to
// the system (each pass of a large run had hundreds of megabytes zero-filled
// afresh, a quarter of its time); nested holds keep it so until the last
// goes, and then the allocator's own schedule comes back.
TEST(HeapAllocator, HoldKeepsFreedPagesUntilTheLastHoldGoes) {
  const long dirty = decay("arenas.dirty_decay_ms"), arena = decay("arena.0.dirty_decay_ms");
  ASSERT_GE(dirty, 0);
  ASSERT_GE(arena, 0);
  {
    const ci::heap_hold outer;
    EXPECT_EQ(decay("arenas.dirty_decay_ms"), -1);
    EXPECT_EQ(decay("arena.0.dirty_decay_ms"), -1);
    EXPECT_EQ(decay("arena.0.muzzy_decay_ms"), -1);
    {
      const ci::heap_hold inner;
      EXPECT_EQ(decay("arena.0.dirty_decay_ms"), -1);
    }
    EXPECT_EQ(decay("arena.0.dirty_decay_ms"), -1);
  }
  EXPECT_EQ(decay("arenas.dirty_decay_ms"), dirty);
  EXPECT_EQ(decay("arena.0.dirty_decay_ms"), arena);
}
#else
TEST(HeapAllocator, CLibraryInterfaceServesTheProcess) { EXPECT_TRUE(ci::heap_is_c_library()); }

// The C library keeps freed memory by its own settings: a hold changes nothing.
TEST(HeapAllocator, HoldIsHarmlessOnTheCLibrary) { const ci::heap_hold hold; }
#endif

}  // namespace
