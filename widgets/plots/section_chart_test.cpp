// The section chart machinery: grouping, widths for the three width types,
// bands and names, the pressure chart and its failure cases, and label
// placement.
#include "widgets/plots/section_chart.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "widgets/plots/recording_draw_sink.h"
#include "widgets/plots/testing/section_inputs.h"

namespace vw = VexalmorinthapelWidgets;
using plots_test::material;
using vw::MaterialGroup;

namespace {

std::vector<MaterialGroup> groups_of(std::vector<plots_test::hc::Material> materials) {
  plots_test::hc::SectionElementResultsInput in;
  in.materials = std::move(materials);
  std::vector<MaterialGroup> groups;
  vw::group_equal_materials(in, groups);
  return groups;
}

}  // namespace

// Indices count points, so a group's materials run from first - 1 to end - 2. In the first case
// {2, 4} holds points 2 and 3, which are materials 1 and 2, both B. With four equal layers only
// the two inner ones share a group. With at least one layer, the last end is the number of layers
// plus one.
TEST(SectionChart, FirstAndLastLayersNeverMergeInnerEqualNeighboursDo) {
  const auto A = material(L"A"), B = material(L"B"), C = material(L"C");
  struct Case {
    const char* what;
    std::vector<plots_test::hc::Material> materials;
    std::vector<MaterialGroup> groups;
  };
  const Case cases[] = {
      {"alternating inner runs", {A, B, B, C, C, A}, {{0, 0}, {1, 2}, {2, 4}, {4, 6}, {6, 7}}},
      {"all equal", {A, A, A, A}, {{0, 0}, {1, 2}, {2, 4}, {4, 5}}},
      {"two equal", {A, A}, {{0, 0}, {1, 2}, {2, 3}}},
      {"one", {A}, {{0, 0}, {1, 2}}},
      {"none", {}, {{0, 0}}},
  };
  for (const Case& c : cases) EXPECT_EQ(groups_of(c.materials), c.groups) << c.what;
}

TEST(SectionChart, ThinEndLayersGetATwentiethAndOthersOnePixel) {
  // 200 px for 1 m: 0.001 m is 0 px, raised to T / 20 = 10; the thin inner
  // layer gets 1.
  std::vector<int> px;
  std::vector<float> fs;
  int T = 0;
  const std::vector<MaterialGroup> groups{{0, 0}, {1, 2}, {2, 3}, {3, 4}, {4, 5}};
  // All point widths are 0, so the result can only come from the layer widths. 0.4989 m is 99.78
  // px and truncates to 99.
  vw::layout_section_widths(200, 1.0, {0, 0, 0, 0, 0}, {0.001, 0.5, 0.0001, 0.4989}, vw::kWidthReal, T, groups, px, fs);
  EXPECT_EQ(px, (std::vector<int>{0, 10, 100, 1, 99}));
  // The raised widths count too: 10 + 100 + 1 + 99 = 210 is more than the 200 available, so the
  // scales shrink the sum back to 200.
  EXPECT_EQ(T, 210);
  for (std::size_t i = 1; i < fs.size(); ++i) EXPECT_FLOAT_EQ(fs[i], 200.0f / 210.0f);
}

TEST(SectionChart, EvenWidthGivesEveryInnerGroupTheSameShare) {
  // Sd widths 1, 2, 6, 1 at 10 px a unit: T = 100, rest 80, 40 per inner group.
  std::vector<int> px;
  std::vector<float> fs;
  int T = 0;
  const std::vector<MaterialGroup> groups{{0, 0}, {1, 2}, {2, 3}, {3, 4}, {4, 5}};
  // Even width starts from the point widths, so no layer widths are passed. The end groups take 10
  // px each and two inner groups split the other 80: 20 px needs a scale of 2, 60 px one of 2 / 3.
  vw::layout_section_widths(100, 10.0, {0, 1, 2, 6, 1}, {}, vw::kWidthEven, T, groups, px, fs);
  ASSERT_EQ(px, (std::vector<int>{0, 10, 20, 60, 10}));
  EXPECT_FLOAT_EQ(fs[2] * px[2], 40.0f);
  EXPECT_FLOAT_EQ(fs[3] * px[3], 40.0f);
  EXPECT_FLOAT_EQ(fs[1] * px[1], 10.0f) << "the end groups keep their share";

  // A group of two points shares its 40 pixels by their widths.
  const std::vector<MaterialGroup> merged{{0, 0}, {1, 2}, {2, 4}, {4, 5}, {5, 6}};
  // px and fs still hold the first layout, so this also fails if the call appends instead of
  // replacing. Points 2 and 3 have 10 px each and scale 2, together 40; point 4 has 60 px and
  // scale 2 / 3, also 40.
  vw::layout_section_widths(100, 10.0, {0, 1, 1, 1, 6, 1}, {}, vw::kWidthEven, T, merged, px, fs);
  EXPECT_FLOAT_EQ(fs[2] * px[2] + fs[3] * px[3], fs[4] * px[4]);
}

TEST(SectionChart, DegenerateWidthLayoutsStayFinite) {
  struct Case {
    const char* what;
    int width;
    double total;
    int type;
    std::vector<MaterialGroup> groups;
  };
  // Two layers have no inner group (G - 3 = 0); a width or total of 0 has
  // no metres per pixel.
  const Case cases[] = {{"even, two layers", 100, 1.0, vw::kWidthEven, {{0, 0}, {1, 2}, {2, 3}}},
                        {"width 0", 0, 1.0, vw::kWidthReal, {{0, 0}, {1, 2}, {2, 3}}},
                        {"total 0", 100, 0.0, vw::kWidthSd, {{0, 0}, {1, 2}, {2, 3}}},
                        {"total 1e-300", 100, 1e-300, vw::kWidthSd, {{0, 0}, {1, 2}, {2, 3}}}};
  for (const Case& c : cases) {
    std::vector<int> px;
    std::vector<float> fs;
    int T = 0;
    // A total of 1e-300 is positive, yet a width of 0.5 then comes to 5e301 pixels, far beyond an
    // int, so testing for a positive total is not enough.
    vw::layout_section_widths(c.width, c.total, {0, 0.5, 0.5}, {0.5, 0.5}, c.type, T, c.groups, px, fs);
    // T divides the plot width, so it has to stay positive even for width 0, where the expected
    // scale is 0.
    ASSERT_GT(T, 0) << c.what;
    for (float f : fs) EXPECT_TRUE(std::isfinite(f)) << c.what;
    EXPECT_FLOAT_EQ(fs[1], static_cast<float>(c.width) / T) << c.what;
  }
}

TEST(SectionChart, BandsSeparatorsAndNamesEveryFourthAtTheTop) {
  plots_test::hc::SectionElementResultsInput in;
  // Six different materials give six groups of one layer, enough to reach the fifth name, where
  // the top position comes round again. The last is a cavity and must show a fixed name instead of
  // its own.
  plots_test::fill_layers(in, {material(L"A"), material(L"Bb"), material(L"C"), material(L"D"), material(L"E"),
                               material(L"Air", plots_test::hc::kMaterialCavity)});
  std::vector<MaterialGroup> groups;
  vw::group_equal_materials(in, groups);
  // Set by hand rather than by the layout: 10 px a band at scale 1 puts band k at 10 (k - 1), with
  // its name centred 5 px further on.
  const std::vector<int> px{0, 10, 10, 10, 10, 10, 10};
  const std::vector<float> fs(7, 1.0f);
  vw::RecordingDrawSink sink(10);
  const vw::DrawRect r{0, 0, 60, 200};
  vw::draw_material_bands(sink, r, in, 10, 30, groups, px, fs);
  const auto rects = sink.Of(vw::DrawCall::kRectangle);
  ASSERT_GE(rects.size(), 6u);
  EXPECT_EQ(rects[0].rect, (vw::DrawRect{0, 30, 10, 139}));
  EXPECT_EQ(rects[0].brush.colour, (vw::DrawColour{127, 63, 255})) << "components x 255, truncated";
  EXPECT_TRUE(rects[0].pen.transparent);
  const auto separators = sink.Of(vw::DrawCall::kLine);
  ASSERT_EQ(separators.size(), 5u) << "none after the last band";
  EXPECT_EQ(separators[0].pen.colour, vw::stock::kGrey);
  const auto names = sink.Of(vw::DrawCall::kRotatedText);
  ASSERT_EQ(names.size(), 6u);
  // The turned text runs upwards from its point, which is why a top name adds its 7 px of width
  // and a bottom name adds nothing.
  EXPECT_EQ(names[0].points[0], (vw::PixelPoint{5, 20 + 7})) << "top: r.y + 2 f plus the text width";
  EXPECT_EQ(names[1].points[0], (vw::PixelPoint{15, 200 - 15 - 1})) << "bottom";
  EXPECT_EQ(names[4].points[0], (vw::PixelPoint{45, 20 + 7})) << "the fifth at the top again";
  EXPECT_EQ(names[5].text, L"Cavity");
  EXPECT_EQ(names[0].degrees, 90.0);
}

TEST(SectionChart, PointLabelsMoveBelowOrAboveTheirPredecessor) {
  const vw::DrawRect rect{0, 0, 200, 200};
  struct Case {
    const char* what;
    int y1, y2;
    int expectedY;
  };
  // "abcd" is 28 x 10; both centred near x 50, so they overlap sideways.
  for (const Case& c : {Case{"lower: below", 100, 105, 110}, Case{"higher: above", 100, 95, 90},
                        Case{"clear of it", 100, 120, 120}}) {
    // A fresh state starts at the rectangle's corner with no height, so the first label stays
    // where it is asked for. It then covers y 100 to 110: a second one at 105 goes down to 110,
    // one at 95 goes up to 100 - 10 = 90.
    vw::RecordingDrawSink sink;
    vw::PointLabelState previous(rect);
    vw::draw_point_label(sink, L"abcd", 50, c.y1, previous, rect);
    vw::draw_point_label(sink, L"abcd", 55, c.y2, previous, rect);
    EXPECT_EQ(sink.calls[1].points[0].y, c.expectedY) << c.what;
  }
  vw::RecordingDrawSink sink;
  vw::PointLabelState previous(rect);
  vw::draw_point_label(sink, L"abcd", 2, 50, previous, rect);
  // Centring puts the two labels at x -12 and 184. The first is pushed to 0; the second would end
  // at 212 and is pulled back to 171, counted from the last pixel column, 199.
  vw::draw_point_label(sink, L"abcd", 198, 50, previous, rect);
  EXPECT_EQ(sink.calls[0].points[0].x, 0) << "kept inside on the left";
  EXPECT_EQ(sink.calls[1].points[0].x, 199 - 28) << "and on the right";
}

namespace {

// Font size 10 fixes the lengths in the expectations below: f = 10, s = 15 and a margin of 30. The
// data only points into the input, which has to outlive the drawing call, while the profile in out
// holds its own widths and scales.
vw::RecordingDrawSink profile(const plots_test::hc::SectionElementResultsInputGlaserSimulation& in,
                              vw::PressureProfile& out, bool simulation = true, const vw::DrawRect& R = {0, 0, 800, 566}) {
  vw::RecordingDrawSink sink(10);
  vw::PressureProfileData data;
  data.pointWidths = &in.relative_widths;
  data.saturation = &in.pressures;
  data.partial = &in.intersected_pressures;
  data.balance = in.total_condensation;
  data.unitKey = in.condensation_unit;
  data.simulation = simulation;
  out = vw::draw_vapour_pressure_profile(sink, R, in, data, nullptr, vw::kWidthSd);
  return sink;
}

std::size_t lines_in(const vw::RecordingDrawSink& sink, vw::DrawColour colour) {
  std::size_t n = 0;
  for (const auto& c : sink.Of(vw::DrawCall::kLine))
    if (c.pen.colour == colour && !c.pen.transparent) ++n;
  return n;
}

}  // namespace

TEST(PressureProfile, ChartFrameCurvesAndAxes) {
  auto in = plots_test::simulation_input();
  vw::PressureProfile p;
  const auto sink = profile(*in, p);
  // r: 800 x 566 less 15 on each side, 40 lower, 110 shorter.
  EXPECT_EQ(p.r, (vw::DrawRect{15, 55, 770, 426}));
  EXPECT_TRUE(p.valid && p.curves);
  EXPECT_DOUBLE_EQ(p.max, 2337 + 0.05 * (2337 - 500));
  // The lower bound uses the maximum after widening, so the order matters: 2337 + 91.85 = 2428.85,
  // then 500 - 0.05 x 1928.85 = 403.5575.
  EXPECT_DOUBLE_EQ(p.min, 500 - 0.05 * (p.max - 500));
  EXPECT_EQ(p.ybase, 55 + 426 - 30 - 1);
  EXPECT_EQ(p.PixelY(p.min), p.ybase);
  EXPECT_EQ(lines_in(sink, vw::stock::kRed), 3u) << "saturation: n - 1 segments";
  // Point 2 saturates: reached in blue in a simulation chart.
  EXPECT_EQ(lines_in(sink, vw::stock::kBlue), 2u) << "shadow and line";
  const auto* verdict = sink.FindText(L"Condensation occurs");
  ASSERT_NE(verdict, nullptr);
  EXPECT_EQ(verdict->textColour, (vw::DrawColour{255, 0, 0}));
  EXPECT_EQ(verdict->points[0], (vw::PixelPoint{15, 55 + 426 + 10 - 1}));
  EXPECT_EQ(sink.FindText(L"Condensation balance:"), nullptr) << "a balance of 0 draws no line";
  EXPECT_EQ(sink.GetPen(), vw::solid_pen(vw::stock::kBlack)) << "pen put back";

  // The axes' values: round pressures up the axis (400 to 2430 Pa
  // shown, a step of 500), the whole Sd at the end of the other.
  const auto texts = sink.Texts();
  for (const wchar_t* value : {L"500 Pa", L"1000 Pa", L"1500 Pa", L"2000 Pa", L"Sd 0.30 m"})
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::wstring(value)), 1) << value;
  EXPECT_EQ(std::count(texts.begin(), texts.end(), std::wstring(L"2500 Pa")), 0) << "above the chart";
  const vw::RecordingDrawSink real = [&] {
    vw::RecordingDrawSink sink(10);
    vw::PressureProfileData data;
    data.pointWidths = &in->relative_widths;
    data.saturation = &in->pressures;
    data.partial = &in->intersected_pressures;
    vw::draw_vapour_pressure_profile(sink, {0, 0, 800, 566}, *in, data, nullptr, vw::kWidthReal);
    return sink;
  }();
  EXPECT_NE(real.FindText(L"300.0 mm"), nullptr) << "the real thickness with real widths";

  vw::PressureProfile q;
  const auto monthly = profile(*in, q, false);
  EXPECT_EQ(lines_in(monthly, vw::stock::kBlue), 0u) << "only the simulation kind saturates in blue";
}

TEST(PressureProfile, ZeroPartialPressureIsBridged) {
  auto in = plots_test::simulation_input();
  in->intersected_pressures = {1300, 0, 700, 500};
  vw::PressureProfile p;
  const auto sink = profile(*in, p);
  // Green: 0 -> 2 (bridging 1), 2 -> 3, then the closing segment.
  std::vector<vw::DrawCall> green;
  for (const auto& c : sink.Of(vw::DrawCall::kLine))
    if (c.pen.colour == vw::stock::kGreen) green.push_back(c);
  ASSERT_EQ(green.size(), 3u);
  EXPECT_EQ(green[0].points[0].x, p.r.x);
  // Ending at the level of 700 proves that the 0 at point 1 was skipped and not drawn as a
  // pressure.
  EXPECT_EQ(green[0].points[1].y, p.PixelY(700));
}

TEST(PressureProfile, InvalidInputDrawsNoCurvesAndKeepsItsPens) {
  auto in = plots_test::simulation_input();
  in->result_type = "invalid_input";
  // A balance other than 0 is needed for the balance line to appear, which it does even without
  // curves.
  in->total_condensation = 0.25;
  vw::PressureProfile p;
  const auto sink = profile(*in, p);
  EXPECT_FALSE(p.curves);
  EXPECT_EQ(lines_in(sink, vw::stock::kRed) + lines_in(sink, vw::stock::kBlack) + lines_in(sink, vw::stock::kGreen), 0u);
  const auto* balance = sink.FindText(L"Condensation balance:");
  ASSERT_NE(balance, nullptr);
  EXPECT_EQ(balance->text, L"Condensation balance: 0.2 kg/m²");  // 0.25 rounds to even
  EXPECT_EQ(balance->points[0].y, 55 + 426 + 10 - 1 + 15);
  EXPECT_EQ(sink.GetPen().colour, vw::stock::kGrey) << "left as the bands drew";
}

TEST(PressureProfile, BadInputsDrawTheBackgroundOnly) {
  // Each input breaks one rule: one pressure fewer than the points, one parameter map fewer than
  // the layers, and a last width of 0, which leaves the chart without a positive total.
  auto sizes = plots_test::simulation_input();
  sizes->pressures.pop_back();
  auto params = plots_test::simulation_input();
  params->materials_params.pop_back();
  auto total = plots_test::simulation_input();
  total->widths.back() = 0;
  for (const auto* in : {sizes.get(), params.get(), total.get()}) {
    vw::PressureProfile p;
    const auto sink = profile(*in, p);
    EXPECT_FALSE(p.valid);
    ASSERT_EQ(sink.calls.size(), 1u);
    EXPECT_EQ(sink.calls[0].brush.colour, (vw::DrawColour{220, 220, 220}));
  }
  // A width of 0 (the rectangle no wider than the legend squares).
  vw::PressureProfile p;
  // 30 px less 15 on each side leaves a chart 0 px wide. The input is a temporary destroyed at the
  // end of this statement; p can still be read because it stores no pointers into it.
  const auto sink = profile(*plots_test::simulation_input(), p, true, {0, 0, 30, 566});
  EXPECT_FALSE(p.valid);
}

TEST(PressureProfile, PressuresOnOneLevelDrawBandsAndTextsButNoCurves) {
  auto in = plots_test::simulation_input();
  // Equal values in both curves make the pressure range 0, which gives no finite number of pixels
  // per Pa. The layer widths are still usable, so valid and curves differ here.
  in->pressures.assign(4, 1000);
  in->intersected_pressures.assign(4, 1000);
  vw::PressureProfile p;
  const auto sink = profile(*in, p);
  EXPECT_TRUE(p.valid);
  EXPECT_FALSE(p.curves);
  EXPECT_EQ(lines_in(sink, vw::stock::kRed) + lines_in(sink, vw::stock::kGreen), 0u);
  EXPECT_NE(sink.FindText(L"Condensation occurs"), nullptr);
  EXPECT_EQ(sink.Of(vw::DrawCall::kRotatedText).size(), 3u);
}
