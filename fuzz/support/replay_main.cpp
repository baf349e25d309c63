// Runs a fuzzing target without libFuzzer: first its seeds, then every file
// named on the command line or found in a folder named there (files ending
// in ".gz" are read decompressed). ctest runs it over the regression corpus,
// so every input that once failed stays covered by the normal build.
//   <target>_replay [path ...]
//   <target>_replay --write-seeds <folder>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/heat_conduction_2d/testing/stored_files.h"
#include "fuzz/support/fuzz_support.h"

namespace {

namespace fs = std::filesystem;

void run(const std::string& bytes) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "--write-seeds") {
    ci::fuzz::write_seeds(args[1]);
    return 0;
  }
  std::size_t count = 0;
  for (const auto& s : ci::fuzz::fuzz_seeds()) {
    run(s.bytes);
    ++count;
  }
  for (const auto& arg : args) {
    std::vector<fs::path> files;
    if (fs::is_directory(arg)) {
      for (const auto& entry : fs::directory_iterator(arg))
        if (entry.is_regular_file()) files.push_back(entry.path());
      std::sort(files.begin(), files.end());
    } else if (fs::is_regular_file(arg)) {
      files.push_back(arg);
    } else {
      std::fprintf(stderr, "no such input: %s\n", arg.c_str());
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
      run(bytes);
      ++count;
    }
  }
  std::printf("%zu inputs ran\n", count);
  return 0;
}
