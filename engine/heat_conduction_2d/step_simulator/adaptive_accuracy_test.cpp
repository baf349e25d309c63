// Guards what users publish from a solve, to the digits the standards check:
// boundary flows that add up (the balance of the discrete system), the heat
// flow and the critical surface temperature of an insulated wall corner, a
// frame with cavities and a steel stud wall against the same sections solved
// on a mesh four times finer and against their converged fields, on both
// element orders, surface temperatures at singular corners that settle
// from pass to pass, and no node colder or warmer than every air and fixed
// temperature.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/heat_conduction_2d/step_simulator/adaptive_passes.h"
#include "engine/heat_conduction_2d/step_simulator/surface_extremes.h"
#include "engine/heat_conduction_2d/step_simulator/testing/sections.h"
#include "engine/heat_conduction_2d/step_simulator/testing/uniform_refinement.h"

namespace {

using namespace ci::heat_conduction_2d;
using namespace ci::heat_conduction_2d::testing;
using Graph = boundary_graph_t;
using Linear = LinearStepSimulator<Graph>;
using Quadratic = QuadraticStepSimulator<Graph>;
using Analysis = SimulationAnalysis<Graph>;

// The qualities a user picks ("high" is the application's default). On
// six-node triangles (the basic qualities' order) the passes end once the
// figures are estimated within the quality's target; three-node triangles
// are set step by step, and every step runs.
AdaptiveSettings Quality(int passes, int degree = 1) {
  AdaptiveSettings s;
  s.passes = passes;
  s.max_triangle_error = 0.001;
  if (degree == 2) s.target = quality_pass_target(passes == 2 ? "medium" : passes == 3 ? "high" : "very_high");
  return s;
}

struct PassRecord {
  double corner = 0.0;     // surface temperature at the section's inner corner
  double interface = 0.0;  // temperature at a second singular corner, where there is one
  double lowest = 0.0, highest = 0.0;
};

struct AccuracyRun {
  boost::shared_ptr<Mesh> mesh;
  StepSimulator<Graph>::result_ptr_t result;
  StepSimulator<Graph>::analysis_ptr_t analysis;
  std::vector<PassRecord> passes;
  std::vector<AdaptivePassReport> reports;
};

template <class Simulator>
AccuracyRun Solve(const Section& s, const AdaptiveSettings& settings, P corner, P interface = P(-1, -1)) {
  AccuracyRun out;
  out.mesh = s.MakeMesh();
  Simulator sim;
  std::string failure;
  EXPECT_TRUE(run_adaptive_passes<Graph>(
      sim, out.mesh, settings, out.result, out.analysis, &out.reports, &failure,
      [&](int, const Mesh& m, const SimulationResult<double>& r, const Analysis&) {
        PassRecord p;
        p.corner = TemperatureAt(m, r, corner);
        p.interface = interface.x < 0 ? 0.0 : TemperatureAt(m, r, interface);
        p.lowest = *std::min_element(r.temperatures.begin(), r.temperatures.end());
        p.highest = *std::max_element(r.temperatures.begin(), r.temperatures.end());
        out.passes.push_back(p);
      }))
      << failure;
  return out;
}

// The flows of all boundaries and of the outer edges without condition add
// up to what the linear solve leaves unbalanced: at most the residual's norm
// times the square root of the unknowns (Cauchy-Schwarz), which a direct
// solve puts at rounding, plus the rounding of the flows' own sums, taken
// as 1e-11 of the gross flow (the frame's six-node run left 0.1e-12 and
// 1.1e-12 of it with two rules of solver choice on its earlier passes). Checked on every validation section, both orders,
// with fixed temperatures (case 1), air (case 2, wall, frame), cavities and
// steel (frame).
TEST(AdaptiveAccuracy, BoundaryFlowsAddUpOnEveryValidationCase) {
  const Section case1 = Iso10211Case1();
  const Iso10211Case2 case2;
  const WallCorner wall;
  const FrameWithCavities frame;
  const struct {
    const char* name;
    const Section* section;
  } cases[] = {{"case 1", &case1}, {"case 2", &case2.s}, {"wall", &wall.s}, {"frame", &frame.s}};
  for (const auto& c : cases) {
    for (int degree : {1, 2}) {
      SCOPED_TRACE(std::string(c.name) + (degree == 1 ? " P1" : " P2"));
      const AccuracyRun s = degree == 1 ? Solve<Linear>(*c.section, Quality(3), P(0, 0))
                                   : Solve<Quadratic>(*c.section, Quality(3, 2), P(0, 0));
      ASSERT_TRUE(s.analysis);
      const Analysis& a = *s.analysis;
      double net = a.adiabatic_analysis.q, gross = a.adiabatic_analysis.positive_q - a.adiabatic_analysis.negative_q;
      for (const auto& b : a.boundary_analysis) {
        net += b.q;
        gross += b.positive_q - b.negative_q;
      }
      const auto& run = s.reports.back().run;
      const double allowed = std::sqrt(double(run.nodes - run.fixed_nodes)) * run.residual + 1e-11 * gross;
      EXPECT_LE(std::fabs(net), allowed) << "gross " << gross;
      EXPECT_GT(gross, 1.0);
      EXPECT_DOUBLE_EQ(a.FlowBalanceError(), std::fabs(net) > 2.22e-16 ? std::fabs(net) / gross : std::fabs(net));
      EXPECT_NEAR(a.global_analysis.q, net - a.adiabatic_analysis.q, 1e-12 * gross);
      std::printf("%s P%d: net %.3e W/m of %.4f W/m gross (%s)\n", c.name, degree, net, gross,
                  run.method == sim::fem::solver::solve_method::direct ? "direct" : "conjugate gradient");
    }
  }
}

// At "high" on six-node triangles (the application's default) each
// boundary's heat flow of the wall corner, the frame and the stud wall agrees
// within 0.1 % and the critical surface temperature (the inner corners, the
// surface over the stud) within 0.01 K with the same section solved on its
// final mesh refined uniformly four times in each direction; and the inner
// corners' temperatures move by less than 0.01 K between the last two passes
// (as does the wall's insulation corner, a 270 degree wedge of insulation
// round the masonry's edge). Three-node triangles, whose final meshes four
// times finer would take a million unknowns, are held to the converged
// fields below, made the same way from finer meshes.
TEST(AdaptiveAccuracy, HighQualityAgreesWithAFourTimesFinerMesh) {
  const WallCorner wall;
  const FrameWithCavities frame;
  const StudWall stud;
  const struct {
    const char* name;
    const Section* section;
    int interior, exterior;
    P corner, interface;
    bool singular;  // the point is a corner whose temperature settles from pass to pass
  } cases[] = {
      {"wall", &wall.s, wall.interior, wall.exterior, WallCorner::InnerCorner(), P(0.1, 0.1), true},
      {"frame", &frame.s, frame.interior, frame.exterior, FrameWithCavities::InnerCorner(), P(-1, -1), true},
      {"stud", &stud.s, stud.interior, stud.exterior, StudWall::ColdestSurfacePoint(), P(-1, -1), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const AccuracyRun s = Solve<Quadratic>(*c.section, Quality(3, 2), c.corner, c.interface);
    ASSERT_GE(s.passes.size(), 2u);
    ASSERT_LE(s.passes.size(), 3u);
    const PassRecord& last = s.passes.back();
    const PassRecord& before = s.passes[s.passes.size() - 2];
    // Passes that ran to the last settle at the singular corners; passes
    // that ended early did so on their estimate, checked below against the
    // finer mesh.
    if (c.singular && !s.reports.back().ended_early) {
      EXPECT_LT(std::fabs(last.corner - before.corner), 0.01);
      EXPECT_LT(std::fabs(last.interface - before.interface), 0.01);
    }

    auto fine = refine_uniformly(*s.mesh, 4);
    ASSERT_EQ(fine->triangles.size(), 16 * s.mesh->triangles.size());
    Quadratic sim;
    StepSimulator<Graph>::result_ptr_t result;
    StepSimulator<Graph>::analysis_ptr_t analysis;
    std::vector<double> areas;
    double duration = 0.0;
    ASSERT_TRUE(sim.Run(fine, &result, {}, &analysis, &areas, 0, 0.0, &duration, 0, 10000, 1e-10, 0.001, 0.0, 0, {},
                        false))
        << sim.GetReport().failure;
    for (int b : {c.interior, c.exterior}) {
      const double q = s.analysis->boundary_analysis[b].q, reference = analysis->boundary_analysis[b].q;
      EXPECT_NEAR(q, reference, 1e-3 * std::fabs(reference)) << "boundary " << b;
    }
    const double corner = TemperatureAt(*fine, *result, c.corner);
    EXPECT_NEAR(last.corner, corner, 0.01);
    if (c.interface.x >= 0) EXPECT_NEAR(last.interface, TemperatureAt(*fine, *result, c.interface), 0.01);
    std::printf("%s: %zu passes, %zu triangles, Q %.5f W/m (fine %.5f), corner %.4f (passes %.4f, %.4f; fine %.4f)\n",
                c.name, s.passes.size(), s.mesh->triangles.size(), s.analysis->boundary_analysis[c.interior].q,
                analysis->boundary_analysis[c.interior].q, last.corner, s.passes[0].corner, before.corner, corner);
  }
}

// The validation sections converged: the heat flow (W/m) into the interior,
// the surface temperature at the critical point and the interior surface's
// lowest (degC). Made by AdaptiveAccuracy.DISABLED_PrintReferences: each
// section at four passes of six-node triangles with a maximum triangle
// error of 0.0003, its last mesh refined uniformly four times in each
// direction and solved again on six-node triangles (wall 34,544 triangles,
// frame 140,672, stud wall 263,616; balcony slab 98,448, window head
// 362,608, sandwich panel 516,256; the steel bar through the insulation
// 315,408). The adaptive runs that make them agree with them within 1e-5
// of the flow and 0.001 K.
struct Reference {
  double flow, temperature, lowest;
};
constexpr Reference kWallReference{16.2494971, 17.974954, 17.974950};
constexpr Reference kFrameReference{2.8200365, 14.753674, 14.581894};
constexpr Reference kStudReference{6.4648869, 15.640859, 15.172890};
constexpr Reference kSlabReference{28.5996771, 16.507074, 16.507072};
constexpr Reference kHeadReference{19.9100186, 12.580004, 12.579147};
constexpr Reference kSheetReference{10.6489753, 12.555264, 12.555264};
constexpr Reference kBarReference{9.7539113, 18.321230, 18.321097};

// At "high", on both element orders, every section's heat flows agree
// within 0.1 % and its surface temperatures (at the critical point: the
// inner corners of wall and frame, singular; over the stud; the room's
// corner under the slab and at the window's frame; over the panel's bent
// edge; opposite the bar's end; and the interior surface's lowest) within
// 0.01 K with the converged field. Three-node triangles missed by up to 0.6 % and 0.045 K
// when the corners were graded to a fixed finest size and kept away from
// the error estimate, and the first mesh had no size bound; with only a
// poorer conductor wrapped round a better one graded, the slab through the
// insulation came out +0.11 %, the window head with its steel angle and
// aluminium sheet +0.22 %, both on three-node triangles; the steel bar
// crossing the insulation at 45 degrees +0.13 % while the estimate fitted
// the bar's gradients with the insulation's and one scale spread the
// budget over the mesh.
TEST(AdaptiveAccuracy, HighQualityAgreesWithTheConvergedFieldOnBothOrders) {
  const WallCorner wall;
  const FrameWithCavities frame;
  const StudWall stud;
  const BalconySlab slab;
  const WindowHead head;
  const BentSheet sheet;
  const InclinedBar bar;
  const struct {
    const char* name;
    const Section* section;
    int interior, exterior;
    P point;
    Reference reference;
  } cases[] = {
      {"wall", &wall.s, wall.interior, wall.exterior, WallCorner::InnerCorner(), kWallReference},
      {"frame", &frame.s, frame.interior, frame.exterior, FrameWithCavities::InnerCorner(), kFrameReference},
      {"stud", &stud.s, stud.interior, stud.exterior, StudWall::ColdestSurfacePoint(), kStudReference},
      {"slab", &slab.s, slab.interior, slab.exterior, BalconySlab::ColdestSurfacePoint(), kSlabReference},
      {"head", &head.s, head.interior, head.exterior, WindowHead::ColdestSurfacePoint(), kHeadReference},
      {"sheet", &sheet.s, sheet.interior, sheet.exterior, BentSheet::ColdestSurfacePoint(), kSheetReference},
      {"bar", &bar.s, bar.interior, bar.exterior, InclinedBar::ColdestSurfacePoint(), kBarReference},
  };
  for (const auto& c : cases) {
    for (int degree : {1, 2}) {
      SCOPED_TRACE(std::string(c.name) + (degree == 1 ? " P1" : " P2"));
      const AccuracyRun s = degree == 1 ? Solve<Linear>(*c.section, Quality(3), c.point)
                                   : Solve<Quadratic>(*c.section, Quality(3, 2), c.point);
      ASSERT_EQ(s.passes.size(), degree == 1 ? 3u : s.reports.back().ended_early ? 2u : 3u);
      const double q_in = s.analysis->boundary_analysis[c.interior].q;
      const double q_out = -s.analysis->boundary_analysis[c.exterior].q;
      const double lowest = s.analysis->boundary_analysis[c.interior].min_t;
      EXPECT_NEAR(q_in, c.reference.flow, 1e-3 * c.reference.flow);
      EXPECT_NEAR(q_out, c.reference.flow, 1e-3 * c.reference.flow);
      EXPECT_NEAR(s.passes.back().corner, c.reference.temperature, 0.01);
      EXPECT_NEAR(lowest, c.reference.lowest, 0.01);
      const auto& run = s.reports.back().run;
      std::printf("%s P%d: %zu passes, %zu triangles, %zu unknowns, Q %+.4f %%, T %+.4f K, lowest %+.4f K\n", c.name,
                  degree, s.passes.size(), run.triangles, run.nodes - run.fixed_nodes,
                  100.0 * (q_in - c.reference.flow) / c.reference.flow, s.passes.back().corner - c.reference.temperature,
                  lowest - c.reference.lowest);
    }
  }
}

// Each surface's lowest temperature is read on a trace that every pass
// refines where that lowest lies: on the stud wall (its lowest over the
// flange's end, under the board, away from every corner), the triangles
// at the reported lowest shrink from pass to pass on both orders, the
// lowest comes within 0.001 K of the converged field, and the early end's
// estimate of it is not below what it is really off (beyond 0.0003 K, the
// references' own). The triangles there kept their size while the
// estimate found the field smooth, and the lowest stayed 0.0019 K off from
// 15,569 to 175,417 unknowns while the change between passes read 0.0002 K.
TEST(AdaptiveAccuracy, SurfaceLowestIsRefinedEveryPassAndHonestlyEstimated) {
  const StudWall stud;
  for (int degree : {1, 2}) {
    SCOPED_TRACE(degree == 1 ? "P1" : "P2");
    AdaptiveSettings settings = Quality(4, degree);
    settings.target = {};  // every pass, to see each one refine there
    std::vector<double> largest, lowest;
    auto mesh = stud.s.MakeMesh();
    boost::shared_ptr<StepSimulator<Graph>> sim;
    if (degree == 1)
      sim.reset(new Linear);
    else
      sim.reset(new Quadratic);
    StepSimulator<Graph>::result_ptr_t result;
    StepSimulator<Graph>::analysis_ptr_t analysis;
    std::vector<AdaptivePassReport> reports;
    std::string failure;
    ASSERT_TRUE(run_adaptive_passes<Graph>(
        *sim, mesh, settings, result, analysis, &reports, &failure,
        [&](int, const Mesh& m, const SimulationResult<double>&, const Analysis& a) {
          const auto& b = a.boundary_analysis[stud.interior];
          lowest.push_back(b.min_t);
          // The largest triangle touching the lowest's place.
          double size = 0.0;
          for (unsigned t : surface_extreme_triangles(m, a.boundary_analysis)) {
            const auto& tri = m.triangles[t];
            double nearest = DBL_MAX;
            for (int j = 0; j < 3; ++j) {
              const P& v = m.positions[tri.Index(j)];
              nearest = std::min(nearest, std::hypot(v.x - b.min_t_position.x, v.y - b.min_t_position.y));
            }
            if (nearest < 2.0 * std::sqrt(tri.area)) size = std::max(size, tri.area);
          }
          largest.push_back(size);
        }))
        << failure;
    for (std::size_t p = 0; p < lowest.size(); ++p) {
      const double off = lowest[p] - kStudReference.lowest;
      const PassErrorEstimate& e = reports[p].estimate;
      std::printf("P%d pass %zu: lowest %+.5f K, largest triangle there %.3g mm2, estimated %s%.5f K\n", degree, p,
                  off, largest[p] * 1e6, e.known ? "" : "(unknown) ", e.temperature);
      if (p > 0) {
        EXPECT_LT(largest[p], 0.6 * largest[p - 1]) << "pass " << p;
      }
      if (e.known) {
        EXPECT_LE(std::fabs(off), e.temperature + 0.0003) << "pass " << p;
      }
    }
    EXPECT_NEAR(lowest.back(), kStudReference.lowest, 0.001);
  }
}

// The slab on the ground converged (W/m into the section per condition),
// made as the references above (DISABLED_PrintReferences, 185,488
// triangles; a five-pass run's last mesh refined twice and four times in
// each direction moved no flow by more than 4e-7 W/m).
constexpr double kGroundExterior = -11.9918714, kGroundInterior = 35.3065258, kGroundHeld = -23.3146544;

// Where the ground's held face (10 degC) meets the insulation's air face
// (0 degC through Rse), the surface gives way from one to the other within
// k R = 1.4 mm of insulation. At "high", on both element orders, every
// condition's flow agrees within 0.1 % with the converged field, no surface
// lies outside the section's temperatures, and the error the passes claim
// is not below the flows' true one. Left to the error estimate and the
// corner rules, the junction's edges stayed 21 mm long at "high": the
// exterior and ground flows came out +3.4 % and -1.7 % on six-node
// triangles, +2.4 % and -1.2 % on three-node ones, and the air face's
// surface reached -0.19 degC ("medium": +19 % and -0.92 degC, "low", one
// pass on the first mesh, +88 % and -1.07 degC).
TEST(AdaptiveAccuracy, HeldFaceMeetingTheAirAgreesWithTheConvergedFlows) {
  const SlabOnGround g;
  const struct {
    int boundary;
    double reference;
  } flows[] = {{g.exterior, kGroundExterior}, {g.interior, kGroundInterior}, {g.ground, kGroundHeld}};
  for (int degree : {1, 2}) {
    for (int passes : {1, 2, 3}) {
      SCOPED_TRACE(std::string(degree == 1 ? "P1 " : "P2 ") + (passes == 1 ? "low" : passes == 2 ? "medium" : "high"));
      AdaptiveSettings settings = Quality(passes, degree);
      if (passes == 1) {  // "low": one pass at a maximum triangle error of 0.01
        settings.max_triangle_error = 0.01;
        settings.target = {};
      }
      const AccuracyRun s = degree == 1 ? Solve<Linear>(g.s, settings, SlabOnGround::Junction())
                                   : Solve<Quadratic>(g.s, settings, SlabOnGround::Junction());
      const auto& b = s.analysis->boundary_analysis;
      for (int id : {g.exterior, g.interior, g.ground}) {
        EXPECT_GE(b[id].min_t, 0.0) << "boundary " << id;
        EXPECT_LE(b[id].max_t, 20.0) << "boundary " << id;
      }
      if (passes != 3) continue;
      double worst = 0.0;  // relative to the largest flow, as the estimate counts
      for (const auto& f : flows) {
        EXPECT_NEAR(b[f.boundary].q, f.reference, 1e-3 * std::fabs(f.reference)) << "boundary " << f.boundary;
        worst = std::max(worst, std::fabs(b[f.boundary].q - f.reference) / kGroundInterior);
      }
      const PassErrorEstimate& claimed = s.reports.back().estimate;
      ASSERT_TRUE(claimed.known);
      EXPECT_GE(claimed.flow, worst);
      std::printf("P%d high: %zu passes, %zu unknowns, exterior %+.4f %%, ground %+.4f %%, interior %+.4f %%, "
                  "estimated %.4f %% (true %.4f %%), exterior surface from %.4f degC\n",
                  degree, s.passes.size(), s.reports.back().run.nodes - s.reports.back().run.fixed_nodes,
                  100.0 * (b[g.exterior].q / kGroundExterior - 1.0), 100.0 * (b[g.ground].q / kGroundHeld - 1.0),
                  100.0 * (b[g.interior].q / kGroundInterior - 1.0), 100.0 * claimed.flow, 100.0 * worst,
                  b[g.exterior].min_t);
    }
  }
}

// No node of a steady solution on three-node triangles lies below the
// coldest (0 degC) or above the warmest (20 degC) air temperature by more
// than 0.01 K, at the engine's defaults and at "high", on the wall corner:
// the outer corner of its insulation came out at -0.28 degC when the air
// terms were integrated at the segment's midpoint.
TEST(AdaptiveAccuracy, NoNodeColderOrWarmerThanItsAir) {
  const WallCorner wall;
  for (const AdaptiveSettings& settings : {AdaptiveSettings(), Quality(3)}) {
    const AccuracyRun s = Solve<Linear>(wall.s, settings, WallCorner::OuterCorner());
    ASSERT_EQ(s.passes.size(), static_cast<std::size_t>(settings.passes));
    for (std::size_t p = 0; p < s.passes.size(); ++p) {
      EXPECT_GE(s.passes[p].lowest, -0.01) << "pass " << p;
      EXPECT_LE(s.passes[p].highest, 20.01) << "pass " << p;
      EXPECT_GE(s.passes[p].corner, 0.0) << "pass " << p;
    }
  }
}

}  // namespace

namespace {

// How the references of the validation sections were made (run with
// --gtest_also_run_disabled_tests; the figures go into kReferences): the
// section at four passes of six-node triangles with a maximum triangle
// error of 0.0003, its last mesh refined uniformly four times in each
// direction and solved again on six-node triangles to a residual of 1e-10.
TEST(AdaptiveAccuracy, DISABLED_PrintReferences) {
  const WallCorner wall;
  const FrameWithCavities frame;
  const StudWall stud;
  const Iso10211Case2 case2;
  const BalconySlab slab;
  const WindowHead head;
  const BentSheet sheet;
  const InclinedBar bar;
  const SlabOnGround ground;
  const struct {
    const char* name;
    const Section* section;
    int interior, exterior;
    P point;
  } cases[] = {
      {"case 2", &case2.s, case2.interior, case2.exterior, P(0, 0)},
      {"ground", &ground.s, ground.interior, ground.exterior, SlabOnGround::Junction()},
      {"wall", &wall.s, wall.interior, wall.exterior, WallCorner::InnerCorner()},
      {"frame", &frame.s, frame.interior, frame.exterior, FrameWithCavities::InnerCorner()},
      {"stud", &stud.s, stud.interior, stud.exterior, StudWall::ColdestSurfacePoint()},
      {"slab", &slab.s, slab.interior, slab.exterior, BalconySlab::ColdestSurfacePoint()},
      {"head", &head.s, head.interior, head.exterior, WindowHead::ColdestSurfacePoint()},
      {"sheet", &sheet.s, sheet.interior, sheet.exterior, BentSheet::ColdestSurfacePoint()},
      {"bar", &bar.s, bar.interior, bar.exterior, InclinedBar::ColdestSurfacePoint()},
  };
  const char* only = std::getenv("REFERENCE_SECTION");
  for (const auto& c : cases) {
    if (only && std::string(only) != c.name) continue;
    AdaptiveSettings settings = Quality(4);
    settings.max_triangle_error = 0.0003;
    const AccuracyRun s = Solve<Quadratic>(*c.section, settings, c.point);
    auto fine = refine_uniformly(*s.mesh, 4);
    Quadratic sim;
    StepSimulator<Graph>::result_ptr_t result;
    StepSimulator<Graph>::analysis_ptr_t analysis;
    std::vector<double> areas;
    double duration = 0.0;
    ASSERT_TRUE(sim.Run(fine, &result, {}, &analysis, &areas, 0, 0.0, &duration, 0, 10000, 1e-10, 0.001, 0.0, 0, {},
                        false))
        << sim.GetReport().failure;
    std::printf("%s: %zu triangles, interior %.7f W/m, exterior %.7f W/m, T %.6f degC, lowest interior %.6f degC "
                "(adaptive %.7f, %.6f)\n",
                c.name, fine->triangles.size(), analysis->boundary_analysis[c.interior].q,
                analysis->boundary_analysis[c.exterior].q, TemperatureAt(*fine, *result, c.point),
                analysis->boundary_analysis[c.interior].min_t, s.analysis->boundary_analysis[c.interior].q,
                s.passes.back().corner);
    if (c.section == &ground.s)
      std::printf("  held face %.7f W/m (adaptive %.7f)\n", analysis->boundary_analysis[ground.ground].q,
                  s.analysis->boundary_analysis[ground.ground].q);
    if (c.section == &case2.s)
      for (const P& p : {P(0, 47.5), P(500, 47.5), P(0, 41.5), P(15, 41.5), P(500, 41.5), P(0, 36.5), P(15, 36.5),
                         P(0, 0), P(500, 0)})
        std::printf("  (%g, %g) mm: %.6f degC\n", p.x, p.y, TemperatureAt(*fine, *result, P(p.x * 1e-3, p.y * 1e-3)));
  }
}

}  // namespace
