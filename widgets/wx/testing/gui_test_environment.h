// Included by every test executable that makes windows (once per
// executable): starts the toolkit on the display of the run before the first
// test, loads the image handlers, and arms a watchdog per test, so a test
// that hangs (a modal loop nobody answers) fails instead of blocking the run.
// A toolkit that does not start on the display (now and then, one test
// process in a run of many on one server) runs the test executable anew,
// a few times, then fails it: a failed set-up would otherwise be reported
// as every test skipped. A test process that crashes prints its stack on
// standard error first, so that a crash met once in a long parallel run
// says where it was.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/debug.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/run_anew.h"
#include "widgets/wx/testing/machine_pace.h"

namespace VexalmorinthapelWidgets::testing {

// The stack of a crashing test on standard error (the frames' addresses and
// the symbols the executable exports; addr2line or gdb tell the lines), then
// the signal's own end, which ctest reports.
inline void print_stack_on_crash() {
  static const auto on_crash = [](int signal) {
    static const char kHeading[] = "\n*** crashed; the stack:\n";
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, kHeading, sizeof kHeading - 1);
    void* frames[64];
    ::backtrace_symbols_fd(frames, ::backtrace(frames, 64), STDERR_FILENO);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  };
  // backtrace() loads its unwinder on its first call: not in the handler.
  void* warm[1];
  ::backtrace(warm, 1);
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(signal, +on_crash);
}

class GuiTestEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    print_stack_on_crash();
    if (const char* display = std::getenv("DISPLAY"); display == nullptr || *display == '\0')
      Fail("no X display");
    wxApp::SetInstance(new wxApp());  // without an app object GTK never opens the display
    static char name[] = "gui_test";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    if (!wxEntryStart(argc, argv)) StartAnewOrFail();
    wxTheApp->CallOnInit();
    wxInitAllImageHandlers();
    // Toolkit log messages go to the test output, never into a message box.
    delete wxLog::SetActiveTarget(new wxLogStderr());
    // A failed toolkit check fails the test instead of opening a dialog.
    wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                          const wxString& msg) {
      ADD_FAILURE_AT(file.utf8_str(), line) << "toolkit check failed in " << func.utf8_str() << ": "
                                            << cond.utf8_str() << " " << msg.utf8_str();
    });
  }
  // The toolkit is left to the process exit: its clean-up may still want
  // to show something.
  void TearDown() override {}

 private:
  static constexpr int kStarts = 4;
  static void StartAnewOrFail() {
    const char* text = std::getenv("OMBREL_GUI_TEST_STARTS");
    const int starts = text ? std::atoi(text) : 1;
    if (starts >= 1 && starts < kStarts) {
      std::fprintf(stderr, "gui test set-up: the toolkit did not start on the X display; once more\n");
      std::this_thread::sleep_for(std::chrono::milliseconds(300 * starts));
      ci::run_anew_with_environment("OMBREL_GUI_TEST_STARTS", std::to_string(starts + 1));
    }
    Fail("the toolkit could not start on the X display");
  }
  [[noreturn]] static void Fail(const char* what) {
    const char* name = std::getenv("DISPLAY");
    std::fprintf(stderr, "gui test set-up: %s (DISPLAY=%s; run through scripts/with-display)\n", what,
                 name ? name : "unset");
    std::fflush(stderr);
    std::_Exit(1);
  }
};

// Fails the whole executable when one test runs longer than the limit:
// 60 s, or the whole seconds in OMBREL_GUI_TEST_LIMIT (sanitizer builds
// drawing through a software rasteriser need several times longer), at the
// machine's pace (machine_pace.h: on a machine loaded with other work the
// limit stretches with the load, looked at again while the test runs). Time the
// test spends waiting for a child process that runs under its own time limit
// (a ChildRun) does not count: the child's limit bounds it, and a loaded
// machine would otherwise fail a test that is only slow.
class Watchdog : public ::testing::EmptyTestEventListener {
 public:
  static constexpr std::chrono::seconds kDefaultLimit{60};
  // The limit of this run; an unset, malformed or non-positive setting
  // leaves the default.
  static std::chrono::seconds Limit() {
    const char* text = std::getenv("OMBREL_GUI_TEST_LIMIT");
    if (text == nullptr || *text == '\0') return kDefaultLimit;
    char* end = nullptr;
    const long long seconds = std::strtoll(text, &end, 10);
    if (*end != '\0' || seconds <= 0) return kDefaultLimit;
    return std::chrono::seconds(seconds);
  }

  // While one lives, the running test's clock stands still.
  class ChildRun {
   public:
    ChildRun() {
      std::lock_guard lock(mutex_);
      if (children_++ == 0) childStart_ = Clock::now();
    }
    ~ChildRun() {
      {
        std::lock_guard lock(mutex_);
        if (--children_ == 0) excluded_ += Clock::now() - childStart_;
      }
      wake_.notify_all();
    }
    ChildRun(const ChildRun&) = delete;
    ChildRun& operator=(const ChildRun&) = delete;
  };

  ~Watchdog() override { Disarm(); }
  void OnTestStart(const ::testing::TestInfo& info) override {
    Disarm();
    std::lock_guard lock(mutex_);
    name_ = std::string(info.test_suite_name()) + "." + info.name();
    armed_ = true;
    excluded_ = Clock::duration::zero();
    thread_ = std::thread([this, limit = Limit(), start = Clock::now()] { Watch(start, limit); });
  }
  void OnTestEnd(const ::testing::TestInfo&) override { Disarm(); }

 private:
  using Clock = std::chrono::steady_clock;

  void Watch(Clock::time_point start, std::chrono::seconds limit) {
    std::unique_lock lock(mutex_);
    while (armed_) {
      if (children_ > 0) {
        wake_.wait(lock);
        continue;
      }
      const auto paced = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limit) * machine_pace());
      const Clock::time_point deadline = start + paced + excluded_;
      if (Clock::now() >= deadline) {
        std::fprintf(stderr, "watchdog: %s still running after %lld s (a modal loop?)\n", name_.c_str(),
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(paced).count()));
        std::_Exit(3);
      }
      // The load is looked at again at least every few seconds.
      wake_.wait_until(lock, std::min(deadline, Clock::now() + std::chrono::seconds(5)));
    }
  }
  void Disarm() {
    {
      std::lock_guard lock(mutex_);
      armed_ = false;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }
  // Shared with ChildRun, which a test makes without reaching the listener.
  static inline std::mutex mutex_;
  static inline std::condition_variable wake_;
  static inline int children_ = 0;
  static inline Clock::time_point childStart_{};
  static inline Clock::duration excluded_{};
  std::thread thread_;
  std::string name_;
  bool armed_ = false;
};

inline const bool kGuiTestsRegistered = [] {
  ::testing::AddGlobalTestEnvironment(new GuiTestEnvironment);
  ::testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
  return true;
}();

}  // namespace VexalmorinthapelWidgets::testing
