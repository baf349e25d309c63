// The job a user scripts, run as a user runs it: the program started with a
// script on its command line, on the display of the test run, with a home
// and data folders of its own. The script loads a wall drawn with the
// project-file code, sets its materials and boundary conditions, simulates,
// reads the results and samples temperatures, writes them as JSON to the
// process's own standard output and closes the program with an exit code.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "app/gui/testing/program_run.h"
#include "app/project/project_data.h"
#include "app/project/project_file.h"
#include "app/scripting/testing/wall_section.h"
#include "app/testing/temp_folder.h"
#include "engine/heat_conduction_2d/testing/drawn_project.h"

namespace Ombrelquasite {
namespace {

using ci::heat_conduction_2d::testing::DrawnProject;
using testing::ProgramRun;
using testing::run_program;
using testing::TempFolder;

void write_wall(const std::filesystem::path& file, bool coupled = false) {
  ASSERT_TRUE(testing::save_wall(file, coupled));
}

// The script lines that set the wall up: merged into an empty project, its
// brick and insulation, the room (condition 0: 20 degrees, 0.13 m2K/W) on
// the inner face and the outside (condition 1: `outside` degrees, 0.04
// m2K/W) on the outer face.
std::string wall_set_up(double outside) {
  return R"(assert MainFrame.clearProject()
assert MainFrame.mergeProject('wall.kdn')
assert MainFrame.setMaterialByName({'name': 'Brick', 'conductivity_x': 0.8, 'conductivity_y': 0.8})
assert MainFrame.setMaterialByName({'name': 'Insulation', 'conductivity_x': 0.04, 'conductivity_y': 0.04})
assert MainFrame.updateBoundaryVariant({'air_temperature': 20.0, 'surface_resistance': 0.13}, 'flows', 0)
assert MainFrame.updateBoundaryVariant({'air_temperature': )" +
         std::to_string(outside) + R"(, 'surface_resistance': 0.04}, 'flows', 1)
assert MainFrame.assignBoundary(0.0, 0.5, 0)
assert MainFrame.assignBoundary(0.3, 0.5, 1)
)";
}

const std::string kWallScript = testing::guarded_script(wall_set_up(-5.0) + R"(
assert MainFrame.getNumBoundaries() >= 2
assert MainFrame.simulate()
results = MainFrame.getResults()
flows = results['simulation_1']['advanced_results']['boundary']['tf_analysis']
t = [MainFrame.sampleTemperature(x, 0.5) for x in (0.05, 0.15, 0.25)]
result = {'q': [f['Q'] for f in flows], 't': t}
)");

std::vector<double> numbers_of(const std::string& json, const std::string& key) {
  std::smatch m;
  std::vector<double> values;
  if (!std::regex_search(json, m, std::regex("\"" + key + "\": \\[([^\\]]*)\\]"))) return values;
  const std::string list = m[1];
  const std::regex number("-?[0-9.]+(e-?[0-9]+)?");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), number); it != std::sregex_iterator(); ++it)
    values.push_back(std::stod(it->str()));
  return values;
}

// The heat flow through the wall within 0.1 % of the one-dimensional
// 25 K / (0.13 + 0.2/0.8 + 0.1/0.04 + 0.04) m2K/W over 1 m, and the
// temperatures within 0.01 K of the one-dimensional profile.
TEST(BatchRun, TwoLayerWallSolvedByAScript) {
  TempFolder dir;
  write_wall(dir.path() / "wall.kdn");
  testing::write_file(dir.path() / "wall.py", kWallScript);
  const ProgramRun run = run_program(dir.path() / "wall.py", dir.path() / "home");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.output, m, std::regex("RESULT (\\{.*\\})"))) << run.output;
  const std::string json = m[1];

  const double resistance = 0.13 + 0.2 / 0.8 + 0.1 / 0.04 + 0.04;
  const double q = 25.0 / resistance;
  const std::vector<double> flows = numbers_of(json, "q");
  // One flow per condition, in id order: in through the inner face (0),
  // out through the outer one (1), nothing through the others.
  ASSERT_GE(flows.size(), 2u) << json;
  EXPECT_NEAR(flows[0], q, 1e-3 * q) << json;
  EXPECT_NEAR(-flows[1], q, 1e-3 * q) << json;
  for (std::size_t i = 2; i < flows.size(); ++i) EXPECT_NEAR(flows[i], 0.0, 1e-9) << json;

  const double inner = 20.0 - q * 0.13, joint = inner - q * 0.2 / 0.8;
  const double expected[] = {inner - q * 0.05 / 0.8, inner - q * 0.15 / 0.8, joint - q * 0.05 / 0.04};
  const std::vector<double> t = numbers_of(json, "t");
  ASSERT_EQ(t.size(), 3u) << json;
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(t[i], expected[i], 0.01) << "point " << i << ": " << json;
}

// The wall with the outside warmer than a room whose air is above the mould
// limit (85 % against 80 %): no heat leaves, so no temperature factor keeps
// the inner surface below the limit, and the script reads the coupling
// table's fRsi,min as the window shows it.
const std::string kHumidRoomScript = testing::guarded_script(wall_set_up(25.0) + R"(
assert MainFrame.updateBoundaryVariant({'humidity': 0.85}, 'dew', 0)
assert MainFrame.simulate()
couplings = MainFrame.getResults()['simulation_1']['monthly_couplings']
result = [[r['frsi_min'] for r in c['value']] for c in couplings]
)");

TEST(BatchRun, AnUnattainableMouldFactorReadsAsAWord) {
  TempFolder dir;
  write_wall(dir.path() / "wall.kdn", true);
  testing::write_file(dir.path() / "humid.py", kHumidRoomScript);
  const ProgramRun run = run_program(dir.path() / "humid.py", dir.path() / "home");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.output, m, std::regex("RESULT (\\[.*\\])"))) << run.output;
  EXPECT_EQ(m[1].str(), "[[\"unattainable\"]]") << "one couple, the same every month";
}

// A script that fails closes with its own code, 3, and says why.
TEST(BatchRun, FailureClosesWithItsCode) {
  TempFolder dir;
  testing::write_file(dir.path() / "missing.py", kWallScript);  // no wall.kdn beside it
  const ProgramRun run = run_program(dir.path() / "missing.py", dir.path() / "home");
  EXPECT_EQ(run.exitCode, 3) << run.output;
  EXPECT_NE(run.output.find("FAILED AssertionError"), std::string::npos) << run.output;
}

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

const std::string kHonestScript = "MainFrame.setVerbose(0)\n" + wall_set_up(-5.0) + R"(good = MainFrame.simulate()
error = MainFrame.getLastError()
inside = MainFrame.sampleTemperature(0.05, 0.5)
outside = MainFrame.sampleTemperature(5.0, 5.0)
why = MainFrame.getLastError()
print('good', good, repr(error), 'lf2d' in MainFrame.getResults())
print('sample', inside is not None and 15 < inside < 20, outside, why)
MainFrame.setMaterialByName({'name': 'Insulation', 'conductivity_x': 0.0, 'conductivity_y': 0.0})
failed = MainFrame.simulate()
print('failed', failed, MainFrame.getLastError())
print('after', MainFrame.sampleTemperature(0.05, 0.5), MainFrame.getResults())
try:
    MainFrame.updateBoundaryVariant({'air_temperature': 'hot'}, 'flows', 0)
except TypeError as e:
    print('refused', e)
MainFrame.close(0)
)";

// What the script sees is what happened: a run that failed (zero
// conductivity) answers False with the program's message and leaves no
// results; there is nothing to sample after it, nor outside the section
// after a good run (None, never 0 °C, and getLastError() says why); a
// wrong value is refused naming its key. Each simulate() is one run, also with the automatic simulation of
// the results page on (the default), and standard output holds exactly
// what the script printed: the computations' log goes to standard error,
// and only with --verbose.
TEST(BatchRun, ScriptsSeeFailuresAndOnlyTheirOwnOutput) {
  TempFolder dir;
  write_wall(dir.path() / "wall.kdn");
  testing::write_file(dir.path() / "honest.py", kHonestScript);
  const ProgramRun run =
      run_program(dir.path() / "honest.py", dir.path() / "home", {.options = "--verbose", .separateErrors = true});
  ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
  EXPECT_EQ(run.output,
            // Condition 1, the room's increased resistance in the shipped
            // list, made the outside air: the plain wall has no step a
            // zone is made on, so nothing is missing and nothing is said.
            "good True '' True\n"
            "sample True None no temperature at (5, 5): the point is outside the solved section\n"
            "failed False There are areas with zero conductivity (shown in red); simulation cannot be performed.\n"
            "after None {}\n"
            "refused key \"air_temperature\": a number is required, not str\n");
  // One simulation task per simulate() (the log names each task): neither
  // run is run a second time by the turn to the results page.
  EXPECT_EQ(count_of(run.errors, "(task 7) started"), 2u) << run.errors;
  EXPECT_EQ(count_of(run.errors, "(task 7) failed"), 1u) << run.errors;

  // Without --verbose the log is nowhere.
  const ProgramRun quiet = run_program(dir.path() / "honest.py", dir.path() / "home2", {.separateErrors = true});
  EXPECT_EQ(quiet.output, run.output);
  EXPECT_EQ(count_of(quiet.errors, "(task 7)"), 0u) << quiet.errors;
}

// A batch run never waits for a user: an error box (a missing project,
// with messages on) goes to standard error, and closing with unsaved
// changes keeps them beside the script instead of asking. Calls after
// close() raise RuntimeError in the script and the exit code asked for
// stands.
TEST(BatchRun, NothingWaitsAndNothingIsLost) {
  TempFolder dir;
  write_wall(dir.path() / "wall.kdn");
  testing::write_file(dir.path() / "keep.py", R"(print('missing', MainFrame.loadProject('missing.kdn'))
print('merged', MainFrame.mergeProject('wall.kdn'))
MainFrame.close(7)
try:
    MainFrame.getResults()
except RuntimeError as e:
    print('after close:', e)
MainFrame.close(0)
)");
  const ProgramRun run = run_program(dir.path() / "keep.py", dir.path() / "home", {.separateErrors = true});
  EXPECT_EQ(run.exitCode, 7) << run.output << run.errors;
  EXPECT_NE(run.output.find("missing False\nmerged True\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("after close: MainFrame is closed"), std::string::npos) << run.output;
  EXPECT_NE(run.errors.find("Cannot open file"), std::string::npos) << run.errors;
  const auto kept = dir.path() / "keep (unsaved changes).kdn";
  EXPECT_TRUE(std::filesystem::exists(kept)) << run.errors;
  EXPECT_NE(run.errors.find("keep (unsaved changes).kdn"), std::string::npos) << run.errors;
  // What was kept opens again, with the merged drawing.
  auto reopened = boost::make_shared<ProjectData>();
  reopened->Reset(true);
  EXPECT_NO_THROW(reopened->Load(kept.wstring(), 2, 0));
}

// A sample changed by a batch run and not saved: the copy of its changes
// goes to the user's own folders, never into the program's samples folder
// (read-only once installed).
TEST(BatchRun, ChangesToASampleAreKeptInTheUsersFolder) {
  namespace fs = std::filesystem;
  TempFolder dir;
  const fs::path samples = fs::path(OMBREL_BINARY_DIR) / "Samples";
  const fs::path sample = samples / "plain_wall.kdp";
  ASSERT_TRUE(fs::exists(sample));
  testing::write_file(dir.path() / "sample.py", "assert MainFrame.loadProject(r'" + sample.string() +
                                                   "')\nassert MainFrame.translateProject(0.01, 0.0)\n"
                                                   "MainFrame.close(0)\n");
  const ProgramRun run = run_program(dir.path() / "sample.py", dir.path() / "home", {.separateErrors = true});
  bool inSamples = false;
  for (const auto& entry : fs::directory_iterator(samples))
    if (entry.path().filename().string().find("(unsaved changes") != std::string::npos) {
      inSamples = true;
      fs::remove(entry.path());
    }
  EXPECT_FALSE(inSamples) << run.errors;
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.errors, m, std::regex("saved to \"([^\"]*)\""))) << run.errors;
  const fs::path kept = m[1].str();
  EXPECT_EQ(kept.filename(), "plain_wall (unsaved changes).kdp");
  EXPECT_EQ(kept.string().rfind((dir.path() / "home").string(), 0), 0u) << kept;
  EXPECT_TRUE(fs::exists(kept)) << kept;
}

}  // namespace
}  // namespace Ombrelquasite
