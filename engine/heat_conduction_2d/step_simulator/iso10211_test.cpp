// Guards the whole adaptive solve (elements, boundary conditions, steady
// solve, result fit, analysis, error estimate, refinement) against the
// two-dimensional validation cases of EN ISO 10211, on three-node and
// six-node triangles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/heat_conduction_2d/step_simulator/adaptive_passes.h"
#include "engine/heat_conduction_2d/step_simulator/testing/sections.h"

namespace {

using namespace ci::heat_conduction_2d;
using namespace ci::heat_conduction_2d::testing;


// Half of a square column (unit side): 20 on the top, 0 on the left and the
// bottom, the right side (the column's axis) adiabatic.
using ci::heat_conduction_2d::testing::Case1Series;

void PrintPasses(const char* name, const std::vector<AdaptivePassReport>& reports) {
  for (const auto& r : reports) {
    std::printf("%s pass %d: %zu triangles, %zu nodes, %d CG iterations, set-up %.2f ms, solve %.2f ms, "
                "result %.2f ms, estimate %.2f ms, refine %.2f ms\n",
                name, r.pass, r.run.triangles, r.run.nodes, r.run.iterations, r.run.setup_seconds * 1e3,
                r.run.solve_seconds * 1e3, r.run.result_seconds * 1e3, r.run.estimate_seconds * 1e3,
                r.refine_seconds * 1e3);
  }
}

template <class Simulator>
void RunCase1(const char* name, int passes) {
  auto mesh = Iso10211Case1().MakeMesh();
  Simulator sim;
  AdaptiveSettings settings;
  settings.passes = passes;
  typename Simulator::result_ptr_t result;
  typename Simulator::analysis_ptr_t analysis;
  std::vector<AdaptivePassReport> reports;
  std::string failure;
  ASSERT_TRUE(run_adaptive_passes(sim, mesh, settings, result, analysis, &reports, &failure)) << failure;
  PrintPasses(name, reports);
  // The 28 grid points of the standard (x from the cold side, y from the cold bottom).
  double worst = 0.0;
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 7; ++j) {
      const double x = 0.125 * i, y = 0.125 * j;
      const double fe = TemperatureAt(*mesh, *result, P(x, y));
      EXPECT_NEAR(fe, Case1Series(x, y), 0.1) << "x " << x << " y " << y;
      worst = std::max(worst, std::fabs(fe - Case1Series(x, y)));
    }
  std::printf("%s: largest deviation %.4f K\n", name, worst);
}

TEST(Iso10211, SeriesGivesThePublishedRow) {
  const double expected[4] = {9.66, 13.38, 14.73, 15.09};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(Case1Series(0.125 * (i + 1), 0.875), expected[i], 0.005);
}

TEST(Iso10211, Case1Linear) { RunCase1<LinearStepSimulator<boundary_graph_t>>("case 1 P1", 9); }
TEST(Iso10211, Case1Quadratic) { RunCase1<QuadraticStepSimulator<boundary_graph_t>>("case 1 P2", 3); }

// The run settings of the qualities a user picks, and the engine's defaults.
struct Quality {
  const char* name;
  AdaptiveSettings settings;
};
std::vector<Quality> Qualities() {
  std::vector<Quality> q(4);
  q[0].name = "default";
  q[1].name = "medium";
  q[1].settings.passes = 2;
  q[2].name = "high";
  q[2].settings.passes = 3;
  q[3].name = "very_high";
  q[3].settings.passes = 4;
  for (int i = 1; i < 4; ++i) q[i].settings.max_triangle_error = 0.001;
  return q;
}

// The boundary heat flows of the analysis (the balance of the discrete
// system) agree with the standard's 9.5 W/m within 0.1 W/m through both
// faces, and the nine points with its temperatures within 0.1 K, at every
// quality from "medium" up and at the engine's defaults. Three-node
// triangles read the flows from their gradients 9.37 W/m before.
template <class Simulator>
void RunCase2(const char* name) {
  for (const Quality& quality : Qualities()) {
    SCOPED_TRACE(std::string(name) + " " + quality.name);
    Iso10211Case2 c;
    auto mesh = c.s.MakeMesh();
    Simulator sim;
    typename Simulator::result_ptr_t result;
    typename Simulator::analysis_ptr_t analysis;
    std::vector<AdaptivePassReport> reports;
    std::string failure;
    ASSERT_TRUE(run_adaptive_passes(sim, mesh, quality.settings, result, analysis, &reports, &failure)) << failure;
    struct Point {
      const char* name;
      double x, y, t;
    };
    const Point points[] = {{"A", 0, 47.5, 7.1},   {"B", 500, 47.5, 0.8}, {"C", 0, 41.5, 7.9},
                            {"D", 15, 41.5, 6.3},  {"E", 500, 41.5, 0.8}, {"F", 0, 36.5, 16.4},
                            {"G", 15, 36.5, 16.3}, {"H", 0, 0, 16.8},     {"I", 500, 0, 18.3}};
    for (const Point& p : points) EXPECT_NEAR(TemperatureAt(*mesh, *result, P(p.x * 1e-3, p.y * 1e-3)), p.t, 0.1)
        << p.name;
    const double q_in = analysis->boundary_analysis[c.interior].q;
    const double q_out = -analysis->boundary_analysis[c.exterior].q;
    EXPECT_NEAR(q_in, 9.5, 0.1);
    EXPECT_NEAR(q_out, 9.5, 0.1);
    EXPECT_NEAR(q_in, AirHeatFlow(*mesh, *result, c.interior, 20.0, 0.11), 1e-9 * q_in);
    std::printf("%s %s: %zu triangles, in %.4f W/m, out %.4f W/m, H %.4f, A %.4f\n", name, quality.name,
                mesh->triangles.size(), q_in, q_out, TemperatureAt(*mesh, *result, P(0, 0)),
                TemperatureAt(*mesh, *result, P(0, 0.0475)));
  }
}

TEST(Iso10211, Case2Linear) { RunCase2<LinearStepSimulator<boundary_graph_t>>("case 2 P1"); }
TEST(Iso10211, Case2Quadratic) { RunCase2<QuadraticStepSimulator<boundary_graph_t>>("case 2 P2"); }

}  // namespace
