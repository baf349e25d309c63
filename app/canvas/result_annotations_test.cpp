// Guards what the result views draw over the field, before any GL: the
// section-element glyph at hand-computed points (d = (1, 0), E = 0.02), which
// elements carry arrow, U and length, their label texts and places, the
// measuring-box texts, isotherm labels (once per value, on the line, apart,
// off the outlines), area numbers (inside their areas, apart, leaders for
// thin areas, hidden cavities), the alpha
// cut per option and slider, the wire-frame fade and the option reads.
#include "app/canvas/result_annotations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/text_codec.h"

namespace Ombrelquasite {
namespace {

using P = ci::math::vec2<double>;
using P3 = ci::math::vec3<double>;
using ci::heat_conduction_2d::SectionElement;
using Iso = ci::heat_conduction_2d::SimulationIsothermsSubRenderingData;

// From (0, 0) to (2, 0), band 0.4 centred on the line: d = (1, 0),
// n = (0, 1), L = 2, E = 0.05 x min(0.4, 2) = 0.02, centre (1, 0).
SectionElement element(bool affects = true, double band = 0.4) {
  SectionElement e;
  e.v1 = P(0, 0);
  e.v2 = P(2, 0);
  e.width = band;
  e.parameter_map["affect_heat_flow"] = affects;
  return e;
}

void expect_segments(const std::vector<P>& got, std::size_t first, const std::vector<P>& want, const char* what) {
  ASSERT_GE(got.size(), first + want.size()) << what;
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[first + i].x, want[i].x, 1e-12) << what << " point " << i;
    EXPECT_NEAR(got[first + i].y, want[i].y, 1e-12) << what << " point " << i;
  }
}

TEST(SectionElementGlyph, ArrowBandAndMarkersAtHandComputedPoints) {
  // A wrong sign in one of the four offsets turns an arrow head inwards or
  // moves a tick off its band edge.
  const SectionElement e = element();
  EXPECT_DOUBLE_EQ(section_element_glyph_size(e), 0.02);
  const SectionElementGlyph g = section_element_glyph(e, true, true);
  expect_segments(
      g.lines, 0,
      {// double shaft E/4 apart
       P(0.0025, 0.0025), P(1.9975, 0.0025), P(0.0025, -0.0025), P(1.9975, -0.0025),
       // heads pointing outwards at both ends
       P(0, 0), P(0.01, 0.01), P(0, 0), P(0.01, -0.01), P(2, 0), P(1.99, 0.01), P(2, 0), P(1.99, -0.01),
       // ticks on both band edges and the cross line
       P(1.02, 0.2), P(0.98, 0.2), P(1.02, -0.2), P(0.98, -0.2), P(1, 0.2), P(1, -0.2),
       // drag marker along d at the centre: heads 1.5 E away, pointing away
       P(0.97, 0), P(0.98, 0.01), P(0.97, 0), P(0.98, -0.01), P(1.03, 0), P(1.02, 0.01), P(1.03, 0), P(1.02, -0.01)},
      "marked with handles");
  EXPECT_EQ(g.lines.size(), 2u * (6 + 3 + 4 * 4)) << "arrow, band, four markers";
  expect_segments(g.handles, 0, {P(0.5, 0), P(0, 0), P(2, 0), P(1, 0.1), P(1, 0.2), P(1, -0.2), P(1, 0)},
                  "start handle, ends, upper handle, band edges, centre");

  // Not affecting the heat flow: no arrow, two markers, three handles.
  const SectionElementGlyph plain = section_element_glyph(element(false), false, true);
  EXPECT_EQ(plain.lines.size(), 2u * (3 + 2 * 4));
  expect_segments(plain.lines, 0, {P(1.02, 0.2), P(0.98, 0.2)}, "band first");
  EXPECT_EQ(plain.handles.size(), 3u);

  // Result views draw no handles.
  const SectionElementGlyph view = section_element_glyph(e, true, false);
  EXPECT_EQ(view.lines.size(), 2u * (6 + 3));
  EXPECT_TRUE(view.handles.empty());

  // A band of width 0 collapses every glyph to points.
  const SectionElementGlyph flat = section_element_glyph(element(true, 0.0), true, true);
  for (std::size_t i = 0; i + 1 < flat.lines.size(); i += 2)
    if (i >= 2 * 2) EXPECT_EQ(flat.lines[i], flat.lines[i + 1]) << "segment " << i / 2;
}

TEST(SectionElementLabels, WhoCarriesArrowUAndLength) {
  // An element that does not affect the heat flow, or one whose result lacks
  // "length" in a result view, shows only its name.
  ci::ParameterMap full{{"length", 2.0}, {"u", 1.234}, {"r", 0.8104}};
  ci::ParameterMap noLength{{"u", 1.234}};
  struct Case {
    bool affects;
    int mode;
    const ci::ParameterMap* results;
    bool marked;
  };
  for (const Case& c : {Case{true, 2, nullptr, true}, Case{false, 2, nullptr, false}, Case{true, 4, &full, true},
                        Case{true, 4, &noLength, false}, Case{true, 4, nullptr, false}, Case{false, 4, &full, false}})
    EXPECT_EQ(section_element_marked(element(c.affects), c.mode, c.results), c.marked)
        << c.affects << " mode " << c.mode;

  SectionElement e = element();
  e.parameter_map["name"] = std::wstring(L"Sill");
  const WorldToScreenFn screen = [](const P& w) { return P(100 * w.x, 300 - 100 * w.y); };
  const LengthTextFn length = [](double m) { return std::to_wstring(int(std::lround(m * 1000))) + L" mm"; };
  // R and U to the report's four decimals (U read "1.23").
  const auto labels = section_element_labels(e, true, &full, screen, length, nullptr);
  ASSERT_EQ(labels.size(), 4u);
  EXPECT_EQ(labels[0], (ScreenLabel{P(115, 310), L"Sill"}));
  EXPECT_EQ(labels[1], (ScreenLabel{P(115, 330), L"R: 0.8104 m\u00B2K/W"}));
  EXPECT_EQ(labels[2], (ScreenLabel{P(115, 350), L"U: 1.2340 W/m\u00B2K"}));
  EXPECT_EQ(labels[3], (ScreenLabel{P(65, 280), L"Length: 2000 mm"})) << "beside the middle of the first half";

  // A cut that reaches no condition: "-" and the reason under it.
  const ci::ParameterMap missing{{"length", 2.0}, {"u", DBL_MAX}, {"reason", std::wstring(L"Why")}};
  const auto dash = section_element_labels(e, true, &missing, screen, length, nullptr);
  ASSERT_EQ(dash.size(), 4u);
  EXPECT_EQ(dash[1], (ScreenLabel{P(115, 330), L"U: -"}));
  EXPECT_EQ(dash[2], (ScreenLabel{P(115, 350), L"Why"}));

  // A picture drawn at twice the scale draws its texts twice as high: the
  // offsets double with them, or the name, U and length ran into each other
  // in the reports' pictures.
  const auto doubled = section_element_labels(e, true, &full, screen, length, nullptr, 2.0);
  ASSERT_EQ(doubled.size(), 4u);
  EXPECT_EQ(doubled[0].at, P(130, 320));
  EXPECT_EQ(doubled[1].at, P(130, 360));
  EXPECT_EQ(doubled[2].at, P(130, 400));
  EXPECT_EQ(doubled[3].at, P(80, 260));

  const auto unmarked = section_element_labels(e, false, &full, screen, length, nullptr);
  ASSERT_EQ(unmarked.size(), 1u);
  EXPECT_EQ(unmarked[0].text, L"Sill");
  e.parameter_map["name"] = std::wstring();
  EXPECT_TRUE(section_element_labels(e, false, nullptr, screen, length, nullptr).empty()) << "an empty name";
}

// An element's name, U and the reason of a missing U go as one block of
// lines, so that placing them clear of other elements' labels keeps them
// together; the length, beside the line, stays a label of its own.
TEST(SectionElementLabels, TheLinesOfAnElementStayTogether) {
  const std::vector<ScreenLabel> labels{{P(115, 310), L"Sill"}, {P(115, 330), L"U: -"}, {P(115, 350), L"Why"},
                                        {P(65, 280), L"Length: 2000 mm"}};
  EXPECT_EQ(stacked_labels(labels),
            (std::vector<ScreenLabel>{{P(115, 310), L"Sill\nU: -\nWhy"}, {P(65, 280), L"Length: 2000 mm"}}));
  const std::vector<ScreenLabel> apart{{P(115, 310), L"A"}, {P(115, 290), L"B"}, {P(120, 330), L"C"}};
  EXPECT_EQ(stacked_labels(apart), apart) << "above, or in another column: apart";
  EXPECT_TRUE(stacked_labels({}).empty());
}

TEST(SectionElementLabels, ResultsGoWithElementsInKeyOrder) {
  // Entry i of the group's results belongs to element i; an entry that is
  // not a map gives that element no results, and missing entries none.
  ci::ParameterMap a{{"length", 1.0}}, c{{"u", 2.0}};
  const ci::ParameterMap group{{"e1", a}, {"e2", 3.0}, {"e3", c}};
  const auto r = section_element_results(group, 4);
  ASSERT_EQ(r.size(), 4u);
  ASSERT_NE(r[0], nullptr);
  EXPECT_EQ(r[0]->count("length"), 1u);
  EXPECT_EQ(r[1], nullptr);
  ASSERT_NE(r[2], nullptr);
  EXPECT_EQ(r[2]->count("u"), 1u);
  EXPECT_EQ(r[3], nullptr);
  EXPECT_EQ(section_element_results(group, 1).size(), 1u);
}

TEST(BoxDimensionLabels, KindPrefixesOnTheirOwnLine) {
  const LengthTextFn length = [](double m) { return std::to_wstring(int(std::lround(m * 1000))) + L".00 mm"; };
  struct Case {
    int kind;
    const wchar_t* width;
    const wchar_t* length;
  };
  for (const Case& c : {Case{0, L"Frame\nDepth: 120.00 mm", L"Frame\nbf: 800.00 mm"},
                        Case{1, L"Insulation Panel\ndp: 120.00 mm", L"Insulation Panel\nbp: 800.00 mm"},
                        Case{2, L"Width: 120.00 mm", L"Length: 800.00 mm"}}) {
    const BoxDimensionTexts t = box_dimension_label_texts(c.kind, 0.12, 0.8, length);
    EXPECT_EQ(t.width, c.width) << c.kind;
    EXPECT_EQ(t.length, c.length) << c.kind;
  }
}

// Isotherm records by hand: a polyline of group g (one isotherm value)
// with the two end labels of the builder, or none.
void add_polyline(Iso& r, std::size_t g, std::vector<P3> pts, double value, bool labels = true) {
  if (r.points.size() <= g) {
    r.points.resize(g + 1);
    r.labels.resize(g + 1);
  }
  r.labels[g].push_back({});
  if (labels) r.labels[g].back() = {{value, pts.front().x, pts.front().y, 0}, {value, pts.back().x, pts.back().y, 0}};
  r.points[g].push_back(std::move(pts));
}

// World (x, y) to window pixels: 100 px per unit, y up in the world.
IsothermLabelView view(bool is3d) {
  IsothermLabelView v;
  v.project = [](const P3& w) { return P3(100 * w.x, 300 - 100 * w.y, 0); };
  v.measure = [](const std::wstring& t) { return 6.0 * double(t.size()); };
  v.is3d = is3d;
  v.width = 400;
  v.height = 300;
  v.lineHeight = 12;
  return v;
}

// The point of the polyline (in window pixels) nearest to p, and its distance.
double distance_to_line(const std::vector<P3>& world, const IsothermLabelView& v, const P& p) {
  std::vector<ci::geometry::room_point_t> line;
  for (const P3& w : world) line.emplace_back(v.project(w).x, v.project(w).y);
  double best = DBL_MAX;
  for (std::size_t i = 0; i + 1 < line.size(); ++i)
    best = std::min(best, ci::geometry::distance_to_rings(p, {{line[i], line[i + 1]}}));
  return best;
}

bool overlap(const ci::geometry::RoomBox& a, const ci::geometry::RoomBox& b) { return a.Overlaps(b); }

// Whether any segment of any isotherm of the record meets the box.
bool meets_isotherms(const Iso& r, const IsothermLabelView& v, const ci::geometry::RoomBox& box) {
  for (const auto& group : r.points)
    for (const auto& piece : group)
      for (std::size_t i = 0; i + 1 < piece.size(); ++i) {
        const P3 a = v.project(piece[i]), b = v.project(piece[i + 1]);
        if (ci::geometry::segment_meets_box(P(a.x, a.y), P(b.x, b.y), box)) return true;
      }
  return false;
}

// Labels at the ends of every piece touched each other ("2.2 °C4.0 °C") and
// sat on the outlines; most isotherms of a corner got none. Each isotherm
// value is labelled once: with boxes, centred on its longest piece (the
// box hides the line); without, beside it, no line through its digits;
// lines without labels get none.
TEST(IsothermLabels, OncePerIsothermAtItsLine) {
  for (bool boxed : {true, false}) {
    SCOPED_TRACE(boxed ? "boxed" : "plain");
    Iso r;
    r.label_settings.background = boxed;
    for (int g = 0; g < 3; ++g) {
      const double x = 0.5 + g;  // 100 px apart
      add_polyline(r, g, {P3(x, 0.2, 0), P3(x, 1.4, 0), P3(x, 2.6, 0)}, 2.0 + g);
    }
    add_polyline(r, 0, {P3(0.6, 0.5, 0), P3(0.6, 0.7, 0)}, 2.0);  // a short second piece of the first value
    add_polyline(r, 3, {P3(3.2, 0.5, 0), P3(3.2, 2.5, 0)}, 9.0, false);
    PlacedLabelMap placed;
    const IsothermLabelView v = view(false);
    const auto labels = place_isotherm_labels(r, v, placed);
    ASSERT_EQ(labels.size(), 3u);
    for (std::size_t i = 0; i < labels.size(); ++i) {
      const IsothermLabel& l = labels[i];
      EXPECT_EQ(l.group, i);
      EXPECT_FALSE(l.leader);
      EXPECT_EQ(l.label.text, isotherm_label_text(2.0 + i, nullptr));
      const P centre((l.box.x0 + l.box.x1) / 2, (l.box.y0 + l.box.y1) / 2);
      const double off = distance_to_line(r.points[i][0], v, centre);
      if (boxed) {
        EXPECT_LT(off, 1e-9) << "centred on its longest piece, " << i;
      } else {
        EXPECT_FALSE(meets_isotherms(r, v, l.box)) << i;
        EXPECT_NEAR(off, (l.box.x1 - l.box.x0) / 2 + 2, 1e-9) << "beside its line, " << i;
      }
      EXPECT_NEAR(centre.y, 300 - 140, 1e-9) << "at the middle of its line";
      for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(overlap(l.box, labels[j].box)) << i << " and " << j;
    }
  }
}

// A bundle of lines closer than a label is wide: the labels go beside the
// bundle, clear of every line, each with a leader to a point of its own
// line; no two leaders cross and no two boxes meet.
TEST(IsothermLabels, CrowdedLinesGetLeaders) {
  Iso r;
  for (int g = 0; g < 5; ++g) {
    const double x = 1.8 + 0.1 * g;  // 10 px apart
    add_polyline(r, g, {P3(x, 0.2, 0), P3(x, 2.8, 0)}, 2.0 + g);
  }
  PlacedLabelMap placed;
  const IsothermLabelView v = view(false);
  const auto labels = place_isotherm_labels(r, v, placed);
  ASSERT_EQ(labels.size(), 5u);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const IsothermLabel& l = labels[i];
    EXPECT_FALSE(meets_isotherms(r, v, l.box)) << i;
    if (i > 0 && i < 4) EXPECT_TRUE(l.leader) << "an inner line of the bundle, " << i;
    if (l.leader) {
      EXPECT_LT(distance_to_line(r.points[i][0], v, l.leaderTo), 1e-9) << i;
      EXPECT_NEAR(l.leaderFrom.x, std::clamp(l.leaderTo.x, l.box.x0, l.box.x1), 1e-9);
    }
    for (std::size_t j = 0; j < i; ++j) {
      EXPECT_FALSE(overlap(l.box, labels[j].box)) << i << " and " << j;
      if (l.leader && labels[j].leader)
        EXPECT_FALSE(ci::geometry::segments_meet(l.leaderFrom, l.leaderTo, labels[j].leaderFrom, labels[j].leaderTo))
            << i << " and " << j;
    }
  }
}

// A label keeps off the areas' outlines: the middle of the line, where an
// outline crosses it, is passed over; in a window that cuts the line the
// label stays inside. A line with no free place at all gets no label.
TEST(IsothermLabels, KeepOffOutlinesAndInsideTheWindow) {
  Iso r;
  r.label_settings.background = true;
  add_polyline(r, 0, {P3(0.5, 1, 0), P3(3.5, 1, 0)}, 5.0);   // across the window at y = 200 px
  add_polyline(r, 1, {P3(3.6, 2, 0), P3(6, 2, 0)}, 7.0);     // mostly right of the window (400 px)
  IsothermLabelView v = view(false);
  v.keepOff = {P(200, 150), P(200, 250)};  // an outline across the first line's middle
  PlacedLabelMap placed;
  const auto labels = place_isotherm_labels(r, v, placed);
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_FALSE(ci::geometry::segment_meets_box(v.keepOff[0], v.keepOff[1], labels[0].box));
  EXPECT_LE(labels[1].box.x1, 400);
  EXPECT_GE((labels[1].box.x0 + labels[1].box.x1) / 2, 360) << "on the line's part in the window";

  // Taken everywhere: nothing.
  PlacedLabelMap full;
  ASSERT_TRUE(try_place_label(0, 0, 400, full, 400, 300, 1.0, 300));
  EXPECT_TRUE(place_isotherm_labels(r, v, full).empty());
}

// Area outlines in window pixels for the numbers: 100 px per unit, y up in
// the world.
struct Area {
  int type = ci::heat_conduction_2d::kMaterialStandard;
};
struct Batch {
  Area* cycle;
  P3 anchor;
  std::vector<P> outline;
  std::vector<std::vector<P>> holes;
};
std::vector<P> rect(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}; }

// Numbers sat on walls (at a triangle's centroid) and ran together ("5"
// and "1" read as "51"): every number lies inside its own area, whole, clear
// of the others, also for a frame round a hole whose middle lies in the
// hole and for a bar inside that hole; an area too thin for its number gets
// it outside, clear, with a leader line ending inside the area; hidden
// cavities keep their numbers unused.
TEST(AreaNumbers, InsideTheirAreasApartOrWithALeader) {
  Area solid, cavity{ci::heat_conduction_2d::kMaterialCavity};
  const std::vector<Batch> batches{
      {&solid, P3(0, 0, 0), rect(0, 0, 2, 2), {rect(0.2, 0.2, 1.8, 1.8)}},  // a frame 20 px wide round a hole
      {&cavity, P3(0, 0, 0), rect(0.2, 0.2, 1.8, 0.6), {}},                  // the hole's lower part
      {&solid, P3(0, 0, 0), rect(0.2, 0.6, 1.8, 0.8), {}},                   // a bar 20 px high in the hole
      {&solid, P3(0, 0, 0), rect(2.5, 0.5, 2.54, 2.5), {}},                  // a wall 4 px thin
  };
  auto project = [](const P3& w) { return P3(100 * w.x, 300 - 100 * w.y, 0); };
  auto measure = [](const std::wstring& t) { return 7.0 * double(t.size()); };
  for (bool show : {true, false}) {
    SCOPED_TRACE(show ? "cavities shown" : "cavities hidden");
    PlacedLabelMap placed;
    std::vector<AreaNumberInput> areas;
    const auto labels = place_area_numbers(batches, show, project, measure, placed, 400, 300, 1.0, 12.0, &areas);
    std::vector<std::wstring> texts;
    for (const auto& l : labels) texts.push_back(l.label.text);
    const std::vector<std::wstring> want =
        show ? std::vector<std::wstring>{L"1", L"2", L"3", L"4"} : std::vector<std::wstring>{L"1", L"3", L"4"};
    EXPECT_EQ(texts, want);
    for (std::size_t i = 0; i < labels.size(); ++i) {
      const AreaNumberLabel& l = labels[i];
      const auto& rings = areas[l.area].rings;
      EXPECT_EQ(areas[l.area].text, l.label.text);
      if (l.label.text == L"4") {
        EXPECT_FALSE(l.inside) << "4 px hold no number";
        EXPECT_TRUE(ci::geometry::inside_rings(l.leaderTo, rings));
        EXPECT_NEAR(l.leaderFrom.x, std::clamp(l.leaderTo.x, l.box.x0, l.box.x1), 1e-9);
      } else {
        EXPECT_TRUE(l.inside) << ci::wide_to_utf8(l.label.text);
        EXPECT_TRUE(ci::geometry::box_inside_rings(l.box, rings)) << ci::wide_to_utf8(l.label.text);
      }
      EXPECT_DOUBLE_EQ(l.label.at.x, l.box.x0 + 2);
      for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(overlap(l.box, labels[j].box)) << i << " and " << j;
    }
  }
}

TEST(ResultsPass, AlphaCutByOptionAndSlider) {
  // Less at 1 and More at 0 keep everything and switch nothing on; Equal
  // always compares, at the slider's 8-bit level.
  struct Case {
    int option;
    float slider;
    bool enabled;
    AlphaCompare compare;
    float reference;
  };
  const float level128 = 128 * (1.0f / 255.0f);
  for (const Case& c :
       {Case{0, 0.5f, true, AlphaCompare::Less, 0.5f}, Case{0, 1.0f, false, AlphaCompare::Less, 1.0f},
        Case{1, 0.5f, true, AlphaCompare::Equal, level128}, Case{1, 0.0f, true, AlphaCompare::Equal, 0.0f},
        Case{1, 1.0f, true, AlphaCompare::Equal, 1.0f}, Case{2, 0.0f, false, AlphaCompare::Greater, 0.0f},
        Case{2, 0.25f, true, AlphaCompare::Greater, 0.25f}}) {
    const AlphaCut cut = alpha_cut(c.option, c.slider);
    EXPECT_EQ(cut.enabled, c.enabled) << c.option << " at " << c.slider;
    if (!c.enabled) continue;
    EXPECT_EQ(cut.compare, c.compare) << c.option << " at " << c.slider;
    EXPECT_EQ(cut.reference, c.reference) << c.option << " at " << c.slider;
  }
  EXPECT_FALSE(alpha_cut(3, 0.5f).enabled) << "an unknown option cuts nothing";
  EXPECT_EQ(eight_bit_level(0.5f + 0.4f / 255), level128) << "within half a level";
  EXPECT_EQ(eight_bit_level(2.0f), 1.0f);
  EXPECT_EQ(eight_bit_level(-1.0f), 0.0f);
}

TEST(ResultsPass, WireFrameFadesWithTheTransition) {
  struct Case {
    double t;
    bool start3d, target3d;
    double alpha;
    bool blends;
  };
  for (const Case& c : {Case{0.25, false, true, 0.25, true}, Case{0.25, true, false, 0.75, true},
                        Case{1.0, false, true, 1.0, false}, Case{0.5, true, true, 0.5, false}}) {
    EXPECT_DOUBLE_EQ(wire_frame_alpha(c.t, c.target3d), c.alpha) << c.t;
    EXPECT_EQ(wire_frame_blends(c.t, c.start3d, c.target3d), c.blends) << c.t;
  }
}

TEST(ResultsPass, OptionsOfEachView) {
  // Each field view reads its own map; mode 5 the "general" map inside
  // "isotherms", with the triangulation off by default.
  ci::ParameterMap general{{"show_triangulation_in_3d", true}, {"transparency", true}};
  ci::ParameterMap settings{{"temperature", ci::ParameterMap{{"show_cavities", false}}},
                            {"flow", ci::ParameterMap{{"show_triangulation_in_3d", false}}},
                            {"isotherms", ci::ParameterMap{{"general", general}}}};
  struct Case {
    const ci::ParameterMap* settings;
    int mode;
    bool triangulation, cavities, transparency;
  };
  for (const Case& c : {Case{nullptr, 4, true, true, false}, Case{nullptr, 5, false, true, false},
                        Case{&settings, 4, true, false, false}, Case{&settings, 5, true, true, true},
                        Case{&settings, 6, false, true, false}}) {
    const ResultViewOptions o = read_result_view_options(c.settings, c.mode);
    EXPECT_EQ(o.showTriangulation3d, c.triangulation) << c.mode;
    EXPECT_EQ(o.showCavities, c.cavities) << c.mode;
    EXPECT_EQ(o.transparency, c.transparency) << c.mode;
  }

  ci::ParameterMap areas{{"labels_color", ci::math::vec4<double>(1, 0, 0, 1)},
                         {"labels_bk_color", ci::math::vec4<float>(0, 0, 1, 1)},
                         {"show_cavities", false}};
  const AreaLabelOptions a = read_area_label_options(&(settings["areas"] = areas, settings));
  EXPECT_EQ(a.colour, (ci::math::vec4<float>(0, 0, 0, 1))) << "a colour of doubles is ignored";
  EXPECT_EQ(a.backgroundColour, (ci::math::vec4<float>(0, 0, 1, 1)));
  EXPECT_FALSE(a.showCavities);
  EXPECT_TRUE(a.showLabels);
  EXPECT_FALSE(read_show_cavities(&settings, "areas"));
  EXPECT_TRUE(read_show_cavities(&settings, "condensation"));
  EXPECT_TRUE(read_show_cavities(nullptr, "areas"));
}

}  // namespace
}  // namespace Ombrelquasite
