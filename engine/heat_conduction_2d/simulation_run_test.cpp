// Guards one simulation run from a project's drawn section to its results:
// the one-dimensional slab against its analytic flow and temperatures on
// both element orders, a section line's U, the results map's key sets, the
// failure paths and their outcome, and progress and stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cfloat>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include "engine/core/program_log.h"
#include "engine/heat_conduction_2d/boundary_results.h"
#include "engine/heat_conduction_2d/simulation_results.h"
#include "engine/heat_conduction_2d/step_simulator/corner_grading.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"
#include "engine/heat_conduction_2d/testing/periodic_wall.h"

namespace {

using namespace ci::heat_conduction_2d;
using namespace ci::heat_conduction_2d::testing;
using ci::ParameterMap;
using List = std::vector<ParameterMap>;

// U of the slab: 1 / (0.13 + 0.1 + 0.04); Q through a metre of it at 20 K.
constexpr double kSlabU = 1.0 / 0.27;
constexpr double kSlabQ = 20.0 * kSlabU;

struct RunOutput {
  bool ok = false;
  ParameterMap results;
  List descriptors;
};

RunOutput simulate(DrawnProject& p, std::vector<int> modes = {}, ParameterMap parameters = {},
                   task_progress_t progress = {}) {
  RunOutput out;
  out.ok = p.Simulator().Simulate(0, 0, 0, modes, p.Boundaries(), parameters, out.results, out.descriptors, progress);
  return out;
}

const ParameterMap& nested(const ParameterMap& m, const char* key) {
  return boost::any_cast<const ParameterMap&>(m.at(key));
}
const List& rows(const ParameterMap& m, const char* key) { return boost::any_cast<const List&>(m.at(key)); }
double number(const ParameterMap& m, const char* key) { return ci::parameter_value<double>(key, m); }

std::set<std::string> keys_of(const ParameterMap& m) {
  std::set<std::string> k;
  for (const auto& [key, value] : m) k.insert(key);
  return k;
}

const List& tf_analysis(const RunOutput& r) {
  return rows(nested(nested(r.results, "advanced_results"), "boundary"), "tf_analysis");
}

// The slab is one-dimensional: both element orders reproduce its linear
// field, so the flows, the surface temperature and the section line's U
// are the analytic values, and what enters leaves.
TEST(SimulationRun, SlabGivesTheAnalyticFlowOnBothOrders) {
  for (const char* order : {"linear", "quadratic"}) {
    SCOPED_TRACE(order);
    DrawnProject p;
    draw_slab(p);
    p.Advanced(order, 2);
    // Along the slab over its whole width, its band reaching across it.
    p.AddSectionLine(P(0, 0.05), P(1.0, 0.05), 0.2);
    const RunOutput r = simulate(p, {1});
    ASSERT_TRUE(r.ok) << p.Simulator().GetMessage();
    EXPECT_EQ(p.Simulator().GetStatus(), 0);
    const List& flows = tf_analysis(r);
    ASSERT_EQ(flows.size(), 3u) << "one entry per condition, used or not";
    EXPECT_NEAR(number(flows[0], "Q"), kSlabQ, 1e-3 * kSlabQ);
    EXPECT_NEAR(number(flows[2], "Q"), -kSlabQ, 1e-3 * kSlabQ);
    EXPECT_EQ(number(flows[1], "Q"), 0.0);
    EXPECT_NEAR(number(flows[0], "min_t"), 20.0 - 0.13 * kSlabQ, 0.01);
    EXPECT_EQ(ci::parameter_value<std::wstring>("name", flows[2]), L"Exterior");
    EXPECT_LT(p.Simulator().GetLastAnalysis()->FlowBalanceError(), 1e-6);
    // The field at mid-depth: 20 - Q (0.13 + 0.05).
    EXPECT_NEAR(p.Simulator().TemperatureAt(0.5, 0.05), 20.0 - kSlabQ * (0.13 + 0.05), 0.01);
    EXPECT_NEAR(p.Simulator().FluxAt(0.5, 0.05), kSlabQ, 0.01 * kSlabQ);

    const ParameterMap& line = nested(nested(nested(r.results, "advanced_results"), "elements_1"), "element_0");
    EXPECT_NEAR(number(line, "u"), kSlabU, 1e-4);
    EXPECT_NEAR(number(line, "u"), number(flows[0], "Q") / (20.0 * 1.0), 1e-3) << "Q / (dT width)";
    EXPECT_NEAR(number(line, "l2d"), number(flows[0], "Q") / 20.0, 1e-3) << "over the line's length of 1 m";
  }
}

// The slab's flux is uniform, Q over its width, ΔT / Rtot: each surface's
// lowest, highest and mean flux density is that one figure, into the
// section on the warm side and out of it on the cold one.
TEST(SimulationRun, SlabSurfacesCarryTheUniformFlux) {
  DrawnProject p;
  draw_slab(p);
  const RunOutput r = simulate(p);
  ASSERT_TRUE(r.ok) << p.Simulator().GetMessage();
  const List& flows = tf_analysis(r);
  ASSERT_EQ(flows.size(), 3u);
  for (const auto& [row, sign] : {std::pair{0, 1.0}, std::pair{2, -1.0}})
    for (const char* key : {"min_flux", "max_flux", "av_flux"})
      EXPECT_NEAR(number(flows[row], key), sign * kSlabQ, 1e-3 * kSlabQ) << row << " " << key;
}

// An aluminium angle, 3 mm legs 50 mm long, interior air on its inner faces
// (Rsi 0.13 on one leg, the increased 0.20 on the other) meeting at the
// re-entrant corner, exterior air on the outer faces meeting at the
// convex one. The field's gradient at the re-entrant corner grows without
// bound as the mesh refines; a surface's flux density is its condition's,
// (T_air - T_surface) / R, so every row's extremes are those its air
// temperature, resistance and surface temperatures allow, and its mean is
// its flow over its length.
TEST(SimulationRun, SurfaceFluxExtremesAreTheSurfaces) {
  const double t = 0.003, e = 0.05;
  for (const char* order : {"linear", "quadratic"}) {
    SCOPED_TRACE(order);
    DrawnProject p;
    for (const auto& [from, to] : std::vector<std::pair<P, P>>{
             {P(0, 0), P(e, 0)}, {P(e, 0), P(e, t)}, {P(e, t), P(t, t)}, {P(t, t), P(t, e)}, {P(t, e), P(0, e)},
             {P(0, e), P(0, 0)}})
      p.Line(from, to);
    p.Fill(P(0.001, 0.001), drawn_material(160.0, L"Aluminium"));
    struct Air {
      const wchar_t* name;
      double temperature, resistance;
    };
    const Air air[] = {{L"Interior", 20.0, 0.13}, {L"Interior, increased", 20.0, 0.20}, {L"Exterior", 0.0, 0.04}};
    for (const Air& a : air) p.Air(a.name, a.temperature, a.resistance);
    p.Boundary(P(e, t), P(t, t), 0);
    p.Boundary(P(t, t), P(t, e), 1);
    p.Boundary(P(0, 0), P(e, 0), 2);
    p.Boundary(P(0, e), P(0, 0), 2);
    p.Validate();
    p.Advanced(order, 4);
    const RunOutput r = simulate(p);
    ASSERT_TRUE(r.ok) << p.Simulator().GetMessage();
    const List& flows = tf_analysis(r);
    ASSERT_EQ(flows.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const ParameterMap& row = flows[i];
      const double lowest = (air[i].temperature - number(row, "max_t")) / air[i].resistance;
      const double highest = (air[i].temperature - number(row, "min_t")) / air[i].resistance;
      EXPECT_NEAR(number(row, "min_flux"), lowest, 1e-9 * std::abs(lowest) + 1e-9);
      EXPECT_NEAR(number(row, "max_flux"), highest, 1e-9 * std::abs(highest) + 1e-9);
      EXPECT_LE(number(row, "min_flux"), number(row, "av_flux"));
      EXPECT_LE(number(row, "av_flux"), number(row, "max_flux"));
      EXPECT_NEAR(number(row, "av_flux") * number(row, "length"), number(row, "Q"), 1e-9 + 1e-9 * std::abs(number(row, "Q")));
    }
    // The angle's surfaces lie between the two airs: no flux density beyond
    // the full difference through the smaller resistance.
    for (const ParameterMap& row : flows) {
      EXPECT_LE(std::abs(number(row, "min_flux")), 20.0 / 0.04);
      EXPECT_LE(std::abs(number(row, "max_flux")), 20.0 / 0.04);
    }
  }
}

// EN ISO 10211 case 1 has fixed temperatures only, meeting at the corners
// where the field is singular: each face's flux densities are the balance's
// (the consistent reactions over each segment), whose mean is the face's
// flow over its length.
TEST(SimulationRun, FixedFacesCarryTheFluxOfTheBalance) {
  DrawnProject p;
  draw_iso10211_case1(p);
  const RunOutput r = simulate(p);
  ASSERT_TRUE(r.ok) << p.Simulator().GetMessage();
  const List& flows = tf_analysis(r);
  ASSERT_EQ(flows.size(), 3u);
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const ParameterMap& row = flows[i];
    EXPECT_NEAR(number(row, "av_flux") * number(row, "length"), number(row, "Q"), 1e-9 + 1e-9 * std::abs(number(row, "Q")));
    EXPECT_LE(number(row, "min_flux"), number(row, "av_flux"));
    EXPECT_LE(number(row, "av_flux"), number(row, "max_flux"));
  }
  // The axis is adiabatic: nothing crosses it anywhere.
  for (const char* key : {"min_flux", "max_flux", "av_flux"}) EXPECT_EQ(number(flows[2], key), 0.0) << key;
}

// An L-shaped masonry wall corner (inner corner at (b, b)) wrapped in
// insulation of thickness a, legs reaching e; interior air on the masonry's
// inner faces, exterior air on the insulation's outer faces.
void draw_insulated_wall_corner(DrawnProject& p, double a, double b, double e) {
  for (const auto& [from, to] : std::vector<std::pair<P, P>>{
           {P(0, 0), P(e, 0)}, {P(e, 0), P(e, a)}, {P(e, a), P(a, a)}, {P(a, a), P(a, e)}, {P(a, e), P(0, e)},
           {P(0, e), P(0, 0)}, {P(e, a), P(e, b)}, {P(e, b), P(b, b)}, {P(b, b), P(b, e)}, {P(b, e), P(a, e)}})
    p.Line(from, to);
  p.Fill(P(0.05, 0.05), drawn_material(0.04, L"Insulation"));
  p.Fill(P(0.2, 0.2), drawn_material(0.8, L"Masonry"));
  p.Air(L"Interior", 20.0, 0.13);
  p.Air(L"Exterior", 0.0, 0.04);
  p.Boundary(P(e, b), P(b, b), 0);
  p.Boundary(P(b, b), P(b, e), 0);
  p.Boundary(P(0, e), P(0, 0), 1);
  p.Boundary(P(0, 0), P(e, 0), 1);
}

// An insulated wall corner drawn as a user draws it (insulation 0.1 m round
// masonry 0.24 m, legs 1 m beyond the inner corner; interior air on the
// inner faces, exterior air on the outer ones), run on both element orders
// at the default quality: every triangle of the last mesh keeps within the
// corner rule (grading it again changes nothing), so the triangles at the
// masonry's inner corner reach the rule's finest size (3 % of the masonry)
// rather than the size the error estimate's areas alone would leave there.
TEST(SimulationRun, RefinementStepsGradeEveryNewTriangleTowardsSingularCorners) {
  const double a = 0.1, b = 0.34, e = 1.34;
  for (const char* order : {"linear", "quadratic"}) {
    SCOPED_TRACE(order);
    DrawnProject p;
    draw_insulated_wall_corner(p, a, b, e);
    p.Validate();
    p.Advanced(order, 3);
    const RunOutput r = simulate(p);
    ASSERT_TRUE(r.ok) << p.Simulator().GetMessage();

    const auto& last = *p.Simulator().GetLastSimulationData();
    const auto corners = find_singular_corners(last);
    const SingularCorner* inner = nullptr;
    for (const auto& c : corners)
      if (std::hypot(c.position.x - b, c.position.y - b) < 1e-9) inner = &c;
    ASSERT_TRUE(inner) << "the masonry's inner corner";
    SimulationDataBase regraded = last;
    ASSERT_TRUE(grade_mesh_towards_corners(regraded)) << regraded.error_message;
    EXPECT_EQ(regraded.triangles.size(), last.triangles.size());
    double longest = 0.0;
    for (unsigned t : last.nodes[inner->node].triangle_indices)
      for (int j = 0; j < 3; ++j) {
        const P u = last.positions[last.triangles[t].Index(j)], v = last.positions[last.triangles[t].Index((j + 1) % 3)];
        longest = std::max(longest, std::hypot(v.x - u.x, v.y - u.y));
      }
    EXPECT_LT(longest, 3.0 * 0.03 * (b - a));
  }
}

// The insulated wall corner, its cut ends adiabatic, at "high" (three
// passes at most): its second
// pass is estimated within the quality's 0.1 % and 0.01 K, so the third is
// not run; the run report and the program log say after which pass and why.
// The same steps set by hand (advanced settings) all run.
TEST(SimulationRun, HighQualityEndsOnceTheEstimateIsWithinItsTarget) {
  const double a = 0.1, b = 0.34, e = 1.34;
  for (bool basic : {true, false}) {
    SCOPED_TRACE(basic ? "high" : "advanced, 3 steps");
    DrawnProject p;
    draw_insulated_wall_corner(p, a, b, e);
    p.Adiabatic(L"Cut");
    for (const auto& [from, to] : std::vector<std::pair<P, P>>{{P(e, 0), P(e, a)}, {P(e, a), P(e, b)},
                                                               {P(a, e), P(0, e)}, {P(b, e), P(a, e)}})
      p.Boundary(from, to, 2);
    p.Validate();
    if (basic)
      p.Quality("high");
    else
      p.Advanced("quadratic", 3);
    std::vector<std::string> log;
    ci::set_log_sink([&log](const std::string& line) { log.push_back(line); });
    const RunOutput r = simulate(p);
    ci::set_log_sink({});
    ASSERT_TRUE(r.ok) << p.Simulator().GetMessage();
    const SimulationRunReport& report = p.Simulator().GetRunReport();
    EXPECT_EQ(report.passes.size(), basic ? 2u : 3u);
    EXPECT_EQ(report.ended_early, basic);
    const auto said = std::find_if(log.begin(), log.end(), [](const std::string& l) {
      return l.rfind("Steady run: passes ended after 2 of 3", 0) == 0;
    });
    EXPECT_EQ(said != log.end(), basic);
    if (!basic) continue;
    EXPECT_TRUE(report.early_end_estimate.known);
    EXPECT_LE(report.early_end_estimate.flow, 0.001);
    EXPECT_LE(report.early_end_estimate.temperature, 0.01);
    EXPECT_EQ(report.early_end_target.flow, 0.001);
    EXPECT_EQ(ci::parameter_value<int>("triangles", r.results),
              static_cast<int>(p.Simulator().GetLastSimulationData()->triangles.size()))
        << "the results are the second pass's";
  }
}

// Every key of the results map and of its advanced tree, for a steady run
// and for a dynamic step on its mesh (which has the simulation time of the
// boundary solver's results but not its tables); "boundaries" lists only the
// conditions the section uses, with the values fixed at the simulation time.
TEST(SimulationRun, ResultKeysSteadyAndDynamic) {
  DrawnProject p;
  draw_slab(p);
  p.Advanced("linear", 1);
  const RunOutput r = simulate(p);
  ASSERT_TRUE(r.ok) << p.Simulator().GetMessage();
  const std::set<std::string> top{"triangles",       "mesh_quality",        "dew_length",         "boundary_graph",
                                  "dictionary",      "simulation_data",     "dynamic_time_step",  "advanced_results",
                                  "simulation_result", "simulation_analysis", "boundary_variant",
                                  "simulation_time_readable", "sides"};
  std::set<std::string> steady = top;
  steady.insert({"climatic_zone", "climatic_zone_alt", "monthly_couplings", "groups_readable"});
  EXPECT_EQ(keys_of(r.results), steady);
  // The boundary solver's results are described after the run's own entries,
  // with the list of the run's variant (no Ti,min and fRsi,min for "flows").
  const List& couplings = make_monthly_couplings_descriptors("flows");
  ASSERT_GE(r.descriptors.size(), couplings.size());
  for (std::size_t k = 0; k < couplings.size(); ++k)
    EXPECT_EQ(ci::parameter_value<std::string>("bind", r.descriptors[r.descriptors.size() - couplings.size() + k]),
              ci::parameter_value<std::string>("bind", couplings[k]));
  const ParameterMap& tree = nested(r.results, "advanced_results");
  EXPECT_EQ(keys_of(tree), (std::set<std::string>{"static_and_dynamic_global_analysis", "areas", "boundary"}));
  const ParameterMap& boundary = nested(tree, "boundary");
  EXPECT_EQ(keys_of(boundary), (std::set<std::string>{"boundaries_complete", "boundaries", "boundaries_vec",
                                                     "tf_analysis", "adiabatic_tf_analysis"}));
  EXPECT_EQ(rows(boundary, "boundaries_complete").size(), 3u);
  const List& used = rows(boundary, "boundaries");
  ASSERT_EQ(used.size(), 2u) << "condition 1 lies on no edge";
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", used[1]), L"Exterior");
  EXPECT_EQ(number(used[0], "temperature"), 20.0);
  EXPECT_EQ(number(used[1], "temperature"), 0.0);
  EXPECT_EQ(number(used[0], "surface_resistance"), 0.13) << "environment air keeps its own";
  EXPECT_EQ(ci::parameter_value<std::string>("temperature_type", used[0]), "fixed");
  EXPECT_EQ(rows(boundary, "boundaries_vec").size(), 2u);
  const ParameterMap& areas = nested(tree, "areas");
  const List& list = rows(areas, "list");
  ASSERT_EQ(list.size(), 3u) << "the slab and the two adiabatic strips beside it";
  int slabs = 0;
  for (std::size_t k = 0; k < list.size(); ++k) {
    EXPECT_EQ(ci::parameter_value<int>("id", list[k]), static_cast<int>(k) + 1) << "counted from 1";
    slabs += ci::parameter_value<std::wstring>("name", list[k]) == L"Slab";
  }
  EXPECT_EQ(slabs, 1);
  const List& materials = rows(areas, "materials_list");
  ASSERT_EQ(materials.size(), 1u) << "the slab's material; the adiabatic strips are none";
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", materials[0]), L"Slab");
  const int triangles = ci::parameter_value<int>("triangles", r.results);
  EXPECT_GT(triangles, 0);
  EXPECT_EQ(ci::parameter_value<std::string>("mesh_quality", r.results), "advanced") << "what the report states";
  EXPECT_EQ(ci::parameter_value<std::string>("boundary_variant", r.results), "flows");

  // One time step of an hour on the steady mesh.
  const ParameterMap dynamic{{"dynamic", true}, {"dynamic_time_step", 3600.0}, {"time", 0.0}};
  const RunOutput d = simulate(p, {}, dynamic);
  ASSERT_TRUE(d.ok) << p.Simulator().GetMessage();
  EXPECT_EQ(keys_of(d.results), top);
  EXPECT_EQ(keys_of(nested(d.results, "advanced_results")),
            (std::set<std::string>{"static_and_dynamic_global_analysis", "boundary"}));
  EXPECT_EQ(ci::parameter_value<int>("triangles", d.results), triangles) << "the previous mesh, not a new one";
  EXPECT_EQ(number(d.results, "dynamic_time_step"), 3600.0);
  const auto result = boost::any_cast<simulation_result_ptr_t>(d.results.at("simulation_result"));
  EXPECT_TRUE(result->node_fluxes.empty() && result->dx_coefficients.empty() && result->errors.empty())
      << "the fit's gradients, fluxes and errors are cleared";
  EXPECT_FALSE(result->temperatures.empty());
}

// The frame program's flag reaches the run's boundary solver: with it the
// heat-flow variant carries the humidity and the mould check.
TEST(SimulationRun, FrameAnalysisFlagReachesTheBoundarySolver) {
  DrawnProject p;
  draw_slab(p);
  for (bool frame : {false, true}) {
    SCOPED_TRACE(frame ? "frame program" : "not set");
    frame_analysis_mode = frame;
    const RunOutput r = simulate(p);
    ASSERT_TRUE(r.ok) << p.Simulator().GetMessage();
    const auto data = boost::any_cast<simulation_data_ptr_t>(r.results.at("simulation_data"));
    ASSERT_TRUE(data && data->boundary_solver);
    EXPECT_EQ(data->boundary_solver->humidity_in_flows, frame);
  }
  EXPECT_TRUE(frame_analysis_mode) << "left as the set-up leaves it";
}

// The failures before any solve: each leaves the reason in the outcome,
// returns false and leaves the caller's results map as it was.
TEST(SimulationRun, RefusalsLeaveTheResultsUntouched) {
  struct Case {
    const char* name;
    std::function<void(DrawnProject&)> set_up;
    std::vector<int> modes;
    ParameterMap parameters;
    int status;
    std::string message;  // expected start of the message; empty: any non-empty text
  };
  const Case cases[] = {
      {"unknown element order", [](DrawnProject& p) { p.Advanced("cubic", 1); }, {}, {}, 0, ""},
      {"dynamic without a previous run", [](DrawnProject&) {}, {}, ParameterMap{{"dynamic", true}}, 0, ""},
      {"more modes than groups", [](DrawnProject&) {}, {0, 0}, {}, 0, ""},
      {"panel group without element", [](DrawnProject&) {}, {1}, {}, 4,
       "Using 10077-2 insulation panel as element, but no element has been defined."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawnProject p;
    draw_slab(p);
    c.set_up(p);
    RunOutput r;
    r.results["kept"] = 1;
    r.ok = p.Simulator().Simulate(0, 0, 0, c.modes, p.Boundaries(), c.parameters, r.results, r.descriptors, {});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(p.Simulator().GetStatus(), c.status);
    if (c.message.empty())
      EXPECT_FALSE(p.Simulator().GetMessage().empty());
    else
      EXPECT_EQ(p.Simulator().GetMessage(), c.message);
    EXPECT_EQ(keys_of(r.results), std::set<std::string>{"kept"});
    EXPECT_EQ(p.Simulator().TemperatureAt(0.5, 0.05), DBL_MAX) << "no run objects: no value";
  }
}

// Guards against runs whose edges drive no heat (every edge "Internal", or
// the exterior at the room's temperature): their L2D and U are 0/0, and the
// run used to "succeed" with them. A steady run needs two temperatures that
// differ on the edges it carries, or one temperature and an imposed flow;
// a condition on no edge counts for nothing. Refused before any solve
// (status 6), leaving the results as they were, with the advice that fits
// what the edges carry (it told to assign the exterior condition where it
// was assigned at the room's temperature).
TEST(SimulationRun, EdgesThatDriveNoHeatAreRefused) {
  // Each case gives the slab's faces conditions (the upper one keeps
  // condition 0, the interior at 20 °C, unless `top` says otherwise): the
  // lower face's id.
  struct Case {
    const char* name;
    std::function<int(DrawnProject&)> bottom;
    bool runs;
    const char* advice;  // the end of the refusal's text
    int top = 0;
  };
  const char* exterior = "that sets a temperature is \u201CInterior\u201D (20 \u00B0C). Assign the exterior condition to its "
                         "outer edges.";
  const Case cases[] = {
      {"interior and exterior", [](DrawnProject&) { return 2; }, true, ""},
      {"interior on both faces", [](DrawnProject&) { return 0; }, false, exterior},
      {"the lower face adiabatic",
       [](DrawnProject& p) {
         p.Adiabatic(L"Floor");
         return 3;
       },
       false, exterior},
      {"the increased interior: the same 20 °C", [](DrawnProject&) { return 1; }, false,
       "on its edges, \u201CInterior\u201D and \u201CInterior, increased\u201D, are all at 20 \u00B0C. Assign the "
       "exterior condition to its outer edges."},
      {"the exterior condition at 20 °C",
       [](DrawnProject& p) {
         auto c = boost::dynamic_pointer_cast<PMV>(p.Dictionary()->GetGroup("boundaries").at("2").lock());
         ParameterMap m = c->GetParameterMap();
         boost::any_cast<ParameterMap&>(m["flows"])["air_temperature"] = 20.0;
         c->SetParameterMap(m, false);
         return 2;
       },
       false,
       "on its edges, \u201CInterior\u201D and \u201CExterior\u201D, are all at 20 \u00B0C. Give the interior and the "
       "exterior conditions different temperatures."},
      {"a condition of the user's on both faces (id 4: the settings name 3 for the exterior)",
       [](DrawnProject& p) {
         p.Air(L"Room", 18.0, 0.13);
         p.Air(L"Room 2", 18.0, 0.13);
         return 4;
       },
       false,
       "that sets a temperature is \u201CRoom 2\u201D (18 \u00B0C). Assign a condition at another temperature to its other "
       "face.",
       4},
      {"the exterior on both faces", [](DrawnProject&) { return 2; }, false,
       "that sets a temperature is \u201CExterior\u201D (0 \u00B0C). Assign the interior condition to its inner edges.", 2},
      {"both faces adiabatic",
       [](DrawnProject& p) {
         p.Adiabatic(L"Floor");
         return 3;
       },
       false, "none of its edges carries a temperature. Assign the interior and exterior conditions to its faces.", 3},
      {"a flow rate into the lower face",
       [](DrawnProject& p) {
         p.Condition(L"Heating", "flow_rate", [](ParameterMap& flows) { flows["flow_rate"] = -10.0; });
         return 3;
       },
       true, ""},
      {"a fixed temperature of 5 °C",
       [](DrawnProject& p) {
         p.Fixed(L"Ground", 5.0);
         return 3;
       },
       true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawnProject p;
    draw_slab(p);
    p.Boundary(P(0, 0), P(1.0, 0), c.bottom(p));
    p.Boundary(P(0, 0.1), P(1.0, 0.1), c.top);
    p.Validate();
    RunOutput r;
    r.results["kept"] = 1;
    r.ok = p.Simulator().Simulate(0, 0, 0, {}, p.Boundaries(), {}, r.results, r.descriptors, {});
    EXPECT_EQ(r.ok, c.runs) << p.Simulator().GetMessage();
    if (c.runs) continue;
    EXPECT_EQ(p.Simulator().GetStatus(), kSimulationNoHeatFlow);
    EXPECT_EQ(keys_of(r.results), std::set<std::string>{"kept"});
    const SimulationFailureReport report =
        describe_simulation_failure(kSimulationNoHeatFlow, p.Simulator().GetMessage());
    EXPECT_TRUE(report.error);
    EXPECT_EQ(report.notebookPage, 3) << "where the conditions are assigned";
    const std::string advice = c.advice;
    EXPECT_EQ(report.text.substr(report.text.size() - std::min(report.text.size(), advice.size())), advice)
        << report.text;
    EXPECT_EQ(report.text.rfind("No heat flows through the section: ", 0), 0u) << report.text;
  }
  // Without the run's text, the plain one.
  EXPECT_NE(describe_simulation_failure(kSimulationNoHeatFlow, {}).text.find("two different temperatures"),
            std::string::npos);

  // A face carrying a condition of no type the run knows (an old library's
  // row had none): said as such, not as a face without the exterior.
  DrawnProject p;
  draw_slab(p);
  p.Condition(L"Typeless", "", [](ParameterMap& flows) { flows["air_temperature"] = 0.0; });
  p.Boundary(P(0, 0), P(1.0, 0), 3);
  p.Validate();
  RunOutput r;
  EXPECT_FALSE(p.Simulator().Simulate(0, 0, 0, {}, p.Boundaries(), {}, r.results, r.descriptors, {}));
  EXPECT_EQ(p.Simulator().GetStatus(), kSimulationBoundaryError);
  EXPECT_EQ(p.Simulator().GetMessage(),
            "The section's edges carry \u201CTypeless\u201D, of no condition type the program knows: choose its type "
            "(environment air or boundary temperature) on the Boundary page.");
}

// Guards the temperature and flow table of a run against the placeholders
// of a condition no edge carries (the increased interior one of every
// run): its row stays at its id, marked unused, with no temperatures, no
// averages and no places (absent: DBL_MAX, which tables show as "-"), and
// the table's descriptor leaves such rows out.
TEST(SimulationRun, ConditionsOnNoEdgeAreMarkedAndHaveNoFigures) {
  DrawnProject p;
  draw_slab(p);
  const RunOutput r = simulate(p);
  ASSERT_TRUE(r.ok) << p.Simulator().GetMessage();
  const List& flows = tf_analysis(r);
  ASSERT_EQ(flows.size(), 3u) << "one row per condition, in id order";
  for (int i : {0, 2}) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(ci::parameter_value<bool>("used", flows[i]));
    EXPECT_LT(number(flows[i], "min_t"), 20.0);
    EXPECT_LT(ci::parameter_value<ci::math::vec2<double>>("min_t_pos", flows[i]).x, 1.0 + 1e-9);
  }
  const ParameterMap& unused = flows[1];
  EXPECT_EQ(ci::parameter_value<std::wstring>("name", unused), L"Interior, increased");
  EXPECT_FALSE(ci::parameter_value<bool>("used", unused));
  EXPECT_EQ(number(unused, "Q"), 0.0) << "nothing flows through it";
  for (const char* key : {"min_t", "max_t", "av_t", "min_flux", "max_flux", "av_flux"})
    EXPECT_EQ(std::fabs(number(unused, key)), DBL_MAX) << key;
  for (const char* key : {"min_t_pos", "max_t_pos"})
    EXPECT_EQ(ci::parameter_value<ci::math::vec2<double>>(key, unused), ci::math::vec2<double>(DBL_MAX, DBL_MAX))
        << key;

  const ParameterMap* table = nullptr;
  for (const ParameterMap& d : r.descriptors)
    if (ci::parameter_value<std::string>("bind", d) == "advanced_results")
      for (const ParameterMap& page : boost::any_cast<const List&>(d.at("parameter_map")))
        if (ci::parameter_value<std::string>("bind", page) == "boundary")
          for (const ParameterMap& entry : boost::any_cast<const List&>(page.at("parameter_map")))
            if (ci::parameter_value<std::string>("bind", entry) == "tf_analysis") table = &entry;
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(ci::parameter_value<std::string>("shown_rows", *table), "used");
}

// Conditions whose variants base on each other cannot be resolved: status
// 3 with the solver's text.
TEST(SimulationRun, CyclicConditionsGiveStatus3) {
  DrawnProject p;
  draw_slab(p);
  List boundaries = p.Boundaries();
  for (int i : {0, 2}) {
    ParameterMap& flows = boost::any_cast<ParameterMap&>(boundaries[i]["flows"]);
    flows["base"] = std::string("flows");
    flows["base_boundary_id"] = 2 - i;
  }
  ParameterMap results;
  List descriptors;
  EXPECT_FALSE(p.Simulator().Simulate(0, 0, 0, {}, boundaries, {}, results, descriptors, {}));
  EXPECT_EQ(p.Simulator().GetStatus(), kSimulationBoundaryError);
  EXPECT_EQ(p.Simulator().GetMessage().rfind("Found cyclic dependency computing boundary condition", 0), 0u)
      << p.Simulator().GetMessage();
  EXPECT_TRUE(results.empty());
}

// An area that conducts nothing is refused before any solve: status 1 with
// its index, and the results are written from emptied objects.
TEST(SimulationRun, AreaWithoutConductivityGivesStatus1) {
  DrawnProject p;
  draw_slab(p, 0.0);
  const RunOutput r = simulate(p);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(p.Simulator().GetStatus(), kSimulationZeroConductivity);
  ASSERT_EQ(p.Simulator().GetDetails().size(), 1u);
  const auto graph = p.Simulator().GetLastBoundaryGraph();
  ASSERT_TRUE(graph);
  const int area = *p.Simulator().GetDetails().begin();
  EXPECT_EQ(graph->cycles[area]->name, L"Slab");
  EXPECT_EQ(ci::parameter_value<int>("triangles", r.results), 0);
  EXPECT_EQ(p.Simulator().TemperatureAt(0.5, 0.05), DBL_MAX) << "an emptied field has no value";
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizedAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitizedAllocator = true;
#else
constexpr bool kSanitizedAllocator = false;
#endif
#else
constexpr bool kSanitizedAllocator = false;
#endif

// The process's address space, from /proc (0 where it cannot be read).
std::size_t address_space_bytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
  return 0;
}

// The child of the test below: the insulated corner refined far past what
// fits, under an address-space limit of what the process holds plus 160 MB
// (as ulimit -v sets); exits with the run's status, its message on stderr.
[[noreturn]] void simulate_under_a_memory_limit() {
  const double a = 0.1, b = 0.34, e = 1.34;
  DrawnProject p;
  draw_insulated_wall_corner(p, a, b, e);
  p.Adiabatic(L"Cut");
  for (const auto& [from, to] : std::vector<std::pair<P, P>>{{P(e, 0), P(e, a)}, {P(e, a), P(e, b)},
                                                             {P(a, e), P(0, e)}, {P(b, e), P(a, e)}})
    p.Boundary(from, to, 2);
  p.Validate();
  p.Advanced("linear", 40, 0.0001);
  rlimit limit{};
  limit.rlim_cur = address_space_bytes() + (std::size_t{160} << 20);
  limit.rlim_max = RLIM_INFINITY;
  if (limit.rlim_cur <= (std::size_t{160} << 20) || ::setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(90);
  const RunOutput r = simulate(p);
  std::fputs(p.Simulator().GetMessage().c_str(), stderr);
  std::_Exit(r.ok ? 91 : p.Simulator().GetStatus());
}

// A run that outgrew the memory the system gives failed with "Unknown
// error": it fails with its own status and says how large its last mesh was.
TEST(SimulationRun, RunOutOfMemoryFailsWithTheMeshSize) {
  if (kSanitizedAllocator) GTEST_SKIP() << "the sanitizers' shadow memory needs the whole address space";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(simulate_under_a_memory_limit(), ::testing::ExitedWithCode(kSimulationOutOfMemory),
              "The simulation ran out of memory; its last mesh had [0-9]+ triangles and [0-9]+ nodes\\.");
}

// A cavity whose kind has no formula conducts nothing once the cavities
// are updated: the run refuses to solve on it (a singular system) with
// status 1 naming the cavity, and writes the results of emptied objects.
TEST(SimulationRun, CavityLeftWithoutConductivityGivesStatus1) {
  DrawnProject p;
  p.AdiabaticSides();
  p.Rectangle(P(0, 0), P(1.0, 0.1));
  p.Rectangle(P(0.4, 0.03), P(0.6, 0.07));
  p.Fill(P(0.1, 0.05), drawn_material(1.0, L"Slab"));
  Material cavity = drawn_material(0.04, L"Cavity", kMaterialCavity);
  cavity.cavity_type = kCavity10077WellVentilated;
  p.Fill(P(0.5, 0.05), cavity);
  p.Air(L"Interior", 20.0, 0.13);
  p.Air(L"Exterior", 0.0, 0.04);
  p.Boundary(P(0, 0.1), P(1.0, 0.1), 0);
  p.Boundary(P(0, 0), P(1.0, 0), 1);
  p.Validate();
  p.Advanced("linear", 2);
  const RunOutput r = simulate(p);
  EXPECT_FALSE(r.ok);
  ASSERT_EQ(p.Simulator().GetStatus(), kSimulationZeroConductivity) << p.Simulator().GetMessage();
  ASSERT_EQ(p.Simulator().GetDetails().size(), 1u);
  const auto graph = p.Simulator().GetLastBoundaryGraph();
  ASSERT_TRUE(graph);
  EXPECT_EQ(graph->cycles[*p.Simulator().GetDetails().begin()]->name, L"Cavity");
  EXPECT_EQ(ci::parameter_value<int>("triangles", r.results), 0);
  EXPECT_LE(p.Simulator().GetRunReport().passes.size(), 1u) << "never a second solve";
}

// A slab with a 20 x 70 mm air cavity (area 1400 mm²) whose faces are those
// of the slab (emissivity `faces`), heat flowing across the slab.
void draw_slab_with_cavity(DrawnProject& p, double faces) {
  const double mm = 1e-3;
  p.AdiabaticSides();
  p.Rectangle(P(0, 0), P(100 * mm, 100 * mm));
  p.Rectangle(P(40 * mm, 15 * mm), P(60 * mm, 85 * mm));
  Material slab = drawn_material(0.17, L"PVC");
  slab.emissivity = faces;
  p.Fill(P(10 * mm, 50 * mm), slab);
  Material air = drawn_material(0.04, L"Air cavity", kMaterialCavity);
  air.cavity_type = kCavity10077Unventilated;
  p.Fill(P(50 * mm, 50 * mm), air);
  p.Air(L"Interior", 20.0, 0.13);
  p.Air(L"Exterior", 0.0, 0.04);
  p.Boundary(P(0, 0), P(0, 100 * mm), 0);
  p.Boundary(P(100 * mm, 0), P(100 * mm, 100 * mm), 1);
  p.Validate();
}

// The cavities table says what each cavity's equivalent conductivity came
// from: the emissivities of the faces the run measured (the report showed
// the cavity material's own 0.9 when the faces were at 0.2), the sides of
// its equivalent rectangle (whose area is the cavity's), the EN ISO 10077-2
// temperatures for unknown faces (10 K about 10 °C) before any solve and the
// solved ones after, the conductivity the area was solved with, and the
// area's number as the areas list (and the areas view) give it.
TEST(SimulationRun, CavitiesTableTellsWhatEachCavityWasSolvedWith) {
  struct Case {
    double faces;
    int passes;
  };
  for (const Case& c : {Case{0.2, 1}, Case{0.9, 1}, Case{0.2, 2}}) {
    SCOPED_TRACE(::testing::Message() << "faces " << c.faces << ", passes " << c.passes);
    DrawnProject p;
    draw_slab_with_cavity(p, c.faces);
    p.Advanced("linear", c.passes);
    const RunOutput r = simulate(p);
    ASSERT_TRUE(r.ok) << p.Simulator().GetMessage();
    const ParameterMap& areas = nested(nested(r.results, "advanced_results"), "areas");
    for (const ParameterMap& m : rows(areas, "materials_list"))
      EXPECT_EQ(ci::parameter_value<std::wstring>("name", m), L"PVC") << "cavities have a table of their own";
    int cavityId = 0;
    double listed = 0.0;
    for (const ParameterMap& area : rows(areas, "list"))
      if (ci::parameter_value<std::wstring>("name", area) == L"Air cavity") {
        cavityId = ci::parameter_value<int>("id", area);
        listed = number(area, "conductivity_x");
      }
    ASSERT_GT(cavityId, 0);
    const List& cavities = rows(areas, "cavities");
    ASSERT_FALSE(cavities.empty());
    for (const ParameterMap& row : cavities) {
      const std::wstring direction = ci::parameter_value<std::wstring>("direction", row);
      SCOPED_TRACE(std::string(direction.begin(), direction.end()));
      EXPECT_EQ(ci::parameter_value<int>("id", row), cavityId);
      EXPECT_EQ(ci::parameter_value<std::wstring>("name", row), L"Air cavity");
      EXPECT_DOUBLE_EQ(number(row, "emissivity_1"), c.faces);
      EXPECT_DOUBLE_EQ(number(row, "emissivity_2"), c.faces);
      const double b = number(row, "width"), d = number(row, "thickness");
      EXPECT_NEAR(b * d, 1400e-6, 1e-9);
      if (direction == L"horizontal") {
        EXPECT_NEAR(b, 70e-3, 1e-9);
        EXPECT_NEAR(d, 20e-3, 1e-9);
      }
      if (c.passes == 1) {
        EXPECT_DOUBLE_EQ(number(row, "delta_t"), 10.0);
        EXPECT_DOUBLE_EQ(number(row, "mean_t"), 10.0);
      } else {
        EXPECT_GT(number(row, "delta_t"), 0.0);
        EXPECT_NE(number(row, "delta_t"), 10.0);
        EXPECT_GT(number(row, "mean_t"), 0.0);
        EXPECT_LT(number(row, "mean_t"), 20.0);
      }
      EXPECT_GT(number(row, "conductivity"), 0.0);
    }
    // The first row is the x direction (or the flux's, the only one): the
    // conductivity the area was solved with.
    EXPECT_DOUBLE_EQ(number(cavities.front(), "conductivity"), listed);
  }
}

struct Call {
  int first, second;
  std::wstring text;
  bool operator==(const Call&) const = default;
};

// The announcements scale with the multiplier (none with 0), each step
// reports 25 after its solve (beside the solver's own reports of its count,
// which may be 25 too), and a false answer to a report of 25 stops the run
// with its objects emptied.
TEST(SimulationRun, ProgressAnnouncementsAndStopBetweenSteps) {
  const std::wstring caption = L"Performing simulation...";
  struct Case {
    int multiplier;
    bool stop;  // a report of 25 answered false
    std::vector<Call> announcements;
    bool ok;
  };
  const Case cases[] = {
      {1, false, {{125, 0, caption}, {375, 0, caption}}, true},
      {2, false, {{250, 0, caption}, {750, 0, caption}}, true},
      {0, false, {}, true},
      {1, true, {{125, 0, caption}, {375, 0, caption}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.multiplier * 10 + c.stop);
    DrawnProject p;
    draw_slab(p);
    p.Advanced("quadratic", 3);
    std::vector<Call> announcements;
    std::size_t quarters = 0;
    auto progress = [&](int a, int b, const std::wstring& t) {
      // The run asks between its phases whether to go on (-1, 0, no text):
      // those questions are the stop tests' subject, not this one's.
      if (a == -1 && b == 0 && t.empty()) return true;
      if (a != -1) announcements.push_back({a, b, t});
      if (a == -1 && b == 25 && t.empty()) ++quarters;
      return !(c.stop && a == -1 && b == 25);
    };
    const RunOutput r = simulate(p, {}, ParameterMap{{"progress_bar_multiplier", c.multiplier}}, progress);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(announcements, c.announcements);
    if (!c.ok) {
      EXPECT_EQ(p.Simulator().GetStatus(), kSimulationStopped);
      EXPECT_EQ(ci::parameter_value<int>("triangles", r.results), 0) << "results of emptied objects";
      EXPECT_TRUE(p.Simulator().GetLastResult()->temperatures.empty());
      EXPECT_EQ(p.Simulator().TemperatureAt(0.5, 0.05), DBL_MAX);
    } else {
      const std::size_t passes = p.Simulator().GetRunReport().passes.size();
      EXPECT_GE(passes, 1u);
      EXPECT_GE(quarters, passes) << "one report of 25 after each step";
      EXPECT_NEAR(p.Simulator().TemperatureAt(0.5, 0.05), 20.0 - kSlabQ * (0.13 + 0.05), 0.01);
    }
  }
}

// A false answer during a solve stops that solve and the run: nothing is
// asked after it.
TEST(SimulationRun, StopInsideASolve) {
  DrawnProject p;
  draw_slab(p);
  p.Advanced("quadratic", 3);
  std::vector<Call> calls;
  const RunOutput r = simulate(p, {}, ParameterMap{{"progress_bar_multiplier", 0}},
                               [&](int a, int b, const std::wstring& t) {
                                 calls.push_back({a, b, t});
                                 return false;
                               });
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(p.Simulator().GetStatus(), kSimulationStopped);
  ASSERT_EQ(calls.size(), 1u) << "the solver's first report, answered false";
  EXPECT_NE(calls[0].second, 25);
  EXPECT_EQ(ci::parameter_value<int>("triangles", r.results), 0);
}

// A task as the project runs one: it asks the context for the simulator
// and simulates the case with the validator's progress. Its first solver
// report waits until the test has cancelled the validator.
class SimulateOnceTask : public ci::i_task_t {
 public:
  bool query_interface(const ci::interface_id_t& id, void*) override { return id == iid; }
  bool Prepare(const boost::shared_ptr<ci::i_unknown_t>&) override { return true; }
  bool Run(const boost::shared_ptr<ci::i_unknown_t>& context, const ParameterMap& input, const List&,
           ParameterMap& output, List& outputDescriptors, task_progress_t progress) override {
    boost::shared_ptr<i_simulator_t> simulator;
    if (!context->query_interface(i_simulator_t::iid, &simulator)) return false;
    List boundaries;
    simulator->GetBoundaries(0, 0, 0, boundaries);
    auto gated = [&](int a, int b, const std::wstring& t) {
      if (a == -1 && !reported.exchange(true)) {
        std::unique_lock<std::mutex> lock(m);
        cancelled.wait(lock, [&] { return cancelDone; });
      }
      return progress(a, b, t);
    };
    return simulator->Simulate(0, 0, 0, {}, boundaries, input, output, outputDescriptors, gated);
  }
  std::atomic<bool> reported{false};
  std::mutex m;
  std::condition_variable cancelled;
  bool cancelDone = false;
};

// Cancel from another thread while the simulation validator runs its task:
// the run ends with status 2 and the validator stays not valid, so the next
// validation runs again.
TEST(SimulationRun, CancelFromAnotherThreadStopsTheValidator) {
  auto task = boost::make_shared<SimulateOnceTask>();
  DrawnProject p({task});
  draw_slab(p);
  auto validator = p.graph->GetSimulatorValidator();
  bool ok = true;
  std::thread worker([&] { ok = validator->Validate(); });
  while (!task->reported) std::this_thread::yield();
  validator->Cancel();
  {
    std::lock_guard<std::mutex> lock(task->m);
    task->cancelDone = true;
  }
  task->cancelled.notify_all();
  worker.join();
  EXPECT_FALSE(ok);
  EXPECT_EQ(p.Simulator().GetStatus(), kSimulationStopped);
  EXPECT_FALSE(validator->IsValid());
  EXPECT_EQ(ci::parameter_value<int>("triangles", validator->GetParameterMap()), 0);
}

// A run in time continues on the mesh of the steady run before it, refined
// once to the thermal wave of the run's period, and says in the program log
// how many sub-steps each step took: a concrete slab 0.3 m thick
// (2.0 W/(m K), 2400 kg/m3, 1000 J/(kg K), a penetration depth of 0.151 m
// at a day), steady on six-node triangles, then steps of an hour. The first
// step refines the slab's triangles to a third of the depth and carries the
// steady field over (the conditions stay, so the field does too); the next
// step continues on that mesh; a step that names a shorter period
// ("dynamic_period", 4 h: a depth smaller by sqrt(6)) refines again.
TEST(SimulationRun, StepsInTimeResolveTheThermalWave) {
  DrawnProject p;
  p.AdiabaticSides();
  p.Rectangle(P(0, 0), P(1.0, 0.3));
  Material concrete = drawn_material(2.0, L"Concrete");
  concrete.volumetricMass = 2400.0;
  concrete.specificThermalCapacity = 1000.0;
  p.Fill(P(0.5, 0.15), concrete);
  p.Air(L"Interior", 20.0, 0.13);
  p.Air(L"Exterior", 0.0, 0.04);
  p.Boundary(P(0, 0.3), P(1.0, 0.3), 0);
  p.Boundary(P(0, 0), P(1.0, 0), 1);
  p.Validate();
  p.Advanced("quadratic", 2);
  const RunOutput steady = simulate(p);
  ASSERT_TRUE(steady.ok) << p.Simulator().GetMessage();
  const int steady_triangles = ci::parameter_value<int>("triangles", steady.results);
  const double mid = p.Simulator().TemperatureAt(0.5, 0.15);
  // Within the bound: no triangle of the concrete larger than an
  // equilateral one of the edge length.
  auto coarsest = [&] {
    const auto& mesh = *p.Simulator().GetLastSimulationData();
    double largest = 0.0;
    for (const auto& t : mesh.triangles)
      if (mesh.cycles[t.cycle_id].material.volumetricMass == 2400.0) largest = std::max(largest, t.area);
    return std::sqrt(largest / (std::sqrt(3.0) / 4.0));
  };
  const double depth = std::sqrt(2.0 / 2.4e6 * 86400.0 / 3.14159265358979323846);
  EXPECT_GT(coarsest(), depth / 3.0) << "the steady mesh alone is coarser than the wave";

  std::vector<std::string> log;
  ci::set_log_sink([&log](const std::string& line) { log.push_back(line); });
  const RunOutput first = simulate(p, {}, ParameterMap{{"dynamic", true}, {"dynamic_time_step", 3600.0}, {"time", 3600.0}});
  ci::set_log_sink({});
  ASSERT_TRUE(first.ok) << p.Simulator().GetMessage();
  // The log says how many sub-steps the hour took (a pair: at least one
  // and two, extrapolated).
  const auto said = std::find_if(log.begin(), log.end(),
                                 [](const std::string& l) { return l.rfind("Step in time: ", 0) == 0; });
  ASSERT_NE(said, log.end());
  EXPECT_GE(std::stoi(said->substr(14)), 1) << *said;
  EXPECT_NE(said->find(" sub-steps of "), std::string::npos) << *said;
  EXPECT_NE(said->find(" extrapolated"), std::string::npos) << *said;
  const int wave_triangles = ci::parameter_value<int>("triangles", first.results);
  EXPECT_GT(wave_triangles, steady_triangles);
  EXPECT_LE(coarsest(), depth / 3.0);
  EXPECT_NEAR(p.Simulator().TemperatureAt(0.5, 0.15), mid, 1e-4);

  const RunOutput second = simulate(p, {}, ParameterMap{{"dynamic", true}, {"dynamic_time_step", 3600.0}, {"time", 7200.0}});
  ASSERT_TRUE(second.ok) << p.Simulator().GetMessage();
  EXPECT_EQ(ci::parameter_value<int>("triangles", second.results), wave_triangles);
  EXPECT_NEAR(p.Simulator().TemperatureAt(0.5, 0.15), mid, 1e-4);

  const RunOutput shorter = simulate(p, {}, ParameterMap{{"dynamic", true}, {"dynamic_time_step", 600.0}, {"time", 7800.0},
                                                         {"dynamic_period", 4 * 3600.0}});
  ASSERT_TRUE(shorter.ok) << p.Simulator().GetMessage();
  EXPECT_GT(ci::parameter_value<int>("triangles", shorter.results), wave_triangles);
  EXPECT_LE(coarsest(), depth / std::sqrt(6.0) / 3.0);
  EXPECT_NEAR(p.Simulator().TemperatureAt(0.5, 0.15), mid, 1e-4);
}

// A step whose error stays above its tolerance at the most sub-steps
// allowed is said, not only in the program log: Simulate answers true (the
// figures are there), and the outcome's warning and the results'
// "time_step_warning" give the worst step's time (h) and estimated error.
// The exterior of the insulated wall jumps by 40 K and a step of a day
// after it may take two sub-steps only; a later hour within its tolerance
// keeps naming the worst; a steady run starts afresh.
TEST(SimulationRun, StepsAboveTheirToleranceAreSaid) {
  DrawnProject p;
  draw_periodic_wall(p, periodic_walls()[0], 10.0);
  ASSERT_TRUE(simulate(p, {}, ParameterMap{{"time", 0.0}}).ok) << p.Simulator().GetMessage();
  EXPECT_EQ(p.Simulator().GetWarning(), "");
  std::vector<ParameterMap> jumped = p.Boundaries();
  ParameterMap& flows = boost::any_cast<ParameterMap&>(jumped.at(2)["flows"]);
  flows["air_temperature_type"] = std::string("fixed");
  flows["air_temperature"] = 50.0;
  ParameterMap step{{"dynamic", true}, {"dynamic_time_step", 86400.0}, {"time", 86400.0}, {"dynamic_max_sub_steps", 2}};
  RunOutput out;
  out.ok = p.Simulator().Simulate(0, 0, 0, {}, jumped, step, out.results, out.descriptors, {});
  ASSERT_TRUE(out.ok) << p.Simulator().GetMessage();
  const std::string warning = p.Simulator().GetWarning();
  EXPECT_NE(warning.find("ending at 24 h"), std::string::npos) << warning;
  EXPECT_NE(warning.find("estimated error of "), std::string::npos) << warning;
  ASSERT_TRUE(out.results.count("time_step_warning"));
  EXPECT_EQ(ci::parameter_value<std::string>("time_step_warning", out.results), warning);

  step["time"] = 90000.0;
  step["dynamic_time_step"] = 3600.0;
  step["dynamic_max_sub_steps"] = 4096;
  step["new_boundary_conditions"] = false;
  out.ok = p.Simulator().Simulate(0, 0, 0, {}, jumped, step, out.results, out.descriptors, {});
  ASSERT_TRUE(out.ok) << p.Simulator().GetMessage();
  EXPECT_EQ(p.Simulator().GetWarning(), warning) << "the worst since the steady run";

  ASSERT_TRUE(simulate(p, {}, ParameterMap{{"time", 0.0}}).ok);
  EXPECT_EQ(p.Simulator().GetWarning(), "");
  out = simulate(p, {}, ParameterMap{{"dynamic", true}, {"dynamic_time_step", 3600.0}, {"time", 3600.0}});
  ASSERT_TRUE(out.ok);
  EXPECT_EQ(p.Simulator().GetWarning(), "");
  EXPECT_FALSE(out.results.count("time_step_warning"));
}

// What a steady run whose passes ran out tells: the estimated errors and
// the quality's targets, whichever of the two figures stayed above, or that
// the last pass could not estimate them; nothing where the estimate met the
// target (at it counts as met) or the quality has no target.
TEST(SimulationRun, PassesShortfallText) {
  const PassTarget high = quality_pass_target("high");
  struct Case {
    PassErrorEstimate estimate;
    PassTarget target;
    std::string text;
  };
  const Case cases[] = {
      {{true, 0.0025, 0.004}, high,
       "The passes ran out before the accuracy asked: the heat flows' estimated error is 0.25 % (target 0.1 %) and "
       "the surface temperatures' 0.004 K (target 0.01 K)."},
      {{true, 0.0002, 0.0312}, quality_pass_target("very_high"),
       "The passes ran out before the accuracy asked: the heat flows' estimated error is 0.02 % (target 0.05 %) and "
       "the surface temperatures' 0.0312 K (target 0.005 K)."},
      {{true, 0.001, 0.01}, high, ""},
      {{false, 0.0, 0.0}, high,
       "The passes ran out before the accuracy asked could be told: the last pass refined the mesh too little to "
       "estimate its error (target 0.1 % of the heat flows and 0.01 K on the surface temperatures)."},
      {{true, 0.5, 3.0}, quality_pass_target("medium"), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(passes_shortfall_text(c.estimate, c.target), c.text);
}

// A steady run whose passes ran out before the quality's target keeps its
// figures (those of the same passes set by hand) and says so, in the
// outcome's warning and the results' "passes_warning", with the last pass's
// estimate: the slab with a cavity at "high" allowed two passes (its second
// is estimated above 0.1 % or 0.01 K), and EN ISO 10211 case 2 allowed two
// (its second grows the mesh too little to tell). Run to the third pass,
// case 2 meets the target and says nothing, nor does "low" (no target).
// The result panel's list shows the note after the mesh quality.
TEST(SimulationRun, PassesThatRunOutBeforeTheTargetAreSaid) {
  struct Case {
    bool cavity;  // the slab with a cavity, or case 2
    const char* quality;
    int most;
    bool said, known;
  };
  const Case cases[] = {{true, "high", 2, true, true},
                        {false, "high", 2, true, false},
                        {false, "high", 3, false, true},
                        {false, "low", 3, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cavity ? "slab with a cavity, " : "case 2, ") + c.quality + ", at most " +
                 std::to_string(c.most));
    auto draw = [&c](DrawnProject& p) {
      if (c.cavity)
        draw_slab_with_cavity(p, 0.9);
      else
        draw_iso10211_case2(p);
    };
    DrawnProject p;
    draw(p);
    p.Quality(c.quality);
    const RunOutput r = simulate(p, {}, ParameterMap{{"max_passes", c.most}});
    ASSERT_TRUE(r.ok) << p.Simulator().GetMessage();
    const SimulationRunReport& report = p.Simulator().GetRunReport();
    EXPECT_FALSE(report.ended_early);
    EXPECT_FALSE(r.results.count("time_step_warning"));
    const std::string warning = p.Simulator().GetWarning();
    // The result panel and the report's tag "passes" show it after the
    // mesh quality.
    std::vector<std::string> binds;
    for (const ParameterMap& d : r.descriptors) binds.push_back(ci::parameter_value<std::string>("bind", d));
    const auto quality = std::find(binds.begin(), binds.end(), "mesh_quality");
    ASSERT_NE(quality, binds.end());
    EXPECT_EQ(quality + 1 != binds.end() && quality[1] == "passes_warning", c.said);
    if (!c.said) {
      EXPECT_EQ(warning, "");
      EXPECT_FALSE(r.results.count("passes_warning"));
      EXPECT_EQ(std::count(binds.begin(), binds.end(), "passes_warning"), 0);
      continue;
    }
    ASSERT_EQ(report.passes.size(), 2u);
    const PassErrorEstimate& e = report.last_estimate;
    ASSERT_EQ(e.known, c.known);
    EXPECT_FALSE(pass_target_met(e, quality_pass_target("high")));
    EXPECT_EQ(warning, passes_shortfall_text(e, quality_pass_target("high")));
    EXPECT_NE(warning.find(c.known ? "% (target 0.1 %)" : "(target 0.1 % of the heat flows"), std::string::npos)
        << warning;
    ASSERT_TRUE(r.results.count("passes_warning"));
    EXPECT_EQ(ci::parameter_value<std::string>("passes_warning", r.results), warning);

    DrawnProject hand;
    draw(hand);
    hand.Advanced("quadratic", 2);
    const RunOutput twoSteps = simulate(hand);
    ASSERT_TRUE(twoSteps.ok) << hand.Simulator().GetMessage();
    EXPECT_EQ(hand.Simulator().GetWarning(), "") << "steps set by hand have no target";
    EXPECT_EQ(ci::parameter_value<int>("triangles", r.results),
              ci::parameter_value<int>("triangles", twoSteps.results));
    EXPECT_EQ(p.Simulator().TemperatureAt(0.001, 0.001), hand.Simulator().TemperatureAt(0.001, 0.001));
  }
}

}  // namespace

