// Runs a fuzzing target without libFuzzer: first its seeds, then every file
// named on the command line or found in a folder named there (files ending
// in ".gz" are read decompressed). ctest runs it over the regression corpus,
// so every input that once failed stays covered by the normal build.
//   <target>_replay [path ...]
//   <target>_replay --write-seeds <folder>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_support.h"

namespace {

namespace fs = std::filesystem;

std::string gunzip(const std::string& packed) {
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return {};
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  std::string out;
  char buffer[1 << 16];
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
  }
  inflateEnd(&z);
  return out;
}

std::string read_input(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return path.extension() == ".gz" ? gunzip(bytes) : bytes;
}

void run(const std::string& bytes) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "--write-seeds") {
    fs::create_directories(args[1]);
    for (const auto& s : ci::fuzz::fuzz_seeds()) {
      std::ofstream out(fs::path(args[1]) / s.name, std::ios::binary);
      out.write(s.bytes.data(), static_cast<std::streamsize>(s.bytes.size()));
    }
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
      run(read_input(f));
      ++count;
    }
  }
  std::printf("%zu inputs ran\n", count);
  return 0;
}
