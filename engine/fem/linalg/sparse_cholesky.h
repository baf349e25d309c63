// Supernodal sparse Cholesky factor A = L L^T of a symmetric positive
// definite matrix given as its one-based upper-triangle CSR (linalg.h), with a
// fill-reducing ordering. Used as the direct path of the steady solver and
// as the kept factor of a transient step size; as a preconditioner it makes
// the conjugate gradient converge in one iteration.
//
// The factorisation runs on one thread only (the dense kernels are told to
// use one thread), so that it never competes with the solver's own thread
// team and gives the same bits on every machine load and thread count: the
// calling thread, or, while a stop can be asked (stop_request.h), a thread
// of its own that the caller leaves at a stop, since the library cannot be
// interrupted.
// Only sparse_cholesky.cpp sees the library behind it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/fem/linalg/linalg.h"

namespace sim::fem::linalg {

enum class cholesky_status {
  none,                   // nothing factorised yet
  ready,                  // factor made; apply() solves with it
  not_positive_definite,  // a pivot was zero, negative, not a number, or vanishingly small (singular)
  out_of_memory,          // the factor would not fit the memory limit, or an allocation failed
  too_large,              // the factor's index range overflowed
  bad_matrix,             // not a valid upper-triangle CSR (missing diagonal, columns out of order)
};

enum class fill_ordering {
  automatic,          // the faster overall on section meshes (minimum degree)
  minimum_degree,     // approximate minimum degree
  nested_dissection,  // graph partitioning; minimum degree when the library lacks it
  given,              // the order handed to use_order()
};

// A minimum-degree elimination order of the graph of n vertices whose
// neighbours are listed per vertex (vertex v's from neighbours[start[v]] to
// neighbours[start[v + 1]]; each pair listed from both ends, no vertex its
// own neighbour): order[k] is the vertex eliminated k-th. False when memory
// ran short.
bool minimum_degree_order(std::int64_t n, const std::int64_t* start, const std::int64_t* neighbours,
                          std::int64_t* order);

class sparse_cholesky final : public preconditioner {
 public:
  struct options {
    fill_ordering ordering = fill_ordering::automatic;
    // Largest factor accepted, in bytes; 0: half the machine's physical
    // memory (the same figure on every run, so the choice never depends on
    // what else happens to be running).
    std::size_t memory_limit = 0;
  };

  sparse_cholesky();
  explicit sparse_cholesky(const options& o);
  ~sparse_cholesky() override;
  sparse_cholesky(const sparse_cholesky&) = delete;
  sparse_cholesky& operator=(const sparse_cholesky&) = delete;

  // Symbolic analysis (ordering, supernodes, predicted size) of A's pattern;
  // kept and reused by factorize() while the pattern stays the same. False
  // with status() out_of_memory when the predicted factor exceeds the limit.
  bool analyze(const csr_upper_view& a);
  // The elimination order of the rows for the analyses that follow, in
  // place of the options' ordering (order[k]: the row eliminated k-th, a
  // permutation of the rows of the matrices analysed); an empty one, or one
  // of another size than the matrix, leaves the ordering to the options.
  void use_order(std::vector<std::int64_t> order) { given_order_ = std::move(order); }
  // Numeric factorisation (analysing first when the pattern is new). False
  // on failure, with status() and message() telling why; apply() must not be
  // used then.
  bool factorize(const csr_upper_view& a);
  bool ready() const { return status_ == cholesky_status::ready; }
  int size() const { return n_; }
  // z := A^-1 r. A large system's solve looks for a stop halfway
  // (ci::WorkStopped, stop_request.h); the factor stays ready.
  void apply(const double* r, double* z) const override;

  cholesky_status status() const { return status_; }
  const std::string& message() const { return message_; }
  // From the last analysis: bytes of the numeric factor, entries of L, and
  // floating-point operations of one factorisation.
  std::size_t factor_bytes() const { return factor_bytes_; }
  double factor_entries() const { return factor_entries_; }
  double flops() const { return flops_; }
  // The ordering the last analysis used (never automatic).
  fill_ordering ordering_used() const { return ordering_used_; }
  // Numeric factorisations made by this object.
  int factorisations() const { return factorisations_; }

  // The limit in force when options::memory_limit is 0: half the physical
  // memory, and under an address-space limit no more than what it leaves
  // beside what the process has mapped and kLibraryWorkspace.
  static std::size_t default_memory_limit();
  // What the limit leaves for a factor: `physical` / 2, and under an
  // address-space limit `address_limit` (0: none), with `mapped` bytes
  // mapped already, at most address_limit - mapped - kLibraryWorkspace (0
  // when that is not positive).
  static std::size_t memory_limit_for(std::size_t physical, std::size_t address_limit, std::size_t mapped);
  // Address space the factorisation's libraries take beside the factor: the
  // numeric library maps a 128 MB work buffer at its first dense step and,
  // where it cannot, retries without end; with the rest for the window.
  static constexpr std::size_t kLibraryWorkspace = std::size_t(256) << 20;

 private:
  struct impl;
  bool fail(cholesky_status s, std::string message);
  // Runs one of the library's calls on the state, one at a time in the
  // process. Under a stop scope (stop_request.h) on a thread of its own that
  // this call leaves at a stop: the state then goes with that thread, this
  // object starts again from nothing and WorkStopped is thrown.
  void library_call(const std::function<void(impl&)>& call);
  std::shared_ptr<impl> impl_;
  options options_;
  int n_ = 0;
  cholesky_status status_ = cholesky_status::none;
  std::string message_;
  std::size_t factor_bytes_ = 0;
  double factor_entries_ = 0.0;
  double flops_ = 0.0;
  fill_ordering ordering_used_ = fill_ordering::minimum_degree;
  int factorisations_ = 0;
  std::vector<std::int64_t> given_order_;
};

}  // namespace sim::fem::linalg
