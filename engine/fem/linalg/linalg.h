// The small linear-algebra layer the solvers stand on: aligned work arrays,
// kernels on one-based upper-triangle CSR matrices, level-1 vector kernels, a
// reverse-communication preconditioned conjugate gradient, and preconditioners.
//
// Matrix form: n rows; row i (from 0) occupies positions row_start[i] - 1 ..
// row_start[i + 1] - 2 of values and columns; columns are one-based, strictly
// ascending, each >= its row, and the diagonal is present in every row.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/fem/linalg/team.h"

namespace sim::fem::linalg {

// Owning array with 64-byte alignment (covers the 16 bytes the CSR routines
// ask for, and whole cache lines). Contents start uninitialised.
template <typename T>
class aligned_array {
 public:
  aligned_array() = default;
  explicit aligned_array(std::size_t size) { reset(size); }
  aligned_array(const aligned_array&) = delete;
  aligned_array& operator=(const aligned_array&) = delete;
  aligned_array(aligned_array&& o) noexcept : data_(o.data_), size_(o.size_) {
    o.data_ = nullptr;
    o.size_ = 0;
  }
  aligned_array& operator=(aligned_array&& o) noexcept {
    if (this != &o) {
      release();
      data_ = o.data_;
      size_ = o.size_;
      o.data_ = nullptr;
      o.size_ = 0;
    }
    return *this;
  }
  ~aligned_array() { release(); }

  void reset(std::size_t size) {
    release();
    if (size == 0) return;
    data_ = static_cast<T*>(::operator new[](size * sizeof(T), std::align_val_t{64}));
    size_ = size;
  }
  void fill(const T& v) {
    for (std::size_t i = 0; i < size_; ++i) data_[i] = v;
  }
  T* data() { return data_; }
  const T* data() const { return data_; }
  std::size_t size() const { return size_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }

 private:
  void release() {
    if (data_) ::operator delete[](data_, std::align_val_t{64});
    data_ = nullptr;
    size_ = 0;
  }
  T* data_ = nullptr;
  std::size_t size_ = 0;
};

// Read-only view of a symmetric matrix stored as its one-based upper triangle.
struct csr_upper_view {
  int n = 0;
  const double* values = nullptr;
  const int* row_start = nullptr;  // n + 1 entries, row_start[0] == 1
  const int* columns = nullptr;
  int nnz() const { return n > 0 ? row_start[n] - 1 : 0; }
};

// y := A x for the full symmetric A of which only the upper triangle is stored.
void symv_upper(const csr_upper_view& a, const double* x, double* y);
// The residual norm at which ||A x - b|| is rounding alone: machine epsilon
// times || |A| |x| + |b| || (a backward error of one unit in the last place
// in every entry). No iteration can be asked to go below it.
double residual_floor(const csr_upper_view& a, const double* x, const double* b);
// out[i] := A(i, i) (0.0 when the row has no diagonal entry).
void diagonal(const csr_upper_view& a, double* out);

// Level-1 kernels over n entries with unit increments.
void axpy(int n, double alpha, const double* x, double* y);  // y += alpha x
void copy(int n, const double* x, double* y);                // y := x
double dot(int n, const double* x, const double* y);
double nrm2(int n, const double* x);  // Euclidean norm, safe against overflow

// Both triangles of a symmetric matrix, zero-based, laid out for products
// that run in parallel over rows (each row gathers, nothing scatters), with
// the team of threads that runs them. Sums are taken over fixed chunks of
// rows and added in chunk order, so results do not depend on the number of
// threads.
class csr_full {
 public:
  // threads: the size of the team; 0 chooses from the size and the machine
  // (default_threads).
  explicit csr_full(const csr_upper_view& a, int threads = 0);
  static int default_threads(int n);
  int size() const { return n_; }
  const double* inverse_diagonal() const { return inverse_diagonal_.data(); }
  // y := A x
  void multiply(const double* x, double* y) const;
  // q := A p in one pass over the matrix, giving p.q.
  double multiply_and_dot(const double* p, double* q) const;
  // One pass over the matrix for two products: q := A p, and the residual
  // A x - b. Gives ||A x - b||^2 and p.q.
  void residual_and_product(const double* x, const double* b, const double* p, double* q, double& residual_squared,
                            double& p_dot_q) const;
  // Row ranges of the chunks.
  int chunk_count() const { return static_cast<int>(chunk_start_.size()) - 1; }
  int chunk_begin(int c) const { return chunk_start_[c]; }
  int chunk_end(int c) const { return chunk_start_[c + 1]; }
  bool parallel() const { return team_->threads() > 1; }
  int threads() const { return team_->threads(); }
  // Calls body(c) for every chunk c, on the team.
  template <typename Body>
  void for_each_chunk(Body&& body) const {
    team_->for_each_chunk(chunk_count(), body);
  }

 private:
  int n_ = 0;
  std::vector<int> row_start_;
  std::vector<int> columns_;
  std::vector<double> values_;
  aligned_array<double> inverse_diagonal_;  // 1 / A(i, i); 1 for a zero diagonal (as the Jacobi step)
  std::vector<int> chunk_start_;
  std::unique_ptr<team> team_;
};

// Applies z := P^-1 r for a symmetric positive definite approximation P of A.
class preconditioner {
 public:
  virtual ~preconditioner() = default;
  virtual void apply(const double* r, double* z) const = 0;
};

// P = diag(A). Rows with a zero or missing diagonal pass their value through.
class jacobi_preconditioner final : public preconditioner {
 public:
  explicit jacobi_preconditioner(const csr_upper_view& a);
  void apply(const double* r, double* z) const override;

 private:
  int n_;
  aligned_array<double> inverse_diagonal_;
};

// Request and error codes of the reverse-communication conjugate gradient.
namespace cg_request {
inline constexpr int done = 0;          // finished by its own test (residual exactly 0)
inline constexpr int multiply = 1;      // tmp[n..2n) := A tmp[0..n)
inline constexpr int stop_test = 2;     // caller's stopping test on the current x
inline constexpr int precondition = 3;  // tmp[3n..4n) := P^-1 tmp[2n..3n)
inline constexpr int iteration_limit = -1;
inline constexpr int breakdown = -2;      // p'Ap <= 0: A is not positive definite
inline constexpr int not_a_number = -10;  // a scalar of the iteration is not finite
inline constexpr int stagnated = -20;     // the true residual stays above the tolerance while the
                                          // iteration's own residual has vanished (rounding floor)
inline constexpr int bad_parameters = -1100;
}  // namespace cg_request

// Preconditioned conjugate gradient driven by the caller: step() answers a
// request, the caller performs it on tmp() and calls step() again. Work array
// layout (4n doubles): [0, n) the vector to multiply, [n, 2n) its product,
// [2n, 3n) the residual b - A x, [3n, 4n) the preconditioned residual.
class rci_cg {
 public:
  // Starts from the x given; answers 0 or bad_parameters.
  int init(int n, const double* x, const double* b);
  void set_max_iterations(int m) { max_iterations_ = m; }
  void set_preconditioned(bool p) { preconditioned_ = p; }
  // Answers 0 or bad_parameters (n < 1 or iteration limit < 1).
  int check() const;
  int step(double* x, const double* b);
  int iterations() const { return iterations_; }
  double* tmp() { return tmp_.data(); }

 private:
  enum class phase { start, after_initial_product, after_initial_precondition, after_product,
                     after_stop_test, after_precondition, finished };
  int first_direction();
  int next_direction();
  int n_ = 0;
  int max_iterations_ = 150;
  bool preconditioned_ = false;
  int iterations_ = 0;
  double rz_ = 0.0;
  phase phase_ = phase::finished;
  aligned_array<double> tmp_;
};

}  // namespace sim::fem::linalg
