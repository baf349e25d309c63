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

// The same picture at another resolution: positions, widths, font sizes,
// line spacing and boxes all scale, colours and texts stay.
TEST(VectorOverlay, ScalesWithThePicture) {
  VectorOverlay overlay;
  overlay.AddPolyline({{{1, 2}, {3, 4}}, kRed, 1.5, OverlayDash::Dotted});
  OverlayText text;
  text.at = {10, 20};
  text.text = L"bf: 66.00 mm";
  text.box = true;
  text.boxCorner = {8, 20};
  text.boxWidth = 70;
  text.boxHeight = 18;
  overlay.AddText(text);
  overlay.Scale(2.5);
  const auto& line = std::get<OverlayPolyline>(overlay.Items()[0]);
  EXPECT_EQ(line.points[1], OverlayPoint(7.5, 10));
  EXPECT_EQ(line.width, 3.75);
  EXPECT_EQ(line.dash, OverlayDash::Dotted);
  const auto& scaled = std::get<OverlayText>(overlay.Items()[1]);
  EXPECT_EQ(scaled.at, OverlayPoint(25, 50));
  EXPECT_EQ(scaled.fontSize, 30);
  EXPECT_EQ(scaled.lineHeight, 37.5);
  EXPECT_EQ(scaled.boxCorner, OverlayPoint(20, 50));
  EXPECT_EQ(scaled.boxWidth, 175);
  EXPECT_EQ(scaled.boxHeight, 45);
  EXPECT_EQ(scaled.text, L"bf: 66.00 mm");
}

}  // namespace
}  // namespace Ombrelquasite
