// Guards the small plane operations behind every point-in-area question:
// normalising, signed turns, the span test and the strict offset-path test.
#include "engine/geometry/algorithms/plane_ops.h"

#include "engine/geometry/segment2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace plane_ops_test {

using P = ci::math::vec2<double>;
using Seg = ci::geometry::Segment2D<double, P>;

Seg seg(P a, P b) {
  Seg s;
  s.Set(a, b);
  return s;
}

TEST(PlaneOps, NormaliseKeepsZeroAndScalesOthers) {
  P z(0, 0);
  EXPECT_EQ(ci::math::normalize(z), 0.0);
  EXPECT_EQ(z, P(0, 0));
  P v(3, 4);
  EXPECT_EQ(ci::math::normalize(v), 5.0);
  EXPECT_NEAR(v.x, 0.6, 1.2e-16);
  EXPECT_NEAR(v.y, 0.8, 1.2e-16);
}

TEST(PlaneOps, SignedAngleSignAndAntiparallel) {
  const double pi = std::numbers::pi;
  struct Case { P v; double angle; };
  for (const Case& c : {Case{P(0, 1), pi / 2}, Case{P(0, -1), -pi / 2}, Case{P(-1, 0), pi}, Case{P(1, 0), 0.0}})
    EXPECT_DOUBLE_EQ(ci::math::signed_angle(P(1, 0), c.v), c.angle) << c.v.x << "," << c.v.y;
  // Antiparallel is +pi whatever the rounding of the cross product.
  EXPECT_GT(ci::math::signed_angle(P(0, 1), P(0, -1)), 0.0);
}

TEST(PlaneOps, SpanIncludesThePerpendicularsThroughTheEnds) {
  const Seg s = seg(P(0, 0), P(2, 0));
  double d = 99;
  EXPECT_TRUE(ci::geometry::distance_within_span(s, P(2, 1), d));
  EXPECT_DOUBLE_EQ(d, -1.0);  // left of the direction is negative
  EXPECT_TRUE(ci::geometry::distance_within_span(s, P(0, -3), d));
  EXPECT_DOUBLE_EQ(d, 3.0);
  d = 99;
  EXPECT_FALSE(ci::geometry::distance_within_span(s, P(2.0000001, 1), d));
  EXPECT_EQ(d, 99);
}

// A clockwise square: inside is on the positive (right) side, turns -pi/2.
std::vector<Seg> clockwise_square() {
  return {seg(P(0, 0), P(0, 1)), seg(P(0, 1), P(1, 1)), seg(P(1, 1), P(1, 0)), seg(P(1, 0), P(0, 0))};
}

TEST(PlaneOps, OffsetPathCornerAndStrictBounds) {
  const auto sq = clockwise_square();
  using ci::geometry::is_point_inside_offset_path;
  EXPECT_TRUE(is_point_inside_offset_path(sq, P(0.5, 0.5), 0.0, false));
  EXPECT_FALSE(is_point_inside_offset_path(sq, P(1.2, 1.3), 0.0, false));  // beyond a corner
  EXPECT_FALSE(is_point_inside_offset_path(std::vector<Seg>{}, P(0, 0), 1.0, false));
  // Exactly -o from the nearest side fails with the flag clear, exactly +o
  // fails with the flag set: the comparisons are strict.
  EXPECT_FALSE(is_point_inside_offset_path(sq, P(-0.1, 0.5), 0.1, false));
  EXPECT_TRUE(is_point_inside_offset_path(sq, P(-0.09, 0.5), 0.1, false));
  EXPECT_FALSE(is_point_inside_offset_path(sq, P(0.1, 0.5), 0.1, true));
  EXPECT_TRUE(is_point_inside_offset_path(sq, P(0.09, 0.5), 0.1, true));
}

}  // namespace plane_ops_test
