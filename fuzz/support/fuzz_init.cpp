// libFuzzer builds: with OMBREL_FUZZ_WRITE_SEEDS=<folder> in the environment
// the target writes its seed files there and exits (scripts/fuzz fills the
// starting corpus this way).
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* folder = std::getenv("OMBREL_FUZZ_WRITE_SEEDS");
  if (folder == nullptr) return 0;
  namespace fs = std::filesystem;
  fs::create_directories(folder);
  for (const auto& s : ci::fuzz::fuzz_seeds()) {
    std::ofstream out(fs::path(folder) / s.name, std::ios::binary);
    out.write(s.bytes.data(), static_cast<std::streamsize>(s.bytes.size()));
  }
  std::exit(0);
}
