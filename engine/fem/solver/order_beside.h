// An elimination order found on a thread of its own beside the work that
// will use it (the assembly of the system it orders). The ordering cannot be
// interrupted inside the library, so the thread owns everything it reads:
// a caller that ends before taking the order, by a stop too, leaves the
// thread to end by itself (its order dropped) instead of waiting for it,
// counted as work left running so that the program's exit does not wait for
// it either (stop_request.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace sim::fem::solver {

class elimination_order_beside {
 public:
  // Given a callable that ends the thread's stop checks, which `find` calls
  // before a stretch that looks for no stop (the library's ordering): that
  // stretch delays no stop of the caller, who leaves the thread then.
  using find_function = std::function<std::vector<std::int64_t>(const std::function<void()>& checks_end)>;

  // Starts `find` (which must own what it reads) on a thread of its own,
  // under a stop scope of that thread's own, which is set when the caller
  // leaves it. Throws std::system_error when no thread can be had, or too
  // little memory is left to start one (memory_headroom.h).
  explicit elimination_order_beside(find_function find);
  // Leaves the thread when it has not ended.
  ~elimination_order_beside();
  elimination_order_beside(const elimination_order_beside&) = delete;
  elimination_order_beside& operator=(const elimination_order_beside&) = delete;

  // The order, waited for as the calling thread's stop is looked for: at a
  // stop the thread is left and WorkStopped thrown. Empty when the finding
  // ran out of memory.
  std::vector<std::int64_t> get();

  // Tests: called on each such thread before it finds its order (null: none).
  static void set_hold_for_tests(void (*hold)());

 private:
  struct shared;
  void leave();
  std::shared_ptr<shared> shared_;
  std::thread thread_;
};

}  // namespace sim::fem::solver
