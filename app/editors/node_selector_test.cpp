// Node selection and moving through an editor over a lines graph: click,
// window and chain selection with the modifier rule, moves by drag with the
// click threshold, and their undo records (removals and moves included).
#include "app/editors/node_selector.h"

#include "app/editors/construction_editor.h"
#include "app/editors/testing/graph_state.h"
#include "app/editors/testing/lines_editor.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using namespace ci::geometry::testing;
using SelectorRoot = ci::geometry::Graph2DOperationResultRoot;
using SelectorBase = ci::geometry::Graph2DGUIManagerBase<double>;
using SelectorUnderTest = ci::geometry::LinesGUIManager;

constexpr double kSelectorTol = 0.05;

struct SelectorFixture {
  ManualClock clock;
  std::shared_ptr<LinesGraphT> graph = make_project_lines_graph();
  std::shared_ptr<SelectorUnderTest> editor = [this] {
    auto e = make_lines_editor(graph, clock);
    e->SetTool(SelectorUnderTest::SelectTool);
    return e;
  }();

  LinesNode* Node(double x, double y) { return graph->AddNode(Pt(x, y)); }
  LinesArch* Arch(LinesNode* a, LinesNode* b) { return graph->AddArch(a, b); }
  std::set<LinesNode*> Selection() const {
    const auto& s = editor->selector.Selected();
    return {s.begin(), s.end()};
  }
  // A press at p held for `ms`, released at q.
  void PressRelease(Pt p, Pt q, long long ms) {
    ASSERT_TRUE(editor->OnLeftDown(Pt3(p.x, p.y, 0), kSelectorTol));
    clock.AdvanceMs(ms);
    ASSERT_TRUE(editor->OnLeftUp(Pt3(q.x, q.y, 0), kSelectorTol));
  }
  auto State() const { return capture_state(*graph, editor->selector.Selected()); }
};

// A press on an unselected node selects it alone and enters the move tool; a
// release after 199 ms only selects, after 200 ms the node lands exactly on
// the release point and its arch follows. Either way the tool is back to
// select and undo/redo replay exactly what the press did.
TEST(NodeSelector, PressSelectsAndOnlyADragMoves) {
  for (const long long ms : {199LL, 200LL}) {
    SCOPED_TRACE(ms);
    SelectorFixture f;
    LinesNode* a = f.Node(1, 1);
    LinesNode* b = f.Node(3, 1);
    f.Arch(a, b);
    ASSERT_TRUE(f.editor->OnLeftDown(Pt3(1.01, 1.02, 0), kSelectorTol));
    EXPECT_EQ(f.editor->tool, 2);
    EXPECT_EQ(f.editor->step, 1);
    EXPECT_EQ(f.Selection(), (std::set<LinesNode*>{a}));
    f.clock.AdvanceMs(ms);
    const Pt q(1.3337, 2.0001);
    ASSERT_TRUE(f.editor->OnLeftUp(Pt3(q.x, q.y, 0), kSelectorTol));
    EXPECT_EQ(f.editor->tool, 1);
    EXPECT_EQ(f.editor->step, 0);
    EXPECT_TRUE(f.editor->collectedPoints.empty());
    const bool moved = ms >= 200;
    EXPECT_EQ(a->position, moved ? q : Pt(1, 1));
    EXPECT_EQ(f.graph->arches.front()->v1, a->position);
    EXPECT_EQ(f.editor->history.Results().size(), moved ? 2u : 1u);
    EXPECT_TRUE(graph_is_consistent(*f.graph));
    const auto after = f.State();
    while (f.editor->history.CanUndo()) f.editor->Undo();
    EXPECT_EQ(a->position, Pt(1, 1));
    EXPECT_TRUE(f.Selection().empty());
    while (f.editor->history.CanRedo()) f.editor->Redo();
    EXPECT_TRUE(same_state(after, f.State()));
  }
}

// Several coincident nodes under the press: only the first found is selected
// and recorded, so the press, its undo and its redo agree; the drag moves it
// alone.
TEST(NodeSelector, PressOnCoincidentNodesTakesTheFirstFound) {
  SelectorFixture f;
  LinesNode* n1 = f.Node(2, 2);
  LinesNode* n2 = f.Node(2, 2);
  LinesNode* other = f.Node(5, 5);
  f.editor->selector.Replace({other});
  std::vector<LinesNode*> inBox;
  f.graph->GetNodesInBox(Pt(2 - kSelectorTol, 2 - kSelectorTol), Pt(2 + kSelectorTol, 2 + kSelectorTol), inBox);
  ASSERT_EQ(inBox.size(), 2u);
  LinesNode* first = inBox.front();
  LinesNode* second = first == n1 ? n2 : n1;
  f.PressRelease(Pt(2, 2), Pt(2.5, 2), 250);
  EXPECT_EQ(f.Selection(), (std::set<LinesNode*>{first}));
  EXPECT_EQ(first->position, Pt(2.5, 2));
  EXPECT_EQ(second->position, Pt(2, 2));
  const auto* press = static_cast<SelectorUnderTest::Result*>(f.editor->history.Results().front().get());
  EXPECT_EQ(press->newSelection, (std::vector<LinesNode*>{first}));
  f.editor->Undo();
  f.editor->Undo();
  EXPECT_EQ(f.Selection(), (std::set<LinesNode*>{other}));
  f.editor->Redo();
  EXPECT_EQ(f.Selection(), (std::set<LinesNode*>{first}));
}

// Pressing a node of a multi-selection and dragging moves every selected
// node; an arch to an unselected node stretches; the preview draws an arch
// between two selected nodes once and the other arches from their moved end.
TEST(NodeSelector, DragMovesTheWholeSelectionWithItsPreview) {
  SelectorFixture f;
  LinesNode* a = f.Node(0, 0);
  LinesNode* b = f.Node(1, 0);
  LinesNode* c = f.Node(1, 1);
  LinesNode* far = f.Node(4, 4);
  f.Arch(a, b);
  f.Arch(c, b);
  f.Arch(far, a);
  f.editor->selector.Replace({a, b});
  ASSERT_TRUE(f.editor->OnLeftDown(Pt3(1, 0, 0), kSelectorTol));
  EXPECT_EQ(f.editor->history.Results().size(), 0u) << "a selected node keeps the selection";
  ASSERT_TRUE(f.editor->OnMouseMove(Pt3(1, 0.5, 0), true, false, kSelectorTol));
  std::multiset<std::pair<double, double>> segs;
  const auto& pv = f.editor->preview;
  ASSERT_EQ(pv.size() % 2, 0u);
  for (std::size_t i = 0; i < pv.size(); i += 2)
    segs.insert({pv[i].x + 10 * pv[i].y, pv[i + 1].x + 10 * pv[i + 1].y});
  // a->b moved together (once), c->b from b's moved place to c, far->a to far.
  EXPECT_EQ(segs, (std::multiset<std::pair<double, double>>{{5, 6}, {6, 11}, {5, 44}}));
  f.clock.AdvanceMs(300);
  ASSERT_TRUE(f.editor->OnLeftUp(Pt3(1, 0.5, 0), kSelectorTol));
  EXPECT_EQ(a->position, Pt(0, 0.5));
  EXPECT_EQ(b->position, Pt(1, 0.5));
  EXPECT_EQ(c->position, Pt(1, 1));
  EXPECT_TRUE(graph_is_consistent(*f.graph));
  EXPECT_TRUE(f.editor->preview.empty());
}

// The modifier rule over windows: replace, Ctrl adds, Alt takes out; an
// empty window records nothing under Ctrl or Alt, nor without a modifier when
// nothing was selected, but empties a selection (recorded) otherwise. A
// window is the box of press and release grown by the tolerance.
TEST(NodeSelector, WindowSelectionByModifier) {
  struct Case {
    const char* name;
    int modifier;
    bool startWithA;  // a selected before the window
    Pt from, to;      // the window
    std::set<int> expected;  // 0 a, 1 b, 2 c
    bool recorded;
  };
  const Case cases[] = {
      {"replace", 0, true, {0.9, -1}, {3, 1}, {1, 2}, true},
      {"edge within the tolerance", 0, false, {1.04, -1}, {3, 1}, {1, 2}, true},
      {"empty window clears", 0, true, {10, 10}, {11, 11}, {}, true},
      {"empty window, nothing selected", 0, false, {10, 10}, {11, 11}, {}, false},
      {"Ctrl adds", 1, true, {1.9, -1}, {3, 1}, {0, 2}, true},
      {"Ctrl, empty window", 1, true, {10, 10}, {11, 11}, {0}, false},
      {"Alt takes out", 2, true, {-1, -1}, {1.1, 1}, {}, true},
      {"Alt, empty window", 2, true, {10, 10}, {11, 11}, {0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelectorFixture f;
    LinesNode* nodes[3] = {f.Node(0, 0), f.Node(1, 0), f.Node(2, 0)};
    if (c.startWithA) f.editor->selector.Replace({nodes[0]});
    int changes = 0;
    f.editor->SetSelectionCallbacks(nullptr, [&] { ++changes; });
    f.editor->PressModifierKey(static_cast<SelectorBase::Modifier>(c.modifier));
    f.PressRelease(c.from, c.to, 10);
    std::set<LinesNode*> expected;
    for (int i : c.expected) expected.insert(nodes[i]);
    EXPECT_EQ(f.Selection(), expected);
    EXPECT_EQ(f.editor->history.Results().size(), c.recorded ? 1u : 0u);
    EXPECT_EQ(changes, c.recorded ? 1 : 0);
    EXPECT_EQ(f.editor->step, 0);
    if (c.recorded) {
      f.editor->Undo();
      EXPECT_EQ(f.Selection().size(), c.startWithA ? 1u : 0u);
      EXPECT_EQ(changes, 1) << "undo does not call the selection callback";
    }
  }
}

// A double click selects the chain connected to the node under it (a closed
// chain whole); with Alt it takes the chain out; on empty space it does
// nothing.
TEST(NodeSelector, DoubleClickSelectsTheConnectedChain) {
  SelectorFixture f;
  LinesNode* t[3] = {f.Node(0, 0), f.Node(1, 0), f.Node(0, 1)};
  f.Arch(t[0], t[1]);
  f.Arch(t[1], t[2]);
  f.Arch(t[2], t[0]);
  LinesNode* lone = f.Node(3, 3);
  f.editor->selector.Replace({lone});
  EXPECT_FALSE(f.editor->OnLeftDoubleClick(Pt3(8, 8, 0), kSelectorTol));
  f.editor->PressModifierKey(SelectorBase::CtrlHeld);
  ASSERT_TRUE(f.editor->OnLeftDoubleClick(Pt3(1, 0, 0), kSelectorTol));
  EXPECT_EQ(f.Selection(), (std::set<LinesNode*>{t[0], t[1], t[2], lone}));
  f.editor->PressModifierKey(SelectorBase::AltHeld);
  ASSERT_TRUE(f.editor->OnLeftDoubleClick(Pt3(0, 1, 0), kSelectorTol));
  EXPECT_EQ(f.Selection(), (std::set<LinesNode*>{lone}));
  f.editor->tool = 2;
  EXPECT_FALSE(f.editor->OnLeftDoubleClick(Pt3(0, 1, 0), kSelectorTol)) << "only the idle select tool";
}

// Undoing a move writes back the recorded positions exactly (a displacement
// subtracted again would not give 0.1 back), also after a removal and its
// undo moved the node elsewhere in the node list; the move callback hears the
// displacement before the nodes move.
TEST(NodeSelector, UndoOfAMoveRestoresTheSnapshotsExactly) {
  SelectorFixture f;
  std::vector<LinesNode*> chain;
  for (int i = 0; i < 5; ++i) chain.push_back(f.Node(0.1 * (i + 1), 0.3));
  for (int i = 0; i + 1 < 5; ++i) f.Arch(chain[i], chain[i + 1]);
  Pt heard;
  f.editor->SetSelectionCallbacks([&](const Pt& d) { heard = d; }, nullptr);
  f.editor->selector.Replace({chain[3], chain[4]});
  const auto before = f.State();
  f.editor->selector.MoveSelectedNodes(Pt(0.7, 1e-3));
  EXPECT_EQ(heard, Pt(0.7, 1e-3));
  f.editor->selector.Replace({chain[0]});
  ASSERT_TRUE(f.editor->DeleteSelection());
  ASSERT_EQ(f.graph->nodes[0], chain[4]) << "the last node fills the freed index";
  f.editor->Undo();
  EXPECT_TRUE(graph_is_consistent(*f.graph));
  f.editor->Undo();
  EXPECT_TRUE(graph_is_consistent(*f.graph)) << "the snapshot's stale index must not come back";
  EXPECT_EQ(chain[3]->position, Pt(0.1 * 4, 0.3));
  EXPECT_EQ(chain[4]->position, Pt(0.1 * 5, 0.3));
  f.editor->selector.Replace({chain[3], chain[4]});
  EXPECT_TRUE(same_state(before, f.State()));
}

// Deleting the middle node of a chain takes its two arches and the end node
// whose only arch led to it; the other neighbour stays. Undo puts back the
// very same objects with their arches, leaves nothing selected and notifies
// the listeners; redo removes them again.
TEST(NodeSelector, UndoOfARemovalRestoresTheSameObjects) {
  SelectorFixture f;
  LinesNode* end = f.Node(0, 0);
  LinesNode* mid = f.Node(1, 0);
  LinesNode* hub = f.Node(2, 0);
  LinesNode* beyond = f.Node(3, 0);
  LinesArch* a1 = f.Arch(end, mid);
  LinesArch* a2 = f.Arch(mid, hub);
  LinesArch* a3 = f.Arch(hub, beyond);
  int notified = 0;
  f.editor->AddChangeListener([&] { ++notified; });
  const auto before = f.State();
  f.editor->selector.Replace({mid});
  ASSERT_TRUE(f.editor->DeleteSelection());
  EXPECT_EQ(std::set<LinesNode*>(f.graph->nodes.begin(), f.graph->nodes.end()),
            (std::set<LinesNode*>{hub, beyond}));
  EXPECT_EQ(f.graph->arches, (std::vector<LinesArch*>{a3}));
  EXPECT_TRUE(f.Selection().empty());
  EXPECT_FALSE(f.editor->DeleteSelection()) << "nothing selected";
  f.editor->selector.Replace({hub});
  notified = 0;
  f.editor->renderingData.Update();
  f.editor->Undo();
  EXPECT_EQ(notified, 1);
  EXPECT_TRUE(f.editor->renderingData.dirty);
  EXPECT_TRUE(f.Selection().empty());
  EXPECT_TRUE(same_state(before, f.State()));
  EXPECT_TRUE(f.graph->archIndices.count(a1) && f.graph->archIndices.count(a2));
  EXPECT_TRUE(graph_is_consistent(*f.graph));
  f.editor->Redo();
  EXPECT_EQ(f.graph->nodes.size(), 2u);
  EXPECT_TRUE(graph_is_consistent(*f.graph));
}

}  // namespace
