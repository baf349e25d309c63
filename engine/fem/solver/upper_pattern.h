// The upper triangle of a system laid out from the elements' node lists
// before any value is computed: one sorted row per node in three flat arrays.
// The element loops then add into a flat array of values (upper_pattern_rows),
// finding each entry in a short contiguous row, instead of growing a block
// per node and sorting every row afterwards. An entry takes its additions in
// the same order as in sparse_rows_t, so its value is the same to the bit.
#pragma once

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/stop_request.h"

namespace sim::fem::solver {

struct upper_pattern {
  std::vector<std::size_t> row_start;   // n + 1
  std::vector<std::uint32_t> columns;   // by rising column in each row

  std::size_t size() const { return row_start.empty() ? 0 : row_start.size() - 1; }
  std::size_t entry_count() const { return columns.size(); }

  // The entries (i, j), i <= j, of every pair of nodes of an element of the
  // lists (vectors of element groups or of variants of them), pattern-only
  // pairs of boundary elements included. A node beyond n is an error
  // (std::out_of_range), as in the assembly.
  template <class... GroupLists>
  static upper_pattern of_elements(std::size_t n, const GroupLists&... lists) {
    upper_pattern p;
    // Additions per row, with repeats.
    std::vector<std::size_t> start(n + 1, 0);
    each_addition(
        n, [&](std::uint32_t r, std::uint32_t) { ++start[r + 1]; }, lists...);
    for (std::size_t i = 0; i < n; ++i) start[i + 1] += start[i];
    const std::size_t additions = start[n];
    if (additions >= (std::uint64_t(1) << 32)) throw std::length_error("too many element node pairs for one system");
    // Each row's columns, with repeats; sorted, the repeats go.
    std::vector<std::uint32_t> listed;
    ci::resize_with_stop_points(listed, additions);
    {
      std::vector<std::size_t> fill(start.begin(), start.end() - 1);
      each_addition(
          n, [&](std::uint32_t r, std::uint32_t c) { listed[fill[r]++] = c; }, lists...);
    }
    p.row_start.assign(n + 1, 0);
    p.columns.reserve(additions / 2 + n);
    for (std::size_t i = 0; i < n; ++i) {
      ci::stop_point(i);
      const auto begin = listed.begin() + static_cast<std::ptrdiff_t>(start[i]);
      const auto end = listed.begin() + static_cast<std::ptrdiff_t>(start[i + 1]);
      sort_short(begin, end);
      std::uint32_t last = ~std::uint32_t(0);
      for (auto it = begin; it != end; ++it) {
        if (*it != last) p.columns.push_back(*it);
        last = *it;
      }
      p.row_start[i + 1] = p.columns.size();
    }
    return p;
  }

 private:
  template <class Visit, class List, class... More>
  static void each_addition(std::size_t n, Visit&& visit, const List& list, const More&... more) {
    for (const auto& group : list) {
      auto each = [&](const auto& g) {
        for (const auto& e : g.elements) {
          ci::stop_point_now_and_then();  // stop_request.h
          const auto& nodes = e.nodes;
          for (const auto v : nodes)
            if (v >= n)
              throw std::out_of_range("element node " + std::to_string(v) + " beyond " + std::to_string(n) +
                                      " nodes");
          for (std::size_t j = 0; j < nodes.size(); ++j)
            for (std::size_t k = 0; k < nodes.size(); ++k)
              if (nodes[k] >= nodes[j]) visit(static_cast<std::uint32_t>(nodes[j]), static_cast<std::uint32_t>(nodes[k]));
        }
      };
      if constexpr (is_variant<std::decay_t<decltype(group)>>::value)
        std::visit(each, group);
      else
        each(group);
    }
    if constexpr (sizeof...(More) > 0) each_addition(n, visit, more...);
  }

  // Rows hold a few dozen additions: insertion sort beats the general one.
  template <class It>
  static void sort_short(It begin, It end) {
    for (It i = begin; i != end; ++i) {
      const auto v = *i;
      It j = i;
      while (j != begin && *(j - 1) > v) {
        *j = *(j - 1);
        --j;
      }
      *j = v;
    }
  }

  template <class T>
  struct is_variant : std::false_type {};
  template <class... T>
  struct is_variant<std::variant<T...>> : std::true_type {};
};

// The values of a pattern under assembly: each call of operator() is the
// pattern's next addition (the row and column asked are those it recorded).
class upper_pattern_rows {
 public:
  explicit upper_pattern_rows(const upper_pattern& pattern)
      : row_start_(pattern.row_start.data()), columns_(pattern.columns.data()) {
    ci::resize_with_stop_points(values_, pattern.entry_count());
  }

  // Entry (row, column), which the pattern holds: a short sorted row is
  // searched from its start.
  double& operator()(std::uint32_t row, std::uint32_t column) {
    std::size_t q = row_start_[row];
    while (columns_[q] != column) ++q;
    return values_[q];
  }

  std::vector<double>& values() { return values_; }

 private:
  const std::size_t* row_start_;
  const std::uint32_t* columns_;
  std::vector<double> values_;
};

}  // namespace sim::fem::solver
