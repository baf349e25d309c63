/*
 * Passes log text, line by line, to one process-wide sink. Each thread writes to its own stream,
 * whose buffer cuts the text at newlines for log_line, which calls the sink under a shared mutex.
 */
#include "engine/core/program_log.h"

#include <memory>
#include <mutex>
#include <streambuf>
#include <utility>

namespace ci {
namespace {

std::mutex& sink_mutex() {
  static std::mutex m;
  return m;
}

LogSink& sink() {
  static LogSink s;
  return s;
}

// Collects characters and hands each complete line to log_line.
class LineBuffer : public std::streambuf {
 public:
  ~LineBuffer() override {
    if (!line_.empty()) log_line(line_);
  }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    if (ch == '\n') {
      log_line(line_);
      line_.clear();
    } else {
      line_.push_back(ch);
    }
    return c;
  }

 private:
  std::string line_;
};

struct ThreadLog {
  // Declared before the stream that points to it, so it is built first and destroyed last.
  LineBuffer buffer;
  std::ostream stream{&buffer};
};

}  // namespace

void set_log_sink(LogSink s) {
  std::lock_guard<std::mutex> lock(sink_mutex());
  sink() = std::move(s);
}

void log_line(const std::string& line) {
  std::lock_guard<std::mutex> lock(sink_mutex());
  // The sink runs with the non-recursive mutex held, so it must not call log_line or set_log_sink.
  if (sink()) sink()(line);
}

std::ostream& log_stream() {
  thread_local ThreadLog log;
  return log.stream;
}

}  // namespace ci
