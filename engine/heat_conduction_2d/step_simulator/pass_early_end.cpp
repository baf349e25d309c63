#include "engine/heat_conduction_2d/step_simulator/pass_early_end.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "engine/core/stop_request.h"
#include "engine/heat_conduction_2d/segment_boundary_rule.h"
#include "engine/heat_conduction_2d/step_simulator/corner_grading.h"

namespace ci::heat_conduction_2d {

PassTarget quality_pass_target(const std::string& quality) {
  if (quality == "high") return {0.001, 0.01};
  if (quality == "very_high") return {0.0005, 0.005};
  return {};
}

std::vector<bool> unbounded_flow_boundaries(const SimulationDataBase& mesh) {
  std::vector<bool> unbounded;
  // Each node's first fixed temperature and its condition; nodes are few
  // on fixed boundaries, so a sorted list serves.
  struct Fixed {
    unsigned node;
    double temperature;
    int boundary;
  };
  std::vector<Fixed> fixed;
  for (const auto& seg : mesh.segments) {
    if (seg.boundary_id < 0) continue;
    const SegmentBoundaryRule rule = segment_boundary_rule(seg, mesh.boundary_solver.get());
    if (rule.kind != SegmentBoundaryRule::Kind::fixed) continue;
    for (unsigned v : {seg.index0, seg.index1}) fixed.push_back({v, rule.temperature, seg.boundary_id});
  }
  std::sort(fixed.begin(), fixed.end(), [](const Fixed& a, const Fixed& b) { return a.node < b.node; });
  for (std::size_t i = 0; i < fixed.size();) {
    std::size_t j = i;
    while (j < fixed.size() && fixed[j].node == fixed[i].node) ++j;
    for (std::size_t a = i; a < j; ++a)
      for (std::size_t b = i; b < j; ++b)
        if (std::fabs(fixed[a].temperature - fixed[b].temperature) > 1e-9) {
          const auto id = static_cast<std::size_t>(fixed[a].boundary);
          if (unbounded.size() <= id) unbounded.resize(id + 1, false);
          unbounded[id] = true;
        }
    i = j;
  }
  return unbounded;
}

PassFigures pass_figures(const std::vector<PrimitiveAnalysis>& boundaries, std::size_t unknowns,
                         const std::vector<bool>& unbounded) {
  PassFigures f;
  f.unknowns = unknowns;
  for (std::size_t i = 0; i < boundaries.size(); ++i) {
    const PrimitiveAnalysis& b = boundaries[i];
    const bool limitless = i < unbounded.size() && unbounded[i];
    f.flows.push_back(limitless ? NAN : b.q);
    // A boundary the section does not use has no surface: its extremes stay
    // at their starting values and are left out. So are those of a fixed
    // temperature meeting another: fixed but where they meet, whose node
    // takes one of the two (case 1's mean of the 20 degC side moved by
    // 0.07 K a pass with the size of the triangle at the corner).
    const bool surface = b.min_t <= b.max_t && !limitless;
    f.temperatures.push_back(surface ? b.min_t : NAN);
    f.temperatures.push_back(surface ? b.max_t : NAN);
    f.temperatures.push_back(surface ? b.av_t : NAN);
  }
  return f;
}

namespace {

// Rates a figure's observed error is taken to fall at, as N^-r: from the
// slowest a corner of a section allows (a crack's, beta 1/2: the error of a
// figure goes as h^(2 beta), N as h^-2) up to 1/N^1.5. A figure that falls
// more slowly than the section's corners let one expect (a surface extreme
// that moved: the frame's warmest interior point, +0.024 K, then +0.010 K,
// then -0.002 K) costs a pass more; one that falls faster counts up to
// 1/N^1.5.
constexpr double kSlowestObservedRate = 0.5, kFastestRate = 1.5;

// The rate r at which a figure's error falls as N^-r, from its changes d1
// over a growth of the unknowns by a and d2 over the next growth by b:
// d1 / d2 = (a^r - 1) / (1 - b^-r), which grows with r from ln a / ln b at
// r = 0. Clamped to the observed rates; `assumed` when the changes switch
// sign or either is below `noise` (settled figures change by rounding).
double observed_rate(double d1, double d2, double a, double b, double noise, double assumed) {
  if (!(std::fabs(d1) > noise && std::fabs(d2) > noise) || (d1 > 0) != (d2 > 0)) return assumed;
  const double ratio = std::fabs(d1) / std::fabs(d2);
  auto h = [&](double r) { return (std::pow(a, r) - 1.0) / (1.0 - std::pow(b, -r)); };
  if (ratio <= h(kSlowestObservedRate)) return kSlowestObservedRate;
  if (ratio >= h(kFastestRate)) return kFastestRate;
  double lo = kSlowestObservedRate, hi = kFastestRate;
  for (int i = 0; i < 40; ++i) {
    const double mid = 0.5 * (lo + hi);
    (h(mid) < ratio ? lo : hi) = mid;
  }
  return 0.5 * (lo + hi);
}

bool same_shape(const PassFigures& a, const PassFigures& b) {
  if (a.flows.size() != b.flows.size() || a.temperatures.size() != b.temperatures.size() ||
      a.field.size() != b.field.size())
    return false;
  for (std::size_t i = 0; i < a.flows.size(); ++i)
    if (std::isnan(a.flows[i]) != std::isnan(b.flows[i])) return false;
  for (std::size_t i = 0; i < a.temperatures.size(); ++i)
    if (std::isnan(a.temperatures[i]) != std::isnan(b.temperatures[i])) return false;
  return true;
}

}  // namespace

PassErrorEstimate estimate_pass_error(const PassFigures& previous, const PassFigures& current,
                                      const PassFigures* before, double slowest_rate) {
  PassErrorEstimate e;
  if (previous.unknowns == 0 || current.unknowns < 2 * previous.unknowns) return e;
  if (!same_shape(previous, current)) return e;
  // A pass before that grew the mesh too little, or differs, gives no rate.
  if (before && (before->unknowns == 0 || previous.unknowns < 2 * before->unknowns || !same_shape(*before, current)))
    before = nullptr;
  const double growth = static_cast<double>(current.unknowns) / static_cast<double>(previous.unknowns);
  const double earlier = before ? static_cast<double>(previous.unknowns) / static_cast<double>(before->unknowns) : 0.0;
  // The error left after a change d at rate r: d / (growth^r - 1).
  const double assumed = std::clamp(slowest_rate, kSlowestObservedRate, 1.0);
  auto left = [&](double was, double last, double now, double noise) {
    const double d = now - last;
    const double r = before ? observed_rate(last - was, d, earlier, growth, noise, assumed) : assumed;
    return std::fabs(d) / (std::pow(growth, r) - 1.0);
  };
  double scale = 0.0, flow = 0.0, temperature = 0.0;
  for (std::size_t b = 0; b < current.flows.size(); ++b)
    if (!std::isnan(current.flows[b])) scale = std::max(scale, std::fabs(current.flows[b]));
  for (std::size_t b = 0; b < current.flows.size(); ++b) {
    if (std::isnan(current.flows[b])) continue;
    flow = std::max(flow, left(before ? before->flows[b] : 0.0, previous.flows[b], current.flows[b], 1e-7 * scale));
  }
  for (std::size_t k = 0; k < current.temperatures.size(); ++k) {
    if (std::isnan(current.temperatures[k])) continue;
    temperature = std::max(temperature, left(before ? before->temperatures[k] : 0.0, previous.temperatures[k],
                                             current.temperatures[k], 1e-6));
  }
  // The field's vertices: one missing from a mesh is left out.
  for (std::size_t k = 0; k < current.field.size(); ++k) {
    if (std::isnan(current.field[k]) || std::isnan(previous.field[k]) || (before && std::isnan(before->field[k])))
      continue;
    temperature = std::max(temperature, left(before ? before->field[k] : 0.0, previous.field[k], current.field[k], 1e-6));
  }
  if (!std::isfinite(flow) || !std::isfinite(temperature)) return e;
  e.known = true;
  // A section without flow (every boundary at one temperature, or only
  // flows without limit) has no flow to be off.
  e.flow = scale > DBL_MIN ? flow / scale : 0.0;
  e.temperature = temperature;
  e.scale = scale;
  return e;
}

std::pair<PassErrorEstimate, bool> joined_parts_estimate(
    const std::vector<std::pair<PassErrorEstimate, bool>>& parts, const PassTarget& target) {
  double scale = 0.0;
  for (const auto& [e, ended] : parts) scale = std::max(scale, e.scale);
  PassErrorEstimate worst;
  worst.known = true;
  worst.scale = scale;
  bool allEnded = true;
  for (const auto& [e, ended] : parts) {
    PassErrorEstimate read = e;
    read.flow = scale > DBL_MIN ? e.flow * e.scale / scale : 0.0;
    read.scale = scale;
    worst.known = worst.known && e.known;
    worst.flow = std::max(worst.flow, read.flow);
    worst.temperature = std::max(worst.temperature, read.temperature);
    allEnded = allEnded && (ended || (read.known && pass_target_met(read, target)));
  }
  return {worst, allEnded};
}

bool without_bounded_flow(const PassFigures& figures) {
  for (double q : figures.flows)
    if (!std::isnan(q) && q != 0.0) return false;
  return true;
}

std::vector<SimulationDataBase::point> free_vertices(const SimulationDataBase& mesh) {
  std::vector<char> fixed(mesh.positions.size(), 0);
  for (const auto& seg : mesh.segments) {
    if (seg.boundary_id < 0) continue;
    if (segment_boundary_rule(seg, mesh.boundary_solver.get()).kind != SegmentBoundaryRule::Kind::fixed) continue;
    for (unsigned v : {seg.index0, seg.index1})
      if (v < fixed.size()) fixed[v] = 1;
  }
  std::vector<SimulationDataBase::point> points;
  for (std::size_t v = 0; v < mesh.positions.size(); ++v)
    if (!fixed[v]) points.push_back(mesh.positions[v]);
  return points;
}

std::vector<double> temperatures_at_vertices(const SimulationDataBase& mesh, const std::vector<double>& temperatures,
                                             const std::vector<SimulationDataBase::point>& points) {
  using point = SimulationDataBase::point;
  auto before = [](const point& a, const point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
  std::vector<std::size_t> order(std::min(mesh.positions.size(), temperatures.size()));
  for (std::size_t v = 0; v < order.size(); ++v) order[v] = v;
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return before(mesh.positions[a], mesh.positions[b]); });
  std::vector<double> out;
  out.reserve(points.size());
  for (const point& p : points) {
    const auto it = std::lower_bound(order.begin(), order.end(), p,
                                     [&](std::size_t v, const point& q) { return before(mesh.positions[v], q); });
    const bool found = it != order.end() && mesh.positions[*it].x == p.x && mesh.positions[*it].y == p.y;
    out.push_back(found ? temperatures[*it] : NAN);
  }
  return out;
}

PassErrorEstimate PassHistory::Add(PassFigures figures, const SimulationDataBase* mesh,
                                   const std::vector<double>* temperatures) {
  // A stop asked meanwhile is seen between these passes over the mesh.
  if (passes_.empty() && mesh) slowest_rate_ = slowest_convergence_rate(*mesh, graded_);
  ci::stop_point();
  if (mesh && temperatures && without_bounded_flow(figures)) {
    if (passes_.empty()) watched_ = free_vertices(*mesh);
    ci::stop_point();
    figures.field = temperatures_at_vertices(*mesh, *temperatures, watched_);
  }
  PassErrorEstimate e;
  const std::size_t n = passes_.size();
  if (n > 0) e = estimate_pass_error(passes_[n - 1], figures, n > 1 ? &passes_[n - 2] : nullptr, slowest_rate_);
  passes_.push_back(std::move(figures));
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
