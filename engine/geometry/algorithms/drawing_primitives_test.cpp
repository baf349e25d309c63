// Drawing primitives: the arc and circle geometry in single-precision 2 pi,
// rectangles, geometry from positions and index pairs with its refusals, and
// the point-on-segment test of the remove and cut tools.
#include "engine/geometry/algorithms/drawing_primitives.h"

#include "engine/geometry/algorithms/test_graphs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace drawing_primitives_test {

using namespace ci::geometry::testing;
using ci::geometry::DrawnItems;

constexpr double kDeg = 3.14159265358979323846 / 180;

// The arc through (-1, 0) and (1, 0) picked by (0, 1): centre (0, 1), radius
// sqrt 2, from -135 to -45 degrees, in 30 steps of at most 2 pi / 120;
// coinciding end points have no arc.
TEST(DrawingPrimitives, ComputeArc) {
  EXPECT_EQ(ci::geometry::kArcTwoPi, 2 * 3.14159265358979323846);
  ci::geometry::ArcGeometry arc;
  ASSERT_TRUE(ci::geometry::compute_arc(P(-1, 0), P(1, 0), P(0, 1), 120, arc));
  EXPECT_NEAR(arc.centre.x, 0, 1e-15);
  EXPECT_NEAR(arc.centre.y, 1, 1e-15);
  EXPECT_NEAR(arc.radius, std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(arc.a0, -135 * kDeg, 1e-14);
  EXPECT_NEAR(arc.a1, -45 * kDeg, 1e-14);
  EXPECT_DOUBLE_EQ(arc.step, ci::geometry::kArcTwoPi / 120);
  EXPECT_EQ(ci::geometry::arc_arch_count(arc), 30);
  // A short sweep is cut in two at least; the end before the start in angle
  // wraps by 2 pi.
  ASSERT_TRUE(ci::geometry::compute_arc(P(1, 0), P(0.9998, 0.02), P(0, 0), 120, arc));
  EXPECT_DOUBLE_EQ(arc.step, (arc.a1 - arc.a0) / 2);
  EXPECT_EQ(ci::geometry::arc_arch_count(arc), 2);
  ASSERT_TRUE(ci::geometry::compute_arc(P(1, 0), P(0, -1), P(0, 0), 120, arc));
  EXPECT_NEAR(arc.a1 - arc.a0, 270 * kDeg, 1e-6);
  EXPECT_FALSE(ci::geometry::compute_arc(P(2, 3), P(2, 3), P(0, 0), 120, arc));
  EXPECT_FALSE(ci::geometry::compute_arc(P(2, 3), P(std::nan(""), 3), P(0, 0), 120, arc));
}

// Half and three-quarter turns through each quadrant's axis (angle 0, where
// the angles wrap at pi, and the others), radius 0.2 far from the origin
// and at it: a whole number of steps of 2 pi / 120 (60 arches for a half
// turn, 90 for three quarters, no extra arch from a rounding), the first
// point exactly on p1, the last exactly on p2, every point on the circle.
TEST(DrawingPrimitives, ArcEndsExactlyOnItsPoints) {
  struct Case {
    const char* name;
    double from, sweep;  // degrees
    int arches;
  };
  const Case cases[] = {
      {"half through 0", -90, 180, 60},   {"half through 90", 0, 180, 60},
      {"half through 180", 90, 180, 60},  {"half through 270", 180, 180, 60},
      {"three quarters from 45", 45, 270, 90}, {"quarter across 180", 135, 90, 30},
  };
  for (const P centre : {P(0, 0), P(312.5, -1024.25)}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " at " << centre.x);
      const double r = 0.2;
      const P p1(centre.x + r * std::cos(c.from * kDeg), centre.y + r * std::sin(c.from * kDeg));
      const double to = (c.from + c.sweep) * kDeg;
      const P p2(centre.x + r * std::cos(to), centre.y + r * std::sin(to));
      ci::geometry::ArcGeometry arc;
      ASSERT_TRUE(ci::geometry::compute_arc(p1, p2, centre, 120, arc));
      EXPECT_NEAR(arc.a1 - arc.a0, c.sweep * kDeg, 1e-9);
      EXPECT_EQ(ci::geometry::arc_arch_count(arc), c.arches);
      const std::vector<P> pts = ci::geometry::arc_polyline(arc);
      ASSERT_EQ(pts.size(), static_cast<std::size_t>(c.arches + 1));
      EXPECT_EQ(pts.front(), p1);
      EXPECT_EQ(pts.back(), p2);
      for (const P& p : pts) EXPECT_NEAR(std::hypot(p.x - centre.x, p.y - centre.y), r, 1e-12);
    }
  }
}

// The centre of a given radius lies right of p1 -> p2; half the chord gives
// the midpoint even when r squared rounds below (c/2) squared; a shorter
// radius or a value that is not finite has no centre; a zero chord gives p1.
TEST(DrawingPrimitives, ArcCentreFromRadius) {
  struct Case {
    P p1, p2;
    double r;
    bool ok;
    P centre;
  };
  const double s2 = std::sqrt(2.0);
  const Case cases[] = {
      {{-1, 0}, {1, 0}, s2, true, {0, -1}},
      {{1, 0}, {-1, 0}, s2, true, {0, 1}},
      {{0, 0}, {1, 1}, s2 / 2, true, {0.5, 0.5}},
      {{-1, 0}, {1, 0}, 0.999, false, {}},
      {{-1, 0}, {1, 0}, std::numeric_limits<double>::infinity(), false, {}},
      {{3, 4}, {3, 4}, 2, true, {3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r);
    P centre(-9, -9);
    EXPECT_EQ(ci::geometry::arc_centre_from_radius(c.p1, c.p2, c.r, centre), c.ok);
    if (c.ok) {
      EXPECT_NEAR(centre.x, c.centre.x, 1e-15);
      EXPECT_NEAR(centre.y, c.centre.y, 1e-15);
    }
  }
}

// A circle of 120 arches: 121 nodes, the last exactly on the first but a
// node of its own, not joined to the first.
TEST(DrawingPrimitives, CircleOfArcPoints) {
  auto g = make_lines_graph();
  DrawnItems<LinesGraph> d;
  ASSERT_TRUE(ci::geometry::add_polyline(*g, ci::geometry::circle_points(P(1, 2), 0.5, 120), &d));
  ASSERT_EQ(d.nodes.size(), 121u);
  EXPECT_EQ(d.arches.size(), 120u);
  EXPECT_EQ(g->nodes.size(), 121u);
  const P first = d.nodes.front()->position, last = d.nodes.back()->position;
  EXPECT_EQ(first, P(1.5, 2));
  EXPECT_EQ(last, first);
  EXPECT_NE(d.nodes.front(), d.nodes.back());
  EXPECT_EQ(LinesGraph::FindArch(d.nodes.back(), d.nodes.front(), false), nullptr);
  for (std::size_t i = 0; i + 1 < d.nodes.size(); ++i)
    EXPECT_EQ(d.arches[i]->startNode, d.nodes[i]);
}

// A rectangle's nodes go round from the first corner, its arches close back.
TEST(DrawingPrimitives, RectangleOrder) {
  auto g = make_lines_graph();
  DrawnItems<LinesGraph> d;
  ASSERT_TRUE(ci::geometry::add_rectangle(*g, P(0, 0), P(2, 1), &d));
  ASSERT_EQ(d.nodes.size(), 4u);
  EXPECT_EQ(d.nodes[1]->position, P(2, 0));
  EXPECT_EQ(d.nodes[3]->position, P(0, 1));
  ASSERT_EQ(d.arches.size(), 4u);
  EXPECT_EQ(d.arches[3]->startNode, d.nodes[3]);
  EXPECT_EQ(d.arches[3]->endNode, d.nodes[0]);
}

// Malformed geometry changes nothing; a node the graph refuses (beyond the
// reach of its node index) takes back only what the call made: a reused
// node stays as it was.
TEST(DrawingPrimitives, AddGeometryRefusals) {
  const double nan = std::nan("");
  struct Case {
    const char* name;
    std::vector<P> positions;
    std::vector<std::int32_t> pairs;
  };
  const Case cases[] = {
      {"odd index count", {{0, 0}, {1, 0}}, {0, 1, 1}},
      {"one position", {{0, 0}}, {}},
      {"index past the positions", {{0, 0}, {1, 0}}, {0, 2}},
      {"negative index", {{0, 0}, {1, 0}}, {-1, 0}},
      {"not finite", {{0, 0}, {nan, 0}}, {0, 1}},
      {"beyond the index's reach", {{0, 0}, {1, 1}, {-HUGE_VAL, 0}}, {0, 1, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = make_lines_graph();
    auto* existing = g->AddNode(P(0, 0));
    g->AddArch(existing, g->AddNode(P(0, 5)));
    DrawnItems<LinesGraph> d;
    EXPECT_FALSE(ci::geometry::add_geometry(*g, c.positions, c.pairs, &d, true, 1e-9));
    EXPECT_EQ(g->nodes.size(), 2u);
    EXPECT_EQ(g->arches.size(), 1u);
    EXPECT_EQ(existing->outArches.size(), 1u);
    EXPECT_TRUE(d.nodes.empty());
  }
  // Without reuse every node is new, even on an existing one.
  auto g = make_lines_graph();
  auto* existing = g->AddNode(P(0, 0));
  DrawnItems<LinesGraph> d;
  ASSERT_TRUE(ci::geometry::add_line(*g, P(0, 0), P(1, 0), &d));
  EXPECT_NE(d.nodes[0], existing);
  EXPECT_EQ(g->nodes.size(), 3u);
}

// On the segment within the tolerance: inside the grown box, between the end
// perpendiculars, near the line.
TEST(DrawingPrimitives, PointOnSegment) {
  const Seg s = [] {
    Seg x;
    x.Set(P(0, 0), P(4, 0));
    return x;
  }();
  struct Case {
    P p;
    double t;
    bool on;
  };
  const Case cases[] = {
      {{2, 0.01}, 0.05, true},  {{2, 0.06}, 0.05, false}, {{0, 0}, 0.05, true},
      {{-0.01, 0}, 0.05, false}, {{4, -0.05}, 0.05, true}, {{4.2, 0}, 0.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y);
    EXPECT_EQ(ci::geometry::point_on_segment(s, c.p, c.t), c.on);
  }
  Seg point;
  point.Set(P(1, 1), P(1, 1));
  EXPECT_FALSE(ci::geometry::point_on_segment(point, P(1, 1), 0.1));
}

}  // namespace drawing_primitives_test
