// What a report's picture takes down to print as vector graphics.
#include "app/canvas/vector_overlay.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Ombrelquasite {
namespace {

const OverlayColour kBlack{0, 0, 0, 1};
const OverlayColour kRed{1, 0, 0, 1};

// Outlines come as segments two by two (GL_LINES): a chain of segments
// that meet becomes one line, so that it prints with its joins and the
// file stays small; a segment of another colour or width, or one that does
// not start where the last ended, starts a line of its own; an odd last
// point and points that are not finite are dropped.
TEST(VectorOverlay, SegmentsChainIntoLines) {
  VectorOverlay overlay;
  overlay.AddSegments({{0, 0}, {10, 0}, {10, 0}, {10, 10}, {10, 10}, {0, 10}}, kBlack, 2.0);
  overlay.AddSegments({{0, 10}, {0, 0}}, kRed, 2.0);
  overlay.AddSegments({{0, 0}, {5, 5}}, kRed, 3.0);
  overlay.AddSegments({{50, 50}, {60, 60}, {70, 70}}, kRed, 3.0);
  overlay.AddSegments({{NAN, 0}, {1, 1}}, kBlack, 1.0);
  ASSERT_EQ(overlay.Items().size(), 4u);
  const auto& first = std::get<OverlayPolyline>(overlay.Items()[0]);
  EXPECT_EQ(first.points.size(), 4u);
  EXPECT_EQ(first.points.back(), OverlayPoint(0, 10));
  EXPECT_EQ(std::get<OverlayPolyline>(overlay.Items()[1]).colour, kRed);
  EXPECT_EQ(std::get<OverlayPolyline>(overlay.Items()[2]).width, 3.0);
  EXPECT_EQ(std::get<OverlayPolyline>(overlay.Items()[3]).points.size(), 2u) << "the odd point dropped";

  VectorOverlay refused;
  refused.AddPolyline({{{1, 1}}, kBlack, 1.0, OverlayDash::Solid});
  refused.AddPolyline({{{1, 1}, {INFINITY, 2}}, kBlack, 1.0, OverlayDash::Solid});
  refused.AddText({{NAN, 0}, L"x"});
  refused.AddText({{0, 0}, L""});
  EXPECT_TRUE(refused.Empty());
}

}  // namespace
}  // namespace Ombrelquasite
