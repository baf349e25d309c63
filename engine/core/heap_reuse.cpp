#include "engine/core/heap_reuse.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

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

  // The arguments as the system started the program, each ended by a NUL.
  std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
  std::vector<char*> args;
  for (std::size_t at = 0; at < all.size();) {
    args.push_back(all.data() + at);
    const std::size_t end = all.find('\0', at);
    if (end == std::string::npos) break;  // the string's own NUL ends the last one
    at = end + 1;
  }
  if (args.empty()) return false;
  args.push_back(nullptr);

  const std::optional<std::string> before = present ? std::optional<std::string>(present) : std::nullopt;
  if (setenv(kTunables, value->c_str(), 1) != 0) return false;
  execv("/proc/self/exe", args.data());
  // Still here: the program could not be run anew; it goes on as it is.
  if (before)
    setenv(kTunables, before->c_str(), 1);
  else
    unsetenv(kTunables);
  return false;
}

}  // namespace ci
