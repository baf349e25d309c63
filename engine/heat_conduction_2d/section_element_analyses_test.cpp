// Guards the hygrothermal results (kind 2) of a section line drawn across a
// wall: the monthly assessment stored with its verdict and summary table,
// the queued inputs being the very objects the results map shows, the
// analyses an element's options leave out, and a cut without boundaries.
#include "engine/heat_conduction_2d/section_element_analyses.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <string>
#include <vector>

#include "engine/geometry/boundary/boundary_test_sections.h"
#include "engine/heat_conduction_2d/boundary_solver.h"
#include "engine/heat_conduction_2d/boundary_solver_test_util.h"
#include "engine/heat_conduction_2d/glaser.h"
#include "engine/heat_conduction_2d/section_element.h"
#include "engine/heat_conduction_2d/section_element_descriptors.h"
#include "engine/heat_conduction_2d/section_element_results.h"
#include "engine/heat_conduction_2d/section_element_results_input.h"
#include "engine/heat_conduction_2d/section_layers.h"

// Named apart: these test files are compiled together.
namespace section_element_analyses {

using namespace ci::heat_conduction_2d;
using ci::ParameterMap;
using ci::geometry::testing::arch_from_to;
using ci::geometry::testing::rect;
using P = ci::math::vec2<double>;
using MonthlySeries = std::vector<float>;

struct Ply {
  const wchar_t* name;
  double d, lambda, mu;
};

// Plies stacked from the interior surface at the top (boundary 0, Rsi 0.13)
// down to the exterior surface at y = 0 (boundary 1, Rse 0.04), 1 m wide,
// under a climate in which the timber wall below condenses from November to
// February and dries by April. One section line crosses it from top to
// bottom.
struct Wall {
  boost::shared_ptr<boundary_graph_t> graph = boost::make_shared<boundary_graph_t>(P(4, 4), false);
  boost::shared_ptr<BoundarySolver> solver;
  boost::shared_ptr<elements_graph_t> group = boost::make_shared<elements_graph_t>(P(4, 4), false);
  boost::shared_ptr<SectionElement> element = boost::make_shared<SectionElement>();
  results_input_list_t pending;

  explicit Wall(const std::vector<Ply>& plies) {
    double top = 0;
    for (auto it = plies.rbegin(); it != plies.rend(); ++it) {
      Material m;
      m.name = it->name;
      m.conductivity = P(it->lambda, it->lambda);
      m.vapourDiffusion = it->mu;
      graph->SetCycleData(graph->AddCycle(rect(0, top, 1, top + it->d)), m);
      top += it->d;
    }
    arch_from_to(*graph, P(1, top), P(0, top))->boundaryID = 0;
    arch_from_to(*graph, P(0, 0), P(1, 0))->boundaryID = 1;
    hc_test::SolverArgs a;
    a.conditions = {
        hc_test::per_month_air(0, L"Interior", MonthlySeries(12, 20),
                               {.5f, .5f, .5f, .5f, .55f, .6f, .6f, .6f, .6f, .55f, .5f, .5f}, 0.13),
        hc_test::per_month_air(1, L"Exterior", {-1, 0, 7, 13, 15, 17, 19, 18, 15, 10, 4, 1},
                               {.85f, .85f, .8f, .7f, .7f, .7f, .7f, .7f, .75f, .8f, .85f, .85f}, 0.04)};
    solver = a.MakeShared();
    element->v1 = P(0.1, top / 2);
    element->v2 = P(0.9, top / 2);
    element->width = 2 * top + 0.2;
    element->parameter_map["name"] = std::wstring(L"Wall");
    ParameterMap& m = *group->parameterMap;
    m["element"] = ParameterMap{{"__descriptor_name__", std::string(kBridgeSectionElements)}};
    m["section_elements"] = std::vector<boost::shared_ptr<SectionElement>>{element};
  }

  void Ask(const char* analysis, ParameterMap options) { element->parameter_map[analysis] = std::move(options); }

  ParameterMap Build() {
    ParameterMap results;
    std::vector<ParameterMap> descriptors;
    build_section_element_results(graph, group, 2, 0, solver, nullptr, 1, results, descriptors, pending);
    return ci::parameter_value<ParameterMap>("element_0", ci::parameter_value<ParameterMap>("elements_1", results));
  }
};

const std::vector<Ply> kTimberWall = {
    {L"Board", 0.0125, 0.25, 150}, {L"Mineral wool", 0.12, 0.04, 1}, {L"Exterior board", 0.015, 0.13, 100}};

template <class Kind>
boost::shared_ptr<Kind> shown(const ParameterMap& e, const char* analysis) {
  const ParameterMap entry = ci::parameter_value<ParameterMap>(analysis, e);
  const boost::shared_ptr<Kind>* input = nullptr;
  if (!ci::get_parameter_ptr("show_results", entry, input)) return {};
  return *input;
}

// The monthly assessment is complete when the results are built: its entry
// holds the verdict and one summary row per interface between material
// layers, and its input is not queued. The samplings asked for are queued
// in order and the map shows those very objects, filled from the cut.
TEST(SectionElementAnalyses, MonthlyAssessmentAndSamplingsOfAWall) {
  Wall w(kTimberWall);
  w.Ask("glaser_analysis", {{"type", std::string("montly_13788")}, {"print_month", std::string("february")}});
  w.Ask("temperature_analysis", {{"active", true}, {"print_size", ci::math::vec2<float>(640.7f, 320.2f)}});
  w.Ask("flow_analysis", {{"active", true}});
  const ParameterMap e = w.Build();

  const ParameterMap glaser = ci::parameter_value<ParameterMap>("13788_glaser_analysis", e);
  EXPECT_EQ(ci::parameter_value<std::string>("__descriptor_name__", glaser), "__13788_glaser_analysis__");
  const auto monthly = shown<SectionElementResultsInputGlaser13788>(e, "13788_glaser_analysis");
  ASSERT_TRUE(monthly);
  EXPECT_EQ(monthly->result_type, "evaporated_condensation");
  EXPECT_EQ(ci::parameter_value<std::wstring>("result", glaser),
            L"Condensation with complete evaporation (from November to April)");
  EXPECT_EQ(monthly->print_month, 1);
  ASSERT_EQ(monthly->thicknesses.size(), 5u);  // surface, three plies, surface
  EXPECT_NEAR(monthly->resistances[2], 3.0, 1e-9);

  const auto rows = ci::parameter_value<std::vector<ParameterMap>>("summary_table", glaser);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", rows[0]), L"Board / Mineral wool");
  EXPECT_EQ(ci::parameter_value<double>("max_gc", rows[0]), 0.0);
  EXPECT_EQ(ci::parameter_value<std::wstring>("max_gc_month", rows[0]), L"January");
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", rows[1]), L"Mineral wool / Exterior board");
  EXPECT_EQ(ci::parameter_value<double>("max_gc", rows[1]), monthly->condensation_maximum[3]);
  EXPECT_GT(monthly->condensation_maximum[3], 0.1);
  EXPECT_EQ(ci::parameter_value<std::wstring>("max_gc_month", rows[1]), L"February");
  EXPECT_EQ(ci::parameter_value<double>("total_gc", rows[1]), 0.0);

  ASSERT_EQ(w.pending.size(), 2u);
  const auto temperature = shown<SectionElementResultsInputSample>(e, "temperature_analysis");
  const auto flow = shown<SectionElementResultsInputSample>(e, "flow_analysis");
  EXPECT_EQ(w.pending[0], temperature);
  EXPECT_EQ(w.pending[1], flow);
  ASSERT_TRUE(temperature && flow);
  EXPECT_EQ(temperature->result_type, "temperature");
  EXPECT_EQ(flow->result_type, "flow");
  EXPECT_EQ(temperature->print_size, ci::math::vec2<int>(640, 320));
  EXPECT_EQ(flow->print_size, ci::math::vec2<int>(500, 250));
  EXPECT_EQ(temperature->start, w.element->GetUpperEdgeCenter());
  EXPECT_EQ(temperature->end, w.element->GetLowerEdgeCenter());
  EXPECT_EQ(temperature->start_boundary, 0);
  EXPECT_EQ(temperature->end_boundary, 1);
  EXPECT_EQ(temperature->extremities.size(), 5u);
  EXPECT_EQ(temperature->materials_params.size(), 5u);
}

// The check at the simulation time is queued before the samplings, its entry
// shows the queued object, and its text is the one right after filling.
TEST(SectionElementAnalyses, GlaserAtSimulationTimeIsQueued) {
  Wall w(kTimberWall);
  w.Ask("glaser_analysis", {{"type", std::string("simulation")}, {"condensation_unit", std::string("kg_m2")}});
  w.Ask("flow_analysis", {{"active", true}});
  const ParameterMap e = w.Build();
  const ParameterMap glaser = ci::parameter_value<ParameterMap>("simulation_glaser_analysis", e);
  EXPECT_EQ(ci::parameter_value<std::string>("__descriptor_name__", glaser), "__simulation_glaser_analysis__");
  EXPECT_EQ(ci::parameter_value<std::wstring>("result", glaser), L"");
  const auto simulated = shown<SectionElementResultsInputGlaserSimulation>(e, "simulation_glaser_analysis");
  ASSERT_EQ(w.pending.size(), 2u);
  EXPECT_EQ(w.pending[0], simulated);
  EXPECT_EQ(simulated->condensation_unit, L"kg/m²");
  EXPECT_FALSE(ci::has_parameter("13788_glaser_analysis", e));
  EXPECT_FALSE(ci::has_parameter("temperature_analysis", e));
}

// Summary rows exist only between material layers: a single ply (three
// entries) has none, two plies one.
TEST(SectionElementAnalyses, SummaryRowsBetweenMaterialLayers) {
  for (std::size_t plies : {1u, 2u}) {
    Wall w(std::vector<Ply>(kTimberWall.begin(), kTimberWall.begin() + plies));
    w.Ask("glaser_analysis", {{"type", std::string("montly_13788")}});
    const ParameterMap glaser = ci::parameter_value<ParameterMap>("13788_glaser_analysis", w.Build());
    EXPECT_EQ(ci::parameter_value<std::vector<ParameterMap>>("summary_table", glaser).size(), plies - 1) << plies;
  }
}

// Options that ask for nothing add nothing: no analysis maps, a Glaser type
// of "none" or unknown, samplings not active or without "active".
TEST(SectionElementAnalyses, OptionsThatAskForNothing) {
  struct Case {
    const char* name;
    ParameterMap glaser, temperature, flow;
  };
  const Case cases[] = {
      {"no analysis maps", {}, {}, {}},
      {"none and inactive", {{"type", std::string("none")}}, {{"active", false}}, {{"active", false}}},
      {"unknown type, no active flag", {{"type", std::string("monthly")}}, {{"print_size", 1.0}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Wall w(kTimberWall);
    if (!c.glaser.empty()) w.Ask("glaser_analysis", c.glaser);
    if (!c.temperature.empty()) w.Ask("temperature_analysis", c.temperature);
    if (!c.flow.empty()) w.Ask("flow_analysis", c.flow);
    const ParameterMap e = w.Build();
    for (const char* key : {"13788_glaser_analysis", "simulation_glaser_analysis", "temperature_analysis",
                            "flow_analysis"})
      EXPECT_FALSE(ci::has_parameter(key, e)) << key;
    EXPECT_TRUE(w.pending.empty());
    EXPECT_TRUE(ci::has_parameter("section", e));
  }
}

// A cut outside the wall has no boundaries: the monthly entry still exists,
// saying why it has no verdict (it read "Invalid result; please check
// documentation"), with no summary rows; the sampling is queued all the
// same (the run leaves it alone) and says the same.
TEST(SectionElementAnalyses, CutWithoutBoundaries) {
  Wall w(kTimberWall);
  w.element->v1 = P(5.1, 5);
  w.element->v2 = P(5.9, 5);
  w.Ask("glaser_analysis", {{"type", std::string("montly_13788")}});
  w.Ask("temperature_analysis", {{"active", true}});
  const ParameterMap e = w.Build();
  const ParameterMap glaser = ci::parameter_value<ParameterMap>("13788_glaser_analysis", e);
  EXPECT_EQ(ci::parameter_value<std::wstring>("result", glaser),
            L"The cut reaches no boundary condition at either end: no analysis.");
  EXPECT_TRUE(ci::parameter_value<std::vector<ParameterMap>>("summary_table", glaser).empty());
  ASSERT_EQ(w.pending.size(), 1u);
  EXPECT_EQ(w.pending[0]->start_boundary, -1);
  EXPECT_EQ(ci::parameter_value<std::wstring>("result", ci::parameter_value<ParameterMap>("temperature_analysis", e)),
            L"The cut reaches no boundary condition at either end: no analysis.");
}

}  // namespace section_element_analyses

namespace section_element_analyses {

// The figures behind a simulated check's verdict: its refined line (a
// surface entry, two entries of one ply, one of the next, a surface entry)
// gives a row at the air of each end and where one ply meets the next,
// inside a ply only where vapour condenses, each with its condensate; a
// line whose sizes disagree gives none. After the run the results map
// holds the month and the rows beside the verdict.
TEST(SectionElementAnalyses, SimulatedGlaserRowsWhereLayersMeet) {
  SectionElementResultsInputGlaserSimulation in;
  Material surface;
  surface.type = kMaterialSurfaceEntry;
  Material brick;
  brick.name = L"Brick";
  Material eps;
  eps.name = L"EPS";
  in.materials = {surface, brick, brick, eps, surface};
  in.temperatures = {20, 19.2, 17, 15, 1, 0};
  in.pressures = {2337, 2226, 1937, 1705, 657, 611};
  in.intersected_pressures = {1168, 1100, 1000, 900, 350, 321};
  struct Row {
    std::wstring name;
    double t, psat, p, gc;
  };
  auto expect_rows = [&](const std::vector<Row>& expected) {
    const std::vector<ParameterMap> rows = glaser_simulation_rows(in);
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(ci::parameter_value<std::wstring>("name", rows[i]), expected[i].name);
      EXPECT_EQ(ci::parameter_value<double>("temperature", rows[i]), expected[i].t);
      EXPECT_EQ(ci::parameter_value<double>("saturation_pressure", rows[i]), expected[i].psat);
      EXPECT_EQ(ci::parameter_value<double>("pressure", rows[i]), expected[i].p);
      EXPECT_EQ(ci::parameter_value<double>("condensate", rows[i]), expected[i].gc);
    }
  };
  const std::vector<Row> expected = {{L"Air at the cut's start", 20, 2337, 1168, 0},
                                     {L"Surface / Brick", 19.2, 2226, 1100, 0},
                                     {L"Brick / EPS", 15, 1705, 900, 0},
                                     {L"EPS / Surface", 1, 657, 350, 0},
                                     {L"Air at the cut's end", 0, 611, 321, 0}};
  expect_rows(expected);
  // A plane inside the brick that condenses, and the EPS face that does.
  in.humidity_content = {0, 0, 0.004, 0.001, 0, 0};
  expect_rows({{L"Air at the cut's start", 20, 2337, 1168, 0},
               {L"Surface / Brick", 19.2, 2226, 1100, 0},
               {L"Brick (inside the layer)", 17, 1937, 1000, 0.004},
               {L"Brick / EPS", 15, 1705, 900, 0.001},
               {L"EPS / Surface", 1, 657, 350, 0},
               {L"Air at the cut's end", 0, 611, 321, 0}});
  in.humidity_content.clear();

  in.pressures.pop_back();
  EXPECT_TRUE(glaser_simulation_rows(in).empty());

  // The run's update puts the rows beside the verdict.
  in.pressures.push_back(611);
  in.result = L"Structure free of interstitial condensation";
  in.month = 2;
  auto input = boost::make_shared<SectionElementResultsInputGlaserSimulation>(in);
  ParameterMap results{
      {"elements_1",
       ParameterMap{{"element_0", ParameterMap{{"simulation_glaser_analysis",
                                                ParameterMap{{"show_results", input}, {"result", std::wstring()}}}}}}}};
  update_section_element_analysis_texts(results);
  const ParameterMap& entry = ci::parameter_value<ParameterMap>(
      "simulation_glaser_analysis",
      ci::parameter_value<ParameterMap>("element_0", ci::parameter_value<ParameterMap>("elements_1", results)));
  EXPECT_EQ(ci::parameter_value<std::wstring>("result", entry), in.result);
  EXPECT_EQ(ci::parameter_value<std::wstring>("month", entry), L"March");
  EXPECT_EQ(ci::parameter_value<std::vector<ParameterMap>>("layers_table", entry).size(), expected.size());
}

// The month a check names: the run's month, or why there is none.
TEST(SectionElementAnalyses, SimulatedGlaserMonthText) {
  const struct {
    int month;
    const wchar_t* text;
  } cases[] = {{0, L"January"},
               {11, L"December"},
               {kGlaserMonthNone, L"none (the run's conditions do not follow the months)"},
               {kGlaserMonthNotStored, L"unknown (results saved before the month was kept)"},
               {12, L"none (the run's conditions do not follow the months)"}};
  for (const auto& c : cases) EXPECT_EQ(glaser_simulation_month_text(c.month), c.text) << c.month;
}

}  // namespace section_element_analyses
