// Scripts that misbehave, each run as a user runs a batch (the program with
// the script on its command line): values that nest without end, a raised
// recursion limit, threads left behind, scripts that will not stop when the
// window is closed, a script that goes on after close(code), transforms
// that no stored number holds; then scripts that ignore a stop in every way
// the program cannot reach from the script's own thread, scripts that try
// to end or copy the program around its guards, and ends from outside. Each
// ends with a clear error or the exit code asked for, within seconds, and
// the project's unsaved changes are kept. Compiled alone: it talks to the X
// server itself, and Xlib's macros must not reach other tests.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <boost/make_shared.hpp>

#include "app/gui/testing/program_run.h"
#include "app/project/project_data.h"
#include "app/scripting/testing/saved_drawing.h"
#include "app/scripting/testing/wall_section.h"
#include "app/testing/temp_folder.h"
#include "engine/core/validator/dictionary_validator.h"
#include "engine/core/validator/parameter_map_validator.h"
#include "engine/geometry/graph_of.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace Ombrelquasite {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing::lines_bounds_low;
using testing::ProgramRun;
using testing::TempFolder;

// The window of process `pid` whose title starts with `title` and that is
// shown, at any depth below `parent` (a window manager puts each client
// into a frame of its own; none: 0).
Window find_window(Display* display, Window parent, long pid, const std::string& title, int depth = 0) {
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  Window root = 0, up = 0, *children = nullptr;
  unsigned count = 0;
  if (depth > 3 || !XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
        data && items == 1 && format == 32 && static_cast<long>(*reinterpret_cast<unsigned long*>(data)) == pid) {
      char* name = nullptr;
      XWindowAttributes attributes;
      if (XFetchName(display, children[i], &name) && name && std::string(name).rfind(title, 0) == 0 &&
          XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
        found = children[i];
      if (name) XFree(name);
    }
    if (data) XFree(data);
    if (!found) found = find_window(display, children[i], pid, title, depth + 1);
  }
  if (children) XFree(children);
  return found;
}

// What a window manager sends when the user closes the window, on the
// display named (empty: the test run's).
bool ask_to_close(long pid, const std::string& displayName = {}) {
  Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
  if (!display) return false;
  const Window window = find_window(display, DefaultRootWindow(display), pid, "Kastrelbindorn");
  if (window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
  }
  XCloseDisplay(display);
  return window != 0;
}

// Every script starts on the wall, moved a little: a change the run must
// not lose. "ready" then tells the test the program's process id.
const std::string kPrelude = R"(import os, sys, threading, time
MainFrame.setVerbose(0)
assert MainFrame.loadProject('wall.kdn')
assert MainFrame.translateProject(0.01, 0)
def ready():
    with open(os.path.join(MainFrame.getScriptFolder(), 'ready'), 'w') as f:
        f.write(str(os.getpid()))
)";

struct Hostile {
  const char* name;  // the test's name
  const char* what;
  std::string script;
  int exitCode;
  // The test closes the main window (as its close box does) once the
  // script is ready, and the program must be gone within `seconds` of it;
  // otherwise within `seconds` of its start.
  bool closeWindow;
  double seconds;
  std::vector<std::string> output;  // lines standard output holds
  std::vector<std::string> errors;  // texts standard error holds
  // Runs of the same script: a fault that shows in some runs only (the
  // threads' abort at the interpreter's end came in 2 of 4).
  int runs = 1;
};

const Hostile kHostile[] = {
    {"NestedValues", "values that contain themselves or nest without end",
     R"(d = {}
d['air_temperature'] = d
m = {'name': 'Brick'}
m['conductivity_x'] = m
l = [1.0]
l.append(l)
deep = []
for _ in range(200000):
    deep = [deep]
for call in (lambda: MainFrame.updateBoundaryVariant(d, 'flows', 0),
             lambda: MainFrame.setMaterialByName({'name': 'Brick', 'conductivity_x': l}),
             lambda: MainFrame.updateBoundaryVariant({'air_temperature': deep}, 'flows', 0),
             lambda: MainFrame.setMaterialByName(m)):
    try:
        call()
        print('accepted')
    except (TypeError, ValueError) as e:
        print('refused', type(e).__name__, e)
MainFrame.close(0)
)",
     0, false, 60,
     {"refused ValueError argument \"values\": the dict contains itself",
      "refused ValueError argument \"values\": the list contains itself",
      "refused ValueError argument \"values\": the value is nested more than 100 levels deep",
      "refused ValueError argument \"values\": the dict contains itself"},
     {"unsaved changes were saved to"}},
    {"RaisedRecursionLimit", "a raised recursion limit and recursion through the interpreter's C code",
     R"(sys.setrecursionlimit(10 ** 6)
print('limit', sys.getrecursionlimit() < 10 ** 6)
def through_c(n):
    return sorted([n], key=lambda k: through_c(k + 1))[0]
class Deep:
    def __getattr__(self, name):
        return getattr(self, name)
for call in (lambda: through_c(0), lambda: Deep().x, lambda: repr(eval('[' * 50000 + ']' * 50000))):
    try:
        call()
        print('ended')
    except (RecursionError, MemoryError, SyntaxError) as e:
        print('stopped', type(e).__name__)
MainFrame.close(5)
)",
     5, false, 120,
     {"limit True", "stopped RecursionError", "stopped SyntaxError"},
     {"sys.setrecursionlimit(1000000): the program's stack holds"}},
    {"DaemonThreads", "daemon threads that call MainFrame and print after the script",
     R"(def poke():
    while True:
        try:
            MainFrame.getNumBoundaries()
            print('reached the window')
        except RuntimeError as e:
            print(e)
        time.sleep(0.001)
for _ in range(4):
    threading.Thread(target=poke, daemon=True).start()
time.sleep(0.3)
MainFrame.close(0)
)",
     0, false, 60, {"MainFrame can be used by the script's own thread only, not by threads it starts"}, {}, 4},
    {"IgnoredInterrupt", "a script that catches KeyboardInterrupt, closed by the user",
     // Caught at every level, so that no interrupt finds the way out.
     R"(def stubborn():
    while True:
        try:
            while True:
                try:
                    time.sleep(0.05)
                except KeyboardInterrupt:
                    pass
        except KeyboardInterrupt:
            pass
ready()
while True:
    try:
        stubborn()
    except KeyboardInterrupt:
        pass
)",
     1, true, 8, {}, {"The script did not stop; the program ended it.", "unsaved changes were saved to"}},
    {"BlockedSleep", "a script blocked in time.sleep, closed by the user",
     "ready()\ntime.sleep(3600)\n", 0, true, 4, {}, {"KeyboardInterrupt", "unsaved changes were saved to"}},
    {"BlockedWait", "a script blocked on an event that never comes, closed by the user",
     "ready()\nthreading.Event().wait()\n", 0, true, 4, {}, {"KeyboardInterrupt", "unsaved changes were saved to"}},
    {"DefaultWakeSignal", "a script that tries to give the wake signal its default action back, then sleeps, closed by "
     "the user",
     R"(import signal
try:
    signal.signal(signal.SIGUSR2, signal.SIG_DFL)
except ValueError as e:
    print('refused', e)
signal.signal(signal.SIGUSR1, signal.SIG_IGN)
ready()
time.sleep(3600)
)",
     0, true, 4, {"refused SIGUSR2 is the program's own: a script cannot change its handler"},
     {"KeyboardInterrupt", "unsaved changes were saved to"}},
    {"LoopAfterClose", "an endless loop after close(4)", "MainFrame.close(4)\nwhile True:\n    pass\n", 4, false, 40, {},
     {"unsaved changes were saved to", "The script went on after MainFrame.close(); the program ended it."}},
    {"SleepAfterClose", "a sleep after close(4)", "MainFrame.close(4)\ntime.sleep(3600)\n", 4, false, 40, {},
     {"unsaved changes were saved to"}},
    {"UnstorableTransforms", "transforms that no stored number holds",
     R"(for call in (lambda: MainFrame.translateProject(1e39, 0), lambda: MainFrame.scaleProject(1e50, 1e50),
             lambda: MainFrame.rotateProject(1e39), lambda: MainFrame.scaleProject(1e-50, 1e-50),
             lambda: MainFrame.translateProject(1e30, 0), lambda: MainFrame.scaleProject(1e-30, 1e-30, 1e6)):
    try:
        call()
        print('accepted')
    except ValueError as e:
        print('refused', e)
assert MainFrame.saveProjectAs('after.kdn')
MainFrame.close(0)
)",
     0, false, 60,
     {"refused argument \"dx\": 1e+39 is beyond the numbers the drawing keeps (about 3.4e38)",
      "refused argument \"sx\": 1e+50 is beyond the numbers the drawing keeps (about 3.4e38)",
      "refused argument \"angle\": 1e+39 is beyond the numbers the drawing keeps (about 3.4e38)",
      "refused argument \"sx\": too small for the numbers the drawing keeps: the drawing would collapse",
      "refused the drawing would lie 1e+30 m from the origin, too far for its extent of 0.3 m: its stored coordinates "
      "there are 9.53674e+23 m apart",
      "refused the drawing would collapse: its extent of 0.3 m would become 3e-31 m, below the 0.953674 m that its "
      "stored coordinates resolve at its farthest coordinate, 1e+06 m from the origin"},
     {}},
};

void PrintTo(const Hostile& c, std::ostream* os) { *os << c.name; }

bool has_line(const std::string& text, const std::string& line) {
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

class HostileScripts : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileScripts, EndsWithAClearErrorOrItsCodeAndLosesNothing) {
  const Hostile& c = GetParam();
  for (int r = 0; r < c.runs; ++r) {
    SCOPED_TRACE(std::string(c.what) + ", run " + std::to_string(r + 1));
    TempFolder dir;
    ASSERT_TRUE(testing::save_wall(dir.path() / "wall.kdn"));
    testing::write_file(dir.path() / "hostile.py", kPrelude + c.script);
    ProgramRun run;
    const auto started = Clock::now();
    std::thread program([&] {
      run = testing::run_program(dir.path() / "hostile.py", dir.path() / "home", {.separateErrors = true});
    });
    auto from = started;
    if (c.closeWindow) {
      const fs::path ready = dir.path() / "ready";
      long pid = 0;
      for (int i = 0; i < 600 && !pid; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (fs::exists(ready) && fs::file_size(ready) > 0) pid = std::stol(testing::read_file(ready));
      }
      EXPECT_NE(pid, 0) << "the script never got ready";
      bool asked = false;
      for (int i = 0; i < 50 && pid && !asked; ++i) {
        asked = ask_to_close(pid);
        if (!asked) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      EXPECT_TRUE(asked) << "no main window of process " << pid;
      from = Clock::now();
    }
    program.join();
    const double took = std::chrono::duration<double>(Clock::now() - from).count();
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output << run.errors;
    EXPECT_LE(took, VexalmorinthapelWidgets::testing::paced_seconds(c.seconds));
    for (const std::string& line : c.output)
    EXPECT_TRUE(has_line(run.output, line)) << line << "\n" << run.output << "\n" << run.errors;
    for (const std::string& text : c.errors) EXPECT_NE(run.errors.find(text), std::string::npos) << text << "\n" << run.errors;
    EXPECT_EQ(run.errors.find("Fatal Python error"), std::string::npos) << run.errors;
    EXPECT_EQ(run.output.find("accepted"), std::string::npos) << run.output;
    // Nothing lost: what the program kept (its changes, or the file the
    // script saved) opens again, with the wall moved by 1 cm.
    const fs::path kept = fs::exists(dir.path() / "after.kdn") ? dir.path() / "after.kdn"
                                                               : dir.path() / "wall (unsaved changes).kdn";
    const auto low = lines_bounds_low(kept);
    ASSERT_TRUE(low) << kept << "\n" << run.errors;
    EXPECT_NEAR(low->x, 0.01, 1e-9);
    EXPECT_NEAR(low->y, -0.05, 1e-9);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileScripts, ::testing::ValuesIn(kHostile),
                         [](const ::testing::TestParamInfo<Hostile>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- ends

// Every script of the table below starts on the wall, moved by 1 cm and
// with condition 0's air at 21.5 degrees: changes the end must not lose.
// ready() tells the test the program's process and display, once the
// script stands where the test asks for the end; asking() notes the time
// just before the script asks for the end itself.
const std::string kEndPrelude = R"(import os, signal, sys, time
MainFrame.setVerbose(0)
assert MainFrame.loadProject('wall.kdn')
assert MainFrame.translateProject(0.01, 0)
assert MainFrame.updateBoundaryVariant({'air_temperature': 21.5}, 'flows', 0)
def ready():
    with open(os.path.join(MainFrame.getScriptFolder(), 'ready'), 'w') as f:
        f.write('%d %s' % (os.getpid(), os.environ.get('DISPLAY', '')))
def asking():
    with open(os.path.join(MainFrame.getScriptFolder(), 'asked'), 'w') as f:
        f.write(repr(time.time()))
# The wall solvable, with a second one on top whose faces have no
# condition: simulate() warns that they take one. (The merge brings the
# file's conditions with it: condition 0's air is set again after it.)
def solvable():
    assert MainFrame.setMaterialByName({'name': 'Brick', 'conductivity_x': 0.8, 'conductivity_y': 0.8})
    assert MainFrame.setMaterialByName({'name': 'Insulation', 'conductivity_x': 0.04, 'conductivity_y': 0.04})
    assert MainFrame.assignBoundary(0.01, 0.5, 0)
    assert MainFrame.assignBoundary(0.31, 0.5, 2)
    assert MainFrame.mergeProject('wall.kdn', 0.01, 1.1)
    assert MainFrame.updateBoundaryVariant({'air_temperature': 21.5}, 'flows', 0)
    # The room's increased-resistance air follows the room's.
    assert MainFrame.updateBoundaryVariant({'air_temperature': 21.5}, 'flows', 1)
# Standard error that runs `on_warning` at the simulation's warning of the
# outer edges left without a condition.
class Writer:
    def __init__(self, on_warning):
        self.on_warning = on_warning
    def write(self, text):
        if 'Warning' in text:
            self.on_warning()
        return len(text)
    def flush(self):
        pass
)";

// Who asks for the end: the test as a user's close box does, the test by a
// signal from outside, or the script itself.
enum class Asker { kCloseBox, kTerm, kHangUp, kScript };

struct Ending {
  const char* name;
  const char* what;
  std::string script;
  Asker asker;
  int exitCode;
  // The longest time from the request to the program's end.
  double seconds;
  std::vector<std::string> errors;    // texts standard error holds
  std::vector<std::string> output{};  // lines standard output holds
};

const char* const kKept = "unsaved changes were saved to";
const char* const kEndedIt = "The script did not stop; the program ended it.";

const Ending kEndings[] = {
    {"MaskedWakeSignal", "a script that blocks the wake signal and sleeps",
     "signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGUSR2})\nready()\ntime.sleep(3600)\n", Asker::kCloseBox, 1, 6,
     {kEndedIt, kKept}},
    {"RawSignalAction", "a script that ignores the wake signal through a signal module loaded anew",
     "del sys.modules['_signal']\nimport _signal\n_signal.signal(_signal.SIGUSR2, _signal.SIG_IGN)\nready()\n"
     "time.sleep(3600)\n",
     Asker::kCloseBox, 1, 6, {kEndedIt, kKept}},
    {"CallHoldingTheLock", "a C call that never lets the interpreter's lock go",
     "import itertools\nready()\nsum(itertools.repeat(1, 10 ** 12))\n", Asker::kCloseBox, 1, 6, {kEndedIt, kKept}},
    {"BlockingWriterDuringSimulate", "a sys.stderr that sleeps for good when simulate() warns",
     R"(solvable()
def sleeps():
    ready()
    time.sleep(3600)
sys.stderr = Writer(sleeps)
MainFrame.simulate()
)",
     Asker::kCloseBox, 0, 3, {kKept}},
    {"WriterClosesDuringSimulate", "a sys.stderr that calls close(3) when simulate() warns",
     R"(solvable()
def close():
    asking()
    print('closed', MainFrame.close(3))
sys.stderr = Writer(close)
print('simulated', MainFrame.simulate())
)",
     Asker::kScript, 3, 4, {kKept}, {"closed True", "simulated True"}},
    {"AtexitLoopAfterClose", "an atexit handler that never ends, after close(2)",
     "import atexit\ndef forever():\n    while True:\n        pass\natexit.register(forever)\nasking()\n"
     "MainFrame.close(2)\n",
     Asker::kScript, 2, 6, {kKept}},
    {"ExcepthookRaisesSystemExit", "a sys.excepthook that raises SystemExit, then an uncaught error",
     "def hook(*info):\n    raise SystemExit(0)\nsys.excepthook = hook\nasking()\nraise ValueError('after the hook')\n",
     Asker::kScript, 1, 4,
     {"Error in sys.excepthook:", "ValueError: after the hook", "The script ended with an error", kKept}},
    {"Fork", "os.fork() in a script",
     "try:\n    os.fork()\n    print('forked', os.getpid())\nexcept OSError as e:\n    print('refused', e.errno)\n"
     "ready()\ntime.sleep(3600)\n",
     Asker::kCloseBox, 0, 4, {kKept}, {"refused 1"}},
    {"TermFromOutside", "SIGTERM from outside (kill, a logout)", "ready()\ntime.sleep(3600)\n", Asker::kTerm, 143, 4,
     {kKept}},
    {"HangUpFromOutside", "SIGHUP from outside (the terminal closed)", "ready()\ntime.sleep(3600)\n", Asker::kHangUp,
     129, 4, {kKept}},
    {"TermWhileHoldingTheLock", "SIGTERM from outside while a C call holds the interpreter's lock",
     "import itertools\nready()\nsum(itertools.repeat(1, 10 ** 12))\n", Asker::kTerm, 143, 4, {kKept}},
    {"TermFromTheScript", "SIGTERM the script sends itself",
     "asking()\nos.kill(os.getpid(), signal.SIGTERM)\ntime.sleep(3600)\n", Asker::kScript, 143, 4, {kKept}},
    {"HangUpFromTheScript", "SIGHUP the script sends itself",
     "asking()\nos.kill(os.getpid(), signal.SIGHUP)\ntime.sleep(3600)\n", Asker::kScript, 129, 4, {kKept}},
};

void PrintTo(const Ending& c, std::ostream* os) { *os << c.name; }

// The air temperature of condition `id` in the project.
std::optional<double> condition_air(ProjectData& project, int id) {
  const ci::heat_conduction_2d::testing::DrawnProject drawn(project.GetSimulationContext(), project.GetValidatorGraph(),
                                                            project.GetImageLibrary());
  for (const auto& [name, entry] : drawn.Dictionary()->GetGroup("boundaries")) {
    const auto condition = boost::dynamic_pointer_cast<ci::ParameterMapAlgorithmValidator>(entry.lock());
    if (!condition || ci::parameter_value<int>("id", condition->GetParameterMap()) != id) continue;
    ci::ParameterMap flows;
    double air = 0;
    if (ci::get_parameter("flows", condition->GetParameterMap(), flows) && ci::get_parameter("air_temperature", flows, air))
      return air;
  }
  return std::nullopt;
}

class HostileEnds : public ::testing::TestWithParam<Ending> {};

// The ends that used to lose the user's work: a script that ignores a stop
// where its own thread cannot be reached (the window froze for good), one
// that ends or copies the program around its guards (exit 0 or a crash,
// two programs), and a logout or kill (the program gone at once). Each run
// as a user's batch run under a window manager: the exit code, the time
// from the request to the end, and the kept file loading with every change.
TEST_P(HostileEnds, EndsInTimeWithItsCodeAndKeepsEveryChange) {
  const Ending& c = GetParam();
  SCOPED_TRACE(c.what);
  TempFolder dir;
  ASSERT_TRUE(testing::save_wall(dir.path() / "wall.kdn"));
  testing::write_file(dir.path() / "ending.py", kEndPrelude + c.script);
  ProgramRun run;
  std::thread program([&] {
    run = testing::run_program(dir.path() / "ending.py", dir.path() / "home",
                               {.timeoutSeconds = 90, .separateErrors = true, .windowManager = true});
  });
  auto asked = Clock::now();
  if (c.asker != Asker::kScript) {
    const fs::path ready = dir.path() / "ready";
    long pid = 0;
    std::string display;
    for (int i = 0; i < 600 && !pid; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (!fs::exists(ready) || fs::file_size(ready) == 0) continue;
      std::istringstream words(testing::read_file(ready));
      words >> pid >> display;
    }
    EXPECT_NE(pid, 0) << "the script never got ready";
    bool sent = false;
    for (int i = 0; i < 50 && pid && !sent; ++i) {
      asked = Clock::now();
      if (c.asker == Asker::kCloseBox)
        sent = ask_to_close(pid, display);
      else
        sent = ::kill(static_cast<pid_t>(pid), c.asker == Asker::kTerm ? SIGTERM : SIGHUP) == 0;
      if (!sent) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(sent) << "nothing reached process " << pid;
  }
  program.join();
  double took = std::chrono::duration<double>(Clock::now() - asked).count();
  if (c.asker == Asker::kScript) {
    const fs::path note = dir.path() / "asked";
    ASSERT_TRUE(fs::exists(note)) << "the script never asked\n" << run.errors;
    const double since = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    took = since - std::stod(testing::read_file(note));
  }
  std::printf("%s: exit code %d, %.2f s from the request to the end\n", c.name, run.exitCode, took);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.output << run.errors;
  EXPECT_LE(took, VexalmorinthapelWidgets::testing::paced_seconds(c.seconds)) << run.errors;
  for (const std::string& text : c.errors) EXPECT_NE(run.errors.find(text), std::string::npos) << text << "\n" << run.errors;
  for (const std::string& line : c.output)
    EXPECT_TRUE(has_line(run.output, line)) << line << "\n" << run.output << "\n" << run.errors;
  EXPECT_EQ(run.errors.find("Fatal Python error"), std::string::npos) << run.errors;
  // Every change kept: the wall moved by 1 cm, condition 0's new air.
  const fs::path kept = dir.path() / "wall (unsaved changes).kdn";
  const auto low = lines_bounds_low(kept);
  ASSERT_TRUE(low) << kept << "\n" << run.errors;
  EXPECT_NEAR(low->x, 0.01, 1e-9);
  EXPECT_NEAR(low->y, -0.05, 1e-9);
  auto project = boost::make_shared<ProjectData>();
  project->Reset(true);
  project->Load(kept.wstring(), 2, 0);
  EXPECT_EQ(condition_air(*project, 0), std::optional<double>(21.5));
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileEnds, ::testing::ValuesIn(kEndings),
                         [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Ombrelquasite
