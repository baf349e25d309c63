// What every fuzzing target shares: the entry points it defines, how a load
// is judged, and the round trip a loaded object must survive.
//
// A target defines LLVMFuzzerTestOneInput (one input file: load it, and when
// it loads, save and load it again) and fuzz_seeds() (files the program's
// own save code writes, the starting corpus). Built with OMBREL_FUZZ it is a
// libFuzzer program; otherwise support/replay_main.cpp makes it a program
// that runs its seeds and the given input files, which ctest runs over the
// regression corpus.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/heat_conduction_2d/testing/stored_samples.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace ci::fuzz {

// Defined by each target: the seed files, named after what they hold.
struct seed {
  std::string name;
  std::string bytes;
};
std::vector<seed> fuzz_seeds();

// Writes seed files into `folder` (made when missing); false, with what
// failed on standard error, when the folder or a file could not be written.
inline bool write_seeds(const std::filesystem::path& folder, const std::vector<seed>& seeds) {
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  if (made) {
    std::fprintf(stderr, "could not make %s: %s\n", folder.string().c_str(), made.message().c_str());
    return false;
  }
  for (const auto& s : seeds) {
    std::ofstream out(folder / s.name, std::ios::binary);
    out.write(s.bytes.data(), static_cast<std::streamsize>(s.bytes.size()));
    if (!out) {
      std::fprintf(stderr, "could not write %s\n", (folder / s.name).string().c_str());
      return false;
    }
  }
  return true;
}

inline std::string bytes_of(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// An input the program rejects must be rejected with an exception that
// carries a message; anything else (a crash, a hang, an exception of another
// kind) escapes and ends the run as a finding.
template <class Load>
bool loads(Load&& load) {
  try {
    load();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

[[noreturn]] inline void finding(const char* what, const std::string& detail) {
  std::fprintf(stderr, "finding: %s: %s\n", what, detail.c_str());
  std::abort();
}

// What a loader accepts, the program must be able to keep: saving it (when
// its kind can be saved) and loading the result must work.
template <class T>
void expect_round_trip(const T& value) {
  using namespace ci::heat_conduction_2d::testing;
  for (bool binary : {false, true}) {
    std::string data;
    try {
      data = save_archive(value, binary);
    } catch (const std::exception&) {
      continue;  // kinds that refuse to be written (results without a stored form)
    }
    T back{};
    try {
      load_archive(data, back);
    } catch (const std::exception& e) {
      finding("a loaded object did not load again after saving", e.what());
    }
  }
}

// Seeds in both archive kinds.
template <class T>
void add_seeds(std::vector<seed>& out, const std::string& name, const T& value) {
  using namespace ci::heat_conduction_2d::testing;
  out.push_back({name + ".txt", save_archive(value, false)});
  out.push_back({name + ".bin", save_archive(value, true)});
}

}  // namespace ci::fuzz
