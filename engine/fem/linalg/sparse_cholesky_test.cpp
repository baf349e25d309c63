// Guards the direct path's factor: exact solves, reuse of the analysis while
// the pattern stays, every failure reported as a status with a message (never
// a crash), and the same bits from run to run and ordering to ordering where
// the answer is exact.
#include "engine/fem/linalg/sparse_cholesky.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/memory_headroom.h"
#include "engine/core/stop_request.h"
#include "engine/core/testing/address_space_limit.h"

namespace sim::fem::linalg {
namespace {

// A one-based upper CSR matrix owned by the test.
struct upper_csr {
  int n = 0;
  std::vector<double> values;
  std::vector<int> row_start{1};
  std::vector<int> columns;
  csr_upper_view view() const { return {n, values.data(), row_start.data(), columns.data()}; }
  void add_row(std::vector<std::pair<int, double>> entries) {  // zero-based columns
    for (const auto& [c, v] : entries) {
      columns.push_back(c + 1);
      values.push_back(v);
    }
    row_start.push_back(static_cast<int>(columns.size()) + 1);
    ++n;
  }
  std::vector<double> times(const std::vector<double>& x) const {
    std::vector<double> y(static_cast<std::size_t>(n));
    symv_upper(view(), x.data(), y.data());
    return y;
  }
};

// 3x3 [[4, 1, 0], [1, 3, 2], [0, 2, 5]] with the (1, 3) entry stored as 0.
upper_csr small() {
  upper_csr a;
  a.add_row({{0, 4}, {1, 1}, {2, 0}});
  a.add_row({{1, 3}, {2, 2}});
  a.add_row({{2, 5}});
  return a;
}

// Five-point conduction on an m x m grid of nodes, conductivity k(i, j) on
// the edges, and a conductance g to the outside along the left column
// (g = 0: no boundary at all, a singular matrix).
upper_csr grid(int m, double g, double contrast = 1.0) {
  auto k = [&](int c) { return c > m / 3 && c < 2 * m / 3 ? contrast : 1.0; };
  upper_csr a;
  for (int c = 0; c < m; ++c) {
    for (int r = 0; r < m; ++r) {
      double d = c == 0 ? g : 0.0;
      const double up = r + 1 < m ? k(c) : 0.0, down = r > 0 ? k(c) : 0.0;
      const double right = c + 1 < m ? std::min(k(c), k(c + 1)) : 0.0, left = c > 0 ? std::min(k(c), k(c - 1)) : 0.0;
      d += up + down + right + left;
      std::vector<std::pair<int, double>> row{{c * m + r, d}};
      if (r + 1 < m) row.emplace_back(c * m + r + 1, -up);
      if (c + 1 < m) row.emplace_back((c + 1) * m + r, -right);
      a.add_row(row);
    }
  }
  return a;
}

// Under an address-space limit a factor may take only what the limit
// leaves beside the process's mappings and the libraries' workspace: at
// 800 MB with 680 MB mapped, the numeric library's work buffer found no
// room and it retried without end; now no factor is allowed there and the
// run ends as one out of memory.
TEST(SparseCholesky, MemoryLimitLeavesRoomUnderAnAddressSpaceLimit) {
  using sc = sparse_cholesky;
  constexpr std::size_t MB = std::size_t(1) << 20;
  const struct {
    std::size_t physical, address, mapped, limit;
  } cases[] = {
      {24576 * MB, 0, 900 * MB, 12288 * MB},                        // no address limit: half the memory
      {24576 * MB, 800 * MB, 680 * MB, 0},                          // no room for the workspace
      {24576 * MB, 2048 * MB, 700 * MB, 2048 * MB - 700 * MB - sc::kLibraryWorkspace},
      {1024 * MB, 64 * 1024 * MB, 700 * MB, 512 * MB},              // the physical half is less
  };
  for (const auto& c : cases)
    EXPECT_EQ(sc::memory_limit_for(c.physical, c.address, c.mapped), c.limit) << c.address / MB << " MB";
}

TEST(SparseCholesky, SolvesExactlyAndKeepsItsAnalysisWhileThePatternStays) {
  upper_csr a = small();
  sparse_cholesky f;
  ASSERT_TRUE(f.factorize(a.view())) << f.message();
  EXPECT_EQ(f.status(), cholesky_status::ready);
  std::vector<double> x(3);
  const std::vector<double> b{2, 1, 11};  // A (1, -2, 3)
  f.apply(b.data(), x.data());
  EXPECT_NEAR(x[0], 1.0, 1e-14);
  EXPECT_NEAR(x[1], -2.0, 1e-14);
  EXPECT_NEAR(x[2], 3.0, 1e-14);
  EXPECT_GT(f.factor_bytes(), 0u);

  // New values in the same pattern: the analysis is kept, the answer follows.
  const std::size_t bytes = f.factor_bytes();
  for (double& v : a.values) v *= 2.0;
  ASSERT_TRUE(f.factorize(a.view()));
  EXPECT_EQ(f.factorisations(), 2);
  EXPECT_EQ(f.factor_bytes(), bytes);
  f.apply(b.data(), x.data());
  EXPECT_NEAR(x[1], -1.0, 1e-14);

  // A new pattern is analysed afresh.
  const upper_csr g = grid(10, 1.0);
  ASSERT_TRUE(f.factorize(g.view()));
  EXPECT_EQ(f.size(), 100);
  std::vector<double> ones(100, 1.0), y(100);
  const std::vector<double> rhs = g.times(ones);
  f.apply(rhs.data(), y.data());
  for (double v : y) EXPECT_NEAR(v, 1.0, 1e-12);
}

TEST(SparseCholesky, FailuresAreStatusesWithMessages) {
  // Each case: a matrix the factor must refuse, and the status it gives.
  struct bad_case {
    const char* name;
    upper_csr matrix;
    cholesky_status status;
    std::size_t memory_limit = 0;
  };
  std::vector<bad_case> cases;
  {
    upper_csr indefinite;
    indefinite.add_row({{0, 1}, {1, 3}});
    indefinite.add_row({{1, 1}});
    cases.push_back({"indefinite", indefinite, cholesky_status::not_positive_definite});
  }
  {
    upper_csr zero_pivot = small();
    zero_pivot.values[3] = 0.25;  // A(2, 2) = 1/4 = A(1, 2)^2 / A(1, 1): the second pivot is 0
    cases.push_back({"zero pivot", zero_pivot, cholesky_status::not_positive_definite});
  }
  {
    upper_csr nan = small();
    nan.values[3] = std::numeric_limits<double>::quiet_NaN();
    cases.push_back({"not a number", nan, cholesky_status::not_positive_definite});
  }
  // Conduction with no boundary: the constant field is in the null space.
  cases.push_back({"floating region", grid(12, 0.0), cholesky_status::not_positive_definite});
  cases.push_back({"floating region, contrast", grid(12, 0.0, 8000.0), cholesky_status::not_positive_definite});
  {
    upper_csr no_diagonal;
    no_diagonal.add_row({{0, 2}, {1, 1}});
    no_diagonal.add_row({});
    cases.push_back({"row without entries", no_diagonal, cholesky_status::bad_matrix});
  }
  {
    upper_csr disorder;
    disorder.add_row({{0, 4}, {2, 1}, {1, 1}});
    disorder.add_row({{1, 4}});
    disorder.add_row({{2, 4}});
    cases.push_back({"columns out of order", disorder, cholesky_status::bad_matrix});
  }
  cases.push_back({"memory limit", grid(30, 1.0), cholesky_status::out_of_memory, 1000});

  for (const bad_case& c : cases) {
    sparse_cholesky::options o;
    o.memory_limit = c.memory_limit;
    sparse_cholesky f(o);
    EXPECT_FALSE(f.factorize(c.matrix.view())) << c.name;
    EXPECT_EQ(f.status(), c.status) << c.name;
    EXPECT_FALSE(f.ready()) << c.name;
    EXPECT_FALSE(f.message().empty()) << c.name;
    // A solve with a refused factor gives values that are not numbers, never garbage.
    std::vector<double> r(static_cast<std::size_t>(c.matrix.n), 1.0), z(r.size());
    f.apply(r.data(), z.data());
    for (double v : z) EXPECT_TRUE(std::isnan(v)) << c.name;
  }

  // After a failure the same object factorises a good matrix.
  sparse_cholesky f;
  EXPECT_FALSE(f.factorize(grid(8, 0.0).view()));
  EXPECT_TRUE(f.factorize(grid(8, 1.0).view())) << f.message();
}

TEST(SparseCholesky, OrderingsAgreeAndRepeatBitForBit) {
  // A high-contrast grid: both orderings give the answer to rounding, and one
  // ordering gives the same bits on every factorisation.
  const upper_csr a = grid(60, 0.5, 8000.0);
  std::vector<double> b(static_cast<std::size_t>(a.n));
  for (int i = 0; i < a.n; ++i) b[i] = std::sin(0.37 * i);
  std::vector<std::vector<double>> answers;
  for (fill_ordering o : {fill_ordering::minimum_degree, fill_ordering::nested_dissection,
                          fill_ordering::minimum_degree, fill_ordering::automatic}) {
    sparse_cholesky f(sparse_cholesky::options{o, 0});
    ASSERT_TRUE(f.factorize(a.view())) << f.message();
    EXPECT_NE(f.ordering_used(), fill_ordering::automatic);
    EXPECT_GT(f.flops(), 0.0);
    std::vector<double> x(b.size());
    f.apply(b.data(), x.data());
    const std::vector<double> ax = a.times(x);
    for (std::size_t i = 0; i < b.size(); ++i) ASSERT_NEAR(ax[i], b[i], 1e-9);
    answers.push_back(x);
  }
  for (std::size_t i = 0; i < b.size(); ++i) {
    EXPECT_NEAR(answers[0][i], answers[1][i], 1e-9 * (1.0 + std::fabs(answers[0][i])));
    EXPECT_EQ(answers[0][i], answers[2][i]);
    EXPECT_EQ(answers[0][i], answers[3][i]);  // automatic is minimum degree
  }
}

// The dense kernels come from a BLAS built without threads: the threaded
// one starts a pool of threads as it loads, before any code of ours could
// hold it to one thread, and the pool spins whenever it wakes. (OpenBLAS
// tells its build: 0 without threads, 1 with its own, 2 with OpenMP's.)
TEST(SparseCholesky, DenseKernelsComeFromASerialBlas) {
  const auto parallel = reinterpret_cast<int (*)()>(dlsym(RTLD_DEFAULT, "openblas_get_parallel"));
  if (!parallel) GTEST_SKIP() << "the BLAS loaded is not OpenBLAS";
  EXPECT_EQ(parallel(), 0);
  const upper_csr a = grid(30, 0.5);
  sparse_cholesky f;
  ASSERT_TRUE(f.factorize(a.view())) << f.message();
  EXPECT_EQ(parallel(), 0);
}


// A run that is stopped leaves a factorisation (which the library cannot
// interrupt) to end on a thread of its own: the caller gets WorkStopped at
// once, whether the stop came before the analysis or before the numeric
// factorisation, the object is empty, and the next factorisation of the
// same object (no stop asked) solves exactly; what was left behind ends.
TEST(SparseCholesky, AStopLeavesTheFactorisationAndTheObjectStartsAgain) {
  const upper_csr g = grid(60, 1.0);
  std::vector<double> ones(3600, 1.0), y(3600);
  const std::vector<double> rhs = g.times(ones);
  sparse_cholesky f;
  for (bool analysed : {false, true}) {
    SCOPED_TRACE(analysed ? "stopped in the numeric factorisation" : "stopped in the analysis");
    if (analysed) ASSERT_TRUE(f.analyze(g.view()));
    std::atomic<bool> stop{true};
    {
      const ci::StopScope scope(stop);
      EXPECT_THROW(f.factorize(g.view()), ci::WorkStopped);
    }
    EXPECT_FALSE(f.ready());
    EXPECT_EQ(f.size(), 0);
    ASSERT_TRUE(f.factorize(g.view())) << f.message();
    f.apply(rhs.data(), y.data());
    for (double v : y) ASSERT_NEAR(v, 1.0, 1e-12);
  }
  // A scope whose flag stays clear changes nothing but the thread.
  std::atomic<bool> never{false};
  {
    const ci::StopScope scope(never);
    ASSERT_TRUE(f.factorize(g.view())) << f.message();
  }
  f.apply(rhs.data(), y.data());
  for (double v : y) ASSERT_NEAR(v, 1.0, 1e-12);
  for (int i = 0; i < 6000 && ci::work_left_running() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ci::work_left_running(), 0) << "the factorisations left behind end";
}

// A new thread's first allocations (the allocator's, the OpenMP runtime's)
// end the program when they fail, as near an address-space limit: where too
// little is left to start a thread, the factorisation a stop could leave
// runs on the calling thread, to its end. A stop asked before it then
// leaves nothing behind and the solve is exact.
[[noreturn]] void factorise_with_no_room_for_a_thread() {
  constexpr std::size_t kMB = std::size_t{1} << 20;
  const upper_csr g = grid(40, 1.0);
  std::vector<double> ones(1600, 1.0), y(1600);
  const std::vector<double> rhs = g.times(ones);
  sparse_cholesky warm;  // the dense kernels' buffers, mapped once for the process
  if (!warm.factorize(g.view())) std::_Exit(91);
  sparse_cholesky::options fits;
  fits.memory_limit = 8 * kMB;  // not the margin a limited process keeps by default
  sparse_cholesky f(fits);
  if (!ci::testing::limit_address_space_to_current_plus(ci::thread_start_headroom() - 8 * kMB)) std::_Exit(90);
  std::atomic<bool> stop{true};
  try {
    const ci::StopScope scope(stop);
    if (!f.factorize(g.view())) std::_Exit(3);
  } catch (const ci::WorkStopped&) {
    std::_Exit(2);  // left to a thread started without room for it
  }
  f.apply(rhs.data(), y.data());
  for (double v : y)
    if (!(std::fabs(v - 1.0) < 1e-12)) std::_Exit(4);
  std::_Exit(ci::work_left_running() == 0 ? 0 : 5);
}

TEST(SparseCholesky, WithNoRoomForAThreadTheFactorisationRunsOnTheCaller) {
  if (ci::testing::kSanitizedAllocator) GTEST_SKIP() << "the sanitizers' shadow memory needs the whole address space";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(factorise_with_no_room_for_a_thread(), ::testing::ExitedWithCode(0), "");
}

// A large factor solves in two halves with a look for a stop between them:
// the answer is the whole solve's, a stop asked meanwhile ends the solve, and
// the factor, untouched by it, solves again.
TEST(SparseCholesky, ALargeSolveSeesAStopBetweenItsHalves) {
  const upper_csr g = grid(330, 1.0, 50.0);  // 108 900 unknowns
  const auto n = static_cast<std::size_t>(g.n);
  std::vector<double> expected(n), y(n);
  for (std::size_t i = 0; i < n; ++i) expected[i] = 1.0 + 0.001 * static_cast<double>(i % 977);
  const std::vector<double> rhs = g.times(expected);
  sparse_cholesky f;
  ASSERT_TRUE(f.factorize(g.view())) << f.message();
  std::atomic<bool> stop{true};
  {
    const ci::StopScope scope(stop);
    EXPECT_THROW(f.apply(rhs.data(), y.data()), ci::WorkStopped);
  }
  EXPECT_TRUE(f.ready());
  std::atomic<bool> never{false};
  const ci::StopScope scope(never);
  f.apply(rhs.data(), y.data());
  double worst = 0.0;
  for (std::size_t i = 0; i < n; ++i) worst = std::max(worst, std::fabs(y[i] - expected[i]));
  EXPECT_LT(worst, 1e-8);
}

// A stop during the analysis of a large system leaves the analysis running
// on its thread while the object that was handed the elimination order goes
// at once: the analysis reads a copy of its own (the order here is large
// enough to be handed back to the system when freed). Stops land across the
// whole analysis; each ends the call at once or lets it finish, and whatever
// was left behind ends.
TEST(SparseCholesky, AStopDuringTheAnalysisLeavesItTheOrderItReads) {
  const upper_csr g = grid(300, 1.0);
  const auto n = static_cast<std::size_t>(g.n);
  // The grid's graph, each pair listed from both ends, and its order.
  std::vector<std::vector<std::int64_t>> adjacent(n);
  for (int r = 0; r < g.n; ++r) {
    for (int q = g.row_start[r]; q < g.row_start[r + 1] - 1; ++q) {
      const int c = g.columns[static_cast<std::size_t>(q)] - 1;
      if (c == r) continue;
      adjacent[static_cast<std::size_t>(r)].push_back(c);
      adjacent[static_cast<std::size_t>(c)].push_back(r);
    }
  }
  std::vector<std::int64_t> start{0}, neighbours;
  for (const auto& list : adjacent) {
    neighbours.insert(neighbours.end(), list.begin(), list.end());
    start.push_back(static_cast<std::int64_t>(neighbours.size()));
  }
  std::vector<std::int64_t> order(n);
  ASSERT_TRUE(minimum_degree_order(g.n, start.data(), neighbours.data(), order.data()));

  const auto t0 = std::chrono::steady_clock::now();
  {
    sparse_cholesky whole;
    whole.use_order(order);
    ASSERT_TRUE(whole.analyze(g.view())) << whole.message();
    EXPECT_EQ(whole.ordering_used(), fill_ordering::given);
  }
  const auto analysis = std::chrono::steady_clock::now() - t0;

  int stopped = 0;
  for (int k = 0; k < 7; ++k) {
    SCOPED_TRACE("stop after " + std::to_string(k) + "/5 of the analysis");
    auto f = std::make_unique<sparse_cholesky>();
    f->use_order(order);
    std::atomic<bool> stop{false};
    std::thread stopper([&stop, wait = analysis * k / 5] {
      std::this_thread::sleep_for(wait);
      stop = true;
    });
    try {
      const ci::StopScope scope(stop);
      EXPECT_TRUE(f->analyze(g.view())) << f->message();
    } catch (const ci::WorkStopped&) {
      ++stopped;
      EXPECT_EQ(f->size(), 0);
    }
    f.reset();  // the order handed to it goes with it
    stopper.join();
  }
  EXPECT_GT(stopped, 0);
  for (int i = 0; i < 6000 && ci::work_left_running() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ci::work_left_running(), 0) << "the analyses left behind end";

  // The same order, unstopped, still gives the exact solve.
  sparse_cholesky f;
  f.use_order(order);
  ASSERT_TRUE(f.factorize(g.view())) << f.message();
  std::vector<double> ones(n, 1.0), y(n);
  const std::vector<double> rhs = g.times(ones);
  f.apply(rhs.data(), y.data());
  for (double v : y) ASSERT_NEAR(v, 1.0, 1e-9);
}

}  // namespace
}  // namespace sim::fem::linalg
