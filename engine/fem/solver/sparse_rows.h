// The global matrix under assembly: one small row per node holding
// (column, value) entries, created with 0.0 on first touch. The element loops
// add into entries in any order; only the upper triangle is ever touched.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace sim::fem::solver {

class sparse_rows_t {
 public:
  using entry_t = std::pair<std::uint32_t, double>;
  using row_t = std::vector<entry_t>;

  sparse_rows_t() = default;
  explicit sparse_rows_t(std::size_t rows) : rows_(rows) {}

  // Reference to entry (row, column), inserted with 0.0 when absent. Rows
  // hold a few dozen entries at most, so a linear scan beats hashing.
  double& operator()(std::uint32_t row, std::uint32_t column) {
    row_t& r = rows_[row];
    for (entry_t& e : r) {
      if (e.first == column) return e.second;
    }
    r.emplace_back(column, 0.0);
    ++entries_;
    return r.back().second;
  }

  // Room for `entries` in every row, so that rows up to that length are
  // allocated once instead of growing by doubling.
  void reserve_each(std::size_t entries) {
    for (row_t& r : rows_) r.reserve(entries);
  }

  // Entries of one row in the order they were created.
  const row_t& row(std::size_t i) const { return rows_[i]; }
  row_t& row(std::size_t i) { return rows_[i]; }
  std::size_t size() const { return rows_.size(); }
  std::size_t entry_count() const { return entries_; }
  // Counts entries added through row() directly.
  void recount() {
    entries_ = 0;
    for (const row_t& r : rows_) entries_ += r.size();
  }

 private:
  std::vector<row_t> rows_;
  std::size_t entries_ = 0;
};

}  // namespace sim::fem::solver
