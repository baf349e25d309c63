// Guards the accuracy of runs in time at the steps of hourly climate data:
// three drawn walls (concrete insulated outside, brick, timber frame) run
// through Simulate under a daily exterior swing given as hourly values,
// their heat flow into the room against EN ISO 13786's periodic thermal
// transmittance, worked out here by the standard's matrix method.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/heat_conduction_2d/testing/periodic_wall.h"

namespace ci::heat_conduction_2d::testing {
namespace {

// The standard's values of the three walls, so that the matrix method of
// the comparison is pinned too: the homogeneous concrete wall of 0.3 m
// (|Y| 0.9916 W/(m2 K), 8.01 h) checks the layer matrix itself.
TEST(PeriodicWalls, MatrixMethodOfTheStandard) {
  const std::vector<WallLayer> concrete{{L"Concrete", 0.30, 2.0, 2400.0, 1000.0}};
  const auto y = iso13786_periodic_transmittance(concrete, 0.04, 0.13, kWallPeriod);
  EXPECT_NEAR(std::abs(y), 0.99160, 1e-4);
  EXPECT_NEAR(lag_hours(y), 8.0119, 1e-3);
  EXPECT_NEAR(std::abs(iso13786_periodic_transmittance(concrete, 0.04, 0.13, 1e12)), 1.0 / (0.04 + 0.15 + 0.13),
              1e-6);
  const double expected[][2] = {{0.0472, 8.161}, {0.6275, 8.803}, {0.1157, 6.374}};
  for (std::size_t i = 0; i < periodic_walls().size(); ++i) {
    const auto w = iso13786_periodic_transmittance(periodic_walls()[i].layers, kWallRse, kWallRsi, kWallPeriod);
    EXPECT_NEAR(std::abs(w), expected[i][0], 1e-4) << periodic_walls()[i].name;
    EXPECT_NEAR(lag_hours(w), expected[i][1], 1e-3) << periodic_walls()[i].name;
  }
}

// Ten days of steps of an hour and of two hours on each wall (the start
// from the steady field, which the insulated concrete carries for days, has
// decayed by the tenth): the first harmonic of the flow into the room over
// the tenth day within 1 % of the standard's |Y| and 0.05 h of its lag, at
// about three solves a step an hour. One theta step an hour was 4 to 6 %
// low and up to 0.17 h early; the finer field of the old control alone, at
// four to eight sub-steps, 0.8 to 1.3 % low and up to 0.07 h early; at two
// hours 3 to 5 % low.
TEST(PeriodicWalls, StepsOfOneAndTwoHoursAgainstTheStandard) {
  std::printf("%-28s %6s %10s %10s %8s %9s %9s %8s %7s\n", "wall", "step", "|Y|", "standard", "dev %", "lag h",
              "standard", "dev h", "solves");
  for (const PeriodicWall& wall : periodic_walls()) {
    for (const double dt : {3600.0, 7200.0}) {
      SCOPED_TRACE(std::string(wall.name) + (dt > 3600.0 ? ", 2 h" : ", 1 h"));
      DrawnProject p;
      draw_periodic_wall(p, wall, 10.0);
      const PeriodicRun run = run_periodic_wall(p, 10.0, dt, 10);
      ASSERT_TRUE(run.ok) << run.failure;
      const auto y = iso13786_periodic_transmittance(wall.layers, kWallRse, kWallRsi, kWallPeriod);
      const double deviation = std::abs(run.transmittance) / std::abs(y) - 1.0;
      const double lag = lag_hours(run.transmittance) - lag_hours(y);
      std::printf("%-28s %4.0f h %10.5f %10.5f %+8.3f %9.4f %9.4f %+8.4f %7.2f\n", wall.name, dt / 3600.0,
                  std::abs(run.transmittance), std::abs(y), 100.0 * deviation, lag_hours(run.transmittance),
                  lag_hours(y), lag, double(run.solves) / run.steps);
      EXPECT_LT(std::abs(deviation), 0.01);
      EXPECT_LT(std::abs(lag), 0.05);
      if (dt == 3600.0) EXPECT_LT(double(run.solves) / run.steps, 3.5);
    }
  }
}

}  // namespace
}  // namespace ci::heat_conduction_2d::testing
