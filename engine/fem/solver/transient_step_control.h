// Error control of a step in time. The theta method of the step simulators
// (theta = 2/3) is of first order: a whole step of an hour, the step of
// hourly climate data, took 5 to 6 % off the periodic amplitude of a wall's
// heat flow into the room and up to 0.18 h off its lag. The user's step is
// kept (its end is the time the results are shown for) and taken twice, in
// n sub-steps and in 2n: the difference of the two is the error of the
// finer field to first order (the error falls as the sub-step), and the
// field taken is the extrapolation from the pair, 2 fine - coarse, in which
// that first-order error cancels: an answer of second order at no further
// solve. On walls of concrete insulated outside, brick and timber frame
// under a daily swing, one and two sub-steps an hour so extrapolated come
// within 0.3 % of the periodic transmittance of EN ISO 13786 and 0.02 h of
// its lag, where four and eight sub-steps of the finer field alone were
// still 0.8 % low.
//
// What is held is each node's error against that node's own change over a
// step, not against the largest change of any node: the exterior surface of
// a light outer layer swings a hundred times as far as the interior side
// behind the insulation, and the flow into the room is the interior side's
// swing over its surface resistance. The finer field's estimated error must
// be within 5 % of the node's change (the extrapolated field taken is better
// by about the step's share of the period); then from two hours a step, a
// step is divided further. A node's change is the largest per unit of time
// that any recent step of the run made there, fading over the run's period,
// so that steps near a swing's top, which change little, are held to the
// swing, and so that the jump of a run's first step (a steady field meeting
// conditions that start elsewhere) does not loosen every later step. Nodes
// whose change is below a ten-thousandth of the largest are held to that.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/fem/solver/cg_solve.h"

namespace sim::fem::solver {

// The control's setting and what it keeps from step to step of one run.
struct step_control {
  // The finer field's estimated error within this part of each node's own
  // change over a step (its largest change per unit of time, times the step).
  double tolerance = 0.05;
  // A node's change is taken as at least this part of the largest change
  // of any node.
  double floor = 1e-4;
  int max_sub_steps = 4096;
  // How long a step's change is remembered (s): it fades as exp(-t /
  // memory), a day by default, the period of the daily cycle; 0: for ever.
  double memory = 86400.0;
  // False: each step is taken once, in the sub-steps asked, without an
  // estimate of its error (a first-order answer).
  bool controlled = true;
  // Kept: the finer count of the last step taken (0: none yet), and each
  // node's largest change of temperature over a step so far, per second, as
  // remembered at the last step (empty: none yet).
  int sub_steps = 0;
  std::vector<double> rates;
  double elapsed = 0.0;  // the time the run has gone on (s)
  void reset() { sub_steps = 0, rates.clear(), elapsed = 0.0; }
  // The part of the largest change that a node's change is taken as at
  // least, `elapsed` into the run: the whole of it at the start (a node the
  // first swing has not reached yet has no change of its own to be held
  // to), fading to `floor` over the first part of the period (a tenth of the
  // largest after a quarter of it, 0.03 % after the whole).
  double floor_at(double t) const {
    return std::max(floor, memory > 0.0 ? std::exp(-8.0 * t / memory) : floor);
  }
};

// What a controlled step did.
struct controlled_step {
  bool ok = true;        // false: a solve failed or was cancelled (T_new holds what was reached)
  int sub_steps = 0;     // of the finer field of the pair (the coarser has half as many)
  int solves = 0;        // linear systems solved, the tries included
  bool estimated = false;  // false: taken once, uncontrolled (error and tolerance 0)
  // At the node whose error is the largest part of its tolerance: the finer
  // field's estimated error and what it was held to (K). The extrapolated
  // field taken is better than the estimate.
  double error = 0.0;
  double tolerance = 0.0;
  std::size_t node = 0;
  bool within = false;   // every node within its tolerance (false: the sub-steps reached their maximum)
  double ratio() const { return tolerance > 0.0 ? error / tolerance : 0.0; }
};

namespace detail {

// The largest part of its tolerance that a node's estimated error takes,
// with that node's error and tolerance; `rates` become the changes this
// step remembers (the fading memory, or this step's own change).
inline void step_error(const std::vector<double>& coarse, const std::vector<double>& fine,
                       const std::vector<double>& T_old, const std::vector<double>& remembered,
                       const step_control& control, double dt, std::vector<double>& rates, controlled_step& out) {
  const std::size_t n = fine.size();
  rates.resize(n);
  double largest = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double change = dt > 0.0 ? std::fabs(fine[i] - T_old[i]) / dt : 0.0;
    rates[i] = std::max(i < remembered.size() ? remembered[i] : 0.0, change);
    largest = std::max(largest, rates[i]);
  }
  const double least_rate = control.floor_at(control.elapsed + dt) * largest;
  double worst = -1.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double error = std::fabs(fine[i] - coarse[i]);
    // A node that hardly moves is held to rounding, not to nothing.
    const double tolerance = std::max(control.tolerance * std::max(rates[i], least_rate) * dt, 1e-9);
    const double ratio = error / tolerance;
    if (ratio > worst) {
      worst = ratio;
      out.error = error;
      out.tolerance = tolerance;
      out.node = i;
    }
  }
  out.within = worst <= 1.0;
}

}  // namespace detail

// The most sub-steps (a power of two, at least 2, at most `most`) whose
// conditions, kept while a step is tried (a load and the fixed temperatures
// for the end of each), fit within `budget` bytes at `bytes_per_sub_step`.
inline int sub_steps_within(std::size_t bytes_per_sub_step, std::size_t budget, int most) {
  const std::size_t fitting = bytes_per_sub_step > 0 ? budget / bytes_per_sub_step : std::size_t(most);
  int count = 2;
  while (2 * count <= most && static_cast<std::size_t>(2 * count) <= fitting) count *= 2;
  return count;
}

// Takes one step of length dt on `solver` (transient_symmetric_implicit)
// from T_old: in n sub-steps and in 2n, n at least `min_sub_steps` and
// starting from half the count of the last step (the count of a smooth run
// changes little), n doubled (the finer field becoming the coarser) until
// every node's error is within its tolerance; then the extrapolation of the
// pair goes to T_new and the solver accepts the step with `load_end`, the
// load at its end. end_of(k, count) gives the end of sub-step k of count
// (transient_symmetric_implicit::sub_step_end; the loads it points to must
// stay where they are until the step is taken). make_stop and on_solve as
// for transient_symmetric_implicit::advance. A step whose count comes out
// well within the tolerance lets the next start from half as many.
template <class Solver, class EndOf, class MakeStop, class OnSolve>
controlled_step step_under_control(Solver& solver, step_control& control, double dt, int min_sub_steps,
                                   EndOf&& end_of, const std::vector<double>& load_end,
                                   const std::vector<double>& T_old, std::vector<double>& T_new, double theta,
                                   int max_iterations, MakeStop&& make_stop, OnSolve&& on_solve) {
  controlled_step out;
  const int least = std::max(min_sub_steps, 1);
  auto count_solve = [&](const cg_result& r) {
    ++out.solves;
    return on_solve(r);
  };
  if (!control.controlled) {
    out.ok = solver.advance(dt, least, end_of, T_old, T_new, theta, max_iterations, make_stop, count_solve);
    out.sub_steps = least;
    out.within = true;
    if (out.ok) solver.accept(dt, load_end);
    return out;
  }
  out.estimated = true;
  int coarse = std::max(least, control.sub_steps / 2);
  std::vector<double> coarse_field, fine_field, rates;
  out.ok = solver.advance(dt, coarse, end_of, T_old, coarse_field, theta, max_iterations, make_stop, count_solve);
  std::vector<double> remembered = control.rates;
  const double fade = control.memory > 0.0 ? std::exp(-dt / control.memory) : 1.0;
  for (double& r : remembered) r *= fade;
  if (remembered.size() != T_old.size()) remembered.clear();  // a new mesh: nothing remembered of it
  while (out.ok) {
    const int fine = 2 * coarse;
    out.ok = solver.advance(dt, fine, end_of, T_old, fine_field, theta, max_iterations, make_stop, count_solve);
    if (!out.ok) break;
    out.sub_steps = fine;
    detail::step_error(coarse_field, fine_field, T_old, remembered, control, dt, rates, out);
    if (out.within || 2 * fine > control.max_sub_steps) break;
    coarse = fine;
    coarse_field.swap(fine_field);
  }
  if (!out.ok) {
    T_new = fine_field.empty() ? coarse_field : fine_field;
    return out;
  }
  T_new.resize(fine_field.size());
  for (std::size_t i = 0; i < fine_field.size(); ++i) T_new[i] = 2.0 * fine_field[i] - coarse_field[i];
  control.rates.swap(rates);
  control.elapsed += dt;
  control.sub_steps = out.ratio() <= 0.25 ? std::max(2 * least, out.sub_steps / 2) : out.sub_steps;
  solver.accept(dt, load_end);
  return out;
}

}  // namespace sim::fem::solver
