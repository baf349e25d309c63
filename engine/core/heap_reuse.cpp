#include "engine/core/heap_reuse.h"

#include <malloc.h>

#include <algorithm>
#include <climits>

namespace ci {

namespace {
// The largest block the allocator lets come from the heap instead of pages
// of its own (half its largest heap on 64-bit systems).
constexpr std::size_t kLargestHeapBlock = std::size_t(32) << 20;
}  // namespace

bool keep_freed_memory_for_reuse(const heap_reuse_settings& settings) {
  const std::size_t own = std::min(settings.own_pages_above, kLargestHeapBlock);
  const std::size_t keep = std::min<std::size_t>(settings.keep_free, INT_MAX);
  const bool mapped = mallopt(M_MMAP_THRESHOLD, static_cast<int>(own)) == 1;
  const bool trimmed = mallopt(M_TRIM_THRESHOLD, static_cast<int>(keep)) == 1;
  return mapped && trimmed;
}

}  // namespace ci
