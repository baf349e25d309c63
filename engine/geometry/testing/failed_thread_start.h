// For the tests of worker threads that cannot be started: a start hook that
// fails the start of thread number `which` as the system does when it has
// no more threads to give.
#pragma once

#include <functional>
#include <system_error>

namespace ci::geometry::testing {

inline std::function<void(unsigned)> fail_thread_start(unsigned which) {
  return [which](unsigned i) {
    if (i == which) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  };
}

}  // namespace ci::geometry::testing
