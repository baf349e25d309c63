#include "engine/core/heap_reuse.h"

#include "engine/core/run_anew.h"

#include <malloc.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>

namespace ci {

namespace {
// The largest block the allocator lets come from the heap instead of pages
// of its own (half its largest heap on 64-bit systems).
constexpr std::size_t kLargestHeapBlock = std::size_t(32) << 20;
constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr const char* kLargePagesSetting = "glibc.malloc.hugetlb=1";
}  // namespace

bool keep_freed_memory_for_reuse(const heap_reuse_settings& settings) {
  const std::size_t own = std::min(settings.own_pages_above, kLargestHeapBlock);
  const std::size_t keep = std::min<std::size_t>(settings.keep_free, INT_MAX);
  const bool mapped = mallopt(M_MMAP_THRESHOLD, static_cast<int>(own)) == 1;
  const bool trimmed = mallopt(M_TRIM_THRESHOLD, static_cast<int>(keep)) == 1;
  return mapped && trimmed;
}

std::optional<std::string> tunables_with_large_heap_pages(const char* present, const std::string& systemMode) {
  if (systemMode.find("[madvise]") == std::string::npos) return std::nullopt;
  const std::string now = present ? present : "";
  if (now.find("glibc.malloc.hugetlb") != std::string::npos) return std::nullopt;
  return now.empty() ? std::string(kLargePagesSetting) : now + ":" + kLargePagesSetting;
}

bool restart_with_large_heap_pages() {
  const char* off = std::getenv("OMBREL_HEAP_LARGE_PAGES");
  if (off && std::string(off) == "0") return false;
  std::ifstream modeFile("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string mode;
  std::getline(modeFile, mode);
  const char* present = std::getenv(kTunables);
  const std::optional<std::string> value = tunables_with_large_heap_pages(present, mode);
  if (!value) return false;

  run_anew_with_environment(kTunables, *value);
  // Still here: the program could not be run anew; it goes on as it is.
  return false;
}

}  // namespace ci
