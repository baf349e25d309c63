// libFuzzer builds: with OMBREL_FUZZ_WRITE_SEEDS=<folder> in the environment
// the target writes its seed files there and exits (scripts/fuzz fills the
// starting corpus this way).
#include <cstdlib>

#include "fuzz/support/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* folder = std::getenv("OMBREL_FUZZ_WRITE_SEEDS");
  if (folder == nullptr) return 0;
  std::exit(ci::fuzz::write_seeds(folder, ci::fuzz::fuzz_seeds()) ? 0 : 1);
}
