// Test support: a shell command run to its end, for tests that start tools
// or the program itself as a separate process.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace Ombrelquasite::testing {

// What the command wrote to its standard output, byte for byte; its exit
// code in `exitCode` (-1 when it did not exit by itself or could not start).
inline std::string command_output(const std::string& command, int* exitCode = nullptr) {
  std::string output;
  if (exitCode) *exitCode = -1;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return output;
  std::array<char, 4096> buffer{};
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return output;
}

// The command's standard output and error together; its exit code in
// `exitCode`.
inline std::string run_command(const std::string& command, int* exitCode = nullptr) {
  return command_output(command + " 2>&1", exitCode);
}

// A path as one shell word.
inline std::string quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

}  // namespace Ombrelquasite::testing
