#include "app/canvas/drawing_rules.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "engine/heat_conduction_2d/rendering/colour_maps.h"

namespace Ombrelquasite {
namespace {

using ci::heat_conduction_2d::Material;

Material material(int type, double thickness, ci::math::vec4<float> colour = {0.2f, 0.4f, 0.6f, 0.5f}) {
  Material m;
  m.type = type;
  m.thickness = thickness;
  m.color = colour;
  return m;
}

// Line widths grow only past a drawing scale of 2 (report images).
TEST(DrawingRules, LineWidthsFollowTheDrawingScale) {
  EXPECT_EQ(base_line_width(1.0), 1.0);
  EXPECT_EQ(base_line_width(2.0), 1.0);
  EXPECT_EQ(base_line_width(4.0), 2.0);
  EXPECT_EQ(segment_line_widths(1.0, false).normal, 3.0);
  EXPECT_EQ(segment_line_widths(1.0, true).normal, 2.0);
  EXPECT_EQ(segment_line_widths(4.0, true).highlighted, 12.0);
}

// The fill of one area in every mode that matters: error mode colours and
// stipples and never textures, even thin areas in 3-D; normal mode drops
// thin areas in 3-D only, stipples the highlighted area and textures when
// a picture exists.
TEST(DrawingRules, AreaFillStyles) {
  struct Case {
    const char* what;
    Material m;
    bool is3d, error, listed, highlighted, texture;
    bool fill, stippled, textured;
    ci::math::vec4<float> colour;
  };
  const ci::math::vec4<float> red{1, 0, 0, 1}, grey{0.9f, 0.9f, 0.9f, 1}, own{0.2f, 0.4f, 0.6f, 1};
  const Case cases[] = {
      {"plain 2-D", material(0, 0), false, false, false, false, false, true, false, false, own},
      {"textured", material(0, 0), false, false, false, false, true, true, false, true, own},
      {"highlighted", material(0, 0), false, false, false, true, false, true, true, false, own},
      {"3-D without thickness", material(0, 0), true, false, false, false, true, false, false, true,
       {0.2f, 0.4f, 0.6f, 0.5f}},
      {"3-D at epsilon", material(0, DBL_EPSILON), true, false, false, false, false, false, false, false,
       {0.2f, 0.4f, 0.6f, 0.5f}},
      {"3-D thick", material(0, 0.1), true, false, false, false, false, true, false, false, {0.2f, 0.4f, 0.6f, 0.5f}},
      {"error listed", material(0, 0), false, true, true, false, true, true, false, false, red},
      {"error other", material(0, 0), false, true, false, true, true, true, true, false, grey},
      {"error 3-D thin", material(0, 0), true, true, true, false, false, true, false, false, red},
  };
  for (const Case& c : cases) {
    const AreaFillStyle s = area_fill_style(c.m, c.is3d, c.error, c.listed, c.highlighted, c.texture);
    EXPECT_EQ(s.fill, c.fill) << c.what;
    EXPECT_EQ(s.stippled, c.stippled) << c.what;
    EXPECT_EQ(s.textured, c.textured) << c.what;
    EXPECT_EQ(s.allTriangles, c.is3d) << c.what;
    EXPECT_EQ(s.colour, c.colour) << c.what;
  }
}

TEST(DrawingRules, TextureRepeat) {
  EXPECT_EQ(texture_scale(0.5), (std::array<double, 3>{2.0, -2.0, 1.0}));
  EXPECT_EQ(texture_scale(0.0), (std::array<double, 3>{1.0, -1.0, 1.0}));
  EXPECT_EQ(texture_scale(-3.0), (std::array<double, 3>{1.0, -1.0, 1.0}));
}

// Transparent areas go last whatever the cavity switch; hidden cavities are
// left out of the fills only.
TEST(DrawingRules, FillSweeps) {
  struct Cycle {
    int type;
  };
  struct Batch {
    const Cycle* cycle;
  };
  const Cycle glass{7}, cavity{5}, wall{0};
  const std::vector<Batch> batches{{&glass}, {&wall}, {&cavity}, {nullptr}, {&wall}};
  FillSweeps shown = fill_sweeps(batches, true);
  EXPECT_EQ(shown.first, (std::vector<std::size_t>{1, 2, 4}));
  EXPECT_EQ(shown.second, (std::vector<std::size_t>{0}));
  FillSweeps hidden = fill_sweeps(batches, false);
  EXPECT_EQ(hidden.first, (std::vector<std::size_t>{1, 4}));
  EXPECT_EQ(hidden.second, (std::vector<std::size_t>{0}));
}

// The marker under the mouse: never while an editor is missing or the
// camera moves; drawing tools of the construction, label and box drags and
// sample tools in result views, the element editor's drawing modes, and the
// ruler.
TEST(DrawingRules, HoverFeedback) {
  HoverInputs base;
  base.haveConstruction = base.haveLabels = base.haveResults = true;
  struct Case {
    const char* what;
    void (*change)(HoverInputs&);
    bool expected;
  };
  const Case cases[] = {
      {"idle", [](HoverInputs&) {}, false},
      {"line tool", [](HoverInputs& h) { h.constructionTool = 3; }, true},
      {"select tool", [](HoverInputs& h) { h.constructionTool = 1; }, false},
      {"line tool, camera panning", [](HoverInputs& h) { h.constructionTool = 3; h.cameraMotion = 1; }, false},
      {"line tool, no results", [](HoverInputs& h) { h.constructionTool = 3; h.haveResults = false; }, false},
      {"label drag", [](HoverInputs& h) { h.mode = 5; h.labelDragging = true; }, true},
      {"sample tool", [](HoverInputs& h) { h.mode = 4; h.resultTool = 2; }, true},
      {"box drag", [](HoverInputs& h) { h.mode = 4; h.boxDimensionDragging = true; }, true},
      {"node drag", [](HoverInputs& h) { h.mode = 1; h.haveElements = true; h.elementsToolMode = 7; }, true},
      {"section line, first point", [](HoverInputs& h) { h.mode = 1; h.haveElements = true; h.elementsToolMode = 13; }, false},
      {"section line, second point",
       [](HoverInputs& h) { h.mode = 1; h.haveElements = true; h.elementsToolMode = 13; h.elementsStep = 1; }, true},
      {"element tool in areas mode", [](HoverInputs& h) { h.mode = 2; h.haveElements = true; h.elementsToolMode = 7; }, false},
      {"ruler", [](HoverInputs& h) { h.mode = 3; h.rulerState = 1; }, true},
  };
  for (const Case& c : cases) {
    HoverInputs in = base;
    c.change(in);
    EXPECT_EQ(needs_hover_feedback(in), c.expected) << c.what;
  }
}

// Legend bars: column x takes the colour at x / width on every row.
TEST(DrawingRules, LegendBars) {
  const auto bar = legend_bar_pixels(0, 150, 16);
  ASSERT_EQ(bar.size(), 150u * 16u * 3u);
  ci::heat_conduction_2d::rgba c;
  ci::heat_conduction_2d::temperature_color_ramp(75 / 150.0, c);
  const std::size_t at = (15 * 150 + 75) * 3;
  EXPECT_EQ(bar[at], static_cast<std::uint8_t>(c.x * 255));
  EXPECT_EQ(bar[at + 1], static_cast<std::uint8_t>(c.y * 255));
  const auto flux = legend_bar_pixels(1, 150, 16);
  ci::heat_conduction_2d::gradient_colour(0.0, c);
  EXPECT_EQ(flux[2], static_cast<std::uint8_t>(c.z * 255));
}

// The ruler writes millimetres with two decimals, rounded.
TEST(DrawingRules, RulerText) {
  EXPECT_EQ(ruler_text(1.0), L"1000.00 mm");
  EXPECT_EQ(ruler_text(0.0123456), L"12.35 mm");
  EXPECT_EQ(ruler_text(0.0), L"0.00 mm");
  EXPECT_EQ(ruler_text(2.5e-6), L"0.00 mm");
}

}  // namespace
}  // namespace Ombrelquasite
