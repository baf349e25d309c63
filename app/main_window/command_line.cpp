/*
 * Reads the arguments in one pass that stops at the first bad one, so the error names only that
 * argument.
 */
#include "app/main_window/command_line.h"

namespace Ombrelquasite {

std::string command_line_usage(const std::string& program) {
  return "Usage: " + program + " [--verbose] [input file]\n"
         "  --verbose     write the program's log (the progress of its computations) to standard error\n"
         "  input file    name of the file to load: a project, or a Python script (.py) to run\n";
}

StartupCommandLine parse_command_line(const std::vector<std::string>& arguments,
                                      const std::filesystem::path& currentFolder) {
  StartupCommandLine line;
  for (const std::string& argument : arguments) {
    // Matches only while no file is stored; after a file the switch falls through to the next test
    // and is refused.
    if (argument == "--verbose" && line.startupFile.empty()) {
      line.verbose = true;
      continue;
    }
    if (!argument.empty() && argument[0] == '-') {
      line.ok = false;
      line.error = "Unknown option '" + argument + "'";
      break;
    }
    if (argument.empty()) {
      line.ok = false;
      line.error = "The input file name is empty";
      break;
    }
    if (!line.startupFile.empty()) {
      line.ok = false;
      line.error = "Unexpected parameter '" + argument + "'";
      break;
    }
    const std::filesystem::path file(argument);
    line.startupFile = file.is_absolute() ? file : currentFolder / file;
    // Works on the text alone, so the file need not exist: "../a.py" from "/home/u" gives
    // "/home/a.py".
    line.startupFile = line.startupFile.lexically_normal();
  }
  // With "a.py b.py" the first name is already stored when the second is refused; it is dropped
  // here.
  if (!line.ok) {
    line.startupFile.clear();
    line.verbose = false;
  }
  return line;
}

bool is_script_file(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  // The size test keeps a file named just ".py" from counting as a script.
  return name.size() > 3 && name.compare(name.size() - 3, 3, ".py") == 0;
}

}  // namespace Ombrelquasite
