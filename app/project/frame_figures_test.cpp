// The frame figures of one section (Lf2D, bf, bp, dp, Uf) do not depend on
// how the project was made: drawn and saved, loaded, or merged into an empty
// project, unmoved, shifted or turned, nor on the heat-flow direction
// buttons. A merge into an empty project takes the other project's
// heat-flow direction and settings with its drawing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include <boost/make_shared.hpp>

#include "app/project/project_file.h"
#include "app/project/testing/frame_project.h"
#include "app/project/testing/merged_project.h"
#include "app/startup/settings.h"
#include "engine/core/text_codec.h"
#include "app/testing/temp_folder.h"

namespace Ombrelquasite {
namespace {

using namespace Ombrelquasite::testing;
using ci::ParameterMap;
using ci::heat_conduction_2d::testing::drawn_graph_of;
using ci::heat_conduction_2d::testing::drawn_material;
using namespace ci::heat_conduction_2d;

constexpr double mm = 1e-3;

// A project as "New" leaves it: the default conditions, the default
// settings, tasks prepared.
boost::shared_ptr<ProjectData> new_project() {
  DrawnProject::Setup();
  auto p = boost::make_shared<ProjectData>();
  p->Reset(true);
  p->PrepareTasks();
  return p;
}

// A thermally broken aluminium frame 70 mm deep and 60 mm high (two shells
// and a 10 mm polyamide bar) with a 24 mm insulation panel 190 mm high set
// 23 mm in from both faces; interior air on the right, exterior on the
// left, the heat flowing from right to left (hint 2). The cut planes below
// the frame and above the panel are closed by the automatic adiabatic
// strips, which the hint places, or by adiabatic areas drawn there.
struct FrameDrawing {
  int hint = 2;
  bool generatedEnds = true;
  bool facesAssigned = true;  // the conditions on the frame's and panel's faces
  double interior = 20.0, exterior = 0.0;  // air temperatures
  bool coupled = false;  // the couple Interior / Exterior stored
};

void draw_frame(const DrawnProject& p, const FrameDrawing& f = {}) {
  auto at = [](double x, double y) { return P(x * mm, y * mm); };
  p.Globals()->SetParameter("flow_direction_hint", f.hint);
  if (f.generatedEnds) p.AdiabaticSides();
  p.Rectangle(at(0, 0), at(30, 60));
  p.Rectangle(at(30, 0), at(40, 60));
  p.Rectangle(at(40, 0), at(70, 60));
  p.Rectangle(at(23, 60), at(47, 250));
  if (!f.generatedEnds) {
    p.Rectangle(at(0, -2), at(70, 0));
    p.Rectangle(at(23, 250), at(47, 252));
  }
  p.Fill(at(15, 30), drawn_material(160.0, L"Aluminium"));
  p.Fill(at(35, 30), drawn_material(0.25, L"Polyamide"));
  p.Fill(at(55, 30), drawn_material(160.0, L"Aluminium"));
  p.Fill(at(35, 150), drawn_material(0.035, L"Panel", kMaterialInsulationPanel));
  if (!f.generatedEnds) {
    p.Fill(at(35, -1), drawn_material(0.05, L"Cut", kMaterialAdiabatic));
    p.Fill(at(35, 251), drawn_material(0.05, L"Cut", kMaterialAdiabatic));
  }
  p.Air(L"Interior", f.interior, 0.13);
  p.Air(L"Interior, increased", f.interior, 0.20);
  p.Air(L"Exterior", f.exterior, 0.04);
  if (f.coupled)
    boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(
        p.Dictionary()->Get("algorithm_parameters", "boundary_coupling").lock())
        ->SetParameter("couples", std::vector<ParameterMap>{{{"internal_id", 0}, {"external_id", 2}}});
  if (f.facesAssigned) {
    p.Boundary(at(70, 0), at(70, 60), 0);
    p.Boundary(at(47, 60), at(70, 60), 0);
    p.Boundary(at(47, 60), at(47, 250), 0);
    p.Boundary(at(0, 0), at(0, 60), 2);
    p.Boundary(at(0, 60), at(23, 60), 2);
    p.Boundary(at(23, 60), at(23, 250), 2);
  }
  p.Quality("low");
  p.Validate();
  record_contained_points(p);
}

struct Figures {
  double lf2d = 0, bf = 0, bp = 0, dp = 0, uf = 0;
};

Figures simulate(const boost::shared_ptr<ProjectData>& project) {
  const auto simulator = project->GetValidatorGraph()->GetSimulatorValidator();
  EXPECT_TRUE(simulator->Validate()) << project->GetSimulationContext()->GetOutcome()->GetMessage();
  const ParameterMap& r = simulator->GetParameterMap();
  auto value = [&](const char* key) { return r.count(key) ? ci::parameter_value<double>(key, r) : -1.0; };
  return {value("lf2d"), value("bf"), value("bp"), value("dp"), value("uf")};
}

ParameterMap transformation(ParameterMap variant) { return ParameterMap{{"transformation", std::move(variant)}}; }

Figures merged_into_new(const std::filesystem::path& file, const ParameterMap& t) {
  const auto project = new_project();
  EXPECT_TRUE(merge_into(project, file, t));
  return simulate(project);
}

std::filesystem::path save_frame(const TempFolder& dir, Figures* figures = nullptr, const FrameDrawing& d = {}) {
  const auto file = dir.path() / "frame.kdn";
  FrameProject f;
  draw_frame(f.drawing, d);
  if (figures) *figures = simulate(f.project);
  EXPECT_TRUE(f.project->Save(file.wstring(), 0));
  return file;
}

TEST(FrameFigures, SameHoweverTheProjectWasMade) {
  TempFolder dir;
  Figures drawn;
  const auto file = save_frame(dir, &drawn);
  // The section's own figures, as the frame procedure defines them.
  EXPECT_NEAR(drawn.bf, 0.060, 1e-12);
  EXPECT_NEAR(drawn.bp, 0.190, 1e-12);
  EXPECT_NEAR(drawn.dp, 0.024, 1e-12);
  const double up = 1.0 / (0.024 / 0.035 + 0.13 + 0.04);
  EXPECT_NEAR(drawn.uf, (drawn.lf2d - up * drawn.bp) / drawn.bf, 1e-9);

  struct Case {
    const char* what;
    std::function<Figures()> make;
  };
  const ParameterMap none;
  const Case cases[] = {
      {"loaded",
       [&] {
         const auto p = new_project();
         EXPECT_TRUE(load_file(file.wstring(), p));
         p->GetValidatorGraph()->GetSimulatorValidator()->Invalidate();
         return simulate(p);
       }},
      {"merged", [&] { return merged_into_new(file, none); }},
      {"merged shifted 0.1 m",
       [&] {
         return merged_into_new(file, transformation({{"__descriptor_name__", std::string("__traslation__")},
                                                      {"traslation", ci::math::vec2<float>(0.1f, 0.0f)}}));
       }},
      {"merged turned by 90 degrees",
       [&] {
         return merged_into_new(file, transformation({{"__descriptor_name__", std::string("__rotation__")},
                                                      {"rotation", 90.0f},
                                                      {"center", ci::math::vec2<float>(0.0f, 0.0f)}}));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Figures f = c.make();
    EXPECT_NEAR(f.lf2d, drawn.lf2d, 1e-3 * drawn.lf2d);
    EXPECT_NEAR(f.bf, drawn.bf, 1e-6);
    EXPECT_NEAR(f.bp, drawn.bp, 1e-6);
    EXPECT_NEAR(f.dp, drawn.dp, 1e-6);
    EXPECT_NEAR(f.uf, drawn.uf, 1e-3 * drawn.uf);
  }
}

// The frame figures are measured across the heat-flow direction that the
// faces of the conditions give, not across the one a button sets: with
// each of the four buttons the frame gives one Uf, one bf and bp, and one
// length of increased interior resistance (its frame top and the first
// 23 mm of the panel), and so does the frame turned upright (its heat
// flowing from top to bottom); warmer outside than a room the couple names,
// the heat crosses the other way, the row says so, and nothing else
// changes. The same holds where generated
// adiabatic areas close the cut planes: they close them across the
// conditions' flow whatever the button (placed by a vertical button, they
// covered the frame's two faces and the figures were refused). The results
// say which direction was followed, and the setting where it differs.
TEST(FrameFigures, OneFigureWhicheverWayTheButtonsPoint) {
  struct Case {
    const char* what;
    bool turned;   // merged into a new project turned by 90 degrees
    bool summer;   // interior 0, exterior 20 degrees
    int hint;
    const wchar_t* shown;
  };
  const Case cases[] = {
      {"right to left, as set", false, false, 2, L"right to left"},
      {"set top to bottom", false, false, 0, L"right to left (found from the conditions; set: top to bottom)"},
      {"set bottom to top", false, false, 1, L"right to left (found from the conditions; set: bottom to top)"},
      {"set left to right", false, false, 3, L"right to left (found from the conditions; set: left to right)"},
      {"warmer outside than the coupled room", false, true, 3, L"left to right"},
      {"turned, set right to left", true, false, 2, L"top to bottom (found from the conditions; set: right to left)"},
      {"turned, set top to bottom", true, false, 0, L"top to bottom"},
      {"turned, set bottom to top", true, false, 1, L"top to bottom (found from the conditions; set: bottom to top)"},
      {"turned, set left to right", true, false, 3, L"top to bottom (found from the conditions; set: left to right)"},
  };
  for (bool generated : {false, true}) {
    SCOPED_TRACE(generated ? "generated adiabatic areas" : "adiabatic areas drawn");
    TempFolder dir;
    FrameDrawing drawing;
    drawing.generatedEnds = generated;
    const auto file = save_frame(dir, nullptr, drawing);
    Figures first;
    double firstLength = 0.0;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Figures f;
      std::wstring shown;
      double length = 0.0;
      std::wstring check;
      auto measure = [&](const boost::shared_ptr<ProjectData>& project) {
        f = simulate(project);
        const ParameterMap& r = project->GetValidatorGraph()->GetSimulatorValidator()->GetParameterMap();
        shown = ci::parameter_value<std::wstring>("flow_direction", r);
        length = increased_length(r);
        check = ci::parameter_value<std::wstring>("frame_check", r);
        EXPECT_EQ(r.count("frame_check"), 0u) << ci::wide_to_utf8(check);
      };
      if (c.turned) {
        const auto project = new_project();
        ASSERT_TRUE(merge_into(project, file,
                               transformation({{"__descriptor_name__", std::string("__rotation__")},
                                               {"rotation", 90.0f},
                                               {"center", ci::math::vec2<float>(0.0f, 0.0f)}})));
        DrawnProject(project->GetSimulationContext(), project->GetValidatorGraph(), project->GetImageLibrary())
            .Globals()
            ->SetParameter("flow_direction_hint", c.hint);
        measure(project);
      } else {
        FrameProject p;
        FrameDrawing d = drawing;
        d.hint = c.hint;
        if (c.summer) {
          std::swap(d.interior, d.exterior);
          d.coupled = true;
        }
        draw_frame(p.drawing, d);
        measure(p.project);
      }
      EXPECT_EQ(shown, c.shown);
      if (&c == &cases[0]) {
        first = f;
        firstLength = length;
        EXPECT_NEAR(f.bf, 0.060, 1e-12);
        EXPECT_NEAR(f.bp, 0.190, 1e-12);
        EXPECT_NEAR(length, 0.046, 1e-9) << "the frame's 23 mm top and the panel's first 23 mm";
        continue;
      }
      // The turned section is meshed anew; the warmer outside solved anew
      // (its iterations end elsewhere); single precision turns the points.
      const double tolerance = c.turned ? 1e-3 : 1e-6;
      EXPECT_NEAR(f.uf, first.uf, tolerance * first.uf);
      EXPECT_NEAR(f.lf2d, first.lf2d, tolerance * first.lf2d);
      EXPECT_NEAR(f.bf, first.bf, 1e-6);
      EXPECT_NEAR(f.bp, first.bp, 1e-6);
      EXPECT_NEAR(f.dp, first.dp, 1e-6);
      EXPECT_NEAR(length, firstLength, 1e-6);
    }
  }
}

// The generated adiabatic areas close the cut planes across the flow the
// frame's faces give, whatever the button: nothing more is said than the
// setting where it differs. Where only the areas' own outer sides carry
// the conditions (left and right of the drawing, as a vertical button
// placed them before any face had one), the faces give no direction, the
// areas stay where the button put them, and the direction row says which
// button to set; with the areas drawn, it says nothing of them.
TEST(FrameFigures, GeneratedAreasAcrossTheFlowAreNamed) {
  const struct {
    const char* what;
    int hint;
    bool generated, onTheAreas;
    const wchar_t* shown;
  } cases[] = {
      {"generated, on the faces", 0, true, false, L"right to left (found from the conditions; set: top to bottom)"},
      {"generated, on the faces, set along", 3, true, false,
       L"right to left (found from the conditions; set: left to right)"},
      {"generated, on the areas' outer sides", 0, true, true,
       L"right to left (found from the conditions; set: top to bottom). The generated adiabatic areas follow the "
       L"setting: set right to left."},
      {"drawn", 0, false, false, L"right to left (found from the conditions; set: top to bottom)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FrameProject f;
    FrameDrawing d;
    d.hint = c.hint;
    d.generatedEnds = c.generated;
    d.facesAssigned = !c.onTheAreas;
    draw_frame(f.drawing, d);
    if (c.onTheAreas) {
      // The areas are 25 mm thick (a tenth of the drawing's 250 mm).
      f.drawing.Boundary(P(95 * mm, 0), P(95 * mm, 250 * mm), 0);
      f.drawing.Boundary(P(-25 * mm, 0), P(-25 * mm, 250 * mm), 2);
    }
    f.Simulate();
    EXPECT_EQ(ci::parameter_value<std::wstring>("flow_direction", f.Results()), c.shown)
        << ci::parameter_value<std::wstring>("frame_check", f.Results());
  }
}

// Merged beside a drawing, the open project keeps its own heat-flow
// direction and settings.
TEST(FrameFigures, MergeBesideADrawingKeepsTheOpenProjectsSettings) {
  TempFolder dir;
  const auto file = save_frame(dir);
  const auto project = new_project();
  DrawnProject drawing(project->GetSimulationContext(), project->GetValidatorGraph(), project->GetImageLibrary());
  drawing.Globals()->SetParameter("flow_direction_hint", 1);
  drawing.Rectangle(P(1, 0), P(2, 0.1));
  ASSERT_TRUE(merge_into(project, file, {}));
  const ParameterMap& globals = drawing.Globals()->GetParameterMap();
  EXPECT_EQ(ci::parameter_value<int>("flow_direction_hint", globals), 1);
  bool adiabatic = true;
  ci::get_parameter_bool("adiabatic_areas_autogeneration", globals, adiabatic);
  EXPECT_FALSE(adiabatic);
}

}  // namespace
}  // namespace Ombrelquasite
