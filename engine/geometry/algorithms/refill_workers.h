// Parallel re-fill workers: each finds, in the planar lines graph, the
// closed regions around the contained points of the areas it was given.
// Region searches are independent reads of one graph, so one worker runs
// per processor. Workers proceed in lockstep ticks through six barriers,
// share the regions they find (a point inside a region already found by any
// worker is dropped before a search; of one region found by several workers
// in the same tick only the lowest-indexed worker's copy survives) and pass
// items to idle workers at the end of each tick, the givers in worker order
// so that every run with the same workers makes the same areas.
//
// A worker that fails leaves the barriers (arrive and drop) and marks itself
// finished, so the others neither wait for it nor send it work; its error is
// rethrown by the caller once every thread has been joined.
#pragma once

#include "engine/geometry/algorithms/algorithm_log.h"
#include "engine/geometry/algorithms/arch_grid.h"
#include "engine/geometry/algorithms/box_index.h"
#include "engine/geometry/algorithms/loop_bounds.h"
#include "engine/geometry/algorithms/plane_ops.h"
#include "engine/geometry/algorithms/region_at_point.h"
#include "engine/geometry/model/segment_payloads.h"

#include <atomic>
#include <barrier>
#include <deque>
#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace ci::geometry {

using RefillSegment = ci::heat_conduction_2d::AreaSegment<double, ci::math::vec2<double>>;
using RefillPolygon = std::list<ci::math::vec2<double>>;

// Empties `out`, then appends one segment (without material) from each point
// of the closed polygon to the next, and one from the last back to the first.
template <typename Polygon>
void polygon_to_segments(const Polygon& polygon, std::vector<RefillSegment>& out) {
  out.clear();
  if (polygon.empty()) return;
  auto it = polygon.begin();
  auto prev = it++;
  for (; it != polygon.end(); prev = it++) {
    out.emplace_back();
    out.back().Set(*prev, *it);
  }
  out.emplace_back();
  out.back().Set(*prev, polygon.front());
}

// True when p lies left of the outline (within `tolerance` of its right)
// and not inside any hole outline.
inline bool is_point_in_region(const std::vector<RefillSegment>& outline,
                               const std::vector<std::vector<RefillSegment>>& holes,
                               const ci::math::vec2<double>& p, double tolerance) {
  if (!is_point_inside_offset_path(outline.begin(), outline.end(), p, tolerance, true)) return false;
  for (const auto& h : holes)
    if (is_point_inside_offset_path(h.begin(), h.end(), p, tolerance, false)) return false;
  return true;
}

template <typename Cycle>
struct RefillItem {
  Cycle* area = nullptr;
  std::list<ci::math::vec2<double>> points;  // contained points not yet accounted for
  bool done = false;
  std::vector<RefillPolygon> regions;
  std::vector<std::vector<RefillSegment>> regionOutlines;
  std::vector<std::vector<RefillPolygon>> regionHoles;
  std::vector<std::vector<std::vector<RefillSegment>>> holeOutlines;
};

namespace detail {

// Test seams: called before a worker thread is started (may throw as a
// failed start does) and at the start of every tick of a worker (may throw
// as a failing worker does). Empty in normal use.
inline std::function<void(unsigned)>& refill_thread_start_hook() {
  static std::function<void(unsigned)> hook;
  return hook;
}
inline std::function<void(unsigned)>& refill_worker_tick_hook() {
  static std::function<void(unsigned)> hook;
  return hook;
}

}  // namespace detail

// The regions found by one worker, so that "is this point inside a region
// already found" looks at the regions near the point only. A region whose
// outline cannot be shown to keep the side test inside its box (see
// inside_test_bounds) is always looked at. Entries name an item and a
// region position; an entry whose region was taken back again, or whose
// item moved away, names nothing (or a later region of the same item,
// which is then merely tested twice).
template <typename Item>
struct FoundRegions {
  struct Entry {
    const Item* item;
    std::size_t region;
  };
  BoxIndex<Entry> near;
  std::vector<Entry> always;

  // Registers region r of the item (its outline segments already made).
  void Add(const Item* item, std::size_t r, double tolerance) {
    ci::math::vec2<double> mn, mx;
    if (inside_test_bounds(item->regionOutlines[r], true, tolerance, mn, mx) && near.Insert(mn, mx, {item, r})) return;
    always.push_back({item, r});
  }

  // Whether p lies in one of the registered regions of an item other than
  // `self`.
  bool Covers(const ci::math::vec2<double>& p, const Item* self, double tolerance) const {
    bool covered = false;
    auto test = [&](const Entry& e) {
      if (covered || e.item == self || e.region >= e.item->regionOutlines.size()) return;
      const auto& outline = e.item->regionOutlines[e.region];
      if (!outline.empty() && is_point_in_region(outline, e.item->holeOutlines[e.region], p, tolerance)) covered = true;
    };
    near.ForEachHolding(p, test);
    for (const Entry& e : always) test(e);
    return covered;
  }
};

// What a barrier does once every worker has arrived, before it lets them
// go on: nothing, or the hand-out of step 7.
struct RefillBarrierStep {
  void (*step)(void*) = nullptr;
  void* context = nullptr;
  void operator()() noexcept {
    if (step) step(context);
  }
};
using RefillBarrier = std::barrier<RefillBarrierStep>;

// What all workers share. Item lists are deques: items moved to a worker
// are appended without moving the ones it is working on. `found` holds
// each worker's regions; a worker adds to its own between barriers 1 and 2,
// and another's list and regions grow only when it is handed an item,
// while every worker waits at barrier 4; every worker reads them all
// between barriers 0 and 1.
template <typename Cycle>
struct RefillShared {
  using Item = RefillItem<Cycle>;
  std::vector<std::deque<Item>> lists;
  std::vector<FoundRegions<Item>> found;
  std::vector<std::pair<int, int>> current;  // (item, region) found this tick, (-1, -1) none
  std::vector<int> tickItems;  // the item of each worker's tick, -1 none
  std::unique_ptr<std::atomic<bool>[]> finished;
  std::unique_ptr<std::atomic<bool>[]> failed;
  std::vector<int> counts;  // items not done, per worker
  std::vector<std::unique_ptr<RefillBarrier>> barriers;  // six with several workers, none with one
  std::mutex mutex;
  std::vector<std::exception_ptr> errors;
  std::exception_ptr handOutError;
  // The plain forms: whole-graph region searches, and every region found
  // tested for every point.
  bool reference = false;

  explicit RefillShared(std::size_t n)
      : lists(n), found(n), current(n, {-1, -1}), tickItems(n, -1), finished(new std::atomic<bool>[n]),
        failed(new std::atomic<bool>[n]), counts(n, 0), errors(n) {
    for (std::size_t i = 0; i < n; ++i) {
      finished[i] = false;
      failed[i] = false;
    }
  }
  std::size_t size() const { return lists.size(); }
};

namespace detail {

// Step 7 of a tick, for every worker in index order: a worker with more
// than one item not done gives one of them (not the item of its tick) to
// each finished worker, lowest index first, until it has one left. Run by
// barrier 4 once all workers are there, so that the givers come in the same
// order in every run and the result does not depend on timing. A failure
// (out of memory) stops every worker; the caller rethrows it.
template <typename Cycle>
void hand_out_items(void* context) {
  using Item = RefillItem<Cycle>;
  auto& s = *static_cast<RefillShared<Cycle>*>(context);
  const std::size_t n = s.size();
  try {
    for (std::size_t i = 0; i < n; ++i) {
      if (s.failed[i]) continue;
      auto& mine = s.lists[i];
      for (std::size_t j = 0; j < n && s.counts[i] > 1; ++j) {
        if (j == i || !s.finished[j] || s.failed[j]) continue;
        for (std::size_t k = 0; k < mine.size(); ++k) {
          if (mine[k].done || static_cast<int>(k) == s.tickItems[i]) continue;
          Item& give = mine[k];
          s.lists[j].push_back(give);
          const Item& moved = s.lists[j].back();
          for (std::size_t r = 0; r < moved.regionOutlines.size(); ++r)
            s.found[j].Add(&moved, r, 2.220446049250313e-16);
          give.done = true;
          give.points.clear();
          give.regionOutlines.clear();
          give.holeOutlines.clear();
          --s.counts[i];
          ++s.counts[j];
          s.finished[j] = false;
          algorithm_log() << "cycle from thread " << i << " sent to thread " << j << "\n";
          break;
        }
      }
    }
  } catch (...) {
    s.handOutError = std::current_exception();
    for (std::size_t i = 0; i < n; ++i) s.finished[i] = true;
  }
}

}  // namespace detail

template <typename LinesGraph, typename Cycle>
class RefillThreadContext {
 public:
  using Item = RefillItem<Cycle>;
  using point = ci::math::vec2<double>;
  static constexpr double kTolerance = 2.220446049250313e-16;

  // `grid`, when given, is an arch grid of the lines graph for the region
  // searches (see find_region_at_point); not owned.
  RefillThreadContext(const LinesGraph* graph, RefillShared<Cycle>* shared, unsigned index,
                      const ArchGrid<LinesGraph>* grid = nullptr)
      : graph_(graph), grid_(grid), shared_(shared), index_(index) {}

  // The worker body; never throws (a failure is kept for the caller).
  void Run() {
    try {
      if (shared_->barriers.empty())
        RunAlone();
      else
        RunTogether();
    } catch (...) {
      shared_->errors[index_] = std::current_exception();
      if (!shared_->barriers.empty()) {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->failed[index_] = true;
        shared_->finished[index_] = true;
      }
    }
    Leave();
  }

  // Waits on barriers first .. 4 so that a worker leaving a tick early keeps
  // the others in step.
  void SkipBarriers(int first) {
    for (int b = first; b <= 4; ++b) Wait(b);
  }

 private:
  void Wait(int b) {
    if (!shared_->barriers.empty()) shared_->barriers[b]->arrive_and_wait();
  }

  // A worker that returns, normally or not, stops counting at every barrier.
  void Leave() {
    if (shared_->barriers.empty() || left_) return;
    left_ = true;
    for (auto& b : shared_->barriers) b->arrive_and_drop();
  }

  bool CoveredByFoundRegion(const point& p, const Item* self) const {
    if (shared_->reference) {
      for (const auto& list : shared_->lists)
        for (const Item& it : list) {
          if (&it == self) continue;
          for (std::size_t r = 0; r < it.regionOutlines.size(); ++r)
            if (!it.regionOutlines[r].empty() &&
                is_point_in_region(it.regionOutlines[r], it.holeOutlines[r], p, kTolerance))
              return true;
        }
      return false;
    }
    for (const auto& f : shared_->found)
      if (f.Covers(p, self, kTolerance)) return true;
    return false;
  }

  void MarkDone(Item& item) {
    if (item.done) return;
    item.done = true;
    if (--shared_->counts[index_] == 0) shared_->finished[index_] = true;
  }

  // Searches the region around p and appends it to the item; false when p
  // lies in no closed region.
  bool AppendRegion(Item& item, const point& p) {
    RefillPolygon outline;
    std::list<RefillPolygon> holes;
    const bool found = shared_->reference ? find_region_at_point_reference(*graph_, p, outline, holes)
                                          : find_region_around_point(*graph_, p, outline, holes, grid_);
    if (!found) return false;
    item.regions.push_back(outline);
    item.regionOutlines.emplace_back();
    polygon_to_segments(outline, item.regionOutlines.back());
    item.regionHoles.emplace_back(holes.begin(), holes.end());
    item.holeOutlines.emplace_back();
    for (const auto& h : holes) {
      item.holeOutlines.back().emplace_back();
      polygon_to_segments(h, item.holeOutlines.back().back());
    }
    shared_->found[index_].Add(&item, item.regions.size() - 1, kTolerance);
    return true;
  }

  void DropLastRegion(Item& item) {
    item.regions.pop_back();
    item.regionOutlines.pop_back();
    item.regionHoles.pop_back();
    item.holeOutlines.pop_back();
  }

  void RemoveCoveredPoints(Item& item) {
    const auto& outline = item.regionOutlines.back();
    const auto& holes = item.holeOutlines.back();
    item.points.remove_if([&](const point& q) { return is_point_in_region(outline, holes, q, kTolerance); });
  }

  // One worker: no barriers, no sharing; items visited in turn, one point
  // per visit, until none is left.
  void RunAlone() {
    auto& list = shared_->lists[index_];
    std::size_t cursor = 0;
    while (shared_->counts[index_] > 0) {
      if (auto& hook = detail::refill_worker_tick_hook()) hook(index_);
      std::size_t k = 0;
      while (k < list.size() && list[(cursor + k) % list.size()].done) ++k;
      if (k == list.size()) break;
      Item& item = list[(cursor + k) % list.size()];
      cursor = (cursor + k) % list.size() + 1;
      if (item.points.empty()) {
        MarkDone(item);
        continue;
      }
      const point p = item.points.front();
      item.points.pop_front();
      if (item.points.empty()) MarkDone(item);
      if (CoveredByFoundRegion(p, &item)) continue;
      if (!AppendRegion(item, p)) continue;
      RemoveCoveredPoints(item);
      if (item.points.empty()) MarkDone(item);
    }
  }

  void RunTogether() {
    auto& s = *shared_;
    const std::size_t n = s.size();
    std::size_t cursor = 0;
    for (;;) {
      if (auto& hook = detail::refill_worker_tick_hook()) hook(index_);
      // The item of the tick: the next undone one in list order, wrapping.
      // Lists grow only while every worker waits at barrier 4.
      int tickItem = -1;
      auto& list = s.lists[index_];
      for (std::size_t k = 0; k < list.size(); ++k) {
        const std::size_t j = (cursor + k) % list.size();
        if (!list[j].done) {
          tickItem = static_cast<int>(j);
          cursor = j + 1;
          break;
        }
      }
      s.tickItems[index_] = tickItem;
      Wait(0);
      if (tickItem >= 0) {
        Item& item = s.lists[index_][static_cast<std::size_t>(tickItem)];
        Tick(item, tickItem);
      } else {
        s.current[index_] = {-1, -1};
        SkipBarriers(1);
      }
      // Step 7 (idle workers take items from busy ones) ran as barrier 4
      // let the workers go.
      Wait(5);
      bool all = true;
      for (std::size_t j = 0; j < n; ++j) all = all && s.finished[j];
      if (all) return;
    }
  }

  // Steps 1 to 6 of a tick for the worker's current item.
  void Tick(Item& item, int itemIndex) {
    auto& s = *shared_;
    s.current[index_] = {-1, -1};
    if (item.points.empty()) {
      MarkDone(item);
      SkipBarriers(1);
      return;
    }
    const point p = item.points.front();
    item.points.pop_front();
    if (item.points.empty()) MarkDone(item);
    if (CoveredByFoundRegion(p, &item)) {
      SkipBarriers(1);
      return;
    }
    Wait(1);
    if (!AppendRegion(item, p)) {
      SkipBarriers(2);
      return;
    }
    s.current[index_] = {itemIndex, static_cast<int>(item.regions.size()) - 1};
    Wait(2);
    bool duplicate = false;
    for (std::size_t w = 0; w < index_ && !duplicate; ++w) {
      const auto [wi, wr] = s.current[w];
      if (wi < 0) continue;
      const Item& other = s.lists[w][static_cast<std::size_t>(wi)];
      duplicate = is_point_in_region(other.regionOutlines[static_cast<std::size_t>(wr)],
                                     other.holeOutlines[static_cast<std::size_t>(wr)], p, kTolerance);
    }
    // Higher workers read this worker's current region until barrier 3, so a
    // duplicate is only taken back after it.
    Wait(3);
    if (duplicate) {
      DropLastRegion(item);
      s.current[index_] = {-1, -1};
    } else {
      RemoveCoveredPoints(item);
      if (item.points.empty()) MarkDone(item);
    }
    Wait(4);
  }

  const LinesGraph* graph_;
  const ArchGrid<LinesGraph>* grid_;
  RefillShared<Cycle>* shared_;
  unsigned index_;
  bool left_ = false;
};

}  // namespace ci::geometry
