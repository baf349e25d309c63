// Guards the increased-resistance stage: its settings list and start-up
// default, the id flood of unlabelled outline arches, the cut-record ranges
// (also records that name no node), the validator's run and wiring, and the
// archive form of the records and the validator.
#include "engine/core/archive/portable_archives.h"
#include "engine/geometry/boundary/increased_resistance.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

#include <boost/make_shared.hpp>

#include "engine/core/parameter_descriptor.h"
#include "engine/core/validator/parameter_map_validator.h"
#include "engine/geometry/boundary/boundary_test_sections.h"
#include "engine/geometry/graph2d_algorithm_validator.h"

namespace ci::geometry {
namespace increased_resistance_test {

using namespace ci::geometry::testing;

// Declared first: the list is process-wide and the start-up step changes it.
TEST(IncreasedResistanceSettings, DescriptorsAndStartUpDefault) {
  auto& list = make_increased_resistance_descriptors();
  EXPECT_EQ(&list, &make_increased_resistance_descriptors());
  const char* binds[] = {"active",
                         "boundary_to_increase",
                         "increased_boundary",
                         "internal_closures_increased_boundary",
                         "external_boundary_to_increase",
                         "external_closures_increased_boundary",
                         "rsb_increased_boundary",
                         "tolerance"};
  const int ids[] = {0, 1, 4, 2, 5, 3};
  ASSERT_EQ(list.size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(ci::parameter_value<std::string>("bind", list[i]), binds[i]);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(ci::parameter_value<std::string>("type", list[i + 1]), "int");
    EXPECT_EQ(boost::any_cast<int>(list[i + 1].at("default")), ids[i]) << binds[i + 1];
  }
  EXPECT_EQ(boost::any_cast<bool>(list[0].at("default")), false);
  EXPECT_EQ(boost::any_cast<std::string>(list[7].at("default")), "high");
  ci::DescriptorChoices choices;
  ci::get_descriptor_choices(list[7], choices);
  ASSERT_EQ(choices.size(), 3u);
  EXPECT_EQ(choices[0].second, "low");
  EXPECT_EQ(choices[2].second, "high");
  EXPECT_EQ(ci::find_descriptor_by_bind("threshold", list), ci::kNoDescriptor);

  adjust_increased_resistance_descriptors();
  set_increased_resistance_active_default();
  ASSERT_EQ(list.size(), 8u);
  EXPECT_EQ(boost::any_cast<bool>(list[0].at("default")), true);
}

TEST(IncreasedResistance, FlowDirectionHints) {
  EXPECT_EQ(flow_direction_from_hint(0), V2(0, -1));
  EXPECT_EQ(flow_direction_from_hint(1), V2(0, 1));
  EXPECT_EQ(flow_direction_from_hint(2), V2(-1, 0));
  EXPECT_EQ(flow_direction_from_hint(3), V2(1, 0));
  // Outside the four-way setting: left to right, as the run and the frame
  // boxes take it, never garbage.
  EXPECT_EQ(flow_direction_from_hint(4), V2(1, 0));
  EXPECT_EQ(flow_direction_from_hint(-1), V2(1, 0));
}

// The direction the conditions' faces give: from the interior faces
// (condition 0) to the exterior ones (2), whichever way the section is
// drawn; none where a set is missing, the two coincide, or the line between
// them runs near a diagonal (an outside corner, which no axis describes).
TEST(IncreasedResistance, FlowDirectionFromTheConditionsFaces) {
  struct Face {
    V2 a, b;
    int id;
  };
  const struct {
    const char* what;
    std::vector<Face> faces;
    int hint;
  } cases[] = {
      {"interior above", {{V2(0, 1), V2(1, 1), 0}, {V2(0, 0), V2(1, 0), 2}}, 0},
      {"interior below", {{V2(0, 0), V2(1, 0), 0}, {V2(0, 1), V2(1, 1), 2}}, 1},
      {"interior on the right", {{V2(1, 0), V2(1, 1), 0}, {V2(0, 0), V2(0, 1), 2}}, 2},
      {"interior on the left", {{V2(0, 0), V2(0, 1), 0}, {V2(1, 0), V2(1, 1), 2}}, 3},
      // A frame's stepped faces: the exterior's long panel face far from
      // its short flange top still lies left of the interior's.
      {"stepped faces",
       {{V2(0.07, 0), V2(0.07, 0.08), 0}, {V2(0.047, 0.08), V2(0.07, 0.08), 0}, {V2(0.047, 0.08), V2(0.047, 0.27), 0},
        {V2(0, 0), V2(0, 0.08), 2}, {V2(0, 0.08), V2(0.023, 0.08), 2}, {V2(0.023, 0.08), V2(0.023, 0.27), 2}},
       2},
      {"an outside corner",
       {{V2(0.35, 0.35), V2(1.35, 0.35), 0}, {V2(0.35, 0.35), V2(0.35, 1.35), 0}, {V2(0, 0), V2(1.35, 0), 2},
        {V2(0, 0), V2(0, 1.35), 2}},
       -1},
      {"6 degrees off the diagonal", {{V2(0, 0), V2(0, 0.1), 0}, {V2(1, 0.8098), V2(1, 0.9098), 2}}, 3},
      {"4 degrees off the diagonal", {{V2(0, 0), V2(0, 0.1), 0}, {V2(1, 0.8693), V2(1, 0.9693), 2}}, -1},
      {"no exterior face", {{V2(0, 0), V2(1, 0), 0}, {V2(0, 1), V2(1, 1), 4}}, -1},
      {"both at one place", {{V2(0, 0), V2(1, 0), 0}, {V2(1, 0), V2(0, 0), 2}}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BGraph g;
    for (const Face& f : c.faces) {
      BArch* a = g.AddArch(g.AddNode(f.a, true, 1e-9), g.AddNode(f.b, true, 1e-9));
      ASSERT_TRUE(a);
      a->boundaryID = f.id;
    }
    EXPECT_EQ(find_flow_direction_hint(g, 0, 2, SectionAxes()), c.hint);
  }
  BGraph g;
  add_region(g, rect(0, 0, 1, 1));
  EXPECT_EQ(find_flow_direction_hint(g, 0, 0, SectionAxes()), -1) << "one condition is no direction";
}

// Within a box, only the faces with both ends inside it (edges included)
// count: faces beyond it, such as the outer sides of generated adiabatic
// areas, give no direction of their own and pull none.
TEST(IncreasedResistance, FlowDirectionFromTheFacesWithinABox) {
  struct Face {
    V2 a, b;
    int id;
  };
  // A block (0, 0)-(1, 1): the interior on its top, the exterior on its
  // bottom; beyond it, on the right and the left, faces with the same two
  // conditions twice as long.
  const std::vector<Face> block{{V2(0, 1), V2(1, 1), 0}, {V2(0, 0), V2(1, 0), 2}};
  const std::vector<Face> beyond{{V2(1.1, 0), V2(1.1, 2), 0}, {V2(-0.1, 0), V2(-0.1, 2), 2}};
  const FaceBox box{SectionAxes(), V2(0, 0), V2(1, 1)};
  const struct {
    const char* what;
    bool blockFaces, beyondFaces;
    const FaceBox* within;
    int hint;
  } cases[] = {
      {"all faces", true, true, nullptr, 2},
      {"the block's within its box", true, true, &box, 0},
      {"only faces beyond the box", false, true, &box, -1},
      {"the block's, no box", true, false, nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BGraph g;
    auto add = [&](const std::vector<Face>& faces) {
      for (const Face& f : faces) {
        BArch* a = g.AddArch(g.AddNode(f.a, true, 1e-9), g.AddNode(f.b, true, 1e-9));
        ASSERT_TRUE(a);
        a->boundaryID = f.id;
      }
    };
    if (c.blockFaces) add(block);
    if (c.beyondFaces) add(beyond);
    EXPECT_EQ(find_flow_direction_hint(g, 0, 2, SectionAxes(), c.within), c.hint);
  }
}

TEST(IncreasedResistance, UnsetIdsTakeTheSmallestNeighbourIdOrTheDefault) {
  BGraph g;
  add_region(g, rect(0, 0, 1, 1));
  arch_from_to(g, V2(1, 0), V2(1, 1))->boundaryID = 4;
  arch_from_to(g, V2(0, 1), V2(0, 0))->boundaryID = 2;
  add_region(g, rect(2, 0, 3, 1));  // nothing labelled around it
  add_region(g, rect(4, 0, 5, 1));
  add_region(g, rect(5, 0, 6, 1));  // shares an edge with the one before
  assign_unset_boundary_ids(g, 0);
  EXPECT_EQ(arch_from_to(g, V2(0, 0), V2(1, 0))->boundaryID, 2);
  EXPECT_EQ(arch_from_to(g, V2(1, 1), V2(0, 1))->boundaryID, 2);
  EXPECT_EQ(arch_from_to(g, V2(1, 0), V2(1, 1))->boundaryID, 4);
  for (BArch* a : g.arches) {
    if (a->v1.x >= 2 && a->v1.x <= 3 && a->v2.x >= 2 && a->v2.x <= 3) {
      EXPECT_EQ(a->boundaryID, 0);
    }
    if (std::abs(a->v1.x - 5) < 1e-12 && std::abs(a->v2.x - 5) < 1e-12) {
      EXPECT_EQ(a->boundaryID, -1) << "an edge between two regions is no outline";
    }
  }
}

// The plan names the groups the rule labels, with the ids it gives them,
// and changes nothing: the window reports it before a run and marks it
// after. Two unlabelled runs of one region (split by two labelled edges)
// are two groups.
TEST(IncreasedResistance, PlanOfUnsetIdsNamesTheGroupsWithoutLabellingThem) {
  BGraph g;
  add_region(g, rect(0, 0, 0.3, 1));  // a plain wall: inside left, outside right
  arch_from_to(g, V2(0, 1), V2(0, 0))->boundaryID = 0;
  arch_from_to(g, V2(0.3, 0), V2(0.3, 1))->boundaryID = 2;
  add_region(g, rect(2, 0, 3, 1));  // nothing labelled around it
  const auto plan = plan_unset_boundary_ids(g, 7);
  ASSERT_EQ(plan.size(), 3u);
  std::multiset<int> ids;
  double wallLength = 0;
  for (const UnsetBoundaryGroup& group : plan) {
    ids.insert(group.id);
    if (group.id == 7) {
      EXPECT_EQ(group.arches.size(), 4u) << "the lone region's whole outline";
      continue;
    }
    ASSERT_EQ(group.arches.size(), 1u);
    EXPECT_EQ(group.id, 0) << "the smaller id around the top and the bottom edge";
    wallLength += group.arches[0]->length;
  }
  EXPECT_EQ(ids, (std::multiset<int>{0, 0, 7}));
  EXPECT_NEAR(wallLength, 0.6, 1e-12);
  for (BArch* a : g.arches)
    if (a->boundaryID != 0 && a->boundaryID != 2) EXPECT_EQ(a->boundaryID, -1) << "the plan labels nothing";
  assign_unset_boundary_ids(g, 7);
  for (const UnsetBoundaryGroup& group : plan)
    for (BArch* a : group.arches) EXPECT_EQ(a->boundaryID, group.id);
}

// A block whose bottom is three straight arches of boundary 0.
struct Block {
  BGraph g;
  BArch* bottom[3];
  Block() {
    add_region(g, {V2(0, 0), V2(0.1, 0), V2(0.2, 0), V2(0.3, 0), V2(0.3, 0.1), V2(0, 0.1)});
    for (BArch* a : g.arches) a->boundaryID = 5;
    for (int i = 0; i < 3; ++i) {
      bottom[i] = arch_from_to(g, V2(0.1 * i, 0), V2(0.1 * (i + 1), 0));
      bottom[i]->boundaryID = 0;
    }
  }
  int index_of(V2 p) const { return static_cast<int>(node_at(g, p)->index); }
};

TEST(IncreasedResistance, CutRecordRanges) {
  {
    Block b;
    std::list<PathClosureSimple> records{{b.index_of(V2(0.1, 0)), b.index_of(V2(0.2, 0)), 7}};
    increase_boundary_resistance(b.g, 0, 1, V2(0, 1), 0.0014, 2, records, {{7, 1}});
    EXPECT_EQ(b.bottom[0]->boundaryID, 0);
    EXPECT_EQ(b.bottom[1]->boundaryID, 1);
    EXPECT_EQ(b.bottom[2]->boundaryID, 0);
  }
  {
    // Start equal to end: the whole chain holding that node.
    Block b;
    const int n = b.index_of(V2(0.2, 0));
    std::list<PathClosureSimple> records{{n, n, 7}, {n, n, 8}};
    increase_boundary_resistance(b.g, 0, 1, V2(0, 1), 0.0014, 2, records, {{7, 1}});
    for (BArch* a : b.bottom) EXPECT_EQ(a->boundaryID, 1);
  }
  {
    // No increased boundary: no recess search, and kind-7 ranges lose their id.
    Block b;
    std::list<PathClosureSimple> records{{b.index_of(V2(0, 0)), b.index_of(V2(0.2, 0)), 7}};
    increase_boundary_resistance(b.g, 0, -1, V2(0, 1), 0.0014, 2, records, {{7, -1}});
    EXPECT_EQ(b.bottom[0]->boundaryID, -1);
    EXPECT_EQ(b.bottom[1]->boundaryID, -1);
    EXPECT_EQ(b.bottom[2]->boundaryID, 0);
  }
  {
    // Records read from a file may name nodes that do not exist: ignored.
    Block b;
    const int count = static_cast<int>(b.g.nodes.size());
    std::list<PathClosureSimple> records{{count, 0, 7}, {0, count + 5, 7}, {-1, 0, 7}, {0, -3, 7},
                                         {2147483647, 2147483647, 7}};
    increase_boundary_resistance(b.g, 0, 1, V2(0, 1), 0.0014, 2, records, {{7, 1}});
    for (BArch* a : b.bottom) EXPECT_EQ(a->boundaryID, 0);
  }
}

// The validator wired as the processing graph wires it.
struct Wired {
  boost::shared_ptr<BGraph> source = boost::make_shared<BGraph>();
  boost::shared_ptr<BGraph> target = boost::make_shared<BGraph>();
  boost::shared_ptr<Graph2DAlgorithmValidator> boundary =
      boost::make_shared<Graph2DAlgorithmValidator>("boundary", source);
  boost::shared_ptr<Graph2DAlgorithmValidator> out =
      boost::make_shared<Graph2DAlgorithmValidator>("increased_resistance_boundary", target);
  boost::shared_ptr<ci::ParameterMapAlgorithmValidator> params = boost::make_shared<ci::ParameterMapAlgorithmValidator>(
      "increased_resistance_parameters", make_increased_resistance_descriptors());
  boost::shared_ptr<ci::ParameterMapAlgorithmValidator> global =
      boost::make_shared<ci::ParameterMapAlgorithmValidator>("global", std::vector<ci::ParameterMap>{});
  boost::shared_ptr<BoundaryIncreasedResistanceValidator> ir =
      boost::make_shared<BoundaryIncreasedResistanceValidator>("increased_resistance");

  // A block with a 10 mm step in its bottom surface (boundary 0) and one
  // unlabelled side; without `stepped`, a square with a flat bottom.
  explicit Wired(bool stepped = true) {
    if (stepped) {
      add_region(*source, {V2(0, 0), V2(0.1, 0), V2(0.1, 0.01), V2(0.2, 0.01), V2(0.2, 0.2), V2(0, 0.2)});
    } else {
      add_region(*source, {V2(0, 0), V2(0.2, 0), V2(0.2, 0.2), V2(0, 0.2)});
    }
    for (BArch* a : source->arches) a->boundaryID = a->v1.y < 0.02 && a->v2.y < 0.02 ? 0 : 6;
    if (stepped) arch_from_to(*source, V2(0.2, 0.01), V2(0.2, 0.2))->boundaryID = -1;
    ci::connect_validators(boundary, ir, "boundary", "increased_resistance_validator");
    ci::connect_validators(params, ir, "parameters", "increased_resistance_validator");
    ci::connect_validators(global, ir, "global_parameters", "increased_resistance_validator");
    ci::connect_validators(ir, out, "increased_resistance", "increased_resistance_boundary");
  }
  double length_with(int id) const {
    double sum = 0;
    for (const BArch* a : target->arches)
      if (a->boundaryID == id) sum += a->length;
    return sum;
  }
};

TEST(IncreasedResistanceValidator, RunsThePassesOnACopy) {
  Wired w;
  // ctest runs each test in a process of its own: do not rely on another test
  // having made the start-up change of the "active" default.
  w.params->SetParameter("active", true);
  w.global->SetParameter("flow_direction_hint", 1);
  EXPECT_EQ(w.ir->GetOwnStepCount(), 100);
  ASSERT_TRUE(w.ir->Validate());
  EXPECT_EQ(w.ir->GetOwnStepCount(), 0);
  EXPECT_FALSE(w.out->IsValid()) << "the output learns that its graph changed";
  // The riser and the first 10 mm after it; the unlabelled side took id 0
  // from its neighbours (0 and 6) before.
  EXPECT_NEAR(w.length_with(1), 0.02, 1e-12);
  EXPECT_EQ(arch_from_to(*w.target, V2(0.2, 0.01), V2(0.2, 0.2))->boundaryID, 0);
  EXPECT_EQ(w.target->arches.size(), w.source->arches.size() + 1);
  for (const BArch* a : w.source->arches) EXPECT_NE(a->boundaryID, 1) << "the source is never changed";

  // A hint outside 0..3 reads as 0, the flow (0, -1): no zone on this face.
  w.global->SetParameter("flow_direction_hint", 9);
  ASSERT_TRUE(w.ir->Validate());
  EXPECT_EQ(w.length_with(1), 0.0);
  EXPECT_EQ(w.target->arches.size(), w.source->arches.size()) << "each run starts from a fresh copy";

  // Inactive: the copy with the unset ids assigned, nothing else.
  w.global->SetParameter("flow_direction_hint", 1);
  w.params->SetParameter("active", false);
  ASSERT_TRUE(w.ir->Validate());
  EXPECT_EQ(w.length_with(1), 0.0);
  EXPECT_EQ(arch_from_to(*w.target, V2(0.2, 0.01), V2(0.2, 0.2))->boundaryID, 0);

  // Cut records: a kind-7 range over the first bottom arch, a kind-8 range
  // on the external boundary 2 (absent here: nothing happens).
  w.params->SetParameter("active", true);
  const int s = static_cast<int>(node_at(*w.source, V2(0, 0))->index);
  const int e = static_cast<int>(node_at(*w.source, V2(0.1, 0))->index);
  w.ir->SetClosures({{s, e, 7}, {s, e, 8}});
  w.ir->Invalidate();
  ASSERT_TRUE(w.ir->Validate());
  EXPECT_EQ(arch_from_to(*w.target, V2(0, 0), V2(0.1, 0))->boundaryID, 1);
  EXPECT_EQ(w.length_with(3), 0.0);
}

// With an exterior face on the block's top, the conditions give the flow
// upwards from the stepped interior face: the zone is the same whatever
// the setting says, and the stage tells the direction it found.
TEST(IncreasedResistanceValidator, ZoneFollowsTheConditionsFaces) {
  for (int hint : {0, 1, 2, 3, 9}) {
    SCOPED_TRACE(hint);
    Wired w;
    arch_from_to(*w.source, V2(0.2, 0.2), V2(0, 0.2))->boundaryID = 2;
    w.params->SetParameter("active", true);
    w.global->SetParameter("flow_direction_hint", hint);
    const HeatFlowDirection found = w.ir->FindHeatFlowDirection();
    EXPECT_EQ(found.hint, 1);
    EXPECT_TRUE(found.found);
    ASSERT_TRUE(w.ir->Validate());
    EXPECT_NEAR(w.length_with(1), 0.02, 1e-12);
  }
  Wired w;
  w.global->SetParameter("flow_direction_hint", 3);
  EXPECT_FALSE(w.ir->FindHeatFlowDirection().found) << "no exterior face: the setting decides";
  EXPECT_EQ(w.ir->FindHeatFlowDirection().hint, 3);
  auto lone = boost::make_shared<BoundaryIncreasedResistanceValidator>("increased_resistance");
  EXPECT_FALSE(lone->FindHeatFlowDirection().found) << "no boundary input";
}

// Beside the block, a copy turned by a quarter (its stepped interior face
// on the left, its exterior on the right): the faces of the whole drawing
// give no one direction, each block's give its own, and each step gets its
// zone whatever the setting says (before, only the block the setting's
// flow crossed got one).
TEST(IncreasedResistanceValidator, EachSeparateSectionFollowsItsOwnFlow) {
  for (int hint : {0, 1, 2, 3}) {
    SCOPED_TRACE(hint);
    Wired w;
    arch_from_to(*w.source, V2(0.2, 0.2), V2(0, 0.2))->boundaryID = 2;
    const std::size_t first = w.source->arches.size();
    add_region(*w.source, {V2(0.5, 0.2), V2(0.5, 0.1), V2(0.51, 0.1), V2(0.51, 0), V2(0.7, 0), V2(0.7, 0.2)});
    for (std::size_t i = first; i < w.source->arches.size(); ++i) {
      BArch* a = w.source->arches[i];
      a->boundaryID = a->v1.x < 0.52 && a->v2.x < 0.52 ? 0 : a->v1.x > 0.69 && a->v2.x > 0.69 ? 2 : 6;
    }
    w.params->SetParameter("active", true);
    w.global->SetParameter("flow_direction_hint", hint);
    EXPECT_FALSE(w.ir->FindHeatFlowDirection().found) << "the whole drawing's faces give no one direction";
    ASSERT_TRUE(w.ir->Validate());
    EXPECT_NEAR(w.length_with(1), 0.04, 1e-12);
  }
}

// The sides a run hands down: the room (0, and `drawn` where given) on the
// stepped face, the outside (2) on the top.
ConditionSides stepped_block_sides(std::vector<int> drawn) {
  ConditionSides s;
  s.interior = {0};
  s.interior.insert(s.interior.end(), drawn.begin(), drawn.end());
  s.exterior = {2};
  s.interiorZoneFaces = {0};
  s.exteriorZoneFaces = {2};
  s.interiorZoneDrawn = std::move(drawn);
  s.interiorZoneId = 1;
  s.exteriorZoneId = 3;
  s.zoneFacesGiven = true;
  return s;
}

// Guards the zone where the user drew its condition (9) on the step's
// riser: the riser broke the chain of the room's faces, the search found
// no step and the zone's 10 mm along the face after it were not made (a
// frame's Uf moved by +1.8 %). Told that 9 may stand for the zone, the
// stage makes those 10 mm and leaves the riser as drawn.
TEST(IncreasedResistanceValidator, ZoneConditionDrawnOnTheRiser) {
  for (bool told : {false, true}) {
    SCOPED_TRACE(told ? "told" : "not told");
    Wired w;
    arch_from_to(*w.source, V2(0.2, 0.2), V2(0, 0.2))->boundaryID = 2;
    arch_from_to(*w.source, V2(0.1, 0), V2(0.1, 0.01))->boundaryID = 9;
    w.params->SetParameter("active", true);
    w.ir->SetSidesFinder([told](const std::set<int>&) -> std::optional<ConditionSides> {
      return stepped_block_sides(told ? std::vector<int>{9} : std::vector<int>{});
    });
    ASSERT_TRUE(w.ir->Validate());
    EXPECT_NEAR(w.length_with(9), 0.01, 1e-12) << "the riser keeps the user's condition";
    EXPECT_NEAR(w.length_with(1), told ? 0.01 : 0.0, 1e-12);
  }
}

// One surface under two numbers: the room's air on part of the stepped
// face as condition 4, of the same values as 0 (a copy merged with its
// conditions under other names). The search ran once per number, so a
// step whose faces carried both was found by neither; told that 0 and 4
// are one surface, the stage makes the zone the face under one number gets.
TEST(IncreasedResistanceValidator, StepUnderTwoNumbersOfOneSurface) {
  const struct {
    const char* what;
    V2 from, to;
  } cases[] = {{"the riser", V2(0.1, 0), V2(0.1, 0.01)},
               {"the face before the step", V2(0, 0), V2(0.1, 0)},
               {"the face after the step", V2(0.1, 0.01), V2(0.2, 0.01)}};
  Wired one;
  arch_from_to(*one.source, V2(0.2, 0.2), V2(0, 0.2))->boundaryID = 2;
  one.params->SetParameter("active", true);
  one.ir->SetSidesFinder([](const std::set<int>&) -> std::optional<ConditionSides> { return stepped_block_sides({}); });
  ASSERT_TRUE(one.ir->Validate());
  const double zone = one.length_with(1);
  ASSERT_GT(zone, 0.0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Wired w;
    arch_from_to(*w.source, V2(0.2, 0.2), V2(0, 0.2))->boundaryID = 2;
    BArch* other = arch_from_to(*w.source, c.from, c.to);
    ASSERT_NE(other, nullptr);
    other->boundaryID = 4;
    w.params->SetParameter("active", true);
    w.ir->SetSidesFinder([](const std::set<int>&) -> std::optional<ConditionSides> {
      ConditionSides s = stepped_block_sides({});
      s.interior = {0, 4};
      s.interiorZoneFaces = {0, 4};
      return s;
    });
    ASSERT_TRUE(w.ir->Validate());
    EXPECT_NEAR(w.length_with(1), zone, 1e-12);
    EXPECT_NEAR(w.length_with(0) + w.length_with(4), one.length_with(0), 1e-12);
  }
}

// Guards the zone's sentence against sections where no zone was kept from
// being made: the stage answers whether it would relabel edges for a zone
// on given faces (a step, or a kind-8 cut range of the exterior) without
// touching its output.
TEST(IncreasedResistanceValidator, WouldMakeZoneOnlyWhereTheFacesHaveOne) {
  const struct {
    const char* what;
    bool step, record;
    bool interior, exterior;
  } cases[] = {{"a step, no box", true, false, true, false},
               {"a flat face and a box's range", false, true, false, true},
               {"a flat face, no box", false, false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Wired w(c.step);
    arch_from_to(*w.source, V2(0.2, 0.2), V2(0, 0.2))->boundaryID = 2;
    if (c.record) {
      const int n = static_cast<int>(node_at(*w.source, V2(0.2, 0.2))->index);
      w.ir->SetClosures({{n, static_cast<int>(node_at(*w.source, V2(0, 0.2))->index), 8}});
    }
    w.params->SetParameter("active", true);
    w.ir->SetSidesFinder([](const std::set<int>&) -> std::optional<ConditionSides> { return stepped_block_sides({}); });
    ASSERT_TRUE(w.ir->Validate());
    const std::size_t arches = w.target->arches.size();
    EXPECT_EQ(w.ir->WouldMakeZone({0}, false), c.interior);
    EXPECT_EQ(w.ir->WouldMakeZone({2}, true), c.exterior);
    EXPECT_FALSE(w.ir->WouldMakeZone({}, false));
    EXPECT_TRUE(w.ir->IsValid());
    EXPECT_EQ(w.target->arches.size(), arches) << "the output stays as it was";
    w.params->SetParameter("active", false);
    EXPECT_FALSE(w.ir->WouldMakeZone({0}, false) || w.ir->WouldMakeZone({2}, true)) << "nothing made when inactive";
  }
}

TEST(IncreasedResistanceValidator, FailingInputAndMissingLinks) {
  struct Failing : ci::AlgorithmValidator {
    bool Validate() override { return false; }
    int GetOwnStepCount() override { return 0; }
  };
  Wired w;
  auto bad = boost::make_shared<Failing>();
  ci::connect_validators(bad, w.ir, "broken", "x");
  EXPECT_FALSE(w.ir->Validate());
  EXPECT_TRUE(w.target->arches.empty());

  auto lone = boost::make_shared<BoundaryIncreasedResistanceValidator>("increased_resistance");
  lone->Invalidate();
  EXPECT_THROW(lone->Validate(), ci::AlgorithmValidator::Error);
}

template <class O, class I>
void round_trip_records() {
  std::list<PathClosureSimple> records{{3, 7, 7}, {2, 2, 5}};
  records.front().closures.push_back({4, 5, 0});
  records.front().closures.front().closures.push_back({1, 6, 4});
  std::list<PathClosureSimple> back;
  ci::archive::load_from_string<I>(ci::archive::save_to_string<O>(records), back);
  EXPECT_EQ(back, records);

  auto ir = boost::make_shared<BoundaryIncreasedResistanceValidator>("increased_resistance");
  ir->SetClosures(records);
  boost::shared_ptr<ci::AlgorithmValidator> saved = ir;
  const std::string data = ci::archive::save_to_string<O>(saved);
  if constexpr (std::is_same_v<O, ci::archive::text_oarchive>) {
    EXPECT_NE(data.find("boundary_increased_resistance_validator_t"), std::string::npos);
  }
  boost::shared_ptr<ci::AlgorithmValidator> loaded;
  ci::archive::load_from_string<I>(data, loaded);
  auto typed = boost::dynamic_pointer_cast<BoundaryIncreasedResistanceValidator>(loaded);
  ASSERT_TRUE(typed);
  EXPECT_EQ(typed->GetName(), "increased_resistance");
  EXPECT_EQ(typed->GetClosures(), records);
}

TEST(IncreasedResistanceArchive, RecordsAndValidatorRoundTrip) {
  round_trip_records<ci::archive::text_oarchive, ci::archive::text_iarchive>();
  round_trip_records<ci::archive::binary_oarchive, ci::archive::binary_iarchive>();
}

TEST(IncreasedResistanceArchive, NewerVersionsAreRefused) {
  const std::string data = ci::archive::save_to_string<ci::archive::text_oarchive>(0);
  std::istringstream is(data);
  ci::archive::text_iarchive ar(is);
  PathClosureSimple r;
  try {
    r.serialize(ar, 2);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Obsolete software");
  }
}

}  // namespace increased_resistance_test
}  // namespace ci::geometry
