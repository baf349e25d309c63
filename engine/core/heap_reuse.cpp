#include "engine/core/heap_reuse.h"

#include "engine/core/run_anew.h"

#include <dlfcn.h>
#include <malloc.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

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

namespace {

using mallctl_t = int (*)(const char*, void*, std::size_t*, void*, std::size_t);

mallctl_t allocator_control() {
  static const auto control = reinterpret_cast<mallctl_t>(dlsym(RTLD_DEFAULT, "mallctl"));
  return control;
}

// The allocator's decay times (how long freed pages stay before they go
// back to the system), its default for new arenas and each arena's, as
// they were before the first hold; restored by the last.
struct held_decay {
  std::mutex lock;
  int holds = 0;
  std::vector<std::pair<std::string, long>> saved;  // control name, milliseconds
};

held_decay& decay_state() {
  static held_decay state;
  return state;
}

void set_decay(mallctl_t control, const std::string& name, long value) {
  long v = value;  // ssize_t in the allocator's interface
  control(name.c_str(), nullptr, nullptr, &v, sizeof v);
}

}  // namespace

heap_hold::heap_hold() {
  const mallctl_t control = allocator_control();
  if (!control) return;
  held_decay& state = decay_state();
  std::lock_guard<std::mutex> guard(state.lock);
  if (state.holds++ > 0) return;
  std::vector<std::string> names = {"arenas.dirty_decay_ms", "arenas.muzzy_decay_ms"};
  unsigned arenas = 0;
  std::size_t size = sizeof arenas;
  if (control("arenas.narenas", &arenas, &size, nullptr, 0) == 0)
    for (unsigned i = 0; i < arenas; ++i)
      for (const char* kind : {"dirty", "muzzy"})
        names.push_back("arena." + std::to_string(i) + "." + kind + "_decay_ms");
  state.saved.clear();
  for (const std::string& name : names) {
    long value = 0;
    std::size_t length = sizeof value;
    // An arena not made yet has no settings to keep: it takes the default set above.
    if (control(name.c_str(), &value, &length, nullptr, 0) != 0) continue;
    state.saved.emplace_back(name, value);
    set_decay(control, name, -1);
  }
}

heap_hold::~heap_hold() {
  const mallctl_t control = allocator_control();
  if (!control) return;
  held_decay& state = decay_state();
  std::lock_guard<std::mutex> guard(state.lock);
  if (--state.holds > 0) return;
  for (const auto& [name, value] : state.saved) set_decay(control, name, value);
  // Arenas made during the hold took the held default: theirs go back too.
  unsigned arenas = 0;
  std::size_t size = sizeof arenas;
  long dirty = 0, muzzy = 0;
  std::size_t length = sizeof dirty;
  if (control("arenas.narenas", &arenas, &size, nullptr, 0) != 0 ||
      control("arenas.dirty_decay_ms", &dirty, &length, nullptr, 0) != 0 ||
      control("arenas.muzzy_decay_ms", &muzzy, &length, nullptr, 0) != 0)
    return;
  auto saved = [&](const std::string& name) {
    return std::any_of(state.saved.begin(), state.saved.end(), [&](const auto& s) { return s.first == name; });
  };
  for (unsigned i = 0; i < arenas; ++i)
    for (const auto& [kind, value] : {std::pair<const char*, long>{"dirty", dirty}, {"muzzy", muzzy}}) {
      const std::string name = "arena." + std::to_string(i) + "." + kind + "_decay_ms";
      long now = 0;
      std::size_t l = sizeof now;
      if (!saved(name) && control(name.c_str(), &now, &l, nullptr, 0) == 0 && now < 0) set_decay(control, name, value);
    }
  state.saved.clear();
}

void heap_give_back_freed(std::size_t keep) {
  if (const mallctl_t control = allocator_control()) {
    // Every arena at once (the allocator's name for all of them).
    const std::string all = "arena." + std::to_string(4096u);
    if (keep > 0) {
      std::uint64_t epoch = 1;
      std::size_t length = sizeof epoch;
      control("epoch", &epoch, &length, &epoch, length);  // the statistics brought up to date
      std::size_t dirty = 0, muzzy = 0, page = 4096;
      length = sizeof dirty;
      control("stats.arenas.4096.pdirty", &dirty, &length, nullptr, 0);
      control("stats.arenas.4096.pmuzzy", &muzzy, &length, nullptr, 0);
      control("arenas.page", &page, &length, nullptr, 0);
      if ((dirty + muzzy) * page <= keep) return;
    }
    control((all + ".purge").c_str(), nullptr, nullptr, nullptr, 0);
    return;
  }
  if (keep > 0 && mallinfo2().fordblks <= keep) return;
  malloc_trim(0);
}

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
