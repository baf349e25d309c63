// Undo and redo over long random edit sequences of the construction-line
// editor, every operation and gesture included: every recorded edit taken
// back restores the graph exactly as it was (the same node and arch objects,
// positions, data pointers, arch sets, payloads) with consistent index maps
// and quadtrees, and redoing them replays the run exactly. An edit that
// records nothing must change nothing.
#include "app/editors/construction_editor.h"

#include "app/editors/testing/graph_state.h"
#include "app/editors/testing/lines_editor.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using namespace ci::geometry::testing;
using Root = ci::geometry::Graph2DOperationResultRoot;
using Base = ci::geometry::Graph2DGUIManagerBase<double>;
using Editor = ci::geometry::LinesGUIManager;

constexpr double kTol = 0.05;

struct RandomEdits {
  explicit RandomEdits(unsigned seed) : rng(seed) {
    // Some fifty nodes on a jittered 7 x 7 lattice with arches to random
    // lattice neighbours, and a coincident pair.
    std::uniform_real_distribution<double> jitter(-0.1, 0.1);
    std::vector<LinesNode*> lattice;
    for (int i = 0; i < 7; ++i)
      for (int j = 0; j < 7; ++j) lattice.push_back(graph->AddNode(Pt(i + jitter(rng), j + jitter(rng))));
    std::bernoulli_distribution coin(0.6);
    for (int i = 0; i < 7; ++i)
      for (int j = 0; j < 7; ++j) {
        if (i + 1 < 7 && coin(rng)) graph->AddArch(lattice[i * 7 + j], lattice[(i + 1) * 7 + j]);
        if (j + 1 < 7 && coin(rng)) graph->AddArch(lattice[i * 7 + j + 1], lattice[i * 7 + j]);
      }
    graph->AddArch(graph->AddNode(lattice[24]->position), lattice[30]);
  }

  Pt RandomPoint() { return Pt(place(rng), place(rng)); }
  Pt NodePoint() {
    std::uniform_int_distribution<std::size_t> pick(0, graph->nodes.size() - 1);
    return graph->nodes.empty() ? RandomPoint() : graph->nodes[pick(rng)]->position;
  }
  void Modifier() { editor->PressModifierKey(static_cast<Base::Modifier>(std::uniform_int_distribution<int>(0, 2)(rng))); }
  void Gesture(Pt p, Pt q, long long ms) {
    editor->OnLeftDown(Pt3(p.x, p.y, 0), kTol);
    editor->OnMouseMove(Pt3(q.x, q.y, 0), true, false, kTol);
    clock.AdvanceMs(ms);
    editor->OnLeftUp(Pt3(q.x, q.y, 0), kTol);
  }

  void Click(Pt p) {
    editor->OnLeftDown(Pt3(p.x, p.y, 0), kTol);
    clock.AdvanceMs(40);
    editor->OnLeftUp(Pt3(p.x, p.y, 0), kTol);
    clock.AdvanceMs(300);
  }
  Pt OnSomeArch(double along) {
    if (graph->arches.empty()) return RandomPoint();
    std::uniform_int_distribution<std::size_t> pick(0, graph->arches.size() - 1);
    const LinesArch* a = graph->arches[pick(rng)];
    return a->v1 + (a->v2 - a->v1) * along;
  }

  // One random edit, as a user or a caller would make it.
  void Step() {
    std::uniform_real_distribution<double> small(-0.3, 0.3), unit(0, 1);
    editor->ReleaseModifierKey();
    editor->ClearAxisConstraint();
    const int what = std::uniform_int_distribution<int>(0, 17)(rng);
    editor->SetTool(what < 6 ? Editor::SelectTool : Editor::NoTool);
    switch (what) {
      case 0:  // press on a node, click or drag
        Gesture(NodePoint(), RandomPoint(), std::bernoulli_distribution(0.5)(rng) ? 150 : 250);
        break;
      case 1:  // a window, by modifier
        Modifier();
        Gesture(RandomPoint(), RandomPoint(), 120);
        break;
      case 2: {  // a chain, by modifier
        Modifier();
        const Pt p = NodePoint();
        editor->OnLeftDoubleClick(Pt3(p.x, p.y, 0), kTol);
        break;
      }
      case 3:  // a typed move of the selection
        editor->MoveSelectionBy(Pt(small(rng), small(rng)));
        break;
      case 4:
        editor->DeleteSelection();
        break;
      case 5:  // arrow keys
        editor->nudgeStep = 0.01;
        switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
          case 0: editor->NudgeLeft(); break;
          case 1: editor->NudgeRight(); break;
          case 2: editor->NudgeUp(); break;
          default: editor->NudgeDown();
        }
        break;
      case 6:  // a line by two clicks or by a drag
        editor->SetTool(Editor::LineTool);
        if (std::bernoulli_distribution(0.5)(rng)) {
          Click(RandomPoint());
          Click(RandomPoint());
        } else {
          Gesture(RandomPoint(), RandomPoint(), 300);
        }
        break;
      case 7: {  // a polyline ended by a double click or a right release
        editor->SetTool(Editor::PolylineTool);
        Pt last;
        for (int k = 0; k < 3; ++k) Click(last = RandomPoint());
        if (std::bernoulli_distribution(0.5)(rng))
          editor->OnLeftDoubleClick(Pt3(last.x, last.y, 0), kTol);
        else
          editor->OnRightUp(Pt3(last.x + 1, last.y, 0), kTol);
        break;
      }
      case 8:  // a rectangle by two corners
        editor->SetTool(Editor::RectangleTool);
        Click(RandomPoint());
        Click(RandomPoint());
        break;
      case 9: {  // a rectangle by a base line and a height
        editor->SetTool(Editor::RectangleTool);
        const Pt c0 = RandomPoint();
        Click(c0);
        Click(Pt(c0.x + 1 + unit(rng), c0.y + 0.01));
        Click(RandomPoint());
        break;
      }
      case 10:  // an arc by three clicks
        editor->SetTool(Editor::ArcTool);
        Click(RandomPoint());
        Click(RandomPoint());
        Click(RandomPoint());
        break;
      case 11: {  // a circle with Shift
        editor->SetTool(Editor::ArcTool);
        const Pt c = RandomPoint();
        Click(c);
        editor->PressAxisKey(Base::ShiftRule);
        Click(Pt(c.x + 0.2 + unit(rng), c.y));
        break;
      }
      case 12: {  // keyboard arcs and circles
        const Pt p = RandomPoint();
        if (std::bernoulli_distribution(0.5)(rng))
          editor->AddArcByRadius(p, RandomPoint(), 2 + 3 * unit(rng));
        else
          editor->AddCircle(p, 0.1 + unit(rng));
        break;
      }
      case 13:  // merged or typed geometry, selected
        editor->AddGeometry({RandomPoint(), RandomPoint(), RandomPoint()}, {0, 1, 1, 2}, true);
        break;
      case 14: {  // copy the selection and place it twice
        std::vector<Pt> positions;
        std::vector<std::int32_t> pairs;
        editor->CopySelection(positions, pairs);
        // Small copies only: placing large ones would double the drawing.
        if (positions.size() <= 8 && editor->StartPlacingGeometry(positions, pairs) && !pairs.empty()) {
          Click(Pt(small(rng), small(rng)));
          Click(Pt(small(rng), small(rng)));
        }
        break;
      }
      case 15:  // the remove-line tool on an arch
        editor->SetTool(Editor::RemoveLineTool);
        Click(OnSomeArch(unit(rng)));
        break;
      case 16:  // the cut-line tool on an arch
        editor->SetTool(Editor::CutLineTool);
        Click(OnSomeArch(unit(rng)));
        break;
      default:  // the merge's split at a midpoint
        editor->InsertNodeOnArch(OnSomeArch(0.5), 0.00001, false);
    }
    editor->SetTool(Editor::SelectTool);
  }

  auto State() const { return capture_state(*graph, editor->selector.Selected()); }

  std::mt19937 rng;
  std::uniform_real_distribution<double> place{-0.5, 6.5};
  ManualClock clock;
  std::shared_ptr<LinesGraphT> graph = make_project_lines_graph();
  // Coarse circles keep the drawing small enough to compare whole after
  // every step; the recording does not depend on the arch count.
  std::shared_ptr<Editor> editor = make_lines_editor(graph, clock, 10000, 12);
};

// Whether undoing `r` leaves the selection as recorded: a bare insertion or
// removal empties it, a selection record (also a compound's first entry,
// undone last) restores it, a move keeps whatever it was.
void track_selection(const Root& r, bool& known) {
  if (r.kind == Root::Insert || r.kind == Root::Remove) known = false;
  if (r.kind == Root::SelectNew || r.kind == Root::SelectOld || r.kind == Root::Compound) known = true;
}

TEST(EditorUndoProperty, RandomRunsUndoAndRedoExactly) {
  for (const unsigned seed : {7u, 1234u, 98765u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    RandomEdits run(seed);
    auto& history = run.editor->history;
    std::vector<std::pair<std::size_t, GraphState<LinesGraphT>>> states{{0, run.State()}};
    for (int i = 0; i < 300; ++i) {
      SCOPED_TRACE(i);
      const auto before = run.State();
      const std::size_t recorded = history.Results().size();
      try {
        run.Step();
      } catch (Base::OperationError) {
        run.editor->SetTool(Editor::SelectTool);  // a refused gesture point: nothing changed
      }
      ASSERT_TRUE(graph_is_consistent(*run.graph));
      if (history.Results().size() == recorded) {
        ASSERT_TRUE(same_state(before, run.State())) << "an edit that recorded nothing changed something";
        continue;
      }
      states.emplace_back(history.Results().size(), run.State());
    }
    ASSERT_GT(states.size(), 150u);

    bool selectionKnown = true;
    for (auto it = states.rbegin() + 1; it != states.rend(); ++it) {
      while (history.Position() > it->first) {
        track_selection(*history.Results()[history.Position() - 1], selectionKnown);
        run.editor->Undo();
        ASSERT_TRUE(graph_is_consistent(*run.graph));
      }
      auto expected = it->second;
      if (!selectionKnown) expected.selection = run.State().selection;
      ASSERT_TRUE(same_state(expected, run.State())) << "undo back to record " << it->first;
    }
    for (std::size_t k = 1; k < states.size(); ++k) {
      while (history.Position() < states[k].first) run.editor->Redo();
      ASSERT_TRUE(graph_is_consistent(*run.graph));
      ASSERT_TRUE(same_state(states[k].second, run.State())) << "redo to record " << states[k].first;
    }
  }
}

}  // namespace
