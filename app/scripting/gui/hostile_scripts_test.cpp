// Scripts that misbehave, each run as a user runs a batch (the program with
// the script on its command line): values that nest without end, a raised
// recursion limit, threads left behind, scripts that will not stop when the
// window is closed, a script that goes on after close(code), transforms
// that no stored number holds. Each ends with a clear error or the exit
// code asked for, within seconds, and the project's unsaved changes are
// kept. Compiled alone: it talks to the X server itself, and Xlib's macros
// must not reach other tests.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <boost/make_shared.hpp>

#include "app/gui/testing/program_run.h"
#include "app/project/project_data.h"
#include "app/scripting/testing/wall_section.h"
#include "app/testing/temp_folder.h"
#include "engine/geometry/graph_of.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace Ombrelquasite {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing::ProgramRun;
using testing::TempFolder;

// The top-level window of process `pid` whose title starts with `title`, as
// a window manager finds it (none: 0).
Window find_window(Display* display, long pid, const std::string& title) {
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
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
  }
  if (children) XFree(children);
  return found;
}

// What a window manager sends when the user closes the window.
bool ask_to_close(long pid) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const Window window = find_window(display, pid, "Kastrelbindorn");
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
      "refused the drawing would collapse: its extent of 0.3 m would become 0.3 m, below the precision of its "
      "coordinates (1e+30 m)",
      "refused the drawing would collapse: its extent of 0.3 m would become 3e-31 m, below the precision of its "
      "coordinates (1e+06 m)"},
     {}},
};

void PrintTo(const Hostile& c, std::ostream* os) { *os << c.name; }

bool has_line(const std::string& text, const std::string& line) {
  return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// The first node position of the saved wall's lines.
std::optional<ci::math::vec2<double>> lines_bounds_low(const fs::path& file) {
  auto project = boost::make_shared<ProjectData>();
  project->Reset(true);
  try {
    project->Load(file.wstring(), 2, 0);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  const auto lines = ci::geometry::graph_of<ci::heat_conduction_2d::lines_graph_t>(
      project->GetValidatorGraph()->GetConstructionLinesValidator(0));
  if (!lines) return std::nullopt;
  std::optional<ci::math::vec2<double>> low;
  for (const auto* n : lines->nodes)
    if (n) low = low ? ci::math::vec2<double>(std::min(low->x, n->position.x), std::min(low->y, n->position.y))
                     : n->position;
  return low;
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
    EXPECT_LE(took, c.seconds);
    for (const std::string& line : c.output) EXPECT_TRUE(has_line(run.output, line)) << line << "\n" << run.output;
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

}  // namespace
}  // namespace Ombrelquasite
