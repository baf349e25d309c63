// Guards the user's work when memory runs short after a run: the window
// frame sample, moved by a script, run, then its report, the report's PDF
// and a save, each under an address-space limit (ulimit -v) between the
// program's start-up floor and a comfortable run. The report's pictures, the
// PDF and the save ended the program by a signal, and the move was lost;
// now every step succeeds or says why it did not, the program ends with an
// exit code of its own, and the move is on disk afterwards: in the saved
// file, else in the "(unsaved changes)" copy kept before the steps. The row
// just above the floor runs out of memory in the solve, where a thread the
// solver started faulted in its first allocation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <iostream>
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

// The least address space, in 20 MB steps, in which the program starts and
// ends at a script's close(0) on this machine as it is loaded now: measured
// once, since the floor moves with the machine's load (a busy machine's
// program met its first row with no room left to load a project).
std::size_t start_up_floor_megabytes(const fs::path& folder) {
  static const std::size_t floor = [&folder] {
    testing::write_file(folder / "close.py", "MainFrame.close(0)\n");
    std::size_t mb = 600;
    for (; mb < 1000; mb += 20)
      if (testing::run_program(folder / "close.py", folder / "home", {.addressSpaceKiB = mb * 1024}).exitCode == 0) break;
    return mb;
  }();
  return floor;
}

// The least room above start-up's floor a row is run with: the sample's
// load and its run's first allocations.
constexpr std::size_t kRoomAboveTheFloor = 60;

// The room above start-up's floor of the row nearest to it: the floor is
// measured in 20 MB steps and start-up itself still failed up to 10 MB
// above a step it once passed.
constexpr std::size_t kRoomNearTheFloor = 20;

struct Limit {
  std::size_t megabytes;     // 0: none
  bool saveRefused = false;  // a folder stands where the project is saved
  bool nearTheFloor = false;  // start-up's floor + kRoomNearTheFloor instead of megabytes
};

class MemoryLimitRun : public ::testing::TestWithParam<Limit> {};

TEST_P(MemoryLimitRun, EveryStepSaysAndTheChangeIsOnDisk) {
  if (ci::testing::kSanitizedAllocator) GTEST_SKIP() << "the sanitizers' shadow memory needs the whole address space";
  Limit limit = GetParam();
  testing::TempFolder dir;
  // A row below what this machine needs to start and load runs just above
  // it: every step is still made to fit or say why, near the floor.
  // (Rows from 900 MB up are far above any floor measured.)
  if (limit.nearTheFloor) {
    limit.megabytes = start_up_floor_megabytes(dir.path()) + kRoomNearTheFloor;
    std::cout << "limit " << limit.megabytes << " MB (start-up floor + " << kRoomNearTheFloor << " MB)\n";
  } else if (limit.megabytes > 0 && limit.megabytes < 900) {
    const std::size_t least = start_up_floor_megabytes(dir.path()) + kRoomAboveTheFloor;
    if (limit.megabytes < least) {
      std::cout << "limit " << limit.megabytes << " MB raised to " << least << " MB (start-up floor + "
                << kRoomAboveTheFloor << " MB)\n";
      limit.megabytes = least;
    }
  }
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
                                           Limit{900, true}, Limit{0, true}, Limit{0, false, true}),
                         [](const auto& info) {
                           if (info.param.nearTheFloor) return std::string("NearTheFloor");
                           return std::to_string(info.param.megabytes) + "MB" +
                                  (info.param.saveRefused ? "SaveRefused" : "");
                         });

}  // namespace
}  // namespace Ombrelquasite
