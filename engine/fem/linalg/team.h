// A small team of threads that runs loops over numbered chunks. The caller
// works too. Each thread takes the chunks of its own share one at a time and
// then helps with the others' shares, so a thread that other processes have
// displaced delays at most the chunk it holds: the others take the rest.
// Idle threads spin briefly and then sleep, and when the caller keeps
// waiting for the others longer than it works, it goes on alone.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace sim::fem::linalg {

class team {
 public:
  // threads counts the caller; 1 (or less) runs every loop on the caller.
  explicit team(int threads);
  ~team();
  team(const team&) = delete;
  team& operator=(const team&) = delete;
  int threads() const { return static_cast<int>(workers_.size()) + 1; }

  // Calls body(c) once for every c in [0, chunks), each on one thread, and
  // returns when all calls have returned. Not reentrant.
  template <typename Body>
  void for_each_chunk(int chunks, Body&& body) {
    if (workers_.empty() || alone_ || chunks <= 1) {
      for (int c = 0; c < chunks; ++c) body(c);
      return;
    }
    run(chunks, &call<std::remove_reference_t<Body>>, const_cast<void*>(static_cast<const void*>(&body)));
  }

 private:
  using chunk_fn = void (*)(void*, int);
  template <typename Body>
  static void call(void* body, int c) {
    (*static_cast<Body*>(body))(c);
  }
  void run(int chunks, chunk_fn fn, void* body);
  // Takes chunks of the loop of generation gen until none is left.
  void take_chunks(std::uint32_t gen, int self);
  void worker(int self);
  void wake();

  // Each thread first takes the chunks of its own share, in order, so that
  // it keeps touching the same rows from loop to loop (they stay in its
  // cache); then it helps with the shares of the others. A share's word holds
  // the generation (high 32 bits) and its next chunk (low 32 bits), so that a
  // late thread never takes a chunk of a newer loop.
  struct alignas(64) share {
    std::atomic<std::uint64_t> state{0};
  };
  std::vector<share> shares_;
  std::atomic<int> chunks_{0};
  std::atomic<chunk_fn> fn_{nullptr};
  std::atomic<void*> body_{nullptr};
  std::atomic<int> finished_{0};  // chunks of the current loop done
  std::atomic<int> epoch_{0};  // bumped for every loop; sleeping threads wait for a change
  std::atomic<int> sleepers_{0};
  std::mutex sleep_mutex_;
  std::condition_variable sleep_;
  std::atomic<bool> quit_{false};
  std::uint32_t generation_ = 0;
  // Time the caller spent on chunks, and waiting for chunks other threads
  // held. When others keep it waiting longer than it works (their
  // processors are taken by other processes), the caller goes on alone.
  long long work_ns_ = 0, wait_ns_ = 0;
  bool alone_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace sim::fem::linalg
