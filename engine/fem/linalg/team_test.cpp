// Guards the thread team against lost, repeated or overlapping chunks between
// loops that follow each other closely, and csr_full sums against depending
// on how many threads ran them.
#include "engine/fem/linalg/team.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "engine/fem/linalg/linalg.h"

namespace sim::fem::linalg {
namespace {

TEST(Team, EveryChunkRunsOnceInEveryLoop) {
  for (int threads : {1, 2, 4}) {
    team t(threads);
    EXPECT_EQ(t.threads(), threads);
    std::vector<int> count(64);
    for (int loop = 0; loop < 2000; ++loop) {
      const int chunks = 1 + loop % 64;
      t.for_each_chunk(chunks, [&](int c) { ++count[c]; });
      for (int c = 0; c < 64; ++c) {
        ASSERT_EQ(count[c], c < chunks ? 1 : 0) << "threads " << threads << " loop " << loop << " chunk " << c;
        count[c] = 0;
      }
    }
  }
}

TEST(Team, ProductsAreBitIdenticalForAnyNumberOfThreads) {
  // A banded symmetric matrix of 20000 rows with random entries, one-based
  // upper triangle: enough rows for many chunks.
  const int n = 20000, band = 5;
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> values;
  std::vector<int> row_start{1}, columns;
  for (int i = 0; i < n; ++i) {
    for (int j = i; j < std::min(n, i + band); ++j) {
      columns.push_back(j + 1);
      values.push_back(j == i ? 10.0 + u(rng) : u(rng));
    }
    row_start.push_back(static_cast<int>(columns.size()) + 1);
  }
  const csr_upper_view view{n, values.data(), row_start.data(), columns.data()};
  std::vector<double> x(n), b(n), p(n);
  for (int i = 0; i < n; ++i) x[i] = u(rng), b[i] = u(rng), p[i] = u(rng);

  std::vector<double> y1(n), q1(n);
  double rr1 = 0, pq1 = 0;
  const csr_full one(view, 1);
  ASSERT_GT(one.chunk_count(), 8);
  one.multiply(x.data(), y1.data());
  one.residual_and_product(x.data(), b.data(), p.data(), q1.data(), rr1, pq1);
  // The product alone: the one shared with the residual, up to rounding.
  std::vector<double> q_alone1(n);
  const double pq_alone1 = one.multiply_and_dot(p.data(), q_alone1.data());
  EXPECT_NEAR(pq_alone1, pq1, 1e-12 * std::fabs(pq1));
  for (int i = 0; i < n; ++i) ASSERT_NEAR(q_alone1[i], q1[i], 1e-12 * (1.0 + std::fabs(q1[i])));
  for (int threads : {2, 4}) {
    const csr_full a(view, threads);
    EXPECT_EQ(a.threads(), threads);
    std::vector<double> y(n), q(n);
    double rr = 0, pq = 0;
    for (int repeat = 0; repeat < 20; ++repeat) {
      a.multiply(x.data(), y.data());
      a.residual_and_product(x.data(), b.data(), p.data(), q.data(), rr, pq);
      ASSERT_EQ(std::memcmp(y.data(), y1.data(), n * sizeof(double)), 0);
      ASSERT_EQ(std::memcmp(q.data(), q1.data(), n * sizeof(double)), 0);
      ASSERT_EQ(rr, rr1);
      ASSERT_EQ(pq, pq1);
      ASSERT_EQ(a.multiply_and_dot(p.data(), q.data()), pq_alone1);
      ASSERT_EQ(std::memcmp(q.data(), q_alone1.data(), n * sizeof(double)), 0);
    }
  }
}

}  // namespace
}  // namespace sim::fem::linalg
