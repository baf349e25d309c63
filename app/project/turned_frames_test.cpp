// The frame procedure on frames off an axis, on several frames and on its
// failing preconditions: the window-frame sample and a frame with a lip and
// a gasket beside its panel, turned by 0, 1, 30, 45, 60, 90 and 180 degrees
// and mirrored, give the upright Uf, bf, bp and dp (the sample gave Uf 4.02
// at 30 degrees, nothing at 45; the lip frame, its gasket filled before its
// lip, bf 72 / bp 194 mm instead of 76 / 190, the panel box clipped once per
// area in list order, as a turn and a mirror reorder them); one frame has
// frame figures, two or three frames in
// one drawing none, with the reason (two copies of the sample gave Uf 4.24,
// their gap closed by the generated areas taken for a cavity); and each
// precondition that fails is said in the "Frame procedure" row that the
// window, the report and scripts show, with no Uf.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/project/testing/frame_project.h"
#include "app/project/testing/sample_project.h"
#include "app/project/transformation.h"

namespace Ombrelquasite {
namespace {

using ci::ParameterMap;
using namespace Ombrelquasite::testing;
using ci::heat_conduction_2d::testing::drawn_graph_of;
using ci::heat_conduction_2d::testing::drawn_material;
using F = ci::math::vec2<float>;
namespace hc = ci::heat_conduction_2d;

constexpr double mm = 1e-3;

// A thermally broken aluminium frame 70 mm deep and 60 mm high, at `x0`
// along the flow, with a 24 mm insulation panel 206 mm high set 23 mm in;
// on the exterior side a lip (60 to 72 mm) and on it a gasket (72 to
// 76 mm) beside the panel, so that the panel's visible width of 190 mm
// starts at 76 mm only past both. Interior air on the right, exterior on the left;
// the cut planes closed by the generated adiabatic areas. The gasket is
// filled before the lip, or after it.
void draw_lip_frame(const DrawnProject& p, double x0 = 0.0, bool gasketFirst = false) {
  auto at = [x0](double x, double y) { return P(x0 + x * mm, y * mm); };
  p.Rectangle(at(0, 0), at(30, 60));
  p.Rectangle(at(30, 0), at(40, 60));
  p.Rectangle(at(40, 0), at(70, 60));
  p.Rectangle(at(13, 60), at(23, 72));
  p.Rectangle(at(17, 72), at(23, 76));
  p.Rectangle(at(23, 60), at(47, 266));
  p.Fill(at(15, 30), drawn_material(160.0, L"Aluminium"));
  p.Fill(at(35, 30), drawn_material(0.25, L"Polyamide"));
  p.Fill(at(55, 30), drawn_material(160.0, L"Aluminium"));
  if (gasketFirst) p.Fill(at(20, 74), drawn_material(0.25, L"EPDM"));
  p.Fill(at(18, 66), drawn_material(160.0, L"Aluminium"));
  if (!gasketFirst) p.Fill(at(20, 74), drawn_material(0.25, L"EPDM"));
  p.Fill(at(35, 150), drawn_material(0.035, L"Panel", hc::kMaterialInsulationPanel));
}

void assign_lip_frame(const DrawnProject& p, double x0 = 0.0) {
  auto at = [x0](double x, double y) { return P(x0 + x * mm, y * mm); };
  p.Boundary(at(70, 0), at(70, 60), 0);
  p.Boundary(at(47, 60), at(70, 60), 0);
  p.Boundary(at(47, 60), at(47, 266), 0);
  p.Boundary(at(0, 0), at(0, 60), 2);
  p.Boundary(at(0, 60), at(13, 60), 2);
  p.Boundary(at(13, 60), at(13, 72), 2);
  p.Boundary(at(13, 72), at(17, 72), 2);
  p.Boundary(at(17, 72), at(17, 76), 2);
  p.Boundary(at(17, 76), at(23, 76), 2);
  p.Boundary(at(23, 76), at(23, 266), 2);
}

// The drawing's frames (each at its place along the flow), as a project
// the user drew.
void lip_frames(const FrameProject& f, const std::vector<double>& places, bool gasketFirst = false) {
  const DrawnProject& p = f.drawing;
  p.Globals()->SetParameter("flow_direction_hint", 2);
  p.AdiabaticSides();
  for (double x0 : places) draw_lip_frame(p, x0, gasketFirst);
  p.Air(L"Interior", 20.0, 0.13);
  p.Air(L"Interior, increased", 20.0, 0.20);
  p.Air(L"Exterior", 0.0, 0.04);
  for (double x0 : places) assign_lip_frame(p, x0);
  p.Quality("low");
  p.Validate();
  record_contained_points(p);
}

struct FrameFigures {
  double lf2d = NAN, uf = NAN, bf = NAN, bp = NAN, dp = NAN;
  std::wstring check;
};

FrameFigures run(const boost::shared_ptr<ProjectData>& project) {
  const auto simulator = project->GetValidatorGraph()->GetSimulatorValidator();
  simulator->Invalidate();
  EXPECT_TRUE(simulator->Validate()) << project->GetSimulationContext()->GetOutcome()->GetMessage();
  const ParameterMap& r = simulator->GetParameterMap();
  auto value = [&](const char* key) {
    return r.count(key) && !r.at(key).empty() ? ci::parameter_value<double>(key, r) : NAN;
  };
  return {value("lf2d"), value("uf"), value("bf"), value("bp"), value("dp"),
          ci::parameter_value<std::wstring>("frame_check", r)};
}

TEST(TurnedFrames, UprightFiguresAtAnyAngleAndMirrored) {
  struct Turn {
    std::string what;
    ParameterMap t;
  };
  std::vector<Turn> turns;
  for (float degrees : {1.0f, 30.0f, 45.0f, 60.0f, 90.0f, 180.0f})
    turns.push_back({"turned by " + std::to_string(int(degrees)),
                     testing::transformation_step("__rotation__", {{"rotation", degrees}, {"center", F(0, 0)}})});
  turns.push_back({"mirrored", testing::transformation_step("__h_mirror__")});
  enum Section { kSample, kLipFrame, kGasketFilledFirst };
  for (const Section section : {kSample, kLipFrame, kGasketFilledFirst}) {
    SCOPED_TRACE(section == kSample     ? "the window-frame sample"
                 : section == kLipFrame ? "the frame with a lip and a gasket"
                                        : "the same, its gasket filled before its lip");
    const bool sample = section == kSample;
    auto make = [&] {
      if (sample) return Sample("window_frame.kdp").project;
      FrameProject f;
      lip_frames(f, {0.0}, section == kGasketFilledFirst);
      return f.project;
    };
    const FrameFigures upright = run(make());
    ASSERT_FALSE(std::isnan(upright.uf)) << std::string(upright.check.begin(), upright.check.end());
    if (!sample) {
      EXPECT_NEAR(upright.bf, 0.076, 1e-12) << "the frame to the gasket's top";
      EXPECT_NEAR(upright.bp, 0.190, 1e-12) << "the panel above the lip and the gasket";
    }
    // Every turn, then each turn followed by the mirror (the order of the
    // areas changes with both).
    for (bool mirrored : {false, true})
      for (const Turn& turn : turns) {
        SCOPED_TRACE(turn.what + (mirrored ? ", then mirrored" : ""));
        const auto project = make();
        ci::transformation_descriptor(project, 0, turn.t, {});
        if (mirrored) ci::transformation_descriptor(project, 0, testing::transformation_step("__v_mirror__"), {});
        const FrameFigures f = run(project);
        ASSERT_FALSE(std::isnan(f.uf)) << std::string(f.check.begin(), f.check.end());
        EXPECT_TRUE(f.check.empty()) << std::string(f.check.begin(), f.check.end());
        EXPECT_NEAR(f.uf, upright.uf, 1e-3 * upright.uf);
        EXPECT_NEAR(f.lf2d, upright.lf2d, 1e-3 * upright.lf2d);
        EXPECT_NEAR(f.bf, upright.bf, 1e-6);
        EXPECT_NEAR(f.bp, upright.bp, 1e-6);
        EXPECT_NEAR(f.dp, upright.dp, 1e-6);
      }
  }
}

// One frame is measured; two frames 0.5 m apart (their gap once closed by
// the generated areas into a cavity) and three frames side by side are not,
// and the row says why.
TEST(TurnedFrames, OneFrameWithOnePanel) {
  const struct {
    const char* what;
    std::vector<double> places;
    const wchar_t* check;
  } cases[] = {
      {"one frame", {0.0}, L""},
      {"two frames 0.5 m apart", {0.0, 0.5},
       L"No frame figures: the frame procedure measures one frame with one panel, and the drawing holds 2 separate "
       L"sections."},
      {"three frames side by side", {0.0, 0.070, 0.140},
       L"No frame figures: the frame procedure measures one frame with one panel, and the section has 3 panels."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FrameProject f;
    lip_frames(f, c.places);
    const FrameFigures got = run(f.project);
    EXPECT_EQ(got.check, c.check);
    EXPECT_EQ(std::isnan(got.uf), c.places.size() > 1);
    EXPECT_EQ(std::isnan(got.bf), c.places.size() > 1);
    EXPECT_GT(got.lf2d, 0.0);
  }
}

// Each precondition of the frame procedure that fails is said in the
// "Frame procedure" row, the first of the results (the window's row, the
// report's tag and the scripts' "frame_check"), and there is no Uf: a
// panel filled with another material than the insulation panel's (it lost
// Uf without a word), several sections, several panels, faces that give no
// heat-flow direction.
TEST(TurnedFrames, EveryFailingPreconditionHasItsRow) {
  const struct {
    const char* what;
    std::function<boost::shared_ptr<ProjectData>()> make;
    const wchar_t* check;
  } cases[] = {
      {"a panel of another material",
       [] {
         const Sample s("window_frame.kdp");
         auto areas = drawn_graph_of<hc::areas_graph_t>(s.project->GetValidatorGraph()->GetBranchHead(0, 0));
         for (auto* a : areas->cycles)
           if (a && a->type == hc::kMaterialInsulationPanel) {
             a->type = hc::kMaterialStandard;
             a->conductivity = {0.035, 0.035};
           }
         s.project->GetValidatorGraph()->GetBranchOutput(0, 0, 0)->Invalidate();
         return s.project;
       },
       L"No frame figures: the section has no insulation panel (an area of the EN ISO 10077-2 insulation panel "
       L"material, or an outline in the EN ISO 10077-2 insulation panel elements group) and no frame box of your "
       L"own."},
      {"two sections",
       [] {
         FrameProject f;
         lip_frames(f, {0.0, 0.5});
         return f.project;
       },
       L"No frame figures: the frame procedure measures one frame with one panel, and the drawing holds 2 separate "
       L"sections."},
      {"two panels",
       [] {
         FrameProject f;
         lip_frames(f, {0.0, 0.070});
         return f.project;
       },
       L"No frame figures: the frame procedure measures one frame with one panel, and the section has 2 panels."},
      {"no heat-flow direction from the faces",
       [] {
         // The interior on the frame's right face, the exterior on the
         // gasket's top only: the line between their middles runs 42.6
         // degrees off the horizontal, too near a diagonal to tell.
         FrameProject f;
         const DrawnProject& p = f.drawing;
         p.Globals()->SetParameter("flow_direction_hint", 2);
         draw_lip_frame(p);
         p.Air(L"Interior", 20.0, 0.13);
         p.Air(L"Interior, increased", 20.0, 0.20);
         p.Air(L"Exterior", 0.0, 0.04);
         p.Boundary(P(70 * mm, 0), P(70 * mm, 60 * mm), 0);
         p.Boundary(P(17 * mm, 76 * mm), P(23 * mm, 76 * mm), 2);
         p.Quality("low");
         p.Validate();
         return f.project;
       },
       L"No frame figures: the faces of the interior and exterior conditions give no heat-flow direction."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto project = c.make();
    const FrameFigures got = run(project);
    EXPECT_EQ(got.check, c.check);
    EXPECT_TRUE(std::isnan(got.uf));
    const auto& rows = project->GetValidatorGraph()->GetSimulatorValidator()->GetDescriptors();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(ci::parameter_value<std::string>("bind", rows.front()), "frame_check") << "the first row";
    for (const ParameterMap& row : rows) EXPECT_NE(ci::parameter_value<std::string>("bind", row), "uf");
  }
}

}  // namespace
}  // namespace Ombrelquasite
