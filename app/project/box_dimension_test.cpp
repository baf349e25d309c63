// Guards the measuring box: its corners and labels follow the length axis
// and width, the side handles move one side only and never make the width
// negative, corners are picked in a fixed order, and the outline draws
// both axes with their arrow heads.
#include "app/project/box_dimension.h"

#include <gtest/gtest.h>

namespace Ombrelquasite {
namespace {

using P = BoxDimension::point;

void ExpectNear(const P& a, const P& b) {
  EXPECT_NEAR(a.x, b.x, 1e-12);
  EXPECT_NEAR(a.y, b.y, 1e-12);
}

// A box along x from (0, 0) to (4, 0), width 2: v2 right of the axis
// (below), v3 left (above), labels a quarter along and a quarter across.
TEST(BoxDimension, CornersFollowTheAxis) {
  const BoxDimension b(BoxDimension::kInsulationPanel, 2.0, P(0, 0), P(4, 0), 0.035);
  EXPECT_EQ(b.GetLength(), 4.0);
  ExpectNear(b.GetV2(), P(2, -1));
  ExpectNear(b.GetV3(), P(2, 1));
  ExpectNear(b.GetLengthLabelPosition(), P(1, 0));
  ExpectNear(b.GetWidthLabelPosition(), P(2, 0.5));
  EXPECT_EQ(b.GetConducibility(), 0.035);

  const BoxDimension point(BoxDimension::kFrame, 2.0, P(1, 1), P(1, 1), 0.0);
  EXPECT_EQ(point.GetLength(), 0.0);
  ExpectNear(point.GetV2(), P(1, 1));
  ExpectNear(point.GetV3(), P(1, 1));
}

// Handles 2 and 3 move their side along the normal, the other side stays;
// dragged beyond the opposite side the width stops at 0 while the axis
// still moves by half the drag. Ends 0 and 1 move alone; others nothing.
TEST(BoxDimension, MoveHandle) {
  struct Case {
    int handle;
    P drag;
    double width;
    P v0, v1;
  };
  const Case cases[] = {
      {2, P(5, -1), 3.0, P(0, -0.5), P(4, -0.5)},  // v2 side outwards, v3 side stays at y = 1
      {3, P(0, 1), 3.0, P(0, 0.5), P(4, 0.5)},     // v3 side outwards
      {3, P(0, -1), 1.0, P(0, -0.5), P(4, -0.5)},  // v3 side inwards
      {2, P(0, 3), 0.0, P(0, 1.5), P(4, 1.5)},     // beyond the v3 side: width 0
      {0, P(-1, 2), 2.0, P(-1, 2), P(4, 0)},
      {1, P(1, 0), 2.0, P(0, 0), P(5, 0)},
      {4, P(1, 1), 2.0, P(0, 0), P(4, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handle * 100 + c.drag.y);
    BoxDimension b(BoxDimension::kFrame, 2.0, P(0, 0), P(4, 0), 0.0);
    b.GetOutline();
    b.MoveHandle(c.handle, c.drag);
    EXPECT_NEAR(b.GetWidth(), c.width, 1e-12);
    ExpectNear(b.GetV0(), c.v0);
    ExpectNear(b.GetV1(), c.v1);
    EXPECT_EQ(b.GetOutline()[0], b.GetV0()) << "the drawing cache follows the change";
  }
  // No axis: no normal, so the sides cannot move; a width below 0 becomes 0.
  BoxDimension still(BoxDimension::kFrame, -1.0, P(1, 1), P(1, 1), 0.0);
  still.MoveHandle(2, P(3, 3));
  EXPECT_EQ(still.GetWidth(), 0.0);
  ExpectNear(still.GetV0(), P(1, 1));
}

// The first corner within the tolerance wins, in the order v0, v1, v2, v3.
TEST(BoxDimension, PickCornerOrder) {
  const BoxDimension b(BoxDimension::kFrame, 2.0, P(0, 0), P(2, 0), 0.0);  // v2 (1, -1), v3 (1, 1)
  P corner(9, 9);
  EXPECT_EQ(b.PickCorner(P(0.5, -0.5), 0.8, corner), 0) << "as close to v0 as to v2";
  EXPECT_EQ(corner, P(0, 0));
  EXPECT_EQ(b.PickCorner(P(1, 0.9), 0.2, corner), 3);
  EXPECT_EQ(corner, P(1, 1));
  corner = P(9, 9);
  EXPECT_EQ(b.PickCorner(P(5, 5), 0.5, corner), -1);
  EXPECT_EQ(corner, P(9, 9));
}

// Twenty points, two by two: the axes, then two arrow strokes at each end
// pointing inwards, of 0.03 times the larger side.
TEST(BoxDimension, OutlineDrawsAxesWithArrowHeads) {
  const BoxDimension b(BoxDimension::kFrame, 2.0, P(0, 0), P(4, 0), 0.0);
  const std::vector<P>& o = b.GetOutline();
  ASSERT_EQ(o.size(), 20u);
  EXPECT_EQ(o[0], b.GetV0());
  EXPECT_EQ(o[3], b.GetV3());
  const double w = 0.03 * 4 / 2;  // each stroke component: w times 1/2
  ExpectNear(o[5], P(w, w));      // from v0 inwards along the axis
  ExpectNear(o[7], P(w, -w));
  ExpectNear(o[9], P(4 - w, w));  // from v1 back inwards
  ExpectNear(o[11], P(4 - w, -w));
}

}  // namespace
}  // namespace Ombrelquasite
