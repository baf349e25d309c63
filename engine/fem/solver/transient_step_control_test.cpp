// Guards the error control of steps in time: the field taken is the one of
// the sub-steps the control reports, its error estimate holds against a
// far finer division of the same step, every step keeps within its
// tolerance under a daily swing at hourly steps, a count that is more than
// enough is halved for the next step, a field at rest takes the fewest
// sub-steps, the count's maximum is said when reached, and the remembered
// change fades over the run's period.
#include "engine/fem/solver/transient_step_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <vector>

#include "engine/fem/step_simulator_solver.h"
#include "engine/fem/testing/structured_mesh.h"

namespace sim::fem::solver {
namespace {

using linear = ci::heat_conduction_2d::LinearStepSimulatorSolver<double>;
using transient_t = linear::transient_solver_t;
using sim::fem::testing::side;

// A slab 0.2 m thick (1 W/(m K), 2 MJ/(m3 K): a day's penetration depth of
// 0.117 m) in 20 cells, air on its left face (25 W/(m2 K)) at
// air(t) degC, its right face adiabatic.
struct SwingingSlab {
  testing::structured_mesh mesh = testing::make_structured_mesh(testing::uniform_lines(0.0, 0.2, 20), {0.0, 0.01}, false);
  std::vector<linear::domain_group_t> domain{
      testing::make_domain_group<linear>(mesh, [](unsigned) { return conductivity_t(1.0, 1.0); }, 2e6)};
  fixed_temperatures_t fixed;
  double (*air)(double);
  std::map<double, std::vector<double>> loads;  // by time: they stay where they are while a step is tried

  explicit SwingingSlab(double (*a)(double)) : air(a) {}
  std::vector<linear::boundary_group_t> boundary(double t) const {
    return {testing::make_air_group<linear>(mesh, side::left, 25.0, air(t))};
  }
  const std::vector<double>& load(const transient_t& solver, double t) {
    auto it = loads.find(t);
    if (it == loads.end()) it = loads.emplace(t, solver.assemble_load(t, domain, boundary(t))).first;
    return it->second;
  }
  // The ends of the sub-steps of the step from t0 to t0 + dt.
  auto ends(const transient_t& solver, double t0, double dt) {
    return [this, &solver, t0, dt](int k, int count) {
      return transient_t::sub_step_end{&load(solver, t0 + dt * k / count), &fixed};
    };
  }
};

constexpr double kDay = 86400.0;
double daily_swing(double t) { return 10.0 * std::cos(2.0 * std::numbers::pi * t / kDay); }
double mild(double) { return 5.0; }

auto tight() {
  return [] { return stop_function_t([](double r) { return r < 1e-11; }); };
}
bool any(const cg_result& r) { return !r.failed(); }

// Two days of hourly steps under a daily swing of 10 K: every step within
// its tolerance (half a per cent of the largest change a step makes), its
// field the one of the sub-steps reported, and its error estimate (the
// difference to half as many) within 30 % of the error against the same
// step in 1024 sub-steps (the error falls as the sub-step: the estimate is
// the error of the finer field). The counts are multiples of two; from the
// second day on a step needs 8 or 16.
TEST(StepControl, HoursOfADailySwingKeepWithinTheirTolerance) {
  SwingingSlab slab(daily_swing);
  const std::size_t n = slab.mesh.size();
  transient_t solver(n, slab.domain, slab.boundary(0.0), 0.0), fine(n, slab.domain, slab.boundary(0.0), 0.0);
  step_control control;
  std::vector<double> t(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) t[i] = 10.0;  // at rest at the swing's top
  for (int hour = 0; hour < 48; ++hour) {
    SCOPED_TRACE(hour);
    const double t0 = hour * 3600.0, dt = 3600.0;
    std::vector<double> reference, taken;
    ASSERT_TRUE(fine.advance(dt, 1024, slab.ends(fine, t0, dt), t, reference, 2.0 / 3.0, 10000, tight(), any));
    const controlled_step step =
        step_under_control(solver, control, dt, 1, slab.ends(solver, t0, dt), slab.load(solver, t0 + dt), t, taken,
                           2.0 / 3.0, 10000, tight(), any);
    ASSERT_TRUE(step.ok);
    EXPECT_TRUE(step.within);
    EXPECT_LE(step.error, step.tolerance);
    EXPECT_EQ(step.sub_steps % 2, 0);
    if (hour >= 24) {
      EXPECT_GE(step.sub_steps, 8);
      EXPECT_LE(step.sub_steps, 16);
    }
    std::vector<double> again;
    ASSERT_TRUE(fine.advance(dt, step.sub_steps, slab.ends(fine, t0, dt), t, again, 2.0 / 3.0, 10000, tight(), any));
    double error = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      EXPECT_NEAR(taken[i], again[i], 1e-9) << i;
      error = std::max(error, std::fabs(taken[i] - reference[i]));
    }
    EXPECT_NEAR(step.error, error, 0.3 * error + 1e-9);
    EXPECT_DOUBLE_EQ(solver.time(), t0 + dt);
    fine.accept(dt, slab.load(fine, t0 + dt));
    t = taken;
  }
}

// A count well within its tolerance (the error a quarter of it or less)
// lets the next step start from half as many; one just within keeps it.
// With a maximum of 4 sub-steps a step that needs more takes 4 and says
// that it is not within.
TEST(StepControl, CountsFollowTheError) {
  SwingingSlab slab(daily_swing);
  const std::size_t n = slab.mesh.size();
  transient_t solver(n, slab.domain, slab.boundary(0.0), 0.0);
  step_control control;
  std::vector<double> t(n, 10.0), next;
  for (int hour = 0; hour < 6; ++hour) {
    const double t0 = hour * 3600.0;
    const int before = control.sub_steps;
    const controlled_step step = step_under_control(solver, control, 3600.0, 1, slab.ends(solver, t0, 3600.0),
                                                    slab.load(solver, t0 + 3600.0), t, next, 2.0 / 3.0, 10000, tight(), any);
    ASSERT_TRUE(step.ok);
    const int first = std::max(1, before / 2);
    // Tried from `first` up, each count once: first + 2 first + ... + the count taken.
    EXPECT_EQ(step.solves, 2 * step.sub_steps - first) << hour;
    EXPECT_EQ(control.sub_steps, step.error <= 0.25 * step.tolerance ? std::max(1, step.sub_steps / 2) : step.sub_steps);
    t = next;
  }

  step_control capped;
  capped.max_sub_steps = 4;
  transient_t other(n, slab.domain, slab.boundary(0.0), 0.0);
  std::vector<double> cold(n, 0.0);
  const controlled_step step = step_under_control(other, capped, 3600.0, 1, slab.ends(other, 0.0, 3600.0),
                                                  slab.load(other, 3600.0), cold, next, 2.0 / 3.0, 10000, tight(), any);
  ASSERT_TRUE(step.ok);
  EXPECT_FALSE(step.within);
  EXPECT_EQ(step.sub_steps, 4);
  EXPECT_GT(step.error, step.tolerance);
  EXPECT_DOUBLE_EQ(other.time(), 3600.0) << "taken all the same";
}

// A field at rest under steady conditions takes the fewest sub-steps (the
// count asked for, tried against twice as many) and is held to rounding;
// its remembered change stays nothing. After a step with a jump, the
// remembered change fades by exp(-dt / memory) over steps that change
// nothing; with no memory set it stays.
TEST(StepControl, FieldAtRestAndTheRememberedChange) {
  SwingingSlab slab(mild);
  const std::size_t n = slab.mesh.size();
  for (double memory : {kDay, 0.0}) {
    SCOPED_TRACE(memory);
    transient_t solver(n, slab.domain, slab.boundary(0.0), 0.0);
    step_control control;
    control.memory = memory;
    std::vector<double> t(n, 5.0), next;
    controlled_step step = step_under_control(solver, control, 3600.0, 3, slab.ends(solver, 0.0, 3600.0),
                                              slab.load(solver, 3600.0), t, next, 2.0 / 3.0, 10000, tight(), any);
    ASSERT_TRUE(step.ok);
    EXPECT_TRUE(step.within);
    EXPECT_EQ(step.sub_steps, 6);
    EXPECT_EQ(step.solves, 9);
    EXPECT_LT(step.error, 1e-10);
    EXPECT_LT(control.largest_rate, 1e-12);

    std::vector<double> cold(n, 0.0);
    step = step_under_control(solver, control, 3600.0, 1, slab.ends(solver, 3600.0, 3600.0),
                              slab.load(solver, 7200.0), cold, next, 2.0 / 3.0, 10000, tight(), any);
    ASSERT_TRUE(step.ok);
    double jump = 0.0;
    for (double v : next) jump = std::max(jump, std::fabs(v));
    EXPECT_NEAR(control.largest_rate, jump / 3600.0, 1e-12);
    const double remembered = control.largest_rate;
    t.assign(n, 5.0);
    step = step_under_control(solver, control, 7200.0, 1, slab.ends(solver, 7200.0, 7200.0),
                              slab.load(solver, 14400.0), t, next, 2.0 / 3.0, 10000, tight(), any);
    ASSERT_TRUE(step.ok);
    EXPECT_NEAR(control.largest_rate, memory > 0 ? remembered * std::exp(-7200.0 / kDay) : remembered, 1e-15);
    EXPECT_NEAR(step.tolerance, control.tolerance * control.largest_rate * 7200.0, 1e-15);
  }
}

}  // namespace
}  // namespace sim::fem::solver
