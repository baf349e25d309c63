#include "engine/geometry/label_room.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace ci::geometry {
namespace {

room_ring_t rectangle(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

// The labels of areas sat on walls because they stood at a triangle's
// centroid: the point farthest from every edge is found, also where the
// area's middle lies in a hole or outside it, to the precision asked.
TEST(LabelRoom, PoleLiesFarthestFromTheEdges) {
  struct Case {
    const char* name;
    std::vector<room_ring_t> rings;
    room_point_t pole;
    double distance;
  };
  const Case cases[] = {
      {"square", {rectangle(0, 0, 10, 10)}, {5, 5}, 5},
      // An L of 4-wide legs: its extent's middle (5, 5) is outside; the
      // pole is where the legs meet, as far from the outer edges as from
      // the inner corner (4, 4): t = 4 sqrt 2 / (1 + sqrt 2).
      {"corner", {{{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}}, {2.34315, 2.34315}, 2.34315},
      // A frame round a cavity, 1 wide on two sides and 3 on the others:
      // the middle is in the hole; the pole is where the wide sides meet,
      // 10 - t from the outer edges and sqrt 2 (t - 7) from the hole's
      // corner.
      {"frame with a hole", {rectangle(0, 0, 10, 10), rectangle(1, 1, 7, 7)}, {8.24264, 8.24264}, 1.75736},
      // The rings given in the other order and the other sense.
      {"reversed", {rectangle(1, 1, 7, 7), {{0, 10}, {10, 10}, {10, 0}, {0, 0}}}, {8.24264, 8.24264}, 1.75736},
      // A long thin strip: covered by a few cells, still found.
      {"strip", {rectangle(0, 0, 1000, 0.002)}, {500, 0.001}, 0.001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LabelPole pole = pole_of_inaccessibility(c.rings, 1e-3 * c.distance);
    EXPECT_NEAR(pole.distance, c.distance, 2e-3 * c.distance);
    EXPECT_TRUE(inside_rings(pole.point, c.rings));
    EXPECT_NEAR(distance_to_rings(pole.point, c.rings), pole.distance, 1e-12);
    if (std::string(c.name) != "strip") {
      EXPECT_NEAR(pole.point.x, c.pole.x, 0.05);
      EXPECT_NEAR(pole.point.y, c.pole.y, 0.05);
    }
  }
}

// Rings without an inside give the middle of their extent and no room; a
// sliver too thin for any cell's centre still gets a point inside it.
TEST(LabelRoom, DegenerateRings) {
  EXPECT_EQ(pole_of_inaccessibility({}, 0.1).distance, 0.0);
  const LabelPole line = pole_of_inaccessibility({{{0, 0}, {4, 0}, {8, 0}}}, 0.1);
  EXPECT_EQ(line.distance, 0.0);
  EXPECT_EQ(line.point, room_point_t(4, 0));
  // A thin triangle whose few cells all have their centres outside.
  const std::vector<room_ring_t> sliver{{{0, 0}, {100, 0}, {100, 1e-4}}};
  const LabelPole pole = pole_of_inaccessibility(sliver, 1.0, 8);
  EXPECT_GT(pole.distance, 0.0);
  EXPECT_TRUE(inside_rings(pole.point, sliver));
}

// A box is inside only whole: no corner outside, no edge of the outline or
// of a hole reaching into it (a hole smaller than the box, inside it, is
// met by no corner but by its edges).
TEST(LabelRoom, BoxesInsideRings) {
  const std::vector<room_ring_t> frame{rectangle(0, 0, 10, 10), rectangle(4, 4, 5, 5)};
  EXPECT_TRUE(box_inside_rings({1, 1, 3, 3}, frame));
  EXPECT_FALSE(box_inside_rings({3, 3, 6, 6}, frame)) << "the hole lies within the box";
  EXPECT_FALSE(box_inside_rings({8, 8, 11, 9}, frame)) << "past the outline";
  EXPECT_FALSE(box_inside_rings({4.2, 4.2, 4.8, 4.8}, frame)) << "in the hole";
  EXPECT_TRUE(segment_meets_box({-1, 1}, {5, 1}, {0, 0, 2, 2}));
  EXPECT_TRUE(segment_meets_box({0, 3}, {3, 0}, {0, 0, 2, 2})) << "across a corner";
  EXPECT_TRUE(segment_meets_box({2, -1}, {2, 3}, {0, 0, 2, 2})) << "along an edge";
  EXPECT_FALSE(segment_meets_box({0, 5}, {5, 0}, {0, 0, 2, 2}));
  EXPECT_TRUE(RoomBox({0, 0, 2, 2}).Overlaps({1, 1, 3, 3}));
  EXPECT_FALSE(RoomBox({0, 0, 2, 2}).Overlaps({2, 0, 3, 2})) << "touching edges do not overlap";
}

}  // namespace
}  // namespace ci::geometry
