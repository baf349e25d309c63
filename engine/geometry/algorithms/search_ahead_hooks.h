// Test seams of the searches run ahead on helper threads (the region
// searches of the fill, the cut searches of the boundary extraction): one
// called before each helper thread is started, with the helper's number
// (it may throw std::system_error as a failed start does), and one called
// before each search made ahead, with the index of the point or path
// searched (it may throw as a failing search does). Empty in normal use;
// set and cleared by tests while no search runs.
#pragma once

#include <cstddef>
#include <functional>

namespace ci::geometry::detail {

inline std::function<void(unsigned)>& search_ahead_start_hook() {
  static std::function<void(unsigned)> hook;
  return hook;
}

inline std::function<void(std::size_t)>& search_ahead_search_hook() {
  static std::function<void(std::size_t)> hook;
  return hook;
}

}  // namespace ci::geometry::detail
