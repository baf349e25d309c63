#include "engine/core/heap_reuse.h"

#include "engine/core/run_anew.h"

#include <dlfcn.h>
#include <malloc.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>

// Settings of the program's own allocator (jemalloc reads this variable when
// it starts; the C library ignores it): all its memory and its bookkeeping
// asked for in large pages, where the system gives them only on request.
// The variable lives here because every program linked with that allocator
// calls the functions below, which brings it into the link.
extern "C" {
__attribute__((used, visibility("default"))) const char* malloc_conf = "thp:always,metadata_thp:always";
}

namespace ci {

namespace {
// The largest block the allocator lets come from the heap instead of pages
// of its own (half its largest heap on 64-bit systems).
constexpr std::size_t kLargestHeapBlock = std::size_t(32) << 20;
constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr const char* kLargePagesSetting = "glibc.malloc.hugetlb=1";
}  // namespace

bool heap_is_c_library() {
  // jemalloc's control entry; the C library has none of that name.
  return dlsym(RTLD_DEFAULT, "mallctl") == nullptr;
}

bool keep_freed_memory_for_reuse(const heap_reuse_settings& settings) {
  if (!heap_is_c_library()) return true;  // the linked allocator keeps freed memory for a while itself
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
  if (!heap_is_c_library()) return false;  // large pages come from the allocator's own settings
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
