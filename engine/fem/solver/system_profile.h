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
  for (std::size_t r = 0; r < m; ++r) {
    for (int q = a.row_start[r]; q < a.row_start[r + 1] - 1; ++q) {  // past the diagonal
      if (a.values[q] == 0.0) continue;
      const std::uint32_t x = find(static_cast<std::uint32_t>(r)),
                          y = find(static_cast<std::uint32_t>(a.columns[q] - 1));
      if (x != y) parent[std::max(x, y)] = std::min(x, y);
    }
  }
  std::vector<char> grounded(m, 0);
  for (std::size_t r = 0; r < m; ++r) {
    const std::uint32_t node = free_to_node[r];
    if (touches_fixed[r] || roles.to_air[node]) grounded[find(static_cast<std::uint32_t>(r))] = 1;
  }
  undetermined_nodes u;
  for (std::size_t r = 0; r < m; ++r) {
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
  double rhs_norm = 0.0;   // ||b||, the residual of x = 0
  double tolerance = 0.0;  // the residual asked for (0: unknown)
  int threads = 1;         // of the conjugate gradient's team
  const solve_history* history = nullptr;  // of the sequence the system belongs to, if any
};

// The direct path's expected time (ordering, factorisation and solves) in
// iterations of the conjugate gradient on the same system. Both are bound by
// memory traffic over the matrix and the factor; on the meshes of sections
// (and of squares, whose factors fill most) a factorisation costs a fixed
// part and about 2 sqrt(n) serial iterations, and the team of threads
// makes each iteration cheaper in proportion to its speed-up.
inline double direct_cost_in_iterations(std::size_t unknowns, int threads) {
  const double team_speedup = 1.0 + 0.4 * std::max(threads - 1, 0);
  return 200.0 + 2.0 * std::sqrt(static_cast<double>(unknowns)) * team_speedup;
}

// The same from what the previous solves of the sequence took on this
// machine, when both paths have been timed (0 otherwise): the factor's time
// grown with the size to the power 1.2 (ordering and fill grow a little
// faster than the size on the meshes of sections), over one conjugate
// gradient iteration's grown in proportion to the size. Timed solves know
// the machine's load and the matrix's density (six-node elements couple
// more nodes), which the rule above does not; iterations on systems of a
// few thousand unknowns are too short to time and not used.
inline constexpr std::size_t fewest_unknowns_timed = 20000;
inline double timed_direct_cost_in_iterations(const solve_history& h, std::size_t unknowns) {
  if (h.factor_seconds <= 0.0 || h.factor_unknowns == 0 || h.cg_iteration_seconds <= 0.0 ||
      h.cg_unknowns < fewest_unknowns_timed)
    return 0.0;
  const double n = static_cast<double>(unknowns);
  const double factor = h.factor_seconds * std::pow(n / static_cast<double>(h.factor_unknowns), 1.2);
  const double iteration = h.cg_iteration_seconds * (n / static_cast<double>(h.cg_unknowns));
  return factor / iteration;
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
  int cg_iterations = 0;       // the conjugate gradient's share before it hands over to the factor
  const char* reason = "";
};

// The automatic choice, by expected cost. The factor where the conjugate
// gradient cannot be asked for the residual (near rounding) and where it is
// expected to cost more; otherwise the conjugate gradient, which hands its
// iterate to the factor when it runs out of its share: twice its expected
// cost, at least half the factor's and at most one and a quarter (half when
// nothing is known; a quarter when its ratio was only carried over direct
// solves: a trial, not an expectation), and never more than the caller
// allows. The factor's cost is the timed one when the sequence has timed
// both paths.
inline constexpr double direct_below_relative_residual = 1e-10;

inline method_choice choose_steady_method(const system_profile& p, int max_iterations) {
  method_choice c;
  const double timed = p.history ? timed_direct_cost_in_iterations(*p.history, p.unknowns) : 0.0;
  c.direct_cost = timed > 0.0 ? timed : direct_cost_in_iterations(p.unknowns, p.threads);
  if (p.tolerance > 0.0 && p.tolerance < direct_below_relative_residual * p.rhs_norm) {
    c.reason = "residual asked for";
    return c;
  }
  if (p.history) c.expected_ratio = expected_cg_cost_ratio(*p.history, c.direct_cost);
  if (c.expected_ratio > 1.0) {
    c.reason = "the conjugate gradient is expected to cost more";
    return c;
  }
  c.method = solve_method::parallel_jacobi;
  const bool trial = p.history && p.history->ratio_carried;
  const double share = (trial ? 0.25 : std::clamp(2.0 * c.expected_ratio, 0.5, 1.25)) * c.direct_cost;
  c.cg_iterations = std::max(1, std::min(max_iterations, static_cast<int>(std::ceil(share))));
  c.reason = c.expected_ratio > 0.0 ? "the conjugate gradient is expected to cost less" : "nothing known yet";
  return c;
}

// The time the conjugate gradient's share may take (0: no bound but its
// iterations) when the sequence has timed a factorisation but no iteration:
// its share of the factor's expected time. The share in iterations then
// comes from the rule alone, which on a loaded machine or a denser matrix
// (six-node elements) counted about a factorisation's time of iterations
// for a trial meant to cost a quarter of one.
inline double cg_share_seconds(const solve_history& h, const method_choice& c, std::size_t unknowns) {
  if (c.cg_iterations <= 0 || c.direct_cost <= 0.0 || h.factor_seconds <= 0.0 || h.factor_unknowns == 0 ||
      unknowns < fewest_unknowns_timed || timed_direct_cost_in_iterations(h, unknowns) > 0.0)
    return 0.0;
  const double factor =
      h.factor_seconds * std::pow(static_cast<double>(unknowns) / static_cast<double>(h.factor_unknowns), 1.2);
  return factor * c.cg_iterations / c.direct_cost;
}

// What a solve leaves for the next of its sequence: after the conjugate
// gradient, its cost ratio (a handed-over one at least twice the factor's
// cost, since it was not expected to hand over), its condition estimate and
// whether it exhausted its space; after the direct path alone, the expected
// ratio it was chosen by, fading by a fifth a system (each pass starts from a
// better field, so a conjugate gradient once too dear is tried again after a
// few passes, as a trial). Both keep what their path took (learn_timing).
inline void learn_cg(solve_history& h, const method_choice& c, int iterations, bool handed_over, double condition,
                     std::size_t unknowns) {
  h.cg_cost_ratio = handed_over ? std::max(2.0, iterations / c.direct_cost) : iterations / c.direct_cost;
  h.condition = condition;
  h.cg_exhausted_its_space = !handed_over && 2 * static_cast<std::size_t>(iterations) >= unknowns;
  h.ratio_carried = false;
}
inline void learn_direct_alone(solve_history& h, const method_choice& c) {
  if (c.expected_ratio <= 1.0) return;  // chosen for the residual asked: nothing learnt
  h.cg_cost_ratio = 0.8 * c.expected_ratio;
  h.cg_exhausted_its_space = false;
  h.ratio_carried = true;
}
// The time of a conjugate gradient (0 iterations: none ran) and of a
// factorisation (0 seconds: none made), on a system of `unknowns`.
inline void learn_timing(solve_history& h, std::size_t unknowns, int cg_iterations, double cg_seconds,
                         double factor_seconds) {
  if (cg_iterations >= 10 && cg_seconds > 0.0) {
    h.cg_iteration_seconds = cg_seconds / cg_iterations;
    h.cg_unknowns = unknowns;
  }
  if (factor_seconds > 0.0) {
    h.factor_seconds = factor_seconds;
    h.factor_unknowns = unknowns;
  }
}

}  // namespace sim::fem::solver
