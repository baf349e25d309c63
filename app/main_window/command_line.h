// The program's command line: the switch "--verbose" (the program's log to
// standard error), then at most one parameter, the file to start with.
// A ".py" file (lower case, as written) is a script run once the event loop
// runs; any other file is opened as a project. Read before the toolkit
// starts, so a bad command line ends the program before any window exists.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Ombrelquasite {

struct StartupCommandLine {
  bool ok = true;
  // Why the command line was refused, followed by the usage text.
  std::string error;
  // The start-up file, absolute (made so against the folder current when the
  // program started: the program later changes to its own folder); empty
  // when none was given.
  std::filesystem::path startupFile;
  // "--verbose": the program's log goes to standard error.
  bool verbose = false;
};

// Parses the arguments after the program name. "--verbose" is the one
// switch, before the file; any other argument starting with '-' (a lone "-"
// included), or a second parameter, is refused.
StartupCommandLine parse_command_line(const std::vector<std::string>& arguments,
                                      const std::filesystem::path& currentFolder);

// The usage text of the program named `program`.
std::string command_line_usage(const std::string& program);

// The start-up file is a script: its name ends in ".py", case-sensitive.
bool is_script_file(const std::filesystem::path& file);

}  // namespace Ombrelquasite
