// The interior and exterior sides are the user's, whatever the condition
// numbers or the heat-flow buttons: the plain wall (EN ISO 6946: 100 mm
// EPS and 250 mm fired clay between Rsi 0.13 and Rse 0.04, 1 m high) gives
// its one-dimensional L2D for each copy of it in the drawing, the interior
// labels are the warm side's and no frame row appears, with its cold face
// on the shipped exterior condition, on condition 3 made equal to it, on a
// condition of the user's or on one taken from the library, at every
// heat-flow button. The generated strips followed the conditions named in
// the increased-resistance settings (0 and 2): the cold face on another
// condition put them across the flow and gave +42 %, two walls 0.5 m apart
// 3.15 instead of 0.685. A wall beside a floor (the wall and a copy turned
// by a quarter) has its cut ends on other sides than its neighbour: with
// the strips' sides decided once for the whole drawing, one of them got
// none (0.98385 instead of 0.685).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "app/project/testing/merged_project.h"
#include "app/project/testing/sample_project.h"
#include "app/project/transformation.h"
#include "app/testing/temp_folder.h"
#include "engine/core/text_codec.h"
#include "engine/heat_conduction_2d/advanced_results_descriptors.h"

namespace Ombrelquasite {
// Named apart: these test files are compiled together.
namespace section_sides_table {

using ci::ParameterMap;
using testing::Sample;
using P = ci::math::vec2<double>;
using F = ci::math::vec2<float>;
namespace hc = ci::heat_conduction_2d;

constexpr double kRsi = 0.13, kRse = 0.04;
constexpr double kEps = 0.044000000000000004, kFiredClay = 0.5255290088145661;
const double kWallU = 1.0 / (kRsi + 0.10 / kEps + 0.25 / kFiredClay + kRse);  // 0.342649 W/m2K

std::filesystem::path plain_wall() { return std::filesystem::path(OMBREL_SOURCE_DIR) / "data/samples/plain_wall.kdp"; }

void drawing_box(const Sample& s, P& mn, P& mx) {
  const auto lines = hc::testing::drawn_graph_of<hc::lines_graph_t>(
      s.project->GetValidatorGraph()->GetConstructionLinesValidator(0));
  lines->GetBounds(mn, mx, true);
}

enum class Layout { kOneWall, kTwoWalls, kWallAndFloor, kWallAndTurnedCopy };

// The drawing of the layout: the wall alone, or a copy 0.5 m to its right
// (as drawn, or turned by 90 degrees: a floor, its bottom on the wall's;
// or turned by 30 degrees, the bottom of its box on the wall's).
void lay_out(const Sample& s, Layout layout) {
  if (layout == Layout::kOneWall) return;
  P mn, mx;
  drawing_box(s, mn, mx);
  if (layout == Layout::kTwoWalls) {
    ASSERT_TRUE(testing::merge_into(s.project, plain_wall(),
                                    testing::transformation_step("__traslation__", {{"traslation", F(float(mx.x - mn.x + 0.5), 0.0f)}})));
    return;
  }
  const Ombrelquasite::testing::TempFolder dir;
  const auto file = dir.path() / "floor.kdp";
  P fmn, fmx;
  {
    const Sample floor(plain_wall());
    const float angle = layout == Layout::kWallAndFloor ? 90.0f : 30.0f;
    ci::transformation_descriptor(floor.project, 0,
                                  testing::transformation_step("__rotation__", {{"rotation", angle}, {"center", F(0.0f, 0.0f)}}), {});
    drawing_box(floor, fmn, fmx);
    ASSERT_TRUE(floor.project->Save(file.wstring(), kSaveText | kSaveDropResults));
  }
  ASSERT_TRUE(testing::merge_into(
      s.project, file,
      testing::transformation_step("__traslation__", {{"traslation", F(float(mx.x + 0.5 - fmn.x), float(mn.y - fmn.y))}})));
}

// Every edge carrying condition `from` takes `to`, the merged copy's too.
void relabel_all(const Sample& s, int from, int to) { s.Relabel(from, to); }

struct ColdFace {
  const char* what;
  // Gives the cold faces their condition (the shipped one is 2).
  std::function<void(const Sample&)> assign;
};

TEST(SectionSidesTable, PlainWallL2DAndLabelsWhateverTheConditionsAndButtons) {
  const ColdFace faces[] = {
      {"condition 2", [](const Sample&) {}},
      {"condition 3 made equal to it",
       [](const Sample& s) {
         s.SetFlows(3, {{"air_temperature", 0.0}, {"surface_resistance", kRse}});
         relabel_all(s, 2, 3);
       }},
      {"a new condition of the user's",
       [](const Sample& s) {
         s.Drawing().Air(L"North face", 0.0, kRse);
         relabel_all(s, 2, static_cast<int>(s.Drawing().Boundaries().size()) - 1);
       }},
      {"a library condition",
       [](const Sample& s) {
         // The library holds single-precision values and no humidity.
         s.Drawing().Condition(L"External", "environment_air", [](ParameterMap& flows) {
           flows["air_temperature"] = 0.0f;
           flows["surface_resistance"] = static_cast<float>(kRse);
         });
         relabel_all(s, 2, static_cast<int>(s.Drawing().Boundaries().size()) - 1);
       }},
  };
  const struct {
    const char* what;
    Layout layout;
    int copies;
  } layouts[] = {{"one wall", Layout::kOneWall, 1},
                 {"two walls 0.5 m apart", Layout::kTwoWalls, 2},
                 {"a wall and a floor", Layout::kWallAndFloor, 2}};
  for (const auto& layout : layouts)
    for (const ColdFace& face : faces)
      for (int hint = 0; hint < 4; ++hint) {
        SCOPED_TRACE(std::string(layout.what) + ", cold face on " + face.what + ", button " + std::to_string(hint));
        const Sample s(plain_wall());
        s.Drawing().Quality("low");
        lay_out(s, layout.layout);
        face.assign(s);
        s.Drawing().Globals()->SetParameter("flow_direction_hint", hint);
        s.Simulate();
        EXPECT_NEAR(s.Figure("lf2d"), layout.copies * kWallU, 1e-4 * layout.copies * kWallU);
        EXPECT_EQ(s.Figure("internal_t"), 20.0);
        EXPECT_EQ(s.Figure("external_t"), 0.0);
        EXPECT_NEAR(s.Figure("internal_r"), kRsi, 1e-7);
        EXPECT_EQ(s.Results().count("frame_check"), 0u) << ci::parameter_value<std::wstring>("frame_check", s.Results());
        // One direction row true to each section: the floor's heat crosses
        // it another way than the wall's.
        const std::wstring row = s.Text("flow_direction");
        EXPECT_EQ(row.rfind(L"mixed (section 1: ", 0) == 0, layout.layout == Layout::kWallAndFloor) << row;
      }
}

// A copy turned by 30 degrees beside the wall has axes of its own: its cut
// ends are closed across its own flow, whatever the buttons say, and the
// drawing gives twice the wall's L2D; the interior is still the warm side.
TEST(SectionSidesTable, WallBesideACopyTurnedBy30Degrees) {
  for (int hint = 0; hint < 4; ++hint) {
    SCOPED_TRACE("button " + std::to_string(hint));
    const Sample s(plain_wall());
    s.Drawing().Quality("low");
    lay_out(s, Layout::kWallAndTurnedCopy);
    s.Drawing().Globals()->SetParameter("flow_direction_hint", hint);
    s.Simulate();
    EXPECT_NEAR(s.Figure("lf2d"), 2 * kWallU, 1e-4 * 2 * kWallU);
    EXPECT_EQ(s.Figure("internal_t"), 20.0);
    EXPECT_EQ(s.Figure("external_t"), 0.0);
    EXPECT_EQ(s.Text("sides_note"),
              L"interior: the side of the interior surface resistance, the other at an exterior one");
    EXPECT_EQ(s.Results().count("frame_check"), 0u) << ci::parameter_value<std::wstring>("frame_check", s.Results());
    // The same direction in each section's own axes: said per section.
    const std::wstring row = s.Text("flow_direction");
    EXPECT_EQ(row.rfind(L"mixed (section 1: ", 0), 0u) << row;
    EXPECT_NE(row.find(L"; section 2: "), std::wstring::npos) << row;
    EXPECT_NE(row.find(L"(the section turned by 30.0\u00B0))"), std::wstring::npos) << row;
  }
}

// A figure must not depend on the runs before it: two walls 0.5 m apart
// (or a wall and a floor), run once while only the first carries its
// exterior on condition 3, then again with both.
TEST(SectionSidesTable, TwoWallsGiveTheSameFigureAfterARunOnTheWay) {
  for (Layout layout : {Layout::kTwoWalls, Layout::kWallAndFloor}) {
    SCOPED_TRACE(layout == Layout::kTwoWalls ? "two walls" : "a wall and a floor");
    const Sample s(plain_wall());
    s.Drawing().Quality("low");
    lay_out(s, layout);
    s.SetFlows(3, {{"air_temperature", 0.0}, {"surface_resistance", kRse}});
    s.Simulate();
    relabel_all(s, 2, 3);
    s.Simulate();
    EXPECT_NEAR(s.Figure("lf2d"), 2 * kWallU, 2e-4 * kWallU);
    EXPECT_EQ(s.Results().count("frame_check"), 0u) << ci::parameter_value<std::wstring>("frame_check", s.Results());
  }
}

// The interior the results show is the room a couple of the run names,
// else the side of the interior surface resistance beside the exterior's,
// else the warmer side, never a condition's number: the user's own
// conditions with the cold side on condition 0 showed internal_t 0,
// external_t 20 and the outdoor humidity, a cooled room (20 °C, 50 %)
// beside a 28 °C month internal_t 28 and the outside's humidity, although
// the run made its coupling table of the room. The sides' record says
// which rule named the interior; L2D is the wall's R-sum in every case.
TEST(SectionSidesTable, ResultsNameTheCoupledRoomElseTheWarmerSide) {
  const wchar_t* const kByResistance =
      L"interior: the side of the interior surface resistance, the other at an exterior one";
  // A southern year: warm in January, 8 °C in July.
  const std::vector<float> southern{28, 27, 24, 20, 15, 10, 8, 9, 12, 16, 21, 25};
  // The room's humidity is the one the condensation run is given (its
  // "dew" values), as the Boundary page sets it.
  auto humidity = [](const Sample& s, int id, double h) {
    const auto v = s.Condition(id);
    ParameterMap c = v->GetParameterMap();
    boost::any_cast<ParameterMap&>(c["dew"])["humidity"] = h;
    v->SetParameterMap(c, false);
  };
  auto couple = [](const Sample& s) {
    auto coupling = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(
        s.Drawing().Dictionary()->Get("algorithm_parameters", "boundary_coupling").lock());
    ASSERT_TRUE(coupling);
    coupling->SetParameter("couples", std::vector<ParameterMap>{{{"internal_id", 0}, {"external_id", 2}}});
  };
  const struct {
    const char* what;
    std::function<void(const Sample&)> set;
    double ti, te, hum, rsi;
    const wchar_t* note;
    double u = kWallU;
  } cases[] = {
      {"shipped conditions", [&](const Sample& s) { humidity(s, 0, 0.5); }, 20, 0, 0.5, kRsi, kByResistance},
      {"the user's own conditions, the cold side on condition 0",
       [&](const Sample& s) {
         s.SetFlows(0, {{"air_temperature", 0.0}, {"surface_resistance", kRse}});
         s.SetFlows(2, {{"air_temperature", 20.0}, {"surface_resistance", kRsi}});
         humidity(s, 0, 0.8);
         humidity(s, 2, 0.5);
       },
       20, 0, 0.5, kRsi, kByResistance},
      {"an unheated store of the room's surface resistance",
       [&](const Sample& s) {
         s.SetFlows(2, {{"air_temperature", 5.0}, {"surface_resistance", kRsi}});
         humidity(s, 0, 0.5);
       },
       20, 5, 0.5, kRsi,
       L"interior: the side warmer over the year; the faces' surface resistances do not tell the room: if the "
       L"colder side is the room, add a couple naming it the internal condition on the \"Coupling\" tab of the "
       L"Boundary page",
       kWallU / (1.0 + kWallU * (kRsi - kRse))},
      {"a cooled room, its couple stored",
       [&](const Sample& s) {
         s.SetFlows(2, {{"air_temperature", 28.0}});
         humidity(s, 0, 0.5);
         humidity(s, 2, 0.7);
         couple(s);
       },
       20, 28, 0.5, kRsi, L"interior: the room of the stored couple"},
      {"a southern summer month, no couple stored",
       [&](const Sample& s) {
         s.SetFlows(2, {{"air_temperature_type", std::string("per_month")}, {"air_temperature_per_month", southern}});
         humidity(s, 0, 0.5);
         humidity(s, 2, 0.7);
         auto timing = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(
             s.Drawing().Dictionary()->Get("algorithm_parameters", "boundary_timing").lock());
         timing->SetParameter("timing", ParameterMap{{"__descriptor_name__", std::string("__monthly__")},
                                                     {"month", std::string("0")}});
       },
       20, 28, 0.5, kRsi, kByResistance},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Sample s(plain_wall());
    s.Drawing().Quality("low");
    c.set(s);
    const ParameterMap& r = s.Simulate();
    EXPECT_NEAR(s.Figure("lf2d"), c.u, 1e-4 * c.u);
    EXPECT_EQ(s.Figure("internal_t"), c.ti);
    EXPECT_EQ(s.Figure("external_t"), c.te);
    EXPECT_EQ(s.Figure("in_ex_dt"), c.ti - c.te);
    EXPECT_NEAR(s.Figure("internal_hum"), c.hum, 1e-12);
    EXPECT_NEAR(s.Figure("internal_r"), c.rsi, 1e-7);
    const ParameterMap sides =
        ci::parameter_value<ParameterMap>("sides", ci::parameter_value<ParameterMap>("simulation_1", r));
    EXPECT_EQ(ci::parameter_value<std::wstring>("note", ci::parameter_value<ParameterMap>("labels", sides)), c.note);
  }
}

// Sides a rounding apart drive no heat: the plain wall's exterior 1e-6 K
// and 1e-8 K below the room gave L2D 0.386 (+12.7 %) and 4.68, and an
// exterior of single-precision months equal to a fixed 19.6 °C room (4e-7 K
// apart) a figure too. They are refused as no heat flow, with the reason;
// 0.01 K apart still gives the wall's R-sum.
TEST(SectionSidesTable, PlainWallSidesARoundingApartAreRefused) {
  const struct {
    const char* what;
    ParameterMap exterior;
    bool runs;
  } cases[] = {
      {"1e-6 K below", {{"air_temperature", 20.0 - 1e-6}}, false},
      {"1e-8 K below", {{"air_temperature", 20.0 - 1e-8}}, false},
      {"1e-6 K above", {{"air_temperature", 20.0 + 1e-6}}, false},
      {"0.01 K below", {{"air_temperature", 20.0 - 0.01}}, true},
      {"single-precision months at the room's 19.6 °C",
       {{"air_temperature_type", std::string("per_month")},
        {"air_temperature_per_month", std::vector<float>(12, 19.6f)}},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Sample s(plain_wall());
    s.Drawing().Quality("low");
    const bool months = c.exterior.count("air_temperature_type") > 0;
    if (months)
      for (int id : {0, 1}) s.SetFlows(id, {{"air_temperature", 19.6}});
    s.SetFlows(2, c.exterior);
    const auto simulator = s.project->GetValidatorGraph()->GetSimulatorValidator();
    simulator->Invalidate();
    const bool ran = simulator->Validate();
    const std::string why = s.project->GetSimulationContext()->GetOutcome()->GetMessage();
    EXPECT_EQ(ran, c.runs) << why;
    if (c.runs) {
      EXPECT_NEAR(s.Figure("lf2d"), kWallU, 1e-4 * kWallU);
    } else {
      EXPECT_NE(why.find("No heat flows through the section"), std::string::npos) << why;
      EXPECT_NE(why.find(months ? "19.6 \u00B0C" : "20 \u00B0C"), std::string::npos) << why;
    }
  }
}

// The window-frame sample with the values of its interior (0) and exterior
// (2) conditions swapped. Sending the library's "External" to condition 0
// (its temperature and its surface resistance) while the stored couple
// still names condition 0 the room: the zone of condition 1 (the room's 20
// degrees) stayed on condition 0's faces, now the cold ones, and gave Uf
// +22.8 %; the couple's room now carries the outside's surface resistance,
// and the frame gives no Uf, with the reason where the window, the report
// and scripts show it. Without the couple the same values are those of a
// frame facing the other way, as a numbering of the user's may give them:
// the zone is made of the room's air on the faces that carry it, and the
// frame has its figures. The temperatures alone swapped, no couple, are a
// cold room behind the frame: the faces at the room's surface resistance
// are the room's, however cold, and the frame has its figures too.
TEST(SectionSidesTable, WindowFrameWithTheSidesValuesSwapped) {
  const std::filesystem::path frame = std::filesystem::path(OMBREL_SOURCE_DIR) / "data/samples/window_frame.kdp";
  enum Swap { kTemperatures, kValues, kValuesUnderTheCouple };
  for (Swap swap : {kTemperatures, kValues, kValuesUnderTheCouple}) {
    SCOPED_TRACE(swap == kTemperatures ? "temperatures" : swap == kValues ? "values" : "values under the couple");
    const Sample s(frame);
    s.Drawing().Quality("low");
    const ParameterMap inside = ci::parameter_value<ParameterMap>("flows", s.Condition(0)->GetParameterMap());
    const ParameterMap outside = ci::parameter_value<ParameterMap>("flows", s.Condition(2)->GetParameterMap());
    s.SetFlows(0, {{"air_temperature", outside.at("air_temperature")}});
    s.SetFlows(2, {{"air_temperature", inside.at("air_temperature")}});
    if (swap != kTemperatures) {
      s.SetFlows(0, {{"surface_resistance", outside.at("surface_resistance")}});
      s.SetFlows(2, {{"surface_resistance", inside.at("surface_resistance")}});
    }
    if (swap == kValuesUnderTheCouple) {
      auto coupling = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(
          s.Drawing().Dictionary()->Get("algorithm_parameters", "boundary_coupling").lock());
      ASSERT_TRUE(coupling);
      coupling->SetParameter("couples", std::vector<ParameterMap>{{{"internal_id", 0}, {"external_id", 2}}});
    }
    s.Simulate();
    const std::wstring why = s.Text("frame_check");
    const hc::SectionSides sides = hc::sides_from_parameter_map(
        ci::parameter_value<ParameterMap>("sides", ci::parameter_value<ParameterMap>("simulation_1", s.Results())));
    if (swap == kValues) {
      EXPECT_FALSE(std::isnan(s.Figure("uf"))) << ci::wide_to_utf8(why);
      EXPECT_FALSE(std::isnan(s.Figure("increased_r_length")));
      EXPECT_EQ(sides.interior, (std::vector<int>{1, 2})) << "the zone of the room's air, on the faces of 2";
      continue;
    }
    if (swap == kTemperatures) {
      EXPECT_EQ(why, L"");
      EXPECT_FALSE(std::isnan(s.Figure("uf")));
      EXPECT_EQ(sides.labelInteriorId, 0) << "the cold room, at the room's surface resistance";
      continue;
    }
    EXPECT_TRUE(std::isnan(s.Figure("uf")));
    EXPECT_EQ(why, L"No frame figures: the interior's condition \u201CInternal\u201D has the smaller surface "
                   L"resistance (0.04 m\u00B2K/W) and the exterior's \u201CExternal\u201D the larger (0.13 "
                   L"m\u00B2K/W), the two sides' values look swapped. On the Boundary page, give the room's faces "
                   L"the room's air and the outside's faces the outside air.");
  }
}

// Guards the zone where the list holds no condition of the room's air at a
// larger resistance: the window frame and the plain wall whose condition 1
// (the room's increased resistance) the user made the outside air. The
// frame got no zone, no Uf and a sentence naming a setting the window does
// not show; it now gets the zone of the room's air at 0.20 m²K/W that the
// run makes itself, the Uf, L2D and zone of the sample as shipped, and the
// Sides row says so. The plain wall, which has no step, says nothing and
// keeps its figure.
TEST(SectionSidesTable, ZoneOfTheRoomsAirWhereTheListHasNone) {
  const std::filesystem::path frame = std::filesystem::path(OMBREL_SOURCE_DIR) / "data/samples/window_frame.kdp";
  double shippedUf = NAN, shippedL2D = NAN;
  {
    const Sample s(frame);
    s.Drawing().Quality("low");
    s.Simulate();
    shippedUf = s.Figure("uf");
    shippedL2D = s.Figure("lf2d");
  }
  const struct {
    const char* what;
    std::filesystem::path file;
    bool frame;
  } cases[] = {{"plain wall", plain_wall(), false}, {"window frame", frame, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Sample s(c.file);
    s.Drawing().Quality("low");
    const ParameterMap outside = ci::parameter_value<ParameterMap>("flows", s.Condition(2)->GetParameterMap());
    s.SetFlows(1, {{"air_temperature", outside.at("air_temperature")},
                   {"surface_resistance", outside.at("surface_resistance")}});
    s.Simulate();
    EXPECT_EQ(hc::zone_note_of(s.Results()), L"");
    const std::wstring sides = s.Text("sides_note");
    if (!c.frame) {
      EXPECT_NEAR(s.Figure("lf2d"), kWallU, 1e-4 * kWallU);
      EXPECT_EQ(sides.find(L"zone"), std::wstring::npos) << ci::wide_to_utf8(sides);
      continue;
    }
    EXPECT_EQ(s.Text("frame_check"), L"");
    EXPECT_NEAR(s.Figure("uf"), shippedUf, 1e-4 * shippedUf) << "Uf within 0.01 %";
    EXPECT_NEAR(s.Figure("lf2d"), shippedL2D, 1e-4 * shippedL2D);
    EXPECT_NEAR(s.Figure("increased_r_length"), 0.046, 1e-9);
    EXPECT_NE(sides.find(L"; increased resistance zone on \u201CInternal\u201D: its air at 0.20 m\u00B2K/W, the "
                         L"standard's value, as no condition on the edges is that air at a larger surface resistance and the list has none at that value"),
              std::wstring::npos)
        << ci::wide_to_utf8(sides);
  }
}

}  // namespace section_sides_table
}  // namespace Ombrelquasite
