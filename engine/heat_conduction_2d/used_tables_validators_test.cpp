// Guards the two read-only tables: which materials are listed once and in
// which order (areas before segments, no holes, no cavity areas, the
// cavity flow direction from the global setting), and the boundary table's
// columns per variant, its rows (used conditions only, values that do not
// apply marked DBL_MAX, monthly values, the flow arrow).
#include "engine/heat_conduction_2d/used_tables_validators.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cfloat>
#include <string>
#include <vector>

#include "engine/core/parameter_descriptor.h"
#include "engine/geometry/graph2d_algorithm_validator.h"
#include "engine/heat_conduction_2d/boundary_solver_test_util.h"
#include "engine/heat_conduction_2d/simulation_outputs.h"

namespace {

using ci::ParameterMap;
using ci::heat_conduction_2d::areas_graph_t;
using ci::heat_conduction_2d::BoundarySolver;
using ci::heat_conduction_2d::Material;
using ci::heat_conduction_2d::UsedBoundariesAlgorithmValidator;
using ci::heat_conduction_2d::UsedMaterialsAlgorithmValidator;
using P = ci::math::vec2<double>;
using PMV = ci::ParameterMapAlgorithmValidator;

// Two calls with the same name and type give equal materials, which lets the section repeat "A"
// and expect a single row.
Material named(const wchar_t* name, int type = ci::heat_conduction_2d::kMaterialStandard) {
  Material m;
  m.name = name;
  m.type = type;
  return m;
}

// The corners run around the outline, starting at (x0, y0) and moving along x first.
std::vector<P> square(double x0, double y0, double x1, double y1) {
  return {P(x0, y0), P(x1, y0), P(x1, y1), P(x0, y1)};
}

// Two areas of one material, one with a hole of its own material, a cavity
// area, and two arches with materials of their own (one a cavity).
struct Section {
  boost::shared_ptr<areas_graph_t> areas = boost::make_shared<areas_graph_t>(P(16, 16), false);
  // Takes the areas member, which must therefore be declared, and so initialised, before it.
  ci::AlgorithmValidatorPtr holder = boost::make_shared<ci::geometry::Graph2DAlgorithmValidator>("areas", areas);
  boost::shared_ptr<PMV> globals = boost::make_shared<PMV>("global_parameters", std::vector<ParameterMap>{});
  boost::shared_ptr<UsedMaterialsAlgorithmValidator> used =
      boost::make_shared<UsedMaterialsAlgorithmValidator>("used_materials");

  Section() {
    // The outlines lie side by side: "A" from x = 0 to 4 with the hole inside it, the cavity from
    // 4 to 5, and the second "A" from 5 to 6.
    auto* a = areas->AddCycle(square(0, 0, 4, 4));
    areas->SetCycleData(a, named(L"A"));
    auto* hole = areas->AddCycle(square(1, 1, 2, 2));
    areas->SetCycleData(hole, named(L"hole"));
    // Gives the hole a parent area, which is what makes the collector pass over it; as an area of
    // its own it would add a row named "hole".
    areas->AddHoles(a, std::vector<areas_graph_t::Cycle*>{hole});
    auto* cavity = areas->AddCycle(square(4, 0, 5, 4));
    areas->SetCycleData(cavity, named(L"cavity area", ci::heat_conduction_2d::kMaterialCavity));
    auto* b = areas->AddCycle(square(5, 0, 6, 4));
    areas->SetCycleData(b, named(L"A"));
    // The arches come from the AddCycle calls above. The three cases are a new material, one
    // already listed by an area, and a cavity, which is skipped for areas but not for arches.
    areas->arches[0]->material = boost::make_shared<Material>(named(L"segment"));
    areas->arches[1]->material = boost::make_shared<Material>(named(L"A"));
    areas->arches[2]->material =
        boost::make_shared<Material>(named(L"cavity segment", ci::heat_conduction_2d::kMaterialCavity));
    // "areas" and "global_parameters" are the input names Validate looks up, so they must match
    // its texts exactly.
    ci::connect_validators(holder, used, "areas", "used_materials");
    ci::connect_validators(globals, used, "global_parameters", "used_materials");
  }
  // Throws when Validate has not stored "materials" yet, so call it after a validation.
  std::vector<ParameterMap> rows() const {
    return boost::any_cast<std::vector<ParameterMap>>(used->GetParameterMap().at("materials"));
  }
};

TEST(UsedMaterials, OneRowPerMaterialAreasFirst) {
  Section s;
  EXPECT_EQ(ci::parameter_value<std::string>("type", s.used->GetDescriptors().at(0)), "grid");
  ASSERT_TRUE(s.used->Validate());
  const auto rows = s.rows();
  std::vector<std::wstring> names;
  for (const auto& r : rows) names.push_back(ci::parameter_value<std::wstring>("name", r));
  // The first area gives "A", the hole and the cavity area are passed over, and the second "A" is
  // a duplicate. The arches then add "segment", repeat "A" without effect and add "cavity
  // segment", which makes three rows.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"A", L"segment", L"cavity segment"}));
  // The set of listed materials outlives a validation; if it were not cleared, this second run
  // would find each material listed already and give no rows.
  ASSERT_TRUE(s.used->Validate());
  EXPECT_EQ(s.rows().size(), 3u) << "a new validation starts the list again";
}

TEST(UsedMaterials, CavityRowTakesTheDefaultFlowDirection) {
  // 7 is outside the known settings and checks the fallback to horizontal.
  const std::pair<int, const char*> cases[] = {{0, "horizontal"}, {1, "upwards"}, {2, "downwards"}, {7, "horizontal"}};
  for (const auto& [setting, expected] : cases) {
    Section s;
    s.globals->SetParameter("cavities_default_flow_direction", setting);
    ASSERT_TRUE(s.used->Validate());
    // The last row is the cavity segment, since arches follow areas and its arch is the last one
    // given a material.
    EXPECT_EQ(ci::parameter_value<std::string>("flow_direction", s.rows().back()), expected) << setting;
  }
}

// ---- used boundaries --------------------------------------------------------------

using hc_test::air;
using hc_test::condition;

// Condition 0: fixed air; 1: monthly air temperature and humidity with an
// upward surface-resistance flow; 2: fixed temperature, not used.
hc_test::SolverArgs solver_args(const std::string& variant, bool monthly) {
  hc_test::SolverArgs a;
  a.variant = variant;
  // The constant 3.0 is present even in the monthly case, so the row test can tell that it gets
  // hidden. The temperatures 1 to 12 differ by month, which would show up any shift in the month
  // index.
  ParameterMap varying{{"air_temperature_type", std::string(monthly ? "per_month" : "fixed")},
                       {"air_temperature", 3.0},
                       {"air_temperature_per_month", std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                       {"humidity_type", std::string(monthly ? "per_month" : "fixed")},
                       {"humidity_per_month", std::vector<float>(12, 0.5f)},
                       {"surface_resistance_computation",
                        ParameterMap{{"values", ParameterMap{{"f", std::string("u")}}}}}};
  ParameterMap fixed{{"temperature_type", std::string("fixed")}, {"temperature", 10.0}};
  a.conditions = {air(0, L"inside", 20.0), condition(1, L"outside", "environment_air", varying, varying, varying),
                  condition(2, L"wall", "fixed_temperature", fixed, fixed, fixed)};
  // flow_arrow looks under the key of the solver's variant, so the same settings are put under all
  // three names and one builder can serve each variant.
  for (auto& c : a.conditions) {
    ParameterMap flows = boost::any_cast<ParameterMap>(c.at("flows"));
    c["dew"] = flows;
    c["mold"] = flows;
  }
  // The argument is the position in the list; here it equals the id, as the conditions are
  // numbered 0 to 2 in order.
  a.used = [](int i) { return i != 2; };
  return a;
}

// Walks down the descriptor nesting: the group's "parameter_map" holds one grid, whose "grid_cols"
// hold the columns. The binds keep the column order, which the check for the last column relies
// on.
std::vector<std::string> column_binds(const ParameterMap& group) {
  const auto& grid = boost::any_cast<const std::vector<ParameterMap>&>(group.at("parameter_map")).at(0);
  std::vector<std::string> binds;
  for (const auto& c : boost::any_cast<const std::vector<ParameterMap>&>(grid.at("grid_cols")))
    binds.push_back(ci::parameter_value<std::string>("bind", c));
  return binds;
}

bool has(const std::vector<std::string>& list, const std::string& key) {
  return std::find(list.begin(), list.end(), key) != list.end();
}

TEST(UsedBoundaries, ColumnsPerVariant) {
  struct Case {
    const char* variant;
    bool humidity, phi_sat;
  };
  // The two flags say which columns survive: neither for "flows", humidity alone for "dew" and
  // both for "mold".
  const Case cases[] = {{"flows", false, false}, {"dew", true, false}, {"mold", true, true}};
  for (bool monthly : {false, true}) {
    UsedBoundariesAlgorithmValidator::solver_list_t solvers;
    for (const Case& c : cases)
      solvers.push_back(boost::make_shared<BoundarySolver>(solver_args(c.variant, monthly).Make()));
    // No Validate call is needed, because the constructor already builds the descriptors from the
    // solvers' conditions.
    UsedBoundariesAlgorithmValidator v("used_boundaries", solvers);
    // Stops the test here on a wrong size, before the loop indexes the list.
    ASSERT_EQ(v.GetDescriptors().size(), 3u);
    for (int i = 0; i < 3; ++i) {
      const ParameterMap& group = v.GetDescriptors()[i];
      EXPECT_EQ(ci::parameter_value<std::string>("__descriptor_name__", group), cases[i].variant);
      const auto binds = column_binds(group);
      EXPECT_EQ(has(binds, "humidity"), cases[i].humidity) << cases[i].variant;
      EXPECT_EQ(has(binds, "humidity_type"), cases[i].humidity) << cases[i].variant;
      EXPECT_EQ(has(binds, "phi_sat"), cases[i].phi_sat) << cases[i].variant;
      for (const char* gone : {"air_temperature_type", "air_temperature", "air_temperature_factor"})
        EXPECT_FALSE(has(binds, gone)) << gone;
      // The first and the last month stand for the run of twelve columns.
      EXPECT_EQ(has(binds, "t0") && has(binds, "t11"), monthly);
      EXPECT_EQ(has(binds, "h0") && has(binds, "h11"), monthly);
      // The arrow column is appended after the month columns, so it comes last with and without
      // them.
      EXPECT_EQ(binds.back(), "f_dir");
    }
  }
}

TEST(UsedBoundaries, RowsOfUsedConditions) {
  auto solver = boost::make_shared<BoundarySolver>(solver_args("flows", true).Make());
  UsedBoundariesAlgorithmValidator v("used_boundaries", {solver});
  ASSERT_TRUE(v.Validate());
  const auto& table = boost::any_cast<const ParameterMap&>(v.GetParameterMap().at("flows"));
  const auto& rows = boost::any_cast<const std::vector<ParameterMap>&>(table.at("boundaries"));
  ASSERT_EQ(rows.size(), 2u) << "the unused condition has no row";

  const ParameterMap& inside = rows[0];
  EXPECT_EQ(ci::parameter_value<std::string>("temperature_type", inside), "fixed");
  EXPECT_EQ(ci::parameter_value<double>("temperature", inside), 20.0);
  // A fixed temperature uses no factor, so the row marks it as not applying.
  EXPECT_EQ(ci::parameter_value<double>("temperature_factor", inside), DBL_MAX);
  // This condition is constant, yet it has month values because the outside condition gives the
  // whole table month columns.
  EXPECT_EQ(ci::parameter_value<double>("t3", inside), 20.0);
  // Without an arrow MakeRow leaves the key out instead of storing an empty text.
  EXPECT_EQ(inside.count("f_dir"), 0u);

  const ParameterMap& outside = rows[1];
  EXPECT_EQ(ci::parameter_value<std::string>("temperature_type", outside), "per_month");
  EXPECT_EQ(ci::parameter_value<double>("temperature", outside), DBL_MAX) << "not a fixed temperature";
  EXPECT_EQ(ci::parameter_value<double>("humidity", outside), DBL_MAX);
  // Month m holds m + 1, so "t0" is 1 and "t11" is 12.
  for (int m = 0; m < 12; ++m) EXPECT_NEAR(ci::parameter_value<double>("t" + std::to_string(m), outside), m + 1, 1e-9);
  EXPECT_NEAR(ci::parameter_value<double>("h7", outside), 0.5, 1e-6);
  // The "u" set under "values" in solver_args comes out as the upward arrow.
  EXPECT_EQ(ci::parameter_value<std::wstring>("f_dir", outside), L"\u2191");

  // Without a used-boundary predicate nothing counts as used.
  auto unbound = boost::make_shared<BoundarySolver>(*solver);
  // Only the copy loses its predicate; the solver used above keeps its own.
  unbound->used = {};
  UsedBoundariesAlgorithmValidator none("used_boundaries", {unbound});
  ASSERT_TRUE(none.Validate());
  const auto& empty = boost::any_cast<const ParameterMap&>(none.GetParameterMap().at("flows"));
  // The at("flows") above already shows that the variant's entry exists; only its row list is
  // empty.
  EXPECT_TRUE(boost::any_cast<const std::vector<ParameterMap>&>(empty.at("boundaries")).empty());
}

// The program's boundary lists carry no type entries, so its conditions
// hold no type texts: their air temperature and humidity are the constants
// the solver takes, and both tables (the used-boundaries window and the
// results' advanced boundary list) show them instead of "-".
TEST(UsedBoundaries, ConditionsWithoutTypeTextsShowTheirConstants) {
  // Built by hand instead of through solver_args, because that one writes type texts into its
  // conditions.
  hc_test::SolverArgs a;
  a.variant = "dew";
  a.conditions = {condition(0, L"inside", "environment_air", ParameterMap{{"air_temperature", 20.0}, {"humidity", 0.6}})};
  // The variant is "dew", so the settings must be present under that key as well.
  for (auto& c : a.conditions) c["dew"] = c.at("flows");
  a.used = [](int) { return true; };
  auto solver = boost::make_shared<BoundarySolver>(a.Make());

  UsedBoundariesAlgorithmValidator v("used_boundaries", {solver});
  ASSERT_TRUE(v.Validate());
  const auto& table = boost::any_cast<const ParameterMap&>(v.GetParameterMap().at("dew"));
  const auto& rows = boost::any_cast<const std::vector<ParameterMap>&>(table.at("boundaries"));
  ASSERT_EQ(rows.size(), 1u);
  // The value arrives as "air_temperature" and is copied to "temperature". With no type given
  // MakeRow assumes "fixed", so 20.0 is not replaced by DBL_MAX.
  EXPECT_EQ(ci::parameter_value<double>("temperature", rows[0]), 20.0);
  EXPECT_NEAR(ci::parameter_value<double>("humidity", rows[0]), 0.6, 1e-12);

  // The second table comes from another function, which takes the variant and the predicate as
  // arguments.
  const auto advanced = ci::heat_conduction_2d::used_boundary_rows(*solver, "dew", a.used);
  ASSERT_EQ(advanced.size(), 1u);
  EXPECT_EQ(ci::parameter_value<double>("temperature", advanced[0]), 20.0);
  // Checks only that the humidity is not marked as not applying, whatever its value.
  EXPECT_NE(ci::parameter_value<double>("humidity", advanced[0]), DBL_MAX);
}

}  // namespace
