// The two element orders as solver kinds: the element records, integrators,
// group variants and solvers of three-node and six-node triangles.
#pragma once

#include <type_traits>
#include <variant>

#include "engine/fem/elements.h"
#include "engine/fem/mat.h"
#include "engine/fem/solver/steady_symmetric.h"
#include "engine/fem/solver/transient_symmetric_implicit.h"

namespace ci::heat_conduction_2d {

namespace detail {

// Gathers, for one element order, the types a heat conduction solve needs, so that code can take a
// single kind parameter and read matching types from it. The node counts shape the element
// records, and each group type pairs a record with the integrator for its domain or boundary. A
// variant holds either form of group, and the steady and transient solvers name the same variants,
// so groups built for one fit the other.
template <unsigned DomainNodes, unsigned BoundaryNodes, class TriangleIntegrator, class SegmentIntegrator>
struct step_simulator_solver_kinds {
  using domain_element1_t = sim::fem::domain_element1<DomainNodes>;
  using domain_element2_t = sim::fem::domain_element2<DomainNodes>;
  using boundary_element1_t = sim::fem::boundary_element1<BoundaryNodes>;
  using boundary_element2_t = sim::fem::boundary_element2<BoundaryNodes>;
  using domain_integrator_t = TriangleIntegrator;
  using boundary_integrator_t = SegmentIntegrator;

  using domain_group1_t = sim::fem::element_group<domain_element1_t, TriangleIntegrator>;
  using domain_group2_t = sim::fem::element_group<domain_element2_t, TriangleIntegrator>;
  using boundary_group1_t = sim::fem::element_group<boundary_element1_t, SegmentIntegrator>;
  using boundary_group2_t = sim::fem::element_group<boundary_element2_t, SegmentIntegrator>;
  using domain_group_t = std::variant<domain_group1_t, domain_group2_t>;
  using boundary_group_t = std::variant<boundary_group1_t, boundary_group2_t>;

  using steady_solver_t = sim::fem::solver::steady_symmetric<double, sim::mat<double, 2, 1>, sim::mat<double, 1, 1>,
                                                             domain_group_t, boundary_group_t>;
  using transient_solver_t =
      sim::fem::solver::transient_symmetric_implicit<double, sim::mat<double, 2, 1>, sim::mat<double, 1, 1>,
                                                     domain_group_t, boundary_group_t>;
};

}  // namespace detail

// A side of a three-node triangle has just its two ends, hence 3 goes with 2.
template <class T>
struct LinearStepSimulatorSolver
    : detail::step_simulator_solver_kinds<3, 2, sim::fem::triangle::first_order_integrator_t,
                                          sim::fem::segment::first_order_integrator_t> {
  // T reaches none of the inherited types, so without this check a float argument would quietly
  // get the double solvers.
  static_assert(std::is_same_v<T, double>, "the solvers work in double precision");
};

// Six nodes are three vertices and three mid-side nodes, so a side carries three: its ends and its
// middle.
template <class T>
struct QuadraticStepSimulatorSolver
    : detail::step_simulator_solver_kinds<6, 3, sim::fem::triangle::second_order_integrator_t,
                                          sim::fem::segment::second_order_integrator_t> {
  static_assert(std::is_same_v<T, double>, "the solvers work in double precision");
};

}  // namespace ci::heat_conduction_2d
