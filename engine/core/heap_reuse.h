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
#include <optional>
#include <string>

namespace ci {

struct heap_reuse_settings {
  std::size_t own_pages_above = std::size_t(32) << 20;  // blocks up to this come from the heap (at most 32 MB)
  std::size_t keep_free = std::size_t(512) << 20;       // free heap top kept for reuse
};

// Applies the settings to the process's allocator (once at start, before
// threads run). A block limit above what the allocator accepts is taken at
// its largest. False when the allocator refuses a setting.
bool keep_freed_memory_for_reuse(const heap_reuse_settings& settings = {});

// Large (2 MB) pages for the heap. Building the graphs of a drawing of 100k
// lines touches several hundred megabytes of fresh memory; with 4 KB pages
// the system stops the program once for every page it zero-fills, which on
// such drawings costs a third of the geometry chain. Where the system gives
// large pages only to memory that asks for them, the C library asks for its
// heap only when its tunables variable says so at start-up, so the program
// adds the setting and runs itself anew, once, first thing in main (or in a
// static initialiser of a program whose main is not its own).
//
// The new value of the variable, given its present value and the system's
// large-page mode (the text of /sys/kernel/mm/transparent_hugepage/enabled,
// the mode in brackets); nothing when no restart is needed: the variable
// already has a large-page setting (the user's choice stays), or the system
// gives large pages to every heap ("always") or to none ("never", unknown).
std::optional<std::string> tunables_with_large_heap_pages(const char* present, const std::string& systemMode);

// Restarts the program (same executable, arguments and process) with the
// setting above; returns false when it does not: nothing needed (see above),
// OMBREL_HEAP_LARGE_PAGES=0 in the environment, or the program could not be
// run anew (then the environment is as it was).
bool restart_with_large_heap_pages();

// Keeps what the process frees for its own reuse while it lives: the
// linked allocator returns freed pages to the system over some seconds
// (the C library keeps up to keep_free by itself), and the passes of a
// large simulation free and build again hundreds of megabytes each (the
// sparse factor, its transposes, the meshes): each pass then had the
// system zero-fill them afresh, a quarter of a pass's time at 500k
// unknowns. While any hold lives freed pages stay with the allocator; the
// last one to go gives them back to the allocator's own schedule. Holds
// may nest and be made on any thread.
class heap_hold {
 public:
  heap_hold();
  ~heap_hold();
  heap_hold(const heap_hold&) = delete;
  heap_hold& operator=(const heap_hold&) = delete;
};

// Gives the pages freed so far back to the system, held or not, where the
// allocator keeps more than `keep` bytes of them. Work done in independent
// pieces one after the other (the separate sections of a drawing, solved
// one at a time) frees each piece's memory in the arenas of the threads
// that made it; under a hold each arena keeps its own, and the next piece,
// on threads of other arenas, takes fresh pages: 60 frames solved one after
// another kept 650 MB of freed pages beside 190 MB in use. Given back
// between the pieces, the run keeps about what one piece needs and `keep`;
// giving back costs the system a pass over the pages, so pieces far smaller
// than `keep` give back only now and then.
void heap_give_back_freed(std::size_t keep = 0);

// True when the C library's allocator serves the process. The program and
// the benchmarks are linked with an allocator of their own (jemalloc, see
// the top CMakeLists.txt) where the build allows it; it reuses freed memory
// by itself and asks for large pages through its own settings (below), so
// neither of the two functions above changes anything then.
bool heap_is_c_library();

}  // namespace ci
