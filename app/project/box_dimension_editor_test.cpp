// Dragging the corners of measuring boxes: which corner a press holds, the
// click-versus-drag rule at its exact threshold (a clock the test sets),
// what a drag stores in the project, the preview while moving, and snapping
// to the shown simulation's boundary with and without an axis key.
#include "app/project/box_dimension_editor.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "app/project/box_dimension.h"
#include "app/project/project_data.h"
#include "app/results_view/simulation_result_manager.h"
#include "engine/core/validator/dictionary_validator.h"

namespace Ombrelquasite {
namespace {

using P = ci::math::vec2<double>;
using P3 = ci::math::vec3<double>;
using ci::heat_conduction_2d::boundary_graph_t;
using ci::heat_conduction_2d::SimulationResultGUIManager;
using ci::heat_conduction_2d::SimulatorValidator;

// Two boxes; the second's v0 lies on the first's v1.
struct Boxes {
  boost::shared_ptr<ProjectData> project = boost::make_shared<ProjectData>();
  std::chrono::microseconds now{1'000'000};
  std::shared_ptr<BoxDimensionGUIManager> editor;
  int changes = 0;

  explicit Boxes(std::shared_ptr<SimulationResultGUIManager> results = nullptr) {
    project->AddBoxDimension(BoxDimension(BoxDimension::kFrame, 0.2, P(0.5, 0.5), P(1.5, 0.5), 0.0));
    project->AddBoxDimension(BoxDimension(BoxDimension::kFrame, 0.2, P(1.5, 0.5), P(1.5, 2.0), 0.0));
    project->SetModified(false);
    editor = std::make_shared<BoxDimensionGUIManager>(nullptr, std::move(results), project);
    editor->SetClock([this] { return now; });
    editor->SetChangedFunction([this] { ++changes; });
  }
  const BoxDimension& Box(int i) const { return project->GetBoxDimensions()[i]; }
  // A press at a, held for `ms`, moved to and released at b.
  bool Drag(P a, P b, int ms) {
    if (!editor->OnLeftDown(P3(a.x, a.y, 0), 0.05)) return false;
    editor->OnMouseMove(P3(b.x, b.y, 0), true, false, 0.05);
    now += std::chrono::milliseconds(ms);
    return editor->OnLeftUp(P3(b.x, b.y, 0), 0.05);
  }
};

TEST(BoxDimensionEditor, PressHoldsTheFirstCornerInListOrder) {
  Boxes b;
  // (1.5, 0.5) is v1 of box 0 and v0 of box 1: the first box wins.
  ASSERT_TRUE(b.editor->OnLeftDown(P3(1.51, 0.5, 0), 0.05));
  EXPECT_EQ(b.editor->boxIndex, 0);
  EXPECT_EQ(b.editor->handle, 1);
  ASSERT_EQ(b.editor->anchor.size(), 1u);
  EXPECT_EQ(b.editor->anchor.front(), P(1.5, 0.5));
  EXPECT_TRUE(b.editor->IsDragging());

  // Within one box v0 comes before v1 when both are near.
  Boxes small;
  small.project->SetBoxDimension(0, BoxDimension(BoxDimension::kFrame, 0.2, P(0, 0), P(0.02, 0), 0.0));
  ASSERT_TRUE(small.editor->OnLeftDown(P3(0.011, 0, 0), 0.05));
  EXPECT_EQ(small.editor->boxIndex, 0);
  EXPECT_EQ(small.editor->handle, 0);

  // Far from every corner: nothing held, and moves are not handled.
  Boxes far;
  EXPECT_FALSE(far.editor->OnLeftDown(P3(5, 5, 0), 0.05));
  EXPECT_FALSE(far.editor->IsDragging());
  EXPECT_FALSE(far.editor->OnMouseMove(P3(5.1, 5, 0), true, false, 0.05));
}

TEST(BoxDimensionEditor, ClickAndDragAtTheThreshold) {
  struct Case {
    int heldMs;
    bool moved;
  };
  for (const Case c : {Case{199, false}, Case{200, true}, Case{5000, true}}) {
    SCOPED_TRACE(c.heldMs);
    Boxes b;
    const BoxDimension before = b.Box(0);
    ASSERT_TRUE(b.Drag(P(0.5, 0.5), P(0.5, 0.3), c.heldMs));
    EXPECT_TRUE(b.editor->preview.empty());
    EXPECT_FALSE(b.editor->IsDragging());
    EXPECT_EQ(b.project->IsModified(), c.moved);
    EXPECT_EQ(b.changes, c.moved ? 1 : 0);
    if (c.moved) {
      EXPECT_EQ(b.Box(0).GetV0(), P(0.5, 0.3));
      EXPECT_EQ(b.Box(0).GetV1(), P(1.5, 0.5));
    } else {
      EXPECT_EQ(b.Box(0), before);
      // A click leaves nothing held: the next move drags nothing.
      EXPECT_FALSE(b.editor->OnMouseMove(P3(0.6, 0.3, 0), true, false, 0.05));
    }
    EXPECT_EQ(b.Box(1), Boxes().Box(1));
  }
}

TEST(BoxDimensionEditor, HeldWithoutMovingStoresTheBoxUnchanged) {
  Boxes b;
  const BoxDimension before = b.Box(1);
  ASSERT_TRUE(b.editor->OnLeftDown(P3(1.5, 2.0, 0), 0.05));
  b.now += std::chrono::milliseconds(300);
  ASSERT_TRUE(b.editor->OnLeftUp(P3(1.5, 2.0, 0), 0.05));
  EXPECT_EQ(b.Box(1), before);
  EXPECT_TRUE(b.project->IsModified());
  EXPECT_EQ(b.changes, 1);
}

TEST(BoxDimensionEditor, PreviewIsTheDraggedEdge) {
  struct Case {
    P press;
    std::vector<P> edge;  // after a move by (0.1, 0.2)
  };
  Boxes shape;
  const BoxDimension& box = shape.Box(0);
  const P d(0.1, 0.2);
  const Case cases[] = {
      {box.GetV0(), {box.GetV0() + d, box.GetV1()}},
      {box.GetV1(), {box.GetV0(), box.GetV1() + d}},
      {box.GetV2(), {box.GetV2() + d, box.GetV3()}},
      {box.GetV3(), {box.GetV2(), box.GetV3() + d}},
  };
  for (const Case& c : cases) {
    Boxes b;
    ASSERT_TRUE(b.editor->OnLeftDown(P3(c.press.x, c.press.y, 0), 0.01));
    const P to = c.press + d;
    ASSERT_TRUE(b.editor->OnMouseMove(P3(to.x, to.y, 0), true, false, 0.01));
    ASSERT_EQ(b.editor->preview.size(), 2u);
    for (int i = 0; i < 2; ++i) {
      EXPECT_NEAR(b.editor->preview[i].x, c.edge[i].x, 1e-12);
      EXPECT_NEAR(b.editor->preview[i].y, c.edge[i].y, 1e-12);
    }
  }
}

// A result view showing one simulation whose boundary is the rectangle
// (0, 0) - (2, 1).
std::shared_ptr<SimulationResultGUIManager> shown_simulation() {
  auto graph = boost::make_shared<boundary_graph_t>(P(16, 16), false);
  graph->AddCycle(std::vector<P>{P(0, 0), P(2, 0), P(2, 1), P(0, 1)});
  auto simulator = boost::make_shared<SimulatorValidator>("simulator");
  simulator->GetParameterMap()["simulation_1"] = ci::ParameterMap{{"boundary_graph", graph}};
  auto results = std::make_shared<SimulationResultGUIManager>(
      nullptr, simulator, boost::make_shared<ci::DictionaryAlgorithmValidator>("construction"));
  results->SetCurrent(0, -1);
  return results;
}

TEST(BoxDimensionEditor, SnapsToTheShownBoundary) {
  ci::geometry::SnapSwitches vertices;
  vertices.vertices = true;
  P snapped, feature;
  bool perpendicular = false;

  // Without a simulation shown nothing snaps, even while a corner is held.
  Boxes none;
  ASSERT_TRUE(none.editor->OnLeftDown(P3(0.5, 0.5, 0), 0.05));
  EXPECT_FALSE(none.editor->Snap(P(0.02, 0.97), P(0, 1), snapped, feature, 0.1, 0.1, vertices, perpendicular));

  // Nothing held: no snapping either.
  Boxes idle(shown_simulation());
  EXPECT_FALSE(idle.editor->Snap(P(0.02, 0.97), P(0, 1), snapped, feature, 0.1, 0.1, vertices, perpendicular));

  // Free: the corner of the boundary near the cursor.
  Boxes free(shown_simulation());
  ASSERT_TRUE(free.editor->OnLeftDown(P3(0.5, 0.5, 0), 0.05));
  ASSERT_TRUE(free.editor->Snap(P(0.02, 0.97), P(0, 1), snapped, feature, 0.1, 0.1, vertices, perpendicular));
  EXPECT_EQ(snapped, P(0, 1));

  // X held while v0 is dragged: the corner is found freely, then brought
  // back level with v1, and the released box keeps its axis horizontal.
  Boxes level(shown_simulation());
  ASSERT_TRUE(level.editor->OnLeftDown(P3(0.5, 0.5, 0), 0.05));
  level.editor->PressAxisKey(BoxDimensionGUIManager::HorizontalOnly);
  ASSERT_TRUE(level.editor->Snap(P(0.02, 0.97), P(0, 1), snapped, feature, 0.1, 0.1, vertices, perpendicular));
  EXPECT_EQ(snapped, P(0, 0.5));
  // Far from every feature the constrained cursor itself counts as snapped.
  P far;
  ASSERT_TRUE(level.editor->Snap(P(1.0, 0.8), P(1, 1), far, feature, 0.1, 0.1, vertices, perpendicular));
  EXPECT_EQ(far, P(1.0, 0.5));
  level.now += std::chrono::milliseconds(250);
  ASSERT_TRUE(level.editor->OnLeftUp(P3(snapped.x, snapped.y, 0), 0.05));
  EXPECT_EQ(level.Box(0).GetV0(), P(0, 0.5));
  EXPECT_EQ(level.Box(0).GetV0().y, level.Box(0).GetV1().y);
}

}  // namespace
}  // namespace Ombrelquasite
