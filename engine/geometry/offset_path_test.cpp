// Guards the side test against closed paths: strict comparisons on the line,
// the choice between nearest segment and nearest vertex, convex and reflex
// corners, the offset band and list-order tie breaking.
#include "engine/geometry/offset_path.h"

#include "engine/geometry/segment2d.h"

#include <gtest/gtest.h>

#include <CGAL/Exact_rational.h>
#include <CGAL/Polygon_2_algorithms.h>
#include <CGAL/Simple_cartesian.h>

#include <cmath>
#include <list>
#include <random>
#include <vector>

namespace offset_path_test {

using P = ci::math::vec2<double>;
using Seg = ci::geometry::Segment2D<double, P>;
using ci::geometry::is_point_inside_offset_path;

std::vector<Seg> loop(std::initializer_list<P> pts) {
  std::vector<P> v(pts);
  std::vector<Seg> out;
  for (size_t i = 0; i < v.size(); ++i) {
    Seg s;
    s.Set(v[i], v[(i + 1) % v.size()]);
    out.push_back(s);
  }
  return out;
}

bool inside(const std::vector<Seg>& path, P p, double d, bool side) {
  return is_point_inside_offset_path(path.begin(), path.end(), p, d, side);
}

TEST(OffsetPath, EmptyPathIsFalse) {
  std::vector<Seg> none;
  EXPECT_FALSE(inside(none, {0, 0}, 1, true));
  EXPECT_FALSE(inside(none, {0, 0}, 1, false));
}

TEST(OffsetPath, CounterClockwiseSquare) {
  const auto sq = loop({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  struct C { P p; double d; bool side, expected; } cases[] = {
      {{0.5, 0.5}, 0, true, true},
      {{0.5, 0.5}, 0, false, false},
      {{0.5, -0.5}, 0, true, false},
      {{0.5, -0.5}, 0, false, true},
      {{1.5, 1.5}, 0, true, false},   // beyond a convex corner: vertex decides
      {{1.5, 1.5}, 0, false, true},
      {{0.5, 0.0}, 0, true, false},   // on a line: neither side
      {{0.5, 0.0}, 0, false, false},
      {{0.0, 0.0}, 0, true, false},   // on a vertex: neither side
      {{0.5, -0.2}, 0.25, true, true},  // inside the offset band
      {{0.5, -0.3}, 0.25, true, false},
      {{0.5, 0.2}, 0.25, false, true},  // mirror band on the other side
      {{0.5, 0.3}, 0.25, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y << " d=" << c.d << " side=" << c.side);
    EXPECT_EQ(inside(sq, c.p, c.d, c.side), c.expected);
  }
}

TEST(OffsetPath, ReflexCornerOfLShape) {
  // Counter-clockwise L with its reflex vertex at (1, 1).
  const auto l = loop({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
  EXPECT_TRUE(inside(l, {0.9, 0.9}, 0, true));   // nearest feature is the reflex vertex
  EXPECT_FALSE(inside(l, {1.2, 1.2}, 0, true));  // in the notch
  EXPECT_FALSE(inside(l, {1.5, 1.5}, 0, true));
  EXPECT_TRUE(inside(l, {1.2, 1.2}, 0, false));
  EXPECT_FALSE(inside(l, {0.9, 0.9}, 0, false));
}

TEST(OffsetPath, PointBesideStraightVertexDecidedLikeASegment) {
  const auto sq = loop({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}});
  // (1, y) is nearest to the straight vertex (1, 0) only when below the path.
  EXPECT_FALSE(inside(sq, {1, -0.5}, 0, true));
  EXPECT_TRUE(inside(sq, {1, -0.5}, 0.6, true));
  EXPECT_TRUE(inside(sq, {1, -0.5}, 0, false));
}

TEST(OffsetPath, FirstNearestSegmentInListOrderWins) {
  // Two segments at distance 1 from (1, 1); the first has it on its left,
  // the second on its right. The list need not be geometrically closed.
  Seg a, b;
  a.Set({0, 0}, {2, 0});
  b.Set({0, 2}, {2, 2});
  std::list<Seg> ab{a, b}, ba{b, a};
  EXPECT_TRUE(is_point_inside_offset_path(ab.begin(), ab.end(), P(1, 1), 0, true));
  EXPECT_FALSE(is_point_inside_offset_path(ba.begin(), ba.end(), P(1, 1), 0, true));
}

TEST(OffsetPath, VertexMustBeStrictlyNearerThanSegment) {
  // From (2, -1): segment a spans it at distance 1 and says "right" (outside);
  // b starts at a vertex whose lines would say "inside" at a reflex turn.
  Seg a, b;
  a.Set({0, 0}, {2, 0});
  b.Set({1, -1}, {1, -5});
  std::vector<Seg> tie{a, b};
  EXPECT_FALSE(inside(tie, {2, -1}, 0, true));  // vertex at exactly distance 1 loses
  b.Set({1.01, -1}, {1.01, -5});
  std::vector<Seg> nearer{a, b};
  EXPECT_TRUE(inside(nearer, {2, -1}, 0, true));  // strictly nearer vertex wins
}

TEST(OffsetPath, AcceptsPointerLists) {
  const auto sq = loop({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  std::list<const Seg*> ptrs;
  for (const auto& s : sq) ptrs.push_back(&s);
  EXPECT_TRUE(is_point_inside_offset_path(ptrs.begin(), ptrs.end(), P(0.5, 0.5), 0, true));
  EXPECT_FALSE(is_point_inside_offset_path(ptrs.begin(), ptrs.end(), P(2, 0.5), 0, true));
}

// The nearest-feature rule must agree with an exact point-in-polygon test on
// simple polygons with reflex corners, in either orientation, for points that
// are not on the boundary.
TEST(OffsetPath, AgreesWithExactBoundedSideOnRandomStarPolygons) {
  using K = CGAL::Simple_cartesian<CGAL::Exact_rational>;
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<double> radius(0.3, 1.0), coord(-1.2, 1.2);
  for (int polygon = 0; polygon < 6; ++polygon) {
    // Star-shaped around the origin, so simple; spiky radii give reflex corners.
    const int n = 5 + polygon * 7;
    std::vector<P> pts;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * M_PI * i / n, r = radius(rng);
      pts.push_back({r * std::cos(a), r * std::sin(a)});
    }
    const bool ccw = polygon % 2 == 0;
    if (!ccw) std::reverse(pts.begin(), pts.end());
    std::vector<Seg> path;
    std::vector<K::Point_2> exact;
    for (size_t i = 0; i < pts.size(); ++i) {
      Seg s;
      s.Set(pts[i], pts[(i + 1) % pts.size()]);
      path.push_back(s);
      exact.emplace_back(pts[i].x, pts[i].y);
    }
    int checked = 0;
    while (checked < 400) {
      const P p(coord(rng), coord(rng));
      double nearest = 1e300;
      for (const Seg& s : path) {
        const double t = std::clamp((p.x - s.v1.x) * s.dir.x + (p.y - s.v1.y) * s.dir.y, 0.0, s.length);
        nearest = std::min(nearest, std::hypot(p.x - s.v1.x - t * s.dir.x, p.y - s.v1.y - t * s.dir.y));
      }
      if (nearest < 1e-6) continue;  // ties on the boundary are decided differently by design
      ++checked;
      const bool in = CGAL::bounded_side_2(exact.begin(), exact.end(), K::Point_2(p.x, p.y), K()) ==
                      CGAL::ON_BOUNDED_SIDE;
      SCOPED_TRACE(testing::Message() << "polygon " << polygon << " at " << p.x << "," << p.y);
      EXPECT_EQ(inside(path, p, 0, ccw), in);
      EXPECT_EQ(inside(path, p, 0, !ccw), !in);
    }
  }
}

}  // namespace offset_path_test
