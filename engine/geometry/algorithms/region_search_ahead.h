// Region searches for a list of fill points, run ahead of the fills on
// helper threads. The fills themselves change the areas graph and go one by
// one in the caller's order; the searches only read the lines graph, so
// helpers find the regions of the coming points while the caller fills.
// The caller takes the points in order; a region nobody has searched yet
// when its turn comes is searched by the caller, and while it waits for a
// helper it searches later points itself. Every point's region is the one
// find_region_at_point gives it, whoever searched it, so the areas come out
// the same for any number of helpers.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <exception>
#include <list>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/geometry/algorithms/arch_grid.h"
#include "engine/geometry/algorithms/region_at_point.h"
#include "engine/geometry/algorithms/search_ahead_hooks.h"
#include "engine/geometry/algorithms/worker_count.h"

namespace ci::geometry {

// How many threads (the caller included) search the regions of `fills`
// fill points of a lines graph of `arches` arches, with `processors`
// processors (see parallel_worker_count). A search walks about the region's
// arches, taken as the graph's arches shared among the fills (at least 4);
// the helpers claim points in blocks, and every point then costs a little
// more in shared counters and in the result handed from one processor to
// another. Costs in nanoseconds, from the region fill benchmark (a search
// of a frame region of 16 arches took about 6 us).
inline constexpr double kAheadSearchBaseNs = 4000;     // a search of a small region
inline constexpr double kAheadSearchArchNs = 150;      // and per arch of its region
inline constexpr double kAheadHandOverNs = 1000;       // claims and the result moved between processors
inline constexpr double kAheadWorkerStartNs = 100000;  // start and join of one helper
inline unsigned fill_search_worker_count(unsigned processors, std::size_t fills, std::size_t arches) {
  if (fills == 0) return 1;
  ParallelWork work = shared_size_work(fills, arches, 4.0, kAheadSearchBaseNs, kAheadSearchArchNs);
  work.syncCost = kAheadHandOverNs;
  work.startCost = kAheadWorkerStartNs;
  return parallel_worker_count(processors, work);
}

template <typename LinesGraph>
class RegionSearchAhead {
 public:
  using point = ci::math::vec2<double>;

  // The region of one point: the outline and holes find_region_at_point
  // gives, and whether it found one.
  struct Region {
    bool found = false;
    std::list<point> outline;
    std::list<std::list<point>> holes;
  };

  // Starts up to `helpers` threads searching the regions of the first
  // `count` points (of `points`) in `lines`, with `grid` when given (see
  // find_region_at_point). The graph, the grid and the points must stay as
  // they are until this object is gone; `cancel`, when set, stops the
  // helpers. Helpers that cannot be started leave their share to the others
  // and the caller.
  RegionSearchAhead(const LinesGraph& lines, const std::vector<point>& points, std::size_t count,
                    const ArchGrid<LinesGraph>* grid, unsigned helpers, const std::atomic<bool>* cancel = nullptr)
      : lines_(lines),
        points_(points),
        count_(std::min(count, points.size())),
        grid_(grid),
        cancel_(cancel),
        slots_(count_),
        block_(block_size(count_, helpers)),
        window_(std::max<std::size_t>(kWindow, 4 * block_ * (helpers + 1))),
        errors_(helpers) {
    threads_.reserve(helpers);
    for (unsigned i = 0; i < helpers; ++i) {
      try {
        if (const auto& hook = detail::search_ahead_start_hook()) hook(i);
        threads_.emplace_back([this, i] { Help(i); });
      } catch (const std::system_error&) {
        break;  // those started and the caller share the rest
      }
    }
  }

  RegionSearchAhead(const RegionSearchAhead&) = delete;
  RegionSearchAhead& operator=(const RegionSearchAhead&) = delete;

  ~RegionSearchAhead() { Stop(); }

  // The region of point j, searched here when no helper has; points are
  // taken in order, each once. Null when the searches were stopped before
  // this one (cancelled, or a helper failed: Finish rethrows its failure).
  // The region stays until Release(j).
  Region* Take(std::size_t j) {
    taken_.store(j, std::memory_order_relaxed);
    Slot& s = slots_[j];
    for (;;) {
      const int state = s.state.load(std::memory_order_acquire);
      if (state == kDone) return &s.region;
      if (state == kSkipped || Stopped()) return nullptr;
      if (!SearchBlock(true)) std::this_thread::yield();
    }
  }

  // Frees what the region of point j holds.
  void Release(std::size_t j) {
    Region& r = slots_[j].region;
    r.outline.clear();
    r.holes.clear();
  }

  // Stops and joins the helpers; rethrows the first failure of a helper.
  void Finish() {
    Stop();
    for (const auto& e : errors_)
      if (e) std::rethrow_exception(e);
  }

  // The helpers running (those that could be started).
  std::size_t Helpers() const { return threads_.size(); }

 private:
  static constexpr int kFree = 0, kDone = 1, kSkipped = 2;  // free: not searched yet
  static constexpr std::size_t kWindow = 4096;  // how far helpers may search past the caller

  struct Slot {
    std::atomic<int> state{kFree};
    Region region;
  };

  // Blocks small enough to share a short list among all threads, large
  // enough that claims stay rare.
  static std::size_t block_size(std::size_t count, unsigned helpers) {
    const std::size_t perThread = count / (8 * (static_cast<std::size_t>(helpers) + 1));
    return std::clamp<std::size_t>(perThread, 1, 32);
  }

  bool Stopped() const {
    return stop_.load(std::memory_order_acquire) || (cancel_ && cancel_->load(std::memory_order_relaxed));
  }

  // Claims the next block of unsearched points and searches it; false when
  // there is none to claim (all claimed, or, for a helper, too far ahead of
  // the caller).
  bool SearchBlock(bool caller) {
    std::size_t start = next_.load(std::memory_order_relaxed);
    for (;;) {
      if (start >= count_) return false;
      if (!caller && start >= taken_.load(std::memory_order_relaxed) + window_) return false;
      if (next_.compare_exchange_weak(start, start + block_, std::memory_order_relaxed)) break;
    }
    const std::size_t end = std::min(count_, start + block_);
    for (std::size_t k = start; k < end; ++k) {
      Slot& s = slots_[k];
      if (Stopped()) {
        s.state.store(kSkipped, std::memory_order_release);
        continue;
      }
      if (const auto& hook = detail::search_ahead_search_hook()) hook(k);
      Region& r = s.region;
      r.found = find_region_at_point(lines_, points_[k], r.outline, r.holes, grid_);
      s.state.store(kDone, std::memory_order_release);
    }
    return true;
  }

  void Help(unsigned i) {
    try {
      while (!Stopped() && next_.load(std::memory_order_relaxed) < count_)
        if (!SearchBlock(false)) std::this_thread::yield();
    } catch (...) {
      errors_[i] = std::current_exception();
      stop_.store(true, std::memory_order_release);
    }
  }

  void Stop() {
    stop_.store(true, std::memory_order_release);
    for (auto& t : threads_)
      if (t.joinable()) t.join();
  }

  const LinesGraph& lines_;
  const std::vector<point>& points_;
  const std::size_t count_;
  const ArchGrid<LinesGraph>* grid_;
  const std::atomic<bool>* cancel_;
  std::vector<Slot> slots_;
  const std::size_t block_;
  const std::size_t window_;
  std::atomic<std::size_t> next_{0};   // the first point no thread has claimed
  std::atomic<std::size_t> taken_{0};  // the point the caller fills now
  std::atomic<bool> stop_{false};
  std::vector<std::exception_ptr> errors_;  // one per helper, written by it alone
  std::vector<std::thread> threads_;
};

}  // namespace ci::geometry
