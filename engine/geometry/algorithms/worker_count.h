// How many workers a parallel stage of the geometry chain starts. The rule
// compares an estimate of the stage's time on one worker with its time on
// n workers, each given the same share of the items, and takes the smallest
// count that is clearly faster than one worker; without such a count it
// stays on one. The estimate counts what the workers add: starting and
// joining each of them, and what every item costs more once two or more run
// (barriers, a shared claim list, memory shared between processors).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace ci::geometry {

// The work of a parallel stage as the worker rule sees it. The costs are in
// one unit of the caller's choice (nanoseconds, compared pairs, arches
// walked); only their ratios matter.
struct ParallelWork {
  std::size_t items = 0;  // pieces of work handed to the workers
  double itemCost = 0;    // one item on one worker
  double startCost = 0;   // starting and joining one more worker
  double syncCost = 0;    // added to every item's cost with two or more workers
};

// The work of `items` items that share `size` units of size (the arches of
// a drawing, say) evenly, at least `least` units each: an item costs `base`
// plus `perUnit` for every unit of its share.
inline ParallelWork shared_size_work(std::size_t items, std::size_t size, double least, double base, double perUnit) {
  ParallelWork work;
  work.items = items;
  const double share = items ? static_cast<double>(size) / static_cast<double>(items) : 0.0;
  work.itemCost = base + perUnit * std::max(least, share);
  return work;
}

// The estimated time of the stage on `workers` workers: the largest share
// of items, each at its cost plus the synchronisation cost when more than one
// worker runs, and the start of every worker past the first.
inline double parallel_time_estimate(const ParallelWork& work, unsigned workers) {
  const unsigned n = std::max(1u, workers);
  const double items = static_cast<double>(work.items);
  if (n == 1) return items * work.itemCost;
  const double share = std::ceil(items / n);
  return share * (work.itemCost + work.syncCost) + (n - 1) * work.startCost;
}

// A count is taken only when it is estimated at most this fraction of one
// worker's time: the estimate is rough, and a count that only ties with one
// worker leaves the machine busier for nothing.
inline constexpr double kParallelGainNeeded = 0.8;

// The count, between 1 and `processors` (at least 1): the smallest count whose
// estimate is within 2% of the best estimate, when that is at most
// kParallelGainNeeded of one worker's time; 1 otherwise. A count past the
// number of items is never taken. Costs that are no number or negative count
// as 0; an infinite cost keeps the stage on one worker.
inline unsigned parallel_worker_count(unsigned processors, const ParallelWork& work) {
  auto clean = [](double x) { return x > 0 ? x : 0.0; };  // NaN compares false
  ParallelWork w = work;
  w.itemCost = clean(w.itemCost);
  w.startCost = clean(w.startCost);
  w.syncCost = clean(w.syncCost);
  const std::size_t most = std::min<std::size_t>(std::max(1u, processors), std::max<std::size_t>(1, w.items));
  const double alone = parallel_time_estimate(w, 1);
  double best = alone;
  for (std::size_t n = 2; n <= most; ++n) best = std::min(best, parallel_time_estimate(w, static_cast<unsigned>(n)));
  if (!std::isfinite(alone) || alone <= 0 || !(best <= kParallelGainNeeded * alone)) return 1;
  for (std::size_t n = 2; n <= most; ++n)
    if (parallel_time_estimate(w, static_cast<unsigned>(n)) <= 1.02 * best) return static_cast<unsigned>(n);
  return 1;
}

}  // namespace ci::geometry
