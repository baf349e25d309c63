// The interior and exterior sides found from the conditions the edges
// carry, on their own: which conditions form each side and which is the
// interior, whatever their numbers; the kinds without two sides and what
// they say; L2D from the flows of the sides; the results' record.
#include "engine/heat_conduction_2d/section_sides.h"
#include "engine/heat_conduction_2d/section_zone_sides.h"
#include "engine/heat_conduction_2d/boundary_curves.h"
#include "engine/heat_conduction_2d/boundary_solver_test_util.h"
#include "engine/core/text_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace ci::heat_conduction_2d {
namespace {

SideCondition air(int id, double t, double r, const wchar_t* name = nullptr) {
  SideCondition c;
  c.id = id;
  c.name = name ? name : L"C" + std::to_wstring(id);
  c.setsTemperature = true;
  c.temperature = t;
  c.resistance = r;
  return c;
}

// A condition whose temperature follows the months: `t` at the run's time,
// `mean` over the year.
SideCondition monthly(SideCondition c, double mean) {
  c.varies = true;
  c.yearMean = mean;
  return c;
}

SideCondition flow(int id, double q) {
  SideCondition c;
  c.id = id;
  c.name = L"Q" + std::to_wstring(id);
  c.flowRate = q;
  return c;
}

// The settings of a new project name 0 and 1 for the interior, 2 and 3 for
// the exterior.
const SideRoles kNewProject{{}, {0, 1}, {2, 3}};

// Guards the sides against reading conditions by position: each case gives
// the conditions the edges carry and expects the sides, their main
// conditions and whether a couple named the interior (conditions 0, 1, 2
// were taken as interior, increased interior and exterior whether or not an
// edge carried them; later the conditions the increased-resistance settings
// name put the room on the cold side when the outside was condition 0).
// The interior is a couple's, else the side whose faces are not at an
// exterior surface resistance where the other's are (a cold store, a
// cooled room beside a hotter outside were taken for the outside), else the
// side warmer over the year, else the warmer now.
TEST(SectionSides, SidesFromTheConditionsTheEdgesCarry) {
  struct Case {
    const char* what;
    std::vector<SideCondition> conditions;
    SideRoles roles;
    SidesKind kind;
    std::vector<int> interior, exterior;
    int interiorId, exteriorId;
    bool byRoles;
  };
  const Case cases[] = {
      {"interior, increased interior, exterior", {air(0, 20, 0.13), air(1, 20, 0.2), air(2, 0, 0.04)}, kNewProject,
       SidesKind::kTwo, {0, 1}, {2}, 0, 2, false},
      {"the cold face on condition 3", {air(0, 20, 0.13), air(3, 0, 0.13)}, kNewProject, SidesKind::kTwo, {0}, {3}, 0,
       3, false},
      {"a condition of the user's outside", {air(0, 20, 0.13), air(4, -5, 0.04)}, kNewProject, SidesKind::kTwo, {0},
       {4}, 0, 4, false},
      {"warmer outside all year, nothing coupled: the room by its surface resistance",
       {air(0, 20, 0.13), air(2, 28, 0.04)}, kNewProject, SidesKind::kTwo, {0}, {2}, 0, 2, false},
      {"a cold store beside a mild exterior", {air(0, -20, 0.13), air(1, -20, 0.2), air(2, 4, 0.04)}, kNewProject,
       SidesKind::kTwo, {0, 1}, {2}, 0, 2, false},
      {"a warmer side of one surface resistance", {air(0, 20, 0.13), air(2, 28, 0.13)}, kNewProject,
       SidesKind::kTwo, {2}, {0}, 2, 0, false},
      {"an exterior resistance on both sides: the warmer", {air(0, -20, 0.04), air(2, 4, 0.04)}, kNewProject,
       SidesKind::kTwo, {2}, {0}, 2, 0, false},
      {"a surface temperature outside tells no resistance: the warmer", {air(0, -20, 0.13), air(2, 4, 0)},
       kNewProject, SidesKind::kTwo, {2}, {0}, 2, 0, false},
      {"the outside first, the room last", {air(0, 0, 0.04), air(1, 20, 0.2), air(2, 20, 0.13)}, kNewProject,
       SidesKind::kTwo, {1, 2}, {0}, 2, 0, false},
      {"a fixed room in a month warmer outside: the year's warmer side",
       {air(0, 20, 0.13), monthly(air(2, 28, 0.04), 14.2)}, SideRoles{}, SidesKind::kTwo, {0}, {2}, 0, 2, false},
      {"a monthly room beside a fixed exterior, numbered first",
       {air(0, 0, 0.04), monthly(air(1, 19, 0.13), 21)}, kNewProject, SidesKind::kTwo, {1}, {0}, 1, 0, false},
      {"one surface resistance, colder now but warmer over the year",
       {air(0, 20, 0.13), monthly(air(5, 28, 0.13), 14.2)}, SideRoles{}, SidesKind::kTwo, {0}, {5}, 0, 5, false},
      {"curves crossing at an equal mean: the warmer now",
       {monthly(air(3, 25, 0.13), 15), monthly(air(4, 5, 0.13), 15)}, SideRoles{}, SidesKind::kTwo, {3}, {4}, 3, 4,
       false},
      {"warmer outside, named by a couple", {air(5, 20, 0.13), air(6, 28, 0.04)}, SideRoles{{{5, 6}}, {}, {}},
       SidesKind::kTwo, {5}, {6}, 5, 6, true},
      {"nothing named: the warmer is the interior, the lower resistance its main condition",
       {air(5, 0, 0.04), air(6, 20, 0.2), air(7, 20, 0.13)}, SideRoles{}, SidesKind::kTwo, {6, 7}, {5}, 7, 5, false},
      {"a surface temperature and adiabatic edges", {air(0, 20, 0.13), air(2, 0, 0), SideCondition{3}}, kNewProject,
       SidesKind::kTwo, {0}, {2}, 0, 2, false},
      {"one temperature named for the interior", {air(0, 20, 0.13), air(1, 20, 0.2)}, kNewProject,
       SidesKind::kOneTemperature, {0, 1}, {}, 0, -1, true},
      {"one temperature named for the exterior", {air(2, 0, 0.04)}, kNewProject, SidesKind::kOneTemperature, {}, {2},
       -1, 2, true},
      {"three temperatures", {air(0, 20, 0.13), air(2, 0, 0.04), air(4, 10, 0.13)}, kNewProject,
       SidesKind::kSeveralTemperatures, {}, {}, -1, -1, false},
      {"no temperature", {flow(3, 10.0)}, kNewProject, SidesKind::kNoTemperature, {}, {}, -1, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SectionSides s = find_section_sides(c.conditions, c.roles);
    EXPECT_EQ(s.kind, c.kind);
    EXPECT_EQ(s.interior, c.interior);
    EXPECT_EQ(s.exterior, c.exterior);
    EXPECT_EQ(s.interiorId, c.interiorId);
    EXPECT_EQ(s.exteriorId, c.exteriorId);
    EXPECT_EQ(s.byRoles, c.byRoles);
    if (c.kind == SidesKind::kTwo) {
      EXPECT_EQ(s.interiorTemperature, s.Find(c.interiorId)->temperature);
      EXPECT_EQ(s.exteriorTemperature, s.Find(c.exteriorId)->temperature);
    }
  }
}

// Guards L2D and the runs without it: heat flows with two temperatures or
// more, or one and an imposed flow; L2D only between exactly two sides and
// with no heat imposed, and the reason otherwise. L2D itself is the half
// difference of the flows into the interior side and out of the exterior
// one over their temperatures' difference, the same value whichever side
// is called the interior.
TEST(SectionSides, L2DAndItsReasons) {
  const struct {
    const char* what;
    std::vector<SideCondition> conditions;
    bool drives;
    const wchar_t* reason;  // empty: L2D
  } cases[] = {
      {"two sides", {air(0, 20, 0.13), air(3, 5, 0.13)}, true, L""},
      {"one temperature", {air(0, 20, 0.13), air(2, 20, 0.04)}, false,
       L"The section's edges carry one temperature (20 \u00B0C): no L2D."},
      {"one temperature and a flow", {air(0, 20, 0.13), flow(4, -10)}, true,
       L"The section's edges carry one temperature (20 \u00B0C); its heat comes from the flows imposed by "
       L"\u201CQ4\u201D: no L2D."},
      {"three temperatures", {air(0, 20, 0.13), air(2, -2.5, 0.04), air(4, 10, 0.13)}, true,
       L"The section's edges carry 3 temperatures (20, 10 and -2.5 \u00B0C), not an interior and an exterior one: "
       L"no L2D."},
      {"two sides and a flow", {air(0, 20, 0.13), air(2, 0, 0.04), flow(4, 50)}, true,
       L"Besides the interior and exterior temperatures, \u201CQ4\u201D impose a heat flow on the edges: no L2D."},
      {"no temperature", {}, false, L"The section's edges carry no temperature: no L2D."},
      // Closer than the figures can carry (1.5e-4 K at 20 °C): one temperature.
      {"1e-6 K apart", {air(0, 20, 0.13), air(2, 20 - 1e-6, 0.04)}, false,
       L"The section's edges carry one temperature (20 \u00B0C): no L2D."},
      {"1e-8 K apart", {air(0, 20, 0.13), air(2, 20 - 1e-8, 0.04)}, false,
       L"The section's edges carry one temperature (20 \u00B0C): no L2D."},
      {"a single-precision 19.6 beside a double one", {air(0, 19.6, 0.13), air(2, double(19.6f), 0.04)}, false,
       L"The section's edges carry one temperature (19.6 \u00B0C): no L2D."},
      {"1e-6 K apart near 0 °C", {air(0, 1e-6, 0.13), air(2, 0, 0.04)}, false,
       L"The section's edges carry one temperature (0 \u00B0C): no L2D."},
      {"0.01 K apart", {air(0, 20, 0.13), air(2, 19.99, 0.04)}, true, L""},
      {"0.01 K apart at 1000 °C", {air(0, 1000, 0.13), air(2, 999.99, 0.04)}, true, L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SectionSides s = find_section_sides(c.conditions, kNewProject);
    EXPECT_EQ(s.DrivesHeat(), c.drives);
    EXPECT_EQ(s.HasL2D(), std::wstring(c.reason).empty());
    EXPECT_EQ(no_l2d_text(s), c.reason);
    EXPECT_EQ(no_heat_flow_text(s).empty(), c.drives);
  }

  // 12 W/m in at 20 °C, 12 W/m out at 5 °C (and a row for the unused
  // condition 1): 12 / 15.
  const std::vector<ParameterMap> flows{{{"Q", 12.0}}, {{"Q", 0.0}}, {{"Q", 0.0}}, {{"Q", -12.0}}};
  const SectionSides named = find_section_sides({air(0, 20, 0.13), air(3, 5, 0.13)}, kNewProject);
  EXPECT_NEAR(section_l2d(named, flows), 0.8, 1e-15);
  const SectionSides swapped = find_section_sides({air(0, 20, 0.13), air(3, 5, 0.13)}, SideRoles{{{3, 0}}, {}, {}});
  EXPECT_EQ(swapped.interior, std::vector<int>{3});
  EXPECT_NEAR(section_l2d(swapped, flows), 0.8, 1e-15);
  EXPECT_TRUE(std::isnan(section_l2d(named, {{{"Q", 12.0}}})));
  // 0.01 K apart: 0.12 W/m through a section of 12 / 15 W/mK.
  const std::vector<ParameterMap> small{{{"Q", 0.008}}, {{"Q", 0.0}}, {{"Q", 0.0}}, {{"Q", -0.008}}};
  EXPECT_NEAR(section_l2d(find_section_sides({air(0, 20, 0.13), air(3, 19.99, 0.13)}, kNewProject), small), 0.8, 1e-9);
}

// Guards the record the results carry (what the frame procedure and
// scripts read): the sides come back as they were found, the side figures
// are the main conditions', the increased interior resistance only where
// an edge carries one.
TEST(SectionSides, RecordRoundTrip) {
  SideCondition humid = air(0, 20, 0.13, L"Kitchen");
  humid.humidity = 0.65;
  const SectionSides s = find_section_sides({humid, air(1, 20, 0.2), air(2, -5, 0.04)}, kNewProject);
  const ParameterMap m = sides_parameter_map(s);
  EXPECT_EQ(parameter_value<std::string>("kind", m), "two");
  EXPECT_EQ(parameter_value<double>("internal_t", m), 20.0);
  EXPECT_EQ(parameter_value<double>("external_t", m), -5.0);
  EXPECT_EQ(parameter_value<double>("internal_r", m), 0.13);
  EXPECT_EQ(parameter_value<double>("internal_inc_r", m), 0.2);
  EXPECT_EQ(parameter_value<double>("external_r", m), 0.04);
  EXPECT_EQ(parameter_value<double>("internal_hum", m), 0.65);
  EXPECT_EQ(parameter_value<std::wstring>("l2d_note", m), L"");
  const SectionSides back = sides_from_parameter_map(m);
  EXPECT_EQ(back.kind, s.kind);
  EXPECT_EQ(back.interior, s.interior);
  EXPECT_EQ(back.exterior, s.exterior);
  EXPECT_EQ(back.interiorId, 0);
  EXPECT_EQ(back.exteriorId, 2);
  EXPECT_EQ(back.temperatures, s.temperatures);
  ASSERT_EQ(back.conditions.size(), 3u);
  EXPECT_EQ(back.Find(0)->name, L"Kitchen");
  EXPECT_FALSE(sides_parameter_map(find_section_sides({air(0, 20, 0.13), air(2, 0, 0.04)}, kNewProject))
                   .count("internal_inc_r"));
  EXPECT_EQ(sides_from_parameter_map(ParameterMap()).kind, SidesKind::kNoTemperature);
}

// Guards the sides the results name against condition numbers: the room a
// couple of the run names (the user's, or one the run makes itself) is the
// interior, else the side of the interior surface resistance beside one at
// the exterior's, else the side warmer over the year, else the one warmer
// now, and the Sides row says which of these decided (it said "the warmer
// side" where the year's mean decided for the colder side, and a cooled
// room beside a hotter year was named the outside); the sides the strips,
// zones and frame figures follow are the very same (they followed the
// settings' numbers and put the room on the cold side). The user's own
// conditions with the cold side on condition 0 showed internal_t 0 and the
// outdoor humidity; a cooled room (20 °C, 50 %) beside a 28 °C month
// showed internal_t 28.
TEST(SectionSides, ResultsNameTheCoupledRoomElseTheWarmerSide) {
  auto humid = [](SideCondition c, double h) {
    c.humidity = h;
    return c;
  };
  const SideCondition room = humid(air(0, 20, 0.13), 0.5), zone = air(1, 20, 0.2),
                      winter = humid(air(2, 0, 0.04), 0.8), summer = humid(air(2, 28, 0.04), 0.7);
  using Rule = SectionSides::LabelRule;
  const struct {
    const char* what;
    std::vector<SideCondition> conditions;
    SideRoles roles;
    int interiorId;  // the sides the strips and frame follow
    int labelInterior, labelExterior;
    double ti, te, hum;
    Rule rule;
  } cases[] = {
      {"shipped conditions", {room, zone, winter}, kNewProject, 0, 0, 2, 20, 0, 0.5, Rule::kSurfaceResistance},
      {"the user's own, the cold side on condition 0",
       {humid(air(0, 0, 0.04), 0.8), humid(air(2, 20, 0.13), 0.5)}, kNewProject, 2, 2, 0, 20, 0, 0.5,
       Rule::kSurfaceResistance},
      {"a cooled room, couple stored", {room, summer}, SideRoles{{{0, 2}}, {0, 1}, {2, 3}}, 0, 0, 2, 20, 28, 0.5,
       Rule::kCoupled},
      {"a cooled room, couple made by the run", {humid(air(5, 20, 0.13), 0.5), humid(air(6, 28, 0.04), 0.7)},
       SideRoles{{}, {}, {}, {{5, 6}}}, 5, 5, 6, 20, 28, 0.5, Rule::kRunCoupled},
      {"a southern summer month, nothing coupled", {room, zone, summer}, kNewProject, 0, 0, 2, 20, 28, 0.5,
       Rule::kSurfaceResistance},
      {"warmer outside all year, nothing coupled", {room, summer}, kNewProject, 0, 0, 2, 20, 28, 0.5,
       Rule::kSurfaceResistance},
      {"a couple of conditions no edge carries", {room, summer}, SideRoles{{{4, 5}}, {0, 1}, {2, 3}}, 0, 0, 2, 20,
       28, 0.5, Rule::kSurfaceResistance},
      {"a cold store, nothing coupled", {humid(air(0, -20, 0.13), 0.9), air(1, -20, 0.2), humid(air(2, 4, 0.04), 0.89)},
       kNewProject, 0, 0, 2, -20, 4, 0.9, Rule::kSurfaceResistance},
      // The exterior is the side of the clearly smaller surface resistance,
      // an exterior one or not: the Boundary page's own calculator gives
      // Rse 0.0985 at 0 °C and 0.5 m/s (the store was the outside before).
      {"a cold store beside an outside at Rse 0.0985", {humid(air(0, -20, 0.13), 0.9), humid(air(2, 4, 0.0985), 0.89)},
       kNewProject, 0, 0, 2, -20, 4, 0.9, Rule::kSurfaceResistance},
      {"two rooms, the colder's faces at 0.10 against 0.17", {humid(air(0, 20, 0.10), 0.5), humid(air(2, 25, 0.17), 0.6)},
       kNewProject, 2, 2, 0, 25, 20, 0.6, Rule::kSurfaceResistance},
      {"resistances a few per cent apart tell nothing", {humid(air(0, -20, 0.13), 0.9), humid(air(2, 4, 0.125), 0.89)},
       kNewProject, 2, 2, 0, 4, -20, 0.89, Rule::kWarmer},
      {"one surface resistance, a summer month of a year colder outside", {room, monthly(humid(air(2, 28, 0.13), 0.7), 12.5)},
       kNewProject, 0, 0, 2, 20, 28, 0.5, Rule::kWarmer},
      {"one surface resistance, warmer outside all year", {room, humid(air(2, 28, 0.13), 0.7)}, kNewProject, 2, 2, 0,
       28, 20, 0.7, Rule::kWarmer},
      {"one surface resistance, a year as warm outside as the room", {room, monthly(humid(air(2, 28, 0.13), 0.7), 20)},
       kNewProject, 2, 2, 0, 28, 20, 0.7, Rule::kWarmerNow},
  };
  // The Sides row says which rule decided.
  const auto note = [](Rule rule) {
    switch (rule) {
      case Rule::kCoupled: return L"interior: the room of the stored couple";
      case Rule::kRunCoupled: return L"interior: the room whose humidity or heating follows the other side's air";
      case Rule::kSurfaceResistance:
        return L"interior: the side of the interior surface resistance, the other at an exterior one";
      case Rule::kWarmer:
        return L"interior: the side warmer over the year; the faces' surface resistances do not tell the room: if "
               L"the colder side is the room, add a couple naming it the internal condition on the \"Coupling\" "
               L"tab of the Boundary page";
      case Rule::kWarmerNow:
        return L"interior: the side warmer at the run's time; the faces' surface resistances do not tell the room: "
               L"if the colder side is the room, add a couple naming it the internal condition on the "
               L"\"Coupling\" tab of the Boundary page";
      default: return L"";
    }
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SectionSides s = find_section_sides(c.conditions, c.roles);
    ASSERT_EQ(s.kind, SidesKind::kTwo);
    EXPECT_EQ(s.interiorId, c.interiorId);
    EXPECT_EQ(s.labelRule, c.rule);
    const ParameterMap m = sides_parameter_map(s);
    const ParameterMap labels = parameter_value<ParameterMap>("labels", m);
    EXPECT_EQ(parameter_value<int>("internal_id", labels), c.labelInterior);
    EXPECT_EQ(parameter_value<int>("external_id", labels), c.labelExterior);
    EXPECT_EQ(parameter_value<double>("internal_t", labels), c.ti);
    EXPECT_EQ(parameter_value<double>("external_t", labels), c.te);
    EXPECT_EQ(parameter_value<double>("internal_hum", labels), c.hum);
    EXPECT_EQ(parameter_value<double>("internal_r", labels), s.Find(c.labelInterior)->resistance);
    EXPECT_EQ(parameter_value<double>("external_r", labels), s.Find(c.labelExterior)->resistance);
    EXPECT_EQ(parameter_value<std::wstring>("note", labels), note(c.rule));
    // The sides the frame figures follow are the labels' own.
    EXPECT_EQ(s.interiorId, c.labelInterior);
    EXPECT_EQ(parameter_value<double>("internal_t", m), c.ti);
    const SectionSides back = sides_from_parameter_map(m);
    EXPECT_EQ(back.labelRule, c.rule);
    EXPECT_EQ(back.labelInteriorId, c.labelInterior);
    EXPECT_EQ(back.labelInteriorTemperature, c.ti);
  }
  // Without two sides the results name none.
  EXPECT_FALSE(sides_parameter_map(find_section_sides({room, zone}, kNewProject)).count("labels"));
}

// Guards the couples a run makes itself, which name the room the results
// show: a room whose humidity follows the outside's by a class, coupled by
// the run (its two temperature groups); none between two fixed conditions.
// A stored couple is the user's and is not counted again. The couple the
// coupling table takes without any (a fixed room beside monthly air
// outside, a monthly room beside a fixed exterior) names no room of its
// own: it is the sides' rule, so that the table, its design month and the
// results name one room. It took the constant exterior for the room
// (internal_t 0 and the outside's humidity), and the outside warmer over
// the year for a cold store's or a cooled room's: "Exterior / Cold store"
// and "the room of the run's own couple".
TEST(SectionSides, CouplesTheRunMakesNameTheRoom) {
  auto with_r = [](ParameterMap c, double r) {
    hc_test::set_flows(c, "surface_resistance", r);
    return c;
  };
  using hc_test::condition;
  using hc_test::couple;
  using hc_test::coupling;
  ParameterMap classRoom{{"air_temperature_type", std::string("fixed")},
                         {"air_temperature", 20.0},
                         {"surface_resistance", 0.13},
                         {"humidity_type", std::string("low_populated_houses")}};
  ParameterMap outside{{"air_temperature_type", std::string("fixed")},
                       {"air_temperature", 28.0},
                       {"surface_resistance", 0.04},
                       {"humidity_type", std::string("fixed")},
                       {"humidity", 0.7}};
  const std::vector<float> southern{28, 27, 24, 20, 15, 10, 8, 9, 12, 16, 21, 25};
  const struct {
    const char* what;
    std::vector<ParameterMap> conditions;
    ParameterMap coupling;
    std::vector<std::pair<int, int>> stored, made;
    SectionSides::LabelRule rule;
    int labelInterior;
    std::pair<int, int> table{-1, -1};  // the coupling table's couple without any
  } cases[] = {
      {"a room of a humidity class, nothing stored",
       {condition(0, L"Room", "environment_air", classRoom), condition(1, L"Out", "environment_air", outside)},
       {}, {}, {{0, 1}}, SectionSides::LabelRule::kRunCoupled, 0},
      {"the same couple stored",
       {condition(0, L"Room", "environment_air", classRoom), condition(1, L"Out", "environment_air", outside)},
       coupling({couple(0, 1)}), {{0, 1}}, {}, SectionSides::LabelRule::kCoupled, 0},
      {"a fixed room beside a southern year, January",
       {hc_test::air(0, L"Room", 20.0, 0.5),
        hc_test::per_month_air(1, L"Out", southern, std::vector<float>(12, 0.7f), 0.04)},
       {}, {}, {}, SectionSides::LabelRule::kWarmer, 0, {0, 1}},
      {"a cold store beside a mild year",
       {with_r(hc_test::air(0, L"Store", -20.0, 0.9), 0.13),
        hc_test::per_month_air(1, L"Out", {4, 5, 7, 10, 13, 16, 18, 18, 15, 12, 8, 5}, std::vector<float>(12, 0.89f),
                               0.04)},
       {}, {}, {}, SectionSides::LabelRule::kSurfaceResistance, 0, {0, 1}},
      {"a cooled room beside a tropical year, numbered last",
       {hc_test::per_month_air(0, L"Out", {26, 27, 28, 30, 31, 31, 30, 30, 29, 28, 27, 26},
                               std::vector<float>(12, 0.8f), 0.04),
        with_r(hc_test::air(1, L"Cooled", 24.0, 0.6), 0.13)},
       {}, {}, {}, SectionSides::LabelRule::kSurfaceResistance, 1, {1, 0}},
      {"a room beside a warmer year, one surface resistance: the warmer",
       {with_r(hc_test::air(0, L"Room", 24.0, 0.6), 0.13),
        hc_test::per_month_air(1, L"Loft", {26, 27, 28, 30, 31, 31, 30, 30, 29, 28, 27, 26},
                               std::vector<float>(12, 0.8f), 0.13)},
       {}, {}, {}, SectionSides::LabelRule::kWarmer, 1, {1, 0}},
      {"two fixed conditions, nothing stored", {hc_test::air(0, L"Room", 20.0, 0.5), hc_test::air(1, L"Out", 28.0, 0.7)},
       {}, {}, {}, SectionSides::LabelRule::kWarmer, 1},
      {"a monthly room beside a fixed exterior numbered first",
       {hc_test::air(0, L"Out", 0.0, 0.8),
        hc_test::per_month_air(1, L"Room", {19, 19, 20, 21, 22, 23, 23, 23, 22, 21, 20, 19},
                               std::vector<float>(12, 0.6f), 0.13)},
       {}, {}, {}, SectionSides::LabelRule::kWarmer, 1, {1, 0}},
      {"a fixed room, the months outside and a loft of its own months: no couple",
       {hc_test::air(0, L"Room", 20.0, 0.5),
        hc_test::per_month_air(1, L"Out", southern, std::vector<float>(12, 0.7f), 0.04),
        hc_test::per_month_air(2, L"Loft", {5, 6, 8, 10, 12, 14, 16, 16, 14, 11, 8, 6},
                               std::vector<float>(12, 0.7f), 0.1)},
       {}, {}, {}, SectionSides::LabelRule::kNone, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hc_test::SolverArgs a;
    a.conditions = c.conditions;
    a.coupling = c.coupling;
    a.timing = hc_test::monthly_timing("0");
    BoundarySolver solver = a.Make();
    solver.StoreBoundariesAtSimulationTime(false);
    const SideRoles roles = side_roles(solver, ParameterMap());
    EXPECT_EQ(roles.couples, c.stored);
    EXPECT_EQ(roles.runCouples, c.made);
    if (c.stored.empty() && c.made.empty()) EXPECT_EQ(solver.ImplicitCouple(), c.table);
    std::set<int> ids;
    for (std::size_t k = 0; k < c.conditions.size(); ++k) ids.insert(static_cast<int>(k));
    const SectionSides s = find_section_sides(side_conditions(ids, solver), roles);
    if (c.rule == SectionSides::LabelRule::kNone) {
      EXPECT_NE(s.kind, SidesKind::kTwo);
      continue;
    }
    ASSERT_EQ(s.kind, SidesKind::kTwo);
    EXPECT_EQ(s.labelRule, c.rule);
    EXPECT_EQ(s.labelInteriorId, c.labelInterior);
  }
}

// Guards the zone of an increased resistance against the sides' values
// swapped: condition 0 given the exterior's values keeps the zone of
// condition 1 (the room's 20 degrees, Rsi 0.20) on its faces, now the cold
// ones, which gave Uf +22.8 % on the window-frame sample; refused with the
// reason. A zone on its own side, or one whose conditions no edge carries,
// passes; so do settings that are not active.
TEST(SectionSides, ZoneOnTheOtherSideIsRefused) {
  const ZoneConditions zones = zone_conditions(
      ParameterMap{{"active", true}, {"boundary_to_increase", 0}, {"increased_boundary", 1},
                   {"external_boundary_to_increase", 2}, {"rsb_increased_boundary", 3}});
  ASSERT_EQ(zones.zones.size(), 2u);
  const std::string swapped = zone_side_text(
      find_section_sides({air(0, 0, 0.04, L"Internal"), air(1, 20, 0.2, L"Internal, increased"),
                          air(2, 20, 0.13, L"External")},
                         kNewProject),
      zones);
  EXPECT_NE(swapped.find("\u201CInternal, increased\u201D is made on the faces of \u201CInternal\u201D"), std::string::npos)
      << swapped;
  EXPECT_NE(swapped.find("is at 0 \u00B0C and \u201CInternal, increased\u201D at 20 \u00B0C"), std::string::npos) << swapped;
  EXPECT_EQ(zone_side_text(find_section_sides({air(0, 20, 0.13), air(1, 20, 0.2), air(2, 0, 0.04)}, kNewProject),
                           zones),
            "");
  EXPECT_EQ(zone_side_text(find_section_sides({air(5, 0, 0.04), air(6, 20, 0.13)}, kNewProject), zones), "");
  EXPECT_TRUE(zone_conditions(ParameterMap{{"active", false}, {"boundary_to_increase", 0}, {"increased_boundary", 1}})
                  .zones.empty());
}

// Guards the zones against settings that do not fit the sides: where the
// settings' conditions are not the air of their side (or their zone's not
// that air at the same temperatures), the zone is made on the side's own
// condition with the condition of its air at a larger surface resistance
// found by its values, or, where the list holds none, with the air the run
// makes itself (the room's at 0.20 m²K/W, the outside's at 0.13 on a
// rolling-shutter box's faces) under the ids after the list's last, the
// interior's first. Before, no zone was made and a sentence asked the user
// to change a setting the window does not show (for the box, to add a
// condition the simple Boundary page has no button for); the exterior pair
// took any condition onto the outside faces. Without two sides only
// settings that fit make a zone, and nothing is said (a plain wall with
// three temperatures was told to set a setting "to the interior's
// condition." with no name).
TEST(SectionSides, ZonesOnTheSidesOwnConditionsWhereTheSettingsDoNotFit) {
  auto with_r = [](ParameterMap c, double r) {
    hc_test::set_flows(c, "surface_resistance", r);
    return c;
  };
  ParameterMap fixed = hc_test::condition(5, L"Fixed", "fixed_temperature",
                                          {{"temperature_type", std::string("fixed")}, {"temperature", 0.0}});
  const std::vector<ParameterMap> list = {with_r(hc_test::air(0, L"Room", 20.0, 0.5), 0.13),
                                          with_r(hc_test::air(1, L"Room, increased", 20.0, 0.5), 0.2),
                                          with_r(hc_test::air(2, L"Out", 0.0, 0.8), 0.04),
                                          with_r(hc_test::air(3, L"Out, box", 0.0, 0.8), 0.13),
                                          hc_test::condition(4, L"Cut", "adiabatic", {}),
                                          fixed,
                                          with_r(hc_test::air(6, L"Warm", 20.0, 0.8), 0.13),
                                          with_r(hc_test::air(7, L"Room, step faces", 20.0, 0.6), 0.2),
                                          with_r(hc_test::air(8, L"Garage", 10.0, 0.6), 0.13)};
  const auto cut = [](int id) { return hc_test::condition(id, L"Cut " + std::to_wstring(id), "adiabatic", {}); };
  const auto room_at = [&](double r) { return with_r(hc_test::air(1, L"Room, increased", 20.0, 0.5), r); };
  const struct {
    const char* what;
    ParameterMap settings;
    std::vector<std::pair<int, ParameterMap>> replaced;  // conditions of the list given other values
    std::set<int> carried;
    std::vector<int> interiorFaces;
    int interiorZone;
    bool made;
    std::vector<int> exteriorFaces;
    int exteriorZone;
    bool exteriorMade;
  } cases[] = {
      {"the shipped pairs", {}, {}, {0, 1, 2, 7}, {0}, 1, false, {2}, 3, false},
      {"the box's zone adiabatic", {{"rsb_increased_boundary", 4}}, {}, {0, 1, 2, 7}, {0}, 1, false, {2}, 3, false},
      {"the box's zone the room's air", {{"rsb_increased_boundary", 6}}, {}, {0, 1, 2, 7}, {0}, 1, false, {2}, 3,
       false},
      {"the box on the room's faces", {{"external_boundary_to_increase", 0}}, {}, {0, 1, 2, 7}, {0}, 1, false, {2}, 3,
       false},
      {"the room's zone the outside air", {{"increased_boundary", 2}}, {}, {0, 1, 2, 7}, {0}, 1, false, {2}, 3, false},
      {"the room's zone adiabatic, its own step faces the only one of its humidity",
       {{"increased_boundary", 4}}, {{1, cut(1)}}, {0, 2, 7}, {0}, 7, false, {2}, 3, false},
      {"the room's values and its corner's swapped",
       {},
       {{0, with_r(hc_test::air(0, L"Room, corner", 20.0, 0.5), 0.2)}, {1, with_r(hc_test::air(1, L"Room", 20.0, 0.5), 0.13)}},
       {0, 1, 2, 7}, {1}, 0, false, {2}, 3, false},
      {"the faces named the outside's", {{"boundary_to_increase", 2}, {"external_boundary_to_increase", 0}}, {},
       {0, 1, 2, 7}, {0}, 1, false, {2}, 3, false},
      {"no condition of the room's air at a larger resistance", {}, {{1, cut(1)}, {7, cut(7)}}, {0, 2}, {0}, 9, true,
       {2}, 3, false},
      {"no condition of the box's air at a larger resistance", {}, {{3, cut(3)}}, {0, 1, 2}, {0}, 1, false, {2}, 9,
       true},
      {"neither side's air at a larger resistance: the exterior's after the interior's", {},
       {{1, cut(1)}, {3, cut(3)}, {7, cut(7)}}, {0, 2}, {0}, 9, true, {2}, 10, true},
      // A condition no edge carries decides a zone only at the side's
      // standard value: the room's air at 0.14, 0.17, 0.25 or 0.50 left in
      // the list gave the frame's zone that resistance (Uf +2.8 % to -7.2 %).
      {"the room's increased condition at 0.14 on no edge", {}, {{1, room_at(0.14)}, {7, cut(7)}}, {0, 2}, {0}, 9,
       true, {2}, 3, false},
      {"the room's increased condition at 0.17 on no edge", {}, {{1, room_at(0.17)}, {7, cut(7)}}, {0, 2}, {0}, 9,
       true, {2}, 3, false},
      {"the room's increased condition at 0.50 on no edge", {}, {{1, room_at(0.50)}, {7, cut(7)}}, {0, 2}, {0}, 9,
       true, {2}, 3, false},
      {"the room's air at 0.25 on no edge, the user's 0.20 on no edge", {}, {{1, room_at(0.25)}}, {0, 2}, {0}, 7,
       false, {2}, 3, false},
      {"the room's air at 0.25 drawn on the edges", {}, {{1, room_at(0.25)}, {7, cut(7)}}, {0, 1, 2}, {0}, 1, false,
       {2}, 3, false},
      {"the room's air at 0.25 drawn, the settings not fitting", {{"increased_boundary", 2}},
       {{1, room_at(0.25)}}, {0, 1, 2}, {0}, 1, false, {2}, 3, false},
      {"the box's air at 0.20 on no edge", {}, {{3, with_r(hc_test::air(3, L"Out, box", 0.0, 0.8), 0.20)}}, {0, 1, 2},
       {0}, 1, false, {2}, 9, true},
      {"three temperatures, the settings fitting", {}, {}, {0, 2, 8}, {0}, 1, false, {2}, 3, false},
      {"three temperatures, the settings not fitting", {{"increased_boundary", 2}, {"rsb_increased_boundary", 4}},
       {}, {0, 2, 8}, {}, -1, false, {}, -1, false},
      {"not active", {{"active", false}}, {}, {0, 1, 2, 7}, {}, -1, false, {}, -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ParameterMap settings{{"active", true},
                          {"boundary_to_increase", 0},
                          {"increased_boundary", 1},
                          {"external_boundary_to_increase", 2},
                          {"rsb_increased_boundary", 3}};
    for (const auto& [key, value] : c.settings) settings[key] = value;
    hc_test::SolverArgs a;
    a.conditions = list;
    for (const auto& [id, condition] : c.replaced) a.conditions[static_cast<std::size_t>(id)] = condition;
    BoundarySolver solver = a.Make();
    solver.StoreBoundariesAtSimulationTime(false);
    SectionSides s = find_section_sides(side_conditions(c.carried, solver), side_roles(solver, settings));
    find_zone_faces(s, c.carried, solver, settings);
    EXPECT_EQ(s.zoneNote, L"") << "every zone asked for is made";
    EXPECT_EQ(s.interiorZoneFaces, c.interiorFaces);
    EXPECT_EQ(s.interiorZoneId, c.interiorZone);
    EXPECT_EQ(s.interiorZoneMade, c.made);
    EXPECT_EQ(s.exteriorZoneFaces, c.exteriorFaces);
    EXPECT_EQ(s.exteriorZoneId, c.exteriorZone);
    EXPECT_EQ(s.exteriorZoneMade, c.exteriorMade);
  }
}

// Guards what the results say of a zone the settings did not name: once
// the edges carry it, the sides' zone rule names the faces' condition and
// the zone's, or the standard's resistance the run gave the room's air;
// the condition the run makes is the faces' own at 0.20 m²K/W in every
// variant where its own is less, named after it, and found again as the
// zone in the run's list that holds it.
TEST(SectionSides, ZoneRuleSaysWhichConditionsTheZoneTook) {
  auto with_r = [](ParameterMap c, double r) {
    hc_test::set_flows(c, "surface_resistance", r);
    return c;
  };
  ParameterMap room = with_r(hc_test::air(0, L"Room", 20.0, 0.5), 0.13);
  room["dew"] = ParameterMap{{"surface_resistance", 0.25}};
  room["mold"] = ParameterMap{{"surface_resistance", 0.13}};
  const ParameterMap settings{{"active", true}, {"boundary_to_increase", 2}, {"increased_boundary", 2}};
  {
    hc_test::SolverArgs a;
    a.conditions = {room, with_r(hc_test::air(1, L"Out", 0.0, 0.8), 0.04),
                    with_r(hc_test::air(2, L"Room, corner", 20.0, 0.5), 0.2)};
    BoundarySolver solver = a.Make();
    SectionSides s = find_section_sides(side_conditions({0, 1, 2}, solver), side_roles(solver, settings));
    find_zone_faces(s, {0, 1, 2}, solver, settings);
    EXPECT_EQ(s.interiorZoneId, 2);
    EXPECT_EQ(s.zoneRule, L"increased resistance zone on \u201CRoom\u201D: \u201CRoom, corner\u201D, its air at 0.20 "
                          L"m\u00B2K/W");
  }
  hc_test::SolverArgs a;
  a.conditions = {room, with_r(hc_test::air(1, L"Out", 0.0, 0.8), 0.04)};
  const ParameterMap made = made_zone_condition(room, 2);
  EXPECT_TRUE(is_made_zone_condition(made));
  EXPECT_FALSE(is_made_zone_condition(room));
  EXPECT_EQ(parameter_value<int>("id", made), 2);
  EXPECT_EQ(boundary_condition_name(made), L"Room, increased resistance");
  for (const auto& [variant, r] : {std::pair("flows", 0.2), std::pair("dew", 0.25), std::pair("mold", 0.2)})
    EXPECT_DOUBLE_EQ(parameter_value<double>("surface_resistance", parameter_value<ParameterMap>(variant, made)), r)
        << variant << ": the standard's where the room's own is less";
  a.conditions.push_back(made);
  BoundarySolver solver = a.Make();
  SectionSides s = find_section_sides(side_conditions({0, 1, 2}, solver), side_roles(solver, settings));
  find_zone_faces(s, {0, 1, 2}, solver, settings);
  EXPECT_EQ(s.interiorZoneId, 2);
  EXPECT_TRUE(s.interiorZoneMade);
  EXPECT_EQ(s.zoneRule, L"increased resistance zone on \u201CRoom\u201D: its air at 0.20 m\u00B2K/W, the standard's "
                        L"value, as no condition on the edges is that air at a larger surface resistance and the list has none at that value");
  EXPECT_EQ(sides_from_parameter_map(sides_parameter_map(s)).zoneRule, s.zoneRule) << "kept in the record";
}

// Guards the rolling-shutter box's zone where the list holds no condition of
// the outside's air at a larger surface resistance: the run makes it, the
// outside's own condition at 0.13 m²K/W (the shipped "External increased
// resistance"'s value) and that colour, under the id after the room's own
// where the run makes both; once the run's list holds the two, each is
// found again on its own side (not the first made one for both), and the
// rule says the box's was made. Before, the box got no zone and a sentence
// asked for a condition the simple Boundary page cannot add.
TEST(SectionSides, BoxZoneMadeByTheRunAfterTheRooms) {
  auto with_r = [](ParameterMap c, double r) {
    hc_test::set_flows(c, "surface_resistance", r);
    return c;
  };
  const ParameterMap room = with_r(hc_test::air(0, L"Room", 20.0, 0.5), 0.13);
  ParameterMap out = with_r(hc_test::air(1, L"Out", 0.0, 0.8), 0.04);
  out["mold"] = ParameterMap{{"surface_resistance", 0.25}};
  const ParameterMap settings{{"active", true},
                              {"boundary_to_increase", 0},
                              {"increased_boundary", 5},
                              {"external_boundary_to_increase", 1},
                              {"rsb_increased_boundary", 5}};
  const ParameterMap box = made_zone_condition(out, 3, true);
  EXPECT_TRUE(is_made_zone_condition(box));
  EXPECT_EQ(boundary_condition_name(box), L"Out, increased resistance");
  for (const auto& [variant, r] : {std::pair("flows", 0.13), std::pair("mold", 0.25)})
    EXPECT_DOUBLE_EQ(parameter_value<double>("surface_resistance", parameter_value<ParameterMap>(variant, box)), r)
        << variant << ": 0.13 where the outside's own is less";
  EXPECT_EQ(parameter_value<ci::math::vec4<float>>("color", box), ci::math::vec4<float>(0.0f, 0.6f, 1.0f, 1.0f));

  hc_test::SolverArgs a;
  a.conditions = {room, out};
  {
    BoundarySolver solver = a.Make();
    SectionSides s = find_section_sides(side_conditions({0, 1}, solver), side_roles(solver, settings));
    find_zone_faces(s, {0, 1}, solver, settings);
    EXPECT_EQ(std::tuple(s.interiorZoneId, s.interiorZoneMade, s.exteriorZoneId, s.exteriorZoneMade),
              std::tuple(2, true, 3, true))
        << "the user's list: the ids after its last, the room's first";
    EXPECT_EQ(s.zoneRule, L"") << "said once the edges carry the zones";
  }
  a.conditions.push_back(made_zone_condition(room, 2));
  a.conditions.push_back(box);
  BoundarySolver solver = a.Make();
  SectionSides s = find_section_sides(side_conditions({0, 1, 2, 3}, solver), side_roles(solver, settings));
  find_zone_faces(s, {0, 1, 2, 3}, solver, settings);
  EXPECT_EQ(s.interior, (std::vector<int>{0, 2}));
  EXPECT_EQ(s.exterior, (std::vector<int>{1, 3}));
  EXPECT_EQ(std::tuple(s.interiorZoneId, s.exteriorZoneId), std::tuple(2, 3)) << "the run's list: each found again";
  EXPECT_EQ(s.zoneRule,
            L"increased resistance zone on \u201CRoom\u201D: its air at 0.20 m\u00B2K/W, the standard's value, as no "
            L"condition on the edges is that air at a larger surface resistance and the list has none at that value; rolling-shutter box zone on "
            L"\u201COut\u201D: its air at 0.13 m\u00B2K/W, the program's value for the box's faces, as no condition "
            L"on the edges is that air at a larger surface resistance and the list has none at that value");
}

}  // namespace
}  // namespace ci::heat_conduction_2d
