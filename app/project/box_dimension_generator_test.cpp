// Guards the box generator: boxes left alone without the project's flag,
// cleared when there is nothing drawn, derived from an element outline or
// from groups of panel areas along the flow direction's cross axis, the
// frame box clipped by the panels; the glazing resistance across a box;
// and the project gone.
#include "app/project/box_dimension_generator.h"

#include <gtest/gtest.h>

#include "app/project/testing/frame_project.h"

namespace Ombrelquasite {
namespace {

using namespace Ombrelquasite::testing;
using ci::heat_conduction_2d::testing::drawn_material;

void ExpectBox(const BoxDimension& b, int kind, P v0, P v1, double width, double conducibility) {
  EXPECT_EQ(b.GetKind(), kind);
  EXPECT_NEAR(b.GetV0().x, v0.x, 1e-9);
  EXPECT_NEAR(b.GetV0().y, v0.y, 1e-9);
  EXPECT_NEAR(b.GetV1().x, v1.x, 1e-9);
  EXPECT_NEAR(b.GetV1().y, v1.y, 1e-9);
  EXPECT_NEAR(b.GetWidth(), width, 1e-9);
  EXPECT_EQ(b.GetConducibility(), conducibility);
}

// Without the flag the boxes stay; with it and nothing drawn they go.
TEST(BoxDimensionGenerator, FlagAndEmptyDrawing) {
  FrameProject f;
  EXPECT_TRUE(f.project->GetLockFlag()) << "a new project generates its boxes";
  f.project->SetLockFlag(false);
  f.project->AddBoxDimension(BoxDimension());
  f.project->SetModified(false);
  f.Generator().Generate();
  EXPECT_EQ(f.project->GetBoxDimensions().size(), 1u);
  EXPECT_FALSE(f.project->IsModified());
  f.project->SetLockFlag(true);
  f.Generator().Generate();
  EXPECT_TRUE(f.project->GetBoxDimensions().empty());
  EXPECT_TRUE(f.project->IsModified());
}

// Flow downwards (hint 0): an element outline reaching 10 mm into the
// frame gives a panel box along x clipped to the panel region, as wide as
// the outline; the frame box spans the frame.
TEST(BoxDimensionGenerator, ElementOutlineWithVerticalFlow) {
  FrameProject f;
  FrameAndPanel s;
  s.outline = false;
  s.Draw(f.drawing);
  f.drawing.Outline(P(0.09, -0.01), P(0.29, 0.06));
  f.project->SetLockFlag(true);
  f.Generator().Generate();
  const auto& boxes = f.project->GetBoxDimensions();
  ASSERT_EQ(boxes.size(), 2u);
  ExpectBox(boxes[0], BoxDimension::kInsulationPanel, P(0.1, 0.025), P(0.29, 0.025), 0.07, 0.035);
  ExpectBox(boxes[1], BoxDimension::kFrame, P(0, 0.025), P(0.1, 0.025), 0.05, 0.0);
}

// No element: one panel box per connected group of panel areas, in the
// order of their first area; with the flow across x (hints 2 and 3) every
// box lies along y.
TEST(BoxDimensionGenerator, PanelGroupsAndHorizontalFlow) {
  for (int hint : {0, 2, 3}) {
    SCOPED_TRACE(hint);
    FrameProject f;
    const DrawnProject& p = f.drawing;
    p.Globals()->SetParameter("flow_direction_hint", hint);
    // Three strips across the cross axis: panel, frame, panel.
    const bool vertical = hint == 0;
    auto at = [&](double along, double across) { return vertical ? P(along, across) : P(across, along); };
    p.Rectangle(at(0, 0), at(0.1, 0.05));
    p.Rectangle(at(0.1, 0), at(0.2, 0.05));
    p.Rectangle(at(0.2, 0), at(0.35, 0.05));
    ci::heat_conduction_2d::Material panel = drawn_material(0.035, L"Panel", ci::heat_conduction_2d::kMaterialInsulationPanel);
    p.Fill(at(0.05, 0.025), panel);
    p.Fill(at(0.15, 0.025), drawn_material(0.2, L"Frame"));
    p.Fill(at(0.3, 0.025), panel);
    p.Validate();
    f.project->SetLockFlag(true);
    f.Generator().Generate();
    const auto& boxes = f.project->GetBoxDimensions();
    ASSERT_EQ(boxes.size(), 3u);
    double lengths[3];
    for (int k = 0; k < 3; ++k) {
      lengths[k] = boxes[k].GetLength();
      EXPECT_NEAR(vertical ? boxes[k].GetV0().y : boxes[k].GetV0().x, 0.025, 1e-9) << "axis across the flow";
      EXPECT_NEAR(boxes[k].GetWidth(), 0.05, 1e-9);
    }
    EXPECT_EQ(boxes[0].GetKind(), BoxDimension::kInsulationPanel);
    EXPECT_EQ(boxes[2].GetKind(), BoxDimension::kFrame);
    EXPECT_NEAR(lengths[0] + lengths[1], 0.25, 1e-9) << "both panel groups";
    EXPECT_NEAR(lengths[2], 0.1, 1e-9) << "the frame strip between them";
  }
}

// Panel areas and nothing else: the panel box, and no frame box built from
// an extent that never grew (it would span the whole plane).
TEST(BoxDimensionGenerator, NoFrameAreaGivesNoFrameBox) {
  FrameProject f;
  const DrawnProject& p = f.drawing;
  p.Rectangle(P(0, 0), P(0.2, 0.03));
  p.Fill(P(0.1, 0.015), drawn_material(0.035, L"Panel", ci::heat_conduction_2d::kMaterialInsulationPanel));
  p.Validate();
  f.project->SetLockFlag(true);
  f.Generator().Generate();
  const auto& boxes = f.project->GetBoxDimensions();
  ASSERT_EQ(boxes.size(), 1u);
  ExpectBox(boxes[0], BoxDimension::kInsulationPanel, P(0, 0.015), P(0.2, 0.015), 0.03, 0.035);
}

// Across the box's width axis: the sum of thickness over conductivity of
// the areas it meets; nothing without a graph or with v2 = v3.
TEST(BoxDimensionGenerator, ResistanceAcrossTheBox) {
  FrameProject f;
  EXPECT_EQ(f.Generator().ComputeResistance(BoxDimension(BoxDimension::kInsulationPanel, 0.02, P(0, 0), P(0, 1), 0.035)),
            0.0)
      << "no graph stored yet";
  auto g = boost::make_shared<ci::heat_conduction_2d::boundary_graph_t>(P(2, 2), true);
  auto* glass = g->AddCycle(std::vector<P>{P(0, 0), P(0.004, 0), P(0.004, 0.1), P(0, 0.1)});
  g->SetCycleData(glass, drawn_material(1.0, L"Glass"));
  auto* gas = g->AddCycle(std::vector<P>{P(0.004, 0), P(0.02, 0), P(0.02, 0.1), P(0.004, 0.1)});
  g->SetCycleData(gas, drawn_material(0.025, L"Gas"));
  f.Generator().SetBoundaryGraph(g);
  // Length axis along y through x = 0.01; width 0.02 spans x = 0 .. 0.02.
  const BoxDimension box(BoxDimension::kInsulationPanel, 0.02, P(0.01, 0.02), P(0.01, 0.08), 0.035);
  EXPECT_NEAR(f.Generator().ComputeResistance(box), 0.004 / 1.0 + 0.016 / 0.025, 1e-12);
  const BoxDimension flat(BoxDimension::kInsulationPanel, 0.0, P(0.01, 0.02), P(0.01, 0.08), 0.035);
  EXPECT_EQ(f.Generator().ComputeResistance(flat), 0.0);
}

// The generator outlives its project: every operation then throws.
TEST(BoxDimensionGenerator, ProjectGone) {
  auto project = FrameProject::Make();
  const auto generator = project->GetBoxDimensionGenerator();
  project.reset();
  EXPECT_THROW(generator->Generate(), boost::bad_weak_ptr);
  EXPECT_THROW(generator->GetBoxDimensions(), boost::bad_weak_ptr);
}

}  // namespace
}  // namespace Ombrelquasite
