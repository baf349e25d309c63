// Theta-method time stepping of M dT/dt + K T + F = 0. K, M and F are
// assembled once at construction (K and M share one CSR pattern); each step
// solves (M + theta dt K) T_new = (M - (1 - theta) dt K) T_old
//                                  - dt ((1 - theta) F_old + theta F_new).
// Fixed-temperature nodes stay in the system and are overwritten after the
// solve; their values reach the other nodes through T_old of the next step.
// Automatic solves go through a sparse Cholesky factor of the step matrix,
// made once per step size (the factors of the last few sizes are kept, so
// that steps divided into sub-steps of two or three sizes factorise once).
// The kept factors together stay within the memory limit: a new factor that
// would take them past it lets the least lately used go first; one that
// does not fit alone leaves every step to the parallel conjugate gradient.
//
// A step may be divided into sub-steps (advance), each ending on a load and
// fixed temperatures of its own, and taken only once its caller accepts it
// (accept): until then neither the held load nor the clock changes, so
// that the same step can be tried with other sub-steps
// (transient_step_control.h).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/fem/elements.h"
#include "engine/fem/linalg/linalg.h"
#include "engine/fem/solver/cg_solve.h"
#include "engine/fem/solver/corner_order.h"
#include "engine/fem/solver/fixed_temperatures.h"
#include "engine/fem/solver/sparse_rows.h"

namespace sim::fem::solver {

template <class Real, class Position, class Value, class DomainGroup, class BoundaryGroup>
class transient_symmetric_implicit {
 public:
  struct cg_stop_function_t {
    stop_function_t stop;
    bool operator()(double rho) { return stop.empty() ? false : stop(rho); }
  };

  transient_symmetric_implicit(std::size_t n, const std::vector<DomainGroup>& domain_groups,
                               const std::vector<BoundaryGroup>& boundary_groups, double t0,
                               const solver_options& options = {})
      : n_(n), size_(n), options_(options) {
    sparse_rows_t k(n), m(n);
    std::vector<double> f(n, 0.0);
    const assembly::transient_matrix_assembler assemble{t0, &k, &m, f.data(), n};
    for (const DomainGroup& g : domain_groups) assemble(g);
    for (const BoundaryGroup& g : boundary_groups) assemble(g);

    // A node no element conducts or stores heat at (all-zero rows of K and M)
    // gets M(i, i) = 1 and keeps its value in every step.
    auto all_zero = [](const sparse_rows_t::row_t& row) {
      return std::all_of(row.begin(), row.end(), [](const auto& e) { return e.second == 0.0; });
    };
    for (std::size_t i = 0; i < n; ++i) {
      if (all_zero(k.row(i)) && all_zero(m.row(i))) {
        const auto node = static_cast<std::uint32_t>(i);
        k(node, node);
        m(node, node) = 1.0;
        identity_rows_.push_back(node);
      }
    }

    // One pattern for both: the union of the columns of the two rows (equal
    // by construction, since every element touches M where it touches K).
    auto by_column = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::vector<int> row_start_v(n + 1);
    std::vector<int> columns_v;
    std::vector<double> kv, mv;
    columns_v.reserve(k.entry_count());
    kv.reserve(k.entry_count());
    mv.reserve(k.entry_count());
    for (std::size_t i = 0; i < n; ++i) {
      auto& kr = k.row(i);
      auto& mr = m.row(i);
      std::sort(kr.begin(), kr.end(), by_column);
      std::sort(mr.begin(), mr.end(), by_column);
      row_start_v[i] = static_cast<int>(columns_v.size()) + 1;
      bool has_diagonal = false;
      std::size_t a = 0, b = 0;
      while (a < kr.size() || b < mr.size()) {
        std::uint32_t c;
        double vk = 0.0, vm = 0.0;
        if (b >= mr.size() || (a < kr.size() && kr[a].first < mr[b].first)) {
          c = kr[a].first;
          vk = kr[a++].second;
        } else if (a >= kr.size() || mr[b].first < kr[a].first) {
          c = mr[b].first;
          vm = mr[b++].second;
        } else {
          c = kr[a].first;
          vk = kr[a++].second;
          vm = mr[b++].second;
        }
        if (c < i) continue;  // never produced by the upper-triangle assembly
        if (c == i) has_diagonal = true;
        if (!has_diagonal && c > i) {
          // Rows with entries but no diagonal get an explicit zero diagonal.
          columns_v.push_back(static_cast<int>(i) + 1);
          kv.push_back(0.0);
          mv.push_back(0.0);
          has_diagonal = true;
        }
        columns_v.push_back(static_cast<int>(c) + 1);
        kv.push_back(vk);
        mv.push_back(vm);
      }
      kr = {};
      mr = {};
    }
    nnz_ = columns_v.size();
    row_start_v[n] = static_cast<int>(nnz_) + 1;

    k_.reset(nnz_);
    row_start_.reset(n + 1);
    columns_.reset(nnz_);
    m_.reset(nnz_);
    work_.reset(nnz_);
    f_.reset(n);
    std::copy(kv.begin(), kv.end(), k_.data());
    std::copy(row_start_v.begin(), row_start_v.end(), row_start_.data());
    std::copy(columns_v.begin(), columns_v.end(), columns_.data());
    std::copy(mv.begin(), mv.end(), m_.data());
    std::copy(f.begin(), f.end(), f_.data());
    // Every factor of the step matrices shares the pattern, so one order serves all.
    if (options_.method == solve_method::automatic || options_.method == solve_method::direct)
      order_ = corner_elimination_order(n, domain_groups, fixed_temperatures_t{});
  }

  // One step of length dt. T_old needs at least n entries (std::invalid_argument
  // otherwise); T_new is resized to n and may be the same vector as T_old.
  // The clock advances by dt whatever the solve ends with.
  cg_result step(double dt, const std::vector<DomainGroup>& domain_groups,
                 const std::vector<BoundaryGroup>& boundary_groups, const std::vector<double>& T_old,
                 const fixed_temperatures_t& fixed, std::vector<double>& T_new, double theta,
                 int max_iterations, stop_function_t stop) {
    if (T_old.size() < n_) throw std::invalid_argument("previous temperatures shorter than the node count");
    sorted_fixed_temperatures(fixed, n_);  // validates the list before anything changes
    // 1. Load at the new time.
    const std::vector<double> load = assemble_load(time_ + dt, domain_groups, boundary_groups);
    cg_result result;
    advance(
        dt, 1, [&](int, int) { return sub_step_end{&load, &fixed}; }, T_old, T_new, theta, max_iterations,
        [&] { return stop; },
        [&](const cg_result& r) {
          result = r;
          return true;
        });
    accept(dt, load);
    return result;
  }

  // The load F of the groups at time t: sources, fluxes and air loads.
  std::vector<double> assemble_load(double t, const std::vector<DomainGroup>& domain_groups,
                                    const std::vector<BoundaryGroup>& boundary_groups) const {
    std::vector<double> load(n_, 0.0);
    const assembly::load_assembler assemble{t, load.data(), n_};
    for (const DomainGroup& g : domain_groups) assemble(g);
    for (const BoundaryGroup& g : boundary_groups) assemble(g);
    return load;
  }

  // Where a sub-step ends: the load of the system and the fixed temperatures
  // (both read, not owned).
  struct sub_step_end {
    const std::vector<double>* load = nullptr;
    const fixed_temperatures_t* fixed = nullptr;
  };

  // `count` sub-steps of dt / count from T_old (at least n entries), sub-step
  // k = 1 .. count ending on end_of(k, count); the first starts from the held
  // load. Each sub-step's solve gets a fresh callable from make_stop and its
  // result goes to on_solve, whose false (a cancel) ends the sub-steps there.
  // T_new is resized to n (it may be T_old). Neither the held load nor the
  // clock changes. False when a solve failed or on_solve ended them; a list
  // of fixed temperatures beyond n throws std::invalid_argument before any
  // solve.
  template <class EndOf, class MakeStop, class OnSolve>
  bool advance(double dt, int count, EndOf&& end_of, const std::vector<double>& T_old, std::vector<double>& T_new,
               double theta, int max_iterations, MakeStop&& make_stop, OnSolve&& on_solve) {
    if (T_old.size() < n_) throw std::invalid_argument("previous temperatures shorter than the node count");
    if (count < 1) throw std::invalid_argument("a step needs at least one sub-step");
    std::vector<sub_step_end> ends;
    ends.reserve(count);
    for (int k = 1; k <= count; ++k) {
      ends.push_back(end_of(k, count));
      sorted_fixed_temperatures(*ends.back().fixed, n_);
    }
    const int n = static_cast<int>(n_);
    const double h = dt / count;
    linalg::aligned_array<double> y(n_), x(n_), kx(n_);
    std::copy(T_old.begin(), T_old.begin() + n, x.data());
    const double* start_load = f_.data();
    bool ok = true;
    for (int k = 0; k < count && ok; ++k) {
      const std::vector<double>& end_load = *ends[k].load;
      // 2-7. Right-hand side, M x - (1 - theta) h K x from the two matrices
      // as they are: the step matrix kept in `work_` serves the next
      // sub-step of the same size.
      linalg::symv_upper(view(m_.data()), x.data(), y.data());
      linalg::symv_upper(view(k_.data()), x.data(), kx.data());
      linalg::axpy(n, -(1.0 - theta) * h, kx.data(), y.data());
      linalg::axpy(n, -(1.0 - theta) * h, start_load, y.data());
      linalg::axpy(n, -theta * h, end_load.data(), y.data());
      for (std::uint32_t i : identity_rows_) y[i] = x[i];
      // 8-9. Matrix of the sub-step and solve.
      const cg_result result = solve(h, theta, y, x, max_iterations, make_stop());
      // 10. New temperatures, fixed nodes overwritten.
      for (std::uint32_t i : identity_rows_) x[i] = y[i];  // exactly the old value
      for (const auto& [node, t] : *ends[k].fixed) x[node] = t;
      start_load = end_load.data();
      ok = on_solve(result) && !result.failed();
    }
    T_new.resize(n_);
    std::copy(x.data(), x.data() + n, T_new.begin());
    return ok;
  }

  // Takes the step advanced: the held load becomes the one at its end and
  // the clock moves on by dt.
  void accept(double dt, const std::vector<double>& load_end) {
    std::copy(load_end.begin(), load_end.begin() + std::min(load_end.size(), n_), f_.data());
    time_ += dt;
  }

  double time() const { return time_; }
  // The factors of the step matrix kept, and their bytes together.
  int kept_factors() const {
    int count = 0;
    for (const kept_factor& f : factors_) count += f.factor->ready();
    return count;
  }
  std::size_t kept_factor_bytes() const {
    std::size_t bytes = 0;
    for (const kept_factor& f : factors_)
      if (f.factor->ready()) bytes += f.factor->factor_bytes();
    return bytes;
  }
  std::size_t size() const { return n_; }
  std::size_t nonzeros() const { return nnz_; }
  const double* k_values() const { return k_.data(); }
  const double* m_values() const { return m_.data(); }
  const double* load() const { return f_.data(); }
  const int* row_start() const { return row_start_.data(); }
  const int* columns() const { return columns_.data(); }

 private:
  linalg::csr_upper_view view(const double* values) const {
    return {static_cast<int>(n_), values, row_start_.data(), columns_.data()};
  }

  // The kept factor of the step matrix with coefficient c = theta h, made
  // when none is kept (the oldest of kFactorsKept goes); `factorise` says
  // whether it must be made now.
  linalg::sparse_cholesky& factor_for(double c, bool& factorise) {
    for (kept_factor& f : factors_)
      if (f.coefficient == c && f.factor->ready()) {
        f.last_use = ++uses_;
        factorise = false;
        return *f.factor;
      }
    factorise = true;
    if (factors_.size() < kFactorsKept) {
      factors_.push_back({std::numeric_limits<double>::quiet_NaN(), 0, new_factor()});
      factors_.back().last_use = ++uses_;
      return *factors_.back().factor;
    }
    kept_factor* oldest = &factors_.front();
    for (kept_factor& f : factors_)
      if (f.last_use < oldest->last_use) oldest = &f;
    oldest->coefficient = std::numeric_limits<double>::quiet_NaN();
    oldest->last_use = ++uses_;
    return *oldest->factor;
  }
  // Before `making` is factorised: the least lately used of the other kept
  // factors go until it fits beside the rest within the memory limit (the
  // factors share one pattern, so a factor made before tells its size).
  void make_room_for(const linalg::sparse_cholesky& making) {
    std::size_t size = 0;
    for (const kept_factor& f : factors_)
      if (f.factor.get() != &making && f.factor->factor_bytes() > 0) size = f.factor->factor_bytes();
    if (size == 0) return;
    const std::size_t limit =
        options_.factor.memory_limit ? options_.factor.memory_limit : linalg::sparse_cholesky::default_memory_limit();
    for (;;) {
      kept_factor* oldest = nullptr;
      int others = 0;
      for (kept_factor& f : factors_) {
        if (f.factor.get() == &making || !f.factor->ready()) continue;
        ++others;
        if (!oldest || f.last_use < oldest->last_use) oldest = &f;
      }
      if (!oldest || (others + 1) * size <= limit) return;
      oldest->factor = new_factor();
      oldest->coefficient = std::numeric_limits<double>::quiet_NaN();
    }
  }
  std::unique_ptr<linalg::sparse_cholesky> new_factor() const {
    auto factor = std::make_unique<linalg::sparse_cholesky>(options_.factor);
    factor->use_order(order_);
    return factor;
  }
  void keep_factor(const linalg::sparse_cholesky& factor, double c) {
    for (kept_factor& f : factors_)
      if (f.factor.get() == &factor) f.coefficient = factor.ready() ? c : std::numeric_limits<double>::quiet_NaN();
  }

  // Solves (M + theta h K) x = y, from x = 0.
  cg_result solve(double h, double theta, linalg::aligned_array<double>& y, linalg::aligned_array<double>& x,
                  int max_iterations, stop_function_t stop) {
    const int n = static_cast<int>(n_);
    const int nnz = static_cast<int>(nnz_);
    const double coefficient = theta * h;
    if (!(work_coefficient_ == coefficient)) {
      linalg::copy(nnz, m_.data(), work_.data());
      linalg::axpy(nnz, coefficient, k_.data(), work_.data());
      work_coefficient_ = coefficient;
    }

    // The factor of the step matrix serves every later step of the same
    // size (its analysis every step of any size: the pattern never changes).
    solve_method method = options_.method;
    if (method == solve_method::automatic) {
      method = factor_too_large_ ? solve_method::parallel_jacobi : solve_method::direct;
    }
    cg_result result;
    result.status = cg_status::finished;
    result.residual = 0.0;
    result.method = method;
    if (n > 0 && method == solve_method::direct) {
      bool factorise = false;
      linalg::sparse_cholesky& factor = factor_for(coefficient, factorise);
      if (factorise) make_room_for(factor);
      result = direct_solve(n, work_.data(), row_start_.data(), columns_.data(), y.data(), x.data(), max_iterations,
                            cg_stop_function_t{stop}, factor, factorise);
      if (factorise) keep_factor(factor, coefficient);
      if (result.failed() && result.code == solve_code::out_of_memory &&
          options_.method == solve_method::automatic) {
        factor_too_large_ = true;  // this and every later step on the conjugate gradient
        factors_.clear();
        method = solve_method::parallel_jacobi;
      }
    }
    if (n > 0 && method == solve_method::parallel_jacobi) {
      result = cg_solve_parallel_jacobi(n, work_.data(), row_start_.data(), columns_.data(), y.data(), x.data(),
                                        max_iterations, cg_stop_function_t{std::move(stop)}, true,
                                        options_.tolerance);
      result.method = method;
    } else if (n > 0 && method == solve_method::jacobi) {
      result = cg_solve(n, work_.data(), row_start_.data(), columns_.data(), y.data(), x.data(), max_iterations,
                        cg_stop_function_t{std::move(stop)});
      result.method = method;
    }
    return result;
  }

  std::size_t nnz_ = 0;
  std::size_t n_ = 0;
  std::size_t size_ = 0;  // vector length, always n
  linalg::aligned_array<double> k_;
  linalg::aligned_array<int> row_start_;
  linalg::aligned_array<int> columns_;
  linalg::aligned_array<double> m_;
  linalg::aligned_array<double> work_;  // M + c K, the matrix of the last solve
  double work_coefficient_ = std::numeric_limits<double>::quiet_NaN();  // its c (NaN: none yet)
  linalg::aligned_array<double> f_;
  double time_ = 0.0;
  solver_options options_;
  std::vector<std::uint32_t> identity_rows_;
  // Factors of the step matrix by their coefficient theta h: a step and
  // its sub-steps of half the size, and the quarter a finer step tries.
  static constexpr std::size_t kFactorsKept = 3;
  struct kept_factor {
    double coefficient;  // NaN: none held
    std::uint64_t last_use;
    std::unique_ptr<linalg::sparse_cholesky> factor;
  };
  std::vector<kept_factor> factors_;
  std::vector<std::int64_t> order_;  // of the rows, for the factors (empty: their own)
  std::uint64_t uses_ = 0;
  bool factor_too_large_ = false;
};

}  // namespace sim::fem::solver
