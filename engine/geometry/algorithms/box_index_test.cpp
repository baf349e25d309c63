// Guards the box index's pair walk: asking each box's query only for boxes
// kept on its own level or coarser ones must still meet every pair of
// meeting boxes, once from the finer box's side, as the plain query does.
// The walk lets the checks of a large drawing skip the fine levels a long
// line spans by the thousand; a pair lost there is a gap or a crossing not
// seen. The packed index, whose boxes are all added before it is asked,
// must meet the very same pairs: a cell it tables wrongly hides them.
#include "engine/geometry/algorithms/box_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace box_index_test {

using ci::geometry::BoxIndex;
using ci::geometry::PackedBoxIndex;
using P = ci::math::vec2<double>;

struct Box {
  P mn, mx;
};

bool meet(const Box& a, const Box& b, double reach) {
  return a.mn.x - reach <= b.mx.x && b.mn.x <= a.mx.x + reach && a.mn.y - reach <= b.mx.y && b.mn.y <= a.mx.y + reach;
}

// Inserts the boxes into a BoxIndex, or adds them to a PackedBoxIndex and
// packs it.
bool insert(BoxIndex<std::size_t>& index, const Box& b, std::size_t i) { return index.Insert(b.mn, b.mx, i); }
bool insert(PackedBoxIndex<std::size_t>& index, const Box& b, std::size_t i) { return index.Add(b.mn, b.mx, i); }
void ready(BoxIndex<std::size_t>&) {}
void ready(PackedBoxIndex<std::size_t>& index) { index.Pack(); }

template <typename Index>
void pair_walk_meets_every_pair_once_from_the_finer_side() {
  // Sizes from a hair to many cells, points to long thin strips, so that
  // the boxes fall on many levels and cross the cells' edges.
  for (unsigned seed : {1u, 7u, 42u, 2026u}) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> where(-5.0, 5.0), exponent(-4.0, 1.0), unit(0.0, 1.0);
    std::vector<Box> boxes(300);
    for (Box& b : boxes) {
      const P at(where(random), where(random));
      const double w = std::pow(10.0, exponent(random)), h = unit(random) < 0.3 ? 0.0 : std::pow(10.0, exponent(random));
      b = {at, at + P(w, h)};
    }
    const double reach = 0.01;
    Index index(0.01);
    std::vector<int> level(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      ASSERT_TRUE(insert(index, boxes[i], i));
      level[i] = index.LevelOf(boxes[i].mn, boxes[i].mx);
    }
    ready(index);
    std::set<std::pair<std::size_t, std::size_t>> expected, found;
    for (std::size_t i = 0; i < boxes.size(); ++i)
      for (std::size_t j = i + 1; j < boxes.size(); ++j)
        if (meet(boxes[i], boxes[j], reach)) expected.emplace(i, j);
    std::size_t visits = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      std::set<std::size_t> seen;
      const P r(reach, reach);
      index.ForEachMeetingNotFiner(boxes[i].mn - r, boxes[i].mx + r, boxes[i].mn, boxes[i].mx, [&](std::size_t j) {
        if (!seen.insert(j).second || j == i) return;
        EXPECT_GE(level[j], level[i]) << "seed " << seed;
        if (level[j] > level[i] || j > i) {
          ++visits;
          found.emplace(std::min(i, j), std::max(i, j));
        }
      });
    }
    EXPECT_EQ(found, expected) << "seed " << seed;
    EXPECT_EQ(visits, expected.size()) << "seed " << seed << ": a pair met from both sides";
  }
}

TEST(BoxIndex, PairWalkMeetsEveryPairOnceFromTheFinerSide) {
  pair_walk_meets_every_pair_once_from_the_finer_side<BoxIndex<std::size_t>>();
  pair_walk_meets_every_pair_once_from_the_finer_side<PackedBoxIndex<std::size_t>>();
}

// Queries at the far ends of the numbers: across the whole plane (2^53
// cells a side at the finest level, whose count overflowed a 64-bit
// product), far out on one side, with a coordinate that is no number, or
// with min above max. Each must meet exactly the boxes a plain test meets.
template <typename Index>
void far_queries_meet_what_a_plain_test_meets() {
  const std::vector<Box> boxes = {{P(0, 0), P(0.5, 0.5)},
                                  {P(-3, 2), P(-2.9, 2.2)},
                                  {P(1e6, -1e6), P(1e6 + 1, -1e6 + 1)},
                                  {P(-1e300, -1e300), P(1e300, 1e300)}};
  Index index(1e-3);
  for (std::size_t i = 0; i < boxes.size(); ++i) ASSERT_TRUE(insert(index, boxes[i], i));
  ready(index);
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const std::vector<Box> queries = {{P(-1e300, -1e300), P(1e300, 1e300)},
                                    {P(-1.7e308, -1.7e308), P(1.7e308, 1.7e308)},
                                    {P(-inf, -inf), P(inf, inf)},
                                    {P(-1e300, 0.1), P(-1, 0.2)},
                                    {P(0.2, -1e300), P(1e300, 1e300)},
                                    {P(1e290, 1e290), P(1e300, 1e300)},
                                    {P(nan, 0), P(1, 1)},
                                    {P(0, 0), P(nan, nan)},
                                    {P(1, 1), P(0, 0)},
                                    {P(0.25, 0.25), P(0.25, 0.25)}};
  for (std::size_t q = 0; q < queries.size(); ++q) {
    std::set<std::size_t> expected, found;
    for (std::size_t i = 0; i < boxes.size(); ++i)
      if (meet(boxes[i], queries[q], 0.0)) expected.insert(i);
    index.ForEachMeeting(queries[q].mn, queries[q].mx, [&](std::size_t i) { found.insert(i); });
    EXPECT_EQ(found, expected) << "query " << q;
  }
}

TEST(BoxIndex, FarQueriesMeetWhatAPlainTestMeets) {
  far_queries_meet_what_a_plain_test_meets<BoxIndex<std::size_t>>();
  far_queries_meet_what_a_plain_test_meets<PackedBoxIndex<std::size_t>>();
}

// A packed index meets the boxes of a cell in the order they were added:
// the figure of every query's visits, in order, on seeded boxes of many
// sizes (tens of thousands of cells), as when the boxes were packed by a
// comparison sort that kept that order.
TEST(BoxIndex, PackedVisitsKeepTheOrderAdded) {
  const std::uint64_t expected[] = {18442585488560597332ull, 9166113491424217391ull};
  for (unsigned seed : {3u, 11u}) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> where(-5.0, 5.0), exponent(-3.0, 0.0);
    std::vector<Box> boxes(20000);
    PackedBoxIndex<std::size_t> index(0.01);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const P at(where(random), where(random));
      boxes[i] = {at, at + P(std::pow(10.0, exponent(random)), std::pow(10.0, exponent(random)))};
      index.Add(boxes[i].mn, boxes[i].mx, i);
    }
    index.Pack();
    std::uint64_t h = 1469598103934665603ull;
    for (const Box& b : boxes)
      index.ForEachMeeting(b.mn, b.mx, [&](std::size_t j) { h = (h ^ j) * 1099511628211ull; });
    EXPECT_EQ(h, expected[seed == 3u ? 0 : 1]) << "seed " << seed;
  }
}

}  // namespace box_index_test
