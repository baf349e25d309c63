#include "app/scripting/script_thread.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "app/scripting/python_interpreter.h"
#include "app/scripting/script_session.h"
#include "app/scripting/testing/fake_main_frame.h"
#include "app/scripting/testing/python_environment.h"
#include "engine/core/text_codec.h"

namespace Ombrelquasite {
namespace {

using testing::eval_repr;
using testing::FakeMainFrame;
using Clock = std::chrono::steady_clock;

// A job runs on the script thread, on the stack asked for; what it hands
// over runs on the waiting thread, in order, and what either throws reaches
// the thread that waits for it; the waiting thread's turns go on while the
// job runs; a job that outlives RunFor's bound is left to itself and the
// thread refuses another until it ends.
TEST(ScriptThread, JobsRunThereAndCallsComeBack) {
  const std::thread::id here = std::this_thread::get_id();
  ScriptThread thread(std::size_t(64) << 20);
  std::thread::id ran, called;
  std::size_t stack = 0;
  std::vector<int> order;
  int turns = 0;
  thread.Run(
      [&] {
        ran = std::this_thread::get_id();
        stack = current_thread_stack_size();
        thread.Post([&] { order.push_back(1); });
        thread.Call([&] {
          called = std::this_thread::get_id();
          order.push_back(2);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      },
      [&] { ++turns; });
  EXPECT_NE(ran, here);
  EXPECT_EQ(called, here);
  EXPECT_GE(stack, std::size_t(64) << 20);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_GE(turns, 3);
  EXPECT_FALSE(thread.OnThread());

  EXPECT_THROW(thread.Run([] { throw std::runtime_error("job"); }), std::runtime_error);
  EXPECT_THROW(thread.Run([&] { thread.Call([] { throw std::invalid_argument("call"); }); }), std::invalid_argument);

  std::atomic<bool> release{false};
  const auto start = Clock::now();
  EXPECT_FALSE(thread.RunFor(
      [&release] {
        // Without the GIL, which this test's own thread holds between jobs.
        Py_BEGIN_ALLOW_THREADS
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Py_END_ALLOW_THREADS
      },
      std::chrono::milliseconds(100)));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
  EXPECT_THROW(thread.Run([] {}), std::logic_error);
  release = true;
  // Once it has ended the thread takes jobs again.
  bool again = false;
  for (int i = 0; i < 200 && !again; ++i) {
    try {
      thread.Run([&] { again = true; });
    } catch (const std::logic_error&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  EXPECT_TRUE(again);
}

std::filesystem::path write_thread_script(const std::string& name, const std::string& text) {
  auto dir = std::filesystem::temp_directory_path() / ("ombrel_script_thread_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary) << text;
  return dir / name;
}

// A main window whose calls note the thread they run on, and which warns
// the running script in the middle of clearProject (as the end of a
// simulation does).
struct ThreadNotingFrame : FakeMainFrame {
  ScriptSession* session = nullptr;
  std::thread::id clearedOn;
  void ClearProject() override {
    FakeMainFrame::ClearProject();
    clearedOn = std::this_thread::get_id();
    if (session) session->Warn(L"two edges have no condition");
  }
};

// With a script thread, the script runs there and the window's operations
// on the window's thread, which handles its events all along, also while
// the script holds the interpreter in a long call of its own; what the
// script prints arrives in order; a warning given during a call is written
// to the script's sys.stderr once the call has ended, so that a writer
// there that calls MainFrame (here close(3)) finds the call over.
TEST(ScriptSessionOnItsThread, TheWindowAnswersWhileScriptsRun) {
  ScriptThread thread;
  ThreadNotingFrame frame;
  std::wstring text;
  ScriptSession session([&](const std::wstring& t) { text += t; }, &frame);
  frame.session = &session;
  session.SetScriptThread(&thread);

  const auto path = write_thread_script("threaded.py", R"(import sys, itertools
class Writer:
    def write(self, text):
        print('stderr:', text.strip())
        if 'no condition' in text:
            print('closing', MainFrame.close(3))
    def flush(self):
        pass
sys.stderr = Writer()
print('cleared', MainFrame.clearProject())
total = sum(itertools.repeat(1, 2 * 10 ** 7))
print('summed', total)
)");
  int during = 0;
  frame.during_events = [&] { ++during; };
  ASSERT_TRUE(session.RunScriptFile(path.wstring()));
  EXPECT_EQ(frame.clearedOn, std::this_thread::get_id());
  EXPECT_EQ(text,
            L"stderr: Warning: two edges have no condition\n"
            L"closing True\n"
            L"cleared True\n"
            L"summed 20000000\n");
  EXPECT_EQ(frame.exit_code, 3);
  const auto clear = std::find(frame.calls.begin(), frame.calls.end(), "clear");
  ASSERT_NE(clear, frame.calls.end());
  EXPECT_NE(std::find(clear, frame.calls.end(), "close 3"), frame.calls.end()) << "close() after the call ended";
  EXPECT_GE(during, 5) << "the window's events while the script ran";
  EXPECT_EQ(frame.calls.back(), "gui 5");
}

// A script that goes on after a stop, or after its own close(), is ended
// by the window's thread once its grace is over, whatever the script is
// doing (here a wait that no interrupt reaches); typed code runs there too.
TEST(ScriptSessionOnItsThread, GracesAreKeptByTheWindowsThread) {
  ScriptThread thread;
  FakeMainFrame frame;
  std::wstring text;
  ScriptSession session([&](const std::wstring& t) { text += t; }, &frame);
  session.SetScriptThread(&thread);
  session.SetEndGraces(std::chrono::milliseconds(200), std::chrono::milliseconds(300));
  const std::filesystem::path flag = write_thread_script("ended", "");
  const std::filesystem::path ready = write_thread_script("ready", "");
  struct Ended {
    ScriptEnd why;
    int code;
    std::thread::id on;
  };
  std::vector<Ended> ended;
  session.SetForcedEnd([&](ScriptEnd why, int code) {
    ended.push_back({why, code, std::this_thread::get_id()});
    std::ofstream(flag) << "ended";
    return true;
  });
  const struct {
    const char* script;
    bool stop;
    ScriptEnd why;
    int code;
  } cases[] = {
      {"", true, ScriptEnd::kStopIgnored, 1},
      {"MainFrame.close(4)\n", false, ScriptEnd::kCloseOverdue, 4},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(flag);
    std::filesystem::remove(ready);
    ended.clear();
    bool stopped = false;
    frame.during_events = [&] {
      if (c.stop && !stopped && std::filesystem::exists(ready)) {
        stopped = true;
        session.Stop();
      }
    };
    const auto path = write_thread_script("goes_on.py", std::string("import os, time\n") + c.script + "open('" +
                                                     ready.string() + "', 'w').close()\nwhile not os.path.exists('" +
                                                     flag.string() + "'):\n    time.sleep(0.01)\n");
    const auto start = Clock::now();
    ASSERT_TRUE(session.RunScriptFile(path.wstring()));
    ASSERT_EQ(ended.size(), 1u) << c.script << ci::wide_to_utf8(text);
    EXPECT_EQ(ended[0].why, c.why);
    EXPECT_EQ(ended[0].code, c.code);
    EXPECT_EQ(ended[0].on, std::this_thread::get_id());
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  }
  frame.during_events = nullptr;
  text.clear();
  EXPECT_TRUE(session.RunCode(L"print(6 * 7)"));
  EXPECT_EQ(text, L"42\n");
}

}  // namespace
}  // namespace Ombrelquasite
