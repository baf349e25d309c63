#include "app/scripting/python_console.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/scripting/python_interpreter.h"
#include "app/scripting/testing/fake_main_frame.h"
#include "engine/core/text_codec.h"
#include "app/scripting/testing/python_environment.h"
#include "widgets/testing/scripted_prompter.h"

namespace Ombrelquasite {
namespace {

using testing::eval_repr;
using testing::FakeMainFrame;

// Records what the console does to its window.
struct RecordingView : PythonConsoleView {
  std::wstring output, status, input;
  bool shown = false, runTool = true;
  std::vector<std::string> calls;

  void AppendOutput(const std::wstring& text) override { output += text; }
  void RemoveOutputStart(std::size_t count) override { output.erase(0, count); }
  void ShowAndRaise() override {
    shown = true;
    calls.push_back("show");
  }
  void HideAndRaiseParent() override {
    shown = false;
    calls.push_back("hide, raise parent");
  }
  void SetStatus(const std::wstring& text) override { status = text; }
  void EnableRunTool(bool enable) override {
    runTool = enable;
    calls.push_back(enable ? "run tool on" : "run tool off");
  }
  std::wstring InputText() const override { return input; }
  void ClearInput() override { input.clear(); }
};

// A main window whose clearProject runs a hook in the middle of the script.
struct HookedFrame : FakeMainFrame {
  std::function<void()> during;
  void ClearProject() override {
    FakeMainFrame::ClearProject();
    if (during) during();
  }
};

struct ConsoleTest : ::testing::Test {
  HookedFrame frame;
  RecordingView view;
  VexalmorinthapelWidgets::testing::ScriptedPrompter prompter;
  ScriptSession session{[this](const std::wstring& t) { view.AppendOutput(t); }, &frame};
  std::shared_ptr<PythonConsole> console = std::make_shared<PythonConsole>(view, session, prompter);
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("ombrel_console_" + std::to_string(::getpid()));

  ConsoleTest() {
    console->Attach();
    std::filesystem::create_directories(dir);
  }
  ~ConsoleTest() override { std::filesystem::remove_all(dir); }
  std::wstring Script(const std::string& name, const std::string& text) const {
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).wstring();
  }
};

// An unreadable file answers false and leaves the window as it was; a
// readable one shows the console with the path in the status line, runs
// with the main window disabled (6 before, 5 after, also after an error)
// and the run tool off, and prints a traceback naming the path.
TEST_F(ConsoleTest, ScriptFileRun) {
  EXPECT_FALSE(console->RunScriptFile((dir / "missing.py").wstring()));
  EXPECT_FALSE(view.shown);
  EXPECT_EQ(view.status, L"");
  EXPECT_EQ(view.output, L"");
  EXPECT_TRUE(frame.calls.empty());

  const std::wstring path = Script("fails.py", "script_value = 7\nMainFrame.clearProject()\nraise KeyError('k')\n");
  bool toolDuringRun = true;
  frame.during = [&] { toolDuringRun = view.runTool; };
  EXPECT_TRUE(console->RunScriptFile(path));
  EXPECT_TRUE(view.shown);
  EXPECT_EQ(view.status, L"Script: " + path);
  EXPECT_FALSE(toolDuringRun);
  EXPECT_TRUE(view.runTool) << "back on after the run";
  ASSERT_GE(frame.calls.size(), 2u);
  EXPECT_EQ(frame.calls.front(), "gui 6");
  EXPECT_EQ(frame.calls.back(), "gui 5");
  EXPECT_NE(view.output.find(L"File \"" + path + L"\", line 3"), std::wstring::npos) << view.output;
  EXPECT_NE(view.output.find(L"KeyError: 'k'"), std::wstring::npos);
}

// A typed line runs with an empty script folder, sees the last script's
// globals, is echoed and cleared; the main window is not disabled for it.
TEST_F(ConsoleTest, TypedLine) {
  ASSERT_TRUE(console->RunScriptFile(Script("defines.py", "from_file = 'kept'\n")));
  frame.calls.clear();
  view.output.clear();
  view.input = L"print(from_file, repr(MainFrame.getScriptFolder()))";
  console->OnRunCode();
  EXPECT_EQ(view.output, L">>> print(from_file, repr(MainFrame.getScriptFolder()))\nkept ''\n");
  EXPECT_EQ(view.input, L"");
  EXPECT_TRUE(std::find(frame.calls.begin(), frame.calls.end(), "gui 6") == frame.calls.end());
  view.input = L"undefined_name";
  console->OnRunCode();
  EXPECT_NE(view.output.find(L"NameError"), std::wstring::npos);
  EXPECT_EQ(view.input, L"") << "an error also clears the line";
}

// "Run script" asks for a Python file through the prompter; cancelling runs
// nothing, a chosen file runs; closing hides the window and raises its parent.
TEST_F(ConsoleTest, RunScriptToolAndClose) {
  console->OnRunScript();
  ASSERT_EQ(prompter.fileRequests.size(), 1u);
  EXPECT_EQ(prompter.fileRequests[0].caption, L"Python files (*.py)|*.py");
  EXPECT_EQ(prompter.fileRequests[0].text, L"Select a file");
  EXPECT_TRUE(frame.calls.empty());
  prompter.fileAnswers.push_back({Script("chosen.py", "print('chosen ran')\n")});
  console->OnRunScript();
  EXPECT_NE(view.output.find(L"chosen ran"), std::wstring::npos);
  view.calls.clear();
  console->OnClose();
  EXPECT_EQ(view.calls, std::vector<std::string>{"hide, raise parent"});
}

// While a script waits inside a MainFrame call, "Run script" and Enter are
// refused with one line each: no file is asked for, the running script's
// context survives, the typed line stays; "Stop script" closes the running
// script's binding and it runs to its end.
TEST_F(ConsoleTest, RefusedWhileRunningAndStop) {
  std::size_t asked = 0;
  frame.during = [&] {
    console->OnRunScript();
    asked = prompter.fileRequests.size();
    view.input = L"print('typed')";
    console->OnRunCode();
    console->OnStopScript();
  };
  const std::wstring path = Script("waits.py",
                                   "print('before')\n"
                                   "a = MainFrame.clearProject()\n"
                                   "b = (MainFrame.invalidateProject(), MainFrame.simulate())\n"
                                   "folder = MainFrame.getScriptFolder()\n"
                                   "print('after')\n");
  ASSERT_TRUE(console->RunScriptFile(path));
  EXPECT_EQ(asked, 0u);
  EXPECT_EQ(view.input, L"print('typed')");
  const std::wstring refused = L"A script is already running.\n";
  EXPECT_EQ(view.output, L"before\n" + refused + refused + L"after\n");
  EXPECT_EQ(eval_repr("(a, b)"), "(True, (False, False))");
  EXPECT_EQ(eval_repr("folder"), "'" + dir.string() + "'");
  EXPECT_EQ(std::count(frame.calls.begin(), frame.calls.end(), "invalidate"), 0);
  EXPECT_TRUE(view.runTool);
}

// "Stop script" reaches a script that computes without ever calling
// MainFrame: the window handles its events meanwhile (the click arrives
// there), and the script ends with KeyboardInterrupt at its next bytecode;
// the window is enabled again. Typed code stops the same way.
TEST_F(ConsoleTest, StopInterruptsAPurePythonLoop) {
  int polls = 0;
  frame.during_events = [&] {
    if (++polls == 3) console->OnStopScript();
  };
  ASSERT_TRUE(console->RunScriptFile(Script("loops.py", "n = 0\nwhile True:\n    n += 1\n")));
  EXPECT_GE(polls, 3);
  EXPECT_NE(view.output.find(L"KeyboardInterrupt: the script was stopped"), std::wstring::npos) << view.output;
  EXPECT_EQ(frame.calls.back(), "gui 5");
  EXPECT_NE(eval_repr("n"), "0");

  polls = 0;
  view.output.clear();
  view.input = L"while True: pass";
  console->OnRunCode();
  EXPECT_NE(view.output.find(L"KeyboardInterrupt"), std::wstring::npos) << view.output;
  // Between runs nothing is interrupted: a later script runs to its end.
  frame.during_events = nullptr;
  view.output.clear();
  ASSERT_TRUE(console->RunScriptFile(Script("short.py", "print(sum(range(100000)))\n")));
  EXPECT_EQ(view.output, L"4999950000\n");
}

// After close() the window is on its way out: a script that goes on
// computing no longer has the window's events handled under it (handling
// them would destroy the window while the script runs), and the run still
// ends as before, the window enabled again.
TEST_F(ConsoleTest, NoEventsAreHandledAfterClose) {
  int atClose = -1;
  frame.during = [&] { atClose = frame.events_handled; };  // clearProject, just before close()
  ASSERT_TRUE(console->RunScriptFile(Script("closes.py", "import time\nMainFrame.clearProject()\nMainFrame.close(4)\n"
                                                          "t = time.time()\nwhile time.time() - t < 0.4:\n    pass\n")));
  EXPECT_EQ(frame.exit_code, 4);
  EXPECT_EQ(frame.events_handled, atClose) << "events handled after close()";
  EXPECT_EQ(frame.calls.back(), "gui 5");
  // A script that does not close has them handled while it computes.
  const int before = frame.events_handled;
  ASSERT_TRUE(console->RunScriptFile(
      Script("computes.py", "import time\nt = time.time()\nwhile time.time() - t < 0.4:\n    pass\n")));
  EXPECT_GT(frame.events_handled, before);
}

// sys.exit() ends the script, never the program: what follows it does not
// run, a non-zero code is told on the script's error output, SystemExit typed
// in the console does the same, and the next run works.
TEST_F(ConsoleTest, ExitEndsOnlyTheScript) {
  ASSERT_TRUE(console->RunScriptFile(Script("exits.py", "import sys\nprint('a')\nsys.exit(3)\nprint('b')\n")));
  EXPECT_EQ(view.output,
            L"a\nThe script ended with sys.exit(3); MainFrame.close(code) ends the program.\n");
  view.output.clear();
  ASSERT_TRUE(console->RunScriptFile(Script("clean.py", "import sys\nprint('a')\nsys.exit()\n")));
  EXPECT_EQ(view.output, L"a\n");
  view.output.clear();
  view.input = L"raise SystemExit('bye')";
  console->OnRunCode();
  EXPECT_NE(view.output.find(L"sys.exit(bye)"), std::wstring::npos) << view.output;
  EXPECT_TRUE(session.RunCode(L"x = 1"));
}

// The console keeps a bounded text (a 10-million-character line used to
// keep the window laying it out for ever): lines are broken at the line
// limit, the newest characters kept, cut back to three quarters of the
// limit once over it, so that cutting is rare.
TEST(ConsoleTextBound, KeepsTheNewestTextInShortLines) {
  const struct {
    std::vector<std::wstring> printed;
    std::wstring shown;  // what the console holds afterwards
  } cases[] = {
      {{L"abc\n", L"de"}, L"abc\nde"},
      {{L"0123456789ABCDE"}, L"0123456789\nABCDE"},
      {{L"01234", L"56789AB\n", L"xy"}, L"0123456789\nAB\nxy"},
      // 40 characters over a limit of 20: the last 15 kept, in lines of 10.
      {{std::wstring(30, L'a') + L"bcdefghijk"}, L"aaaa\nbcdefghijk"},
      {{L"0123456789\n0123456789\n", L"0123"}, L"0123456789\n0123"},
  };
  for (const auto& c : cases) {
    ConsoleTextBound bound(20, 10);
    std::wstring shown;
    for (const std::wstring& text : c.printed) {
      const auto step = bound.Add(text);
      shown.erase(0, step.removeFromStart);
      shown += step.append;
      EXPECT_EQ(bound.Shown(), shown.size());
    }
    EXPECT_EQ(shown, c.shown) << ci::wide_to_utf8(c.printed.front());
  }
  // The real bounds on a 10-million-character line printed in one piece.
  ConsoleTextBound bound;
  const auto step = bound.Add(std::wstring(10'000'000, L'x') + L"\n");
  EXPECT_LE(step.append.size(), kConsoleTextLimit);
  std::size_t longest = 0, run = 0;
  for (wchar_t ch : step.append) {
    run = ch == L'\n' ? 0 : run + 1;
    longest = std::max(longest, run);
  }
  EXPECT_EQ(longest, kConsoleLineLimit);
}

// A script's text reaches the console's window within the bounds; the
// session's own output (standard output, in the program) is not cut.
TEST_F(ConsoleTest, ShownOutputIsBounded) {
  console->ShowOutput(std::wstring(3 * kConsoleTextLimit, L'y'));
  console->ShowOutput(L"end\n");
  EXPECT_LE(view.output.size(), kConsoleTextLimit);
  EXPECT_EQ(view.output.substr(view.output.size() - 4), L"end\n");
  view.output.clear();
  ASSERT_TRUE(console->RunScriptFile(Script("long.py", "print('z' * 2000000)\n")));
  EXPECT_EQ(view.output.size(), 2000001u) << "the session's output is whole";
}

// sys.setrecursionlimit takes at most what the interpreter's stack holds,
// with a warning saying so (a raised limit with recursion through the
// interpreter's C code overflowed the stack); a thread stack too small for
// the limit in force is refused.
TEST_F(ConsoleTest, RecursionLimitFitsTheStack) {
  const int highest = recursion_limit_for_stack(current_thread_stack_size());
  ASSERT_TRUE(session.RunCode(L"import sys, warnings, _thread\n"
                              L"before = sys.getrecursionlimit()\n"
                              L"with warnings.catch_warnings(record=True) as said:\n"
                              L"    warnings.simplefilter('always')\n"
                              L"    sys.setrecursionlimit(10 ** 7)\n"
                              L"capped = sys.getrecursionlimit()\n"
                              L"warning = str(said[0].message)\n"
                              L"try:\n"
                              L"    _thread.stack_size(65536)\n"
                              L"    small = 'accepted'\n"
                              L"except ValueError as e:\n"
                              L"    small = 'refused'\n"
                              L"sys.setrecursionlimit(before)\n"));
  EXPECT_EQ(eval_repr("capped"), std::to_string(highest));
  EXPECT_EQ(eval_repr("warning.startswith('sys.setrecursionlimit(10000000): the program\\'s stack holds')"), "True");
  EXPECT_EQ(eval_repr("small"), "'refused'");
  // The stack sizes the limit follows: the interpreter's default on a
  // default stack, about 32 000 levels on the program's own.
  const struct {
    std::size_t stack;
    int limit;
  } sizes[] = {{0, 1000}, {8u << 20, 1000}, {std::size_t(256) << 20, 32640}};
  for (const auto& c : sizes) EXPECT_EQ(recursion_limit_for_stack(c.stack), c.limit) << c.stack;
}

// Threads a script starts cannot reach the window through MainFrame (they
// get RuntimeError), and what they print reaches the console through the
// interpreter's thread.
TEST_F(ConsoleTest, ThreadsReachNeitherTheWindowNorTheConsoleDirectly) {
  ASSERT_TRUE(console->RunScriptFile(Script("threads.py",
                                            "import threading, time\n"
                                            "said = []\n"
                                            "def worker():\n"
                                            "    try:\n"
                                            "        MainFrame.clearProject()\n"
                                            "    except RuntimeError as e:\n"
                                            "        said.append(str(e))\n"
                                            "    print('from the thread')\n"
                                            "t = threading.Thread(target=worker)\n"
                                            "t.start()\n"
                                            "t.join()\n")));
  EXPECT_EQ(eval_repr("said"), "[\"MainFrame can be used by the script's own thread only, not by threads it starts\"]");
  EXPECT_EQ(std::count(frame.calls.begin(), frame.calls.end(), "clear"), 0);
  EXPECT_NE(view.output.find(L"from the thread\n"), std::wstring::npos) << view.output;
}

// A stop reaches a script blocked in a wait that holds no GIL (time.sleep,
// an event that never comes), which used to freeze the window: the window
// answers during the wait and the script ends with KeyboardInterrupt.
TEST_F(ConsoleTest, StopReachesABlockedScript) {
  for (const char* wait : {"time.sleep(3600)", "threading.Event().wait()"}) {
    int polls = 0;
    frame.during_events = [&] {
      if (++polls == 3) console->OnStopScript();
    };
    view.output.clear();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(console->RunScriptFile(Script("waits.py", std::string("import threading, time\n") + wait + "\n")));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << wait;
    EXPECT_GE(polls, 3) << wait;
    EXPECT_NE(view.output.find(L"KeyboardInterrupt: the script was stopped"), std::wstring::npos) << view.output;
  }
  frame.during_events = nullptr;
}

// A script that goes on after a stop (it catches KeyboardInterrupt) or
// after its own close(code) is ended by the program once its grace is
// over, with the code close() asked for (1 after a stop); until then a
// script after close() runs on, uninterrupted.
TEST_F(ConsoleTest, ScriptsThatGoOnAreEndedAfterTheirGrace) {
  struct Ended {
    ScriptEnd why;
    int code;
    std::chrono::steady_clock::duration after;
  };
  std::vector<Ended> ended;
  std::chrono::steady_clock::time_point start;
  session.SetEndGraces(std::chrono::milliseconds(300), std::chrono::milliseconds(600));
  session.SetForcedEnd([&](ScriptEnd why, int code) {
    ended.push_back({why, code, std::chrono::steady_clock::now() - start});
    PyRun_SimpleString("ended = True");  // the test's script leaves its loop
    return true;
  });
  const struct {
    const char* script;
    bool stop;
    ScriptEnd why;
    int code;
  } cases[] = {
      // Caught at two levels, so that no interrupt finds the way out.
      {"ended = False\n"
       "def inner():\n"
       "    while not ended:\n"
       "        try:\n"
       "            time.sleep(0.01)\n"
       "        except KeyboardInterrupt:\n"
       "            pass\n"
       "while not ended:\n"
       "    try:\n"
       "        inner()\n"
       "    except KeyboardInterrupt:\n"
       "        pass\n",
       true, ScriptEnd::kStopIgnored, 1},
      {"ended = False\nMainFrame.close(4)\nwhile not ended:\n    pass\n", false, ScriptEnd::kCloseOverdue, 4},
      {"ended = False\nMainFrame.close(3)\nwhile not ended:\n    time.sleep(0.05)\n", false, ScriptEnd::kCloseOverdue,
       3},
  };
  for (const auto& c : cases) {
    ended.clear();
    int polls = 0;
    frame.during_events = [&] {
      if (c.stop && ++polls == 2) console->OnStopScript();
    };
    start = std::chrono::steady_clock::now();
    ASSERT_TRUE(console->RunScriptFile(Script("goes_on.py", std::string("import time\n") + c.script)));
    ASSERT_EQ(ended.size(), 1u) << c.script;
    EXPECT_EQ(ended[0].why, c.why) << c.script;
    EXPECT_EQ(ended[0].code, c.code) << c.script;
    EXPECT_LT(ended[0].after, std::chrono::seconds(5)) << c.script;
  }
  frame.during_events = nullptr;
}

}  // namespace
}  // namespace Ombrelquasite
