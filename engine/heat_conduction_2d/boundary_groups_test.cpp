// Guards the sorting of boundaries into temperature and analysis groups and
// the two group lists stored in the results.
#include <gtest/gtest.h>

#include "engine/heat_conduction_2d/boundary_solver_test_util.h"

using namespace hc_test;
using Groups = std::vector<std::vector<int>>;

namespace {

// A boundary that is not air, to show that such a one takes its own group ahead of the air groups,
// whatever its id.
ParameterMap imposed(int id, const std::wstring& name, double t) {
  ParameterMap f;
  f["temperature_type"] = std::string("fixed");
  f["temperature"] = t;
  return condition(id, name, "fixed_temperature", f);
}

}  // namespace

TEST(BoundaryGroups, ByNoneTemperatureAndGroupLabel) {
  SolverArgs a;
  a.conditions = {air(0, L"A1", 20.0), imposed(1, L"Fix", 5.0), air(2, L"A2", 0.0), air(3, L"A3", 20.0)};
  a.grouping = grouping("none");
  // Boundary 1 leads although 0 comes first in the list, and the two air boundaries at 20 stay
  // apart.
  EXPECT_EQ(a.Make().groups, (Groups{{1}, {0}, {2}, {3}}));

  a.grouping = grouping("temperature");
  hc::BoundarySolver s = a.Make();
  EXPECT_EQ(s.groups, (Groups{{1}, {0, 3}, {2}}));
  // The inverse of the groups above: 1 sits in group 0, 0 and 3 share group 1, and 2 has group 2.
  EXPECT_EQ(s.group_of, (std::map<int, int>{{0, 1}, {1, 0}, {2, 2}, {3, 1}}));

  // A climatic zone never joins a fixed temperature; equal curves do join.
  ci::numeric::InterpolationCurveBuilder<double> curve;
  curve.AddPoint(0.0, 3.0);
  curve.AddPoint(1e6, 4.0);
  ParameterMap zone, c1;
  zone["air_temperature_type"] = std::string("climatic_zone");
  c1["air_temperature_type"] = std::string("curve");
  c1["air_temperature_curve"] = curve;
  // C1 and C2 hold separate copies of one curve, so they can only join by comparing its content.
  a.conditions = {air(0, L"F", 0.0), condition(1, L"Z", "environment_air", zone),
                  condition(2, L"C1", "environment_air", c1), condition(3, L"C2", "environment_air", c1)};
  // The zone names no country or city, so both read as 0; one country with one city gives these
  // indices an entry.
  a.climatic.resize(1);
  a.climatic[0].cities.resize(1);
  EXPECT_EQ(a.Make().groups, (Groups{{0}, {1}, {2, 3}}));

  // By label: first appearance numbers the groups; a missing label leaves the boundary out.
  a.climatic.clear();
  a.conditions = {air(0, L"A", 1.0), air(1, L"B", 2.0), air(2, L"C", 3.0), air(3, L"D", 4.0)};
  a.conditions[0]["group"] = std::wstring(L"x");
  a.conditions[1]["group"] = std::wstring(L"y");
  a.conditions[2]["group"] = std::wstring(L"x");
  a.grouping = grouping("group");
  // D has no label and appears in no group, not even one of its own.
  EXPECT_EQ(a.Make().groups, (Groups{{0, 2}, {1}}));
}

// All four share one air temperature, so any split below comes from contact alone.
TEST(BoundaryGroups, ConnectedOnlySplitsByContact) {
  SolverArgs a;
  a.conditions = {air(0, L"A", 20.0), air(1, L"B", 20.0), air(2, L"C", 20.0), air(3, L"D", 20.0)};
  a.grouping = grouping("temperature", true);
  // 3 touches 0, 1 touches 3; 2 touches nothing: components [0, 1, 3] and [2].
  a.connected = [](int x, int y) {
    // Holds in one order only; asking it both ways makes the predicate symmetric, as the search
    // needs.
    const auto touch = [](int p, int q) { return (p == 0 && q == 3) || (p == 1 && q == 3); };
    return touch(x, y) || touch(y, x);
  };
  // 0 and 1 do not touch each other and are joined through 3; the ids come out sorted, not in the
  // order 0, 3, 1 in which they are found.
  EXPECT_EQ(a.Make().groups, (Groups{{0, 1, 3}, {2}}));
  a.connected = [](int x, int y) { return x + y == 1; };  // only the first two touch
  EXPECT_EQ(a.Make().groups, (Groups{{0, 1}, {2}, {3}}));
  // Without the flag the whole group stays and the predicate is never asked.
  a.grouping = grouping("temperature", false);
  // Calling an empty function object would throw, so this also shows that the flag is read first.
  a.connected = {};
  EXPECT_EQ(a.Make().groups, (Groups{{0, 1, 2, 3}}));
}

// Boundary 3 matches 0 and 1 in temperature and 0 and 2 in analysis label, so only its being
// unused keeps it out of both lists.
TEST(BoundaryGroups, UnusedBoundariesAndAnalysisLabels) {
  SolverArgs a;
  a.conditions = {air(0, L"A", 20.0), air(1, L"B", 20.0), air(2, L"C", 0.0), air(3, L"Unused", 20.0)};
  const wchar_t* labels[] = {L"0", L"1", L"0", L"0"};
  for (int i = 0; i < 4; ++i) set_flows(a.conditions[i], "analysis_group", std::wstring(labels[i]));
  a.used = [](int id) { return id != 3; };
  hc::BoundarySolver s = a.Make();
  EXPECT_EQ(s.used_ids, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(s.groups, (Groups{{0, 1}, {2}}));
  // Analysis groups ignore temperature: A at 20 and C at 0 share the label and go together, while
  // the temperature groups part them.
  EXPECT_EQ(s.analysis_groups, (Groups{{0, 2}, {1}}));
  EXPECT_EQ(s.group_of.count(3), 0u);
  EXPECT_TRUE(s.precomputations[3].temperature_builder.keys.empty());
  EXPECT_FALSE(s.IsBoundaryUsed(3));
  EXPECT_TRUE(s.IsBoundaryUsed(0));

  s.StoreAllGroups();
  // The lists are nested boost::any values, and any_cast throws unless the stored type is exactly
  // the one named.
  const auto& ids = boost::any_cast<const std::vector<boost::any>&>(s.results.at("groups"));
  ASSERT_EQ(ids.size(), 2u);
  const auto& first = boost::any_cast<const std::vector<boost::any>&>(ids[0]);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(boost::any_cast<int>(first[1]), 1);
  const auto& readable = boost::any_cast<const std::vector<boost::any>&>(s.results.at("groups_readable"));
  ASSERT_EQ(readable.size(), 2u);
  const auto& g1 = boost::any_cast<const ParameterMap&>(readable[0]);
  const auto& g2 = boost::any_cast<const ParameterMap&>(readable[1]);
  // Readable names count from 1, one above the position in groups.
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", g1), L"1");
  EXPECT_EQ(ci::parameter_value<std::wstring>("value", g1), L"A - B");
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", g2), L"2");
  EXPECT_EQ(ci::parameter_value<std::wstring>("value", g2), L"C");
  const auto& analysis = boost::any_cast<const std::vector<boost::any>&>(s.results.at("analysis_groups_readable"));
  EXPECT_EQ(ci::parameter_value<std::wstring>("value", boost::any_cast<const ParameterMap&>(analysis[0])),
            L"A - C");
  EXPECT_TRUE(ci::has_parameter("analysis_groups", s.results));
}
