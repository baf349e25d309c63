#include "engine/fem/solver/order_beside.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>

#include "engine/core/memory_headroom.h"
#include "engine/core/stop_request.h"

namespace sim::fem::solver {

namespace {
std::atomic<void (*)()> hold_for_tests{nullptr};
}  // namespace

struct elimination_order_beside::shared {
  std::mutex m;
  std::condition_variable ended;
  bool done = false;
  bool left = false;
  // The thread's own stop flag: its checks end it early once it is left.
  std::atomic<bool> abandoned{false};
  std::vector<std::int64_t> order;
};

void elimination_order_beside::set_hold_for_tests(void (*hold)()) { hold_for_tests = hold; }

elimination_order_beside::elimination_order_beside(find_function find) : shared_(std::make_shared<shared>()) {
  // A new thread's first allocations end the program when they fail: short
  // of room for them, no thread is started and the caller orders itself.
  if (!ci::has_memory_headroom(ci::thread_start_headroom()))
    throw std::system_error(std::make_error_code(std::errc::not_enough_memory), "no room to start a thread");
  thread_ = std::thread([s = shared_, find = std::move(find)] {
    std::vector<std::int64_t> order;
    {
      const ci::StopTraceStage stage("solve: order beside the assembly", ci::StopTraceStage::kThisThread);
      std::optional<ci::StopScope> scope(std::in_place, s->abandoned);
      try {
        if (void (*hold)() = hold_for_tests.load()) hold();
        order = find([&scope] { scope.reset(); });
      } catch (const ci::WorkStopped&) {
        order.clear();
      } catch (const std::bad_alloc&) {
        order.clear();  // no room for the order's work: the factor orders the system itself
      }
    }
    std::lock_guard<std::mutex> lock(s->m);
    s->order = std::move(order);
    s->done = true;
    if (s->left) ci::count_work_left_running(-1);
    s->ended.notify_all();
  });
}

void elimination_order_beside::leave() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(shared_->m);
    if (!shared_->done) {
      shared_->left = true;
      shared_->abandoned = true;
      ci::count_work_left_running(1);
      thread_.detach();
      return;
    }
  }
  thread_.join();  // ended already: only its last steps to wait for
}

elimination_order_beside::~elimination_order_beside() { leave(); }

std::vector<std::int64_t> elimination_order_beside::get() {
  {
    std::unique_lock<std::mutex> lock(shared_->m);
    while (!shared_->done) {
      if (ci::stop_requested()) {
        lock.unlock();
        leave();
        throw ci::WorkStopped();
      }
      shared_->ended.wait_for(lock, std::chrono::milliseconds(10));
    }
  }
  if (thread_.joinable()) thread_.join();
  return shared_->order;
}

}  // namespace sim::fem::solver
