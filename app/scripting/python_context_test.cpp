#include "app/scripting/python_context.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <unistd.h>

#include "app/scripting/script_module.h"
#include "app/scripting/script_session.h"
#include "app/scripting/testing/fake_main_frame.h"
#include "app/scripting/testing/python_environment.h"

namespace Ombrelquasite {
namespace {

using testing::eval_repr;
using testing::FakeMainFrame;
using testing::OutputSink;

std::filesystem::path write_script(const std::string& name, const std::string& text) {
  auto dir = std::filesystem::temp_directory_path() / ("ombrel_scripting_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary) << text;
  return dir / name;
}

// The module offers its four types in order, with their names and docs, and
// scripts may subclass each of them.
TEST(ScriptModule, TypesAndSubclassing) {
  FakeMainFrame frame;
  OutputSink out;
  PythonBatchContext context(out.function(), "", &frame);
  ASSERT_TRUE(context.Run(
      L"import Ombrelquasite as O\n"
      L"names = [n for n in O.__dict__ if not n.startswith('__')]\n"
      L"docs = [getattr(O, n).__doc__ for n in names]\n"
      L"class Mine(O.AnyHolder): pass\n"
      L"class MyFrame(O.MainFrame): pass\n"))
      << std::string(out.text.begin(), out.text.end());
  EXPECT_EQ(eval_repr("names"), "['StreamRedirector', 'AnyHolder', 'Simulator', 'MainFrame']");
  EXPECT_EQ(eval_repr("docs"),
            "['Stream redirector objects', 'AnyHolder objects', 'Simulator objects', 'MainFrame objects']");
  EXPECT_EQ(eval_repr("O.MainFrame.__name__ + ' ' + O.MainFrame.__module__"), "'MainFrame Ombrelquasite'");
  EXPECT_EQ(eval_repr("type(MainFrame).__name__"), "'MainFrame'");
  EXPECT_EQ(eval_repr("MainFrame.simulate.__doc__"), "'Perform simulation.'");
}

// A failing script's traceback names its path where the interpreter says
// "<string>"; printed "<string>" becomes empty; non-ASCII text arrives
// unchanged; Run answers false after an error and globals persist.
TEST(PythonContext, OutputErrorsAndSharedGlobals) {
  FakeMainFrame frame;
  OutputSink out;
  {
    PythonBatchContext context(out.function(), "/some/dir/check.py", &frame);
    EXPECT_TRUE(context.Run(L"shared_value = 41\nprint('<string>')\nprint('\u00e9t\u00e9 \u2103')\n"));
    EXPECT_EQ(out.text, L"\n\u00e9t\u00e9 \u2103\n");
    out.text.clear();
    EXPECT_FALSE(context.Run(L"x = 1\nraise ValueError('boom')\n"));
    EXPECT_NE(out.text.find(L"File \"/some/dir/check.py\", line 2"), std::wstring::npos) << out.text;
    EXPECT_NE(out.text.find(L"ValueError: boom"), std::wstring::npos);
    EXPECT_EQ(out.text.find(L"<string>"), std::wstring::npos);
    EXPECT_EQ(eval_repr("MainFrame.getScriptFolder()"), "'/some/dir'");
  }
  // The context restored the streams and removed MainFrame; globals remain.
  EXPECT_EQ(eval_repr("'MainFrame' in globals()"), "False");
  EXPECT_EQ(eval_repr("type(__import__('sys').stdout).__name__ != 'StreamRedirector'"), "True");
  PythonBatchContext second(out.function(), "", &frame);
  out.text.clear();
  EXPECT_TRUE(second.Run(L"print(shared_value + 1)"));
  EXPECT_EQ(out.text, L"42\n");
  EXPECT_FALSE(second.Run(L"def broken(:\n"));
  EXPECT_NE(out.text.find(L"SyntaxError"), std::wstring::npos);
}

// A script cannot end or copy the program around its guards: an uncaught
// error shown through a sys.excepthook that raises SystemExit (the
// interpreter's own printing would end the process) is told with the hook's
// failure, and a hook that works shows it alone, the error kept as
// sys.last_value either way; fork refuses under every name, and the signals
// the program keeps for itself are refused through the modules below
// signal too.
TEST(PythonContext, ScriptsCannotEndOrCopyTheProgram) {
  FakeMainFrame frame;
  OutputSink out;
  PythonBatchContext context(out.function(), "/s/hook.py", &frame);
  EXPECT_FALSE(context.Run(L"import sys\n"
                           L"def hook(*info):\n"
                           L"    raise SystemExit(0)\n"
                           L"sys.excepthook = hook\n"
                           L"raise ValueError('after the hook')\n"));
  EXPECT_NE(out.text.find(L"Error in sys.excepthook:"), std::wstring::npos) << out.text;
  EXPECT_NE(out.text.find(L"SystemExit: 0"), std::wstring::npos) << out.text;
  EXPECT_NE(out.text.find(L"Original exception was:"), std::wstring::npos) << out.text;
  EXPECT_NE(out.text.find(L"ValueError: after the hook"), std::wstring::npos) << out.text;
  EXPECT_EQ(eval_repr("str(sys.last_value)"), "'after the hook'");
  out.text.clear();
  EXPECT_FALSE(context.Run(L"sys.excepthook = lambda t, v, tb: print('hooked', t.__name__, v)\n"
                           L"raise KeyError('k')\n"));
  EXPECT_EQ(out.text, L"hooked KeyError 'k'\n");
  ASSERT_TRUE(context.Run(L"sys.excepthook = sys.__excepthook__\n"));

  out.text.clear();
  ASSERT_TRUE(context.Run(LR"(import os, posix, pty, errno, signal, _signal
refused = []
for fork in (os.fork, posix.fork, os.forkpty, posix.forkpty, pty.fork):
    try:
        fork()
        refused.append('forked')
    except OSError as e:
        refused.append(e.errno == errno.EPERM and 'is refused' in str(e))
kept = []
for module in (signal, _signal):
    for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGUSR2):
        try:
            module.signal(number, signal.SIG_DFL)
            kept.append('changed')
        except ValueError as e:
            kept.append(str(e))
others = signal.signal(signal.SIGUSR1, signal.SIG_IGN)
signal.signal(signal.SIGUSR1, others)
)")) << out.text;
  EXPECT_EQ(eval_repr("refused"), "[True, True, True, True, True]");
  EXPECT_EQ(eval_repr("kept[:4]"),
            "[\"SIGTERM is the program's own: a script cannot change its handler\", "
            "\"SIGHUP is the program's own: a script cannot change its handler\", "
            "\"SIGINT is the program's own: a script cannot change its handler\", "
            "\"SIGUSR2 is the program's own: a script cannot change its handler\"]");
  EXPECT_EQ(eval_repr("kept[4:] == kept[:4]"), "True");
}

// Script files: unreadable ones answer false and print nothing; the main
// window is disabled around a run; a run started from inside a running
// script is refused with a line instead of destroying the running context.
TEST(ScriptSession, FilesStopAndReentrancy) {
  FakeMainFrame frame;
  OutputSink out;
  ScriptSession session(out.function(), &frame);
  EXPECT_FALSE(session.RunScriptFile(L"/nonexistent/folder/none.py"));
  EXPECT_EQ(out.text, L"");
  EXPECT_TRUE(frame.calls.empty());

  auto path = write_script("run.py", "print('folder', MainFrame.getScriptFolder() != '')\nfail_here()\n");
  EXPECT_TRUE(session.RunScriptFile(path.wstring())) << "a script's own error still counts as run";
  EXPECT_EQ(frame.calls.front(), "gui 6");
  EXPECT_EQ(frame.calls.back(), "gui 5");
  EXPECT_NE(out.text.find(L"folder True"), std::wstring::npos);
  EXPECT_NE(out.text.find(path.wstring() + L"\", line 2"), std::wstring::npos) << out.text;

  // The file's context outlives its run: typed code reaches its objects
  // until Stop closes the binding.
  ASSERT_TRUE(session.RunCode(L"kept = MainFrame"));
  out.text.clear();
  frame.calls.clear();
  ScriptSession* inner = &session;
  struct Reenter : FakeMainFrame {
    ScriptSession** session;
    bool answer = true;
    void ClearProject() override { answer = (*session)->RunCode(L"print('inner')"); }
  } reenter;
  ScriptSession nested(out.function(), &reenter);
  inner = &nested;
  reenter.session = &inner;
  EXPECT_TRUE(nested.RunCode(L"MainFrame.clearProject()"));
  EXPECT_FALSE(reenter.answer);
  EXPECT_NE(out.text.find(L"already running"), std::wstring::npos);
  EXPECT_EQ(out.text.find(L"inner"), std::wstring::npos);

  // Stop closes the file's binding: later calls answer False without
  // reaching the frame, but the script folder is still told.
  auto stop = write_script("stop.py", "held = MainFrame\nfirst = held.invalidateProject()\n");
  ASSERT_TRUE(session.RunScriptFile(stop.wstring()));
  session.Stop();
  frame.calls.clear();
  ASSERT_TRUE(session.RunCode(L"after = (first, held.invalidateProject(), held.getScriptFolder() != '', "
                              L"kept.invalidateProject())"));
  EXPECT_EQ(eval_repr("after"), "(True, False, True, True)");
  EXPECT_EQ(std::count(frame.calls.begin(), frame.calls.end(), "invalidate"), 1);
}

// A context that cannot be set up (here the program's module made
// unimportable by a script) prints one line and runs nothing; the host goes
// on, and the next run works once the module is back.
TEST(ScriptSession, FailedSetUpIsALine) {
  FakeMainFrame frame;
  OutputSink out;
  ScriptSession session(out.function(), &frame);
  ASSERT_TRUE(session.RunCode(L"import sys\nsys.modules['Ombrelquasite'] = None\n"));
  out.text.clear();
  EXPECT_FALSE(session.RunCode(L"print('ran')"));
  auto path = write_script("setup.py", "print('ran')\n");
  EXPECT_FALSE(session.RunScriptFile(path.wstring()));
  EXPECT_EQ(out.text, L"Python error: the script cannot be started.\n"
                      L"Python error: the script cannot be started.\n");
  EXPECT_FALSE(session.Running());
  EXPECT_TRUE(frame.calls.empty()) << "the window is not disabled for a run that never starts";
  EXPECT_EQ(eval_repr("sys.modules.pop('Ombrelquasite') is None"), "True");
  EXPECT_EQ(eval_repr("type(sys.stdout).__name__ != 'StreamRedirector'"), "True") << "streams restored";
  out.text.clear();
  EXPECT_TRUE(session.RunCode(L"print('ran')"));
  EXPECT_EQ(out.text, L"ran\n");
}

}  // namespace
}  // namespace Ombrelquasite
