// Guards the step-simulator run: state handling, the mid-side node numbering
// of six-node triangles, each segment rule against a one-dimensional exact
// field, conductivities taken at 10 degC after a reset, cavities without
// elements, the characteristic time, the transient step split, and the
// faults mended: a boundary segment between unmeshed areas (six-node),
// a solver that does not converge, and loads ignored by the uniform shortcut.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "engine/heat_conduction_2d/step_simulator/step_simulator.h"
#include "engine/heat_conduction_2d/step_simulator/testing/sections.h"

namespace {

using namespace ci::heat_conduction_2d;
using namespace ci::heat_conduction_2d::testing;
using Linear = LinearStepSimulator<boundary_graph_t>;
using Quadratic = QuadraticStepSimulator<boundary_graph_t>;
using ResultPtr = StepSimulator<boundary_graph_t>::result_ptr_t;
using AnalysisPtr = StepSimulator<boundary_graph_t>::analysis_ptr_t;

struct RunOut {
  ResultPtr result;
  AnalysisPtr analysis;
  std::vector<double> areas;
  double duration = 0.0;
  bool ok = false;
};

RunOut Steady(StepSimulator<boundary_graph_t>& sim, const boost::shared_ptr<Mesh>& mesh, int budget = 0,
           int max_iterations = 10000, bool exclude = false) {
  RunOut r;
  r.ok = sim.Run(mesh, &r.result, {}, &r.analysis, &r.areas, 0, 0.0, &r.duration, 0, max_iterations, 1e-10, 0.01, 0.0,
                 budget, {}, exclude);
  return r;
}

RunOut Continue(StepSimulator<boundary_graph_t>& sim, const boost::shared_ptr<Mesh>& mesh, const ResultPtr& initial,
             double duration, int steps) {
  RunOut r;
  r.duration = duration;
  r.ok = sim.Run(mesh, &r.result, initial, &r.analysis, &r.areas, 0, 1.0, &r.duration, steps, 10000, 1e-10, 0.01, 0.0, 0,
                 {}, false);
  return r;
}

// Unit square of conductivity 1; the left edge gets `left` (-1: none), the
// right edge 0 degC, top and bottom no condition.
struct Slab {
  Section s;
  boundary_graph_t::Cycle* area = nullptr;
  explicit Slab(const Material& m = MakeMaterial(1.0)) { area = s.AddArea({P(0, 0), P(1, 0), P(1, 1), P(0, 1)}, m); }
  void Left(int id) { s.SetBoundary(P(0, 1), P(0, 0), id); }
  void Right(int id) { s.SetBoundary(P(1, 0), P(1, 1), id); }
};

template <class Sim>
double LeftTemperature(Slab& slab, int leftId, double radiative = 0.0) {
  slab.Right(slab.s.Fixed(0.0));
  if (leftId >= 0) slab.Left(leftId);
  auto mesh = slab.s.MakeMesh();
  if (radiative != 0.0)
    for (auto& seg : mesh->segments)
      if (seg.boundary_id == -1 && mesh->positions[seg.index0].x == 0 && mesh->positions[seg.index1].x == 0)
        seg.rad_flow = radiative;
  Sim sim;
  const RunOut r = Steady(sim, mesh);
  EXPECT_TRUE(r.ok) << sim.GetReport().failure;
  return TemperatureAt(*mesh, *r.result, P(0, 0.5));
}

template <class Sim>
void CheckSegmentRules() {
  {
    Slab slab;
    EXPECT_NEAR(LeftTemperature<Sim>(slab, slab.s.Air(20.0, 0.13)), 20.0 / 1.13, 1e-7);  // convection 1/R
  }
  {
    Slab slab;
    EXPECT_NEAR(LeftTemperature<Sim>(slab, slab.s.Air(20.0, 0.0)), 20.0, 1e-12);  // R = 0 fixes the nodes
  }
  {
    Slab slab;
    EXPECT_NEAR(LeftTemperature<Sim>(slab, slab.s.FlowRate(10.0)), 10.0, 1e-7);  // a positive rate adds heat
  }
  {
    Slab slab;
    EXPECT_NEAR(LeftTemperature<Sim>(slab, slab.s.Air(20.0, 0.13, 5.0)), (20.0 + 5.0 * 0.13) / 1.13, 1e-7);
  }
  {
    Slab slab;  // a positive radiative flow on a segment without condition removes heat
    EXPECT_NEAR(LeftTemperature<Sim>(slab, -1, 10.0), -10.0, 1e-7);
  }
  {
    Slab slab;  // adiabatic: as no condition
    slab.s.SetBoundary(P(0, 0), P(1, 0), slab.s.Adiabatic());
    EXPECT_NEAR(LeftTemperature<Sim>(slab, slab.s.Fixed(8.0)), 8.0, 1e-12);
  }
}

TEST(StepSimulator, SegmentRulesLinear) { CheckSegmentRules<Linear>(); }
TEST(StepSimulator, SegmentRulesQuadratic) { CheckSegmentRules<Quadratic>(); }

TEST(StepSimulator, UnknownBoundaryTypeFails) {
  Slab slab;
  slab.Left(slab.s.AddCondition("glazing", {}));
  auto mesh = slab.s.MakeMesh();
  Linear sim;
  ResultPtr result;
  EXPECT_FALSE(Steady(sim, mesh).ok);
  EXPECT_EQ(sim.GetState(), 0);
  EXPECT_NE(sim.GetReport().failure.find("glazing"), std::string::npos);
}

TEST(StepSimulator, UniformAndMissingTemperatureBoundaries) {
  {
    Slab slab;
    slab.Left(slab.s.Fixed(20.0));
    slab.Right(slab.s.Air(20.0, 0.13));
    auto mesh = slab.s.MakeMesh();
    Quadratic sim;
    const RunOut r = Steady(sim, mesh);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(sim.GetReport().solves, 0);  // nothing to solve
    for (double t : r.result->temperatures) EXPECT_EQ(t, 20.0);
  }
  {
    // Equal temperature boundaries but a flow rate into the section: the
    // field is not uniform, so it is solved.
    Slab slab;
    slab.Left(slab.s.FlowRate(10.0));
    slab.Right(slab.s.Fixed(20.0));
    auto mesh = slab.s.MakeMesh();
    Linear sim;
    const RunOut r = Steady(sim, mesh);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(sim.GetReport().solves, 1);
    EXPECT_NEAR(TemperatureAt(*mesh, *r.result, P(0, 0.5)), 30.0, 1e-7);
  }
  {
    Slab slab;  // no temperature boundary: zeros
    slab.Left(slab.s.FlowRate(10.0));
    auto mesh = slab.s.MakeMesh();
    Linear sim;
    const RunOut r = Steady(sim, mesh);
    ASSERT_TRUE(r.ok);
    for (double t : r.result->temperatures) EXPECT_EQ(t, 0.0);
  }
}

TEST(StepSimulator, StatesAndTransientContinuation) {
  Slab slab(MakeMaterial(1.0, kMaterialStandard, 1000.0, 1000.0));
  slab.Left(slab.s.Fixed(20.0));
  slab.Right(slab.s.Fixed(0.0));
  auto mesh = slab.s.MakeMesh();
  Quadratic sim;
  // First run with an initial result: refused, nothing changed.
  ResultPtr dummy(new SimulationResult<double>(2, 0.0, std::vector<double>(3, 1.0)));
  ResultPtr untouched;
  double d = 3600.0;
  EXPECT_FALSE(sim.Run(mesh, &untouched, dummy, nullptr, nullptr, 0, 0.0, &d, 3, 100, 1e-10, 0.01, 0.0, 0, {}, false));
  EXPECT_EQ(sim.GetState(), 0);
  EXPECT_FALSE(untouched);
  EXPECT_FALSE(sim.data);

  const RunOut steady = Steady(sim, mesh);
  ASSERT_TRUE(steady.ok);
  EXPECT_EQ(sim.GetState(), 1);
  // Continue from a cold start: an hour in at least three sub-steps, as
  // many more as the step's error asks (a multiple of three: the count
  // doubles), tried with half as many; the clock moves once, by the hour.
  ResultPtr cold(new SimulationResult<double>(2, 0.0, std::vector<double>(steady.result->temperatures.size(), 0.0)));
  const RunOut a = Continue(sim, mesh, cold, 3600.0, 3);
  ASSERT_TRUE(a.ok);
  EXPECT_EQ(sim.GetState(), 2);
  const StepSimulatorReport hour = sim.GetReport();
  EXPECT_GE(hour.sub_steps, 6);
  EXPECT_EQ(hour.sub_steps % 3, 0);
  EXPECT_EQ(hour.solves, 2 * hour.sub_steps - 3) << "each count tried once: 3 + 6 + ... + the count taken";
  EXPECT_TRUE(hour.step_within);
  EXPECT_LE(hour.step_error, hour.step_tolerance);
  using Kind = QuadraticStepSimulatorSolver<double>;
  auto kept = boost::any_cast<boost::shared_ptr<Kind::transient_solver_t>>(sim.transient_solver);
  ASSERT_TRUE(kept);
  EXPECT_DOUBLE_EQ(kept->time(), 3600.0);

  // The same hour in three runs of 1200 s on a fresh simulator, each run
  // continuing on the kept solver: the same field within the errors the
  // steps were held to.
  Quadratic other;
  ASSERT_TRUE(Steady(other, mesh).ok);
  ResultPtr t = cold;
  double held = hour.step_tolerance;
  for (int i = 0; i < 3; ++i) {
    const RunOut r = Continue(other, mesh, t, 1200.0, 1);
    ASSERT_TRUE(r.ok);
    held = std::max(held, other.GetReport().step_tolerance);
    t = r.result;
  }
  ASSERT_EQ(t->temperatures.size(), a.result->temperatures.size());
  for (std::size_t i = 0; i < t->temperatures.size(); ++i) EXPECT_NEAR(t->temperatures[i], a.result->temperatures[i], 3.0 * held);
  // The field has moved toward the steady one, not past it.
  const double mid = TemperatureAt(*mesh, *a.result, P(0.5, 0.5));
  EXPECT_GT(mid, 0.0);
  EXPECT_LT(mid, 10.0);

  // A steady run again starts afresh.
  ASSERT_TRUE(Steady(sim, mesh).ok);
  EXPECT_EQ(sim.GetState(), 1);
  EXPECT_TRUE(sim.transient_solver.empty() ||
              !boost::any_cast<boost::shared_ptr<Kind::transient_solver_t>>(sim.transient_solver));
}

// The run must step with theta = 2/3: a step from a cold inside equals the
// extrapolation 2 fine - coarse of as many theta-method steps with 2/3 on
// the run's own elements as the run says it took sub-steps and of half as
// many, and differs from backward Euler steps.
TEST(StepSimulator, TransientStepUsesThetaTwoThirds) {
  Slab slab(MakeMaterial(1.0, kMaterialStandard, 100.0, 100.0));
  slab.Left(slab.s.Fixed(20.0));
  slab.Right(slab.s.Fixed(0.0));
  auto mesh = slab.s.MakeMesh();
  Quadratic sim;
  ASSERT_TRUE(Steady(sim, mesh).ok);
  std::vector<P> positions = mesh->positions;
  detail::number_midside_nodes(mesh->triangles, positions);
  const std::size_t n = positions.size();
  // Fixed nodes reach the free ones through the previous temperatures only:
  // start with the edges at their values and the inside cold.
  std::vector<double> start(n, 0.0);
  for (std::size_t i = 0; i < n; ++i)
    if (positions[i].x == 0.0) start[i] = 20.0;
  ResultPtr cold(new SimulationResult<double>(2, 0.0, start));
  const RunOut run = Continue(sim, mesh, cold, 1200.0, 1);
  ASSERT_TRUE(run.ok);
  const int sub_steps = sim.GetReport().sub_steps;
  ASSERT_GE(sub_steps, 2);

  using Kind = QuadraticStepSimulatorSolver<double>;
  const auto& groups = boost::any_cast<const std::vector<Kind::domain_group_t>&>(sim.domain_groups);
  const std::vector<Kind::boundary_group_t> none;  // fixed temperatures only: no boundary elements
  sim::fem::solver::fixed_temperatures_t fixed;
  for (std::size_t i = 0; i < n; ++i)
    if (positions[i].x == 0.0 || positions[i].x == 1.0)
      fixed.emplace_back(static_cast<std::uint32_t>(i), positions[i].x == 0.0 ? 20.0 : 0.0);
  auto steps = [&](double theta, int count) {
    Kind::transient_solver_t solver(n, groups, none, 0.0);
    std::vector<double> t = cold->temperatures;
    for (int k = 0; k < count; ++k)
      solver.step(1200.0 / count, groups, none, t, fixed, t, theta, 10000, [](double r) { return r < 1e-12; });
    return t;
  };
  auto reference = [&](double theta) {
    std::vector<double> fine = steps(theta, sub_steps);
    const std::vector<double> coarse = steps(theta, sub_steps / 2);
    for (std::size_t i = 0; i < n; ++i) fine[i] = 2.0 * fine[i] - coarse[i];
    return fine;
  };
  const std::vector<double> twoThirds = reference(2.0 / 3.0), euler = reference(1.0);
  double gap = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    EXPECT_NEAR(run.result->temperatures[i], twoThirds[i], 1e-8) << i;
    gap = std::max(gap, std::fabs(twoThirds[i] - euler[i]));
  }
  EXPECT_GT(gap, 1e-3) << "the case must tell the two schemes apart";
}

TEST(StepSimulator, QuadraticMidsideNodesFollowTheVerticesInOrderOfFirstUse) {
  Slab slab;
  slab.Left(slab.s.Fixed(10.0));
  slab.Right(slab.s.Fixed(0.0));
  auto mesh = slab.s.MakeMesh();
  Quadratic sim;
  const RunOut r = Steady(sim, mesh);
  ASSERT_TRUE(r.ok);
  std::vector<P> positions = mesh->positions;
  detail::number_midside_nodes(mesh->triangles, positions);
  ASSERT_EQ(r.result->temperatures.size(), positions.size());
  // The exact field is linear: every node, mid-side nodes included, carries 10 (1 - x).
  for (std::size_t i = 0; i < positions.size(); ++i)
    EXPECT_NEAR(r.result->temperatures[i], 10.0 * (1.0 - positions[i].x), 1e-9) << i;
  EXPECT_GT(positions.size(), mesh->positions.size());
}

TEST(StepSimulator, ConductivityAtTenDegreesAfterAReset) {
  Material m = MakeMaterial(1.0);
  m.constant_conductivity = false;
  Material::CurveBuilder::key_t k0, k1;
  k0.time = 0.0;
  k0.value = 1.0;
  k1.time = 100.0;
  k1.value = 3.0;
  m.dy_conductivity_x.AddKey(k0);
  m.dy_conductivity_x.AddKey(k1);
  const double k10 = m.GetConductivity(10.0).x;
  ASSERT_NE(k10, m.GetConductivity(60.0).x);

  auto field = [&](const Material& mat, Linear& sim) {
    Slab slab(mat);
    slab.Left(slab.s.Air(100.0, 0.5));
    slab.Right(slab.s.Fixed(0.0));
    auto mesh = slab.s.MakeMesh();
    const RunOut r = Steady(sim, mesh);
    EXPECT_TRUE(r.ok);
    return TemperatureAt(*mesh, *r.result, P(0, 0.5));
  };
  Linear curved, constant;
  const double t_curved = field(m, curved);
  EXPECT_NEAR(t_curved, field(MakeMaterial(k10), constant), 1e-9);
  EXPECT_NEAR(t_curved, 100.0 / (1.0 + 0.5 * k10), 1e-7);
  // The kept analysis now gives the triangles' mean temperatures; a new
  // steady run resets it and again takes 10 degC.
  EXPECT_NE(curved.TriangleConductivity(0)[0], k10);
  EXPECT_NEAR(field(m, curved), t_curved, 1e-12);
  curved.Reset();
  EXPECT_TRUE(curved.triangle_temperatures.empty());
}

TEST(StepSimulator, RadiatingCavitiesHaveNoElementsAndAreNeverRefined) {
  auto make = [](int transmission) {
    Section s;
    s.AddArea({P(0, 0), P(3, 0), P(3, 3), P(0, 3)}, MakeMaterial(1.0));
    Material cavity = MakeMaterial(0.05, kMaterialCavity);
    cavity.cavity_type = kCavity10077Unventilated2012;
    cavity.cavity_heat_transmission = transmission;
    auto* hole = s.AddArea({P(1, 1), P(1, 2), P(2, 2), P(2, 1)}, MakeMaterial(1.0));
    s.AddArea({P(1, 1), P(2, 1), P(2, 2), P(1, 2)}, cavity);
    std::vector<boundary_graph_t::Cycle*> holes{hole};
    s.graph.AddHoles(s.graph.cycles[0], holes);
    s.SetBoundary(P(0, 3), P(0, 0), s.Fixed(20.0));
    s.SetBoundary(P(3, 0), P(3, 3), s.Fixed(0.0));
    return s.MakeMesh();
  };
  for (int transmission : {4, 2}) {
    for (bool exclude : {false, true}) {
      auto mesh = make(transmission);
      Linear sim;
      const RunOut r = Steady(sim, mesh, 1 << 20, 10000, exclude);
      ASSERT_TRUE(r.ok) << sim.GetReport().failure;
      const bool skipped = transmission == 4 || exclude;
      std::size_t cavity_triangles = 0;
      for (const auto& c : mesh->cycles) {
        if (c.material.type != kMaterialCavity) continue;
        for (unsigned t : c.triangle_indices) {
          ++cavity_triangles;
          if (skipped) {
            EXPECT_EQ(r.areas[t], DBL_MAX);
            EXPECT_EQ(r.result->errors[t], 0.0);
          } else {
            EXPECT_LT(r.areas[t], DBL_MAX);
          }
        }
      }
      ASSERT_GT(cavity_triangles, 0u);
      EXPECT_EQ(sim.GetReport().elements, mesh->triangles.size() - (skipped ? cavity_triangles : 0));
    }
  }
}

TEST(StepSimulator, CharacteristicTime) {
  // Two triangles of the unit square: h = (1 + 1 + 2) / 6 = 2/3 for both.
  Slab slab(MakeMaterial(2.0, kMaterialStandard, 900.0));
  slab.Left(slab.s.Fixed(1.0));
  slab.Right(slab.s.Fixed(0.0));
  auto mesh = slab.s.MakeMesh();
  ASSERT_EQ(mesh->triangles.size(), 2u);
  Linear sim;
  const RunOut r = Steady(sim, mesh);
  ASSERT_TRUE(r.ok);
  EXPECT_NEAR(r.duration, 2.0 * 900.0 * (4.0 / 9.0) / (1.5 * 4.0), 1e-12);
  Slab fast(MakeMaterial(1e9, kMaterialStandard, 1e-6));
  fast.Left(fast.s.Fixed(1.0));
  auto mesh2 = fast.s.MakeMesh();
  EXPECT_EQ(Steady(sim, mesh2).duration, 0.001);
}

TEST(StepSimulator, QuadraticSegmentBetweenUnmeshedAreasFixesItsEnds) {
  // A: meshed; D: adiabatic and T: transparent beside it, both unmeshed, with
  // a fixed-temperature edge between them that lies on no triangle.
  Section s;
  s.AddArea({P(0, 0), P(1, 0), P(1, 1), P(0, 1)}, MakeMaterial(1.0));
  s.AddArea({P(1, 0), P(2, 0), P(2, 1), P(1, 1)}, MakeMaterial(0.0, kMaterialAdiabatic));
  s.AddArea({P(1, 1), P(2, 1), P(2, 2), P(1, 2)}, MakeMaterial(1.0, kMaterialTransparent));
  s.SetBoundary(P(0, 1), P(0, 0), s.Fixed(0.0));
  const int hot = s.Fixed(30.0);
  s.SetBoundary(P(1, 1), P(2, 1), hot);
  s.SetBoundary(P(2, 1), P(2, 2), s.Air(5.0, 0.2));
  auto mesh = s.MakeMesh();
  bool between = false;
  for (const auto& seg : mesh->segments) between = between || (seg.boundary_id == hot && seg.triangles.empty());
  ASSERT_TRUE(between);
  Quadratic sim;
  const RunOut r = Steady(sim, mesh);
  ASSERT_TRUE(r.ok) << sim.GetReport().failure;
  // Node (1, 1) is a corner of the meshed area and is held at 30 degC.
  for (std::size_t v = 0; v < mesh->positions.size(); ++v)
    if (mesh->positions[v] == P(1, 1) || mesh->positions[v] == P(2, 1)) {
      EXPECT_EQ(r.result->temperatures[v], 30.0);
    }
  EXPECT_NEAR(TemperatureAt(*mesh, *r.result, P(0.0, 0.5)), 0.0, 1e-12);
}

TEST(StepSimulator, SolverThatDoesNotConvergeFailsTheRun) {
  Section s;
  s.AddArea({P(0, 0), P(1, 0), P(1, 1), P(0, 1)}, MakeMaterial(1.0));
  s.SetBoundary(P(0, 1), P(0, 0), s.Fixed(20.0));
  s.SetBoundary(P(1, 0), P(1, 1), s.Air(0.0, 0.1));
  auto mesh = s.MakeMesh();
  std::vector<double> areas(mesh->triangles.size(), 0.002);
  SegmentSplitLists splits;
  ASSERT_TRUE(refine_simulation_mesh(*mesh, areas, splits));
  Linear sim;
  sim.solver_options = sim::fem::solver::solve_method::parallel_jacobi;
  const RunOut r = Steady(sim, mesh, 0, 2);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(sim.GetReport().solve_failed);
  EXPECT_EQ(sim.GetReport().failure, "the linear solver did not converge");
  EXPECT_TRUE(Steady(sim, mesh, 0, 10000).ok);
}

}  // namespace
