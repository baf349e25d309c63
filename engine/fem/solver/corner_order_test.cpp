// Guards the elimination order found on the corners of six-node triangles:
// that it is a whole permutation of the free rows (also with mid-sides whose
// ends are all fixed), that the factor it gives solves the system as the
// library's own ordering does with no more entries, that other elements
// leave the ordering to the library, and that the factor refuses an order
// that is not a permutation.
#include "engine/fem/solver/corner_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "engine/fem/solver/steady_symmetric.h"
#include "engine/fem/step_simulator_solver.h"
#include "engine/fem/testing/structured_mesh.h"

namespace sim::fem::solver {
namespace {

using linear = ci::heat_conduction_2d::LinearStepSimulatorSolver<double>;
using quadratic = ci::heat_conduction_2d::QuadraticStepSimulatorSolver<double>;
using sim::fem::testing::side;

template <class Kind>
struct grid {
  testing::structured_mesh mesh;
  std::vector<typename Kind::domain_group_t> domain;
  std::vector<typename Kind::boundary_group_t> boundary;
  fixed_temperatures_t fixed;
};

// An uneven grid with a conductive column, air on the left and the right
// side held at -5 degC.
template <class Kind>
grid<Kind> make_grid(std::size_t nx, std::size_t ny) {
  grid<Kind> g;
  std::vector<double> xs = testing::uniform_lines(0.0, 0.6, nx), ys = testing::uniform_lines(0.0, 0.3, ny);
  for (std::size_t i = 1; i + 1 < xs.size(); ++i) xs[i] += 0.2 * (xs[1] - xs[0]) * std::sin(3.0 * double(i));
  g.mesh = testing::make_structured_mesh(xs, ys, Kind::domain_element1_t::node_count == 6);
  g.domain.push_back(testing::make_domain_group<Kind>(g.mesh, [nx](unsigned c) {
    return c == nx / 3 ? conductivity_t(160.0, 160.0) : conductivity_t(0.8, 0.5);
  }));
  g.boundary.push_back(testing::make_air_group<Kind>(g.mesh, side::left, 1.0 / 0.13, 20.0));
  testing::add_fixed(g.mesh, side::right, -5.0, g.fixed);
  return g;
}

typename steady_symmetric<double, mat<double, 2, 1>, mat<double, 1, 1>, quadratic::domain_group_t,
                          quadratic::boundary_group_t>::csr_system
condensed(const grid<quadratic>& g, std::size_t n) {
  using solver_t = quadratic::steady_solver_t;
  const upper_pattern pattern = upper_pattern::of_elements(n, g.domain, g.boundary);
  upper_pattern_rows k(pattern);
  std::vector<double> f(n, 0.0);
  const assembly::stiffness_load_assembler<upper_pattern_rows> assemble{&k, f.data(), n};
  for (const auto& group : g.domain) assemble(group);
  for (const auto& group : g.boundary) assemble(group);
  return solver_t::condense(n, pattern.row_start.data(), pattern.columns.data(), k.values().data(), f,
                            sorted_fixed_temperatures(g.fixed, n), std::vector<double>(n, 0.0));
}

bool is_permutation_of(const std::vector<std::int64_t>& order, std::size_t m) {
  if (order.size() != m) return false;
  std::vector<std::int64_t> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t k = 0; k < m; ++k)
    if (sorted[k] != static_cast<std::int64_t>(k)) return false;
  return true;
}

// The factor made with the corner order solves the system to the answer of
// the library's own ordering and is no larger; on a 40 x 20 grid it is
// smaller (the whole system's minimum degree leaves more fill).
TEST(CornerOrder, FactorSolvesAsTheLibrarysOrderWithNoMoreEntries) {
  const grid<quadratic> g = make_grid<quadratic>(40, 20);
  const std::size_t n = g.mesh.size();
  const auto sys = condensed(g, n);
  const std::vector<std::int64_t> order = corner_elimination_order(n, g.domain, sorted_fixed_temperatures(g.fixed, n));
  ASSERT_TRUE(is_permutation_of(order, sys.n));

  linalg::sparse_cholesky own, cornered;
  cornered.use_order(order);
  ASSERT_TRUE(own.factorize(sys.view())) << own.message();
  ASSERT_TRUE(cornered.factorize(sys.view())) << cornered.message();
  EXPECT_EQ(own.ordering_used(), linalg::fill_ordering::minimum_degree);
  EXPECT_EQ(cornered.ordering_used(), linalg::fill_ordering::given);
  EXPECT_LE(cornered.factor_entries(), own.factor_entries());
  EXPECT_LT(cornered.flops(), own.flops());

  std::vector<double> a(sys.n), b(sys.n);
  own.apply(sys.b.data(), a.data());
  cornered.apply(sys.b.data(), b.data());
  double scale = 0.0, worst = 0.0;
  for (std::size_t i = 0; i < sys.n; ++i) {
    scale = std::max(scale, std::fabs(a[i]));
    worst = std::max(worst, std::fabs(a[i] - b[i]));
  }
  EXPECT_LT(worst, 1e-10 * scale);
}

// Every free row is ordered once, whatever is fixed: nothing, one side, or
// all corners with their mid-sides free (each mid-side then joins only its
// own triangles and goes first).
TEST(CornerOrder, WholePermutationOfTheFreeRows) {
  grid<quadratic> g = make_grid<quadratic>(6, 4);
  const std::size_t n = g.mesh.size();
  fixed_temperatures_t corners_only;
  for (const auto& t : g.mesh.triangles)
    for (node_t v : t)
      if (std::none_of(corners_only.begin(), corners_only.end(), [v](const auto& f) { return f.first == v; }))
        corners_only.emplace_back(v, 1.0);
  const fixed_temperatures_t cases[] = {{}, g.fixed, corners_only};
  for (const fixed_temperatures_t& fixed : cases) {
    const fixed_temperatures_t sorted = sorted_fixed_temperatures(fixed, n);
    const std::vector<std::int64_t> order = corner_elimination_order(n, g.domain, sorted);
    EXPECT_TRUE(is_permutation_of(order, n - fixed.size())) << fixed.size() << " fixed";
  }
}

// Three-node triangles leave the ordering to the factor (the corner graph
// is the whole system), as does a system whose every node is fixed.
TEST(CornerOrder, LeftToTheFactorWhenNothingIsGained) {
  const grid<linear> lin = make_grid<linear>(6, 4);
  EXPECT_TRUE(corner_elimination_order(lin.mesh.size(), lin.domain, {}).empty());
  const grid<quadratic> quad = make_grid<quadratic>(2, 1);
  fixed_temperatures_t all;
  for (std::uint32_t v = 0; v < quad.mesh.size(); ++v) all.emplace_back(v, 0.0);
  EXPECT_TRUE(corner_elimination_order(quad.mesh.size(), quad.domain, all).empty());
}

// An order that is not a permutation of the rows (a row twice, a row out of
// range, the wrong length) is set aside: the library orders the system and
// the factor still solves it.
TEST(CornerOrder, FactorSetsAsideAnOrderThatIsNoPermutation) {
  const grid<quadratic> g = make_grid<quadratic>(6, 4);
  const auto sys = condensed(g, g.mesh.size());
  std::vector<std::int64_t> identity(sys.n);
  std::iota(identity.begin(), identity.end(), 0);
  std::vector<std::int64_t> twice = identity, beyond = identity, shorter = identity;
  twice[3] = twice[4];
  beyond.back() = static_cast<std::int64_t>(sys.n);
  shorter.pop_back();
  for (const auto& order : {twice, beyond, shorter}) {
    linalg::sparse_cholesky factor;
    factor.use_order(order);
    ASSERT_TRUE(factor.factorize(sys.view())) << factor.message();
    EXPECT_EQ(factor.ordering_used(), linalg::fill_ordering::minimum_degree);
  }
  linalg::sparse_cholesky natural;
  natural.use_order(identity);
  ASSERT_TRUE(natural.factorize(sys.view()));
  EXPECT_EQ(natural.ordering_used(), linalg::fill_ordering::given);
}

}  // namespace
}  // namespace sim::fem::solver
