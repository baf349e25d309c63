#include "engine/core/stop_request.h"

namespace ci {

namespace detail {
const std::atomic<bool>*& current_stop_flag() noexcept {
  thread_local const std::atomic<bool>* flag = nullptr;
  return flag;
}
}  // namespace detail

StopScope::StopScope(const std::atomic<bool>& flag) noexcept : previous_(detail::current_stop_flag()) {
  detail::current_stop_flag() = &flag;
}

StopScope::~StopScope() { detail::current_stop_flag() = previous_; }

namespace {
std::atomic<int> left_running{0};
}

void count_work_left_running(int delta) noexcept { left_running.fetch_add(delta, std::memory_order_acq_rel); }
int work_left_running() noexcept { return left_running.load(std::memory_order_acquire); }

}  // namespace ci
