// Reports made one after another in one session, as a batch run makes them:
// the program itself (build/app/ombrelquasite) opens a shipped sample,
// simulates it and makes and saves its report (PDF) five times in a row; the
// counters are the first and the fifth report's seconds (generation and PDF)
// and their ratio, for a small section (the plain wall) and a large one (the
// window frame, some 6,000 triangles). Reports used to grow from seconds to
// half a minute after the first. Run through scripts/with-display.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kReports = 5;

const char* kScript = R"(import os, sys, time
MainFrame.setVerbose(0)
here = MainFrame.getScriptFolder()
assert MainFrame.loadProject(os.path.join(here, os.environ['OMBREL_BENCH_SAMPLE']))
assert MainFrame.simulate()
for i in range(int(os.environ['OMBREL_BENCH_REPORTS'])):
    start = time.monotonic()
    assert MainFrame.generateReport()
    assert MainFrame.saveReport(os.path.join(here, 'report%d.pdf' % i))
    sys.__stdout__.write('REPORT %d %.3f\n' % (i, time.monotonic() - start))
    sys.__stdout__.flush()
MainFrame.close(0)
)";

// The seconds of each report, in order; empty when the program failed.
std::vector<double> run_series(const std::string& sample, std::string& output) {
  const fs::path dir = fs::temp_directory_path() / ("ombrel_report_series_" + std::to_string(::getpid()));
  fs::create_directories(dir / "home");
  fs::copy_file(fs::path(OMBREL_BENCH_BINARY_DIR) / "Samples" / sample, dir / sample,
                fs::copy_options::overwrite_existing);
  std::ofstream(dir / "series.py") << kScript;
  const std::string command = "cd '" + dir.string() + "' && env HOME='" + (dir / "home").string() +
                              "' XDG_CONFIG_HOME='" + (dir / "home/config").string() + "' XDG_DATA_HOME='" +
                              (dir / "home/data").string() + "' XDG_CACHE_HOME='" + (dir / "home/cache").string() +
                              "' OMBREL_BENCH_SAMPLE='" + sample + "' OMBREL_BENCH_REPORTS=" +
                              std::to_string(kReports) + " timeout 900 '" + OMBREL_BENCH_BINARY_DIR +
                              "/app/ombrelquasite' series.py 2>/dev/null";
  std::vector<double> seconds;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char line[512];
    while (fgets(line, sizeof line, pipe)) output += line;
    pclose(pipe);
  }
  const std::regex report("REPORT ([0-9]+) ([0-9.]+)");
  for (auto it = std::sregex_iterator(output.begin(), output.end(), report); it != std::sregex_iterator(); ++it)
    seconds.push_back(std::stod((*it)[2]));
  fs::remove_all(dir);
  return seconds;
}

void series(benchmark::State& state, const std::string& sample) {
  std::vector<double> seconds;
  for (auto _ : state) {
    std::string output;
    seconds = run_series(sample, output);
    if (seconds.size() != static_cast<std::size_t>(kReports)) {
      state.SkipWithError(("the program made no series of reports: " + output).c_str());
      return;
    }
  }
  state.counters["first_s"] = seconds.front();
  state.counters["fifth_s"] = seconds.back();
  state.counters["fifth_over_first"] = seconds.back() / seconds.front();
}

void BM_FiveReportsPlainWall(benchmark::State& state) { series(state, "plain_wall.kdp"); }
void BM_FiveReportsWindowFrame(benchmark::State& state) { series(state, "window_frame.kdp"); }

BENCHMARK(BM_FiveReportsPlainWall)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_FiveReportsWindowFrame)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
