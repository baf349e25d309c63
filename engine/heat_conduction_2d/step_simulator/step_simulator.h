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

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <future>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/stop_request.h"
#include "engine/fem/adaptive/error_estimate.h"
#include "engine/fem/step_simulator_solver.h"
#include "engine/fem/step_simulator_stop_function.h"
#include "engine/fem/linalg/sparse_cholesky.h"
#include "engine/fem/solver/transient_step_control.h"
#include "engine/geometry/flat_map.h"
#include "engine/geometry/graph_types.h"
#include "engine/heat_conduction_2d/boundary_solver.h"
#include "engine/heat_conduction_2d/segment_boundary_rule.h"
#include "engine/heat_conduction_2d/simulation_results.h"
#include "engine/heat_conduction_2d/step_simulator/corner_grading.h"
#include "engine/heat_conduction_2d/step_simulator/surface_extremes.h"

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
  double analysis_seconds = 0.0;  // of which the analysis (fill-reducing ordering, symbolic factor)
  double factor_entries = 0.0;    // entries of L of the last factor (0: none made)
  double factor_flops = 0.0;      // floating-point operations of its factorisation
  // A step in time (transient_step_control.h): the sub-steps of the finer
  // field of the pair extrapolated, whether its error was estimated (false:
  // taken once, uncontrolled), the estimated error at the node whose error
  // took the largest part of its tolerance and that tolerance (K), and
  // whether every node was within (false: the sub-steps reached their
  // maximum).
  int sub_steps = 0;
  bool step_estimated = false;
  double step_error = 0.0, step_tolerance = 0.0;
  bool step_within = true;
  double result_seconds = 0.0;    // result fit and analysis
  double estimate_seconds = 0.0;  // error estimate and required areas
  refinement_estimate_info estimate;
  std::string failure;  // why the run answered false; empty otherwise
};

// The program log's line for a step in time of `duration` seconds: how many
// sub-steps it took, its estimated error and what it was held to.
inline std::string time_step_log_line(const StepSimulatorReport& report, double duration) {
  char line[320];
  const double sub_step = report.sub_steps > 0 ? duration / report.sub_steps : 0.0;
  if (!report.step_estimated) {
    std::snprintf(line, sizeof line, "Step in time: %d sub-steps of %.4g s, its error not estimated", report.sub_steps,
                  sub_step);
  } else {
    std::snprintf(line, sizeof line,
                  "Step in time: %d and %d sub-steps of %.4g s extrapolated, the estimated error %.3g K %s %.3g K "
                  "(5 %% of the node's own change over a step)",
                  report.sub_steps / 2, report.sub_steps, sub_step, report.step_error,
                  report.step_within ? "within" : "above", report.step_tolerance);
  }
  return line;
}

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
  // analysis out, required areas out, pass, time (in time: the step's end,
  // the boundary solver's simulation time), duration (read in time, written
  // with the characteristic time when steady), steps (in time: the fewest
  // sub-steps the step is divided into; its error may ask more),
  // max_iterations, max_error, max_triangle_error, flow balance error,
  // triangle budget, progress, exclude radiating cavities.
  virtual bool Run(data_ptr_t data, result_ptr_t* result, result_ptr_t initial, analysis_ptr_t* analysis_out,
                   std::vector<double>* required_areas, int pass, double time, double* duration, int steps,
                   int max_iterations, double max_error, double max_triangle_error, double flow_balance_error,
                   int triangle_budget, progress_function_t progress, bool exclude_radiating_cavities) = 0;

  void Reset() {
    data.reset();
    transient_solver = boost::any();
    domain_groups = boost::any();
    triangle_temperatures.clear();
    step_control.reset();
    state = 0;
  }
  // Carries a run in time onto a refined mesh before its next step: `field`
  // is the last result carried onto `mesh` (transfer_field). The kept solver
  // and elements go (they belong to the old mesh), and the kept triangle
  // temperatures, at which the conductivities are read, become the field's
  // on the new mesh. The state stays.
  void MoveOnto(const data_ptr_t& mesh, const result_ptr_t& field) {
    transient_solver = boost::any();
    domain_groups = boost::any();
    field->FitTriangleRange(*mesh, mesh->triangles, mesh->cycles);
    KeepTriangleTemperatures(analysis_t(mesh, field));
    data = mesh;
  }
  // Keeps the mean temperature of every triangle of a computed analysis, at
  // which the next run in time reads the conductivities.
  void KeepTriangleTemperatures(const analysis_t& a) {
    triangle_temperatures.clear();
    if (!a.computed) return;
    triangle_temperatures.reserve(a.triangle_analysis.size());
    for (const auto& r : a.triangle_analysis) triangle_temperatures.push_back(r.av_t);
  }
  // The element degree of the family: 1 three-node, 2 six-node triangles.
  virtual int Degree() const = 0;
  progress_function_t GetProgressFunction() const { return progress_function; }
  int GetState() const { return state; }
  const StepSimulatorReport& GetReport() const { return report; }

  // Conductivity of triangle t: its area's material at the triangle's mean
  // temperature of the last analysis, or at 10 degrees before any.
  sim::fem::conductivity_t TriangleConductivity(unsigned t) const {
    double temperature = 10.0;
    if (t < triangle_temperatures.size()) temperature = triangle_temperatures[t];
    const auto k = data->cycles[data->triangles[t].cycle_id].material.GetConductivityMatrix(temperature);
    return sim::fem::conductivity_t(k.xx, k.yy, k.xy);
  }

  progress_function_t progress_function;
  // How the linear systems are solved (a setting, kept by Reset): automatic
  // by default; the residual tolerance is filled in by each run.
  sim::fem::solver::solver_options solver_options;
  // Whether the refinements between passes grade towards singular corners
  // (corner_grading.h; a setting, kept by Reset): the error estimate then
  // plans its triangle budget on the triangles outside the corners' zones
  // alone, with their share of it (the rule decides how finely the zones
  // are graded at least; the estimate's areas refine them further).
  bool grade_corners = true;
  // Triangles from which a steady run lays its error estimate's patches out
  // on a thread of its own while it solves (below, a thread costs more than
  // it hides); the areas are the same either way.
  std::size_t estimate_beside_solve_from = 20000;
  // Where the next steady run's iteration starts (one temperature per node
  // of the mesh it runs on, as transfer_field gives the previous pass's
  // field; ignored when the count differs; kept by Reset, which every steady
  // run starts with). A run that reaches its solve clears it.
  std::vector<double> steady_start;
  // The mid-side numbering of the mesh the next run runs on, when the
  // caller has it already (transfer_field numbers the mesh it carries a
  // field onto): the run takes it instead of numbering again. Ignored when
  // it does not fit the mesh; kept by Reset, taken by the next run.
  detail::MidsideNumbering next_midsides;
  // What the steady solves of the passes of one simulation learn about
  // their systems for the automatic choice of solver (kept by Reset; a
  // steady run of pass 0 starts it afresh).
  sim::fem::solver::solve_history solve_history;
  data_ptr_t data;
  boost::any transient_solver;  // boost::shared_ptr<transient solver of the family>
  boost::any domain_groups;     // std::vector<domain group variant of the family>
  // The error control of the steps in time (its tolerance a setting; what
  // it keeps from step to step goes with Reset, and stays when a run moves
  // onto a refined mesh).
  sim::fem::solver::step_control step_control;
  // The mean temperature of each triangle in the last analysis (empty before
  // any): the analysis itself goes to the caller, who may free its detail.
  std::vector<double> triangle_temperatures;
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

// ---- One run, phase by phase ------------------------------------------------
//
// A run goes: start (mode, data, progress), nodes, domain elements, boundary
// elements and fixed temperatures, solve (steady, or steps in time), result
// fit and analysis, and for a refinement pass the error estimate with the
// areas of the next mesh. Each phase below is one function; what later
// phases need travels in RunMesh and RunBoundaries.

// The nodes of a run and which domain element each triangle became.
template <int Degree>
struct RunMesh {
  std::vector<sim::fem::position_t> positions;  // vertices, then six-node mid-sides
  std::vector<sim::fem::node_t> triangle_mids;  // six-node: the mid-side nodes of triangle t at 3t .. 3t + 2
  ci::geometry::FlatMap<std::uint64_t, sim::fem::node_t> midside;  // by edge key, for the segments
  std::vector<std::pair<unsigned, unsigned>> triangle_elements;     // (group, element) or kNoElement
  std::vector<bool> skipped_cycle;                                  // cavities the solver leaves out
};

// The boundary elements and fixed temperatures of a run, and what the
// temperature boundaries say about the steady field.
template <class Kind>
struct RunBoundaries {
  std::vector<typename Kind::boundary_group_t> groups;  // flux, then convection
  sim::fem::solver::fixed_temperatures_t fixed;
  bool any_temperature = false;  // a fixed or air temperature somewhere
  bool all_equal = true;         // ... and all of them at one value
  double last_temperature = 0.0;
  bool loaded = false;  // a flux boundary that is not zero
};

// Ends a run that failed before its solve: the report with its reason.
template <class Graph>
bool fail_run(StepSimulator<Graph>& self, StepSimulatorReport& report, std::string failure) {
  report.failure = std::move(failure);
  self.report = report;
  return false;
}

// Phase 1: the mode (1 steady, 2 continued in time; a steady run resets the
// simulator), the data, and a progress function that remembers a cancel in
// the simulator's report. 0 after a failure.
template <class Graph>
int start_run(StepSimulator<Graph>& self, typename StepSimulator<Graph>::data_ptr_t data, bool continued,
              const typename StepSimulator<Graph>::progress_function_t& progress, StepSimulatorReport& report) {
  if (self.state == 0 && continued) return fail_run(self, report, "a continuation needs an earlier run"), 0;
  if (!continued) self.Reset();
  if (!data) return fail_run(self, report, "no simulation data"), 0;
  self.data = data;
  bool* cancelled = &self.report.cancelled;
  self.report = StepSimulatorReport();
  if (progress.empty()) {
    self.progress_function = [](int) { return true; };
  } else {
    self.progress_function = [progress, cancelled](int percent) {
      // The run's own stop flag too (stop_request.h): the solvers ask here
      // at every iteration.
      const bool go_on = progress(percent) && !ci::stop_requested();
      if (!go_on) *cancelled = true;
      return go_on;
    };
  }
  return continued ? 2 : 1;
}

// Phase 2: the nodes (six-node triangles number their mid-side nodes after
// the vertices) and the triangle-to-element map, in which the cavities the
// solver leaves out have no element.
// A numbering that fits the mesh in `given` is taken instead of a new one.
template <int Degree, class Data>
void number_run_nodes(const Data& data, bool exclude_radiating_cavities, RunMesh<Degree>& mesh,
                      MidsideNumbering&& given) {
  auto points = data.positions;
  if constexpr (Degree == 2) {
    MidsideNumbering numbering = given.Fits(data.triangles.size(), points.size())
                                     ? std::move(given)
                                     : number_midside_table(data.triangles, points.size());
    append_midside_positions(data.triangles, numbering, points);
    mesh.triangle_mids = std::move(numbering.triangle_mids);
    mesh.midside = std::move(numbering.edges);
  }
  mesh.positions.reserve(points.size());
  for (const auto& p : points) mesh.positions.emplace_back(p.x, p.y);

  mesh.triangle_elements.assign(data.triangles.size(), {kNoElement, kNoElement});
  mesh.skipped_cycle.assign(data.cycles.size(), false);
  unsigned next = 0;
  for (std::size_t c = 0; c < data.cycles.size(); ++c) {
    const auto& cycle = data.cycles[c];
    if (is_skipped_cavity(cycle.material, exclude_radiating_cavities)) {
      mesh.skipped_cycle[c] = true;
      continue;
    }
    ci::stop_point();
    for (unsigned t : cycle.triangle_indices) mesh.triangle_elements[t] = {0u, next++};
  }
}

// Phase 3: the domain elements, one per conducting triangle, into the
// simulator's kept groups. Each element asks the simulator for its
// conductivity when a solver assembles.
template <class Kind, int Degree, class Graph>
void build_domain_groups(StepSimulator<Graph>& self, const SimulationData<Graph>& data, const RunMesh<Degree>& mesh,
                         StepSimulatorReport& report) {
  using node_t = sim::fem::node_t;
  constexpr bool quadratic = Degree == 2;
  typename Kind::domain_group1_t group;
  std::size_t elements = 0;
  for (std::size_t c = 0; c < data.cycles.size(); ++c)
    if (!mesh.skipped_cycle[c]) elements += data.cycles[c].triangle_indices.size();
  group.elements.reserve(elements);
  for (std::size_t c = 0; c < data.cycles.size(); ++c) {
    if (mesh.skipped_cycle[c]) continue;
    const auto& cycle = data.cycles[c];
    const double capacity = cycle.material.specificThermalCapacity * cycle.material.volumetricMass;
    for (unsigned t : cycle.triangle_indices) {
      ci::stop_point(t);
      const auto& tri = data.triangles[t];
      node_t nodes[6] = {tri.index_0, tri.index_1, tri.index_2, 0, 0, 0};
      if constexpr (quadratic)
        for (int j = 0; j < 3; ++j) nodes[3 + j] = mesh.triangle_mids[3 * t + j];
      StepSimulator<Graph>* sim = &self;
      group.elements.emplace_back(std::span<const node_t>(nodes, quadratic ? 6 : 3), mesh.positions[tri.index_0],
                                  mesh.positions[tri.index_1], mesh.positions[tri.index_2],
                                  [sim, t] { return sim->TriangleConductivity(t); }, capacity);
    }
  }
  report.elements = group.elements.size();
  std::vector<typename Kind::domain_group_t> groups;
  groups.emplace_back(std::move(group));
  self.domain_groups = std::move(groups);
}

// Phase 4: the boundary elements and fixed temperatures from the segments'
// rules, in segment order: a node shared by two fixed boundaries keeps the
// temperature of the segment met first. The conditions are read at the
// boundary solver's simulation time, or at `time` when given. Empty on
// success, else why not.
template <class Kind, int Degree, class Data>
std::string build_boundary_groups(const Data& data, const RunMesh<Degree>& mesh, RunBoundaries<Kind>& out,
                                  std::optional<double> time = std::nullopt) {
  using node_t = sim::fem::node_t;
  using RuleKind = SegmentBoundaryRule::Kind;
  constexpr bool quadratic = Degree == 2;
  typename Kind::boundary_group1_t flux;
  typename Kind::boundary_group2_t convection;
  std::set<node_t> fixed_nodes;
  auto track = [&](double t) {
    if (out.any_temperature && t != out.last_temperature) out.all_equal = false;
    out.last_temperature = t;
    out.any_temperature = true;
  };
  BoundarySolver* solver = data.boundary_solver.get();
  for (const auto& seg : data.segments) {
    node_t nodes[3] = {seg.index0, seg.index1, 0};
    bool has_mid = true;
    if constexpr (quadratic) {
      const auto it = mesh.midside.find(edge_key(seg.index0, seg.index1));
      // A segment between two unmeshed areas lies on no triangle: it has no
      // mid-side node, so it can carry no element (its ends can still be fixed).
      has_mid = it != mesh.midside.end();
      if (has_mid) nodes[2] = it->second;
    }
    const std::span<const node_t> list(nodes, has_mid ? (quadratic ? 3 : 2) : 2);
    const auto& p0 = mesh.positions[seg.index0];
    const auto& p1 = mesh.positions[seg.index1];
    const SegmentBoundaryRule rule = segment_boundary_rule(seg, solver, time);
    if (rule.kind == RuleKind::invalid_id)
      return "segment boundary id " + std::to_string(seg.boundary_id) + " names no boundary condition";
    if (rule.kind == RuleKind::unknown_type) return "unknown boundary type \"" + rule.type + "\"";
    if (rule.kind == RuleKind::fixed) {
      track(rule.temperature);
      for (node_t v : list)
        if (fixed_nodes.insert(v).second) out.fixed.emplace_back(v, rule.temperature);
    } else if (rule.kind == RuleKind::air) {
      track(rule.temperature);
      if (has_mid) convection.elements.emplace_back(list, p0, p1, rule.coefficient, rule.temperature);
    }
    if (rule.has_flux && has_mid) flux.elements.emplace_back(list, p0, p1, rule.flux);
  }
  for (const auto& e : flux.elements) out.loaded = out.loaded || e.flux != 0.0;
  out.groups.emplace_back(std::move(flux));
  out.groups.emplace_back(std::move(convection));
  return {};
}

// The linear solves of one run, added up for the report; the first
// failure's message is kept.
struct SolveLog {
  StepSimulatorReport& report;
  std::string failure;
  void note(const sim::fem::solver::cg_result& r) {
    ++report.solves;
    report.iterations += r.iterations;
    report.factorisations += r.factorisations;
    report.factor_seconds += r.factor_seconds;
    report.analysis_seconds += r.analysis_seconds;
    if (r.factorisations > 0) {
      report.factor_entries = r.factor_entries;
      report.factor_flops = r.factor_flops;
    }
    report.residual = r.residual;
    report.method = r.method;
    if (r.failed() && !report.solve_failed) failure = r.message;
    if (r.failed()) report.solve_failed = true;
  }
};

// Phase 5, steady: K T + F = 0 from the start the caller left (the previous
// pass's field), with no system at all where the field is plain: zeros
// without a temperature boundary (the field is not defined), the one value
// everywhere when every temperature boundary has it and nothing else loads
// the section. Writes the characteristic time to `duration`.
template <class Kind, class Graph>
std::vector<double> solve_steady(StepSimulator<Graph>& self, const SimulationData<Graph>& data, std::size_t n,
                                 const std::vector<typename Kind::domain_group_t>& domain_groups,
                                 const RunBoundaries<Kind>& boundaries, const std::vector<double>& start,
                                 sim::fem::solver::solver_options options, int max_iterations, double max_error,
                                 double* duration, SolveLog& log) {
  std::vector<double> T(n, 0.0);
  if (boundaries.any_temperature && boundaries.all_equal && !boundaries.loaded) {
    T.assign(n, boundaries.last_temperature);
  } else if (boundaries.any_temperature) {
    typename Kind::steady_solver_t steady;
    if (start.size() == n) options.start = &start;
    log.note(steady.solve(n, domain_groups, boundaries.groups, boundaries.fixed, T, max_iterations,
                          StepSimulatorStopFunction<Kind, StepSimulator<Graph>>(max_error, &self), options));
  }
  if (duration) *duration = characteristic_time(data);
  self.transient_solver = boost::shared_ptr<typename Kind::transient_solver_t>();
  return T;
}

// The conditions at the ends of the sub-steps of one step in time, by
// their fraction s of the step: read from the boundary solver's curves at
// their time (the step ends at the solver's simulation time), and what the
// conditions at the step's start differ by from those the step starts
// from (the load the solver holds, the fixed nodes' last temperatures: a
// caller changed a condition between steps) fading linearly over the step,
// as one step of the theta method takes such a change. Each fraction is
// worked out once per step; the entries stay where they are while the
// step is tried.
template <class Kind, int Degree, class Data>
class SubStepConditions {
 public:
  using transient_t = typename Kind::transient_solver_t;
  using domain_groups_t = std::vector<typename Kind::domain_group_t>;

  SubStepConditions(const Data& data, const RunMesh<Degree>& mesh, const RunBoundaries<Kind>& at_end,
                    const transient_t& solver, const domain_groups_t& domain_groups,
                    const std::vector<double>& start_temperatures, double duration)
      : data_(data), mesh_(mesh), solver_(solver), domain_groups_(domain_groups), duration_(duration) {
    end_time_ = data.boundary_solver ? data.boundary_solver->SimulationTime() : 0.0;
    end_.load = solver.assemble_load(solver.time() + duration, domain_groups, at_end.groups);
    end_.fixed = at_end.fixed;
    const Conditions start = Read(0.0);
    load_shift_.assign(solver.load(), solver.load() + solver.size());
    for (std::size_t i = 0; i < load_shift_.size() && i < start.load.size(); ++i) load_shift_[i] -= start.load[i];
    for (const auto& [node, t] : start.fixed)
      if (node < start_temperatures.size()) fixed_shift_[node] = start_temperatures[node] - t;
  }

  const std::vector<double>& EndLoad() const { return end_.load; }

  typename transient_t::sub_step_end operator()(int k, int count) {
    if (k >= count) return {&end_.load, &end_.fixed};
    const double s = static_cast<double>(k) / count;
    auto found = entries_.find(s);
    if (found == entries_.end()) {
      Conditions c = Read(s);
      for (std::size_t i = 0; i < c.load.size() && i < load_shift_.size(); ++i) c.load[i] += (1.0 - s) * load_shift_[i];
      for (auto& [node, t] : c.fixed) {
        const auto shift = fixed_shift_.find(node);
        if (shift != fixed_shift_.end()) t += (1.0 - s) * shift->second;
      }
      found = entries_.emplace(s, std::move(c)).first;
    }
    return {&found->second.load, &found->second.fixed};
  }

 private:
  struct Conditions {
    std::vector<double> load;
    sim::fem::solver::fixed_temperatures_t fixed;
  };
  // The conditions at fraction s of the step, as the curves give them
  // (those at its end where they cannot be read).
  Conditions Read(double s) const {
    RunBoundaries<Kind> b;
    if (!build_boundary_groups(data_, mesh_, b, end_time_ - (1.0 - s) * duration_).empty()) return end_;
    return {solver_.assemble_load(solver_.time() + s * duration_, domain_groups_, b.groups), std::move(b.fixed)};
  }

  const Data& data_;
  const RunMesh<Degree>& mesh_;
  const transient_t& solver_;
  const domain_groups_t& domain_groups_;
  double duration_ = 0.0, end_time_ = 0.0;
  Conditions end_;
  std::vector<double> load_shift_;
  std::map<std::uint32_t, double> fixed_shift_;
  std::map<double, Conditions> entries_;
};

// Phase 5, in time: one step of `duration` from the initial temperatures,
// on the kept transient solver (made on the first run in time), in at least
// `steps` sub-steps and as many more as its error asks
// (transient_step_control.h), each ending on the conditions at its own time
// (SubStepConditions). With steps <= 0 nothing is solved: n zeros.
template <class Kind, int Degree, class Graph>
std::vector<double> solve_in_time(StepSimulator<Graph>& self,
                                  boost::shared_ptr<typename Kind::transient_solver_t>& solver,
                                  const std::vector<typename Kind::domain_group_t>& domain_groups,
                                  const SimulationData<Graph>& data, const RunMesh<Degree>& mesh,
                                  const RunBoundaries<Kind>& boundaries, const std::vector<double>& initial,
                                  const sim::fem::solver::solver_options& options, int steps, double duration,
                                  int max_iterations, double max_error, SolveLog& log) {
  using transient_t = typename Kind::transient_solver_t;
  const std::size_t n = initial.size();
  if (!solver) {
    solver.reset(new transient_t(n, domain_groups, boundaries.groups, 0.0, options));
    self.transient_solver = solver;
  }
  std::vector<double> T(n, 0.0);
  if (steps <= 0) return T;
  SubStepConditions<Kind, Degree, SimulationData<Graph>> conditions(data, mesh, boundaries, *solver, domain_groups,
                                                                    initial, duration);
  // The conditions of the sub-steps are kept while a step is tried: they
  // may take a quarter of the memory the factors may (the rest is the
  // factors' and the run's), so that a fine mesh takes fewer sub-steps
  // (and says when its steps stay above their tolerance) instead of
  // running the machine out of memory.
  const std::size_t limit = options.factor.memory_limit ? options.factor.memory_limit
                                                        : sim::fem::linalg::sparse_cholesky::default_memory_limit();
  sim::fem::solver::step_control& control = self.step_control;
  const int most = control.max_sub_steps;
  control.max_sub_steps = sim::fem::solver::sub_steps_within(
      n * sizeof(double) + boundaries.fixed.size() * 2 * sizeof(double), limit / 4, most);
  struct Restore {
    sim::fem::solver::step_control& control;
    int most;
    ~Restore() { control.max_sub_steps = most; }
  } restore{control, most};
  const sim::fem::solver::controlled_step taken = sim::fem::solver::step_under_control(
      *solver, control, duration, steps, conditions, conditions.EndLoad(), initial, T, 2.0 / 3.0,
      max_iterations, [&] { return StepSimulatorStopFunction<Kind, StepSimulator<Graph>>(max_error, &self); },
      [&](const sim::fem::solver::cg_result& r) {
        log.note(r);
        return !self.report.cancelled;
      });
  log.report.sub_steps = taken.sub_steps;
  log.report.step_estimated = taken.estimated;
  log.report.step_error = taken.error;
  log.report.step_tolerance = taken.tolerance;
  log.report.step_within = taken.within;
  return T;
}

// Per triangle a number shared by the triangles of equal conductivity
// (their areas' materials at 10 degC): the error estimate fits each
// material's gradients apart.
template <class Graph>
std::vector<unsigned> conductivity_regions(const SimulationData<Graph>& data) {
  std::vector<std::pair<double, double>> seen;
  std::vector<unsigned> of_cycle(data.cycles.size(), 0);
  for (std::size_t c = 0; c < data.cycles.size(); ++c) {
    const auto k = data.cycles[c].material.GetConductivity(10.0);
    const std::pair<double, double> key(k.x, k.y);
    const auto found = std::find(seen.begin(), seen.end(), key);
    of_cycle[c] = static_cast<unsigned>(found - seen.begin());
    if (found == seen.end()) seen.push_back(key);
  }
  std::vector<unsigned> regions(data.triangles.size(), 0);
  for (std::size_t t = 0; t < data.triangles.size(); ++t) {
    const unsigned c = data.triangles[t].cycle_id;
    regions[t] = c < of_cycle.size() ? of_cycle[c] : static_cast<unsigned>(seen.size());
  }
  return regions;
}

// What the error estimate needs of the mesh and its elements alone: the
// corner zones with the budget left for the rest, the materials' regions and
// the patches. Large runs lay it out on a thread of their own while they
// solve (the solve reads the same mesh, elements and materials, and neither
// writes them); the materials are read here, before, on the run's thread.
struct EstimatePlan {
  std::vector<char> zones;
  int budget = 0;
  std::vector<unsigned> regions;
  refinement_patch_plan patches;
};

template <class Kind, int Degree, class Graph>
std::future<EstimatePlan> plan_estimate(const StepSimulator<Graph>& self, const SimulationData<Graph>& data,
                                               const std::vector<typename Kind::domain_group_t>& domain_groups,
                                               const RunMesh<Degree>& mesh, int pass, int triangle_budget) {
  std::vector<SingularCorner> corners;
  if (self.grade_corners) corners = find_singular_corners(data);
  std::vector<unsigned> regions = conductivity_regions(data);
  auto plan = [&data, &domain_groups, &mesh, pass, triangle_budget, grade = self.grade_corners,
               corners = std::move(corners), regions = std::move(regions)]() mutable {
    EstimatePlan out;
    out.budget = triangle_budget;
    if (grade) out.zones = corner_zone_budget(data, corners, out.budget, CornerGradingStage{pass, Degree});
    out.regions = std::move(regions);
    out.patches = plan_refinement_patches(data, domain_groups, mesh.triangle_elements, &out.regions);
    return out;
  };
  if (data.triangles.size() >= self.estimate_beside_solve_from) {
    try {
      return std::async(std::launch::async, std::move(plan));
    } catch (const std::system_error&) {
      // No thread to be had: laid out when the estimate asks.
    } catch (const std::bad_alloc&) {
      // Nor the memory to start one.
    }
  }
  return std::async(std::launch::deferred, std::move(plan));
}

// Phase 7: the error estimate and the areas of the next mesh, the budget
// planned outside the corner zones when the simulator grades; cavities the
// solver leaves out are never refined and carry no error; the triangles at
// each surface's reported extremes are refined as far as a pass refines
// (surface_extremes.h).
template <class Kind, int Degree, class Graph>
void estimate_next_areas(const SimulationData<Graph>& data,
                         SimulationResult<double>& result, const SimulationAnalysis<Graph>& analysis,
                         const std::vector<typename Kind::domain_group_t>& domain_groups,
                         const RunMesh<Degree>& mesh, int pass, double max_triangle_error,
                         double flow_balance_error, std::vector<double>& required_areas,
                         StepSimulatorReport& report, EstimatePlan plan) {
  const double factor = flow_balance_error <= 0.001 && pass >= 2 ? 1000.0 : 0.5;
  std::vector<double> errors;
  ci::stop_point();
  report.estimate = estimate_refinement_areas(data, result.dx_coefficients, result.dy_coefficients, domain_groups,
                                              mesh.triangle_elements, 0.0, errors, required_areas,
                                              max_triangle_error, factor, plan.budget, &plan.zones, &plan.regions,
                                              &plan.patches,
                                              sim::fem::position_t(result.origin.x, result.origin.y));
  for (std::size_t c = 0; c < data.cycles.size(); ++c) {
    if (!mesh.skipped_cycle[c]) continue;
    for (unsigned t : data.cycles[c].triangle_indices) {
      required_areas[t] = DBL_MAX;
      errors[t] = 0.0;
    }
  }
  if (analysis.computed)
    refine_at_surface_extremes(data, analysis.boundary_analysis, finest_area_ratio<Degree == 1 ? 3u : 6u>,
                               required_areas);
  result.errors = errors;
}

// The run shared by both element orders, phase after phase.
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
  using domain_groups_t = std::vector<typename Kind::domain_group_t>;
  using transient_ptr_t = boost::shared_ptr<typename Kind::transient_solver_t>;

  StepSimulatorReport report;
  const auto t_setup = clock_t_::now();
  // Each phase names itself for a trace of the gaps between stop checks
  // (stop_request.h); a later name holds until the run returns.
  const ci::StopTraceStage setup_stage("pass: nodes and elements");
  const int mode = start_run(self, data, bool(initial), progress, report);
  if (mode == 0) return false;

  RunMesh<Degree> mesh;
  number_run_nodes(*data, exclude_radiating_cavities, mesh, std::move(self.next_midsides));
  self.next_midsides = MidsideNumbering();
  ci::stop_point();
  const std::size_t n = mesh.positions.size();

  // A run in time continues on the kept solver and its domain elements.
  transient_ptr_t kept_solver;
  if (initial && !self.transient_solver.empty())
    if (const auto* p = boost::any_cast<transient_ptr_t>(&self.transient_solver)) kept_solver = *p;
  // A stop asked meanwhile is seen between the phases (stop_request.h); the
  // caller resets the simulator then.
  ci::stop_point();
  if (!(initial && kept_solver)) build_domain_groups<Kind>(self, *data, mesh, report);
  ci::stop_point();
  const auto* kept_groups = boost::any_cast<domain_groups_t>(&self.domain_groups);
  if (!kept_groups) return fail_run(self, report, "no domain elements to continue with");
  const domain_groups_t& domain_groups = *kept_groups;
  if (initial && kept_solver)
    report.elements = std::visit([](const auto& g) { return g.elements.size(); }, domain_groups[0]);

  RunBoundaries<Kind> boundaries;
  if (std::string why = build_boundary_groups(*data, mesh, boundaries); !why.empty())
    return fail_run(self, report, std::move(why));
  report.triangles = data->triangles.size();
  report.nodes = n;
  report.fixed_nodes = boundaries.fixed.size();
  report.setup_seconds = seconds_since(t_setup);
  ci::stop_point();

  // The estimate's layout, beside the solve on a large mesh (declared after
  // everything it reads: a run that ends early waits for it first), and
  // taken as soon as the solve ends: nothing after the solve runs beside it.
  std::future<EstimatePlan> estimate_plan;
  if (triangle_budget > 0 && required_areas && !initial)
    estimate_plan = plan_estimate<Kind>(self, *data, domain_groups, mesh, pass, triangle_budget);

  const auto t_solve = clock_t_::now();
  const ci::StopTraceStage solve_stage("pass: solve");
  SolveLog log{report, {}};
  sim::fem::solver::solver_options options = self.solver_options;
  options.tolerance = max_error;
  if (!initial && pass == 0) self.solve_history.clear();
  options.history = &self.solve_history;
  const std::vector<double> start = std::move(self.steady_start);
  self.steady_start.clear();
  std::vector<double> T;
  if (initial) {
    if (initial->temperatures.size() != n)
      return fail_run(self, report,
                      "the initial result has " + std::to_string(initial->temperatures.size()) +
                          " temperatures for " + std::to_string(n) + " nodes");
    T = solve_in_time<Kind>(self, kept_solver, domain_groups, *data, mesh, boundaries, initial->temperatures, options,
                            steps, *duration, max_iterations, max_error, log);
  } else {
    T = solve_steady(self, *data, n, domain_groups, boundaries, start, options, max_iterations, max_error, duration,
                     log);
  }
  std::optional<EstimatePlan> planned;
  if (estimate_plan.valid()) planned = estimate_plan.get();
  report.solve_seconds = seconds_since(t_solve);
  // A solve the user stopped leaves nothing worth a fit or an estimate.
  if (self.report.cancelled) {
    report.cancelled = true;
    self.report = report;
    return false;
  }

  // Phase 6: the result's per-triangle fit and the analysis.
  const auto t_result = clock_t_::now();
  const ci::StopTraceStage fit_stage("pass: fit and analysis");
  typename simulator_t::result_ptr_t result(new typename simulator_t::result_t(Degree, time, T));
  result->FitTriangleRange(*data, data->triangles, data->cycles, Degree == 2 ? &mesh.triangle_mids : nullptr);
  ci::stop_point();
  if (result_out) *result_out = result;
  typename simulator_t::analysis_ptr_t analysis(new typename simulator_t::analysis_t(data, result));
  ci::stop_point();
  if (analysis_out) *analysis_out = analysis;
  self.KeepTriangleTemperatures(*analysis);
  report.result_seconds = seconds_since(t_result);

  if (triangle_budget > 0 && required_areas) {
    const auto t_estimate = clock_t_::now();
    const ci::StopTraceStage estimate_stage("pass: error estimate");
    if (!planned) planned = plan_estimate<Kind>(self, *data, domain_groups, mesh, pass, triangle_budget).get();
    estimate_next_areas<Kind>(*data, *result, *analysis, domain_groups, mesh, pass, max_triangle_error,
                              flow_balance_error, *required_areas, report, std::move(*planned));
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
    self.report.failure = log.failure.empty() ? "the linear solver did not converge" : log.failure;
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
           bool exclude_radiating_cavities) override;
};

// Defined outside the class, so that it is not inline: a unit that sees the
// declarations of the instantiations below takes them from the library
// instead of compiling the whole run again.
template <class Graph, class Solver, int Degree_>
bool StepSimulatorOfFamily<Graph, Solver, Degree_>::Run(
    typename base_t::data_ptr_t data, typename base_t::result_ptr_t* result, typename base_t::result_ptr_t initial,
    typename base_t::analysis_ptr_t* analysis_out, std::vector<double>* required_areas, int pass, double time,
    double* duration, int steps, int max_iterations, double max_error, double max_triangle_error,
    double flow_balance_error, int triangle_budget, typename base_t::progress_function_t progress,
    bool exclude_radiating_cavities) {
  return detail::run_step_simulator<solver_t, Degree_>(*this, data, result, initial, analysis_out, required_areas,
                                                      pass, time, duration, steps, max_iterations, max_error,
                                                      max_triangle_error, flow_balance_error, triangle_budget,
                                                      progress, exclude_radiating_cavities);
}

// Three-node triangles.
template <class Graph>
class LinearStepSimulator : public StepSimulatorOfFamily<Graph, LinearStepSimulatorSolver<double>, 1> {};

// Six-node triangles.
template <class Graph>
class QuadraticStepSimulator : public StepSimulatorOfFamily<Graph, QuadraticStepSimulatorSolver<double>, 2> {};

// The runs of both families on the section's boundary graph are the heaviest
// templates of the engine (the solvers, the fit, the analysis and the
// estimate below them): compiled once, in step_simulator.cpp, not again in
// every unit that makes a simulator of the kind.
extern template class StepSimulatorOfFamily<boundary_graph_t, LinearStepSimulatorSolver<double>, 1>;
extern template class StepSimulatorOfFamily<boundary_graph_t, QuadraticStepSimulatorSolver<double>, 2>;

}  // namespace ci::heat_conduction_2d
