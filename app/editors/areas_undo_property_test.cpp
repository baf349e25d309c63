// Undo and redo over long random edit sequences of the area editor, every
// recorded edit included (fills, segment clicks, erasing, picks with live
// edits, polygons, removals, the setters, node drags): taking the edits back
// restores the same cycle objects with their paths, holes, parents and every
// material field, and the arches' segment payloads, with consistent graph
// and cycle bookkeeping; redoing them replays the run. An edit that records
// nothing changes nothing.
#include "app/editors/cyclic_editor.h"

#include "app/editors/testing/areas_editor.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using namespace ci::geometry::testing;
using AreasUnderTest = ci::geometry::AreasGUIManager;
using AreasBase = ci::geometry::Graph2DGUIManagerBase<double>;
using ci::heat_conduction_2d::kMaterialRollingShutterBoxSegment;
using ci::heat_conduction_2d::kMaterialStandardSegment;
using ci::heat_conduction_2d::kMaterialTransparent;

// The press offset in NearSomeArch moves a point at most about 0.014 off its arch, so this
// tolerance still reaches it.
constexpr double kAreasTol = 0.05;

// Holds one editor with its two graphs, and makes random edits on it. Every draw comes from the
// one seeded generator, so adding, dropping or reordering a draw changes the rest of the run for a
// given seed.
struct RandomAreaEdits {
  explicit RandomAreaEdits(unsigned seed) : rng(seed) {
    // A 5 x 5 grid of unit cells with a few diagonals and an island, so
    // fills meet shared edges, holes and replaced areas.
    for (int i = 0; i <= 5; ++i) {
      // Six lines each way, each cut into five unit pieces, make 60 AddArch calls for the grid.
      add_line(Pt(0, i), Pt(5, i));
      add_line(Pt(i, 0), Pt(i, 5));
    }
    // Each of the 25 cells gets a rising diagonal with a chance of 0.3, so 7 or 8 of them on
    // average.
    std::bernoulli_distribution coin(0.3);
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j)
        if (coin(rng)) add_line(Pt(i, j), Pt(i + 1, j + 1));
    // The island lies strictly inside the cell from (2, 2) to (3, 3) and touches no grid line.
    add_rect_lines(*lines, 2.3, 2.3, 2.6, 2.6);
    // The order matters: BulkMaterial draws from entries 0 to 3, and the segment edits in Step
    // take entries 4 and 5 by index. A new bulk material must go before these two, with the index
    // ranges moved along.
    palette = {material_named(L"wood", 0, 0.1), material_named(L"steel", 0, 0.05), material_named(L"glass", kMaterialTransparent),
               material_named(L"air"), material_named(L"seal", kMaterialStandardSegment),
               material_named(L"rsb", kMaterialRollingShutterBoxSegment)};
    editor->pickCallback = [] {};
  }
  // The grid's lines are split at every crossing so the faces are cells.
  void add_line(Pt a, Pt b) {
    // The longer extent, rounded to the nearest whole number, gives the count of pieces: a grid
    // line of length 5 gives 5, and a cell diagonal, with extents 1 and 1, gives a single piece.
    const int n = static_cast<int>(std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) + 0.5);
    for (int k = 0; k < n; ++k) {
      // The end of one piece and the start of the next come from the same expression, so
      // consecutive pieces meet at equal coordinates.
      auto* p = lines->AddNode(a + (b - a) * (double(k) / n), true, 1e-9);
      auto* q = lines->AddNode(a + (b - a) * (double(k + 1) / n), true, 1e-9);
      lines->AddArch(p, q);
    }
  }

  // The range goes 0.2 beyond the grid on each side, so some presses land outside all cells.
  Pt RandomPoint() { return Pt(place(rng), place(rng)); }
  const MaterialT& AnyMaterial() { return palette[std::uniform_int_distribution<std::size_t>(0, palette.size() - 1)(rng)]; }
  const MaterialT& BulkMaterial() { return palette[std::uniform_int_distribution<std::size_t>(0, 3)(rng)]; }
  // Null while there are no arches yet, so callers test it; repeated calls may give the same arch.
  AreaArch* SomeArch() {
    if (areas->arches.empty()) return nullptr;
    return areas->arches[std::uniform_int_distribution<std::size_t>(0, areas->arches.size() - 1)(rng)];
  }
  AreaCycle* SomeCycle() {
    if (areas->cycles.empty()) return nullptr;
    return areas->cycles[std::uniform_int_distribution<std::size_t>(0, areas->cycles.size() - 1)(rng)];
  }
  // The point lies between 20 and 80 percent along the arch, which keeps it off the end nodes, and
  // slightly beside it. Without arches it falls back to a random point, so the step still presses
  // somewhere.
  Pt NearSomeArch() {
    AreaArch* a = SomeArch();
    if (!a) return RandomPoint();
    const double t = std::uniform_real_distribution<double>(0.2, 0.8)(rng);
    return a->v1 + (a->v2 - a->v1) * t + Pt(0.01, -0.01);
  }
  bool Press(Pt p) { return editor->OnLeftDown(Pt3(p.x, p.y, 0), kAreasTol); }

  // Makes one random edit. Of the 16 equally likely draws, 0 and 1 both fill and 13 to 15 fall to
  // the default, so fills and node drags come up more often than the other edits. A refused edit
  // leaves by an exception, past the clock advance at the end.
  void Step() {
    editor->ReleaseModifierKey();
    const int what = std::uniform_int_distribution<int>(0, 15)(rng);
    switch (what) {
      case 0:
      case 1:  // fill a cell
        editor->SetTool(AreasUnderTest::FillTool);
        editor->currentData = BulkMaterial();
        // Within its cell, x runs from 0.35 to 0.65 and y from 0.2 to 0.35. That stays below a
        // rising diagonal, so a split cell is filled in its lower right half; in the middle cell
        // the point can also fall into the island.
        Press(Pt(std::uniform_int_distribution<int>(0, 4)(rng) + 0.5 + 0.3 * unit(rng) - 0.15,
                 std::uniform_int_distribution<int>(0, 4)(rng) + 0.2 + 0.15 * unit(rng)));
        break;
      case 2:  // a segment material by click, sometimes dragged on
        editor->SetTool(AreasUnderTest::FillTool);
        editor->currentData = palette[4 + std::uniform_int_distribution<int>(0, 1)(rng)];
        Press(NearSomeArch());
        // Half of the clicks go on as a drag to a second arch, with the left button reported as
        // down.
        if (std::bernoulli_distribution(0.5)(rng)) {
          const Pt q = NearSomeArch();
          editor->OnMouseMove(Pt3(q.x, q.y, 0), true, false, kAreasTol);
        }
        break;
      case 3:  // erase (segments, else the area)
        editor->SetTool(std::bernoulli_distribution(0.5)(rng) ? AreasUnderTest::EraseTool : AreasUnderTest::EraseSegmentTool);
        Press(std::bernoulli_distribution(0.5)(rng) ? NearSomeArch() : RandomPoint());
        break;
      case 4: {  // pick and edit live
        editor->SetTool(AreasUnderTest::PickTool);
        Press(std::bernoulli_distribution(0.3)(rng) ? NearSomeArch() : RandomPoint());
        // The edit is applied whether or not the press picked something, and the material may be a
        // bulk or a segment one.
        editor->ApplyMaterial(AnyMaterial(), true);
        break;
      }
      case 5:  // take data: records nothing
        editor->SetTool(AreasUnderTest::TakeDataTool);
        Press(RandomPoint());
        break;
      case 6: {  // a polygon
        editor->SetTool(AreasUnderTest::PolygonTool);
        // Four corners around a random start: the second 0.2 to 0.9 to its right, the third 0.3 to
        // 0.9 above it, the fourth at height 0.5. The last press, on the start point again, ends
        // the outline.
        const Pt o = RandomPoint();
        std::vector<Pt> pts = {o, o + Pt(0.7 * unit(rng) + 0.2, 0), o + Pt(0.5, 0.3 + 0.6 * unit(rng)),
                               o + Pt(0.8 * unit(rng) - 0.3, 0.5)};
        for (const Pt& p : pts) Press(p);
        Press(o);
        break;
      }
      case 7:  // remove by edge
        editor->SetTool(AreasUnderTest::RemoveByEdgeTool);
        Press(NearSomeArch());
        break;
      case 8:
        // Only cycles without a parent are removed directly; a draw that hits a nested one does
        // nothing.
        if (AreaCycle* c = SomeCycle(); c && !c->parent) editor->RemoveCycleWithUndo(c);
        break;
      case 9: {
        // The two draws can hit the same cycle, so the setter also meets lists with a duplicate,
        // and an empty list while there are no cycles.
        std::vector<AreaCycle*> list;
        for (int k = 0; k < 2; ++k)
          if (AreaCycle* c = SomeCycle()) list.push_back(c);
        editor->SetCycleMaterial(list, BulkMaterial());
        break;
      }
      case 10: {
        ci::ParameterMap map;
        map["name"] = std::wstring(L"renamed");
        map["emissivity"] = unit(rng);
        std::vector<AreaCycle*> list;
        if (AreaCycle* c = SomeCycle()) list.push_back(c);
        editor->SetAreaMaterialFromParameters(list, map);
        break;
      }
      case 11: {
        // With three independent draws an arch may be listed more than once, so undo must bring
        // back the value from before its first entry.
        std::vector<AreaArch*> list;
        for (int k = 0; k < 3; ++k)
          if (AreaArch* a = SomeArch()) list.push_back(a);
        editor->SetSegmentMaterial(list, palette[4]);
        break;
      }
      case 12: {
        ci::ParameterMap map;
        map["conductivity_x"] = 0.1 + unit(rng);
        std::vector<AreaArch*> list;
        if (AreaArch* a = SomeArch()) list.push_back(a);
        editor->SetSegmentMaterialFromParameters(list, map);
        break;
      }
      default: {  // node drags and windows
        editor->SetTool(AreasUnderTest::NodesTool);
        Pt from = RandomPoint();
        if (!areas->nodes.empty())
          from = areas->nodes[std::uniform_int_distribution<std::size_t>(0, areas->nodes.size() - 1)(rng)]->position;
        // The drag goes up to 0.3 along each axis, less than a cell, starting exactly on a node if
        // there is one.
        const Pt to = from + Pt(0.6 * unit(rng) - 0.3, 0.6 * unit(rng) - 0.3);
        Press(from);
        editor->OnMouseMove(Pt3(to.x, to.y, 0), true, false, kAreasTol);
        // The time between press and release is varied, so both a longer and a shorter hold are
        // run.
        clock.AdvanceMs(std::bernoulli_distribution(0.7)(rng) ? 250 : 100);
        editor->OnLeftUp(Pt3(to.x, to.y, 0), kAreasTol);
      }
    }
    clock.AdvanceMs(500);
  }

  auto State() const { return capture_cyclic_state(*areas, editor->selector.Selected()); }
  double unit(std::mt19937& r) { return std::uniform_real_distribution<double>(0, 1)(r); }

  // Members are initialised in this order. The editor is built from both graphs and the clock, so
  // it has to stay below them.
  std::mt19937 rng;
  std::uniform_real_distribution<double> place{-0.2, 5.2};
  std::vector<MaterialT> palette;
  ManualClock clock;
  std::shared_ptr<LinesGraphT> lines = make_project_lines_graph();
  std::shared_ptr<AreasGraphT> areas = make_cyclic_graph<AreasGraphT>();
  std::shared_ptr<AreasUnderTest> editor = make_cyclic_editor<AreasUnderTest>(lines, areas, clock, 10000);
};

// Stores the state after each recording step with the number of records at that point, then walks
// the history back and forward through these marks and compares at each one.
TEST(AreasUndoProperty, RandomRunsUndoAndRedoExactly) {
  for (const unsigned seed : {3u, 2024u, 777u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    RandomAreaEdits run(seed);
    auto& history = run.editor->history;
    std::vector<std::pair<std::size_t, CyclicState<AreasGraphT>>> states{{0, run.State()}};
    for (int i = 0; i < 250; ++i) {
      SCOPED_TRACE(i);
      const auto before = run.State();
      // Nothing is undone in this loop, so the number of results can serve as the history position
      // to return to later.
      const std::size_t recorded = history.Results().size();
      try {
        run.Step();
      } catch (AreasBase::OperationError) {
        run.editor->SetTool(AreasUnderTest::IdleTool);  // a refused gesture: nothing kept
      }
      ASSERT_TRUE(graph_is_consistent(*run.areas));
      ASSERT_TRUE(cycles_are_consistent(*run.areas));
      // Also covers a refused gesture that recorded nothing. Unlike the comparisons further down,
      // this one leaves the captured selection as it is in both states.
      if (history.Results().size() == recorded) {
        ASSERT_TRUE(same_cyclic_state(before, run.State())) << "an edit that recorded nothing changed something";
        continue;
      }
      // One step may push several records. If the count goes from 7 to 9, only 9 gets a stored
      // state, and undo passes 8 with the consistency checks alone.
      states.emplace_back(history.Results().size(), run.State());
    }
    // Guards against a run that passes because hardly an edit was recorded.
    ASSERT_GT(states.size(), 100u);
    EXPECT_FALSE(run.areas->cycles.empty());

    // The selection is not part of the area records (cycle edits may drop
    // nodes from it); it is compared by the node selector's own tests.
    for (auto it = states.rbegin() + 1; it != states.rend(); ++it) {
      // The last stored state is the current one, so the walk starts at the one before it and
      // takes back as many records as lie between the two.
      while (history.Position() > it->first) {
        run.editor->Undo();
        ASSERT_TRUE(graph_is_consistent(*run.areas));
        ASSERT_TRUE(cycles_are_consistent(*run.areas));
      }
      auto expected = it->second;
      auto actual = run.State();
      expected.plane.selection = actual.plane.selection;
      ASSERT_TRUE(same_cyclic_state(expected, actual)) << "undo back to record " << it->first;
    }
    // The undo pass ended at entry 0, so redo starts towards entry 1.
    for (std::size_t k = 1; k < states.size(); ++k) {
      while (history.Position() < states[k].first) run.editor->Redo();
      ASSERT_TRUE(cycles_are_consistent(*run.areas));
      auto expected = states[k].second;
      auto actual = run.State();
      expected.plane.selection = actual.plane.selection;
      ASSERT_TRUE(same_cyclic_state(expected, actual)) << "redo to record " << states[k].first;
    }
    // The drawing rebuilt from scratch matches the graph.
    EXPECT_EQ(run.editor->rendering.GetCycleBatches().size(),
              static_cast<std::size_t>(std::count_if(run.areas->cycles.begin(), run.areas->cycles.end(),
                                                     [](const AreaCycle* c) { return !c->parent; })));
  }
}

}  // namespace
