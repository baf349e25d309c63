// Labels: descriptors, texts, visibility, layout, the five kinds and their
// archives.
#include "app/labels/label_kinds.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/serialization/extended_type_info.hpp>
#include <boost/serialization/shared_ptr.hpp>

#include <algorithm>
#include <cmath>

#include "app/labels/label_descriptors.h"
#include "app/labels/testing/label_fakes.h"
#include "engine/core/archive/portable_archives.h"
#include "engine/core/parameter_descriptor.h"
#include "engine/core/units.h"

namespace {

using namespace Ombrelquasite;
using Ombrelquasite::label_fakes::FakeResult;
using Ombrelquasite::label_fakes::FakeTags;
using Ombrelquasite::label_fakes::fixed_fonts;
using Ombrelquasite::label_fakes::flat_camera;
using ci::ParameterMap;

template <class T>
boost::shared_ptr<T> make_kind(const std::string& kind, const std::wstring& name = L"a") {
  auto label = boost::dynamic_pointer_cast<T>(make_label_of_kind(kind, name));
  reset_label_map_to_kind(*label, kind);
  return label;
}

ParameterMap& map_of(LabelValidator& label) { return *label.GetLabelMap(); }

std::vector<std::string> binds_of(const ParameterMap& group) {
  std::vector<std::string> binds;
  for (const auto& d : boost::any_cast<const std::vector<ParameterMap>&>(group.at("parameter_map")))
    binds.push_back(ci::parameter_value<std::string>("bind", d));
  return binds;
}

LabelValidator::DrawParameters draw_parameters(int width = 1000, int height = 800, double scale = 1) {
  LabelValidator::DrawParameters p;
  p.fonts = fixed_fonts();
  p.camera = flat_camera(100, width, height);
  p.width = width;
  p.height = height;
  p.scale = scale;
  return p;
}

// The descriptor list: five groups in their order, each entry list as the
// kinds need it, and the defaults a new label starts from.
TEST(LabelDescriptors, GroupsEntriesAndDefaults) {
  const std::vector<ParameterMap> list = make_label_descriptors();
  ASSERT_EQ(list.size(), 5u);
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(ci::parameter_value<std::string>("__descriptor_name__", list[i]), label_kind_names()[i]);
    EXPECT_EQ(ci::parameter_value<std::string>("bind", list[i]), "label");
    EXPECT_EQ(ci::parameter_value<std::string>("type", list[i]), "parameter_map");
  }
  const std::vector<std::string> world{"text",         "text_not_condition", "name",           "font",
                                       "foreground_color", "background_active", "background_color", "border_active",
                                       "border_color", "layer",              "position",       "show_view_interpolation"};
  EXPECT_EQ(binds_of(list[0]), world);
  EXPECT_EQ(binds_of(list[1]), world);
  std::vector<std::string> directed = world;
  directed.insert(directed.end() - 1, "point_position_0");
  EXPECT_EQ(binds_of(list[2]), directed);
  EXPECT_EQ(binds_of(list[3]),
            (std::vector<std::string>{"name", "font", "foreground_color", "background_active", "background_color",
                                      "border_active", "border_color", "layer", "point_position_0",
                                      "point_position_1", "orthogonal_distance", "decimal_figures", "unit",
                                      "dimension", "show_view_interpolation"}));
  EXPECT_EQ(binds_of(list[4]),
            (std::vector<std::string>{"text", "name", "font", "foreground_color", "background_active",
                                      "background_color", "border_active", "border_color", "layer", "position",
                                      "point_position_0", "auto_height", "sample_type", "decimal_figures",
                                      "show_view_interpolation"}));

  // A label never set to a kind holds the first group's entries.
  WorldLabelValidator plain(L"x");
  const ParameterMap& m = map_of(plain);
  EXPECT_EQ(ci::parameter_value<std::string>("__descriptor_name__", m), "__screen__");
  EXPECT_EQ(ci::parameter_value<std::wstring>("text", m), L"Empty label");
  EXPECT_EQ(ci::parameter_value<std::wstring>("text_not_condition", m), L"-");
  EXPECT_EQ(ci::parameter_value<int>("layer", m), 0);
  EXPECT_EQ(ci::parameter_value<label_vec2>("position", m), label_vec2(0.5f, 0.5f));

  const auto dimension = make_kind<WorldDimensionLabelValidator>(kDimensionLabelKind);
  const ParameterMap& d = map_of(*dimension);
  EXPECT_EQ(ci::parameter_value<float>("orthogonal_distance", d), 0.05f);
  EXPECT_EQ(ci::parameter_value<int>("decimal_figures", d), 2);
  EXPECT_EQ(ci::parameter_value<std::string>("unit", d), "m");
  EXPECT_TRUE(ci::parameter_value<bool>("background_active", d));
  EXPECT_EQ(d.count("text"), 0u);
  const auto sample = make_kind<WorldSampleLabelValidator>(kSampleLabelKind);
  EXPECT_EQ(ci::parameter_value<std::string>("sample_type", map_of(*sample)), "temperature");
  EXPECT_TRUE(ci::parameter_value<bool>("auto_height", map_of(*sample)));

  // Panel keys: layer 0..32, two decimals for the offset, three and metres
  // for positions, the dimension text never shown.
  const auto entries = boost::any_cast<const std::vector<ParameterMap>&>(list[3].at("parameter_map"));
  const ParameterMap& layer = entries[7];
  EXPECT_EQ(ci::parameter_value<int>("min", layer), 0);
  EXPECT_EQ(ci::parameter_value<int>("max", layer), 32);
  EXPECT_EQ(ci::parameter_value<std::wstring>("format", entries[10]), L"%.2f");
  EXPECT_EQ(ci::parameter_value<std::wstring>("format", entries[8]), L"%.3f");
  EXPECT_EQ(ci::parameter_value<std::wstring>("unit", entries[8]), L"m");
  EXPECT_FALSE(ci::parameter_value<bool>("visible", entries[13]));
}

// A label map kept from an older program keeps its values and gains the
// entries it lacks; the descriptor list becomes the current one.
TEST(LabelDescriptors, RebuildKeepsValuesAndAddsMissingEntries) {
  const auto label = make_kind<WorldDirectedLabelValidator>(kDirectedLabelKind);
  ParameterMap& m = map_of(*label);
  m["text"] = std::wstring(L"kept");
  m.erase("show_view_interpolation");
  m.erase("point_position_0");
  label->GetDescriptors().resize(2);
  label->BuildDescriptors();
  EXPECT_EQ(label->GetDescriptors().size(), 5u);
  EXPECT_EQ(ci::parameter_value<std::wstring>("text", map_of(*label)), L"kept");
  EXPECT_TRUE(ci::parameter_value<bool>("show_view_interpolation", map_of(*label)));
  EXPECT_EQ(ci::parameter_value<label_vec3>("point_position_0", map_of(*label)), label_vec3(0, 0, 0));
  EXPECT_EQ(ci::parameter_value<std::string>("__descriptor_name__", map_of(*label)), "__world_directed__");
}

// Display names: the name, else the text cut to 15 characters, else the
// validator's own name.
TEST(LabelText, DisplayName) {
  struct Case {
    const wchar_t* name;
    const wchar_t* text;  // null: no text entry
    std::wstring shown;
  } cases[] = {
      {L"Mine", L"whatever", L"Mine"},
      {L"", L"exactly fifteen", L"exactly fifteen"},
      {L"", L"sixteen letters!", L"sixteen letters..."},
      {L"", nullptr, L"validator"},
  };
  for (const Case& c : cases) {
    WorldLabelValidator label(L"validator");
    map_of(label)["name"] = std::wstring(c.name);
    if (c.text)
      map_of(label)["text"] = std::wstring(c.text);
    else
      map_of(label).erase("text");
    EXPECT_EQ(label.GetDisplayName(), c.shown) << c.shown;
  }
}

// Tag references: text tags replaced (a tag with no text by "-"), unknown
// ones kept as written, nothing replaced without a tag catalogue.
TEST(LabelText, TagReferences) {
  auto tags = boost::make_shared<FakeTags>();
  tags->textTags = {{L"Uf", L"1.42 W/m²K"}, {L"empty", L""}, {L"a", L"<b>"}};
  struct Case {
    const wchar_t* text;
    const wchar_t* shown;
  } cases[] = {
      {L"Uf = <Uf>", L"Uf = 1.42 W/m²K"},
      {L"<Uf>/<Uf>", L"1.42 W/m²K/1.42 W/m²K"},
      {L"<unknown> <Uf>", L"<unknown> 1.42 W/m²K"},
      {L"<empty>", L"-"},
      {L"<a>", L"<b>"},  // inserted text is not searched again
      {L"a < b", L"a < b"},
  };
  WorldLabelValidator label(L"x");
  label.SetReportTagFactory(tags);
  for (const Case& c : cases) {
    map_of(label)["text"] = std::wstring(c.text);
    EXPECT_EQ(label.GetText(map_of(label)), c.shown) << c.text;
  }
  WorldLabelValidator bare(L"y");
  map_of(bare)["text"] = std::wstring(L"Uf = <Uf>");
  EXPECT_EQ(bare.GetText(map_of(bare)), L"Uf = <Uf>");
  LabelDrawList out;
  bare.Draw(draw_parameters(), out);
  EXPECT_FALSE(out.commands.empty());
}

// Hidden by the condition (on the text or on a lone tag's text) or while a
// view animation runs with "show_view_interpolation" off; hit tests ignore
// both.
TEST(LabelText, VisibilityRules) {
  auto tags = boost::make_shared<FakeTags>();
  tags->textTags = {{L"dash", L""}};
  tags->drawableTexts = {{L"plot", L"-"}};
  tags->drawable = {{L"plot", {100, 50}}};
  struct Case {
    const wchar_t* text;
    bool showOnInterpolation;
    bool interpolating;
    bool drawn;
  } cases[] = {
      {L"hello", true, false, true},   {L"-", true, false, false},    {L"<dash>", true, false, false},
      {L"<plot>", true, false, false}, {L"hello", false, true, false}, {L"hello", false, false, true},
      {L"hello", true, true, true},
  };
  for (const Case& c : cases) {
    ScreenLabelValidator label(L"x");
    label.SetReportTagFactory(tags);
    map_of(label)["text"] = std::wstring(c.text);
    map_of(label)["show_view_interpolation"] = c.showOnInterpolation;
    auto p = draw_parameters();
    p.interpolating = c.interpolating;
    LabelDrawList out;
    label.Draw(p, out);
    EXPECT_EQ(!out.commands.empty(), c.drawn) << c.text << " " << c.interpolating;
    int anchor = 7;
    label_vec2 at;
    label.SetViewport(1000, 800);
    EXPECT_TRUE(label.HitTest(502, 398, 3, p.fonts, p.camera, anchor, at)) << c.text;
    EXPECT_EQ(anchor, -1);
  }
}

// The box: corner 2 px left of and below the anchor at any scale, size the
// content plus 4 * scale; a lone drawable tag is drawn as its picture in a
// box 4 * scale larger, without text.
TEST(LabelLayout, BoxAroundTextOrPicture) {
  auto tags = boost::make_shared<FakeTags>();
  tags->drawable = {{L"plot", {100, 50}}};
  for (double scale : {1.0, 2.0}) {
    ScreenLabelValidator label(L"x");
    label.SetReportTagFactory(tags);
    map_of(label)["text"] = std::wstring(L"abcd");  // 4 x 7 by 12 with the regular font
    auto p = draw_parameters(1000, 800, scale);
    label.SetViewport(1000, 800);
    const auto l = label.ComputeLayout(p.fonts, p.camera, scale);
    EXPECT_EQ(l.position, label_vec2(500, 400));
    EXPECT_EQ(l.corner, label_vec2(498, 398));
    EXPECT_EQ(l.content, label_vec2(static_cast<float>(28 * scale), static_cast<float>(12 * scale)));
    EXPECT_EQ(l.size, l.content + label_vec2(static_cast<float>(4 * scale), static_cast<float>(4 * scale)));

    map_of(label)["font"] = std::string("large");
    EXPECT_EQ(label.ComputeLayout(p.fonts, p.camera, 1).content, label_vec2(40, 20));

    map_of(label)["text"] = std::wstring(L"<plot>");
    const auto t = label.ComputeLayout(p.fonts, p.camera, scale);
    const float s = static_cast<float>(scale);
    EXPECT_TRUE(t.tag);
    EXPECT_EQ(t.content, label_vec2(100 * s, 50 * s));
    EXPECT_EQ(t.corner, label_vec2(500 - 2 * s, 400 - 2 * s));
    EXPECT_EQ(t.size, label_vec2(100 * s + 4 * s, 50 * s + 4 * s));
    LabelDrawList out;
    label.Draw(p, out);
    ASSERT_FALSE(out.commands.empty());
    EXPECT_EQ(out.commands.back().kind, LabelDrawCommand::kTagImage);
    EXPECT_EQ(out.commands.back().text, L"plot");
    for (const auto& c : out.commands) EXPECT_NE(c.kind, LabelDrawCommand::kText);
  }
}

// Screen labels: the anchor at the fraction of the viewport; a drag adds
// the pixel delta over the viewport of the last draw (1 x 1 before any).
TEST(ScreenLabel, PositionAndDrag) {
  ScreenLabelValidator label(L"x");
  EXPECT_TRUE(label.IsValid());
  label.Move(label_vec2(2, 3), label_vec3(9, 9, 9), 5);
  EXPECT_EQ(ci::parameter_value<label_vec2>("position", map_of(label)), label_vec2(2.5f, 3.5f));
  EXPECT_FALSE(label.IsValid());
  map_of(label)["position"] = label_vec2(0.5f, 0.5f);
  LabelDrawList out;
  label.Draw(draw_parameters(1000, 800), out);
  EXPECT_EQ(label.GetScreenPosition(map_of(label), ci::math::mat4()), label_vec2(500, 400));
  label.Move(label_vec2(100, -40), label_vec3(), -1);
  EXPECT_FLOAT_EQ(ci::parameter_value<label_vec2>("position", map_of(label)).x, 0.6f);
  EXPECT_FLOAT_EQ(ci::parameter_value<label_vec2>("position", map_of(label)).y, 0.45f);
}

// Directed labels: a leader point within the strict tolerance wins over the
// box; body and leader move apart; the leader leaves the box towards the
// point at its left, centre or right and bottom, middle or top.
TEST(DirectedLabel, LeaderHitsMovesAndLeaderStart) {
  const auto label = make_kind<WorldDirectedLabelValidator>(kDirectedLabelKind);
  auto p = draw_parameters(1000, 800);
  map_of(*label)["text"] = std::wstring(L"abcd");
  map_of(*label)["position"] = label_vec3(0, 0, 0);
  map_of(*label)["point_position_0"] = label_vec3(0.01f, 0.01f, 0);  // (501, 401) px: inside the box
  LabelDrawList out;
  label->Draw(p, out);
  int anchor = -5;
  label_vec2 at;
  ASSERT_TRUE(label->HitTest(502, 800 - 402, 2, p.fonts, p.camera, anchor, at));
  EXPECT_EQ(anchor, 0);
  EXPECT_EQ(at, label_vec2(501, 800 - 1 - 401));
  // Exactly at the tolerance the leader misses and the box answers.
  ASSERT_TRUE(label->HitTest(503, 800 - 401, 2, p.fonts, p.camera, anchor, at));
  EXPECT_EQ(anchor, -1);
  EXPECT_FALSE(label->HitTest(900, 100, 2, p.fonts, p.camera, anchor, at));
  EXPECT_EQ(anchor, -1);

  label_vec2 position, content, corner, size;
  ASSERT_TRUE(label->GetScreenRect(p.fonts, p.camera, position, content, corner, size, true, 0, 1));
  EXPECT_EQ(position, label_vec2(501, 800 - 401));
  EXPECT_EQ(size, label_vec2(0, 0));
  EXPECT_FALSE(label->GetScreenRect(p.fonts, p.camera, position, content, corner, size, true, 1, 1));

  label->Move(label_vec2(), label_vec3(1, 2, 0), -1);
  EXPECT_EQ(ci::parameter_value<label_vec3>("position", map_of(*label)), label_vec3(1, 2, 0));
  EXPECT_EQ(ci::parameter_value<label_vec3>("point_position_0", map_of(*label)), label_vec3(0.01f, 0.01f, 0));
  label->Move(label_vec2(), label_vec3(1, 0, 0), 0);
  EXPECT_EQ(ci::parameter_value<label_vec3>("position", map_of(*label)), label_vec3(1, 2, 0));
  EXPECT_EQ(ci::parameter_value<label_vec3>("point_position_0", map_of(*label)), label_vec3(1.01f, 0.01f, 0));
  label->SetPoint(2, label_vec3(7, 7, 7));
  EXPECT_EQ(map_of(*label).count("point_position_1"), 0u);
  label_vec3 got(-1, -1, -1);
  label->GetPoint(1, got);
  EXPECT_EQ(got, label_vec3(1.01f, 0.01f, 0));

  const label_vec2 c(10, 20), d(40, 10);
  struct Case {
    label_vec2 point, start;
  } cases[] = {
      {{100, 100}, {50, 30}}, {{20, 25}, {30, 25}}, {{0, 0}, {10, 20}},
      {{30, 100}, {30, 30}},  {{100, 5}, {50, 20}}, {{5, 25}, {10, 25}},
  };
  for (const Case& k : cases)
    EXPECT_EQ(WorldDirectedLabelValidator::LeaderStart(c, d, k.point), k.start) << k.point.x << "," << k.point.y;

  // The drawn leader goes from the box edge to the point, in the border colour.
  label->Draw(p, out = {});
  const auto leader = std::find_if(out.commands.begin(), out.commands.end(),
                                   [](const auto& c) { return c.kind == LabelDrawCommand::kLineStrip; });
  ASSERT_NE(leader, out.commands.end());
  EXPECT_EQ(leader->points.size(), 2u);
  EXPECT_EQ(out.commands.back().kind, LabelDrawCommand::kPoints);
  EXPECT_EQ(out.commands.back().pointSize, 4.0f);
}

// Dimension texts against hand-computed values, with and without a units
// manager, and a unit the table lacks.
TEST(DimensionLabel, TextOfTheMeasuredDistance) {
  auto si = boost::make_shared<ci::UnitsManager>();
  si->SetSystem(L"SI");
  struct Case {
    label_vec3 a, b;
    const char* unit;
    int decimals;
    bool units;
    std::wstring text;
  } cases[] = {
      {{0, 0, 0}, {1.25f, 0, 0}, "m", 2, true, L"1.25 m"},
      {{0, 0, 0}, {1.25f, 0, 0}, "m", 0, true, L"1 m"},
      {{0, 0, 0}, {0.3f, 0.4f, 0}, "mm", 1, true, L"500.0 mm"},
      {{0, 0, 0}, {0.3f, 0.4f, 0}, "dm", 2, false, L"5.00 dm"},
      {{0, 0, 0}, {1.25f, 0, 0}, "yd", 2, true, L"1.25 yd"},
      {{2, 2, 0}, {2, 2, 0}, "m", 3, true, L"0.000 m"},
  };
  for (const Case& c : cases) {
    const auto label = make_kind<WorldDimensionLabelValidator>(kDimensionLabelKind);
    if (c.units) label->SetUnitsManager(si);
    map_of(*label)["point_position_0"] = c.a;
    map_of(*label)["point_position_1"] = c.b;
    map_of(*label)["unit"] = std::string(c.unit);
    map_of(*label)["decimal_figures"] = c.decimals;
    label->Invalidate();
    ASSERT_TRUE(label->Validate());
    EXPECT_EQ(label->GetText(map_of(*label)), c.text);
    EXPECT_EQ(ci::parameter_value<std::wstring>("dimension", map_of(*label)), c.text);
  }
}

// Dimension drawing: extension and dimension lines offset by the orthogonal
// distance times the width, 6 px arrowheads at +-45 degrees, no NaN for
// equal points, the other side for a negative distance; hidden until the
// first validation gives a text.
TEST(DimensionLabel, DrawingGeometry) {
  const auto label = make_kind<WorldDimensionLabelValidator>(kDimensionLabelKind);
  map_of(*label)["point_position_0"] = label_vec3(0, 0, 0);
  map_of(*label)["point_position_1"] = label_vec3(1, 0, 0);  // 100 px to the right
  auto p = draw_parameters(1000, 800);
  LabelDrawList out;
  label->Draw(p, out);
  EXPECT_TRUE(out.commands.empty());  // no text yet
  label->Invalidate();
  ASSERT_TRUE(label->Validate());
  label->Draw(p, out);
  ASSERT_GE(out.commands.size(), 4u);
  const auto& lines = out.commands[0].points;  // P0, Q0, Q1, P1
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], label_vec2(500, 400));
  EXPECT_FLOAT_EQ(lines[1].y, 400 + 50);  // 0.05 * 1000 along the normal (0, 1)
  EXPECT_FLOAT_EQ(lines[2].x, 600);
  const float h = 6 / std::sqrt(2.0f);
  const auto& head = out.commands[1].points;
  EXPECT_NEAR(head[0].x - head[1].x, h, 1e-4);
  EXPECT_NEAR(head[0].y - head[1].y, h, 1e-4);
  EXPECT_NEAR(head[2].x - head[1].x, h, 1e-4);
  EXPECT_NEAR(head[2].y - head[1].y, -h, 1e-4);
  const auto& tail = out.commands[2].points;
  EXPECT_NEAR(tail[0].x - tail[1].x, -h, 1e-4);
  EXPECT_NEAR(tail[0].y - tail[1].y, h, 1e-4);
  const label_vec2 anchor = label->GetScreenPosition(map_of(*label), p.camera);
  EXPECT_FLOAT_EQ(anchor.x, 550);
  EXPECT_FLOAT_EQ(anchor.y, 450);

  map_of(*label)["orthogonal_distance"] = -0.05f;
  EXPECT_FLOAT_EQ(label->GetScreenPosition(map_of(*label), p.camera).y, 350);

  map_of(*label)["point_position_1"] = label_vec3(0, 0, 0);
  label->Invalidate();
  ASSERT_TRUE(label->Validate());
  label->Draw(p, out = {});
  for (const auto& c : out.commands)
    for (const auto& q : c.points) EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
}

// Dimension moves: the body carries both points (and makes a position);
// an anchor moves its own point only.
TEST(DimensionLabel, Moves) {
  const auto label = make_kind<WorldDimensionLabelValidator>(kDimensionLabelKind);
  EXPECT_EQ(map_of(*label).count("position"), 0u);
  label->Move(label_vec2(), label_vec3(1, 1, 0), -1);
  EXPECT_EQ(ci::parameter_value<label_vec3>("position", map_of(*label)), label_vec3(1, 1, 0));
  EXPECT_EQ(ci::parameter_value<label_vec3>("point_position_1", map_of(*label)), label_vec3(1, 1, 0));
  label->Move(label_vec2(), label_vec3(2, 0, 0), 1);
  EXPECT_EQ(ci::parameter_value<label_vec3>("point_position_0", map_of(*label)), label_vec3(1, 1, 0));
  EXPECT_EQ(ci::parameter_value<label_vec3>("point_position_1", map_of(*label)), label_vec3(3, 1, 0));
  label->Move(label_vec2(), label_vec3(2, 0, 0), 2);  // no such anchor
  EXPECT_EQ(ci::parameter_value<label_vec3>("point_position_1", map_of(*label)), label_vec3(3, 1, 0));
  EXPECT_EQ(label->GetAnchorCount(), 3);
}

// Sample labels against the fake field t = 10 + x: text and sample joined
// without a separator, "-" outside every area, no change without a result,
// auto height onto the surface.
TEST(SampleLabel, SamplesTheResult) {
  auto result = boost::make_shared<FakeResult>();
  struct Case {
    const char* type;
    const wchar_t* text;
    int decimals;
    label_vec3 probe;
    std::wstring shown;
  } cases[] = {
      {"temperature", L"", 2, {0.5f, 0.5f, 0}, L"10.50 °C"},
      {"temperature", L"T = ", 0, {0.5f, 0.5f, 0}, L"T = 10 °C"},
      {"flow", L"q:", 1, {0.25f, 0.5f, 0}, L"q:0.5 W/m²"},
      {"material", L"", 2, {0.5f, 0.5f, 0}, L"Concrete"},
      {"material", L"In ", 2, {5, 5, 0}, L"In -"},
      {"other", L"x", 2, {0.5f, 0.5f, 0}, L"x"},
  };
  for (const Case& c : cases) {
    const auto label = make_kind<WorldSampleLabelValidator>(kSampleLabelKind);
    label->SetResultManager(result);
    map_of(*label)["sample_type"] = std::string(c.type);
    map_of(*label)["text"] = std::wstring(c.text);
    map_of(*label)["decimal_figures"] = c.decimals;
    map_of(*label)["point_position_0"] = c.probe;
    map_of(*label)["auto_height"] = false;
    label->Invalidate();
    ASSERT_TRUE(label->Validate()) << c.type;
    EXPECT_EQ(label->GetText(map_of(*label)), c.shown) << c.type;
  }

  // Auto height: box and probe lifted to 0.5 * (10.5 - 10) * 1; "material"
  // drops the probe to 0 and leaves the box.
  const auto label = make_kind<WorldSampleLabelValidator>(kSampleLabelKind);
  label->SetResultManager(result);
  map_of(*label)["point_position_0"] = label_vec3(0.5f, 0.5f, 3);
  map_of(*label)["position"] = label_vec3(1, 1, 3);
  label->Invalidate();
  ASSERT_TRUE(label->Validate());
  EXPECT_EQ(ci::parameter_value<label_vec3>("point_position_0", map_of(*label)), label_vec3(0.5f, 0.5f, 0.25f));
  EXPECT_EQ(ci::parameter_value<label_vec3>("position", map_of(*label)), label_vec3(1, 1, 0.25f));
  map_of(*label)["sample_type"] = std::string("material");
  label->Invalidate();
  ASSERT_TRUE(label->Validate());
  EXPECT_EQ(ci::parameter_value<label_vec3>("point_position_0", map_of(*label)), label_vec3(0.5f, 0.5f, 0));
  EXPECT_EQ(ci::parameter_value<label_vec3>("position", map_of(*label)), label_vec3(1, 1, 0.25f));

  // Without a result (gone, or never given) the stored sample stays.
  const int before = result->samples;
  const auto clone = boost::dynamic_pointer_cast<WorldSampleLabelValidator>(label->Clone());
  clone->Invalidate();
  EXPECT_FALSE(clone->Validate());
  EXPECT_EQ(clone->GetSampleText(), L"Concrete");
  result.reset();
  label->Invalidate();
  EXPECT_FALSE(label->Validate());
  EXPECT_EQ(label->GetSampleText(), L"Concrete");
  EXPECT_GE(before, 0);
}

// ---- archives -------------------------------------------------------------------------

template <class O, class I>
LabelPtr reload(const LabelPtr& saved) {
  ci::AlgorithmValidatorPtr base = saved, loaded;
  ci::archive::load_from_string<I>(ci::archive::save_to_string<O>(base), loaded);
  return boost::dynamic_pointer_cast<LabelValidator>(loaded);
}

// Every kind round-trips through text and binary archives as its own class
// with its label map; sample texts survive as UTF-8; export keys and their
// shared-pointer twins are registered.
TEST(LabelArchive, RoundTripOfEveryKind) {
  for (const std::string& kind : label_kind_names()) {
    LabelPtr label = make_label_of_kind(kind, L"stored");
    reset_label_map_to_kind(*label, kind);
    map_of(*label)["layer"] = 7;
    if (auto sample = boost::dynamic_pointer_cast<WorldSampleLabelValidator>(label))
      sample->SetSampleText(L"21.50 °C");
    for (const LabelPtr& loaded : {reload<ci::archive::text_oarchive, ci::archive::text_iarchive>(label),
                                   reload<ci::archive::binary_oarchive, ci::archive::binary_iarchive>(label)}) {
      ASSERT_TRUE(loaded) << kind;
      EXPECT_EQ(typeid(*loaded), typeid(*label)) << kind;
      EXPECT_EQ(loaded->GetLayer(), 7);
      EXPECT_EQ(ci::parameter_value<std::string>("__descriptor_name__", map_of(*loaded)), kind);
      EXPECT_EQ(loaded->GetDescriptors().size(), 5u);
      EXPECT_EQ(loaded->GetLeaderPointCount(), label->GetLeaderPointCount());
      if (auto sample = boost::dynamic_pointer_cast<WorldSampleLabelValidator>(loaded)) {
        EXPECT_EQ(sample->GetSampleText(), L"21.50 °C");
      }
    }
  }
  for (const char* key :
       {"ombrel_quasite_label_validator", "ombrel_quasite_screen_label_validator",
        "ombrel_quasite_world_label_validator", "ombrel_quasite_world_directed_label_validator",
        "ombrel_quasite_world_dimension_label_validator", "ombrel_quasite_world_sample_label_validator"}) {
    EXPECT_NE(boost::serialization::extended_type_info::find(key), nullptr) << key;
    EXPECT_NE(boost::serialization::extended_type_info::find(("__shared_ptr_" + std::string(key)).c_str()), nullptr)
        << key;
  }
}

// Rewrites the class version stored after `key` and loads the text; the
// error text of a refused load.
std::string load_with_version(std::string data, const std::string& key, int stored, int version,
                              LabelPtr& loaded) {
  const std::string info = key + " 1 " + std::to_string(stored);
  const auto at = data.find(info);
  if (at == std::string::npos) return "no class information for " + key;
  data.replace(at, info.size(), key + " 1 " + std::to_string(version));
  try {
    ci::AlgorithmValidatorPtr base;
    ci::archive::load_from_string<ci::archive::text_iarchive>(data, base);
    loaded = boost::dynamic_pointer_cast<LabelValidator>(base);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return {};
}

// Versions above the known ones are refused as "Obsolete software"; a
// sample label of version 1 (wide "sample") loads and is written back at 2.
TEST(LabelArchive, VersionsAndTheOlderSampleForm) {
  const auto sample = make_kind<WorldSampleLabelValidator>(kSampleLabelKind);
  sample->SetSampleText(L"Ab");
  const std::string text = ci::archive::save_to_string<ci::archive::text_oarchive>(ci::AlgorithmValidatorPtr(sample));
  LabelPtr loaded;
  EXPECT_EQ(load_with_version(text, "ombrel_quasite_world_sample_label_validator", 2, 3, loaded), "Obsolete software");
  const std::pair<const char*, const char*> keys[] = {
      {kScreenLabelKind, "ombrel_quasite_screen_label_validator"},
      {kWorldLabelKind, "ombrel_quasite_world_label_validator"},
      {kDirectedLabelKind, "ombrel_quasite_world_directed_label_validator"},
      {kDimensionLabelKind, "ombrel_quasite_world_dimension_label_validator"}};
  for (const auto& [kind, key] : keys) {
    const ci::AlgorithmValidatorPtr label = make_label_of_kind(kind, L"x");
    EXPECT_EQ(load_with_version(ci::archive::save_to_string<ci::archive::text_oarchive>(label), key, 1, 2, loaded),
              "Obsolete software")
        << key;
  }

  // Version 1 kept the sample as a wide string: UTF-16LE code units after
  // their count in our archives.
  std::string older = text;
  const std::string narrow = "2 Ab";
  const auto at = older.rfind(narrow);
  ASSERT_NE(at, std::string::npos);
  older.replace(at, narrow.size(), std::string("2 A\0b\0", 6));
  ASSERT_EQ(load_with_version(older, "ombrel_quasite_world_sample_label_validator", 2, 1, loaded), "");
  const auto old = boost::dynamic_pointer_cast<WorldSampleLabelValidator>(loaded);
  ASSERT_TRUE(old);
  EXPECT_EQ(old->GetSampleText(), L"Ab");
  const std::string again = ci::archive::save_to_string<ci::archive::text_oarchive>(ci::AlgorithmValidatorPtr(old));
  EXPECT_NE(again.find("ombrel_quasite_world_sample_label_validator 1 2"), std::string::npos);
  EXPECT_NE(again.rfind(narrow), std::string::npos);
}

}  // namespace
