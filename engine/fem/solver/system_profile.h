// What the steady solver learns about a system before solving it: which
// temperatures the system does not determine (a singular system), and the
// figures that choose between the conjugate gradient and the direct path.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/stop_request.h"
#include "engine/fem/elements.h"
#include "engine/fem/linalg/linalg.h"
#include "engine/fem/solver/cg_solve.h"

namespace sim::fem::solver {

// Per node, from the element groups after assembly (the conductivity field
// of each domain element then holds its evaluated pair).
struct node_roles {
  std::vector<char> in_domain;   // some domain element has this node
  std::vector<char> conducting;  // some domain element with a positive conductivity has it
  std::vector<char> to_air;      // some air element with a positive coefficient and length has it
};

template <class DomainGroup, class BoundaryGroup>
node_roles gather_node_roles(std::size_t n, const std::vector<DomainGroup>& domain_groups,
                             const std::vector<BoundaryGroup>& boundary_groups) {
  node_roles roles;
  roles.in_domain.assign(n, 0);
  roles.conducting.assign(n, 0);
  roles.to_air.assign(n, 0);
  auto visit = [&](const auto& group) {
    for (const auto& e : group.elements) {
      ci::stop_point_now_and_then();  // stop_request.h
      using E = std::decay_t<decltype(e)>;
      if constexpr (E::kind == element_kind::conduction || E::kind == element_kind::conduction_with_source) {
        const double kx = e.conductivity[0], ky = e.conductivity[1];
        const bool conducts = kx > 0.0 || ky > 0.0;
        for (std::uint32_t node : e.nodes) {
          if (node >= n) continue;
          roles.in_domain[node] = 1;
          if (conducts) roles.conducting[node] = 1;
        }
      } else if constexpr (E::kind == element_kind::air) {
        if (e.coefficient > 0.0 && e.length > 0.0) {
          for (std::uint32_t node : e.nodes) {
            if (node < n) roles.to_air[node] = 1;
          }
        }
      }
    }
  };
  for (const auto& g : domain_groups) std::visit(visit, g);
  for (const auto& g : boundary_groups) std::visit(visit, g);
  return roles;
}

// Free unknowns whose temperature the steady system leaves undetermined.
struct undetermined_nodes {
  std::size_t nonconducting = 0;  // only in domain elements that conduct no heat
  std::size_t ungrounded = 0;     // in a conducting part that reaches no temperature or air boundary
  bool singular() const { return nonconducting + ungrounded > 0; }
  std::string message() const;
};

inline std::string undetermined_nodes::message() const {
  std::string m = "the linear system is singular:";
  if (nonconducting > 0) {
    m += " " + std::to_string(nonconducting) + " nodes lie only in areas that conduct no heat";
  }
  if (ungrounded > 0) {
    if (nonconducting > 0) m += ";";
    m += " " + std::to_string(ungrounded) +
         " nodes belong to parts that exchange heat with no temperature or air boundary";
  }
  return m;
}

// The condensed system (rows of the free nodes, upper CSR), the node of each
// free row, the rows that touch a fixed node through a non-zero entry, and
// the roles of the nodes. Connected parts are taken over the non-zero
// off-diagonal entries; nodes in no domain element are left alone (they keep
// their value).
inline undetermined_nodes find_undetermined_nodes(const linalg::csr_upper_view& a,
                                                  const std::vector<std::uint32_t>& free_to_node,
                                                  const std::vector<char>& touches_fixed, const node_roles& roles) {
  const std::size_t m = static_cast<std::size_t>(a.n);
  std::vector<std::uint32_t> parent(m);
  std::iota(parent.begin(), parent.end(), 0u);
  auto find = [&](std::uint32_t r) {
    while (parent[r] != r) r = parent[r] = parent[parent[r]];
    return r;
  };
  // A stop asked meanwhile is seen every few thousand rows (stop_request.h).
  for (std::size_t r = 0; r < m; ++r) {
    ci::stop_point(r);
    for (int q = a.row_start[r]; q < a.row_start[r + 1] - 1; ++q) {  // past the diagonal
      if (a.values[q] == 0.0) continue;
      const std::uint32_t x = find(static_cast<std::uint32_t>(r)),
                          y = find(static_cast<std::uint32_t>(a.columns[q] - 1));
      if (x != y) parent[std::max(x, y)] = std::min(x, y);
    }
  }
  std::vector<char> grounded(m, 0);
  for (std::size_t r = 0; r < m; ++r) {
    ci::stop_point(r);
    const std::uint32_t node = free_to_node[r];
    if (touches_fixed[r] || roles.to_air[node]) grounded[find(static_cast<std::uint32_t>(r))] = 1;
  }
  undetermined_nodes u;
  for (std::size_t r = 0; r < m; ++r) {
    ci::stop_point(r);
    const std::uint32_t node = free_to_node[r];
    if (!roles.in_domain[node]) continue;
    if (!roles.conducting[node]) {
      ++u.nonconducting;
    } else if (!grounded[find(static_cast<std::uint32_t>(r))]) {
      ++u.ungrounded;
    }
  }
  return u;
}

// The figures the automatic choice weighs.
struct system_profile {
  std::size_t unknowns = 0;
  std::size_t entries = 0;  // stored entries of the upper triangle (0: unknown, counted as 4 a row)
  double rhs_norm = 0.0;    // ||b||, the residual of x = 0
  double tolerance = 0.0;   // the residual asked for (0: unknown)
  int threads = 1;          // of the conjugate gradient's team
  const solve_history* history = nullptr;  // of the sequence the system belongs to, if any
  // With nothing known, a direct path priced below this goes without a trial
  // (solver_options::direct_without_trial_seconds).
  double direct_without_trial_seconds = 0.25;
};

// The cost model of both paths, in seconds of this machine, from figures
// that are the same on every run: the size, the entries of the matrix and
// the factor's symbolic figures (entries of L, operations of one
// factorisation; from the previous factor of the sequence, or from the size
// before any). Measured times never enter: they vary with the machine's
// load, and the choice changes the result in its last digits.
//
// Calibrated once on the development machine (8 cores shared with other
// builds, load 10 to 30):
// - the direct path's parts by bench/solver_cost_bench on strips of three-
//   and six-node triangles from 5k to 600k unknowns (uniform, 8000:1
//   contrast, graded 100:1; the median of three runs each) and by the passes
//   of bench/adaptive_run_bench (EN ISO 10211 case 2 at "high", to 609k
//   unknowns, whose graded meshes give factors of a fourth to a twentieth
//   of the strips' operations for their entries of L): the analysis
//   (minimum-degree ordering) about 1 us per entry from 100k unknowns on
//   (0.1 us on systems below 10k that fit the caches, where the model
//   overestimates the direct path 2.5 to 4 times), the numeric factorisation 0.2 to 0.35 us per entry
//   of L on strips and graded meshes alike, the operations adding about
//   0.2 ns each, the two solves with the factor a few per cent. From 50k
//   unknowns on the model is within 0.55 to 1.8 times the measured path.
// - the iteration from whole solves: the conjugate gradient of
//   bench/fem_solve_bench (2.3 to 5 ns per stored entry from 100k to 1M
//   unknowns; its team of four gains little on a loaded machine) and the
//   trials of the adaptive passes (6 to 14 ns per entry at 148k unknowns,
//   with the load); counted as 5 ns per entry and 10 ns per unknown, over
//   1.3 for a team. (The cost bench's own iteration, a new team per call,
//   ran 2 to 8 times slower from 100k unknowns on.)
// The factor's cost in iterations so comes to 600-840 on the strips of 50k
// to 300k unknowns (whole solves measured about 900 at 100k) and 390 on the
// graded pass of 148k unknowns (its trials measured 330 to 430).
struct solve_cost_model {
  static constexpr double iteration_per_entry = 5.0e-9;     // s per stored upper entry
  static constexpr double iteration_per_unknown = 1.0e-8;   // s per unknown
  static constexpr double team_gain = 0.1;                  // speed-up per added thread
  static constexpr double analysis_per_entry = 1.0e-6;      // s per stored upper entry
  static constexpr double factor_per_entry = 2.5e-7;        // s per entry of L (made once, read by two solves)
  static constexpr double factor_per_flop = 2.0e-10;        // s per operation
  static constexpr double fixed = 2.0e-4;                   // s, calls and allocation
  // Without a previous factor, as on the strips: entries of L about
  // 2.2 n log2 n and operations about 20 n^1.5, both in proportion to the
  // entries per row over 4 (three-node rows hold about 4, six-node rows
  // about 6.2). Graded meshes have fewer; the sequence then knows them.
  static constexpr double l_per_n_log_n = 2.2;
  static constexpr double flops_per_n_1_5 = 20.0;
};

inline double entries_or_estimate(std::size_t unknowns, std::size_t entries) {
  return entries > 0 ? static_cast<double>(entries) : 4.0 * static_cast<double>(unknowns);
}

inline double cg_iteration_seconds(std::size_t unknowns, std::size_t entries, int threads) {
  using k = solve_cost_model;
  const double team = 1.0 + k::team_gain * std::max(threads - 1, 0);
  return (k::iteration_per_entry * entries_or_estimate(unknowns, entries) +
          k::iteration_per_unknown * static_cast<double>(unknowns)) /
         team;
}

inline double direct_path_seconds(std::size_t unknowns, std::size_t entries, double factor_entries,
                                  double factor_flops) {
  using k = solve_cost_model;
  return k::fixed + k::analysis_per_entry * entries_or_estimate(unknowns, entries) +
         k::factor_per_flop * factor_flops + k::factor_per_entry * factor_entries;
}

// The symbolic figures a factor of the system is expected to have: those of
// the sequence's last factor grown with the size (entries of L as n log n,
// operations as n^1.5, as nested dissection of planar meshes bounds them),
// or, before any factor, the rule of the model from the size and entries.
struct factor_figures {
  double entries = 0.0;
  double flops = 0.0;
};
inline factor_figures predicted_factor(std::size_t unknowns, std::size_t entries, const solve_history* h) {
  const double n = std::max<double>(2.0, static_cast<double>(unknowns));
  if (h && h->factor_unknowns >= 2 && h->factor_flops > 0.0) {
    const double n0 = static_cast<double>(h->factor_unknowns);
    return {h->factor_entries * (n * std::log2(n)) / (n0 * std::log2(n0)), h->factor_flops * std::pow(n / n0, 1.5)};
  }
  using k = solve_cost_model;
  const double per_row = entries_or_estimate(unknowns, entries) / n / 4.0;
  return {k::l_per_n_log_n * per_row * n * std::log2(n), k::flops_per_n_1_5 * per_row * std::pow(n, 1.5)};
}

// The direct path's expected cost (ordering, factorisation and solves) in
// iterations of the conjugate gradient on the same system.
inline double direct_cost_in_iterations(const system_profile& p) {
  const factor_figures f = predicted_factor(p.unknowns, p.entries, p.history);
  return direct_path_seconds(p.unknowns, p.entries, f.entries, f.flops) /
         cg_iteration_seconds(p.unknowns, p.entries, p.threads);
}

// The conjugate gradient's expected cost on a system of the sequence, over
// the direct path's (0: nothing known). After a conjugate gradient that
// converged in fewer iterations than its system has unknowns, its ratio: the
// cost of both grows alike with refinement. After one that took about as
// many as unknowns (a first coarse mesh, where it ends by exhausting the
// space), its count says nothing of a finer mesh; its estimate of the
// condition number does: on the finer meshes of the same section the
// iterations come to about twice its square root.
inline double expected_cg_cost_ratio(const solve_history& h, double direct_cost) {
  if (h.cg_exhausted_its_space && h.condition > 0.0) return 2.0 * std::sqrt(h.condition) / direct_cost;
  return h.cg_cost_ratio;
}

struct method_choice {
  solve_method method = solve_method::direct;
  double direct_cost = 0.0;    // the direct path's cost in iterations (direct_cost_in_iterations)
  double expected_ratio = 0.0;  // the conjugate gradient's over the direct path's (0: not known)
  int cg_iterations = 0;       // the conjugate gradient's limit: the caller's whole limit when it is chosen
  const char* reason = "";
};

// The iterations of the Jacobi conjugate gradient on a quasi-uniform mesh
// of a section, contrast or not: they grow as the nodes per side (1.45 to
// 1.65 sqrt(n) on the strips of bench/fem_solve_bench from 10k to 1M
// unknowns, with and without the 8000:1 contrast, on both element orders).
inline double uniform_mesh_cg_iterations(std::size_t unknowns) {
  return 1.6 * std::sqrt(static_cast<double>(unknowns));
}

// The meshes a run solves are graded (fine at corners and junctions, coarse
// elsewhere) and take more: the refinement passes of 22k to 45k unknowns
// on the held-out sections had not converged after 439 to 587 iterations
// (2.8 to 3 sqrt(n)). With nothing known of a sequence, twice the uniform
// mesh's count.
inline double graded_mesh_cg_iterations(std::size_t unknowns) { return 2.0 * uniform_mesh_cg_iterations(unknowns); }

// The automatic choice, by expected cost, made once before the solve: the
// path chosen solves the system alone (no iteration cut short and handed to
// a factor, which cost both paths on the passes where the guess was wrong).
// The factor where the conjugate gradient cannot be asked for the residual
// (near rounding), where nothing is known of a small system
// (direct_without_trial_seconds), and where it is expected to cost more (by
// the sequence's history, or with nothing known, by the iterations a graded
// mesh of its size takes); otherwise the conjugate gradient with the
// caller's whole limit (only a conjugate gradient that reaches that limit
// hands its iterate to the factor, as a rescue). Every figure it reads is
// the same on every run of the same project on the same machine (see
// solve_cost_model).
inline constexpr double direct_below_relative_residual = 1e-10;

// With nothing known, a system whose factor the model prices below
// system_profile::direct_without_trial_seconds (0.25 s: about 20k unknowns
// of three-node triangles, 13k of six-node ones) goes to the factor. There
// the model overprices the factor two to four times (its parts fit the
// caches), and the first, coarse and graded mesh of a section took the
// iteration past half the factor's cost (193 to 198 iterations on every
// small run).

inline method_choice choose_steady_method(const system_profile& p, int max_iterations) {
  method_choice c;
  c.direct_cost = direct_cost_in_iterations(p);
  if (p.tolerance > 0.0 && p.tolerance < direct_below_relative_residual * p.rhs_norm) {
    c.reason = "residual asked for";
    return c;
  }
  if (p.history) c.expected_ratio = expected_cg_cost_ratio(*p.history, c.direct_cost);
  const bool known = c.expected_ratio > 0.0;
  if (!known) {
    const factor_figures f = predicted_factor(p.unknowns, p.entries, p.history);
    if (direct_path_seconds(p.unknowns, p.entries, f.entries, f.flops) < p.direct_without_trial_seconds) {
      c.reason = "a small system of which nothing is known yet";
      return c;
    }
  }
  const double expected = known ? c.expected_ratio : graded_mesh_cg_iterations(p.unknowns) / c.direct_cost;
  if (expected > 1.0) {
    c.reason = known ? "the conjugate gradient is expected to cost more"
                     : "a mesh of this size is expected to cost the conjugate gradient more";
    return c;
  }
  c.method = solve_method::parallel_jacobi;
  c.cg_iterations = std::max(1, max_iterations);
  c.reason = known ? "the conjugate gradient is expected to cost less" : "nothing known yet";
  return c;
}

// What a solve leaves for the next of its sequence: after the conjugate
// gradient, its cost ratio (one that reached its limit and was rescued by
// the factor at least twice the factor's cost), its condition estimate and
// whether it exhausted its space; after the direct path alone, the expected
// ratio it was chosen by, unchanged (the cost of both paths grows alike with
// refinement, so the next pass goes to the factor too); after a
// factorisation, its symbolic figures (learn_factor).
inline void learn_cg(solve_history& h, const method_choice& c, int iterations, bool handed_over, double condition,
                     std::size_t unknowns) {
  h.cg_cost_ratio = handed_over ? std::max(2.0, iterations / c.direct_cost) : iterations / c.direct_cost;
  h.condition = condition;
  h.cg_exhausted_its_space = !handed_over && 2 * static_cast<std::size_t>(iterations) >= unknowns;
  h.ratio_carried = false;
}
inline void learn_direct_alone(solve_history& h, const method_choice& c) {
  if (c.expected_ratio <= 1.0) return;  // chosen for the residual asked: nothing learnt
  h.cg_cost_ratio = c.expected_ratio;
  h.cg_exhausted_its_space = false;
  h.ratio_carried = true;
}
inline void learn_factor(solve_history& h, std::size_t unknowns, const cg_result& r) {
  if (r.factorisations == 0 || r.factor_flops <= 0.0) return;
  h.factor_unknowns = unknowns;
  h.factor_entries = r.factor_entries;
  h.factor_flops = r.factor_flops;
}

}  // namespace sim::fem::solver
