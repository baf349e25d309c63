// Guards the simulator front outside a run: the context's interface query,
// sampling before any run, the solver-progress increments, the case
// getters (boundary ids out of range or repeated skipped), the run-settings
// table, the boundary adjacency, and the boundary solver of a run.
#include "engine/heat_conduction_2d/validator_graph_simulator.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cfloat>

#include "engine/heat_conduction_2d/boundary_solver.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"

namespace {

using namespace ci::heat_conduction_2d;
using namespace ci::heat_conduction_2d::testing;
using ci::ParameterMap;
using List = std::vector<ParameterMap>;
using Simulator = ValidatorGraphSimulator<double>;

// The context hands out its simulator for the simulator's id only.
TEST(SimulatorFront, ContextAnswersOnlyTheSimulatorId) {
  Ombrelquasite::SimulationContext context;
  boost::shared_ptr<i_simulator_t> simulator;
  ASSERT_TRUE(context.query_interface(i_simulator_t::iid, &simulator));
  EXPECT_EQ(simulator.get(), static_cast<i_simulator_t*>(context.GetOutcome().get()));
  boost::shared_ptr<i_simulator_t> untouched;
  EXPECT_FALSE(context.query_interface(ci::i_task_t::iid, &untouched));
  EXPECT_FALSE(untouched);
  // Before any run there is nothing to sample.
  EXPECT_EQ(simulator->TemperatureAt(0.5, 0.5), DBL_MAX) << "no value before a run";
  EXPECT_EQ(simulator->FluxAt(0.5, 0.5), DBL_MAX);
}

// The solver's count reaches the run's progress as its growth only (none
// while it holds still, when the run is still asked whether to stop), and
// an empty progress callable reports nothing and never stops.
TEST(SimulatorFront, SolverProgressReportsIncrements) {
  Simulator s;
  std::vector<int> seen;
  s.SetProgress([&](int first, int second, const std::wstring&) {
    EXPECT_EQ(first, -1);
    seen.push_back(second);
    return true;
  });
  for (int count : {5, 5, 3, 9}) EXPECT_TRUE(s.OnSolverProgress(count));
  EXPECT_EQ(seen, (std::vector<int>{6, 0, 0, 4}));
  s.SetProgress({});
  EXPECT_TRUE(s.OnSolverProgress(50));
  s.SetProgress([](int, int, const std::wstring&) { return false; });
  EXPECT_FALSE(s.OnSolverProgress(1));
  EXPECT_FALSE(s.OnSolverProgress(1)) << "a count that did not grow is still asked";
}

// The getters follow the graph's case table; boundary members are placed
// by their "id", and members whose id is outside 0..n-1 or taken already
// are skipped instead of writing out of range.
TEST(SimulatorFront, CaseGettersAndBoundaryIds) {
  DrawnProject p;
  Simulator& s = p.Simulator();
  List out{ParameterMap{{"stale", 1}}};
  s.GetBranchOutputParameters(0, 5, out);
  EXPECT_TRUE(out.empty()) << "a branch without outputs";
  s.GetBoundaries(0, 0, 0, out);
  EXPECT_TRUE(out.empty()) << "an empty boundaries group";
  s.GetConstructionParameters(out);
  EXPECT_EQ(out.size(), 1u);
  s.GetElementsGroupParameters(0, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(out[0].count("element"));
  ParameterMap settings;
  s.GetSimulationParameters(0, 0, 0, settings);
  EXPECT_TRUE(settings.count("simulation_settings"));
  ParameterMap timing{{"stale", 1}};
  s.GetBoundaryTiming(0, 0, 0, timing);
  EXPECT_FALSE(timing.count("stale"));
  ParameterMap untouched{{"kept", 1}};
  s.GetBoundaryTiming(3, 0, 0, untouched);
  EXPECT_TRUE(untouched.count("kept")) << "no such case: nothing done";

  p.Air(L"B0", 20, 0.13);
  p.Air(L"B1", 0, 0.04);
  p.Air(L"B2", 5, 0.1);
  s.GetBoundaries(0, 0, 0, out);
  ASSERT_EQ(out.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ci::parameter_value<int>("id", out[i]), i);

  struct Case {
    int ids[3];
    const wchar_t* names[3];  // expected at positions 0..2 ("" empty)
  };
  const Case cases[] = {
      {{2, 0, 1}, {L"B1", L"B2", L"B0"}},
      {{0, 0, 2}, {L"B0", L"", L"B2"}},   // repeated: the second member in name order is skipped
      {{-1, 7, 1}, {L"", L"B2", L""}},    // outside 0..2
  };
  auto members = p.Dictionary()->GetGroup("boundaries");
  for (const Case& c : cases) {
    int k = 0;
    for (const auto& [name, weak] : members) {
      auto v = boost::dynamic_pointer_cast<PMV>(weak.lock());
      v->SetParameter("id", c.ids[k++]);
    }
    s.GetBoundaries(0, 0, 0, out);
    ASSERT_EQ(out.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ci::parameter_value<std::wstring>("name", out[i]), c.names[i]) << i;
  }
}

// The settings table: defaults, the quality rows (and the quality they are
// reported as), the advanced values with
// the triangle error held in percent, the flow-direction hints and the
// cavity defaults.
TEST(RunSettings, ResolvedFromParametersAndCaseSettings) {
  DrawnProject p;
  RunSettings s;
  resolve_run_settings({}, p.graph->GetDictionaryValidator(0, 0, 0), p.graph->GetBranchOutput(0, 0, 0), s);
  EXPECT_EQ(s.variant, "flows");
  EXPECT_FALSE(s.dynamic);
  EXPECT_EQ(s.steps, 3) << "the graph's settings start at quality high";
  EXPECT_EQ(s.max_iterations, 10000);
  EXPECT_EQ(s.element_order, "quadratic");
  EXPECT_EQ(s.max_error, 1e-05);
  EXPECT_EQ(s.max_triangle_error, 0.001);
  EXPECT_EQ(s.flow_direction, P(0, -1)) << "a missing hint counts as 0";
  EXPECT_EQ(s.cavity_flow_direction, 1);
  EXPECT_EQ(s.default_heat_transfer, 2) << "the detection settings start at convection and radiation";

  RunSettings bare;
  resolve_run_settings({}, {}, {}, bare);
  EXPECT_EQ(bare.default_heat_transfer, 2);
  EXPECT_EQ(bare.steps, 3);

  struct Quality {
    const char* quality;
    int steps;
    double error;
  };
  for (const Quality& q : {Quality{"low", 1, 0.01}, Quality{"medium", 2, 0.001}, Quality{"high", 3, 0.001},
                           Quality{"very_high", 4, 0.001}, Quality{"other", 3, 0.001}}) {
    p.Quality(q.quality);
    RunSettings r;
    resolve_run_settings({}, p.graph->GetDictionaryValidator(0, 0, 0), {}, r);
    EXPECT_EQ(r.steps, q.steps) << q.quality;
    EXPECT_EQ(r.max_triangle_error, q.error) << q.quality;
    EXPECT_EQ(r.quality, q.quality) << "the quality the report states";
  }
  p.Advanced("linear", 5, 1.0);
  RunSettings a;
  resolve_run_settings({}, p.graph->GetDictionaryValidator(0, 0, 0), {}, a);
  EXPECT_EQ(a.quality, "advanced");
  EXPECT_EQ(a.element_order, "linear");
  EXPECT_EQ(a.steps, 5);
  EXPECT_DOUBLE_EQ(a.max_triangle_error, 0.01);

  const std::pair<int, P> hints[] = {{0, P(0, -1)}, {1, P(0, 1)}, {2, P(-1, 0)}, {3, P(1, 0)}, {7, P(1, 0)}};
  for (const auto& [hint, direction] : hints) {
    RunSettings r;
    const ParameterMap params{{"global_parameters", ParameterMap{{"flow_direction_hint", hint},
                                                                 {"cavities_default_flow_direction", hint}}},
                              {"boundary_variant", std::string("dew")},
                              {"dynamic", true}};
    resolve_run_settings(params, {}, {}, r);
    EXPECT_EQ(r.flow_direction, direction) << hint;
    EXPECT_EQ(r.cavity_flow_direction, hint < 3 ? hint + 1 : 1) << hint;
    EXPECT_EQ(r.variant, "dew");
    EXPECT_TRUE(r.dynamic);
  }

  const std::pair<const char*, int> kinds[] = {{"convection_radiation", 2}, {"isotropic_convection_radiation", 3},
                                               {"radiation", 4},            {"convection", 5},
                                               {"isotropic_convection", 6}, {"unknown", 3}};
  auto detection = boost::dynamic_pointer_cast<PMV>(p.Dictionary()->Get("algorithm_parameters", "pslg_boundary").lock());
  for (const auto& [text, kind] : kinds) {
    ParameterMap settings = detection->GetParameterMap();
    ParameterMap cavity;
    ci::get_parameter("cavity_detection", settings, cavity);
    cavity["default_ht"] = std::string(text);
    detection->SetParameter("cavity_detection", cavity);
    RunSettings r;
    resolve_run_settings({}, {}, p.graph->GetBranchOutput(0, 0, 0), r);
    EXPECT_EQ(r.default_heat_transfer, kind) << text;
  }
}

// A square whose four sides carry conditions 0, 1, 0 and 2, an arch with no
// condition between two arches of condition 3 on a separate strip.
boundary_graph_t square_with_conditions() {
  boundary_graph_t g(P(4, 4), false);
  auto* c = g.AddCycle(std::vector<P>{P(0, 0), P(1, 0), P(1, 1), P(0, 1)});
  const int ids[] = {0, 1, 0, 2};
  int k = 0;
  for (auto* a : c->path) a->boundaryID = ids[k++];
  auto* strip = g.AddCycle(std::vector<P>{P(2, 0), P(3, 0), P(3, 1), P(2, 1)});
  const int stripIds[] = {3, -1, 4, -1};
  k = 0;
  for (auto* a : strip->path) a->boundaryID = stripIds[k++];
  return g;
}

// Corners connect; an arch without condition or one of a third condition
// separates; i = j is always connected; indices beyond the table never are.
TEST(BoundaryAdjacency, ConditionsMeetingAtVertices) {
  const boundary_graph_t g = square_with_conditions();
  boundary_adjacency_t table;
  build_boundary_adjacency(g, table);
  ASSERT_EQ(table.size(), 5u);
  EXPECT_EQ(table[0], (std::set<int>{1, 2}));
  EXPECT_EQ(table[1], (std::set<int>{0}));
  EXPECT_EQ(table[2], (std::set<int>{0}));
  EXPECT_TRUE(table[3].empty()) << "separated from 4 by arches without condition";
  struct Q {
    int i, j;
    bool connected;
  };
  for (const Q& q : {Q{0, 1, true}, Q{1, 0, true}, Q{1, 2, false}, Q{3, 4, false}, Q{-1, -1, true}, Q{9, 9, true},
                     Q{9, 0, false}, Q{-1, 0, false}})
    EXPECT_EQ(boundaries_adjacent(table, q.i, q.j), q.connected) << q.i << " " << q.j;

  // The simulator builds the table on the first question of a run and
  // keeps it, whatever graph later questions pass.
  auto s = boost::make_shared<Simulator>();
  auto graph = boost::make_shared<boundary_graph_t>(square_with_conditions());
  EXPECT_TRUE(s->AreBoundariesConnected(graph, 0, 2));
  EXPECT_TRUE(s->IsBoundaryUsed(graph, 4));
  for (auto* a : graph->arches) a->boundaryID = -1;
  EXPECT_TRUE(s->AreBoundariesConnected(graph, 0, 2));
  EXPECT_TRUE(s->IsBoundaryUsed(graph, 4)) << "cached before the change";
  EXPECT_TRUE(s->IsBoundaryUsed(graph, -1));
  EXPECT_FALSE(s->IsBoundaryUsed(graph, 5));
}

// The run's solver: every condition enters it, the critical humidity is the
// mould limit of the condition's "mold" values (its default 0.8) whatever the
// "flows" values say, and "flows" takes the "dew" humidity.
TEST(BoundarySolverOfARun, ResolvedForTheCase) {
  DrawnProject p;
  auto b0 = p.Air(L"Inside", 20, 0.13, 0.5);
  p.Air(L"Outside", 0, 0.04, 0.8);
  ParameterMap c = b0->GetParameterMap();
  boost::any_cast<ParameterMap&>(c["flows"])["phi_sat"] = 0.3;
  b0->SetParameterMap(c, false);
  auto graph = boost::make_shared<boundary_graph_t>(square_with_conditions());
  auto s = p.context->GetOutcome();
  boost::shared_ptr<BoundarySolver> solver;
  ASSERT_TRUE(s->CreateBoundarySolver(p.graph->GetDictionaryValidator(0, 0, 0), graph, p.Boundaries(), "flows", solver));
  ASSERT_EQ(solver->conditions.size(), 2u);
  EXPECT_EQ(solver->GetCriticalHumidity(0), 0.8);
  EXPECT_TRUE(solver->IsBoundaryUsed(1));
  EXPECT_FALSE(solver->IsBoundaryUsed(7));

  // A dictionary without the boundary settings cannot give a solver.
  auto empty = boost::make_shared<ci::DictionaryAlgorithmValidator>("dictionary");
  boost::shared_ptr<BoundarySolver> none;
  EXPECT_FALSE(s->CreateBoundarySolver(empty, graph, p.Boundaries(), "flows", none));
  EXPECT_FALSE(none);
  EXPECT_EQ(s->GetStatus(), kSimulationBoundaryError);
  EXPECT_NE(s->GetMessage().find("boundary_coupling"), std::string::npos);
}

}  // namespace
