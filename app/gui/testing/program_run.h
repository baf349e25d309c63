// For end-to-end tests: the program itself (build/app/ombrelquasite) started
// with a script on its command line, as a user starts a batch run, on home,
// configuration, data and cache folders of the test's own, and stopped by
// `timeout` should it hang (the test's watchdog does not count that time).
#pragma once

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>

#include "app/testing/shell_command.h"
#include "app/testing/temp_folder.h"
#include "widgets/wx/testing/gui_test_environment.h"

namespace Ombrelquasite::testing {

struct ProgramRun {
  int exitCode = -1;
  // Standard output; standard error too unless `separateErrors` asked for
  // it apart.
  std::string output;
  // Standard error, with `separateErrors` only.
  std::string errors;
};

struct ProgramOptions {
  // Command-line options before the script ("--verbose").
  std::string options{};
  int timeoutSeconds = 240;
  // Standard error in ProgramRun::errors instead of mixed into the output.
  bool separateErrors = false;
  // On an X server of its own with a window manager (openbox), as on a
  // user's desktop (scripts/with-display), instead of the test run's.
  bool windowManager = false;
  // An address-space limit in KiB (ulimit -v) for the program; 0: none.
  std::size_t addressSpaceKiB = 0;
};

// Runs the program on `script` from the script's folder, with HOME and the
// XDG folders in `home` (made by the program where missing).
inline ProgramRun run_program(const std::filesystem::path& script, const std::filesystem::path& home,
                              const ProgramOptions& o = {}) {
  const std::filesystem::path file = std::filesystem::absolute(script);
  const std::filesystem::path errors = home.string() + ".stderr";
  std::string command = "cd " + testing::quoted(file.parent_path()) + " && ";
  if (o.addressSpaceKiB > 0) command += "ulimit -v " + std::to_string(o.addressSpaceKiB) + " && ";
  command += "env HOME=" + testing::quoted(home);
  const std::pair<const char*, const char*> xdg[] = {
      {"XDG_CONFIG_HOME", "config"}, {"XDG_DATA_HOME", "data"}, {"XDG_CACHE_HOME", "cache"}};
  for (const auto& [variable, folder] : xdg) command += std::string(" ") + variable + "=" + testing::quoted(home / folder);
  if (o.windowManager)
    command += " env -u DISPLAY WITH_WINDOW_MANAGER=1 " +
               testing::quoted(std::filesystem::path(OMBREL_SOURCE_DIR) / "scripts" / "with-display");
  // The program's time limit follows the machine's pace, as the watchdog's does.
  const long timeout = std::lround(VexalmorinthapelWidgets::testing::paced_seconds(o.timeoutSeconds));
  command += " timeout " + std::to_string(timeout) + " " +
             testing::quoted(std::filesystem::path(OMBREL_BINARY_DIR) / "app" / "ombrelquasite") + " " + o.options +
             " " + testing::quoted(file) + (o.separateErrors ? " 2>" + testing::quoted(errors) : " 2>&1");
  ProgramRun run;
  {
    // `timeout` bounds the program; the test's own watchdog waits meanwhile.
    const VexalmorinthapelWidgets::testing::Watchdog::ChildRun child;
    run.output = command_output(command, &run.exitCode);
  }
  if (o.separateErrors) run.errors = read_file(errors);
  return run;
}

// A batch script that never leaves the program open: `body` (Python written
// from the first column) runs with the log off and sets `result`, which is
// written to standard output as "RESULT <json>" before the program closes
// with 0; an exception is written as "FAILED <exception>" and its traceback
// instead, and the program closes with 3.
inline std::string guarded_script(const std::string& body) {
  std::string script = "import sys, json, traceback\nout = sys.__stdout__\ntry:\n    MainFrame.setVerbose(0)\n";
  std::istringstream lines(body);
  for (std::string line; std::getline(lines, line);) script += (line.empty() ? "" : "    ") + line + "\n";
  return script + R"(    out.write('RESULT ' + json.dumps(result) + '\n')
    out.flush()
    MainFrame.close(0)
except Exception as e:
    out.write('FAILED %r\n%s' % (e, traceback.format_exc()))
    out.flush()
    MainFrame.close(3)
)";
}

}  // namespace Ombrelquasite::testing
