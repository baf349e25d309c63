// How the C library's allocator treats large blocks. By default it gives
// every block above 128 KB pages of its own (a threshold that only grows as
// such blocks are freed), unmaps them on free, and hands the free top of the
// heap back to the system. The graphs of a large drawing are built from
// blocks of that size (index arrays, object pool chunks, search grids of
// hundreds of kilobytes to tens of megabytes), and every stage of the
// geometry chain builds and frees them again: the system then zero-fills
// them page by page each time, which on drawings of 100k lines and more
// costs as much as the stages' own work. Keeping such blocks in the heap,
// and freed memory for reuse, removes that cost at the price of a process
// that keeps its peak memory (up to the kept amount) after a large drawing.
#pragma once

#include <cstddef>

namespace ci {

struct heap_reuse_settings {
  std::size_t own_pages_above = std::size_t(32) << 20;  // blocks up to this come from the heap (at most 32 MB)
  std::size_t keep_free = std::size_t(512) << 20;       // free heap top kept for reuse
};

// Applies the settings to the process's allocator (once at start, before
// threads run). A block limit above what the allocator accepts is taken at
// its largest. False when the allocator refuses a setting.
bool keep_freed_memory_for_reuse(const heap_reuse_settings& settings = {});

}  // namespace ci
