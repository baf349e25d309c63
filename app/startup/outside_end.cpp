#include "app/startup/outside_end.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace Ombrelquasite {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEnds[] = {SIGTERM, SIGHUP, SIGINT};
// How long the window's thread has to take a request in hand, how much
// longer than it said it would take it has, and how long the watching
// thread then waits for it to be between two events.
constexpr auto kAnswer = std::chrono::seconds(2);
constexpr auto kMargin = std::chrono::seconds(2);
constexpr auto kRest = std::chrono::seconds(5);

int pipe_ends[2] = {-1, -1};
std::atomic<int> noted{0};

void note_end(int signal) {
  const int saved = errno;
  noted.store(signal);
  const char byte = static_cast<char>(signal);
  if (pipe_ends[1] >= 0) (void)!write(pipe_ends[1], &byte, 1);
  errno = saved;
}

std::mutex handler_mutex;
OutsideEndHandler handler;

std::timed_mutex busy;
thread_local int busy_depth = 0;

std::mutex answer_mutex;
int requested = 0;  // the first signal, 0 before any
Clock::time_point deadline;

void install(int signal) {
  struct sigaction action {};
  action.sa_handler = note_end;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

// A script may have given a signal another action (a module loaded anew
// gets around the refusal): ours again.
void keep_installed() {
  for (int signal : kEnds) {
    struct sigaction now {};
    if (sigaction(signal, nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) && now.sa_handler == note_end) continue;
    install(signal);
  }
}

[[noreturn]] void end_unanswered(int signal, const char* why) {
  std::fprintf(stderr, "%s\n", why);
  std::fflush(nullptr);
  _exit(outside_end_code(signal));
}

// What the window says of its changes while it stays held.
std::string unanswered_text() {
  std::function<std::string()> text;
  {
    const std::lock_guard<std::mutex> lock(handler_mutex);
    text = handler.unanswered;
  }
  if (text) return text();
  return "The program did not answer the request to end: its unsaved changes could not be kept.";
}

void request(int signal) {
  {
    const std::lock_guard<std::mutex> lock(answer_mutex);
    if (!requested) {
      requested = signal;
      deadline = Clock::now() + kAnswer;
    }
  }
  const std::lock_guard<std::mutex> lock(handler_mutex);
  if (!handler.request) _exit(outside_end_code(signal));
  handler.request(signal);
}

// The window's thread did not end the program in time: this thread does,
// once that one is between two events.
[[noreturn]] void end_here(int signal) {
  if (!busy.try_lock_for(kRest)) end_unanswered(signal, unanswered_text().c_str());
  {
    const std::lock_guard<std::mutex> lock(handler_mutex);
    if (handler.end) handler.end(signal);
  }
  _exit(outside_end_code(signal));
}

void watch() {
  for (;;) {
    pollfd fd{pipe_ends[0], POLLIN, 0};
    const int ready = poll(&fd, 1, 100);
    int signal = 0;
    if (ready > 0 && (fd.revents & POLLIN)) {
      char bytes[16];
      const ssize_t n = read(pipe_ends[0], bytes, sizeof bytes);
      if (n > 0) signal = bytes[n - 1];
    }
    if (const int seen = noted.exchange(0)) signal = seen;
    keep_installed();
    if (signal) request(signal);
    int overdue = 0;
    {
      const std::lock_guard<std::mutex> lock(answer_mutex);
      if (requested && Clock::now() >= deadline) overdue = requested;
    }
    if (overdue) end_here(overdue);
  }
}

}  // namespace

void watch_outside_ends() {
  static bool started = false;
  if (started) return;
  started = true;
  if (pipe2(pipe_ends, O_CLOEXEC | O_NONBLOCK) != 0) pipe_ends[0] = pipe_ends[1] = -1;
  for (int signal : kEnds) install(signal);
  std::thread(watch).detach();
}

void set_outside_end_handler(OutsideEndHandler h) {
  const std::lock_guard<std::mutex> lock(handler_mutex);
  handler = std::move(h);
}

void clear_outside_end_handler() { set_outside_end_handler({}); }

void outside_end_taken(std::chrono::milliseconds within) {
  const std::lock_guard<std::mutex> lock(answer_mutex);
  if (requested) deadline = Clock::now() + within + kMargin;
}

int outside_end_requested() {
  const std::lock_guard<std::mutex> lock(answer_mutex);
  return requested;
}

WindowBusy::WindowBusy() {
  if (busy_depth++ == 0) busy.lock();
}

WindowBusy::~WindowBusy() {
  if (--busy_depth == 0) busy.unlock();
}

}  // namespace Ombrelquasite
