// Theta-method time stepping of M dT/dt + K T + F = 0. K, M and F are
// assembled once at construction (K and M share one CSR pattern); each step
// solves (M + theta dt K) T_new = (M - (1 - theta) dt K) T_old
//                                  - dt ((1 - theta) F_old + theta F_new).
// Fixed-temperature nodes stay in the system and are overwritten after the
// solve; their values reach the other nodes through T_old of the next step.
// Automatic solves go through a sparse Cholesky factor of the step matrix,
// made once per step size; a factor that does not fit the memory limit
// leaves every step to the parallel conjugate gradient.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/fem/elements.h"
#include "engine/fem/linalg/linalg.h"
#include "engine/fem/solver/cg_solve.h"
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
    const int n = static_cast<int>(n_);
    const int nnz = static_cast<int>(nnz_);

    // 1. Load at the new time.
    const double t1 = time_ + dt;
    std::vector<double> load(n_, 0.0);
    const assembly::load_assembler assemble{t1, load.data(), n_};
    for (const DomainGroup& g : domain_groups) assemble(g);
    for (const BoundaryGroup& g : boundary_groups) assemble(g);

    // 2-7. Right-hand side.
    linalg::aligned_array<double> y(n_), x(n_);
    std::copy(T_old.begin(), T_old.begin() + n, x.data());
    linalg::copy(nnz, m_.data(), work_.data());
    linalg::axpy(nnz, -(1.0 - theta) * dt, k_.data(), work_.data());
    linalg::symv_upper(view(work_.data()), x.data(), y.data());
    linalg::axpy(n, -(1.0 - theta) * dt, f_.data(), y.data());
    std::copy(load.begin(), load.end(), f_.data());
    linalg::axpy(n, -theta * dt, f_.data(), y.data());
    for (std::uint32_t i : identity_rows_) y[i] = x[i];

    // 8. Matrix of the step.
    const double coefficient = theta * dt;
    linalg::copy(nnz, m_.data(), work_.data());
    linalg::axpy(nnz, coefficient, k_.data(), work_.data());

    // 9. Solve; the factor of the step matrix serves every later step of the
    // same dt (its analysis every step of any dt: the pattern never changes).
    solve_method method = options_.method;
    if (method == solve_method::automatic) {
      method = factor_too_large_ ? solve_method::parallel_jacobi : solve_method::direct;
    }
    cg_result result;
    result.status = cg_status::finished;
    result.residual = 0.0;
    result.method = method;
    if (n > 0 && method == solve_method::direct) {
      if (!factor_) factor_ = std::make_unique<linalg::sparse_cholesky>(options_.factor);
      const bool factorise = !factor_->ready() || factor_coefficient_ != coefficient;
      if (factorise) factor_coefficient_ = std::numeric_limits<double>::quiet_NaN();
      result = direct_solve(n, work_.data(), row_start_.data(), columns_.data(), y.data(), x.data(), max_iterations,
                            cg_stop_function_t{stop}, *factor_, factorise);
      if (factorise && factor_->ready()) factor_coefficient_ = coefficient;
      if (result.failed() && result.code == solve_code::out_of_memory &&
          options_.method == solve_method::automatic) {
        factor_too_large_ = true;  // this and every later step on the conjugate gradient
        factor_.reset();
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

    // 10-11. New temperatures, fixed nodes overwritten, clock advanced.
    for (std::uint32_t i : identity_rows_) x[i] = y[i];  // exactly T_old
    T_new.resize(n_);
    std::copy(x.data(), x.data() + n, T_new.begin());
    for (const auto& [node, t] : fixed) T_new[node] = t;
    time_ += dt;
    return result;
  }

  double time() const { return time_; }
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

  std::size_t nnz_ = 0;
  std::size_t n_ = 0;
  std::size_t size_ = 0;  // vector length, always n
  linalg::aligned_array<double> k_;
  linalg::aligned_array<int> row_start_;
  linalg::aligned_array<int> columns_;
  linalg::aligned_array<double> m_;
  linalg::aligned_array<double> work_;
  linalg::aligned_array<double> f_;
  double time_ = 0.0;
  solver_options options_;
  std::vector<std::uint32_t> identity_rows_;
  std::unique_ptr<linalg::sparse_cholesky> factor_;
  double factor_coefficient_ = std::numeric_limits<double>::quiet_NaN();  // theta dt of the factor held
  bool factor_too_large_ = false;
};

}  // namespace sim::fem::solver
