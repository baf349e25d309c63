// The area editor as the canvas, the materials panel, the merge and the
// scripts drive it: region fill with its undo, segment materials by click,
// erasing, picking with live edits, taking data, polygons with their
// refusals, removal by edge, node drags that would spoil an outline, the
// material setters and the background lines; and the element-region
// instance of the same template.
#include "app/editors/cyclic_editor.h"

#include "app/editors/testing/areas_editor.h"
#include "engine/geometry/algorithms/fill_region.h"

#include <gtest/gtest.h>

#include <boost/any.hpp>
#include <boost/make_shared.hpp>

#include <functional>
#include <string>

namespace {

using namespace ci::geometry::testing;
using CyclicUnderTest = ci::geometry::AreasGUIManager;
using CyclicBase = ci::geometry::Graph2DGUIManagerBase<double>;
using CyclicRoot = ci::geometry::Graph2DOperationResultRoot;
using CycleResult = CyclicUnderTest::CycleResult;
using ci::heat_conduction_2d::kMaterialStandardSegment;
using ci::heat_conduction_2d::kMaterialTransparent;

constexpr double kCyclicTol = 0.05;

struct CyclicFixture {
  ManualClock clock;
  std::shared_ptr<LinesGraphT> lines = make_project_lines_graph();
  std::shared_ptr<AreasGraphT> areas = make_cyclic_graph<AreasGraphT>();
  std::shared_ptr<CyclicUnderTest> editor = make_cyclic_editor<CyclicUnderTest>(lines, areas, clock);
  int changes = 0;
  int picks = 0;
  std::vector<std::wstring> shown;

  CyclicFixture() {
    // A frame (0,0)-(4,4) around a window (1,1)-(2,2), and a square (5,0)-(6,1) beside it.
    add_rect_lines(*lines, 0, 0, 4, 4);
    add_rect_lines(*lines, 1, 1, 2, 2);
    add_rect_lines(*lines, 5, 0, 6, 1);
    editor->AddChangeCallback([this] { ++changes; });
    editor->displayCallback = [this](const MaterialT* m) { shown.push_back(m ? m->name : L"<null>"); };
  }
  bool Press(Pt p, double z = 0) { return editor->OnLeftDown(Pt3(p.x, p.y, z), kCyclicTol); }
  bool Fill(Pt p, const MaterialT& m) {
    editor->SetTool(CyclicUnderTest::FillTool);
    editor->currentData = m;
    return Press(p);
  }
  std::size_t Entries() const { return editor->history.Results().size(); }
  AreaCycle* AreaAt(Pt p) const {
    for (AreaCycle* c : areas->cycles)
      if (!c->parent && ci::geometry::is_point_inside_cycle(*c, p, 1e-12)) return c;
    return nullptr;
  }
  AreaArch* ArchOf(AreaCycle* c, Pt a, Pt b) const {
    for (AreaArch* x : c->path)
      if (x->startNode->position == a && x->endNode->position == b) return x;
    return nullptr;
  }
  auto State() const { return capture_cyclic_state(*areas, editor->selector.Selected()); }
};

// A fill makes the frame an area with the window as its hole; filling the
// same face again replaces it: one compound (removed areas with their holes,
// then the new area with its holes) that one undo takes back whole, with
// the old material, and redo replays. A fill on no closed face records
// nothing.
TEST(AreaEditor, FillReplacesAndUndoRestoresTheReplacedAreas) {
  CyclicFixture f;
  const auto empty = f.State();
  ASSERT_FALSE(f.Fill(Pt(10, 10), material_named(L"none")));
  EXPECT_EQ(f.Entries(), 0u);
  EXPECT_EQ(f.changes, 0);

  ASSERT_TRUE(f.Fill(Pt(3, 3), material_named(L"wood")));
  ASSERT_EQ(f.Entries(), 1u);
  AreaCycle* frame = f.AreaAt(Pt(3, 3));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->name, L"wood");
  ASSERT_EQ(frame->holes.size(), 1u);
  const auto& first = *f.editor->history.Results()[0];
  ASSERT_EQ(first.kind, CyclicRoot::Compound);
  ASSERT_EQ(first.subResults.size(), 1u);
  EXPECT_EQ(first.subResults[0]->kind, CyclicRoot::Insert);
  EXPECT_EQ(static_cast<CycleResult&>(*first.subResults[0]).cycles,
            (std::vector<AreaCycle*>{frame, frame->holes.front()}));
  const auto wood = f.State();

  ASSERT_TRUE(f.Fill(Pt(0.5, 3.5), material_named(L"steel")));
  const auto& second = *f.editor->history.Results()[1];
  ASSERT_EQ(second.subResults.size(), 2u);
  EXPECT_EQ(second.subResults[0]->kind, CyclicRoot::Remove);
  EXPECT_EQ(static_cast<CycleResult&>(*second.subResults[0]).cycles.front(), frame);
  EXPECT_EQ(second.subResults[1]->kind, CyclicRoot::Insert);
  AreaCycle* steel = f.AreaAt(Pt(3, 3));
  ASSERT_NE(steel, frame);
  EXPECT_EQ(steel->name, L"steel");
  EXPECT_EQ(f.areas->cycles.size(), 2u);
  const auto steelState = f.State();

  f.editor->Undo();
  EXPECT_TRUE(same_cyclic_state(wood, f.State()));
  EXPECT_EQ(f.AreaAt(Pt(3, 3)), frame);
  EXPECT_EQ(f.editor->pickedArea, nullptr);
  f.editor->Redo();
  EXPECT_TRUE(same_cyclic_state(steelState, f.State()));
  f.editor->Undo();
  f.editor->Undo();
  EXPECT_TRUE(same_cyclic_state(empty, f.State()));
  EXPECT_TRUE(cycles_are_consistent(*f.areas));
  EXPECT_EQ(f.editor->rendering.GetCycleBatches().size(), 0u);
}

// With a segment material current, tool 1 gives it to the arch at the
// click (one undo step); the same click again answers false, since the
// arch running the other way along the edge is never chosen while the first
// carries a material; transparent areas do not count; an equal material is
// no change.
TEST(AreaEditor, SegmentMaterialClicks) {
  CyclicFixture f;
  ASSERT_TRUE(f.Fill(Pt(3, 3), material_named(L"wood")));
  ASSERT_TRUE(f.Fill(Pt(5.5, 0.5), material_named(L"glass", kMaterialTransparent)));
  MaterialT seal = material_named(L"seal", kMaterialStandardSegment);
  f.editor->currentData = seal;
  AreaCycle* frame = f.AreaAt(Pt(3, 3));
  const std::size_t before = f.Entries();

  ASSERT_TRUE(f.Press(Pt(2, 4.01)));
  AreaArch* top = f.ArchOf(frame, Pt(4, 4), Pt(0, 4));
  ASSERT_TRUE(top && top->material);
  EXPECT_EQ(top->material->name, L"seal");
  EXPECT_EQ(f.Entries(), before + 1);
  EXPECT_FALSE(f.Press(Pt(2, 4.01)));
  EXPECT_EQ(f.Entries(), before + 1);
  // An arch whose only area is transparent is passed over.
  EXPECT_FALSE(f.Press(Pt(5.5, 1.01)));
  // The window's edge: the hole's arch qualifies as its only registered area.
  ASSERT_TRUE(f.Press(Pt(1.5, 2.01)));
  EXPECT_EQ(f.Entries(), before + 2);
  f.editor->Undo();
  f.editor->Undo();
  EXPECT_FALSE(top->HasMaterial());
  // Dragging with the button held follows the cursor.
  EXPECT_TRUE(f.editor->OnMouseMove(Pt3(4.01, 2, 0), true, false, kCyclicTol));
  EXPECT_FALSE(f.editor->OnMouseMove(Pt3(0.01, 2, 0), false, false, kCyclicTol));
}

// Tools 2 and 3 clear every segment material at the click, one undo step
// per arch; tool 3 then stops, tool 2 on a later click removes the area.
TEST(AreaEditor, ErasingClearsSegmentsThenRemovesTheArea) {
  CyclicFixture f;
  ASSERT_TRUE(f.Fill(Pt(3, 3), material_named(L"wood")));
  AreaCycle* frame = f.AreaAt(Pt(3, 3));
  f.editor->SetSegmentMaterial({f.ArchOf(frame, Pt(0, 0), Pt(4, 0)), f.ArchOf(frame, Pt(4, 0), Pt(4, 4))},
                               material_named(L"seal", kMaterialStandardSegment));
  const std::size_t before = f.Entries();
  f.editor->SetTool(CyclicUnderTest::EraseSegmentTool);
  ASSERT_TRUE(f.Press(Pt(4, 0)));
  EXPECT_EQ(f.Entries(), before + 2);
  for (std::size_t i = before; i < before + 2; ++i)
    EXPECT_EQ(static_cast<CycleResult&>(*f.editor->history.Results()[i]).arches.size(), 1u);
  EXPECT_FALSE(f.Press(Pt(4, 0)));
  EXPECT_TRUE(f.editor->rendering.GetSegmentRecords().empty());

  f.editor->SetTool(CyclicUnderTest::EraseTool);
  EXPECT_FALSE(f.Press(Pt(1.5, 1.5)));  // inside the hole: no area there
  ASSERT_TRUE(f.Press(Pt(3, 3)));
  EXPECT_TRUE(f.areas->cycles.empty());
  f.editor->Undo();
  EXPECT_EQ(f.AreaAt(Pt(3, 3)), frame);
  EXPECT_EQ(frame->holes.size(), 1u);
  // A thick area is out of reach of a click above it.
  f.editor->SetCycleMaterial({frame}, material_named(L"thin", 0, 0.1));
  EXPECT_FALSE(f.Press(Pt(3, 3), 0.2));
  EXPECT_TRUE(f.Press(Pt(3, 3), 0.1));
}

// Tool 4 needs the pick callback; an arch with a segment material wins over
// the area under it; the same pick twice is no change. ApplyMaterial with
// the record flag pushes the area's step, then the arch's; undo leaves the
// live material at the value the step applied.
TEST(AreaEditor, PickAndLiveEdit) {
  CyclicFixture f;
  ASSERT_TRUE(f.Fill(Pt(3, 3), material_named(L"wood")));
  AreaCycle* frame = f.AreaAt(Pt(3, 3));
  AreaArch* bottom = f.ArchOf(frame, Pt(0, 0), Pt(4, 0));
  f.editor->SetSegmentMaterial({bottom}, material_named(L"seal", kMaterialStandardSegment));
  f.editor->SetTool(CyclicUnderTest::PickTool);
  EXPECT_FALSE(f.Press(Pt(3, 3)));
  f.editor->pickCallback = [&] { ++f.picks; };
  ASSERT_TRUE(f.Press(Pt(2, 0)));
  EXPECT_EQ(f.editor->pickedArch, bottom);
  EXPECT_EQ(f.editor->GetSelectedItem(), bottom);
  EXPECT_FALSE(f.Press(Pt(2, 0.01)));
  ASSERT_TRUE(f.Press(Pt(3, 3)));
  EXPECT_EQ(f.editor->pickedArea, frame);
  EXPECT_EQ(f.editor->pickedArch, nullptr);
  EXPECT_FALSE(f.Press(Pt(3.1, 3)));
  EXPECT_EQ(f.picks, 2);
  EXPECT_EQ(f.shown, (std::vector<std::wstring>{L"seal", L"wood"}));

  // Both picked (as the panel may leave them): area step first, then arch.
  f.editor->currentData = static_cast<const MaterialT&>(*frame);
  f.editor->pickedArch = bottom;
  const std::size_t before = f.Entries();
  const MaterialT oak = material_named(L"oak");
  f.editor->ApplyMaterial(oak, true);
  ASSERT_EQ(f.Entries(), before + 2);
  EXPECT_EQ(static_cast<CycleResult&>(*f.editor->history.Results()[before]).cycles.front(), frame);
  EXPECT_EQ(static_cast<CycleResult&>(*f.editor->history.Results()[before + 1]).arches.front(), bottom);
  EXPECT_EQ(frame->name, L"oak");
  EXPECT_EQ(bottom->material->name, L"oak");
  f.editor->ApplyMaterial(oak, true);  // the same material: nothing
  EXPECT_EQ(f.Entries(), before + 2);

  f.shown.clear();
  f.editor->Undo();  // the arch's step
  EXPECT_EQ(bottom->material->name, L"seal");
  EXPECT_EQ(f.editor->currentData.name, L"oak");
  f.editor->Undo();  // the area's step: the live material follows it back
  EXPECT_EQ(frame->name, L"wood");
  EXPECT_EQ(f.editor->currentData.name, L"wood");
  EXPECT_EQ(f.shown, (std::vector<std::wstring>{L"wood"}));
  f.editor->Redo();
  EXPECT_EQ(f.editor->currentData.name, L"oak");
  // Without the pick tool only the current material changes.
  f.editor->SetTool(CyclicUnderTest::FillTool);
  f.editor->ApplyMaterial(material_named(L"pine"), true);
  EXPECT_EQ(f.editor->currentData.name, L"pine");
  EXPECT_EQ(frame->name, L"oak");
}

// Tool 0 acts as tool 4 and stays there; tool 5 takes the data under the
// click (an arch's segment material first) and records nothing.
TEST(AreaEditor, IdleClickPicksAndTakeDataCopies) {
  CyclicFixture f;
  ASSERT_TRUE(f.Fill(Pt(3, 3), material_named(L"wood")));
  f.editor->pickCallback = [&] { ++f.picks; };
  f.editor->SetTool(CyclicUnderTest::IdleTool);
  EXPECT_TRUE(f.Press(Pt(3, 3)));
  EXPECT_EQ(f.editor->tool, CyclicUnderTest::PickTool);
  const std::size_t before = f.Entries();
  f.editor->SetTool(CyclicUnderTest::TakeDataTool);
  f.editor->currentData = material_named(L"other");
  ASSERT_TRUE(f.Press(Pt(3, 3)));
  EXPECT_EQ(f.editor->currentData.name, L"wood");
  EXPECT_FALSE(f.Press(Pt(1.5, 1.5)));
  EXPECT_EQ(f.Entries(), before);
}

// Guards the tool against a stage that makes the areas anew (the region
// fill, which a material change in the panel may run): the fill tool went
// idle while the panel still showed it, and the next click picked an area
// instead of filling it. The tool stays (a node drag back to the nodes
// tool); the picks, the gesture under way and the history go.
TEST(AreaEditor, AGraphMadeAnewKeepsTheTool) {
  using E = CyclicUnderTest;
  const struct {
    std::int32_t before, after;
  } cases[] = {{E::FillTool, E::FillTool},     {E::EraseTool, E::EraseTool},  {E::PickTool, E::PickTool},
               {E::TakeDataTool, E::TakeDataTool}, {E::NodesTool, E::NodesTool}, {E::NodeDragTool, E::NodesTool},
               {E::PolygonTool, E::PolygonTool}, {E::IdleTool, E::IdleTool}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    CyclicFixture f;
    ASSERT_TRUE(f.Fill(Pt(3, 3), material_named(L"wood")));
    f.editor->tool = c.before;
    f.editor->pickedArea = f.AreaAt(Pt(3, 3));
    f.editor->collectedPoints = {Pt(0, 0)};
    f.editor->OnGraphReplaced();
    EXPECT_EQ(f.editor->tool, c.after);
    EXPECT_EQ(f.editor->pickedArea, nullptr);
    EXPECT_TRUE(f.editor->collectedPoints.empty());
    EXPECT_EQ(f.Entries(), 0u);
  }
  // The fill tool still fills.
  CyclicFixture f;
  f.editor->SetTool(E::FillTool);
  f.editor->currentData = material_named(L"panel");
  f.editor->OnGraphReplaced();
  ASSERT_TRUE(f.Press(Pt(5.5, 0.5)));
  ASSERT_NE(f.AreaAt(Pt(5.5, 0.5)), nullptr);
  EXPECT_EQ(f.AreaAt(Pt(5.5, 0.5))->name, L"panel");
}

// Polygons: closing near the first point with two or more points collected,
// or by a second press on the last of three or more (a double click);
// zero-length sides, spikes and crossings refused with the gesture kept.
TEST(AreaEditor, PolygonGestures) {
  struct Case {
    const char* name;
    std::vector<Pt> clicks;
    int error;  // 0 none; else the OperationError of the last click
    bool closes;
  };
  const std::vector<Case> cases = {
      {"triangle", {Pt(10, 10), Pt(12, 10), Pt(11, 12), Pt(10.01, 10)}, 0, true},
      {"second click on the first point", {Pt(10, 10), Pt(10.01, 10)}, CyclicBase::ZeroSize, false},
      {"on the last point", {Pt(10, 10), Pt(12, 10), Pt(12, 10.02)}, CyclicBase::ZeroSize, false},
      {"on the last of three points", {Pt(10, 10), Pt(12, 10), Pt(11, 12), Pt(11, 12.01)}, 0, true},
      {"on the last of four points",
       {Pt(10, 10), Pt(12, 10), Pt(12, 12), Pt(10, 12), Pt(10.01, 12)},
       0,
       true},
      {"bow tie closed on its last point",
       {Pt(10, 10), Pt(12, 12), Pt(12, 10), Pt(10, 12), Pt(10, 12.01)},
       CyclicBase::SelfIntersection,
       false},
      {"two points close back", {Pt(10, 10), Pt(12, 10), Pt(10, 10.01)}, CyclicBase::SelfIntersection, false},
      {"spike of 5 degrees",
       {Pt(10, 10), Pt(14, 10), Pt(10, 10.35), Pt(10, 12), Pt(10.01, 10)},
       CyclicBase::SelfIntersection,
       false},
      {"bow tie", {Pt(10, 10), Pt(12, 12), Pt(12, 10), Pt(10, 12), Pt(10, 10.01)}, CyclicBase::SelfIntersection, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CyclicFixture f;
    f.editor->SetTool(CyclicUnderTest::PolygonTool);
    for (std::size_t i = 0; i + 1 < c.clicks.size(); ++i) ASSERT_TRUE(f.Press(c.clicks[i]));
    if (c.error) {
      EXPECT_TRUE(throws_operation_error([&] { f.Press(c.clicks.back()); }, CyclicBase::OperationError(c.error)));
      EXPECT_EQ(f.editor->step, 1);
      EXPECT_EQ(f.Entries(), 0u);
      continue;
    }
    ASSERT_TRUE(f.Press(c.clicks.back()));
    EXPECT_EQ(f.areas->cycles.size(), c.closes ? 1u : 0u);
    EXPECT_EQ(f.Entries(), 1u);
    EXPECT_EQ(f.editor->history.Results()[0]->kind, CyclicRoot::Insert);
    EXPECT_EQ(f.editor->step, 0);
    EXPECT_TRUE(f.editor->preview.empty());
    EXPECT_EQ(f.changes, 1);
    f.editor->Undo();
    EXPECT_TRUE(f.areas->cycles.empty());
  }
}

// The status line tells how the outline stands and how to close it, from
// the tool's choice to the area made; a double click closes an outline of
// three corners or more and does nothing to a shorter one.
TEST(AreaEditor, PolygonStatusAndDoubleClick) {
  CyclicFixture f;
  f.editor->SetTool(CyclicUnderTest::PolygonTool);
  EXPECT_EQ(f.editor->statusText, L"Closed path: click its first corner.");
  const std::vector<std::pair<Pt, std::wstring>> steps = {
      {Pt(10, 10), L"Closed path: 1 points. Click the next corner."},
      {Pt(12, 10), L"Closed path: 2 points. Click the next corner."},
      {Pt(12, 12), L"Closed path: 3 points. Click the first point, or double-click, to close it."},
  };
  for (const auto& [at, status] : steps) {
    ASSERT_TRUE(f.Press(at));
    EXPECT_EQ(f.editor->statusText, status);
    if (f.editor->collectedPoints.size() < 3) EXPECT_FALSE(f.editor->OnLeftDoubleClick(Pt3(at.x, at.y, 0), kCyclicTol));
  }
  EXPECT_EQ(f.editor->step, 1);
  EXPECT_TRUE(f.areas->cycles.empty());
  ASSERT_TRUE(f.editor->OnLeftDoubleClick(Pt3(12, 12, 0), kCyclicTol));
  EXPECT_EQ(f.areas->cycles.size(), 1u);
  EXPECT_EQ(f.editor->step, 0);
  EXPECT_EQ(f.editor->statusText, L"Closed path made. Click to start another.");
  // The double click after a second press that closed it already adds nothing.
  EXPECT_FALSE(f.editor->OnLeftDoubleClick(Pt3(12, 12, 0), kCyclicTol));
  EXPECT_EQ(f.areas->cycles.size(), 1u);
}

// The rubber band: two points per side, the last following the cursor.
TEST(AreaEditor, PolygonPreviewFollowsTheCursor) {
  CyclicFixture f;
  f.editor->SetTool(CyclicUnderTest::PolygonTool);
  f.Press(Pt(10, 10));
  f.Press(Pt(12, 10));
  EXPECT_TRUE(f.editor->OnMouseMove(Pt3(12, 11, 0), false, false, kCyclicTol));
  EXPECT_EQ(*f.editor->GetPreviewGeometry(),
            (std::vector<Pt>{Pt(10, 10), Pt(12, 10), Pt(12, 10), Pt(12, 11)}));
}

// Tool 9 removes the first cycle listed for the arch under the cursor, a
// hole included; the area around a removed hole is filled again, and undo
// puts the hole back into it.
TEST(AreaEditor, RemoveByEdgeTakesTheFirstListedCycle) {
  CyclicFixture f;
  ASSERT_TRUE(f.Fill(Pt(3, 3), material_named(L"wood")));
  AreaCycle* frame = f.AreaAt(Pt(3, 3));
  AreaCycle* hole = frame->holes.front();
  const int fullTop = [&] {
    const auto& b = f.editor->rendering.GetCycleBatches();
    return b.at(f.editor->rendering.batchIndex.at(frame)).topIndexCount;
  }();
  f.editor->SetTool(CyclicUnderTest::RemoveByEdgeTool);
  EXPECT_FALSE(f.Press(Pt(3, 2)));
  ASSERT_TRUE(f.Press(Pt(1.5, 1)));
  EXPECT_TRUE(frame->holes.empty());
  EXPECT_EQ(f.areas->cycles.size(), 1u);
  EXPECT_EQ(f.editor->rendering.batches.at(f.editor->rendering.batchIndex.at(frame)).topIndexCount, 6);
  f.editor->history.Undo();  // the result alone, without the full redraw of Undo
  EXPECT_EQ(frame->holes, (std::list<AreaCycle*>{hole}));
  EXPECT_EQ(f.editor->rendering.batches.at(f.editor->rendering.batchIndex.at(frame)).topIndexCount, fullTop);
  EXPECT_TRUE(cycles_are_consistent(*f.areas));
}

// A node drag that makes an outline cross itself is taken back and refused,
// and cannot be redone; with several areas, a drag that keeps each outline
// simple passes (each outline is checked by itself). Moved areas are found
// at their new place.
TEST(AreaEditor, NodeDragsKeepOutlinesSimple) {
  CyclicFixture f;
  ASSERT_TRUE(f.Fill(Pt(3, 3), material_named(L"wood")));
  ASSERT_TRUE(f.Fill(Pt(5.5, 0.5), material_named(L"tile")));
  f.editor->SetTool(CyclicUnderTest::NodesTool);
  const auto before = f.State();
  // Drag the square's corner (6,1) across its opposite side to (4,0.5).
  ASSERT_TRUE(f.Press(Pt(6, 1)));
  f.clock.AdvanceMs(300);
  const std::size_t entries = f.Entries();
  EXPECT_TRUE(throws_operation_error([&] { f.editor->OnLeftUp(Pt3(4, 0.5, 0), kCyclicTol); }, CyclicBase::SelfIntersection));
  EXPECT_EQ(f.Entries(), entries);
  f.editor->Redo();
  auto after = f.State();
  after.plane.selection = before.plane.selection;
  EXPECT_TRUE(same_cyclic_state(before, after));

  // A harmless drag of the same corner, then a pick at the moved area.
  f.editor->SetTool(CyclicUnderTest::NodesTool);
  ASSERT_TRUE(f.Press(Pt(6, 1)));
  f.clock.AdvanceMs(300);
  ASSERT_TRUE(f.editor->OnLeftUp(Pt3(9, 3, 0), kCyclicTol));
  EXPECT_TRUE(cycles_are_consistent(*f.areas));
  f.editor->pickCallback = [&] { ++f.picks; };
  f.editor->SetTool(CyclicUnderTest::PickTool);
  ASSERT_TRUE(f.Press(Pt(7.5, 1.9)));
  EXPECT_EQ(f.editor->pickedArea->name, L"tile");
  f.editor->Undo();
  EXPECT_TRUE(cycles_are_consistent(*f.areas));
}

// The setters: nothing at all for an empty list; one step for a list; a map
// with only "name" renames and keeps the rest; an arch without a segment
// material starts from a default one. RemoveAllCycles leaves nothing to
// undo; FillRegionAt records nothing.
TEST(AreaEditor, MaterialSettersAndBulkOperations) {
  CyclicFixture f;
  ASSERT_TRUE(f.editor->FillRegionAt(Pt(3, 3), material_named(L"wood", 0, 0.1)));
  ASSERT_TRUE(f.editor->FillRegionAt(Pt(5.5, 0.5), material_named(L"tile")));
  EXPECT_EQ(f.Entries(), 0u);
  EXPECT_EQ(f.changes, 2);
  AreaCycle* frame = f.AreaAt(Pt(3, 3));
  AreaCycle* square = f.AreaAt(Pt(5.5, 0.5));
  f.editor->SetCycleMaterial({}, material_named(L"x"));
  f.editor->SetSegmentMaterial({}, material_named(L"x"));
  EXPECT_EQ(f.Entries(), 0u);

  ci::ParameterMap rename;
  rename["name"] = std::wstring(L"renamed");
  f.editor->SetAreaMaterialFromParameters({frame, square}, rename);
  ASSERT_EQ(f.Entries(), 1u);
  EXPECT_EQ(frame->name, L"renamed");
  EXPECT_EQ(square->name, L"renamed");
  EXPECT_DOUBLE_EQ(frame->thickness, 0.1);

  AreaArch* edge = square->path.front();
  ci::ParameterMap conductive;
  conductive["conductivity_x"] = 2.5;
  f.editor->SetSegmentMaterialFromParameters({edge}, conductive);
  ASSERT_TRUE(edge->material);
  MaterialT expected;
  expected.ReadParameterMap(conductive);
  EXPECT_TRUE(*edge->material == expected);
  f.editor->Undo();
  EXPECT_FALSE(edge->HasMaterial());
  f.editor->Undo();
  EXPECT_EQ(frame->name, L"wood");

  f.editor->RemoveAllCycles();
  EXPECT_TRUE(f.areas->cycles.empty());
  EXPECT_FALSE(f.editor->history.CanUndo());
  EXPECT_TRUE(f.editor->rendering.GetCycleBatches().empty());
}

// Fills made while worker edits are on (the merge task) change the areas
// only: the batches the canvas draws stay as they were, even for an area a
// fill replaces, and no listener hears of them until the window applies the
// worker's edits, which rebuilds the drawing whole and tells the listeners
// once.
TEST(AreaEditor, WorkerFillsLeaveDrawingAndListenersToTheWindow) {
  CyclicFixture f;
  ASSERT_TRUE(f.editor->FillRegionAt(Pt(5.5, 0.5), material_named(L"tile")));
  f.editor->rendering.Update();
  ASSERT_EQ(f.editor->rendering.batches.size(), 1u);
  const AreaCycle* tile = f.editor->rendering.batches.front().cycle;
  ASSERT_EQ(f.changes, 1);
  {
    ci::geometry::WorkerEditScope worker({f.editor.get()});
    ASSERT_TRUE(f.editor->FillRegionAt(Pt(3, 3), material_named(L"wood")));
    ASSERT_TRUE(f.editor->FillRegionAt(Pt(5.5, 0.5), material_named(L"stone")));
    EXPECT_EQ(f.AreaAt(Pt(5.5, 0.5))->name, L"stone");
    ASSERT_EQ(f.editor->rendering.batches.size(), 1u);
    EXPECT_EQ(f.editor->rendering.batches.front().cycle, tile) << "the drawing is not touched";
    EXPECT_FALSE(f.editor->rendering.dirty);
    EXPECT_EQ(f.changes, 1);
    EXPECT_TRUE(f.editor->DrawingStale());
  }
  EXPECT_TRUE(f.editor->ApplyWorkerEdits());
  EXPECT_EQ(f.changes, 2);
  EXPECT_TRUE(f.editor->rendering.dirty);
  f.editor->rendering.Update();
  EXPECT_EQ(f.editor->rendering.batches.size(), 2u) << "the frame and the stone square";
  EXPECT_FALSE(f.editor->ApplyWorkerEdits());
  EXPECT_EQ(f.changes, 2);
}

// Background lines: a graph is added once; the vertices are two per arch,
// rebuilt only after a change or an invalidation.
TEST(AreaEditor, BackgroundLines) {
  CyclicFixture f;
  auto other = make_project_lines_graph();
  add_rect_lines(*other, 0, 0, 1, 1);
  f.editor->AddBackgroundLines(other);
  f.editor->AddBackgroundLines(other);
  EXPECT_EQ(f.editor->backgroundGraphs.size(), 1u);
  EXPECT_EQ(f.editor->GetBackgroundLineVertices().size(), 8u);
  add_rect_lines(*other, 2, 2, 3, 3);
  EXPECT_EQ(f.editor->GetBackgroundLineVertices().size(), 8u);
  f.editor->InvalidateRendering();
  EXPECT_EQ(f.editor->GetBackgroundLineVertices().size(), 16u);
  auto third = make_project_lines_graph();
  add_rect_lines(*third, 5, 5, 6, 6);
  f.editor->AddBackgroundLines(third);
  EXPECT_EQ(f.editor->GetBackgroundLineVertices().size(), 24u);
  f.editor->Reset();
  EXPECT_EQ(f.editor->GetBackgroundLineVertices().size(), 24u);
}

// The element-region instance: fill with Element data, tool 5 copies it,
// the height test uses 0, and nothing is drawn as a segment.
TEST(ElementAreaEditor, FillsAndTakesElementData) {
  using ElementEditor = ci::geometry::ElementAreasGUIManager;
  ManualClock clock;
  auto lines = make_project_lines_graph();
  add_rect_lines(*lines, 0, 0, 4, 4);
  auto regions = make_cyclic_graph<ElementsGraphT>();
  auto editor = make_cyclic_editor<ElementEditor>(lines, regions, clock);
  editor->SetTool(ElementEditor::FillTool);
  editor->currentData = ci::heat_conduction_2d::Element(7);
  ASSERT_TRUE(editor->OnLeftDown(Pt3(2, 2, 0), kCyclicTol));
  ASSERT_EQ(regions->cycles.size(), 1u);
  EXPECT_EQ(regions->cycles[0]->value, 7);
  editor->currentData = ci::heat_conduction_2d::Element(1);
  editor->SetTool(ElementEditor::TakeDataTool);
  ASSERT_TRUE(editor->OnLeftDown(Pt3(2, 2, 0), kCyclicTol));
  EXPECT_EQ(editor->currentData.value, 7);
  editor->SetTool(ElementEditor::EraseSegmentTool);
  EXPECT_FALSE(editor->OnLeftDown(Pt3(2, 0, 0), kCyclicTol));
  EXPECT_TRUE(editor->rendering.GetSegmentRecords().empty());
  editor->Undo();
  EXPECT_TRUE(regions->cycles.empty());
}

}  // namespace
