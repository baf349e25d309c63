// The program's entry: the command line is read before the toolkit starts
// (a bad one ends here, before any window), toolkit checks that fail are
// written to standard error, then the toolkit runs the application.
#include <wx/app.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/gui/ombrelquasite_app.h"
#include "app/main_window/command_line.h"
#include "app/startup/outside_end.h"
#include "engine/core/heap_reuse.h"
#include "engine/core/program_log.h"
#include "engine/core/stop_request.h"

namespace {

void report_toolkit_check(const wxString& file, int line, const wxString& function, const wxString& condition,
                          const wxString& message) {
  std::fprintf(stderr, "%s:%d: toolkit check failed in %s: %s %s\n", static_cast<const char*>(file.utf8_str()),
               line, static_cast<const char*>(function.utf8_str()), static_cast<const char*>(condition.utf8_str()),
               static_cast<const char*>(message.utf8_str()));
}

}  // namespace

int main(int argc, char** argv) {
  // Large pages for the heap first: where they have to be asked for, this
  // runs the program anew with the setting and does not come back.
  ci::restart_with_large_heap_pages();
  // Large drawings rebuild big index blocks at every stage: kept in the heap.
  ci::keep_freed_memory_for_reuse();
  // SIGTERM, SIGHUP and SIGINT end the program through its window from
  // here on, the project's unsaved changes kept.
  Ombrelquasite::watch_outside_ends();
  const std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "ombrelquasite";
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  const auto line = Ombrelquasite::parse_command_line(std::vector<std::string>(argv + 1, argv + argc), here);
  if (!line.ok) {
    std::cerr << line.error << "\n" << Ombrelquasite::command_line_usage(program);
    return 2;
  }
  // The program's log (the computations' progress) is kept off standard
  // output, which is a batch script's; --verbose shows it on standard error.
  if (line.verbose) ci::set_log_sink([](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
  wxSetAssertHandler(report_toolkit_check);
  wxLog::SetLogLevel(wxLOG_Info);
  // Only the program name reaches the toolkit: the file was taken above.
  int toolkitArgc = 1;
  char* toolkitArgv[] = {argv[0], nullptr};
  // The window on this thread; the scripts run on a thread of their own,
  // whose large stack the interpreter's recursion limit is fitted to.
  wxApp::SetInstance(new Ombrelquasite::OmbrelquasiteApp(line.startupFile));
  const int code = wxEntry(toolkitArgc, toolkitArgv);
  // A factorisation or an ordering that a stop left running on a thread of
  // its own (it cannot be interrupted) would meet the libraries' clean-up at
  // exit: the program ends without waiting for it, everything it writes
  // being written.
  if (ci::work_left_running() > 0) {
    std::fflush(nullptr);
    std::_Exit(code);
  }
  return code;
}
