// Undo and redo over long random runs of the element editor's section lines
// (drawn, added by command, deleted, reshaped by any handle, properties
// accepted or declined) interleaved with region fills: taking the edits back
// restores the list (the same objects; a deleted line comes back at the
// end) with every value, and
// redoing replays it.
#include "app/editors/elements_editor.h"

#include "app/editors/testing/areas_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

namespace {

using namespace ci::geometry::testing;
using SectionLinesUnderTest = ci::geometry::Graph2DElementsGUIManager;
using SectionLineElement = ci::heat_conduction_2d::SectionElement;

// The reshape case below moves the mouse 0.1, twice this value, between press and release.
constexpr double kSectionLinesTol = 0.05;

// One seeded run. The callback set in the constructor captures `this`, so a run must stay where it
// was built: a copy would share the editor, whose callback would still draw from the first
// object's generator.
struct SectionLinesRandomRun {
  explicit SectionLinesRandomRun(unsigned seed) : rng(seed) {
    // Three separate 2 by 2 squares with lower left corners at x = 0, 3 and 6.
    for (int i = 0; i < 3; ++i) add_rect_lines(*lines, 3 * i, 0, 3 * i + 2, 2);
    // The new value is written before the answer is drawn, so a declined call also hands back a
    // changed map, and the declined value must not reach the line.
    editor->propertiesCallback = [this](ci::ParameterMap& m) {
      m["affect_heat_flow"] = std::bernoulli_distribution(0.7)(rng);
      return std::bernoulli_distribution(0.8)(rng);
    };
  }
  using Value = std::tuple<const SectionLineElement*, double, double, double, double, double, double, double, bool>;
  // The address leads each tuple, so two captures are equal only if they hold the very same
  // objects. The numbers are compared exactly, with no tolerance.
  std::vector<Value> Capture() {
    std::vector<Value> out;
    for (const auto& s : editor->SectionElements())
      out.emplace_back(s.get(), s->v1.x, s->v1.y, s->v2.x, s->v2.y, s->width, s->length_offset, s->width_offset,
                       s->AffectsHeatFlow());
    // Undoing a deletion appends the line again, so the order may differ.
    std::sort(out.begin(), out.end());
    return out;
  }
  Pt Anywhere() { return Pt(place(rng), place(rng)); }
  // A point on some handle of some line, or anywhere.
  Pt OnAHandle() {
    auto& list = editor->SectionElements();
    // An index range up to size() - 1 would wrap around on an empty list.
    if (list.empty()) return Anywhere();
    const auto& s = *list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(rng)];
    return SectionLinesUnderTest::HandlePosition(s, std::uniform_int_distribution<int>(0, 6)(rng));
  }
  void Press(Pt p) { editor->OnLeftDown(Pt3(p.x, p.y, 0), kSectionLinesTol); }
  void Release(Pt p) { editor->OnLeftUp(Pt3(p.x, p.y, 0), kSectionLinesTol); }

  // One random edit out of eight equally likely draws. Reshaping owns two of them, so it comes up
  // twice as often as any other. No case undoes anything, which lets the test use the growing
  // record count as a position in the history.
  void Step() {
    switch (std::uniform_int_distribution<int>(0, 7)(rng)) {
      case 0: {  // draw, sometimes across
        editor->SetToolMode(SectionLinesUnderTest::DrawSection);
        if (std::bernoulli_distribution(0.3)(rng)) editor->PressModifierKey(SectionLinesUnderTest::CtrlHeld);
        const Pt p = Anywhere();
        Press(p);
        clock.AdvanceMs(250);
        // The x offset is at least 1, so the requested end never coincides with the start.
        Release(p + Pt(1 + unit(rng), unit(rng)));
        // Released whether or not it was pressed, so that the key does not carry over into later
        // steps.
        editor->ReleaseModifierKey();
        break;
      }
      case 1: {
        ci::ParameterMap entries;
        entries["affect_heat_flow"] = std::bernoulli_distribution(0.5)(rng);
        const Pt p = Anywhere();
        editor->AddSectionElement(p, p + Pt(unit(rng) * 2, unit(rng)), unit(rng) - 0.5, unit(rng), unit(rng) - 0.5,
                                  entries);
        break;
      }
      case 2:
        editor->SetToolMode(SectionLinesUnderTest::DeleteSection);
        Press(OnAHandle());
        break;
      case 3:
      case 4: {
        editor->SetToolMode(SectionLinesUnderTest::ReshapeSection);
        const Pt p = OnAHandle();
        Press(p);
        editor->OnMouseMove(Pt3(p.x + 0.1, p.y, 0), true, false, kSectionLinesTol);
        Release(p + Pt(unit(rng) - 0.5, unit(rng) - 0.5));
        break;
      }
      case 5:
        editor->SetToolMode(SectionLinesUnderTest::SectionProperties);
        Press(OnAHandle());
        break;
      case 6: {  // a region fill between section edits
        editor->SetToolMode(SectionLinesUnderTest::FillTool);
        editor->currentData = ci::heat_conduction_2d::Element(std::uniform_int_distribution<int>(0, 3)(rng));
        // Presses at (1, 1), (4, 1) or (7, 1), the centre of one of the three squares.
        Press(Pt(3 * std::uniform_int_distribution<int>(0, 2)(rng) + 1, 1));
        break;
      }
      default:
        editor->SetToolMode(SectionLinesUnderTest::NoSecondaryMode);
        editor->OnLeftDoubleClick(Pt3(OnAHandle().x, OnAHandle().y, 0), kSectionLinesTol);
    }
    clock.AdvanceMs(500);
  }
  double unit(std::mt19937& r) { return std::uniform_real_distribution<double>(0, 1)(r); }

  std::mt19937 rng;
  std::uniform_real_distribution<double> place{-1, 9};
  // The editor's initializer takes the clock and both graphs, and members are initialized in
  // declaration order, so these must stay above it.
  ManualClock clock;
  std::shared_ptr<LinesGraphT> lines = make_project_lines_graph();
  std::shared_ptr<ElementsGraphT> regions = make_cyclic_graph<ElementsGraphT>();
  std::shared_ptr<SectionLinesUnderTest> editor = make_cyclic_editor<SectionLinesUnderTest>(lines, regions, clock, 10000);
};

TEST(SectionLinesUndoProperty, RandomRunsUndoAndRedoExactly) {
  for (const unsigned seed : {8u, 313u, 60606u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    SectionLinesRandomRun run(seed);
    auto& history = run.editor->history;
    // Each entry pairs the record count after a step with the lines at that moment; the first is
    // the untouched start. `regionCounts` runs parallel to it, index for index.
    std::vector<std::pair<std::size_t, std::vector<SectionLinesRandomRun::Value>>> states{{0, run.Capture()}};
    std::vector<std::size_t> regionCounts{0};
    for (int i = 0; i < 250; ++i) {
      SCOPED_TRACE(i);
      const auto before = run.Capture();
      const std::size_t recorded = history.Results().size();
      run.Step();
      // Steps that record nothing, such as a press that hits no line, get no state of their own,
      // but must leave the lines as they were.
      if (history.Results().size() == recorded) {
        ASSERT_EQ(before, run.Capture()) << "an edit that recorded nothing changed the lines";
        continue;
      }
      states.emplace_back(history.Results().size(), run.Capture());
      regionCounts.push_back(run.regions->cycles.size());
    }
    // Keeps the test from passing on a run that hardly edited anything: at least 100 of the 250
    // steps must have recorded.
    ASSERT_GT(states.size(), 100u);
    // The newest state is the current one, so the walk starts one before it: with 101 states, k
    // runs from 99 down to 0. A step may have added several records, hence the inner loop undoes
    // until the stored count is reached.
    for (std::size_t k = states.size() - 1; k-- > 0;) {
      while (history.Position() > states[k].first) run.editor->Undo();
      ASSERT_EQ(states[k].second, run.Capture()) << "undo back to record " << states[k].first;
      // For the regions only the number of cycles is compared, and only on the way back.
      ASSERT_EQ(regionCounts[k], run.regions->cycles.size());
    }
    // The undo loop ended at state 0, so replaying starts with state 1.
    for (std::size_t k = 1; k < states.size(); ++k) {
      while (history.Position() < states[k].first) run.editor->Redo();
      ASSERT_EQ(states[k].second, run.Capture()) << "redo to record " << states[k].first;
    }
  }
}

}  // namespace
