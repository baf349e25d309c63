// Guards the derived line data of segments (sign of the normal, degenerate
// segments) and the tolerance rules of the segment intersection.
#include "engine/geometry/segment2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace segment2d_test {

using P = ci::math::vec2<double>;
using Seg = ci::geometry::Segment2D<double, P>;
constexpr double eps = 2.220446049250313e-16;

Seg make(P a, P b) {
  Seg s;
  s.Set(a, b);
  return s;
}

TEST(Segment2D, DefaultIsAllZero) {
  Seg s;
  EXPECT_EQ(s.v1, P(0, 0));
  EXPECT_EQ(s.v2, P(0, 0));
  EXPECT_EQ(s.dir, P(0, 0));
  EXPECT_EQ(s.length, 0);
  EXPECT_EQ(s.a, 0);
  EXPECT_EQ(s.b, 0);
  EXPECT_EQ(s.c, 0);
  EXPECT_EQ(s.sqrtA2B2, 0);
}

TEST(Segment2D, SetDerivesUnitLineWithPositiveRightSide) {
  Seg s = make({0, 0}, {2, 0});
  EXPECT_EQ(s.dir, P(1, 0));
  EXPECT_EQ(s.length, 2);
  EXPECT_EQ(s.a, 0);
  EXPECT_EQ(s.b, -1);
  EXPECT_EQ(s.c, 0);
  EXPECT_EQ(s.sqrtA2B2, 1);
  // (1, -3) lies to the right of a segment going along +x.
  EXPECT_DOUBLE_EQ(s.SignedDistance({1, -3}), 3);
  EXPECT_DOUBLE_EQ(s.SignedDistance({1, 3}), -3);

  // Oblique segment: the line passes through both ends, the normal points right.
  Seg o = make({1, 1}, {4, 5});
  EXPECT_DOUBLE_EQ(o.length, 5);
  EXPECT_DOUBLE_EQ(o.dir.x, 0.6);
  EXPECT_DOUBLE_EQ(o.dir.y, 0.8);
  EXPECT_NEAR(o.SignedDistance({1, 1}), 0, 1e-15);
  EXPECT_NEAR(o.SignedDistance({4, 5}), 0, 1e-15);
  EXPECT_GT(o.SignedDistance({4, 1}), 0);
  EXPECT_LT(o.SignedDistance({1, 5}), 0);
}

// The span test counts both ends in, from either side of the line; the
// absolute form keeps the answer and drops the sign.
TEST(Segment2D, DistanceWithinSpan) {
  const Seg o = make({1, 1}, {4, 5});  // length 5 along (0.6, 0.8)
  struct Case {
    P p;
    bool within;
    double signedDistance;
  } cases[] = {
      {{4, 1}, true, 2.4},     // foot 1.8 along, to the right
      {{1, 5}, true, -2.4},    // foot 3.2 along, to the left
      {{1, 1}, true, 0.0},     // the start
      {{4, 5}, true, 0.0},     // the end
      {{-3, 4}, true, -5.0},   // level with the start
      {{0, 0}, false, -0.2},   // before the start
      {{7, 9}, false, 0.0},    // past the end, on the line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.p.x << ", " << c.p.y);
    double d = 99, a = 99;
    EXPECT_EQ(o.DistanceWithinSpan(c.p, d), c.within);
    EXPECT_NEAR(d, c.signedDistance, 1e-12);
    EXPECT_EQ(o.AbsDistanceWithinSpan(c.p, a), c.within);
    EXPECT_NEAR(a, std::abs(c.signedDistance), 1e-12);
  }
}

TEST(Segment2D, DegenerateWithinEpsilonHasZeroDerivedValues) {
  for (P end : {P(3, 4), P(3 + eps, 4), P(3, 4 - eps)}) {
    Seg s = make({3, 4}, end);
    EXPECT_EQ(s.v1, P(3, 4));
    EXPECT_EQ(s.v2, end);
    EXPECT_EQ(s.dir, P(0, 0));
    EXPECT_EQ(s.length, 0);
    EXPECT_EQ(s.a, 0);
    EXPECT_EQ(s.b, 0);
    EXPECT_EQ(s.c, 0);
    EXPECT_EQ(s.sqrtA2B2, 0);
  }
  // Just above the epsilon in one coordinate is a real segment.
  Seg s = make({0, 0}, {0, 4 * eps});
  EXPECT_GT(s.length, 0);
  EXPECT_EQ(s.sqrtA2B2, 1);
}

TEST(Segment2D, RepairNaNsZeroesOnlyNaNs) {
  Seg s = make({0, 0}, {1, 1});
  const Seg before = s;
  s.v2.y = std::numeric_limits<double>::quiet_NaN();
  s.c = std::numeric_limits<double>::infinity();
  s.RepairNaNs();
  EXPECT_EQ(s.v2.y, 0);
  EXPECT_TRUE(std::isinf(s.c));
  EXPECT_EQ(s.v1, before.v1);
  EXPECT_EQ(s.v2.x, before.v2.x);
  EXPECT_EQ(s.a, before.a);
  EXPECT_EQ(s.length, before.length);
}

// Intersection cases: interior crossing, end-point contacts with and without
// tolerance, parallel and disjoint segments.
struct IxCase {
  const char* name;
  P a0, a1, b0, b1;
  double tol;
  bool expected;
  P point;
};

TEST(IntersectSegments, Table) {
  const IxCase cases[] = {
      {"cross in the middle", {0, 0}, {2, 2}, {0, 2}, {2, 0}, 0, true, {1, 1}},
      {"T-junction without tolerance", {0, 0}, {2, 0}, {1, 0}, {1, 2}, 0, false, {}},
      {"T-junction with eps tolerance", {0, 0}, {2, 0}, {1, 0}, {1, 2}, eps, true, {1, 0}},
      {"shared end point, tol 0", {0, 0}, {1, 0}, {1, 0}, {1, 1}, 0, false, {}},
      {"shared end point, tol", {0, 0}, {1, 0}, {1, 0}, {1, 1}, 1e-9, true, {1, 0}},
      {"near miss within tol: the foot on the other segment", {0, 0}, {2, 0}, {1, 1e-6}, {1, 2}, 1e-5, true, {1, 0}},
      {"near miss beyond tol", {0, 0}, {2, 0}, {1, 1e-4}, {1, 2}, 1e-5, false, {}},
      {"parallel overlapping", {0, 0}, {2, 0}, {1, 0}, {3, 0}, 1e-3, false, {}},
      {"parallel apart", {0, 0}, {2, 0}, {0, 1}, {2, 1}, 1e-3, false, {}},
      {"boxes apart", {0, 0}, {1, 1}, {5, 0}, {6, -1}, 1e-3, false, {}},
      {"lines cross outside both", {0, 0}, {1, 0}, {3, -1}, {3, 1}, 1e-3, false, {}},
      {"degenerate segment", {0, 0}, {2, 0}, {1, 0}, {1, 0}, 1e-3, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Seg a = make(c.a0, c.a1), b = make(c.b0, c.b1);
    P pt(-99, -99);
    double t1 = -1, t2 = -1;
    EXPECT_EQ(ci::geometry::intersect_segments(a, b, pt, t1, t2, c.tol), c.expected);
    if (c.expected) {
      EXPECT_NEAR(pt.x, c.point.x, 1e-12);
      EXPECT_NEAR(pt.y, c.point.y, 1e-12);
    } else {
      EXPECT_EQ(pt, P(-99, -99)) << "outputs are written only on success";
    }
  }
}

TEST(IntersectSegments, DistancesAlongBothSegments) {
  const Seg a = make({0, 0}, {4, 0}), b = make({1, -1}, {1, 3});
  P pt;
  double t1 = 0, t2 = 0;
  ASSERT_TRUE(ci::geometry::intersect_segments(a, b, pt, t1, t2, 0));
  EXPECT_DOUBLE_EQ(t1, 1);
  EXPECT_DOUBLE_EQ(t2, 1);
}

// End contacts are tried in the order s2 start, s2 end, s1 start, s1 end; the
// first that touches decides the point. Each case states which ends touch
// (checked first, so the table cannot drift from its premise).
TEST(IntersectSegments, EndContactsInOrderA2B2A1B1) {
  struct Case {
    const char* name;
    P a1, b1, a2, b2;
    double tol;
    bool touches[4];  // a2, b2, a1, b1
  };
  const Case cases[] = {
      {"a2 before b2", {0, 0}, {1, 0}, {0.2, 0.05}, {0.8, 0.06}, 0.1, {true, true, false, false}},
      {"b2 when a2 is out of reach", {0, 0}, {1, 0}, {0.2, 0.08}, {0.8, 0.05}, 0.06, {false, true, false, false}},
      {"a1 before b1", {0.2, 0.05}, {0.8, 0.06}, {0, 0}, {1, 0}, 0.1, {false, false, true, true}},
      {"b1 last", {0.2, 0.08}, {0.8, 0.05}, {0, 0}, {1, 0}, 0.06, {false, false, false, true}},
      {"an end of s2 before an end of s1", {0, 0}, {1, 0}, {0.95, 0.02}, {1.5, 0.9}, 0.06, {true, false, false, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Seg s1 = make(c.a1, c.b1), s2 = make(c.a2, c.b2);
    const P* ends[4] = {&c.a2, &c.b2, &c.a1, &c.b1};
    const Seg* others[4] = {&s1, &s1, &s2, &s2};
    int first = -1;
    P expected;
    for (int i = 0; i < 4; ++i) {
      P foot;
      const bool touches = ci::geometry::detail::foot_on_segment(*ends[i], *others[i], c.tol, foot);
      ASSERT_EQ(touches, c.touches[i]) << "premise of end " << i;
      if (touches && first < 0) {
        first = i;
        expected = foot;
      }
    }
    P pt;
    double t1 = 0, t2 = 0;
    ASSERT_TRUE(ci::geometry::intersect_segments(s1, s2, pt, t1, t2, c.tol));
    EXPECT_EQ(pt, expected);
    EXPECT_DOUBLE_EQ(t1, ci::geometry::detail::distance_along(expected, s1));
    EXPECT_DOUBLE_EQ(t2, ci::geometry::detail::distance_along(expected, s2));
  }
}

TEST(IntersectSegments, ToleranceWidensBoundingBoxTest) {
  // Box of b lies 1e-6 above a's box: only a tolerance of that size lets the
  // end-point test run at all.
  const Seg a = make({0, 0}, {2, 0}), b = make({1, 1e-6}, {1.5, 1});
  P pt;
  double t1, t2;
  EXPECT_FALSE(ci::geometry::intersect_segments(a, b, pt, t1, t2, 1e-7));
  EXPECT_TRUE(ci::geometry::intersect_segments(a, b, pt, t1, t2, 2e-6));
  EXPECT_EQ(pt, P(1, 0)) << "the foot of b's start on a";
  EXPECT_DOUBLE_EQ(t1, 1);
  EXPECT_NEAR(t2, -1e-6 * b.dir.y, 1e-18) << "recomputed for the foot, not clamped";
}

}  // namespace segment2d_test
