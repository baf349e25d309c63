// Guards runs in time on meshes that resolve the thermal wave: the
// penetration depths and edge lengths of the size bound, the refinement of a
// steady mesh that leaves a mesh within the bound alone, and the periodic
// response of a homogeneous concrete wall under a daily exterior cosine
// against the transfer matrix of EN ISO 13786, on both element orders.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "engine/heat_conduction_2d/step_simulator/adaptive_passes.h"
#include "engine/heat_conduction_2d/testing/periodic_wall.h"
#include "engine/heat_conduction_2d/step_simulator/testing/sections.h"
#include "engine/heat_conduction_2d/step_simulator/thermal_wave_run.h"

namespace {

using namespace ci::heat_conduction_2d;
using namespace ci::heat_conduction_2d::testing;
using WaveGraph = boundary_graph_t;
using complex = std::complex<double>;


// Concrete (2.0 W/(m K), 2400 kg/m3, 1000 J/(kg K)) at 24 h: a = 8.33e-7
// m2/s, a depth of 0.1514 m; a material without heat capacity has no
// depth that bounds anything, one that does not conduct none at all.
TEST(ThermalWave, PenetrationDepth) {
  const Material concrete = MakeMaterial(2.0, kMaterialStandard, 1000.0, 2400.0);
  EXPECT_NEAR(penetration_depth(concrete, kDailyPeriod), 0.151388, 1e-6);
  EXPECT_NEAR(penetration_depth(concrete, kDailyPeriod / 4), 0.151388 / 2, 1e-6);
  Material anisotropic = concrete;
  anisotropic.isotropic = false;
  anisotropic.conductivity = {2.0, 0.5};
  EXPECT_NEAR(penetration_depth(anisotropic, kDailyPeriod), 0.151388 / 2, 1e-6);
  EXPECT_EQ(penetration_depth(MakeMaterial(2.0, kMaterialStandard, 0.0, 2400.0), kDailyPeriod),
            std::numeric_limits<double>::infinity());
  EXPECT_EQ(penetration_depth(concrete, 0.0), std::numeric_limits<double>::infinity());
  EXPECT_EQ(penetration_depth(MakeMaterial(0.0), kDailyPeriod), 0.0);
}

// The steady mesh of the concrete wall (its steady field is linear, so the
// estimate refines nothing for the wave) is refined until every triangle
// keeps within the bound; the field is carried over (the steady field,
// linear, exactly); a second call changes nothing.
TEST(ThermalWave, RefinesTheSteadyMeshOnceToTheBound) {
  ConcreteWall wall;
  auto mesh = wall.s.MakeMesh();
  QuadraticStepSimulator<WaveGraph> sim;
  AdaptiveSettings settings;
  settings.passes = 3;
  settings.max_triangle_error = 0.001;
  StepSimulator<WaveGraph>::result_ptr_t result;
  StepSimulator<WaveGraph>::analysis_ptr_t analysis;
  std::string failure;
  ASSERT_TRUE(run_adaptive_passes<WaveGraph>(sim, mesh, settings, result, analysis, nullptr, &failure)) << failure;
  const auto steady = mesh;
  const auto steady_field = result;
  const double h = thermal_wave_edge_lengths(*mesh, kDailyPeriod, 2)[0];
  EXPECT_NEAR(h, 0.151388 / 3, 1e-6);
  ASSERT_TRUE(refine_for_thermal_wave<WaveGraph>(sim, mesh, result, kDailyPeriod, &failure)) << failure;
  ASSERT_NE(mesh, steady);
  EXPECT_GT(mesh->triangles.size(), steady->triangles.size());
  for (const auto& t : mesh->triangles) EXPECT_LE(t.area, std::sqrt(3.0) / 4.0 * h * h);
  EXPECT_EQ(result->degree, 2);
  EXPECT_GT(result->temperatures.size(), mesh->positions.size());
  // The steady field is linear in x: carried over exactly.
  for (const P& p : {P(0.0, 0.5), P(0.1, 0.3), P(0.3, 0.9)})
    EXPECT_NEAR(TemperatureAt(*mesh, *result, p), TemperatureAt(*steady, *steady_field, p), 1e-6);
  const auto refined = mesh;
  ASSERT_TRUE(refine_for_thermal_wave<WaveGraph>(sim, mesh, result, kDailyPeriod, &failure));
  EXPECT_EQ(mesh, refined);
}

// EN ISO 13786's periodic thermal transmittance of the concrete wall
// (|Y| 0.9916 W/(m2 K), 8.01 h: periodic_walls_test.cpp pins the method).
complex PeriodicTransmittance(double period) {
  return iso13786_periodic_transmittance(
      {{L"Concrete", ConcreteWall::kThickness, ConcreteWall::kConductivity, ConcreteWall::kDensity,
        ConcreteWall::kHeatCapacity}},
      ConcreteWall::kRse, ConcreteWall::kRsi, period);
}

// The concrete wall solved steady under the mean exterior temperature on
// its own triangulation (two triangles: a mesh that knows nothing of the
// wave), then in time under 10 cos(2 pi t / 24 h) degC outside for four
// days (the start has decayed by the fourth): the first harmonic of the
// interior heat flow over the fourth day agrees with the standard's
// periodic transmittance within 1 % in amplitude and 0.05 h in lag, on both
// element orders. In steps of 300 s, the exterior set anew for each (the
// time steps alone, one theta step of 2/3 each, took -0.43 % and -0.015 h
// of that), and in steps of an hour, the step of hourly climate data, the
// exterior a curve through the hourly values: one theta step an hour took
// -5.3 % and -0.16 h on both orders; each step is now taken in a pair of
// sub-step counts and extrapolated, divided further until its error is
// within its tolerance (+0.17 % and -0.015 h on six-node triangles), and
// says how many it took. Without the
// bound of the thermal wave the two triangles came out +163 % and +0.48 h
// off on three-node, +12 % and -0.39 h on six-node triangles.
template <class Simulator>
void RunPeriodicWall(const char* name, double dt, bool hourly_curve) {
  ConcreteWall wall;
  auto mesh = wall.s.MakeMesh();
  Simulator sim;
  AdaptiveSettings settings;
  settings.passes = 1;
  settings.bound_first_mesh = false;
  StepSimulator<WaveGraph>::result_ptr_t result;
  StepSimulator<WaveGraph>::analysis_ptr_t analysis;
  std::string failure;
  ASSERT_TRUE(run_adaptive_passes<WaveGraph>(sim, mesh, settings, result, analysis, nullptr, &failure)) << failure;
  const std::size_t steady_triangles = mesh->triangles.size();
  ASSERT_TRUE(refine_for_thermal_wave<WaveGraph>(sim, mesh, result, kDailyPeriod, &failure)) << failure;

  const double omega = 2 * std::numbers::pi / kDailyPeriod, amplitude = 10.0;
  const int per_day = static_cast<int>(kDailyPeriod / dt), days = 4;
  if (hourly_curve) wall.SetExteriorDailyCosine(*mesh, amplitude);
  complex harmonic(0.0, 0.0);
  int fewest = 1 << 30, most = 0;
  for (int n = 1; n <= days * per_day; ++n) {
    const double t = n * dt;
    if (hourly_curve)
      ConcreteWall::SetTime(*mesh, t);
    else
      wall.SetExterior(*mesh, amplitude * std::cos(omega * t));
    double duration = dt;
    StepSimulator<WaveGraph>::result_ptr_t next;
    ASSERT_TRUE(sim.Run(mesh, &next, result, &analysis, nullptr, 0, t, &duration, 1, 10000, 1e-10, 0.0, 0.0, 0, {},
                        false))
        << sim.GetReport().failure;
    const StepSimulatorReport& report = sim.GetReport();
    EXPECT_TRUE(report.step_within) << "step " << n;
    EXPECT_LE(report.step_error, report.step_tolerance) << "step " << n;
    fewest = std::min(fewest, report.sub_steps);
    most = std::max(most, report.sub_steps);
    result = next;
    if (n > (days - 1) * per_day) {
      const double into_room = -analysis->boundary_analysis[wall.interior].q / ConcreteWall::kHeight;
      harmonic += into_room * std::exp(complex(0.0, -omega * t));
    }
  }
  harmonic *= 2.0 / per_day;
  const complex y = PeriodicTransmittance(kDailyPeriod) * amplitude;
  const double lag = -std::arg(harmonic) / omega / 3600.0, expected_lag = -std::arg(y) / omega / 3600.0;
  EXPECT_NEAR(std::abs(harmonic), std::abs(y), 0.01 * std::abs(y));
  EXPECT_NEAR(lag, expected_lag, 0.05);
  std::printf("%s, steps of %g s: %zu steady triangles, %zu in time, %d to %d sub-steps; amplitude %.4f W/m2 "
              "(standard %.4f, %+.3f %%), lag %.4f h (standard %.4f, %+.4f h)\n",
              name, dt, steady_triangles, mesh->triangles.size(), fewest, most, std::abs(harmonic), std::abs(y),
              100.0 * (std::abs(harmonic) / std::abs(y) - 1.0), lag, expected_lag, lag - expected_lag);
}

TEST(ThermalWave, PeriodicConcreteWallLinear) { RunPeriodicWall<LinearStepSimulator<WaveGraph>>("P1", 300.0, false); }
TEST(ThermalWave, PeriodicConcreteWallQuadratic) {
  RunPeriodicWall<QuadraticStepSimulator<WaveGraph>>("P2", 300.0, false);
}
TEST(ThermalWave, PeriodicConcreteWallAtHourlyStepsLinear) {
  RunPeriodicWall<LinearStepSimulator<WaveGraph>>("P1", 3600.0, true);
}
TEST(ThermalWave, PeriodicConcreteWallAtHourlyStepsQuadratic) {
  RunPeriodicWall<QuadraticStepSimulator<WaveGraph>>("P2", 3600.0, true);
}

}  // namespace
