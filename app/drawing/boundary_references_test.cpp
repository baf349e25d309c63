// The boundary references kept right when the boundary list changes, the
// couple dialog's checks, and the names of detected groups: maps in, maps
// and warnings out.
#include "app/drawing/boundary_references.h"

#include <gtest/gtest.h>

namespace VexalmorinthapelWidgets {
namespace {

using ci::ParameterMap;

// Builds the input map for the couple tests. A main of -1 is stored as a value, meaning no main
// couple, while -2 is a switch of this helper that leaves "int_ext_couple" out of the map
// entirely.
ParameterMap coupling(std::vector<BoundaryCouple> couples, int main = -1) {
  std::vector<ParameterMap> list;
  for (auto [a, b] : couples) list.push_back({{"internal_id", a}, {"external_id", b}});
  ParameterMap map;
  ci::set_parameter("couples", map, list);
  if (main != -2) ci::set_parameter("int_ext_couple", map, main);
  return map;
}

// Reads the couples back in list order, so comparing the result checks the order of the couples as
// well as their ids.
std::vector<BoundaryCouple> pairs(const ParameterMap& map) {
  std::vector<BoundaryCouple> out;
  for (const ParameterMap& c : boundary_couples(map))
    out.emplace_back(ci::parameter_value<int>("internal_id", c), ci::parameter_value<int>("external_id", c));
  return out;
}

// A name's position in the list is the boundary id that the couples refer to, so A is 0 and D is 3
// in a list of four.
BoundaryList named(std::vector<std::wstring> names) {
  BoundaryList list;
  for (const auto& n : names) list.push_back({{"name", n}});
  return list;
}

int main_couple(const ParameterMap& map) { return ci::parameter_value<int>("int_ext_couple", map); }

// Removing a boundary: couples naming it go with one warning each (a couple
// that moves into a removed one's place is examined too), later ids move
// down, the main couple follows its couple or is dropped with a warning.
TEST(BoundaryReferences, CouplesWhenABoundaryIsRemoved) {
  // All four names stay in the list even though a boundary is being removed, because the warnings
  // quote couples by the old ids: couple {0, 2} has to read "A / C".
  const BoundaryList names = named({L"A", L"B", L"C", L"D"});
  struct Case {
    const char* what;
    std::vector<BoundaryCouple> couples;
    int main, removed;
    std::vector<BoundaryCouple> expected;
    int expectedMain;
    std::vector<std::wstring> warnings;
  };
  const std::wstring usedBy = L"Selected boundary is used by boundary couple ";
  const std::wstring removed = L". This couple will be removed.";
  const std::wstring mainGone = L"Main internal/external couple has been removed.";
  // In the third case boundary 1 goes, taking couple {0, 1} with it. The main couple drops from 2
  // to 1, and {2, 3} and {3, 2} become {1, 2} and {2, 1}. In the fourth case the removed couple is
  // the main one, so its own warning comes first and the main couple's warning follows.
  const Case cases[] = {
      {"two couples of boundary 0, one after the other",
       {{0, 1}, {0, 2}}, -1, 0, {}, -1,
       {usedBy + L"\"A / B\"" + removed, usedBy + L"\"A / C\"" + removed}},
      {"later ids move down", {{2, 0}, {3, 2}}, -1, 1, {{1, 0}, {2, 1}}, -1, {}},
      {"the main couple moves up behind a removed one", {{0, 1}, {2, 3}, {3, 2}}, 2, 1, {{1, 2}, {2, 1}}, 1,
       {usedBy + L"\"A / B\"" + removed}},
      {"the main couple itself goes", {{2, 3}, {0, 1}}, 1, 1, {{1, 2}}, -1,
       {usedBy + L"\"A / B\"" + removed, mainGone}},
      {"nothing names it", {{0, 1}}, 0, 3, {{0, 1}}, 0, {}},
  };
  for (const Case& c : cases) {
    const ReferenceFix fix = couples_without_boundary(coupling(c.couples, c.main), names, c.removed);
    EXPECT_EQ(pairs(fix.map), c.expected) << c.what;
    EXPECT_EQ(main_couple(fix.map), c.expectedMain) << c.what;
    // Comparing whole vectors pins the number, the wording and the order of the warnings.
    EXPECT_EQ(fix.warnings, c.warnings) << c.what;
  }
}

// The user removes couple k; the main couple follows.
TEST(BoundaryReferences, RemovingACouple) {
  struct Case {
    int main, k, expectedMain;
    bool warned;
    std::size_t left;
  };
  // The list has three couples. With main 2, removing couple 0 shifts it to 1 and removing couple
  // 2 drops it with a warning. Removing couple 2 leaves main 0 alone, and a main of -1 stays -1
  // silently. Positions 3 and -1 lie outside the list, so all three couples remain.
  const Case cases[] = {{2, 0, 1, false, 2}, {2, 2, -1, true, 2}, {0, 2, 0, false, 2},
                        {-1, 1, -1, false, 2}, {1, 3, 1, false, 3}, {1, -1, 1, false, 3}};
  for (const Case& c : cases) {
    const ReferenceFix fix = couples_without_couple(coupling({{0, 1}, {1, 2}, {2, 3}}, c.main), c.k);
    EXPECT_EQ(pairs(fix.map).size(), c.left) << c.main << " " << c.k;
    EXPECT_EQ(main_couple(fix.map), c.expectedMain) << c.main << " " << c.k;
    EXPECT_EQ(!fix.warnings.empty(), c.warned) << c.main << " " << c.k;
  }
  // A main couple left beyond the end is dropped too.
  const ReferenceFix beyond = main_couple_after_removal(coupling({{0, 1}}, 1), 1);
  // The function expects a map whose couple has already been taken out. One couple is left at
  // index 0, so a main couple of 1 points past the end.
  EXPECT_EQ(main_couple(beyond.map), -1);
  EXPECT_EQ(beyond.warnings, std::vector<std::wstring>{L"Main internal/external couple has been removed."});
}

// The two ids stand or fall together: when either names the removed boundary, both become -1 and
// the algorithm is switched off. In the second case boundary 2 still exists, yet its id is cleared
// because boundary 1 was its partner. An id of -1 is neither matched nor shifted, so the last case
// stays active.
TEST(BoundaryReferences, IncreasedResistanceWhenABoundaryIsRemoved) {
  const std::wstring off = L"Removed boundary was used by increased resistance algorithm. This will be disabled.";
  struct Case {
    int target, used, removed;
    int expectedTarget, expectedUsed;
    bool active, warned;
  };
  const Case cases[] = {
      {2, 0, 1, 1, 0, true, false},   // later ids move down
      {2, 1, 1, -1, -1, false, true},  // the increased boundary goes
      {1, 3, 1, -1, -1, false, true},  // the boundary to increase goes
      {-1, -1, 0, -1, -1, true, false},
  };
  for (const Case& c : cases) {
    const ParameterMap map{{"active", true}, {"boundary_to_increase", c.target}, {"increased_boundary", c.used}};
    const ReferenceFix fix = increased_resistance_without_boundary(map, c.removed);
    EXPECT_EQ(ci::parameter_value<int>("boundary_to_increase", fix.map), c.expectedTarget) << c.target;
    EXPECT_EQ(ci::parameter_value<int>("increased_boundary", fix.map), c.expectedUsed) << c.used;
    EXPECT_EQ(ci::parameter_value<bool>("active", fix.map), c.active);
    EXPECT_EQ(fix.warnings.size(), c.warned ? 1u : 0u);
    if (c.warned) EXPECT_EQ(fix.warnings[0], off);
  }
  // Absent ids are written as -1.
  const ReferenceFix absent = increased_resistance_without_boundary({}, 0);
  EXPECT_EQ(ci::parameter_value<int>("boundary_to_increase", absent.map), -1);
  EXPECT_TRUE(absent.warnings.empty());
}

// A variant based on the removed boundary gets its own parameters and a
// warning naming the variant; later bases move down; others stay.
TEST(BoundaryReferences, BaseBoundariesWhenABoundaryIsRemoved) {
  // The list after boundary 1 ("Old") was removed.
  BoundaryList list{{{"name", std::wstring(L"Wall")},
                     {"dew", ParameterMap{{"base", std::string("boundary")}, {"base_boundary_id", 1}}},
                     {"mold", ParameterMap{{"base_boundary_id", 3}}}},
                    {{"name", std::wstring(L"Roof")}, {"flows", ParameterMap{{"base_boundary_id", 0}}}}};
  // The argument 1 is an index in the old numbering, while the list already lacks that boundary.
  // "dew" pointed at it and is detached, "mold" moves from 3 to 2, and "flows" keeps 0 because it
  // lies below the removed index.
  const BaseFix fix = base_boundaries_without_boundary(list, 1);
  // Boundary 0 is reported once although two of its variants changed, and boundary 1 is left out
  // because its base stayed the same.
  EXPECT_EQ(fix.changed, std::vector<int>{0});
  ASSERT_EQ(fix.warnings.size(), 1u);
  EXPECT_EQ(fix.warnings[0],
            L"Removed boundary was used by \"Wall\" as a base for \"dew\". Now it has dedicated parameters.");
  const auto dew = ci::parameter_value<ParameterMap>("dew", list[0]);
  EXPECT_EQ(ci::parameter_value<std::string>("base", dew), "none");
  EXPECT_EQ(ci::parameter_value<int>("base_boundary_id", dew), -1);
  EXPECT_EQ(ci::parameter_value<int>("base_boundary_id", ci::parameter_value<ParameterMap>("mold", list[0])), 2);
  EXPECT_EQ(ci::parameter_value<int>("base_boundary_id", ci::parameter_value<ParameterMap>("flows", list[1])), 0);
}

// Moving boundary 3 up trades every reference of 3 and 2.
TEST(BoundaryReferences, MovingUpTradesEveryReference) {
  // The ids have to be exchanged in one step. Replacing 3 by 2 and then 2 by 3 would turn couple
  // {2, 3} into {3, 3} instead of {3, 2}.
  const ParameterMap couples = couples_with_swapped_boundaries(coupling({{3, 0}, {2, 3}, {1, 0}}), 3, 2);
  EXPECT_EQ(pairs(couples), (std::vector<BoundaryCouple>{{2, 0}, {3, 2}, {1, 0}}));
  const ParameterMap increased = increased_resistance_with_swapped_boundaries(
      {{"boundary_to_increase", 3}, {"increased_boundary", 2}}, 3, 2);
  EXPECT_EQ(ci::parameter_value<int>("boundary_to_increase", increased), 2);
  EXPECT_EQ(ci::parameter_value<int>("increased_boundary", increased), 3);
  BoundaryList list{{{"flows", ParameterMap{{"base_boundary_id", 3}}}, {"dew", ParameterMap{{"base_boundary_id", 2}}}},
                    {{"mold", ParameterMap{{"base_boundary_id", 1}}}}};
  // Both variants of boundary 0 change but its index appears once. The base 1 of the other
  // boundary takes no part in the trade, so that boundary is not reported.
  EXPECT_EQ(base_boundaries_with_swapped(list, 3, 2), std::vector<int>{0});
  EXPECT_EQ(ci::parameter_value<int>("base_boundary_id", ci::parameter_value<ParameterMap>("flows", list[0])), 2);
  EXPECT_EQ(ci::parameter_value<int>("base_boundary_id", ci::parameter_value<ParameterMap>("dew", list[0])), 3);
}

TEST(BoundaryReferences, CoupleDialogChecks) {
  const ParameterMap map = coupling({{2, 5}, {1, 3}});
  struct Case {
    int k, a, b;
    const wchar_t* refusal;
  };
  // The couple being edited is left out of the duplicate check: {2, 5} is accepted for k = 0,
  // which already holds it, but refused for k = 1 because couple 0 has it. A new couple, k = -1,
  // is compared with the whole list.
  const Case cases[] = {
      {-1, 4, 4, L"Internal boundary must be different from external one. Operation aborted."},
      {-1, -1, 2, L"Invalid selection. Operation aborted."},
      {-1, 2, 5, L"This couple has already been added. Operation aborted."},
      {1, 2, 5, L"This couple has already been added. Operation aborted."},
      {-1, 5, 2, L""},  // the reversed pair is another couple
      {0, 2, 5, L""},   // couple 0 edited to what it is
  };
  for (const Case& c : cases) EXPECT_EQ(couple_refusal(map, c.k, c.a, c.b), c.refusal) << c.k << c.a << c.b;
  // The result is a changed copy. The next call starts again from the two original couples, so {5,
  // 2} does not appear in its answer.
  EXPECT_EQ(pairs(couples_with_couple(map, -1, 5, 2)), (std::vector<BoundaryCouple>{{2, 5}, {1, 3}, {5, 2}}));
  EXPECT_EQ(pairs(couples_with_couple(map, 1, 0, 4)), (std::vector<BoundaryCouple>{{2, 5}, {0, 4}}));
  EXPECT_EQ(boundary_couple_label(named({L"Int", L"Ext"}), {{"internal_id", 0}, {"external_id", 1}}), L"Int / Ext");
  // External id 1 has no entry in a list of one name, and the label is then empty as a whole
  // instead of showing half a couple.
  EXPECT_EQ(boundary_couple_label(named({L"Int"}), {{"internal_id", 0}, {"external_id", 1}}), L"");
}

TEST(BoundaryReferences, GroupNamesAreDifferent) {
  BoundaryList list = named({L"a", L"b", L"c", L"d"});
  EXPECT_EQ(name_groups({{0}, {1}, {2}}, list), (std::vector<std::wstring>{L"1", L"2", L"3"}));
  list[1]["group"] = std::wstring(L"Top");
  list[2]["group"] = std::wstring(L"Top");
  // Numbers are handed out in group order without reserving texts that come later. Group {2} finds
  // "Top" taken and gets 1, group {0} gets 2, and group {3} then finds its own "2" taken and gets
  // 3.
  list[3]["group"] = std::wstring(L"2");
  // A second "Top" and a user "2" already given get the next free numbers.
  EXPECT_EQ(name_groups({{1}, {2}, {0}, {3}}, list), (std::vector<std::wstring>{L"Top", L"1", L"2", L"3"}));
  EXPECT_EQ(name_groups({{0, 1}}, list), std::vector<std::wstring>{L"1"}) << "the first boundary has no group text";
  // Five detected couples reduce to three. {1, 0} survives beside {0, 1} because internal and
  // external are not interchangeable.
  EXPECT_EQ(union_of_couples({{{0, 1}, {2, 3}}, {{2, 3}, {1, 0}}, {{0, 1}}}),
            (std::vector<BoundaryCouple>{{0, 1}, {2, 3}, {1, 0}}));
}

}  // namespace
}  // namespace VexalmorinthapelWidgets
