// Step simulators: one meshed section with its boundary solver becomes one
// temperature solution, steady or continued in time, on three-node
// (LinearStepSimulator) or six-node (QuadraticStepSimulator) triangles, with
// its result, analysis and, for a refinement pass, the required triangle
// areas of the next mesh.
//
// The system solved is K T + F = 0 (M dT/dt + K T + F = 0 in time) with F the
// negated load: a positive flow rate adds heat to the section and a positive
// radiative flow removes heat from it.
#pragma once

#include <boost/any.hpp>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/fem/adaptive/error_estimate.h"
#include "engine/fem/step_simulator_solver.h"
#include "engine/fem/step_simulator_stop_function.h"
#include "engine/geometry/flat_map.h"
#include "engine/heat_conduction_2d/boundary_solver.h"
#include "engine/heat_conduction_2d/segment_boundary_rule.h"
#include "engine/heat_conduction_2d/simulation_results.h"
#include "engine/heat_conduction_2d/step_simulator/corner_grading.h"

namespace ci::heat_conduction_2d {

// What the last run did, for the caller's messages and the pass reports.
struct StepSimulatorReport {
  std::size_t triangles = 0;
  std::size_t nodes = 0;     // unknowns of the system before the fixed nodes are removed
  std::size_t fixed_nodes = 0;
  std::size_t elements = 0;  // domain elements
  int solves = 0;            // linear systems solved
  int iterations = 0;        // conjugate-gradient iterations over all solves
  int factorisations = 0;    // sparse Cholesky factorisations over all solves
  double residual = 0.0;     // last residual norm
  sim::fem::solver::solve_method method = sim::fem::solver::solve_method::automatic;  // path of the last solve
  bool solve_failed = false; // a linear solve failed (iteration limit, breakdown, singular system, factorisation)
  bool cancelled = false;    // the progress callback asked to stop
  double setup_seconds = 0.0;     // elements and boundary conditions
  double solve_seconds = 0.0;     // assembly and solve
  double factor_seconds = 0.0;    // of which the sparse Cholesky analysis and factorisation
  double result_seconds = 0.0;    // result fit and analysis
  double estimate_seconds = 0.0;  // error estimate and required areas
  refinement_estimate_info estimate;
  std::string failure;  // why the run answered false; empty otherwise
};

// Marks a triangle without a domain element (a cavity that conducts nothing)
// in the triangle-to-element map.
inline constexpr unsigned kNoElement = 0xFFFFFFFFu;

template <class Graph>
class StepSimulator {
 public:
  using data_t = SimulationData<Graph>;
  using data_ptr_t = boost::shared_ptr<data_t>;
  using result_t = SimulationResult<double>;
  using result_ptr_t = boost::shared_ptr<result_t>;
  using analysis_t = SimulationAnalysis<Graph>;
  using analysis_ptr_t = boost::shared_ptr<analysis_t>;
  using progress_function_t = boost::function<bool(int)>;

  StepSimulator() = default;
  virtual ~StepSimulator() = default;

  // The run: see the family members. Arguments in order: data, result out,
  // initial result (non-null: continue in time from its temperatures),
  // analysis out, required areas out, pass, time, duration (read in time,
  // written with the characteristic time when steady), steps, max_iterations,
  // max_error, max_triangle_error, flow balance error, triangle budget,
  // progress, exclude radiating cavities.
  virtual bool Run(data_ptr_t data, result_ptr_t* result, result_ptr_t initial, analysis_ptr_t* analysis_out,
                   std::vector<double>* required_areas, int pass, double time, double* duration, int steps,
                   int max_iterations, double max_error, double max_triangle_error, double flow_balance_error,
                   int triangle_budget, progress_function_t progress, bool exclude_radiating_cavities) = 0;

  void Reset() {
    data.reset();
    transient_solver = boost::any();
    domain_groups = boost::any();
    analysis.Reset();
    state = 0;
  }
  // The element degree of the family: 1 three-node, 2 six-node triangles.
  virtual int Degree() const = 0;
  progress_function_t GetProgressFunction() const { return progress_function; }
  int GetState() const { return state; }
  const analysis_t& GetAnalysis() const { return analysis; }
  const StepSimulatorReport& GetReport() const { return report; }

  // Conductivity of triangle t: its area's material at the triangle's mean
  // temperature of the kept analysis, or at 10 degrees before any.
  sim::fem::conductivity_t TriangleConductivity(unsigned t) const {
    double temperature = 10.0;
    if (analysis.computed && t < analysis.triangle_analysis.size()) temperature = analysis.triangle_analysis[t].av_t;
    const auto k = data->cycles[data->triangles[t].cycle_id].material.GetConductivity(temperature);
    return sim::fem::conductivity_t(k.x, k.y);
  }

  progress_function_t progress_function;
  // How the linear systems are solved (a setting, kept by Reset): automatic
  // by default; the residual tolerance is filled in by each run.
  sim::fem::solver::solver_options solver_options;
  // Whether the refinements between passes grade towards singular corners
  // (corner_grading.h; a setting, kept by Reset): the error estimate then
  // plans the triangles outside the corners' zones alone, with their share
  // of the triangle budget.
  bool grade_corners = true;
  // Where the next steady run's iteration starts (one temperature per node
  // of the mesh it runs on, as transfer_field gives the previous pass's
  // field; ignored when the count differs; kept by Reset, which every steady
  // run starts with). A run that reaches its solve clears it.
  std::vector<double> steady_start;
  data_ptr_t data;
  boost::any transient_solver;  // boost::shared_ptr<transient solver of the family>
  boost::any domain_groups;     // std::vector<domain group variant of the family>
  analysis_t analysis;
  int state = 0;
  StepSimulatorReport report;
};

namespace detail {

// The solver leaves these cavities out (conductivity_checks.h).
using ci::heat_conduction_2d::is_skipped_cavity;

// The shortest characteristic time of the mesh's triangles (at least 0.001).
template <class Data>
double characteristic_time(const Data& data) {
  double smallest = DBL_MAX;
  for (const auto& cycle : data.cycles) {
    const auto k = cycle.material.GetConductivity(10.0);
    const double c = cycle.material.specificThermalCapacity;
    for (unsigned t : cycle.triangle_indices) {
      const auto& tri = data.triangles[t];
      double h = 0.0;
      for (int j = 0; j < 3; ++j) {
        const auto& a = data.positions[tri.Index(j)];
        const auto& b = data.positions[tri.Index((j + 1) % 3)];
        h += std::fabs(b.x - a.x) + std::fabs(b.y - a.y);
      }
      h /= 6.0;
      const double tau = 2.0 * c * h * h / (1.5 * (k.x + k.y));
      if (tau < smallest) smallest = tau;  // an infinite or undefined tau never lowers it
    }
  }
  return std::max(smallest, 0.001);
}

using clock_t_ = std::chrono::steady_clock;
inline double seconds_since(clock_t_::time_point t0) {
  return std::chrono::duration<double>(clock_t_::now() - t0).count();
}

// The run body shared by both element orders.
template <class Kind, int Degree, class Graph>
bool run_step_simulator(StepSimulator<Graph>& self, typename StepSimulator<Graph>::data_ptr_t data,
                        typename StepSimulator<Graph>::result_ptr_t* result_out,
                        typename StepSimulator<Graph>::result_ptr_t initial,
                        typename StepSimulator<Graph>::analysis_ptr_t* analysis_out,
                        std::vector<double>* required_areas, int pass, double time, double* duration, int steps,
                        int max_iterations, double max_error, double max_triangle_error, double flow_balance_error,
                        int triangle_budget, typename StepSimulator<Graph>::progress_function_t progress,
                        bool exclude_radiating_cavities) {
  using simulator_t = StepSimulator<Graph>;
  using domain_group_t = typename Kind::domain_group_t;
  using boundary_group_t = typename Kind::boundary_group_t;
  using transient_t = typename Kind::transient_solver_t;
  using transient_ptr_t = boost::shared_ptr<transient_t>;
  using node_t = sim::fem::node_t;
  constexpr bool quadratic = Degree == 2;

  StepSimulatorReport report;
  const auto t_setup = clock_t_::now();

  // 1. Mode.
  int mode;
  if (self.state == 0 && initial) {
    report.failure = "a continuation needs an earlier run";
    self.report = report;
    return false;
  }
  if (initial) {
    mode = 2;
  } else {
    self.Reset();
    mode = 1;
  }
  if (!data) {
    report.failure = "no simulation data";
    self.report = report;
    return false;
  }

  // 2. Data and progress. A cancel is remembered for the report.
  self.data = data;
  bool* cancelled = &self.report.cancelled;
  self.report = StepSimulatorReport();
  if (progress.empty()) {
    self.progress_function = [](int) { return true; };
  } else {
    self.progress_function = [progress, cancelled](int percent) {
      const bool go_on = progress(percent);
      if (!go_on) *cancelled = true;
      return go_on;
    };
  }

  // 3. Nodes; six-node triangles number their mid-side nodes after the vertices.
  auto points = data->positions;
  std::vector<node_t> triangle_mids;
  ci::geometry::FlatMap<std::uint64_t, node_t> midside;  // by edge key, for the segments
  if constexpr (quadratic) {
    triangle_mids = number_midside_nodes(data->triangles, points);
    midside.reserve(triangle_mids.size());
    for (std::size_t t = 0; t < data->triangles.size(); ++t)
      for (int j = 0; j < 3; ++j)
        midside.emplace(edge_key(data->triangles[t].Index(j), data->triangles[t].Index((j + 1) % 3)),
                        triangle_mids[3 * t + j]);
  }
  std::vector<sim::fem::position_t> positions;
  positions.reserve(points.size());
  for (const auto& p : points) positions.emplace_back(p.x, p.y);
  const std::size_t n = positions.size();

  // 4-5. Domain elements (rebuilt unless a kept solver continues).
  transient_ptr_t kept_solver;
  if (initial && !self.transient_solver.empty()) {
    if (const auto* p = boost::any_cast<transient_ptr_t>(&self.transient_solver)) kept_solver = *p;
  }
  const bool rebuild = !(initial && kept_solver);
  std::vector<std::pair<unsigned, unsigned>> triangle_elements(data->triangles.size(), {kNoElement, kNoElement});
  std::vector<bool> skipped_cycle(data->cycles.size(), false);
  {
    unsigned next = 0;
    for (std::size_t c = 0; c < data->cycles.size(); ++c) {
      const auto& cycle = data->cycles[c];
      if (is_skipped_cavity(cycle.material, exclude_radiating_cavities)) {
        skipped_cycle[c] = true;
        continue;
      }
      for (unsigned t : cycle.triangle_indices) triangle_elements[t] = {0u, next++};
    }
  }
  if (rebuild) {
    typename Kind::domain_group1_t group;
    for (std::size_t c = 0; c < data->cycles.size(); ++c) {
      if (skipped_cycle[c]) continue;
      const auto& cycle = data->cycles[c];
      const double capacity = cycle.material.specificThermalCapacity * cycle.material.volumetricMass;
      for (unsigned t : cycle.triangle_indices) {
        const auto& tri = data->triangles[t];
        node_t nodes[6] = {tri.index_0, tri.index_1, tri.index_2, 0, 0, 0};
        if constexpr (quadratic)
          for (int j = 0; j < 3; ++j) nodes[3 + j] = triangle_mids[3 * t + j];
        simulator_t* sim = &self;
        group.elements.emplace_back(std::span<const node_t>(nodes, quadratic ? 6 : 3), positions[tri.index_0],
                                    positions[tri.index_1], positions[tri.index_2],
                                    [sim, t] { return sim->TriangleConductivity(t); }, capacity);
      }
    }
    report.elements = group.elements.size();
    std::vector<domain_group_t> groups;
    groups.emplace_back(std::move(group));
    self.domain_groups = groups;
  }
  auto* kept_groups = boost::any_cast<std::vector<domain_group_t>>(&self.domain_groups);
  if (!kept_groups) {
    report.failure = "no domain elements to continue with";
    self.report = report;
    return false;
  }
  const std::vector<domain_group_t>& domain_groups = *kept_groups;
  if (!rebuild) report.elements = std::visit([](const auto& g) { return g.elements.size(); }, domain_groups[0]);

  // 6-9. Boundary elements and fixed temperatures (every run).
  typename Kind::boundary_group1_t flux;
  typename Kind::boundary_group2_t convection;
  sim::fem::solver::fixed_temperatures_t fixed;
  std::set<node_t> fixed_nodes;
  bool seen = false, all_equal = true;
  double last = 0.0;
  auto track = [&](double t) {
    if (seen && t != last) all_equal = false;
    last = t;
    seen = true;
  };
  BoundarySolver* solver = data->boundary_solver.get();
  // Segment rules in index order: a node shared by two fixed boundaries
  // keeps the temperature of the segment met first.
  for (const auto& seg : data->segments) {
    node_t nodes[3] = {seg.index0, seg.index1, 0};
    bool has_mid = true;
    if constexpr (quadratic) {
      const auto it = midside.find(edge_key(seg.index0, seg.index1));
      // A segment between two unmeshed areas lies on no triangle: it has no
      // mid-side node, so it can carry no element (its ends can still be fixed).
      has_mid = it != midside.end();
      if (has_mid) nodes[2] = it->second;
    }
    const std::span<const node_t> list(nodes, has_mid ? (quadratic ? 3 : 2) : 2);
    const auto& p0 = positions[seg.index0];
    const auto& p1 = positions[seg.index1];
    auto add_flux = [&](double q) {
      if (has_mid) flux.elements.emplace_back(list, p0, p1, q);
    };
    using RuleKind = SegmentBoundaryRule::Kind;
    const SegmentBoundaryRule rule = segment_boundary_rule(seg, solver);
    if (rule.kind == RuleKind::invalid_id) {
      report.failure = "segment boundary id " + std::to_string(seg.boundary_id) + " names no boundary condition";
      self.report = report;
      return false;
    }
    if (rule.kind == RuleKind::unknown_type) {
      report.failure = "unknown boundary type \"" + rule.type + "\"";
      self.report = report;
      return false;
    }
    if (rule.kind == RuleKind::fixed) {
      track(rule.temperature);
      for (node_t v : list)
        if (fixed_nodes.insert(v).second) fixed.emplace_back(v, rule.temperature);
    } else if (rule.kind == RuleKind::air) {
      track(rule.temperature);
      if (has_mid) convection.elements.emplace_back(list, p0, p1, rule.coefficient, rule.temperature);
    }
    if (rule.has_flux) add_flux(rule.flux);
  }
  bool loaded = false;
  for (const auto& e : flux.elements) loaded = loaded || e.flux != 0.0;
  std::vector<boundary_group_t> boundary_groups;
  boundary_groups.emplace_back(std::move(flux));
  boundary_groups.emplace_back(std::move(convection));
  report.triangles = data->triangles.size();
  report.nodes = n;
  report.fixed_nodes = fixed.size();
  report.setup_seconds = seconds_since(t_setup);

  // 10. Solve.
  const auto t_solve = clock_t_::now();
  std::vector<double> T;
  std::string solve_failure;
  auto note = [&](const sim::fem::solver::cg_result& r) {
    ++report.solves;
    report.iterations += r.iterations;
    report.factorisations += r.factorisations;
    report.factor_seconds += r.factor_seconds;
    report.residual = r.residual;
    report.method = r.method;
    if (r.failed() && !report.solve_failed) solve_failure = r.message;
    if (r.failed()) report.solve_failed = true;
  };
  sim::fem::solver::solver_options options = self.solver_options;
  options.tolerance = max_error;
  const std::vector<double> start = std::move(self.steady_start);
  self.steady_start.clear();
  auto make_stop = [&]() -> sim::fem::solver::stop_function_t {
    return StepSimulatorStopFunction<Kind, simulator_t>(max_error, &self);
  };
  if (initial) {
    if (initial->temperatures.size() != n) {
      report.failure = "the initial result has " + std::to_string(initial->temperatures.size()) +
                       " temperatures for " + std::to_string(n) + " nodes";
      self.report = report;
      return false;
    }
    if (!kept_solver) {
      kept_solver = transient_ptr_t(new transient_t(n, domain_groups, boundary_groups, 0.0, options));
      self.transient_solver = kept_solver;
    }
    std::vector<double> T_old = initial->temperatures;
    T.assign(n, 0.0);
    const double dt = steps > 0 ? *duration / steps : 0.0;
    for (int i = 0; i < steps; ++i) {
      note(kept_solver->step(dt, domain_groups, boundary_groups, T_old, fixed, T, 2.0 / 3.0, max_iterations,
                             make_stop()));
      if (i + 1 < steps) T_old = T;
    }
  } else {
    T.assign(n, 0.0);
    if (!seen) {
      // Without a temperature boundary the steady field is not defined: zeros.
    } else if (all_equal && !loaded) {
      // Every temperature boundary at one value and nothing else loads the
      // section: that value everywhere, with no system to solve.
      T.assign(n, last);
    } else {
      typename Kind::steady_solver_t steady;
      if (start.size() == n) options.start = &start;
      note(steady.solve(n, domain_groups, boundary_groups, fixed, T, max_iterations, make_stop(), options));
    }
    if (duration) *duration = characteristic_time(*data);
    self.transient_solver = transient_ptr_t();
  }
  report.solve_seconds = seconds_since(t_solve);

  // 11-12. Result and analysis.
  const auto t_result = clock_t_::now();
  typename simulator_t::result_ptr_t result(new typename simulator_t::result_t(Degree, time, T));
  result->FitTriangleRange(*data, data->triangles, data->cycles);
  if (result_out) *result_out = result;
  typename simulator_t::analysis_ptr_t analysis(new typename simulator_t::analysis_t(data, result));
  if (analysis_out) *analysis_out = analysis;
  self.analysis = *analysis;
  report.result_seconds = seconds_since(t_result);

  // 13. Error estimate and the areas of the next mesh.
  if (triangle_budget > 0 && required_areas) {
    const auto t_estimate = clock_t_::now();
    const double factor = flow_balance_error <= 0.001 && pass >= 2 ? 1000.0 : 0.5;
    std::vector<double> errors;
    std::vector<char> ruled;
    int budget = triangle_budget;
    if (self.grade_corners) ruled = corner_zone_budget(*data, budget);
    report.estimate = estimate_refinement_areas(*data, result->dx_coefficients, result->dy_coefficients,
                                                domain_groups, triangle_elements, 0.0, errors, *required_areas,
                                                max_triangle_error, factor, budget, &ruled);
    for (std::size_t c = 0; c < data->cycles.size(); ++c) {
      if (!skipped_cycle[c]) continue;
      for (unsigned t : data->cycles[c].triangle_indices) {
        (*required_areas)[t] = DBL_MAX;
        errors[t] = 0.0;
      }
    }
    result->errors = errors;
    report.estimate_seconds = seconds_since(t_estimate);
  }

  report.cancelled = self.report.cancelled;
  self.state = mode;
  self.report = report;
  // A linear solve that failed (out of iterations, broken down, a singular
  // system, a factorisation without memory) gives no solution to trust: the
  // result is stored for inspection, but the run fails with the solver's
  // message.
  if (report.solve_failed && !report.cancelled) {
    self.report.failure = solve_failure.empty() ? "the linear solver did not converge" : solve_failure;
    return false;
  }
  return true;
}

}  // namespace detail

// The run of one element family: its solver type and its element degree.
template <class Graph, class Solver, int Degree_>
class StepSimulatorOfFamily : public StepSimulator<Graph> {
 public:
  using base_t = StepSimulator<Graph>;
  using solver_t = Solver;

  int Degree() const override { return Degree_; }

  bool Run(typename base_t::data_ptr_t data, typename base_t::result_ptr_t* result,
           typename base_t::result_ptr_t initial, typename base_t::analysis_ptr_t* analysis_out,
           std::vector<double>* required_areas, int pass, double time, double* duration, int steps,
           int max_iterations, double max_error, double max_triangle_error, double flow_balance_error,
           int triangle_budget, typename base_t::progress_function_t progress,
           bool exclude_radiating_cavities) override {
    return detail::run_step_simulator<solver_t, Degree_>(*this, data, result, initial, analysis_out, required_areas,
                                                        pass, time, duration, steps, max_iterations, max_error,
                                                        max_triangle_error, flow_balance_error, triangle_budget,
                                                        progress, exclude_radiating_cavities);
  }
};

// Three-node triangles.
template <class Graph>
class LinearStepSimulator : public StepSimulatorOfFamily<Graph, LinearStepSimulatorSolver<double>, 1> {};

// Six-node triangles.
template <class Graph>
class QuadraticStepSimulator : public StepSimulatorOfFamily<Graph, QuadraticStepSimulatorSolver<double>, 2> {};

}  // namespace ci::heat_conduction_2d
