// Guards the joining of loose segments into chains: the snapping keys with
// their rounding toward zero, segments collapsed onto one key, open chains
// walked in both directions from a middle start, closed loops, branch
// points, and the points handed back for a chain.
#include "engine/geometry/segment_join.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace segment_join_test {

using P = ci::math::vec2<double>;
using ci::geometry::SegmentEnds;
using ci::geometry::chain_points;
using ci::geometry::join_segments;
using ci::geometry::segment_join_key;

TEST(SegmentJoin, KeysRoundTowardZero) {
  // The keys decide which ends meet; the truncation makes the window at 0
  // two tolerances wide, and -0 must not split a key in two.
  struct Case {
    double v, key;
  };
  for (const Case& c : {Case{0.26, 0.3}, Case{0.34, 0.3}, Case{0.24, 0.2}, Case{-0.26, -0.2}, Case{-0.34, -0.2},
                        Case{-0.149, 0.0}, Case{0.049, 0.0}, Case{0.05, 0.1}, Case{-0.05, 0.0}}) {
    EXPECT_NEAR(segment_join_key(c.v, 0.1), c.key, 1e-12) << c.v;
  }
  EXPECT_FALSE(std::signbit(segment_join_key(-0.1, 0.1)));
  // Ends at -0.1 and 0.04 fall on the same key (0): they join.
  const auto chains = join_segments({{P(-1, 0), P(-0.1, 0)}, {P(0.04, 0), P(1, 0)}}, 0.1);
  ASSERT_EQ(chains.size(), 1u);
  EXPECT_EQ(chains[0].size(), 2u);
}

TEST(SegmentJoin, OpenChainWithReversedSegmentsFromAMiddleStart) {
  // The first key met lies inside the chain, and the middle segment is
  // stored backwards: the chain must still run end to end with the right
  // directions.
  const std::vector<SegmentEnds> s = {{P(1, 0), P(2, 0)}, {P(3, 0), P(2, 0.00001)}, {P(0, 0), P(1, 0.00001)}};
  const auto chains = join_segments(s, 0.001);
  ASSERT_EQ(chains.size(), 1u);
  const auto pts = chain_points(s, chains[0]);
  ASSERT_EQ(pts.size(), 4u);
  const bool ascending = pts.front().x < pts.back().x;
  std::vector<double> xs;
  for (const P& p : pts) xs.push_back(p.x);
  if (!ascending) std::reverse(xs.begin(), xs.end());
  EXPECT_EQ(xs, (std::vector<double>{0, 1, 2, 3}));
  // Points are the segments' own ends, not the keys.
  EXPECT_TRUE(std::any_of(pts.begin(), pts.end(), [](const P& p) { return p.y == 0.00001; }));
}

TEST(SegmentJoin, LoopsBranchesAndCollapsedSegments) {
  // A closed square comes back to its first point; a segment shorter than
  // the key grid is dropped; three segments at one point are all walked,
  // each once.
  const std::vector<SegmentEnds> square = {
      {P(0, 0), P(1, 0)}, {P(1, 1), P(1, 0)}, {P(1, 1), P(0, 1)}, {P(0, 1), P(0, 0)}, {P(5, 5), P(5.00001, 5)}};
  const auto loops = join_segments(square, 0.001);
  ASSERT_EQ(loops.size(), 1u);
  const auto pts = chain_points(square, loops[0]);
  ASSERT_EQ(pts.size(), 5u);
  EXPECT_EQ(pts.front().x, pts.back().x);
  EXPECT_EQ(pts.front().y, pts.back().y);

  const std::vector<SegmentEnds> star = {{P(0, 0), P(1, 0)}, {P(0, 0), P(0, 1)}, {P(0, 0), P(-1, 0)}};
  std::multiset<unsigned> seen;
  for (const auto& chain : join_segments(star, 0.001))
    for (const auto& link : chain) seen.insert(link.first);
  EXPECT_EQ(seen, (std::multiset<unsigned>{0, 1, 2}));

  EXPECT_TRUE(join_segments(square, 0.0).empty());
  EXPECT_TRUE(join_segments({}, 0.1).empty());
}

}  // namespace segment_join_test
