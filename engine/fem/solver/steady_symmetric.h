// Steady solve K T + F = 0: assemble, drop the fixed-temperature nodes, and
// solve K_ff T_f = -(F_f + K_fd T_d) on the free nodes, by the conjugate
// gradient or through a sparse Cholesky factor, chosen per system.
#pragma once

#include <boost/ref.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <new>
#include <system_error>
#include <optional>
#include <vector>

#include "engine/core/stop_request.h"
#include "engine/fem/elements.h"
#include "engine/fem/linalg/linalg.h"
#include "engine/fem/solver/cg_solve.h"
#include "engine/fem/solver/corner_order.h"
#include "engine/fem/solver/fixed_temperatures.h"
#include "engine/fem/solver/order_beside.h"
#include "engine/fem/solver/sparse_rows.h"
#include "engine/fem/solver/system_profile.h"
#include "engine/fem/solver/upper_pattern.h"

namespace sim::fem::solver {

template <class Real, class Position, class Value, class DomainGroup, class BoundaryGroup>
class steady_symmetric {
 public:
  // Nodes from which the elimination order is found beside the assembly.
  static constexpr std::size_t ordered_beside_assembly = 20000;

  // Carries the caller's stop callable into the conjugate gradient; an empty
  // one never stops the iteration.
  struct cg_stop_function_t {
    stop_function_t stop;
    bool operator()(double rho) { return stop.empty() ? false : stop(rho); }
  };

  // The condensed system K_ff x = -(F_f + K_fd T_d) as one-based upper CSR
  // arrays, with the node of each free row.
  struct csr_system {
    std::size_t n = 0;
    linalg::aligned_array<double> values;
    linalg::aligned_array<int> row_start;
    linalg::aligned_array<int> columns;
    linalg::aligned_array<double> b;
    std::vector<std::uint32_t> free_to_node;
    std::vector<std::uint32_t> identity_rows;  // free rows that keep their value
    std::vector<char> touches_fixed;           // free rows with a non-zero entry in a fixed column
    // The rows' elimination order for a factor (sparse_cholesky::use_order),
    // asked only when the direct path is taken; unset or empty: the factor's own.
    std::function<std::vector<std::int64_t>()> elimination_order;
    linalg::csr_upper_view view() const {
      return {static_cast<int>(n), values.data(), row_start.data(), columns.data()};
    }
  };

  // From the assembled upper rows k (sorted in place), the load F, the
  // sorted fixed list, and T (the value an all-zero row keeps).
  static csr_system condense(sparse_rows_t& k, const std::vector<double>& f, const fixed_temperatures_t& sorted,
                             const std::vector<double>& T) {
    const std::size_t n = k.size();
    std::vector<std::size_t> row_start(n + 1, 0);
    std::vector<std::uint32_t> columns;
    std::vector<double> values;
    columns.reserve(k.entry_count());
    values.reserve(k.entry_count());
    for (std::size_t i = 0; i < n; ++i) {
      auto& row = k.row(i);
      std::sort(row.begin(), row.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      for (const auto& [j, v] : row) {
        columns.push_back(j);
        values.push_back(v);
      }
      row_start[i + 1] = columns.size();
    }
    return condense(n, row_start.data(), columns.data(), values.data(), f, sorted, T);
  }

  // From the upper rows of all n nodes (each by rising column; row i from
  // row_start[i] to row_start[i + 1]), the load F, the sorted fixed list,
  // and T (the value an all-zero row keeps).
  static csr_system condense(std::size_t n, const std::size_t* row_start, const std::uint32_t* columns,
                             const double* values, const std::vector<double>& f, const fixed_temperatures_t& sorted,
                             const std::vector<double>& T) {
    const std::size_t m = n - sorted.size();

    // The free row of each node; the numbering keeps the nodes' order, so an
    // upper entry between two free nodes stays upper. A node is in a non-zero
    // row when an entry of its row or its column is not zero.
    constexpr std::uint32_t fixed_row = ~std::uint32_t(0);
    std::vector<std::uint32_t> row_of(n, 0);
    std::vector<double> fixed_at(n, 0.0);
    for (const auto& [node, t] : sorted) {
      row_of[node] = fixed_row;
      fixed_at[node] = t;
    }
    std::vector<std::uint32_t> free_to_node(m);
    std::vector<double> rhs(m, 0.0);
    for (std::size_t i = 0, r = 0; i < n; ++i) {
      if (row_of[i] == fixed_row) continue;
      row_of[i] = static_cast<std::uint32_t>(r);
      free_to_node[r] = static_cast<std::uint32_t>(i);
      rhs[r] = f[i];
      ++r;
    }
    std::vector<char> nonzero(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
      ci::stop_point(i);
      for (std::size_t q = row_start[i]; q < row_start[i + 1]; ++q) {
        if (values[q] != 0.0) nonzero[i] = nonzero[columns[q]] = 1;
      }
    }
    // A free row's diagonal, when stored, is its first entry (the rows are
    // upper and sorted); a row with entries but none stored gets a zero one.
    auto has_diagonal = [&](std::size_t i) { return row_start[i] < row_start[i + 1] && columns[row_start[i]] == i; };

    // The entries the condensed rows keep, to lay them out in place.
    std::size_t nnz = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (row_of[i] == fixed_row) continue;
      if (!nonzero[i]) {
        ++nnz;
        continue;
      }
      for (std::size_t q = row_start[i]; q < row_start[i + 1]; ++q) nnz += row_of[columns[q]] != fixed_row;
      nnz += !has_diagonal(i);
    }

    // Rows in node order. A fixed column moves to the right-hand side of its
    // free row; a fixed row hands its entries to the right-hand sides of
    // their free columns (the lower triangle's share). Each right-hand side
    // so takes its fixed terms by rising column, as a walk along the whole
    // row would.
    csr_system sys;
    sys.n = m;
    sys.values.reset(nnz);
    sys.columns.reset(nnz);
    sys.row_start.reset(m + 1);
    sys.b.reset(m);
    std::vector<std::uint32_t> identity;
    std::vector<char> touches_fixed(m, 0);
    std::size_t at = 0;
    for (std::size_t i = 0; i < n; ++i) {
      ci::stop_point(i);
      if (row_of[i] == fixed_row) {
        const double t = fixed_at[i];
        for (std::size_t q = row_start[i]; q < row_start[i + 1]; ++q) {
          const std::uint32_t j = columns[q];
          if (row_of[j] == fixed_row) continue;
          rhs[row_of[j]] += values[q] * t;
          if (values[q] != 0.0) touches_fixed[row_of[j]] = 1;
        }
        continue;
      }
      const std::size_t r = row_of[i];
      sys.row_start[r] = static_cast<int>(at) + 1;
      if (!nonzero[i]) {
        // No element conducts at this node: an identity row keeps its value
        // (the Jacobi step would otherwise divide by a missing diagonal).
        rhs[r] = -T[i];
        sys.columns[at] = static_cast<int>(r) + 1;
        sys.values[at] = 1.0;
        ++at;
        identity.push_back(static_cast<std::uint32_t>(r));
        continue;
      }
      if (!has_diagonal(i)) {
        sys.columns[at] = static_cast<int>(r) + 1;
        sys.values[at] = 0.0;
        ++at;
      }
      for (std::size_t q = row_start[i]; q < row_start[i + 1]; ++q) {
        const std::uint32_t j = columns[q];
        if (row_of[j] == fixed_row) {
          rhs[r] += values[q] * fixed_at[j];
          if (values[q] != 0.0) touches_fixed[r] = 1;
        } else {
          sys.columns[at] = static_cast<int>(row_of[j]) + 1;
          sys.values[at] = values[q];
          ++at;
        }
      }
    }
    sys.row_start[m] = static_cast<int>(at) + 1;
    for (std::size_t i = 0; i < m; ++i) sys.b[i] = -rhs[i];
    sys.free_to_node = std::move(free_to_node);
    sys.identity_rows = std::move(identity);
    sys.touches_fixed = std::move(touches_fixed);
    return sys;
  }

  // Solves the condensed system into x (sys.n entries) by the method the
  // options ask for; automatic chooses once, by expected cost, before the
  // solve (choose_steady_method): a conjugate gradient that reaches the
  // whole limit hands its iterate to the direct path as a rescue, and a
  // factor that would not fit the memory limit leaves the system to the
  // conjugate gradient. With options.start
  // set, the conjugate gradient starts from the x given; options.history,
  // when set, tells the choice what the previous system of a sequence showed
  // and learns from this one. The times measured go to the result only:
  // no decision reads them, so the same system and history give the same
  // bits on every run (options.clock replaces the clock).
  static cg_result solve_condensed(const csr_system& sys, double* x, int max_iterations, stop_function_t stop,
                                   const solver_options& options) {
    const int m = static_cast<int>(sys.n);
    const linalg::csr_upper_view a = sys.view();
    solve_method method = options.method;
    const bool automatic = method == solve_method::automatic;
    method_choice choice;
    if (automatic) {
      const system_profile profile{sys.n,
                                   sys.n > 0 ? static_cast<std::size_t>(sys.row_start[sys.n] - 1) : 0,
                                   linalg::nrm2(m, sys.b.data()),
                                   options.tolerance,
                                   linalg::csr_full::default_threads(m),
                                   options.history,
                                   options.direct_without_trial_seconds};
      choice = choose_steady_method(profile, max_iterations);
      method = choice.method;
    }
    linalg::sparse_cholesky factor(options.factor);
    auto order_rows = [&] {
      if (!sys.elimination_order) return;
      try {
        factor.use_order(sys.elimination_order());
      } catch (const std::bad_alloc&) {
        // No room for the order's work: the factor orders the system itself.
      }
    };
    double analysis_seconds = 0.0;  // of an analysis made before the direct path
    if (method == solve_method::direct && automatic) {
      const double t0 = options.seconds();
      const ci::StopTraceStage wait_stage("solve: order awaited");
      order_rows();
      const ci::StopTraceStage analysis_stage("solve: analysis");
      const bool analysed = factor.analyze(a);
      analysis_seconds = options.seconds() - t0;
      if (!analysed && factor.status() == linalg::cholesky_status::out_of_memory) {
        method = solve_method::parallel_jacobi;  // too large for a factor: the conjugate gradient alone
        choice.cg_iterations = 0;
      }
    }
    // One stop callable for the whole solve: the conjugate gradient and the
    // direct path that may finish after it share its state (the largest
    // residual that progress is measured from).
    cg_stop_function_t stop_of_solve{std::move(stop)};
    const stop_function_t wrapped = boost::ref(stop_of_solve);
    const bool warm = options.start != nullptr;  // x holds the start
    switch (method) {
      case solve_method::direct: {
        if (!automatic) order_rows();
        const ci::StopTraceStage direct_stage("solve: factor and refinement");
        cg_result r = direct_solve(m, sys.values.data(), sys.row_start.data(), sys.columns.data(), sys.b.data(), x,
                                   max_iterations, wrapped, factor, true, options.clock);
        r.analysis_seconds += analysis_seconds;
        r.factor_seconds += analysis_seconds;
        if (automatic && options.history) {
          learn_direct_alone(*options.history, choice);
          learn_factor(*options.history, sys.n, r);
        }
        return r;
      }
      case solve_method::jacobi: {
        cg_result r = cg_solve(m, sys.values.data(), sys.row_start.data(), sys.columns.data(), sys.b.data(), x,
                               max_iterations, wrapped);
        r.method = solve_method::jacobi;
        return r;
      }
      default:
        break;
    }
    const int share = automatic ? choice.cg_iterations : 0;  // 0: the whole limit, failures reported (rescue none)
    double condition = 0.0;
    const ci::StopTraceStage cg_stage("solve: conjugate gradient");
    cg_result r = cg_solve_parallel_jacobi(m, sys.values.data(), sys.row_start.data(), sys.columns.data(),
                                           sys.b.data(), x, share > 0 ? share : max_iterations, wrapped,
                                           /*report_failure=*/share == 0, options.tolerance, warm,
                                           share > 0 && options.history ? &condition : nullptr);
    r.method = solve_method::parallel_jacobi;
    const bool handed_over = share > 0 && r.failed() &&
                             (r.code == linalg::cg_request::iteration_limit ||
                              r.code == linalg::cg_request::stagnated);
    if (share > 0 && options.history) learn_cg(*options.history, choice, r.iterations, handed_over, condition, sys.n);
    if (!handed_over) return r;

    // The limit ran out: the direct path solves for the correction of the
    // iterate reached, K d = b - K x, so the residuals it reports are those
    // of x + d.
    order_rows();
    linalg::aligned_array<double> residual(sys.n), d(sys.n);
    linalg::symv_upper(a, x, residual.data());
    for (int i = 0; i < m; ++i) residual[i] = sys.b[i] - residual[i];
    cg_result finish = direct_solve(m, sys.values.data(), sys.row_start.data(), sys.columns.data(),
                                    residual.data(), d.data(), max_iterations, wrapped, factor, true, options.clock);
    if (finish.failed() && finish.code == solve_code::out_of_memory) {
      // No room for the factor after all: the conjugate gradient with the whole limit.
      r = cg_solve_parallel_jacobi(m, sys.values.data(), sys.row_start.data(), sys.columns.data(), sys.b.data(), x,
                                   max_iterations, wrapped, true, options.tolerance, warm);
      r.method = solve_method::parallel_jacobi;
      return r;
    }
    for (int i = 0; i < m; ++i) x[i] += d[i];
    if (options.history) learn_factor(*options.history, sys.n, finish);
    finish.iterations += r.iterations;
    finish.fell_back = true;
    return finish;
  }

  // T receives the n temperatures (resized to n when shorter). A node that no
  // element touches (an all-zero row) keeps the value T held on entry; fixed
  // nodes always get their listed values. The result tells whether the solve
  // failed, and why: besides the solvers' own failures, a system that leaves
  // temperatures undetermined (an area that conducts no heat, a part that
  // reaches no temperature or air boundary) fails on every path before any
  // solve, with T zero on the free nodes. A cancel shows in the caller's
  // progress callback; the solve itself ends normally then.
  cg_result solve(std::size_t n, const std::vector<DomainGroup>& domain_groups,
                  const std::vector<BoundaryGroup>& boundary_groups, const fixed_temperatures_t& fixed,
                  std::vector<double>& T, int max_iterations, stop_function_t stop,
                  const solver_options& options = {}) {
    const fixed_temperatures_t sorted = sorted_fixed_temperatures(fixed, n);
    if (T.size() < n) T.resize(n, 0.0);

    // The factor's elimination order depends on the elements and the fixed
    // nodes alone: on a large system it is found beside the assembly, on a
    // thread of its own that owns copies of the triangles' nodes and of the
    // fixed list (the direct path, when taken, waits for it; a solve that
    // ends without it, by a stop too, leaves it to end by itself), and on a
    // small one only when the direct path asks.
    std::optional<elimination_order_beside> order_beside;
    std::function<std::vector<std::int64_t>()> find_order;
    if (options.method == solve_method::automatic || options.method == solve_method::direct) {
      try {
        if (n >= ordered_beside_assembly) {
          auto find_beside = [n, triangles = six_node_triangles(n, domain_groups),
                              sorted](const std::function<void()>& checks_end) {
            return corner_elimination_order_of(n, triangles, sorted, checks_end);
          };
          try {
            order_beside.emplace(std::move(find_beside));
            find_order = [&order_beside] { return order_beside->get(); };
          } catch (const std::system_error&) {
            // No thread to be had: found when asked.
          }
        }
        if (!find_order) find_order = [n, &domain_groups, &sorted] { return corner_elimination_order(n, domain_groups, sorted); };
      } catch (const std::bad_alloc&) {
        // No memory for it: the factor orders the system itself.
      }
    }

    // 1-2. Assembly of the upper triangle into the pattern of the elements'
    // node pairs, laid out first. A row holds the node and its neighbours of
    // higher number: about half of the nodes its elements share.
    csr_system sys;
    {
      // A stop asked meanwhile is seen between these steps, each a pass
      // over the whole system (stop_request.h).
      const ci::StopTraceStage assembly_stage("solve: pattern and assembly");
      const upper_pattern pattern = upper_pattern::of_elements(n, domain_groups, boundary_groups);
      ci::stop_point();
      upper_pattern_rows k(pattern);
      std::vector<double> f(n, 0.0);
      const assembly::stiffness_load_assembler<upper_pattern_rows> assemble{&k, f.data(), n};
      for (const DomainGroup& g : domain_groups) assemble(g);
      for (const BoundaryGroup& g : boundary_groups) assemble(g);
      ci::stop_point();

      // 3-7. Condense and lay out the one-based CSR system.
      const ci::StopTraceStage condense_stage("solve: condense");
      sys = condense(n, pattern.row_start.data(), pattern.columns.data(), k.values().data(), f, sorted, T);
    }
    ci::stop_point();
    const std::size_t m = sys.n;
    sys.elimination_order = std::move(find_order);

    // 8. Solve (skipped when every node is fixed), from options.start when
    // given for these nodes (its finite values).
    linalg::aligned_array<double> x(m);
    x.fill(0.0);
    if (options.start && options.start->size() == n) {
      for (std::size_t i = 0; i < m; ++i) {
        const double t = (*options.start)[sys.free_to_node[i]];
        if (std::isfinite(t)) x[i] = t;
      }
    }
    cg_result result;
    result.status = cg_status::finished;
    result.residual = 0.0;
    result.method = options.method;
    if (m > 0) {
      const ci::StopTraceStage checks_stage("solve: undetermined nodes");
      const node_roles roles = gather_node_roles(n, domain_groups, boundary_groups);
      const undetermined_nodes undetermined =
          find_undetermined_nodes(sys.view(), sys.free_to_node, sys.touches_fixed, roles);
      ci::stop_point();
      const ci::StopTraceStage method_stage("solve: method, iterations, factor freed");
      if (undetermined.singular()) {
        result.status = cg_status::failed;
        result.code = solve_code::singular;
        result.residual = linalg::nrm2(static_cast<int>(m), sys.b.data());
        result.message = undetermined.message();
      } else {
        result = solve_condensed(sys, x.data(), max_iterations, std::move(stop), options);
      }
    }

    // 9. Scatter back; fixed nodes get their listed values.
    for (std::uint32_t r : sys.identity_rows) x[r] = sys.b[r];  // exactly the value held
    for (std::size_t i = 0; i < m; ++i) T[sys.free_to_node[i]] = x[i];
    for (const auto& [node, t] : fixed) T[node] = t;
    return result;
  }
};

// The temperature of a steady field that needs no solve: every prescribed
// temperature (fixed nodes and air temperatures) is the same value (0.0 when
// there is none) and nothing loads the section (no non-zero flux and no
// non-zero source). Empty when a solve is needed: a flux load changes the
// field even when all temperature boundaries are equal.
template <class DomainGroup, class BoundaryGroup>
std::optional<double> uniform_steady_temperature(const std::vector<DomainGroup>& domain_groups,
                                                 const std::vector<BoundaryGroup>& boundary_groups,
                                                 const fixed_temperatures_t& fixed) {
  bool seen = false, equal = true, loaded = false;
  double last = 0.0;
  auto track = [&](double t) {
    if (seen && t != last) equal = false;
    last = t;
    seen = true;
  };
  for (const auto& [node, t] : fixed) track(t);
  auto visit = [&](const auto& group) {
    for (const auto& e : group.elements) {
      using E = std::decay_t<decltype(e)>;
      if constexpr (E::kind == element_kind::air) {
        track(e.air_temperature);
      } else if constexpr (E::kind == element_kind::flux) {
        if (e.flux != 0.0) loaded = true;
      } else if constexpr (E::kind == element_kind::conduction_with_source) {
        if (e.source != 0.0) loaded = true;
      }
    }
  };
  for (const auto& g : domain_groups) std::visit(visit, g);
  for (const auto& g : boundary_groups) std::visit(visit, g);
  if (!equal || loaded) return std::nullopt;
  return last;
}

}  // namespace sim::fem::solver
