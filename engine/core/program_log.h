// The program's log: the progress lines of the engine's long operations
// (the geometry algorithms' start lines, counts and timings, the solver's
// failures, the canvas's set-up). They never go to the process's standard
// output, which belongs to what a batch script prints: the program installs
// a sink (standard error when started with --verbose); without one the
// lines are dropped.
#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace ci {

using LogSink = std::function<void(const std::string& line)>;

// Replaces the sink (an empty one drops the lines). Lines being written
// meanwhile reach the old sink or the new one, whole.
void set_log_sink(LogSink sink);
// One line (without its line end) to the sink; callable from any thread.
void log_line(const std::string& line);
// A stream of the calling thread whose complete lines go to log_line (a
// line ends with '\n'; what is left at the thread's end goes too).
std::ostream& log_stream();

}  // namespace ci
