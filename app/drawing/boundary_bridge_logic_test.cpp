// The boundary panel's model side over a real boundary editor and real
// boundary solvers, with a recording panel and scripted dialogs: the list
// operations keep every reference right, couples and groups, the previews
// and when they are rebuilt, and the editor hand-over.
#include "app/drawing/boundary_bridge_logic.h"

#include <gtest/gtest.h>

#include "app/editors/testing/boundary_editor.h"
#include "engine/heat_conduction_2d/boundary_solver_test_util.h"
#include "engine/heat_conduction_2d/used_tables_validators.h"
#include "widgets/testing/scripted_prompter.h"

namespace VexalmorinthapelWidgets {
namespace {

using namespace ci::geometry::testing;
using ci::ParameterMap;
namespace wt = VexalmorinthapelWidgets::testing;

// A panel made of plain fields. A test sets selectedBoundary, selectedCouple and edited, which the
// logic reads through the getters, while the other fields keep what the logic last pushed. A later
// push overwrites an earlier one, so whether a refill happened at all is seen only from the
// counters, compared before and after an action.
struct RecordingPanel : BoundaryPanelView {
  int selectedBoundary = -1, selectedCouple = -1;
  ParameterMap edited, shown;
  std::vector<std::wstring> listNames, coupleLabels, groupNames;
  // -2 is neither an index nor the -1 for no selection, so a field the logic has not filled yet
  // can be told from one filled with no selection.
  int listSelection = -2, mainCouple = -2;
  std::wstring message;
  int messagesSet = 0, listFills = 0, coupleFills = 0, toolResets = 0;
  std::vector<std::vector<int>> groups;
  std::vector<BoundaryCouple> detectedCouples;
  ParameterMap grouping;

  int GetSelectedBoundary() const override { return selectedBoundary; }
  int GetSelectedCouple() const override { return selectedCouple; }
  ParameterMap GetEditedBoundary() const override { return edited; }
  // Stored in shown and not in edited: selecting a boundary therefore leaves an edit that a test
  // has already prepared in place.
  void SetBoundary(const ParameterMap& boundary, int) override { shown = boundary; }
  void FillBoundaryList(const std::vector<std::wstring>& names, int selected) override {
    listNames = names, listSelection = selected, ++listFills;
  }
  void FillIncreasedResistance(const std::vector<std::wstring>&, const ParameterMap&) override {}
  void FillCoupleLists(const std::vector<std::wstring>& labels, int main) override {
    coupleLabels = labels, mainCouple = main, ++coupleFills;
  }
  void SetGroupingParameters(const ParameterMap& g) override { grouping = g; }
  void SetTimingParameters(const ParameterMap&) override {}
  void SetMessage(const std::wstring& text) override { message = text, ++messagesSet; }
  void FillDetectedCouples(const std::vector<BoundaryCouple>& couples, const std::vector<std::wstring>&) override {
    detectedCouples = couples;
  }
  void FillDetectedGroups(const std::vector<std::vector<int>>& g, const std::vector<std::wstring>&,
                          const std::vector<std::wstring>& names) override {
    groups = g, groupNames = names;
  }
  void ResetToolButtons() override { ++toolResets; }
};

// Dialogs answered from a prepared script. Without a script both questions count as cancelled, so
// a test that sets nothing exercises the Cancel path.
struct ScriptedDialogs : BoundaryBridgeDialogs {
  // Used up from the front, one answer for each call of AskCouple.
  std::vector<std::optional<BoundaryCouple>> couples;
  // Unlike the couples this answer is not used up; every later AskGroup gets the same request.
  std::optional<BoundaryGroupRequest> group;
  // A pair that no test passes, so a comparison with it shows that the dialog was really opened.
  BoundaryCouple lastStart{-9, -9};
  int tables = 0;
  std::optional<BoundaryCouple> AskCouple(const std::vector<std::wstring>&, BoundaryCouple start) override {
    // Recorded before the script is looked at, so the start is known for a cancelled dialog too.
    lastStart = start;
    if (couples.empty()) return std::nullopt;
    auto answer = couples.front();
    couples.erase(couples.begin());
    return answer;
  }
  bool AskGroup(const std::vector<std::wstring>&, BoundaryGroupRequest& request) override {
    // On Cancel the request stays as the caller filled it.
    if (group) request = *group;
    return group.has_value();
  }
  void ShowUsedBoundaries(const boost::shared_ptr<ci::heat_conduction_2d::UsedBoundariesAlgorithmValidator>& t) override {
    // A null table is not counted, so a count of 1 also proves that a table existed.
    if (t) ++tables;
  }
};

// Reduces the couples to (internal, external) pairs in list order, so a test can compare them with
// literals. Both the order in the list and the order within a pair count.
std::vector<BoundaryCouple> couple_pairs(const ParameterMap& coupling) {
  std::vector<BoundaryCouple> out;
  for (const ParameterMap& c : boundary_couples(coupling))
    out.emplace_back(ci::parameter_value<int>("internal_id", c), ci::parameter_value<int>("external_id", c));
  return out;
}

// Two unit cells side by side; `count` air boundaries named A, B, C, ...
struct BoundaryPage {
  ManualClock clock;
  std::shared_ptr<BoundaryGraphT> graph = make_boundary_graph();
  boost::shared_ptr<ci::DictionaryAlgorithmValidator> dict = boost::make_shared<ci::DictionaryAlgorithmValidator>("bc");
  std::shared_ptr<BoundaryEditor> editor;
  RecordingPanel panel;
  ScriptedDialogs dialogs;
  wt::ScriptedPrompter prompter;
  // Declared last and so destroyed first: the logic keeps references to the panel, the dialogs and
  // the prompter, which must outlive it, and its destructor still reaches into the editor.
  std::unique_ptr<BoundaryBridgeLogic> logic;

  // The boundaries are added before the logic gets the editor, so the first filling of the panel
  // already sees them and the setup itself runs no callback of the logic.
  explicit BoundaryPage(int count = 3) {
    // The cells share the edge from (1, 0) to (1, 1). The points that tests assign lie on outer
    // edges: (0.5, 0) below the left cell, (0, 0.5) to its left, (1.5, 1) above the right cell.
    add_boundary_area(*graph, {Pt(0, 0), Pt(1, 0), Pt(1, 1), Pt(0, 1)});
    add_boundary_area(*graph, {Pt(1, 0), Pt(2, 0), Pt(2, 1), Pt(1, 1)});
    editor = make_boundary_editor(graph, dict, clock);
    for (int i = 0; i < count; ++i) {
      // Index 0 gives "A" and index 5 gives "F", so an expected label can be read back to an
      // index: couple (2, 5) is "C / F".
      const std::wstring name(1, static_cast<wchar_t>(L'A' + i));
      editor->AddBoundary(name);
      // The last argument falls by one for each boundary (20, 19, 18), so the boundaries differ in
      // more than their names.
      editor->SetBoundaryParameters(i, hc_test::air(i, name, 20.0 - i));
    }
    logic = std::make_unique<BoundaryBridgeLogic>(panel, dialogs, prompter,
                                                  std::vector<ci::heat_conduction_2d::ClimaticCountry>());
    logic->SetEditor(editor);
  }
  // Follows the order of a real click: the panel's selection changes first, then the event is
  // sent, because the event carries no index and the logic has to ask the panel. -1 clears the
  // selection.
  void Select(int i) {
    panel.selectedBoundary = i;
    logic->OnBoundarySelected();
  }
  // The prompter records every message in one list. Only those captioned "Warning" are returned,
  // in the order shown, so messages under other captions do not disturb the comparison.
  std::vector<std::wstring> Warnings() const {
    std::vector<std::wstring> out;
    for (const auto& s : prompter.shown)
      if (s.caption == L"Warning") out.push_back(s.text);
    return out;
  }
  // The sub-map of one variant, such as "dew" or "mold", read afresh from the editor, so that it
  // shows what was written and not what the test prepared.
  ParameterMap Variant(int boundary, const char* key) {
    return ci::parameter_value<ParameterMap>(key, editor->GetBoundaryParameters(boundary));
  }
};

// Removing boundary 0 with couples (0, 1) and (0, 2): two warnings, no
// couple left, two names listed, the next boundary current.
// The increased-resistance settings say which conditions are internal and
// which external; a condition they do not name has no known environment.
TEST(BoundaryBridge, ConditionEnvironmentFromTheIncreasedResistanceSettings) {
  const ci::ParameterMap defaults;
  EXPECT_EQ(condition_environment(defaults, 0), 1);
  EXPECT_EQ(condition_environment(defaults, 1), 1);
  EXPECT_EQ(condition_environment(defaults, 2), 0);
  EXPECT_EQ(condition_environment(defaults, 3), 0);
  // 4 is the first id past the four defaults, and -1 is no condition at all.
  EXPECT_EQ(condition_environment(defaults, 4), -1);
  EXPECT_EQ(condition_environment(defaults, -1), -1);
  // All four keys are present, so no default is left in force: 0 turns from internal to external,
  // and 1, internal by default, is no longer named by any key.
  const ci::ParameterMap moved{{"boundary_to_increase", 5}, {"increased_boundary", 6},
                               {"external_boundary_to_increase", 0}, {"rsb_increased_boundary", -1}};
  EXPECT_EQ(condition_environment(moved, 5), 1);
  EXPECT_EQ(condition_environment(moved, 6), 1);
  EXPECT_EQ(condition_environment(moved, 0), 0);
  EXPECT_EQ(condition_environment(moved, 1), -1);
}

TEST(BoundaryBridge, RemovingABoundaryDropsItsCouples) {
  BoundaryPage page;
  page.editor->SetBoundaryCouplingParameters(hc_test::coupling({hc_test::couple(0, 1), hc_test::couple(0, 2)}));
  page.Select(0);
  page.logic->RemoveBoundary();
  // The warnings use the names from before the removal. Both couples go in one call, the second
  // one after it has moved into the place of the first.
  EXPECT_EQ(page.Warnings(),
            (std::vector<std::wstring>{
                L"Selected boundary is used by boundary couple \"A / B\". This couple will be removed.",
                L"Selected boundary is used by boundary couple \"A / C\". This couple will be removed."}));
  EXPECT_TRUE(couple_pairs(page.editor->GetBoundaryCouplingParameters()).empty());
  EXPECT_EQ(page.panel.listNames, (std::vector<std::wstring>{L"B", L"C"}));
  // The index stays 0 while the list moves up beneath it, so it now means "B"; the shown map must
  // have been refreshed to match.
  EXPECT_EQ(page.editor->currentBoundary, 0);
  EXPECT_EQ(ci::parameter_wstring("name", page.panel.shown), L"B");
  EXPECT_TRUE(page.panel.coupleLabels.empty());
}

// Removing boundary 1 of three moves every later reference down, switches
// off the algorithm that used it and gives its dependants own parameters.
TEST(BoundaryBridge, RemovingKeepsReferencesRight) {
  BoundaryPage page;
  page.editor->SetBoundaryCouplingParameters(hc_test::coupling({hc_test::couple(2, 0)}));
  // Neither id is the boundary removed first, so that removal must only shift 2 to 1 and leave the
  // algorithm active. The second removal below takes boundary 0 and hits it.
  page.editor->SetIncreasedResistanceParameters(
      {{"active", true}, {"boundary_to_increase", 2}, {"increased_boundary", 0}});
  ParameterMap c = page.editor->GetBoundaryParameters(2);
  // The "dew" variant of "C" borrows from boundary 1, the one about to be removed.
  c["dew"] = ParameterMap{{"base", std::string("flows")}, {"base_boundary_id", 1}};
  page.editor->SetBoundaryParameters(2, c);
  page.Select(1);
  page.logic->RemoveBoundary();
  // Internal id 2 lay above the removed 1 and becomes 1; external id 0 lay below it and stays.
  EXPECT_EQ(couple_pairs(page.editor->GetBoundaryCouplingParameters()), (std::vector<BoundaryCouple>{{1, 0}}));
  const ParameterMap& increased = page.editor->GetIncreasedResistanceParameters();
  EXPECT_EQ(ci::parameter_value<int>("boundary_to_increase", increased), 1);
  EXPECT_TRUE(ci::parameter_value<bool>("active", increased));
  // "C" itself has moved from index 2 to 1, so its variant is read there.
  const ParameterMap dew = page.Variant(1, "dew");
  EXPECT_EQ(ci::parameter_value<std::string>("base", dew), "none");
  EXPECT_EQ(ci::parameter_value<int>("base_boundary_id", dew), -1);
  EXPECT_EQ(page.Warnings(), std::vector<std::wstring>{L"Removed boundary was used by \"C\" as a base for \"dew\". "
                                                       L"Now it has dedicated parameters."});

  page.Select(0);  // "A", the increased boundary
  page.logic->RemoveBoundary();
  EXPECT_FALSE(ci::parameter_value<bool>("active", page.editor->GetIncreasedResistanceParameters()));
  EXPECT_EQ(ci::parameter_value<int>("increased_boundary", page.editor->GetIncreasedResistanceParameters()), -1);
  // The warning of the first removal is still recorded, so only the latest one is compared.
  EXPECT_EQ(page.Warnings().back(),
            L"Removed boundary was used by increased resistance algorithm. This will be disabled.");
}

// Without a current boundary remove, move and clone change nothing and say so; an
// edit without a list selection is not written anywhere.
TEST(BoundaryBridge, NothingHappensWithoutASelection) {
  BoundaryPage page;
  page.editor->SetBoundaryCouplingParameters(hc_test::coupling({hc_test::couple(0, 1)}));
  page.Select(-1);
  // The unary plus turns each lambda into a plain function pointer. Without it every lambda has a
  // type of its own and the list in the loop could not be deduced.
  for (auto act : {+[](BoundaryBridgeLogic& l) { l.RemoveBoundary(); },
                   +[](BoundaryBridgeLogic& l) { l.MoveBoundary(false); },
                   +[](BoundaryBridgeLogic& l) { l.MoveBoundary(true); },
                   +[](BoundaryBridgeLogic& l) { l.CloneBoundary(); }}) {
    // Counted anew for each action, so that each one must give exactly one message and none can
    // hide behind another.
    const std::size_t shown = page.prompter.shown.size();
    act(*page.logic);
    ASSERT_EQ(page.prompter.shown.size(), shown + 1);
    EXPECT_EQ(page.prompter.shown.back().text, L"Please select a boundary from the list.");
  }
  EXPECT_EQ(page.editor->GetBoundaryCount(), 3);
  EXPECT_EQ(couple_pairs(page.editor->GetBoundaryCouplingParameters()), (std::vector<BoundaryCouple>{{0, 1}}));

  // No boundary carries this name, so a write to any index would show up in the loop below. The
  // panel's selection is still -1 here.
  page.panel.edited = hc_test::air(0, L"Lost", 5);
  page.logic->OnBoundaryEdited();
  for (int i = 0; i < 3; ++i) EXPECT_NE(ci::parameter_wstring("name", page.editor->GetBoundaryParameters(i)), L"Lost");

  // The assignment tools refuse too, with the buttons reset.
  EXPECT_FALSE(page.logic->StartAssignment(1));
  EXPECT_EQ(page.panel.toolResets, 1);
  page.Select(2);
  // With a selection the same call is accepted, and tool 2 reaches the editor as its run tool.
  EXPECT_TRUE(page.logic->StartAssignment(2));
  EXPECT_EQ(page.editor->tool, BoundaryEditor::AssignRunTool);
}

// Moving boundary 3 up trades every reference of 3 and 2; the first
// boundary does not move up.
TEST(BoundaryBridge, MovingUpTradesReferences) {
  BoundaryPage page(4);
  page.editor->SetBoundaryCouplingParameters(hc_test::coupling({hc_test::couple(3, 0), hc_test::couple(2, 1)}));
  // Both ids belong to the exchanged pair on purpose. Replacing one after the other, 3 by 2 and
  // then 2 by 3, would leave both at 3; a true exchange gives 2 and 3.
  page.editor->SetIncreasedResistanceParameters({{"boundary_to_increase", 3}, {"increased_boundary", 2}});
  ParameterMap a = page.editor->GetBoundaryParameters(0);
  // The reference sits in boundary 0, which does not move, so the boundaries outside the exchanged
  // pair must be searched as well.
  a["mold"] = ParameterMap{{"base", std::string("flows")}, {"base_boundary_id", 3}};
  page.editor->SetBoundaryParameters(0, a);
  page.Select(3);
  page.logic->MoveBoundary(true);
  EXPECT_EQ(page.panel.listNames, (std::vector<std::wstring>{L"A", L"B", L"D", L"C"}));
  // The selection follows the moved boundary "D" from 3 to 2 instead of staying at its old place.
  EXPECT_EQ(page.editor->currentBoundary, 2);
  EXPECT_EQ(couple_pairs(page.editor->GetBoundaryCouplingParameters()),
            (std::vector<BoundaryCouple>{{2, 0}, {3, 1}}));
  EXPECT_EQ(ci::parameter_value<int>("boundary_to_increase", page.editor->GetIncreasedResistanceParameters()), 2);
  EXPECT_EQ(ci::parameter_value<int>("increased_boundary", page.editor->GetIncreasedResistanceParameters()), 3);
  EXPECT_EQ(ci::parameter_value<int>("base_boundary_id", page.Variant(0, "mold")), 2);

  // There is nothing above index 0 to trade with, so the order must stay as the first move left
  // it.
  page.Select(0);
  page.logic->MoveBoundary(true);
  EXPECT_EQ(page.panel.listNames, (std::vector<std::wstring>{L"A", L"B", L"D", L"C"}));
}

// A rename refills the list and the couples; a colour change does not.
TEST(BoundaryBridge, RenameRefillsListAndCouples) {
  BoundaryPage page;
  page.editor->SetBoundaryCouplingParameters(hc_test::coupling({hc_test::couple(0, 1)}));
  // The couple was set directly in the editor; this brings the panel up to date before the
  // counters are read.
  page.logic->RefreshPanel();
  page.Select(0);
  // Read after the selection, so that fills caused by selecting are not taken for fills caused by
  // the edit.
  const int lists = page.panel.listFills, couples = page.panel.coupleFills;
  ParameterMap recoloured = page.editor->GetBoundaryParameters(0);
  recoloured["color"] = ci::math::vec4<float>(1, 0, 0, 1);
  page.panel.edited = recoloured;
  page.logic->OnBoundaryEdited();
  EXPECT_EQ(page.panel.listFills, lists);
  EXPECT_EQ(page.panel.coupleFills, couples);
  // Built on the recoloured map, so the name is the only difference from what the editor now
  // holds.
  ParameterMap renamed = recoloured;
  renamed["name"] = std::wstring(L"Inside");
  page.panel.edited = renamed;
  page.logic->OnBoundaryEdited();
  EXPECT_EQ(page.panel.listNames[0], L"Inside");
  EXPECT_EQ(page.panel.coupleLabels, std::vector<std::wstring>{L"Inside / B"});
}

// The couple dialog: the same boundary twice, a couple already there and an
// invalid answer are refused; the reversed couple is another one; editing
// a couple to what it is is accepted.
TEST(BoundaryBridge, CoupleDialog) {
  // Six boundaries, so that index 5 exists and the label "F" can be checked.
  BoundaryPage page(6);
  // The answers in order: refused as equal ends, added, refused as a duplicate, added as the
  // reverse, refused as invalid. Five dialogs thus leave two couples and three messages.
  page.dialogs.couples = {BoundaryCouple{3, 3}, BoundaryCouple{2, 5}, BoundaryCouple{2, 5}, BoundaryCouple{5, 2},
                          BoundaryCouple{-1, 2}};
  for (int i = 0; i < 5; ++i) page.logic->EditCouple(-1);
  EXPECT_EQ(couple_pairs(page.editor->GetBoundaryCouplingParameters()), (std::vector<BoundaryCouple>{{2, 5}, {5, 2}}));
  std::vector<std::wstring> errors;
  for (const auto& s : page.prompter.shown) errors.push_back(s.text);
  EXPECT_EQ(errors, (std::vector<std::wstring>{L"Internal boundary must be different from external one. Operation aborted.",
                                               L"This couple has already been added. Operation aborted.",
                                               L"Invalid selection. Operation aborted."}));
  page.panel.selectedCouple = 0;
  // The same pair as the couple being edited. It passes only because the duplicate check leaves
  // out the couple's own place.
  page.dialogs.couples = {BoundaryCouple{2, 5}};
  page.logic->EditSelectedCouple();
  EXPECT_EQ(page.dialogs.lastStart, (BoundaryCouple{2, 5})) << "the dialog starts at the couple";
  // Still the three refusals from above: the edit added no message.
  EXPECT_EQ(page.prompter.shown.size(), 3u) << "accepted";
  EXPECT_EQ(page.panel.coupleLabels, (std::vector<std::wstring>{L"C / F", L"F / C"}));
}

// The main couple follows a removed couple before it; removing it warns and
// leaves none.
TEST(BoundaryBridge, MainCoupleFollowsRemovals) {
  BoundaryPage page(4);
  // The last argument makes couple 2, which is (2, 3), the main one.
  page.editor->SetBoundaryCouplingParameters(
      hc_test::coupling({hc_test::couple(0, 1), hc_test::couple(1, 2), hc_test::couple(2, 3)}, 2));
  page.panel.selectedCouple = 0;
  page.logic->RemoveSelectedCouple();
  // Couple 0 lay before the main couple, so the main index goes from 2 to 1 and still means (2,
  // 3). Nothing is lost and no warning is due.
  EXPECT_EQ(ci::parameter_value<int>("int_ext_couple", page.editor->GetBoundaryCouplingParameters()), 1);
  EXPECT_TRUE(page.Warnings().empty());
  // Two couples are left and index 1 is now the main one itself.
  page.panel.selectedCouple = 1;
  page.logic->RemoveSelectedCouple();
  EXPECT_EQ(ci::parameter_value<int>("int_ext_couple", page.editor->GetBoundaryCouplingParameters()), -1);
  EXPECT_EQ(page.Warnings(), std::vector<std::wstring>{L"Main internal/external couple has been removed."});
  EXPECT_EQ(page.panel.mainCouple, -1);
}

// "Glass" on 2 and 4 writes that group into those boundaries only and
// groups by group; detected groups without group texts are numbered.
TEST(BoundaryBridge, GroupGeneration) {
  BoundaryPage page(5);
  // No group is scripted yet, so the dialog answers Cancel and the grouping must stay untouched.
  page.logic->GenerateGroups();  // cancelled
  EXPECT_EQ(ci::parameter_value<std::string>("group_by", page.editor->GetBoundaryGroupingParameters()), "");
  page.dialogs.group = BoundaryGroupRequest{{2, 4}, L"Glass"};
  page.logic->GenerateGroups();
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(ci::parameter_wstring("group", page.editor->GetBoundaryParameters(i)), i == 2 || i == 4 ? L"Glass" : L"")
        << i;
  EXPECT_EQ(ci::parameter_value<std::string>("group_by", page.editor->GetBoundaryGroupingParameters()), "group");
  // The panel is compared apart from the editor, because its grouping controls have to be told of
  // the new setting.
  EXPECT_EQ(ci::parameter_value<std::string>("group_by", page.panel.grouping), "group");
  // One solver for each of the "flows", "dew" and "mold" previews.
  ASSERT_EQ(page.logic->Solvers().size(), 3u);
  // The grid pairs names with groups by position, so the two lists must be equally long.
  EXPECT_EQ(page.panel.groupNames.size(), page.panel.groups.size());
}

// A "dew" preview that throws shows its text and empties the previews and
// the groups grid; the usage record still answers.
TEST(BoundaryBridge, FailingPreviewIsShown) {
  BoundaryPage page;
  // The previews work before the edit, so the empty list further down is the effect of the
  // failure.
  ASSERT_EQ(page.logic->Solvers().size(), 3u);
  ParameterMap self = page.editor->GetBoundaryParameters(0);
  // The variant names itself as its base and gives no other boundary, so resolving it comes back
  // to where it started: "A - dew".
  self["dew"] = ParameterMap{{"base", std::string("dew")}};
  // Set before the selection is made; selecting fills shown and leaves this map alone until the
  // edit event reads it.
  page.panel.edited = self;
  page.Select(0);
  page.logic->OnBoundaryEdited();
  EXPECT_EQ(page.panel.message, L"Found cyclic dependency computing boundary condition: A - dew");
  EXPECT_TRUE(page.logic->Solvers().empty());
  EXPECT_TRUE(page.panel.groups.empty());
  // The assignment puts boundary 1 into use while no solver exists, so the answer below cannot
  // come from the previews.
  ASSERT_TRUE(page.editor->AssignBoundaryAt(Pt(0.5, 0), 0.05, 1, true));
  EXPECT_TRUE(page.logic->IsBoundaryUsed(1));
  // Neither -1 nor 9 is a boundary of this page; both questions must answer false.
  EXPECT_FALSE(page.logic->IsBoundaryUsed(-1));
  EXPECT_FALSE(page.logic->AreBoundariesAdjacent(1, 9));
}

// Assigning a boundary not used yet rebuilds the previews; a further segment
// of it, meeting nothing new, does not.
TEST(BoundaryBridge, PreviewsFollowTheUsage) {
  BoundaryPage page;
  // The topology is built and its change flag cleared first, so that the assignments below start
  // from a settled state.
  page.editor->topology->Build();
  page.editor->topology->changed = false;
  // The message count serves as the count of preview rebuilds: a rebuild here sets the message
  // once.
  const int before = page.panel.messagesSet;
  ASSERT_TRUE(page.editor->AssignBoundaryAt(Pt(0, 0.5), 0.05, 1, true));
  EXPECT_EQ(page.panel.messagesSet, before + 1) << "boundary 1 now in use";
  // The top edge of the right cell shares no corner with the left edge of the left cell, so
  // boundary 1 meets no new neighbour through it.
  ASSERT_TRUE(page.editor->AssignBoundaryAt(Pt(1.5, 1), 0.05, 1, true));
  EXPECT_EQ(page.panel.messagesSet, before + 1) << "no new use, no new neighbour";
  page.logic->ShowUsedBoundaries();
  EXPECT_EQ(page.dialogs.tables, 1);
}

// One change callback per editor: handing the same editor again adds none,
// another editor takes it out of the first, and so does the logic's end.
TEST(BoundaryBridge, OneCallbackPerEditor) {
  BoundaryPage page;
  // Counts the filled entries and not the length of the list, so an entry that was emptied in
  // place does not count as a callback.
  const auto live = [](const BoundaryEditor& e) {
    int n = 0;
    for (const auto& f : e.changeCallbacks) n += f ? 1 : 0;
    return n;
  };
  // A baseline instead of a fixed 1, so that other callbacks on this editor would not matter.
  const int once = live(*page.editor);
  page.logic->SetEditor(page.editor);
  EXPECT_EQ(live(*page.editor), once);
  ManualClock clock;
  auto other = make_boundary_editor(make_boundary_graph(), page.dict, clock);
  page.logic->SetEditor(other);
  EXPECT_EQ(live(*page.editor), once - 1);
  // Exactly one: nothing else has registered on the new editor.
  EXPECT_EQ(live(*other), 1);
  // The logic is ended by hand while the editor is still held here, so its callbacks can be
  // counted afterwards.
  page.logic.reset();
  EXPECT_EQ(live(*other), 0);
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
