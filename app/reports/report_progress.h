// What the main window's status bar says while a report is made: nothing
// for a report done within a second, then how far it has come, and nothing
// again once it is done (a line left behind would tell of work long over).
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace Ombrelquasite {

class ReportProgress {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  using Sink = std::function<void(const std::wstring& text)>;

  // The time starts at construction; without a clock the steady clock's.
  explicit ReportProgress(Sink sink, Clock clock = {});
  // Clears what it said, if it said anything.
  ~ReportProgress();
  ReportProgress(const ReportProgress&) = delete;
  ReportProgress& operator=(const ReportProgress&) = delete;

  // `done` of `total` steps are done: said (as a whole percentage, once
  // per percentage) once a second has passed since the start.
  void Update(int done, int total);
  // The text for a percentage: "Generating report: 40 %".
  static std::wstring Text(int percent);

 private:
  Sink m_sink;
  Clock m_clock;
  std::chrono::steady_clock::time_point m_start;
  int m_said = -1;  // the percentage said last
};

}  // namespace Ombrelquasite
