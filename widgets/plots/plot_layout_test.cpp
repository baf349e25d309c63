// Plot geometry: areas, the mapping, label placement, markers, the enlarge
// symbol, colours, and what the window renderer draws, against numbers
// worked out by hand from the layout rules.
#include "widgets/plots/plot_layout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "widgets/plots/recording_draw_sink.h"

namespace vw = VexalmorinthapelWidgets;
using List = std::vector<boost::any>;
using vw::DrawRect;
using vw::PixelPoint;

namespace {

// Builds the plot record by way of the same boost::any route that parameters take. The any dies on
// return, so the tests rely on the record keeping nothing that points into it.
vw::PlotDescriptorGUIControlInput parse_plot(const ci::ParameterMap& map) {
  const boost::any value = map;
  return vw::PlotDescriptorGUIControlInput(&value);
}

ci::ParameterMap curve(List points, boost::any colour = std::string("black")) {
  return {{"points", std::move(points)}, {"color", std::move(colour)}};
}

// A fixed text size makes label geometry countable by hand: "over" is 4 x 7 = 28 wide and 10 high
// on any machine, whatever fonts it has.
std::pair<int, int> seven_by_ten(const std::wstring& t) { return {7 * static_cast<int>(t.size()), 10}; }

// Runs the precomputation without a units manager, so values keep their stored units. The result
// object must be fresh each time, because precompute_plot leaves one alone that is already
// computed.
vw::PlotDescriptorGUIControlPrecomputation layout(const vw::PlotDescriptorGUIControlInput& p, DrawRect client,
                                                  bool yUp = false, double scale = 1.0) {
  vw::PlotDescriptorGUIControlPrecomputation out;
  vw::precompute_plot(p, nullptr, seven_by_ten, client, scale, yUp, out);
  return out;
}

}  // namespace

TEST(PlotLayout, AreasMarginLegendBlockAndTitle) {
  struct Case {
    const char* what;
    DrawRect client;
    int fp;
    std::size_t legends;
    bool title, yUp;
    DrawRect plot, legend;
  };
  // In the plain case the plot is 300 - 2 x 7 - 48 = 238 high and the legend starts at 300 - 48 -
  // 1 = 251. With y upwards the plot starts at 300 - 7 - 238 = 55, so the title and legend swap
  // ends. Five legends add five rows to the two that are there without legends: 7 x 24 = 168.
  const Case cases[] = {
      // margin min(400/40, 300/40) = 7; legend block (0 + 2) x 24
      {"plain", {0, 0, 400, 300}, 16, 0, false, false, {7, 7, 386, 238}, {0, 251, 400, 48}},
      {"title takes 2 fp", {0, 0, 400, 300}, 16, 0, true, false, {7, 39, 386, 206}, {0, 251, 400, 48}},
      {"five legends: 7 rows", {0, 0, 400, 400}, 16, 5, false, false, {10, 10, 380, 212}, {0, 231, 400, 168}},
      {"y upwards mirrors", {0, 0, 400, 300}, 16, 0, false, true, {7, 55, 386, 238}, {0, 1, 400, 48}},
      {"30 wide: no margin", {5, 5, 30, 300}, 16, 0, false, false, {5, 5, 30, 252}, {5, 256, 30, 48}},
  };
  for (const Case& c : cases) {
    DrawRect plot, legend;
    vw::layout_plot_areas(c.client, c.fp, c.legends, c.title, c.yUp, plot, legend);
    EXPECT_EQ(plot, c.plot) << c.what;
    EXPECT_EQ(legend, c.legend) << c.what;
  }
}

TEST(PlotLayout, MappingTruncatesProductsOfTheSinglePrecisionScale) {
  // The data spans 10 by 5, so the scales are 1/10 and 1/5 rounded to single precision. The exact
  // pixels below depend on that rounding, and on the product being taken in double.
  const auto p = parse_plot({{"curves", List{curve(List{List{0.0, 0.0}, List{10.0, 5.0}})}}});
  const auto down = layout(p, {0, 0, 400, 300});
  EXPECT_TRUE(down.computed);
  EXPECT_FLOAT_EQ(down.scale.x, 0.1f);
  EXPECT_FLOAT_EQ(down.scale.y, 0.2f);
  // 0.2f x 5 x 238 is a hair above 238: 245 - 238.0000035 truncates to 6.
  EXPECT_EQ(down.curve_pixels[0], (std::vector<PixelPoint>{{7, 245}, {393, 6}}));
  // Upwards the product is added instead of subtracted: 55 + 238.0000035 truncates to 293, so the
  // tiny excess vanishes here while downwards it costs a whole pixel.
  const auto up = layout(p, {0, 0, 400, 300}, true);
  EXPECT_EQ(up.curve_pixels[0], (std::vector<PixelPoint>{{7, 55}, {393, 293}}));
  EXPECT_EQ(up.title_y, 300);
  EXPECT_EQ(down.title_y, 16 / 3);
}

TEST(PlotLayout, ScaleIsZeroForSpansUpToTheFloatEpsilon) {
  // 2^-23 is the distance from 1 to the next float, so 1 + eps survives the conversion to single
  // precision and the span is exactly the largest one that still counts as flat. Four times that
  // must give a real scale.
  const float eps = std::ldexp(1.0f, -23);
  const auto flat = parse_plot({{"curves", List{curve(List{List{0.0, 1.0}, List{1.0, 1.0 + eps}})}}});
  const auto pre = layout(flat, {0, 0, 400, 300});
  EXPECT_EQ(pre.scale.y, 0.0f);
  // With scale 0 the product drops out and each point falls on the lower edge, 7 + 238 = 245.
  EXPECT_EQ(pre.curve_pixels[0][0].y, 245) << "plot y + plot height";
  const auto wider = parse_plot({{"curves", List{curve(List{List{0.0, 1.0}, List{1.0, 1.0 + 4 * eps}})}}});
  EXPECT_GT(layout(wider, {0, 0, 400, 300}).scale.y, 0.0f);

  // Flat data draws no horizontal zero line with y downwards.
  vw::RecordingDrawSink sink(16, [](const std::wstring& t, int) { return seven_by_ten(t); });
  vw::draw_plot(sink, {0, 0, 400, 300}, parse_plot({{"curves", List{curve(List{List{0.0, 0.0}, List{1.0, 0.0}})}}}),
                nullptr);
  // The vertical zero line at x = 0 may still be drawn, so the check looks at the direction of
  // each line and not at their number.
  for (const auto& line : sink.Of(vw::DrawCall::kLine)) EXPECT_NE(line.points[0].y, line.points[1].y);
}

TEST(PlotLayout, WithoutPointsThereIsNoMappingButTitleFrameAndLegendsDraw) {
  const auto p = parse_plot({{"title", std::string("Empty")},
                        {"legends", List{ci::ParameterMap{{"value", std::string("one")}}}},
                        {"axis_legends", List{ci::ParameterMap{{"value", std::string("m")}, {"axis", 0}}}}});
  const auto pre = layout(p, {0, 0, 400, 300});
  EXPECT_FALSE(pre.has_range);
  // A search for the smallest value that starts from infinity would leave infinity here when there
  // is no data. The offset must be finite, since later products with it would otherwise become
  // NaN.
  EXPECT_TRUE(std::isfinite(pre.offset.x) && std::isfinite(pre.offset.y));
  EXPECT_FALSE(pre.axis_label_shown[0]);

  vw::RecordingDrawSink sink(16);
  vw::draw_plot(sink, {0, 0, 400, 300}, p, nullptr);
  EXPECT_TRUE(sink.Of(vw::DrawCall::kLine).empty()) << "no zero line, no mark line";
  EXPECT_TRUE(sink.Of(vw::DrawCall::kLines).empty());
  // The mark's text "m" is absent from the list: a mark has no position without a mapping, while
  // the title and the legend need none.
  EXPECT_EQ(sink.Texts(), (std::vector<std::wstring>{L"Empty", L"one"}));
}

TEST(PlotLayout, EarlierLabelsWinAndValuesComeBeforeMarks) {
  // The first two values share a position, so their labels collide completely and the second must
  // give way. The third sits in the lower left corner, far from both, and shows that a refused
  // label does not stop later ones.
  const List values{
      ci::ParameterMap{{"value", 1.0}, {"position", List{5.0, 5.0}}, {"format", std::string("%.1f")}},
      ci::ParameterMap{{"value", 2.0}, {"position", List{5.0, 5.0}}, {"format", std::string("%.1f")}},
      ci::ParameterMap{{"value", 3.0}, {"position", List{0.0, 0.0}}, {"format", std::string("%.1f")}},
  };
  // Mark 0 lies on the first value's label; mark 1 sits alone at the top.
  const List marks{ci::ParameterMap{{"value", std::string("over")}, {"axis", 1}, {"axis_value", 5.0}},
                   ci::ParameterMap{{"value", std::string("free")}, {"axis", 0}, {"axis_value", 2.0}}};
  const auto p = parse_plot({{"curves", List{curve(List{List{0.0, 0.0}, List{10.0, 10.0}})}}, {"values", values},
                        {"axis_legends", marks}});
  const auto pre = layout(p, {0, 0, 400, 300});
  // The trailing space is part of the label and of its measured width: four characters at 7 pixels
  // give the 28 checked below.
  EXPECT_EQ(pre.value_labels[0], L"1.0 ");
  EXPECT_EQ(pre.value_label_shown, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(pre.value_pixels[0], pre.value_pixels[1]);
  EXPECT_EQ(pre.value_label_sizes[0], (PixelPoint{28, 10}));
  // A horizontal mark's label starts at the height of its line, unlike those of vertical marks,
  // which go to the top or bottom of the area.
  EXPECT_EQ(pre.axis_label_y[0], pre.axis_pixels[0].y);
  // Horizontal marks label at the plot's left edge; value 1's label sits
  // at x 200, so mark 0's label (x 7 .. 35) does not meet it.
  EXPECT_TRUE(pre.axis_label_shown[0]);
  EXPECT_TRUE(pre.axis_label_shown[1]);
  EXPECT_EQ(pre.axis_label_y[1], 7) << "odd marks at the top";

  vw::PlotLabelPlacer placer;
  placer.RaiseMaximumWidth(50);
  EXPECT_TRUE(vw::place_plot_label(placer, 100, 100, 50, 10));
  // This label covers x 60 to 110 and y 105 to 115, the accepted one x 100 to 150 and y 100 to
  // 110. It starts left of the accepted label, so a search that looked only at labels starting
  // further left would miss the overlap.
  EXPECT_FALSE(vw::place_plot_label(placer, 60, 105, 50, 10)) << "reaches into the first from the left";
  EXPECT_TRUE(vw::place_plot_label(placer, 150, 100, 20, 10)) << "touching edges do not overlap";
  // Also shows that a refused label is not stored: the one refused at (60, 105) would overlap this
  // one in x 100 to 110 and y 110 to 115.
  EXPECT_TRUE(vw::place_plot_label(placer, 100, 110, 50, 10));
}

TEST(PlotLayout, VerticalMarksAlternateBottomAndTopAndStopAtTheRightEdge) {
  // A mark without an "axis" entry is vertical. The data values 1, 4, 7 and 10 map to x 45, 161,
  // 277 and 393, far enough apart for labels 7 wide, so only the edge can hide one.
  const List marks{ci::ParameterMap{{"value", std::string("a")}, {"axis_value", 1.0}},
                   ci::ParameterMap{{"value", std::string("b")}, {"axis_value", 4.0}},
                   ci::ParameterMap{{"value", std::string("c")}, {"axis_value", 7.0}},
                   ci::ParameterMap{{"value", std::string("d")}, {"axis_value", 10.0}},
                   ci::ParameterMap{{"value", std::string("e")}, {"axis", 2}}};
  const auto p = parse_plot({{"curves", List{curve(List{List{0.0, 0.0}, List{10.0, 10.0}})}}, {"axis_legends", marks}});
  const auto pre = layout(p, {0, 0, 400, 300});
  // Plot top plus plot height, less the text height of 10 and one pixel of clearance: 234.
  const int bottom = 7 + 238 - 10 - 1;
  EXPECT_EQ(pre.axis_label_y[0], bottom);
  EXPECT_EQ(pre.axis_label_y[1], 7);
  EXPECT_EQ(pre.axis_label_y[2], bottom);
  // The fourth label would run from 393 to 400, past the plot's right edge at 393. The fifth mark
  // names an axis that is neither 0 nor 1.
  EXPECT_EQ(pre.axis_label_shown, (std::vector<bool>{true, true, true, false, false}));
  // There are two points per mark, so mark 3 starts at index 6 and mark 4 at index 8. Marks that
  // draw nothing keep their places, so the indices stay in step with the input.
  EXPECT_EQ(pre.axis_pixels[6], (PixelPoint{393, 7})) << "the line at the right edge is kept";
  EXPECT_EQ(pre.axis_pixels[8], (PixelPoint{0, 0})) << "axis 2: nothing";

  vw::RecordingDrawSink sink(16, [](const std::wstring& t, int) { return seven_by_ten(t); });
  vw::draw_plot(sink, {0, 0, 400, 300}, p, nullptr);
  const auto texts = sink.Texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), L"e"), 0);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), L"d"), 0);
  // Lines: four marks and the zero line of x; the zero of y maps to the row
  // below the area and draws none; axis 2 draws none.
  EXPECT_EQ(sink.Of(vw::DrawCall::kLine).size(), 5u);
}

TEST(PlotLayout, ColourComponentsRoundHalvesUp) {
  struct Case {
    float c;
    int byte;
  };
  // 0.5 x 255 = 127.5 goes up to 128, and 0.498 x 255 = 126.99 gives 127 where plain truncation
  // would give 126.
  for (const Case& c : {Case{0.5f, 128}, Case{1.0f, 255}, Case{0.0f, 0}, Case{0.2f, 51}, Case{0.498f, 127}})
    EXPECT_EQ(vw::plot_colour_byte(c.c), c.byte) << c.c;
  EXPECT_EQ(vw::plot_colour({0, 0, 0, 0}), vw::stock::kBlack) << "the default colour draws black";
}

TEST(PlotMarkers, OnlyInsideEachCurvesOpenClosedRange) {
  // The second curve is vertical: its smallest and largest x are both 4, so its open-closed range
  // is empty. At x = 4 only the first curve answers, with 40, and there is no division by a zero
  // width.
  const auto p = parse_plot({{"curves", List{curve(List{List{0.0, 0.0}, List{10.0, 100.0}}),
                                        curve(List{List{4.0, 1.0}, List{4.0, 9.0}})}}});
  const DrawRect area{0, 0, 100, 256};
  // A height of 256 with a scale of 1/256 makes one data unit exactly one pixel, so the pixel
  // checks need no tolerance.
  const ci::math::vec2<float> offset{0, 0}, scale{0.1f, 1.0f / 256};
  struct Case {
    float x;
    std::size_t markers;
    float y;
  };
  for (const Case& c : {Case{0.0f, 0, 0}, Case{10.0f, 1, 100}, Case{2.5f, 1, 25}, Case{4.0f, 1, 40}, Case{10.5f, 0, 0}}) {
    std::vector<ci::math::vec2<float>> data, pixels;
    vw::plot_markers_at(p, c.x, 33.0f, area, offset, scale, false, data, pixels);
    ASSERT_EQ(data.size(), c.markers) << c.x;
    if (c.markers) {
      EXPECT_FLOAT_EQ(data[0].y, c.y);
      // The pixel abscissa is handed through as given; it is not computed again from x, which
      // would put the marker elsewhere.
      EXPECT_EQ(pixels[0].x, 33.0f);
      EXPECT_EQ(pixels[0].y, 256.0f - c.y);
    }
  }
}

TEST(PlotMarkers, EachIsComparedWithTheLastShownOnly) {
  // Pixel y = 256 - y: the curves sit at the pixel rows asked for.
  auto flat_curves = [](std::initializer_list<int> rows) {
    List curves;
    // Each curve is flat, so interpolating at any x inside it returns the same height and only the
    // row distance matters.
    for (int row : rows) curves.push_back(curve(List{List{0.0, 256.0 - row}, List{10.0, 256.0 - row}}));
    return parse_plot({{"curves", curves}});
  };
  struct Case {
    std::initializer_list<int> rows;
    std::size_t shown;
  };
  // In the first case 120 is 20 from 100 and 105 is exactly 15 from 120, so all three show
  // although 105 is only 5 from 100. In the second, 112 is compared with 100 and not with the
  // hidden 110, but 12 is still too close. A distance of 15 shows, one of 14 does not.
  for (const Case& c : {Case{{100, 120, 105}, 3}, Case{{100, 110, 112}, 1}, Case{{100, 115}, 2}, Case{{100, 86}, 1}}) {
    std::vector<ci::math::vec2<float>> data, pixels;
    vw::plot_markers_at(flat_curves(c.rows), 5.0f, 50.0f, {0, 0, 100, 256}, {0, 0}, {0.1f, 1.0f / 256}, false, data,
                        pixels);
    EXPECT_EQ(pixels.size(), c.shown) << *c.rows.begin();
  }
}

TEST(PlotMarkers, TextIsFourSignificantDigitsThenTheUnit) {
  auto p = parse_plot({{"unit", std::wstring(L"K")}});
  EXPECT_EQ(vw::plot_marker_text(p, nullptr, 21.456f), L"21.46 K") << "no units manager: stored unit";
  ci::UnitsManager units;
  units.SetSystem(L"SI");
  // Four significant digits turn large values into exponent form. The label is asked of the
  // manager, so the check holds however it spells the unit.
  EXPECT_EQ(vw::plot_marker_text(p, &units, 1234567.0f), L"1.235e+06 " + units.GetLabel(L"K"));
}

TEST(PlotEnlarge, SymbolAtOneThirtiethClickAreaAtOneTwentieth) {
  const DrawRect client{0, 0, 300, 200};
  const auto s = vw::enlarge_symbol(client);
  // The smaller side counts: 200 / 30 = 6 for the arm, and 200 / 20 = 10 for the click area
  // further down.
  EXPECT_EQ(s.g, 6);
  EXPECT_EQ(s.t, 2);
  EXPECT_EQ(s.cx, 300 - 9 - 1);
  EXPECT_EQ(s.cy, 9);
  // Click centre (284, 15), half side 10, bounds included.
  struct Case {
    int x, y;
    bool hit;
  };
  // The accepted square runs from 274 to 294 in x and from 5 to 25 in y. Its centre is not that of
  // the drawn symbol, (290, 9), so it reaches further left and down.
  for (const Case& c : {Case{284, 15, true}, Case{294, 25, true}, Case{274, 5, true}, Case{295, 15, false},
                        Case{284, 26, false},
                        Case{s.cx - s.g - 2, s.cy + 6, true} /* left of the drawn symbol */})
    EXPECT_EQ(vw::enlarge_symbol_hit(client, c.x, c.y), c.hit) << c.x << "," << c.y;
  EXPECT_EQ(vw::enlarge_symbol({0, 0, 20, 20}).g, 3) << "at least 3";

  vw::RecordingDrawSink sink;
  vw::draw_enlarge_symbol(sink, client);
  const auto lines = sink.Of(vw::DrawCall::kLine);
  // Each arm takes three lines: the shaft, which starts 2 pixels off the centre, and two tip
  // strokes from its outer end. Twelve lines make four such groups, and the left arm comes first.
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0].points, (std::vector<PixelPoint>{{s.cx - 2, 9}, {s.cx - 6, 9}}));
  EXPECT_EQ(lines[1].points, (std::vector<PixelPoint>{{s.cx - 6, 9}, {s.cx - 4, 7}}));
  EXPECT_EQ(lines[2].points, (std::vector<PixelPoint>{{s.cx - 6, 9}, {s.cx - 4, 11}}));
}

TEST(PlotRenderer, DrawsInTheLayoutOrderAndHandsBackTheGeometry) {
  const auto p = parse_plot({{"title", std::string("T")},
                        {"curves", List{curve(List{List{-1.0, -1.0}, List{1.0, 1.0}}, List{0.5, 0.0, 0.0})}},
                        {"values", List{ci::ParameterMap{{"value", 1.0}, {"position", List{1.0, 1.0}},
                                                         {"color", std::string("blue")}}}},
                        {"legends", List{ci::ParameterMap{{"value", std::string("L")}}}}});
  vw::RecordingDrawSink sink(16, [](const std::wstring& t, int) { return seven_by_ten(t); });
  vw::PlotDescriptorGUIControlPrecomputation out;
  vw::draw_plot(sink, {0, 0, 400, 300}, p, nullptr, &out);
  EXPECT_TRUE(out.computed);
  const auto& calls = sink.calls;
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0].kind, vw::DrawCall::kRectangle);
  // The background has to be the first call, as a filled rectangle drawn later would cover what is
  // already there.
  EXPECT_EQ(calls[0].brush, vw::solid_brush(vw::stock::kWhite));
  const auto curveLine = sink.Of(vw::DrawCall::kLines);
  ASSERT_EQ(curveLine.size(), 1u);
  EXPECT_EQ(curveLine[0].pen.colour, (vw::DrawColour{128, 0, 0}));
  ASSERT_TRUE(curveLine[0].clip.has_value());
  // The clip reaches 2 pixels beyond the plot on each side, hence 4 more in width and height, so a
  // curve running along the edge is not cut.
  EXPECT_EQ(*curveLine[0].clip, (DrawRect{out.plot_area.x - 2, out.plot_area.y - 2, out.plot_area.width + 4,
                                          out.plot_area.height + 4}));
  // Both zero lines cross the area's middle.
  EXPECT_EQ(sink.Of(vw::DrawCall::kLine).size(), 2u);
  const auto* legend = sink.FindText(L"L");
  ASSERT_NE(legend, nullptr);
  // The text is centred on its row: one line height of 24 down, less half the text height of 10.
  EXPECT_EQ(legend->points[0], (PixelPoint{48, out.legend_area.y + 24 - 5}));
  // The legends lie outside the plot area, so a clip still in force from the curves would hide
  // them.
  EXPECT_FALSE(legend->clip.has_value());
  EXPECT_EQ(sink.Texts().front(), L"T");
}

// A reference line far beyond the data maps to a held pixel, never to an
// undefined conversion; its label is not shown.
TEST(PlotLayout, MarksFarOutsideTheDataStayDefined) {
  const List marks{ci::ParameterMap{{"value", std::string("far")}, {"axis", 0}, {"axis_value", 1e30}},
                   ci::ParameterMap{{"value", std::string("nan")}, {"axis", 1}, {"axis_value", std::nan("")}}};
  const auto p = parse_plot({{"curves", List{curve(List{List{0.0, 0.0}, List{1.0, 1.0}})}}, {"axis_legends", marks}});
  const auto pre = layout(p, {0, 0, 400, 300});
  // The value is exactly 2^30, without the plot's x of 7 on top, so the hold applies to the
  // finished coordinate. It also leaves room to add a label's width without overflowing an int.
  EXPECT_EQ(pre.axis_pixels[0].x, 1 << 30);
  EXPECT_EQ(pre.axis_label_shown, (std::vector<bool>{false, false}));
  EXPECT_EQ(vw::to_pixel(-1e300), -(1 << 30));
  // Conversion truncates towards zero, so negative coordinates move right or down, not to the next
  // lower integer.
  EXPECT_EQ(vw::to_pixel(-2.7), -2);
}
