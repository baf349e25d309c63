// The construction-line editor as the canvas, the keyboard entries, the
// merge and the scripts drive it: tool gestures with the click threshold,
// zero-size refusals, each drawing step one undo that restores the earlier
// selection, placing copies, removing and cutting arches, delete, nudge,
// anchored snapping and the texts shown while drawing.
#include "app/editors/construction_editor.h"

#include "app/editors/testing/graph_state.h"
#include "app/editors/testing/lines_editor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace {

using namespace ci::geometry::testing;
using LinesUnderTest = ci::geometry::LinesGUIManager;
using LinesBase = ci::geometry::Graph2DGUIManagerBase<double>;

constexpr double kLinesTol = 0.05;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct LinesFixture {
  ManualClock clock;
  std::shared_ptr<LinesGraphT> graph = make_project_lines_graph();
  std::shared_ptr<LinesUnderTest> editor = make_lines_editor(graph, clock);

  void Press(Pt p) { editor->OnLeftDown(Pt3(p.x, p.y, 0), kLinesTol); }
  void Release(Pt p) { editor->OnLeftUp(Pt3(p.x, p.y, 0), kLinesTol); }
  void Move(Pt p) { editor->OnMouseMove(Pt3(p.x, p.y, 0), false, false, kLinesTol); }
  // A quick click, then time passes before the next event.
  void Click(Pt p) {
    Press(p);
    clock.AdvanceMs(50);
    Release(p);
    clock.AdvanceMs(400);
  }
  std::size_t Entries() const { return editor->history.Results().size(); }
  std::set<LinesNode*> Selection() const {
    const auto& s = editor->selector.Selected();
    return {s.begin(), s.end()};
  }
};

// Tool changes restart the gesture and forget held modifiers; Reset also
// forgets the history, the selection and the copy buffer, and leaves the
// listeners in place.
TEST(ConstructionEditor, SetToolAndReset) {
  LinesFixture f;
  int notified = 0;
  f.editor->AddChangeListener([&] { ++notified; });
  auto* n = f.graph->AddNode(Pt(0, 0));
  f.editor->SetTool(LinesUnderTest::LineTool);
  f.Press(Pt(0, 0));
  f.Move(Pt(1, 0));
  f.editor->PressModifierKey(LinesBase::CtrlHeld);
  f.editor->SetTool(LinesUnderTest::RectangleTool);
  EXPECT_EQ(f.editor->step, 0);
  EXPECT_TRUE(f.editor->collectedPoints.empty());
  EXPECT_TRUE(f.editor->preview.empty());
  EXPECT_TRUE(f.editor->overlayTexts.empty());
  EXPECT_TRUE(f.editor->statusText.empty());
  EXPECT_EQ(f.editor->modifierState, LinesBase::NoModifier);

  f.editor->selector.Replace({n});
  f.editor->AddLine(Pt(1, 1), Pt(2, 2));
  f.editor->StartPlacingGeometry({Pt(0, 0), Pt(1, 0)}, {0, 1});
  f.editor->renderingData.Update();
  f.editor->Reset();
  EXPECT_EQ(f.editor->tool, LinesUnderTest::NoTool);
  EXPECT_EQ(f.Entries(), 0u);
  EXPECT_TRUE(f.Selection().empty());
  EXPECT_TRUE(f.editor->copiedPositions.empty() && f.editor->copiedArches.empty());
  EXPECT_TRUE(f.editor->renderingData.dirty);
  const int before = notified;
  f.editor->AddLine(Pt(3, 3), Pt(4, 4));
  EXPECT_EQ(notified, before + 1);
  f.editor->CancelOperation();
  EXPECT_EQ(f.editor->tool, LinesUnderTest::NoTool);
}

// Two clicks 1 m apart: two new nodes (never merged into one already there)
// and one arch; the status and the overlay show the length while drawing.
// One undo takes the line back and restores the selection it emptied.
TEST(ConstructionEditor, LineByTwoClicks) {
  LinesFixture f;
  auto* there = f.graph->AddNode(Pt(0, 0));
  f.editor->selector.Replace({there});
  f.editor->SetTool(LinesUnderTest::LineTool);
  f.Click(Pt(0, 0));
  f.Move(Pt(1, 0));
  EXPECT_EQ(f.editor->statusText, L"l: 1000.00 mm");
  ASSERT_EQ(f.editor->overlayTexts.size(), 1u);
  EXPECT_EQ(f.editor->overlayTexts[0].x, 0.5);
  EXPECT_EQ(f.editor->overlayTexts[0].text, L"1000.00 mm");
  f.Click(Pt(1, 0));
  EXPECT_EQ(f.graph->nodes.size(), 3u);
  ASSERT_EQ(f.graph->arches.size(), 1u);
  EXPECT_NE(f.graph->arches[0]->startNode, there);
  EXPECT_EQ(f.editor->step, 0);
  EXPECT_TRUE(f.Selection().empty());
  EXPECT_EQ(f.Entries(), 1u);
  f.editor->Undo();
  EXPECT_EQ(f.graph->nodes, (std::vector<LinesNode*>{there}));
  EXPECT_TRUE(f.graph->arches.empty());
  EXPECT_EQ(f.Selection(), (std::set<LinesNode*>{there}));
}

// A press-drag-release under 200 ms draws nothing and the line waits; the
// next click ends it at that click's release (its press is not handled and
// does not restart the clock). A drag of 200 ms draws at the release. A
// second press within the tolerance throws before anything changes.
TEST(ConstructionEditor, LineDragAndZeroSize) {
  LinesFixture f;
  f.editor->SetTool(LinesUnderTest::LineTool);
  f.Press(Pt(0, 0));
  f.clock.AdvanceMs(150);
  f.Release(Pt(1, 0));
  EXPECT_TRUE(f.graph->arches.empty());
  EXPECT_EQ(f.editor->step, 1);
  EXPECT_TRUE(throws_zero_size([&] { f.Press(Pt(0.01, 0.02)); }));
  EXPECT_EQ(f.editor->step, 1);
  EXPECT_EQ(f.editor->collectedPoints, (std::vector<Pt>{Pt(0, 0)}));
  EXPECT_TRUE(f.graph->nodes.empty());
  f.clock.AdvanceMs(100);
  EXPECT_FALSE(f.editor->OnLeftDown(Pt3(2, 0, 0), kLinesTol));
  f.clock.AdvanceMs(10);  // timed from the first press: 260 ms
  f.Release(Pt(2, 0));
  ASSERT_EQ(f.graph->arches.size(), 1u);
  EXPECT_EQ(f.graph->arches[0]->v2, Pt(2, 0));

  f.Press(Pt(0, 1));
  f.clock.AdvanceMs(200);
  f.Release(Pt(0, 3));
  ASSERT_EQ(f.graph->arches.size(), 2u);
  EXPECT_EQ(f.Entries(), 2u);
}

// A polyline collects points click by click and ends on a double click (at
// its last point) or a right release; three points give two arches. With
// one point, a finish within the tolerance throws.
TEST(ConstructionEditor, Polyline) {
  for (const bool rightClick : {false, true}) {
    SCOPED_TRACE(rightClick);
    LinesFixture f;
    f.editor->SetTool(LinesUnderTest::PolylineTool);
    f.Click(Pt(0, 0));
    EXPECT_TRUE(throws_zero_size([&] { f.editor->OnLeftDoubleClick(Pt3(0.01, 0, 0), kLinesTol); }));
    EXPECT_EQ(f.editor->step, 1);
    f.Click(Pt(1, 0));
    f.Move(Pt(1, 2));
    EXPECT_EQ(f.editor->statusText, L"l: 2000.00 mm");
    EXPECT_EQ(f.editor->preview.size(), 4u);
    f.Click(Pt(1, 1));
    if (rightClick)
      EXPECT_TRUE(f.editor->OnRightUp(Pt3(4, 4, 0), kLinesTol));
    else
      EXPECT_TRUE(f.editor->OnLeftDoubleClick(Pt3(1, 1, 0), kLinesTol));
    EXPECT_EQ(f.graph->nodes.size(), 3u);
    EXPECT_EQ(f.graph->arches.size(), 2u);
    EXPECT_EQ(f.editor->step, 0);
    EXPECT_TRUE(f.editor->preview.empty());
    f.editor->Undo();
    EXPECT_TRUE(f.graph->nodes.empty());
  }
}

// Rectangles: by two corners (click-click), or, when exactly one leg of the
// second click is within the tolerance, by an axis-parallel base line and a
// height. The status shows "w x h" with four side labels; both legs within
// the tolerance throw, as does a third press on the base line's end.
TEST(ConstructionEditor, RectangleByCornersAndByBaseLine) {
  LinesFixture f;
  f.editor->SetTool(LinesUnderTest::RectangleTool);
  f.Click(Pt(0, 0));
  f.Move(Pt(3, 2));
  EXPECT_EQ(f.editor->statusText, L"3000.00 mm x 2000.00 mm");
  ASSERT_EQ(f.editor->overlayTexts.size(), 4u);
  EXPECT_EQ(f.editor->overlayTexts[0].text, L"3000.00 mm");
  EXPECT_EQ(f.editor->overlayTexts[2].text, L"2000.00 mm");
  EXPECT_EQ(f.editor->preview.size(), 8u);
  EXPECT_TRUE(throws_zero_size([&] { f.Press(Pt(0.02, -0.01)); }));
  f.Click(Pt(3, 2));
  EXPECT_EQ(f.graph->nodes.size(), 4u);
  EXPECT_EQ(f.graph->arches.size(), 4u);

  f.Click(Pt(10, 10));
  f.Press(Pt(12, 10.01));
  EXPECT_EQ(f.editor->step, 2);
  f.clock.AdvanceMs(10);
  f.Release(Pt(12, 10.01));  // no corner yet: the height is still zero
  EXPECT_EQ(f.editor->step, 2);
  EXPECT_TRUE(throws_zero_size([&] { f.Press(Pt(12.01, 10.01)); }));
  f.Move(Pt(11, 11));
  EXPECT_EQ(f.editor->statusText, L"2000.00 mm x 1000.00 mm");
  f.Press(Pt(11, 11));
  f.Release(Pt(11, 11));  // no time test at the third point
  EXPECT_EQ(f.editor->step, 0);
  ASSERT_EQ(f.graph->nodes.size(), 8u);
  EXPECT_EQ(f.graph->nodes[6]->position, Pt(12, 11));
  EXPECT_EQ(f.Entries(), 2u);
}

// Arcs by two end points and a centre pick: (-1, 0), (1, 0), (0, 1) give 31
// nodes through (0, 1 - sqrt 2); with Shift the second click makes a circle.
// The release after the last press ends the gesture.
TEST(ConstructionEditor, ArcAndCircleGestures) {
  LinesFixture f;
  f.editor->SetTool(LinesUnderTest::ArcTool);
  f.Click(Pt(-1, 0));
  EXPECT_TRUE(throws_zero_size([&] { f.Press(Pt(-1.01, 0)); }));
  f.Click(Pt(1, 0));
  f.Move(Pt(0, 1));
  EXPECT_EQ(f.editor->statusText, L"r: 1414.21 mm");
  EXPECT_EQ(f.editor->preview.size(), 60u);
  f.Press(Pt(0, 1));
  EXPECT_EQ(f.editor->step, 3);
  f.Release(Pt(0, 1));
  EXPECT_EQ(f.editor->step, 0);
  ASSERT_EQ(f.graph->nodes.size(), 31u);
  EXPECT_EQ(f.graph->arches.size(), 30u);
  const Pt mid = f.graph->nodes[15]->position;
  EXPECT_NEAR(mid.x, 0, 1e-6);
  EXPECT_NEAR(mid.y, 1 - std::sqrt(2.0), 1e-6);

  f.Click(Pt(5, 5));
  f.editor->PressAxisKey(LinesBase::ShiftRule);
  f.Move(Pt(5.5, 5));
  EXPECT_EQ(f.editor->preview.size(), 2u * 120 + 2);
  f.Click(Pt(5.5, 5));
  EXPECT_EQ(f.graph->nodes.size(), 31u + 121);
  EXPECT_EQ(f.graph->arches.size(), 30u + 120);
}

// The keyboard forms: a circle has circleArches arches over one more node,
// the last exactly on the first and not joined to it; impossible arcs (a radius
// below half the chord, coinciding ends) and coordinates that are not finite
// are refused with no change and no record, the selection kept. A circle
// count below 1 is taken as 1.
TEST(ConstructionEditor, KeyboardShapesAndRefusals) {
  LinesFixture f;
  auto* kept = f.graph->AddNode(Pt(9, 9));
  f.editor->selector.Replace({kept});
  EXPECT_FALSE(f.editor->AddArcByRadius(Pt(-1, 0), Pt(1, 0), 0.9));
  EXPECT_FALSE(f.editor->AddArc(Pt(2, 2), Pt(2, 2), Pt(0, 0)));
  EXPECT_FALSE(f.editor->AddLine(Pt(0, 0), Pt(kNaN, 1)));
  EXPECT_FALSE(f.editor->AddRectangle(Pt(0, 0), Pt(1, std::numeric_limits<double>::infinity())));
  EXPECT_FALSE(f.editor->AddRectangleBySize(Pt(0, 0), kNaN, 1));
  EXPECT_FALSE(f.editor->AddCircle(Pt(0, 0), kNaN));
  EXPECT_FALSE(f.editor->AddPolylinePoint(Pt(kNaN, 0)));
  EXPECT_EQ(f.Entries(), 0u);
  EXPECT_EQ(f.graph->nodes.size(), 1u);
  EXPECT_EQ(f.Selection(), (std::set<LinesNode*>{kept}));

  EXPECT_TRUE(f.editor->AddCircle(Pt(0, 0), 0.5));
  ASSERT_EQ(f.graph->nodes.size(), 1u + 121);
  EXPECT_EQ(f.graph->arches.size(), 120u);
  EXPECT_TRUE(f.editor->AddArcByRadius(Pt(-1, 0), Pt(1, 0), std::sqrt(2.0)));
  // Three quarters of a turn, wrapped across angle pi: 90 steps of 2 pi /
  // 120, ending exactly on the second point.
  EXPECT_EQ(f.graph->nodes.size(), 1u + 121 + 91);
  EXPECT_EQ(f.graph->nodes[1 + 121]->position, Pt(-1, 0));
  EXPECT_EQ(f.graph->nodes.back()->position, Pt(1, 0));
  EXPECT_TRUE(f.editor->AddRectangleBySize(Pt(0, 0), 2, -1));
  EXPECT_EQ(f.graph->nodes.back()->position, Pt(0, -1));
  EXPECT_EQ(f.Entries(), 3u);
  f.editor->Undo();
  f.editor->Undo();
  f.editor->Undo();
  EXPECT_EQ(f.Selection(), (std::set<LinesNode*>{kept}));

  auto one = std::make_shared<LinesUnderTest>(nullptr, make_project_lines_graph(), 40, 0);
  EXPECT_EQ(one->circleArches, 1);
  EXPECT_TRUE(one->AddCircle(Pt(0, 0), 1));
  EXPECT_EQ(one->graph->arches.size(), 1u);
}

// AddGeometry: one entry, a second with the select flag (the new nodes
// selected); malformed geometry (an odd count, an index outside the
// positions, a coordinate that is not finite) is refused before anything is
// recorded, as is placing it.
TEST(ConstructionEditor, AddGeometryAndItsRefusals) {
  LinesFixture f;
  auto* kept = f.graph->AddNode(Pt(9, 9));
  f.editor->selector.Replace({kept});
  const std::vector<Pt> pts{Pt(0, 0), Pt(1, 0), Pt(1, 1)};
  EXPECT_FALSE(f.editor->AddGeometry(pts, {0, 1, 2}, true));
  EXPECT_FALSE(f.editor->AddGeometry(pts, {0, 3}, true));
  EXPECT_FALSE(f.editor->AddGeometry({Pt(0, 0), Pt(kNaN, 0)}, {0, 1}, true));
  EXPECT_FALSE(f.editor->StartPlacingGeometry(pts, {0, 7}));
  EXPECT_FALSE(f.editor->StartPlacingGeometry(pts, {0}));
  EXPECT_EQ(f.editor->tool, LinesUnderTest::NoTool);
  EXPECT_EQ(f.Entries(), 0u);
  EXPECT_EQ(f.Selection(), (std::set<LinesNode*>{kept}));

  EXPECT_TRUE(f.editor->AddGeometry(pts, {0, 1, 1, 2}, false));
  EXPECT_EQ(f.Entries(), 1u);
  EXPECT_TRUE(f.Selection().empty());
  EXPECT_TRUE(f.editor->AddGeometry(pts, {0, 1, 1, 2, 2, 0}, true));
  EXPECT_EQ(f.Entries(), 3u);
  EXPECT_EQ(f.Selection().size(), 3u);
  EXPECT_EQ(f.graph->nodes.size(), 7u);
}

// Copying two selected nodes joined by an arch (the loose selected node is
// left out) and placing the copy twice: two independent copies, each
// selected after its placement; the preview hangs on the cursor.
TEST(ConstructionEditor, CopyAndPlaceTwice) {
  LinesFixture f;
  auto* a = f.graph->AddNode(Pt(0, 0));
  auto* b = f.graph->AddNode(Pt(2, 0));
  f.graph->AddArch(a, b);
  auto* loose = f.graph->AddNode(Pt(5, 5));
  f.editor->selector.Replace({a, b, loose});
  std::vector<Pt> positions;
  std::vector<std::int32_t> pairs;
  f.editor->CopySelection(positions, pairs);
  ASSERT_EQ(positions.size(), 2u);
  ASSERT_EQ(pairs.size(), 2u);
  for (Pt& p : positions) p = Pt(p.x - 1, p.y);  // centred on the cursor
  ASSERT_TRUE(f.editor->StartPlacingGeometry(positions, pairs));
  EXPECT_EQ(f.editor->tool, LinesUnderTest::PlaceTool);
  f.Move(Pt(10, 10));
  const auto* pv = f.editor->GetPreviewGeometry();
  ASSERT_EQ(pv->size(), 2u);
  EXPECT_EQ(std::set<double>({(*pv)[0].x, (*pv)[1].x}), (std::set<double>{9, 11}));

  f.Click(Pt(10, 10));
  const auto first = f.Selection();
  ASSERT_EQ(first.size(), 2u);
  f.Click(Pt(20, 10));
  const auto second = f.Selection();
  ASSERT_EQ(second.size(), 2u);
  for (auto* n : second) EXPECT_FALSE(first.count(n));
  EXPECT_EQ(f.graph->nodes.size(), 3u + 4);
  EXPECT_EQ(f.graph->arches.size(), 3u);
  EXPECT_EQ(f.editor->tool, LinesUnderTest::PlaceTool);
  EXPECT_EQ(f.Entries(), 4u);
}

// Removing the only arch of two otherwise loose nodes takes all three and one
// undo brings the same three objects back; unrecorded removal (the merge's
// and the scripts') pushes nothing.
TEST(ConstructionEditor, RemoveArchAt) {
  LinesFixture f;
  auto* a = f.graph->AddNode(Pt(0, 0));
  auto* b = f.graph->AddNode(Pt(2, 0));
  auto* arch = f.graph->AddArch(a, b);
  auto* c = f.graph->AddNode(Pt(2, 3));
  f.graph->AddArch(b, c);
  const auto before = capture_state(*f.graph, f.editor->selector.Selected());
  f.editor->SetTool(LinesUnderTest::RemoveLineTool);
  EXPECT_FALSE(f.editor->OnLeftDown(Pt3(1, 0.2, 0), kLinesTol));
  EXPECT_TRUE(f.editor->OnLeftDown(Pt3(1, 0.03, 0), kLinesTol));
  EXPECT_EQ(std::set<LinesNode*>(f.graph->nodes.begin(), f.graph->nodes.end()), (std::set<LinesNode*>{b, c}));
  f.editor->Undo();
  EXPECT_TRUE(same_state(before, capture_state(*f.graph, f.editor->selector.Selected())));
  EXPECT_TRUE(f.graph->archIndices.count(arch));

  EXPECT_TRUE(f.editor->RemoveArchAt(Pt(2, 1.5), 0.00001, false));
  EXPECT_EQ(f.Entries(), 1u);
  EXPECT_EQ(f.graph->arches.size(), 1u);
  EXPECT_TRUE(graph_is_consistent(*f.graph));
}

// Cutting: nothing within the tolerance of an end, otherwise three nodes and
// two arches where one arch was, undone in one step; the merge's name for it
// records too.
TEST(ConstructionEditor, SplitArchAt) {
  LinesFixture f;
  auto* arch = f.graph->AddArch(f.graph->AddNode(Pt(0, 0)), f.graph->AddNode(Pt(4, 0)));
  f.editor->SetTool(LinesUnderTest::CutLineTool);
  EXPECT_FALSE(f.editor->OnLeftDown(Pt3(0.04, 0, 0), kLinesTol));
  EXPECT_FALSE(f.editor->OnLeftDown(Pt3(3.97, 0.01, 0), kLinesTol));
  EXPECT_EQ(f.Entries(), 0u);
  EXPECT_TRUE(f.editor->OnLeftDown(Pt3(1, 0.02, 0), kLinesTol));
  ASSERT_EQ(f.graph->nodes.size(), 3u);
  EXPECT_EQ(f.graph->arches.size(), 2u);
  EXPECT_EQ(f.graph->nodes[2]->position, Pt(1, 0));
  EXPECT_TRUE(graph_is_consistent(*f.graph));
  f.editor->Undo();
  EXPECT_EQ(f.graph->arches, (std::vector<LinesArch*>{arch}));
  EXPECT_EQ(f.graph->nodes.size(), 2u);
  EXPECT_TRUE(graph_is_consistent(*f.graph));
  EXPECT_TRUE(f.editor->InsertNodeOnArch(Pt(2, 0), 0.00001, false));
  EXPECT_EQ(f.Entries(), 1u);
  EXPECT_EQ(f.graph->arches.size(), 2u);
}

// Delete takes the selection and a neighbour whose only arch led to it; one
// undo restores all with nothing selected. Nudging moves the selection by
// the step, one entry each; without a selection it does nothing.
TEST(ConstructionEditor, DeleteAndNudge) {
  LinesFixture f;
  auto* end = f.graph->AddNode(Pt(0, 0));
  auto* mid = f.graph->AddNode(Pt(1, 0));
  auto* hub = f.graph->AddNode(Pt(2, 0));
  f.graph->AddArch(end, mid);
  f.graph->AddArch(mid, hub);
  f.graph->AddArch(hub, f.graph->AddNode(Pt(3, 0)));
  f.editor->nudgeStep = 0.25;
  EXPECT_FALSE(f.editor->NudgeLeft());
  EXPECT_FALSE(f.editor->DeleteSelection());
  EXPECT_EQ(f.Entries(), 0u);

  f.editor->selector.Replace({mid});
  EXPECT_TRUE(f.editor->NudgeUp());
  EXPECT_TRUE(f.editor->NudgeRight());
  EXPECT_EQ(mid->position, Pt(1.25, 0.25));
  EXPECT_TRUE(f.editor->NudgeDown());
  EXPECT_TRUE(f.editor->NudgeLeft());
  EXPECT_EQ(f.Entries(), 4u);
  EXPECT_EQ(mid->position, Pt(1, 0));

  const auto before = capture_state(*f.graph, std::vector<LinesNode*>{});
  EXPECT_TRUE(f.editor->DeleteSelection());
  EXPECT_EQ(f.graph->nodes.size(), 2u);
  f.editor->Undo();
  EXPECT_TRUE(same_state(before, capture_state(*f.graph, f.editor->selector.Selected())));
}

// Anchored snapping: moving a lone node on a single arch is constrained from
// the arch's far end; with an axis key Snap always answers true; without one
// a gesture ends exactly on one of its own points.
TEST(ConstructionEditor, SnapAnchors) {
  LinesFixture f;
  const ci::geometry::SnapSwitches rules{false, true, true, true, false};
  const double angle = static_cast<double>(0.2f);
  Pt snapped, feature;
  bool perpendicular = false;
  auto* far = f.graph->AddNode(Pt(0, 0));
  auto* lone = f.graph->AddNode(Pt(3, 1));
  f.graph->AddArch(lone, far);
  f.editor->SetTool(LinesUnderTest::SelectTool);
  f.Press(Pt(3, 1));
  ASSERT_EQ(f.editor->tool, LinesUnderTest::MoveTool);
  f.editor->PressAxisKey(LinesBase::HorizontalOnly);
  EXPECT_TRUE(f.editor->Snap(Pt(5, 2), Pt(5, 2), snapped, feature, 0.1, angle, rules, perpendicular));
  EXPECT_EQ(snapped, Pt(5, 0)) << "on the horizontal through the far end";
  EXPECT_EQ(feature, Pt(5, 2));
  f.editor->ReleaseAxisKey(LinesBase::HorizontalOnly);
  f.Release(Pt(3, 1));

  f.editor->SetTool(LinesUnderTest::PolylineTool);
  f.Click(Pt(10, 10));
  f.Click(Pt(12, 10));
  EXPECT_TRUE(f.editor->Snap(Pt(10.03, 10.02), Pt(10, 10), snapped, feature, 0.1, angle, rules, perpendicular));
  EXPECT_EQ(snapped, Pt(10, 10));
  EXPECT_FALSE(f.editor->Snap(Pt(11, 11), Pt(11, 11), snapped, feature, 0.1, angle, rules, perpendicular));
  EXPECT_EQ(snapped, Pt(11, 11));
  f.editor->PressAxisKey(LinesBase::ShiftRule);
  EXPECT_TRUE(f.editor->Snap(Pt(13, 11.1), Pt(13, 11.1), snapped, feature, 0.1, angle, rules, perpendicular));
  EXPECT_NEAR(snapped.x, 13, 1e-12) << "45 degrees from the last point";
  EXPECT_NEAR(snapped.y, 11, 1e-12);
}

// While a few segments move their lengths are labelled; with five or more
// the labels are left out.
TEST(ConstructionEditor, MoveLabelsOnlyForFewSegments) {
  for (const int arches : {4, 5}) {
    SCOPED_TRACE(arches);
    LinesFixture f;
    auto* hub = f.graph->AddNode(Pt(0, 0));
    for (int i = 0; i < arches; ++i) f.graph->AddArch(hub, f.graph->AddNode(Pt(1, i)));
    f.editor->SetTool(LinesUnderTest::SelectTool);
    f.Press(Pt(0, 0));
    f.Move(Pt(0, -1));
    EXPECT_EQ(f.editor->preview.size(), 2u * arches);
    EXPECT_EQ(f.editor->overlayTexts.size(), arches < 5 ? 4u : 0u);
  }
}

// Undo and redo rebuild the drawing: the line vertices follow the graph only
// after the editor marked them out of date.
TEST(ConstructionEditor, RenderingFollowsEdits) {
  LinesFixture f;
  f.editor->AddLine(Pt(0, 0), Pt(1, 0));
  f.editor->renderingData.Update();
  EXPECT_EQ(f.editor->renderingData.lineVertices, (std::vector<Pt>{Pt(0, 0), Pt(1, 0)}));
  f.editor->Undo();
  EXPECT_TRUE(f.editor->renderingData.dirty);
  f.editor->renderingData.Update();
  EXPECT_TRUE(f.editor->renderingData.lineVertices.empty());
}

// While worker edits are on (the merge task), a split changes the lines and
// the history only: the line vertices the canvas draws, the texts shown and
// the listeners wait for the window, which catches up once afterwards.
TEST(ConstructionEditor, WorkerEditsLeaveDrawingAndListenersToTheWindow) {
  LinesFixture f;
  int changes = 0;
  f.editor->AddChangeListener([&] { ++changes; });
  f.editor->AddLine(Pt(0, 0), Pt(4, 0));
  f.editor->renderingData.Update();
  f.editor->overlayTexts.push_back({1, 1, 0, L"4.00 m"});
  const auto drawn = f.editor->renderingData.lineVertices;
  ASSERT_EQ(changes, 1);
  {
    ci::geometry::WorkerEditScope worker({f.editor.get(), nullptr});
    EXPECT_TRUE(f.editor->WorkerEditing());
    EXPECT_TRUE(f.editor->InsertNodeOnArch(Pt(1, 0), 0.00001, false));
    EXPECT_TRUE(f.editor->InsertNodeOnArch(Pt(3, 0), 0.00001, false));
    EXPECT_EQ(f.graph->arches.size(), 3u);
    EXPECT_EQ(f.Entries(), 3u) << "the splits are undoable as usual";
    EXPECT_FALSE(f.editor->renderingData.dirty);
    EXPECT_EQ(f.editor->renderingData.lineVertices, drawn);
    EXPECT_EQ(f.editor->overlayTexts.size(), 1u);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(f.editor->DrawingStale());
  }
  EXPECT_FALSE(f.editor->WorkerEditing());
  EXPECT_TRUE(f.editor->ApplyWorkerEdits());
  EXPECT_EQ(changes, 2) << "told once for both splits";
  EXPECT_TRUE(f.editor->overlayTexts.empty());
  f.editor->renderingData.Update();
  EXPECT_EQ(f.editor->renderingData.lineVertices.size(), 6u);
  EXPECT_FALSE(f.editor->ApplyWorkerEdits()) << "nothing left to catch up on";
  EXPECT_EQ(changes, 2);
  // Back on the GUI thread edits draw and tell at once again.
  f.editor->AddLine(Pt(0, 1), Pt(1, 1));
  EXPECT_EQ(changes, 3);
  EXPECT_TRUE(f.editor->renderingData.dirty);
  EXPECT_FALSE(f.editor->DrawingStale());
}

}  // namespace
