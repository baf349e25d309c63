// Guards the cut searches run ahead of the paths' regions: a search made
// ahead is given out only while no change noted since lies near its path,
// every search given out equals the search of its path at its turn, helpers
// that cannot be started and searches that fail leave their paths to the
// others and to their turn, and the worker rule takes helpers only for
// enough paths.
#include "engine/geometry/boundary/cut_search_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <tuple>

#include "engine/geometry/algorithms/algorithm_log.h"
#include "engine/geometry/algorithms/search_ahead_hooks.h"
#include "engine/geometry/boundary/boundary_paths.h"
#include "engine/geometry/boundary/boundary_test_sections.h"
#include "engine/geometry/testing/failed_thread_start.h"

namespace ci::geometry {
namespace cut_search_ahead_test {

using namespace ci::geometry::testing;

constexpr double kMaxCut = 0.3;
constexpr double kTol = 0.0001;
constexpr int kMode = 1;

using Flat = std::vector<std::tuple<int, int, int, double, double>>;

void flatten(const std::list<CavityCut>& tree, Flat& out) {
  for (const auto& c : tree) {
    out.emplace_back(c.firstArch, c.secondArch, c.kind, c.firstOffset, c.secondOffset);
    flatten(c.children, out);
  }
}

// A block with grooves of 1.5 to 5.5 mm on its top, its left end at x.
void add_comb(BGraph& g, double x0) {
  std::vector<V2> pts{V2(x0, 0), V2(x0 + 0.3, 0), V2(x0 + 0.3, 0.05)};
  double x = x0 + 0.29;
  for (int i = 0; i < 9; ++i) {
    const double w = 0.0015 + 0.0005 * i, d = 0.01 + 0.002 * i;
    pts.insert(pts.end(), {V2(x, 0.05), V2(x, 0.05 - d), V2(x - w, 0.05 - d), V2(x - w, 0.05)});
    x -= w + 0.02;
  }
  pts.push_back(V2(x0, 0.05));
  add_region(g, pts);
}

struct Combs {
  BGraph g;
  std::vector<std::vector<BArch*>> arches;  // one outer path per comb, left to right
  std::vector<Flat> alone;                  // each path's cuts searched on its own

  explicit Combs(int count) {
    for (int i = 0; i < count; ++i) add_comb(g, 0.5 * i);
    std::list<BoundaryPath<BGraph>> paths;
    find_boundary_paths(g, paths);
    for (const auto& p : paths) arches.emplace_back(p.arches.begin(), p.arches.end());
    std::sort(arches.begin(), arches.end(), [](const auto& a, const auto& b) { return Left(a) < Left(b); });
    for (const auto& a : arches) {
      alone.emplace_back();
      flatten(search_cavity_cuts(g, a, false, kMaxCut, kMode, kTol, nullptr, 1).tree, alone.back());
    }
  }

  static double Left(const std::vector<BArch*>& a) {
    double x = 1e300;
    for (const BArch* e : a) x = std::min({x, e->v1.x, e->v2.x});
    return x;
  }

  std::vector<CutSearchesAhead::Path> Paths() const {
    std::vector<CutSearchesAhead::Path> out;
    for (const auto& a : arches) out.push_back({&a, false, true});
    return out;
  }
};

class CutSearchesAheadTest : public ::testing::Test {
 protected:
  void SetUp() override { set_algorithm_log(&log_); }
  void TearDown() override { set_algorithm_log(nullptr); }
  std::ostringstream log_;
};

TEST_F(CutSearchesAheadTest, SearchesAheadEqualThoseOfOnePathAtATime) {
  Combs combs(6);
  ASSERT_EQ(combs.arches.size(), 6u);
  ASSERT_EQ(combs.alone[0].size(), 9u);
  for (unsigned workers : {2u, 3u, 8u}) {
    CutSearchesAhead ahead(combs.g, combs.Paths(), kMaxCut, kMode, kTol, workers, {}, nullptr);
    EXPECT_EQ(ahead.Workers(), workers);
    for (std::size_t j = 0; j < combs.arches.size(); ++j) {
      CavityCutSearch* s = ahead.Take(j);
      ASSERT_NE(s, nullptr) << j;
      Flat got;
      flatten(s->tree, got);
      EXPECT_EQ(got, combs.alone[j]) << workers << " workers, path " << j;
    }
    EXPECT_EQ(ahead.Taken(), 6u);
    EXPECT_EQ(ahead.Refused(), 0u);
  }
}

// Changes near a path (a split arch of an earlier path's box, an arch added
// across it, a hole's box over it) make it searched again; changes
// elsewhere leave the searches made ahead as they are.
TEST_F(CutSearchesAheadTest, ChangesNearAPathRefuseItsSearch) {
  Combs combs(6);
  std::vector<CutSearchesAhead::Path> paths = combs.Paths();
  paths[5].hole = true;  // noted by its box
  CutSearchesAhead ahead(combs.g, paths, kMaxCut, kMode, kTol, 2, {}, nullptr);
  std::list<CavityCut> none;

  // Path 0's cuts split arches on comb 0 only.
  std::list<CavityCut> tree0;
  tree0.splice(tree0.end(), search_cavity_cuts(combs.g, combs.arches[0], false, kMaxCut, kMode, kTol).tree);
  ASSERT_FALSE(tree0.empty());
  ahead.NoteSplits(0, tree0, combs.arches[0]);
  ahead.NoteAdded(0, combs.g, combs.g.archPool->size());
  ASSERT_NE(ahead.Take(1), nullptr);

  // Path 1's regions add an arch reaching into comb 2's box.
  std::size_t firstNew = combs.g.archPool->size();
  ahead.NoteSplits(1, none, combs.arches[1]);
  add_region(combs.g, {V2(0.75, 0.045), V2(1.01, 0.045), V2(1.01, 0.046), V2(0.75, 0.046)});
  ahead.NoteAdded(1, combs.g, firstNew);
  EXPECT_EQ(ahead.Take(2), nullptr) << "an added arch meets its box";
  EXPECT_NE(ahead.Take(3), nullptr);

  // Path 3 is left as it is; a box noted whole (as a hole's) over comb 4.
  ahead.NoteSplits(3, none, combs.arches[3]);
  ahead.NoteAdded(3, combs.g, combs.g.archPool->size());
  ahead.NoteSplits(5, none, combs.arches[5]);  // out of turn: comb 5's box
  EXPECT_NE(ahead.Take(4), nullptr) << "comb 5's box lies apart from comb 4's";
  EXPECT_EQ(ahead.Take(5), nullptr);
  EXPECT_EQ(ahead.Taken(), 3u);
  EXPECT_EQ(ahead.Refused(), 2u);
}

TEST_F(CutSearchesAheadTest, CancelledBeforeTheStartMakesNoSearch) {
  Combs combs(3);
  std::atomic<bool> cancel{true};
  CutSearchesAhead ahead(combs.g, combs.Paths(), kMaxCut, kMode, kTol, 4, {}, &cancel);
  for (std::size_t j = 0; j < 3; ++j) EXPECT_EQ(ahead.Take(j), nullptr);
}

// A cancel from another thread at any moment of the searches: every
// search given out afterwards is whole.
TEST_F(CutSearchesAheadTest, CancelledOnTheWayGivesWholeSearchesOrNone) {
  using Clock = std::chrono::steady_clock;
  Combs combs(24);
  const auto start = Clock::now();
  CutSearchesAhead whole(combs.g, combs.Paths(), kMaxCut, kMode, kTol, 4, {}, nullptr);
  const auto runTime = Clock::now() - start;
  for (int k = 0; k <= 12; ++k) {
    std::atomic<bool> cancel{false};
    const auto from = Clock::now();
    std::thread canceller([&] {
      while (Clock::now() - from < runTime * k / 10) std::this_thread::yield();
      cancel = true;
    });
    CutSearchesAhead ahead(combs.g, combs.Paths(), kMaxCut, kMode, kTol, 4, {}, &cancel);
    canceller.join();
    for (std::size_t j = 0; j < combs.arches.size(); ++j)
      if (CavityCutSearch* s = ahead.Take(j)) {
        Flat got;
        flatten(s->tree, got);
        EXPECT_EQ(got, combs.alone[j]) << "cancelled at " << k << "/10 of a run, path " << j;
      }
  }
}

// Paths not to be searched, and long ones, are left to their turn.
TEST_F(CutSearchesAheadTest, UnsearchedAndLongPathsAreLeftToTheirTurn) {
  Combs combs(2);
  std::vector<CutSearchesAhead::Path> paths = combs.Paths();
  paths[0].searched = false;
  std::vector<BArch*> longPath;
  while (longPath.size() < kAheadCutLongPath) longPath.insert(longPath.end(), combs.arches[1].begin(), combs.arches[1].end());
  paths.push_back({&longPath, false, true});
  CutSearchesAhead ahead(combs.g, paths, kMaxCut, kMode, kTol, 2, {}, nullptr);
  EXPECT_EQ(ahead.Take(0), nullptr);
  EXPECT_NE(ahead.Take(1), nullptr);
  EXPECT_EQ(ahead.Take(2), nullptr);
}

// Helpers that cannot be started leave their paths to those started; a
// search that fails ahead is left to its path's turn, and the others are
// given out as made.
TEST_F(CutSearchesAheadTest, UnstartedHelpersAndFailedSearchesLeaveThePathsToTheirTurn) {
  Combs combs(6);
  for (unsigned failAt : {0u, 1u}) {
    detail::search_ahead_start_hook() = ci::geometry::testing::fail_thread_start(failAt);
    CutSearchesAhead ahead(combs.g, combs.Paths(), kMaxCut, kMode, kTol, 3, {}, nullptr);
    detail::search_ahead_start_hook() = nullptr;
    EXPECT_EQ(ahead.Workers(), failAt + 1);
    for (std::size_t j = 0; j < combs.arches.size(); ++j) {
      CavityCutSearch* s = ahead.Take(j);
      ASSERT_NE(s, nullptr) << failAt << " helpers, path " << j;
      Flat got;
      flatten(s->tree, got);
      EXPECT_EQ(got, combs.alone[j]) << failAt << " helpers, path " << j;
    }
  }

  detail::search_ahead_search_hook() = [](std::size_t j) {
    if (j % 2) throw std::runtime_error("search failed");
  };
  CutSearchesAhead ahead(combs.g, combs.Paths(), kMaxCut, kMode, kTol, 3, {}, nullptr);
  detail::search_ahead_search_hook() = nullptr;
  for (std::size_t j = 0; j < combs.arches.size(); ++j) {
    CavityCutSearch* s = ahead.Take(j);
    if (j % 2) {
      EXPECT_EQ(s, nullptr) << j;
      continue;
    }
    ASSERT_NE(s, nullptr) << j;
    Flat got;
    flatten(s->tree, got);
    EXPECT_EQ(got, combs.alone[j]) << j;
  }
  EXPECT_EQ(ahead.Taken(), 3u);
  EXPECT_EQ(ahead.Refused(), 3u);
}

// The rule: one thread for a path or a few; all processors for the
// thousands of short paths of a facade; a middle count where the helpers'
// starts weigh as much as the searches.
TEST(CutPathsWorkers, ChosenByTheAmountOfWork) {
  const struct {
    unsigned processors;
    std::size_t paths, arches;
    unsigned workers;
  } cases[] = {{8, 0, 0, 1},          {8, 1, 900, 1},        {8, 10, 80, 1},          {8, 200, 2000, 3},
               {8, 9760, 99000, 8},   {4, 9760, 99000, 4},   {1, 9760, 99000, 1},     {0, 9760, 99000, 1},
               {8, 100, 100000, 8}};
  for (const auto& c : cases)
    EXPECT_EQ(cut_paths_worker_count(c.processors, c.paths, c.arches), c.workers)
        << c.processors << " processors, " << c.paths << " paths, " << c.arches << " arches";
}

}  // namespace cut_search_ahead_test
}  // namespace ci::geometry
