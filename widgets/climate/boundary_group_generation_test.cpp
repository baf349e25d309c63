// Covers the group generation as the boundary bridge applies it: OK always
// switches grouping to "group", writes the wide group name into the
// selected boundaries only, and Cancel changes nothing.
#include "widgets/climate/boundary_group_generation.h"

#include <gtest/gtest.h>

namespace {

using ci::ParameterMap;
using namespace VexalmorinthapelWidgets;

std::vector<ParameterMap> boundaries() {
  std::vector<ParameterMap> b(3);
  b[0]["name"] = std::wstring(L"Interno");
  b[1]["name"] = std::string("Esterno");
  b[2]["name"] = std::wstring(L"Terreno \u00B0");
  b[2]["group"] = std::wstring(L"old");
  return b;
}

// The runner sees the names in list order; the selection it returns is
// applied to exactly those boundaries (an index outside the list skipped),
// and "group_by" becomes "group" even when nothing was selected.
TEST(BoundaryGroupGeneration, OkWritesTheGroupAndSwitchesGrouping) {
  struct Case {
    std::vector<int> selection;
    std::wstring name;
    std::vector<std::wstring> groups;  // "group" of each boundary afterwards, "-" when absent
  } const cases[] = {
      {{0, 2}, L"Gruppo \u00E8", {L"Gruppo \u00E8", L"-", L"Gruppo \u00E8"}},
      {{}, L"unused", {L"-", L"-", L"old"}},
      {{1, 5, -1}, L"", {L"-", L"", L"old"}},
  };
  for (const Case& c : cases) {
    std::vector<ParameterMap> list = boundaries();
    ParameterMap grouping{{"group_by", std::string("temperature")}, {"connected_only", true}};
    std::vector<std::wstring> seen;
    EXPECT_TRUE(generate_boundary_group(list, grouping, [&](const std::vector<std::wstring>& names,
                                                            BoundaryGroupRequest& request) {
      seen = names;
      request = {c.selection, c.name};
      return true;
    }));
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"Interno", L"Esterno", L"Terreno \u00B0"}));
    EXPECT_EQ(ci::parameter_value<std::string>("group_by", grouping), "group");
    EXPECT_TRUE(ci::parameter_bool("connected_only", grouping));
    for (std::size_t i = 0; i < list.size(); ++i) {
      std::wstring group = L"-";
      ci::get_parameter("group", list[i], group);
      EXPECT_EQ(group, c.groups[i]) << i;
      if (list[i].count("group")) {
        EXPECT_EQ(list[i].at("group").type(), typeid(std::wstring));
      }
    }
  }
}

// Cancel, or no dialog at all, leaves boundaries and grouping untouched.
TEST(BoundaryGroupGeneration, CancelChangesNothing) {
  std::vector<ParameterMap> list = boundaries();
  ParameterMap grouping{{"group_by", std::string("none")}};
  EXPECT_FALSE(generate_boundary_group(list, grouping, [](const std::vector<std::wstring>&,
                                                          BoundaryGroupRequest& request) {
    request = {{0, 1}, L"x"};
    return false;
  }));
  EXPECT_FALSE(generate_boundary_group(list, grouping, nullptr));
  EXPECT_EQ(ci::parameter_value<std::string>("group_by", grouping), "none");
  EXPECT_EQ(list.size(), 3u);
  EXPECT_FALSE(list[0].count("group"));
}

// The dialog's selection is the marked items in ascending order, whatever
// the order the user marked them in.
TEST(BoundaryGroupGeneration, SelectionIsAscending) {
  EXPECT_EQ(selected_items({false, true, false, true, true}), (std::vector<int>{1, 3, 4}));
  EXPECT_TRUE(selected_items({}).empty());
}

}  // namespace
