#include "engine/heat_conduction_2d/step_simulator/pass_early_end.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace ci::heat_conduction_2d {

PassTarget quality_pass_target(const std::string& quality) {
  if (quality == "high") return {0.001, 0.01};
  if (quality == "very_high") return {0.0005, 0.005};
  return {};
}

PassFigures pass_figures(const std::vector<PrimitiveAnalysis>& boundaries, std::size_t unknowns) {
  PassFigures f;
  f.unknowns = unknowns;
  for (const PrimitiveAnalysis& b : boundaries) {
    f.flows.push_back(b.q);
    // A boundary the section does not use has no surface: its extremes stay
    // at their starting values and are left out.
    const bool surface = b.min_t <= b.max_t;
    f.temperatures.push_back(surface ? b.min_t : NAN);
    f.temperatures.push_back(surface ? b.max_t : NAN);
  }
  return f;
}

PassErrorEstimate estimate_pass_error(const PassFigures& previous, const PassFigures& current) {
  PassErrorEstimate e;
  if (previous.unknowns == 0 || current.unknowns < 2 * previous.unknowns) return e;
  if (previous.flows.size() != current.flows.size() || previous.temperatures.size() != current.temperatures.size())
    return e;
  const double growth = static_cast<double>(current.unknowns) / static_cast<double>(previous.unknowns) - 1.0;
  double scale = 0.0, flow = 0.0, temperature = 0.0;
  for (std::size_t b = 0; b < current.flows.size(); ++b) {
    scale = std::max(scale, std::fabs(current.flows[b]));
    flow = std::max(flow, std::fabs(current.flows[b] - previous.flows[b]));
  }
  for (std::size_t k = 0; k < current.temperatures.size(); ++k) {
    const double d = current.temperatures[k] - previous.temperatures[k];
    if (std::isnan(current.temperatures[k]) != std::isnan(previous.temperatures[k])) return e;
    if (!std::isnan(d)) temperature = std::max(temperature, std::fabs(d));
  }
  if (!std::isfinite(flow) || !std::isfinite(temperature)) return e;
  e.known = true;
  // A section without flow (every boundary at one temperature) has no flow
  // to be off.
  e.flow = scale > DBL_MIN ? flow / scale / growth : 0.0;
  e.temperature = temperature / growth;
  return e;
}

std::string early_end_log_line(int passes_run, int passes_allowed, const PassErrorEstimate& e, const PassTarget& t) {
  char line[256];
  std::snprintf(line, sizeof line,
                "Steady run: passes ended after %d of %d, the estimated error (%.3g %% of the heat flow, %.3g K) "
                "within the quality's %.3g %% and %.3g K",
                passes_run, passes_allowed, 100.0 * e.flow, e.temperature, 100.0 * t.flow, t.temperature);
  return line;
}

}  // namespace ci::heat_conduction_2d
