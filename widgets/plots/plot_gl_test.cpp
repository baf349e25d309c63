// The labels' plot drawing: y upwards, layouts reused at scale 1 (and an
// empty one handed in filled), the cursor line and its values.
#include "widgets/plots/plot_gl.h"

#include <gtest/gtest.h>

namespace vw = VexalmorinthapelWidgets;
using List = std::vector<boost::any>;
using vw::PixelPoint;

namespace {

// Stands in for a GL canvas by keeping what it is asked to draw, so the tests can compare pixels
// without a window. Drawing calls go into `calls` in order, with the line width or point size as
// `size`; a strip, which has no width of its own, is stored with 1.
struct RecordingGLSink : vw::PlotGLSink {
  struct Call {
    std::string kind;
    std::vector<PixelPoint> points;
    float size = 0;
  };
  std::vector<Call> calls;
  std::vector<vw::PlotGLText> texts;
  double textScale = 0;
  mutable int measured = 0;

  void Lines(const std::vector<PixelPoint>& v, const std::vector<vw::GLColour>&, float width) override {
    calls.push_back({"lines", v, width});
  }
  void LineStrip(const std::vector<PixelPoint>& p, const vw::GLColour&) override { calls.push_back({"strip", p, 1}); }
  void Points(const std::vector<PixelPoint>& p, const std::vector<vw::GLColour>&, float size) override {
    calls.push_back({"points", p, size});
  }
  // Replaces the former batch rather than adding to it. A text found in `texts` therefore came
  // with the last batch, which is how the first test shows that value labels and legends travel
  // together.
  void Texts(const std::vector<vw::PlotGLText>& t, double scale) override {
    texts = t;
    textScale = scale;
  }
  std::pair<float, float> MeasureText(const std::wstring& text) const override {
    // Counted although the method is const, hence the mutable field. The count tells a fresh
    // layout pass from a reused layout.
    ++measured;
    // A fixed 7 x 10 pixels per character keeps label placement independent of installed fonts: "1
    // " measures 14 x 10.
    return {7.0f * static_cast<float>(text.size()), 10.0f};
  }
  // Returns the first match, a negative size meaning any size. The pointer leads into `calls`, so
  // it is good only until the next recorded call.
  const Call* Find(const std::string& kind, float size = -1) const {
    for (const auto& c : calls)
      if (c.kind == kind && (size < 0 || c.size == size)) return &c;
    return nullptr;
  }
};

// Data runs from (0, 0) to (10, 5), and the value at (5, 2) lies within it, so the scales come to
// 1/10 and 1/5. There is no title, hence no strip is taken off the plot's height.
vw::PlotDescriptorGUIControlInput plot() {
  const boost::any value = ci::ParameterMap{
      {"unit", std::wstring(L"K")},
      {"curves", List{ci::ParameterMap{{"points", List{List{0.0, 0.0}, List{10.0, 5.0}}}}}},
      {"values", List{ci::ParameterMap{{"value", 1.0}, {"position", List{5.0, 2.0}}, {"format", std::string("%.0f")}}}},
      {"legends", List{ci::ParameterMap{{"value", std::string("a")}}, ci::ParameterMap{{"value", std::string("b")}}}}};
  return vw::PlotDescriptorGUIControlInput(&value);
}

}  // namespace

TEST(PlotGL, CurvesUpwardsLegendPointsAndOneTextBatch) {
  RecordingGLSink sink;
  const auto input = plot();
  vw::draw_plot_gl(sink, {0, 0, 400, 400}, input, nullptr, -100.0, nullptr, 1.0);
  // 400 x 400, two legends: block 4 x 24 = 96; plot (0, 96, 400, 304) less 10.
  const auto* strip = sink.Find("strip");
  ASSERT_NE(strip, nullptr);
  // The smallest data point lands on the area's lowest y because y grows upwards here; with y
  // downwards it would get the largest.
  EXPECT_EQ(strip->points.front(), (PixelPoint{10, 106}));
  EXPECT_EQ(strip->points.back().y, 106 + 284) << "0.2f x 5 x 284 is a hair above 284";
  const auto* legends = sink.Find("points", 16);
  ASSERT_NE(legends, nullptr);
  // The legend block mirrored to (0, 1, 400, 96): rows down from its top.
  EXPECT_EQ(legends->points, (std::vector<PixelPoint>{{24, 1 + 96 - 24}, {24, 1 + 96 - 48}}));
  ASSERT_NE(sink.Find("points", 2), nullptr) << "the value";
  EXPECT_EQ(sink.Find("lines", 2), nullptr) << "cursor outside: no line";
  std::vector<std::wstring> texts;
  for (const auto& t : sink.texts) texts.push_back(t.text);
  EXPECT_EQ(texts, (std::vector<std::wstring>{L"1 ", L"a", L"b"}));
}

TEST(PlotGL, AHandedEmptyLayoutIsFilledAtScaleOneAndReused) {
  const auto input = plot();
  vw::PlotDescriptorGUIControlPrecomputation layout;
  RecordingGLSink first;
  vw::draw_plot_gl(first, {0, 0, 400, 400}, input, nullptr, 0.0, &layout, 1.0);
  EXPECT_TRUE(layout.computed);
  // Without this check the zero expected below would prove nothing, as the text measurer might not
  // be in use at all.
  EXPECT_GT(first.measured, 0);
  RecordingGLSink second;
  vw::draw_plot_gl(second, {0, 0, 400, 400}, input, nullptr, 0.0, &layout, 1.0);
  EXPECT_EQ(second.measured, 0) << "no layout pass";
  EXPECT_EQ(second.Find("strip")->points, first.Find("strip")->points);

  // Pixel positions hold for one scale, so a layout handed in at scale 2 must come back unfilled.
  // The legend squares move from x 24 to 48 and grow from 16 to 32.
  vw::PlotDescriptorGUIControlPrecomputation untouched;
  RecordingGLSink scaled;
  vw::draw_plot_gl(scaled, {0, 0, 400, 400}, input, nullptr, 0.0, &untouched, 2.0);
  EXPECT_FALSE(untouched.computed) << "other scales lay out afresh";
  EXPECT_EQ(scaled.Find("points", 32)->points.front().x, 48) << "scaled legend squares";
  EXPECT_EQ(scaled.textScale, 2.0);
}

TEST(PlotGL, CursorLineAndValuesOnlyInsideTheArea) {
  const auto input = plot();
  struct Case {
    double cursor;
    bool line;
  };
  // Plot x 10, width 380: one pixel inside the left edge is data x 1 / 38.
  for (const Case& c : {Case{5.0, true}, Case{10.0 / 380.0, false}, Case{0.0, false}, Case{10.0, false}}) {
    RecordingGLSink sink;
    vw::draw_plot_gl(sink, {0, 0, 400, 400}, input, nullptr, c.cursor, nullptr, 1.0);
    EXPECT_EQ(sink.Find("lines", 2) != nullptr, c.line) << c.cursor;
    bool marker = false;
    // The curve's height at x 5 is halfway between 0 and 5, so its marker reads 2.5, followed by
    // the plot's own unit.
    for (const auto& t : sink.texts) marker |= t.text == L"2.5 K";
    EXPECT_EQ(marker, c.line && c.cursor == 5.0) << c.cursor;
  }
  RecordingGLSink sink;
  vw::draw_plot_gl(sink, {0, 0, 400, 400}, input, nullptr, 5.0, nullptr, 1.0);
  const auto* line = sink.Find("lines", 2);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->points[0].x, 10 + 190);
  for (const auto& t : sink.texts) {
    if (t.text != L"2.5 K") continue;
    EXPECT_EQ(t.x, 200);
    // 0.2 x 2.5 x 284 is 142, which puts the text at 106 + 142 + 24 = 272. The 24 is added because
    // larger y is higher here.
    EXPECT_EQ(t.y, 106 + static_cast<int>(0.2f * 2.5 * 284) + 24) << "(font_height / 2) x 3 above";
  }
}
