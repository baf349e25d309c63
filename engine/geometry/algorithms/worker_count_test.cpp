// The worker rule of the parallel geometry stages: a count is taken only
// where its estimate is clearly below one worker's, never past the
// processors or the items, and the smallest of the counts that tie.
#include "engine/geometry/algorithms/worker_count.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace worker_count_test {

using ci::geometry::parallel_time_estimate;
using ci::geometry::parallel_worker_count;
using ci::geometry::ParallelWork;

TEST(WorkerCount, ChosenByTheAmountAndKindOfWork) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    unsigned processors;
    ParallelWork work;
    unsigned workers;
  } cases[] = {
      {"no items", 8, {0, 100, 1, 1}, 1},
      {"one item", 8, {1, 1e9, 0, 0}, 1},
      {"long items, cheap starts", 8, {10000, 100, 1000, 1}, 8},
      {"fewer items than processors", 8, {3, 1e6, 10, 0}, 3},
      {"items cheaper than their synchronisation", 8, {10000, 1, 1000, 10}, 1},
      {"starts cost more than the whole work", 8, {16, 10, 1000, 0}, 1},
      {"gain of 15% only", 2, {100, 10, 0, 7}, 1},
      {"gain of 25%", 2, {100, 10, 0, 5}, 2},
      {"extra workers that shorten no share", 8, {9, 1000, 1, 0}, 5},
      {"no processor reported", 0, {10000, 100, 0, 0}, 1},
      {"one processor", 1, {10000, 100, 0, 0}, 1},
      {"item cost no number", 8, {10000, nan, 0, 0}, 1},
      {"sync cost no number", 8, {10000, 100, 0, nan}, 8},
      {"infinite start cost", 8, {10000, 100, inf, 0}, 1},
      {"infinite item cost", 8, {10000, inf, 0, 0}, 1},
      {"negative sync cost", 4, {10000, 100, 0, -50}, 4},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parallel_worker_count(c.processors, c.work), c.workers) << c.what;
}

// Over a sweep of works, the count taken is never estimated slower than one
// worker, and when it is not one it is at most the needed fraction of it.
TEST(WorkerCount, NeverEstimatedSlowerThanOneWorker) {
  for (unsigned processors : {1u, 2u, 3u, 8u, 64u})
    for (std::size_t items : {1u, 2u, 7u, 100u, 5000u, 1000000u})
      for (double itemCost : {0.1, 1.0, 50.0, 1e4})
        for (double startCost : {0.0, 10.0, 1e5})
          for (double syncCost : {0.0, 1.0, 30.0, 1e3}) {
            const ParallelWork w{items, itemCost, startCost, syncCost};
            const unsigned n = parallel_worker_count(processors, w);
            ASSERT_GE(n, 1u);
            ASSERT_LE(n, processors < 1 ? 1u : processors);
            ASSERT_LE(n, items);
            if (n > 1)
              EXPECT_LE(parallel_time_estimate(w, n), ci::geometry::kParallelGainNeeded * parallel_time_estimate(w, 1))
                  << processors << " " << items << " " << itemCost << " " << startCost << " " << syncCost;
          }
}

// The estimate: the largest share of items at item plus sync cost, plus one
// start per worker past the first; one worker pays neither.
TEST(WorkerCount, TimeEstimate) {
  const ParallelWork w{10, 3, 100, 2};
  const struct {
    unsigned workers;
    double time;
  } cases[] = {{0, 30}, {1, 30}, {2, 5 * 5 + 100}, {3, 4 * 5 + 200}, {10, 5 + 900}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(parallel_time_estimate(w, c.workers), c.time) << c.workers;
}

}  // namespace worker_count_test
