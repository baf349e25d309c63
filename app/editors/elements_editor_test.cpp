// The element editor's section lines as the canvas, the main frame and the
// scripts drive them: modes and tools, handle picking, drawing with its
// click rules, deleting, reshaping and properties with their undo, and the
// scripts' section line.
#include "app/editors/elements_editor.h"

#include "app/editors/testing/areas_editor.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cmath>
#include <functional>
#include <string>

namespace {

using namespace ci::geometry::testing;
using ElementsUnderTest = ci::geometry::Graph2DElementsGUIManager;
using ElementsBase = ci::geometry::Graph2DGUIManagerBase<double>;
using ElementsSection = ci::heat_conduction_2d::SectionElement;
using SectionPtr = boost::shared_ptr<ElementsSection>;

constexpr double kElementsTol = 0.05;

struct ElementsFixture {
  ManualClock clock;
  std::shared_ptr<LinesGraphT> lines = make_project_lines_graph();
  std::shared_ptr<ElementsGraphT> regions = make_cyclic_graph<ElementsGraphT>();
  std::shared_ptr<ElementsUnderTest> editor = make_cyclic_editor<ElementsUnderTest>(lines, regions, clock);
  int changes = 0;

  ElementsFixture() { editor->AddChangeCallback([this] { ++changes; }); }
  std::vector<SectionPtr>& List() { return editor->SectionElements(); }
  bool Press(Pt p, double t = kElementsTol) { return editor->OnLeftDown(Pt3(p.x, p.y, 0), t); }
  bool Release(Pt p, double t = kElementsTol) { return editor->OnLeftUp(Pt3(p.x, p.y, 0), t); }
  bool Move(Pt p, double t = kElementsTol) { return editor->OnMouseMove(Pt3(p.x, p.y, 0), true, false, t); }
  // A line from (0,0) to (4,0), band 2 wide.
  SectionPtr AddLine(bool affectsHeatFlow = true, Pt from = Pt(0, 0), Pt to = Pt(4, 0)) {
    ci::ParameterMap entries;
    entries["affect_heat_flow"] = affectsHeatFlow;
    editor->AddSectionElement(from, to, 0, 2, 0, entries);
    return List().back();
  }
};

// Values above 9 set area tool 0 and the section mode; the mode answers for
// the tool, and the area tool answers without a mode. The live-edit tool is
// the mode when one is set.
TEST(ElementsEditor, ToolModes) {
  ElementsFixture f;
  f.editor->SetToolMode(ElementsUnderTest::PolygonTool);
  EXPECT_EQ(f.editor->GetToolMode(), ElementsUnderTest::PolygonTool);
  EXPECT_EQ(f.editor->secondaryMode, ElementsUnderTest::NoSecondaryMode);
  f.editor->SetToolMode(ElementsUnderTest::ReshapeSection);
  EXPECT_EQ(f.editor->tool, ElementsUnderTest::IdleTool);
  EXPECT_EQ(f.editor->GetToolMode(), ElementsUnderTest::ReshapeSection);
  EXPECT_EQ(f.editor->LiveEditTool(), ElementsUnderTest::ReshapeSection);
  f.editor->SetToolMode(ElementsUnderTest::PickTool);
  EXPECT_EQ(f.editor->LiveEditTool(), ElementsUnderTest::PickTool);
  f.editor->Reset();  // keeps the section mode state
  f.editor->SetToolMode(ElementsUnderTest::DrawSection);
  f.editor->pickedSection = 3;
  f.editor->Reset();
  EXPECT_EQ(f.editor->secondaryMode, ElementsUnderTest::DrawSection);
  EXPECT_EQ(f.editor->pickedSection, 3);
}

// Handles are tried line by line in the order 1, 2, 3, 4, 0, 5, 6, strictly
// within the tolerance; lines that do not affect the heat flow offer only
// 3, 4 and 0; the earlier line wins.
TEST(ElementsEditor, HandlePicking) {
  ElementsFixture f;
  SectionPtr a = f.AddLine(true);
  SectionPtr b = f.AddLine(false, Pt(0, 0), Pt(4, 0));
  struct Case {
    Pt at;
    double tolerance;
    int index, handle;
  };
  // Line a: start (0,0), end (4,0), centre (2,0), edges (2,1) and (2,-1),
  // start handle (1,0), upper handle (2,0.5).
  const std::vector<Case> cases = {
      {Pt(0, 0), 0.1, 0, 1},     {Pt(4.05, 0), 0.1, 0, 2},  {Pt(2, 1), 0.1, 0, 3},  {Pt(2, -1), 0.1, 0, 4},
      {Pt(2, 0), 0.1, 0, 0},     {Pt(1, 0), 0.1, 0, 5},     {Pt(2, 0.5), 0.1, 0, 6}, {Pt(2, 0.3), 0.4, 0, 0},
      {Pt(1, 0.5), 1.2, 0, 1},   {Pt(0.1, 0), 0.1, -1, -1}, {Pt(9, 9), 0.1, -1, -1},
  };
  for (const Case& c : cases) {
    int index = 7, handle = 7;
    EXPECT_EQ(f.editor->PickSectionHandle(c.at, c.tolerance, index, handle), c.index >= 0);
    EXPECT_EQ(index, c.index) << c.at.x << "," << c.at.y;
    EXPECT_EQ(handle, c.handle) << c.at.x << "," << c.at.y;
  }
  // Without line a, line b offers only the band handles and the centre.
  f.List().erase(f.List().begin());
  int index = 0, handle = 0;
  EXPECT_FALSE(f.editor->PickSectionHandle(Pt(0, 0), 0.1, index, handle));
  EXPECT_TRUE(f.editor->PickSectionHandle(Pt(2, 1), 0.1, index, handle));
  EXPECT_EQ(handle, 3);
}

// Drawing: a press on the first point is refused; the release makes a line
// only 200 ms or more after the last area-tool press (none counts as long
// ago) and at 10 tolerances or more; Ctrl draws across the drag.
TEST(ElementsEditor, DrawingRules) {
  ElementsFixture f;
  f.editor->SetToolMode(ElementsUnderTest::DrawSection);
  ASSERT_TRUE(f.Press(Pt(0, 0)));
  EXPECT_TRUE(throws_zero_size([&] { f.Press(Pt(0.01, 0)); }));
  EXPECT_EQ(f.editor->step, 1);
  EXPECT_TRUE(f.Move(Pt(1, 1)));
  EXPECT_EQ(*f.editor->GetPreviewGeometry(), (std::vector<Pt>{Pt(0, 0), Pt(1, 1)}));
  EXPECT_FALSE(f.Release(Pt(0.4, 0)));  // within 10 tolerances
  EXPECT_FALSE(f.Press(Pt(3, 0)));      // the second press of click, move, click
  ASSERT_TRUE(f.Release(Pt(3, 0)));     // no area-tool press yet: long ago
  ASSERT_EQ(f.List().size(), 1u);
  EXPECT_EQ(f.List()[0]->v1, Pt(0, 0));
  EXPECT_EQ(f.List()[0]->v2, Pt(3, 0));
  EXPECT_DOUBLE_EQ(f.List()[0]->width, 1.5);
  EXPECT_EQ(f.editor->step, 0);

  // An area-tool press 100 ms before the release blocks the line.
  f.editor->SetToolMode(ElementsUnderTest::PickTool);
  f.Press(Pt(50, 50));
  f.editor->SetToolMode(ElementsUnderTest::DrawSection);
  f.Press(Pt(0, 5));
  f.clock.AdvanceMs(100);
  EXPECT_FALSE(f.Release(Pt(2, 5)));
  f.clock.AdvanceMs(100);
  f.editor->PressModifierKey(ElementsBase::CtrlHeld);
  ASSERT_TRUE(f.Release(Pt(2, 5)));
  ASSERT_EQ(f.List().size(), 2u);
  EXPECT_EQ(f.List()[1]->v1, Pt(1, 6));
  EXPECT_EQ(f.List()[1]->v2, Pt(1, 4));
  EXPECT_DOUBLE_EQ(f.List()[1]->width, 2);
}

// The drag is the element's cut with Shift (the tool's hint says so) or
// Ctrl held as it ends: the cut runs from the press to the release, and the
// element across it is as long as the cut (it was twice as long); without
// either the cut runs across the drag, whose line is the element. The keys
// count though the properties' window, opened first, takes them from the
// canvas.
TEST(ElementsEditor, ShiftOrCtrlDrawsTheCut) {
  struct Case {
    const char* name;
    bool shift, ctrl, cutIsTheDrag;
  };
  for (const Case& c : {Case{"no key", false, false, false}, Case{"Shift", true, false, true},
                        Case{"Ctrl", false, true, true}}) {
    SCOPED_TRACE(c.name);
    ElementsFixture f;
    // The properties' window takes the focus: the canvas forgets the keys.
    f.editor->propertiesCallback = [&f](ci::ParameterMap&) {
      f.editor->ReleaseModifierKey();
      f.editor->ClearAxisConstraint();
      return true;
    };
    f.editor->SetToolMode(ElementsUnderTest::DrawSection);
    if (c.shift) f.editor->PressAxisKey(ElementsBase::ShiftRule);
    if (c.ctrl) f.editor->PressModifierKey(ElementsBase::CtrlHeld);
    ASSERT_TRUE(f.Press(Pt(0, 5)));
    ASSERT_TRUE(f.Release(Pt(2, 5)));
    ASSERT_EQ(f.List().size(), 1u);
    const ElementsSection& e = *f.List()[0];
    const auto at = [](const Pt& p, const Pt& q) { return std::hypot(p.x - q.x, p.y - q.y) < 1e-12; };
    const Pt a = e.GetUpperEdgeCenter(), b = e.GetLowerEdgeCenter();
    const bool cutIsTheDrag = (at(a, Pt(0, 5)) && at(b, Pt(2, 5))) || (at(a, Pt(2, 5)) && at(b, Pt(0, 5)));
    EXPECT_EQ(cutIsTheDrag, c.cutIsTheDrag) << a.x << ", " << a.y << " to " << b.x << ", " << b.y;
    EXPECT_EQ(e.v1 == Pt(0, 5) && e.v2 == Pt(2, 5), !c.cutIsTheDrag);
    EXPECT_DOUBLE_EQ(e.GetLength(), 2.0) << "the drag's length";
  }
}

// Declined properties add nothing and end the gesture; accepted ones give
// the new line the edited options.
TEST(ElementsEditor, DrawingOffersTheProperties) {
  ElementsFixture f;
  bool accept = false;
  f.editor->propertiesCallback = [&](ci::ParameterMap& m) {
    m["affect_heat_flow"] = false;
    return accept;
  };
  f.editor->SetToolMode(ElementsUnderTest::DrawSection);
  f.Press(Pt(0, 0));
  EXPECT_TRUE(f.Release(Pt(3, 0)));
  EXPECT_TRUE(f.List().empty());
  EXPECT_EQ(f.editor->step, 0);
  EXPECT_TRUE(f.editor->collectedPoints.empty());
  EXPECT_TRUE(f.editor->preview.empty());
  EXPECT_FALSE(f.editor->history.CanUndo());
  accept = true;
  f.Press(Pt(0, 0));
  ASSERT_TRUE(f.Release(Pt(3, 0)));
  ASSERT_EQ(f.List().size(), 1u);
  EXPECT_FALSE(f.List()[0]->AffectsHeatFlow());
  EXPECT_EQ(f.editor->history.Results().size(), 1u);
}

// Undo of a delete puts the same object back at the end; of a reshape
// restores start, end, width and offsets; of a properties change the map;
// of an add erases that very object beside an equal value.
TEST(ElementsEditor, SectionEditsUndo) {
  ElementsFixture f;
  SectionPtr first = f.AddLine(true);
  SectionPtr second = f.AddLine(true, Pt(0, 10), Pt(4, 10));
  const ElementsSection secondBefore = *second;

  f.editor->SetToolMode(ElementsUnderTest::DeleteSection);
  EXPECT_FALSE(f.Press(Pt(9, 9)));
  ASSERT_TRUE(f.Press(Pt(0, 0)));
  EXPECT_EQ(f.List(), (std::vector<SectionPtr>{second}));
  f.editor->Undo();
  EXPECT_EQ(f.List(), (std::vector<SectionPtr>{second, first}));

  f.editor->SetToolMode(ElementsUnderTest::ReshapeSection);
  ASSERT_TRUE(f.Press(Pt(4, 10)));  // the end point
  EXPECT_TRUE(f.Move(Pt(6, 11)));
  EXPECT_EQ(f.editor->preview.size(), 4u);
  EXPECT_EQ(second->v2, Pt(4, 10));  // the preview moves a copy
  ASSERT_TRUE(f.Release(Pt(6, 11)));
  EXPECT_EQ(second->v2, Pt(6, 11));
  f.editor->Undo();
  EXPECT_EQ(second->v1, secondBefore.v1);
  EXPECT_EQ(second->v2, secondBefore.v2);
  EXPECT_EQ(second->width, secondBefore.width);
  EXPECT_EQ(second->length_offset, secondBefore.length_offset);
  EXPECT_EQ(second->width_offset, secondBefore.width_offset);
  f.editor->Redo();
  EXPECT_EQ(second->v2, Pt(6, 11));

  f.editor->propertiesCallback = [](ci::ParameterMap& m) {
    m["affect_heat_flow"] = false;
    return true;
  };
  f.editor->SetToolMode(ElementsUnderTest::SectionProperties);
  ASSERT_TRUE(f.Press(Pt(2, 0)));  // first's centre
  EXPECT_FALSE(first->AffectsHeatFlow());
  f.editor->Undo();
  EXPECT_TRUE(first->AffectsHeatFlow());

  // An equal value added later: undoing the add erases the new object only.
  ci::ParameterMap entries;
  entries["affect_heat_flow"] = true;
  f.editor->AddSectionElement(second->v1, second->v2, second->length_offset, second->width, second->width_offset,
                              entries);
  SectionPtr twin = f.List().back();
  f.editor->Undo();
  EXPECT_EQ(f.List(), (std::vector<SectionPtr>{second, first}));
  EXPECT_TRUE(std::find(f.List().begin(), f.List().end(), twin) == f.List().end());
}

// Without "affect_heat_flow" the reshape preview has the two band-edge
// centres only; a release whose line left the list does nothing.
TEST(ElementsEditor, ReshapePreviewAndVanishedLine) {
  ElementsFixture f;
  f.AddLine(false);
  f.editor->SetToolMode(ElementsUnderTest::ReshapeSection);
  ASSERT_TRUE(f.Press(Pt(2, 1)));
  EXPECT_TRUE(f.Move(Pt(2, 2)));
  EXPECT_EQ(f.editor->preview.size(), 2u);
  f.List().clear();
  EXPECT_FALSE(f.Release(Pt(2, 2)));
}

// A double click opens the properties of the line under it (full tolerance)
// and otherwise falls through to the area editor's double click; with no
// properties callback nothing opens.
TEST(ElementsEditor, DoubleClickOpensPropertiesOrFallsThrough) {
  ElementsFixture f;
  f.AddLine(true);
  int opened = 0;
  EXPECT_FALSE(f.editor->OnLeftDoubleClick(Pt3(2, 0, 0), kElementsTol));
  f.editor->propertiesCallback = [&](ci::ParameterMap&) {
    ++opened;
    return false;
  };
  EXPECT_TRUE(f.editor->OnLeftDoubleClick(Pt3(2.03, 0, 0), kElementsTol));
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(f.editor->history.Results().size(), 1u);  // declined: nothing recorded
  // On empty canvas with the nodes tool: the area editor selects a chain.
  add_rect_lines(*f.lines, 10, 10, 12, 12);
  f.editor->SetToolMode(ElementsUnderTest::FillTool);
  f.editor->OnLeftDown(Pt3(11, 11, 0), kElementsTol);
  f.editor->SetToolMode(ElementsUnderTest::NodesTool);
  EXPECT_TRUE(f.editor->OnLeftDoubleClick(Pt3(10, 10, 0), kElementsTol));
  EXPECT_EQ(f.editor->selector.Selected().size(), 4u);
}

// The scripts' line: a width at or below the double epsilon takes half the
// length; the entries replace options of the same keys.
TEST(ElementsEditor, AddSectionElementByCommand) {
  ElementsFixture f;
  ci::ParameterMap entries;
  entries["affect_heat_flow"] = false;
  f.editor->AddSectionElement(Pt(0, 0), Pt(6, 8), 1.5, 2.220446049250313e-16, 0.25, entries);
  ASSERT_EQ(f.List().size(), 1u);
  const ElementsSection& s = *f.List()[0];
  EXPECT_DOUBLE_EQ(s.width, 5);
  EXPECT_EQ(s.length_offset, 1.5);
  EXPECT_EQ(s.width_offset, 0.25);
  EXPECT_FALSE(s.AffectsHeatFlow());
  f.editor->AddSectionElement(Pt(0, 0), Pt(6, 8), 0, 3e-16, 0, {});
  EXPECT_EQ(f.List()[1]->width, 3e-16);
  EXPECT_EQ(f.changes, 2);
}

}  // namespace
