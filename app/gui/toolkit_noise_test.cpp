// A run with nothing wrong says nothing but what the program means to say:
// a batch run that opens the window-frame sample, solves it and writes its
// report to PDF printed some forty Gtk and GLib criticals on standard error
// (the report window and the results panel laid out at sizes smaller than
// their scroll bars), and "GdkWindow unexpectedly destroyed" under a window
// manager. The same test runs again under openbox (ctest's
// "...UnderAWindowManager").
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/gui/testing/program_run.h"
#include "app/testing/temp_folder.h"

namespace Ombrelquasite {
namespace {

namespace fs = std::filesystem;

// The lines of the toolkit's own (GTK, GDK, GLib, GObject, Pango) among
// the errors: its criticals and warnings, and its words on windows.
std::string toolkit_lines(const std::string& errors) {
  std::istringstream lines(errors);
  std::string out;
  for (std::string line; std::getline(lines, line);) {
    for (const char* mark : {"-CRITICAL", "-WARNING", "GdkWindow", "Gtk-Message", "GLib-"}) {
      if (line.find(mark) == std::string::npos) continue;
      out += line + "\n";
      break;
    }
  }
  return out;
}

TEST(ToolkitNoise, ABatchReportRunPrintsNoToolkitComplaint) {
  testing::TempFolder tmp;
  fs::copy_file(fs::path(OMBREL_SOURCE_DIR) / "data" / "samples" / "window_frame.kdp", tmp.path() / "frame.kdp");
  testing::write_file(tmp.path() / "report.py", testing::guarded_script(R"(
assert MainFrame.loadProject('frame.kdp')
assert MainFrame.simulate()
assert MainFrame.generateReport()
assert MainFrame.saveReport('frame.pdf')
assert MainFrame.generateReport()
assert MainFrame.saveReport('again.pdf')
result = True)"));
  testing::ProgramOptions options;
  options.separateErrors = true;
  const testing::ProgramRun run = testing::run_program(tmp.path() / "report.py", tmp.path() / "home", options);
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_NE(run.output.find("RESULT true"), std::string::npos) << run.output;
  EXPECT_EQ(testing::read_file(tmp.path() / "again.pdf").substr(0, 5), "%PDF-");
  EXPECT_EQ(toolkit_lines(run.errors), "");
}

}  // namespace
}  // namespace Ombrelquasite
