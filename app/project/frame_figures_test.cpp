// The frame figures of one section (Lf2D, bf, bp, dp, Uf) do not depend on
// how the project was made: drawn and saved, loaded, or merged into an empty
// project, unmoved, shifted or turned. A merge into an empty project takes
// the other project's heat-flow direction and settings with its drawing, so
// that the measuring boxes are laid out across the same flow.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <boost/make_shared.hpp>

#include "app/editors/testing/areas_editor.h"
#include "app/editors/testing/lines_editor.h"
#include "app/project/merger.h"
#include "app/project/project_file.h"
#include "app/project/testing/frame_project.h"
#include "app/startup/settings.h"
#include "app/testing/temp_folder.h"

namespace Ombrelquasite {
namespace {

using namespace Ombrelquasite::testing;
using ci::ParameterMap;
using ci::heat_conduction_2d::testing::drawn_graph_of;
using ci::heat_conduction_2d::testing::drawn_material;
using namespace ci::heat_conduction_2d;

constexpr double mm = 1e-3;

template <class G>
std::shared_ptr<G> shared(const boost::shared_ptr<G>& g) {
  return std::shared_ptr<G>(g.get(), [keep = g](G*) {});
}

bool load_file(const std::wstring& path, const boost::shared_ptr<ProjectData>& project) {
  try {
    int type = 0;
    GetProjectFileType(path, type);
    project->Load(path, type, 0);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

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
// left, the heat flowing from right to left (hint 2) and the automatic
// adiabatic strips below and above.
void draw_frame(const DrawnProject& p, int hint = 2) {
  auto at = [](double x, double y) { return P(x * mm, y * mm); };
  p.Globals()->SetParameter("flow_direction_hint", hint);
  p.AdiabaticSides();
  p.Rectangle(at(0, 0), at(30, 60));
  p.Rectangle(at(30, 0), at(40, 60));
  p.Rectangle(at(40, 0), at(70, 60));
  p.Rectangle(at(23, 60), at(47, 250));
  p.Fill(at(15, 30), drawn_material(160.0, L"Aluminium"));
  p.Fill(at(35, 30), drawn_material(0.25, L"Polyamide"));
  p.Fill(at(55, 30), drawn_material(160.0, L"Aluminium"));
  p.Fill(at(35, 150), drawn_material(0.035, L"Panel", kMaterialInsulationPanel));
  p.Air(L"Interior", 20.0, 0.13);
  p.Air(L"Interior, increased", 20.0, 0.20);
  p.Air(L"Exterior", 0.0, 0.04);
  p.Boundary(at(70, 0), at(70, 60), 0);
  p.Boundary(at(47, 60), at(70, 60), 0);
  p.Boundary(at(47, 60), at(47, 250), 0);
  p.Boundary(at(0, 0), at(0, 60), 2);
  p.Boundary(at(0, 60), at(23, 60), 2);
  p.Boundary(at(23, 60), at(23, 250), 2);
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

// The merge as the window runs it, into `project`; whether it merged.
bool merge_into(const boost::shared_ptr<ProjectData>& project, const std::filesystem::path& file, const ParameterMap& t) {
  const auto& g = *project->GetValidatorGraph();
  ci::geometry::testing::ManualClock clock;
  auto lines = ci::geometry::testing::make_lines_editor(
      shared(drawn_graph_of<lines_graph_t>(g.GetConstructionLinesValidator(0))), clock);
  auto areas = ci::geometry::testing::make_cyclic_editor<ci::geometry::AreasGUIManager>(
      shared(drawn_graph_of<lines_graph_t>(g.GetConstructionChainNode(0))),
      shared(drawn_graph_of<areas_graph_t>(g.GetBranchHead(0, 0))), clock);
  const auto merge = boost::make_shared<MergeValidator>(file.wstring(), t, 0, 0, 0, 0, false, std::vector<P>{},
                                                        load_file, nullptr, project, nullptr, lines, areas);
  return merge->IsReady() && merge->Validate();
}

Figures merged_into_new(const std::filesystem::path& file, const ParameterMap& t) {
  const auto project = new_project();
  EXPECT_TRUE(merge_into(project, file, t));
  return simulate(project);
}

std::filesystem::path save_frame(const TempFolder& dir, Figures* figures = nullptr) {
  const auto file = dir.path() / "frame.kdn";
  FrameProject f;
  draw_frame(f.drawing);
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

// A heat-flow direction that contradicts the solved section's is reported
// beside the figures (the boxes and the increased resistance follow the
// setting); one that agrees adds nothing.
TEST(FrameFigures, ContradictingFlowDirectionIsReported) {
  const struct {
    int hint;
    const wchar_t* shown;
  } cases[] = {{2, nullptr}, {0, L"right to left (set: top to bottom)"}, {3, L"right to left (set: left to right)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hint);
    FrameProject f;
    draw_frame(f.drawing, c.hint);
    simulate(f.project);
    const auto simulator = f.project->GetValidatorGraph()->GetSimulatorValidator();
    const ParameterMap& r = simulator->GetParameterMap();
    const auto& list = simulator->GetDescriptors();
    if (!c.shown) {
      EXPECT_EQ(r.count("flow_check"), 0u);
      continue;
    }
    EXPECT_EQ(ci::parameter_value<std::wstring>("flow_check", r), c.shown);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(ci::parameter_value<std::string>("bind", list.front()), "flow_check") << "first, beside the figures";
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
