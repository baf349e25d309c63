// The frame's increased-resistance zone, decided by what the conditions
// are and where the drawing's faces lie, never by their numbers or by the
// drawing's handedness: the window-frame sample with its conditions
// numbered as users number their own lists, and an aluminium frame
// (testdata/frame7.kdn: a thermal break, three cavities, two 2 mm ends of
// its interior face left to the automatic condition) as drawn, mirrored and
// with those ends assigned.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/project/testing/sample_project.h"
#include "app/project/transformation.h"
#include "engine/core/text_codec.h"
#include "engine/geometry/algorithms/boundary_run.h"
#include "engine/heat_conduction_2d/advanced_results_descriptors.h"
#include "engine/heat_conduction_2d/boundary_condition.h"

namespace Ombrelquasite {
namespace {

using ci::ParameterMap;
using namespace Ombrelquasite::testing;
namespace hc = ci::heat_conduction_2d;

constexpr int kNewCut = -1;    // an adiabatic condition the user adds, on no edge
constexpr int kNewSpare = -2;  // an air condition the user adds, on no edge

boost::shared_ptr<ci::ParameterMapAlgorithmValidator> increased_settings(const Sample& s) {
  return boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(
      s.Drawing().Dictionary()->Get("algorithm_parameters", "boundary_increased_resistance").lock());
}

// The conditions numbered again as a user who makes the list anew numbers
// them: new id k takes the values of old id order[k] (or is one the user
// adds), and every edge keeps its condition under the new number. Answers
// where each old id went.
std::vector<int> renumber(const Sample& s, const std::vector<int>& order) {
  const hc::testing::DrawnProject d = s.Drawing();
  const int count = static_cast<int>(d.Dictionary()->GetGroup("boundaries").size());
  std::vector<ParameterMap> old;
  for (int id = 0; id < count; ++id) old.push_back(s.Condition(id)->GetParameterMap());
  std::vector<int> where(static_cast<std::size_t>(count), -1);
  for (int k = 0; k < static_cast<int>(order.size()); ++k) {
    ParameterMap c;
    if (order[k] >= 0) {
      c = old[static_cast<std::size_t>(order[k])];
      where[static_cast<std::size_t>(order[k])] = k;
    } else {
      hc::make_default_boundary_condition(c);
      c["name"] = std::wstring(order[k] == kNewCut ? L"Cut" : L"Spare room");
      if (order[k] == kNewCut) c["type"] = std::string("adiabatic");
      if (order[k] == kNewSpare) boost::any_cast<ParameterMap&>(c["flows"])["air_temperature"] = 25.0;
    }
    c["id"] = k;
    if (k < count) {
      s.Condition(k)->SetParameterMap(c, false);
    } else {
      auto v = boost::make_shared<ci::ParameterMapAlgorithmValidator>("boundary", hc::boundary_condition_descriptors());
      v->SetParameterMap(c, false);
      d.Dictionary()->Add(v, "boundaries", std::to_string(k));
    }
  }
  EXPECT_TRUE(d.graph->GetBranchOutput(0, 0, 0)->Validate());
  const auto graph = hc::testing::drawn_graph_of<hc::boundary_graph_t>(d.graph->GetBranchOutputHead(0, 0, 0));
  for (auto* a : graph->arches)
    if (a->boundaryID >= 0 && a->boundaryID < count) a->boundaryID = where[static_cast<std::size_t>(a->boundaryID)];
  ci::AlgorithmValidatorPtr increased = d.graph->GetBranchOutputHead(0, 0, 0);
  ci::AlgorithmValidator::GetTypedOutput(increased, "increased_resistance_validator");
  increased->Invalidate();
  return where;
}

struct FrameFigures {
  double lf2d = NAN, uf = NAN, zone = NAN;
  std::wstring check;
  static FrameFigures Of(const Sample& s) {
    return {s.Figure("lf2d"), s.Figure("uf"), s.Figure("increased_r_length"), s.Text("frame_check")};
  }
};

// Guards the frame's zone against the numbers of the conditions: the
// window-frame sample with its list made again with the room first, the
// outside first, a cut first or spare conditions on no edge gives the Uf,
// L2D and zone length of the shipped numbering, whether the
// increased-resistance settings name the room and its increased condition
// or are left at their defaults; where those do not fit, the Sides row
// says which condition the zone took. Not fitting, they gave no Uf and a
// sentence naming a setting the window does not show; before that, the
// room first gave the room's faces beside the frame the outside's air, the
// outside first made the zone on the cold faces (Uf 1.3184 instead of
// 1.2763).
TEST(FrameZone, WindowFrameUnderTheUsersNumbering) {
  const std::filesystem::path frame = std::filesystem::path(OMBREL_SOURCE_DIR) / "data/samples/window_frame.kdp";
  FrameFigures shipped;
  {
    const Sample s(frame);
    s.Drawing().Quality("low");
    s.Simulate();
    shipped = FrameFigures::Of(s);
    ASSERT_FALSE(std::isnan(shipped.uf)) << ci::wide_to_utf8(shipped.check);
    ASSERT_NEAR(shipped.zone, 0.046, 1e-9);
  }
  // Old ids: 0 the room, 1 its increased resistance, 2 the outside, 3 its
  // increased resistance.
  const struct {
    const char* what;
    std::vector<int> order;
    const wchar_t* rule;  // what the Sides row says at the defaults, null where they fit
  } cases[] = {
      {"spare conditions on no edge", {0, 1, 2, 3, kNewSpare, kNewCut}, nullptr},
      {"the room first, the outside second", {0, 2, 1, 3},
       L"; increased resistance zone on \u201CInternal\u201D: \u201CInternal increased resistance\u201D, its air "
       L"at 0.20 m\u00B2K/W"},
      {"the outside first", {2, 3, 0, 1},
       L"; increased resistance zone on \u201CInternal\u201D: \u201CInternal increased resistance\u201D"},
      {"a cut first", {kNewCut, 0, 1, 2, 3},
       L"; increased resistance zone on \u201CInternal\u201D: \u201CInternal increased resistance\u201D"},
      {"the room last, a spare condition first", {kNewSpare, 2, 3, 1, 0},
       L"; increased resistance zone on \u201CInternal\u201D: \u201CInternal increased resistance\u201D"},
  };
  for (const auto& c : cases)
    for (bool named : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (named ? ", the settings naming the conditions" : ", default settings"));
      const Sample s(frame);
      s.Drawing().Quality("low");
      const std::vector<int> where = renumber(s, c.order);
      if (named) {
        const auto settings = increased_settings(s);
        settings->SetParameter("boundary_to_increase", where[0]);
        settings->SetParameter("increased_boundary", where[1]);
        settings->SetParameter("external_boundary_to_increase", where[2]);
        settings->SetParameter("rsb_increased_boundary", where[3]);
      }
      s.Simulate();
      const FrameFigures got = FrameFigures::Of(s);
      EXPECT_TRUE(got.check.empty()) << ci::wide_to_utf8(got.check);
      EXPECT_NEAR(got.uf, shipped.uf, 1e-4 * shipped.uf) << "Uf within 0.01 %";
      EXPECT_NEAR(got.lf2d, shipped.lf2d, 1e-4 * shipped.lf2d) << "L2D within 0.01 %";
      EXPECT_NEAR(got.zone, shipped.zone, 1e-9);
      const std::wstring sides = s.Text("sides_note");
      if (named || !c.rule)
        EXPECT_EQ(sides.find(L"zone"), std::wstring::npos) << ci::wide_to_utf8(sides);
      else
        EXPECT_NE(sides.find(c.rule), std::wstring::npos) << ci::wide_to_utf8(sides);
    }
}

// The outline edges of the drawing that carry no condition.
std::vector<hc::boundary_graph_t::Arch*> unassigned_edges(const Sample& s) {
  const hc::testing::DrawnProject d = s.Drawing();
  EXPECT_TRUE(d.graph->GetBranchOutput(0, 0, 0)->Validate());
  const auto graph = hc::testing::drawn_graph_of<hc::boundary_graph_t>(d.graph->GetBranchOutputHead(0, 0, 0));
  std::vector<hc::boundary_graph_t::Arch*> edges;
  for (auto* a : graph->arches)
    if (a->boundaryID == -1 && ci::geometry::has_single_adjacency(*graph, a)) edges.push_back(a);
  return edges;
}

// Guards the automatic zone against the drawing's handedness and the edges
// left to the automatic condition: the frame of testdata/frame7.kdn has its
// interior face split 2 mm from each end, the ends without a condition. As
// drawn it got no zone at all (Uf 3.947), mirrored a zone 2 mm off its
// place (3.709), with the ends given "Internal" 3.720, which an independent
// solution with the zone confirms. Each form now gives that zone and Uf.
TEST(FrameZone, Frame7ZoneWhateverTheHandednessAndTheUnassignedEnds) {
  const std::filesystem::path file = std::filesystem::path(OMBREL_TEST_DATA) / "project/testdata/frame7.kdn";
  const struct {
    const char* what;
    bool mirrored, assigned;
  } cases[] = {{"as drawn", false, false},
               {"the ends given \u201CInternal\u201D", false, true},
               {"mirrored", true, false},
               {"mirrored, the ends given \u201CInternal\u201D", true, true}};
  FrameFigures first;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Sample s(file);
    s.Drawing().Quality("low");
    const auto ends = unassigned_edges(s);
    ASSERT_EQ(ends.size(), 2u);
    if (c.assigned)
      for (auto* a : ends) a->boundaryID = 0;
    // The file holds the stage's graph as an older run made it.
    ci::AlgorithmValidatorPtr increased = s.Drawing().graph->GetBranchOutputHead(0, 0, 0);
    ci::AlgorithmValidator::GetTypedOutput(increased, "increased_resistance_validator");
    increased->Invalidate();
    if (c.mirrored) ci::transformation_descriptor(s.project, 0, transformation_step("__h_mirror__"), {});
    s.Simulate();
    const FrameFigures got = FrameFigures::Of(s);
    ASSERT_FALSE(std::isnan(got.uf)) << ci::wide_to_utf8(got.check);
    EXPECT_NEAR(got.zone, 0.048, 1e-6) << "the step face and the step's depth along the panel";
    if (std::isnan(first.uf)) {
      first = got;
      continue;
    }
    EXPECT_NEAR(got.uf, first.uf, 1e-4 * first.uf) << "Uf within 0.01 %";
    EXPECT_NEAR(got.lf2d, first.lf2d, 1e-4 * first.lf2d);
  }
}

// Guards a frame file against the zone an older run did not make: frame7
// as written holds the increased-resistance stage of a run that left the
// interior recess without its zone. Opened and run as it is, it kept those
// figures (Uf 3.947, no zone and nothing said); the run makes the zone the
// conditions ask for, as after any change.
TEST(FrameZone, Frame7OpenedAndRunAsItIsMakesItsZone) {
  const std::filesystem::path file = std::filesystem::path(OMBREL_TEST_DATA) / "project/testdata/frame7.kdn";
  FrameFigures rerun;
  {
    const Sample s(file);
    s.Drawing().Quality("low");
    ci::AlgorithmValidatorPtr increased = s.Drawing().graph->GetBranchOutputHead(0, 0, 0);
    ci::AlgorithmValidator::GetTypedOutput(increased, "increased_resistance_validator");
    increased->Invalidate();
    s.Simulate();
    rerun = FrameFigures::Of(s);
  }
  const Sample s(file);
  s.Drawing().Quality("low");
  s.Simulate();
  const FrameFigures opened = FrameFigures::Of(s);
  EXPECT_NEAR(opened.zone, 0.048, 1e-6);
  EXPECT_NEAR(opened.uf, rerun.uf, 1e-4 * rerun.uf) << "Uf within 0.01 %";
}

// The stage's graph of the last validation: the drawing with its zones.
boost::shared_ptr<hc::boundary_graph_t> zoned_graph(const Sample& s) {
  ci::AlgorithmValidatorPtr stage = s.Drawing().graph->GetBranchOutputHead(0, 0, 0);
  ci::AlgorithmValidator::GetTypedOutput(stage, "increased_resistance_validator");
  return hc::testing::drawn_graph_of<hc::boundary_graph_t>(stage->GetOutValidators().at(0));
}

// Guards the frame's zone where the user has drawn a 0.20 condition on the
// step's faces themselves: the recess search stopped at the user's edges,
// the zone's length along the panel was not made and Uf moved by +1.8 %
// without a word. The step's faces given the shipped increased condition,
// the user's own copy of it, or one that differs only in its humidity,
// give the automatic zone's Uf within 0.01 % and its length.
TEST(FrameZone, ZoneConditionDrawnOnTheStepFaces) {
  const std::filesystem::path frame = std::filesystem::path(OMBREL_SOURCE_DIR) / "data/samples/window_frame.kdp";
  FrameFigures automatic;
  std::vector<std::pair<hc::testing::P, hc::testing::P>> stepFaces;
  {
    const Sample s(frame);
    s.Drawing().Quality("low");
    s.Simulate();
    automatic = FrameFigures::Of(s);
    ASSERT_FALSE(std::isnan(automatic.uf)) << ci::wide_to_utf8(automatic.check);
    // The zone's edges that are whole edges of the drawing: the step's
    // faces, where a user draws.
    const auto drawn =
        hc::testing::drawn_graph_of<hc::boundary_graph_t>(s.Drawing().graph->GetBranchOutputHead(0, 0, 0));
    const auto same = [](const hc::testing::P& a, const hc::testing::P& b) {
      return std::hypot(a.x - b.x, a.y - b.y) < 1e-12;
    };
    for (const auto* z : zoned_graph(s)->arches)
      if (z->boundaryID == 1)
        for (const auto* a : drawn->arches)
          if (same(a->startNode->position, z->startNode->position) && same(a->endNode->position, z->endNode->position))
            stepFaces.emplace_back(a->startNode->position, a->endNode->position);
    ASSERT_FALSE(stepFaces.empty());
  }
  const struct {
    const char* what;
    int own;  // 0 the shipped condition 1, 1 a copy of it, 2 a copy at 65 % humidity
  } cases[] = {{"the shipped increased condition", 0}, {"the user's own copy", 1}, {"the user's own, 65 %", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Sample s(frame);
    s.Drawing().Quality("low");
    int id = 1;
    if (c.own) {
      const auto copy = s.Drawing().Air(L"Room, step faces", 20.0, 0.20);
      ParameterMap values = s.Condition(1)->GetParameterMap();
      id = ci::parameter_value<int>("id", copy->GetParameterMap());
      values["id"] = id;
      values["name"] = std::wstring(L"Room, step faces");
      if (c.own == 2) boost::any_cast<ParameterMap&>(values["flows"])["humidity"] = 0.65;
      copy->SetParameterMap(values, false);
    }
    for (const auto& [p0, p1] : stepFaces) s.Drawing().Boundary(p0, p1, id);
    s.Simulate();
    const FrameFigures got = FrameFigures::Of(s);
    ASSERT_FALSE(std::isnan(got.uf)) << ci::wide_to_utf8(got.check);
    EXPECT_NEAR(got.uf, automatic.uf, 1e-4 * automatic.uf) << "Uf within 0.01 %";
    EXPECT_NEAR(got.lf2d, automatic.lf2d, 1e-4 * automatic.lf2d);
    EXPECT_NEAR(got.zone, automatic.zone, 1e-9);
  }
}

// Guards the user's own 0.20 condition on the step's faces under a
// numbering the settings do not fit (the room first, a spare condition
// first, the outside first): the probe that decides whether to say
// anything walked the step without the user's edges, so nothing was said
// and the zone stopped at them: Uf +1.8 %, the zone 23 mm instead of 46,
// zone_note empty. Each numbering now gives the Uf, L2D and zone of the
// shipped numbering with the same condition on the step.
TEST(FrameZone, OwnZoneConditionOnTheStepUnderTheUsersNumbering) {
  const std::filesystem::path frame = std::filesystem::path(OMBREL_SOURCE_DIR) / "data/samples/window_frame.kdp";
  std::vector<std::pair<hc::testing::P, hc::testing::P>> stepFaces;
  {
    const Sample s(frame);
    s.Drawing().Quality("low");
    s.Simulate();
    const auto drawn =
        hc::testing::drawn_graph_of<hc::boundary_graph_t>(s.Drawing().graph->GetBranchOutputHead(0, 0, 0));
    const auto same = [](const hc::testing::P& a, const hc::testing::P& b) {
      return std::hypot(a.x - b.x, a.y - b.y) < 1e-12;
    };
    for (const auto* z : zoned_graph(s)->arches)
      if (z->boundaryID == 1)
        for (const auto* a : drawn->arches)
          if (same(a->startNode->position, z->startNode->position) && same(a->endNode->position, z->endNode->position))
            stepFaces.emplace_back(a->startNode->position, a->endNode->position);
    ASSERT_FALSE(stepFaces.empty());
  }
  // The room's air at 0.20 of the user's own, on the step's faces.
  const auto own_on_the_step = [&](const Sample& s) {
    const int id = ci::parameter_value<int>(
        "id", s.Drawing().Air(L"Room, step faces", 20.0, 0.20, 0.65)->GetParameterMap());
    for (const auto& [p0, p1] : stepFaces) s.Drawing().Boundary(p0, p1, id);
  };
  FrameFigures shipped;
  {
    const Sample s(frame);
    s.Drawing().Quality("low");
    own_on_the_step(s);
    s.Simulate();
    shipped = FrameFigures::Of(s);
    ASSERT_FALSE(std::isnan(shipped.uf)) << ci::wide_to_utf8(shipped.check);
  }
  const struct {
    const char* what;
    std::vector<int> order;
  } cases[] = {{"the room first", {0, 2, 1, 3}},
               {"a spare condition first", {kNewSpare, 0, 1, 2, 3}},
               {"the outside first", {2, 3, 0, 1}},
               {"no increased condition but the user's", {0, 2, kNewCut, 3}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Sample s(frame);
    s.Drawing().Quality("low");
    renumber(s, c.order);
    own_on_the_step(s);
    s.Simulate();
    const FrameFigures got = FrameFigures::Of(s);
    EXPECT_TRUE(got.check.empty()) << ci::wide_to_utf8(got.check);
    EXPECT_EQ(hc::zone_note_of(s.Results()), L"");
    EXPECT_NEAR(got.uf, shipped.uf, 1e-4 * shipped.uf) << "Uf within 0.01 %";
    EXPECT_NEAR(got.lf2d, shipped.lf2d, 1e-4 * shipped.lf2d);
    EXPECT_NEAR(got.zone, shipped.zone, 1e-9);
  }
}

}  // namespace
}  // namespace Ombrelquasite
