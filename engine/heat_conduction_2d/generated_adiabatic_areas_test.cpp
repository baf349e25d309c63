// Where the automatic adiabatic areas go on drawn sections: across the heat
// flow that the interior and exterior conditions' faces give, whichever
// heat-flow button is set, and by the button where no condition gives one.
// Conditions assigned after the areas were drawn move them once, when a
// simulation starts, never while they are being assigned; the conditions
// of the areas' own outer sides never move them (they would move the very
// sides that moved them). Each separate section is closed on its own, at
// its own cut ends, or not at all, with the reason, where one's cut end
// runs across another.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/archive/portable_archives.h"
#include "engine/core/text_codec.h"
#include "engine/core/translate.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"

namespace ci::heat_conduction_2d {
namespace generated_adiabatic_areas_test {

using ci::geometry::StripSides;
using testing::DrawnProject;
using testing::drawn_graph_of;
using testing::drawn_material;
using P = ci::math::vec2<double>;
using Stage = ci::geometry::graph2d_auto_adiabatic_validator_t;

constexpr int kInterior = 0, kExterior = 2;
constexpr double mm = 1e-3;

boost::shared_ptr<Stage> stage_of(const DrawnProject& p) {
  return boost::dynamic_pointer_cast<Stage>(p.graph->GetAutoAdiabaticValidator(0));
}

// Counts the times the stage draws its areas.
struct Redraws {
  int count = 0;
  explicit Redraws(const DrawnProject& p) { stage_of(p)->AddCallback([this] { ++count; }); }
};

// The adiabatic areas of the section as extracted, by the sides of the
// drawing's box (x0, y0)-(x1, y1) they lie beyond.
std::vector<std::string> adiabatic_areas(const DrawnProject& p, P mn, P mx) {
  std::vector<std::string> sides;
  auto areas = drawn_graph_of<areas_graph_t>(p.graph->GetBranchHead(0, 0));
  for (const auto* c : areas->cycles) {
    if (c->parent || c->type != kMaterialAdiabatic) continue;
    P lo(1e9, 1e9), hi(-1e9, -1e9);
    for (const auto* a : c->path) {
      const P& q = a->startNode->position;
      lo = P(std::min(lo.x, q.x), std::min(lo.y, q.y));
      hi = P(std::max(hi.x, q.x), std::max(hi.y, q.y));
    }
    constexpr double e = 1e-12;
    sides.push_back(hi.x <= mn.x + e   ? "left"
                    : lo.x >= mx.x - e ? "right"
                    : hi.y <= mn.y + e ? "below"
                    : lo.y >= mx.y - e ? "above"
                                       : "inside");
  }
  std::sort(sides.begin(), sides.end());
  return sides;
}

// The condition of the boundary arches lying on a-b: the one id they all
// carry, -2 where they differ or none lies there.
int condition_on(const DrawnProject& p, P a, P b) {
  auto boundary = drawn_graph_of<boundary_graph_t>(p.graph->GetBranchOutputHead(0, 0, 0));
  int id = -3;
  for (const auto* arch : boundary->arches)
    if (testing::arch_on_segment(*arch, a, b)) id = id == -3 || id == arch->boundaryID ? arch->boundaryID : -2;
  return id == -3 ? -2 : id;
}

void add_conditions(const DrawnProject& p) {
  p.Air(L"Interior", 20.0, 0.13);
  p.Air(L"Interior, increased", 20.0, 0.20);
  p.Air(L"Exterior", 0.0, 0.04);
}

// A frame 70 x 60 mm with a panel 24 x 190 mm on it, 23 mm in from both
// faces: the interior on the right (frame face, step, panel face), the
// exterior on the left; the heat flows from right to left.
const P kFrameMin(0, 0), kFrameMax(70 * mm, 250 * mm);
void draw_frame(const DrawnProject& p) {
  auto at = [](double x, double y) { return P(x * mm, y * mm); };
  p.Rectangle(at(0, 0), at(70, 60));
  p.Rectangle(at(23, 60), at(47, 250));
  p.Fill(at(5, 30), drawn_material(160.0, L"Aluminium"));
  p.Fill(at(35, 150), drawn_material(0.035, L"Panel", kMaterialInsulationPanel));
}
void assign_frame(const DrawnProject& p, const std::function<void()>& between = {}, double dx = 0) {
  auto at = [dx](double x, double y) { return P(dx + x * mm, y * mm); };
  const struct {
    P a, b;
    int id;
  } faces[] = {{at(70, 0), at(70, 60), kInterior},  {at(47, 60), at(70, 60), kInterior},
               {at(47, 60), at(47, 250), kInterior}, {at(0, 0), at(0, 60), kExterior},
               {at(0, 60), at(23, 60), kExterior},   {at(23, 60), at(23, 250), kExterior}};
  for (const auto& f : faces) {
    p.Boundary(f.a, f.b, f.id);
    if (between) between();
  }
}

// A wall 1 m wide and 0.3 m thick: the interior on top, the exterior
// below; the heat flows from top to bottom.
const P kWallMin(0, 0), kWallMax(1.0, 0.3);
void draw_wall(const DrawnProject& p) {
  p.Rectangle(kWallMin, kWallMax);
  p.Fill(P(0.5, 0.15), drawn_material(0.8, L"Brick"));
}
void assign_wall(const DrawnProject& p) {
  p.Boundary(P(0, 0.3), P(1.0, 0.3), kInterior);
  p.Boundary(P(0, 0), P(1.0, 0), kExterior);
}

// With the conditions assigned, the areas close the cut planes across the
// section's own flow (the frame's below and above, the wall's left and
// right) with each of the four buttons, and the faces the heat crosses
// keep their conditions on the outline; without conditions, the button
// decides (0 and 1 left and right, 2 and 3 below and above).
TEST(GeneratedAdiabaticAreas, AcrossTheConditionsFlowWhicheverButton) {
  const std::vector<std::string> leftRight{"left", "right"}, belowAbove{"above", "below"};
  for (bool frame : {true, false})
    for (bool conditions : {true, false})
      for (int hint : {0, 1, 2, 3}) {
        SCOPED_TRACE(::testing::Message() << (frame ? "frame" : "wall") << (conditions ? "" : ", no conditions")
                                          << ", hint " << hint);
        DrawnProject p;
        p.Globals()->SetParameter("flow_direction_hint", hint);
        p.AdiabaticSides();
        frame ? draw_frame(p) : draw_wall(p);
        add_conditions(p);
        if (conditions) frame ? assign_frame(p) : assign_wall(p);
        p.Validate();
        const StripSides sides = !conditions ? ci::geometry::strip_sides_for_hint(hint)
                                 : frame     ? StripSides::kBelowAbove
                                             : StripSides::kLeftRight;
        EXPECT_EQ(stage_of(p)->GetStripSides(), sides);
        EXPECT_EQ(adiabatic_areas(p, frame ? kFrameMin : kWallMin, frame ? kFrameMax : kWallMax),
                  sides == StripSides::kLeftRight ? leftRight : belowAbove)
            << "no area of an earlier place is left";
        if (!conditions) continue;
        EXPECT_EQ(p.graph->FindHeatFlowDirection(0, 0, 0).hint, frame ? 2 : 0);
        if (frame) {
          EXPECT_EQ(condition_on(p, P(0.070, 0), P(0.070, 0.060)), kInterior);
          EXPECT_EQ(condition_on(p, P(0, 0), P(0, 0.060)), kExterior);
        } else {
          EXPECT_EQ(condition_on(p, P(0, 0.3), P(1.0, 0.3)), kInterior);
          EXPECT_EQ(condition_on(p, P(0, 0), P(1.0, 0)), kExterior);
        }
      }
}

// Areas drawn by a button across the frame's flow (left and right, over
// its two faces) stay while the conditions are assigned one face after
// the other, whatever direction the faces assigned so far give; the run
// that follows moves them once, below and above, and the faces keep their
// conditions. The same holds for a project saved and loaded in between
// (the stage's finder is no part of the file).
TEST(GeneratedAdiabaticAreas, ConditionsAssignedAfterwardsMoveThemOnceAtTheRun) {
  for (bool reloaded : {false, true}) {
    SCOPED_TRACE(reloaded ? "saved and loaded" : "as drawn");
    auto drawn = std::make_unique<DrawnProject>();
    drawn->Globals()->SetParameter("flow_direction_hint", 0);
    drawn->AdiabaticSides();
    draw_frame(*drawn);
    add_conditions(*drawn);
    drawn->graph->GetBranchOutput(0, 0, 0)->Validate();
    Redraws assigning(*drawn);
    assign_frame(*drawn, [&] { EXPECT_EQ(stage_of(*drawn)->GetStripSides(), StripSides::kLeftRight); });
    EXPECT_EQ(assigning.count, 0);

    DrawnProject& p = *drawn;
    std::unique_ptr<DrawnProject> loaded;
    if (reloaded) {
      std::stringstream file;
      {
        ci::archive::text_oarchive out(file);
        const ValidatorGraph<double>& g = *drawn->graph;
        out << g;
      }
      loaded = std::make_unique<DrawnProject>();
      ci::archive::text_iarchive in(file);
      in >> *loaded->graph;
    }
    DrawnProject& run = reloaded ? *loaded : p;
    Redraws redraws(run);
    EXPECT_TRUE(run.graph->FollowConditionsFlow());
    run.Validate();
    EXPECT_EQ(redraws.count, 1);
    EXPECT_EQ(stage_of(run)->GetStripSides(), StripSides::kBelowAbove);
    EXPECT_EQ(adiabatic_areas(run, kFrameMin, kFrameMax), (std::vector<std::string>{"above", "below"}));
    EXPECT_EQ(condition_on(run, P(0.070, 0), P(0.070, 0.060)), kInterior);
    EXPECT_EQ(condition_on(run, P(0, 0), P(0, 0.060)), kExterior);
    EXPECT_EQ(condition_on(run, P(0.023, 0.060), P(0.023, 0.250)), kExterior);
    for (int again = 0; again < 3; ++again) {
      EXPECT_FALSE(run.graph->FollowConditionsFlow());
      run.Validate();
    }
    EXPECT_EQ(redraws.count, 1) << "settled";
  }
}

// The conditions of the areas' own outer sides give a flow across the one
// they were drawn for, but they are no faces of the drawing: followed, the
// areas would move, those sides would vanish with their conditions, and
// the button would bring them back. The areas stay where the button put
// them, run after run.
TEST(GeneratedAdiabaticAreas, ConditionsOfTheirOwnSidesMoveNothing) {
  DrawnProject p;
  p.Globals()->SetParameter("flow_direction_hint", 0);
  p.AdiabaticSides();
  p.Rectangle(P(0, 0), P(1.0, 1.0));
  p.Fill(P(0.5, 0.5), drawn_material(0.8, L"Block"));
  add_conditions(p);
  // The areas are 0.1 thick: their outer sides at x = -0.1 and x = 1.1.
  p.Boundary(P(1.1, 0), P(1.1, 1.0), kInterior);
  p.Boundary(P(-0.1, 0), P(-0.1, 1.0), kExterior);
  EXPECT_EQ(p.graph->FindHeatFlowDirection(0, 0, 0).hint, 2) << "the sides alone give a flow from right to left";
  Redraws redraws(p);
  for (int run = 0; run < 3; ++run) {
    EXPECT_FALSE(p.graph->FollowConditionsFlow());
    p.Validate();
  }
  EXPECT_EQ(redraws.count, 0);
  EXPECT_EQ(stage_of(p)->GetStripSides(), StripSides::kLeftRight);
}

// The regions of a kind in the section as extracted.
int regions_of(const DrawnProject& p, int type) {
  auto boundary = drawn_graph_of<boundary_graph_t>(p.graph->GetBranchOutputHead(0, 0, 0));
  return static_cast<int>(std::count_if(boundary->cycles.begin(), boundary->cycles.end(),
                                        [type](const auto* c) { return !c->parent && c->type == type; }));
}

// Two frames side by side got areas spanning both, which closed the space
// between them into a region taken for a cavity (heat crossed from one
// frame to the other): each frame gets its own pair and no cavity lies
// between them. A section whose box (not its cut end) reaches across
// another is closed all the same.
TEST(GeneratedAdiabaticAreas, SeparateSectionsAreClosedApartOrRefusedWithTheReason) {
  auto frames = [](const DrawnProject& p, double dx, bool secondAssigned) {
    p.Globals()->SetParameter("flow_direction_hint", 2);
    p.AdiabaticSides();
    draw_frame(p);
    p.Rectangle(P(dx, 0), P(dx + 70 * mm, 60 * mm));
    p.Rectangle(P(dx + 23 * mm, 60 * mm), P(dx + 47 * mm, 250 * mm));
    p.Fill(P(dx + 5 * mm, 30 * mm), drawn_material(160.0, L"Aluminium"));
    p.Fill(P(dx + 35 * mm, 150 * mm), drawn_material(0.035, L"Panel", kMaterialInsulationPanel));
    add_conditions(p);
    assign_frame(p);
    if (secondAssigned) assign_frame(p, {}, dx);
    // As a run starts.
    p.graph->FollowConditionsFlow();
    p.Validate();
  };
  DrawnProject two;
  frames(two, 150 * mm, true);
  EXPECT_EQ(adiabatic_areas(two, kFrameMin, P(220 * mm, 250 * mm)),
            (std::vector<std::string>{"above", "above", "below", "below"}));
  EXPECT_EQ(regions_of(two, kMaterialAdiabatic), 4);
  EXPECT_EQ(regions_of(two, kMaterialCavity), 0) << "nothing closes the space between the frames";
  EXPECT_TRUE(two.graph->UndrawnCavities(0, 0, 0).empty());

  // The second frame carries no condition of its own: the heat could reach
  // it only across the space between them, which one pair closes.
  DrawnProject oneAssigned;
  frames(oneAssigned, 150 * mm, false);
  EXPECT_EQ(adiabatic_areas(oneAssigned, kFrameMin, P(220 * mm, 250 * mm)),
            (std::vector<std::string>{"above", "below"}));
  EXPECT_EQ(stage_of(oneAssigned)->GetRefusal(), "");

  // A hook over the frame's panel: its box's lower side (y = 200 mm) runs
  // across the panel, which it does not touch, but its cut end there is
  // its leg's end (x 100-120 mm), clear of the panel. It was refused, its
  // box's side named as the cut end, 110 mm long; each section is now
  // closed at its own cut ends and the run gives figures.
  DrawnProject hook;
  hook.Globals()->SetParameter("flow_direction_hint", 2);
  hook.AdiabaticSides();
  const P corner[] = {P(10, 270), P(100, 270), P(100, 200), P(120, 200), P(120, 290), P(10, 290)};
  for (int i = 0; i < 6; ++i) hook.Line(corner[i] * mm, corner[(i + 1) % 6] * mm);
  draw_frame(hook);
  hook.Fill(P(50, 280) * mm, drawn_material(0.8, L"Brick"));
  add_conditions(hook);
  assign_frame(hook);
  // The hook carries both sides too: interior on its right, exterior on
  // its left.
  hook.Boundary(P(120, 200) * mm, P(120, 290) * mm, kInterior);
  hook.Boundary(P(10, 270) * mm, P(10, 290) * mm, kExterior);
  hook.graph->FollowConditionsFlow();
  hook.Validate();
  EXPECT_EQ(stage_of(hook)->GetRefusal(), "");
  EXPECT_EQ(regions_of(hook, kMaterialAdiabatic), 4);
  // The hook's lower rectangle lies under its leg's end, no wider.
  bool legClosed = false;
  auto areas = drawn_graph_of<areas_graph_t>(hook.graph->GetBranchHead(0, 0));
  for (const auto* c : areas->cycles) {
    if (c->parent || c->type != kMaterialAdiabatic) continue;
    P lo(1e9, 1e9), hi(-1e9, -1e9);
    for (const auto* a : c->path) {
      lo = P(std::min(lo.x, a->startNode->position.x), std::min(lo.y, a->startNode->position.y));
      hi = P(std::max(hi.x, a->startNode->position.x), std::max(hi.y, a->startNode->position.y));
    }
    if (std::abs(hi.y - 200 * mm) < 1e-9)
      legClosed = std::abs(lo.x - 100 * mm) < 1e-9 && std::abs(hi.x - 120 * mm) < 1e-9;
  }
  EXPECT_TRUE(legClosed);
  ParameterMap results;
  std::vector<ParameterMap> descriptors;
  EXPECT_TRUE(hook.Simulator().Simulate(0, 0, 0, {}, hook.Boundaries(), {}, results, descriptors, {}))
      << hook.Simulator().GetMessage();
}

// The L2D of a run: the interior condition's flow over the 20 K between
// the conditions.
double l2d_of(DrawnProject& p) {
  ParameterMap results;
  std::vector<ParameterMap> descriptors;
  if (!p.Simulator().Simulate(0, 0, 0, {}, p.Boundaries(), {}, results, descriptors, {})) return -1;
  const auto& boundary = boost::any_cast<const ParameterMap&>(
      boost::any_cast<const ParameterMap&>(results.at("advanced_results")).at("boundary"));
  const auto& flows = boost::any_cast<const std::vector<ParameterMap>&>(boundary.at("tf_analysis"));
  return ci::parameter_value<double>("Q", flows.at(kInterior)) / 20.0;
}

// Two 100 mm masonry leaves 1 m high, `gap` apart across the flow (along
// x), the exterior on the left, the interior on the right.
void draw_two_leaves(DrawnProject& p, double gap, bool generated) {
  p.Globals()->SetParameter("flow_direction_hint", 2);
  if (generated) p.AdiabaticSides();
  const double right = 0.2 + gap;
  p.Rectangle(P(0, 0), P(0.1, 1.0));
  p.Rectangle(P(0.1 + gap, 0), P(right, 1.0));
  p.Fill(P(0.05, 0.5), drawn_material(0.8, L"Masonry"));
  p.Fill(P(0.15 + gap, 0.5), drawn_material(0.8, L"Masonry"));
  add_conditions(p);
  p.Boundary(P(right, 0), P(right, 1.0), kInterior);
  p.Boundary(P(0, 0), P(0, 1.0), kExterior);
}

// A cavity wall drawn as two leaves with the air layer between them left
// undrawn: each leaf carries one side's condition only. Closed apart, the
// air layer stayed open and no heat crossed the wall (L2D about 0); one
// pair spanning the wall closes the air layer into a cavity, as it always
// did: the L2D the drawing gave before sections were closed apart.
TEST(GeneratedAdiabaticAreas, CavityWallOfTwoLeavesDrawnApartIsClosedAsOne) {
  DrawnProject p;
  draw_two_leaves(p, 0.05, true);
  // The conditions came after the fills had drawn the rectangles: planned
  // again once, they then hold.
  p.graph->FollowConditionsFlow();
  p.Validate();
  EXPECT_FALSE(p.graph->FollowConditionsFlow());
  EXPECT_EQ(adiabatic_areas(p, P(0, 0), P(0.25, 1.0)), (std::vector<std::string>{"above", "below"}));
  EXPECT_EQ(regions_of(p, kMaterialCavity), 1);
  EXPECT_EQ(stage_of(p)->GetRefusal(), "");
  EXPECT_NEAR(l2d_of(p), 1.651803, 1e-6);
  // The run names the undrawn air layer it takes for a cavity.
  const auto cavities = p.graph->UndrawnCavities(0, 0, 0);
  ASSERT_EQ(cavities.size(), 1u);
  EXPECT_NEAR(cavities[0].first.x, 0.1, 1e-9);
  EXPECT_NEAR(cavities[0].second.x, 0.15, 1e-9);
  EXPECT_NEAR(cavities[0].first.y, 0.0, 1e-9);
  EXPECT_NEAR(cavities[0].second.y, 1.0, 1e-9);
}

// Two walls drawn 0.5 mm apart face to face, generated adiabatic areas or
// none: neither one wall nor two (the user meant them to touch, or to
// stand apart), they ran as two walls side by side. The run is refused
// with the gap and its place, whatever closes the cut ends.
TEST(GeneratedAdiabaticAreas, SectionsAFractionOfAMillimetreApartRefuseTheRun) {
  for (const bool generated : {true, false}) {
    SCOPED_TRACE(generated ? "generated areas" : "none");
    DrawnProject p;
    draw_two_leaves(p, 0.0005, generated);
    p.Validate();
    EXPECT_EQ(l2d_of(p), -1) << "no figure";
    const std::string reason = p.Simulator().GetMessage();
    EXPECT_EQ(reason.rfind("Two separate sections of the drawing lie 0.500 mm apart, at (0.10", 0), 0u) << reason;
    EXPECT_NE(reason.find("(0.10050 m, "), std::string::npos) << reason;
    EXPECT_EQ(p.graph->SectionGapRefusal(0), reason);
  }
}

}  // namespace generated_adiabatic_areas_test
}  // namespace ci::heat_conduction_2d

namespace ci::heat_conduction_2d {
namespace generated_adiabatic_areas_test {

// A wall of layers drawn on whole millimetres, `width` long: lying (the
// layers one above the other, the exterior below, the interior on top) or
// upright (side by side, the exterior on the left); the first layer on the
// exterior side. Filled with the conductivities, conditions assigned.
struct LayeredWall {
  const char* what;
  std::vector<int> layers;  // mm
  std::vector<double> conductivities;
  int width;  // mm
  bool upright;

  double Thickness() const {
    int t = 0;
    for (int d : layers) t += d;
    return t * mm;
  }
  // The hand R-sum: W / (Rsi + sum of d / lambda + Rse).
  double HandL2D() const {
    double r = 0.13 + 0.04;
    for (std::size_t i = 0; i < layers.size(); ++i) r += layers[i] * mm / conductivities[i];
    return width * mm / r;
  }
  void Draw(DrawnProject& p) const {
    // (across, along) in the wall's own axes to the drawing's.
    auto at = [&](double across, double along) { return upright ? P(across, along) : P(along, across); };
    const double w = width * mm, t = Thickness();
    p.AdiabaticSides();
    p.Rectangle(at(0, 0), at(t, w));
    double done = 0;
    for (std::size_t i = 0; i < layers.size(); ++i) {
      const double next = done + layers[i] * mm;
      if (i + 1 < layers.size()) p.Line(at(next, 0), at(next, w));
      p.Fill(at(0.5 * (done + next), 0.37 * w), drawn_material(conductivities[i], L"Layer"));
      done = next;
    }
    add_conditions(p);
    p.Boundary(at(t, 0), at(t, w), kInterior);
    p.Boundary(at(0, 0), at(0, w), kExterior);
    p.Validate();
  }
};

// Layered walls whose cut ends get a node at their middle (two equal
// layers, four and six equal layers, a lying wall whose layer line ends at
// the middle of its side), and a symmetric profile whose middle lies inside
// a layer: the generated areas close both cut ends, and the L2D is the hand
// R-sum within 0.05 %. The seed of a strip there lay as far from the strip's
// sides as from the node, the region search kept one candidate a distance,
// and the strip was left out: that cut end took the interior's condition
// (150 + 150 mm: 0.3064 instead of 0.2370).
TEST(GeneratedAdiabaticAreas, LayeredWallsOnWholeMillimetresGiveTheHandRSum) {
  const std::vector<LayeredWall> walls = {
      {"150 mm EPS + 150 mm masonry, upright", {150, 150}, {0.04, 0.5}, 1000, true},
      {"150 mm EPS + 150 mm masonry, lying", {150, 150}, {0.04, 0.5}, 1000, false},
      {"75 + 75 mm, upright", {75, 75}, {1.0, 0.2}, 500, true},
      {"four equal layers of 100 mm, lying", {100, 100, 100, 100}, {0.8, 0.04, 0.8, 0.04}, 999, false},
      {"six equal layers of 50 mm, upright", {50, 50, 50, 50, 50, 50}, {0.5, 0.1, 0.5, 0.1, 0.5, 0.1}, 700, true},
      {"symmetric 120 + 60 + 120 mm, upright", {120, 60, 120}, {0.5, 0.035, 0.5}, 1200, true},
      {"equal layers of one material, lying", {200, 200}, {0.7, 0.7}, 1000, false},
  };
  for (const LayeredWall& wall : walls) {
    SCOPED_TRACE(wall.what);
    DrawnProject p;
    wall.Draw(p);
    EXPECT_EQ(regions_of(p, kMaterialAdiabatic), 2) << "a strip at each cut end";
    EXPECT_EQ(p.graph->GeneratedAreasRefusal(0, 0), "");
    const double want = wall.HandL2D();
    EXPECT_NEAR(l2d_of(p), want, 5e-4 * want);
  }
}

// A generated area missing from the areas (as a drawing stored without it
// would hold them) leaves its cut end to take the condition of the edges
// next to it: the run refuses, with the reason, instead of giving a figure
// 29 % off.
TEST(GeneratedAdiabaticAreas, AMissingGeneratedAreaRefusesTheRun) {
  const LayeredWall wall{"150 + 150 mm", {150, 150}, {0.04, 0.5}, 1000, true};
  DrawnProject p;
  wall.Draw(p);
  auto areas = drawn_graph_of<areas_graph_t>(p.graph->GetBranchHead(0, 0));
  std::vector<areas_graph_t::Cycle*> strips;
  for (auto* c : areas->cycles)
    if (!c->parent && c->type == kMaterialAdiabatic) strips.push_back(c);
  ASSERT_EQ(strips.size(), 2u);
  strips.resize(1);
  areas->RemoveCycles(strips);
  p.graph->GetBranchOutput(0, 0, 0)->Invalidate();
  const std::string reason = p.graph->GeneratedAreasRefusal(0, 0);
  EXPECT_NE(reason.find("A generated adiabatic area could not be made"), std::string::npos) << reason;
  EXPECT_EQ(l2d_of(p), -1) << "no figure";
  EXPECT_EQ(p.Simulator().GetMessage(), reason);
}

// A point of the drawing that the merge of its lines cannot take (a
// coordinate that is no finite number) is not left out of the section
// without a word: the run refuses, saying how many and where, instead of
// running what is left of the drawing.
TEST(GeneratedAdiabaticAreas, LinesTheMergeCannotTakeRefuseTheRun) {
  const LayeredWall wall{"150 + 150 mm", {150, 150}, {0.04, 0.5}, 1000, true};
  DrawnProject p;
  wall.Draw(p);
  ASSERT_GT(l2d_of(p), 0);
  EXPECT_EQ(p.graph->DrawingRefusal(0), "");
  p.Line(P(2, 2), P(3, 2));
  auto lines = drawn_graph_of<lines_graph_t>(p.graph->GetConstructionLinesValidator(0));
  int spoilt = 0;
  for (auto* n : lines->nodes)
    if (n->position == P(3, 2)) {
      n->position.x = std::numeric_limits<double>::quiet_NaN();
      ++spoilt;
    }
  ASSERT_EQ(spoilt, 1);
  p.graph->GetConstructionLinesValidator(0)->Invalidate();
  p.Validate();
  EXPECT_EQ(l2d_of(p), -1) << "no figure";
  const std::string reason = p.Simulator().GetMessage();
  EXPECT_EQ(reason.rfind("1 point(s) and 1 line(s) of the drawing could not be taken into the section, the first at "
                         "(nan m, 2.0000 m)",
                         0),
            0u)
      << reason;
  EXPECT_EQ(p.graph->DrawingRefusal(0), reason);
}

}  // namespace generated_adiabatic_areas_test
}  // namespace ci::heat_conduction_2d
