// Guards the kernels under the solvers: the symmetric product from the stored
// upper triangle, the diagonal lookup and overflow-safe norms.
#include "engine/fem/linalg/linalg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace sim::fem::linalg {
namespace {

// 3x3 symmetric [[4, 1, 0], [1, 3, 2], [0, 2, 5]] as one-based upper CSR,
// with an explicit zero (pattern-only) entry (1, 3).
const std::vector<double> values{4, 1, 0, 3, 2, 5};
const std::vector<int> columns{1, 2, 3, 2, 3, 3};
const std::vector<int> row_start{1, 4, 6, 7};
const csr_upper_view a{3, values.data(), row_start.data(), columns.data()};

TEST(Linalg, SymmetricProductAndDiagonalFromTheUpperTriangle) {
  EXPECT_EQ(a.nnz(), 6);
  const double x[3] = {1, -2, 3};
  double y[3];
  symv_upper(a, x, y);
  EXPECT_EQ(y[0], 2.0);
  EXPECT_EQ(y[1], 1.0);
  EXPECT_EQ(y[2], 11.0);
  double d[3];
  diagonal(a, d);
  EXPECT_EQ(d[0], 4.0);
  EXPECT_EQ(d[1], 3.0);
  EXPECT_EQ(d[2], 5.0);

  jacobi_preconditioner jacobi(a);
  double z[3];
  jacobi.apply(y, z);
  EXPECT_DOUBLE_EQ(z[2], 11.0 / 5.0);
}

TEST(Linalg, NormIsSafeForHugeValuesAndPropagatesNaN) {
  const double big[2] = {3e200, 4e200};
  EXPECT_DOUBLE_EQ(nrm2(2, big), 5e200);
  const double bad[2] = {1.0, std::numeric_limits<double>::quiet_NaN()};
  EXPECT_TRUE(std::isnan(nrm2(2, bad)));
  EXPECT_EQ(nrm2(0, big), 0.0);
}

}  // namespace
}  // namespace sim::fem::linalg
