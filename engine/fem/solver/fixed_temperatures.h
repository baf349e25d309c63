// Fixed nodal temperatures handed to the solvers: (node, temperature) pairs,
// each node at most once, in any order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace sim::fem::solver {

using fixed_temperature_t = std::pair<std::uint32_t, double>;
using fixed_temperatures_t = std::vector<fixed_temperature_t>;

// Sorted copy by node; throws std::invalid_argument for a node beyond n or a
// node listed twice (either would corrupt the reduced system).
inline fixed_temperatures_t sorted_fixed_temperatures(const fixed_temperatures_t& list, std::size_t n) {
  fixed_temperatures_t sorted(list);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const fixed_temperature_t& a, const fixed_temperature_t& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    if (sorted[i].first >= n) {
      throw std::invalid_argument("fixed temperature at node " + std::to_string(sorted[i].first) +
                                  " beyond " + std::to_string(n) + " nodes");
    }
    if (i > 0 && sorted[i].first == sorted[i - 1].first) {
      throw std::invalid_argument("fixed temperature listed twice at node " + std::to_string(sorted[i].first));
    }
  }
  return sorted;
}

}  // namespace sim::fem::solver
