// Undo and redo over long random runs of the boundary editor (clicks,
// painting, runs, expansions, clearings) interleaved with boundary removals,
// swaps, additions and duplicates, which renumber ids without being undo
// steps: taking the edits back restores every segment payload with the ids
// renumbered as the boundaries were, redoing replays them, and the boundary
// table stays dense ("boundary%i" holds id i).
#include "app/editors/boundary_editor.h"

#include "app/editors/testing/boundary_editor.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <functional>
#include <map>
#include <random>

namespace {

using namespace ci::geometry::testing;
using BoundaryUndoUnderTest = BoundaryEditor;

// Clicks land at least a fifth of an arch away from its ends, so on cell sides one unit long this
// tolerance cannot reach a neighbouring arch at a corner.
constexpr double kBoundaryUndoTol = 0.02;

struct RandomRun {
  explicit RandomRun(unsigned seed) : rng(seed) {
    // A 3 x 2 block of cells, one of them transparent (its outline arches
    // count where they face the outside), with a notch.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 2; ++j) {
        if (i == 2 && j == 1) continue;
        const int type = i == 1 && j == 1 ? ci::heat_conduction_2d::kMaterialTransparent
                                          : ci::heat_conduction_2d::kMaterialStandard;
        add_boundary_area(*graph, {Pt(i, j), Pt(i + 1, j), Pt(i + 1, j + 1), Pt(i, j + 1)}, type);
      }
    editor = make_boundary_editor(graph, dict, clock, 10000);
    for (int i = 0; i < 3; ++i) editor->AddBoundary(L"b");
  }

  using State = std::map<BoundaryArch*, std::pair<int, const void*>>;
  // States are keyed by arch address and compare materials by address, so two captures are equal
  // only if the same arch objects hold the same material objects, not merely equal ones.
  State Capture() const {
    State s;
    for (BoundaryArch* a : graph->arches) s[a] = {a->boundaryID, a->material.get()};
    return s;
  }
  // Changes only the id and leaves the material pointer, so the test expects a removed boundary's
  // segments to go to -1 and keep their material.
  static void Remap(State& s, const std::function<int(int)>& map) {
    for (auto& [a, v] : s) v.first = map(v.first);
  }

  // Needs at least one arch in the graph: with none, size() - 1 would wrap around to a huge index.
  Pt OnSomeArch() {
    BoundaryArch* a = graph->arches[std::uniform_int_distribution<std::size_t>(0, graph->arches.size() - 1)(rng)];
    return a->v1 + (a->v2 - a->v1) * std::uniform_real_distribution<double>(0.2, 0.8)(rng);
  }
  // Mostly a boundary of the table, sometimes -1 or one past the end.
  int SomeId() {
    // With three boundaries the second draw covers -1 to 3, where two of five values are not in
    // the table, so about 6 % of the ids (0.15 * 2 / 5) are invalid. An empty table goes straight
    // to the second draw, from -1 to 0.
    const int count = editor->GetBoundaryCount();
    if (count > 0 && std::bernoulli_distribution(0.85)(rng)) return std::uniform_int_distribution<int>(0, count - 1)(rng);
    return std::uniform_int_distribution<int>(-1, count)(rng);
  }

  // One edit; renumbering edits are reported through `renumbered`.
  void Step(const std::function<void(const std::function<int(int)>&)>& renumbered) {
    // Of the 13 values, 7 to 12 fall to the default, so nearly half of the steps are single
    // assignments.
    switch (std::uniform_int_distribution<int>(0, 12)(rng)) {
      case 0: {
        const int r = SomeId();
        // The count is read before the removal, because r has to be judged against the old table.
        const int count = editor->GetBoundaryCount();
        editor->RemoveBoundary(r);
        // Removing 1 maps 0 to 0, 1 to -1 and 2 to 1. Unassigned segments stay at -1, since -1 is
        // never greater than r.
        if (r >= 0 && r < count) renumbered([r](int id) { return id == r ? -1 : id > r ? id - 1 : id; });
        break;
      }
      case 1: {
        const int a = SomeId(), b = SomeId();
        const int count = editor->GetBoundaryCount();
        editor->SwapBoundaryIds(a, b);
        // A swap with itself or with an id outside the table is not reported, so the test then
        // expects all ids to stay.
        if (a >= 0 && b >= 0 && a < count && b < count && a != b)
          renumbered([a, b](int id) { return id == a ? b : id == b ? a : id; });
        break;
      }
      case 2:
        // Nothing is reported here, so adding or duplicating is expected to leave the ids held by
        // the segments unchanged.
        if (editor->GetBoundaryCount() < 5) {
          if (std::bernoulli_distribution(0.5)(rng))
            editor->AddBoundary(L"n");
          else
            editor->DuplicateBoundary(SomeId());
        }
        break;
      case 3:
        editor->AssignBoundaryRunAt(OnSomeArch(), kBoundaryUndoTol, SomeId(), true);
        break;
      case 4:
        editor->ExpandBoundaries(true);
        break;
      case 5:
        // Clearing comes up about nine times in 400 steps (400 / 13 * 0.3); more would keep wiping
        // out the assignments the test wants to follow.
        if (std::bernoulli_distribution(0.3)(rng)) editor->ClearAllBoundaries();
        break;
      case 6: {  // painting
        editor->SetTool(BoundaryUndoUnderTest::AssignTool);
        editor->currentBoundary = SomeId();
        const Pt p = OnSomeArch(), q = OnSomeArch();
        editor->OnLeftDown(Pt3(p.x, p.y, 0), kBoundaryUndoTol);
        editor->OnMouseMove(Pt3(q.x, q.y, 0), true, false, kBoundaryUndoTol);
        editor->SetTool(BoundaryUndoUnderTest::NoTool);
        break;
      }
      default:
        editor->AssignBoundaryAt(OnSomeArch(), kBoundaryUndoTol, SomeId(), true);
    }
  }

  ::testing::AssertionResult TableIsDense() const {
    // If each of the n names boundary0 to boundary(n-1) is found in a group of n entries, no other
    // name can be in it, so gaps and strays are both caught.
    const auto& group = dict->GetGroup("boundaries");
    int i = 0;
    for (int id = 0; id < static_cast<int>(group.size()); ++id) {
      auto it = group.find("boundary" + std::to_string(id));
      if (it == group.end()) return ::testing::AssertionFailure() << "no boundary" << id;
      // An entry whose validator has expired locks to null and fails here like one of the wrong
      // type.
      auto v = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(it->second.lock());
      if (!v || ci::parameter_value<int>("id", v->GetParameterMap()) != id)
        return ::testing::AssertionFailure() << "boundary" << id << " holds another id";
      ++i;
    }
    for (BoundaryArch* a : graph->arches)
      if (a->boundaryID < -1 || a->boundaryID >= i)
        return ::testing::AssertionFailure() << "a segment holds the id " << a->boundaryID << " of " << i;
    return ::testing::AssertionSuccess();
  }

  std::mt19937 rng;
  ManualClock clock;
  std::shared_ptr<BoundaryGraphT> graph = make_boundary_graph();
  boost::shared_ptr<ci::DictionaryAlgorithmValidator> dict = boost::make_shared<ci::DictionaryAlgorithmValidator>("bc");
  // Declared last, so it is destroyed first, while the clock, graph and dictionary it was made
  // from still exist.
  std::shared_ptr<BoundaryUndoUnderTest> editor;
};

TEST(BoundaryUndoProperty, RenumberedIdsSurviveUndoAndRedo) {
  for (const unsigned seed : {5u, 99u, 4242u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    RandomRun run(seed);
    auto& history = run.editor->history;
    // Each entry pairs the number of history records with the state the graph had at that point.
    std::vector<std::pair<std::size_t, RandomRun::State>> states{{0, run.Capture()}};
    int renumberings = 0;
    auto renumbered = [&](const std::function<int(int)>& map) {
      ++renumberings;
      // Undo does not take renumberings back, so every earlier snapshot must be rewritten to the
      // current ids, or the comparisons below would look for ids that have since moved.
      for (auto& [at, s] : states) RandomRun::Remap(s, map);
    };
    for (int i = 0; i < 400; ++i) {
      SCOPED_TRACE(i);
      const auto before = run.Capture();
      const std::size_t recorded = history.Results().size();
      const std::size_t position = history.Position();
      auto expectedBefore = before;
      run.Step([&](const std::function<int(int)>& map) {
        renumbered(map);
        RandomRun::Remap(expectedBefore, map);
      });
      ASSERT_TRUE(run.TableIsDense());
      // The step recorded nothing, so the graph must equal the state before it, apart from a
      // reported renumbering.
      if (history.Results().size() == recorded && history.Position() == position) {
        ASSERT_EQ(expectedBefore, run.Capture()) << "an edit that recorded nothing changed more than the ids";
        continue;
      }
      states.emplace_back(history.Results().size(), run.Capture());
    }
    // Guards against a run that passes because hardly anything was recorded or renumbered.
    ASSERT_GT(states.size(), 80u);
    EXPECT_GT(renumberings, 10);

    // The last state is the current one and is skipped. One edit may add several records, hence
    // the inner loop down to the stored count.
    for (auto it = states.rbegin() + 1; it != states.rend(); ++it) {
      while (history.Position() > it->first) run.editor->Undo();
      ASSERT_EQ(it->second, run.Capture()) << "undo back to record " << it->first;
    }
    // Starts at 1, because the undo loop has just ended at state 0.
    for (std::size_t k = 1; k < states.size(); ++k) {
      while (history.Position() < states[k].first) run.editor->Redo();
      ASSERT_EQ(states[k].second, run.Capture()) << "redo to record " << states[k].first;
    }
  }
}

}  // namespace
