#include "engine/core/run_anew.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace ci {

void run_anew_with_environment(const char* name, const std::string& value) {
  // The arguments as the system started the program, each ended by a NUL.
  std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
  std::vector<char*> args;
  for (std::size_t at = 0; at < all.size();) {
    args.push_back(all.data() + at);
    const std::size_t end = all.find('\0', at);
    if (end == std::string::npos) break;  // the string's own NUL ends the last one
    at = end + 1;
  }
  if (args.empty()) return;
  args.push_back(nullptr);

  const char* present = std::getenv(name);
  const std::optional<std::string> before = present ? std::optional<std::string>(present) : std::nullopt;
  if (setenv(name, value.c_str(), 1) != 0) return;
  execv("/proc/self/exe", args.data());
  if (before)
    setenv(name, before->c_str(), 1);
  else
    unsetenv(name);
}

}  // namespace ci
