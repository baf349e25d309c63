// Guards the element integrators and the assembly rules: constants and
// quadrature of each element kind, the upper-triangle rule, pattern-only
// entries, and which assembly adds what.
#include "engine/fem/elements.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/fem/step_simulator_solver.h"

namespace sim::fem {
namespace {

using linear = ci::heat_conduction_2d::LinearStepSimulatorSolver<double>;
using quadratic = ci::heat_conduction_2d::QuadraticStepSimulatorSolver<double>;

// Full symmetric matrix from assembled upper rows.
Eigen::MatrixXd full(const solver::sparse_rows_t& a) {
  const auto n = static_cast<Eigen::Index>(a.size());
  Eigen::MatrixXd m = Eigen::MatrixXd::Zero(n, n);
  for (Eigen::Index i = 0; i < n; ++i) {
    for (const auto& [c, v] : a.row(i)) {
      EXPECT_GE(static_cast<Eigen::Index>(c), i) << "entry below the diagonal";
      m(i, c) = v;
      m(c, i) = v;
    }
  }
  return m;
}

template <class Group>
std::pair<Eigen::MatrixXd, Eigen::VectorXd> stiffness(const Group& g, std::size_t n) {
  solver::sparse_rows_t k(n);
  std::vector<double> f(n, 0.0);
  assembly::stiffness_load_assembler{&k, f.data(), n}(g);
  return {full(k), Eigen::Map<Eigen::VectorXd>(f.data(), static_cast<Eigen::Index>(n))};
}

const position_t p0(0.0, 0.0), p1(1.0, 0.0), p2(0.0, 1.0);

TEST(SparseRows, EntriesStartAtZeroAndOnlyTheUpperTriangleIsTouched) {
  solver::sparse_rows_t k(8);
  EXPECT_EQ(k(2, 5), 0.0);
  k(2, 5) += 1.5;
  EXPECT_EQ(k(2, 5), 1.5);
  EXPECT_EQ(k.entry_count(), 1u);

  // Segment listed as (7, 3): its off-diagonal term goes to (3, 7) only.
  linear::boundary_group2_t g;
  const std::vector<node_t> nodes{7, 3};
  g.elements.emplace_back(nodes, p0, p1, 4.0, 0.0);
  solver::sparse_rows_t a(8);
  std::vector<double> f(8, 0.0);
  assembly::stiffness_load_assembler{&a, f.data(), 8}(g);
  ASSERT_EQ(a.row(3).size(), 2u);
  ASSERT_EQ(a.row(7).size(), 1u);
  EXPECT_EQ(a.row(7)[0].first, 7u);
  for (const auto& [c, v] : a.row(3)) EXPECT_DOUBLE_EQ(v, c == 3 ? 2.0 : 0.0) << c;  // L h / 2 on the diagonal only

  const std::vector<node_t> bad{1, 9};
  linear::boundary_group2_t out_of_range;
  out_of_range.elements.emplace_back(bad, p0, p1, 1.0, 0.0);
  EXPECT_THROW((assembly::stiffness_load_assembler{&a, f.data(), 8}(out_of_range)), std::out_of_range);
  EXPECT_THROW(linear::boundary_element1_t(std::vector<node_t>{1}, p0, p1, 1.0), std::invalid_argument);
}

TEST(LinearTriangle, ConductionCapacityAndSource) {
  const std::vector<node_t> nodes{0, 1, 2};
  int calls = 0;
  linear::domain_group2_t g;
  g.elements.emplace_back(nodes, p0, p1, p2, [&] {
    ++calls;
    return conductivity_t(2.0, 3.0);
  }, 6.0, 9.0);
  auto [k, f] = stiffness(g, 3);
  Eigen::Matrix3d expected;
  // Unit right triangle: lambda_x (x-gradient products) + lambda_y (y-gradient products) times A.
  expected << 2.5, -1.0, -1.5,  //
      -1.0, 1.0, 0.0,           //
      -1.5, 0.0, 1.5;
  EXPECT_TRUE(k.isApprox(expected, 1e-14)) << k;
  EXPECT_GT(calls, 0);
  EXPECT_EQ(g.elements[0].conductivity, conductivity_t(2.0, 3.0));
  EXPECT_TRUE(f.isApprox(Eigen::Vector3d::Constant(0.5 * 6.0 / 3.0)));

  // Clockwise vertex order: the linear element uses the absolute area.
  linear::domain_group1_t cw;
  cw.elements.emplace_back(nodes, p0, p2, p1, [] { return conductivity_t(2.0, 3.0); }, 9.0);
  EXPECT_GT(cw.elements[0].geometry.area, 0.0);

  solver::sparse_rows_t kk(3), m(3);
  std::vector<double> ff(3, 0.0);
  assembly::transient_matrix_assembler{0.0, &kk, &m, ff.data(), 3}(g);
  EXPECT_TRUE(full(m).isApprox(Eigen::Matrix3d::Constant(0.5 * 9.0 / 9.0)));
}

// A triangle's area and gradients come from its sides: a 0.1 mm triangle a
// kilometre from the origin has the stiffness of the same triangle at the
// origin (from the corners' products the area was off by per cents there,
// and the stiffness with it).
TEST(LinearTriangle, FarFromTheOriginKeepsItsAreaAndStiffness) {
  const double h = 1e-4;
  const auto at = [&](double x0, double y0) {
    using point_t = triangle_geometry_t::point_t;
    point_t a, b, c;
    a << x0, y0;
    b << x0 + h, y0;
    c << x0, y0 + h;
    return triangle_geometry_t(a, b, c);
  };
  const triangle_geometry_t near = at(0, 0);
  ASSERT_NEAR(near.area, 0.5 * h * h, 1e-24);
  for (const auto& [x0, y0] : {std::pair{1000.0, 1000.0}, {-1000.0, 1000.0}, {3e4, -2e4}}) {
    const triangle_geometry_t far = at(x0, y0);
    EXPECT_NEAR(far.area / near.area, 1.0, 1e-6) << x0 << ", " << y0;
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(far.b(i) * far.inv_twice_area, near.b(i) * near.inv_twice_area, 1e-6 / h) << i;
      EXPECT_NEAR(far.c(i) * far.inv_twice_area, near.c(i) * near.inv_twice_area, 1e-6 / h) << i;
    }
  }
}

// The air term of a two-node segment is integrated at its nodes: L h / 2 on
// the diagonal and nothing between the nodes (a one-point rule gave the
// rank-one L h / 4 everywhere, which lets the two ends swing apart round
// the air temperature). Its row sums, and so the heat it exchanges, are
// those of the exact integral.
TEST(LinearSegment, AirAndFluxLoads) {
  const std::vector<node_t> nodes{0, 1};
  const position_t a(0.0, 0.0), b(0.0, 0.4);  // L = 0.4
  linear::boundary_group2_t air;
  air.elements.emplace_back(nodes, a, b, 7.7, 20.0);
  auto [k, f] = stiffness(air, 2);
  EXPECT_TRUE(k.isApprox(Eigen::Matrix2d::Identity() * (0.4 * 7.7 / 2.0)));
  EXPECT_TRUE(f.isApprox(Eigen::Vector2d::Constant(-0.4 * 7.7 * 20.0 / 2.0)));
  // Heat exchanged with a linear trace T = (3, 9): h L ((3 + 9) / 2 - 20).
  EXPECT_NEAR((k * Eigen::Vector2d(3.0, 9.0) + f).sum(), 7.7 * 0.4 * (6.0 - 20.0), 1e-12);
  solver::sparse_rows_t pattern(2);
  std::vector<double> unused(2, 0.0);
  assembly::stiffness_load_assembler{&pattern, unused.data(), 2}(air);
  EXPECT_EQ(pattern.entry_count(), 3u) << "the pattern keeps the entry between the nodes";

  linear::boundary_group1_t flux;
  flux.elements.emplace_back(nodes, a, b, 25.0);
  flux.elements.emplace_back(std::vector<node_t>{1, 2}, a, b, 0.0);  // adiabatic: pattern only
  solver::sparse_rows_t kk(3);
  std::vector<double> ff(3, 0.0);
  assembly::stiffness_load_assembler{&kk, ff.data(), 3}(flux);
  EXPECT_EQ(kk.entry_count(), 5u);  // (0,0) (0,1) (1,1) (1,2) (2,2)
  EXPECT_TRUE(full(kk).isZero());
  EXPECT_EQ(ff, (std::vector<double>{5.0, 5.0, 0.0}));
}

// Quadrature of the six-node triangle checked through energies of exact fields:
// T^T K T = integral of lambda_x T_x^2 + lambda_y T_y^2.
TEST(QuadraticTriangle, MidpointRuleIntegratesQuadraticFieldsExactly) {
  const std::vector<node_t> nodes{0, 1, 2, 3, 4, 5};
  const position_t a(0.3, 0.1), b(2.3, 0.6), c(0.8, 1.9);
  quadratic::domain_group1_t g;
  g.elements.emplace_back(nodes, a, b, c, [] { return conductivity_t(1.5, 0.25); }, 4.0);
  const std::vector<position_t> pos{a, b, c, (a + b) / 2, (b + c) / 2, (c + a) / 2};
  auto [k, f] = stiffness(g, 6);
  const double area = 0.5 * ((b - a)[0] * (c - a)[1] - (b - a)[1] * (c - a)[0]);
  EXPECT_NEAR(g.elements[0].geometry.area, area, 1e-15);

  Eigen::VectorXd ones = Eigen::VectorXd::Ones(6), tx(6), txx(6), ty(6);
  for (int i = 0; i < 6; ++i) {
    tx[i] = pos[i][0];
    ty[i] = pos[i][1];
    txx[i] = pos[i][0] * pos[i][0];
  }
  EXPECT_NEAR((k * ones).norm(), 0.0, 1e-13);
  EXPECT_NEAR(tx.dot(k * tx), 1.5 * area, 1e-13);
  EXPECT_NEAR(ty.dot(k * ty), 0.25 * area, 1e-13);
  // integral of (2x)^2 over the triangle: 4 A (x_a^2 + x_b^2 + x_c^2 + x_a x_b + x_b x_c + x_c x_a) / 6
  const double xa = a[0], xb = b[0], xc = c[0];
  const double ixx = area * (xa * xa + xb * xb + xc * xc + xa * xb + xb * xc + xc * xa) / 6.0;
  EXPECT_NEAR(txx.dot(k * txx), 1.5 * 4.0 * ixx, 1e-12);

  // A clockwise listing gives the same matrix (weights use |A|).
  quadratic::domain_group1_t cw;
  cw.elements.emplace_back(std::vector<node_t>{0, 2, 1, 5, 4, 3}, a, c, b, [] { return conductivity_t(1.5, 0.25); },
                           4.0);
  EXPECT_LT(cw.elements[0].geometry.area, 0.0);
  EXPECT_TRUE(stiffness(cw, 6).first.isApprox(k, 1e-13));
}

// A material whose axes are turned with its triangle gives the triangle's
// own stiffness: the tensor R diag(kx, ky) R^T on the triangle turned by R
// equals diag(kx, ky) on the triangle as it was, for both orders (a cavity
// of a section turned by 30 degrees was solved with its two values along
// the drawing's axes, the window-frame sample's L2D 2.9 % high).
TEST(QuadraticTriangle, TurnedTensorOnATurnedTriangle) {
  const position_t a(0.3, 0.1), b(2.3, 0.6), c(0.8, 1.9);
  const double kx = 1.5, ky = 0.25;
  for (double degrees : {0.0, 30.0, 45.0, 120.0}) {
    SCOPED_TRACE(degrees);
    const double t = degrees * M_PI / 180.0, co = std::cos(t), si = std::sin(t);
    auto turn = [&](const position_t& p) { return position_t(co * p[0] - si * p[1], si * p[0] + co * p[1]); };
    const conductivity_t turned(kx * co * co + ky * si * si, kx * si * si + ky * co * co, (kx - ky) * co * si);
    const std::vector<node_t> six{0, 1, 2, 3, 4, 5}, three{0, 1, 2};
    quadratic::domain_group1_t q0, q1;
    q0.elements.emplace_back(six, a, b, c, [&] { return conductivity_t(kx, ky); }, 1.0);
    q1.elements.emplace_back(six, turn(a), turn(b), turn(c), [&] { return turned; }, 1.0);
    EXPECT_TRUE(stiffness(q1, 6).first.isApprox(stiffness(q0, 6).first, 1e-12));
    linear::domain_group1_t l0, l1;
    l0.elements.emplace_back(three, a, b, c, [&] { return conductivity_t(kx, ky); }, 1.0);
    l1.elements.emplace_back(three, turn(a), turn(b), turn(c), [&] { return turned; }, 1.0);
    EXPECT_TRUE(stiffness(l1, 3).first.isApprox(stiffness(l0, 3).first, 1e-12));
  }
}

TEST(QuadraticTriangle, CapacityAndSourceReachOnlyMidSideNodes) {
  const std::vector<node_t> nodes{0, 1, 2, 3, 4, 5};
  quadratic::domain_group2_t g;
  g.elements.emplace_back(nodes, p0, p1, p2, [] { return conductivity_t(1.0, 1.0); }, 3.0, 12.0);
  solver::sparse_rows_t k(6), m(6);
  std::vector<double> f(6, 0.0);
  assembly::transient_matrix_assembler{0.0, &k, &m, f.data(), 6}(g);
  const Eigen::MatrixXd mm = full(m);
  Eigen::VectorXd diag(6);
  diag << 0, 0, 0, 2, 2, 2;  // A rho c / 3 = 0.5 * 12 / 3
  EXPECT_TRUE(mm.isApprox(Eigen::MatrixXd(diag.asDiagonal()), 1e-14)) << mm;
  EXPECT_EQ(m.entry_count(), k.entry_count());  // same pattern
  const std::vector<double> expected{0, 0, 0, 0.5, 0.5, 0.5};  // A s / 3
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(f[i], expected[i], 1e-15);

  std::vector<double> load(6, 0.0);
  assembly::load_assembler{1.0, load.data(), 6}(g);
  EXPECT_EQ(load, f);
}

TEST(QuadraticSegment, GaussConstantsAndLoads) {
  const double s1 = 0.5 - 0.5 / std::sqrt(3.0), s2 = 0.5 + 0.5 / std::sqrt(3.0);
  auto shape = [](double s) { return std::array<double, 3>{(1 - s) * (1 - 2 * s), s * (2 * s - 1), 4 * s * (1 - s)}; };
  const auto n1 = shape(s1), n2 = shape(s2);
  for (int j = 0; j < 3; ++j) {
    EXPECT_NEAR(segment::second_order_integrator_t::shape_at[0][j], n1[j], 1e-15);
    EXPECT_NEAR(segment::second_order_integrator_t::shape_at[1][j], n2[j], 1e-15);
  }

  const std::vector<node_t> nodes{0, 1, 2};
  const position_t a(1.0, 1.0), b(1.6, 1.8);  // L = 1.0
  quadratic::boundary_group1_t flux;
  flux.elements.emplace_back(nodes, a, b, 3.0);
  auto [k0, f] = stiffness(flux, 3);
  EXPECT_NEAR(f.sum(), 3.0, 1e-14);
  EXPECT_NEAR(f[2], 2.0, 1e-14);
  EXPECT_NEAR(f[0], 0.5, 1e-14);
  EXPECT_TRUE(k0.isZero());

  // The air term is integrated at the nodes (Simpson's weights): diagonal,
  // positive, its row sums the integrals of the shape functions L h (1/6,
  // 1/6, 2/3), so the heat exchanged with a quadratic trace is exact. (Two
  // Gauss points gave a matrix of rank two on three nodes.)
  quadratic::boundary_group2_t air;
  air.elements.emplace_back(nodes, a, b, 8.0, 5.0);
  auto [k, fa] = stiffness(air, 3);
  const Eigen::Vector3d integrals(1.0 / 6, 1.0 / 6, 2.0 / 3);
  EXPECT_TRUE(k.isApprox(Eigen::Matrix3d(8.0 * integrals.asDiagonal()), 1e-14));
  EXPECT_TRUE(fa.isApprox(-5.0 * 8.0 * integrals, 1e-14));
  // T(s) = 1 + 2 s + 3 s^2 along the unit segment: nodes (1, 6, 2.75); its mean is 3.
  EXPECT_NEAR((k * Eigen::Vector3d(1.0, 6.0, 2.75) + fa).sum(), 8.0 * (3.0 - 5.0), 1e-13);
}

}  // namespace
}  // namespace sim::fem
