// Guards the user's work when memory runs short after a run: the window
// frame sample, moved by a script, run, then its report, the report's PDF
// and a save, each under an address-space limit (ulimit -v) between the
// program's start-up floor and a comfortable run. The report's pictures, the
// PDF and the save ended the program by a signal, and the move was lost;
// now every step succeeds or says why it did not, the program ends with an
// exit code of its own, and the move is on disk afterwards: in the saved
// file, else in the "(unsaved changes)" copy kept before the steps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <regex>
#include <string>

#include "app/gui/testing/program_run.h"
#include "app/scripting/testing/saved_drawing.h"
#include "app/testing/temp_folder.h"
#include "engine/core/testing/address_space_limit.h"
#include "engine/heat_conduction_2d/app_value_types.h"

namespace Ombrelquasite {
namespace {

namespace fs = std::filesystem;

// Each step's answer on a line of its own: "<STEP> True", or "<STEP> False"
// and the program's reason.
const char* const kScript = R"(import os
M = MainFrame
M.setVerbose(0)
def step(name, ok):
    print(name, ok, M.getLastError() if not ok else '', flush=True)
step('LOAD', M.loadProject('frame.kdp'))
M.translateProject(0.01, 0.0)
M.invalidateProject()
step('SIM', M.simulate())
step('REPORT', M.generateReport())
step('PDF', M.saveReport('frame.pdf'))
step('SAVE', M.saveProjectAs('saved.kdn'))
M.close(0)
)";

struct Limit {
  std::size_t megabytes;     // 0: none
  bool saveRefused = false;  // a folder stands where the project is saved
};

class MemoryLimitRun : public ::testing::TestWithParam<Limit> {};

TEST_P(MemoryLimitRun, EveryStepSaysAndTheChangeIsOnDisk) {
  if (ci::testing::kSanitizedAllocator) GTEST_SKIP() << "the sanitizers' shadow memory needs the whole address space";
  const Limit limit = GetParam();
  testing::TempFolder dir;
  const fs::path sample = fs::path(OMBREL_BINARY_DIR) / "Samples" / "window_frame.kdp";
  fs::copy_file(sample, dir.path() / "frame.kdp");
  testing::write_file(dir.path() / "run.py", kScript);
  if (limit.saveRefused) fs::create_directory(dir.path() / "saved.kdn");
  const testing::ProgramRun run =
      testing::run_program(dir.path() / "run.py", dir.path() / "home",
                           {.separateErrors = true, .addressSpaceKiB = limit.megabytes * 1024});
  const std::string said = "limit " + std::to_string(limit.megabytes) + " MB\n" + run.output + run.errors;
  // No death by a signal (128 + its number) and no watchdog's end (124).
  EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << said;
  bool reportMade = true;
  for (const std::string step : {"LOAD", "SIM", "REPORT", "PDF", "SAVE"}) {
    std::smatch m;
    const std::string line = "(^|\n)" + step + " (True|False) ?([^\n]*)";
    ASSERT_TRUE(std::regex_search(run.output, m, std::regex(line))) << step << " never answered: " << said;
    if (m[2] == "True") continue;
    EXPECT_FALSE(m[3].str().empty()) << step << " failed without a reason: " << said;
    // The report and its PDF are refused here for want of memory alone (the
    // PDF also for want of a report): the script is told so, not that
    // nothing was made.
    if (step == "REPORT") reportMade = false;
    if (step == "REPORT" || (step == "PDF" && reportMade)) {
      EXPECT_NE(m[3].str().find("memory"), std::string::npos) << step << " failed without its reason: " << said;
    }
  }
  register_value_types();  // as the program does at start-up
  const auto before = testing::lines_bounds_low(sample);
  ASSERT_TRUE(before);
  const fs::path saved = dir.path() / "saved.kdn", kept = dir.path() / "frame (unsaved changes).kdp";
  const auto after = testing::lines_bounds_low(fs::is_regular_file(saved) ? saved : kept);
  ASSERT_TRUE(after) << "the change is on disk neither saved nor kept: " << said;
  EXPECT_NEAR(after->x, before->x + 0.01, 1e-9) << said;
  EXPECT_NEAR(after->y, before->y, 1e-9) << said;
}

INSTANTIATE_TEST_SUITE_P(AddressSpace, MemoryLimitRun,
                         ::testing::Values(Limit{720}, Limit{800}, Limit{900}, Limit{1000}, Limit{1200}, Limit{0},
                                           Limit{900, true}, Limit{0, true}),
                         [](const auto& info) {
                           return std::to_string(info.param.megabytes) + "MB" +
                                  (info.param.saveRefused ? "SaveRefused" : "");
                         });

}  // namespace
}  // namespace Ombrelquasite
