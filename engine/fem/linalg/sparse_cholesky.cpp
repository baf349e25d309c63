#include "engine/fem/linalg/sparse_cholesky.h"

#include <cholmod.h>
#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/memory_headroom.h"
#include "engine/core/stop_request.h"

namespace sim::fem::linalg {

namespace {

using index_t = SuiteSparse_long;

// Automatic ordering: minimum degree. On the 2-D meshes of sections up to 2M
// unknowns graph partitioning saves a quarter of the factor's operations but
// takes longer to order than that saves (1M unknowns: 1.8 s + 5.3 s against
// 6.4 s + 5.1 s), and a steady solve orders every matrix once.
constexpr fill_ordering automatic_ordering = fill_ordering::minimum_degree;

// A pivot (the Schur complement of its unknown, the square of L's diagonal)
// below this fraction of the largest diagonal entry of A is rounding noise:
// the matrix is singular, as for a region that conducts heat to no boundary,
// and a solve would give noise there. In a conduction matrix the pivot of
// the last unknown of a region is the region's conductance to the rest,
// which for any real section stays many orders above this.
constexpr double singular_pivot_ratio = 1e-11;

// The factorisation runs its dense kernels (BLAS) and some copy loops
// (OpenMP) with threads of their own. Both are kept on the calling thread: the
// conjugate gradient's own team already owns the processors, other processes
// often load them too (a team of spinning threads then slows every small
// parallel loop by orders of magnitude), and a blocked kernel's result can
// depend on its thread count. The build links the serial OpenBLAS, which
// starts no threads at all; with another BLAS (a build that found none) the
// libraries are looked up by name, and one that is absent needs nothing.
void keep_libraries_on_calling_thread() {
  static const auto set_blas_threads = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "openblas_set_num_threads"));
  static const auto get_blas_threads = reinterpret_cast<int (*)()>(dlsym(RTLD_DEFAULT, "openblas_get_num_threads"));
  static const auto set_active_levels =
      reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"));
  // Checked every time: another part of the process may have changed it.
  if (set_blas_threads && (!get_blas_threads || get_blas_threads() != 1)) set_blas_threads(1);
  // No parallel region becomes active: each runs on the thread that meets it.
  if (set_active_levels) set_active_levels(0);
}

// Each of 0 .. size - 1 once.
bool is_permutation(const std::vector<std::int64_t>& order) {
  std::vector<char> seen(order.size(), 0);
  for (const std::int64_t k : order) {
    if (k < 0 || static_cast<std::size_t>(k) >= order.size() || seen[static_cast<std::size_t>(k)]) return false;
    seen[static_cast<std::size_t>(k)] = 1;
  }
  return true;
}

std::string megabytes(double bytes) { return std::to_string(static_cast<long long>(std::ceil(bytes / 1e6))) + " MB"; }

// The library's calls (and the dense kernels under them, which are not
// known to be safe side by side) run one at a time in the process, also
// when a call left behind by a stop is still running.
std::mutex& library_mutex() {
  static std::mutex m;
  return m;
}

}  // namespace

struct sparse_cholesky::impl {
  cholmod_common common;
  cholmod_factor* factor = nullptr;
  // Pattern of the analysed matrix, zero-based: the upper CSR read as the
  // compressed columns of the lower triangle.
  std::vector<index_t> p, i;
  cholmod_dense* x = nullptr;  // solve workspace, kept between solves
  cholmod_dense* y = nullptr;
  cholmod_dense* e = nullptr;
  cholmod_dense* x2 = nullptr;  // the other half of a solve in halves

  impl() {
    cholmod_l_start(&common);
    common.print = 0;  // failures are reported through the status, not printed
    common.supernodal = CHOLMOD_SUPERNODAL;
    common.postorder = 1;
  }
  ~impl() {
    release_factor();
    cholmod_l_finish(&common);
  }
  void release_factor() {
    cholmod_l_free_factor(&factor, &common);
    cholmod_l_free_dense(&x, &common);
    cholmod_l_free_dense(&y, &common);
    cholmod_l_free_dense(&e, &common);
    cholmod_l_free_dense(&x2, &common);
  }
  // The values a factorisation on another thread reads (the caller's may
  // go while it runs); empty otherwise.
  std::vector<double> values;
  // The elimination order the analysis reads, for the same reason: a stop
  // may destroy the object that was handed it while the analysis still runs.
  std::vector<index_t> order;

  // A view of the caller's values in the analysed pattern; nothing is copied.
  // Without values, the pattern alone (what the analysis reads).
  cholmod_sparse matrix(const double* values) {
    cholmod_sparse a{};
    a.nrow = a.ncol = p.size() - 1;
    a.nzmax = i.size();
    a.p = p.data();
    a.i = i.data();
    a.x = const_cast<double*>(values);
    a.stype = -1;
    a.itype = CHOLMOD_LONG;
    a.xtype = values ? CHOLMOD_REAL : CHOLMOD_PATTERN;
    a.dtype = CHOLMOD_DOUBLE;
    a.sorted = 1;
    a.packed = 1;
    return a;
  }
  bool same_pattern(const csr_upper_view& a) const {
    if (p.size() != static_cast<std::size_t>(a.n) + 1 || i.size() != static_cast<std::size_t>(a.nnz())) return false;
    for (int r = 0; r <= a.n; ++r) {
      if (p[r] != a.row_start[r] - 1) return false;
    }
    for (std::size_t q = 0; q < i.size(); ++q) {
      if (i[q] != a.columns[q] - 1) return false;
    }
    return true;
  }
};

sparse_cholesky::sparse_cholesky() : sparse_cholesky(options{}) {}
sparse_cholesky::sparse_cholesky(const options& o) : impl_(std::make_shared<impl>()), options_(o) {}

void sparse_cholesky::library_call(const std::function<void(impl&)>& call) {
  const auto run_here = [&] {
    std::lock_guard<std::mutex> lock(library_mutex());
    keep_libraries_on_calling_thread();
    call(*impl_);
  };
  // Short of room for a thread's start (memory_headroom.h) the call runs
  // here, to its end, as it does where no stop can be asked: a new thread's
  // first allocations, made by the allocator and the OpenMP runtime, end
  // the program when they fail.
  if (!ci::stop_scope_active() || !ci::has_memory_headroom(ci::thread_start_headroom())) {
    run_here();
    return;
  }
  // The call cannot be interrupted: it runs on a thread of its own, which
  // this one leaves at a stop. The state goes with that thread, which frees
  // it when the call ends; this object starts again from nothing.
  struct job {
    std::mutex m;
    std::condition_variable ended;
    bool done = false;
    bool left = false;
    std::exception_ptr failure;  // of the call, for a caller that waited
  };
  auto j = std::make_shared<job>();
  std::thread worker;
  try {
    worker = std::thread([j, state = impl_, call] {
    {
      std::lock_guard<std::mutex> lock(library_mutex());
      bool left = false;
      {
        std::lock_guard<std::mutex> own(j->m);
        left = j->left;
      }
      // Left before its turn came (behind another call left running): no
      // need to start at all.
      if (!left) {
        try {
          keep_libraries_on_calling_thread();
          call(*state);
        } catch (...) {
          std::lock_guard<std::mutex> own(j->m);
          j->failure = std::current_exception();
        }
      }
    }
    std::lock_guard<std::mutex> lock(j->m);
    j->done = true;
    if (j->left) ci::count_work_left_running(-1);
    j->ended.notify_all();
  });
  } catch (const std::system_error&) {
    run_here();  // no thread to be had
    return;
  }
  std::unique_lock<std::mutex> lock(j->m);
  while (!j->done) {
    if (ci::stop_requested()) {
      j->left = true;
      ci::count_work_left_running(1);
      lock.unlock();
      worker.detach();
      impl_ = std::make_shared<impl>();
      n_ = 0;
      factor_bytes_ = 0;
      factor_entries_ = flops_ = 0.0;
      status_ = cholesky_status::none;
      message_.clear();
      throw ci::WorkStopped();
    }
    j->ended.wait_for(lock, std::chrono::milliseconds(10));
  }
  const std::exception_ptr failure = j->failure;
  lock.unlock();
  worker.join();
  if (failure) std::rethrow_exception(failure);
}
sparse_cholesky::~sparse_cholesky() = default;

bool minimum_degree_order(std::int64_t n, const std::int64_t* start, const std::int64_t* neighbours,
                          std::int64_t* order) {
  static_assert(sizeof(index_t) == sizeof(std::int64_t));
  if (n <= 0) return true;
  cholmod_common common;
  cholmod_l_start(&common);
  common.print = 0;
  // The lists read as the columns of a symmetric pattern, of which the
  // ordering reads the upper triangle (each pair is listed from both ends).
  cholmod_sparse graph{};
  graph.nrow = graph.ncol = static_cast<std::size_t>(n);
  graph.nzmax = static_cast<std::size_t>(start[n]);
  graph.p = const_cast<std::int64_t*>(start);
  graph.i = const_cast<std::int64_t*>(neighbours);
  graph.stype = 1;
  graph.itype = CHOLMOD_LONG;
  graph.xtype = CHOLMOD_PATTERN;
  graph.dtype = CHOLMOD_DOUBLE;
  graph.sorted = 0;
  graph.packed = 1;
  const int done = cholmod_l_amd(&graph, nullptr, 0, reinterpret_cast<index_t*>(order), &common);
  cholmod_l_finish(&common);
  return done == 1;
}

std::size_t sparse_cholesky::memory_limit_for(std::size_t physical, std::size_t address_limit, std::size_t mapped) {
  std::size_t limit = physical / 2;
  if (address_limit == 0) return limit;
  const std::size_t taken = mapped + kLibraryWorkspace;
  return std::min(limit, address_limit > taken ? address_limit - taken : 0);
}

std::size_t sparse_cholesky::default_memory_limit() {
  const long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGE_SIZE);
  const std::size_t physical = pages <= 0 || page <= 0 ? std::size_t(8) << 30
                                                       : static_cast<std::size_t>(pages) * static_cast<std::size_t>(page);
  rlimit address{};
  if (getrlimit(RLIMIT_AS, &address) != 0 || address.rlim_cur == RLIM_INFINITY) return memory_limit_for(physical, 0, 0);
  // The process's mapped size, the first figure of statm, in pages.
  std::size_t mapped_pages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%zu", &mapped_pages) != 1) mapped_pages = 0;
    std::fclose(statm);
  }
  return memory_limit_for(physical, static_cast<std::size_t>(address.rlim_cur),
                          mapped_pages * static_cast<std::size_t>(page > 0 ? page : 4096));
}

bool sparse_cholesky::fail(cholesky_status s, std::string message) {
  status_ = s;
  message_ = std::move(message);
  return false;
}

bool sparse_cholesky::analyze(const csr_upper_view& a) {
  impl& m = *impl_;
  if (factor_bytes_ > 0 && m.factor && m.same_pattern(a)) {
    // Pattern unchanged: the analysis holds; only its verdict on size is redone.
    const std::size_t limit = options_.memory_limit ? options_.memory_limit : default_memory_limit();
    if (factor_bytes_ > limit) {
      return fail(cholesky_status::out_of_memory, "the factor needs " + megabytes(double(factor_bytes_)) +
                                                      ", more than the " + megabytes(double(limit)) + " allowed");
    }
    return true;
  }
  keep_libraries_on_calling_thread();
  m.release_factor();
  factor_bytes_ = 0;
  factor_entries_ = flops_ = 0.0;
  n_ = a.n;
  status_ = cholesky_status::none;
  message_.clear();
  if (a.n <= 0) return fail(cholesky_status::bad_matrix, "the matrix has no rows");

  // Check the form while copying it to the library's index type: rows in
  // order, columns ascending from the diagonal, within the matrix.
  try {
    m.p.assign(static_cast<std::size_t>(a.n) + 1, 0);
    m.i.assign(static_cast<std::size_t>(std::max(a.nnz(), 0)), 0);
  } catch (const std::bad_alloc&) {
    return fail(cholesky_status::out_of_memory, "not enough memory to analyse the matrix");
  }
  if (a.row_start[0] != 1) return fail(cholesky_status::bad_matrix, "the rows do not start at position 1");
  for (int r = 0; r < a.n; ++r) {
    const int begin = a.row_start[r] - 1, end = a.row_start[r + 1] - 1;
    if (end <= begin || a.columns[begin] != r + 1) {
      m.p.clear();
      return fail(cholesky_status::bad_matrix, "row " + std::to_string(r) + " has no diagonal entry");
    }
    m.p[r] = begin;
    for (int q = begin; q < end; ++q) {
      if (a.columns[q] > a.n || (q > begin && a.columns[q] <= a.columns[q - 1])) {
        m.p.clear();
        return fail(cholesky_status::bad_matrix, "the columns of row " + std::to_string(r) + " are out of order");
      }
      m.i[q] = a.columns[q] - 1;
    }
  }
  m.p[a.n] = a.nnz();

  cholmod_common& c = m.common;
  fill_ordering wanted = options_.ordering;
  if (wanted == fill_ordering::automatic) {
    wanted = automatic_ordering;
  }
  const bool given = given_order_.size() == static_cast<std::size_t>(a.n) && is_permutation(given_order_);
  if (given) wanted = fill_ordering::given;
  c.nmethods = 1;
  c.method[0].ordering = given                                     ? CHOLMOD_GIVEN
                         : wanted == fill_ordering::nested_dissection ? CHOLMOD_METIS
                                                                      : CHOLMOD_AMD;
  try {
    if (given) m.order.assign(given_order_.begin(), given_order_.end());
  } catch (const std::bad_alloc&) {
    return fail(cholesky_status::out_of_memory, "not enough memory to analyse the matrix");
  }
  library_call([given](impl& state) {
    cholmod_common& common = state.common;
    cholmod_sparse view = state.matrix(nullptr);
    state.factor = cholmod_l_analyze_p(&view, given ? state.order.data() : nullptr, nullptr, 0, &common);
    std::vector<index_t>().swap(state.order);
    if (!state.factor && common.status == CHOLMOD_NOT_INSTALLED && common.method[0].ordering == CHOLMOD_METIS) {
      common.method[0].ordering = CHOLMOD_AMD;  // built without the partitioning module
      state.factor = cholmod_l_analyze(&view, &common);
    }
  });
  if (wanted == fill_ordering::nested_dissection && c.method[0].ordering == CHOLMOD_AMD)
    wanted = fill_ordering::minimum_degree;
  if (!m.factor) {
    if (c.status == CHOLMOD_OUT_OF_MEMORY) {
      return fail(cholesky_status::out_of_memory, "not enough memory to analyse the matrix");
    }
    if (c.status == CHOLMOD_TOO_LARGE) return fail(cholesky_status::too_large, "the factor is too large to index");
    return fail(cholesky_status::bad_matrix,
                "the analysis of the matrix failed (code " + std::to_string(c.status) + ")");
  }
  ordering_used_ = wanted;
  const cholmod_factor& f = *m.factor;
  factor_entries_ = c.lnz;
  flops_ = c.fl;
  // The numeric factor, its row indices and the dense update workspace.
  const double bytes =
      8.0 * (double(f.xsize) + double(f.maxcsize)) + 8.0 * (double(f.ssize) + 2.0 * a.n + 8.0 * double(f.nsuper));
  factor_bytes_ = static_cast<std::size_t>(bytes);
  const std::size_t limit = options_.memory_limit ? options_.memory_limit : default_memory_limit();
  if (factor_bytes_ > limit) {
    return fail(cholesky_status::out_of_memory,
                "the factor needs " + megabytes(bytes) + ", more than the " + megabytes(double(limit)) + " allowed");
  }
  return true;
}

bool sparse_cholesky::factorize(const csr_upper_view& a) {
  if (!analyze(a)) return false;
  keep_libraries_on_calling_thread();
  impl& m = *impl_;
  cholmod_common& c = m.common;
  status_ = cholesky_status::none;
  message_.clear();
  double largest_diagonal = 0.0;
  for (int r = 0; r < a.n; ++r) {
    largest_diagonal = std::max(largest_diagonal, std::fabs(a.values[a.row_start[r] - 1]));
  }

  if (ci::stop_scope_active()) {
    // The factorisation may go on after this call has been left.
    m.values.assign(a.values, a.values + a.nnz());
    library_call([](impl& state) {
      cholmod_sparse view = state.matrix(state.values.data());
      cholmod_l_factorize(&view, state.factor, &state.common);
      std::vector<double>().swap(state.values);
    });
  } else {
    library_call([&a](impl& state) {
      cholmod_sparse view = state.matrix(a.values);
      cholmod_l_factorize(&view, state.factor, &state.common);
    });
  }
  ++factorisations_;
  const cholmod_factor& f = *m.factor;
  const index_t* perm = static_cast<const index_t*>(f.Perm);
  if (c.status == CHOLMOD_OUT_OF_MEMORY)
    return fail(cholesky_status::out_of_memory, "not enough memory for the factorisation");
  if (c.status == CHOLMOD_TOO_LARGE) return fail(cholesky_status::too_large, "the factor is too large to index");
  if (c.status < CHOLMOD_OK) {
    return fail(cholesky_status::bad_matrix, "the factorisation failed (code " + std::to_string(c.status) + ")");
  }
  if (c.status == CHOLMOD_NOT_POSDEF || f.minor < f.n) {
    const index_t k = f.minor < f.n ? perm[f.minor] : 0;
    return fail(cholesky_status::not_positive_definite,
                "the matrix is not positive definite (pivot of unknown " + std::to_string(k) + ")");
  }

  // Every pivot finite and clearly positive against the scale of A.
  const index_t* super = static_cast<const index_t*>(f.super);
  const index_t* pi = static_cast<const index_t*>(f.pi);
  const index_t* px = static_cast<const index_t*>(f.px);
  const double* lx = static_cast<const double*>(f.x);
  for (std::size_t s = 0; s < f.nsuper; ++s) {
    const index_t rows = pi[s + 1] - pi[s];
    for (index_t k = super[s]; k < super[s + 1]; ++k) {
      const index_t j = k - super[s];
      const double pivot = lx[px[s] + j * rows + j];
      const index_t unknown = perm[k];
      if (!std::isfinite(pivot)) {
        return fail(cholesky_status::not_positive_definite,
                    "the factor holds a value that is not a number (unknown " + std::to_string(unknown) + ")");
      }
      if (!(pivot * pivot > singular_pivot_ratio * largest_diagonal)) {
        return fail(cholesky_status::not_positive_definite,
                    "the matrix is singular (pivot of unknown " + std::to_string(unknown) + ")");
      }
    }
  }
  status_ = cholesky_status::ready;
  return true;
}

void sparse_cholesky::apply(const double* r, double* z) const {
  impl& m = *impl_;
  if (!ready()) {
    for (int k = 0; k < n_; ++k) z[k] = std::numeric_limits<double>::quiet_NaN();
    return;
  }
  keep_libraries_on_calling_thread();
  std::lock_guard<std::mutex> lock(library_mutex());
  cholmod_dense b{};
  b.nrow = b.d = b.nzmax = static_cast<std::size_t>(n_);
  b.ncol = 1;
  b.x = const_cast<double*>(r);
  b.xtype = CHOLMOD_REAL;
  b.dtype = CHOLMOD_DOUBLE;
  // A large factor's solve takes a good part of a second on a loaded
  // machine: its two triangular halves run apart, with a look for a stop
  // between them (stop_request.h). They are the steps the whole solve
  // takes with a supernodal LL' factor, so the numbers are the same.
  constexpr int solve_in_halves_from = 100000;
  if (n_ >= solve_in_halves_from && m.factor->is_super && m.factor->is_ll) {
    auto step = [&](int sys, cholmod_dense* in, cholmod_dense** out) {
      return cholmod_l_solve2(sys, m.factor, in, nullptr, out, nullptr, &m.y, &m.e, &m.common) != 0;
    };
    bool solved = step(CHOLMOD_P, &b, &m.x) && step(CHOLMOD_L, m.x, &m.x2);
    if (solved) ci::stop_point();
    solved = solved && step(CHOLMOD_Lt, m.x2, &m.x) && step(CHOLMOD_Pt, m.x, &m.x2);
    if (!solved) {
      for (int k = 0; k < n_; ++k) z[k] = std::numeric_limits<double>::quiet_NaN();
      return;
    }
    std::memcpy(z, m.x2->x, sizeof(double) * static_cast<std::size_t>(n_));
    return;
  }
  if (!cholmod_l_solve2(CHOLMOD_A, m.factor, &b, nullptr, &m.x, nullptr, &m.y, &m.e, &m.common)) {
    // Out of memory for the workspace: a result that is not a number ends the
    // iteration that asked for it as a failure.
    for (int k = 0; k < n_; ++k) z[k] = std::numeric_limits<double>::quiet_NaN();
    return;
  }
  std::memcpy(z, m.x->x, sizeof(double) * static_cast<std::size_t>(n_));
}

}  // namespace sim::fem::linalg
