// The stop test a step simulator hands to every linear solve: stops when the
// residual norm falls strictly below the tolerance, and reports the progress
// of the residual from its largest value toward the tolerance as a percentage
// to the simulator's progress callback, whose false answer cancels.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>

namespace ci::heat_conduction_2d {

// Percentage of the way from the largest residual toward the tolerance:
// (1 - min(rho, D) / D) * 100 with D = maximum - tolerance, truncated, then
// clamped to 0..100 (not a number reports 0).
inline int residual_progress_percent(double rho, double maximum, double tolerance) {
  const double d = maximum - tolerance;
  const double percent = (1.0 - std::min(rho, d) / d) * 100.0;
  if (std::isnan(percent)) return 0;  // INT_MIN before clamping
  if (percent <= 0.0) return 0;
  if (percent >= 100.0) return 100;
  return static_cast<int>(percent);
}

// Solver is the element-order kind (one instantiation per order); Simulator
// offers GetProgressFunction(), a callable taking int and returning bool.
template <class Solver, class Simulator>
struct StepSimulatorStopFunction {
  double tolerance = 0.0;
  double maximum_residual = 0.0;
  Simulator* simulator = nullptr;

  StepSimulatorStopFunction(double tol, Simulator* sim) : tolerance(tol), simulator(sim) {}

  bool operator()(double rho) {
    maximum_residual = std::max(maximum_residual, rho);
    const int percent = residual_progress_percent(rho, maximum_residual, tolerance);
    auto progress = simulator->GetProgressFunction();
    const bool cancelled = !progress(percent);
    return rho < tolerance || cancelled;
  }
};

}  // namespace ci::heat_conduction_2d
