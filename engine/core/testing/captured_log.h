// Test support: the program's log captured as text, one "line\n" per line,
// the way gtest captures standard output (the log never goes there).
// capture_log() starts (dropping what an earlier capture held), and
// captured_log() ends the capture and gives its text.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "engine/core/program_log.h"

namespace ci::testing {

namespace detail {
struct LogCapture {
  std::mutex mutex;
  std::string text;
};
inline std::shared_ptr<LogCapture>& log_capture() {
  static std::shared_ptr<LogCapture> capture;
  return capture;
}
}  // namespace detail

inline void capture_log() {
  auto capture = std::make_shared<detail::LogCapture>();
  detail::log_capture() = capture;
  ci::set_log_sink([capture](const std::string& line) {
    std::lock_guard<std::mutex> lock(capture->mutex);
    capture->text += line + "\n";
  });
}

inline std::string captured_log() {
  ci::set_log_sink(nullptr);
  auto capture = std::move(detail::log_capture());
  if (!capture) return {};
  std::lock_guard<std::mutex> lock(capture->mutex);
  return capture->text;
}

}  // namespace ci::testing
