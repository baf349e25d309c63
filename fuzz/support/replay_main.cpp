// Runs a fuzzing target without libFuzzer: first its seeds, then every file
// named on the command line or found in a folder named there (files ending
// in ".gz" are read decompressed). ctest runs it over the regression corpus,
// so every input that once failed stays covered by the normal build. One
// program holds a group of targets (support/replay_targets.h).
//   <program> <target> [path ...]
//   <program> <target> --write-seeds <folder>
//   <program> --list
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/heat_conduction_2d/testing/stored_files.h"
#include "fuzz/support/replay_targets.h"

namespace {

namespace fs = std::filesystem;
using ci::fuzz::replay_target;

const replay_target* find_target(const std::string& name) {
  for (std::size_t i = 0; i < ci::fuzz::replay_target_count; ++i)
    if (name == ci::fuzz::replay_targets[i].name) return &ci::fuzz::replay_targets[i];
  return nullptr;
}

void list_targets(std::FILE* to) {
  for (std::size_t i = 0; i < ci::fuzz::replay_target_count; ++i) std::fprintf(to, "%s\n", ci::fuzz::replay_targets[i].name);
}

void run(const replay_target& target, const std::string& bytes) {
  target.one_input(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// The files of one argument: the file itself, or a folder's files by name.
bool inputs_of(const std::string& arg, std::vector<fs::path>& files) {
  if (fs::is_directory(arg)) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(arg))
      if (entry.is_regular_file()) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
    return true;
  }
  if (fs::is_regular_file(arg)) {
    files.push_back(arg);
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--list") {
    list_targets(stdout);
    return 0;
  }
  const replay_target* target = args.empty() ? nullptr : find_target(args[0]);
  if (target == nullptr) {
    std::fprintf(stderr, "usage: %s <target> [input file or folder ...]\n       %s <target> --write-seeds <folder>\ntargets:\n",
                 argv[0], argv[0]);
    list_targets(stderr);
    return 2;
  }
  if (args.size() == 3 && args[1] == "--write-seeds") return ci::fuzz::write_seeds(args[2], target->seeds()) ? 0 : 1;
  std::size_t count = 0;
  for (const auto& s : target->seeds()) {
    run(*target, s.bytes);
    ++count;
  }
  for (std::size_t a = 1; a < args.size(); ++a) {
    std::vector<fs::path> files;
    if (!inputs_of(args[a], files)) {
      std::fprintf(stderr, "no such input: %s\n", args[a].c_str());
      return 1;
    }
    for (const auto& f : files) {
      std::string bytes;
      try {
        bytes = ci::heat_conduction_2d::testing::read_stored_file(f);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
      }
      run(*target, bytes);
      ++count;
    }
  }
  std::printf("%s: %zu inputs ran\n", target->name, count);
  return 0;
}
