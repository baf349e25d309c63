// Guards the error control of steps in time: the field taken is the
// extrapolation of the pair of sub-step counts the control reports, better
// than the finer field and than the estimate says, every step keeps within
// its tolerance under a daily swing at hourly steps in one and two
// sub-steps, each node is held to its own change (a damped node not to the
// largest change), a count that is more than enough is halved for the next
// step, a field at rest takes the fewest sub-steps, the count's maximum is
// said when reached, the remembered changes fade over the run's period, and
// an uncontrolled step is taken once.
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
// its tolerance, the field taken the extrapolation 2 fine - coarse of the
// counts reported, the estimate the difference of the two at its node and
// within 40 % of the finer field's own error there (against the same step
// in 1024 sub-steps). From the second day a step takes one and two
// sub-steps (the old control, holding the finer field alone, took eight to
// sixteen). At the end the run is closer to the one of 1024 sub-steps a
// step than a run of the finer fields alone by a factor of five.
TEST(StepControl, HoursOfADailySwingKeepWithinTheirTolerance) {
  SwingingSlab slab(daily_swing);
  const std::size_t n = slab.mesh.size();
  transient_t solver(n, slab.domain, slab.boundary(0.0), 0.0), fine(n, slab.domain, slab.boundary(0.0), 0.0);
  transient_t exact(n, slab.domain, slab.boundary(0.0), 0.0), plain(n, slab.domain, slab.boundary(0.0), 0.0);
  step_control control;
  std::vector<double> t(n, 10.0), t_exact = t, t_plain = t;  // at rest at the swing's top
  for (int hour = 0; hour < 48; ++hour) {
    SCOPED_TRACE(hour);
    const double t0 = hour * 3600.0, dt = 3600.0;
    std::vector<double> reference, taken;
    ASSERT_TRUE(fine.advance(dt, 1024, slab.ends(fine, t0, dt), t, reference, 2.0 / 3.0, 10000, tight(), any));
    const controlled_step step =
        step_under_control(solver, control, dt, 1, slab.ends(solver, t0, dt), slab.load(solver, t0 + dt), t, taken,
                           2.0 / 3.0, 10000, tight(), any);
    ASSERT_TRUE(step.ok);
    EXPECT_TRUE(step.estimated);
    EXPECT_TRUE(step.within);
    EXPECT_LE(step.error, step.tolerance);
    EXPECT_EQ(step.sub_steps % 2, 0);
    if (hour >= 24) EXPECT_EQ(step.sub_steps, 2);
    std::vector<double> finer, coarser;
    ASSERT_TRUE(fine.advance(dt, step.sub_steps, slab.ends(fine, t0, dt), t, finer, 2.0 / 3.0, 10000, tight(), any));
    ASSERT_TRUE(
        fine.advance(dt, step.sub_steps / 2, slab.ends(fine, t0, dt), t, coarser, 2.0 / 3.0, 10000, tight(), any));
    for (std::size_t i = 0; i < n; ++i) EXPECT_NEAR(taken[i], 2.0 * finer[i] - coarser[i], 1e-9) << i;
    EXPECT_NEAR(std::fabs(finer[step.node] - coarser[step.node]), step.error, 1e-12);
    EXPECT_NEAR(step.error, std::fabs(finer[step.node] - reference[step.node]),
                0.4 * std::fabs(finer[step.node] - reference[step.node]) + 1e-9);
    EXPECT_DOUBLE_EQ(solver.time(), t0 + dt);
    fine.accept(dt, slab.load(fine, t0 + dt));
    // The run of 1024 sub-steps a step and the run of the finer fields alone.
    ASSERT_TRUE(exact.advance(dt, 1024, slab.ends(exact, t0, dt), t_exact, t_exact, 2.0 / 3.0, 10000, tight(), any));
    exact.accept(dt, slab.load(exact, t0 + dt));
    ASSERT_TRUE(plain.advance(dt, step.sub_steps, slab.ends(plain, t0, dt), t_plain, t_plain, 2.0 / 3.0, 10000,
                              tight(), any));
    plain.accept(dt, slab.load(plain, t0 + dt));
    t = taken;
  }
  double extrapolated = 0.0, finer_alone = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    extrapolated = std::max(extrapolated, std::fabs(t[i] - t_exact[i]));
    finer_alone = std::max(finer_alone, std::fabs(t_plain[i] - t_exact[i]));
  }
  EXPECT_LT(extrapolated, 0.2 * finer_alone) << extrapolated << " K against " << finer_alone << " K";
}

// A count well within its tolerance (the error a quarter of it or less)
// lets the next step start from half as many; one just within keeps it.
// With a maximum of 4 sub-steps a step that needs more takes 4 and says
// that it is not within, and is taken all the same.
TEST(StepControl, CountsFollowTheError) {
  SwingingSlab slab(daily_swing);
  const std::size_t n = slab.mesh.size();
  transient_t solver(n, slab.domain, slab.boundary(0.0), 0.0);
  step_control control;
  control.tolerance = 0.002;  // so that the counts move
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
    EXPECT_EQ(control.sub_steps, step.ratio() <= 0.25 ? std::max(2, step.sub_steps / 2) : step.sub_steps);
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

// Each node is held to its own change: of two nodes whose estimated errors
// are both 1 % of the larger change, the one that changes a hundred times
// less is the one above its tolerance, once the run has gone on for a day;
// at its start (no node's own swing known yet) both are held to the
// largest change, the floor of which fades over the run's first period. A node that changes less than the floor's part of the
// largest is held to that part.
TEST(StepControl, EachNodeIsHeldToItsOwnChange) {
  const std::vector<double> old{0.0, 0.0, 0.0}, fine{1.0, 0.01, 1e-9}, coarse{1.01, 0.0, 0.0};
  step_control control;
  std::vector<double> rates;
  controlled_step out;
  control.elapsed = 0.0;
  detail::step_error(coarse, fine, old, {}, control, 1.0, rates, out);
  EXPECT_TRUE(out.within) << "the start: everything held to the largest change";
  EXPECT_NEAR(rates[0], 1.0, 1e-15);
  EXPECT_NEAR(rates[1], 0.01, 1e-15);
  control.elapsed = 86400.0;
  detail::step_error(coarse, fine, old, {}, control, 1.0, rates, out);
  EXPECT_FALSE(out.within);
  EXPECT_EQ(out.node, 1u);
  EXPECT_NEAR(out.tolerance, control.tolerance * 0.01, 1e-15);
  EXPECT_NEAR(out.error, 0.01, 1e-15);
  // The third node: its error against the floor's part of the largest.
  control.elapsed = 10 * 86400.0;
  const std::vector<double> still{1.01, 0.01, 1e-9 + 1e-5};
  detail::step_error(still, fine, old, {}, control, 1.0, rates, out);
  EXPECT_EQ(out.node, 2u);
  EXPECT_NEAR(out.tolerance, control.tolerance * control.floor * 1.0, 1e-15);
  EXPECT_DOUBLE_EQ(control.floor_at(0.0), 1.0);
  EXPECT_NEAR(control.floor_at(control.memory / 4), std::exp(-2.0), 1e-15);
  EXPECT_DOUBLE_EQ(control.floor_at(10 * control.memory), control.floor);
}

// A field at rest under steady conditions takes the fewest sub-steps (the
// count asked for, tried against twice as many) and is held to rounding;
// its remembered changes stay nothing. After a step with a jump, the
// remembered changes fade by exp(-dt / memory) over steps that change
// nothing; with no memory set they stay.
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
    ASSERT_EQ(control.rates.size(), n);
    for (double r : control.rates) EXPECT_LT(r, 1e-12);

    std::vector<double> cold(n, 0.0);
    step = step_under_control(solver, control, 3600.0, 1, slab.ends(solver, 3600.0, 3600.0),
                              slab.load(solver, 7200.0), cold, next, 2.0 / 3.0, 10000, tight(), any);
    ASSERT_TRUE(step.ok);
    for (std::size_t i = 0; i < n; i += 5) EXPECT_GT(control.rates[i], 0.0) << i;
    const std::vector<double> remembered = control.rates;
    t.assign(n, 5.0);
    step = step_under_control(solver, control, 7200.0, 1, slab.ends(solver, 7200.0, 7200.0),
                              slab.load(solver, 14400.0), t, next, 2.0 / 3.0, 10000, tight(), any);
    ASSERT_TRUE(step.ok);
    for (std::size_t i = 0; i < n; ++i)
      EXPECT_NEAR(control.rates[i], memory > 0 ? remembered[i] * std::exp(-7200.0 / kDay) : remembered[i],
                  1e-15 + 1e-12 * remembered[i]);
  }
}

// The sub-steps whose conditions fit the memory given: a power of two, at
// least two (a step needs its pair), at most the setting.
TEST(StepControl, SubStepsWithinTheMemoryOfTheirConditions) {
  struct Case {
    std::size_t bytes, budget;
    int most, expected;
  };
  const Case cases[] = {{8, 1 << 20, 4096, 4096},   {1000, 64000, 4096, 64},  {1000, 63999, 4096, 32},
                        {1000, 1000, 4096, 2},      {1000, 0, 4096, 2},       {0, 0, 4096, 4096},
                        {8, 1 << 20, 100, 64},      {8000000, 3u << 30, 4096, 256}};
  for (const Case& c : cases)
    EXPECT_EQ(sub_steps_within(c.bytes, c.budget, c.most), c.expected) << c.bytes << " " << c.budget << " " << c.most;
}

// Uncontrolled, a step is taken once in the sub-steps asked: the field of
// those sub-steps, one solve each, no estimate.
TEST(StepControl, UncontrolledStepIsTakenOnce) {
  SwingingSlab slab(daily_swing);
  const std::size_t n = slab.mesh.size();
  transient_t solver(n, slab.domain, slab.boundary(0.0), 0.0), same(n, slab.domain, slab.boundary(0.0), 0.0);
  step_control control;
  control.controlled = false;
  std::vector<double> t(n, 10.0), taken, expected;
  const controlled_step step = step_under_control(solver, control, 3600.0, 3, slab.ends(solver, 0.0, 3600.0),
                                                  slab.load(solver, 3600.0), t, taken, 2.0 / 3.0, 10000, tight(), any);
  ASSERT_TRUE(step.ok);
  EXPECT_FALSE(step.estimated);
  EXPECT_EQ(step.sub_steps, 3);
  EXPECT_EQ(step.solves, 3);
  ASSERT_TRUE(same.advance(3600.0, 3, slab.ends(same, 0.0, 3600.0), t, expected, 2.0 / 3.0, 10000, tight(), any));
  for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(taken[i], expected[i]) << i;
  EXPECT_DOUBLE_EQ(solver.time(), 3600.0);
}

}  // namespace
}  // namespace sim::fem::solver
