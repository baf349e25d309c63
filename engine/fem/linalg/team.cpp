#include "engine/fem/linalg/team.h"

#include <new>
#include <system_error>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define OMBREL_CPU_RELAX() _mm_pause()
#else
#define OMBREL_CPU_RELAX() ((void)0)
#endif

namespace sim::fem::linalg {

namespace {
// Well under a millisecond of spinning on most processors: enough to catch
// the next loop of an iteration, short enough not to hold a processor long
// once the loops stop.
constexpr int spin_limit = 40000;
}  // namespace

// A worker that cannot be started (no thread or no memory to be had) leaves
// its share to the others, who take every share once their own is done: a
// constructor that threw instead would drop the workers already running
// and end the program.
team::team(int threads) : shares_(static_cast<std::size_t>(threads > 1 ? threads : 1)) {
  for (int t = 1; t < threads; ++t) {
    try {
      workers_.emplace_back([this, t] { worker(t); });
    } catch (const std::system_error&) {
      break;
    } catch (const std::bad_alloc&) {
      break;
    }
  }
}

team::~team() {
  quit_.store(true, std::memory_order_seq_cst);
  epoch_.fetch_add(1, std::memory_order_seq_cst);
  wake();
  for (auto& w : workers_) w.join();
}

void team::take_chunks(std::uint32_t gen, int self) {
  const int n = static_cast<int>(shares_.size());
  for (int k = 0; k < n; ++k) {
    const int t = (self + k) % n;
    std::atomic<std::uint64_t>& word = shares_[static_cast<std::size_t>(t)].state;
    std::uint64_t s = word.load(std::memory_order_acquire);
    for (;;) {
      if (static_cast<std::uint32_t>(s >> 32) != gen) break;
      const std::uint32_t c = static_cast<std::uint32_t>(s);
      // The count may already be the next loop's; run() closes this loop's
      // words before it changes the count, so the claim below then fails.
      const long long chunks = chunks_.load(std::memory_order_relaxed);
      if (c >= static_cast<std::uint32_t>(chunks * (t + 1) / n)) break;
      if (word.compare_exchange_weak(s, s + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
        fn_.load(std::memory_order_relaxed)(body_.load(std::memory_order_relaxed), static_cast<int>(c));
        finished_.fetch_add(1, std::memory_order_release);
        s = word.load(std::memory_order_acquire);
      }
    }
  }
}

void team::run(int chunks, chunk_fn fn, void* body) {
  // Close the last loop first: a thread that read its word before must not
  // take a chunk against the count set below.
  for (auto& sh : shares_)
    sh.state.store((static_cast<std::uint64_t>(generation_) << 32) | 0xffffffffu, std::memory_order_seq_cst);
  ++generation_;
  chunks_.store(chunks, std::memory_order_relaxed);
  fn_.store(fn, std::memory_order_relaxed);
  body_.store(body, std::memory_order_relaxed);
  finished_.store(0, std::memory_order_relaxed);
  const long long n = static_cast<long long>(shares_.size());
  for (long long t = 0; t < n; ++t)
    shares_[static_cast<std::size_t>(t)].state.store(
        (static_cast<std::uint64_t>(generation_) << 32) | static_cast<std::uint64_t>(chunks * t / n),
        std::memory_order_seq_cst);
  epoch_.fetch_add(1, std::memory_order_seq_cst);
  // A thread counts itself asleep before it looks at the epoch for the last
  // time, so either it sees the new epoch or we see it and wake it.
  if (sleepers_.load(std::memory_order_seq_cst) > 0) wake();
  using clock = std::chrono::steady_clock;
  const auto start = clock::now();
  take_chunks(generation_, 0);
  // Only chunks already taken by other threads remain.
  if (finished_.load(std::memory_order_acquire) < chunks) {
    const auto worked = clock::now();
    for (int spins = 0; finished_.load(std::memory_order_acquire) < chunks; ++spins) {
      if (spins < spin_limit) {
        OMBREL_CPU_RELAX();
      } else {
        std::this_thread::yield();
      }
    }
    const auto end = clock::now();
    work_ns_ += std::chrono::duration_cast<std::chrono::nanoseconds>(worked - start).count();
    wait_ns_ += std::chrono::duration_cast<std::chrono::nanoseconds>(end - worked).count();
    // A margin of 2 ms keeps one late wake-up from ending the team's work.
    if (wait_ns_ > work_ns_ + 2000000) alone_ = true;
  } else {
    work_ns_ += std::chrono::duration_cast<std::chrono::nanoseconds>(clock::now() - start).count();
  }
}

void team::wake() {
  { const std::lock_guard<std::mutex> lock(sleep_mutex_); }
  sleep_.notify_all();
}

void team::worker(int self) {
  // The epoch the team was made with, not the current one: a thread that
  // starts late must still see the loops (and the end) that came before.
  int seen = 0;
  for (;;) {
    int e = epoch_.load(std::memory_order_acquire);
    for (int spins = 0; e == seen && spins < spin_limit; ++spins) {
      OMBREL_CPU_RELAX();
      e = epoch_.load(std::memory_order_acquire);
    }
    if (e == seen) {
      std::unique_lock<std::mutex> lock(sleep_mutex_);
      sleepers_.fetch_add(1, std::memory_order_seq_cst);
      while ((e = epoch_.load(std::memory_order_seq_cst)) == seen) sleep_.wait(lock);
      sleepers_.fetch_sub(1, std::memory_order_relaxed);
    }
    seen = e;
    if (quit_.load(std::memory_order_acquire)) return;
    take_chunks(static_cast<std::uint32_t>(shares_[static_cast<std::size_t>(self)].state.load(std::memory_order_acquire) >> 32),
                self);
  }
}

}  // namespace sim::fem::linalg
