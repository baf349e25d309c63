// A drawing transformed after a run meshes as it would have without the
// run: whatever belonged to the run (its generated adiabatic areas) is
// dropped or made again where the drawing now lies, and the drawn areas
// keep what lets them be found again. The slab junction turned by 30
// degrees, run and turned again ended the program in the mesher; the
// aluminium frame turned, run and moved by 10 m was refused ("input
// triangles overlap"); a wall of five layers turned twice with a run
// between gave a wrong L2D. Nor does a run change what the user drew: a
// drawing shrunk below the welding length and run keeps its areas and
// conditions, and drawn areas without contained points are not taken for
// generated ones.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/main_window/unassigned_boundaries.h"
#include "app/project/testing/frame_project.h"
#include "app/project/testing/sample_project.h"
#include "app/project/transformation.h"
#include "engine/geometry/algorithms/auto_adiabatic.h"

namespace Ombrelquasite {
namespace {

using ci::ParameterMap;
using testing::FrameProject;
using testing::Sample;
using P = ci::math::vec2<double>;
using F = ci::math::vec2<float>;

ParameterMap turn(float degrees) { return testing::transformation_step("__rotation__", {{"rotation", degrees}, {"center", F(0, 0)}}); }
ParameterMap move(float dx, float dy) { return testing::transformation_step("__traslation__", {{"traslation", F(dx, dy)}}); }

std::filesystem::path fixture(const char* name) {
  return std::filesystem::path(OMBREL_TEST_DATA) / "project/testdata" / name;
}

// Each step transforms the drawing and runs it; every run gives the L2D
// of the drawing as it opens.
void expect_runs_keep_l2d(const char* file, const std::vector<std::pair<std::string, ParameterMap>>& steps) {
  const Sample s(fixture(file));
  s.Simulate();
  const double as_is = s.Figure("lf2d");
  ASSERT_GT(as_is, 0.0);
  // frame4 leaves one edge of 2 mm to its neighbour's condition as drawn.
  const bool unassigned = has_unassigned_boundary(*s.project->GetValidatorGraph(), 0, 0, 0);
  for (const auto& [what, t] : steps) {
    SCOPED_TRACE(what);
    ci::transformation_descriptor(s.project, 0, t, {});
    s.Simulate();
    EXPECT_NEAR(s.Figure("lf2d"), as_is, 5e-4 * as_is) << "L2D within 0.05 %";
    EXPECT_EQ(has_unassigned_boundary(*s.project->GetValidatorGraph(), 0, 0, 0), unassigned);
  }
}

TEST(TransformedRerun, SlabJunctionTurnedTwiceWithARunBetween) {
  expect_runs_keep_l2d("slab_junction.kdn", {{"turned by 30", turn(30)}, {"turned by 30 again", turn(30)}});
  expect_runs_keep_l2d("slab_junction.kdn", {{"turned by 30", turn(30)}, {"turned back by 30", turn(-30)}});
}

TEST(TransformedRerun, AluminiumFrameTurnedRunAndMoved) {
  expect_runs_keep_l2d("frame4.kdn", {{"turned by 30", turn(30)}, {"moved by (10 m, 10 m)", move(10, 10)}});
}

// An outside corner (225 mm of lambda 160 beside 289 mm of lambda 0.04)
// with generated strips and one cut end left to the automatic condition:
// its faces give the heat no clear axis, and the strips of each run turned
// the flow the next run found, so that every other run drew them on the
// other pair of sides (-0.38 % after a turn, a move or no change at all).
TEST(TransformedRerun, OutsideCornerKeepsItsStripsFromRunToRun) {
  expect_runs_keep_l2d("l_corner_open_cut_end.kdn",
                       {{"turned by 244.5", turn(244.5f)}, {"turned by 30 after a run", turn(30)}});
  expect_runs_keep_l2d("l_corner_open_cut_end.kdn", {{"moved by (63.86 m, -160.17 m)", move(63.86f, -160.17f)},
                                                     {"moved back after a run", move(-63.86f, 160.17f)},
                                                     {"run again", move(0, 0)}});
}

// A wall of five layers, 1 m wide, one above the other: exterior air
// below, interior air on top, generated adiabatic areas on the left and
// right.
struct LayeredWall {
  FrameProject f;
  std::vector<double> thickness{0.015, 0.05, 0.2, 0.1, 0.013};
  std::vector<double> conductivity{0.7, 0.035, 0.8, 0.04, 0.25};
  // Drawn with its lower left corner at `at`, of the layers given or the
  // five above.
  explicit LayeredWall(P at = P(0, 0), std::vector<double> layers = {}, std::vector<double> lambda = {}) {
    using ci::heat_conduction_2d::testing::drawn_material;
    if (!layers.empty()) {
      thickness = std::move(layers);
      conductivity = std::move(lambda);
    }
    const auto& p = f.drawing;
    p.AdiabaticSides();
    double y = at.y;
    for (std::size_t i = 0; i < thickness.size(); ++i) {
      p.Rectangle(P(at.x, y), P(at.x + 1, y + thickness[i]));
      y += thickness[i];
    }
    y = at.y;
    for (std::size_t i = 0; i < thickness.size(); ++i) {
      p.Fill(P(at.x + 0.5, y + thickness[i] / 2),
             drawn_material(conductivity[i], (L"Layer " + std::to_wstring(i)).c_str()));
      y += thickness[i];
    }
    testing::record_contained_points(p);
    p.Air(L"Interior", 20.0, 0.13);
    p.Air(L"Exterior", 0.0, 0.04);
    p.Boundary(P(at.x, y), P(at.x + 1, y), 0);
    p.Boundary(at, P(at.x + 1, at.y), 1);
    p.Validate();
  }
  // The hand R-sum: 1 m of wall.
  double L2D() const {
    double r = 0.13 + 0.04;
    for (std::size_t i = 0; i < thickness.size(); ++i) r += thickness[i] / conductivity[i];
    return 1.0 / r;
  }
  double Run() const {
    EXPECT_TRUE(f.Simulate()) << f.project->GetSimulationContext()->GetOutcome()->GetMessage();
    const ParameterMap& r = f.Results();
    return r.count("lf2d") && !r.at("lf2d").empty() ? ci::parameter_value<double>("lf2d", r) : NAN;
  }
  void Transform(const ParameterMap& t) const {
    ci::transformation_descriptor(f.project, 0, t, {});
    f.project->GetValidatorGraph()->GetSimulatorValidator()->Invalidate();
  }
};

TEST(TransformedRerun, FiveLayerWallTurnedTwiceWithARunBetween) {
  const LayeredWall w;
  const double want = w.L2D();
  EXPECT_NEAR(w.Run(), want, 5e-4 * want);
  w.Transform(turn(292.8f));
  EXPECT_NEAR(w.Run(), want, 5e-4 * want) << "turned by 292.8";
  w.Transform(turn(323.0f));
  EXPECT_NEAR(w.Run(), want, 5e-4 * want) << "turned by 323.0 after a run";
  EXPECT_FALSE(has_unassigned_boundary(*w.f.project->GetValidatorGraph(), 0, 0, 0));
}

// A drawing 1 km from the origin behaves as at the origin: the merge of its
// lines into the planar graph lost the first node copied there (the wall's
// lower corner), so the bottom layer and the exterior condition went and
// the run was refused; moved back, the conditions stayed lost.
TEST(TransformedRerun, FiveLayerWallMovedFarRunAndMovedBack) {
  for (const float d : {200.0f, 1000.0f, -1000.0f}) {
    SCOPED_TRACE(d);
    const LayeredWall w;
    const double want = w.L2D();
    w.Transform(move(d, d));
    EXPECT_NEAR(w.Run(), want, 5e-4 * want) << "moved there";
    EXPECT_FALSE(has_unassigned_boundary(*w.f.project->GetValidatorGraph(), 0, 0, 0));
    w.Transform(move(-d, -d));
    EXPECT_NEAR(w.Run(), want, 5e-4 * want) << "moved back after a run";
    EXPECT_FALSE(has_unassigned_boundary(*w.f.project->GetValidatorGraph(), 0, 0, 0)) << "every edge keeps its condition";
  }
}

// Thin areas, as a frame's, drawn and filled 200 m and 1 km from the
// origin: each is found and filled ("no region at the point" before), and
// the run gives the hand R-sum.
TEST(TransformedRerun, ThinLayersDrawnAndFilledFarFromTheOrigin) {
  for (const P at : {P(0, 0), P(200, 200), P(-200, 1000), P(1000, 1000)}) {
    SCOPED_TRACE(::testing::PrintToString(std::vector<double>{at.x, at.y}));
    const LayeredWall w(at, {0.003, 0.005, 0.01, 0.05, 0.004}, {0.2, 160.0, 0.025, 0.3, 0.5});
    const double want = w.L2D();
    EXPECT_NEAR(w.Run(), want, 5e-4 * want);
    EXPECT_FALSE(has_unassigned_boundary(*w.f.project->GetValidatorGraph(), 0, 0, 0));
  }
}

// The window-frame sample 200 m away: the same L2D as where it is drawn and
// its Uf (before, 0.33564 and no Uf, with 19 edges left to "Internal").
TEST(TransformedRerun, WindowFrameMovedFarKeepsItsFigures) {
  const Sample s("window_frame.kdp");
  s.Simulate();
  const double l2d = s.Figure("lf2d"), uf = s.Figure("uf");
  ASSERT_NEAR(l2d, 0.324138, 5e-4 * 0.324138);
  ASSERT_TRUE(std::isfinite(uf));
  const bool unassigned = has_unassigned_boundary(*s.project->GetValidatorGraph(), 0, 0, 0);
  for (const auto& [what, t] : std::vector<std::pair<std::string, ParameterMap>>{
           {"moved by (200 m, 200 m)", move(200, 200)}, {"moved back", move(-200, -200)}}) {
    SCOPED_TRACE(what);
    ci::transformation_descriptor(s.project, 0, t, {});
    s.Simulate();
    EXPECT_NEAR(s.Figure("lf2d"), l2d, 5e-4 * l2d);
    EXPECT_NEAR(s.Figure("uf"), uf, 5e-4 * uf);
    EXPECT_EQ(has_unassigned_boundary(*s.project->GetValidatorGraph(), 0, 0, 0), unassigned);
  }
}

ParameterMap scale(float f) {
  return testing::transformation_step("__scale__", {{"scale", F(f, f)}, {"center", F(0, 0)}});
}

// A run on a drawing shrunk below the welding length changes nothing the
// user drew: refused with that reason (not "no closed area"), its areas
// and the conditions on their edges stay, so that scaled back it runs as
// before. The plain wall scaled by 4e-4, run and scaled back gave +19.5 %
// with a 1 m edge left to "Internal"; at 1e-4 and 2e-4 every condition was
// gone. Nor does a run on a drawing shrunk until its layers are thinner
// than the threshold that carries conditions from run to run: the outside
// corner (225 mm of lambda 160 beside 289 mm of lambda 0.04) scaled by
// 4e-4, run and scaled back gave +1.59 %, the exterior condition carried
// onto the joints between its layers and the strips' far sides.
TEST(TransformedRerun, ShrunkRunAndScaledBackKeepsItsConditions) {
  const struct {
    std::filesystem::path file;
    double l2d, within;
  } drawings[] = {{"plain_wall.kdp", 0.342649, 1e-4}, {fixture("l_corner_open_cut_end.kdn"), 0.254012, 5e-4}};
  // The corner's figure is that of both its cut ends adiabatic (0.254011
  // converged), since the generated strips close the one drawn open; it was
  // held to 1.960925, that cut end's figure under "Internal". The edges
  // left to the automatic condition are those of a run as drawn (the file
  // holds a run of the program that left that cut end open).
  for (const auto& [file, l2d, within] : drawings)
    for (const float f : {1e-4f, 2e-4f, 4e-4f, 1e-3f}) {
      SCOPED_TRACE(::testing::Message() << file.filename() << " scaled by " << f);
      const Sample s(file);
      s.Simulate();
      const bool unassigned = has_unassigned_boundary(*s.project->GetValidatorGraph(), 0, 0, 0);
      ci::transformation_descriptor(s.project, 0, scale(f), {});
      const auto simulator = s.project->GetValidatorGraph()->GetSimulatorValidator();
      simulator->Invalidate();
      if (!simulator->Validate()) {
        const std::string why = s.project->GetSimulationContext()->GetOutcome()->GetMessage();
        EXPECT_EQ(why.find("no closed area"), std::string::npos) << why;
        EXPECT_NE(why.find("welding length"), std::string::npos) << why;
      }
      ci::transformation_descriptor(s.project, 0, scale(1.0f / f), {});
      s.Simulate();
      EXPECT_NEAR(s.Figure("lf2d"), l2d, within * l2d) << "as drawn";
      EXPECT_EQ(has_unassigned_boundary(*s.project->GetValidatorGraph(), 0, 0, 0), unassigned)
          << "every edge keeps its condition";
    }
}

// A steel-stud wall drawn from the origin on tenths of a millimetre, its
// cut ends closed by adiabatic rectangles the user drew and filled before
// the layers split their inner sides: 12.5 mm boards (0.25) on both faces
// of 100 mm of insulation (0.035), 600 mm wide, one stud web of 1 mm in its
// middle; exterior air below, interior air on top.
struct StudWall {
  testing::FrameProject f;
  double stud;

  StudWall(P at, double studConductivity, bool containedPoints) : stud(studConductivity) {
    using ci::heat_conduction_2d::testing::drawn_material;
    const auto& p = f.drawing;
    auto at_ = [&](int x, int y) { return at + P(x * 1e-4, y * 1e-4); };  // tenths of a millimetre
    auto fill = [&](int x, int y, const ci::heat_conduction_2d::Material& m) {
      if (containedPoints)
        p.Fill(at_(x, y), m);
      else
        p.FillWithoutPoints(at_(x, y), m);
    };
    const auto adiabatic = drawn_material(1.0, L"Adiabatic", ci::heat_conduction_2d::kMaterialAdiabatic);
    p.Rectangle(at_(-500, 0), at_(0, 1250));
    p.Rectangle(at_(6000, 0), at_(6500, 1250));
    p.Rectangle(at_(0, 0), at_(6000, 1250));
    fill(-250, 625, adiabatic);
    fill(6250, 625, adiabatic);
    p.Line(at_(0, 125), at_(6000, 125));
    p.Line(at_(0, 1125), at_(6000, 1125));
    p.Rectangle(at_(2995, 125), at_(3005, 1125));
    fill(1000, 60, drawn_material(0.25, L"Board"));
    fill(1000, 1190, drawn_material(0.25, L"Board"));
    fill(1000, 625, drawn_material(0.035, L"Insulation"));
    fill(5000, 625, drawn_material(0.035, L"Insulation"));
    fill(3000, 625, drawn_material(stud, L"Stud"));
    p.Air(L"Interior", 20.0, 0.13);
    p.Air(L"Exterior", 0.0, 0.04);
    p.Boundary(at_(0, 1250), at_(6000, 1250), 0);
    p.Boundary(at_(0, 0), at_(6000, 0), 1);
    p.Validate();
  }
  // The hand R-sum of 0.6 m of wall, where the stud is of the insulation.
  static double L2D() { return 0.6 / (0.13 + 0.04 + 2 * 0.0125 / 0.25 + 0.1 / 0.035); }
  double Run() const {
    EXPECT_TRUE(f.Simulate()) << f.project->GetSimulationContext()->GetOutcome()->GetMessage();
    const ParameterMap& r = f.Results();
    return r.count("lf2d") && !r.at("lf2d").empty() ? ci::parameter_value<double>("lf2d", r) : NAN;
  }
};

// The drawn adiabatic rectangles at the cut ends are the user's, with or
// without contained points (the test helper drew them without, as did
// files written before areas kept them): the left one was taken for a
// generated strip and dropped where the merge put the split node (0,
// 0.0125) a rounding off, +47 % heat flow; moved 1 m up it was right. The
// same heat flow as drawn and moved by (0, 1), (1, 0) and (0.001, 0) m.
TEST(TransformedRerun, StudWallWithDrawnAdiabaticEndsWhereverItIsDrawn) {
  for (const double stud : {0.035, 50.0}) {
    double first = NAN;
    for (const bool points : {true, false})
      for (const P at : {P(0, 0), P(0, 1), P(1, 0), P(0.001, 0)}) {
        SCOPED_TRACE(::testing::Message() << "stud " << stud << (points ? ", points" : ", no points") << " at ("
                                          << at.x << ", " << at.y << ")");
        const StudWall w(at, stud, points);
        const double l2d = w.Run();
        if (stud < 1) {
          EXPECT_NEAR(l2d, StudWall::L2D(), 5e-4 * StudWall::L2D()) << "the hand R-sum";
        }
        if (std::isnan(first)) first = l2d;
        EXPECT_NEAR(l2d, first, 5e-4 * first) << "as drawn from the origin";
        EXPECT_FALSE(has_unassigned_boundary(*w.f.project->GetValidatorGraph(), 0, 0, 0));
        auto areas = ci::heat_conduction_2d::testing::drawn_graph_of<ci::heat_conduction_2d::areas_graph_t>(
            w.f.project->GetValidatorGraph()->GetBranchHead(0, 0));
        int adiabatic = 0;
        for (const auto* c : areas->cycles)
          if (c->name == L"Adiabatic") ++adiabatic;
        EXPECT_EQ(adiabatic, 2) << "both drawn rectangles kept";
      }
  }
}

// A file written before areas said whether a run generated them (the areas
// graph's version 1): the strips its last run left load as generated (no
// contained points, the strips' material), every other area as drawn; a
// run keeps each drawn area, also where the file kept no contained points
// (written before areas kept them), with the figure of the file as it is.
TEST(TransformedRerun, FileOfBeforeTheGeneratedFlagKeepsItsDrawnAreas) {
  using Areas = ci::heat_conduction_2d::areas_graph_t;
  auto drawn_names = [](const Areas& areas) {
    std::multiset<std::wstring> names;
    for (const auto* c : areas.cycles)
      if (!c->parent && !c->generated) names.insert(c->name);
    return names;
  };
  double asStored = NAN;
  for (const bool clearPoints : {false, true}) {
    SCOPED_TRACE(clearPoints ? "contained points cleared" : "as stored");
    const Sample s(fixture("slab_junction.kdn"));
    const auto areas = ci::heat_conduction_2d::testing::drawn_graph_of<Areas>(
        s.project->GetValidatorGraph()->GetBranchHead(0, 0));
    ASSERT_TRUE(areas);
    int generated = 0;
    for (auto* c : areas->cycles) {
      if (c->parent) continue;
      if (c->generated) {
        ++generated;
        EXPECT_TRUE(c->containedPoints.empty());
        EXPECT_TRUE(static_cast<const ci::heat_conduction_2d::Material&>(*c) ==
                    ci::geometry::make_auto_adiabatic_material());
      } else if (clearPoints) {
        c->containedPoints.clear();
      }
    }
    const std::multiset<std::wstring> before = drawn_names(*areas);
    ASSERT_GT(before.size(), 2u);
    s.project->GetValidatorGraph()->GetConstructionLinesValidator(0)->Invalidate();
    s.Simulate();
    EXPECT_EQ(drawn_names(*areas), before) << generated << " generated areas in the file";
    if (std::isnan(asStored)) asStored = s.Figure("lf2d");
    EXPECT_NEAR(s.Figure("lf2d"), asStored, 5e-4 * asStored);
  }
}

}  // namespace
}  // namespace Ombrelquasite
