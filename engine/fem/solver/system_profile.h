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
  double contrast = 1.0;         // largest over smallest positive conductivity component
};

template <class DomainGroup, class BoundaryGroup>
node_roles gather_node_roles(std::size_t n, const std::vector<DomainGroup>& domain_groups,
                             const std::vector<BoundaryGroup>& boundary_groups) {
  node_roles roles;
  roles.in_domain.assign(n, 0);
  roles.conducting.assign(n, 0);
  roles.to_air.assign(n, 0);
  double smallest = 0.0, largest = 0.0;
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
        for (double k : {kx, ky}) {
          if (!(k > 0.0) || !std::isfinite(k)) continue;
          smallest = smallest == 0.0 ? k : std::min(smallest, k);
          largest = std::max(largest, k);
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
  if (smallest > 0.0) roles.contrast = largest / smallest;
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
  double contrast = 1.0;   // largest over smallest conductivity
  double rhs_norm = 0.0;   // ||b||, the residual of x = 0
  double tolerance = 0.0;  // the residual asked for (0: unknown)
};

struct method_choice {
  solve_method method = solve_method::direct;
  // Iterations the conjugate gradient may take before the direct path
  // finishes from its iterate (0: no such hand-over).
  int cg_share = 0;
  const char* reason = "";
};

// Thresholds of the automatic choice. The direct path's cost grows with the
// unknowns alone, the conjugate gradient's with the mesh grading, the
// conductivity contrast and the residual asked for; when neither figure
// decides, the conjugate gradient gets a share of iterations that costs
// about one factorisation, so that a system it finds hard never takes more
// than about twice the direct path.
inline constexpr double direct_from_contrast = 100.0;
inline constexpr double direct_below_relative_residual = 1e-10;
inline constexpr std::size_t direct_from_unknowns = 300000;

inline int conjugate_gradient_share(std::size_t unknowns) {
  return static_cast<int>(200.0 + 2.0 * std::sqrt(static_cast<double>(unknowns)));
}

inline method_choice choose_steady_method(const system_profile& p, int max_iterations) {
  method_choice c;
  if (p.contrast >= direct_from_contrast) {
    c.reason = "conductivity contrast";
    return c;
  }
  if (p.tolerance > 0.0 && p.tolerance < direct_below_relative_residual * p.rhs_norm) {
    c.reason = "residual asked for";
    return c;
  }
  if (p.unknowns >= direct_from_unknowns) {
    c.reason = "size";
    return c;
  }
  c.method = solve_method::parallel_jacobi;
  c.cg_share = std::min(max_iterations, conjugate_gradient_share(p.unknowns));
  c.reason = "small, low contrast";
  return c;
}

}  // namespace sim::fem::solver
