// The canvas's editors over a project's graphs: the same graphs the
// project's stages hold (an edit through an editor is an edit of the
// project), the drawing seen through them, and no editor where the project
// has no construction.
#include "app/canvas/project_editors.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "engine/heat_conduction_2d/testing/drawn_project.h"

namespace Ombrelquasite {
namespace {

using ci::heat_conduction_2d::testing::DrawnProject;
using ci::heat_conduction_2d::testing::P;

std::shared_ptr<ci::UnitsManager> si_units() {
  auto units = std::make_shared<ci::UnitsManager>();
  units->SetSystem(L"SI");
  return units;
}

TEST(ProjectCanvasEditors, EditTheProjectsOwnGraphs) {
  DrawnProject::Setup();
  auto project = boost::make_shared<ProjectData>();
  project->Reset(true);
  DrawnProject drawn(project->GetSimulationContext(), project->GetValidatorGraph(), project->GetImageLibrary());
  drawn.Rectangle(P(0, 0), P(1.0, 0.1));
  drawn.Fill(P(0.5, 0.05), ci::heat_conduction_2d::testing::drawn_material(1.0, L"Slab"));

  const ProjectCanvasEditors e = make_project_canvas_editors(*project, 0, si_units());
  ASSERT_TRUE(e.construction && e.areas);
  const auto lines = ci::heat_conduction_2d::testing::drawn_graph_of<ci::heat_conduction_2d::lines_graph_t>(
      project->GetValidatorGraph()->GetConstructionLinesValidator(0));
  EXPECT_EQ(e.construction->graph.get(), lines.get());
  e.construction->renderingData.Update();
  EXPECT_EQ(e.construction->renderingData.lineVertices.size(), 8u) << "four segments";

  const auto areas = ci::heat_conduction_2d::testing::drawn_graph_of<ci::heat_conduction_2d::areas_graph_t>(
      project->GetValidatorGraph()->GetBranchHead(0, 0));
  EXPECT_EQ(e.areas->graph.get(), areas.get());
  int slabs = 0;
  for (auto* c : e.areas->graph->cycles) slabs += c->name == L"Slab";
  EXPECT_EQ(slabs, 1);

  // The editors keep the graphs alive after the project rebuilt its own.
  project->Reset(true);
  e.construction->renderingData.MarkDirty();
  e.construction->renderingData.Update();
  EXPECT_EQ(e.construction->renderingData.lineVertices.size(), 8u);
}

TEST(ProjectCanvasEditors, NoneWithoutAConstruction) {
  DrawnProject::Setup();
  ProjectData empty;  // not built: no construction
  const ProjectCanvasEditors e = make_project_canvas_editors(empty, 0, si_units());
  EXPECT_FALSE(e.construction);
  EXPECT_FALSE(e.areas);
  auto built = boost::make_shared<ProjectData>();
  built->Reset(true);
  const ProjectCanvasEditors outside = make_project_canvas_editors(*built, 3, si_units());
  EXPECT_FALSE(outside.construction);
  EXPECT_FALSE(outside.areas);
}

}  // namespace
}  // namespace Ombrelquasite
