// Where the increased interior surface resistance goes on drawn sections,
// measured on the boundary graph after the increased-resistance stage by the
// length of edge each condition covers. EN ISO 10077-2 reduces the interior
// heat transfer in the junction of frame and panel: the step face between
// them and, along the panel, the depth of the step (at most 30 mm). A wall
// corner, or the faces where a drawing is cut off, are no such junction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/text_codec.h"
#include "engine/heat_conduction_2d/section_sides.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"

namespace ci::heat_conduction_2d {
namespace {

using testing::DrawnProject;
using testing::drawn_graph_of;
using testing::drawn_material;
using P = ci::math::vec2<double>;

constexpr int kInterior = 0, kIncreased = 1, kExterior = 2;
constexpr double mm = 1e-3;

struct Stage {
  boost::shared_ptr<boundary_graph_t> graph;
  double Length(int id) const {
    double sum = 0;
    for (const auto* a : graph->arches)
      if (a->boundaryID == id) sum += a->length;
    return sum;
  }
  // The condition of the arch running from a to b, -2 without one.
  int IdFrom(P a, P b) const {
    for (const auto* x : graph->arches)
      if (std::abs(x->v1.x - a.x) < 1e-9 && std::abs(x->v1.y - a.y) < 1e-9 && std::abs(x->v2.x - b.x) < 1e-9 &&
          std::abs(x->v2.y - b.y) < 1e-9)
        return x->boundaryID;
    return -2;
  }
};

Stage stage_of(const DrawnProject& p) {
  return {drawn_graph_of<boundary_graph_t>(p.graph->GetCaseGraphValidator(0, 0, 0))};
}

void add_conditions(const DrawnProject& p) {
  p.Air(L"Interior", 20.0, 0.13);
  p.Air(L"Interior, increased", 20.0, 0.20);
  p.Air(L"Exterior", 0.0, 0.04);
}

// A frame 70 mm deep and 60 mm high with the interior on its right, and on
// it a 24 mm panel 190 mm high, 23 mm in from both faces: the interior
// surface runs up the frame's face, in 23 mm along its top to the panel (a
// re-entrant corner) and up the panel. The faces where the drawing ends
// (frame bottom, panel top) carry no condition, or lie on the automatic
// adiabatic strips.
// `room` (when given) adds the condition the interior faces carry and
// answers its id; else they carry condition 0.
void draw_frame(const DrawnProject& p, int hint, bool adiabaticStrips,
                const std::function<int(const DrawnProject&)>& room = {}) {
  auto at = [](double x, double y) { return P(x * mm, y * mm); };
  p.Globals()->SetParameter("flow_direction_hint", hint);
  if (adiabaticStrips) p.AdiabaticSides();
  p.Rectangle(at(0, 0), at(70, 60));
  p.Rectangle(at(23, 60), at(47, 250));
  p.Fill(at(5, 30), drawn_material(160.0, L"Aluminium"));
  p.Fill(at(35, 150), drawn_material(0.035, L"Panel", kMaterialInsulationPanel));
  add_conditions(p);
  const int inside = room ? room(p) : kInterior;
  p.Boundary(at(70, 0), at(70, 60), inside);
  p.Boundary(at(47, 60), at(70, 60), inside);
  p.Boundary(at(47, 60), at(47, 250), inside);
  p.Boundary(at(0, 0), at(0, 60), kExterior);
  p.Boundary(at(0, 60), at(23, 60), kExterior);
  p.Boundary(at(23, 60), at(23, 250), kExterior);
  p.Validate();
}

// With the heat flowing from the interior on the right to the left (hint
// 2), the frame's face is the start of a left-first recess, the 23 mm top
// face its connecting arch and the panel its return: the step face and the
// first 23 mm of the panel (the step's depth) get the increased condition,
// the panel's arch split there; nothing else. With the automatic adiabatic
// strips above and below, the step that the strip's outline makes with the
// panel's top end is no recess (the plain search also gave the last 23 mm
// of the panel: 69 mm in all). The direction is the one the faces of the
// conditions give: a button set across it or against it changes nothing
// (followed, a hint across the flow found no junction, the opposite one
// none either, and the plain search took the panel's whole 190 mm face for
// a step, with the panel's top end as its return: 213 mm), nor does it
// with the strips, which lie across that direction too (placed by a
// vertical button, they covered the frame's two faces).
TEST(IncreasedResistanceSections, FrameJunctionWithThePanel) {
  struct Case {
    const char* what;
    int hint;
    bool strips;
    double increased;
  };
  const Case cases[] = {
      {"flow right to left", 2, false, 0.046},
      {"flow right to left, adiabatic strips", 2, true, 0.046},
      {"set from top to bottom (across the section's flow)", 0, false, 0.046},
      {"set from bottom to top (across the section's flow)", 1, false, 0.046},
      {"set from left to right (against the section's flow)", 3, false, 0.046},
      {"set from top to bottom, adiabatic strips", 0, true, 0.046},
      {"set from bottom to top, adiabatic strips", 1, true, 0.046},
      {"set from left to right, adiabatic strips", 3, true, 0.046},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawnProject p;
    draw_frame(p, c.hint, c.strips);
    const Stage s = stage_of(p);
    EXPECT_NEAR(s.Length(kIncreased), c.increased, 1e-9);
    if (c.increased == 0.0) continue;
    EXPECT_EQ(s.IdFrom(P(0.070, 0.060), P(0.047, 0.060)), kIncreased) << "the step face";
    EXPECT_EQ(s.IdFrom(P(0.047, 0.060), P(0.047, 0.083)), kIncreased) << "the panel, the step's depth up";
    EXPECT_EQ(s.IdFrom(P(0.070, 0.000), P(0.070, 0.060)), kInterior) << "the frame's face";
  }
}

// An L-shaped wall corner, legs 1.5 m long outside and 0.3 m thick, the
// interior inside the L (faces of 1.2 m each). Whether its two end faces
// carry no condition (they take the interior's id from their neighbours) or
// one of their own, and whatever the hint, no stretch gets the increased
// condition: the plain search took an unlabelled end face for the start of
// a recess whose step was a whole leg, and relabelled 1.23 m (one face and
// 30 mm of the other) for the hints 0 and 2.
TEST(IncreasedResistanceSections, WallCornerHasNoJunction) {
  for (bool endsLabelled : {false, true})
    for (int hint : {0, 1, 2, 3}) {
      SCOPED_TRACE(::testing::Message() << "ends labelled " << endsLabelled << ", hint " << hint);
      DrawnProject p;
      p.Globals()->SetParameter("flow_direction_hint", hint);
      const P corner[] = {P(0, 0), P(1.5, 0), P(1.5, 0.3), P(0.3, 0.3), P(0.3, 1.5), P(0, 1.5)};
      for (int i = 0; i < 6; ++i) p.Line(corner[i], corner[(i + 1) % 6]);
      p.Fill(P(0.1, 0.1), drawn_material(0.8, L"Brick"));
      add_conditions(p);
      p.Boundary(P(1.5, 0.3), P(0.3, 0.3), kInterior);
      p.Boundary(P(0.3, 0.3), P(0.3, 1.5), kInterior);
      p.Boundary(P(0, 0), P(1.5, 0), kExterior);
      p.Boundary(P(0, 0), P(0, 1.5), kExterior);
      if (endsLabelled) {
        p.Air(L"Exterior, increased", 0.0, 0.13);
        p.Air(L"Cut", 0.0, 0.0);
        p.Boundary(P(1.5, 0), P(1.5, 0.3), 4);
        p.Boundary(P(0.3, 1.5), P(0, 1.5), 4);
      }
      p.Validate();
      const Stage s = stage_of(p);
      EXPECT_EQ(s.Length(kIncreased), 0.0);
      EXPECT_NEAR(s.Length(kInterior), endsLabelled ? 2.4 : 3.0, 1e-9);
    }
}

// Guards the zone against a condition's number: the frame junction's
// interior faces on a condition of the user's with the shipped interior's
// values (20 °C, Rsi 0.13, 50 %), or on the library's single-precision copy
// of it, get the zone they get on condition 0 (they got none, and a sill
// 1.45411 W/mK where the shipped conditions gave 1.44118). A room of other
// values, which no condition of the list is at a larger resistance, gets
// its zone all the same, its own air at 0.20 m²K/W under the id after the
// list's last, and the run's sides record says so (it got none and a
// sentence to change a setting the window does not show).
TEST(IncreasedResistanceSections, ZoneFollowsTheConditionsValuesNotItsNumber) {
  const struct {
    const char* what;
    std::function<int(const DrawnProject&)> room;
    int zone;
    bool made;
  } cases[] = {
      {"the shipped interior", {}, kIncreased, false},
      {"the user's equal one",
       [](const DrawnProject& p) {
         p.Air(L"Room", 20.0, 0.13);
         return 3;
       },
       kIncreased, false},
      {"the library's single-precision one",
       [](const DrawnProject& p) {
         p.Condition(L"Room", "environment_air", [](ParameterMap& flows) {
           flows["air_temperature"] = 20.0f;
           flows["surface_resistance"] = 0.13f;
           flows["humidity"] = 0.5f;
         });
         return 3;
       },
       kIncreased, false},
      {"a warmer room",
       [](const DrawnProject& p) {
         p.Air(L"Room", 22.0, 0.13);
         return 3;
       },
       4, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DrawnProject p;
    draw_frame(p, 2, false, c.room);
    const Stage s = stage_of(p);
    EXPECT_NEAR(s.Length(c.zone), 0.046, 1e-9);
    EXPECT_EQ(s.IdFrom(P(0.070, 0.060), P(0.047, 0.060)), c.zone) << "the step face";
    p.Advanced("linear", 1);
    ParameterMap results;
    std::vector<ParameterMap> descriptors;
    ASSERT_TRUE(p.Simulator().Simulate(0, 0, 0, {}, p.Boundaries(), {}, results, descriptors, {}))
        << p.Simulator().GetMessage();
    const ParameterMap& sides = boost::any_cast<const ParameterMap&>(results.at("sides"));
    EXPECT_EQ(sides.count("zone_note"), 0u);
    EXPECT_EQ(sides.count("zone_rule"), c.made ? 1u : 0u);
    if (!c.made) continue;
    EXPECT_EQ(ci::parameter_value<std::wstring>("zone_rule", sides),
              L"increased resistance zone on \u201CRoom\u201D: its air at 0.20 m\u00B2K/W, the standard's value, as "
              L"no condition on the edges is that air at a larger surface resistance and the list has none at that value");
    const SectionSides record = sides_from_parameter_map(sides);
    const SideCondition* zone = record.Find(4);
    ASSERT_TRUE(zone) << "the run's own condition among those the edges carry";
    EXPECT_EQ(zone->name, L"Room, increased resistance");
    EXPECT_DOUBLE_EQ(zone->temperature, 22.0);
    EXPECT_DOUBLE_EQ(zone->resistance, 0.20);
    EXPECT_EQ(record.interior, (std::vector<int>{3, 4}));
  }
}

// L2D of a run from its sides record and its flows by condition.
double l2d_of(const ParameterMap& results) {
  const ParameterMap* tree = nullptr;
  const ParameterMap* boundary = nullptr;
  const std::vector<ParameterMap>* flows = nullptr;
  if (!get_parameter_ptr("advanced_results", results, tree) || !get_parameter_ptr("boundary", *tree, boundary) ||
      !get_parameter_ptr("tf_analysis", *boundary, flows))
    return std::nan("");
  return section_l2d(sides_from_parameter_map(parameter_value<ParameterMap>("sides", results)), *flows);
}

// One condition of a user's list: environment air, or adiabatic where the
// resistance is negative.
struct Listed {
  const wchar_t* name;
  double temperature, resistance;
};
constexpr double kCut = -1.0;

// Guards the zone against the numbers of the conditions: the frame junction
// with the conditions a user makes in another order (the room first, the
// outside first, the cut first, spare conditions on no edge, the sides'
// temperatures swapped) gets the zone and the L2D of the shipped numbering
// whatever the increased-resistance settings name: theirs where they fit
// the sides, else the room's own faces with the condition of its air at a
// larger resistance, or the room's air at 0.20 m²K/W where the list has
// none, and the sides record says which. The settings not fitting gave no
// zone and a sentence naming a setting the window does not show; before
// that, the room first gave the room's faces the outside's air (a sill
// +22.9 %), the outside first turned the exterior faces adiabatic, and
// swapped temperatures put the zone on the cold faces.
TEST(IncreasedResistanceSections, ZoneOnTheRoomsFacesWhateverTheNumbering) {
  struct Case {
    const char* what;
    std::vector<Listed> conditions;
    int room, outside;
    std::map<std::string, int> settings;  // over the defaults
    int zone;                             // the zone's condition
    const wchar_t* rule;                  // a part of what the sides say of it; null where the settings' fit
  };
  const std::vector<Listed> shipped = {{L"Interior", 20, 0.13}, {L"Interior, increased", 20, 0.20},
                                       {L"Exterior", 0, 0.04}};
  const wchar_t* const made = L"its air at 0.20 m\u00B2K/W, the standard's value, as no condition on the edges is that air at a "
                                 L"larger surface resistance and the list has none at that value";
  const Case cases[] = {
      {"shipped", shipped, 0, 2, {}, 1, nullptr},
      {"spare conditions on no edge",
       {{L"Interior", 20, 0.13}, {L"Interior, increased", 20, 0.20}, {L"Exterior", 0, 0.04}, {L"Spare", 25, 0.13},
        {L"Spare cut", 0, kCut}},
       0, 2, {}, 1, nullptr},
      {"room first, settings at their defaults, no increased condition",
       {{L"Room", 20, 0.13}, {L"Outside", 0, 0.04}, {L"Cut", 0, kCut}}, 0, 1, {}, 3, made},
      {"room first, its increased condition last, settings at their defaults",
       {{L"Room", 20, 0.13}, {L"Outside", 0, 0.04}, {L"Cut", 0, kCut}, {L"Room, increased", 20, 0.20}}, 0, 1, {}, 3,
       L"\u201CRoom, increased\u201D, its air at 0.20 m\u00B2K/W"},
      {"room first, the settings naming the room's zone",
       {{L"Room", 20, 0.13}, {L"Outside", 0, 0.04}, {L"Cut", 0, kCut}, {L"Room, increased", 20, 0.20}},
       0, 1, {{"increased_boundary", 3}, {"external_boundary_to_increase", 1}}, 3, nullptr},
      {"outside first, settings at their defaults",
       {{L"Outside air", 0, 0.04}, {L"Section cut", 0, kCut}, {L"Inside air", 20, 0.13}}, 2, 0, {}, 3, made},
      {"outside first, the settings naming the cut for the zone",
       {{L"Outside air", 0, 0.04}, {L"Section cut", 0, kCut}, {L"Inside air", 20, 0.13}},
       2, 0, {{"boundary_to_increase", 2}, {"external_boundary_to_increase", 0}}, 3, made},
      {"outside first, the settings naming the room and its zone",
       {{L"Outside air", 0, 0.04}, {L"Section cut", 0, kCut}, {L"Inside air", 20, 0.13}, {L"Inside, 0.20", 20, 0.20}},
       2, 0, {{"boundary_to_increase", 2}, {"increased_boundary", 3}, {"external_boundary_to_increase", 0}}, 3,
       nullptr},
      {"cut first, settings at their defaults",
       {{L"Cut", 0, kCut}, {L"Room", 20, 0.13}, {L"Room, increased", 20, 0.20}, {L"Outside", 0, 0.04}}, 1, 3, {}, 2,
       L"increased resistance zone on \u201CRoom\u201D: \u201CRoom, increased\u201D"},
      {"the sides' temperatures swapped",
       {{L"Interior", 0, 0.04}, {L"Interior, increased", 0, 0.04}, {L"Exterior", 20, 0.13}}, 0, 2, {}, 3,
       L"increased resistance zone on \u201CExterior\u201D: its air at 0.20"},
  };
  double shippedL2D = NAN;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawnProject p;
    auto at = [](double x, double y) { return P(x * mm, y * mm); };
    // The cut faces on the generated adiabatic areas: left to the
    // automatic condition they would take the lowest-numbered neighbour's.
    p.Globals()->SetParameter("flow_direction_hint", 2);
    p.AdiabaticSides();
    p.Rectangle(at(0, 0), at(70, 60));
    p.Rectangle(at(23, 60), at(47, 250));
    p.Fill(at(5, 30), drawn_material(160.0, L"Aluminium"));
    p.Fill(at(35, 150), drawn_material(0.035, L"Panel", kMaterialInsulationPanel));
    for (const Listed& l : c.conditions)
      if (l.resistance < 0)
        p.Adiabatic(l.name);
      else
        p.Air(l.name, l.temperature, l.resistance);
    auto settings = boost::dynamic_pointer_cast<testing::PMV>(
        p.Dictionary()->Get("algorithm_parameters", "boundary_increased_resistance").lock());
    ASSERT_TRUE(settings);
    for (const auto& [key, value] : c.settings) settings->SetParameter(key.c_str(), value);
    for (auto [a, b] : {std::pair(at(70, 0), at(70, 60)), std::pair(at(47, 60), at(70, 60)),
                        std::pair(at(47, 60), at(47, 250))})
      p.Boundary(a, b, c.room);
    for (auto [a, b] : {std::pair(at(0, 0), at(0, 60)), std::pair(at(0, 60), at(23, 60)),
                        std::pair(at(23, 60), at(23, 250))})
      p.Boundary(a, b, c.outside);
    p.Validate();
    const Stage s = stage_of(p);
    double zone = 0.0;
    for (const auto* a : s.graph->arches)
      if (a->boundaryID >= 0 && a->boundaryID != c.room && a->boundaryID != c.outside) zone += a->length;
    EXPECT_NEAR(zone, 0.046, 1e-9) << "the length of edge the stage gave another condition";
    EXPECT_NEAR(s.Length(c.zone), 0.046, 1e-9);

    p.Advanced("linear", 1);
    ParameterMap results;
    std::vector<ParameterMap> descriptors;
    ASSERT_TRUE(p.Simulator().Simulate(0, 0, 0, {}, p.Boundaries(), {}, results, descriptors, {}))
        << p.Simulator().GetMessage();
    EXPECT_EQ(parameter_value<std::wstring>("zone_note", results), L"");
    const std::wstring rule = parameter_value<std::wstring>("zone_rule", parameter_value<ParameterMap>("sides", results));
    if (c.rule)
      EXPECT_NE(rule.find(c.rule), std::wstring::npos) << wide_to_utf8(rule);
    else
      EXPECT_EQ(rule, L"");
    const double l2d = l2d_of(results);
    if (std::isnan(shippedL2D)) shippedL2D = l2d;
    EXPECT_NEAR(l2d, shippedL2D, 1e-4 * shippedL2D) << "L2D within 0.01 % of the shipped numbering's";
  }
}

// Guards the rolling-shutter box's zone where the list holds no condition of
// the outside's air at a larger surface resistance (the user removed the
// shipped "External increased resistance", or made it another condition):
// the run makes that air at 0.13 m²K/W itself, after the list's last (and
// after the room's own where it makes both, that one on no edge of a wall
// without a step), so the box's 440 mm of faces get the zone and L2D is
// the shipped list's; the Sides record says the box's was made, a second
// run makes the same and no more, and the user's list stays as it was.
// Before, the box's faces kept the outside's 0.04 m²K/W (L2D +14.6 %) and a
// sentence asked for a condition the simple Boundary page cannot add.
TEST(IncreasedResistanceSections, BoxZoneWhereTheListHasNoIncreasedExterior) {
  struct Case {
    const char* what;
    std::vector<Listed> conditions;
    int room, outside, cut;
    int zone;             // the box zone's condition
    std::size_t made;     // the conditions the run adds to the list
    const wchar_t* rule;  // what the sides say of the box's zone; null where the settings' fit
  };
  const wchar_t* const made = L"rolling-shutter box zone on \u201CExternal\u201D: its air at 0.13 m\u00B2K/W, the "
                              L"program's value for the box's faces, as no condition on the edges is that air at a "
                              L"larger surface resistance and the list has none at that value";
  const Case cases[] = {
      {"the shipped list",
       {{L"Internal", 20, 0.13}, {L"Internal increased resistance", 20, 0.20}, {L"External", 0, 0.04},
        {L"External increased resistance", 0, 0.13}, {L"Cut", 0, kCut}},
       0, 2, 4, 3, 0, nullptr},
      {"no increased exterior condition",
       {{L"Internal", 20, 0.13}, {L"Internal increased resistance", 20, 0.20}, {L"External", 0, 0.04},
        {L"Cut", 0, kCut}},
       0, 2, 3, 4, 1, made},
      {"no increased condition on either side: the box's after the room's",
       {{L"Internal", 20, 0.13}, {L"External", 0, 0.04}, {L"Cut", 0, kCut}}, 0, 1, 2, 4, 2, made},
      {"the user's own box condition, last",
       {{L"Internal", 20, 0.13}, {L"Internal increased resistance", 20, 0.20}, {L"External", 0, 0.04},
        {L"Cut", 0, kCut}, {L"Box air", 0, 0.13}},
       0, 2, 3, 4, 0, L"rolling-shutter box zone on \u201CExternal\u201D: \u201CBox air\u201D, its air at 0.13"},
  };
  double shippedL2D = NAN;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawnProject p;
    for (const Listed& l : c.conditions)
      if (l.resistance < 0)
        p.Adiabatic(l.name);
      else
        p.Air(l.name, l.temperature, l.resistance);
    testing::draw_box_wall(p, c.room, c.outside, c.cut);
    EXPECT_NEAR(stage_of(p).Length(c.zone), 0.44, 1e-9) << "the box's faces";
    p.Advanced("linear", 1);
    const std::vector<ParameterMap> list = p.Boundaries();
    for (int run = 0; run < 2; ++run) {
      SCOPED_TRACE(run == 0 ? "first run" : "second run");
      ParameterMap results;
      std::vector<ParameterMap> descriptors;
      ASSERT_TRUE(p.Simulator().Simulate(0, 0, 0, {}, p.Boundaries(), {}, results, descriptors, {}))
          << p.Simulator().GetMessage();
      EXPECT_EQ(parameter_value<std::wstring>("zone_note", results), L"");
      const ParameterMap& sides = parameter_value<ParameterMap>("sides", results);
      const std::wstring rule = parameter_value<std::wstring>("zone_rule", sides);
      if (c.rule)
        EXPECT_NE(rule.find(c.rule), std::wstring::npos) << wide_to_utf8(rule);
      else
        EXPECT_EQ(rule, L"");
      const SectionSides record = sides_from_parameter_map(sides);
      const SideCondition* zone = record.Find(c.zone);
      ASSERT_TRUE(zone) << "the box zone's condition among those the edges carry";
      EXPECT_DOUBLE_EQ(zone->resistance, 0.13);
      EXPECT_TRUE(std::count(record.exterior.begin(), record.exterior.end(), c.zone));
      if (c.made > 0) EXPECT_EQ(zone->name, L"External, increased resistance");
      const ParameterMap& boundary =
          parameter_value<ParameterMap>("boundary", parameter_value<ParameterMap>("advanced_results", results));
      EXPECT_EQ(parameter_value<std::vector<ParameterMap>>("boundaries_complete", boundary).size(),
                list.size() + c.made)
          << "the run's list: the user's and the run's own, once";
      const double l2d = l2d_of(results);
      if (std::isnan(shippedL2D)) shippedL2D = l2d;
      EXPECT_NEAR(l2d, shippedL2D, 1e-4 * shippedL2D) << "L2D within 0.01 % of the shipped list's";
    }
    EXPECT_EQ(p.Boundaries().size(), list.size()) << "the user's list is not changed";
  }
}

}  // namespace
}  // namespace ci::heat_conduction_2d
