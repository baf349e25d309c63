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
#else
TEST(HeapAllocator, CLibraryInterfaceServesTheProcess) { EXPECT_TRUE(ci::heap_is_c_library()); }
#endif

}  // namespace
