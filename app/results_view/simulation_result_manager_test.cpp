// Guards the result views' manager: listing and choosing simulations and
// steps (with clamping), step times, names, the drawing records handed out
// per kind with their fallbacks, the fit held for one (simulation, step)
// only, trimming of the cache in its order, the cursor tools' texts, the
// temperature evaluator and the material query on a hand-made mesh.
#include "app/results_view/simulation_result_manager.h"

#include <gtest/gtest.h>

#include <new>

#include <boost/make_shared.hpp>
#include <cfloat>
#include <regex>

#include "app/results_view/testing/result_editor.h"
#include "engine/heat_conduction_2d/rendering_settings_validator.h"
#include "engine/heat_conduction_2d/testing/hand_mesh.h"

namespace {

using namespace ci::heat_conduction_2d;
using ci::ParameterMap;
using P = ci::math::vec2<double>;
using P3 = ci::math::vec3<double>;
namespace t = ci::heat_conduction_2d::testing;

boost::shared_ptr<boundary_graph_t> Rectangle(double w, double h) {
  auto g = boost::make_shared<boundary_graph_t>(P(16, 16), false);
  auto* c = g->AddCycle(std::vector<P>{P(0, 0), P(w, 0), P(w, h), P(0, h)});
  g->SetCycleData(c, t::Conductor(1.0));
  return g;
}

// Two triangles over [0, 2] x [0, 1], T = 10 + 5 x + step.
boost::shared_ptr<t::Mesh> Mesh() {
  t::HandMesh h;
  const unsigned a = h.Point(0, 0), b = h.Point(2, 0), c = h.Point(2, 1), d = h.Point(0, 1);
  const unsigned area = h.Area(t::Conductor(2.0));
  h.Triangle(a, b, c, area);
  h.Triangle(a, c, d, area);
  return h.Finish();
}

ParameterMap Step(const boost::shared_ptr<t::Mesh>& mesh, double offset) {
  auto r = boost::make_shared<t::Result>(1, 0.0, t::Nodal(*mesh, 1, [&](P p) { return 10 + 5 * p.x + offset; }));
  r->FitBatch(mesh->positions, mesh->triangles);
  r->errors = {1.0, 2.0};
  ParameterMap m;
  m["simulation_result"] = r;
  m["simulation_analysis"] = boost::make_shared<t::Analysis>(mesh, r);
  return m;
}

ParameterMap Simulation(int steps) {
  auto mesh = Mesh();
  ParameterMap s = Step(mesh, 0.0);
  s["simulation_data"] = mesh;
  s["boundary_graph"] = Rectangle(2, 1);
  std::vector<boost::any> dynamic;
  for (int i = 0; i < steps; ++i) dynamic.push_back(Step(mesh, i + 1.0));
  if (steps > 0) s["dynamic_steps"] = dynamic;
  s["dynamic_start_time"] = 0.0;
  s["dynamic_end_time"] = 3600.0;
  ParameterMap global;
  global["min_t"] = 10.0;
  global["max_t"] = 20.0;
  global["min_flux"] = 0.0;
  global["max_flux"] = 20.0;
  ParameterMap advanced;
  advanced["static_and_dynamic_global_analysis"] = global;
  ParameterMap element;
  element["psi"] = 0.25;
  advanced["elements_2"] = element;
  s["advanced_results"] = advanced;
  return s;
}

struct Fixture : t::ResultEditor {
  explicit Fixture(std::vector<int> stepCounts) {
    for (int steps : stepCounts) Add(Simulation(steps));
    simulator->GetParameterMap()["simulation_count"] = int(stepCounts.size());  // not a simulation entry
    Open();
  }
};

TEST(SimulationResultManager, ListsAndClampsSimulationsAndSteps) {
  // The main frame picks simulations and steps by number: out-of-range
  // numbers clamp, steps fall back to the steady result without steps.
  Fixture f({10, 0, 3});
  auto& m = *f.manager;
  EXPECT_EQ(m.GetSimulationCount(), 3);
  EXPECT_EQ(m.GetStepCount(0), 10);
  m.SetCurrent(5, 0);
  EXPECT_EQ(m.GetSimulationIndex(), 2);
  EXPECT_EQ(m.GetStepIndex(), 0);
  m.SetCurrent(2, 3);
  EXPECT_EQ(m.GetStepIndex(), 2) << "a step equal to the count falls back to the last";
  m.SetCurrent(1, 0);
  EXPECT_EQ(m.GetStepIndex(), -1) << "no dynamic steps: the steady result";
  m.SetCurrent(0, 5);
  EXPECT_DOUBLE_EQ(m.GetCurrentStepTime(), 1800.0);
  m.SetCurrent(0, 0);
  EXPECT_DOUBLE_EQ(m.GetCurrentStepTime(), 0.0);

  std::string key;
  m.GetSimulationKey(1, key);
  EXPECT_EQ(key, "simulation_2");
  std::wstring name = L"unchanged";
  m.GetSimulationName(2, name);
  EXPECT_EQ(name, L"Run 3");
  m.GetSimulationName(7, name);
  EXPECT_EQ(name, L"Run 3");
  EXPECT_EQ(m.GetSimulatorValidator(), f.dictionary);
  EXPECT_EQ(m.GetCurrentRenderingSettings(), f.settings);
  EXPECT_EQ(ci::parameter_value<double>("psi", m.GetElementResults(1)), 0.25);
  EXPECT_TRUE(m.GetElementResults(0).empty());
  EXPECT_EQ(m.GetSimulationMap(0, 10), nullptr);
}

TEST(SimulationResultManager, WithoutSimulationsEverythingIsEmpty) {
  // A project without results must draw nothing and never throw.
  Fixture f({});
  auto& m = *f.manager;
  EXPECT_EQ(m.GetSimulationCount(), 0);
  m.SetCurrent(0, -1);
  EXPECT_EQ(m.GetSimulationIndex(), -1);
  EXPECT_TRUE(m.UpdateKind0Rendering().vertices.empty());
  EXPECT_TRUE(m.UpdateTemperatureRendering().vertices.empty());
  EXPECT_TRUE(m.UpdateFluxArrowsRendering().needs_update);
  EXPECT_TRUE(m.UpdateIsothermsRendering(true).points.empty());
  EXPECT_TRUE(m.UpdateKind5Rendering().polyline_vertices.empty());
  EXPECT_EQ(m.EvaluateTemperature(P(0.5, 0.5), 0), DBL_MAX);
  ci::heat_conduction_2d::Material mat;
  EXPECT_FALSE(m.GetMaterialAt(P(0.5, 0.5), mat));
  EXPECT_EQ(&m.GetCurrentRenderState(), &m.GetCurrentRenderState());
  EXPECT_EQ(m.GetCurrentRenderState().graph, nullptr);
}

TEST(SimulationResultManager, BuildsRecordsOnDemandAndCountsTheirMemory) {
  // Records are built per (simulation, step) on first request, then
  // returned as they are; the memory total follows what was built.
  Fixture f({2});
  auto& m = *f.manager;
  m.SetCurrent(0, 1);
  const auto& temperature = m.UpdateTemperatureRendering();
  EXPECT_EQ(temperature.vertices.size(), 6u);
  EXPECT_FALSE(temperature.needs_update);
  EXPECT_EQ(temperature.colour_min, 10.0);
  const auto* record = m.StepRecord(0, 1);
  ASSERT_TRUE(record && record->Prepared());
  EXPECT_EQ(record->record_memory, temperature.MemorySize());
  EXPECT_GE(m.MemoryTotal(), temperature.MemorySize());
  EXPECT_EQ(&m.UpdateTemperatureRendering(), &temperature) << "cached";
  EXPECT_EQ(m.UpdateFluxFieldRendering().vertices.size(), 4u);
  EXPECT_EQ(m.UpdateFluxArrowsRendering().vertices.size(), 12u);
  EXPECT_EQ(m.UpdateKind0Rendering().indices.size(), 6u);
  EXPECT_EQ(m.UpdateKind7Rendering().colours.size(), 6u);
  EXPECT_TRUE(m.StepRecord(0, -1)->Prepared()) << "mesh and fit-error views use the steady result";

  // Settings are read when a step is prepared; a change reaches the
  // drawing through InvalidateRendering only.
  const double before = m.GetRenderingData(0, 1)->state.graphs_height;
  auto& general = *boost::any_cast<ParameterMap>(&f.settings->GetParameterMap().at("general"));
  general["graphs_auto_height"] = false;
  general["graphs_height"] = 3.0;
  EXPECT_EQ(m.GetRenderingData(0, 1)->state.graphs_height, before);
  m.InvalidateRendering();
  EXPECT_EQ(m.MemoryTotal(), 0);
  EXPECT_EQ(m.GetRenderingData(0, 1)->state.graphs_height, 3.0);
  EXPECT_TRUE(m.UpdateTemperatureRendering().needs_update == false);
}

// A run that solved could still want more memory for its pictures than
// was left: the allocation failed inside a paint and the exception ended
// the program with the user's work. The view draws nothing, frees its
// cache, tells its owner once and tries no picture again until the
// rendering is made anew.
TEST(SimulationResultManager, PicturesThatDoNotFitInMemoryAreGivenUp) {
  Fixture f({2});
  auto& m = *f.manager;
  m.SetCurrent(0, 1);
  ASSERT_FALSE(m.UpdateFluxFieldRendering().vertices.empty());
  int told = 0, builds = 0;
  m.onOutOfMemory = [&] { ++told; };
  m.buildHook = [&](int) {
    ++builds;
    throw std::bad_alloc();
  };
  EXPECT_TRUE(m.UpdateTemperatureRendering().vertices.empty());
  EXPECT_TRUE(m.UpdateIsothermsRendering(false).points.empty());
  EXPECT_TRUE(m.UpdateFluxFieldRendering().vertices.empty()) << "what was built before is freed too";
  EXPECT_EQ(told, 1);
  EXPECT_EQ(builds, 1) << "no picture tried again";
  EXPECT_TRUE(m.RenderingOutOfMemory());
  EXPECT_EQ(m.MemoryTotal(), 0);
  // New results (or the same, dropped and shown again) draw again.
  m.buildHook = nullptr;
  m.InvalidateRendering();
  EXPECT_FALSE(m.RenderingOutOfMemory());
  EXPECT_EQ(m.UpdateTemperatureRendering().vertices.size(), 6u);
}

TEST(SimulationResultManager, QualityGivesSamplingTolerance) {
  // A 2 m x 1 m section at "very_high": isotherm step 2/1200, coarse step
  // 0.02, point tolerance a hundredth of the step.
  Fixture f({0});
  auto& isotherms = *boost::any_cast<ParameterMap>(&f.settings->GetParameterMap().at("isotherms"));
  (*boost::any_cast<ParameterMap>(&isotherms.at("general")))["quality"] = std::string("very_high");
  auto* data = f.manager->GetRenderingData(0, -1);
  ASSERT_NE(data, nullptr);
  EXPECT_DOUBLE_EQ(data->state.isotherm_step, 2.0 / 1200);
  EXPECT_DOUBLE_EQ(data->state.coarse_isotherm_step, 0.02);
  EXPECT_DOUBLE_EQ(f.manager->PointTolerance(), 2.0 / 120000);
  EXPECT_EQ(data->state.isotherm_lines.size(), 9u) << "the default sequence";
}

TEST(SimulationResultManager, FitHolderFollowsTheShownStep) {
  // Only one result keeps its gradient fit for the views: showing another
  // (simulation, step) clears the previous one's fit first.
  Fixture f({2});
  auto& m = *f.manager;
  m.SetCurrent(0, 0);
  m.UpdateTemperatureRendering();
  const auto first = m.FitHolder();
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->errors.empty());
  m.SetCurrent(0, 1);
  m.UpdateTemperatureRendering();
  EXPECT_NE(m.FitHolder(), first);
  EXPECT_FALSE(first->errors.empty()) << "the previous holder's fit was cleared, its error indicator stays";
  EXPECT_FALSE(m.FitHolder()->errors.empty());
}

TEST(SimulationResultManager, TrimReleasesOtherSimulationsFirstAndKeepsSteadyAndShown) {
  // Above the high-water mark records are released, other simulations
  // first, never a steady record (record 0) or the one being shown, until
  // the total is below the low-water mark.
  EXPECT_EQ(SimulationResultGUIManager::kHighWaterBytes, 150000000);
  EXPECT_EQ(SimulationResultGUIManager::kLowWaterBytes, 75000000);
  Fixture f({3, 3});
  auto& m = *f.manager;
  const std::pair<int, int> shownBefore[] = {{0, -1}, {0, 0}, {0, 1}, {0, 2}, {1, -1}, {1, 0}, {1, 2}};
  for (const auto& [n, s] : shownBefore) {
    m.SetCurrent(n, s);
    m.UpdateTemperatureRendering();
  }
  EXPECT_TRUE(m.StepRecord(0, 2)->Prepared()) << "nothing trimmed below the bound";
  const std::int64_t R = m.StepRecord(0, 0)->record_memory;
  ASSERT_GT(R, 100);
  const std::int64_t before = m.MemoryTotal();
  // The next build (about R bytes, less a cleared fit) crosses the high
  // mark; four releases of R are needed to get below the low one.
  m.SetMemoryLimits(before + R / 2, before - 5 * R / 2);
  m.SetCurrent(1, 1);
  m.UpdateTemperatureRendering();
  EXPECT_LT(m.MemoryTotal(), before - 5 * R / 2);
  EXPECT_TRUE(m.StepRecord(0, -1)->Prepared()) << "a steady record is never trimmed";
  EXPECT_TRUE(m.StepRecord(1, -1)->Prepared());
  for (int s = 0; s < 3; ++s) EXPECT_FALSE(m.StepRecord(0, s)->Prepared()) << "other simulation first, step " << s;
  EXPECT_FALSE(m.StepRecord(1, 0)->Prepared());
  EXPECT_TRUE(m.StepRecord(1, 1)->Prepared()) << "the shown record stays";
  EXPECT_TRUE(m.StepRecord(1, 2)->Prepared()) << "trimming stopped below the low mark";
  EXPECT_EQ(m.UpdateTemperatureRendering().vertices.size(), 6u);
  m.SetCurrent(0, 1);
  EXPECT_EQ(m.UpdateTemperatureRendering().vertices.size(), 6u) << "a released step is rebuilt on demand";
}

TEST(SimulationResultManager, CursorToolsShowOneTextAtTheCursor) {
  // The sample tools show "x.xx °C" and "x.xx W/m²" at the cursor; with no
  // tool the move is not handled.
  Fixture f({0});
  auto& m = *f.manager;
  m.SetCurrent(0, -1);
  EXPECT_FALSE(m.OnMouseMove(P3(1, 0.5, 0), false, false, 0.01));
  EXPECT_TRUE(m.overlayTexts.empty());
  m.SetTool(SimulationResultGUIManager::TemperatureTool);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(m.OnMouseMove(P3(0.5 + 0.25 * i, 0.25, 0), false, false, 0.01));
  ASSERT_EQ(m.overlayTexts.size(), 1u);
  EXPECT_EQ(m.overlayTexts[0].text, L"15.00 °C") << "T = 10 + 5 x at the last cursor, x = 1";
  EXPECT_EQ(m.overlayTexts[0].x, 1.0);
  m.SetTool(SimulationResultGUIManager::FluxTool);
  EXPECT_TRUE(m.overlayTexts.empty());
  m.OnMouseMove(P3(1.5, 0.75, 0), false, false, 0.01);
  ASSERT_EQ(m.overlayTexts.size(), 1u);
  EXPECT_EQ(m.overlayTexts[0].text, L"10.00 W/m²") << "k = 2 times the gradient 5";
  EXPECT_EQ(m.overlayTexts[0].y, 0.75);
  m.CancelOperation();
  EXPECT_EQ(m.GetTool(), 0);
  EXPECT_TRUE(m.overlayTexts.empty());
}

TEST(SimulationResultManager, OutsideTheSectionNoValueIsShown) {
  // Guards against the "0.00 °C" the pointer and the sample labels read
  // outside the section (where the sampling answers 0): no text at the
  // cursor, "-" for a label, for both tools, also after a value was shown.
  Fixture f({0});
  auto& m = *f.manager;
  m.SetCurrent(0, -1);
  const struct {
    int tool;
    const wchar_t* inside;
  } tools[] = {{SimulationResultGUIManager::TemperatureTool, L"15.0 °C"},
               {SimulationResultGUIManager::FluxTool, L"10.0 W/m²"}};
  for (const auto& t : tools) {
    SCOPED_TRACE(t.tool);
    m.SetTool(t.tool);
    ASSERT_TRUE(m.OnMouseMove(P3(1, 0.25, 0), false, false, 0.01));
    ASSERT_EQ(m.overlayTexts.size(), 1u);
    ASSERT_TRUE(m.OnMouseMove(P3(5, 5, 0), false, false, 0.01));
    EXPECT_TRUE(m.overlayTexts.empty()) << "the pointer left the section";
    std::wstring text;
    bool found = true;
    const bool temperature = t.tool == SimulationResultGUIManager::TemperatureTool;
    temperature ? m.FormatSampleTemperature(P(1, 0.25), 1, text, &found)
                : m.FormatSampleFlux(P(1, 0.25), 1, text, &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(text, t.inside);
    temperature ? m.FormatSampleTemperature(P(5, 5), 1, text, &found) : m.FormatSampleFlux(P(5, 5), 1, text, &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(text, L"-");
  }
  m.CancelOperation();
  EXPECT_EQ(m.GetTool(), 0);
  EXPECT_TRUE(m.overlayTexts.empty());
}

TEST(SimulationResultManager, EvaluatorAndMaterialQuery) {
  // The isotherm evaluator answers the polynomial inside the mesh and
  // DBL_MAX outside, per slot; a triangle naming no area of the mesh gives
  // no material instead of reading past the list.
  Fixture f({1});
  auto& m = *f.manager;
  m.SetSamplingSource(1e-9, 0, 0);
  EXPECT_NEAR(m.EvaluateTemperature(P(1.0, 0.2), 0), 16.0, 1e-9);
  EXPECT_NEAR(m.EvaluateTemperature(P(0.5, 0.8), 0), 13.5, 1e-9) << "cache moves to another triangle";
  EXPECT_NEAR(m.EvaluateTemperature(P(0.5, 0.8), 500), 13.5, 1e-9) << "uncached slot";
  EXPECT_EQ(m.EvaluateTemperature(P(3, 3), 1), DBL_MAX);

  m.SetCurrent(0, -1);
  ci::heat_conduction_2d::Material mat;
  ASSERT_TRUE(m.GetMaterialAt(P(1.5, 0.2), mat));
  EXPECT_EQ(mat.conductivity.x, 2.0);
  EXPECT_FALSE(m.GetMaterialAt(P(5, 5), mat));
  simulation_data_ptr_t data;
  ci::get_parameter("simulation_data",
                    boost::any_cast<const ParameterMap&>(f.simulator->GetParameterMap().at("simulation_1")), data);
  data->triangles[0].cycle_id = 7;
  EXPECT_FALSE(m.GetMaterialAt(P(1.5, 0.2), mat));
}

}  // namespace

namespace {

TEST(SimulationResultManager, CoarseIsothermsSampleTheirOwnStep) {
  // Going back to a step whose isotherms are up to date asks for a coarse
  // rebuild; it must sample that step, not the one whose source was set
  // last (step k has T = 11 + k + 5 x, so a wrong source shifts every line
  // by 0.2 m).
  Fixture f({2});
  auto& m = *f.manager;
  auto check = [&](int step) {
    const auto& r = m.UpdateIsothermsRendering(true);
    ASSERT_FALSE(r.points.empty());
    std::size_t points = 0;
    for (const auto& line : r.points)
      for (const auto& poly : line)
        for (const P3& p : poly) {
          ++points;
          ASSERT_NEAR(11 + step + 5 * p.x, r.min_t + p.z / r.inverse_span, 1e-6) << "step " << step;
        }
    EXPECT_GT(points, 0u);
  };
  ::testing::internal::CaptureStdout();
  m.SetCurrent(0, 0);
  m.UpdateIsothermsRendering(false);
  m.SetCurrent(0, 1);
  check(1);
  m.SetCurrent(0, 0);
  check(0);
  ::testing::internal::GetCapturedStdout();
}

}  // namespace

namespace {

// Guards the colour of a condition the run made itself (the zone of the
// room's air at 0.20 where the list holds none): its edges were drawn
// white in the boundary view and the report's figure, as edges without a
// condition, since the project's list does not hold it. They take the
// colour the run's own list gives it; an id neither list holds stays white.
TEST(SimulationResultManager, ConditionsTheRunMadeHaveTheirColour) {
  ParameterMap s = Simulation(0);
  const auto graph = boost::any_cast<boost::shared_ptr<boundary_graph_t>>(s["boundary_graph"]);
  for (auto* a : graph->arches) a->boundaryID = a->v1.y == a->v2.y ? 7 : 3;
  ParameterMap made{{"id", 7}, {"color", ci::math::vec4<float>(0.0f, 1.0f, 0.0f, 1.0f)}};
  auto& advanced = boost::any_cast<ParameterMap&>(s["advanced_results"]);
  advanced["boundary"] = ParameterMap{{"boundaries", std::vector<ParameterMap>{made}}};
  t::ResultEditor e;
  e.Add(s);
  e.Open();
  auto& rendering = e.manager->GetCurrentBoundaryRenderingData();
  const auto& records = rendering.GetBoundaryRecords();
  const auto& arches = rendering.GetBoundaryArches();
  ASSERT_EQ(records.size(), 4u);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto& c = records[i].colors[0];
    const bool green = c.x == 0.0f && c.y == 1.0f && c.z == 0.0f;
    const bool white = c.x == 1.0f && c.y == 1.0f && c.z == 1.0f;
    EXPECT_TRUE(arches[i]->boundaryID == 7 ? green : white) << "condition " << arches[i]->boundaryID;
  }
}

}  // namespace
