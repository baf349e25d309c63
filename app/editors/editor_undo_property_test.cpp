// Undo and redo over long random edit sequences: every recorded edit taken
// back restores the graph exactly as it was (the same node and arch objects,
// positions, data pointers, arch sets, payloads) with consistent index maps
// and quadtrees, and redoing them replays the run exactly. An edit that
// records nothing must change nothing.
#include "app/editors/node_editor.h"

#include "app/editors/testing/graph_state.h"
#include "app/editors/testing/selecting_editor.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using namespace ci::geometry::testing;
using Root = ci::geometry::Graph2DOperationResultRoot;
using Base = ci::geometry::Graph2DGUIManagerBase<double>;

constexpr double kTol = 0.05;

// A drawing step as the line tools record it: the selection emptied in the
// compound's first entry, then two new nodes joined by an arch.
void draw_line(SelectingEditor& e, Pt p, Pt q) {
  auto compound = e.BeginCompound();
  auto insert = e.MakeResult(Root::Insert);
  LinesNode* a = e.graph->AddNode(p);
  LinesNode* b = e.graph->AddNode(q);
  e.graph->AddArch(a, b);
  insert->nodes = {a, b};
  compound->subResults.push_back(insert);
  e.CommitCompound(compound);
}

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

  // One random edit, as a user or a caller would make it.
  void Step() {
    std::uniform_real_distribution<double> small(-0.3, 0.3);
    switch (std::uniform_int_distribution<int>(0, 6)(rng)) {
      case 0:  // press on a node, click or drag
        editor->ReleaseModifierKey();
        Gesture(NodePoint(), RandomPoint(), std::bernoulli_distribution(0.5)(rng) ? 150 : 250);
        break;
      case 1:  // a window, by modifier
        Modifier();
        Gesture(RandomPoint(), RandomPoint(), 120);
        break;
      case 2:  // a chain, by modifier
        Modifier();
        {
          const Pt p = NodePoint();
          editor->OnLeftDoubleClick(Pt3(p.x, p.y, 0), kTol);
        }
        break;
      case 3:  // a typed or nudged move of the selection
        editor->selector.MoveSelectedNodes(Pt(small(rng), small(rng)));
        break;
      case 4:
        editor->DeleteSelection();
        break;
      case 5:
        draw_line(*editor, RandomPoint(), RandomPoint());
        break;
      default: {  // a press on empty space: window or deselection
        editor->ReleaseModifierKey();
        Gesture(Pt(9.5, 9.5), Pt(9.6, 9.6), 100);
      }
    }
  }

  auto State() const { return capture_state(*graph, editor->selector.Selected()); }

  std::mt19937 rng;
  std::uniform_real_distribution<double> place{-0.5, 6.5};
  ManualClock clock;
  std::shared_ptr<LinesGraphT> graph = make_project_lines_graph();
  std::shared_ptr<SelectingEditor> editor = make_selecting_editor(graph, clock, 10000);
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
    for (int i = 0; i < 200; ++i) {
      SCOPED_TRACE(i);
      const auto before = run.State();
      const std::size_t recorded = history.Results().size();
      run.Step();
      ASSERT_TRUE(graph_is_consistent(*run.graph));
      if (history.Results().size() == recorded) {
        ASSERT_TRUE(same_state(before, run.State())) << "an edit that recorded nothing changed something";
        continue;
      }
      states.emplace_back(history.Results().size(), run.State());
    }
    ASSERT_GT(states.size(), 100u);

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
