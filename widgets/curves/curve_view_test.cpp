// Covers the curve editors' view: fitting keys into 80 % of the window, the
// centred single key, wheel and tool zooms, panning by whole windows, and the
// pixel maps with their truncation.
#include "widgets/curves/curve_view.h"

#include <gtest/gtest.h>

namespace VexalmorinthapelWidgets {
namespace {

TEST(CurveView, FitPutsTheKeysIntoEightyPercentOfTheWindow) {
  struct Case {
    std::vector<CurvePoint> points;
    float sx, sy, ox, oy;
  } const cases[] = {
      {{}, 1, 1, 0, 0},
      {{{3, 4}}, 1, 1, -3, -4},                // one key sits in the centre
      {{{0, 20}, {10, 30}}, 0.08f, 0.08f, -5, -25},
      {{{10, 30}, {0, 20}, {5, 25}}, 0.08f, 0.08f, -5, -25},
      {{{2, 1}, {6, 1}}, 0.2f, 1, -4, -1},     // a flat curve keeps scale 1 upward
  };
  for (const Case& c : cases) {
    CurveView v;
    v.scale_x = v.scale_y = 7;
    v.offset_x = v.offset_y = 7;
    v.Fit(c.points);
    EXPECT_FLOAT_EQ(v.scale_x, c.sx);
    EXPECT_FLOAT_EQ(v.scale_y, c.sy);
    EXPECT_FLOAT_EQ(v.offset_x, c.ox);
    EXPECT_FLOAT_EQ(v.offset_y, c.oy);
  }
  // The fitted keys span 0.1 .. 0.9 of the window.
  CurveView v;
  v.SetWindowSize(1000, 500);
  v.Fit({{0, 20}, {10, 30}});
  EXPECT_NEAR(v.TimeLow(), -1.25, 1e-5);
  EXPECT_NEAR(v.TimeHigh(), 11.25, 1e-5);
  double x = 0, y = 0;
  v.CurveToWindow(0, 30, x, y);
  EXPECT_NEAR(x, 100, 1e-4);
  EXPECT_NEAR(y, 450, 1e-4);
}

TEST(CurveView, PixelMapsFollowTheWindowAndTruncate) {
  CurveView v;
  v.SetWindowSize(100, 50);
  // At scale 1 the window spans -0.5 .. 0.5 both ways: the origin is central.
  EXPECT_EQ(v.CurveToScreen(0, 0), (ScreenPoint{50, 24}));
  float t = 9, val = 9;
  v.ScreenToCurve(50, 24, t, val);
  EXPECT_FLOAT_EQ(t, 0);
  EXPECT_FLOAT_EQ(val, 0);
  v.ScreenToCurve(0, 49, t, val);  // bottom-left pixel
  EXPECT_FLOAT_EQ(t, -0.5f);
  EXPECT_FLOAT_EQ(val, -0.5f);
  // Truncation toward zero, not rounding or flooring.
  EXPECT_EQ(v.CurveToScreen(0.009, 0).x, 50);   // 50.9
  EXPECT_EQ(v.CurveToScreen(-0.506, 0).x, 0);   // -0.6
  EXPECT_EQ(v.CurveToScreen(0, 0.479).y, 0);    // 0.05 below the top edge

  v.scale_x = 0.5f;
  v.offset_x = 4;
  v.ScreenToCurve(75, 24, t, val);
  EXPECT_FLOAT_EQ(t, -3.5f);
  EXPECT_EQ(v.CurveToScreen(-3.5, 0).x, 75);
}

TEST(CurveView, ZoomsAboutTheCentre) {
  struct Case {
    int rotation, delta;
    float scale;
  } const cases[] = {
      {120, 120, 1.5f}, {-120, 120, 1 / 1.5f}, {240, 120, 3.0f},
      {0, 120, 1.0f},   {120, 0, 1.0f},  // no factor of zero or infinity
  };
  for (const Case& c : cases) {
    CurveView v;
    v.offset_x = 2;
    v.Wheel(c.rotation, c.delta);
    EXPECT_FLOAT_EQ(v.scale_x, c.scale) << c.rotation << "/" << c.delta;
    EXPECT_FLOAT_EQ(v.scale_y, c.scale);
    EXPECT_FLOAT_EQ(v.offset_x, 2);
  }
  CurveView v;
  v.scale_x = 0.08f;
  v.scale_y = 3;
  v.Zoom(1.2f);
  EXPECT_FLOAT_EQ(v.scale_x, 0.096f);
  v.Zoom(1 / 1.2f);
  EXPECT_NEAR(v.scale_x, 0.08f, 1e-7);
  EXPECT_NEAR(v.scale_y, 3.0f, 1e-6);
}

TEST(CurveView, PanningOneWindowMovesOneVisibleSpan) {
  CurveView v;
  v.SetWindowSize(200, 100);
  v.Fit({{0, 20}, {10, 30}});
  const float low = v.TimeLow(), span = v.TimeHigh() - v.TimeLow();
  const float vlow = v.ValueLow(), vspan = v.ValueHigh() - v.ValueLow();
  // Dragging right by the window's width shows what lay one span to the left;
  // dragging down by its height what lay one span above.
  v.Pan(v.offset_x, v.offset_y, 200, 100);
  EXPECT_NEAR(v.TimeLow(), low - span, 1e-4);
  EXPECT_NEAR(v.ValueLow(), vlow + vspan, 1e-4);
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
