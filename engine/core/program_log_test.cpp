// Guards the program's log: progress lines reach the installed sink whole,
// also when several threads write at once, and never standard output,
// which belongs to what a batch script prints.
#include "engine/core/program_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Collected {
  std::mutex mutex;
  std::vector<std::string> lines;
};

TEST(ProgramLog, LinesReachTheSinkWholeAndNeverStandardOutput) {
  Collected got;
  ci::set_log_sink([&](const std::string& line) {
    std::lock_guard<std::mutex> lock(got.mutex);
    got.lines.push_back(line);
  });
  ::testing::internal::CaptureStdout();
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([t] {
      for (int i = 0; i < 200; ++i) ci::log_stream() << "thread " << t << " line " << i << std::endl;
      ci::log_stream() << "unfinished " << t;  // goes when the thread ends
    });
  for (auto& w : writers) w.join();
  ci::log_line("direct");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  ci::set_log_sink(nullptr);
  ci::log_line("dropped");

  ASSERT_EQ(got.lines.size(), 4u * 201 + 1);
  std::vector<int> next(4, 0);
  for (const std::string& line : got.lines) {
    int t = -1, i = -1;
    if (std::sscanf(line.c_str(), "thread %d line %d", &t, &i) == 2) {
      ASSERT_TRUE(t >= 0 && t < 4) << line;
      EXPECT_EQ(i, next[t]++) << "each thread's lines whole and in order";
    } else {
      EXPECT_TRUE(line.rfind("unfinished ", 0) == 0 || line == "direct") << line;
    }
  }
  EXPECT_EQ(got.lines.back(), "direct");
}

}  // namespace
