// Error control of a step in time. The theta method of the step simulators
// (theta = 2/3) is of first order: a whole step of an hour, the step of
// hourly climate data, took 5.3 % off the periodic amplitude of a 0.3 m
// concrete wall's heat flow into the room and 0.16 h off its lag. The
// user's step is kept (its results are the ones shown) and divided into
// sub-steps until its error is small: the step is taken with some count of
// sub-steps and with twice as many, and the difference of the two, the
// error of the finer (the error falls as the sub-step's length), must be
// within half a per cent of the change of temperature a step makes. That
// relative error is the one a periodic response inherits at the surfaces:
// a sub-step h costs about (theta - 1/2) h omega of the amplitude at the
// angular frequency omega, and the error of a step of length D against its
// change is (theta - 1/2) h omega too (the error grows with the curvature
// omega^2 A D h, the change with the slope omega A D). A wall's far side,
// its swing damped a few times on the way, about doubles it: the concrete
// wall came out 1.35 % low held to 1 %, 0.7 % held to 0.5 %.
//
// The change taken is the largest per unit of time any recent step of the
// run has made at any node, so that steps near a swing's top, which change
// little, are held to the swing; it fades over the run's period, so that
// the jump of a run's first step (a steady field meeting conditions that
// start elsewhere: four times the daily swing of a wall's surface) does
// not loosen every later step.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/fem/solver/cg_solve.h"

namespace sim::fem::solver {

// The control's setting and what it keeps from step to step of one run.
struct step_control {
  // The step's error within this part of the largest change of a node's
  // temperature a step makes (per unit of time, times the step).
  double tolerance = 0.005;
  int max_sub_steps = 4096;
  // How long a step's change is remembered (s): it fades as exp(-t /
  // memory), a day by default, the period of the daily cycle; 0: for ever.
  double memory = 86400.0;
  // Kept: the sub-steps of the last step taken (0: none yet), and the
  // largest change of a node's temperature over a step so far, per second,
  // as remembered at the last step.
  int sub_steps = 0;
  double largest_rate = 0.0;
  void reset() { sub_steps = 0, largest_rate = 0.0; }
};

// What a controlled step did.
struct controlled_step {
  bool ok = true;        // false: a solve failed or was cancelled (T_new holds what was reached)
  int sub_steps = 0;     // of the field taken
  int solves = 0;        // linear systems solved, the tries included
  double error = 0.0;    // its estimated error (K): the largest difference from the field of half as many sub-steps
  double tolerance = 0.0;  // what the error was held to (K)
  bool within = false;   // the error within the tolerance (false: the sub-steps reached their maximum)
};

// Takes one step of length dt on `solver` (transient_symmetric_implicit)
// from T_old: sub-steps at least `min_sub_steps`, starting from half the
// count of the last step (the count of a smooth run changes little), doubled
// until the error is within the tolerance; then the field with the finer
// sub-steps goes to T_new and the solver accepts the step with `load_end`,
// the load at its end. end_of(k, count) gives the end of sub-step k of count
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
  int coarse = std::max(least, control.sub_steps / 2);
  auto count_solve = [&](const cg_result& r) {
    ++out.solves;
    return on_solve(r);
  };
  std::vector<double> coarse_field, fine_field;
  out.ok = solver.advance(dt, coarse, end_of, T_old, coarse_field, theta, max_iterations, make_stop, count_solve);
  const std::size_t n = coarse_field.size();
  const double remembered = control.memory > 0.0 ? control.largest_rate * std::exp(-dt / control.memory)
                                                 : control.largest_rate;
  double rate = remembered;
  while (out.ok) {
    const int fine = 2 * coarse;
    out.ok = solver.advance(dt, fine, end_of, T_old, fine_field, theta, max_iterations, make_stop, count_solve);
    if (!out.ok) break;
    double error = 0.0, change = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      error = std::max(error, std::fabs(fine_field[i] - coarse_field[i]));
      change = std::max(change, std::fabs(fine_field[i] - T_old[i]));
    }
    rate = std::max(remembered, dt > 0 ? change / dt : 0.0);
    // A field that hardly moves is held to rounding, not to nothing.
    out.tolerance = std::max(control.tolerance * rate * dt, 1e-9);
    out.error = error;
    out.sub_steps = fine;
    out.within = error <= out.tolerance;
    if (out.within || 2 * fine > control.max_sub_steps) break;
    coarse = fine;
    coarse_field.swap(fine_field);
  }
  T_new = out.ok ? fine_field : (fine_field.empty() ? coarse_field : fine_field);
  if (!out.ok) return out;
  control.largest_rate = rate;
  control.sub_steps = out.error <= 0.25 * out.tolerance ? std::max(least, out.sub_steps / 2) : out.sub_steps;
  solver.accept(dt, load_end);
  return out;
}

}  // namespace sim::fem::solver
