#include "engine/core/stop_request.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>

namespace ci {

namespace detail {
const std::atomic<bool>*& current_stop_flag() noexcept {
  thread_local const std::atomic<bool>* flag = nullptr;
  return flag;
}

const std::function<void()>*& current_stop_turn() noexcept {
  thread_local const std::function<void()>* turn = nullptr;
  return turn;
}

void take_stop_turn() noexcept {
  thread_local bool inside = false;
  const std::function<void()>* turn = current_stop_turn();
  if (inside || !turn || !*turn) return;
  inside = true;
  try {
    (*turn)();
  } catch (...) {
    // A turn that failed answers nothing this time; the work goes on.
  }
  inside = false;
}

std::atomic<bool> stop_trace_on{false};
}  // namespace detail

namespace {
std::atomic<int> left_running{0};

// ---- The trace -------------------------------------------------------------
std::atomic<const char*> trace_stage{"(unnamed)"};
thread_local const char* thread_stage = nullptr;  // work beside the run
std::atomic<double (*)()> trace_clock{nullptr};
std::atomic<unsigned> trace_number{0};  // a thread's last check of an older trace is no start of a gap
std::mutex trace_mutex;
std::map<std::string, StopGap>& trace_gaps() {
  static std::map<std::string, StopGap> gaps;
  return gaps;
}

double steady_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct ThreadTrace {
  unsigned trace = 0;
  double last = 0.0;
  const char* stage = nullptr;
};
thread_local ThreadTrace thread_trace;

// Notes the thread's check: with `gap`, the time since its last one is kept
// under the stage (or the pair of stages it spans).
void note_check(bool gap) noexcept {
  const auto clock = trace_clock.load(std::memory_order_acquire);
  const double now = clock ? clock() : steady_seconds();
  const unsigned number = trace_number.load(std::memory_order_acquire);
  const char* stage = thread_stage ? thread_stage : trace_stage.load(std::memory_order_relaxed);
  ThreadTrace& t = thread_trace;
  if (gap && t.trace == number && t.stage) {
    try {
      std::string key = std::strcmp(t.stage, stage) == 0 ? std::string(stage) : std::string(t.stage) + " > " + stage;
      const std::lock_guard<std::mutex> lock(trace_mutex);
      StopGap& g = trace_gaps()[key];
      if (g.stage.empty()) g.stage = std::move(key);
      g.longest_seconds = std::max(g.longest_seconds, now - t.last);
      ++g.checks;
    } catch (...) {
      // A trace without memory loses this gap; the work goes on.
    }
  }
  t.trace = number;
  t.last = now;
  t.stage = stage;
}
}  // namespace

namespace detail {
void trace_stop_check() noexcept { note_check(true); }
}  // namespace detail

StopScope::StopScope(const std::atomic<bool>& flag) noexcept : previous_(detail::current_stop_flag()) {
  detail::current_stop_flag() = &flag;
  // A thread's work starts with its outermost scope; a nested one is a check.
  if (detail::stop_trace_on.load(std::memory_order_relaxed)) [[unlikely]]
    note_check(previous_ != nullptr);
}

StopScope::~StopScope() {
  if (detail::stop_trace_on.load(std::memory_order_relaxed)) [[unlikely]]
    note_check(true);
  detail::current_stop_flag() = previous_;
}

StopTurn::StopTurn(const std::function<void()>& turn) noexcept : previous_(detail::current_stop_turn()) {
  detail::current_stop_turn() = &turn;
}

StopTurn::~StopTurn() { detail::current_stop_turn() = previous_; }

void count_work_left_running(int delta) noexcept { left_running.fetch_add(delta, std::memory_order_acq_rel); }
int work_left_running() noexcept { return left_running.load(std::memory_order_acquire); }

void stop_trace_start(double (*clock)()) {
  const std::lock_guard<std::mutex> lock(trace_mutex);
  trace_gaps().clear();
  trace_clock.store(clock, std::memory_order_release);
  trace_number.fetch_add(1, std::memory_order_acq_rel);
  detail::stop_trace_on.store(true, std::memory_order_release);
}

std::vector<StopGap> stop_trace_end() {
  detail::stop_trace_on.store(false, std::memory_order_release);
  const std::lock_guard<std::mutex> lock(trace_mutex);
  std::vector<StopGap> out;
  for (auto& [key, gap] : trace_gaps()) out.push_back(gap);
  trace_gaps().clear();
  std::sort(out.begin(), out.end(),
            [](const StopGap& a, const StopGap& b) { return a.longest_seconds > b.longest_seconds; });
  return out;
}

StopTraceStage::StopTraceStage(const char* name, Scope scope) noexcept
    : scope_(scope),
      previous_(scope == kRun ? trace_stage.exchange(name, std::memory_order_relaxed) : thread_stage) {
  if (scope == kThisThread) thread_stage = name;
}

StopTraceStage::~StopTraceStage() {
  if (scope_ == kRun)
    trace_stage.store(previous_, std::memory_order_relaxed);
  else
    thread_stage = previous_;
}

}  // namespace ci
