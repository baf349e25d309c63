// The main window's plain rules, each a table: the command line (read before
// the toolkit starts: what it accepts, what ends the program before any
// window, what the start-up file becomes); the switch that disables the
// window around tasks (which menu items come back, the hold of a running
// script file, the time controls); how each task ends and when the
// "Simulation" page simulates; the canvas surface the "fsaa" setting asks
// for; the message dialog's warning switches; the "Visualization:" entries.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "app/main_window/canvas_request.h"
#include "app/main_window/command_line.h"
#include "app/main_window/gui_switch.h"
#include "app/main_window/task_end.h"
#include "app/main_window/visualization_choice.h"
#include "app/main_window/warning_switches.h"
#include "app/startup/settings.h"
#include "app/tasks/task_events.h"

namespace Ombrelquasite {
namespace {

// A fixed absolute folder handed to the parser, so the expected paths don't depend on where the
// tests are started.
const std::filesystem::path kHere = "/home/user/projects";

// The paths are compared as text, so ".." must be folded away: "../shared/wall.kdn" drops
// "projects" and gives "/home/user/shared/wall.kdn". An unfolded
// "/home/user/projects/../shared/wall.kdn" would fail although it names the same file.
TEST(CommandLine, AcceptsNoneOrOneFileMadeAbsolute) {
  struct Case {
    std::vector<std::string> args;
    std::string startupFile;
  } cases[] = {
      {{}, ""},
      {{"wall.kdn"}, "/home/user/projects/wall.kdn"},
      {{"../shared/wall.kdn"}, "/home/user/shared/wall.kdn"},
      {{"/tmp/run.py"}, "/tmp/run.py"},
      {{"sub dir/with space.kdn"}, "/home/user/projects/sub dir/with space.kdn"},
  };
  for (const Case& c : cases) {
    const StartupCommandLine line = parse_command_line(c.args, kHere);
    EXPECT_TRUE(line.ok) << (c.args.empty() ? "(none)" : c.args[0]);
    EXPECT_EQ(line.startupFile.string(), c.startupFile);
    // With no argument the path must stay empty. Joining an empty name to the folder would give
    // the folder itself as the start-up file.
    EXPECT_TRUE(line.startupFile.empty() || line.startupFile.is_absolute());
  }
}

TEST(CommandLine, RefusesSwitchesAndSecondParameters) {
  // Every row has at least one argument, which the args[0] in the failure text below relies on. A
  // lone "-" counts as a switch, not as a file name.
  const std::vector<std::vector<std::string>> refused = {
      {"a.kdn", "b.kdn"}, {"--help"}, {"-h"}, {"a.kdn", "-v"}, {"-"}, {""},
  };
  for (const auto& args : refused) {
    const StartupCommandLine line = parse_command_line(args, kHere);
    EXPECT_FALSE(line.ok) << args[0];
    EXPECT_FALSE(line.error.empty());
    EXPECT_TRUE(line.startupFile.empty()) << "a refused line starts with no file";
  }
  // A search within the text, so the usage may say more around this line; the program's name comes
  // from the argument.
  EXPECT_NE(command_line_usage("ombrelquasite").find("Usage: ombrelquasite [--verbose] [input file]"),
            std::string::npos);
}

// "--verbose" before the file (or alone) turns the log to standard error;
// after the file, twice or misspelt it is refused like any switch.
TEST(CommandLine, VerboseSwitch) {
  const auto with = parse_command_line({"--verbose", "run.py"}, kHere);
  EXPECT_TRUE(with.ok);
  EXPECT_TRUE(with.verbose);
  EXPECT_EQ(with.startupFile.string(), "/home/user/projects/run.py");
  EXPECT_TRUE(parse_command_line({"--verbose"}, kHere).verbose);
  EXPECT_FALSE(parse_command_line({"run.py"}, kHere).verbose);
  // The first element names its type because the bare inner braces of the others give the compiler
  // nothing to deduce the list's element type from.
  for (const std::vector<std::string> args : {std::vector<std::string>{"run.py", "--verbose"}, {"--verbose=1"},
                                              {"-verbose"}}) {
    const auto line = parse_command_line(args, kHere);
    EXPECT_FALSE(line.ok) << args.back();
    // This matters most for "run.py --verbose", where the switch itself is spelt correctly: a
    // refused line must not leave it set.
    EXPECT_FALSE(line.verbose);
  }
}

// The decision rests on the last extension of the file name, compared with its case. So
// "run.py.kdn" counts as ".kdn", "py" has no extension at all, and a folder called "dir.py" makes
// no script of the file inside it.
TEST(CommandLine, OnlyLowerCasePyIsAScript) {
  struct Case {
    const char* file;
    bool script;
  } cases[] = {
      {"/tmp/run.py", true},       {"/tmp/run.PY", false}, {"/tmp/run.Py", false},
      {"/tmp/run.py.kdn", false},  {"/tmp/wall.kdn", false}, {"/tmp/py", false},
      {"/tmp/dir.py/wall.kdn", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_script_file(c.file), c.script) << c.file;
}


// Stands in for the window: GuiEnableSwitch reads the item states and gives its orders through the
// GuiSwitchTarget interface, and this class keeps the outcome in plain fields for the tests to
// compare.
class FakeTarget : public GuiSwitchTarget {
 public:
  // 1038 and 1040 start disabled. They are the items an enable must leave off, so the expected
  // DisabledBefore() sets below follow from this table.
  std::map<int, bool> items{{1002, true}, {1003, true}, {1038, false}, {1040, false}, {5006, true}};
  bool controls = true;
  bool timeControls = true;
  int pageToolUpdates = 0;

  // Returns a copy, so the switch can call EnableMenuItem while it walks the list without
  // disturbing it.
  std::vector<std::pair<int, bool>> MenuItemStates() const override { return {items.begin(), items.end()}; }
  void EnableMenuItem(int id, bool enable) override { items[id] = enable; }
  void EnableControls(bool enable, const std::set<int>& kept) override {
    controls = enable;
    keptOpen = kept;
  }
  void DisableTimeControls() override { timeControls = false; }
  // Counted rather than flagged, so a test can tell one refresh at the end of a hold from none or
  // several.
  void UpdatePageTools() override { ++pageToolUpdates; }
  std::set<int> keptOpen;

  bool AllItemsOff() const {
    for (const auto& [id, on] : items)
      if (on) return false;
    return true;
  }
};

TEST(GuiEnableSwitch, ItemsOffBeforeATaskStayOff) {
  FakeTarget t;
  GuiEnableSwitch gui;
  gui.Apply(2, t);  // the task runner's disable
  EXPECT_TRUE(t.AllItemsOff());
  EXPECT_FALSE(t.controls);
  EXPECT_FALSE(t.timeControls) << "a disable greys \"Time:\" and the slider";
  // The record has to be taken before the items are turned off; read afterwards, it would list all
  // five.
  EXPECT_EQ(gui.DisabledBefore(), (std::set<int>{1038, 1040}));
  gui.Apply(kGuiEnable, t);
  EXPECT_TRUE(t.items[1002] && t.items[1003] && t.items[5006]);
  EXPECT_FALSE(t.items[1040]) << "the equivalent-lambda item stays disabled";
  EXPECT_FALSE(t.items[1038]);
  EXPECT_TRUE(t.controls);
  EXPECT_FALSE(t.timeControls) << "enabling leaves the time controls to the result display";
}

// A chained task disables a window that is already disabled: the items the
// first disable turned off must not count as off before the task.
TEST(GuiEnableSwitch, SecondDisableKeepsTheFirstRecord) {
  FakeTarget t;
  GuiEnableSwitch gui;
  gui.Apply(2, t);
  // Were the record taken afresh here, it would hold all five ids and the enable below would bring
  // back none of them.
  gui.Apply(2, t);
  EXPECT_EQ(gui.DisabledBefore(), (std::set<int>{1038, 1040}));
  gui.Apply(kGuiEnable, t);
  EXPECT_TRUE(t.items[1002]);
  EXPECT_TRUE(t.items[5006]);
}

// "Exit" stays usable while a task runs (it was greyed with its menu, so
// only the close button could end a long run), and an enable leaves it on.
TEST(GuiEnableSwitch, KeptItemStaysEnabled) {
  FakeTarget t;
  GuiEnableSwitch gui;
  gui.KeepEnabled(5006);
  // The second pass starts from the window the first one enabled again, so both kinds of disable
  // are tried on the same switch and target.
  for (const int flags : {2, 2 | kGuiHold}) {
    gui.Apply(flags, t);
    EXPECT_TRUE(t.items[5006]) << flags;
    EXPECT_FALSE(t.items[1002]) << flags;
    EXPECT_EQ(t.keptOpen, std::set<int>{5006}) << "its menu stays open";
    // The enable carries the hold bit exactly when the disable did: for flags 2 the masked part is
    // 0. A plain enable would not end the hold of the second pass.
    gui.Apply(kGuiEnable | (flags & kGuiHold), t);
    EXPECT_TRUE(t.items[5006] && t.items[1002]) << flags;
  }
  // The record outlives the enable, and 5006 is not in it: a kept item was on before the task.
  EXPECT_EQ(gui.DisabledBefore(), (std::set<int>{1038, 1040}));
}

TEST(GuiEnableSwitch, HoldIsReleasedOnlyByEnableWithHold) {
  FakeTarget t;
  GuiEnableSwitch gui;
  // 6 is the plain disable's 2 with the hold bit 4 added; the 5 further down is the enable bit 1
  // with the same hold bit.
  gui.Apply(6, t);  // a script file starts
  EXPECT_TRUE(gui.Held());
  // The script's own tasks: a disable, an end-of-task enable, plain calls.
  for (int flags : {2, 1, 0, 3}) {
    // None of these values has the hold bit, so none may change the window, not even 1 and 3,
    // which have the enable bit.
    gui.Apply(flags, t);
    EXPECT_TRUE(t.AllItemsOff()) << "flags " << flags;
    EXPECT_FALSE(t.controls) << "flags " << flags;
  }
  EXPECT_EQ(t.pageToolUpdates, 0);
  gui.Apply(5, t);  // the script ended
  EXPECT_FALSE(gui.Held());
  EXPECT_TRUE(t.controls);
  EXPECT_TRUE(t.items[1002]);
  // The record made when the hold began must survive the calls during it; otherwise this item
  // would come back, or 1002 would stay off.
  EXPECT_FALSE(t.items[1040]);
  EXPECT_EQ(t.pageToolUpdates, 1) << "the hold's end refreshes the page tools";
}

// The enable is decided by its bit and not by comparing the whole value: 0x18 lacks it and
// disables, while 0x10 with the enable bit added enables.
TEST(GuiEnableSwitch, OtherBitsAreIgnored) {
  FakeTarget t;
  GuiEnableSwitch gui;
  gui.Apply(0x10 | 0x08, t);  // no enable bit: a disable
  EXPECT_FALSE(t.controls);
  EXPECT_FALSE(gui.Held());
  gui.Apply(0x10 | kGuiEnable, t);
  EXPECT_TRUE(t.controls);
}


TEST(TaskEnd, TableOfTaskKinds) {
  using R = TaskEndReaction;
  // A previousPage and mode of -1 mark rows where the two are not compared, as they are checked
  // for kStageFinished alone. A failed stage ends like a successful one: construction lines give
  // page 0 and mode 1 either way. Kinds without a reaction of their own give kNothing.
  struct Case {
    int kind;
    bool success;
    R reaction;
    const char* message;
    int previousPage;
    int mode;
  } cases[] = {
      {kTaskLoadProject, true, R::kRefreshAfterLoad, nullptr, -1, -1},
      {kTaskLoadProject, false, R::kLoadFailed, "Cannot open file; operation aborted.", -1, -1},
      {kTaskConstructionLines, true, R::kStageFinished, nullptr, 0, 1},
      {kTaskConstructionLines, false, R::kStageFinished, nullptr, 0, 1},
      {kTaskRegionFill, false, R::kStageFinished, nullptr, 1, 2},
      {kTaskBoundary, true, R::kStageFinished, nullptr, 2, 3},
      {kTaskSimulation, true, R::kShowSimulationResults, nullptr, -1, -1},
      {kTaskSimulation, false, R::kShowSimulationResults, nullptr, -1, -1},
      {kTaskMergeProject, true, R::kMergeDone, nullptr, -1, -1},
      {kTaskMergeProject, false, R::kMergeFailed, "Unable to merge. Operation aborted.", -1, -1},
      {1, false, R::kNothing, nullptr, -1, -1},
      {9, true, R::kNothing, nullptr, -1, -1},
      {-1, true, R::kNothing, nullptr, -1, -1},
  };
  for (const Case& c : cases) {
    const TaskEnd end = task_end_for(c.kind, c.success);
    // Names the row in each failure message, since the checks below share the same lines for the
    // whole table.
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << (c.success ? " ok" : " failed"));
    EXPECT_EQ(end.reaction, c.reaction);
    if (c.message) {
      // Stops the test here on a missing message, before the text is compared.
      ASSERT_NE(end.message, nullptr);
      EXPECT_STREQ(end.message, c.message);
    } else {
      EXPECT_EQ(end.message, nullptr);
    }
    if (c.reaction == R::kStageFinished) {
      EXPECT_EQ(end.previousPage, c.previousPage);
      EXPECT_EQ(end.canvasMode, c.mode);
    }
  }
  EXPECT_TRUE(enable_after_task_end(false));
  EXPECT_FALSE(enable_after_task_end(true)) << "a follow-up task keeps the window disabled";
}

// The progress line says how far a task is while it runs, and nothing of
// a share at its start or end (where the gauge is empty or full).
TEST(TaskEnd, ProgressLine) {
  EXPECT_EQ(progress_label(L"Pass 2 of 4: solving, 8632 triangles", 41),
            L"Pass 2 of 4: solving, 8632 triangles (41 %)");
  // The share is added strictly between 0 and 100; values outside that range, such as 120 and -3,
  // are treated like the ends. An empty line stays empty even at 50.
  for (int percent : {0, 100, 120, -3}) EXPECT_EQ(progress_label(L"Done", percent), L"Done") << percent;
  EXPECT_EQ(progress_label(L"", 50), L"");
}

TEST(TaskEnd, SimulationPageRule) {
  Settings settings;
  ci::ParameterMap* group = settings.Group("simulation");
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(simulate_on_simulation_page(settings, false)) << "default: simulate";
  (*group)["auto_on_simulation_tab"] = false;
  EXPECT_FALSE(simulate_on_simulation_page(settings, false)) << "false shows the results";
  // The request is tried while the setting is still false, which shows that it overrides the
  // setting.
  EXPECT_TRUE(simulate_on_simulation_page(settings, true)) << "a script's request always simulates";
  group->erase("auto_on_simulation_tab");
  EXPECT_TRUE(simulate_on_simulation_page(settings, false)) << "missing key";
  // Erasing the group destroys the map that "group" points to, so the pointer must not be used
  // after this line.
  settings.parameters.erase("simulation");
  EXPECT_TRUE(simulate_on_simulation_page(settings, false)) << "missing group";
}

// The text must match exactly: an unknown word such as "ultra", or "None" with a capital, gives 4
// samples and not 0.
TEST(CanvasRequest, FsaaSamplesAndDepth) {
  struct Case {
    const char* fsaa;
    int samples;
  } cases[] = {{"none", 0}, {"low", 2}, {"medium", 8}, {"high", 16}, {"ultra", 4}, {"", 4}, {"None", 4}};
  for (const Case& c : cases) {
    // New settings for each row, so no value carries over from the row before.
    Settings settings;
    (*settings.Group("gui"))["fsaa"] = std::string(c.fsaa);
    const CanvasRequest r = canvas_request_for(settings);
    EXPECT_EQ(r.samples, c.samples) << c.fsaa;
    EXPECT_EQ(r.depthBits, 16);
    EXPECT_TRUE(r.doubleBuffer);
  }
  Settings missing;
  missing.Group("gui")->erase("fsaa");
  EXPECT_EQ(canvas_request_for(missing).samples, 4) << "a missing text is not \"none\"";
  EXPECT_EQ(canvas_request_for(Settings()).samples, 0) << "the default setting is \"none\"";
}

// The stored value is the reverse of what the functions take: the key says whether the warning is
// shown, so hiding it stores false.
TEST(WarningSwitches, ReadAndStoreUnderTheKey) {
  Settings settings;
  EXPECT_FALSE(warning_hidden(settings, "unassigned_boundaries"));
  EXPECT_FALSE(warning_hidden(settings, "no_such_warning")) << "a missing key shows the warning";
  set_warning_hidden(settings, "no_such_warning", true);
  // Starts as true so that the check for false proves the value was really read.
  bool shown = true;
  ASSERT_TRUE(ci::get_parameter("no_such_warning", *settings.Group("warnings"), shown));
  EXPECT_FALSE(shown) << "ticking stores false";
  EXPECT_TRUE(warning_hidden(settings, "no_such_warning"));
  set_warning_hidden(settings, "no_such_warning", false);
  EXPECT_FALSE(warning_hidden(settings, "no_such_warning"));

  // Without its group the choice has nowhere to go and is dropped, so the warning goes on being
  // shown.
  settings.parameters.erase("warnings");
  set_warning_hidden(settings, "delete_lines", true);
  EXPECT_EQ(settings.Group("warnings"), nullptr) << "no group is made";
  EXPECT_FALSE(warning_hidden(settings, "delete_lines"));
}

TEST(WarningSwitches, ButtonsAndEscape) {
  using B = DialogButton;
  EXPECT_EQ(dialog_buttons(kButtonYes | kButtonNo), (std::vector<B>{B::kYes, B::kNo}));
  EXPECT_EQ(dialog_buttons(kButtonOk | kButtonCancel), (std::vector<B>{B::kOk, B::kCancel}));
  // 0x1E has four bits set, one for each button. The order of the result is fixed as OK, Cancel,
  // Yes, No, whatever the combination.
  EXPECT_EQ(dialog_buttons(0x1E), (std::vector<B>{B::kOk, B::kCancel, B::kYes, B::kNo}));
  // Escape gives the declining button, No or Cancel, where there is one; a dialog with OK alone
  // has to answer OK.
  EXPECT_EQ(escape_answer(kButtonYes | kButtonNo), B::kNo);
  EXPECT_EQ(escape_answer(kButtonOk | kButtonCancel), B::kCancel);
  EXPECT_EQ(escape_answer(kButtonOk), B::kOk);
}

TEST(VisualizationChoice, EntriesAndModes) {
  // Listed in the order of the entries, which is not the order of the numbers: mode 11 is at index
  // 5, ahead of mode 9 at index 6. An entry's index therefore can't be worked out as the mode less
  // 4.
  const int modes[] = {4, 5, 6, 7, 8, 11, 9, 10, 12, 13};
  // Must hold before the loop, which indexes the entries by the length of this table.
  ASSERT_EQ(visualization_entries().size(), std::size(modes));
  for (int i = 0; i < static_cast<int>(std::size(modes)); ++i) {
    EXPECT_EQ(visualization_entries()[i].mode, modes[i]);
    // The way back from mode to index must agree with the list, so moving an entry changes both:
    // mode 9 gives 6, the "Areas" entry.
    EXPECT_EQ(visualization_entry_for_mode(modes[i]), i);
  }
  EXPECT_STREQ(visualization_entries()[0].label, "Temperature");
  EXPECT_STREQ(visualization_entries()[6].label, "Areas");
  // A mode without an entry falls back to index 0, "Temperature", so the result can be used as an
  // index without a check. Mode 4 also gives 0, so a 0 alone does not tell whether the mode was
  // found.
  for (int mode : {0, 1, 2, 3, 14, -1}) EXPECT_EQ(visualization_entry_for_mode(mode), 0) << mode;
}

}  // namespace
}  // namespace Ombrelquasite
