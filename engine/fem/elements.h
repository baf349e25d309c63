// Element kinds of the heat-conduction discretisation, their integrators and
// the three assembly operations (stiffness and load; transient matrices; load).
//
// Sign convention: F is the negated load. The steady system is K T + F = 0 and
// the transient one M dT/dt + K T + F = 0, so a convective surface at a
// positive air temperature adds a negative amount to F.
//
// Only the upper triangle is assembled: for element nodes node[j], node[k]
// entry (node[j], node[k]) is touched only when node[k] >= node[j].
#pragma once

#include <array>
#include <boost/function.hpp>
#include <cmath>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/stop_request.h"
#include "engine/fem/mat.h"
#include "engine/fem/solver/sparse_rows.h"
#include "engine/fem/triangle_geometry.h"

namespace sim::fem {

using node_t = std::uint32_t;
using position_t = sim::mat<double, 2, 1>;
// The conductivity tensor of a material triangle: lambda_x, lambda_y and the
// cross term lambda_xy of an anisotropic material whose axes are turned off
// the drawing's (0 otherwise). [0], [1], [2] read them in that order.
struct conductivity_t {
  double xx = 0.0, yy = 0.0, xy = 0.0;
  conductivity_t() = default;
  conductivity_t(double x, double y, double cross = 0.0) : xx(x), yy(y), xy(cross) {}
  static conductivity_t Zero() { return {}; }
  double operator[](int i) const { return i == 0 ? xx : i == 1 ? yy : xy; }
  // The quadratic form a^T K b.
  double Form(double ax, double ay, double bx, double by) const {
    return xx * ax * bx + yy * ay * by + xy * (ax * by + ay * bx);
  }
  friend bool operator==(const conductivity_t& a, const conductivity_t& b) {
    return a.xx == b.xx && a.yy == b.yy && a.xy == b.xy;
  }
  friend bool operator!=(const conductivity_t& a, const conductivity_t& b) { return !(a == b); }
};
using conductivity_provider_t = boost::function<conductivity_t()>;

enum class element_kind { conduction, conduction_with_source, flux, air };

namespace detail {

template <unsigned N>
std::array<node_t, N> first_nodes(std::span<const node_t> list) {
  if (list.size() < N) {
    throw std::invalid_argument("element node list has " + std::to_string(list.size()) +
                                " entries, " + std::to_string(N) + " needed");
  }
  std::array<node_t, N> out{};
  for (unsigned i = 0; i < N; ++i) out[i] = list[i];
  return out;
}

inline triangle_geometry_t make_geometry(bool absolute, const position_t& p0, const position_t& p1,
                                         const position_t& p2) {
  return absolute ? triangle_geometry_t(triangle_geometry_t::absolute_area, p0, p1, p2)
                  : triangle_geometry_t(p0, p1, p2);
}

}  // namespace detail

// Material triangle. N = 3 (vertices) or 6 (vertices, then the mid-side nodes
// of edges (0,1), (1,2), (2,0)). Linear triangles take the absolute area;
// quadratic ones the signed area of the vertex order given.
template <unsigned N>
struct domain_element1 {
  static constexpr element_kind kind = element_kind::conduction;
  static constexpr unsigned node_count = N;

  triangle_geometry_t geometry;
  mutable conductivity_t conductivity = conductivity_t::Zero();  // last evaluated pair
  conductivity_provider_t conductivity_provider;
  double capacity = 0.0;  // rho c, J/(m3 K)
  std::array<node_t, N> nodes{};

  domain_element1(std::span<const node_t> node_list, const position_t& p0, const position_t& p1,
                  const position_t& p2, conductivity_provider_t provider, double rho_c)
      : geometry(detail::make_geometry(N == 3, p0, p1, p2)),
        conductivity_provider(std::move(provider)),
        capacity(rho_c),
        nodes(detail::first_nodes<N>(node_list)) {}
};

// Material triangle with a volumetric source density s (with the negated load,
// a positive s draws heat out).
template <unsigned N>
struct domain_element2 {
  static constexpr element_kind kind = element_kind::conduction_with_source;
  static constexpr unsigned node_count = N;

  triangle_geometry_t geometry;
  mutable conductivity_t conductivity = conductivity_t::Zero();
  conductivity_provider_t conductivity_provider;
  double source = 0.0;
  double capacity = 0.0;
  std::array<node_t, N> nodes{};

  domain_element2(std::span<const node_t> node_list, const position_t& p0, const position_t& p1,
                  const position_t& p2, conductivity_provider_t provider, double s, double rho_c)
      : geometry(detail::make_geometry(N == 3, p0, p1, p2)),
        conductivity_provider(std::move(provider)),
        source(s),
        capacity(rho_c),
        nodes(detail::first_nodes<N>(node_list)) {}
};

// Prescribed flux density q on a segment; N = 2 (ends) or 3 (ends, mid-side).
template <unsigned N>
struct boundary_element1 {
  static constexpr element_kind kind = element_kind::flux;
  static constexpr unsigned node_count = N;

  double length = 0.0;
  double flux = 0.0;
  std::array<node_t, N> nodes{};

  boundary_element1(std::span<const node_t> node_list, const position_t& start, const position_t& end,
                    double q)
      : length((end - start).norm()), flux(q), nodes(detail::first_nodes<N>(node_list)) {}
};

// Heat exchange with air: surface coefficient h, air temperature T_a.
template <unsigned N>
struct boundary_element2 {
  static constexpr element_kind kind = element_kind::air;
  static constexpr unsigned node_count = N;

  double length = 0.0;
  double coefficient = 0.0;
  double air_temperature = 0.0;
  std::array<node_t, N> nodes{};

  boundary_element2(std::span<const node_t> node_list, const position_t& start, const position_t& end,
                    double h, double t_air)
      : length((end - start).norm()),
        coefficient(h),
        air_temperature(t_air),
        nodes(detail::first_nodes<N>(node_list)) {}
};

// A vector of elements of one kind with the integrator of its order.
template <class Element, class Integrator>
struct element_group {
  using element_t = Element;
  using integrator_t = Integrator;
  std::vector<Element> elements;
};

namespace detail {

template <class E>
conductivity_t evaluate_conductivity(const E& e) {
  e.conductivity = e.conductivity_provider();
  return e.conductivity;
}

}  // namespace detail

namespace triangle {

// Three-node triangle: constant gradients, no quadrature loop.
struct first_order_integrator_t {
  static constexpr unsigned nodes = 3;

  template <class E>
  static void conduction(const E& e, double (&k)[3][3]) {
    const triangle_geometry_t& g = e.geometry;
    const conductivity_t lambda = detail::evaluate_conductivity(e);
    const double s = g.inv_twice_area;
    for (int j = 0; j < 3; ++j) {
      for (int q = 0; q < 3; ++q) {
        k[j][q] = g.area * 1.0 *
                  (lambda.xx * (g.b(j) * s) * (g.b(q) * s) + lambda.yy * (g.c(j) * s) * (g.c(q) * s));
      }
    }
    // A tensor turned off the drawing's axes (a cavity of a turned section).
    if (lambda.xy != 0.0)
      for (int j = 0; j < 3; ++j)
        for (int q = 0; q < 3; ++q)
          k[j][q] += g.area * lambda.xy * ((g.b(j) * s) * (g.c(q) * s) + (g.c(j) * s) * (g.b(q) * s));
  }
  // One-point rule at the centroid: the same value for all nine pairs.
  template <class E>
  static void capacity(const E& e, double (&m)[3][3]) {
    const double v = e.geometry.area * e.capacity * (1.0 / 3.0) * (1.0 / 3.0);
    for (auto& row : m)
      for (double& x : row) x = v;
  }
  template <class E>
  static void source(const E& e, double (&f)[3]) {
    for (double& x : f) x = e.geometry.area * e.source * (1.0 / 3.0);
  }
};

// Six-node triangle: three points at the edge midpoints, weight 1/3 each.
// The weight uses |A| so that a clockwise triangle (negative signed area)
// still gives a positive definite contribution; gradients keep the sign of
// the signed area, which is right for either orientation.
struct second_order_integrator_t {
  static constexpr unsigned nodes = 6;
  static constexpr double weight = 0.3333333333333333;
  static constexpr double points[3][3] = {{0.5, 0.5, 0.0}, {0.5, 0.0, 0.5}, {0.0, 0.5, 0.5}};

  static void shape(const double (&l)[3], double (&n)[6]) {
    for (int i = 0; i < 3; ++i) n[i] = l[i] * (2.0 * l[i] - 1.0);
    n[3] = 4.0 * l[0] * l[1];
    n[4] = 4.0 * l[1] * l[2];
    n[5] = 4.0 * l[2] * l[0];
  }
  static void gradients(const triangle_geometry_t& g, const double (&l)[3], double (&dx)[6],
                        double (&dy)[6]) {
    const double s = g.inv_twice_area;
    for (int i = 0; i < 3; ++i) {
      dx[i] = (4.0 * l[i] - 1.0) * g.b(i) * s;
      dy[i] = (4.0 * l[i] - 1.0) * g.c(i) * s;
    }
    for (int m = 3; m < 6; ++m) {
      const int p = m - 3, q = (m - 2) % 3;
      dx[m] = 4.0 * (g.b(q) * l[p] + g.b(p) * l[q]) * s;
      dy[m] = 4.0 * (g.c(q) * l[p] + g.c(p) * l[q]) * s;
    }
  }

  template <class E>
  static void conduction(const E& e, double (&k)[6][6]) {
    const triangle_geometry_t& g = e.geometry;
    const double w = std::fabs(g.area) * weight;
    // The provider takes no position: one evaluation serves all three points.
    const conductivity_t lambda = detail::evaluate_conductivity(e);
    for (auto& row : k)
      for (double& x : row) x = 0.0;
    for (const auto& pt : points) {
      double dx[6], dy[6];
      gradients(g, pt, dx, dy);
      for (int j = 0; j < 6; ++j)
        for (int q = 0; q < 6; ++q) k[j][q] += w * (lambda.xx * dx[j] * dx[q] + lambda.yy * dy[j] * dy[q]);
      // A tensor turned off the drawing's axes (a cavity of a turned section).
      if (lambda.xy != 0.0)
        for (int j = 0; j < 6; ++j)
          for (int q = 0; q < 6; ++q) k[j][q] += w * lambda.xy * (dx[j] * dy[q] + dy[j] * dx[q]);
    }
  }
  template <class E>
  static void capacity(const E& e, double (&m)[6][6]) {
    const double w = std::fabs(e.geometry.area) * weight;
    for (auto& row : m)
      for (double& x : row) x = 0.0;
    for (const auto& pt : points) {
      double n[6];
      shape(pt, n);
      for (int j = 0; j < 6; ++j)
        for (int q = 0; q < 6; ++q) m[j][q] += w * e.capacity * n[j] * n[q];
    }
  }
  template <class E>
  static void source(const E& e, double (&f)[6]) {
    const double w = std::fabs(e.geometry.area) * weight;
    for (double& x : f) x = 0.0;
    for (const auto& pt : points) {
      double n[6];
      shape(pt, n);
      for (int j = 0; j < 6; ++j) f[j] += w * e.source * n[j];
    }
  }
};

}  // namespace triangle

namespace segment {

// Two-node segment: one point at the midpoint, both shape functions 1/2.
struct first_order_integrator_t {
  static constexpr unsigned nodes = 2;

  template <class E>
  static void flux(const E& e, double (&f)[2]) {
    f[0] = f[1] = e.length * e.flux * 0.5;
  }
  template <class E>
  static void air(const E& e, double (&k)[2][2], double (&f)[2]) {
    const double v = e.length * e.coefficient * 0.5;
    k[0][0] = k[1][1] = v;
    k[0][1] = k[1][0] = 0.0;
    f[0] = f[1] = -0.5 * e.length * e.coefficient * e.air_temperature;
  }
};

// Three-node segment: two-point Gauss rule, weight L/2 each.
struct second_order_integrator_t {
  static constexpr unsigned nodes = 3;
  // Shape values (N0, N1, N2) at s1 = 1/2 - 1/(2 sqrt 3) and s2 = 1/2 + 1/(2 sqrt 3).
  static constexpr double shape_at[2][3] = {
      {0.45534180126147983, -0.1220084679281462, 0.6666666666666664},
      {-0.12200846792814612, 0.4553418012614797, 0.6666666666666665}};

  template <class E>
  static void flux(const E& e, double (&f)[3]) {
    const double w = e.length * 0.5 * e.flux;
    for (int j = 0; j < 3; ++j) f[j] = w * shape_at[0][j] + w * shape_at[1][j];
  }
  template <class E>
  static void air(const E& e, double (&k)[3][3], double (&f)[3]) {
    const double wf = e.length * 0.5 * e.coefficient * e.air_temperature;
    static constexpr double nodal[3] = {1.0 / 6.0, 1.0 / 6.0, 2.0 / 3.0};
    for (int j = 0; j < 3; ++j) {
      for (int q = 0; q < 3; ++q) k[j][q] = j == q ? e.length * e.coefficient * nodal[j] : 0.0;
      f[j] = -wf * shape_at[0][j] - wf * shape_at[1][j];
    }
  }
};

}  // namespace segment

namespace assembly {

namespace detail {

template <std::size_t N>
void check_nodes(const std::array<node_t, N>& nodes, std::size_t rows) {
  for (node_t v : nodes) {
    if (v >= rows) throw std::out_of_range("element node " + std::to_string(v) + " beyond " + std::to_string(rows) + " nodes");
  }
}

// Matrix: sparse_rows_t, or any type whose operator()(row, column) gives the
// entry to add into (upper_pattern_rows, upper_pattern.h).
template <std::size_t N, class Matrix>
void add_upper(const std::array<node_t, N>& nodes, const double (&local)[N][N], Matrix& a) {
  for (std::size_t j = 0; j < N; ++j) {
    const node_t r = nodes[j];
    for (std::size_t k = 0; k < N; ++k) {
      if (nodes[k] >= r) a(r, nodes[k]) += local[j][k];
    }
  }
}

template <std::size_t N, class Matrix>
void touch_upper(const std::array<node_t, N>& nodes, Matrix& a) {
  for (std::size_t j = 0; j < N; ++j) {
    const node_t r = nodes[j];
    for (std::size_t k = 0; k < N; ++k) {
      if (nodes[k] >= r) a(r, nodes[k]);
    }
  }
}

template <std::size_t N>
void add_vector(const std::array<node_t, N>& nodes, const double (&local)[N], double* f) {
  for (std::size_t j = 0; j < N; ++j) f[nodes[j]] += local[j];
}

}  // namespace detail

namespace detail {

// K += conduction and air terms, F += sources, fluxes and air loads; with an
// M, also M += capacity, and boundary elements create their (zero) M entries
// so that M has the pattern of K.
template <class Element, class Integrator, class Matrix>
void assemble_group(const element_group<Element, Integrator>& group, Matrix& k, Matrix* m, double* f,
                    std::size_t n) {
  constexpr unsigned N = Element::node_count;
  static_assert(N == Integrator::nodes, "element and integrator orders differ");
  for (const Element& e : group.elements) {
    ci::stop_point_now_and_then();  // stop_request.h
    check_nodes(e.nodes, n);
    if constexpr (Element::kind == element_kind::conduction || Element::kind == element_kind::conduction_with_source) {
      double ke[N][N];
      Integrator::conduction(e, ke);
      add_upper(e.nodes, ke, k);
      if (m) {
        double me[N][N];
        Integrator::capacity(e, me);
        add_upper(e.nodes, me, *m);
      }
      if constexpr (Element::kind == element_kind::conduction_with_source) {
        double fe[N];
        Integrator::source(e, fe);
        add_vector(e.nodes, fe, f);
      }
    } else if constexpr (Element::kind == element_kind::flux) {
      double fe[N];
      Integrator::flux(e, fe);
      touch_upper(e.nodes, k);
      if (m) touch_upper(e.nodes, *m);
      add_vector(e.nodes, fe, f);
    } else {
      double ke[N][N], fe[N];
      Integrator::air(e, ke, fe);
      add_upper(e.nodes, ke, k);
      if (m) touch_upper(e.nodes, *m);
      add_vector(e.nodes, fe, f);
    }
  }
}

}  // namespace detail

// Steady set-up: K += conduction and air terms, F += sources, fluxes, air loads.
template <class Matrix = solver::sparse_rows_t>
struct stiffness_load_assembler {
  Matrix* k;
  double* f;
  std::size_t n;

  template <class Element, class Integrator>
  void operator()(const element_group<Element, Integrator>& group) const {
    detail::assemble_group(group, *k, static_cast<Matrix*>(nullptr), f, n);
  }
  template <class... G>
  void operator()(const std::variant<G...>& group) const {
    std::visit(*this, group);
  }
};

// Transient set-up: as above, plus M += capacity; boundary elements create
// their M entries (zero) so that M has the pattern of K.
struct transient_matrix_assembler {
  double time;
  solver::sparse_rows_t* k;
  solver::sparse_rows_t* m;
  double* f;
  std::size_t n;

  template <class Element, class Integrator>
  void operator()(const element_group<Element, Integrator>& group) const {
    detail::assemble_group(group, *k, m, f, n);
  }
  template <class... G>
  void operator()(const std::variant<G...>& group) const {
    std::visit(*this, group);
  }
};

// Per time step: F += sources, fluxes and air loads; no matrix is touched.
struct load_assembler {
  double time;
  double* f;
  std::size_t n;

  template <class Element, class Integrator>
  void operator()(const element_group<Element, Integrator>& group) const {
    constexpr unsigned N = Element::node_count;
    for (const Element& e : group.elements) {
      detail::check_nodes(e.nodes, n);
      double fe[N];
      if constexpr (Element::kind == element_kind::conduction) {
        continue;
      } else if constexpr (Element::kind == element_kind::conduction_with_source) {
        Integrator::source(e, fe);
      } else if constexpr (Element::kind == element_kind::flux) {
        Integrator::flux(e, fe);
      } else {
        double ke[N][N];
        Integrator::air(e, ke, fe);
      }
      detail::add_vector(e.nodes, fe, f);
    }
  }
  template <class... G>
  void operator()(const std::variant<G...>& group) const {
    std::visit(*this, group);
  }
};

}  // namespace assembly

}  // namespace sim::fem
