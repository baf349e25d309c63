#include "app/scripting/script_thread.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

#include "app/scripting/python_interpreter.h"

namespace Ombrelquasite {

struct ScriptThread::Job {
  std::function<void()> body;
  bool done = false;
  std::exception_ptr error;
};

// A call handed to the window's thread; `waited` while the script thread
// waits for it.
struct ScriptThread::Handed {
  std::function<void()> call;
  bool waited = false;
  bool done = false;
  std::exception_ptr error;
};

namespace {

// Releases the interpreter's lock for as long as it lives, when the caller
// holds it.
class LockReleased {
 public:
  LockReleased() : saved_(Py_IsInitialized() && PyGILState_Check() ? PyEval_SaveThread() : nullptr) {}
  ~LockReleased() {
    if (saved_) PyEval_RestoreThread(saved_);
  }
  LockReleased(const LockReleased&) = delete;
  LockReleased& operator=(const LockReleased&) = delete;

 private:
  PyThreadState* saved_;
};

}  // namespace

// Shared with the thread, so that a thread left to a job that never ends
// finds it still there should the job end after all.
struct ScriptThread::State {
  std::mutex mutex;
  std::condition_variable toScript, toWindow;
  std::shared_ptr<Job> job;  // the job the thread runs or is about to
  std::deque<std::shared_ptr<Handed>> handed;
  bool quit = false;
  bool started = false;
  std::thread::id id;

  // The thread's loop: each job holding the interpreter's lock where one
  // runs; a job that starts the interpreter leaves the lock when it ends.
  void Loop() {
    mark_script_thread();
    std::unique_lock<std::mutex> lock(mutex);
    id = std::this_thread::get_id();
    started = true;
    toWindow.notify_all();
    for (;;) {
      toScript.wait(lock, [this] { return quit || (job && !job->done); });
      if (!job || job->done) return;
      const std::shared_ptr<Job> current = job;
      lock.unlock();
      const bool python = Py_IsInitialized();
      PyGILState_STATE gil{};
      if (python) gil = PyGILState_Ensure();
      try {
        current->body();
      } catch (...) {
        current->error = std::current_exception();
      }
      if (python && Py_IsInitialized())
        PyGILState_Release(gil);
      else if (!python && Py_IsInitialized())
        PyEval_SaveThread();
      // A copy of the process that a script made with fork() (around its
      // refusal) has no window's thread to go back to: it ends here.
      if (in_forked_child()) _exit(0);
      lock.lock();
      current->done = true;
      toWindow.notify_all();
    }
  }
};

ScriptThread::ScriptThread(std::size_t stackBytes) : state_(std::make_shared<State>()) {
  thread_ = std::make_unique<LargeStackThread>(stackBytes, [state = state_] { state->Loop(); });
  if (!thread_->Started()) throw std::runtime_error("the script thread cannot be started");
  std::unique_lock<std::mutex> lock(state_->mutex);
  state_->toWindow.wait(lock, [this] { return state_->started; });
}

ScriptThread::~ScriptThread() {
  bool idle = false;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->quit = true;
    idle = !state_->job || state_->job->done;
  }
  state_->toScript.notify_all();
  if (idle)
    thread_->Join();
  else
    thread_->Detach();
}

bool ScriptThread::OnThread() const { return std::this_thread::get_id() == state_->id; }

std::shared_ptr<ScriptThread::Job> ScriptThread::Start(std::function<void()> body) {
  auto job = std::make_shared<Job>();
  job->body = std::move(body);
  std::lock_guard<std::mutex> lock(state_->mutex);
  if (state_->job && !state_->job->done) throw std::logic_error("the script thread is still busy with an earlier job");
  state_->job = job;
  state_->toScript.notify_all();
  return job;
}

void ScriptThread::Run(const std::function<void()>& job, const std::function<void()>& turn,
                       std::chrono::milliseconds period) {
  // A window's thread that holds the lock itself (tests that start the
  // interpreter there) lets the job have it.
  const LockReleased released;
  const auto started = Start([&job] { job(); });
  Serve(started, turn, period, std::chrono::steady_clock::time_point::max());
  if (started->error) std::rethrow_exception(started->error);
}

bool ScriptThread::RunFor(std::function<void()> job, std::chrono::milliseconds bound) {
  const LockReleased released;
  const auto started = Start(std::move(job));
  if (!Serve(started, {}, std::chrono::milliseconds(10), std::chrono::steady_clock::now() + bound)) return false;
  if (started->error) std::rethrow_exception(started->error);
  return true;
}

bool ScriptThread::Serve(const std::shared_ptr<Job>& job, const std::function<void()>& turn,
                         std::chrono::milliseconds period, std::chrono::steady_clock::time_point deadline) {
  using Clock = std::chrono::steady_clock;
  State& s = *state_;
  auto nextTurn = Clock::now() + period;
  std::unique_lock<std::mutex> lock(s.mutex);
  for (;;) {
    while (!s.handed.empty()) {
      const std::shared_ptr<Handed> h = s.handed.front();
      s.handed.pop_front();
      lock.unlock();
      try {
        h->call();
      } catch (...) {
        h->error = std::current_exception();
      }
      lock.lock();
      h->done = true;
      if (h->waited) s.toScript.notify_all();
    }
    if (job->done) return true;
    const auto now = Clock::now();
    if (now >= deadline) return false;
    if (turn && now >= nextTurn) {
      lock.unlock();
      turn();
      lock.lock();
      nextTurn = Clock::now() + period;
      continue;
    }
    s.toWindow.wait_until(lock, std::min(turn ? nextTurn : now + period, deadline),
                          [&] { return !s.handed.empty() || job->done; });
  }
}

void ScriptThread::Call(const std::function<void()>& call) {
  if (!OnThread()) {
    call();
    return;
  }
  auto h = std::make_shared<Handed>();
  h->call = [&call] { call(); };
  h->waited = true;
  {
    // Threads the script started run meanwhile; none of them reaches the
    // window (MainFrame refuses them).
    const LockReleased released;
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->handed.push_back(h);
    state_->toWindow.notify_all();
    state_->toScript.wait(lock, [&] { return h->done; });
  }
  if (h->error) std::rethrow_exception(h->error);
}

void ScriptThread::Post(std::function<void()> call) {
  auto h = std::make_shared<Handed>();
  h->call = std::move(call);
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->handed.push_back(std::move(h));
  state_->toWindow.notify_all();
}

}  // namespace Ombrelquasite
